/*
 * Reads the envelope of a server event in two forms that share readEnvelope and differ only in
 * whether the payload is copied or moved.
 */
#include "features/game/data/game_event_model.h"

namespace {

// Leaves the payload field at its default; each caller fills it in afterwards.
GameEventModel readEnvelope(const Json &object)
{
    GameEventModel event;
    event.type = reader::requiredText(object, "type");
    event.eventId = reader::requiredText(object, "event_id");
    event.occurredAt = reader::requiredTime(object, "occurred_at");

    const Json &scope = reader::object(object, "scope");
    event.scopeType = reader::text(scope, "type");
    event.locationId = reader::text(scope, "location_id");
    event.subLocationId = reader::text(scope, "sub_location_id");
    event.playerId = reader::text(scope, "player_id");
    event.targetPlayerId = reader::text(scope, "target_player_id");
    event.linkStoneId = reader::text(scope, "link_stone_id");
    event.playerIds = reader::textList(scope, "player_ids");

    // Checked here so that a payload of the wrong type fails before anything is moved.
    reader::object(object, "payload");
    return event;
}

}  // namespace

GameEventModel GameEventModel::fromJson(const Json &object)
{
    GameEventModel event = readEnvelope(object);
    event.payload = reader::object(object, "payload");
    return event;
}

GameEventModel GameEventModel::fromJson(Json &&object)
{
    // A named rvalue reference is an lvalue, so this call only reads the object and the payload is
    // still intact for the move below.
    GameEventModel event = readEnvelope(object);
    const auto payload = object.find("payload");
    // If the test fails, the event keeps the empty object its payload field starts with. After the
    // move the caller must not rely on the payload left in its object.
    if (payload != object.end() && payload->is_object())
        event.payload = std::move(*payload);
    return event;
}
