// GameClient: construction, start, the connection life cycle, disposal and the send guards.

#include "features/game/application/game_client.h"

#include "features/game/application/app_config.h"
#include "features/game/application/game_api_client.h"
#include "features/game/application/game_client_texts.h"

#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>
#include <QWebSocket>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Carries one game session from its start to its disposal. Starting takes the account session and
// character, fetches the locations and opens a WebSocket whose first frame authenticates; the
// session.connected event then restores the character and room and asks for the remaining state. A
// lost socket leads to timed retries, while the server's end of the session or disposal stops them
// for good. The disposed, backgrounded and session-ended flags gate these steps, and a generation
// number tells the current socket from replaced ones. State is changed before listeners are
// notified, and a caller goes on only if the client survived the notification.
const QString kLoginRequired = u"アカウント登録またはログインが必要です"_s;
const QString kNoCharacter = u"キャラクターが作成されていません"_s;
const QString kNoLocations = u"利用可能なLocationがありません"_s;
const QString kConnectFailed = u"サーバーへ接続できませんでした"_s;

// The text that a failed start shows: the REST client's own message for a refused or
// malformed answer, a fixed text for everything else.
QString messageFor(const GameApiError &error)
{
    // With no default case, a compiler that warns about unhandled enum values points here when a
    // new kind is added.
    switch (error.kind) {
    case GameApiError::Kind::Api:
    case GameApiError::Kind::Format:
        return error.message;
    case GameApiError::Kind::Read:
    case GameApiError::Kind::Timeout:
    case GameApiError::Kind::Transport:
        break;
    }
    return kConnectFailed;
}

}  // namespace

GameClient::GameClient(SessionEndedCallback onSessionEnded, QObject *parent)
    : GameClient(std::move(onSessionEnded), Options(), parent)
{
}

// `timers`, `network` and `preferences` are kept or passed on as plain references or pointers, so
// their owners must keep them alive as long as this client. The account session and character are
// only stored here; `start` puts them into use.
GameClient::GameClient(SessionEndedCallback onSessionEnded, Options options, QObject *parent)
    : QObject(parent),
      m_timers(options.timers ? *options.timers : TimerSource::system()),
      m_websocketUri(options.websocketUri.isEmpty() ? AppConfig::websocketUri()
                                                    : options.websocketUri),
      m_clientVersion(options.clientVersion),
      m_initialSession(std::move(options.initialSession)),
      m_initialCharacter(std::move(options.initialCharacter)),
      m_onSessionEnded(std::move(onSessionEnded)),
      m_preferences(options.preferences)
{
    // The session's REST calls announce the real client version, as the application's own
    // REST client does.
    GameApiClient::Options api;
    api.clientVersion = m_clientVersion;
    api.network = options.network;
    api.timers = options.timers;
    m_api = std::make_unique<GameApiClient>(api);
}

// The socket is released here rather than left to QObject's child cleanup, which would run after
// the members are gone. If the client is deleted from inside a socket callback, this also detaches
// the socket, so it outlives the emission under way.
GameClient::~GameClient()
{
    m_disposed = true;
    releaseSocket(true);
}

void GameClient::touch(GameDomain domain)
{
    // The clock is raised first and then copied, so the touched part always ends up with the
    // highest revision. With the clock at 7, touching one part gives it 8 and leaves the others as
    // they were.
    m_revisions[std::size_t(domain)] = ++m_revisionClock;
}

void GameClient::touch(std::initializer_list<GameDomain> domains)
{
    // One tick serves the whole group: with the clock at 8, touching connection and character sets
    // both to 9. Parts changed together therefore share a revision.
    ++m_revisionClock;
    for (const GameDomain domain : domains)
        m_revisions[std::size_t(domain)] = m_revisionClock;
}

void GameClient::setConnectionStatus(ConnectionStatus status)
{
    // An unchanged status must not raise the revision, or screens would see a change where there
    // is none.
    if (status == m_connectionStatus)
        return;
    m_connectionStatus = status;
    touch(GameDomain::connection);
}

QString GameClient::ownPlayerId() const
{
    return m_character ? m_character->playerId : u"preview"_s;
}

// --- Start ---------------------------------------------------------------------------------

void GameClient::start(std::function<void()> done)
{
    // A refused start still answers `done` through the event loop, so a caller waiting for it is
    // not left hanging, except after disposal, when `runLater` drops it.
    if (m_started || m_disposed || m_backgrounded || m_sessionEnded) {
        runLater(std::move(done));
        return;
    }
    // Set before the first notification, so a listener that calls `start` again gets the refusal
    // above instead of a second run.
    m_started = true;
    m_startDone = std::move(done);
    touch(GameDomain::connection);
    setConnectionStatus(ConnectionStatus::connecting);
    setLastError(std::nullopt);
    if (!notifyListeners())
        return;

    if (!m_initialSession)
        return setDisconnected(kLoginRequired);
    m_session = m_initialSession;
    // An explicitly chosen character wins over the one selected in the session.
    m_character = m_initialCharacter ? m_initialCharacter : m_session->character;
    touch({GameDomain::connection, GameDomain::character});
    if (!m_character)
        return setDisconnected(kNoCharacter);

    ensureNotificationReadStateLoaded();
    m_api->fetchLocations(this, [this](const ApiResult<QList<LocationModel>> &result) {
        if (m_disposed)
            return;
        if (!result.ok())
            return setDisconnected(messageFor(result.error()));
        if (result.value().isEmpty())
            return setDisconnected(kNoLocations);
        m_locations = result.value();
        // The old location is cleared before the search, so an id that is empty or not in the
        // fetched list leaves no location rather than a stale one.
        m_location.reset();
        touch(GameDomain::world);
        const QString locationId = m_character ? m_character->locationId : QString();
        if (!locationId.isEmpty()) {
            for (const LocationModel &location : std::as_const(m_locations)) {
                if (location.id == locationId) {
                    m_location = location;
                    break;
                }
            }
        }
        // `connectSocket` notifies listeners, and one of them may delete the client. The pointer
        // has to be tested before any member is read, including `m_disposed`.
        const QPointer<GameClient> self(this);
        connectSocket(false);
        if (self && !m_disposed)
            finishStart();
    });
}

void GameClient::setDisconnected(const QString &message)
{
    setConnectionStatus(ConnectionStatus::disconnected);
    setErrorMessage(message);
    // `done` is queued only after the listeners have seen the reason for the failure, and not at
    // all if one of them disposed or deleted the client.
    if (notifyListeners())
        finishStart();
}

void GameClient::finishStart()
{
    // The exchange empties the member, so the callback can be queued once at most.
    runLater(std::exchange(m_startDone, {}));
}

void GameClient::runLater(std::function<void()> done)
{
    if (!done || m_disposed)
        return;
    // The client is the context object, so Qt discards the queued call if the client is destroyed
    // first. The check inside covers a disposal between queueing and running.
    QMetaObject::invokeMethod(
        this,
        [this, done = std::move(done)] {
            if (!m_disposed)
                done();
        },
        Qt::QueuedConnection);
}

// --- Connection ----------------------------------------------------------------------------

void GameClient::connectSocket(bool reconnect)
{
    // The session check also protects `openSocket`, which reads the token from `m_session` without
    // testing it.
    if (m_disposed || m_backgrounded || m_sessionEnded || !m_session)
        return;
    if (reconnect)
        clearLocationChatHistory();
    m_reconnectTimer.reset();
    setConnectionStatus(reconnect ? ConnectionStatus::reconnecting : ConnectionStatus::connecting);
    setLastError(std::nullopt);
    if (!notifyListeners())
        return;
    // Armed before the socket is opened, so an attempt that never gets an answer is covered too. A
    // timer already running is left alone.
    armConnectionTimeout();

    // The number rises before the old socket is released, so anything still arriving from that
    // socket no longer matches and is ignored.
    const quint64 generation = ++m_socketGeneration;
    releaseSocket(true);
    if (m_disposed || m_backgrounded || m_sessionEnded)
        return;
    openSocket(generation);
}

void GameClient::openSocket(quint64 generation)
{
    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // Both limits are needed, since a message may be split over several frames. Each is 4 * 1024 *
    // 1024 = 4,194,304 bytes.
    socket->setMaxAllowedIncomingMessageSize(quint64(kMaxIncomingMessageBytes));
    socket->setMaxAllowedIncomingFrameSize(quint64(kMaxIncomingMessageBytes));
    m_socket = socket;
    m_outgoingFrames.clear();

    // Every callback carries the generation of its socket: one of a replaced socket is
    // dropped.
    connect(socket, &QWebSocket::connected, this, [this, generation] {
        if (generation == m_socketGeneration)
            flushOutgoingFrames();
    });
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, generation](const QString &text) {
                // Text is turned back into UTF-8 bytes so that text and binary messages go through
                // the same intake.
                runSocketCallback([&] { handleSocketData(text.toUtf8(), generation); });
            });
    connect(socket, &QWebSocket::binaryMessageReceived, this,
            [this, generation](const QByteArray &bytes) {
                runSocketCallback([&] { handleSocketData(bytes, generation); });
            });
    // Shared by the error and disconnected signals, which can both fire for one failure. The first
    // to arrive releases the socket and cuts its connections, so the loss is handled once.
    const auto closed = [this, generation] {
        runSocketCallback(
            [&] { handleSocketClosed(gameclient::disconnectedMessage(), generation); });
    };
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, closed);
    connect(socket, &QWebSocket::disconnected, this, closed);

    // Sent at once: the frame waits in the queue until the socket opens.
    send(u"session.authenticate"_s, {{"token", toJsonText(m_session->token)},
                                     {"client_version", toJsonText(m_clientVersion)}});

    socket->open(QNetworkRequest(m_websocketUri));
}

void GameClient::flushOutgoingFrames()
{
    // The queue is emptied before sending, and the frames go out in the order they were added,
    // which keeps session.authenticate first.
    const QStringList frames = std::exchange(m_outgoingFrames, {});
    for (const QString &frame : frames)
        m_socket->sendTextMessage(frame);
}

void GameClient::runSocketCallback(const std::function<void()> &callback)
{
    // A listener may delete the client while the socket is emitting.
    const QPointer<GameClient> self(this);
    // While the depth is above zero, `releaseSocket` postpones deleting the socket, because its
    // own signal is still on the call stack. It is a counter rather than a flag so that nested
    // callbacks work.
    ++m_socketCallbackDepth;
    callback();
    if (self)
        --m_socketCallbackDepth;
}

void GameClient::releaseSocket(bool closeGracefully)
{
    m_outgoingFrames.clear();
    // The member is cleared first, so code reached from here on already sees a client without a
    // socket.
    QWebSocket *socket = std::exchange(m_socket, nullptr);
    if (!socket)
        return;
    // Must come before closing: `close` and `abort` can emit `disconnected`, which would otherwise
    // be taken for a lost connection and schedule a retry.
    socket->disconnect(this);
    if (closeGracefully && socket->state() == QAbstractSocket::ConnectedState)
        socket->close();
    else
        socket->abort();
    if (m_socketCallbackDepth == 0) {
        delete socket;
        return;
    }
    // A socket in the middle of emitting goes once control is back in the event loop.
    socket->setParent(nullptr);
    socket->deleteLater();
}

void GameClient::armConnectionTimeout()
{
    // A running timer is kept, so the 60 seconds span all retries: attempts at 0, 1 and 3 seconds
    // share one deadline instead of each starting a new one.
    if (m_disposed || m_backgrounded || m_sessionEnded || m_connectionTimeoutTimer)
        return;
    m_connectionTimeoutTimer = m_timers.start(kConnectionTimeout, [this] {
        m_connectionTimeoutTimer.reset();
        if (m_disposed || m_backgrounded || m_sessionEnded
            || m_connectionStatus == ConnectionStatus::connected)
            return;
        // The owner decides; the client keeps trying until it is disposed.
        callSessionEnded();
    });
}

void GameClient::handleSocketClosed(const QString &message, std::optional<quint64> generation)
{
    // A call without a generation always concerns the current socket; one with an outdated number
    // comes from a replaced socket.
    if (generation && *generation != m_socketGeneration)
        return;
    if (m_disposed || m_sessionEnded)
        return;
    if (!m_socket && m_reconnectTimer)
        return;  // a reconnection is already scheduled
    releaseSocket(false);
    setConnectionStatus(ConnectionStatus::reconnecting);
    setErrorMessage(message);
    if (!notifyListeners())
        return;
    if (m_backgrounded)
        return;  // the return to the foreground reconnects
    armConnectionTimeout();
    // The current delay is used first and doubled afterwards. Starting from 1 second, the waits
    // are 1, 2, 4, 8 and then 8 again, until session.connected or a return to the foreground
    // resets them.
    m_reconnectTimer = m_timers.start(m_reconnectDelay, [this] {
        m_reconnectTimer.reset();
        connectSocket(true);
    });
    m_reconnectDelay =
        std::min<std::chrono::milliseconds>(m_reconnectDelay * 2, kMaxReconnectDelay);
}

void GameClient::handleServerSessionEnded(const QString &message)
{
    if (m_sessionEnded)
        return;
    // Set before anything else, because it blocks sending, reconnecting and timeouts while the
    // rest is taken down.
    m_sessionEnded = true;
    m_session.reset();
    touch(GameDomain::connection);
    setConnectionStatus(ConnectionStatus::disconnected);
    setErrorMessage(message);
    m_reconnectTimer.reset();
    m_connectionTimeoutTimer.reset();
    m_craftResponseTimer.reset();
    ++m_socketGeneration;
    releaseSocket(true);
    if (notifyListeners())
        callSessionEnded();
}

void GameClient::callSessionEnded()
{
    // A copy: the owner may delete the client from inside the callback.
    const SessionEndedCallback callback = m_onSessionEnded;
    if (!callback)
        return;
    try {
        callback();
    } catch (...) {
        // The owner's failure changes nothing in the session.
    }
}

// --- session.connected ---------------------------------------------------------------------

void GameClient::handleSessionConnectedEvent(const GameEventModel &event)
{
    setConnectionStatus(ConnectionStatus::connected);
    // The delay is reset here and not when the socket opens, so a server that accepts sockets but
    // never confirms the session still meets growing waits.
    m_reconnectDelay = kInitialReconnectDelay;
    m_connectionTimeoutTimer.reset();
    handleSessionConnected(event.payload);
    if (m_inventorySyncPending)
        syncInventoryAfterCraftTimeout();
}

void GameClient::handleSessionConnected(const Json &payload)
{
    // Histories are dropped before the restored state is applied, so messages from before the
    // interruption do not mix with those that follow.
    clearAllChatHistory();
    refreshLocationsAfterReconnect();
    reader::flag(payload, "allow_test_gold");  // read, not used
    const Json &room = reader::object(payload, "current_room");
    // Runs before the character is replaced and before the sync commands go out, so state of a
    // room the player has left is gone by the time new state arrives.
    reconcileRoomBeforeRestore(reader::text(room, "location_id"),
                               reader::text(room, "sub_location_id"));
    // Replaced as it stands, without the character application.
    if (std::optional<CharacterModel> character =
            reader::nested<CharacterModel>(payload, "character")) {
        m_character = std::move(character);
        touch(GameDomain::character);
        if (m_session) {
            // The session holds its own copy of the character, which has to follow the one just
            // restored.
            m_session = m_session->withCharacter(*m_character);
            touch(GameDomain::connection);
        }
    }
    send(u"social.sync"_s);
    send(u"quest.sync"_s);
    send(u"craft.sync"_s);
}

void GameClient::reconcileRoomBeforeRestore(const QString &locationId, const QString &subLocationId)
{
    const QString heldLocationId = m_location ? m_location->id : QString();
    const QString heldSubLocationId = m_subLocation ? m_subLocation->id : QString();
    // Returning to the same room keeps battle, trades and shop. An absent location or sub-location
    // counts as "", so two absent ones are equal.
    if (heldLocationId == locationId && heldSubLocationId == subLocationId)
        return;
    dropSubLocation();
    dropSubLocationShops();
    dropDefeatAndTrades();
    clearQuestObjectiveDialogue(false);
    dropBattleState();
    m_roomChangePending = false;
    touch(GameDomain::world);
    // Moving from a/x to a/y drops only what hangs on the sub-location, battle and trades; moving
    // from a to b also empties the member list and leaves the direct chat channel.
    if (heldLocationId != locationId) {
        m_locationMembers = {};
        touch(GameDomain::members);
        leaveDirectChatChannel();
    }
    // The location itself is set by the location.state that follows.
}

void GameClient::refreshLocationsAfterReconnect()
{
    // In the background the fetch is only noted; `setAppBackgrounded` makes it up on return.
    if (m_backgrounded)
        m_locationRefreshDeferred = true;
    else
        refreshLocations();
}

void GameClient::refreshLocations(std::function<void()> finished)
{
    if (m_disposed)
        return finishLater(std::move(finished));
    m_api->fetchLocations(this, [this, finished = std::move(finished)](
                                    const ApiResult<QList<LocationModel>> &result) {
        // Declared first so that it runs last: `finished` is called on the early return as well,
        // and on success only after the listeners were notified.
        const auto end = qScopeGuard([&finished] {
            if (finished)
                finished();
        });
        if (m_disposed || !result.ok() || result.value().isEmpty())
            return;
        m_locations = result.value();
        touch(GameDomain::world);
        // The held location is swapped for its fresh version by id. If the new list no longer has
        // it, the old record stays.
        if (m_location) {
            const QString id = m_location->id;
            for (const LocationModel &location : std::as_const(m_locations)) {
                if (location.id == id) {
                    m_location = location;
                    break;
                }
            }
        }
        notifyListeners();
    });
}

// --- Background, disposal ------------------------------------------------------------------

void GameClient::setAppBackgrounded(bool backgrounded)
{
    if (m_disposed || backgrounded == m_backgrounded)
        return;
    m_backgrounded = backgrounded;
    touch(GameDomain::connection);
    if (backgrounded) {
        // Only the timers stop; an open socket is kept. A cancelled retry is not lost, because the
        // missing socket triggers a new connection on return.
        m_reconnectTimer.reset();
        m_connectionTimeoutTimer.reset();
        return;
    }
    if (m_locationRefreshDeferred && !m_sessionEnded && m_session) {
        m_locationRefreshDeferred = false;
        refreshLocations();
    }
    // An empty location list means that `start` has not finished its fetch. That fetch opens the
    // socket itself, so connecting here would do it twice.
    if (!m_sessionEnded && m_session && !m_locations.isEmpty() && !m_socket) {
        m_reconnectDelay = kInitialReconnectDelay;
        connectSocket(true);
    }
}

void GameClient::dispose()
{
    if (m_disposed)
        return;
    // Set first, so that whatever the following steps trigger finds the client already disposed.
    m_disposed = true;
    ++m_socketGeneration;
    m_reconnectTimer.reset();
    m_connectionTimeoutTimer.reset();
    m_craftResponseTimer.reset();
    releaseSocket(true);
    m_api->close();
    m_startDone = {};
    disconnect(this, &GameClient::changed, nullptr, nullptr);
}

// --- Sending and guards --------------------------------------------------------------------

void GameClient::send(const QString &type, Json payload)
{
    // The connected status is not required here, because session.authenticate has to go out before
    // the server can confirm the session. Commands that need a confirmed session check
    // `passesSendGuard`.
    if (m_backgrounded || m_sessionEnded || !m_socket)
        return;
    Json message = Json::object();
    message["type"] = toJsonText(type);
    message["payload"] = std::move(payload);
    // Compact output with non-ASCII text kept as UTF-8. The replace handler substitutes invalid
    // UTF-8, where the default handler would throw.
    const QString frame =
        QString::fromStdString(message.dump(-1, ' ', false, Json::error_handler_t::replace));
    // An open socket alone is not enough: while older frames are still queued, a new one goes
    // behind them, so commands keep their order.
    if (m_socket->state() == QAbstractSocket::ConnectedState && m_outgoingFrames.isEmpty())
        m_socket->sendTextMessage(frame);
    else
        m_outgoingFrames.append(frame);
}

bool GameClient::passesSendGuard() const
{
    return m_connectionStatus == ConnectionStatus::connected && m_socket && !m_roomChangePending
           && !m_backgrounded && !m_sessionEnded;
}

bool GameClient::passesCpGuard() const
{
    // Without a character there is no CP to check and the guard passes. With one, CP 1 passes and
    // CP 0 does not.
    return !m_character || m_character->cp >= 1;
}

bool GameClient::notifyListeners()
{
    if (m_disposed)
        return false;
    // The emission may delete this object, so the pointer is tested before `m_disposed` is read.
    const QPointer<GameClient> self(this);
    Q_EMIT changed();
    return self && !m_disposed;
}
