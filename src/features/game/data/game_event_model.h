#pragma once

#include "features/game/data/json_read.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The envelope of every server event: what happened, when, to which room, player or group,
// and the event's own payload (still decoded JSON; each handler reads what it needs).
struct GameEventModel
{
    QString type;
    QString eventId;
    QDateTime occurredAt;
    QString scopeType;
    QString locationId;
    QString subLocationId;
    QString playerId;
    QString targetPlayerId;
    QString linkStoneId;
    QStringList playerIds;
    Json payload = Json::object();

    // Reads the decoded object of one WebSocket text frame. Throws ReadFailure. The rvalue
    // form moves the payload out of `object` instead of copying it.
    static GameEventModel fromJson(const Json &object);
    static GameEventModel fromJson(Json &&object);
};
