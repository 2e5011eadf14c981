#pragma once

// Other players and what the player does with them: public profiles, friend and block lists,
// friend requests, players present at a place, link stones (player groups with their own
// chat channel) and the requests that hand one over, player-to-player trades and item
// exchanges. Every record can also be built directly with all its fields (designated
// initialisers), as the game session does for members, profiles and trades of its own.

#include "features/game/data/inventory_models.h"
#include "features/game/data/json_read.h"

#include <QList>
#include <QString>

#include <optional>

// The fame of a player in one region.
struct RegionalFameModel
{
    QString regionId{};
    qint64 fame = 0;

    static RegionalFameModel fromJson(const Json &object);
};

// The public profile of another player's character.
struct ChatCharacterProfileModel
{
    QString name{};
    QString characterImageId{};
    QString iconImageId{};
    QString iconBackgroundColor{};
    qint64 battleLevel = 1;
    qint64 craftLevel = 1;
    QString title{};
    QString comment{};  // the player's profile comment
    QString currentLocationName{};
    QList<RegionalFameModel> fame{};

    static ChatCharacterProfileModel fromJson(const Json &object);
};

// An entry of the friend list or of the block list.
struct SocialPlayerModel
{
    QString playerId{};
    QString displayName{};
    bool isOnline = false;
    std::optional<ChatCharacterProfileModel> characterProfile{};

    static SocialPlayerModel fromJson(const Json &object);
};

struct FriendRequestModel
{
    QString id{};  // sent back to accept or ignore the request
    QString requesterPlayerId{};
    QString requesterDisplayName{};
    QString targetPlayerId{};
    std::optional<ChatCharacterProfileModel> requesterProfile{};

    static FriendRequestModel fromJson(const Json &object);
};

// A player present at the same location or sub-location; also the partner of a trade and a
// member of a direct chat. Player id and display name are required.
struct MemberModel
{
    QString playerId{};
    QString displayName{};
    QString iconImageId{};
    QString iconBackgroundColor{};
    QString title{};
    QString currentLocationName{};
    qint64 currentCp = 0;
    qint64 maxCp = 0;

    static MemberModel fromJson(const Json &object);
};

// One holder of a link stone. Player id and display name are required.
struct LinkStoneHolderModel
{
    QString playerId{};
    QString displayName{};
    bool canManage = false;  // this holder has the manage right
    bool isOnline = false;
    std::optional<ChatCharacterProfileModel> characterProfile{};

    static LinkStoneHolderModel fromJson(const Json &object);
};

// A link stone: a named player group. Id and name are required.
struct LinkStoneModel
{
    QString id{};
    QString name{};
    QString description{};
    QString creatorPlayerId{};
    qint64 memberCount = 0;
    bool isMember = false;  // the player holds this stone
    bool isCreator = false;
    bool canManage = false;  // the player has the manage right
    QList<LinkStoneHolderModel> holders{};

    static LinkStoneModel fromJson(const Json &object);
};

// A request to hand a link stone to a player. It is identified by its id only.
struct LinkStoneRequestModel
{
    QString id{};  // sent back to accept or ignore the request
    QString linkStoneName{};
    QString requesterPlayerId{};
    QString requesterDisplayName{};
    QString targetPlayerId{};
    bool canManage = false;  // the receiver gets the manage right too
    std::optional<ChatCharacterProfileModel> requesterProfile{};

    static LinkStoneRequestModel fromJson(const Json &object);
};

// One side of a trade.
struct TradeParticipantModel
{
    QString playerId{};
    QString displayName{};
    std::optional<InventoryItemModel> item{};  // the one stack offered, with the offered quantity
    qint64 silver = 0;                         // older servers send it as "gold"
    bool ready = false;                        // this side has confirmed

    static TradeParticipantModel fromJson(const Json &object);
};

// A trade between two players. "active" marks a running trade; while the session waits for
// the server to open one it holds a session of its own with the status "opening".
struct TradeSessionModel
{
    QString tradeId{};
    QList<TradeParticipantModel> participants{};
    QString status = QStringLiteral("active");
    QString message{};

    static TradeSessionModel fromJson(const Json &object);

    bool isActive() const;
    // The first participant with that player id.
    std::optional<TradeParticipantModel> participantFor(const QString &playerId) const;
};

// An item exchange that one player offers another. Its id and a readable "expires_at" date
// are required; the date is not kept.
struct ExchangeOfferModel
{
    QString id{};
    QString senderPlayerId{};
    QString senderName{};
    QString targetPlayerId{};
    QList<InventoryItemModel> offeredItems{};
    QList<InventoryItemModel> requestedItems{};

    static ExchangeOfferModel fromJson(const Json &object);
};
