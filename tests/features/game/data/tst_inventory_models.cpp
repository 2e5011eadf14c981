/*
 * Checks how inventory items are read from JSON and what the model then concludes about them:
 * whether an item teaches something, can be traded, used, or used in battle, and on whom. Most
 * tests build an item from a short list of fields through one helper, then ask the model's own
 * methods. A table sets inventory use, battle target and battle use side by side, because these
 * three answers do not follow from one another. Further tests cover items built in code, copies,
 * fashion lookup and skill levels.
 */
#include "features/game/data/inventory_models.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds an item from JSON fields written without braces, adding the two required ids. Fields must
// not repeat those ids or end in a comma.
InventoryItemModel item(const QString &fields)
{
    // The comma is left out when there are no fields: an empty argument gives
    // {"instance_id":"i1","item_id":"x"}, where a trailing comma would break the JSON.
    const QString text = u"{\"instance_id\":\"i1\",\"item_id\":\"x\""_s
                         + (fields.isEmpty() ? u""_s : u","_s) + fields + u"}"_s;
    return InventoryItemModel::fromJson(*parseJson(text.toStdString()));
}

}  // namespace

class TestInventoryModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void minimalItemDefaults()
    {
        const InventoryItemModel i = item({});
        // Absent fields must read as defaults without failing. They differ in direction: an item
        // is deletable unless told otherwise, but not tradable.
        QCOMPARE(i.kind, QString());
        QCOMPARE(i.quantity, qint64(0));
        QVERIFY(i.deletable);
        QVERIFY(!i.tradable);
        QCOMPARE(i.ownershipType, u"exclusive"_s);
        QVERIFY(!i.equipment && !i.learning && !i.ability && !i.collectionLearning
                && !i.unlockingLearning && !i.recipe && !i.fashion);
        QVERIFY(i.chatStampIds.isEmpty());
    }

    void readFailures_data()
    {
        QTest::addColumn<QString>("object");
        QTest::newRow("no instance id") << u"{\"item_id\":\"x\"}"_s;
        QTest::newRow("no item id") << u"{\"instance_id\":\"i\"}"_s;
        // 1.0 is refused although its value is whole, since the quantity must be written as an
        // integer.
        QTest::newRow("quantity real")
            << u"{\"instance_id\":\"i\",\"item_id\":\"x\",\"quantity\":1.0}"_s;
        // A payload that is an object but cannot be read fails the whole item. A payload of
        // another JSON type is treated differently, as payloadOfAnotherTypeIsAbsent shows.
        QTest::newRow("unreadable equipment payload")
            << u"{\"instance_id\":\"i\",\"item_id\":\"x\",\"equipment\":{\"name\":\"no id\"}}"_s;
        QTest::newRow("unreadable recipe payload")
            << u"{\"instance_id\":\"i\",\"item_id\":\"x\",\"recipe\":{\"requirements\":1}}"_s;
        QTest::newRow("stamp ids not a list")
            << u"{\"instance_id\":\"i\",\"item_id\":\"x\",\"chat_stamp_ids\":\"a\"}"_s;
    }

    void readFailures()
    {
        QFETCH(QString, object);
        QVERIFY_THROWS_EXCEPTION(ReadFailure,
                                 InventoryItemModel::fromJson(*parseJson(object.toStdString())));
    }

    void wornItemReadsTheOldSlotAndCannotBeTraded()
    {
        // The slot name "weapon" is translated to "right_hand" while reading, so later code sees
        // the newer name.
        const InventoryItemModel worn = item(u"\"tradable\":true,\"equipped_slot\":\"weapon\""_s);
        QCOMPARE(worn.equippedSlot, u"right_hand"_s);
        // The tradable flag is necessary but not sufficient: it is true in these three items, yet
        // just the unworn material may be traded.
        QVERIFY(!worn.canTrade());
        QVERIFY(item(u"\"tradable\":true,\"kind\":\"material\""_s).canTrade());
        QVERIFY(!item(u"\"tradable\":true,\"kind\":\"link_stone\""_s).canTrade());
    }

    void payloadOfAnotherTypeIsAbsent()
    {
        // A text or a list where an object belongs leaves the payload empty and throws nothing.
        const InventoryItemModel i =
            item(u"\"kind\":\"equipment\",\"equipment\":\"sword\",\"fashion\":[]"_s);
        QVERIFY(!i.equipment);
        QVERIFY(!i.fashion);
        // The kind says equipment, but without the payload the item does not count as such; the
        // next check has both and passes.
        QVERIFY(!i.isEquipment());
        QVERIFY(item(u"\"kind\":\"equipment\",\"equipment\":{\"id\":\"e\",\"name\":\"剣\"}"_s)
                    .isEquipment());
    }

    // kind and payload flags, usability in the inventory and in battle.
    void classification_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<bool>("learningItem");
        QTest::addColumn<bool>("canUse");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("battleUsable");

        // Being a consumable with stock left is not enough: without an effect there is nothing to
        // use and no target.
        QTest::newRow("plain consumable")
            << u"\"kind\":\"consumable\",\"quantity\":3"_s << false << false << QString() << false;
        QTest::newRow("recovery consumable")
            << u"\"kind\":\"consumable\",\"quantity\":1,\"cp_recovery\":20"_s << false << true
            << u"self"_s << true;
        // Running out stops inventory use, but the battle answer stays true because it does not
        // look at the quantity. A caller in battle has to check the stock itself.
        QTest::newRow("recovery consumable, none left")
            << u"\"kind\":\"consumable\",\"quantity\":0,\"cp_recovery\":20"_s << false << false
            << u"self"_s << true;
        QTest::newRow("poison cure")
            << u"\"kind\":\"consumable\",\"quantity\":1,\"cure_poison\":true"_s << false << true
            << u"self"_s << true;
        // An unrecognized target resolves to an empty text. This blocks battle use, though the
        // recovery still works from the inventory.
        QTest::newRow("unknown auto target")
            << u"\"kind\":\"consumable\",\"quantity\":1,\"cp_recovery\":5,\"battle_auto_target\":\"ally\""_s
            << false << true << QString() << false;
        // An explicit target wins over the derived one: cp_recovery alone would give "self", as in
        // the recovery row above.
        QTest::newRow("explicit enemy target")
            << u"\"kind\":\"consumable\",\"quantity\":1,\"cp_recovery\":5,\"battle_auto_target\":\"enemy\""_s
            << false << true << u"enemy"_s << true;
        // An ability makes the consumable usable in battle but not from the inventory. Its target
        // comes from the effect type: paralysis goes to the enemy, defense_up to oneself.
        QTest::newRow("paralysis ability")
            << u"\"kind\":\"consumable\",\"quantity\":1,\"ability\":{\"effect_type\":\"paralysis\"}"_s
            << false << false << u"enemy"_s << true;
        QTest::newRow("defense ability")
            << u"\"kind\":\"consumable\",\"quantity\":1,\"ability\":{\"effect_type\":\"defense_up\"}"_s
            << false << false << u"self"_s << true;
        // The target is still worked out when battle use is switched off, so a non-empty target
        // does not prove that the item can be used.
        QTest::newRow("ability not for battle")
            << u"\"kind\":\"consumable\",\"quantity\":1,\"ability\":{\"effect_type\":\"attack\",\"battle_usable\":false}"_s
            << false << false << u"enemy"_s << false;
        // A passive skill is ruled out for battle in the same way, again with its target kept.
        QTest::newRow("passive ability")
            << u"\"kind\":\"consumable\",\"quantity\":1,\"ability\":{\"effect_type\":\"attack\",\"skill_type\":\"passive\"}"_s
            << false << false << u"enemy"_s << false;
        // The target follows from the recovery value whatever the kind, while both usability
        // answers demand a consumable.
        QTest::newRow("material with recovery is no consumable")
            << u"\"kind\":\"material\",\"quantity\":1,\"cp_recovery\":5"_s << false << false
            << u"self"_s << false;
        // Teaching items need both a fitting kind and a learning payload; the guidebook row
        // without payload below gives false for both answers.
        QTest::newRow("guidebook teaching a collection skill")
            << u"\"kind\":\"guidebook\",\"quantity\":1,\"collection_learning\":{\"id\":\"mining\"}"_s
            << true << true << QString() << false;
        QTest::newRow("spellbook teaching an ability")
            << u"\"kind\":\"spellbook\",\"quantity\":1,\"learning\":{\"id\":\"heal\"}"_s << true
            << true << QString() << false;
        QTest::newRow("guidebook without payload")
            << u"\"kind\":\"guidebook\",\"quantity\":1"_s << false << false << QString() << false;
        // A recipe can be used but is not a learning item, so the two answers must not be merged.
        QTest::newRow("recipe item")
            << u"\"kind\":\"recipe\",\"quantity\":1,\"recipe\":{\"id\":\"r\"}"_s << false << true
            << QString() << false;
        QTest::newRow("recipe kind without payload")
            << u"\"kind\":\"recipe\",\"quantity\":1"_s << false << false << QString() << false;
        // The raw stone can be used from the inventory, the finished link_stone in the next row
        // cannot.
        QTest::newRow("raw link stone") << u"\"kind\":\"link_stone_raw\",\"quantity\":1"_s << false
                                        << true << QString() << false;
        QTest::newRow("link stone")
            << u"\"kind\":\"link_stone\",\"quantity\":1"_s << false << false << QString() << false;
    }

    void classification()
    {
        QFETCH(QString, fields);
        QFETCH(bool, learningItem);
        QFETCH(bool, canUse);
        QFETCH(QString, target);
        QFETCH(bool, battleUsable);
        // The four answers are taken from one item, so a row describes a single consistent state.
        const InventoryItemModel i = item(fields);
        QCOMPARE(i.isLearningItem(), learningItem);
        QCOMPARE(i.canUse(), canUse);
        QCOMPARE(i.resolvedBattleAutoTarget(), target);
        QCOMPARE(i.isBattleUsableConsumable(), battleUsable);
    }

    void builtItemAndCopies()
    {
        // Built with designated initializers and no JSON; fields not named here, such as
        // deletable, keep the defaults of the type.
        const InventoryItemModel built{
            .instanceId = u"worn-1"_s,
            .itemId = u"sword"_s,
            .kind = u"equipment"_s,
            .quantity = 1,
            .equippedSlot = u"right_hand"_s,
            .equipment = EquipmentModel{.id = u"sword"_s, .name = u"剣"_s},
        };
        QVERIFY(built.isEquipment());
        QVERIFY(built.deletable);

        // Without an argument the copy keeps the old quantity, and the optional equipment payload
        // must come along too.
        const InventoryItemModel same = built.copyWith();
        QCOMPARE(same.quantity, qint64(1));
        QCOMPARE(same.equippedSlot, u"right_hand"_s);
        QCOMPARE(same.equipment->name, u"剣"_s);
        // Passing 5 changes the quantity of the copy alone: the id is carried over and the source
        // stays at 1.
        const InventoryItemModel more = built.copyWith(5);
        QCOMPARE(more.quantity, qint64(5));
        QCOMPARE(more.instanceId, u"worn-1"_s);
        QCOMPARE(built.quantity, qint64(1));
    }

    void fashionAppearances()
    {
        // Four list entries, of which 7 is no object, and two entries for "male", to test both
        // skipping and the choice among duplicates.
        const InventoryItemModel i = item(
            u"\"kind\":\"fashion\",\"fashion\":{\"appearances\":["
            "{\"gender\":\"female\",\"character_image_id\":\"f1\"},"
            "{\"gender\":\"male\",\"character_image_id\":\"m1\",\"icon_image_id\":\"mi\"},"
            "{\"gender\":\"male\",\"character_image_id\":\"m2\"}, 7]}"_s);
        QVERIFY(i.isFashion());
        // The JSON names no age group, so this is the default.
        QCOMPARE(i.fashion->ageGroup, u"adult"_s);
        QCOMPARE(i.fashion->appearances.size(), 3);
        const auto male = i.fashion->appearanceForGender(u"male"_s);
        QVERIFY(male);
        // The first matching entry wins: m1 stands before m2.
        QCOMPARE(male->characterImageId, u"m1"_s);
        QCOMPARE(male->iconImageId, u"mi"_s);
        // The comparison is case-sensitive, so "Male" finds nothing.
        QVERIFY(!i.fashion->appearanceForGender(u"Male"_s));
    }

    void learningAndSkillLevels()
    {
        const InventoryItemModel i = item(
            u"\"unlocking_learning\":{\"id\":\"lock\",\"name\":\"解錠\",\"level\":2.7,"
            "\"requirements\":{\"dexterity\":5}}"_s);
        // Levels may be written as reals and lose their fraction: 2.7 becomes 2, not 3. Item
        // quantities are stricter and refuse reals.
        QCOMPARE(i.unlockingLearning->level, qint64(2));
        QCOMPARE(i.unlockingLearning->requirements.dexterity, qint64(5));
        QCOMPARE(CollectionSkillModel::fromJson(*parseJson(R"({"id":"mining","level":3.9})")).level,
                 qint64(3));
        // Leniency towards reals does not extend to text: "3" fails and is not converted.
        QVERIFY_THROWS_EXCEPTION(ReadFailure,
                                 UnlockingSkillModel::fromJson(*parseJson(R"({"level":"3"})")));
    }
};

QTEST_GUILESS_MAIN(TestInventoryModels)
#include "tst_inventory_models.moc"
