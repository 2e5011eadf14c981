/*
 * Checks how locations and what they contain (targets, rooms with their NPC, collection point and
 * chest, announcements) are read from JSON. Two tests compare the values of full fixtures, and a
 * table judges readability by record name and text. Small helpers supply texts that already hold
 * the required keys, so that a row can add the one value it is about. The remaining tests cover
 * when a location counts as a dungeon and which defaults missing keys receive; these differ
 * between the records.
 */
#include "features/game/data/world_models.h"

#include "support/read_record.h"

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Whether a record of the named kind can be read from `text`.
bool readable(const QString &record, const QByteArray &text)
{
    // The lambdas turn results of different types into bool so that one map can hold them all. It
    // is static, so it is built once and not for each row.
    static const QMap<QString, std::function<bool(const QByteArray &)>> factories = {
        {u"location"_s, [](const QByteArray &t) { return bool(readRecord<LocationModel>(t)); }},
        {u"target"_s, [](const QByteArray &t) { return bool(readRecord<TargetModel>(t)); }},
        {u"sub-location"_s,
         [](const QByteArray &t) { return bool(readRecord<SubLocationModel>(t)); }},
        {u"npc"_s, [](const QByteArray &t) { return bool(readRecord<NPCModel>(t)); }},
        {u"collection"_s,
         [](const QByteArray &t) { return bool(readRecord<CollectionPointModel>(t)); }},
        {u"chest"_s, [](const QByteArray &t) { return bool(readRecord<ChestPointModel>(t)); }},
        {u"announcement"_s,
         [](const QByteArray &t) { return bool(readRecord<AnnouncementModel>(t)); }},
    };
    // An unknown name yields an empty function, and calling it throws std::bad_function_call; a
    // new kind must be added to the map before a row can use it.
    return factories.value(record)(text);
}

// A location with only the keys it cannot do without, followed by `extra` keys.
QByteArray location(const QByteArray &extra = {})
{
    // The object is left open here and closed on return, so extra must be bare keys and values
    // without braces or a leading comma. For example, "member_count":null becomes the last key of
    // the object.
    QByteArray text = R"({"id":"town","name":"町","description":"d")";
    if (!extra.isEmpty())
        text += ',' + extra;
    return text + '}';
}

// The closing brace is missing on purpose: users append either the brace alone or a comma, more
// keys and the brace. Used as it stands it is not valid JSON.
const QByteArray kSubLocation =
    R"({"id":"s","location_id":"l","target_id":"t","name":"部屋","activity_type":"battle")";

}  // namespace

class TestWorldModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fullLocationList()
    {
        const Json sample = testDataJson(u"locations.json"_s);
        // The list is read from the locations key of the fixture object. It is the strict kind, so
        // one unreadable location would fail the whole read and not merely shorten the list.
        const auto locations = reader::strictList<LocationModel>(sample, "locations");
        QCOMPARE(locations.size(), 2);

        const LocationModel &town = locations.at(0);
        QCOMPARE(town.id, u"harbor-town"_s);
        QCOMPARE(town.name, u"港町ミルナ"_s);
        QCOMPARE(town.regionId, u"south-coast"_s);
        QCOMPARE(town.regionName, u"南海岸"_s);
        QCOMPARE(town.neighborLocationIds, QStringList({u"old-road"_s, u"lighthouse"_s}));
        // The position may be unset, as it is for the second location, so it is verified before
        // its coordinates are read.
        QVERIFY(town.mapPosition);
        QCOMPARE(town.mapPosition->x, 0.25);
        QCOMPARE(town.mapPosition->y, 1.0);
        QVERIFY(!town.isDungeon());
        QCOMPARE(town.targets.size(), 2);
        QCOMPARE(town.targets.at(0).targetType, u"monster"_s);
        QCOMPARE(town.targets.at(0).subLocationId, u"sl-wolf"_s);
        // A target without a destination leaves it unset instead of giving an empty text, so
        // callers must test it before use.
        QVERIFY(!town.targets.at(0).destinationLocationId);
        QVERIFY(town.targets.at(0).available);
        // Wrapping the expected text gives both sides the same type and checks in one step that
        // the destination is set and what it holds.
        QCOMPARE(town.targets.at(1).destinationLocationId, std::optional(u"old-road"_s));
        QVERIFY(!town.targets.at(1).available);
        QCOMPARE(town.announcements.size(), 1);
        QCOMPARE(town.announcements.at(0).title, u"メンテナンスのお知らせ"_s);
        QCOMPARE(town.announcements.at(0).body, u"明日10時から"_s);

        const LocationModel &floor = locations.at(1);
        QVERIFY(floor.isDungeon());
        QCOMPARE(floor.dungeonFloorNumber, qint64(2));
        QCOMPARE(floor.regionId, u"elte-region"_s);
        QCOMPARE(floor.regionName, u"エルテ地方"_s);
        QVERIFY(!floor.mapPosition);
    }

    void fullSubLocation()
    {
        const auto room = SubLocationModel::fromJson(testDataJson(u"sub_location.json"_s));
        QCOMPARE(room.targetId, u"t-smith"_s);
        QCOMPARE(room.activityType, u"shop"_s);
        QVERIFY(room.available);
        QCOMPARE(room.backgroundId, u"bg-smithy"_s);

        // The NPC, the collection point and the chest are each optional in a room, so each is
        // verified before its fields are read.
        QVERIFY(room.npc);
        QCOMPARE(room.npc->imageId, u"npc-smith"_s);
        QCOMPARE(room.npc->dialogue, QStringList({u"いらっしゃい"_s, u"何か用か？"_s}));
        QCOMPARE(room.npc->menu.size(), 2);
        QCOMPARE(room.npc->menu.at(0).id, u"talk"_s);
        QVERIFY(room.npc->menu.at(0).enabled);
        // The two menu entries differ in their enabled flag, which shows that a disabled entry
        // stays in the list instead of being dropped.
        QVERIFY(!room.npc->menu.at(1).enabled);
        QCOMPARE(room.npc->questIds, QStringList({u"q-ore"_s}));

        QVERIFY(room.collection);
        QCOMPARE(room.collection->skillId, u"mining"_s);
        QCOMPARE(room.collection->requiredToolSkillId, u"mining"_s);
        QCOMPARE(room.collection->skillLevel, qint64(2));
        QCOMPARE(room.collection->difficulty, qint64(1));
        QCOMPARE(room.collection->remainingQuantity, qint64(4));
        QVERIFY(room.collection->available);

        QVERIFY(room.chest);
        QCOMPARE(room.chest->unlockingSkillName, u"解錠"_s);
        QCOMPARE(room.chest->unlockingSkillLevel, qint64(3));
        QVERIFY(!room.chest->available);
    }

    // Required and validated keys fail the record; lists of the lenient kind skip entries.
    void readability_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("expected");

        // Proves that the helper text reads without additions. The rows built on it rely on this:
        // a failure there must come from the added key.
        QTest::newRow("minimal location") << u"location"_s << location() << true;
        QTest::newRow("location without description")
            << u"location"_s << QByteArray(R"({"id":"town","name":"町"})") << false;
        // A required key of the wrong type fails just like a missing one.
        QTest::newRow("location with numeric description")
            << u"location"_s << QByteArray(R"({"id":"town","name":"町","description":5})") << false;
        // A member count must be whole, so 3.5 is refused and not cut to 3. Null in the next row
        // passes as if the key were absent.
        QTest::newRow("member_count with a fraction")
            << u"location"_s << location(R"("member_count":3.5)") << false;
        QTest::newRow("member_count null")
            << u"location"_s << location(R"("member_count":null)") << true;
        QTest::newRow("location without name")
            << u"location"_s << QByteArray(R"({"id":"town","description":"d"})") << false;
        // Targets are read strictly, so one stray element fails the location. Announcements and
        // neighbour ids further down tolerate stray elements.
        QTest::newRow("target entry that is not an object")
            << u"location"_s << location(R"("targets":[1])") << false;
        // The target has its id, name and target type, so the missing activity type alone fails
        // it, and the location with it.
        QTest::newRow("target without activity type")
            << u"location"_s
            << location(R"("targets":[{"id":"t","name":"n","target_type":"monster"}])") << false;
        QTest::newRow("targets not a list")
            << u"location"_s << location(R"("targets":{})") << false;
        QTest::newRow("announcement entry that is not an object")
            << u"location"_s << location(R"("announcements":[1,{"id":"a"}])") << true;
        QTest::newRow("neighbour that is not a text")
            << u"location"_s << location(R"("neighbor_location_ids":[1,"x"])") << true;
        // A position that is a list or a text does not fail the location. Once it is an object its
        // coordinates are checked, and a text for x fails.
        QTest::newRow("map position is a list")
            << u"location"_s << location(R"("map_position":[1,2])") << true;
        QTest::newRow("map position is a text")
            << u"location"_s << location(R"("map_position":"0,0")") << true;
        QTest::newRow("map position x is a text")
            << u"location"_s << location(R"("map_position":{"x":"1"})") << false;
        QTest::newRow("floor number with a fraction")
            << u"location"_s << location(R"("dungeon_floor_number":1.5)") << false;

        // The keys a target requires are all present, so the text in place of the flag is the sole
        // cause of failure.
        QTest::newRow("target available is a text")
            << u"target"_s
            << QByteArray(
                   R"({"id":"t","name":"n","target_type":"x","activity_type":"y","available":"yes"})")
            << false;

        QTest::newRow("minimal sub-location") << u"sub-location"_s << kSubLocation + '}' << true;
        // The text is written out in full because the helper constant already includes the target
        // id that has to be missing here.
        QTest::newRow("sub-location without target id")
            << u"sub-location"_s
            << QByteArray(R"({"id":"s","location_id":"l","name":"部屋","activity_type":"battle"})")
            << false;
        // An NPC that is no object is tolerated, but in the next row an NPC object with a numeric
        // name fails the whole room.
        QTest::newRow("npc is a text")
            << u"sub-location"_s << kSubLocation + R"(,"npc":"ゴルド"})" << true;
        QTest::newRow("bad npc fails the room")
            << u"sub-location"_s << kSubLocation + R"(,"npc":{"name":3}})" << false;

        QTest::newRow("menu label is a number")
            << u"npc"_s << QByteArray(R"({"menu":[{"id":"talk","label":1}]})") << false;
        // An empty object does not pass for an empty list: the menu must be a list if it is
        // present.
        QTest::newRow("menu is an object") << u"npc"_s << QByteArray(R"({"menu":{}})") << false;

        QTest::newRow("collection description is a number")
            << u"collection"_s << QByteArray(R"({"description":1})") << false;
        QTest::newRow("collection stock is a text")
            << u"collection"_s << QByteArray(R"({"stock_quantity":"3"})") << false;
        // Stock is read less strictly than the member count or floor number of a location: a
        // fraction passes here, though the text "3" does not.
        QTest::newRow("collection stock with a fraction")
            << u"collection"_s << QByteArray(R"({"stock_quantity":3.5})") << true;
        QTest::newRow("chest stock is a text")
            << u"chest"_s << QByteArray(R"({"stock_quantity":"3"})") << false;

        // Dates need to be texts but need not parse. The number in the next row fails even though
        // its digits resemble a date.
        QTest::newRow("announcement with unparsable dates")
            << u"announcement"_s << QByteArray(R"({"published_at":"soon","expires_at":"later"})")
            << true;
        QTest::newRow("announcement date is a number")
            << u"announcement"_s << QByteArray(R"({"published_at":20250101})") << false;
        // The text "true" is not converted to a flag.
        QTest::newRow("announcement enabled is a text")
            << u"announcement"_s << QByteArray(R"({"enabled":"true"})") << false;
    }

    void readability()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, text);
        QFETCH(bool, expected);
        QCOMPARE(readable(record, text), expected);
    }

    // The extra column holds keys to add to the minimal location, not a complete text. Absent,
    // null and empty all mean that there is no parent, so a location is a dungeon just when the
    // parent id holds a text.
    void isDungeon_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<bool>("expected");
        QTest::newRow("absent") << QByteArray() << false;
        QTest::newRow("null") << QByteArray(R"("dungeon_parent_location_id":null)") << false;
        QTest::newRow("empty") << QByteArray(R"("dungeon_parent_location_id":"")") << false;
        QTest::newRow("parent") << QByteArray(R"("dungeon_parent_location_id":"town")") << true;
    }

    void isDungeon()
    {
        QFETCH(QByteArray, extra);
        QFETCH(bool, expected);
        const auto read = readRecord<LocationModel>(location(extra));
        // Guards the dereference below and proves that a null or empty parent id does not fail the
        // location.
        QVERIFY(read);
        QCOMPARE(read->isDungeon(), expected);
    }

    void defaultsOfEmptyObjects()
    {
        // A target cannot be read from an empty object, so its four required keys are given and
        // the rest is left to the defaults.
        const auto target = TargetModel::fromJson(
            *parseJson(R"({"id":"t","name":"n","target_type":"chest","activity_type":"chest"})"));
        QVERIFY(target.available);
        QVERIFY(target.subLocationId.isEmpty());

        const auto collection = CollectionPointModel::fromJson(Json::object());
        QCOMPARE(collection.difficulty, qint64(1));
        // The default of available depends on the record: collection points and chests are closed
        // unless the data opens them, while targets and rooms are open unless it closes them.
        QVERIFY(!collection.available);
        QVERIFY(!ChestPointModel::fromJson(Json::object()).available);

        const auto room = SubLocationModel::fromJson(*parseJson(kSubLocation.toStdString() + "}"));
        QVERIFY(room.available);
        // Parts missing from the text stay unset and are not filled with default records.
        QVERIFY(!room.npc && !room.collection && !room.chest);
        QVERIFY(NPCMenuItemModel::fromJson(Json::object()).enabled);

        // A position may give one coordinate alone; the missing y becomes 0.
        const auto position = LocationMapPositionModel::fromJson(*parseJson(R"({"x":1})"));
        QCOMPARE(position.x, 1.0);
        QCOMPARE(position.y, 0.0);
    }
};

QTEST_GUILESS_MAIN(TestWorldModels)
#include "tst_world_models.moc"
