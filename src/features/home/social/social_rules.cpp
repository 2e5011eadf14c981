/*
 * Works out what the social menus and lists show, reading the client and the entries without
 * changing them. For a menu, chatCharacterMenuFacts gathers what holds between the player and the
 * target, and chatCharacterMenuButtons turns those facts alone into an ordered list of buttons.
 * The messageFor functions turn entries of different lists into one kind of chat message, so that
 * a single menu can serve them; resolveProfile goes the other way, from a message to the profile
 * to show. The remaining functions prepare row fields, the CP meter and the reputation texts.
 */
#include "features/home/social/social_rules.h"

#include "core/text/text_utils.h"
#include "features/home/social/social_theme.h"

#include <algorithm>

namespace home::social {

namespace {

namespace so = theme::home::social;

// Compares ids one by one; an empty list gives false.
template <typename Entry>
bool containsPlayer(const QList<Entry> &entries, const QString &playerId)
{
    return std::any_of(entries.begin(), entries.end(),
                       [&playerId](const Entry &entry) { return entry.playerId == playerId; });
}

// Returns a copy of the first holder with this id, so the result does not depend on the stone
// staying alive.
std::optional<LinkStoneHolderModel> holderOf(const LinkStoneModel &stone, const QString &playerId)
{
    for (const LinkStoneHolderModel &holder : stone.holders) {
        if (holder.playerId == playerId) {
            return holder;
        }
    }
    return std::nullopt;
}

QString defaultImageId()
{
    return defaultPlayerImageId();
}

QString defaultBackground()
{
    return defaultPlayerIconBackground();
}

// A null string counts as empty too, but one made of spaces is kept as a value.
QString orDefault(const QString &value, const QString &fallback)
{
    return value.isEmpty() ? fallback : value;
}

// The profile shown for a player whose entry carries none.
ChatCharacterProfileModel fallbackProfile(const QString &displayName)
{
    return ChatCharacterProfileModel{
        .name = displayName,
        .characterImageId = defaultImageId(),
        .iconImageId = defaultImageId(),
        .iconBackgroundColor = defaultBackground(),
    };
}

// Leaves the pictures, the colour and the profile unset; the callers fill in what they have.
ChatMessageModel baseMessage(const QString &messageId, const QString &playerId,
                             const QString &displayName, const QString &channel)
{
    ChatMessageModel message;
    message.messageId = messageId;
    message.playerId = playerId;
    message.displayName = displayName;
    message.channel = channel;
    return message;
}

// A message whose picture, face and colour are those of `profile`.
ChatMessageModel messageWithProfile(const QString &messageId, const QString &playerId,
                                    const QString &displayName,
                                    const ChatCharacterProfileModel &profile,
                                    const QString &channel)
{
    ChatMessageModel message = baseMessage(messageId, playerId, displayName, channel);
    message.characterImageId = profile.characterImageId;
    message.iconImageId = profile.iconImageId;
    message.iconBackgroundColor = profile.iconBackgroundColor;
    // The whole profile travels along with the copied pictures, because resolveProfile prefers it
    // and reads the single fields only when there is none.
    message.characterProfile = profile;
    return message;
}

}  // namespace

// Without a character the id is the fixed text "preview", so a message carrying that id counts as
// the player's own.
QString ownPlayerId(const GameClient &client)
{
    return client.character() ? client.character()->playerId : QStringLiteral("preview");
}

ChatCharacterMenuFacts chatCharacterMenuFacts(const GameClient &client,
                                              const ChatMessageModel &message,
                                              const ChatCharacterMenuOptions &options)
{
    const QString &target = message.playerId;
    ChatCharacterMenuFacts facts;
    facts.ownId = ownPlayerId(client);
    facts.isSelf = target == facts.ownId;
    // A character needs at least 1 CP: with 0 it may not act, with 1 it may. Having no character
    // does not restrict the menu.
    facts.mayAct = !client.character() || client.character()->cp >= 1;
    facts.isFriend = containsPlayer(client.friends(), target);
    facts.isBlocked = containsPlayer(client.blockedPlayers(), target);
    facts.isPresent = containsPlayer(client.locationMembers(), target);
    facts.openFriendChat = options.openFriendChat;
    facts.linkStone = options.revokeLinkStone;
    // The holder is looked up only for the stone named in the options. Without one, or when the
    // target does not hold it, `holder` stays empty and nothing can be revoked.
    if (facts.linkStone) {
        facts.holder = holderOf(*facts.linkStone, target);
    }
    // A stone can be offered only to another player at the same location, and not from the friend
    // menu.
    if (!facts.isSelf && !facts.openFriendChat && facts.isPresent) {
        const QList<LinkStoneModel> &stones = client.linkStones();
        facts.canOfferStone =
            std::any_of(stones.begin(), stones.end(), [&target](const LinkStoneModel &stone) {
                // One stone that the player manages and the target lacks is enough. If the target
                // holds the only managed stone, the answer is false, however many unmanaged stones
                // there are.
                return stone.canManage && !holderOf(stone, target);
            });
    }
    // This includes the holder check, and the next line relies on it: `&&` stops at a false
    // mayRemove before the holder is dereferenced.
    facts.mayRemove =
        !facts.isSelf && facts.linkStone && facts.linkStone->canManage && facts.holder.has_value();
    // The right can be granted only to a holder who does not have it yet, while removal is open
    // for either kind.
    facts.mayGrantRight = facts.mayRemove && !facts.holder->canManage;
    return facts;
}

// The order of the checks is the order of the buttons. A stranger at the same location, with
// enough CP and no stone involved, gets five: view, add friend, direct chat, trade and block. A
// blocked player with no stone to revoke gets only the view button.
QList<ChatCharacterMenuButton> chatCharacterMenuButtons(const ChatCharacterMenuFacts &f)
{
    using A = ChatCharacterAction;
    const QString character = so::kCharacterImageAsset.toString();
    const QString friendLink = so::kFriendLinkAsset.toString();
    const QString cancel = so::kDialogCancelAsset.toString();
    const bool actsOnOther = f.mayAct && !f.isSelf && !f.isBlocked;

    QList<ChatCharacterMenuButton> buttons;
    buttons.append({A::viewCharacter, QStringLiteral("キャラを見る"), character,
                    QStringLiteral("chat-character-action-view")});
    if (actsOnOther && !f.isFriend) {
        buttons.append({A::addFriend, QStringLiteral("フレンド追加"), friendLink,
                        QStringLiteral("chat-character-action-add-friend")});
    }
    // One button serves two actions under the same key. Friend chat wins when it was asked for and
    // does not need the target to be present; direct chat does.
    if (actsOnOther && (f.openFriendChat || f.isPresent)) {
        buttons.append({f.openFriendChat ? A::openFriendChat : A::openDirectChat,
                        f.openFriendChat ? QStringLiteral("フレンドチャットを開く")
                                         : QStringLiteral("個別チャットを開く"),
                        so::kChatAsset.toString(),
                        QStringLiteral("chat-character-action-direct-chat")});
    }
    if (actsOnOther && f.isPresent) {
        buttons.append({A::trade, QStringLiteral("取り引き"), so::kItemsAsset.toString(),
                        QStringLiteral("chat-character-action-trade")});
    }
    // canOfferStone already rules out the player and anyone absent, so only CP and the block are
    // left to check.
    if (f.mayAct && f.canOfferStone && !f.isBlocked) {
        buttons.append({A::grantLinkStone, QStringLiteral("リンクストーンを渡す"), friendLink,
                        QStringLiteral("chat-character-action-grant-link-stone")});
    }
    // mayAct is left out on purpose of the condition, so a character with 0 CP still gets this
    // button.
    if (!f.isSelf && !f.isBlocked) {
        buttons.append({A::blockPlayer, QStringLiteral("ブロックする"), cancel,
                        QStringLiteral("chat-character-action-block")});
    }
    // The block is not tested here: a holder who has been blocked can still lose the stone.
    if (f.mayAct && f.mayRemove) {
        buttons.append({A::revokeLinkStone, QStringLiteral("リンクストーンを剥奪する"), cancel,
                        QStringLiteral("chat-character-action-revoke-link-stone")});
    }
    if (f.mayAct && f.mayGrantRight) {
        buttons.append({A::grantLinkStonePermission, QStringLiteral("権限付与"), friendLink,
                        QStringLiteral("chat-character-action-grant-link-stone-permission")});
    }
    return buttons;
}

// The title exists only in the profile, so a message without one gives a member with an empty
// title.
MemberModel memberForMessage(const ChatMessageModel &message)
{
    const std::optional<ChatCharacterProfileModel> &profile = message.characterProfile;
    return MemberModel{
        .playerId = message.playerId,
        .displayName = characterNameForDisplay(message.displayName),
        .iconBackgroundColor = message.iconBackgroundColor,
        .title = profile ? profile->title : QString(),
    };
}

ChatMessageModel messageForLocationMember(const MemberModel &member)
{
    // The defaults are put in before the profile is built, so the message and its profile carry
    // the same icon and colour.
    const QString icon = orDefault(member.iconImageId, defaultImageId());
    const QString color = orDefault(member.iconBackgroundColor, defaultBackground());
    ChatMessageModel message = messageWithProfile(
        QStringLiteral("location-member-") + member.playerId, member.playerId, member.displayName,
        ChatCharacterProfileModel{
            .name = member.displayName,
            .characterImageId = defaultImageId(),
            .iconImageId = icon,
            .iconBackgroundColor = color,
            .title = member.title,
            .currentLocationName = member.currentLocationName,
        },
        QStringLiteral("location"));
    return message;
}

ChatMessageModel messageForFriend(const SocialPlayerModel &player)
{
    // The fallback is built in either case, but used only when the friend has no profile.
    const ChatCharacterProfileModel profile =
        player.characterProfile.value_or(fallbackProfile(player.displayName));
    // The profile's name goes before the name in the list, which steps in when the profile's name
    // is empty.
    return messageWithProfile(QStringLiteral("friend-profile-") + player.playerId, player.playerId,
                              orDefault(profile.name, player.displayName), profile,
                              QStringLiteral("friend"));
}

ChatMessageModel messageForRankingRow(const FameRankingModel &row)
{
    const QString id = QStringLiteral("reputation-ranking-") + row.playerId;
    const QString channel = QStringLiteral("location");
    // With a profile, the row's own display name is still the one the message carries.
    if (row.characterProfile) {
        return messageWithProfile(id, row.playerId, row.displayName, *row.characterProfile,
                                  channel);
    }
    // Without one, the message gets default pictures and no profile; resolveProfile then builds a
    // profile from these fields.
    ChatMessageModel message = baseMessage(id, row.playerId, row.displayName, channel);
    message.characterImageId = defaultImageId();
    message.iconImageId = defaultImageId();
    message.iconBackgroundColor = defaultBackground();
    return message;
}

ChatMessageModel messageForLinkStoneHolder(const LinkStoneModel &stone,
                                           const LinkStoneHolderModel &holder)
{
    const ChatCharacterProfileModel profile =
        holder.characterProfile.value_or(fallbackProfile(holder.displayName));
    // The id names both stone and player, so one player on two stones gets two ids: player p7 on
    // stone s2 becomes "link-stone-member-s2-p7".
    return messageWithProfile(
        QStringLiteral("link-stone-member-") + stone.id + u'-' + holder.playerId, holder.playerId,
        holder.displayName, profile, QStringLiteral("location"));
}

ChatMessageModel messageForBlockedPlayer(const SocialPlayerModel &player)
{
    ChatMessageModel message =
        baseMessage(QStringLiteral("blocked-player-") + player.playerId, player.playerId,
                    player.displayName, QStringLiteral("location"));
    const std::optional<ChatCharacterProfileModel> &profile = player.characterProfile;
    // The character picture has no default here and stays empty without a profile, while the icon
    // and colour below fall back.
    message.characterImageId = profile ? profile->characterImageId : QString();
    message.iconImageId = orDefault(profile ? profile->iconImageId : QString(), defaultImageId());
    message.iconBackgroundColor =
        orDefault(profile ? profile->iconBackgroundColor : QString(), defaultBackground());
    // Passed on as it is: the defaults above fill the message's fields, not the profile's.
    message.characterProfile = profile;
    return message;
}

ResolvedProfile resolveProfile(const GameClient &client, const ChatMessageModel &message)
{
    // A message without a profile still gives a name, pictures and a colour; the other fields keep
    // the model's defaults.
    ChatCharacterProfileModel profile = message.characterProfile.value_or(
        ChatCharacterProfileModel{.name = message.displayName,
                                  .characterImageId = message.characterImageId,
                                  .iconImageId = message.iconImageId,
                                  .iconBackgroundColor = message.iconBackgroundColor});
    const bool own = message.playerId == ownPlayerId(client);
    // For the player's own message the live character replaces what the message recorded. With no
    // character the message's profile stays, though `own` can still be true through the "preview"
    // id.
    if (own && client.character()) {
        const CharacterModel &character = *client.character();
        // Title and fame are carried over from the message's profile. The new value is complete
        // before it is assigned, so reading `profile` inside it still gives the old one.
        profile = ChatCharacterProfileModel{
            .name = character.name,
            .characterImageId = character.characterImageId,
            .iconImageId = character.iconImageId,
            .iconBackgroundColor = character.iconBackgroundColor,
            .battleLevel = character.battleLevel,
            .craftLevel = character.craftLevel,
            .title = profile.title,
            .comment = character.comment,
            .currentLocationName = client.location() ? client.location()->name : QString(),
            .fame = profile.fame,
        };
    }
    // The second value is what makes the profile dialog editable.
    return {profile, own};
}

PlayerRowFields socialRowFields(const SocialPlayerModel &player)
{
    return playerRowFields(player.characterProfile, player.displayName, player.isOnline);
}

// The member's own location name goes first; the caller's name only fills in an empty one.
PlayerRowFields socialRowFields(const MemberModel &member, const QString &currentLocationName)
{
    return PlayerRowFields{
        .iconImageId = orDefault(member.iconImageId, defaultImageId()),
        .iconBackgroundColor = orDefault(member.iconBackgroundColor, defaultBackground()),
        .name = member.displayName,
        .title = member.title,
        .locationName = orDefault(member.currentLocationName, currentLocationName),
    };
}

PlayerRowFields socialRowFields(const FameRankingModel &row)
{
    return playerRowFields(row.characterProfile, row.displayName, row.isOnline);
}

MemberCp memberCp(const MemberModel &member)
{
    // At least 1, which keeps the division below from dividing by zero. The text shows the raised
    // value too: 0 of 0 reads "0/1".
    const qint64 maxCp = std::max<qint64>(member.maxCp, 1);
    // Only the fraction is limited to 0 to 1. With 150 of 100 the meter is full at 1.0, while the
    // text still reads "150/100".
    return MemberCp{
        .valueText = QString::number(member.currentCp) + u'/' + QString::number(maxCp),
        .fraction = std::clamp(qreal(member.currentCp) / qreal(maxCp), 0.0, 1.0),
        .currentCp = member.currentCp,
    };
}

QString friendCountText(qsizetype friends)
{
    return QStringLiteral("現在人数 %1人 / 上限 %2人").arg(friends).arg(so::kFriendCap);
}

// A name of spaces only counts as missing and gives way to the region id; any other name is
// returned untrimmed.
QString reputationRegionText(const QString &regionName, const QuestStateModel &state)
{
    return ::text::trim(regionName).isEmpty() ? state.currentRegionId : regionName;
}

// Ranks start at 1. A rank of 0 or below gives the text for being outside the ranking, and 3 gives
// "3位".
QString reputationRankText(qint64 rank)
{
    return rank < 1 ? QStringLiteral("ランキング対象外") : QString::number(rank) + u'位';
}

ReputationLines reputationLines(const QString &regionName, const QuestStateModel &state)
{
    return ReputationLines{
        .region = QStringLiteral("現在の地方：") + reputationRegionText(regionName, state),
        .fame = QStringLiteral("自分の名声：") + QString::number(state.currentFame),
        .rank = QStringLiteral("自分の順位：") + reputationRankText(state.currentRank),
    };
}

// The rank is written as the row gives it, without the outside-the-ranking text that
// reputationRankText has for the player's own line.
RankingHeader rankingHeader(const FameRankingModel &row)
{
    return RankingHeader{.rank = QString::number(row.rank) + u'位',
                         .fame = QStringLiteral("名声 ") + QString::number(row.fame)};
}

}  // namespace home::social
