/*
 * Checks how a piece of equipment is read from JSON, which slots it occupies, how wear lowers its
 * values, and the character statistic rules for power and delay. Reading turns old slot names into
 * current ones and derives a missing category from the slot, and the two-handed check and the
 * occupied slots then depend on both. The effective values pass the stored numbers through
 * scaleDurability(), so its rounding rules apply to each of them. The statRules functions are
 * independent of the equipment model and take plain integers.
 */
#include "features/game/data/character_stat_rules.h"
#include "features/game/data/equipment_model.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Supplies the required id and name and appends the given members, adding a comma only when there
// are some. The parse result is dereferenced at once, so fields must complete a valid JSON object.
EquipmentModel piece(const QString &fields)
{
    const QString text =
        u"{\"id\":\"e\",\"name\":\"n\""_s + (fields.isEmpty() ? u""_s : u","_s) + fields + u"}"_s;
    return EquipmentModel::fromJson(*parseJson(text.toStdString()));
}

}  // namespace

class TestEquipmentModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void minimalPieceDefaults()
    {
        const EquipmentModel e = piece({});
        QCOMPARE(e.instanceId, QString());
        QCOMPARE(e.slot, QString());
        QCOMPARE(e.category, QString());
        // A missing element becomes the word "none", unlike the slot and category, which stay
        // empty.
        QCOMPARE(e.element, u"none"_s);
        QCOMPARE(e.durabilityPercent, 100.0);
        QCOMPARE(e.wearPerActionPercent, 0.5);
        QCOMPARE(e.requirements.strength, qint64(0));
        // A piece without a slot still reports one entry, an empty string, so the list itself is
        // not empty.
        QCOMPARE(e.occupiedSlots(), QStringList{QString()});
        QVERIFY(!e.isTwoHanded());
        QVERIFY(!e.usesAmmunition());
    }

    void readFailures_data()
    {
        QTest::addColumn<QString>("object");
        QTest::newRow("no id") << u"{\"name\":\"n\"}"_s;
        QTest::newRow("no name") << u"{\"id\":\"e\"}"_s;
        QTest::newRow("id number") << u"{\"id\":1,\"name\":\"n\"}"_s;
        // The value is whole, but 3.0 is written as a real number and cp must be an integer.
        QTest::newRow("cp real") << u"{\"id\":\"e\",\"name\":\"n\",\"cp\":3.0}"_s;
        QTest::newRow("durability text")
            << u"{\"id\":\"e\",\"name\":\"n\",\"durability_percent\":\"9\"}"_s;
        QTest::newRow("requirements list")
            << u"{\"id\":\"e\",\"name\":\"n\",\"requirements\":[]}"_s;
        QTest::newRow("repair material quantity real")
            << u"{\"id\":\"e\",\"name\":\"n\",\"repair_materials\":[{\"quantity\":1.5}]}"_s;
        QTest::newRow("additional effect power real")
            << u"{\"id\":\"e\",\"name\":\"n\",\"additional_effects\":[{\"power\":2.0}]}"_s;
    }

    void readFailures()
    {
        QFETCH(QString, object);
        QVERIFY_THROWS_EXCEPTION(ReadFailure,
                                 EquipmentModel::fromJson(*parseJson(object.toStdString())));
    }

    void slotAndCategoryReading_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("category");
        // Two steps take place: the old name "weapon" becomes right_hand, and the category that
        // was not sent is derived as weapon.
        QTest::newRow("weapon slot") << u"\"slot\":\"weapon\""_s << u"right_hand"_s << u"weapon"_s;
        QTest::newRow("armor slot") << u"\"slot\":\"armor\""_s << u"body"_s << u"armor"_s;
        // The derived category depends on the hand: an item in the left hand without a category is
        // taken as a shield.
        QTest::newRow("left hand") << u"\"slot\":\"left_hand\""_s << u"left_hand"_s << u"shield"_s;
        QTest::newRow("accessory") << u"\"slot\":\"accessory\""_s << u"accessory"_s << u"armor"_s;
        // "hand" names no particular side, so neither a slot change nor a category can be derived
        // from it.
        QTest::newRow("hand") << u"\"slot\":\"hand\""_s << u"hand"_s << QString();
        QTest::newRow("artisan slot in slot")
            << u"\"slot\":\"artisan_work_tool\""_s << u"artisan_work_tool"_s << QString();
        // A category that was sent is stored unchanged, including its capital letter.
        // occupiedSlots_data shows the effect: "Weapon" does not pass the two-handed check.
        QTest::newRow("category kept as sent")
            << u"\"slot\":\"right_hand\",\"category\":\"Weapon\""_s << u"right_hand"_s
            << u"Weapon"_s;
        QTest::newRow("ammunition in the left hand")
            << u"\"slot\":\"left_hand\",\"category\":\"ammunition\""_s << u"left_hand"_s
            << u"ammunition"_s;
        QTest::newRow("slot is case-sensitive")
            << u"\"slot\":\"Weapon\""_s << u"Weapon"_s << QString();
    }

    void slotAndCategoryReading()
    {
        QFETCH(QString, fields);
        QFETCH(QString, slot);
        QFETCH(QString, category);
        const EquipmentModel e = piece(fields);
        QCOMPARE(e.slot, slot);
        QCOMPARE(e.category, category);
    }

    void artisanSlotReading_data()
    {
        QTest::addColumn<QString>("artisanSlot");
        QTest::addColumn<QString>("skill");
        QTest::addColumn<QString>("expected");
        // The general collection slot is narrowed to one tool slot by the collection skill. Only
        // the four skills listed here have such a slot.
        QTest::newRow("fishing") << u"artisan_collection_tool"_s << u"fishing"_s
                                 << u"artisan_fishing_tool"_s;
        QTest::newRow("gathering")
            << u"artisan_collection_tool"_s << u"gathering"_s << u"artisan_gathering_tool"_s;
        QTest::newRow("mining") << u"artisan_collection_tool"_s << u"mining"_s
                                << u"artisan_mining_tool"_s;
        QTest::newRow("logging") << u"artisan_collection_tool"_s << u"logging"_s
                                 << u"artisan_logging_tool"_s;
        // A skill without a slot of its own leaves the general name in place, and no failure is
        // raised.
        QTest::newRow("other skill")
            << u"artisan_collection_tool"_s << u"cooking"_s << u"artisan_collection_tool"_s;
        QTest::newRow("other slot untouched")
            << u"artisan_work_tool"_s << u"fishing"_s << u"artisan_work_tool"_s;
    }

    void artisanSlotReading()
    {
        QFETCH(QString, artisanSlot);
        QFETCH(QString, skill);
        QFETCH(QString, expected);
        const EquipmentModel e = piece(
            u"\"artisan_slot\":\"%1\",\"collection_skill_id\":\"%2\""_s.arg(artisanSlot, skill));
        QCOMPARE(e.artisanSlot, expected);
        QCOMPARE(e.collectionSkillId, skill);
    }

    void occupiedSlots_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<bool>("twoHanded");
        QTest::addColumn<QStringList>("slots");
        QTest::newRow("one-handed sword")
            << u"\"slot\":\"right_hand\""_s << false << QStringList{u"right_hand"_s};
        // The piece's own slot comes first and the opposite hand second, so the order differs from
        // that of a right-handed weapon.
        QTest::newRow("two-handed in the left hand")
            << u"\"slot\":\"left_hand\",\"category\":\"weapon\",\"two_handed\":true"_s << true
            << QStringList{u"left_hand"_s, u"right_hand"_s};
        // No category is sent, so this row also relies on reading: "weapon" must become right_hand
        // with the category weapon before the two-handed flag can take effect.
        QTest::newRow("two-handed in the old weapon slot")
            << u"\"slot\":\"weapon\",\"two_handed\":true"_s << true
            << QStringList{u"right_hand"_s, u"left_hand"_s};
        // "hand" has no opposite slot, so both hands are listed explicitly, the right one first.
        QTest::newRow("two-handed defined for both hands")
            << u"\"slot\":\"hand\",\"category\":\"weapon\",\"two_handed\":true"_s << true
            << QStringList{u"right_hand"_s, u"left_hand"_s};
        // The flag alone is not enough. This row and the three after it each miss one condition:
        // no artisan slot, the exact category "weapon", and a slot that is a hand.
        QTest::newRow("flagged but an artisan tool")
            << u"\"slot\":\"right_hand\",\"category\":\"weapon\",\"two_handed\":true,"
               "\"artisan_slot\":\"artisan_work_tool\""_s
            << false << QStringList{u"right_hand"_s};
        QTest::newRow("flagged shield") << u"\"slot\":\"left_hand\",\"two_handed\":true"_s << false
                                        << QStringList{u"left_hand"_s};
        QTest::newRow("flagged with a capitalised category")
            << u"\"slot\":\"right_hand\",\"category\":\"Weapon\",\"two_handed\":true"_s << false
            << QStringList{u"right_hand"_s};
        QTest::newRow("flagged body armour")
            << u"\"slot\":\"body\",\"category\":\"weapon\",\"two_handed\":true"_s << false
            << QStringList{u"body"_s};
    }

    void occupiedSlots()
    {
        QFETCH(QString, fields);
        QFETCH(bool, twoHanded);
        QFETCH(QStringList, slots);
        const EquipmentModel e = piece(fields);
        QCOMPARE(e.isTwoHanded(), twoHanded);
        QCOMPARE(e.occupiedSlots(), slots);
    }

    // A piece built in code skips fromJson and keeps "armor" as its slot, so occupiedSlots() has
    // to translate old names itself.
    void occupiedSlotsOfABuiltPieceReadOldNames()
    {
        EquipmentModel e;
        e.slot = u"armor"_s;
        QCOMPARE(e.occupiedSlots(), QStringList{u"body"_s});
    }

    void slotHelpers_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<bool>("hand");
        QTest::addColumn<bool>("handDefinition");
        QTest::addColumn<QString>("opposite");
        QTest::addColumn<bool>("artisan");
        QTest::newRow("right_hand") << u"right_hand"_s << true << true << u"left_hand"_s << false;
        QTest::newRow("left_hand") << u"left_hand"_s << true << true << u"right_hand"_s << false;
        // The old name counts as the right hand, so its opposite is left_hand.
        QTest::newRow("weapon") << u"weapon"_s << true << true << u"left_hand"_s << false;
        // "hand" may appear in a definition but is not a place where a piece can be worn, which is
        // why the first two columns differ only here.
        QTest::newRow("hand") << u"hand"_s << false << true << QString() << false;
        QTest::newRow("armor") << u"armor"_s << false << false << QString() << false;
        QTest::newRow("collection tool")
            << u"artisan_collection_tool"_s << false << false << QString() << true;
        QTest::newRow("cooking stabilizer")
            << u"artisan_cooking_stabilizer"_s << false << false << QString() << true;
        // Starting with "artisan_" does not make a word an artisan slot.
        QTest::newRow("unknown artisan word")
            << u"artisan_tool"_s << false << false << QString() << false;
        QTest::newRow("empty") << QString() << false << false << QString() << false;
    }

    void slotHelpers()
    {
        QFETCH(QString, slot);
        QFETCH(bool, hand);
        QFETCH(bool, handDefinition);
        QFETCH(QString, opposite);
        QFETCH(bool, artisan);
        QCOMPARE(isHandEquipmentSlot(slot), hand);
        QCOMPARE(isHandEquipmentDefinitionSlot(slot), handDefinition);
        QCOMPARE(oppositeHandEquipmentSlot(slot), opposite);
        QCOMPARE(isArtisanEquipmentSlot(slot), artisan);
    }

    void durabilityScaling_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<double>("durability");
        QTest::addColumn<qint64>("expected");
        // The rows fit a factor of 0.2 + durability / 100, capped at 1, with the product
        // truncated: 0.2 + 0.5 = 0.7, and 10 × 0.7 = 7.
        QTest::newRow("10 at 50%") << qint64(10) << 50.0 << qint64(7);
        // A fifth of 1 truncates to 0, but a positive value must not drop below 1.
        QTest::newRow("1 at 0% keeps 1") << qint64(1) << 0.0 << qint64(1);
        QTest::newRow("3 at 100%") << qint64(3) << 100.0 << qint64(3);
        QTest::newRow("0 stays 0") << qint64(0) << 50.0 << qint64(0);
        QTest::newRow("negative gives 0") << qint64(-4) << 100.0 << qint64(0);
        QTest::newRow("80% keeps all") << qint64(37) << 80.0 << qint64(37);
        QTest::newRow("above 100%") << qint64(37) << 250.0 << qint64(37);
        QTest::newRow("0% keeps a fifth") << qint64(100) << 0.0 << qint64(20);
        // The factor is negative here (0.2 - 0.5 = -0.3), so the minimum of 1 for positive values
        // decides the result.
        QTest::newRow("below 0%") << qint64(100) << -50.0 << qint64(1);
        // The factor is formed first, then multiplied.
        QTest::newRow("50 at 38%") << qint64(50) << 38.0 << qint64(28);
        QTest::newRow("100 at 37%") << qint64(100) << 37.0 << qint64(56);
        // The largest qint64 has no exact double and rounds up to 2^63, which does not fit back
        // into qint64. At full durability the value must come back unchanged.
        QTest::newRow("largest value")
            << std::numeric_limits<qint64>::max() << 100.0 << std::numeric_limits<qint64>::max();
    }

    void durabilityScaling()
    {
        QFETCH(qint64, value);
        QFETCH(double, durability);
        QFETCH(qint64, expected);
        EquipmentModel e;
        e.durabilityPercent = durability;
        QCOMPARE(e.scaleDurability(value), expected);
    }

    void effectiveValues()
    {
        // At 30% durability the factor is 0.2 + 0.3 = 0.5, so each effective value is half of the
        // stored one.
        const EquipmentModel e = piece(
            u"\"durability_percent\":30,\"cp\":10,\"attack_power\":20,\"force_power\":30,"
            "\"defense_power\":40,\"weight\":7,\"delay_ms\":900,\"artisan_technique\":6,"
            "\"artisan_stability\":10,\"alchemy_technique\":2,\"alchemy_stability\":4,"
            "\"cooking_technique\":8,\"cooking_stability\":12,\"collection_power\":50"_s);
        QCOMPARE(e.effectiveCp(), qint64(5));
        QCOMPARE(e.effectiveAttackPower(), qint64(10));
        QCOMPARE(e.effectiveForcePower(), qint64(15));
        QCOMPARE(e.effectiveDefensePower(), qint64(20));
        QCOMPARE(e.effectiveAlchemyTechnique(), qint64(1));
        QCOMPARE(e.effectiveAlchemyStability(), qint64(2));
        QCOMPARE(e.effectiveCookingTechnique(), qint64(4));
        QCOMPARE(e.effectiveCookingStability(), qint64(6));
        QCOMPARE(e.effectiveCollectionPower(), qint64(25));
        // Work values fall back to the general artisan values when below 1.
        QCOMPARE(e.workTechnique, qint64(0));
        QCOMPARE(e.effectiveWorkTechnique(), qint64(3));
        QCOMPARE(e.effectiveWorkStability(), qint64(5));
        // Weight and delay are read as stored, because wear does not change them.
        QCOMPARE(e.weight, qint64(7));
        QCOMPARE(e.delayMs, qint64(900));
    }

    void workKeysWinOverArtisanKeys()
    {
        // What counts is that the work key is present, not that it is positive. The 0 replaces the
        // artisan value 7 already during reading, so the fallback in effectiveWorkTechnique()
        // finds 0 as well.
        const EquipmentModel e = piece(
            u"\"work_technique\":0,\"artisan_technique\":7,\"work_stability\":4,\"artisan_stability\":9"_s);
        QCOMPARE(e.artisanTechnique, qint64(0));
        QCOMPARE(e.workTechnique, qint64(0));
        QCOMPARE(e.effectiveWorkTechnique(), qint64(0));
        QCOMPARE(e.artisanStability, qint64(4));
        QCOMPARE(e.effectiveWorkStability(), qint64(4));
    }

    void statPowerBonus_data()
    {
        QTest::addColumn<qint64>("statistic");
        QTest::addColumn<qint64>("bonus");
        // The bonus is a tenth of the statistic rounded up, and 0 for zero or less: 10 gives 1, 11
        // gives 2 and 25 gives 3.
        QTest::newRow("0") << qint64(0) << qint64(0);
        QTest::newRow("-5") << qint64(-5) << qint64(0);
        QTest::newRow("1") << qint64(1) << qint64(1);
        QTest::newRow("10") << qint64(10) << qint64(1);
        QTest::newRow("11") << qint64(11) << qint64(2);
        QTest::newRow("25") << qint64(25) << qint64(3);
        // Rounding up by adding 9 before the division would overflow qint64 for this input.
        QTest::newRow("largest") << std::numeric_limits<qint64>::max()
                                 << qint64(922337203685477581);
    }

    void statPowerBonus()
    {
        QFETCH(qint64, statistic);
        QFETCH(qint64, bonus);
        QCOMPARE(statRules::characterStatPowerBonus(statistic), bonus);
    }

    void adjustedDelay_data()
    {
        QTest::addColumn<qint64>("delay");
        QTest::addColumn<qint64>("agility");
        QTest::addColumn<qint64>("expected");
        // Each point of agility takes 100 off the delay, so 2000 - 5 × 100 = 1500. The result does
        // not go below 0, as the next row shows with 30 points.
        QTest::newRow("2000 with 5") << qint64(2000) << qint64(5) << qint64(1500);
        QTest::newRow("2000 with 30") << qint64(2000) << qint64(30) << qint64(0);
        QTest::newRow("2050 with 20") << qint64(2050) << qint64(20) << qint64(50);
        QTest::newRow("delay 0") << qint64(0) << qint64(5) << qint64(0);
        QTest::newRow("negative delay") << qint64(-10) << qint64(0) << qint64(0);
        QTest::newRow("agility 0") << qint64(800) << qint64(0) << qint64(800);
        // Negative agility counts as 0 and does not lengthen the delay.
        QTest::newRow("negative agility") << qint64(800) << qint64(-3) << qint64(800);
        // Multiplying this agility by 100 would overflow, which is undefined for signed integers,
        // so the limit has to be applied before the product is formed.
        QTest::newRow("huge agility")
            << qint64(800) << std::numeric_limits<qint64>::max() << qint64(0);
    }

    void adjustedDelay()
    {
        QFETCH(qint64, delay);
        QFETCH(qint64, agility);
        QFETCH(qint64, expected);
        QCOMPARE(statRules::characterStatAdjustedDelay(delay, agility), expected);
    }
};

QTEST_GUILESS_MAIN(TestEquipmentModel)
#include "tst_equipment_model.moc"
