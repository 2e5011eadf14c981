#pragma once

// The other players of the demo world ("other_players" in data/world.json): characters that
// stand at a location, greet the player there in the location chat, appear in its member
// list and take part in the social commands (friend requests, which they accept, and blocks).
// What one connection has done with them lives in its `OtherPlayersBook`.

#include "dev_world.h"

#include <QString>

namespace devserver {

// One other player, read from the world's record.
struct OtherPlayer
{
    Json record;

    QString playerId() const;
    QString name() const;
    QString locationId() const;
    // The profile that chat lines and social entries carry (`current_location_name` is the
    // name of `locationName`).
    Json profile(const QString &locationName) const;
    // The entry of the location's member list.
    Json member(const QString &locationName) const;
    // A line of the location chat from this player.
    Json chatLine(const QString &text, const QString &locationName) const;
};

// The other players of the world, in its order.
QList<OtherPlayer> otherPlayersOf(const DevWorld &world);

// What one connection knows of the others: its friends, the players it blocked and the
// friend requests it sent, as the social state lists them.
struct OtherPlayersBook
{
    Json friends = Json::array();
    Json blockedPlayers = Json::array();
    int requestCount = 0;

    bool isFriend(const QString &playerId) const;
    bool isBlocked(const QString &playerId) const;
    // Puts the entry in or takes the player out of a list.
    static void put(Json &list, const Json &entry);
    static void drop(Json &list, const QString &playerId);
};

}  // namespace devserver
