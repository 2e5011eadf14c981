// GameClient: incoming frames to events, the dispatch table, the server's error event and
// the message state.

#include "features/game/application/game_client.h"

#include "features/game/application/game_client_texts.h"

#include <array>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

const QString kUnreadableEvent = u"イベントを読み込めませんでした"_s;
const QString kServerError = u"サーバーエラーが発生しました"_s;

// A message holding one of these is an error, any other a success (a plain substring test).
const std::array<QStringView, 15> kErrorFragments = {
    u"不正",       u"不足",         u"ません",           u"できません", u"見つかりません",
    u"ありません", u"してください", u"確認してください", u"失敗",       u"エラー",
    u"禁止",       u"切断",         u"すでに",           u"枯れ",       u"満タン",
};

// Judges a message by its wording alone. "素材が不足しています" contains "不足" and is an error; "クラフトを開始しました"
// contains none of the fragments and is a success, as is an empty text. A failure worded without
// any fragment has to go through setErrorMessage instead.
GameMessageSeverity messageSeverityFor(const QString &text)
{
    // The order of the fragments does not matter, since each match gives the same result. Some are
    // covered by shorter ones: "ません" already matches "できません", "見つかりません" and "ありません".
    for (const QStringView fragment : kErrorFragments) {
        if (text.contains(fragment))
            return GameMessageSeverity::error;
    }
    return GameMessageSeverity::success;
}

}  // namespace

// --- Message state -------------------------------------------------------------------------

void GameClient::setLastError(const std::optional<QString> &text)
{
    // A null text clears the message. An empty string does not: it is stored as a message and
    // rated by its wording like any other.
    m_lastError = text;
    // Without a text the severity goes back to error, so the value left by the previous message
    // does not linger.
    m_messageSeverity = text ? messageSeverityFor(*text) : GameMessageSeverity::error;
    // Rises on every call, also when the text is cleared or the same as before, so a repeated
    // message still shows up as a change.
    ++m_messageCounter;
    touch(GameDomain::message);
}

// For texts known to report a failure: the severity is set directly, without the word test. A
// server message such as "Invalid item" holds none of the fragments, so setLastError would show it
// as a success. Like setLastError, it leaves the notification to the caller.
void GameClient::setErrorMessage(const QString &text)
{
    m_lastError = text;
    m_messageSeverity = GameMessageSeverity::error;
    ++m_messageCounter;
    touch(GameDomain::message);
}

void GameClient::setPayloadMessage(const Json &payload)
{
    // An empty message leaves the current one standing; it does not clear it, as setLastError with
    // a null text would.
    if (const QString message = reader::text(payload, "message"); !message.isEmpty())
        setLastError(message);
}

// Unlike setErrorMessage, this notifies by itself, so it suits callers outside the event path.
// Inside a handler it would add a second notification to the one that handleEvent sends at the
// end.
void GameClient::showError(const QString &text)
{
    if (m_disposed)
        return;
    setErrorMessage(text);
    // Stays the last step, because a listener may delete the client.
    notifyListeners();
}

// --- Intake --------------------------------------------------------------------------------

void GameClient::handleSocketData(QByteArrayView utf8, quint64 generation)
{
    // Each frame carries the generation of the socket it came from. One that belongs to generation
    // 3 is dropped once m_socketGeneration is 4, so a replaced connection cannot change the
    // current state.
    if (generation != m_socketGeneration || m_disposed)
        return;
    try {
        auto parsed = parseJson(std::string_view(utf8.data(), size_t(utf8.size())));
        // Covers both text that does not parse and valid JSON of another kind, such as 42 or [1].
        // Both take the same way out through the catch below.
        if (!parsed || !parsed->is_object())
            throw ReadFailure("the frame is not a JSON object");
        // The parsed object is moved into the event, so parsed must not be read after this line.
        handleEvent(GameEventModel::fromJson(std::move(*parsed)));
        return;  // the event notified; a listener may have deleted the client meanwhile
    } catch (const std::exception &) {
        // Unreadable frame, or a failure while applying the event: what the handler applied
        // before the failure stays.
    }
    // Reached only after an exception, since the normal path has returned above. A handler that
    // threw never got to the notification in handleEvent, so the one below also publishes what
    // that handler had already changed.
    setErrorMessage(kUnreadableEvent);
    notifyListeners();
}

// Takes one event through three steps: errors that end the session are split off first, then the
// handler for the type runs, then the listeners are notified once. Exceptions from reading the
// payload are not caught here but in handleSocketData.
void GameClient::handleEvent(const GameEventModel &event)
{
    if (event.type == u"error") {
        const QString code = reader::text(event.payload, "code");
        // An idle timeout ends the session in any connection state. An invalid_session does so
        // only while the client is not connected; on a live connection it goes on to
        // handleErrorEvent like other errors.
        if (code == u"session_idle_timeout"
            || (code == u"invalid_session" && m_connectionStatus != ConnectionStatus::connected)) {
            // Notifies by itself.
            return handleServerSessionEnded(
                reader::text(event.payload, "message", gameclient::disconnectedMessage()));
        }
    }
    const auto &handlers = eventHandlers();
    // The type has to match a key exactly, including case. The handler gets the client as an
    // argument, because the table is shared and holds no client of its own.
    if (const auto it = handlers.constFind(event.type); it != handlers.cend())
        (*it)(*this, event);
    // One notification covers all that the handler touched, and it is also sent when no handler
    // was found. No member may be used after it, since a listener may delete the client.
    notifyListeners();
}

// The event is not matched to a particular request, so whatever was pending is treated as failed:
// the craft, the collection, the chest and the room change all end here. Where the message is
// shown depends on which of them was running.
void GameClient::handleErrorEvent(const GameEventModel &event)
{
    // These three flags are copied first, because the members are cleared below while the choice
    // of message still needs their old values.
    const bool wasCrafting = m_crafting;
    const bool wasCollecting = m_collecting;
    const bool wasOpeningChest = m_chestOpening;
    // Stays null when the server sends no code; the comparison with "collection_depleted" is then
    // simply false.
    const std::optional<QString> code = reader::optionalText(event.payload, "code");
    const QString message = reader::text(event.payload, "message", kServerError);

    m_craftResponseTimer.reset();
    // Has to be tested before the two members are cleared. With no craft running and no inventory
    // request owed, the crafting domain is left untouched.
    if (wasCrafting || m_inventorySyncPending)
        touch(GameDomain::crafting);
    m_inventorySyncPending = false;
    m_crafting = false;
    // The same order applies here: the old values decide whether the world domain changes. An
    // error that arrives while nothing is pending and no result is held does not touch it.
    if (wasCollecting || wasOpeningChest || m_collectionResult || m_chestResult
        || m_roomChangePending)
        touch(GameDomain::world);
    m_collecting = false;
    m_chestOpening = false;
    m_collectionResult.reset();
    // If a chest was being opened, the message becomes its result. Otherwise a result left over
    // from an earlier chest is removed, just as the collection result is above.
    m_chestResult = wasOpeningChest ? std::optional(message) : std::nullopt;

    // Starts out as the general message, and the branches below may withdraw it. A failed chest
    // keeps it, so its text stands both in m_chestResult and in the general message.
    std::optional<QString> lastMessage = message;
    // The craft is checked first: if a collection was running too, only this branch applies and
    // the text goes to the craft result.
    if (wasCrafting) {
        // The craft dialog shows the failure; no toast.
        ++m_craftResultCounter;
        m_craftResultText = message;
        m_craftFailed = true;
        lastMessage.reset();
    } else if (wasCollecting && code == u"collection_depleted") {
        // The collection ends without a general message for this code. If no collection was
        // running, the same code is shown like any other error.
        lastMessage.reset();
    }
    // A failure: the error severity whatever the words.
    if (lastMessage)
        setErrorMessage(*lastMessage);
    else
        setLastError(std::nullopt);
    // Cleared at the end, but its old value was already used in the test for the world domain
    // above; clearing it before that test would lose the change.
    m_roomChangePending = false;
}

// --- Dispatch table ------------------------------------------------------------------------
//
// Every event type that the server sends, with its one handler. A type that is not listed
// runs no handler; the event still notifies.

const QHash<QString, GameClient::EventHandler> &GameClient::eventHandlers()
{
    using E = const GameEventModel &;
    // Built once, on the first call, and shared by all clients, which is why the lambdas capture
    // nothing. Types with the same effect share a handler, as item.received and item.transferred
    // do. Some handlers take only the payload, others the whole event. Keys must be unique: if one
    // were listed twice, QHash would keep the later entry and silently drop the earlier.
    static const QHash<QString, EventHandler> handlers = {
        // Session
        {u"error"_s, [](GameClient &c, E e) { c.handleErrorEvent(e); }},
        {u"session.connected"_s, [](GameClient &c, E e) { c.handleSessionConnectedEvent(e); }},
        // World
        {u"location.state"_s, [](GameClient &c, E e) { c.handleLocationState(e); }},
        {u"sublocation.state"_s, [](GameClient &c, E e) { c.handleSubLocationState(e.payload); }},
        {u"sublocation.entered"_s, [](GameClient &c, E e) { c.handleSubLocationEntered(e); }},
        {u"sublocation.unavailable"_s,
         [](GameClient &c, E e) { c.handleSubLocationUnavailable(e); }},
        {u"room.left"_s, [](GameClient &c, E e) { c.handleRoomLeftEvent(e); }},
        {u"presence.updated"_s, [](GameClient &c, E e) { c.handlePresence(e); }},
        {u"collection.started"_s, [](GameClient &c, E e) { c.handleCollectionStarted(e); }},
        {u"collection.completed"_s, [](GameClient &c, E e) { c.handleCollectionCompleted(e); }},
        {u"collection.updated"_s, [](GameClient &c, E e) { c.handleCollectionUpdated(e.payload); }},
        {u"collection.cancelled"_s, [](GameClient &c, E e) { c.handleCollectionCancelled(e); }},
        {u"chest.started"_s, [](GameClient &c, E e) { c.handleChestStarted(e); }},
        {u"chest.completed"_s, [](GameClient &c, E e) { c.handleChestCompleted(e); }},
        {u"chest.updated"_s, [](GameClient &c, E e) { c.handleChestUpdated(e.payload); }},
        {u"chest.cancelled"_s, [](GameClient &c, E e) { c.handleChestCancelled(e); }},
        // Character, inventory and equipment
        {u"character.updated"_s, [](GameClient &c, E e) { c.handleCharacterUpdated(e); }},
        {u"inventory.state"_s, [](GameClient &c, E e) { c.handleInventoryState(e); }},
        {u"item.received"_s, [](GameClient &c, E e) { c.handleItemReceived(e); }},
        {u"item.transferred"_s, [](GameClient &c, E e) { c.handleItemReceived(e); }},
        {u"item.used"_s, [](GameClient &c, E e) { c.handleItemUsed(e); }},
        {u"item.deleted"_s, [](GameClient &c, E e) { c.handleItemDeleted(e.payload); }},
        {u"equipment.equipped"_s, [](GameClient &c, E e) { c.handleEquipmentChanged(e); }},
        {u"equipment.unequipped"_s, [](GameClient &c, E e) { c.handleEquipmentChanged(e); }},
        {u"equipment.repaired"_s, [](GameClient &c, E e) { c.handleEquipmentChanged(e); }},
        // Battle, abilities and battle logic
        {u"battle.state"_s, [](GameClient &c, E e) { c.handleBattleState(e); }},
        {u"battle.updated"_s, [](GameClient &c, E e) { c.handleBattleState(e); }},
        {u"battle.action"_s, [](GameClient &c, E e) { c.handleBattleAction(e); }},
        {u"battle.completed"_s, [](GameClient &c, E e) { c.handleBattleCompleted(e); }},
        {u"battle.participant_defeated"_s,
         [](GameClient &c, E e) { c.handleParticipantDefeated(e); }},
        {u"ability.used"_s, [](GameClient &c, E e) { c.handleAbilityUsed(e); }},
        {u"logic.created"_s, [](GameClient &c, E e) { c.handleLogicState(e.payload); }},
        {u"logic.updated"_s, [](GameClient &c, E e) { c.handleLogicState(e.payload); }},
        {u"logic.selected"_s, [](GameClient &c, E e) { c.handleLogicState(e.payload); }},
        {u"logic.deleted"_s, [](GameClient &c, E e) { c.handleLogicState(e.payload); }},
        // Quests
        {u"quest.state"_s, [](GameClient &c, E e) { c.handleQuestState(e.payload); }},
        {u"quest.updated"_s, [](GameClient &c, E e) { c.handleQuestUpdated(e); }},
        // Crafting
        {u"craft.state"_s, [](GameClient &c, E e) { c.handleCraftState(e.payload); }},
        {u"craft.started"_s, [](GameClient &c, E e) { c.handleCraftStarted(e); }},
        {u"craft.completed"_s, [](GameClient &c, E e) { c.handleCraftCompleted(e); }},
        {u"craft.failed"_s, [](GameClient &c, E e) { c.handleCraftFailed(e); }},
        // Shop, bank and bazaar
        {u"shop.purchased"_s, [](GameClient &c, E e) { c.handleShopPurchased(e); }},
        {u"shop.sold"_s, [](GameClient &c, E e) { c.handleShopSold(e); }},
        {u"shop.repaired"_s, [](GameClient &c, E e) { c.handleShopRepaired(e); }},
        {u"bank.state"_s, [](GameClient &c, E e) { c.handleBankState(e); }},
        {u"bazaar.state"_s, [](GameClient &c, E e) { c.handleBazaarState(e); }},
        {u"bazaar.listed"_s, [](GameClient &c, E e) { c.handleBazaarListed(e); }},
        {u"bazaar.cancelled"_s, [](GameClient &c, E e) { c.handleBazaarCancelled(e); }},
        {u"bazaar.purchased"_s, [](GameClient &c, E e) { c.handleBazaarPurchased(e); }},
        {u"bazaar.proceeds.received"_s,
         [](GameClient &c, E e) { c.handleBazaarProceedsReceived(e); }},
        // Chat and appearance
        {u"chat.message"_s, [](GameClient &c, E e) { c.handleChatMessage(e); }},
        {u"player.blocked_by"_s, [](GameClient &c, E e) { c.handlePlayerBlockedBy(e); }},
        {u"character.appearance.updated"_s,
         [](GameClient &c, E e) { c.handleCharacterAppearanceUpdated(e.payload); }},
        // Social
        {u"social.state"_s, [](GameClient &c, E e) { c.handleSocialState(e); }},
        {u"player.blocked"_s, [](GameClient &c, E e) { c.handlePlayerBlocked(e); }},
        {u"player.unblocked"_s, [](GameClient &c, E e) { c.handlePlayerUnblocked(e); }},
        {u"friend.requested"_s, [](GameClient &c, E e) { c.handleFriendRequested(e); }},
        {u"friend.request.ignored"_s, [](GameClient &c, E e) { c.handleFriendRequestIgnored(e); }},
        {u"friend.added"_s, [](GameClient &c, E e) { c.handleFriendAdded(e); }},
        // Link stones
        {u"link_stone.requested"_s, [](GameClient &c, E e) { c.handleLinkStoneRequested(e); }},
        {u"link_stone.request.accepted"_s,
         [](GameClient &c, E e) { c.handleLinkStoneRequestAccepted(e); }},
        {u"link_stone.request.ignored"_s,
         [](GameClient &c, E e) { c.handleLinkStoneRequestIgnored(e); }},
        {u"link_stone.created"_s, [](GameClient &c, E e) { c.handleLinkStoneCreated(e); }},
        {u"link_stone.description.updated"_s,
         [](GameClient &c, E e) { c.handleLinkStoneDescriptionUpdated(e); }},
        {u"link_stone.granted"_s,
         [](GameClient &c, E e) { c.handleLinkStoneMembershipChanged(e); }},
        {u"link_stone.kicked"_s, [](GameClient &c, E e) { c.handleLinkStoneMembershipChanged(e); }},
        {u"link_stone.permission.updated"_s,
         [](GameClient &c, E e) { c.handleLinkStoneMembershipChanged(e); }},
        {u"link_stone.left"_s, [](GameClient &c, E e) { c.handleLinkStoneMembershipChanged(e); }},
        // Trade and item exchange
        {u"trade.opened"_s, [](GameClient &c, E e) { c.handleTradeOpened(e); }},
        {u"trade.updated"_s, [](GameClient &c, E e) { c.handleTradeUpdated(e); }},
        {u"trade.completed"_s, [](GameClient &c, E e) { c.handleTradeCompleted(e); }},
        {u"trade.cancelled"_s, [](GameClient &c, E e) { c.handleTradeCancelled(e); }},
        {u"trade.transferred"_s, [](GameClient &c, E e) { c.handleTradeTransferred(e); }},
        {u"item.exchange.offer"_s, [](GameClient &c, E e) { c.handleExchangeOffer(e); }},
        {u"item.exchange.proposed"_s, [](GameClient &c, E e) { c.handleExchangeProposed(e); }},
        {u"item.exchange.completed"_s, [](GameClient &c, E e) { c.handleExchangeCompleted(e); }},
        {u"item.exchange.cancelled"_s, [](GameClient &c, E e) { c.handleExchangeCancelled(e); }},
    };
    // The reference stays valid until the program ends, so the iterator that handleEvent takes
    // from it does not dangle, even if the handler's work leads to another lookup.
    return handlers;
}
