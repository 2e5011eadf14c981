/*
 * Builds the JSON envelope of a server event. The overload that takes an EventScope turns it into
 * JSON with scopeJson and passes it to the other overload, so the envelope is written in one
 * place. Keys appear in the order of the assignments, because ordered_json keeps insertion order.
 */
#include "server_kit/event_envelope.h"

namespace serverkit {

Json jsonText(const QString &text)
{
    return Json(text.toStdString());
}

Json scopeJson(const EventScope &scope)
{
    Json object = Json::object();
    const auto put = [&object](const char *key, const QString &value) {
        if (!value.isEmpty())
            object[key] = jsonText(value);
    };
    put("type", scope.type);
    put("location_id", scope.locationId);
    put("sub_location_id", scope.subLocationId);
    put("player_id", scope.playerId);
    put("target_player_id", scope.targetPlayerId);
    put("link_stone_id", scope.linkStoneId);
    if (!scope.playerIds.isEmpty()) {
        Json ids = Json::array();
        for (const QString &id : scope.playerIds)
            ids.push_back(jsonText(id));
        object["player_ids"] = std::move(ids);
    }
    return object;
}

Json eventEnvelope(const QString &type, Json payload, const EventScope &scope,
                   const QDateTime &occurredAt, const QString &eventId)
{
    return eventEnvelope(type, std::move(payload), scopeJson(scope), occurredAt, eventId);
}

Json eventEnvelope(const QString &type, Json payload, Json scopeObject, const QDateTime &occurredAt,
                   const QString &eventId)
{
    Json event = Json::object();
    event["type"] = jsonText(type);
    event["event_id"] = jsonText(eventId);
    // Converted to UTC first, which is what makes the ISO text end in "Z": 12:00 at +02:00 becomes
    // 10:00:00.000Z.
    event["occurred_at"] = jsonText(occurredAt.toUTC().toString(Qt::ISODateWithMs));
    // A null or any other value that is not an object is left out as well.
    if (scopeObject.is_object() && !scopeObject.empty())
        event["scope"] = std::move(scopeObject);
    event["payload"] = std::move(payload);
    return event;
}

}  // namespace serverkit
