#pragma once

// GameClient: the game session of one played character, and the one observable game state.
//
// It owns the WebSocket connection to the game server, applies every server event to its
// state and sends every game command. Screens read the state through the const getters and
// refresh on `changed()`; they change it only through the commands.
//
//     auto *client = new GameClient([this] { onSessionEnded(); },
//                                   {.clientVersion = version, .initialSession = session});
//     client->setAppBackgrounded(isBackgrounded);
//     client->start([this] { if (!client->session() || !client->character()) ...; });
//
// Rules that every part of the class keeps:
// - `changed()` is emitted once after every applied server event, and once after every
//   local refusal that sets the last message. A command that cannot be sent (see the send
//   guard) is dropped without a message and without a notification.
// - A command checks locally, sends one message and returns; its effect arrives later as a
//   server event. Commands never wait for or match an answer.
// - Lists and records are replaced as a whole, never changed in place: a screen may keep a
//   value that it read (QList shares its data until the client replaces it).
// - After dispose() nothing runs any more: no callback, timer or socket frame changes the
//   state, sets a message or notifies. The owner may also delete the client at any time,
//   also from a slot connected to `changed()`.
// - Everything runs on the UI thread's event loop.
//
// The class is split by domain, one source file each (see docs/ARCHITECTURE.md):
//   game_client.cpp            construction, start, connection life cycle, send guards
//   game_client_intake.cpp     frames to events, the dispatch table, the message state
//   game_client_world.cpp      locations, rooms, members, collection and chests
//   game_client_quest.cpp      quest state, quest dialogue and quest commands
//   game_client_character.cpp  character, inventory, equipment, repair and profile
//   game_client_battle.cpp     battle, held defeat, abilities outside battle, battle logic
//   game_client_crafting.cpp   recipes, the running craft and its response timer
//   game_client_market.cpp     shop, bank, bazaar and gold checkout
//   game_client_trade.cpp      trades and item exchanges
//   game_client_support.cpp    support inbox and notification read state
//   game_client_chat.cpp       chat histories, unread marks, channels, direct chats, sending
//   game_client_social.cpp     friends, blocks, the social state, appearance propagation
//   game_client_link_stones.cpp  link stones and their hand-over requests
// This header follows the same order, one section per domain (social state and link stones
// share one).

#include "core/timing/timer_source.h"
#include "features/game/application/ordered_text_map.h"
#include "features/game/data/ability_model.h"
#include "features/game/data/account_models.h"
#include "features/game/data/battle_logic_model.h"
#include "features/game/data/battle_models.h"
#include "features/game/data/character_creation.h"
#include "features/game/data/character_model.h"
#include "features/game/data/chat_models.h"
#include "features/game/data/crafting_models.h"
#include "features/game/data/game_event_model.h"
#include "features/game/data/inventory_models.h"
#include "features/game/data/json_read.h"
#include "features/game/data/market_models.h"
#include "features/game/data/quest_models.h"
#include "features/game/data/social_models.h"
#include "features/game/data/support_models.h"
#include "features/game/data/world_models.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>

class GameApiClient;
namespace platform {
class Preferences;
}
class HttpConnector;
class QWebSocket;

enum class ConnectionStatus
{
    disconnected,
    connecting,
    connected,
    reconnecting
};

// The severity of the client's last message.
enum class GameMessageSeverity
{
    success,
    error
};

// The parts of the game state that a screen may show, each with its own revision
// (GameClient::revision). Which fields belong to which part is listed in
// docs/ARCHITECTURE.md.
enum class GameDomain
{
    connection,
    message,
    world,
    members,
    quests,
    character,
    inventory,
    battle,
    crafting,
    market,
    trade,
    support,
    chat,
    social,
    linkStones
};
inline constexpr std::size_t kGameDomainCount = std::size_t(GameDomain::linkStones) + 1;

// The chat channels, in the order of the chat pane's tabs. (`friend` is a C++ keyword.)
enum class ChatChannel
{
    location,
    friend_,
    linkStone,
    direct
};

class GameClient : public QObject
{
    Q_OBJECT

    // =========================================================================================
    // Session and connection
    // =========================================================================================
public:
    using SessionEndedCallback = std::function<void()>;
    // The answer of an asynchronous call (REST work of the session): the value, or none on
    // failure. It runs from the event loop, never inside the call, unless `context` (when the
    // call takes one) or the client is destroyed first; after dispose() it is none.
    template <typename T>
    using Answer = std::function<void(const std::optional<T> &)>;

    // The wait before the first reconnection; it doubles after each failure up to the bound.
    static constexpr auto kInitialReconnectDelay = std::chrono::seconds(1);
    static constexpr auto kMaxReconnectDelay = std::chrono::seconds(8);
    // From the first connection attempt to the first session.connected, across
    // reconnections; the owner is told when it passes.
    static constexpr auto kConnectionTimeout = std::chrono::seconds(60);
    // A larger incoming message closes the connection (and the client reconnects) instead of
    // filling memory.
    static constexpr qint64 kMaxIncomingMessageBytes = 4 * 1024 * 1024;

    struct Options
    {
        // Sent in session.authenticate and as X-Client-Version by the session's REST client.
        QString clientVersion = QStringLiteral("1.0.0");
        std::optional<AccountSession> initialSession{};
        // The character to play; none: the session's selected character.
        std::optional<CharacterModel> initialCharacter{};
        // The game server's WebSocket address; empty: AppConfig::websocketUri().
        QUrl websocketUri{};
        // Opens the connections of the session's REST client (not owned); none: direct ones.
        HttpConnector *network = nullptr;
        // Where the reconnection, time-out and craft timers come from; none: the system's.
        TimerSource *timers = nullptr;
        // Where the notification read marks are kept (not owned; it outlives the client);
        // none: they are kept in memory only.
        platform::Preferences *preferences = nullptr;
    };

    // Sets every field to its initial value and builds the REST client; sends nothing.
    // `onSessionEnded` is called when the server ends the session and when no session was
    // established within kConnectionTimeout; the owner then disposes the client.
    explicit GameClient(SessionEndedCallback onSessionEnded, QObject *parent = nullptr);
    GameClient(SessionEndedCallback onSessionEnded, Options options, QObject *parent = nullptr);
    ~GameClient() override;

    // Runs once (not at all when disposed, backgrounded or the session has ended): takes the
    // session and character, loads the notification read state and the locations, and opens
    // the socket. `done` runs from the event loop once the socket is being opened and the
    // authentication handed to it, or once start failed (then the client is disconnected
    // with the reason as its last message), or at once when start does nothing; it never
    // runs after dispose().
    void start(std::function<void()> done = {});
    // The application's life-cycle state: true whenever it is not resumed. In the background
    // the reconnection and time-out timers stop and nothing is sent; back in the foreground
    // the client reconnects when it has no socket.
    void setAppBackgrounded(bool backgrounded);
    // Fetches the location list again; failures are silent. `finished` runs from the event
    // loop once the fetch has ended, whatever its outcome (after the notification of a success).
    void refreshLocations(std::function<void()> finished = {});
    // Stops everything: timers, socket, REST client, listeners. Final.
    void dispose();

    ConnectionStatus connectionStatus() const { return m_connectionStatus; }
    const std::optional<AccountSession> &session() const { return m_session; }
    // The played character; replaced by character events and by session.connected.
    const std::optional<CharacterModel> &character() const { return m_character; }
    QString clientVersion() const { return m_clientVersion; }
    bool isStarted() const { return m_started; }
    bool isDisposed() const { return m_disposed; }
    bool isBackgrounded() const { return m_backgrounded; }
    // The server ended the session; final.
    bool hasSessionEnded() const { return m_sessionEnded; }
    // A location change was sent and its location.state has not arrived.
    bool roomChangePending() const { return m_roomChangePending; }
    // The loaded character's player id, or "preview" without one.
    QString ownPlayerId() const;

    // The revision of one part of the state: it rises whenever something of that part is
    // replaced or changed, by a server event or by the client itself, and never falls. All
    // parts draw from one clock, so a screen may keep the largest revision it has shown and
    // compare every part it reads with that one number. A notification whose revisions are
    // all known changed nothing the screen shows. Starts at 0.
    quint64 revision(GameDomain domain) const { return m_revisions[std::size_t(domain)]; }

Q_SIGNALS:
    // The one change notification.
    void changed();

private:
    friend class GameClientProbe;  // tests and benchmarks feed frames through it

    // Raises the revision of each part named.
    void touch(GameDomain domain);
    void touch(std::initializer_list<GameDomain> domains);
    // The connection status, raising its revision when it changes.
    void setConnectionStatus(ConnectionStatus status);

    // Connection steps.
    void connectSocket(bool reconnect);
    void openSocket(quint64 generation);
    void armConnectionTimeout();
    void setDisconnected(const QString &message);
    void handleSocketClosed(const QString &message, std::optional<quint64> generation);
    void handleServerSessionEnded(const QString &message);
    void handleSessionConnectedEvent(const GameEventModel &event);
    void handleSessionConnected(const Json &payload);
    void reconcileRoomBeforeRestore(const QString &locationId, const QString &subLocationId);
    void refreshLocationsAfterReconnect();
    // Drops the socket and every callback of it.
    void releaseSocket(bool closeGracefully);
    // Runs a callback of the socket; a socket released meanwhile is deleted later.
    void runSocketCallback(const std::function<void()> &callback);
    void flushOutgoingFrames();
    void callSessionEnded();
    void finishStart();
    // Runs `done` from the event loop, unless the client is disposed or destroyed first.
    void runLater(std::function<void()> done);

    // Sending. `send` hands one command to the socket (queued until it is open); it drops
    // the command when backgrounded, after the session ended or without a socket.
    void send(const QString &type, Json payload = Json::object());
    // Connected, socket open, no room change pending, foreground, session not ended.
    bool passesSendGuard() const;
    // No character loaded, or its current CP is at least 1.
    bool passesCpGuard() const;

    // Emits changed(); false when the client was disposed or destroyed meanwhile (a listener
    // may do either), in which case the caller must return at once.
    bool notifyListeners();

    // `done`, dropped once `context` is destroyed; without a context, `done` itself.
    template <typename T>
    static Answer<T> guardedAnswer(QObject *context, Answer<T> done)
    {
        if (!context || !done)
            return done;
        return [context = QPointer<QObject>(context),
                done = std::move(done)](const std::optional<T> &value) {
            if (context)
                done(value);
        };
    }
    // Runs `answer` from the event loop, unless the client is destroyed first.
    template <typename T>
    void answerLater(Answer<T> answer, std::optional<T> value)
    {
        if (!answer)
            return;
        QMetaObject::invokeMethod(
            this, [answer = std::move(answer), value = std::move(value)] { answer(value); },
            Qt::QueuedConnection);
    }

    std::unique_ptr<GameApiClient> m_api;
    TimerSource &m_timers;
    QUrl m_websocketUri;
    QString m_clientVersion;
    std::optional<AccountSession> m_initialSession;
    std::optional<CharacterModel> m_initialCharacter;
    SessionEndedCallback m_onSessionEnded;
    std::function<void()> m_startDone;

    ConnectionStatus m_connectionStatus = ConnectionStatus::disconnected;
    std::optional<AccountSession> m_session;
    std::optional<CharacterModel> m_character;
    QWebSocket *m_socket = nullptr;  // owned; its signals are the frame subscription
    int m_socketCallbackDepth = 0;   // callbacks of a socket under way
    QStringList m_outgoingFrames;    // commands sent before the socket opened, in order
    std::unique_ptr<OneShotTimer> m_reconnectTimer;
    std::unique_ptr<OneShotTimer> m_connectionTimeoutTimer;
    std::chrono::milliseconds m_reconnectDelay = kInitialReconnectDelay;
    bool m_started = false;
    bool m_disposed = false;
    bool m_backgrounded = false;
    bool m_sessionEnded = false;
    bool m_locationRefreshDeferred = false;
    quint64 m_socketGeneration = 0;
    bool m_roomChangePending = false;
    // The id of the location a pending room change left ("" for none); read only while the
    // change is pending.
    QString m_roomChangeOrigin;
    std::array<quint64, kGameDomainCount> m_revisions{};
    quint64 m_revisionClock = 0;

    // =========================================================================================
    // Event intake and message state
    // =========================================================================================
public:
    // The client's last message, success or error alike; none when cleared.
    const std::optional<QString> &lastError() const { return m_lastError; }
    GameMessageSeverity messageSeverity() const { return m_messageSeverity; }
    // Increased every time the last message is set, also to nothing or to the same text.
    qint64 messageCounter() const { return m_messageCounter; }
    // Sets the last message with the error severity and notifies (nothing after dispose()).
    // Every local refusal of a command and every failed REST call goes through it.
    void showError(const QString &text);

private:
    using EventHandler = void (*)(GameClient &, const GameEventModel &);
    static const QHash<QString, EventHandler> &eventHandlers();

    void handleSocketData(QByteArrayView utf8, quint64 generation);
    void handleEvent(const GameEventModel &event);
    void handleErrorEvent(const GameEventModel &event);
    // Sets the last message, its severity and counter; does not notify. The severity comes
    // from the words of the text (messageSeverityFor): for the messages of events that
    // succeeded. None has the error severity.
    void setLastError(const std::optional<QString> &text);
    // Sets the last message with the error severity whatever its words; does not notify.
    // Every failure goes through it: the server's error event and its end of the session, an
    // unreadable event, a failed start or REST call, a lost connection, a local refusal.
    void setErrorMessage(const QString &text);
    // setLastError of the payload's "message" when it is not empty.
    void setPayloadMessage(const Json &payload);

    std::optional<QString> m_lastError;
    GameMessageSeverity m_messageSeverity = GameMessageSeverity::error;
    qint64 m_messageCounter = 0;

    // =========================================================================================
    // World: locations, rooms, members, collection and chests
    // =========================================================================================
public:
    const QList<LocationModel> &locations() const { return m_locations; }
    const std::optional<LocationModel> &location() const { return m_location; }
    const std::optional<SubLocationModel> &subLocation() const { return m_subLocation; }
    const QList<MemberModel> &locationMembers() const { return m_locationMembers; }
    const QList<MemberModel> &subLocationMembers() const { return m_subLocationMembers; }
    bool collecting() const { return m_collecting; }
    const std::optional<QString> &collectionResult() const { return m_collectionResult; }
    bool chestOpening() const { return m_chestOpening; }
    // One line per finding, joined by "\n".
    const std::optional<QString> &chestResult() const { return m_chestResult; }
    qint64 chestTrapCounter() const { return m_chestTrapCounter; }

    // Travel to another location, optionally through a target of the current one.
    void selectLocation(const LocationModel &location,
                        const std::optional<QString> &targetId = std::nullopt);
    void selectTarget(const TargetModel &target);
    void leaveSubLocation();
    void startCollection();
    void openChest();

private:
    void handleLocationState(const GameEventModel &event);
    void handleSubLocationState(const Json &payload);
    void handleSubLocationEntered(const GameEventModel &event);
    void handleSubLocationUnavailable(const GameEventModel &event);
    void handleRoomLeftEvent(const GameEventModel &event);
    void handleRoomLeft(const GameEventModel &event);
    void handlePresence(const GameEventModel &event);
    void handleCollectionStarted(const GameEventModel &event);
    void handleCollectionCompleted(const GameEventModel &event);
    void handleCollectionUpdated(const Json &payload);
    void handleCollectionCancelled(const GameEventModel &event);
    void handleChestStarted(const GameEventModel &event);
    void handleChestCompleted(const GameEventModel &event);
    void handleChestUpdated(const Json &payload);
    void handleChestCancelled(const GameEventModel &event);
    // The pieces of room-bound state that the changes of room drop, in various combinations.
    void dropSubLocation();       // sub-location, its members, collection and chest state
    void dropSubLocationShops();  // shop, bank state and bazaar
    void dropDefeatAndTrades();   // held defeat, both trades and the exchange offer
    void dropBattleState();       // battle, reward and last action

    QList<LocationModel> m_locations;
    std::optional<LocationModel> m_location;
    std::optional<SubLocationModel> m_subLocation;
    QList<MemberModel> m_locationMembers;
    QList<MemberModel> m_subLocationMembers;
    bool m_collecting = false;
    std::optional<QString> m_collectionResult;
    bool m_chestOpening = false;
    std::optional<QString> m_chestResult;
    qint64 m_chestTrapCounter = 0;

    // =========================================================================================
    // Quests and quest dialogue
    // =========================================================================================
public:
    const std::optional<QuestStateModel> &questState() const { return m_questState; }
    const QStringList &questDialogueLines() const { return m_questDialogueLines; }
    const QString &questDialogueQuestId() const { return m_questDialogueQuestId; }
    const QString &questDialogueSubLocationId() const { return m_questDialogueSubLocationId; }
    qint64 questDialogueCounter() const { return m_questDialogueCounter; }

    void syncQuests();
    void talkToQuestNpc();
    void acceptQuest(const QuestDefinitionModel &quest);
    void declineQuest(const QuestDefinitionModel &quest);
    void completeQuest(const QuestDefinitionModel &quest);
    // "" chooses no title.
    void selectTitle(const QString &titleId);
    void clearQuestObjectiveDialogue(bool notify = true);

private:
    void handleQuestState(const Json &payload);
    void handleQuestUpdated(const GameEventModel &event);

    std::optional<QuestStateModel> m_questState;
    QStringList m_questDialogueLines;
    QString m_questDialogueQuestId;
    QString m_questDialogueSubLocationId;
    qint64 m_questDialogueCounter = 0;

    // =========================================================================================
    // Character, inventory and equipment
    // =========================================================================================
public:
    // In the server's order; never holds a finished link stone.
    const QList<InventoryItemModel> &inventory() const { return m_inventory; }
    qint64 inventoryCapacity() const { return m_inventoryCapacity; }
    qint64 inventoryItemCount() const;

    void equipItem(const InventoryItemModel &item,
                   const std::optional<QString> &slot = std::nullopt);
    void unequipItem(const InventoryItemModel &item);
    void useItem(const InventoryItemModel &item);
    void deleteItem(const InventoryItemModel &item);
    void syncInventory();

private:
    // The character application: the character replaces the one held, keeping the abilities
    // once seen learned; the lists that show the player follow; a level gain is told.
    void applyCharacter(CharacterModel character);
    // applyCharacter of the payload's "character" object, when it has one.
    void applyPayloadCharacter(const Json &payload);
    // An inventory object (capacity and items) or a bare item list; nullptr or another
    // value leaves the inventory as it is.
    void applyInventory(const Json *value);
    void handleCharacterUpdated(const GameEventModel &event);
    void handleInventoryState(const GameEventModel &event);
    void handleItemDeleted(const Json &payload);
    void handleItemReceived(const GameEventModel &event);
    void handleItemUsed(const GameEventModel &event);
    void handleEquipmentChanged(const GameEventModel &event);

    QList<InventoryItemModel> m_inventory;
    qint64 m_inventoryCapacity = 30;

    // =========================================================================================
    // Equipment repair and character profile
    // =========================================================================================
public:
    const std::optional<CharacterCreationOptionsModel> &characterOptions() const
    {
        return m_characterOptions;
    }

    QString repairMaterialSummary(const InventoryItemModel &item) const;
    bool canRepairEquipmentWithMaterials(const InventoryItemModel &item) const;
    void repairEquipmentWithMaterials(const QString &equipmentId);
    void repairEquipment(const QString &equipmentId);
    QList<InventoryItemModel> equipmentItemsForRepair() const;
    void changeCharacterAppearance(const QString &characterImageId, const QString &iconImageId,
                                   const QString &iconBackgroundColor);
    void updateCharacterComment(const QString &comment);
    // `stat` "strength", "agility", "intelligence" or "dexterity".
    void allocateStatPoint(const QString &stat);
    // Answers the cached options, fetching them until one fetch succeeds; none on failure
    // (nothing shown).
    void loadCharacterOptions(QObject *context, Answer<CharacterCreationOptionsModel> done);

private:
    // The inventory entries and quantities that would cover every repair material, or none.
    std::optional<QList<ItemQuantityModel>> repairMaterialSelections(
        const InventoryItemModel &item) const;
    // equipment.repair or shop.repair for a piece, under the CP and send guards.
    void sendRepair(const QString &type, const QString &equipmentId);
    bool isSelectableCharacterImage(const QString &imageId, const QString &gender) const;
    bool isSelectableCharacterIcon(const QString &iconId, const QString &gender) const;
    bool ownsFashionAppearance(const QString &id, const QString &gender) const;

    std::optional<CharacterCreationOptionsModel> m_characterOptions;

    // =========================================================================================
    // Battle, abilities and battle logic
    // =========================================================================================
public:
    const std::optional<BattleModel> &battle() const { return m_battle; }
    const std::optional<BattleRewardModel> &battleReward() const { return m_battleReward; }
    const std::optional<BattleActionModel> &lastBattleAction() const { return m_lastBattleAction; }
    const std::optional<AbilityModel> &lastUsedAbility() const { return m_lastUsedAbility; }
    qint64 battleActionCounter() const { return m_battleActionCounter; }
    qint64 battleCompletedCounter() const { return m_battleCompletedCounter; }
    qint64 abilityUsedCounter() const { return m_abilityUsedCounter; }
    // The battle.participant_defeated event held until the screen has shown the defeat.
    const std::optional<GameEventModel> &pendingDefeat() const { return m_pendingDefeat; }

    bool isBattleActive() const;
    void dismissBattleResult();
    void completeDefeatTransition();
    NonCombatAbilityUseStatus nonCombatAbilityUseStatus(
        const AbilityModel &ability,
        const std::optional<QString> &targetPlayerId = std::nullopt) const;
    qint64 abilityCPCost(const AbilityModel &ability) const;
    // `targetPlayerId` empty for none.
    void useNonCombatAbility(const AbilityModel &ability, const QString &targetPlayerId);
    void createBattleLogic();
    void duplicateBattleLogic(const QString &logicId);
    // True when the set went to the server: false without a character, with CP 0 or less, or
    // while the session cannot send (the editor then keeps the player's edits).
    bool updateBattleLogic(const BattleLogicModel &logic);
    void selectBattleLogic(const QString &logicId);
    void deleteBattleLogic(const QString &logicId);

private:
    void handleBattleState(const GameEventModel &event);
    void handleBattleAction(const GameEventModel &event);
    void handleBattleCompleted(const GameEventModel &event);
    void handleParticipantDefeated(const GameEventModel &event);
    void handleAbilityUsed(const GameEventModel &event);
    // The four logic events: one set, or the active set with the list.
    void handleLogicState(const Json &payload);
    // A living character below the limit of logic sets; at the limit it refuses with its
    // message (and notifies).
    bool mayAddBattleLogic();

    std::optional<BattleModel> m_battle;
    std::optional<BattleRewardModel> m_battleReward;
    std::optional<BattleActionModel> m_lastBattleAction;
    std::optional<AbilityModel> m_lastUsedAbility;
    qint64 m_battleActionCounter = 0;
    qint64 m_battleCompletedCounter = 0;
    qint64 m_abilityUsedCounter = 0;
    std::optional<GameEventModel> m_pendingDefeat;

    // =========================================================================================
    // Crafting
    // =========================================================================================
public:
    // The response timer of a craft waits this long beyond the craft's announced time.
    static constexpr auto kCraftResponseGrace = std::chrono::seconds(60);
    // The longest wait a timer can hold (QTimer counts milliseconds in an int); the craft
    // time comes from the server unbounded, so longer waits are cut to this.
    static constexpr std::chrono::milliseconds kMaxCraftResponseDelay{
        std::numeric_limits<int>::max()};

    const QList<CraftRecipeModel> &craftRecipes() const { return m_craftRecipes; }
    bool crafting() const { return m_crafting; }
    qint64 craftResultCounter() const { return m_craftResultCounter; }
    const std::optional<QString> &craftResultText() const { return m_craftResultText; }
    bool craftFailed() const { return m_craftFailed; }
    bool inventorySyncPending() const { return m_inventorySyncPending; }

    void syncCraftRecipes();
    void startCraft(const InventoryItemModel &recipeItem,
                    const QList<ItemQuantityModel> &materialItems,
                    const std::optional<QString> &optionId = std::nullopt,
                    const std::optional<QString> &targetEquipmentInstanceId = std::nullopt);
    void clearCraftResult();

private:
    void handleCraftState(const Json &payload);
    void handleCraftStarted(const GameEventModel &event);
    void handleCraftCompleted(const GameEventModel &event);
    void handleCraftFailed(const GameEventModel &event);
    void addCraftRecipe(const CraftRecipeModel &recipe);
    void armCraftResponseTimer(std::chrono::milliseconds duration);
    void syncInventoryAfterCraftTimeout();

    QList<CraftRecipeModel> m_craftRecipes;
    bool m_crafting = false;
    qint64 m_craftResultCounter = 0;
    std::optional<QString> m_craftResultText;
    bool m_craftFailed = false;
    std::unique_ptr<OneShotTimer> m_craftResponseTimer;
    bool m_inventorySyncPending = false;

    // =========================================================================================
    // Shop, bank, bazaar and gold checkout
    // =========================================================================================
public:
    const std::optional<ShopModel> &shop() const { return m_shop; }
    const std::optional<BankStateModel> &bankState() const { return m_bankState; }
    const std::optional<BazaarModel> &bazaar() const { return m_bazaar; }
    const std::optional<BazaarProceedsModel> &bazaarProceeds() const { return m_bazaarProceeds; }
    qint64 bazaarProceedsCounter() const { return m_bazaarProceedsCounter; }
    const QString &bazaarCategory() const { return m_bazaarCategory; }
    const QString &bazaarQuery() const { return m_bazaarQuery; }

    // `currency` "gold", anything else means silver.
    void purchaseShopItem(const ShopProductModel &product, const QString &currency);
    void sellShopItem(const ShopProductModel &product, const InventoryItemModel &item,
                      qint64 quantity);
    // True when the transfer was sent; false when the client dropped it (silently).
    bool depositBankSilver(qint64 amount);
    bool withdrawBankSilver(qint64 amount);
    void openBankStorage();
    void depositBankItem(const InventoryItemModel &item, qint64 quantity);
    void withdrawBankItem(const InventoryItemModel &item, qint64 quantity);
    void syncBazaar(const QString &category, const QString &query);
    void listBazaarItem(const InventoryItemModel &item, qint64 priceSilver, qint64 quantity);
    void purchaseBazaarItem(const BazaarListingModel &listing);
    void cancelBazaarListing(const BazaarListingModel &listing);
    // Answers the checkout page's address, or none (the reason is then the last message).
    void createGoldCheckoutSession(qint64 goldAmount, QObject *context, Answer<QUrl> done);

private:
    // A bank state, and a bank shop at its location.
    bool atBankOfBankState() const;
    bool transferBankSilver(qint64 amount, const QString &type);
    void moveBankStorageItem(const InventoryItemModel &item, qint64 quantity, const QString &type,
                             bool refuseEquipped);
    void handleBankState(const GameEventModel &event);
    void handleShopPurchased(const GameEventModel &event);
    void handleShopSold(const GameEventModel &event);
    void handleShopRepaired(const GameEventModel &event);
    void handleBazaarState(const GameEventModel &event);
    void handleBazaarListed(const GameEventModel &event);
    void handleBazaarCancelled(const GameEventModel &event);
    void handleBazaarPurchased(const GameEventModel &event);
    void handleBazaarProceedsReceived(const GameEventModel &event);

    std::optional<ShopModel> m_shop;
    std::optional<BankStateModel> m_bankState;
    std::optional<BazaarModel> m_bazaar;
    std::optional<BazaarProceedsModel> m_bazaarProceeds;
    qint64 m_bazaarProceedsCounter = 0;
    QString m_bazaarCategory;
    QString m_bazaarQuery;

    // =========================================================================================
    // Trade and item exchange
    // =========================================================================================
public:
    // What updateTradeOffer offers: the whole offer, item (part of a stack) and silver.
    struct TradeOffer
    {
        std::optional<InventoryItemModel> item{};
        qint64 quantity = 0;
        qint64 silver = 0;
    };

    const std::optional<TradeSessionModel> &ownTrade() const { return m_ownTrade; }
    const std::optional<TradeSessionModel> &incomingTrade() const { return m_incomingTrade; }
    const std::optional<ExchangeOfferModel> &exchangeOffer() const { return m_exchangeOffer; }

    void openTrade(const MemberModel &member);
    std::optional<TradeSessionModel> startIncomingTrade(const TradeSessionModel &trade);
    void cancelTrade();
    void setTradeReady(bool ready);
    void updateTradeOffer(const TradeOffer &offer);
    void acceptExchange();
    void ignoreExchange();

private:
    void handleTradeOpened(const GameEventModel &event);
    void handleTradeUpdated(const GameEventModel &event);
    void handleTradeCompleted(const GameEventModel &event);
    void handleTradeCancelled(const GameEventModel &event);
    void handleTradeTransferred(const GameEventModel &event);
    void handleExchangeOffer(const GameEventModel &event);
    void handleExchangeProposed(const GameEventModel &event);
    void handleExchangeCompleted(const GameEventModel &event);
    void handleExchangeCancelled(const GameEventModel &event);

    std::optional<TradeSessionModel> m_ownTrade;
    std::optional<TradeSessionModel> m_incomingTrade;
    std::optional<ExchangeOfferModel> m_exchangeOffer;

    // =========================================================================================
    // Support inbox and notification read state
    // =========================================================================================
public:
    const QList<ReportModel> &reports() const { return m_reports; }
    const QList<ContactInquiryModel> &contactInquiries() const { return m_contactInquiries; }
    bool hasUnreadAnnouncements() const;
    bool hasUnreadReportMessages() const;
    bool hasUnreadContactInquiryMessages() const;
    bool hasUnreadSupportMessages() const;

    // Failures are shown as the last message (not by the quiet variants) and answer none.
    // `finished` runs from the event loop once the load has ended, whatever its outcome (after
    // the notification of a success).
    void loadReports(bool quiet = false, std::function<void()> finished = {});
    void loadContactInquiries(bool quiet = false, std::function<void()> finished = {});
    void createReport(const QDateTime &incidentAt, const QString &location, const QString &method,
                      const QString &offender, const QString &violation, QObject *context,
                      Answer<ReportModel> done);
    void createContactInquiry(const QString &category, const QString &subject, const QString &body,
                              QObject *context, Answer<ContactInquiryModel> done);
    void fetchReport(const QString &reportId, QObject *context, Answer<ReportModel> done);
    void fetchContactInquiry(const QString &inquiryId, bool quiet, QObject *context,
                             Answer<ContactInquiryModel> done);
    // Adds the text to the thread and answers the thread fetched again.
    void replyReport(const QString &reportId, const QString &text, QObject *context,
                     Answer<ReportModel> done);
    void replyContactInquiry(const QString &inquiryId, const QString &text, QObject *context,
                             Answer<ContactInquiryModel> done);
    // The read marks are kept per player in the preferences store. An announcement without an
    // id cannot be marked there: it counts as read for the life of this client once it has
    // been marked, by its title and body, in memory only.
    void markAnnouncementsRead(const QList<AnnouncementModel> &announcements);
    void markReportMessagesRead(const ReportModel &report);
    void markContactInquiryMessagesRead(const ContactInquiryModel &inquiry);

private:
    // The read marks of one player, as the preferences store keeps them.
    struct NotificationReadState
    {
        OrderedTextSet announcementIds;
        OrderedTextMap<QString> reportMessageIds;          // report id to administrator message id
        OrderedTextMap<QString> contactInquiryMessageIds;  // inquiry id to administrator message id

        // The stored JSON text; a text that cannot be read gives no marks.
        static NotificationReadState fromStoredText(const QString &text);
        QString toStoredText() const;
        // Adds the marks of `stored` whose announcement or thread this state has no mark for.
        void addMissing(const NotificationReadState &stored);
    };

    // What differs between reports and contact inquiries; defined beside the support code.
    template <typename Thread>
    struct SupportThreads;

    template <typename Thread>
    void loadSupportThreads(bool quiet, std::function<void()> finished);
    // Runs `finished` (if any) from the event loop.
    void finishLater(std::function<void()> finished);
    template <typename Thread, typename Request>
    void createSupportThread(Answer<Thread> answer, Request request);
    template <typename Thread>
    void fetchSupportThread(const QString &id, bool quiet, Answer<Thread> answer);
    template <typename Thread>
    void replySupportThread(const QString &id, const QString &text, Answer<Thread> answer);
    template <typename Thread>
    void markSupportThreadRead(const Thread &thread);
    template <typename Thread>
    bool hasUnreadSupportThreads() const;

    // Loads the read state of the session's player unless it is the one loaded.
    void ensureNotificationReadStateLoaded();
    void loadNotificationReadState(const QString &playerId);
    // What the store holds for the player; none when the store could not be read.
    std::optional<NotificationReadState> storedNotificationReadState(const QString &playerId) const;
    void persistNotificationReadState();
    // The session's player id without surrounding white space; "" without a session.
    QString readStatePlayerId() const;

    QList<ReportModel> m_reports;
    QList<ContactInquiryModel> m_contactInquiries;
    platform::Preferences *m_preferences = nullptr;  // not owned; none: marks kept in memory
    NotificationReadState m_readState;
    // The announcements without an id that were marked read (title and body), for this client.
    QSet<QString> m_readAnnouncementsWithoutId;
    std::optional<QString> m_readStatePlayerId;
    // The store failed when the read state was loaded: the marks it holds were not seen, so
    // they are read again before the first write instead of being overwritten.
    bool m_readStateStoreFailed = false;

    // =========================================================================================
    // Chat history, unread marks, channels, direct chats and sending
    // =========================================================================================
public:
    // The bounds of the chat histories: messages kept per conversation (the oldest go first)
    // and conversations kept after any append (those whose latest message is the oldest go
    // first, never the selected one).
    static constexpr qsizetype kMaxChatMessagesPerConversation = 500;
    static constexpr qsizetype kMaxChatConversations = 500;
    // The other players of one direct chat.
    static constexpr qsizetype kMaxDirectChatPartners = 16;
    // Sent chat text: at most this many counted characters (chatTextCharacterCount, line
    // breaks not counted) on at most this many lines.
    static constexpr double kMaxChatTextLength = 30;
    static constexpr qsizetype kMaxChatTextLines = 2;

    // What selectChatChannel may name besides the channel.
    struct ChatTarget
    {
        std::optional<QString> directChatId{};
        std::optional<QString> friendPlayerId{};
        std::optional<QString> linkStoneId{};
    };

    // Conversations by history key ("location:<id>", "sublocation:<id>", "friend:<a>|<b>",
    // "link_stone:<id>", "direct:<id>"), each oldest first.
    const OrderedTextMap<QList<ChatMessageModel>> &chatHistories() const { return m_chatHistories; }
    const OrderedTextSet &unreadChatKeys() const { return m_unreadChatKeys; }
    // The messages of the selected conversation, oldest first.
    const QList<ChatMessageModel> &chatMessages() const { return m_chatMessages; }
    ChatChannel selectedChatChannel() const { return m_selectedChatChannel; }
    const std::optional<QString> &selectedFriendPlayerId() const
    {
        return m_selectedFriendPlayerId;
    }
    const std::optional<QString> &selectedLinkStoneId() const { return m_selectedLinkStoneId; }
    bool linkStoneSelectionCleared() const { return m_linkStoneSelectionCleared; }
    const QList<DirectChatConversationModel> &directChatConversations() const
    {
        return m_directChatConversations;
    }
    const std::optional<QString> &selectedDirectChatId() const { return m_selectedDirectChatId; }
    const std::optional<QDateTime> &locationChatStartedAt() const
    {
        return m_locationChatStartedAt;
    }

    // What became of the shown messages (chatMessages) since the chat revision a screen has
    // shown: the messages that left at the front (the oldest, at the bound of a conversation)
    // and those appended at the end, so that a chat pane lays out only the new lines. A
    // change that is not a pure append (another conversation selected, a history emptied or
    // reloaded, a message placed before others, changed lines, a revision too old to answer)
    // is a reset: `appended` is then the whole list to lay out anew.
    struct ChatChanges
    {
        bool reset = false;
        qsizetype removedFromFront = 0;
        QList<ChatMessageModel> appended{};
    };
    ChatChanges chatChangesSince(quint64 shownRevision) const;

    bool hasChatHistoryForDirectChat(const DirectChatConversationModel &conversation) const;
    bool hasUnreadChat(ChatChannel channel) const;
    void selectChatChannel(ChatChannel channel);
    void selectChatChannel(ChatChannel channel, const ChatTarget &target);
    void selectDirectChat(const DirectChatConversationModel &conversation);
    void selectLinkStone(const LinkStoneModel &linkStone);
    void toggleLinkStoneSelection(const LinkStoneModel &linkStone);
    void startDirectChat(const QList<MemberModel> &members);
    // True when the message was handed to the socket.
    bool sendChat(const QString &text);
    std::optional<DirectChatConversationModel> selectedDirectChat() const;
    bool isSelectedDirectChatAvailable() const;

private:
    void handleChatMessage(const GameEventModel &event);
    void handlePlayerBlockedBy(const GameEventModel &event);
    void rememberSelectedChatMessages();
    void restoreSelectedChatMessages();
    void clearLocationChatHistory();
    void clearLinkStoneChatHistory(const QString &linkStoneId);
    void clearAllChatHistory();
    void resetLocationChatSession();
    // The direct channel falls back to the location channel.
    void leaveDirectChatChannel();
    QString selectedChatHistoryKey() const;
    // "friend:" and the own and the friend's player ids, sorted and joined with "|".
    QString friendChatHistoryKey(const QString &friendPlayerId) const;
    // Where a chat.message of the channel of its scope belongs; none when it has no place.
    std::optional<QString> chatHistoryKeyForEvent(const GameEventModel &event,
                                                  ChatChannel channel) const;
    // The known direct chat of a chat.message, added when it is new; none for no partner or
    // too many.
    std::optional<DirectChatConversationModel> ensureDirectConversation(const GameEventModel &event,
                                                                        const QString &senderId);
    void appendChatMessage(const QString &key, ChatMessageModel message);
    void trimChatHistory();
    // Replaces each history, and the shown messages, by `change` of it.
    void changeChatHistories(
        const std::function<QList<ChatMessageModel>(const QList<ChatMessageModel> &)> &change);
    // The friend and the direct chat with the latest message; none when none has one.
    std::optional<QString> latestFriendPlayerId() const;
    std::optional<QString> latestDirectChatId() const;
    // The latest direct chat, else the first known one.
    std::optional<QString> fallbackDirectChatId() const;
    bool isKnownDirectChat(const std::optional<QString> &id) const;
    // selectChatChannel without the notification, for the event handlers.
    void applyChatChannelSelection(ChatChannel channel, const ChatTarget &target);
    void closeDirectChatsWithPlayer(const QString &playerId);
    // The shown messages become `messages`: a reset for chatChangesSince (nothing when they
    // are the list already shown).
    void setShownChatMessages(QList<ChatMessageModel> messages);
    // The same, also when the list is the one shown.
    void replaceShownChatMessages(QList<ChatMessageModel> messages);
    // The shown messages become `messages`, which are those shown with `removed` taken from
    // the front and new ones added at the end.
    void appendShownChatMessages(QList<ChatMessageModel> messages, qsizetype removed);
    // The shown messages are that history.
    bool showsHistory(const QList<ChatMessageModel> &history) const;

    // Where the shown list stood after each of its changes since the last reset: its first
    // and end positions in one running count of shown messages. Bounded; a revision older
    // than the first mark is answered with a reset.
    struct ChatShownMark
    {
        quint64 revision = 0;
        quint64 first = 0;
        quint64 end = 0;
    };
    static constexpr qsizetype kMaxChatShownLog = 2 * kMaxChatMessagesPerConversation;

    OrderedTextMap<QList<ChatMessageModel>> m_chatHistories;
    OrderedTextSet m_unreadChatKeys;
    QList<ChatMessageModel> m_chatMessages;
    ChatChannel m_selectedChatChannel = ChatChannel::location;
    std::optional<QString> m_selectedFriendPlayerId;
    std::optional<QString> m_selectedLinkStoneId;
    bool m_linkStoneSelectionCleared = false;
    QList<DirectChatConversationModel> m_directChatConversations;
    std::optional<QString> m_selectedDirectChatId;
    std::optional<QDateTime> m_locationChatStartedAt;
    QList<ChatShownMark> m_chatShownLog{ChatShownMark{}};
    quint64 m_chatShownFirst = 0;

    // =========================================================================================
    // Social state, friends, blocks, link stones and appearance propagation
    // =========================================================================================
public:
    const QList<SocialPlayerModel> &friends() const { return m_friends; }
    const QList<SocialPlayerModel> &blockedPlayers() const { return m_blockedPlayers; }
    const QList<FriendRequestModel> &friendRequests() const { return m_friendRequests; }
    const QList<LinkStoneRequestModel> &linkStoneRequests() const { return m_linkStoneRequests; }
    const QList<LinkStoneModel> &linkStones() const { return m_linkStones; }

    void syncSocial();
    void addFriend(const QString &playerId);
    void blockPlayer(const QString &playerId);
    void unblockPlayer(const QString &playerId);
    void acceptFriendRequest(const FriendRequestModel &request);
    void ignoreFriendRequest(const FriendRequestModel &request);

    // True when the command was sent.
    bool createLinkStoneFromItem(const InventoryItemModel &item, const QString &name,
                                 const QString &description);
    void grantLinkStone(const LinkStoneModel &linkStone, const QString &playerId);
    void kickLinkStone(const LinkStoneModel &linkStone, const LinkStoneHolderModel &holder);
    void updateLinkStonePermission(const LinkStoneModel &linkStone,
                                   const LinkStoneHolderModel &holder, bool grant);
    void updateLinkStoneDescription(const LinkStoneModel &linkStone, const QString &description);
    void leaveLinkStone(const LinkStoneModel &linkStone);
    void acceptLinkStoneRequest(const LinkStoneRequestModel &request);
    void ignoreLinkStoneRequest(const LinkStoneRequestModel &request);

private:
    // The longest player id that a command names, in code points after trimming.
    static constexpr qsizetype kMaxPlayerIdLength = 64;

    void handleSocialState(const GameEventModel &event);
    void handlePlayerBlocked(const GameEventModel &event);
    void handlePlayerUnblocked(const GameEventModel &event);
    void handleFriendRequested(const GameEventModel &event);
    void handleFriendRequestIgnored(const GameEventModel &event);
    void handleFriendAdded(const GameEventModel &event);
    void handleLinkStoneCreated(const GameEventModel &event);
    void handleLinkStoneRequested(const GameEventModel &event);
    void handleLinkStoneRequestAccepted(const GameEventModel &event);
    void handleLinkStoneRequestIgnored(const GameEventModel &event);
    void handleLinkStoneDescriptionUpdated(const GameEventModel &event);
    void dropLinkStoneRequests(const QString &id);
    // link_stone.granted, .kicked, .permission.updated and .left: the lists change only with
    // the next social.state, so these only notify.
    void handleLinkStoneMembershipChanged(const GameEventModel &event);
    void handleCharacterAppearanceUpdated(const Json &payload);
    // Rebuilds the player's own entries in the members, link-stone holders and chat lines
    // from the character; called by the character application.
    void syncCurrentCharacterAppearanceToLists();
    // The first listed stone with that id.
    std::optional<LinkStoneModel> findLinkStone(const QString &id) const;
    // The latest listed version of the stone (the given one when it is not listed) when the
    // player may manage it; otherwise refuses and gives none.
    std::optional<LinkStoneModel> linkStoneToManage(const LinkStoneModel &linkStone);

    QList<SocialPlayerModel> m_friends;
    QList<SocialPlayerModel> m_blockedPlayers;
    QList<FriendRequestModel> m_friendRequests;
    QList<LinkStoneRequestModel> m_linkStoneRequests;
    QList<LinkStoneModel> m_linkStones;
};
