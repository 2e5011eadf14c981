/*
 * Turns a type, a payload and an optional scope into an event envelope through serverkit, and
 * eventFrame writes that envelope out as the bytes of one frame.
 */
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
    // One counter serves eventEnvelope and eventFrame for the whole process, so the id an event
    // gets depends on how many events were built before it.
    static int nextEventId = 1;
    return serverkit::eventEnvelope(type, std::move(payload), scope,
                                    occurredAt.value_or(defaultEventTime()),
                                    u"e-"_s + QString::number(nextEventId++));
}

QByteArray eventFrame(const QString &type, Json payload, const EventScope &scope,
                      std::optional<QDateTime> occurredAt)
{
    return QByteArray::fromStdString(
        eventEnvelope(type, std::move(payload), scope, std::move(occurredAt)).dump());
}
