// The game session's world: travel, rooms and members, collection and treasure chests, with
// the local refusals and the silent drops of their commands.

#include "features/game/application/game_client.h"

#include "support/game_session_harness.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Expected text for a message that is not set, as read through textOrNone. The angle brackets keep
// such markers apart from the Japanese texts the client shows, so a row cannot match by accident.
const QString kNone = u"<none>"_s;
// Expected outcome of a command that is dropped: nothing sent and no message shown. It differs
// from a local refusal, where the outcome is the text of the message.
const QString kSilent = u"<silent>"_s;
// Sent, with the one notification of the local change.
const QString kCollectionSent = u"collection.start {} <notified 1>"_s;
// Unlike a started collection, an opened chest leaves the previous message in place, which
// openChest() checks separately after comparing this outcome.
const QString kChestSent = u"chest.open {} <notified 1>"_s;

// The character of the collection and chest checks: gathering at level 3 with its tool,
// lock picking at levels 1 and 4.
CharacterModel artisan(qint64 cp = 50, const QString &toolSlot = u"artisan_gathering_tool"_s)
{
    // Only the id, player id and name come from the harness character; the rest is set here, so
    // changes to the harness's skills or equipment do not reach these checks. Fields not named
    // keep their defaults, and designated initializers must follow the order in which
    // CharacterModel declares its members.
    CharacterModel character = GameSessionHarness::character();
    return CharacterModel{
        .id = character.id,
        .playerId = character.playerId,
        .name = character.name,
        .cp = cp,
        .maxCp = 100,
        .artisanEquipment = {EquipmentModel{.instanceId = u"tool-1"_s,
                                            .id = u"sickle"_s,
                                            .name = u"鎌"_s,
                                            .artisanSlot = toolSlot,
                                            .collectionSkillId = u"gathering"_s}},
        .collectionSkills = {{.id = u"gathering"_s, .name = u"採取"_s, .level = 3}},
        .unlockingSkills = {{.id = u"lockpick"_s, .name = u"開錠"_s, .level = 1},
                            {.id = u"lockpick"_s, .name = u"開錠"_s, .level = 4}},
        .locationId = u"harbor"_s};
}

// A point the default artisan() may just collect from: it asks for level 3 and the character has
// exactly 3, so raising skill_level to 4 is enough to be refused. Fields passed in replace or
// extend these values.
Json collectionPoint(Json fields = Json::object())
{
    Json point = {{"id", "herb-1"},       {"name", "薬草の群生地"}, {"skill_id", "gathering"},
                  {"skill_name", "採取"}, {"skill_level", 3},       {"remaining_quantity", 5},
                  {"available", true}};
    // Existing keys are overwritten and new ones added, so a caller can change remaining_quantity
    // as well as introduce required_tool_skill_id, which the base point does not have.
    point.update(fields);
    return point;
}

// The chest counterpart of collectionPoint(): level 4 equals the better of the two lock-picking
// levels of artisan(), and one remaining use means it is not yet opened.
Json chestPoint(Json fields = Json::object())
{
    Json chest = {{"id", "chest-1"},
                  {"name", "古びた宝箱"},
                  {"unlocking_skill_id", "lockpick"},
                  {"unlocking_skill_name", "開錠"},
                  {"unlocking_skill_level", 4},
                  {"remaining_quantity", 1},
                  {"available", true}};
    chest.update(fields);
    return chest;
}

Json members(std::initializer_list<const char *> playerIds)
{
    // Starting from an explicit array makes an empty list serialize as [] and not as null, which
    // matters where a test sends a members list with nobody in it.
    Json list = Json::array();
    for (const char *id : playerIds)
        list.push_back({{"player_id", id}, {"display_name", id}});
    return list;
}

// The order of the list is kept, so comparisons with the result check the order of the members as
// well as who is present.
QStringList memberIds(const QList<MemberModel> &members)
{
    QStringList ids;
    for (const MemberModel &member : members)
        ids.append(member.playerId);
    return ids;
}

// A connected client, optionally with its own character, standing in "harbor".
bool connectAt(GameSessionHarness &h, std::optional<CharacterModel> character = std::nullopt)
{
    // Without a character the harness options stay at their default, which suits the tests that do
    // not depend on skills, tools or CP.
    GameClient::Options options;
    options.initialCharacter = std::move(character);
    // The order matters: the session is set up, then connected, then placed by a location.state.
    // The chain stops at the first failure and returns false, which callers check with QVERIFY.
    // The two members p-1 and p-2 are the baseline that later counts and lists refer to.
    return h.setUp(options) && h.connect()
           && h.deliver(u"location.state"_s,
                        {{"location", GameSessionHarness::locationJson(u"harbor"_s)},
                         {"members", members({"p-1", "p-2"})}});
}

// Puts the client in a sub-location of "harbor" by delivering the server's state directly, with no
// target selected and no command sent. Extra payload fields such as members or shop pass through,
// but a sub_location given by the caller is overwritten.
bool enter(GameSessionHarness &h, const QString &id, Json payload = Json::object())
{
    payload["sub_location"] = GameSessionHarness::subLocationJson(id, u"resource"_s);
    return h.deliver(u"sublocation.state"_s, std::move(payload), subLocationScope(id, u"harbor"_s));
}

}  // namespace

// Qt Test runs each private slot as a test and uses the slot with the same name plus _data to
// supply its rows. The tests share no fixture: each one builds its own harness, so they can run
// alone or in another order.
class tst_GameClientWorld : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void selectLocation_data();
    void selectLocation();
    void selectLocationWithoutCurrentLocation();
    void commandsWaitForTheRoomChange();
    void arrivalSyncsQuestsOnce_data();
    void arrivalSyncsQuestsOnce();
    void locationState();
    void locationStateOfAnotherLocation();
    void subLocationState();
    void subLocationEnteredAndUnavailable_data();
    void subLocationEnteredAndUnavailable();
    void roomLeft_data();
    void roomLeft();
    void presence_data();
    void presence();
    void selectTargetAndLeave();
    void startCollection_data();
    void startCollection();
    void collectionEvents();
    void openChest_data();
    void openChest();
    void chestCompleted_data();
    void chestCompleted();
    void pointUpdates();
};

// --- Travel --------------------------------------------------------------------------------

void tst_GameClientWorld::selectLocation_data()
{
    // QFETCH finds the columns by name, while the values of a row are streamed in the order the
    // columns are added here. The types must match too, which is why the CP values are written as
    // 50LL and 0LL.
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("targetId");  // "" for none
    QTest::addColumn<qint64>("cp");
    QTest::addColumn<QString>("sent");  // the room.join payload, or "" for nothing

    // The expected payload is compared as exact text, so spacing and key order count. Without a
    // target the target_id key must be absent, not null or empty.
    QTest::newRow("neighbour") << u"field"_s << QString() << 50LL
                               << uR"({"location_id":"field"})"_s;
    QTest::newRow("through a target")
        << u"cave"_s << u"t-cave"_s << 50LL << uR"({"location_id":"cave","target_id":"t-cave"})"_s;
    QTest::newRow("current location") << u"harbor"_s << QString() << 50LL << QString();
    // Together with the "through a target" row this shows that the cave can be reached from the
    // harbor only by naming t-cave; the destination alone is refused.
    QTest::newRow("not a neighbour") << u"cave"_s << QString() << 50LL << QString();
    QTest::newRow("closed target") << u"cave"_s << u"t-closed"_s << 50LL << QString();
    // The field is a neighbour and would be accepted without a target, but t-cave leads to the
    // cave. A target that is given has to match the destination, so the client does not fall back
    // to plain neighbour travel.
    QTest::newRow("target to elsewhere") << u"field"_s << u"t-cave"_s << 50LL << QString();
    QTest::newRow("unknown target") << u"field"_s << u"t-none"_s << 50LL << QString();
    QTest::newRow("no CP") << u"field"_s << QString() << 0LL << QString();
}

void tst_GameClientWorld::selectLocation()
{
    QFETCH(QString, destination);
    QFETCH(QString, targetId);
    QFETCH(qint64, cp);
    QFETCH(QString, sent);

    GameSessionHarness h;
    QVERIFY(connectAt(h, artisan(cp)));
    // Sets up a sub-location, its members and, with the cancelled chest, an error message. Without
    // these the checks below that travel clears them would pass on a client that clears nothing.
    QVERIFY(enter(h, u"sl-herb"_s, {{"members", members({"p-3"})}}));
    QVERIFY(h.deliver(u"chest.cancelled"_s, {{"message", "宝箱が消えました"}}));

    const int changes = h.changeCount();
    h.client->selectLocation(GameSessionHarness::location(destination),
                             targetId.isEmpty() ? std::nullopt : std::optional(targetId));
    // A refused journey is silent: no notification, no message, and the location, the sub-location
    // and the pending flag stay as they were. The unchanged counter also rules out a move that is
    // made and then undone.
    if (sent.isEmpty()) {
        QCOMPARE(h.changeCount(), changes);
        QCOMPARE(h.client->location()->id, u"harbor"_s);
        QVERIFY(h.client->subLocation());
        QVERIFY(!h.client->roomChangePending());
        if (cp > 0)
            QCOMPARE(h.commandsBeforeFence(), QStringList());
        return;
    }
    // The client moves at once and waits for the server's location.state.
    QCOMPARE(h.changeCount(), changes + 1);
    // All the local changes, from the new location to the emptied member lists, arrive with the
    // single notification counted above, so listeners do not see a half-finished move.
    QCOMPARE(h.client->location()->id, destination);
    QVERIFY(h.client->roomChangePending());
    QVERIFY(!h.client->subLocation());
    QVERIFY(h.client->locationMembers().isEmpty());
    QVERIFY(h.client->subLocationMembers().isEmpty());
    QVERIFY(!h.client->lastError());
    // The command is taken only after the local state has been checked, and no answer is delivered
    // here, so the checks above see the client's own move and not a server update.
    const auto payload = h.server.takeCommand(u"room.join"_s);
    QVERIFY(payload);
    QCOMPARE(QString::fromStdString(payload->dump()), sent);
}

void tst_GameClientWorld::selectLocationWithoutCurrentLocation()
{
    CharacterModel lost = GameSessionHarness::character();
    // The location id matches no known location, so the client is connected but stands nowhere.
    // connectAt() cannot be used here, because its location.state would supply a location.
    lost = CharacterModel{.id = lost.id,
                          .playerId = lost.playerId,
                          .name = lost.name,
                          .cp = 5,
                          .maxCp = 10,
                          .locationId = u"nowhere"_s};
    GameSessionHarness h;
    QVERIFY(h.setUp({.initialCharacter = lost}));
    QVERIFY(h.connect());
    QVERIFY(!h.client->location());
    // From the harbor the cave is refused without a target, yet here it is sent: with no current
    // location there are no neighbours to check against, and the player would otherwise have no
    // way back onto the map.
    h.client->selectLocation(GameSessionHarness::location(u"cave"_s));
    QVERIFY(h.server.takeCommand(u"room.join"_s));
}

void tst_GameClientWorld::commandsWaitForTheRoomChange()
{
    GameSessionHarness h;
    QVERIFY(connectAt(h));
    h.client->selectLocation(GameSessionHarness::location(u"field"_s));
    QVERIFY(h.server.takeCommand(u"room.join"_s));

    // Every command under the send guard is dropped until the location.state.
    const TargetModel wolf = GameSessionHarness::location(u"harbor"_s).targets.first();
    // Both commands are made while the room change is pending. With a client in a settled
    // location, selecting this same first target sends target.select, as selectTargetAndLeave()
    // shows.
    h.client->selectTarget(wolf);
    h.client->syncQuests();
    // The answer for the field ends the pending state. It also triggers the quest sync of the
    // arrival, which has to be told apart from the one requested and dropped above.
    QVERIFY(h.deliver(u"location.state"_s,
                      {{"location", GameSessionHarness::locationJson(u"field"_s)}}));
    QVERIFY(!h.client->roomChangePending());
    // An unset time becomes an invalid QDateTime, so a missing value fails the comparison without
    // an empty optional being read.
    QCOMPARE(h.client->locationChatStartedAt().value_or(QDateTime()), defaultEventTime());
    // Only the quest sync of the arrival.
    QVERIFY(h.server.takeCommand(u"quest.sync"_s));
    // One quest.sync has already been taken, so a second one here would mean that the earlier call
    // was queued or sent during the room change. A leftover target.select would show up in the
    // same way.
    QCOMPARE(h.commandsBeforeFence(), QStringList());
}

// The travel moves the client before the server answers, so the confirming location.state
// names the location already shown; the quests that depend on the location are synced once
// all the same, when the server confirms a location other than the one the travel left.
void tst_GameClientWorld::arrivalSyncsQuestsOnce_data()
{
    // Both confirmed locations differ from the harbor, where the travel began. That is the
    // comparison that counts: measured against the field, already shown by the client, the first
    // row would look like no arrival at all.
    QTest::addColumn<QString>("confirmed");
    QTest::newRow("the destination") << u"field"_s;
    QTest::newRow("another location") << u"cave"_s;
}

void tst_GameClientWorld::arrivalSyncsQuestsOnce()
{
    QFETCH(QString, confirmed);
    GameSessionHarness h;
    QVERIFY(connectAt(h));
    h.client->selectLocation(GameSessionHarness::location(u"field"_s));
    QVERIFY(h.server.takeCommand(u"room.join"_s));
    // In the second row the server answers with the cave although the client asked for the field.
    // The server's word wins, and the client's provisional location is replaced.
    QVERIFY(h.deliver(u"location.state"_s,
                      {{"location", GameSessionHarness::locationJson(confirmed)}}));
    QCOMPARE(h.client->location()->id, confirmed);
    QVERIFY(h.server.takeCommand(u"quest.sync"_s));
    QCOMPARE(h.commandsBeforeFence(), QStringList());

    // A later state of the same location is no arrival.
    QVERIFY(h.deliver(u"location.state"_s,
                      {{"location", GameSessionHarness::locationJson(confirmed)}}));
    QCOMPARE(h.commandsBeforeFence(), QStringList());
}

// --- Location and sub-location state -------------------------------------------------------

void tst_GameClientWorld::locationState()
{
    GameSessionHarness h;
    QVERIFY(connectAt(h));
    QVERIFY(enter(h, u"sl-herb"_s, {{"members", members({"p-3"})}}));
    // One minute after the state that connectAt() delivered, so a chat start time that was wrongly
    // reset could be told from the original one.
    const QDateTime later = defaultEventTime().addSecs(60);

    // The location already shown, no change pending: members and the list entry refresh,
    // the room stays, and no quest sync goes out.
    Json renamed = GameSessionHarness::locationJson(u"harbor"_s);
    // Only the name differs while the id stays "harbor", so the client must treat this as fresh
    // data for the same place and not as a move.
    renamed["name"] = "新しい港";
    QVERIFY(h.deliver(u"location.state"_s, {{"location", renamed}, {"members", members({"p-4"})}},
                      {}, later));
    QCOMPARE(h.client->location()->name, u"新しい港"_s);
    QCOMPARE(h.client->locations().first().name, u"新しい港"_s);
    // Still three entries: the harbor's record was replaced in its place at the front of the list,
    // not appended as a second one.
    QCOMPARE(h.client->locations().size(), 3);
    QCOMPARE(memberIds(h.client->locationMembers()), QStringList{u"p-4"_s});
    QCOMPARE(h.client->subLocation()->id, u"sl-herb"_s);
    QCOMPARE(memberIds(h.client->subLocationMembers()), QStringList{u"p-3"_s});
    // The chat of a location starts with the arrival there. A refresh of the same location keeps
    // the first time, while locationStateOfAnotherLocation() shows a real move taking over the
    // later one.
    QCOMPARE(h.client->locationChatStartedAt().value_or(QDateTime()), defaultEventTime());

    // Without a location object, nothing but the notification.
    const int changes = h.changeCount();
    // The location is a plain string here, not an object. The empty members list beside it must
    // not be applied either, so p-4 is still present afterwards.
    QVERIFY(h.deliver(u"location.state"_s, {{"location", "harbor"}, {"members", members({})}}));
    QCOMPARE(h.changeCount(), changes + 1);
    QCOMPARE(memberIds(h.client->locationMembers()), QStringList{u"p-4"_s});
    QCOMPARE(h.commandsBeforeFence(), QStringList());
}

void tst_GameClientWorld::locationStateOfAnotherLocation()
{
    GameSessionHarness h;
    QVERIFY(connectAt(h));
    QVERIFY(enter(h, u"sl-herb"_s, {{"members", members({"p-3"})}}));
    // A running collection is set up so that the move has something to end. The server sends no
    // cancellation; the change of location alone stops it.
    QVERIFY(h.deliver(u"collection.started"_s));
    const QDateTime later = defaultEventTime().addSecs(60);

    // Unlike the field and the cave, the island is not in the client's list of locations. It can
    // still become the current location, because the state carries its full record.
    Json island = GameSessionHarness::locationJson(u"island"_s);
    QVERIFY(h.deliver(u"location.state"_s, {{"location", island}, {"members", members({"p-5"})}},
                      {}, later));
    QCOMPARE(h.client->location()->id, u"island"_s);
    // A location missing from the list is not added to it.
    QCOMPARE(h.client->locations().size(), 3);
    QCOMPARE(memberIds(h.client->locationMembers()), QStringList{u"p-5"_s});
    QVERIFY(!h.client->subLocation());
    QVERIFY(h.client->subLocationMembers().isEmpty());
    QVERIFY(!h.client->shop());
    QVERIFY(!h.client->collecting());
    QCOMPARE(h.client->locationChatStartedAt().value_or(QDateTime()), later);
    QVERIFY(h.server.takeCommand(u"quest.sync"_s));
}

void tst_GameClientWorld::subLocationState()
{
    GameSessionHarness h;
    QVERIFY(connectAt(h));
    // Fills the quest dialogue and raises its counter before the room is entered, so that clearing
    // it can be observed. The counter is read afterwards for comparison.
    QVERIFY(h.deliver(
        u"quest.updated"_s,
        {{"dialogue", {"こんにちは"}}, {"quest_id", "q-1"}, {"sub_location_id", "sl-herb"}}));
    QVERIFY(h.deliver(u"collection.started"_s));
    const qint64 dialogueCounter = h.client->questDialogueCounter();

    // This record brings its own collection point with 1 remaining and its own chest. The payload
    // below competes with the first through a valid object and with the second through a malformed
    // value.
    Json subLocation = GameSessionHarness::subLocationJson(
        u"sl-herb"_s, u"shop"_s,
        {{"collection", collectionPoint({{"remaining_quantity", 1}})}, {"chest", chestPoint()}});
    // Valid and malformed fields are mixed in one event: the text values for chest and bazaar and
    // the number 7 among the members are skipped one by one, without the rest of the payload being
    // rejected.
    QVERIFY(
        h.deliver(u"sublocation.state"_s,
                  {{"sub_location", subLocation},
                   {"collection", collectionPoint({{"remaining_quantity", 7}})},
                   {"chest", "not an object"},
                   {"shop", {{"location_id", "harbor"}, {"kind", "general"}, {"name", "道具屋"}}},
                   {"bazaar", "not an object"},
                   {"members", {members({"p-3"}).front(), 7}},
                   {"quest", {{"selected_title_id", "t-1"}}}}));

    QCOMPARE(h.client->subLocation()->id, u"sl-herb"_s);
    // The payload's collection point replaces the sub-location's own; the chest stays.
    QCOMPARE(h.client->subLocation()->collection->remainingQuantity, 7);
    QCOMPARE(h.client->subLocation()->chest->id, u"chest-1"_s);
    QCOMPARE(h.client->shop()->name, u"道具屋"_s);
    QVERIFY(!h.client->bazaar());
    QVERIFY(!h.client->bankState());
    QCOMPARE(memberIds(h.client->subLocationMembers()), QStringList{u"p-3"_s});
    QVERIFY(!h.client->collecting());
    QCOMPARE(h.client->questState()->selectedTitleId, u"t-1"_s);
    // The quest dialogue of the previous room is cleared.
    QVERIFY(h.client->questDialogueLines().isEmpty());
    // Clearing the dialogue counts as a change of its own, so the counter rises by one although no
    // new lines arrived.
    QCOMPARE(h.client->questDialogueCounter(), dialogueCounter + 1);

    // Without a sub-location object nothing changes.
    QVERIFY(h.deliver(u"sublocation.state"_s, {{"shop", Json::object()}}));
    QCOMPARE(h.client->shop()->name, u"道具屋"_s);
}

void tst_GameClientWorld::subLocationEnteredAndUnavailable_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("message");  // "<unchanged>" when no message is set
    QTest::addColumn<bool>("left");

    const QString unchanged = u"<unchanged>"_s;
    QTest::newRow("forced entry") << u"sublocation.entered"_s
                                  << QByteArray(R"({"forced":true,"message":"オオカミに襲われた"})")
                                  << u"オオカミに襲われた"_s << false;
    QTest::newRow("forced entry, no message")
        << u"sublocation.entered"_s << QByteArray(R"({"forced":true})")
        << u"アクティブなモンスターに襲われました"_s << false;
    // The flag must be a JSON boolean. The text "true" does not count, so the message beside it is
    // not shown.
    QTest::newRow("forced as a text")
        << u"sublocation.entered"_s << QByteArray(R"({"forced":"true","message":"x"})") << unchanged
        << false;
    // This event takes the client out of the sub-location in all three of its rows; they differ
    // only in what happens to the message.
    QTest::newRow("unavailable") << u"sublocation.unavailable"_s << QByteArray("{}")
                                 << u"モンスターが姿を消した"_s << true;
    QTest::newRow("unavailable with message")
        << u"sublocation.unavailable"_s << QByteArray(R"({"message":"去っていった"})")
        << u"去っていった"_s << true;
    // An exhausted sub-location closes quietly: the supplied text "x" is not shown, and the
    // message that was there before is cleared as well.
    QTest::newRow("exhausted") << u"sublocation.unavailable"_s
                               << QByteArray(R"({"exhausted":true,"message":"x"})") << kNone
                               << true;
}

void tst_GameClientWorld::subLocationEnteredAndUnavailable()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, payload);
    QFETCH(QString, message);
    QFETCH(bool, left);

    GameSessionHarness h;
    QVERIFY(connectAt(h));
    QVERIFY(enter(h, u"sl-wolf"_s));
    // The earlier message separates the cases: it must survive an entry that is not forced, be
    // replaced by a new text, or be gone after an exhausted room.
    h.client->showError(u"前の知らせ"_s);
    const qint64 counter = h.client->messageCounter();

    QVERIFY(h.deliver(type, jsonOf(payload), subLocationScope(u"sl-wolf"_s)));
    if (message == u"<unchanged>") {
        // The counter is compared instead of the text, which also catches a message that was set
        // again with the same wording.
        QCOMPARE(h.client->messageCounter(), counter);
    } else {
        QCOMPARE(textOrNone(h.client->lastError()), message);
    }
    QCOMPARE(!h.client->subLocation(), left);
}

void tst_GameClientWorld::roomLeft_data()
{
    QTest::addColumn<QString>("scope");
    QTest::addColumn<bool>("keepsSubLocation");
    QTest::addColumn<bool>("keepsLocation");

    QTest::newRow("sub-location") << u"sublocation"_s << false << true;
    // Leaving the location takes the sub-location with it, since that lies inside it. The reverse
    // does not hold: the row above leaves only the inner room.
    QTest::newRow("location") << u"location"_s << false << false;
    QTest::newRow("other scope") << u"party"_s << true << true;
}

void tst_GameClientWorld::roomLeft()
{
    QFETCH(QString, scope);
    QFETCH(bool, keepsSubLocation);
    QFETCH(bool, keepsLocation);

    GameSessionHarness h;
    QVERIFY(connectAt(h));
    QVERIFY(
        enter(h, u"sl-herb"_s, {{"shop", {{"name", "道具屋"}}}, {"members", members({"p-3"})}}));
    // Gives the client a collection result, which belongs to the sub-location and has to go when
    // that is left.
    QVERIFY(h.deliver(u"collection.completed"_s, {{"quantity", 1}}));

    // Both room ids are filled in for all three rows, so the type alone decides what is left. With
    // the type "party" the matching ids must have no effect.
    EventScope eventScope{.type = scope, .locationId = u"harbor"_s, .subLocationId = u"sl-herb"_s};
    QVERIFY(h.deliver(u"room.left"_s, {}, eventScope));
    QCOMPARE(h.client->subLocation().has_value(), keepsSubLocation);
    // Only the leave of the sub-location forgets its shop.
    QCOMPARE(h.client->shop().has_value(), scope != u"sublocation");
    QCOMPARE(h.client->subLocationMembers().size(), keepsSubLocation ? 1 : 0);
    QCOMPARE(h.client->collectionResult().has_value(), keepsSubLocation);
    QCOMPARE(h.client->location().has_value(), keepsLocation);
    // The two members are p-1 and p-2 from connectAt(); p-3 is counted apart, in the list of the
    // sub-location.
    QCOMPARE(h.client->locationMembers().size(), keepsLocation ? 2 : 0);
}

void tst_GameClientWorld::presence_data()
{
    QTest::addColumn<QString>("scopeType");
    QTest::addColumn<QString>("roomId");
    QTest::addColumn<QString>("locationMembers");
    QTest::addColumn<QString>("subLocationMembers");

    // The update replaces the list of the matching room: p-1 and p-2 give way to p-9 and are not
    // merged with it. The other room's list is untouched.
    QTest::newRow("this location") << u"location"_s << u"harbor"_s << u"p-9"_s << u"p-3"_s;
    QTest::newRow("another location") << u"location"_s << u"field"_s << u"p-1,p-2"_s << u"p-3"_s;
    QTest::newRow("this sub-location")
        << u"sublocation"_s << u"sl-herb"_s << u"p-1,p-2"_s << u"p-9"_s;
    QTest::newRow("another sub-location")
        << u"sublocation"_s << u"sl-wolf"_s << u"p-1,p-2"_s << u"p-3"_s;
}

void tst_GameClientWorld::presence()
{
    QFETCH(QString, scopeType);
    QFETCH(QString, roomId);
    QFETCH(QString, locationMembers);
    QFETCH(QString, subLocationMembers);

    GameSessionHarness h;
    QVERIFY(connectAt(h));
    QVERIFY(enter(h, u"sl-herb"_s, {{"members", members({"p-3"})}}));
    // The room id goes into the scope that fits the row's type. The client has to compare both
    // with where it stands, since an update for a room it is not in must be ignored.
    const EventScope scope =
        scopeType == u"location" ? locationScope(roomId) : subLocationScope(roomId);
    QVERIFY(h.deliver(u"presence.updated"_s, {{"members", members({"p-9"})}}, scope));
    QCOMPARE(memberIds(h.client->locationMembers()).join(u','), locationMembers);
    QCOMPARE(memberIds(h.client->subLocationMembers()).join(u','), subLocationMembers);
}

void tst_GameClientWorld::selectTargetAndLeave()
{
    GameSessionHarness h;
    QVERIFY(connectAt(h, artisan(0)));
    const QList<TargetModel> targets = GameSessionHarness::location(u"harbor"_s).targets;

    // No CP: no target is entered.
    QCOMPARE(h.outcome([&] { h.client->selectTarget(targets.at(0)); }), kSilent);

    // Leaving needs a sub-location but no CP; it clears the results without notifying.
    QCOMPARE(h.outcome([&] { h.client->leaveSubLocation(); }), kSilent);
    QVERIFY(enter(h, u"sl-herb"_s));
    // A quantity of 0 still produces a result text, and so does a chest completed with no payload.
    // Both results are therefore set before the leave, and their absence afterwards means
    // something.
    QVERIFY(h.deliver(u"collection.completed"_s, {{"quantity", 0}}));
    QVERIFY(h.deliver(u"chest.completed"_s));
    const int changes = h.changeCount();
    h.client->leaveSubLocation();
    QCOMPARE(h.changeCount(), changes);
    QVERIFY(!h.client->collectionResult());
    QVERIFY(!h.client->chestResult());
    const auto leave = h.server.takeCommand(u"room.leave"_s);
    QVERIFY(leave);
    // Leaving names just the kind of room and no id.
    QCOMPARE(QString::fromStdString(leave->dump()), uR"({"scope":"sublocation"})"_s);

    // A second session is needed because the first character has 0 CP and could not select a
    // target whatever its state.
    GameSessionHarness living;
    QVERIFY(connectAt(living));
    QCOMPARE(living.outcome([&] { living.client->selectTarget(targets.at(2)); }),
             kSilent);  // closed
    living.client->selectTarget(targets.at(0));
    const auto select = living.server.takeCommand(u"target.select"_s);
    QVERIFY(select);
    QCOMPARE(QString::fromStdString(select->dump()), uR"({"target_id":"t-wolf"})"_s);
}

// --- Collection ----------------------------------------------------------------------------

void tst_GameClientWorld::startCollection_data()
{
    QTest::addColumn<QByteArray>("point");  // "" for a sub-location without one
    QTest::addColumn<QString>("toolSlot");
    QTest::addColumn<qint64>("cp");
    QTest::addColumn<bool>("collectingAlready");
    QTest::addColumn<QString>("result");

    // Points travel through the table as JSON text and are parsed again in startCollection(). An
    // empty byte array can then stand for a sub-location without a point.
    const QByteArray ready = QByteArray::fromStdString(collectionPoint().dump());
    const auto with = [](Json fields) {
        return QByteArray::fromStdString(collectionPoint(fields).dump());
    };
    const QString tool = u"artisan_gathering_tool"_s;

    QTest::newRow("sent") << ready << tool << 50LL << false << kCollectionSent;
    QTest::newRow("no point") << QByteArray() << tool << 50LL << false
                              << u"収集地点が出現していません"_s;
    QTest::newRow("not available")
        << with({{"available", false}}) << tool << 50LL << false << u"収集地点が出現していません"_s;
    QTest::newRow("depleted") << with({{"remaining_quantity", 0}}) << tool << 50LL << false
                              << u"収集地点の資源が枯れています"_s;
    // The character has level 3 and the point asks for 4. The message names the required level,
    // not the one the character has.
    QTest::newRow("skill too low")
        << with({{"skill_level", 4}}) << tool << 50LL << false << u"採取Lv.4が必要です"_s;
    // The tool still carries the gathering skill, but it sits in the slot for mining, and the
    // client asks for both to fit.
    QTest::newRow("tool in another slot") << ready << u"artisan_mining_tool"_s << 50LL << false
                                          << u"対応する収集道具を装備してください"_s;
    // The slot is right here, but the point asks for a tool of the skill "logging" while the
    // sickle has "gathering". The message is the same as for a wrong slot.
    QTest::newRow("other tool required")
        << with({{"required_tool_skill_id", "logging"}}) << tool << 50LL << false
        << u"対応する収集道具を装備してください"_s;
    QTest::newRow("already collecting") << ready << tool << 50LL << true << u"すでに収集中です"_s;
    QTest::newRow("no CP") << ready << tool << 0LL << false << kSilent;
}

void tst_GameClientWorld::startCollection()
{
    QFETCH(QByteArray, point);
    QFETCH(QString, toolSlot);
    QFETCH(qint64, cp);
    QFETCH(bool, collectingAlready);
    QFETCH(QString, result);

    GameSessionHarness h;
    QVERIFY(connectAt(h, artisan(cp, toolSlot)));
    Json subLocation = GameSessionHarness::subLocationJson(u"sl-herb"_s, u"resource"_s);
    if (!point.isEmpty())
        subLocation["collection"] = jsonOf(point);
    QVERIFY(h.deliver(u"sublocation.state"_s, {{"sub_location", subLocation}}));
    // The collecting state is reached through the server's event and not by calling
    // startCollection() first, so no earlier command is left to disturb the outcome.
    if (collectingAlready)
        QVERIFY(h.deliver(u"collection.started"_s));
    // With a message already showing, the sent row can prove that starting a collection clears it.
    h.client->showError(u"前の知らせ"_s);

    QCOMPARE(h.outcome([&] { h.client->startCollection(); }), result);
    if (result == kCollectionSent) {
        QVERIFY(h.client->collecting());
        QVERIFY(!h.client->lastError());
    }
}

void tst_GameClientWorld::collectionEvents()
{
    GameSessionHarness h;
    QVERIFY(connectAt(h));
    QVERIFY(enter(h, u"sl-herb"_s));

    // Runs a full round from start to completion and returns the result text. Any step that goes
    // wrong gives "<failed>", which matches none of the expected texts; the lambda has a return
    // value, so it reports this way instead of through QVERIFY.
    const auto completed = [&](Json payload) {
        h.client->showError(u"前の知らせ"_s);
        if (!h.deliver(u"collection.started"_s) || !h.client->collecting()
            || !h.deliver(u"collection.completed"_s, std::move(payload)) || h.client->collecting()
            || h.client->lastError())
            return u"<failed>"_s;
        return textOrNone(h.client->collectionResult());
    };
    // The name is trimmed at both ends, including the full-width space in front of it, before it
    // is put into the sentence.
    QCOMPARE(completed({{"quantity", 2}, {"item", {{"name", "　薬草 "}}}}), u"薬草を収集した"_s);
    // A fractional quantity of 1.9 still counts as something collected, and an empty name is
    // replaced by the general word for material, as with a missing item in the next check.
    QCOMPARE(completed({{"quantity", 1.9}, {"item", {{"name", ""}}}}), u"素材を収集した"_s);
    QCOMPARE(completed({{"quantity", 3}}), u"素材を収集した"_s);
    // The quantity is decisive: with 0 the item's name is not used even though it is there.
    QCOMPARE(completed({{"quantity", 0}, {"item", {{"name", "薬草"}}}}), u"何も収集できなかった"_s);

    // A cancellation shows the server's message when there is one.
    QVERIFY(h.deliver(u"collection.started"_s));
    QVERIFY(h.deliver(u"collection.cancelled"_s, {{"message", "中断しました"}}));
    QVERIFY(!h.client->collecting());
    QVERIFY(!h.client->collectionResult());
    QCOMPARE(textOrNone(h.client->lastError()), u"中断しました"_s);
    // The previous cancellation left a message. The counter shows that an empty text neither
    // replaces nor repeats it.
    const qint64 counter = h.client->messageCounter();
    QVERIFY(h.deliver(u"collection.cancelled"_s, {{"message", ""}}));
    QCOMPARE(h.client->messageCounter(), counter);
}

// --- Chests --------------------------------------------------------------------------------

void tst_GameClientWorld::openChest_data()
{
    QTest::addColumn<QByteArray>("chest");  // "" for a sub-location without one
    QTest::addColumn<qint64>("cp");
    QTest::addColumn<bool>("openingAlready");
    QTest::addColumn<QString>("result");

    const QByteArray ready = QByteArray::fromStdString(chestPoint().dump());
    const auto with = [](Json fields) {
        return QByteArray::fromStdString(chestPoint(fields).dump());
    };

    // The best of the two lock-picking levels (1 and 4) counts.
    QTest::newRow("sent") << ready << 50LL << false << kChestSent;
    QTest::newRow("no chest") << QByteArray() << 50LL << false << u"宝箱が出現していません"_s;
    QTest::newRow("not available")
        << with({{"available", false}}) << 50LL << false << u"宝箱が出現していません"_s;
    QTest::newRow("opened") << with({{"remaining_quantity", 0}}) << 50LL << false
                            << u"宝箱は開錠済みです"_s;
    // One above the better of the character's two levels, 4, so neither entry for the skill is
    // enough.
    QTest::newRow("skill too low")
        << with({{"unlocking_skill_level", 5}}) << 50LL << false << u"開錠Lv.5が必要です"_s;
    // A second attempt is refused with a message, whereas the attempt without CP in the next row
    // is dropped without one.
    QTest::newRow("already opening") << ready << 50LL << true << u"すでに宝箱を開錠中です"_s;
    QTest::newRow("no CP") << ready << 0LL << false << kSilent;
}

void tst_GameClientWorld::openChest()
{
    QFETCH(QByteArray, chest);
    QFETCH(qint64, cp);
    QFETCH(bool, openingAlready);
    QFETCH(QString, result);

    GameSessionHarness h;
    QVERIFY(connectAt(h, artisan(cp)));
    Json subLocation = GameSessionHarness::subLocationJson(u"sl-chest"_s, u"resource"_s);
    if (!chest.isEmpty())
        subLocation["chest"] = jsonOf(chest);
    QVERIFY(h.deliver(u"sublocation.state"_s, {{"sub_location", subLocation}}));
    if (openingAlready)
        QVERIFY(h.deliver(u"chest.started"_s));
    h.client->showError(u"前の知らせ"_s);

    // For a refusal the outcome is the message itself, so the text placed before the call must
    // have been replaced. For a sent command the checks below expect it to remain.
    QCOMPARE(h.outcome([&] { h.client->openChest(); }), result);
    if (result == kChestSent) {
        QVERIFY(h.client->chestOpening());
        QVERIFY(!h.client->chestResult());
        // Opening a chest leaves the last message as it was.
        QCOMPARE(textOrNone(h.client->lastError()), u"前の知らせ"_s);
    }
}

void tst_GameClientWorld::chestCompleted_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("result");
    QTest::addColumn<qint64>("traps");

    // Silver is shown with a thousands separator, 1500 as 1,500, and joined to the item in one
    // sentence. The quantity of 2 does not appear in the text, and the trap gets a line of its
    // own.
    QTest::newRow("item, silver and a CP trap")
        << QByteArray(R"({"quantity":2,"silver":1500,"trap_cp_damage":5,"item":{"name":"鉄の鍵"}})")
        << u"鉄の鍵と1,500 Sを宝箱から取得しました\n罠が発動し、CPが5減少しました"_s << 1LL;
    QTest::newRow("nothing") << QByteArray("{}") << u"宝箱からは何も見つかりませんでした"_s << 0LL;
    QTest::newRow("silver only") << QByteArray(R"({"silver":80})")
                                 << u"80 Sを宝箱から取得しました"_s << 0LL;
    QTest::newRow("item without a record")
        << QByteArray(R"({"quantity":1})") << u"アイテムを宝箱から取得しました"_s << 0LL;
    QTest::newRow("item with an empty name")
        << QByteArray(R"({"quantity":1,"item":{"name":""}})") << u"を宝箱から取得しました"_s << 0LL;
    // The damage 3.7 is cut to 3; rounding would give 4. Two traps add two lines but raise the
    // counter only once, so it counts completions with a trap and not single traps.
    QTest::newRow("both traps")
        << QByteArray(R"({"trap_cp_damage":3.7,"trap_poison_damage":2})")
        << u"宝箱からは何も見つかりませんでした\n罠が発動し、CPが3減少しました\n罠が発動し、毒を受けました"_s
        << 1LL;
}

void tst_GameClientWorld::chestCompleted()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, result);
    QFETCH(qint64, traps);

    GameSessionHarness h;
    QVERIFY(connectAt(h));
    QVERIFY(enter(h, u"sl-chest"_s));
    QVERIFY(h.deliver(u"chest.started"_s));
    QVERIFY(h.client->chestOpening());
    // A message is placed after the start, so its absence below is the work of the completion.
    h.client->showError(u"前の知らせ"_s);

    QVERIFY(h.deliver(u"chest.completed"_s, jsonOf(payload)));
    QVERIFY(!h.client->chestOpening());
    QCOMPARE(textOrNone(h.client->chestResult()), result);
    QCOMPARE(h.client->chestTrapCounter(), traps);
    QVERIFY(!h.client->lastError());

    // A second round in the same session: the result of the completed chest must not remain
    // visible once the next one is cancelled.
    QVERIFY(h.deliver(u"chest.started"_s));
    QVERIFY(h.deliver(u"chest.cancelled"_s, {{"message", "逃げられた"}}));
    QVERIFY(!h.client->chestOpening());
    QVERIFY(!h.client->chestResult());
    QCOMPARE(textOrNone(h.client->lastError()), u"逃げられた"_s);
}

void tst_GameClientWorld::pointUpdates()
{
    GameSessionHarness h;
    QVERIFY(connectAt(h));
    // Outside a sub-location an update changes nothing.
    QVERIFY(h.deliver(u"collection.updated"_s, collectionPoint()));
    QVERIFY(!h.client->subLocation());

    // The sub-location brings both a collection point and a chest, with the ids herb-1 and
    // chest-1, which the updates below have to match.
    Json subLocation = GameSessionHarness::subLocationJson(
        u"sl-herb"_s, u"resource"_s, {{"collection", collectionPoint()}, {"chest", chestPoint()}});
    QVERIFY(h.deliver(u"sublocation.state"_s, {{"sub_location", subLocation}}));
    // Keeps a copy as a screen would. It is compared at the end to show that an update builds a
    // new record and does not write into one that is shared.
    const SubLocationModel before = *h.client->subLocation();

    // The payload is the point itself and not an object wrapped in a "collection" key. The default
    // id herb-1 is that of the point in the room, so the update applies.
    QVERIFY(h.deliver(u"collection.updated"_s, collectionPoint({{"remaining_quantity", 2}})));
    QVERIFY(h.deliver(u"chest.updated"_s, chestPoint({{"available", false}})));
    QCOMPARE(h.client->subLocation()->collection->remainingQuantity, 2);
    QVERIFY(!h.client->subLocation()->chest->available);
    QCOMPARE(h.client->subLocation()->name, before.name);
    // The record a screen kept is not changed.
    QCOMPARE(before.collection->remainingQuantity, 5);

    // Another point, or one without an id, is ignored.
    QVERIFY(h.deliver(u"collection.updated"_s,
                      collectionPoint({{"id", "herb-2"}, {"remaining_quantity", 9}})));
    // An empty id matches nothing and is not taken to mean the current chest. The quantity 9
    // occurs nowhere else, so it would reveal an update applied by mistake.
    QVERIFY(h.deliver(u"chest.updated"_s, chestPoint({{"id", ""}, {"remaining_quantity", 9}})));
    QCOMPARE(h.client->subLocation()->collection->remainingQuantity, 2);
    QCOMPARE(h.client->subLocation()->chest->remainingQuantity, 1);
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include has to follow
// the class, because Q_OBJECT is used in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_GameClientWorld)
#include "tst_game_client_world.moc"
