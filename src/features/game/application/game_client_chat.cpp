// GameClient: chat histories and unread marks, channel selection, direct chats and sending.

#include "features/game/application/game_client.h"

#include "core/text/text_utils.h"
#include "features/game/data/chat_text.h"

#include <QSet>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString kUnknownPlayer = u"不明なプレイヤー"_s;
// The id of the placeholder line that the direct-chat picker shows for a chat without
// messages; it does not count as history.
const QString kPreviewDirectMessageId = u"preview-direct-message"_s;

const QString kNoDirectChatPartner = u"個別チャットの相手を1人以上選択してください"_s;
const QString kTooManyDirectChatPartners = u"個別チャットの参加者が多すぎます"_s;
const QString kDirectChatPartnerAway = u"個別チャットの相手が同じLocationにいません"_s;
const QString kChatTextRule = u"チャットは1〜30文字、2行以内で入力してください"_s;
const QString kNoDirectChatSelected = u"個別チャットの相手を選択してください"_s;
const QString kDirectChatPartnerElsewhere = u"個別チャットの相手が同じロケーションにいません"_s;
const QString kNoLinkStoneHeld = u"リンクストーンを所持するとチャットできます"_s;
const QString kNoFriendSelected = u"チャットするフレンドを選択してください"_s;
const QString kBlockedDirectChatsClosed = u"ブロックされたため、個別チャットを終了しました"_s;

const QString kLocationPrefix = u"location:"_s;
const QString kSubLocationPrefix = u"sublocation:"_s;
const QString kFriendPrefix = u"friend:"_s;
const QString kLinkStonePrefix = u"link_stone:"_s;
const QString kDirectPrefix = u"direct:"_s;

bool lessByCodeUnits(const QString &a, const QString &b)
{
    return text::compareCodeUnits(a, b) < 0;
}

std::optional<ChatChannel> channelForScopeType(const QString &scopeType)
{
    if (scopeType == u"location" || scopeType == u"sublocation")
        return ChatChannel::location;
    if (scopeType == u"friend")
        return ChatChannel::friend_;
    if (scopeType == u"link_stone")
        return ChatChannel::linkStone;
    if (scopeType == u"direct")
        return ChatChannel::direct;
    return std::nullopt;
}

QString wireName(ChatChannel channel)
{
    switch (channel) {
    case ChatChannel::location:
        return u"location"_s;
    case ChatChannel::friend_:
        return u"friend"_s;
    case ChatChannel::linkStone:
        return u"link_stone"_s;
    case ChatChannel::direct:
        return u"direct"_s;
    }
    return {};
}

// The other players of a direct chat event: its player ids without the own one, each once,
// in first-seen order.
QStringList directPartnerIds(const GameEventModel &event, const QString &ownId)
{
    QStringList ids;
    for (const QString &id : event.playerIds) {
        if (id != ownId && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

void sortByPlayerId(QList<MemberModel> &members)
{
    std::sort(members.begin(), members.end(), [](const MemberModel &a, const MemberModel &b) {
        return lessByCodeUnits(a.playerId, b.playerId);
    });
}

const MemberModel *findMember(const QList<MemberModel> &members, const QString &playerId)
{
    for (const MemberModel &member : members) {
        if (member.playerId == playerId)
            return &member;
    }
    return nullptr;
}

// Every line of a full history is looked at for each new line: compared as views, which test
// for equality only, instead of as QStrings, whose operator== orders them in Qt 6.4.
bool holdsMessage(const QList<ChatMessageModel> &history, const QString &messageId)
{
    const QStringView id = messageId;
    return std::any_of(history.cbegin(), history.cend(), [id](const ChatMessageModel &message) {
        return QStringView(message.messageId) == id;
    });
}

// The time of the last message of a history; none for a missing or empty one.
std::optional<QDateTime> latestMessageTime(const QList<ChatMessageModel> *history)
{
    if (!history || history->isEmpty())
        return std::nullopt;
    return history->constLast().sentAt;
}

}  // namespace

// =============================================================================================
// Keys and lookups
// =============================================================================================

QString GameClient::friendChatHistoryKey(const QString &friendPlayerId) const
{
    const QString ownId = ownPlayerId();
    if (lessByCodeUnits(friendPlayerId, ownId))
        return kFriendPrefix + friendPlayerId + u'|' + ownId;
    return kFriendPrefix + ownId + u'|' + friendPlayerId;
}

QString GameClient::selectedChatHistoryKey() const
{
    switch (m_selectedChatChannel) {
    case ChatChannel::location:
        if (m_subLocation)
            return kSubLocationPrefix + m_subLocation->id;
        return kLocationPrefix + (m_location ? m_location->id : QString());
    case ChatChannel::friend_:
        return friendChatHistoryKey(m_selectedFriendPlayerId.value_or(QString()));
    case ChatChannel::linkStone:
        return kLinkStonePrefix + m_selectedLinkStoneId.value_or(QString());
    case ChatChannel::direct:
        return kDirectPrefix + m_selectedDirectChatId.value_or(QString());
    }
    return {};
}

std::optional<QString> GameClient::chatHistoryKeyForEvent(const GameEventModel &event,
                                                          ChatChannel channel) const
{
    switch (channel) {
    case ChatChannel::location:
        if (event.scopeType == u"sublocation")
            return kSubLocationPrefix + event.subLocationId;
        return kLocationPrefix + event.locationId;
    case ChatChannel::friend_: {
        QStringList ids;
        for (const QString &id : {event.playerId, event.targetPlayerId}) {
            if (!id.isEmpty())
                ids.append(id);
        }
        if (ids.size() != 2)
            return std::nullopt;
        std::sort(ids.begin(), ids.end(), lessByCodeUnits);
        return kFriendPrefix + ids.join(u'|');
    }
    case ChatChannel::linkStone:
        if (event.linkStoneId.isEmpty())
            return std::nullopt;
        return kLinkStonePrefix + event.linkStoneId;
    case ChatChannel::direct: {
        // The conversation's id: a partner named twice is one partner.
        QStringList ids = directPartnerIds(event, ownPlayerId());
        if (ids.isEmpty())
            return std::nullopt;
        std::sort(ids.begin(), ids.end(), lessByCodeUnits);
        return kDirectPrefix + ids.join(u'|');
    }
    }
    return std::nullopt;
}

bool GameClient::hasChatHistoryForDirectChat(const DirectChatConversationModel &conversation) const
{
    const QList<ChatMessageModel> *history =
        m_chatHistories.find(kDirectPrefix + conversation.id());
    return history
           && std::any_of(history->cbegin(), history->cend(), [](const ChatMessageModel &message) {
                  return message.messageId != kPreviewDirectMessageId;
              });
}

bool GameClient::hasUnreadChat(ChatChannel channel) const
{
    switch (channel) {
    case ChatChannel::location:
        return false;
    case ChatChannel::friend_:
        return std::any_of(m_friends.cbegin(), m_friends.cend(),
                           [this](const SocialPlayerModel &f) {
                               return m_unreadChatKeys.contains(friendChatHistoryKey(f.playerId));
                           });
    case ChatChannel::linkStone:
        return std::any_of(m_linkStones.cbegin(), m_linkStones.cend(),
                           [this](const LinkStoneModel &s) {
                               return m_unreadChatKeys.contains(kLinkStonePrefix + s.id);
                           });
    case ChatChannel::direct:
        return std::any_of(m_directChatConversations.cbegin(), m_directChatConversations.cend(),
                           [this](const DirectChatConversationModel &c) {
                               return m_unreadChatKeys.contains(kDirectPrefix + c.id());
                           });
    }
    return false;
}

std::optional<DirectChatConversationModel> GameClient::selectedDirectChat() const
{
    if (!m_selectedDirectChatId)
        return std::nullopt;
    for (const DirectChatConversationModel &conversation : m_directChatConversations) {
        if (conversation.id() == *m_selectedDirectChatId)
            return conversation;
    }
    return std::nullopt;
}

bool GameClient::isSelectedDirectChatAvailable() const
{
    if (!m_location)
        return false;
    const std::optional<DirectChatConversationModel> conversation = selectedDirectChat();
    return conversation
           && std::all_of(conversation->members.cbegin(), conversation->members.cend(),
                          [this](const MemberModel &member) {
                              return findMember(m_locationMembers, member.playerId) != nullptr;
                          });
}

bool GameClient::isKnownDirectChat(const std::optional<QString> &id) const
{
    return id
           && std::any_of(m_directChatConversations.cbegin(), m_directChatConversations.cend(),
                          [&](const DirectChatConversationModel &c) { return c.id() == *id; });
}

std::optional<QString> GameClient::latestFriendPlayerId() const
{
    std::optional<QString> best;
    std::optional<QDateTime> bestTime;
    for (const SocialPlayerModel &entry : m_friends) {
        const auto time =
            latestMessageTime(m_chatHistories.find(friendChatHistoryKey(entry.playerId)));
        if (time && (!bestTime || *time > *bestTime)) {
            best = entry.playerId;
            bestTime = time;
        }
    }
    return best;
}

std::optional<QString> GameClient::latestDirectChatId() const
{
    std::optional<QString> best;
    std::optional<QDateTime> bestTime;
    for (const DirectChatConversationModel &conversation : m_directChatConversations) {
        const QString id = conversation.id();
        const auto time = latestMessageTime(m_chatHistories.find(kDirectPrefix + id));
        if (time && (!bestTime || *time > *bestTime)) {
            best = id;
            bestTime = time;
        }
    }
    return best;
}

std::optional<QString> GameClient::fallbackDirectChatId() const
{
    if (std::optional<QString> latest = latestDirectChatId())
        return latest;
    if (!m_directChatConversations.isEmpty())
        return m_directChatConversations.constFirst().id();
    return std::nullopt;
}

// =============================================================================================
// Intake of chat.message
// =============================================================================================

void GameClient::handleChatMessage(const GameEventModel &event)
{
    const Json &payload = event.payload;
    const QString senderId = reader::text(payload, "player_id");
    if (std::any_of(m_blockedPlayers.cbegin(), m_blockedPlayers.cend(),
                    [&](const SocialPlayerModel &blocked) { return blocked.playerId == senderId; }))
        return;
    const std::optional<ChatChannel> channel = channelForScopeType(event.scopeType);
    if (!channel)
        return;

    if (*channel == ChatChannel::direct) {
        if (!m_location || event.locationId != m_location->id)
            return;
        if (!ensureDirectConversation(event, senderId))
            return;
    } else if (*channel == ChatChannel::location) {
        if (event.scopeType == u"sublocation") {
            if (!m_subLocation || event.subLocationId != m_subLocation->id)
                return;
        } else if (!m_location || event.locationId != m_location->id) {
            return;
        }
        // Messages from before the player arrived are not shown.
        if (!m_locationChatStartedAt || event.occurredAt < *m_locationChatStartedAt)
            return;
    }

    const std::optional<QString> key = chatHistoryKeyForEvent(event, *channel);
    if (!key)
        return;

    ChatMessageModel message{
        .messageId = reader::text(payload, "message_id", event.eventId),
        .playerId = senderId,
        .displayName = reader::text(payload, "display_name", kUnknownPlayer),
        .text = reader::text(payload, "text"),
        .sentAt = event.occurredAt,
        .fromSubLocation = event.scopeType == u"sublocation",
        .characterImageId = reader::text(payload, "character_image_id"),
        .iconImageId = reader::text(payload, "icon_image_id"),
        .iconBackgroundColor = reader::text(payload, "icon_background_color"),
        .characterProfile = reader::nested<ChatCharacterProfileModel>(payload, "character_profile"),
        .channel = wireName(*channel),
    };
    appendChatMessage(*key, std::move(message));
}

std::optional<DirectChatConversationModel> GameClient::ensureDirectConversation(
    const GameEventModel &event, const QString &senderId)
{
    const QStringList partnerIds = directPartnerIds(event, ownPlayerId());
    if (partnerIds.isEmpty() || partnerIds.size() > kMaxDirectChatPartners)
        return std::nullopt;

    QList<MemberModel> members;
    members.reserve(partnerIds.size());
    for (const QString &id : partnerIds) {
        if (const MemberModel *present = findMember(m_locationMembers, id)) {
            members.append(*present);
        } else if (!senderId.isEmpty() && id == senderId) {
            members.append(
                {.playerId = id,
                 .displayName = reader::text(event.payload, "display_name", kUnknownPlayer)});
        } else {
            members.append({.playerId = id, .displayName = id});
        }
    }
    sortByPlayerId(members);
    DirectChatConversationModel conversation{.members = std::move(members)};

    const QString id = conversation.id();
    for (const DirectChatConversationModel &known : m_directChatConversations) {
        if (known.id() == id)
            return known;  // its member records stay as they were
    }
    QList<DirectChatConversationModel> conversations = m_directChatConversations;
    conversations.append(conversation);
    m_directChatConversations = std::move(conversations);
    touch(GameDomain::chat);
    return conversation;
}

void GameClient::appendChatMessage(const QString &key, ChatMessageModel message)
{
    const bool selected = key == selectedChatHistoryKey();
    const QList<ChatMessageModel> *held = m_chatHistories.find(key);
    if (held && holdsMessage(*held, message.messageId)) {
        if (selected && m_unreadChatKeys.remove(key))
            touch(GameDomain::chat);
        return;
    }
    touch(GameDomain::chat);

    // Whether the shown list is the history that grows: then a message that lands at its
    // end is told to the chat pane as an append (chatChangesSince).
    const qsizetype shownBefore = m_chatMessages.size();
    const bool shownIsHistory = selected && (held ? showsHistory(*held) : shownBefore == 0);

    // The history is taken out of the map (and the shown list let go of) before it grows:
    // unless a screen still holds it, nothing else shares its data and it grows without a
    // copy. A screen that holds it keeps its own unchanged list.
    QList<ChatMessageModel> history;
    if (held) {
        history = *held;
        m_chatHistories.insert(key, {});
    }
    if (selected)
        m_chatMessages = {};

    // Before the first later message; equal times stay in arrival order.
    bool atEnd = true;
    if (history.isEmpty() || history.constLast().sentAt <= message.sentAt) {
        history.append(std::move(message));
    } else {
        atEnd = false;
        const auto later = std::upper_bound(
            history.cbegin(), history.cend(), message.sentAt,
            [](const QDateTime &time, const ChatMessageModel &m) { return time < m.sentAt; });
        history.insert(later - history.cbegin(), std::move(message));
    }
    if (history.size() > kMaxChatMessagesPerConversation)
        history.remove(0, history.size() - kMaxChatMessagesPerConversation);

    m_chatHistories.insert(key, std::move(history));
    trimChatHistory();

    const QList<ChatMessageModel> *stored = m_chatHistories.find(key);
    if (!stored) {
        if (selected)
            replaceShownChatMessages({});
        return;  // trimmed away at once
    }
    if (selected) {
        // The shown list was let go of above: it is set again whatever it held.
        if (shownIsHistory && atEnd)
            appendShownChatMessages(*stored, shownBefore + 1 - stored->size());
        else
            replaceShownChatMessages(*stored);
        m_unreadChatKeys.remove(key);
    } else if (key.startsWith(kFriendPrefix) || key.startsWith(kLinkStonePrefix)
               || key.startsWith(kDirectPrefix)) {
        m_unreadChatKeys.insert(key);
    }
}

void GameClient::trimChatHistory()
{
    if (m_chatHistories.size() <= kMaxChatConversations)
        return;

    struct Latest
    {
        QString key;
        qint64 time = 0;
    };
    QList<Latest> order;
    order.reserve(m_chatHistories.size());
    for (const QString &key : m_chatHistories.keys()) {
        const auto time = latestMessageTime(m_chatHistories.find(key));
        order.append({key, time ? time->toMSecsSinceEpoch() : 0});
    }
    // The keys leave oldest first: by the time of their last message, the later key first
    // among equal times. Only the few that may go are put in order (one more than the excess,
    // since the selected key is skipped).
    const qsizetype excess = m_chatHistories.size() - kMaxChatConversations;
    const auto leavesEarlier = [](const Latest &a, const Latest &b) {
        if (a.time != b.time)
            return a.time < b.time;
        return lessByCodeUnits(b.key, a.key);
    };
    const qsizetype ordered = std::min(order.size(), excess + 1);
    std::partial_sort(order.begin(), order.begin() + ordered, order.end(), leavesEarlier);

    touch(GameDomain::chat);
    const QString selectedKey = selectedChatHistoryKey();
    qsizetype removed = 0;
    for (qsizetype i = 0; i < ordered && removed < excess; ++i) {
        const QString &key = order.at(i).key;
        if (key == selectedKey)
            continue;
        m_chatHistories.remove(key);
        m_unreadChatKeys.remove(key);
        ++removed;
    }

    // A direct chat without a history goes too, also one that never had a message.
    QList<DirectChatConversationModel> kept;
    for (const DirectChatConversationModel &conversation : m_directChatConversations) {
        if (m_chatHistories.contains(kDirectPrefix + conversation.id()))
            kept.append(conversation);
    }
    if (kept.size() != m_directChatConversations.size())
        m_directChatConversations = std::move(kept);
}

void GameClient::changeChatHistories(
    const std::function<QList<ChatMessageModel>(const QList<ChatMessageModel> &)> &change)
{
    // A list that `change` leaves as it is comes back sharing its data.
    setShownChatMessages(change(m_chatMessages));
    for (const QString &key : m_chatHistories.keys()) {
        const QList<ChatMessageModel> &history = *m_chatHistories.find(key);
        QList<ChatMessageModel> changed = change(history);
        if (changed.isSharedWith(history))
            continue;
        m_chatHistories.insert(key, std::move(changed));
        touch(GameDomain::chat);
    }
}

// =============================================================================================
// Saving, reloading and clearing the shown messages
// =============================================================================================

void GameClient::rememberSelectedChatMessages()
{
    if (!m_chatMessages.isEmpty())
        m_chatHistories.insert(selectedChatHistoryKey(), m_chatMessages);
}

void GameClient::restoreSelectedChatMessages()
{
    const QList<ChatMessageModel> *history = m_chatHistories.find(selectedChatHistoryKey());
    setShownChatMessages(history ? *history : QList<ChatMessageModel>());
}

bool GameClient::showsHistory(const QList<ChatMessageModel> &history) const
{
    if (m_chatMessages.isSharedWith(history))
        return true;
    // A history holds each message id once, in time order: the same ends and length are
    // the same messages.
    return m_chatMessages.size() == history.size()
           && (history.isEmpty()
               || (m_chatMessages.constFirst().messageId == history.constFirst().messageId
                   && m_chatMessages.constLast().messageId == history.constLast().messageId));
}

void GameClient::setShownChatMessages(QList<ChatMessageModel> messages)
{
    if (messages.isSharedWith(m_chatMessages) || (messages.isEmpty() && m_chatMessages.isEmpty()))
        return;
    replaceShownChatMessages(std::move(messages));
}

void GameClient::replaceShownChatMessages(QList<ChatMessageModel> messages)
{
    m_chatMessages = std::move(messages);
    touch(GameDomain::chat);
    m_chatShownFirst = 0;
    m_chatShownLog = {{revision(GameDomain::chat), 0, quint64(m_chatMessages.size())}};
}

void GameClient::appendShownChatMessages(QList<ChatMessageModel> messages, qsizetype removed)
{
    m_chatMessages = std::move(messages);
    touch(GameDomain::chat);
    m_chatShownFirst += quint64(std::max<qsizetype>(removed, 0));
    m_chatShownLog.append({revision(GameDomain::chat), m_chatShownFirst,
                           m_chatShownFirst + quint64(m_chatMessages.size())});
    if (m_chatShownLog.size() > kMaxChatShownLog)
        m_chatShownLog.remove(0, m_chatShownLog.size() - kMaxChatShownLog);
}

GameClient::ChatChanges GameClient::chatChangesSince(quint64 shownRevision) const
{
    const ChatChanges reset{.reset = true, .removedFromFront = 0, .appended = m_chatMessages};
    if (shownRevision > revision(GameDomain::chat) || m_chatShownLog.isEmpty()
        || shownRevision < m_chatShownLog.constFirst().revision)
        return reset;
    // The shown list as it stood at that revision: the last mark at or before it.
    const auto after = std::upper_bound(
        m_chatShownLog.cbegin(), m_chatShownLog.cend(), shownRevision,
        [](quint64 revision, const ChatShownMark &mark) { return revision < mark.revision; });
    const ChatShownMark &then = *(after - 1);
    const quint64 gone = std::min(m_chatShownFirst, then.end) - then.first;
    const quint64 keptUpTo = std::max(then.end, m_chatShownFirst) - m_chatShownFirst;
    return {.reset = false,
            .removedFromFront = qsizetype(gone),
            .appended = m_chatMessages.mid(qsizetype(keptUpTo))};
}

void GameClient::clearLocationChatHistory()
{
    const QStringList keys = m_chatHistories.keys();
    for (const QString &key : keys) {
        if (key.startsWith(kLocationPrefix) || key.startsWith(kSubLocationPrefix))
            m_chatHistories.remove(key);
    }
    m_locationChatStartedAt.reset();
    touch(GameDomain::chat);
    if (m_selectedChatChannel == ChatChannel::location)
        setShownChatMessages({});
}

void GameClient::clearLinkStoneChatHistory(const QString &linkStoneId)
{
    const QString key = kLinkStonePrefix + linkStoneId;
    const bool heldHistory = m_chatHistories.remove(key);
    const bool heldMark = m_unreadChatKeys.remove(key);
    if (heldHistory || heldMark)
        touch(GameDomain::chat);
    if (m_selectedChatChannel == ChatChannel::linkStone && m_selectedLinkStoneId == linkStoneId)
        setShownChatMessages({});
}

void GameClient::clearAllChatHistory()
{
    m_chatHistories.clear();
    m_unreadChatKeys.clear();
    touch(GameDomain::chat);
    setShownChatMessages({});
    m_directChatConversations = {};
    m_selectedDirectChatId.reset();
    leaveDirectChatChannel();
    m_locationChatStartedAt.reset();
}

void GameClient::resetLocationChatSession()
{
    m_locationChatStartedAt.reset();
    touch(GameDomain::chat);
    if (m_selectedChatChannel == ChatChannel::location)
        setShownChatMessages({});
}

void GameClient::leaveDirectChatChannel()
{
    if (m_selectedChatChannel == ChatChannel::direct) {
        m_selectedChatChannel = ChatChannel::location;
        touch(GameDomain::chat);
    }
}

// =============================================================================================
// Channel selection and direct chats
// =============================================================================================

void GameClient::selectChatChannel(ChatChannel channel)
{
    selectChatChannel(channel, ChatTarget());
}

void GameClient::selectChatChannel(ChatChannel channel, const ChatTarget &target)
{
    if (m_disposed)
        return;
    applyChatChannelSelection(channel, target);
    notifyListeners();
}

void GameClient::applyChatChannelSelection(ChatChannel channel, const ChatTarget &target)
{
    rememberSelectedChatMessages();
    m_selectedChatChannel = channel;
    touch(GameDomain::chat);

    switch (channel) {
    case ChatChannel::location:
        break;
    case ChatChannel::friend_: {
        std::optional<QString> friendId = target.friendPlayerId;
        if (!friendId)
            friendId = latestFriendPlayerId();
        if (!friendId && m_selectedFriendPlayerId
            && std::any_of(m_friends.cbegin(), m_friends.cend(),
                           [this](const SocialPlayerModel &f) {
                               return f.playerId == *m_selectedFriendPlayerId;
                           }))
            friendId = m_selectedFriendPlayerId;
        if (!friendId && !m_friends.isEmpty())
            friendId = m_friends.constFirst().playerId;
        m_selectedFriendPlayerId = friendId;
        break;
    }
    case ChatChannel::linkStone: {
        std::optional<QString> stoneId =
            target.linkStoneId ? target.linkStoneId : m_selectedLinkStoneId;
        if (!stoneId || !findLinkStone(*stoneId))
            stoneId =
                m_linkStones.isEmpty() ? std::nullopt : std::optional(m_linkStones.constFirst().id);
        m_selectedLinkStoneId = stoneId;
        m_linkStoneSelectionCleared = false;
        break;
    }
    case ChatChannel::direct: {
        std::optional<QString> candidate = target.directChatId;
        if (!candidate)
            candidate = latestDirectChatId();
        if (!candidate && isKnownDirectChat(m_selectedDirectChatId))
            candidate = m_selectedDirectChatId;
        if (!candidate && !m_directChatConversations.isEmpty())
            candidate = m_directChatConversations.constFirst().id();
        if (isKnownDirectChat(candidate))
            m_selectedDirectChatId = candidate;
        else if (!isKnownDirectChat(m_selectedDirectChatId))
            m_selectedDirectChatId.reset();
        break;
    }
    }

    restoreSelectedChatMessages();
    m_unreadChatKeys.remove(selectedChatHistoryKey());
    setLastError(std::nullopt);
}

void GameClient::selectDirectChat(const DirectChatConversationModel &conversation)
{
    selectChatChannel(ChatChannel::direct, {.directChatId = conversation.id()});
}

void GameClient::selectLinkStone(const LinkStoneModel &linkStone)
{
    selectChatChannel(ChatChannel::linkStone, {.linkStoneId = linkStone.id});
}

void GameClient::toggleLinkStoneSelection(const LinkStoneModel &linkStone)
{
    if (m_disposed)
        return;
    const LinkStoneModel stone = findLinkStone(linkStone.id).value_or(linkStone);
    if (!stone.isMember)
        return;
    rememberSelectedChatMessages();
    touch(GameDomain::chat);
    const bool onLinkStoneChannel = m_selectedChatChannel == ChatChannel::linkStone;
    if (m_selectedLinkStoneId == stone.id) {
        m_selectedLinkStoneId.reset();
        m_linkStoneSelectionCleared = true;
        if (onLinkStoneChannel) {
            m_selectedChatChannel = ChatChannel::location;
            restoreSelectedChatMessages();
        }
    } else {
        m_selectedLinkStoneId = stone.id;
        m_linkStoneSelectionCleared = false;
        if (onLinkStoneChannel)
            restoreSelectedChatMessages();
    }
    setLastError(std::nullopt);
    notifyListeners();
}

void GameClient::startDirectChat(const QList<MemberModel> &members)
{
    if (m_disposed)
        return;
    rememberSelectedChatMessages();

    // By player id, without the player; a repeated member replaces the record in its place.
    const QString ownId = ownPlayerId();
    QList<MemberModel> partners;
    for (const MemberModel &member : members) {
        if (member.playerId == ownId)
            continue;
        const auto seen = std::find_if(partners.begin(), partners.end(), [&](const MemberModel &m) {
            return m.playerId == member.playerId;
        });
        if (seen != partners.end())
            *seen = member;
        else
            partners.append(member);
    }

    if (partners.isEmpty()) {
        setErrorMessage(kNoDirectChatPartner);
    } else if (partners.size() > kMaxDirectChatPartners) {
        setErrorMessage(kTooManyDirectChatPartners);
    } else if (!std::all_of(partners.cbegin(), partners.cend(), [this](const MemberModel &m) {
                   return findMember(m_locationMembers, m.playerId) != nullptr;
               })) {
        setErrorMessage(kDirectChatPartnerAway);
    } else {
        sortByPlayerId(partners);
        DirectChatConversationModel conversation{.members = std::move(partners)};
        const QString id = conversation.id();
        QList<DirectChatConversationModel> conversations = m_directChatConversations;
        const auto known =
            std::find_if(conversations.begin(), conversations.end(),
                         [&](const DirectChatConversationModel &c) { return c.id() == id; });
        if (known != conversations.end())
            *known = std::move(conversation);
        else
            conversations.append(std::move(conversation));
        m_directChatConversations = std::move(conversations);
        m_selectedDirectChatId = id;
        m_selectedChatChannel = ChatChannel::direct;
        touch(GameDomain::chat);
        restoreSelectedChatMessages();
        m_unreadChatKeys.remove(selectedChatHistoryKey());
        setLastError(std::nullopt);
    }
    notifyListeners();
}

void GameClient::handlePlayerBlockedBy(const GameEventModel &event)
{
    const QString playerId = text::trim(reader::text(event.payload, "player_id"));
    if (!playerId.isEmpty())
        closeDirectChatsWithPlayer(playerId);
}

void GameClient::closeDirectChatsWithPlayer(const QString &playerId)
{
    QSet<QString> closedIds;
    QList<DirectChatConversationModel> remaining;
    for (const DirectChatConversationModel &conversation : m_directChatConversations) {
        if (conversation.containsPlayer(playerId))
            closedIds.insert(conversation.id());
        else
            remaining.append(conversation);
    }
    if (closedIds.isEmpty())
        return;

    rememberSelectedChatMessages();
    touch(GameDomain::chat);
    for (const QString &id : std::as_const(closedIds)) {
        m_chatHistories.remove(kDirectPrefix + id);
        m_unreadChatKeys.remove(kDirectPrefix + id);
    }
    m_directChatConversations = std::move(remaining);

    const bool selectedClosed =
        m_selectedDirectChatId && closedIds.contains(*m_selectedDirectChatId);
    if (selectedClosed)
        m_selectedDirectChatId = fallbackDirectChatId();
    if (m_selectedChatChannel == ChatChannel::direct
        && (selectedClosed || !isKnownDirectChat(m_selectedDirectChatId))) {
        if (!isKnownDirectChat(m_selectedDirectChatId))
            m_selectedDirectChatId = fallbackDirectChatId();
        if (!m_selectedDirectChatId)
            m_selectedChatChannel = ChatChannel::location;
        restoreSelectedChatMessages();
    }
    setLastError(kBlockedDirectChatsClosed);
}

// =============================================================================================
// Sending
// =============================================================================================

bool GameClient::sendChat(const QString &text)
{
    if (!passesSendGuard() || !passesCpGuard())
        return false;
    const auto refuse = [this](const QString &message) {
        showError(message);
        return false;
    };

    const QString trimmed = text::trim(text);
    const double length = chatTextCharacterCount(QString(trimmed).remove(u'\n'));
    const qsizetype lines = trimmed.count(u'\n') + 1;
    if (trimmed.isEmpty() || length > kMaxChatTextLength || lines > kMaxChatTextLines
        || trimmed.toUtf8().size() > ::kMaxChatTextBytes)
        return refuse(kChatTextRule);

    Json payload = Json::object();
    payload["text"] = toJsonText(trimmed);
    switch (m_selectedChatChannel) {
    case ChatChannel::direct: {
        const std::optional<DirectChatConversationModel> conversation = selectedDirectChat();
        if (!conversation)
            return refuse(kNoDirectChatSelected);
        if (!isSelectedDirectChatAvailable())
            return refuse(kDirectChatPartnerElsewhere);
        Json targets = Json::array();
        for (const MemberModel &member : conversation->members)
            targets.push_back(toJsonText(member.playerId));
        payload["channel"] = "direct";
        payload["target_player_ids"] = std::move(targets);
        break;
    }
    case ChatChannel::linkStone:
        if (!m_selectedLinkStoneId || !findLinkStone(*m_selectedLinkStoneId))
            return refuse(kNoLinkStoneHeld);
        payload["channel"] = "link_stone";
        payload["link_stone_id"] = toJsonText(*m_selectedLinkStoneId);
        break;
    case ChatChannel::friend_:
        if (!m_selectedFriendPlayerId)
            return refuse(kNoFriendSelected);
        payload["channel"] = "friend";
        payload["target_player_id"] = toJsonText(*m_selectedFriendPlayerId);
        break;
    case ChatChannel::location:
        if (!m_location)
            return false;
        break;
    }
    // Shown when the server's chat.message for it arrives.
    send(u"chat.send"_s, std::move(payload));
    return true;
}
