/*
 * Runs a real GameClient against a REST server and a game server on loopback. setUp() starts both
 * servers and builds the client on them, connect() takes it through authentication and
 * session.connected, and deliver() then sends single events and waits for the client to notify. In
 * the other direction, sentBeforeFence() collects the commands the client sent, using a quest.sync
 * as the end mark, and outcome() sums up in one text what a command led to. Waiting is done by
 * comparing counts of notifications, requests or commands with values read before the step.
 */
#include "support/game_session_harness.h"

#include "support/wait_until.h"

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

Json target(const char *id, const char *type, const char *activity, Json extra)
{
    Json object = {{"id", id}, {"name", id}, {"target_type", type}, {"activity_type", activity}};
    // `extra` is merged last, so it can add keys, such as "available" for the closed target, or
    // replace the ones above.
    object.update(extra);
    return object;
}

int locationRequests(const FakeRestServer &rest)
{
    int count = 0;
    for (const RecordedRequest &request : rest.requests()) {
        // The query is not part of path(), so a request for the list counts with or without one.
        if (request.path() == "/api/v1/locations")
            ++count;
    }
    return count;
}

}  // namespace

QString textOrNone(const std::optional<QString> &text)
{
    // Keeps a missing text apart from an empty one in comparisons.
    return text.value_or(u"<none>"_s);
}

Json jsonOf(const QByteArray &text)
{
    std::optional<Json> parsed = parseJson(text.toStdString());
    // qFatal ends the process, so the dereference below is reached only with a parsed value.
    if (!parsed)
        qFatal("not JSON: %s", text.constData());
    return std::move(*parsed);
}

// Only "harbor" has targets, and "harbor" and "field" name each other as neighbours. Any other id,
// "cave" included, gets just id, name and an empty description.
Json GameSessionHarness::locationJson(const QString &id)
{
    Json location = {{"id", id.toStdString()}, {"name", id.toStdString()}, {"description", ""}};
    if (id == u"harbor") {
        location["neighbor_location_ids"] = {"field"};
        location["targets"] = {
            target("t-wolf", "monster", "battle", {{"sub_location_id", "sl-wolf"}}),
            target("t-cave", "location", "travel", {{"destination_location_id", "cave"}}),
            target("t-closed", "location", "travel",
                   {{"destination_location_id", "cave"}, {"available", false}}),
        };
    } else if (id == u"field") {
        location["neighbor_location_ids"] = {"harbor"};
    }
    return location;
}

LocationModel GameSessionHarness::location(const QString &id)
{
    return LocationModel::fromJson(locationJson(id));
}

Json GameSessionHarness::subLocationJson(const QString &id, const QString &activityType,
                                         const Json &fields)
{
    // The target id is derived from the sub-location's: "sl-wolf" gives "t-sl-wolf", which is not
    // the "t-wolf" target of "harbor". A test that needs the two to match passes "target_id" in
    // `fields`.
    Json subLocation = {{"id", id.toStdString()},
                        {"location_id", "harbor"},
                        {"target_id", "t-" + id.toStdString()},
                        {"name", id.toStdString()},
                        {"activity_type", activityType.toStdString()}};
    subLocation.update(fields);
    return subLocation;
}

Json GameSessionHarness::locationsJson()
{
    return {{"locations",
             {locationJson(u"harbor"_s), locationJson(u"field"_s), locationJson(u"cave"_s)}}};
}

CharacterModel GameSessionHarness::character()
{
    return CharacterModel{.id = u"c-1"_s,
                          .playerId = u"p-1"_s,
                          .name = u"ミナ"_s,
                          .cp = 50,
                          .maxCp = 100,
                          .locationId = u"harbor"_s};
}

AccountSession GameSessionHarness::session()
{
    AccountSession session;
    session.sessionId = u"s-1"_s;
    session.playerId = u"p-1"_s;
    session.displayName = u"ミナ"_s;
    session.token = u"token-1"_s;
    session.expiresAt = QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC);
    session.character = character();
    session.characters = {character()};
    return session;
}

// The default TLS configuration belongs to the whole process, so it is put back for the tests that
// follow. m_defaultTls is set only when setUp() replaced that default.
GameSessionHarness::~GameSessionHarness()
{
    if (m_defaultTls)
        QSslConfiguration::setDefaultConfiguration(*m_defaultTls);
}

bool GameSessionHarness::setUp(GameClient::Options options, const Json &locations)
{
    if (tls) {
        const TestCertificates &certificates = tls->certificates;
        if (!rest.listen(certificates.serverConfiguration())
            || !server.listen(certificates.serverConfiguration(tls->gameServerAsOtherHost)))
            return false;
        // Trust in the game server goes through the process-wide default, whereas the REST side
        // gets its own through trustOnly() below. The old default is saved before it is changed,
        // and the new list of authorities replaces the old one instead of adding to it.
        if (tls->trustGameServer) {
            m_defaultTls = QSslConfiguration::defaultConfiguration();
            QSslConfiguration trusting = *m_defaultTls;
            trusting.setCaCertificates({certificates.authority});
            QSslConfiguration::setDefaultConfiguration(trusting);
        }
    } else if (!rest.listen() || !server.listen()) {
        return false;
    }
    // Has to be scripted before the client starts, or its request for the locations would get the
    // server's standard 404.
    rest.script("GET", "/api/v1/locations",
                ScriptedAnswer::json(200, QByteArray::fromStdString(locations.dump())));
    network = std::make_unique<LoopbackNetwork>(rest.url());
    if (tls)
        network->trustOnly({tls->certificates.authority});
    if (!options.initialSession)
        options.initialSession = session();
    // These three replace whatever the caller put into `options`; only the other options, the
    // initial session among them, are the caller's to choose. The client gets plain pointers, so
    // the network and the timers must outlive it.
    options.websocketUri = server.url();
    options.network = network.get();
    options.timers = &timers;
    client = std::make_unique<GameClient>([this] { ++sessionEndedCalls; }, std::move(options));
    // Attached before start(), so no notification of the session's start is missed.
    changes = std::make_unique<QSignalSpy>(client.get(), &GameClient::changed);
    return true;
}

bool GameSessionHarness::startAndAuthenticate()
{
    client->start();
    return server.takeCommand(u"session.authenticate"_s).has_value();
}

bool GameSessionHarness::connect()
{
    if (!startAndAuthenticate())
        return false;
    // Both counts are read before the event goes out, so that nothing it triggers is missed. With
    // 3 notifications so far, the wait ends at 5 or more, and only once a further location request
    // has arrived.
    const int refreshesBefore = locationRequests(rest);
    const int before = changeCount();
    Json room = {{"location_id", client->location() ? client->location()->id.toStdString() : ""}};
    server.sendEvent(u"session.connected"_s, {{"current_room", room}});
    // The event's notification, and the one of the location refresh that it starts.
    if (!waitUntil([&] {
            return changeCount() >= before + 2 && locationRequests(rest) > refreshesBefore;
        }))
        return false;
    // Waiting for these commands here also protects later fences: a quest.sync of the connect
    // still on its way could be taken for the one that sentBeforeFence() sends.
    return client->connectionStatus() == ConnectionStatus::connected
           && server.takeCommand(u"social.sync"_s) && server.takeCommand(u"quest.sync"_s)
           && server.takeCommand(u"craft.sync"_s);
}

bool GameSessionHarness::deliver(const QString &type, Json payload, const EventScope &scope,
                                 std::optional<QDateTime> occurredAt)
{
    // Returns at the first notification after the send. An event that the client takes without
    // notifying lets the time run out and gives false.
    const int before = changeCount();
    if (!server.sendEvent(type, std::move(payload), scope, std::move(occurredAt)))
        return false;
    return waitUntil([&] { return changeCount() > before; });
}

// Reduces the commands to their types. Each call sends a quest.sync of its own and uses up what
// has arrived, so a second call lists only what was sent in between.
QStringList GameSessionHarness::commandsBeforeFence()
{
    const QList<FakeGameServer::Command> sent = sentBeforeFence();
    if (sent.size() == 1 && sent.front().type == u"<no fence>")
        return {u"<no fence>"_s};
    QStringList types;
    for (const FakeGameServer::Command &command : sent)
        types.append(command.type);
    return types;
}

// Commands on one socket arrive in the order they were sent, so once the quest.sync sent here is
// in, everything sent before it is in too. That makes it possible to show that a command was not
// sent without waiting for a time limit.
QList<FakeGameServer::Command> GameSessionHarness::sentBeforeFence()
{
    const qsizetype first = server.commands().size();
    client->syncQuests();
    const auto fenceIndex = [&]() -> qsizetype {
        const auto &commands = server.commands();
        // The search starts at the old end of the list, so an earlier quest.sync is not mistaken
        // for the fence. With 4 commands recorded before and one more still under way, that one
        // lands at index 4 and the fence at 5.
        for (qsizetype i = first; i < commands.size(); ++i) {
            if (commands.at(i).type == u"quest.sync")
                return i;
        }
        return -1;
    };
    if (!waitUntil([&] { return fenceIndex() >= 0; }))
        return {FakeGameServer::Command{.type = u"<no fence>"_s}};
    const qsizetype fence = fenceIndex();
    QList<FakeGameServer::Command> sent;
    // Starts at 0, not at `first`, so that commands which had arrived earlier but were not yet
    // taken are listed too.
    for (qsizetype i = 0; i < fence; ++i) {
        const FakeGameServer::Command &command = server.commands().at(i);
        if (!command.taken)
            sent.append(command);
    }
    // Uses up the fence along with the listed commands; otherwise this quest.sync would turn up in
    // the next call's list.
    server.takeAll();
    return sent;
}

// Sent commands come first in the result, each as its type and JSON payload, joined by " | ". If
// none was sent, a new message gives the client's last error, and if there was no message either,
// the text says whether the client notified or stayed silent.
QString GameSessionHarness::outcome(const std::function<void()> &command)
{
    const int changesBefore = changeCount();
    const qint64 counter = client->messageCounter();
    command();
    // Counted before the fence, whose quest.sync and event loop could add notifications of their
    // own. Only those raised during the call of `command` itself are included.
    const int notifications = changeCount() - changesBefore;
    const QList<FakeGameServer::Command> commands = sentBeforeFence();
    if (commands.size() == 1 && commands.front().type == u"<no fence>")
        return commands.front().type;
    QStringList sent;
    for (const FakeGameServer::Command &sentCommand : commands)
        sent.append(sentCommand.type + u' ' + QString::fromStdString(sentCommand.payload.dump()));
    if (!sent.isEmpty()) {
        QString result = sent.join(u" | "_s);
        if (notifications != 0)
            result += u" <notified %1>"_s.arg(notifications);
        return result;
    }
    // The counter, not the text, shows that there was a message, so one that repeats the previous
    // text is still noticed. The text is returned only with exactly one notification; any other
    // number is reported instead.
    if (client->messageCounter() != counter) {
        return notifications == 1 ? textOrNone(client->lastError())
                                  : u"<message, notified %1>"_s.arg(notifications);
    }
    return notifications == 0 ? u"<silent>"_s
                              : u"<notified %1 without a message>"_s.arg(notifications);
}
