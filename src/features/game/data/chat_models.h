#pragma once

// The chat records. They are not read from JSON: the game session builds them from chat
// events and from the player's own choices, and the game screen builds a message of its own
// to describe a player picked from a list.

#include "features/game/data/social_models.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One chat line.
struct ChatMessageModel
{
    QString messageId{};  // unique within one conversation
    QString playerId{};   // the author; "" when unknown
    QString displayName = QStringLiteral("不明なプレイヤー");
    QString text{};      // as sent, line breaks included; a stamp marker for a stamp
    QDateTime sentAt{};  // orders the messages of a conversation
    bool fromSubLocation = false;
    QString characterImageId{};
    QString iconImageId{};
    QString iconBackgroundColor{};  // the colour text the server sends; "" when unknown
    std::optional<ChatCharacterProfileModel> characterProfile{};
    QString channel{};  // "location" (sub-locations too), "friend", "link_stone" or "direct"
};

// A direct chat between the player and one or more other players.
struct DirectChatConversationModel
{
    QList<MemberModel> members{};  // the others, never the player

    // The members' player ids, sorted by code units and joined with "|": the same for any
    // order of `members`. Two records are one conversation exactly when their ids are equal.
    QString id() const;
    // The members' display names in member order, joined with "、".
    QString title() const;
    // A member has exactly this player id (case-sensitive).
    bool containsPlayer(const QString &playerId) const;
};
