// The other players of the demo world and the development server's own answers about them:
// the member list of a location (the player and the others standing there), the greeting a
// player arriving at their location gets in the location chat, and the social commands
// (a friend request, which the other player accepts a moment later, blocking and unblocking)
// over the connection's own social state.
//
// Commands about the other players that other files answer (a trade with them, ...) join the
// chain in GameSession::runOtherPlayerCommand below.

#include "other_players.h"

#include "dev_server.h"
#include "game_session.h"

#include <QDateTime>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace devserver {

namespace {

// Answers for the world's other players from two sources: their records, read anew from the
// server's world for each question, and the friend and block lists this connection keeps in
// m_others. OtherPlayer turns a record into the shapes the client expects, and OtherPlayersBook
// edits the lists by player id. Commands enter through runOtherPlayerCommand, where false means
// not answered here. Greetings and friend acceptances arrive later through timers, which look at
// the session's state again when they fire.
QString textAt(const Json &object, const char *key)
{
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                 : QString();
}

// Only integers count: a missing field, a text "5" or a 2.5 all give the fallback.
qint64 numberAt(const Json &object, const char *key, qint64 fallback = 0)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<qint64>() : fallback;
}

Json text(const QString &value)
{
    return Json(value.toStdString());
}

// Without a match the result is list.end(), so compare it with the end of the same list.
Json::const_iterator findPlayer(const Json &list, const QString &playerId)
{
    return std::find_if(list.begin(), list.end(), [&playerId](const Json &entry) {
        return textAt(entry, "player_id") == playerId;
    });
}

}  // namespace

// ---- One other player -------------------------------------------------------------------------

QString OtherPlayer::playerId() const
{
    return textAt(record, "player_id");
}

QString OtherPlayer::name() const
{
    return textAt(record, "name");
}

QString OtherPlayer::locationId() const
{
    return textAt(record, "location_id");
}

// The record holds only a location id, so the caller looks up the name and passes it in.
Json OtherPlayer::profile(const QString &locationName) const
{
    Json profile = Json::object();
    profile["name"] = text(name());
    // A key missing from the record still appears in the profile, as empty text.
    for (const char *key : {"character_image_id", "icon_image_id", "icon_background_color"})
        profile[key] = text(textAt(record, key));
    // Levels fall back to 1, unlike the CP values in member(), which fall back to 0.
    profile["battle_level"] = numberAt(record, "battle_level", 1);
    profile["craft_level"] = numberAt(record, "craft_level", 1);
    profile["title"] = text(textAt(record, "title"));
    profile["comment"] = text(textAt(record, "comment"));
    profile["current_location_name"] = text(locationName);
    return profile;
}

Json OtherPlayer::member(const QString &locationName) const
{
    return {{"player_id", text(playerId())},
            {"display_name", text(name())},
            {"icon_image_id", text(textAt(record, "icon_image_id"))},
            {"icon_background_color", text(textAt(record, "icon_background_color"))},
            {"title", text(textAt(record, "title"))},
            {"current_location_name", text(locationName)},
            {"current_cp", numberAt(record, "cp")},
            {"max_cp", numberAt(record, "max_cp")}};
}

// Carries the speaker's whole profile, so the line can be shown without a further request.
Json OtherPlayer::chatLine(const QString &lineText, const QString &locationName) const
{
    return {{"player_id", text(playerId())},
            {"display_name", text(name())},
            {"text", text(lineText)},
            {"character_image_id", text(textAt(record, "character_image_id"))},
            {"icon_image_id", text(textAt(record, "icon_image_id"))},
            {"icon_background_color", text(textAt(record, "icon_background_color"))},
            {"character_profile", profile(locationName)}};
}

// Records that are not objects or have no player id are skipped. This also means that a command
// with a blank player_id finds nobody, instead of matching a record without an id.
QList<OtherPlayer> otherPlayersOf(const DevWorld &world)
{
    QList<OtherPlayer> players;
    for (const Json &record : world.data().value("other_players", Json::array())) {
        if (record.is_object() && !textAt(record, "player_id").isEmpty())
            players.append(OtherPlayer{record});
    }
    return players;
}

// ---- The connection's social book -------------------------------------------------------------

bool OtherPlayersBook::isFriend(const QString &playerId) const
{
    return findPlayer(friends, playerId) != friends.end();
}

bool OtherPlayersBook::isBlocked(const QString &playerId) const
{
    return findPlayer(blockedPlayers, playerId) != blockedPlayers.end();
}

// Dropping first keeps at most one entry for each player; putting a player again replaces the old
// entry and moves it to the end.
void OtherPlayersBook::put(Json &list, const Json &entry)
{
    drop(list, textAt(entry, "player_id"));
    list.push_back(entry);
}

// remove_if only shifts the kept entries forward, and the erase cuts off the rest. A player who is
// not in the list changes nothing.
void OtherPlayersBook::drop(Json &list, const QString &playerId)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&playerId](const Json &entry) {
                                  return textAt(entry, "player_id") == playerId;
                              }),
               list.end());
}

// ---- The session's answers ----------------------------------------------------------------------

std::optional<OtherPlayer> GameSession::otherPlayer(const QString &playerId) const
{
    for (const OtherPlayer &other : otherPlayersOf(m_server.world())) {
        if (other.playerId() == playerId)
            return other;
    }
    return std::nullopt;
}

// An unknown location gives an empty name, not an error.
QString GameSession::locationNameOf(const QString &locationId) const
{
    const Json *location = m_server.world().location(locationId);
    return location != nullptr ? textAt(*location, "name") : QString();
}

// The connection's player is put first without comparing locationId with where they stand, so the
// result is right only for the player's current location. The others are filtered by location.
Json GameSession::membersAt(const QString &locationId) const
{
    const QString locationName = locationNameOf(locationId);
    Json members = Json::array();
    members.push_back(
        {{"player_id", m_character.value("player_id", Json(""))},
         {"display_name", m_character.value("name", Json(""))},
         {"icon_image_id", m_character.value("icon_image_id", Json(""))},
         {"icon_background_color", m_character.value("icon_background_color", Json(""))},
         {"current_location_name", text(locationName)},
         {"current_cp", numberAt(m_character, "cp")},
         {"max_cp", numberAt(m_character, "max_cp")}});
    for (const OtherPlayer &other : otherPlayersOf(m_server.world())) {
        if (other.locationId() == locationId)
            members.push_back(other.member(locationName));
    }
    return members;
}

void GameSession::greetOnArrival(const QString &locationId)
{
    for (const OtherPlayer &other : otherPlayersOf(m_server.world())) {
        const QString greeting = textAt(other.record, "greeting");
        if (other.locationId() != locationId || greeting.isEmpty())
            continue;
        // A missing delay reads as 0, but the greeting still goes through the timer and so is sent
        // from the event loop, after this method has returned.
        const qint64 delay = numberAt(other.record, "greeting_delay_ms");
        // Only while the player is still there, and has not blocked the greeter meanwhile.
        QTimer::singleShot(m_server.scaledDelay(delay), this, [this, other, locationId, greeting] {
            if (m_locationId != locationId || m_others.isBlocked(other.playerId()))
                return;
            sendEvent(u"chat.message"_s, other.chatLine(greeting, locationNameOf(locationId)),
                      Json("location"));
        });
    }
}

// Starts from a copy of the world's social_state, so fields other than the three lists come from
// the world data, while the lists are replaced by the connection's own. Call it after a change,
// not before.
Json GameSession::socialState() const
{
    Json state = m_server.world().data().value("social_state", Json::object());
    state["friends"] = m_others.friends;
    state["blocked_players"] = m_others.blockedPlayers;
    state["link_stones"] = m_linkStones;
    return state;
}

bool GameSession::runOtherPlayerCommand(const QString &type, const Json &payload)
{
    // Commands about the other players answered in other files join this chain.
    return runOtherPlayerSocialCommand(type, payload);
}

// The order of the branches matters: sync needs no player, unblock needs only an id, and block and
// add need a player who exists in the world.
bool GameSession::runOtherPlayerSocialCommand(const QString &type, const Json &payload)
{
    const bool add = type == u"friend.add"_s;
    const bool block = type == u"player.block"_s;
    const bool unblock = type == u"player.unblock"_s;
    if (type == u"social.sync"_s) {
        sendEvent(u"social.state"_s, socialState(), Json("player"));
        return true;
    }
    if (!add && !block && !unblock)
        return false;

    const QString playerId = textAt(payload, "player_id").trimmed();
    // Handled before the lookup, so an id the world does not know can still be unblocked.
    // Unblocking someone who is not blocked is answered the same way.
    if (unblock) {
        OtherPlayersBook::drop(m_others.blockedPlayers, playerId);
        sendEvent(u"player.unblocked"_s, {{"player_id", text(playerId)}}, Json("player"));
        sendEvent(u"social.state"_s, socialState(), Json("player"));
        return true;
    }
    const std::optional<OtherPlayer> other = otherPlayer(playerId);
    if (!other) {
        sendError(u"player_not_found"_s, u"プレイヤーが見つかりません"_s);
        return true;
    }
    const QString locationName = locationNameOf(other->locationId());
    // One entry serves both lists. The profile and location name are those of this moment, and an
    // accepted friend request stores them as they were when it was sent.
    const Json entry = {{"player_id", text(playerId)},
                        {"display_name", text(other->name())},
                        {"is_online", true},
                        {"character_profile", other->profile(locationName)}};
    if (block) {
        // Taking the player out of the friends first keeps a blocked player from also being listed
        // as a friend.
        OtherPlayersBook::drop(m_others.friends, playerId);
        OtherPlayersBook::put(m_others.blockedPlayers, entry);
        sendEvent(u"player.blocked"_s, {{"player_id", text(playerId)}}, Json("player"));
        sendEvent(u"social.state"_s, socialState(), Json("player"));
        return true;
    }
    // Only an accepted friend is refused here. A second request sent before the first is accepted
    // gets its own id and its own timer.
    if (m_others.isFriend(playerId)) {
        sendError(u"already_friend"_s, u"すでにフレンドです"_s);
        return true;
    }
    const QString requestId = u"friend-request-"_s + QString::number(++m_others.requestCount);
    sendEvent(u"friend.requested"_s,
              {{"id", text(requestId)},
               {"requester_player_id", m_character.value("player_id", Json(""))},
               {"requester_display_name", m_character.value("name", Json(""))},
               {"target_player_id", text(playerId)},
               {"created_at", text(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs))}},
              Json("player"));
    // The other player accepts a moment later, unless blocked meanwhile.
    const qint64 delay = numberAt(other->record, "friend_answer_delay_ms");
    // The entry and id are captured by value because the locals are gone when the timer fires, and
    // passing this as context cancels the call if the session is destroyed first.
    QTimer::singleShot(m_server.scaledDelay(delay), this, [this, entry, playerId] {
        // When two requests were pending, the first timer adds the friend and the second stops
        // here, so friend.added is not sent twice.
        if (m_others.isBlocked(playerId) || m_others.isFriend(playerId))
            return;
        // Stored before the events, so that the social state sent below already holds the new
        // friend.
        OtherPlayersBook::put(m_others.friends, entry);
        sendEvent(u"friend.added"_s, {{"friend", entry}}, Json("player"));
        sendEvent(u"social.state"_s, socialState(), Json("player"));
    });
    return true;
}

}  // namespace devserver
