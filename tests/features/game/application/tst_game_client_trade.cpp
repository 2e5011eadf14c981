// The game session's trades between players and item exchange offers: the commands with
// their payloads and refusals, and how the server's events place and settle the trades.

#include "features/game/application/game_client.h"

#include "support/game_session_harness.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Expected when a call sends no command and raises no message. Outcomes are compared as whole
// strings, so this must match the harness's text exactly.
const QString kSilent = u"<silent>"_s;
// Expected for a wrong count, and also for an item that is worn or not tradable.
const QString kCheckQuantity = u"取り引きするアイテム数量を確認してください"_s;
const QString kCheckSilver = u"取り引きするシルバーを確認してください"_s;

// The harness's own character with adjustable CP and silver. The defaults matter to the rows
// below: with 300 silver held, an offer of 300 passes and 301 is refused, while 0 CP silences the
// trade commands.
CharacterModel trader(qint64 cp = 50, qint64 silver = 300)
{
    const CharacterModel c = GameSessionHarness::character();
    return CharacterModel{.id = c.id,
                          .playerId = c.playerId,
                          .name = c.name,
                          .silver = silver,
                          .cp = cp,
                          .maxCp = 100,
                          .locationId = u"harbor"_s};
}

// Only the id and the name are set; openTrade() expects this name again in the second participant
// of the opening session.
MemberModel member(const QString &playerId)
{
    return MemberModel{.playerId = playerId, .displayName = u"相手"_s};
}

// Five tradable pieces of ore, with the given JSON laid over them. A key present in both takes the
// value from `fields`, so {"tradable":false} changes that one field and "{}" keeps them all.
InventoryItemModel item(const QByteArray &fields = "{}")
{
    Json object = {{"instance_id", "i-1"}, {"item_id", "ore"}, {"quantity", 5}, {"tradable", true}};
    object.update(jsonOf(fields));
    return InventoryItemModel::fromJson(object);
}

// A trade session as the server sends it, between the player and "p-2".
Json trade(const char *tradeId, const char *status = "active", bool withParticipants = true)
{
    Json session = {{"trade_id", tradeId}, {"status", status}};
    // The key is there even without participants, as an empty list; where trade.opened places a
    // session depends on whether this list is filled.
    session["participants"] = Json::array();
    if (withParticipants) {
        // The player comes first: fullTrade() writes the player's offer into entry 0.
        session["participants"] = {{{"player_id", "p-1"}, {"display_name", "ミナ"}},
                                   {{"player_id", "p-2"}, {"display_name", "相手"}}};
    }
    return session;
}

// A complete offer from "p-2" to the player; exchange() takes the expiry out again to get one that
// cannot be read.
Json offer(const char *id)
{
    return {{"id", id},
            {"sender_player_id", "p-2"},
            {"target_player_id", "p-1"},
            {"expires_at", "2030-01-01T00:00:00Z"}};
}

// Connected in "harbor" with "p-2" present.
bool connectAt(GameSessionHarness &h, const CharacterModel &character = trader())
{
    // The steps run in order and stop at the first that fails, so the caller's QVERIFY covers all
    // three. The location.state event comes last because openTrade() accepts only a partner who is
    // listed as present.
    return h.setUp({.initialCharacter = character}) && h.connect()
           && h.deliver(u"location.state"_s,
                        {{"location", GameSessionHarness::locationJson(u"harbor"_s)},
                         {"members",
                          {{{"player_id", "p-1"}, {"display_name", "ミナ"}},
                           {{"player_id", "p-2"}, {"display_name", "相手"}}}}});
}

QString tradeIdOf(const std::optional<TradeSessionModel> &trade)
{
    return trade ? trade->tradeId + u'/' + trade->status : u"<none>"_s;
}

}  // namespace

// Each test builds its own harness, so no trade, message or connection carries over. The tests
// call the client or deliver server events, then look at what was sent and at the places a trade
// can be in: the own trade, the waiting (incoming) trade and the exchange offer. The own and the
// waiting trade are separate slots that can both be filled, and most checks are about which of
// them an event or call touches.
class tst_GameClientTrade : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds the tests through these private slots and pairs each one with the _data slot
    // of the same name, so both must be renamed together.
    void openTrade_data();
    void openTrade();
    void openTradeWhenItCannotBeSent();
    void fullTrade();
    void incomingTrade();
    void tradeOpenedPlacement_data();
    void tradeOpenedPlacement();
    void tradeCancelled_data();
    void tradeCancelled();
    void updateTradeOffer_data();
    void updateTradeOffer();
    void tradeGoesOnWhileTheRoomChanges();
    void exchange();
};

void tst_GameClientTrade::openTrade_data()
{
    QTest::addColumn<QString>("playerId");
    QTest::addColumn<qint64>("cp");
    QTest::addColumn<QString>("outcome");

    // The player gets the same refusal, although "p-1" is in the member list too.
    const QString notHere = u"取り引き相手が同じLocationにいません"_s;
    QTest::newRow("present") << u"p-2"_s << 50LL
                             << uR"(trade.open {"target_player_id":"p-2"} <notified 1>)"_s;
    QTest::newRow("the player") << u"p-1"_s << 50LL << notHere;
    QTest::newRow("elsewhere") << u"p-9"_s << 50LL << notHere;
    // Without CP the call does nothing, not even show a message, although the partner is present.
    QTest::newRow("no CP") << u"p-2"_s << 0LL << kSilent;
}

void tst_GameClientTrade::openTrade()
{
    QFETCH(QString, playerId);
    QFETCH(qint64, cp);
    QFETCH(QString, outcome);

    GameSessionHarness h;
    QVERIFY(connectAt(h, trader(cp)));
    // A trade waits before the call, to tell the two results apart: a refused call must leave it
    // in place, a sent one must clear it.
    QVERIFY(h.deliver(u"trade.opened"_s, trade("t-9")));
    QCOMPARE(tradeIdOf(h.client->incomingTrade()), u"t-9/active"_s);

    QCOMPARE(h.outcome([&] { h.client->openTrade(member(playerId)); }), outcome);
    // Rows that expect a refusal end here; only the sent command creates an opening session.
    if (!outcome.startsWith(u"trade.open")) {
        QCOMPARE(tradeIdOf(h.client->incomingTrade()), u"t-9/active"_s);
        QVERIFY(!h.client->ownTrade());
        return;
    }
    // The waiting trade is turned down, and a local session shows until the server's answer.
    QVERIFY(!h.client->incomingTrade());
    const TradeSessionModel &opening = *h.client->ownTrade();
    // The id is empty until the server names the trade, hence nothing before the slash.
    QCOMPARE(tradeIdOf(opening), u"/opening"_s);
    QCOMPARE(opening.participants.size(), 2);
    QCOMPARE(opening.participants[0].playerId, u"p-1"_s);
    QCOMPARE(opening.participants[0].displayName, u"ミナ"_s);
    QCOMPARE(opening.participants[1].playerId, u"p-2"_s);
    QCOMPARE(opening.participants[1].displayName, u"相手"_s);
    // The partner starts with no silver offered and not ready.
    QCOMPARE(opening.participants[1].silver, 0);
    QVERIFY(!opening.participants[1].ready);
}

void tst_GameClientTrade::openTradeWhenItCannotBeSent()
{
    GameSessionHarness h;
    QVERIFY(connectAt(h));
    QVERIFY(h.deliver(u"trade.opened"_s, trade("t-9")));
    // Taken after the trade arrived, so that only the notifications of the refused call would
    // count.
    const int changes = h.changeCount();
    h.client->setAppBackgrounded(true);
    h.client->openTrade(member(u"p-2"_s));
    // The waiting trade is gone all the same, silently.
    QVERIFY(!h.client->incomingTrade());
    QVERIFY(!h.client->ownTrade());
    QCOMPARE(h.changeCount(), changes);
    h.client->setAppBackgrounded(false);
    // Still empty after the return to the foreground: the refused trade.open is not sent late.
    QCOMPARE(h.commandsBeforeFence(), QStringList());
}

// One trade from start to end: opening, the server's answer, an offer, ready, completion and
// closing. Each step needs the state left by the one before.
void tst_GameClientTrade::fullTrade()
{
    GameSessionHarness h;
    QVERIFY(connectAt(h));
    h.client->openTrade(member(u"p-2"_s));
    QVERIFY(h.server.takeCommand(u"trade.open"_s));

    // The server's answer replaces the opening session.
    QVERIFY(h.deliver(u"trade.opened"_s, trade("t-1")));
    QCOMPARE(tradeIdOf(h.client->ownTrade()), u"t-1/active"_s);
    QVERIFY(!h.client->incomingTrade());

    // Within both limits: 2 of the 5 pieces and all of the 300 silver.
    QCOMPARE(
        h.outcome(
            [&] { h.client->updateTradeOffer({.item = item(), .quantity = 2, .silver = 300}); }),
        uR"(trade.update {"trade_id":"t-1","item_instance_id":"i-1","quantity":2,"silver":300})"_s);
    // The server's view of the offer, built on the plain session; entry 0 is the player, whose
    // silver is then read back by player id.
    Json updated = trade("t-1");
    updated["participants"][0]["item"] = {
        {"instance_id", "i-1"}, {"item_id", "ore"}, {"quantity", 2}};
    updated["participants"][0]["silver"] = 300;
    QVERIFY(h.deliver(u"trade.updated"_s, updated));
    QCOMPARE(h.client->ownTrade()->participantFor(u"p-1"_s)->silver, 300);

    QCOMPARE(h.outcome([&] { h.client->setTradeReady(true); }),
             uR"(trade.ready {"trade_id":"t-1","ready":true})"_s);

    QVERIFY(h.deliver(u"trade.completed"_s, trade("t-1", "completed")));
    // Completion does not empty the slot: the finished trade stays, with its new status, until the
    // player closes it.
    QCOMPARE(tradeIdOf(h.client->ownTrade()), u"t-1/completed"_s);
    QCOMPARE(textOrNone(h.client->lastError()), u"取り引きが成立しました"_s);
    QVERIFY(h.deliver(u"trade.transferred"_s));
    QCOMPARE(textOrNone(h.client->lastError()), u"取り引きを完了しました"_s);

    // A finished trade takes no more commands; closing the dialog drops it locally.
    QCOMPARE(h.outcome([&] { h.client->setTradeReady(false); }), kSilent);
    // For a finished trade this sends no trade.cancel; it only empties the slot and notifies once.
    // A second call finds no trade and does nothing.
    QCOMPARE(h.outcome([&] { h.client->cancelTrade(); }), u"<notified 1 without a message>"_s);
    QVERIFY(!h.client->ownTrade());
    QCOMPARE(h.outcome([&] { h.client->cancelTrade(); }), kSilent);
}

void tst_GameClientTrade::incomingTrade()
{
    GameSessionHarness h;
    QVERIFY(connectAt(h));
    QVERIFY(h.deliver(u"trade.opened"_s, trade("t-2")));
    QCOMPARE(tradeIdOf(h.client->incomingTrade()), u"t-2/active"_s);
    // An update goes to the slot that holds its id, so a waiting trade is not started by it.
    QVERIFY(h.deliver(u"trade.updated"_s, trade("t-2")));
    QCOMPARE(tradeIdOf(h.client->incomingTrade()), u"t-2/active"_s);
    QVERIFY(!h.client->ownTrade());

    // Only the waiting trade, while it runs, can be started.
    const TradeSessionModel other = TradeSessionModel::fromJson(trade("t-3"));
    QVERIFY(!h.client->startIncomingTrade(other));
    // The id matches the waiting trade, which is active; the expired status of the session handed
    // in is enough for the refusal.
    const TradeSessionModel waiting = TradeSessionModel::fromJson(trade("t-2", "expired"));
    QVERIFY(!h.client->startIncomingTrade(waiting));
    const int changes = h.changeCount();
    const TradeSessionModel running = TradeSessionModel::fromJson(trade("t-2"));
    QCOMPARE(tradeIdOf(h.client->startIncomingTrade(running)), u"t-2/active"_s);
    // The move from one slot to the other is announced as a single change.
    QCOMPARE(h.changeCount(), changes + 1);
    QVERIFY(!h.client->incomingTrade());
    QCOMPARE(tradeIdOf(h.client->ownTrade()), u"t-2/active"_s);

    // A running trade is cancelled through the server and stays until it answers.
    QCOMPARE(h.outcome([&] { h.client->cancelTrade(); }), uR"(trade.cancel {"trade_id":"t-2"})"_s);
    QCOMPARE(tradeIdOf(h.client->ownTrade()), u"t-2/active"_s);

    // An update of a trade that neither slot holds becomes the own trade.
    QVERIFY(h.deliver(u"trade.updated"_s, trade("t-4")));
    // The new trade takes the slot although "t-2" was still active there.
    QCOMPARE(tradeIdOf(h.client->ownTrade()), u"t-4/active"_s);

    // The waiting trade handed back by reference, as the requests dialog holds it: the
    // session is read before the waiting slot lets it go.
    QVERIFY(h.deliver(u"trade.cancelled"_s, {{"trade_id", "t-4"}}));
    // The own slot had to be emptied first: with a trade running there, "t-6" would have replaced
    // it instead of waiting.
    QVERIFY(h.deliver(u"trade.opened"_s, trade("t-6")));
    QCOMPARE(tradeIdOf(h.client->incomingTrade()), u"t-6/active"_s);
    const std::optional<TradeSessionModel> started =
        h.client->startIncomingTrade(*h.client->incomingTrade());
    QCOMPARE(tradeIdOf(started), u"t-6/active"_s);
    QCOMPARE(started->participants.size(), 2);
    QCOMPARE(started->participants[1].displayName, u"相手"_s);
    QCOMPARE(tradeIdOf(h.client->ownTrade()), u"t-6/active"_s);
    // The partner's name is checked in the returned session and in the own slot, so a session
    // emptied halfway would show up in either.
    QCOMPARE(h.client->ownTrade()->participants[1].displayName, u"相手"_s);
    QVERIFY(!h.client->incomingTrade());
}

// Where trade.opened puts "t-5". A running own trade is replaced, even under another id. Otherwise
// a session with participants waits for the player, and one without them becomes the own trade at
// once. A finished own trade stays where it is and does not stop the new one from waiting.
void tst_GameClientTrade::tradeOpenedPlacement_data()
{
    QTest::addColumn<QString>("ownStatus");  // "" for no own trade
    QTest::addColumn<bool>("withParticipants");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("incoming");

    QTest::newRow("no trade, participants") << QString() << true << u"<none>"_s << u"t-5/active"_s;
    QTest::newRow("no trade, no participants")
        << QString() << false << u"t-5/active"_s << u"<none>"_s;
    QTest::newRow("running trade") << u"active"_s << true << u"t-5/active"_s << u"<none>"_s;
    QTest::newRow("finished trade")
        << u"completed"_s << true << u"t-1/completed"_s << u"t-5/active"_s;
}

void tst_GameClientTrade::tradeOpenedPlacement()
{
    QFETCH(QString, ownStatus);
    QFETCH(bool, withParticipants);
    QFETCH(QString, own);
    QFETCH(QString, incoming);

    GameSessionHarness h;
    QVERIFY(connectAt(h));
    // The own trade is set up with trade.updated, because an update of an unknown trade becomes
    // the own one, whereas trade.opened with participants would leave it waiting.
    if (!ownStatus.isEmpty())
        QVERIFY(h.deliver(u"trade.updated"_s, trade("t-1", ownStatus.toUtf8().constData())));
    QVERIFY(h.deliver(u"trade.opened"_s, trade("t-5", "active", withParticipants)));
    QCOMPARE(tradeIdOf(h.client->ownTrade()), own);
    QCOMPARE(tradeIdOf(h.client->incomingTrade()), incoming);
}

void tst_GameClientTrade::tradeCancelled_data()
{
    QTest::addColumn<bool>("opening");  // the own trade is the local opening session
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("incoming");
    QTest::addColumn<QString>("message");

    const QString cancelled = u"取り引きを取り消しました"_s;
    // Only the slot with the matching id is cleared; without a message in the event the client
    // shows its own text.
    QTest::newRow("own trade") << false << QByteArray(R"({"trade_id":"t-1"})") << u"<none>"_s
                               << u"t-2/active"_s << cancelled;
    QTest::newRow("waiting trade")
        << false << QByteArray(R"({"trade_id":"t-2","message":"断られました"})") << u"t-1/active"_s
        << u"<none>"_s << u"断られました"_s;
    // An unknown id clears neither slot, yet the event's message is still taken over, here as an
    // empty text rather than none.
    QTest::newRow("empty message") << false << QByteArray(R"({"trade_id":"t-9","message":""})")
                                   << u"t-1/active"_s << u"t-2/active"_s << QString();
    // The opening session has no id to compare, so a cancellation with any id ends it.
    QTest::newRow("opening session, any id")
        << true << QByteArray(R"({"trade_id":"t-9"})") << u"<none>"_s << u"<none>"_s << cancelled;
    // A message of the wrong type makes the whole event unreadable: "t-1" stays although its id
    // matches.
    QTest::newRow("message not a text")
        << false << QByteArray(R"({"trade_id":"t-1","message":7})") << u"t-1/active"_s
        << u"t-2/active"_s << u"イベントを読み込めませんでした"_s;
}

void tst_GameClientTrade::tradeCancelled()
{
    QFETCH(bool, opening);
    QFETCH(QByteArray, payload);
    QFETCH(QString, own);
    QFETCH(QString, incoming);
    QFETCH(QString, message);

    GameSessionHarness h;
    QVERIFY(connectAt(h));
    if (opening) {
        h.client->openTrade(member(u"p-2"_s));
    } else {
        // One trade waits, the player's own runs.
        QVERIFY(h.deliver(u"trade.opened"_s, trade("t-2")));
        // This must come second: were "t-1" already running, trade.opened would put "t-2" in its
        // place instead of leaving it to wait.
        QVERIFY(h.deliver(u"trade.updated"_s, trade("t-1")));
    }
    QVERIFY(h.deliver(u"trade.cancelled"_s, jsonOf(payload)));
    QCOMPARE(tradeIdOf(h.client->ownTrade()), own);
    QCOMPARE(tradeIdOf(h.client->incomingTrade()), incoming);
    // The fallback keeps a missing message apart from an empty one, which the "empty message" row
    // expects.
    QCOMPARE(h.client->lastError().value_or(u"<none>"_s), message);
}

void tst_GameClientTrade::updateTradeOffer_data()
{
    QTest::addColumn<QByteArray>("item");  // "" for no item
    QTest::addColumn<qint64>("quantity");
    QTest::addColumn<qint64>("silver");
    QTest::addColumn<qint64>("cp");
    QTest::addColumn<QString>("outcome");

    // Silver is sent even when it is 0, while the item id and quantity are left out when no item
    // is offered.
    QTest::newRow("silver alone") << QByteArray() << 0LL << 0LL << 50LL
                                  << uR"(trade.update {"trade_id":"t-1","silver":0})"_s;
    QTest::newRow("all the silver") << QByteArray() << 0LL << 300LL << 50LL
                                    << uR"(trade.update {"trade_id":"t-1","silver":300})"_s;
    // The upper limit is included: 5 of 5 pieces pass, and 6 are refused below.
    QTest::newRow("whole stack")
        << QByteArray("{}") << 5LL << 0LL << 50LL
        << uR"(trade.update {"trade_id":"t-1","item_instance_id":"i-1","quantity":5,"silver":0})"_s;
    QTest::newRow("more silver than held") << QByteArray() << 0LL << 301LL << 50LL << kCheckSilver;
    QTest::newRow("negative silver") << QByteArray() << 0LL << -1LL << 50LL << kCheckSilver;
    // A count needs an item to belong to, so even 1 is refused here.
    QTest::newRow("quantity without item") << QByteArray() << 1LL << 0LL << 50LL << kCheckQuantity;
    QTest::newRow("no pieces") << QByteArray("{}") << 0LL << 0LL << 50LL << kCheckQuantity;
    QTest::newRow("more than held") << QByteArray("{}") << 6LL << 0LL << 50LL << kCheckQuantity;
    QTest::newRow("worn") << QByteArray(R"({"equipped_slot":"body"})") << 1LL << 0LL << 50LL
                          << kCheckQuantity;
    QTest::newRow("not tradable") << QByteArray(R"({"tradable":false})") << 1LL << 0LL << 50LL
                                  << kCheckQuantity;
    // The same offer as in the first row, so the missing CP alone silences it.
    QTest::newRow("no CP") << QByteArray() << 0LL << 0LL << 0LL << kSilent;
}

void tst_GameClientTrade::updateTradeOffer()
{
    QFETCH(QByteArray, item);
    QFETCH(qint64, quantity);
    QFETCH(qint64, silver);
    QFETCH(qint64, cp);
    QFETCH(QString, outcome);

    GameSessionHarness h;
    QVERIFY(connectAt(h, trader(cp)));
    // An update of an unknown trade fills the own slot, which the offer needs.
    QVERIFY(h.deliver(u"trade.updated"_s, trade("t-1")));
    GameClient::TradeOffer offer{.quantity = quantity, .silver = silver};
    // A null array means no item, while "{}" stands for the unchanged default item. The local
    // variable hides the helper of the same name, hence the "::" in the call.
    if (!item.isNull())
        offer.item = ::item(item);
    QCOMPARE(h.outcome([&] { h.client->updateTradeOffer(offer); }), outcome);
}

void tst_GameClientTrade::tradeGoesOnWhileTheRoomChanges()
{
    GameSessionHarness h;
    QVERIFY(connectAt(h));
    h.client->selectLocation(GameSessionHarness::location(u"field"_s));
    QVERIFY(h.server.takeCommand(u"room.join"_s));
    // Without participants the trade becomes the own one at once, so the commands below have a
    // trade to act on.
    QVERIFY(h.deliver(u"trade.opened"_s, trade("t-1", "active", false)));
    QVERIFY(h.client->roomChangePending());

    h.client->setTradeReady(true);
    h.client->updateTradeOffer({.silver = 10});
    h.client->cancelTrade();  // under the send guard: dropped
    // The awaited room state arrives before the commands are counted, so the list also shows that
    // the dropped cancellation is not sent afterwards.
    QVERIFY(h.deliver(u"location.state"_s,
                      {{"location", GameSessionHarness::locationJson(u"field"_s)}}));
    QCOMPARE(h.commandsBeforeFence(), (QStringList{u"trade.ready"_s, u"trade.update"_s}));
}

void tst_GameClientTrade::exchange()
{
    GameSessionHarness h;
    QVERIFY(connectAt(h));
    QCOMPARE(h.outcome([&] { h.client->acceptExchange(); }), kSilent);

    // An old message is put up first, to show that an arriving offer clears it.
    h.client->showError(u"前の知らせ"_s);
    QVERIFY(h.deliver(u"item.exchange.offer"_s, offer("x-1")));
    QCOMPARE(h.client->exchangeOffer()->id, u"x-1"_s);
    QVERIFY(!h.client->lastError());
    QCOMPARE(h.outcome([&] { h.client->acceptExchange(); }),
             uR"(item.exchange.accept {"offer_id":"x-1"})"_s);
    // Accepting did not remove the offer, so it can still be declined. Neither command empties the
    // slot; that is left to the server's events.
    QCOMPARE(h.outcome([&] { h.client->ignoreExchange(); }),
             uR"(item.exchange.cancel {"offer_id":"x-1"})"_s);

    // An offer that cannot be read (no expiry) changes nothing.
    Json unreadable = offer("x-2");
    unreadable.erase("expires_at");
    QVERIFY(h.deliver(u"item.exchange.offer"_s, unreadable));
    QCOMPARE(h.client->exchangeOffer()->id, u"x-1"_s);

    // A cancellation of another offer changes nothing; one without an id clears any.
    const qint64 counter = h.client->messageCounter();
    QVERIFY(h.deliver(u"item.exchange.cancelled"_s, {{"offer_id", "x-9"}}));
    QCOMPARE(h.client->exchangeOffer()->id, u"x-1"_s);
    QCOMPARE(h.client->messageCounter(), counter);
    QVERIFY(h.deliver(u"item.exchange.cancelled"_s));
    QVERIFY(!h.client->exchangeOffer());
    QCOMPARE(textOrNone(h.client->lastError()), u"交換申請が取り消されました"_s);

    // The player's proposal takes the same slot as a received offer, but comes with a message.
    QVERIFY(h.deliver(u"item.exchange.proposed"_s, offer("x-3")));
    QCOMPARE(h.client->exchangeOffer()->id, u"x-3"_s);
    QCOMPARE(textOrNone(h.client->lastError()), u"交換提案を送信しました"_s);
    const qint64 beforeCompletion = h.client->messageCounter();
    QVERIFY(h.deliver(u"item.exchange.completed"_s));
    QVERIFY(!h.client->exchangeOffer());
    // Completion empties the slot without a message of its own, unlike the cancellation above.
    QCOMPARE(h.client->messageCounter(), beforeCompletion);
}

QTEST_MAIN(tst_GameClientTrade)
#include "tst_game_client_trade.moc"
