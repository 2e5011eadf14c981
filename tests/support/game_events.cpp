#include "support/game_events.h"

using namespace Qt::StringLiterals;

EventScope locationScope(const QString &locationId)
{
    return {.type = u"location"_s, .locationId = locationId};
}

EventScope subLocationScope(const QString &subLocationId, const QString &locationId)
{
    return {.type = u"sublocation"_s, .locationId = locationId, .subLocationId = subLocationId};
}

QDateTime defaultEventTime()
{
    return QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);
}

Json eventEnvelope(const QString &type, Json payload, const EventScope &scope,
                   std::optional<QDateTime> occurredAt)
{
    static int nextEventId = 1;
    Json event = Json::object();
    event["type"] = toJsonText(type);
    event["event_id"] = "e-" + std::to_string(nextEventId++);
    event["occurred_at"] =
        toJsonText(occurredAt.value_or(defaultEventTime()).toUTC().toString(Qt::ISODateWithMs));

    Json scopeObject = Json::object();
    const auto put = [&scopeObject](const char *key, const QString &value) {
        if (!value.isEmpty())
            scopeObject[key] = toJsonText(value);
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
            ids.push_back(toJsonText(id));
        scopeObject["player_ids"] = std::move(ids);
    }
    if (!scopeObject.empty())
        event["scope"] = std::move(scopeObject);
    event["payload"] = std::move(payload);
    return event;
}

QByteArray eventFrame(const QString &type, Json payload, const EventScope &scope,
                      std::optional<QDateTime> occurredAt)
{
    return QByteArray::fromStdString(
        eventEnvelope(type, std::move(payload), scope, std::move(occurredAt)).dump());
}
