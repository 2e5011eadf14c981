// GameClient: chat histories, unread marks, channels and direct chats; appearance
// propagation; friends, blocks and link stones.

#include "features/game/application/game_client.h"

using namespace Qt::StringLiterals;

// =============================================================================================
// Chat history, channels and direct chats
// =============================================================================================

bool GameClient::hasChatHistoryForDirectChat(
    const DirectChatConversationModel & /*conversation*/) const
{
    // The conversation's history holds a real message.
    return false;
}

bool GameClient::hasUnreadChat(ChatChannel /*channel*/) const
{
    // A listed friend, link stone or direct chat of the channel is marked unread.
    return false;
}

void GameClient::selectChatChannel(ChatChannel channel)
{
    selectChatChannel(channel, ChatTarget());
}

void GameClient::selectChatChannel(ChatChannel /*channel*/, const ChatTarget & /*target*/)
{
    // Selects the channel and its target, shows its messages and clears its unread mark.
}

void GameClient::selectDirectChat(const DirectChatConversationModel & /*conversation*/)
{
    // selectChatChannel on the direct channel with the conversation.
}

void GameClient::selectLinkStone(const LinkStoneModel & /*linkStone*/)
{
    // selectChatChannel on the link-stone channel with the stone.
}

void GameClient::toggleLinkStoneSelection(const LinkStoneModel & /*linkStone*/)
{
    // Makes a held stone the link-stone chat target, or removes it.
}

void GameClient::startDirectChat(const QList<MemberModel> & /*members*/)
{
    // Opens and selects a direct chat with players at the location.
}

bool GameClient::sendChat(const QString & /*text*/)
{
    // Checks the text and the channel's target and sends chat.send.
    return false;
}

std::optional<DirectChatConversationModel> GameClient::selectedDirectChat() const
{
    // The known conversation with the selected direct chat id.
    return std::nullopt;
}

bool GameClient::isSelectedDirectChatAvailable() const
{
    // Every member of the selected direct chat is at the location.
    return false;
}

void GameClient::handleChatMessage(const GameEventModel & /*event*/)
{
    // chat.message: the message joins its conversation's history.
}

void GameClient::handlePlayerBlockedBy(const GameEventModel & /*event*/)
{
    // player.blocked_by: ends the direct chats with that player.
}

void GameClient::rememberSelectedChatMessages()
{
    // Stores the shown messages under the selected history key.
}

void GameClient::restoreSelectedChatMessages()
{
    // Shows the history of the selected key.
}

void GameClient::clearLocationChatHistory()
{
    // Drops the location and sub-location histories and the location chat's start time.
}

void GameClient::clearLinkStoneChatHistory(const QString & /*linkStoneId*/)
{
    // Drops one link stone's history and unread mark.
}

void GameClient::clearAllChatHistory()
{
    // Empties every history, mark and direct chat at the start of a session.
}

void GameClient::resetLocationChatSession()
{
    // Forgets the location chat's start time and, on the location channel, the shown messages.
}

void GameClient::leaveDirectChatChannel()
{
    if (m_selectedChatChannel == ChatChannel::direct)
        m_selectedChatChannel = ChatChannel::location;
}

QString GameClient::selectedChatHistoryKey() const
{
    // The history key of the selected channel and target.
    return {};
}

void GameClient::appendChatMessage(const QString & /*key*/, const ChatMessageModel & /*message*/)
{
    // Inserts a message in time order without duplicates, within the bounds; unread marks.
}

void GameClient::trimChatHistory()
{
    // Drops the conversations with the oldest messages beyond the bound.
}

void GameClient::closeDirectChatsWithPlayer(const QString & /*playerId*/)
{
    // Ends the direct chats that include the player.
}

// =============================================================================================
// Appearance propagation
// =============================================================================================

void GameClient::handleCharacterAppearanceUpdated(const Json & /*payload*/)
{
    // character.appearance.updated: the player's chat lines take the new appearance.
}

void GameClient::syncCurrentCharacterAppearanceToLists()
{
    // The player's own members, link-stone holders and chat lines follow the character.
}

// =============================================================================================
// Social state, friends and blocks
// =============================================================================================

void GameClient::syncSocial()
{
    // Sends social.sync.
}

void GameClient::addFriend(const QString & /*playerId*/)
{
    // Checks the id's length and sends friend.add.
}

void GameClient::blockPlayer(const QString & /*playerId*/)
{
    // Sends player.block for another player.
}

void GameClient::unblockPlayer(const QString & /*playerId*/)
{
    // Sends player.unblock.
}

void GameClient::acceptFriendRequest(const FriendRequestModel & /*request*/)
{
    // Sends friend.request.accept.
}

void GameClient::ignoreFriendRequest(const FriendRequestModel & /*request*/)
{
    // Sends friend.request.ignore.
}

void GameClient::handleSocialState(const GameEventModel & /*event*/)
{
    // social.state: the social lists, their effects on the chat, and the inventory.
}

void GameClient::handlePlayerBlocked(const GameEventModel & /*event*/)
{
    // player.blocked: the block message.
}

void GameClient::handlePlayerUnblocked(const GameEventModel & /*event*/)
{
    // player.unblocked: the unblock message.
}

void GameClient::handleFriendRequested(const GameEventModel & /*event*/)
{
    // friend.requested: an incoming request, or the sent-request message.
}

void GameClient::handleFriendRequestIgnored(const GameEventModel & /*event*/)
{
    // friend.request.ignored: the request removed; the ignore message.
}

void GameClient::handleFriendAdded(const GameEventModel & /*event*/)
{
    // friend.added: the friend message.
}

// =============================================================================================
// Link stones
// =============================================================================================

bool GameClient::createLinkStoneFromItem(const InventoryItemModel & /*item*/,
                                         const QString & /*name*/,
                                         const QString & /*description*/)
{
    // Checks the raw stone, name and description and sends link_stone.create.
    return false;
}

void GameClient::grantLinkStone(const LinkStoneModel & /*linkStone*/, const QString & /*playerId*/)
{
    // Sends link_stone.grant to another player with the manage right.
}

void GameClient::kickLinkStone(const LinkStoneModel & /*linkStone*/,
                               const LinkStoneHolderModel & /*holder*/)
{
    // Sends link_stone.kick with the manage right.
}

void GameClient::updateLinkStonePermission(const LinkStoneModel & /*linkStone*/,
                                           const LinkStoneHolderModel & /*holder*/,
                                           bool /*grant*/)
{
    // Sends link_stone.permission.grant or .revoke with the manage right.
}

void GameClient::updateLinkStoneDescription(const LinkStoneModel & /*linkStone*/,
                                            const QString & /*description*/)
{
    // Sends link_stone.description.update with the manage right.
}

void GameClient::leaveLinkStone(const LinkStoneModel & /*linkStone*/)
{
    // Sends link_stone.leave for a held stone.
}

void GameClient::acceptLinkStoneRequest(const LinkStoneRequestModel & /*request*/)
{
    // Sends link_stone.request.accept.
}

void GameClient::ignoreLinkStoneRequest(const LinkStoneRequestModel & /*request*/)
{
    // Sends link_stone.request.ignore.
}

void GameClient::handleLinkStoneCreated(const GameEventModel & /*event*/)
{
    // link_stone.created: the stone added and chosen as the chat target; the message.
}

void GameClient::handleLinkStoneRequested(const GameEventModel & /*event*/)
{
    // link_stone.requested: an incoming request, or the sent-request message.
}

void GameClient::handleLinkStoneRequestAccepted(const GameEventModel & /*event*/)
{
    // link_stone.request.accepted: the request removed; the acceptance message.
}

void GameClient::handleLinkStoneRequestIgnored(const GameEventModel & /*event*/)
{
    // link_stone.request.ignored: the request removed; the ignore message.
}

void GameClient::handleLinkStoneDescriptionUpdated(const GameEventModel & /*event*/)
{
    // link_stone.description.updated: the saved message.
}

void GameClient::handleLinkStoneMembershipChanged(const GameEventModel &)
{
    // Nothing to apply: the next social.state brings the changed stones.
}

std::optional<LinkStoneModel> GameClient::findLinkStone(const QString & /*id*/) const
{
    // The first listed stone with that id.
    return std::nullopt;
}
