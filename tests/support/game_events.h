#pragma once

// Builders of the server events that the game session receives, so that a test names only
// what matters: the type, the payload and, where the event is bound to a room or a player,
// its scope.
//
//     server.sendEvent(u"presence.updated"_s, {{"members", members}}, subLocationScope(u"sl-1"_s));

#include "features/game/data/json_read.h"
#include "server_kit/event_envelope.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

// The "scope" of an event; empty texts and lists are left out of the envelope.
using EventScope = serverkit::EventScope;

EventScope locationScope(const QString &locationId);
EventScope subLocationScope(const QString &subLocationId, const QString &locationId = {});

// 2025-01-02T03:04:05Z, the time of every event that does not name its own.
QDateTime defaultEventTime();

// The envelope of one event: "type", a fresh "event_id" ("e-1", "e-2", ...), "occurred_at",
// "scope" when one is given, and "payload".
Json eventEnvelope(const QString &type, Json payload = Json::object(), const EventScope &scope = {},
                   std::optional<QDateTime> occurredAt = std::nullopt);
// The envelope as the text of one frame.
QByteArray eventFrame(const QString &type, Json payload = Json::object(),
                      const EventScope &scope = {},
                      std::optional<QDateTime> occurredAt = std::nullopt);
