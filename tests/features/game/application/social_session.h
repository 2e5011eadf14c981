#pragma once

// A connected client standing in "harbor" for the tests of chat and social state: events are
// fed straight into it (GameClientProbe), commands reach the fake server.

#include "features/game/application/game_client.h"

#include "support/game_client_probe.h"
#include "support/game_session_harness.h"

#include <QStringList>

#include <functional>

class SocialSession
{
public:
    GameSessionHarness h;

    // Connected at "harbor", whose members are "p-1" (the player) and `others`; the location
    // chat starts at defaultEventTime().
    bool setUp(const QStringList &others = {QStringLiteral("p-2"), QStringLiteral("p-3")},
               GameClient::Options options = {})
    {
        return h.setUp(std::move(options)) && h.connect()
               && h.deliver(
                   QStringLiteral("location.state"),
                   {{"location", GameSessionHarness::locationJson(QStringLiteral("harbor"))},
                    {"members", members(QStringList{QStringLiteral("p-1")} + others)}});
    }

    GameClient &client() { return *h.client; }

    // defaultEventTime() plus `seconds`.
    static QDateTime at(int seconds) { return defaultEventTime().addSecs(seconds); }

    static Json members(const QStringList &playerIds)
    {
        Json list = Json::array();
        for (const QString &id : playerIds)
            list.push_back(
                {{"player_id", toJsonText(id)}, {"display_name", toJsonText(u"名" + id)}});
        return list;
    }

    void feed(const QString &type, Json payload = Json::object(), const EventScope &scope = {},
              std::optional<QDateTime> occurredAt = std::nullopt)
    {
        GameClientProbe::deliverFrame(
            *h.client, eventFrame(type, std::move(payload), scope, std::move(occurredAt)));
    }

    // A chat line of `playerId` with the message id `messageId`, `seconds` after the start.
    void chat(const EventScope &scope, const QString &messageId, const QString &playerId,
              int seconds = 0, Json fields = Json::object())
    {
        Json payload = {{"message_id", toJsonText(messageId)},
                        {"player_id", toJsonText(playerId)},
                        {"display_name", toJsonText(u"名" + playerId)},
                        {"text", "やあ"}};
        payload.update(fields);
        feed(QStringLiteral("chat.message"), std::move(payload), scope, at(seconds));
    }

    static EventScope friendScope(const QString &from, const QString &to)
    {
        return {.type = QStringLiteral("friend"), .playerId = from, .targetPlayerId = to};
    }
    static EventScope linkStoneScope(const QString &linkStoneId)
    {
        return {.type = QStringLiteral("link_stone"), .linkStoneId = linkStoneId};
    }
    static EventScope directScope(const QStringList &playerIds,
                                  const QString &locationId = QStringLiteral("harbor"))
    {
        return {.type = QStringLiteral("direct"), .locationId = locationId, .playerIds = playerIds};
    }

    static Json socialPlayers(const QStringList &playerIds)
    {
        Json list = Json::array();
        for (const QString &id : playerIds)
            list.push_back(
                {{"player_id", toJsonText(id)}, {"display_name", toJsonText(u"名" + id)}});
        return list;
    }

    // A link stone; `member` marks one the player holds.
    static Json linkStone(const QString &id, bool member = true, bool canManage = true,
                          Json holders = Json::array())
    {
        return {{"id", toJsonText(id)},
                {"name", toJsonText(u"石" + id)},
                {"is_member", member},
                {"can_manage", canManage},
                {"holders", std::move(holders)}};
    }

    // The message ids of a list of chat lines.
    static QStringList ids(const QList<ChatMessageModel> &messages)
    {
        QStringList result;
        for (const ChatMessageModel &message : messages)
            result.append(message.messageId);
        return result;
    }

    QStringList historyIds(const QString &key) const
    {
        const QList<ChatMessageModel> *history = h.client->chatHistories().find(key);
        return history ? ids(*history) : QStringList{QStringLiteral("<no history>")};
    }

    QStringList directChatIds() const
    {
        QStringList result;
        for (const DirectChatConversationModel &conversation : h.client->directChatConversations())
            result.append(conversation.id());
        return result;
    }

    // What a command did (GameSessionHarness::outcome).
    QString outcome(const std::function<void(GameClient &)> &command)
    {
        return h.outcome([&] { command(*h.client); });
    }
};
