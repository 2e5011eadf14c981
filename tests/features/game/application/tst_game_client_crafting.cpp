// The game session's crafting: a craft that completes, fails, times out or ends with a server
// error; the response timer; the inventory owed after a time-out; the result texts and the
// recipe list.

#include "features/game/application/game_client.h"

#include "character_session_fixtures.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace fixtures;
using namespace std::chrono_literals;

// Lets the refusal table carry a whole InventoryItemModel as a column: addColumn and QFETCH find
// the type through its metatype.
Q_DECLARE_METATYPE(InventoryItemModel)

namespace {

// Result text while a craft is under way. craft.started leaves it unchanged, so it holds from
// startCraft until the craft ends.
const QString kStarted = u"クラフトを開始しました"_s;
// Text the client sets by itself when the response timer runs out, as no server event carries it.
const QString kTimedOut = u"クラフト結果が届きませんでした。所持品を確認してください"_s;

// Meets the conditions startCraft puts on the item: the kind is "recipe" and a recipe is present.
// The refusal rows copy it and break one of the two. The command carries recipe.id, not instanceId
// or itemId.
const InventoryItemModel kRecipeItem{.instanceId = u"rc-1"_s,
                                     .itemId = u"recipe-sword"_s,
                                     .kind = u"recipe"_s,
                                     .quantity = 1,
                                     .recipe = CraftRecipeModel{.id = u"iron-sword"_s}};

const QList<ItemQuantityModel> kMaterials{{.instanceId = u"ore-1"_s, .quantity = 2},
                                          {.instanceId = u"wood-1"_s, .quantity = 1}};

// Connected and crafting: startCraft has been sent and the client waits for the result.
bool crafting(GameSessionHarness &h, const Json &characterFields = Json::object())
{
    // Reports failure by returning false, so callers wrap the call in QVERIFY to stop there.
    if (!connectAs(h, characterFields))
        return false;
    h.client->startCraft(kRecipeItem, kMaterials);
    // Looks at both ends: the command has reached the server and the client counts itself as
    // crafting.
    return h.server.takeCommand(u"craft.start"_s).has_value() && h.client->crafting();
}

// Counts inventory requests, which shows whether a time-out ran: a time-out asks for the
// inventory, a result or an error does not.
int inventorySyncs(const GameSessionHarness &h)
{
    return int(h.server.commandTypes().count(u"inventory.sync"_s));
}

}  // namespace

// Each test builds its own client, so no state passes between them. Tests of commands, timers or
// notifications use a GameSessionHarness: they act on h.client, answer through h.deliver, and let
// time pass with h.timers.advance. completionText and recipes only look at what an event leaves
// behind, so they feed a FedClient directly. A _data method fills the table for the test of the
// same name.
class tst_GameClientCrafting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void craftCompletes();
    void startCraftRefusals_data();
    void startCraftRefusals();
    void craftFails_data();
    void craftFails();
    void craftTimesOut();
    void inventoryOwedUntilItArrives();
    void responseTimer_data();
    void responseTimer();
    void errorWhileCrafting();
    void completionText_data();
    void completionText();
    void recipes();
};

void tst_GameClientCrafting::craftCompletes()
{
    GameSessionHarness h;
    QVERIFY(connectAs(h));
    // Gives lastError a value, so that the check after startCraft proves that starting a craft
    // clears it.
    h.client->showError(u"前の知らせ"_s);
    int changes = h.changeCount();

    h.client->startCraft(kRecipeItem, kMaterials, u"opt-2"_s, u"eq-9"_s);
    // Three changes, the crafting flag, the start text and the cleared error, share one
    // notification.
    QCOMPARE(h.changeCount(), changes + 1);
    QVERIFY(h.client->crafting());
    QCOMPARE(textOrNone(h.client->craftResultText()), kStarted);
    QVERIFY(!h.client->lastError());
    const auto sent = h.server.takeCommand(u"craft.start"_s);
    QVERIFY(sent);
    // Comparing the dumped text fixes the order of the keys as well as their values. Each material
    // is reduced to instance_id and quantity, in the order of the list.
    QCOMPARE(
        QString::fromStdString(sent->dump()),
        uR"({"recipe_id":"iron-sword","option_id":"opt-2","material_items":[{"instance_id":"ore-1","quantity":2},)"
        uR"({"instance_id":"wood-1","quantity":1}],"target_equipment_instance_id":"eq-9"})"_s);

    // One craft at a time.
    QCOMPARE(h.outcome([&] { h.client->startCraft(kRecipeItem, {}); }), silent());

    QVERIFY(h.deliver(u"craft.started"_s, {{"craft_time_ms", 5000}}));
    // The event brings the new inventory with it, so no inventory.sync has to follow.
    QVERIFY(h.deliver(
        u"craft.completed"_s,
        {{"result", {{"name", "鉄の剣"}, {"kind", "equipment"}, {"quantity", 1}}},
         {"resolution", {{"quality", 2}}},
         {"inventory",
          {{"capacity", 35}, {"items", {itemJson("sw-1", "iron-sword", "equipment")}}}}}));
    QVERIFY(!h.client->crafting());
    QCOMPARE(h.client->craftResultCounter(), 1);
    QCOMPARE(textOrNone(h.client->craftResultText()), u"完成しました：鉄の剣 ×1（品質 +2）"_s);
    QVERIFY(!h.client->craftFailed());
    QVERIFY(!h.client->lastError());
    QCOMPARE(h.client->inventory().size(), 1);
    QCOMPARE(h.client->inventoryCapacity(), 35);

    // The response timer went with the result.
    h.timers.advance(10min);
    // With 5000 ms of craft time the timer would have run out after 65 seconds. Ten minutes later
    // a timer still armed would have raised the counter to 2 and sent an inventory.sync.
    QCOMPARE(h.client->craftResultCounter(), 1);
    QCOMPARE(inventorySyncs(h), 0);

    // The dialog forgets the result without a notification.
    changes = h.changeCount();
    h.client->clearCraftResult();
    QVERIFY(!h.client->craftResultText());
    QCOMPARE(h.changeCount(), changes);
}

// The first row is a craft that goes through; the other three must do nothing at all. An expected
// outcome lists the command sent with its payload, then the number of notifications.
void tst_GameClientCrafting::startCraftRefusals_data()
{
    QTest::addColumn<InventoryItemModel>("item");
    // The rows write 50LL and 0LL because a test row takes only the exact type of the column; a
    // plain 50 is an int.
    QTest::addColumn<qint64>("cp");
    QTest::addColumn<QString>("optionId");
    QTest::addColumn<QString>("outcome");

    InventoryItemModel noRecipe = kRecipeItem;
    noRecipe.recipe.reset();
    InventoryItemModel otherKind = kRecipeItem;
    otherKind.kind = u"material"_s;

    // Sent after the one notification of the started craft.
    QTest::newRow("empty option and target")
        << kRecipeItem << 50LL << QString()
        << uR"(craft.start {"recipe_id":"iron-sword","material_items":[{"instance_id":"ore-1","quantity":2},{"instance_id":"wood-1","quantity":1}]} <notified 1>)"_s;
    // Same item and materials as the row above, but 0 CP instead of 50. An empty option or target
    // is no reason to refuse: the first row just leaves both keys out of the command.
    QTest::newRow("no CP") << kRecipeItem << 0LL << u"opt-1"_s << silent();
    QTest::newRow("no recipe") << noRecipe << 50LL << u"opt-1"_s << silent();
    QTest::newRow("not a recipe item") << otherKind << 50LL << u"opt-1"_s << silent();
}

void tst_GameClientCrafting::startCraftRefusals()
{
    QFETCH(InventoryItemModel, item);
    QFETCH(qint64, cp);
    QFETCH(QString, optionId);
    QFETCH(QString, outcome);

    GameSessionHarness h;
    QVERIFY(connectAs(h, {{"cp", cp}}));
    // Taken after connecting, so that only a message set by startCraft could change it.
    const qint64 counter = h.client->messageCounter();
    QCOMPARE(h.outcome([&] { h.client->startCraft(item, kMaterials, optionId, QString()); }),
             outcome);
    // A refusal leaves no trace: no start text, no craft to wait for and no message for the
    // player.
    if (outcome == silent()) {
        QVERIFY(!h.client->crafting());
        QVERIFY(!h.client->craftResultText());
        QCOMPARE(h.client->messageCounter(), counter);
    }
}

// The text is the server's message if there is one, else a default. The note on kept materials
// needs a real JSON true; the text "true" is ignored without failing the event.
void tst_GameClientCrafting::craftFails_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("text");

    QTest::newRow("no message") << QByteArray("{}") << u"クラフトに失敗しました"_s;
    QTest::newRow("server message")
        << QByteArray(R"({"message":"素材が足りません"})") << u"素材が足りません"_s;
    QTest::newRow("materials kept") << QByteArray(R"({"materials_preserved":true})")
                                    << u"クラフトに失敗しました（材料は失われませんでした）"_s;
    QTest::newRow("materials kept as a text")
        << QByteArray(R"({"materials_preserved":"true"})") << u"クラフトに失敗しました"_s;
}

void tst_GameClientCrafting::craftFails()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, text);

    GameSessionHarness h;
    QVERIFY(crafting(h));
    // An older message must vanish when the craft fails, otherwise the player would read it as the
    // reason.
    h.client->showError(u"前の知らせ"_s);
    QVERIFY(h.deliver(u"craft.failed"_s, jsonOf(payload)));
    QVERIFY(!h.client->crafting());
    // The counter rises with each result, here from 0 to 1, so that the same text twice can still
    // be told apart.
    QCOMPARE(h.client->craftResultCounter(), 1);
    QCOMPARE(textOrNone(h.client->craftResultText()), text);
    QVERIFY(h.client->craftFailed());
    // The craft dialog shows it; no toast.
    QVERIFY(!h.client->lastError());
    // Longer than the wait startCraft armed. A timer left running would replace the server's
    // reason with the time-out text and count a second result.
    h.timers.advance(10min);
    QCOMPARE(h.client->craftResultCounter(), 1);
}

// No craft.started arrives here, so the wait is the one startCraft arms itself: exactly
// kCraftResponseGrace.
void tst_GameClientCrafting::craftTimesOut()
{
    GameSessionHarness h;
    QVERIFY(crafting(h));
    h.client->showError(u"前の知らせ"_s);

    // Stops 1 ms short of the deadline. The next step of 1 ms then proves both that the craft does
    // not end early and that it ends on time.
    h.timers.advance(GameClient::kCraftResponseGrace - 1ms);
    QVERIFY(h.client->crafting());
    const int changes = h.changeCount();
    h.timers.advance(1ms);
    // Ending the craft, setting the text and owing the inventory make one notification, not three.
    QCOMPARE(h.changeCount(), changes + 1);
    QVERIFY(!h.client->crafting());
    QCOMPARE(h.client->craftResultCounter(), 1);
    QCOMPARE(textOrNone(h.client->craftResultText()), kTimedOut);
    QVERIFY(h.client->craftFailed());
    QVERIFY(!h.client->lastError());
    // The materials may be gone: the inventory is asked for.
    QVERIFY(h.server.takeCommand(u"inventory.sync"_s));
    QVERIFY(h.client->inventorySyncPending());

    // A result that comes late still counts, and settles the inventory request.
    QVERIFY(h.deliver(u"craft.completed"_s, {{"result", {{"name", "鉄の剣"}}}, {"quantity", 1}}));
    // The time-out was result 1, the late completion is result 2 and replaces its text and failed
    // state.
    QCOMPARE(h.client->craftResultCounter(), 2);
    QCOMPARE(textOrNone(h.client->craftResultText()), u"完成しました：鉄の剣 ×1"_s);
    QVERIFY(!h.client->craftFailed());
    // Settled although this payload holds no inventory: the completed event itself ends the debt.
    QVERIFY(!h.client->inventorySyncPending());
}

void tst_GameClientCrafting::inventoryOwedUntilItArrives()
{
    GameSessionHarness h;
    QVERIFY(crafting(h));
    // The time-out falls while a location change is pending: nothing can be sent then.
    h.client->selectLocation(GameSessionHarness::location(u"field"_s));
    // The join has reached the server but stays unanswered, which keeps the location change
    // pending during the time-out.
    QVERIFY(h.server.takeCommand(u"room.join"_s));
    h.timers.advance(GameClient::kCraftResponseGrace);
    QCOMPARE(textOrNone(h.client->craftResultText()), kTimedOut);
    // The debt is kept as state of the client and not only as a sent command, so it survives a
    // moment in which nothing can be sent.
    QVERIFY(h.client->inventorySyncPending());
    QVERIFY(h.deliver(u"location.state"_s,
                      {{"location", GameSessionHarness::locationJson(u"field"_s)}}));
    // The arrival's quest sync.
    QVERIFY(h.server.takeCommand(u"quest.sync"_s));

    // Every session.connected asks again until an inventory state arrives.
    const auto reconnected = [&] {
        // Takes the three syncs that follow each session.connected, so that an inventory.sync is
        // the only further command to look for.
        return h.deliver(u"session.connected"_s, {{"current_room", {{"location_id", "field"}}}})
               && h.server.takeCommand(u"social.sync"_s) && h.server.takeCommand(u"quest.sync"_s)
               && h.server.takeCommand(u"craft.sync"_s);
    };
    QVERIFY(reconnected());
    QVERIFY(h.server.takeCommand(u"inventory.sync"_s));
    // The second round matters: sending the request does not settle the debt, so a reply lost with
    // a connection is asked for again.
    QVERIFY(reconnected());
    QVERIFY(h.server.takeCommand(u"inventory.sync"_s));
    // An empty item list is an inventory state too and settles the debt.
    QVERIFY(h.deliver(u"inventory.state"_s, {{"items", Json::array()}}));
    QVERIFY(!h.client->inventorySyncPending());
    QVERIFY(reconnected());
    // After the three usual syncs nothing is left, so the inventory is no longer asked for.
    QCOMPARE(h.commandsBeforeFence(), QStringList());
}

// The wait is the craft time plus 60000 ms, cut to kMaxCraftResponseDelay. With 5000 ms it is
// 65000 ms.
void tst_GameClientCrafting::responseTimer_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<qint64>("waitMs");

    const qint64 longest = GameClient::kMaxCraftResponseDelay.count();
    QTest::newRow("craft time") << QByteArray(R"({"craft_time_ms":5000})") << 65000LL;
    // The fraction is cut off, not rounded: 2500.9 counts as 2500, which gives 62500.
    QTest::newRow("real craft time") << QByteArray(R"({"craft_time_ms":2500.9})") << 62500LL;
    QTest::newRow("no craft time") << QByteArray("{}") << 60000LL;
    // Counts as 0. Added as it stands, -100 would shorten the wait to 59900 ms.
    QTest::newRow("negative craft time") << QByteArray(R"({"craft_time_ms":-100})") << 60000LL;
    // The server's craft time is unbounded; a timer holds only so much.
    QTest::newRow("beyond a timer") << QByteArray(R"({"craft_time_ms":4294967296})") << longest;
    // This is the largest signed 64-bit value. Adding 60000 to it would overflow, so the limit has
    // to be applied before the sum.
    QTest::newRow("largest integer")
        << QByteArray(R"({"craft_time_ms":9223372036854775807})") << longest;
    // The largest craft time that is not cut: longest - 60000 plus 60000 is exactly longest.
    QTest::newRow("just within a timer")
        << QByteArray(R"({"craft_time_ms":)" + QByteArray::number(longest - 60000) + "}")
        << longest;
}

void tst_GameClientCrafting::responseTimer()
{
    QFETCH(QByteArray, payload);
    QFETCH(qint64, waitMs);

    GameSessionHarness h;
    QVERIFY(crafting(h));
    QVERIFY(h.deliver(u"craft.started"_s, jsonOf(payload)));
    QVERIFY(h.client->crafting());
    QCOMPARE(textOrNone(h.client->craftResultText()), kStarted);
    // The timer of craft.started replaces the one startCraft armed.
    QCOMPARE(h.timers.pendingCount(), 1);

    // Had the first timer survived, it would fire within this step whenever the craft time is
    // above 0, and crafting would already be over.
    h.timers.advance(std::chrono::milliseconds(waitMs - 1));
    QVERIFY(h.client->crafting());
    h.timers.advance(1ms);
    QVERIFY(!h.client->crafting());
    QCOMPARE(textOrNone(h.client->craftResultText()), kTimedOut);
}

// The same event has three effects, depending on the craft: it ends a running craft, is a plain
// message when none runs, and cancels the inventory a time-out still owes.
void tst_GameClientCrafting::errorWhileCrafting()
{
    GameSessionHarness h;
    QVERIFY(crafting(h));
    // A code without a message gives the default server error text.
    QVERIFY(h.deliver(u"error"_s, {{"code", "craft_failed"}}));
    QVERIFY(!h.client->crafting());
    QCOMPARE(h.client->craftResultCounter(), 1);
    QCOMPARE(textOrNone(h.client->craftResultText()), u"サーバーエラーが発生しました"_s);
    QVERIFY(h.client->craftFailed());
    // The error is shown as the craft's result alone, so the player does not see it twice.
    QVERIFY(!h.client->lastError());
    // The error ended the wait.
    h.timers.advance(10min);
    QCOMPARE(h.client->craftResultCounter(), 1);
    QCOMPARE(inventorySyncs(h), 0);

    // With no craft running the error is the last message, and the craft's result stays.
    QVERIFY(h.deliver(u"error"_s, {{"message", "移動できません"}}));
    QCOMPARE(textOrNone(h.client->lastError()), u"移動できません"_s);
    QCOMPARE(h.client->craftResultCounter(), 1);
    QCOMPARE(textOrNone(h.client->craftResultText()), u"サーバーエラーが発生しました"_s);

    // A time-out's owed inventory is dropped by an error.
    h.client->startCraft(kRecipeItem, {});
    h.timers.advance(GameClient::kCraftResponseGrace);
    QVERIFY(h.client->inventorySyncPending());
    QVERIFY(h.deliver(u"error"_s, {{"message", "素材が足りません"}}));
    QVERIFY(!h.client->inventorySyncPending());
    // The craft had already ended by time-out, so the error does not rewrite its result.
    QCOMPARE(textOrNone(h.client->craftResultText()), kTimedOut);
}

// The rows cover where the quantity is read, when a quality is shown and when the alchemy wording
// takes over.
void tst_GameClientCrafting::completionText_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("text");  // "<unreadable>" when the event fails

    // The quantity may stand beside the result, as here, or inside it, as in the next row.
    QTest::newRow("equipment") << QByteArray(
        R"({"result":{"name":"Iron Sword","kind":"equipment"},"quantity":1,"resolution":{"quality":3}})")
                               << u"完成しました：Iron Sword ×1（品質 +3）"_s;
    // Quality 0 has a word of its own instead of "+0".
    QTest::newRow("normal quality") << QByteArray(
        R"({"result":{"name":"Iron Sword","kind":"equipment","quantity":1},"resolution":{"quality":0}})")
                                    << u"完成しました：Iron Sword ×1（品質 ノーマル）"_s;
    // Equipment without a quality counts as +1.
    QTest::newRow("equipment without resolution")
        << QByteArray(R"({"result":{"name":"Iron Sword","kind":"equipment"},"quantity":1})")
        << u"完成しました：Iron Sword ×1（品質 +1）"_s;
    // The name is trimmed and the 3 inside the result is used, not the 0 beside it. Without the
    // kind "equipment" no quality is added.
    QTest::newRow("potions") << QByteArray(
        R"({"result":{"name":" Potion ","quantity":3},"quantity":0})")
                             << u"完成しました：Potion ×3"_s;
    // Without a name the quantity is dropped as well, since there is nothing to count.
    QTest::newRow("no name") << QByteArray(R"({"result":{"quantity":3},"quantity":3})")
                             << u"完成しました"_s;
    QTest::newRow("no result") << QByteArray(R"({"quantity":2})") << u"完成しました"_s;
    // Named effects switch to the alchemy wording, without quantity or quality. The blank name and
    // the number 3 are skipped, and the other two are joined.
    QTest::newRow("alchemy") << QByteArray(
        R"({"result":{"name":"Iron Sword","kind":"equipment"},)"
        R"("resolution":{"effects":[{"name":"炎の加護"},{"name":" "},3,{"name":"鋭さ"}]}})")
                             << u"錬金が完了しました：Iron Swordに炎の加護、鋭さを付与"_s;
    // The alchemy sentence needs the item's name. Without it the plain text is used, with the +1
    // of equipment that states no quality.
    QTest::newRow("alchemy without a name") << QByteArray(
        R"({"result":{"kind":"equipment"},"resolution":{"effects":[{"name":"炎の加護"}]}})")
                                            << u"完成しました（品質 +1）"_s;
    QTest::newRow("effects not a list")
        << QByteArray(R"({"resolution":{"effects":"炎"}})") << u"<unreadable>"_s;
    // Quality must be an integer: 2.0 fails the whole event, while a craft time may be a real
    // number.
    QTest::newRow("quality a real number")
        << QByteArray(R"({"resolution":{"quality":2.0}})") << u"<unreadable>"_s;
}

void tst_GameClientCrafting::completionText()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, text);

    FedClient fed;
    fed.feed(u"craft.completed"_s, jsonOf(payload));
    // An event that fails sets no craft result; the player gets the general message instead.
    if (text == u"<unreadable>") {
        QCOMPARE(textOrNone(fed.client.lastError()), u"イベントを読み込めませんでした"_s);
        QVERIFY(!fed.client.craftResultText());
        return;
    }
    QCOMPARE(textOrNone(fed.client.craftResultText()), text);
    QCOMPARE(fed.client.craftResultCounter(), 1);
}

void tst_GameClientCrafting::recipes()
{
    FedClient fed;
    const Json recipe = {{"id", "iron-sword"}, {"name", "鉄の剣"}};
    fed.feed(u"craft.state"_s,
             {{"recipes", {recipe, "not a recipe", {{"id", "potion"}, {"name", "薬"}}}}});
    // Reads the list anew at each call, so one helper serves after every event.
    const auto ids = [&] {
        QStringList list;
        for (const CraftRecipeModel &each : fed.client.craftRecipes())
            list.append(each.id);
        return list;
    };
    // The entry that is not an object is skipped and the rest of the list stays usable, in the
    // server's order.
    QCOMPARE(ids(), (QStringList{u"iron-sword"_s, u"potion"_s}));

    // A learned recipe is added once, at the end.
    fed.feed(u"item.used"_s, {{"recipe", {{"id", "potion"}, {"name", "別の薬"}}}});
    fed.feed(u"item.used"_s, {{"recipe", {{"id", "bread"}, {"name", "パン"}}}});
    QCOMPARE(ids(), (QStringList{u"iron-sword"_s, u"potion"_s, u"bread"_s}));
    // The second "potion" had another name. The known recipe wins and is not overwritten.
    QCOMPARE(fed.client.craftRecipes().at(1).name, u"薬"_s);

    // An unreadable list keeps the recipes; a state without one empties them.
    fed.feed(u"craft.state"_s, {{"recipes", "none"}});
    QCOMPARE(ids().size(), 3);
    fed.feed(u"craft.state"_s, Json::object());
    QVERIFY(ids().isEmpty());
}

// Runs the tests on a QCoreApplication, without a GUI. The .moc include after it is needed because
// the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(tst_GameClientCrafting)
#include "tst_game_client_crafting.moc"
