#pragma once

// The rules of the chat pane that need no widget: the wrapping of chat text at 15 width units,
// the time of a line, the input's edit filter (30 units, 2 lines, the break at 15, only
// committed text while an input method composes), and what the pane reads of the session
// (whether the current chat can be sent, the hint, the title and audience, the list key).

#include "features/game/application/game_client.h"
#include "features/game/data/chat_text.h"

#include <QDateTime>
#include <QString>

namespace home {

// The line break that chat text is split at to count its lines.
inline constexpr QChar kChatLineBreak = u'\n';

// The text with line breaks put in so that no line is wider than 15 units (a grapheme cluster
// of only narrow code points is half a unit, any other one): existing breaks stay and reset
// the width, and a break never falls before the first cluster of a line.
QString wrapChatText(const QString &text);
inline constexpr double kChatWrapWidth = 15;

// The local hour and minute of `time`, "09:05".
QString formatChatTime(const QDateTime &time);

// The text of the chat input with its selection (offsets in UTF-16 units).
struct ChatInputValue
{
    QString text{};
    int selectionBase = 0;
    int selectionExtent = 0;

    bool operator==(const ChatInputValue &) const = default;
};

// The chat input's edit filter: an edit from `before` to `after` is refused (the result is
// `before`) when the text without its line breaks counts more than 30 units or has more than
// the byte bound, or, once no input method composes, when its wrapped form needs 3 or more
// lines; otherwise the result is the wrapped text with the selection moved along. While an
// input method composes, an edit that passes the length bounds is taken as it is.
struct ChatInputFormatter
{
    int maxLines = GameClient::kMaxChatTextLines;
    double maxLength = GameClient::kMaxChatTextLength;
    qsizetype maxBytes = kMaxChatTextBytes;

    ChatInputValue apply(const ChatInputValue &before, const ChatInputValue &after,
                         bool composing) const;
};

// ---- What the pane reads of the session -----------------------------------------------------

// The channel's name in keys: "location", "friend", "linkStone", "direct".
QString chatChannelKeyName(ChatChannel channel);
// The tab labels, in channel order.
QString chatChannelTabLabel(ChatChannel channel);

// The facts the hint and the send test are made of.
struct ChatSendFacts
{
    bool cpDepleted = false;  // a character is loaded and its CP is below 1
    bool connected = false;
    bool roomChangePending = false;
    ChatChannel channel = ChatChannel::location;
    // The selected channel has a recipient: a location; a friend that is still in the friend
    // list; a held link stone; a direct chat whose partners are all at the location.
    bool hasRecipient = false;
    // On the direct channel: a known direct chat is selected.
    bool hasDirectChat = false;

    bool operator==(const ChatSendFacts &) const = default;
};
ChatSendFacts chatSendFacts(const GameClient &client);
bool canSendChat(const ChatSendFacts &facts);
// The hint of the input, first match wins: CP, sendable, not connected, not direct, no
// direct chat, the partner is elsewhere.
QString chatInputHint(const ChatSendFacts &facts);

// The selected friend (still in the friend list), link stone (held) and direct chat (known).
std::optional<SocialPlayerModel> selectedChatFriend(const GameClient &client);
std::optional<LinkStoneModel> currentChatLinkStone(const GameClient &client);

// The title line of the pane: the channel's title (its fallback when the target is unknown)
// and the audience.
struct ChatChannelHeader
{
    QString title{};
    qsizetype audience = 0;

    bool operator==(const ChatChannelHeader &) const = default;
};
ChatChannelHeader chatChannelHeader(const GameClient &client);

// An exchange offer is pending from another player to the player.
bool hasIncomingExchangeOffer(const GameClient &client);
// The player's own id ("preview" without a character).
QString ownChatPlayerId(const GameClient &client);

// "chat-messages-" + the channel's name + "-" + the selected friend, link stone or direct chat
// id (the first that is set), or nothing.
QString chatMessageListKey(const GameClient &client);

}  // namespace home
