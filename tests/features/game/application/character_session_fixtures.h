#pragma once

// Fixtures of the suites on the character, battles and crafting of the game session: the
// character and items as the server sends them, and a connected client standing in a room.

#include "features/game/application/game_client.h"

#include "support/fed_game_client.h"
#include "support/game_session_harness.h"

namespace fixtures {

// The outcome (GameSessionHarness::outcome) of a command that sent nothing, set no message
// and did not notify.
inline QString silent()
{
    return QStringLiteral("<silent>");
}

// Player "p-1", character "c-1" named "ミナ" at "harbor", CP 50 of 100; `fields` are added
// or replace.
inline Json characterJson(const Json &fields = Json::object())
{
    Json character = {{"id", "c-1"},    {"player_id", "p-1"},
                      {"name", "ミナ"}, {"cp", 50},
                      {"max_cp", 100},  {"current_room", {{"location_id", "harbor"}}}};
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
    Json item = {{"instance_id", instanceId},
                 {"item_id", itemId},
                 {"kind", kind},
                 {"name", itemId},
                 {"quantity", 1}};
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

}  // namespace fixtures
