#pragma once

// The envelope of one server event, as the game server writes it:
//
//     {"type": ..., "event_id": ..., "occurred_at": ..., "scope": {...}, "payload": {...}}
//
// Empty texts and lists of the scope are left out, and so is a scope that holds nothing.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

namespace serverkit {

using Json = nlohmann::ordered_json;

// The room, player or group an event concerns.
struct EventScope
{
    QString type{};
    QString locationId{};
    QString subLocationId{};
    QString playerId{};
    QString targetPlayerId{};
    QString linkStoneId{};
    QStringList playerIds{};
};

// A QString as a JSON text (UTF-8).
Json jsonText(const QString &text);

// The scope as its JSON object; empty when nothing is set.
Json scopeJson(const EventScope &scope);

// `occurredAt` is written in UTC with milliseconds and "Z".
Json eventEnvelope(const QString &type, Json payload, const EventScope &scope,
                   const QDateTime &occurredAt, const QString &eventId);
// The same with the scope given as its JSON object (left out when empty).
Json eventEnvelope(const QString &type, Json payload, Json scopeObject, const QDateTime &occurredAt,
                   const QString &eventId);

}  // namespace serverkit
