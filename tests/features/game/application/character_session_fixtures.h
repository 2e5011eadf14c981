#pragma once

// Fixtures of the suites on the character, battles and crafting of the game session: the
// character and items as the server sends them, a connected client standing in a room, and
// what a command did.

#include "features/game/application/game_client.h"

#include "support/game_client_probe.h"
#include "support/game_session_harness.h"

#include <functional>

namespace fixtures {

// The outcome of a command that sent nothing, set no message and did not notify.
inline QString silent()
{
    return QStringLiteral("<silent>");
}

// A client that is never started: frames are fed to it directly.
struct FedClient
{
    GameClient client{[] {}};
    QSignalSpy changes{&client, &GameClient::changed};

    void feed(const QString &type, const Json &payload)
    {
        GameClientProbe::deliverFrame(client, eventFrame(type, payload));
    }
};

// Player "p-1", character "c-1" named "ミナ" at "harbor", CP 50 of 100; `fields` are added
// or replace.
inline Json characterJson(const Json &fields = Json::object())
{
    Json character = {{"id", "c-1"},   {"player_id", "p-1"}, {"name", "ミナ"},
                      {"cp", 50},      {"max_cp", 100},      {"current_room", {{"location_id", "harbor"}}}};
    character.update(fields);
    return character;
}

inline CharacterModel character(const Json &fields = Json::object())
{
    return CharacterModel::fromJson(characterJson(fields));
}

// An inventory entry as the server sends it; `fields` are added or replace.
inline Json itemJson(const char *instanceId, const char *itemId, const char *kind,
                     const Json &fields = Json::object())
{
    Json item = {{"instance_id", instanceId}, {"item_id", itemId}, {"kind", kind},
                 {"name", itemId}, {"quantity", 1}};
    item.update(fields);
    return item;
}

// Connected as `character`, standing in "harbor".
inline bool connectAs(GameSessionHarness &h, const CharacterModel &character)
{
    return h.setUp({.initialCharacter = character}) && h.connect()
           && h.deliver(QStringLiteral("location.state"),
                        {{"location", GameSessionHarness::locationJson(QStringLiteral("harbor"))}});
}

inline bool connectAs(GameSessionHarness &h, const Json &characterFields = Json::object())
{
    return connectAs(h, character(characterFields));
}

// Enters a sub-location of "harbor" ("battle" for the wolves, "sl-wolf").
inline bool enterSubLocation(GameSessionHarness &h, const QString &id,
                             const QString &activityType = QStringLiteral("battle"))
{
    return h.deliver(QStringLiteral("sublocation.state"),
                     {{"sub_location", GameSessionHarness::subLocationJson(id, activityType)}},
                     subLocationScope(id, QStringLiteral("harbor")));
}

// What a command did: each command it sent as "<type> <payload>" (several joined by " | ";
// it must not have notified more than once), else the message it set with one notification,
// else silent(): nothing sent, no message and no notification.
inline QString commandOutcome(GameSessionHarness &h, const std::function<void()> &command)
{
    const int changes = h.changeCount();
    const qint64 counter = h.client->messageCounter();
    command();
    const int notifications = h.changeCount() - changes;
    QStringList sent;
    for (const FakeGameServer::Command &each : h.sentBeforeFence())
        sent.append(each.type + u' ' + QString::fromStdString(each.payload.dump()));
    if (!sent.isEmpty()) {
        return notifications <= 1 ? sent.join(QStringLiteral(" | "))
                                  : QStringLiteral("<sent, notified %1 times>").arg(notifications);
    }
    if (h.client->messageCounter() != counter) {
        return notifications == 1 ? textOrNone(h.client->lastError())
                                  : QStringLiteral("<message, notified %1 times>").arg(notifications);
    }
    return notifications == 0 ? silent() : QStringLiteral("<notified without a message>");
}

}  // namespace fixtures
