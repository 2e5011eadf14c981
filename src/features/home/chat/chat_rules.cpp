/*
 * Turns chat text and the session's state into plain values, without keeping anything between
 * calls. Text is split at its own breaks, wrapped piece by piece and put together again; the edit
 * filter measures the raw edit first, then wraps it, counts its lines and moves the selection to
 * match. On the session side, the lookups resolve the selected ids against the current lists,
 * chatSendFacts gathers their outcome, and the send test and the hint both read those facts, so
 * the two agree as long as they get the same facts.
 */
#include "features/home/chat/chat_rules.h"

#include "features/game/data/chat_text.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace home {

namespace {

// One piece of text without breaks, wrapped.
void appendWrappedPiece(QString &out, QStringView piece)
{
    if (piece.isEmpty()) {
        return;
    }
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, piece.data(), piece.size());
    double width = 0;
    qsizetype start = 0;
    // The finder gives the end of each grapheme cluster and -1 past the last one. Working in
    // clusters keeps surrogate pairs and combining marks together, so a break never lands inside a
    // visible character.
    for (qsizetype end = clusters.toNextBoundary(); end != -1; end = clusters.toNextBoundary()) {
        const QStringView cluster = piece.sliced(start, end - start);
        const double clusterWidth = chatCharacterWidth(cluster);
        // The break goes in before the cluster that would overflow. Fifteen full-width characters
        // fill a line exactly (15 > 15 is false) and the sixteenth starts the next; after 29
        // narrow ones, 14.5 + 1 > 15 moves a full-width one down. Testing width > 0 keeps a line
        // from being left empty in front of its first cluster.
        if (width > 0 && width + clusterWidth > kChatWrapWidth) {
            out += kChatLineBreak;
            width = 0;
        }
        out += cluster;
        width += clusterWidth;
        start = end;
    }
}

qsizetype lineCount(const QString &text)
{
    return text.count(kChatLineBreak) + 1;
}

}  // namespace

QString wrapChatText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 4);
    qsizetype start = 0;
    // Runs once more after the last break, so a trailing break survives: "a\n" gives the pieces
    // "a" and "". Empty text gives one empty piece and comes back empty.
    while (true) {
        const qsizetype end = text.indexOf(kChatLineBreak, start);
        appendWrappedPiece(out,
                           QStringView(text).sliced(start, (end < 0 ? text.size() : end) - start));
        if (end < 0) {
            break;
        }
        out += kChatLineBreak;
        start = end + 1;
    }
    return out;
}

QString formatChatTime(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("HH:mm"));
}

ChatInputValue ChatInputFormatter::apply(const ChatInputValue &before, const ChatInputValue &after,
                                         bool composing) const
{
    // Both bounds are tested on the text before wrapping, so breaks put in below can't push an
    // edit over them. Breaks already in the text are left out of the length but do count as bytes.
    if (chatTextCharacterCount(QString(after.text).remove(kChatLineBreak)) > maxLength
        || after.text.toUtf8().size() > maxBytes) {
        return before;
    }
    // Composed text goes back without inserted breaks and without the line test; both catch up on
    // the first edit that comes with composing false.
    if (composing) {
        return after;
    }
    const QString wrapped = wrapChatText(after.text);
    if (lineCount(wrapped) > maxLines) {
        return before;
    }
    // An offset moves by the number of breaks put in before it, found by wrapping just the text to
    // its left. With 16 full-width characters, offset 16 becomes 17, while offset 15 stays 15 and
    // so sits in front of the new break. The clamp covers offsets outside the text, such as -1.
    const auto moved = [&](int offset) {
        const int clamped = std::clamp(offset, 0, int(after.text.size()));
        return int(wrapChatText(after.text.left(clamped)).size());
    };
    return ChatInputValue{wrapped, moved(after.selectionBase), moved(after.selectionExtent)};
}

// ---- The session ---------------------------------------------------------------------------

QString chatChannelKeyName(ChatChannel channel)
{
    switch (channel) {
    case ChatChannel::location:
        return QStringLiteral("location");
    case ChatChannel::friend_:
        return QStringLiteral("friend");
    case ChatChannel::linkStone:
        return QStringLiteral("linkStone");
    case ChatChannel::direct:
        return QStringLiteral("direct");
    }
    return {};
}

QString chatChannelTabLabel(ChatChannel channel)
{
    switch (channel) {
    case ChatChannel::location:
        return QStringLiteral("現在地");
    case ChatChannel::friend_:
        return QStringLiteral("フレンド");
    case ChatChannel::linkStone:
        return QStringLiteral("リンク");
    case ChatChannel::direct:
        return QStringLiteral("個別");
    }
    return {};
}

std::optional<SocialPlayerModel> selectedChatFriend(const GameClient &client)
{
    const std::optional<QString> &id = client.selectedFriendPlayerId();
    if (!id) {
        return std::nullopt;
    }
    for (const SocialPlayerModel &entry : client.friends()) {
        if (entry.playerId == *id) {
            return entry;
        }
    }
    return std::nullopt;
}

std::optional<LinkStoneModel> currentChatLinkStone(const GameClient &client)
{
    const std::optional<QString> &id = client.selectedLinkStoneId();
    if (!id) {
        return std::nullopt;
    }
    for (const LinkStoneModel &stone : client.linkStones()) {
        if (stone.id == *id) {
            return stone;
        }
    }
    return std::nullopt;
}

ChatSendFacts chatSendFacts(const GameClient &client)
{
    ChatSendFacts facts;
    facts.cpDepleted = client.character() && client.character()->cp < 1;
    facts.connected = client.connectionStatus() == ConnectionStatus::connected;
    facts.roomChangePending = client.roomChangePending();
    facts.channel = client.selectedChatChannel();
    switch (facts.channel) {
    case ChatChannel::location:
        facts.hasRecipient = client.location().has_value();
        break;
    case ChatChannel::friend_:
        // A friend who has left the friend list is no recipient any more.
        facts.hasRecipient = selectedChatFriend(client).has_value();
        break;
    case ChatChannel::linkStone:
        facts.hasRecipient = currentChatLinkStone(client).has_value();
        break;
    case ChatChannel::direct:
        facts.hasDirectChat = client.selectedDirectChat().has_value();
        facts.hasRecipient = client.isSelectedDirectChatAvailable();
        break;
    }
    return facts;
}

bool canSendChat(const ChatSendFacts &facts)
{
    return facts.connected && !facts.cpDepleted && !facts.roomChangePending && facts.hasRecipient;
}

QString chatInputHint(const ChatSendFacts &facts)
{
    if (facts.cpDepleted) {
        return QStringLiteral("CPが0のため操作できません");
    }
    if (canSendChat(facts)) {
        return QStringLiteral("メッセージを入力");
    }
    if (!facts.connected) {
        return QStringLiteral("接続するとチャットできます");
    }
    // Here the connection and the CP are fine, so what blocks sending is a pending room change or
    // a missing recipient.
    if (facts.channel != ChatChannel::direct) {
        return QStringLiteral("送信できません。");
    }
    if (!facts.hasDirectChat) {
        return QStringLiteral("個別会話を選択");
    }
    return QStringLiteral("相手が同じロケーションに戻ると送信できます");
}

ChatChannelHeader chatChannelHeader(const GameClient &client)
{
    switch (client.selectedChatChannel()) {
    case ChatChannel::location: {
        const qsizetype members = client.subLocation() ? client.subLocationMembers().size()
                                                       : client.locationMembers().size();
        return {client.location() ? client.location()->name : QStringLiteral("接続待ち"), members};
    }
    case ChatChannel::friend_: {
        const std::optional<SocialPlayerModel> selected = selectedChatFriend(client);
        return selected ? ChatChannelHeader{selected->displayName, 2}
                        : ChatChannelHeader{QStringLiteral("フレンドチャット"), 0};
    }
    case ChatChannel::linkStone: {
        const std::optional<LinkStoneModel> stone = currentChatLinkStone(client);
        return stone ? ChatChannelHeader{stone->name, stone->memberCount}
                     : ChatChannelHeader{QStringLiteral("リンクストーン"), 0};
    }
    case ChatChannel::direct: {
        const std::optional<DirectChatConversationModel> chat = client.selectedDirectChat();
        return chat ? ChatChannelHeader{chat->title(), chat->members.size() + 1}
                    : ChatChannelHeader{QStringLiteral("個別チャット"), 0};
    }
    }
    return {};
}

QString ownChatPlayerId(const GameClient &client)
{
    return client.character() ? client.character()->playerId : QStringLiteral("preview");
}

bool hasIncomingExchangeOffer(const GameClient &client)
{
    const std::optional<ExchangeOfferModel> &offer = client.exchangeOffer();
    const QString own = ownChatPlayerId(client);
    return offer && offer->targetPlayerId == own && offer->senderPlayerId != own;
}

QString chatMessageListKey(const GameClient &client)
{
    // The target is the raw selected id, not looked up in a list, so a friend leaving the friend
    // list doesn't by itself change the key. The location has no target and its key ends in a
    // dash: "chat-messages-location-".
    std::optional<QString> target;
    switch (client.selectedChatChannel()) {
    case ChatChannel::location:
        break;
    case ChatChannel::friend_:
        target = client.selectedFriendPlayerId();
        break;
    case ChatChannel::linkStone:
        target = client.selectedLinkStoneId();
        break;
    case ChatChannel::direct:
        target = client.selectedDirectChatId();
        break;
    }
    return QStringLiteral("chat-messages-") + chatChannelKeyName(client.selectedChatChannel())
           + u'-' + target.value_or(QString());
}

}  // namespace home
