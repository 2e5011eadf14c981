#pragma once

// The rules of the player menu and the social lists, free of widgets: which actions the menu
// offers a player, the chat message that stands for an entry of a list, the profile the
// profile dialog shows, and the fields of a social list row.

#include "features/game/application/game_client.h"
#include "features/game/data/chat_models.h"
#include "features/game/data/quest_models.h"
#include "features/game/data/social_models.h"
#include "features/home/kit/opener_table.h"
#include "features/home/kit/player_row.h"

#include <QList>
#include <QString>

#include <optional>

namespace home::social {

// The actions of the player menu.
enum class ChatCharacterAction
{
    viewCharacter,
    blockPlayer,
    addFriend,
    openDirectChat,
    openFriendChat,
    trade,
    grantLinkStone,
    revokeLinkStone,
    grantLinkStonePermission,
};

// The working values of one menu, taken once when it opens.
struct ChatCharacterMenuFacts
{
    QString ownId;
    bool isSelf = false;
    bool mayAct = false;
    bool isFriend = false;
    bool isBlocked = false;
    bool isPresent = false;
    bool openFriendChat = false;
    std::optional<LinkStoneModel> linkStone{};
    std::optional<LinkStoneHolderModel> holder{};
    bool canOfferStone = false;
    bool mayRemove = false;
    bool mayGrantRight = false;
};

ChatCharacterMenuFacts chatCharacterMenuFacts(const GameClient &client,
                                              const ChatMessageModel &message,
                                              const ChatCharacterMenuOptions &options);

// One button of the menu.
struct ChatCharacterMenuButton
{
    ChatCharacterAction action;
    QString label;
    QString iconAsset;
    QString key;
};

// The buttons the menu shows for these facts, in the menu's order.
QList<ChatCharacterMenuButton> chatCharacterMenuButtons(const ChatCharacterMenuFacts &facts);

// The own character's player id, or "preview" without a character.
QString ownPlayerId(const GameClient &client);

// The target as a member of the location (for direct chat, trade and the stone grant).
MemberModel memberForMessage(const ChatMessageModel &message);

// The messages that stand for the entries of the lists.
ChatMessageModel messageForLocationMember(const MemberModel &member);
ChatMessageModel messageForFriend(const SocialPlayerModel &player);
ChatMessageModel messageForRankingRow(const FameRankingModel &row);
ChatMessageModel messageForLinkStoneHolder(const LinkStoneModel &stone,
                                           const LinkStoneHolderModel &holder);
ChatMessageModel messageForBlockedPlayer(const SocialPlayerModel &player);

// What the profile dialog shows for a message, and whether the player may edit it (their own).
struct ResolvedProfile
{
    ChatCharacterProfileModel profile;
    bool editable = false;
};
ResolvedProfile resolveProfile(const GameClient &client, const ChatMessageModel &message);

// The fields of one social list row.
PlayerRowFields socialRowFields(const SocialPlayerModel &player);
PlayerRowFields socialRowFields(const MemberModel &member, const QString &currentLocationName);
PlayerRowFields socialRowFields(const FameRankingModel &row);

// The CP meter of a member row: "current/max", the fraction clamped to 0..1 (a maximum below 1
// counts as 1).
struct MemberCp
{
    QString valueText{};
    qreal fraction = 0;
    qint64 currentCp = 0;  // picks the meter's colour
};
MemberCp memberCp(const MemberModel &member);

// "現在人数 N人 / 上限 100人".
QString friendCountText(qsizetype friends);

// The reputation dialog's region text (the location's region name unless blank, else the
// quest state's region id) and rank text.
QString reputationRegionText(const QString &regionName, const QuestStateModel &state);
QString reputationRankText(qint64 rank);

// The reputation dialog's three lines: "現在の地方：<region>", "自分の名声：<fame>" and
// "自分の順位：<rank text>".
struct ReputationLines
{
    QString region{};
    QString fame{};
    QString rank{};

    bool operator==(const ReputationLines &) const = default;
};
ReputationLines reputationLines(const QString &regionName, const QuestStateModel &state);

// What a ranking row shows above the player: "<rank>位" and "名声 <fame>".
struct RankingHeader
{
    QString rank{};
    QString fame{};

    bool operator==(const RankingHeader &) const = default;
};
RankingHeader rankingHeader(const FameRankingModel &row);

}  // namespace home::social
