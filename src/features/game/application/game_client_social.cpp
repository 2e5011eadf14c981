// GameClient: friends, blocks and the social state with its effects on the chat; appearance
// changes carried into every list that shows a player.

#include "features/game/application/game_client.h"

#include "core/text/text_utils.h"
#include "features/game/application/game_client_requests.h"

#include <QSet>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The range is written out in this text, while addFriend checks against kMaxPlayerIdLength; a
// change of the limit has to reach both.
const QString kPlayerIdRule = u"プレイヤーIDは1〜64文字で入力してください"_s;
const QString kBlocked = u"ブロックしました"_s;
const QString kUnblocked = u"ブロックを解除しました"_s;
const QString kFriendAdded = u"フレンドに追加されました"_s;
const QString kFriendRequestSent = u"フレンド登録申請を送信しました"_s;
const QString kFriendRequestIgnoredByTarget = u"フレンド登録申請が無視されました"_s;
const QString kFriendRequestIgnored = u"フレンド登録申請を無視しました"_s;

// The key holds exactly this text (a value of another kind never does).
bool holdsText(const Json &payload, const char *key, const QString &text)
{
    const Json *value = reader::find(payload, key);
    return value && value->is_string() && toQString(*value) == text;
}

// Only stones with isMember count, so a stone that is listed but not joined is left out.
// handleSocialState compares two of these sets to see which memberships changed.
QSet<QString> memberLinkStoneIds(const QList<LinkStoneModel> &linkStones)
{
    QSet<QString> ids;
    for (const LinkStoneModel &stone : linkStones) {
        if (stone.isMember)
            ids.insert(stone.id);
    }
    return ids;
}

// --- Appearance ------------------------------------------------------------------------------

struct Appearance
{
    // The order of these fields matters: the aggregates below fill them by position, and as all
    // three are QString, a swap would compile unnoticed.
    QString characterImageId;
    QString iconImageId;
    QString iconBackgroundColor;
};

// Works on its own copy of the profile, so the caller's stays as it was. Name, levels and comment
// pass through untouched.
ChatCharacterProfileModel profileWithAppearance(ChatCharacterProfileModel profile,
                                                const Appearance &appearance)
{
    profile.characterImageId = appearance.characterImageId;
    profile.iconImageId = appearance.iconImageId;
    profile.iconBackgroundColor = appearance.iconBackgroundColor;
    return profile;
}

// The lines of one player with another appearance, their profiles too. A list in which no
// line changes is answered as it is.
QList<ChatMessageModel> chatMessagesWithAppearance(
    const QList<ChatMessageModel> &messages, const QString &playerId, const Appearance &appearance,
    const std::function<std::optional<ChatCharacterProfileModel>(
        const std::optional<ChatCharacterProfileModel> &)> &profileOf)
{
    // Looks for a first match before building anything. Without one the list is returned as a copy
    // that shares its data, so histories in which the player never spoke cost no rebuilding.
    const auto first =
        std::find_if(messages.cbegin(), messages.cend(),
                     [&](const ChatMessageModel &m) { return m.playerId == playerId; });
    if (first == messages.cend())
        return messages;
    QList<ChatMessageModel> result;
    result.reserve(messages.size());
    for (const ChatMessageModel &message : messages) {
        if (message.playerId != playerId) {
            result.append(message);
            continue;
        }
        ChatMessageModel changed = message;
        changed.characterImageId = appearance.characterImageId;
        changed.iconImageId = appearance.iconImageId;
        changed.iconBackgroundColor = appearance.iconBackgroundColor;
        // The caller decides what becomes of the profile, since another player's change brings
        // only the looks, while the own character can also fill in a missing name.
        changed.characterProfile = profileOf(message.characterProfile);
        result.append(std::move(changed));
    }
    return result;
}

// Filled by position, in the field order of Appearance.
Appearance appearanceOf(const CharacterModel &character)
{
    return {character.characterImageId, character.iconImageId, character.iconBackgroundColor};
}

// The profile that the player's own lines and holder entries carry: the character's looks
// with what the profile knew besides.
ChatCharacterProfileModel profileWithCurrentCharacterAppearance(
    const std::optional<ChatCharacterProfileModel> &profile, const CharacterModel &character)
{
    // Without a profile, one is built wholly from the character. Holder entries rely on this; the
    // chat path returns earlier for lines that have no profile.
    if (!profile) {
        return {.name = character.name,
                .characterImageId = character.characterImageId,
                .iconImageId = character.iconImageId,
                .iconBackgroundColor = character.iconBackgroundColor,
                .battleLevel = character.battleLevel,
                .craftLevel = character.craftLevel,
                .comment = character.comment};
    }
    ChatCharacterProfileModel result = profileWithAppearance(*profile, appearanceOf(character));
    // Only an empty name is filled in. Levels and comment keep what the profile held, even where
    // the character's have changed since.
    if (result.name.isEmpty())
        result.name = character.name;
    return result;
}

// Keeps length and order, and changes only entries with the character's player id. They take the
// icon and its background; the character image is not carried over here.
QList<MemberModel> membersWithCurrentCharacterAppearance(const QList<MemberModel> &members,
                                                         const CharacterModel &character)
{
    QList<MemberModel> result;
    result.reserve(members.size());
    for (const MemberModel &member : members) {
        if (member.playerId != character.playerId) {
            result.append(member);
            continue;
        }
        MemberModel changed = member;
        changed.iconImageId = character.iconImageId;
        changed.iconBackgroundColor = character.iconBackgroundColor;
        result.append(std::move(changed));
    }
    return result;
}

// Unlike a chat line, the player's own holder entry gains a profile if it had none.
LinkStoneHolderModel holderWithCurrentCharacterAppearance(const LinkStoneHolderModel &holder,
                                                          const CharacterModel &character)
{
    if (holder.playerId != character.playerId)
        return holder;
    LinkStoneHolderModel changed = holder;
    changed.characterProfile =
        profileWithCurrentCharacterAppearance(holder.characterProfile, character);
    return changed;
}

}  // namespace

// =============================================================================================
// Appearance propagation
// =============================================================================================

void GameClient::handleCharacterAppearanceUpdated(const Json &payload)
{
    // All four texts must be present: with any of them empty the event is ignored as a whole, so
    // no line ends up with half an appearance.
    const QString playerId = reader::text(payload, "player_id");
    const Appearance appearance{reader::text(payload, "character_image_id"),
                                reader::text(payload, "icon_image_id"),
                                reader::text(payload, "icon_background_color")};
    if (playerId.isEmpty() || appearance.characterImageId.isEmpty()
        || appearance.iconImageId.isEmpty() || appearance.iconBackgroundColor.isEmpty())
        return;
    // Only the chat lines: members and holders follow with the server's next lists. The
    // dispatcher's notification is the event's one.
    changeChatHistories([&](const QList<ChatMessageModel> &messages) {
        return chatMessagesWithAppearance(
            messages, playerId, appearance,
            [&](const std::optional<ChatCharacterProfileModel> &profile)
                -> std::optional<ChatCharacterProfileModel> {
                // A line without a profile gets the new looks on the line itself but no profile,
                // as the event carries no name or levels to build one from.
                if (!profile)
                    return std::nullopt;
                return profileWithAppearance(*profile, appearance);
            });
    });
}

// Carries the own character's looks into members, stone holders and chat lines at once, without
// waiting for new lists from the server. It needs m_character to be up to date already and does
// nothing without one.
void GameClient::syncCurrentCharacterAppearanceToLists()
{
    if (!m_character)
        return;
    const CharacterModel &character = *m_character;
    m_locationMembers = membersWithCurrentCharacterAppearance(m_locationMembers, character);
    m_subLocationMembers = membersWithCurrentCharacterAppearance(m_subLocationMembers, character);
    // Marked whenever one of the lists has entries, even if the player is not among them; no
    // comparison is made.
    if (!m_locationMembers.isEmpty() || !m_subLocationMembers.isEmpty())
        touch(GameDomain::members);

    QList<LinkStoneModel> linkStones;
    linkStones.reserve(m_linkStones.size());
    for (const LinkStoneModel &stone : std::as_const(m_linkStones)) {
        LinkStoneModel rebuilt = stone;
        // The copied holders are cleared and refilled from the untouched original, so every other
        // field of the stone is kept and the holders stay in order.
        rebuilt.holders.clear();
        for (const LinkStoneHolderModel &holder : stone.holders)
            rebuilt.holders.append(holderWithCurrentCharacterAppearance(holder, character));
        linkStones.append(std::move(rebuilt));
    }
    if (!m_linkStones.isEmpty())
        touch(GameDomain::linkStones);
    m_linkStones = std::move(linkStones);

    // Matches lines by the character's player id, so the past lines of the player in the stored
    // histories change too.
    changeChatHistories([&](const QList<ChatMessageModel> &messages) {
        return chatMessagesWithAppearance(
            messages, character.playerId, appearanceOf(character),
            [&](const std::optional<ChatCharacterProfileModel> &profile)
                -> std::optional<ChatCharacterProfileModel> {
                if (!profile)
                    return std::nullopt;  // a line without a profile keeps none
                return profileWithCurrentCharacterAppearance(profile, character);
            });
    });
}

// =============================================================================================
// Social commands
// =============================================================================================

void GameClient::syncSocial()
{
    if (passesSendGuard())
        send(u"social.sync"_s);
}

void GameClient::addFriend(const QString &playerId)
{
    const QString id = text::trim(playerId);
    // The limit counts code points of the trimmed id. Unlike blocking, a bad id is reported to the
    // player, and the own id is not turned away here.
    if (id.isEmpty() || text::codePointLength(id) > kMaxPlayerIdLength)
        return showError(kPlayerIdRule);
    if (passesSendGuard())
        send(u"friend.add"_s, {{"player_id", toJsonText(id)}});
}

void GameClient::blockPlayer(const QString &playerId)
{
    const QString id = text::trim(playerId);
    // An empty id or the own one is dropped without a message. The block takes effect on lists and
    // chats only when the next social.state names the player.
    if (id.isEmpty() || id == ownPlayerId() || !passesSendGuard())
        return;
    send(u"player.block"_s, {{"player_id", toJsonText(id)}});
}

void GameClient::unblockPlayer(const QString &playerId)
{
    const QString id = text::trim(playerId);
    if (id.isEmpty() || !passesSendGuard())
        return;
    send(u"player.unblock"_s, {{"player_id", toJsonText(id)}});
}

// The request remains in m_friendRequests, since nothing is removed on sending.
void GameClient::acceptFriendRequest(const FriendRequestModel &request)
{
    if (passesSendGuard())
        send(u"friend.request.accept"_s, {{"request_id", toJsonText(request.id)}});
}

void GameClient::ignoreFriendRequest(const FriendRequestModel &request)
{
    if (passesSendGuard())
        send(u"friend.request.ignore"_s, {{"request_id", toJsonText(request.id)}});
}

// =============================================================================================
// Social events
// =============================================================================================

void GameClient::handleSocialState(const GameEventModel &event)
{
    const Json &payload = event.payload;

    // Has to run before the histories and the selection change below, as it concerns the chat that
    // is selected now.
    rememberSelectedChatMessages();
    // Both are taken before m_linkStones is replaced. Afterwards the old selection and memberships
    // could no longer be compared with the new ones.
    const std::optional<QString> previousLinkStoneId = m_selectedLinkStoneId;
    const QSet<QString> previousMembership = memberLinkStoneIds(m_linkStones);

    m_friends = reader::list<SocialPlayerModel>(payload, "friends");
    m_blockedPlayers = reader::list<SocialPlayerModel>(payload, "blocked_players");
    touch(GameDomain::social);
    QSet<QString> blocked;
    for (const SocialPlayerModel &player : std::as_const(m_blockedPlayers))
        blocked.insert(player.playerId);

    // What the blocked players said goes, and so do the direct chats with them.
    if (!blocked.isEmpty()) {
        // keys() returns a list of its own, so storing a changed history inside the loop does not
        // disturb the iteration.
        for (const QString &key : m_chatHistories.keys()) {
            const QList<ChatMessageModel> &history = *m_chatHistories.find(key);
            // Histories without a blocked player are skipped, so they are neither rebuilt nor mark
            // the chat as changed.
            if (std::none_of(history.cbegin(), history.cend(), [&](const ChatMessageModel &m) {
                    return blocked.contains(m.playerId);
                }))
                continue;
            QList<ChatMessageModel> kept;
            for (const ChatMessageModel &message : history) {
                if (!blocked.contains(message.playerId))
                    kept.append(message);
            }
            // A history with nothing left cannot have unread lines. From ten lines with three by a
            // blocked player seven remain and the unread mark stays; if all ten go, the mark goes
            // too.
            if (kept.isEmpty())
                m_unreadChatKeys.remove(key);
            // Ends the use of `history`, which refers to the entry being replaced here; `kept` had
            // to be complete before.
            m_chatHistories.insert(key, std::move(kept));
            touch(GameDomain::chat);
        }
        QList<DirectChatConversationModel> conversations;
        for (const DirectChatConversationModel &conversation :
             std::as_const(m_directChatConversations)) {
            // One blocked member is enough to remove a conversation, even if it has other members.
            if (std::none_of(conversation.members.cbegin(), conversation.members.cend(),
                             [&](const MemberModel &m) { return blocked.contains(m.playerId); }))
                conversations.append(conversation);
        }
        // The filter only removes, so an equal size means that nothing changed and the old list
        // can stay.
        if (conversations.size() != m_directChatConversations.size()) {
            m_directChatConversations = std::move(conversations);
            touch(GameDomain::chat);
        }
    }

    m_friendRequests = reader::list<FriendRequestModel>(payload, "friend_requests");
    m_linkStoneRequests = reader::list<LinkStoneRequestModel>(payload, "link_stone_requests");
    m_linkStones = reader::list<LinkStoneModel>(payload, "link_stones");
    touch(GameDomain::linkStones);

    // A stone taken up or given up starts its chat afresh.
    const QSet<QString> membership = memberLinkStoneIds(m_linkStones);
    // Collects ids that are in just one of the two sets. With A and B before and B and C now, A
    // and C start afresh while B keeps its history.
    QStringList changedMembership;
    for (const QString &id : previousMembership) {
        if (!membership.contains(id))
            changedMembership.append(id);
    }
    for (const LinkStoneModel &stone : std::as_const(m_linkStones)) {
        // The old stones were compared through the set, but the new ones are walked in list order,
        // and isMember has to be asked again because the list may hold stones the player has not
        // joined.
        if (stone.isMember && !previousMembership.contains(stone.id))
            changedMembership.append(stone.id);
    }
    for (const QString &id : std::as_const(changedMembership))
        clearLinkStoneChatHistory(id);

    const QStringList heldIds = reader::textList(payload, "my_link_stone_ids");
    if (m_selectedLinkStoneId) {
        // The server's id list decides when it has entries. When it is empty, being present in
        // m_linkStones is enough for the selection to stay.
        const bool stillHeld = heldIds.isEmpty() ? findLinkStone(*m_selectedLinkStoneId).has_value()
                                                 : heldIds.contains(*m_selectedLinkStoneId);
        if (!stillHeld) {
            m_selectedLinkStoneId.reset();
            // The selection was lost, not cleared on purpose, so the flag is lowered to let the
            // next step pick a replacement.
            m_linkStoneSelectionCleared = false;
            touch(GameDomain::chat);
        }
    }
    // Falls back to the first stone unless the cleared flag is set; then the selection stays empty
    // through every social.state.
    if (!m_selectedLinkStoneId && !m_linkStones.isEmpty() && !m_linkStoneSelectionCleared) {
        m_selectedLinkStoneId = m_linkStones.constFirst().id;
        touch(GameDomain::chat);
    }

    // Compared with the id from the start of the handler, so an unchanged selection is not
    // restored here. If the selected stone A is gone and B takes its place, the messages of B are
    // restored.
    if (m_selectedChatChannel == ChatChannel::linkStone
        && m_selectedLinkStoneId != previousLinkStoneId)
        restoreSelectedChatMessages();

    // Without stones the link-stone channel has nothing to show, so the chat goes back to the
    // location channel. The checks for the other channels are needed only if this did not happen.
    if (m_linkStones.isEmpty() && m_selectedChatChannel == ChatChannel::linkStone) {
        applyChatChannelSelection(ChatChannel::location, {});
    } else {
        // The friend channel stays selected but loses its friend when that player is no longer in
        // the list. The test for an empty selection comes first, because the lambda dereferences
        // it.
        if (m_selectedChatChannel == ChatChannel::friend_
            && (!m_selectedFriendPlayerId
                || std::none_of(m_friends.cbegin(), m_friends.cend(),
                                [this](const SocialPlayerModel &f) {
                                    return f.playerId == *m_selectedFriendPlayerId;
                                }))) {
            m_selectedFriendPlayerId.reset();
            touch(GameDomain::chat);
            restoreSelectedChatMessages();
        }
        // Conversations with blocked players were removed above, so a direct chat open with one of
        // them is unknown by now and the chat returns to the location channel.
        if (m_selectedChatChannel == ChatChannel::direct
            && !isKnownDirectChat(m_selectedDirectChatId)) {
            m_selectedDirectChatId.reset();
            m_selectedChatChannel = ChatChannel::location;
            touch(GameDomain::chat);
            restoreSelectedChatMessages();
        } else if (!blocked.isEmpty()) {
            // Lines may have left the stored history of the selected chat, so what is shown is
            // restored from it. The branch above has already done so for its case.
            restoreSelectedChatMessages();
        }
    }

    applyInventory(reader::find(payload, "inventory"));
    if (const Json *capacity = reader::find(payload, "inventory_capacity");
        capacity && capacity->is_number()) {
        // A number that gives no integer leaves the previous capacity in place, just as a missing
        // key does.
        if (const std::optional<qint64> value = reader::truncatedInteger(*capacity)) {
            m_inventoryCapacity = *value;
            touch(GameDomain::inventory);
        }
    }
    // "inventory_used_slots" is not kept.
}

// Only the confirmation: the blocked list and the chats change in handleSocialState.
void GameClient::handlePlayerBlocked(const GameEventModel &)
{
    setLastError(kBlocked);
}

void GameClient::handlePlayerUnblocked(const GameEventModel &)
{
    setLastError(kUnblocked);
}

void GameClient::handleFriendRequested(const GameEventModel &event)
{
    const FriendRequestModel request = FriendRequestModel::fromJson(event.payload);
    const qsizetype held = m_friendRequests.size();
    // True means that the player is the requester, which calls for the message. A request
    // addressed to the player joins the list instead, without one.
    if (gameclient::receiveRequest(m_friendRequests, request, ownPlayerId()))
        setLastError(kFriendRequestSent);
    if (m_friendRequests.size() != held)
        touch(GameDomain::social);
}

void GameClient::handleFriendRequestIgnored(const GameEventModel &event)
{
    const qsizetype held = m_friendRequests.size();
    // Needs only the id from the payload, not a complete request; an id that is not held changes
    // nothing.
    gameclient::dropRequests(m_friendRequests, reader::text(event.payload, "id"));
    if (m_friendRequests.size() != held)
        touch(GameDomain::social);
    const QString ownId = ownPlayerId();
    // The two cases tell the sides apart: the requester hears that the request was ignored, the
    // target that ignoring it worked. A missing or wrongly typed id matches neither and sets no
    // message.
    if (holdsText(event.payload, "requester_player_id", ownId))
        setLastError(kFriendRequestIgnoredByTarget);
    else if (holdsText(event.payload, "target_player_id", ownId))
        setLastError(kFriendRequestIgnored);
}

// Does not add the friend itself; m_friends is filled from social.state alone in these handlers.
void GameClient::handleFriendAdded(const GameEventModel &)
{
    setLastError(kFriendAdded);
}
