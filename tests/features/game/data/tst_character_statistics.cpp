/*
 * Pins how a character's statistics are recomputed when equipment or abilities change. Tests build
 * pieces and abilities by hand or read the full test record, pass them through `withEquipment` or
 * `withLearnedAbility`, and check the returned copy. Placing the pieces comes first, because the
 * sums cover just the pieces that keep a slot; base points, bonuses and passive abilities are
 * added to those sums, and cp and poison are then fitted to the new maximum. The check for
 * conflicting hands is separate and is tested on its own: placing pieces does not apply it.
 */
#include "features/game/data/character_model.h"

#include "support/read_record.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The one id serves as instance id, id and name, so two pieces made with the same id count as the
// same piece. Statistics stay at their defaults until a test sets them.
EquipmentModel piece(const QString &id, const QString &slot, const QString &category = {},
                     bool twoHanded = false)
{
    EquipmentModel e;
    e.instanceId = id;
    e.id = id;
    e.name = id;
    e.slot = slot;
    // An empty category is filled from the slot: the right hand implies a weapon, the left hand a
    // shield. A weapon for the left hand therefore has to name its category.
    e.category = normalizeEquipmentCategory(category, slot);
    e.twoHanded = twoHanded;
    return e;
}

// Keeps the order of the list, so the placement tests also check at which position a piece ends
// up.
QStringList ids(const QList<EquipmentModel> &pieces)
{
    QStringList result;
    for (const EquipmentModel &e : pieces)
        result.append(e.id);
    return result;
}

// Sets just the members the statistics depend on. The tests with `dual_wield` pass power 0, since
// having that ability is what counts.
AbilityModel passive(const QString &id, const QString &effect, qint64 power)
{
    AbilityModel a;
    a.id = id;
    a.skillType = u"passive"_s;
    a.effectType = effect;
    a.effectPower = power;
    return a;
}

// Battle values are those sent in the record until an update recomputes them: defence is 17 as
// read but 13 after `withEquipment`.
CharacterModel fullCharacter()
{
    return CharacterModel::fromJson(testDataJson(u"character_full.json"_s));
}

// cp, attack, force, defence, weight, delay
QList<qint64> battleValues(const CharacterModel &c)
{
    const BattleStatsModel &b = c.battleStats;
    return {b.cp, b.attackPower, b.forcePower, b.defensePower, b.weight, b.delayMs};
}

}  // namespace

class TestCharacterStatistics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A later piece displaces earlier ones that share its slot and takes the position of the first
    // one displaced. Pieces that do not collide keep their order.
    void placement_data()
    {
        QTest::addColumn<QList<EquipmentModel>>("pieces");
        QTest::addColumn<QStringList>("placed");
        QTest::newRow("two-handed bow replaces the sword in place")
            << QList<EquipmentModel>{piece(u"helm"_s, u"head"_s),
                                     piece(u"sword"_s, u"right_hand"_s),
                                     piece(u"boots"_s, u"foot"_s),
                                     piece(u"bow"_s, u"right_hand"_s, u"weapon"_s, true)}
            << QStringList{u"helm"_s, u"bow"_s, u"boots"_s};
        QTest::newRow("two-handed weapon for both hands replaces the shield")
            << QList<EquipmentModel>{piece(u"shield"_s, u"left_hand"_s),
                                     piece(u"helm"_s, u"head"_s),
                                     piece(u"staff"_s, u"hand"_s, u"weapon"_s, true)}
            << QStringList{u"staff"_s, u"helm"_s};
        // The axe names the left hand, yet it also displaces the sword in the right. It lands at
        // position 0, where the sword was, not at 2, where the shield was.
        QTest::newRow("two-handed weapon takes both hands")
            << QList<EquipmentModel>{piece(u"sword"_s, u"right_hand"_s),
                                     piece(u"helm"_s, u"head"_s),
                                     piece(u"shield"_s, u"left_hand"_s),
                                     piece(u"axe"_s, u"left_hand"_s, u"weapon"_s, true)}
            << QStringList{u"axe"_s, u"helm"_s};
        QTest::newRow("later piece for the same slot wins") << QList<EquipmentModel>{
            piece(u"cap"_s, u"head"_s), piece(u"ring"_s, u"accessory"_s),
            piece(u"helm"_s, u"head"_s)} << QStringList{u"helm"_s, u"ring"_s};
        // `armor` and `body` mean the same slot, so the slots have to be compared after old names
        // are resolved; otherwise both pieces would stay.
        QTest::newRow("old slot names share the slot")
            << QList<EquipmentModel>{piece(u"robe"_s, u"armor"_s), piece(u"mail"_s, u"body"_s)}
            << QStringList{u"mail"_s};
        // Both weapons stay although the character has no dual wield ability. Refusing such a pair
        // is the task of hasHandEquipmentConflict.
        QTest::newRow("one-handed weapons in each hand") << QList<EquipmentModel>{
            piece(u"dagger"_s, u"left_hand"_s, u"weapon"_s),
            piece(u"sword"_s, u"right_hand"_s)} << QStringList{u"dagger"_s, u"sword"_s};
    }

    void placement()
    {
        QFETCH(QList<EquipmentModel>, pieces);
        QFETCH(QStringList, placed);
        QCOMPARE(ids(CharacterModel().withEquipment(pieces).equipment), placed);
    }

    void equippingAndUnequipping()
    {
        const CharacterModel c = fullCharacter();
        // Strength 15, agility 5, intelligence 12, dexterity 8: bonuses 2, 1, 2, 1; a passive
        // attack bonus of 3 (the passive defence bonus of power 0 and the active spell do not
        // count).
        const CharacterModel worn = c.withEquipment(c.equipment);
        QCOMPARE(ids(worn.equipment),
                 (QStringList{u"iron-sword"_s, u"wood-shield"_s, u"leather-cap"_s}));
        // The shield at 50 % keeps 70 %: cp 5 -> 3, defence 12 -> 8.
        QCOMPARE(worn.equipmentStats.cp, qint64(19));
        // Defence 12 is 8 from the worn shield and 4 from the cap, the 4 that remains below once
        // the shield is gone. Fractions are dropped: 70 % of 12 is 8.4 and counts as 8.
        QCOMPARE(worn.equipmentStats.defensePower, qint64(12));
        QCOMPARE(worn.equipmentStats.weight, qint64(16));
        QCOMPARE(worn.equipmentStats.delayMs, qint64(1500));
        // The 40 added to cp is the sum of the base points, 15 + 5 + 12 + 8. Attack is 20 from the
        // pieces, a bonus of 2 and the passive 3. The strength bonus of 2 lowers the weight from
        // 16 to 14.
        QCOMPARE(battleValues(worn),
                 (QList<qint64>{19 + 40, 20 + 2 + 3, 2, 12 + 1, 16 - 2, 1500 - 500}));
        // The new maximum is the battle cp. The current cp is lowered to it when above, but not
        // raised, as derivedValues_data shows with an old cp of 3.
        QCOMPARE(worn.maxCp, qint64(59));
        QCOMPARE(worn.cp, qint64(59));
        QCOMPARE(worn.poisonDamage, qint64(3));
        // Artisan values: the hammer's general technique 10 at 30 % gives 5.
        QCOMPARE((QList<qint64>{worn.artisanTechnique, worn.workTechnique, worn.artisanStability,
                                worn.workStability, worn.alchemyTechnique, worn.alchemyStability,
                                worn.cookingTechnique, worn.cookingStability}),
                 (QList<qint64>{1 + 5, 1 + 5, 2, 2, 1, 2 + 6, 1, 2 + 2}));

        // A two-handed bow takes the sword's place and drops the shield.
        EquipmentModel bow = piece(u"bow"_s, u"right_hand"_s, u"weapon"_s, true);
        // The bow has no cp or defence of its own, so what is left of those two in the next sums
        // comes from the cap.
        bow.attackPower = 30;
        bow.weight = 10;
        bow.delayMs = 1000;
        const CharacterModel withBow =
            worn.withEquipment(worn.equipment + QList<EquipmentModel>{bow});
        QCOMPARE(ids(withBow.equipment), (QStringList{u"bow"_s, u"leather-cap"_s}));
        // The cap gives cp 6, defence 4 and weight 2, which with the bow's 10 makes 12. The sums
        // start afresh from the placed pieces, so nothing of the sword and shield lingers.
        QCOMPARE(battleValues(withBow),
                 (QList<qint64>{6 + 40, 30 + 2 + 3, 2, 4 + 1, 12 - 2, 1000 - 500}));
        // The cp of 59 is lowered to the new maximum, 6 + 40.
        QCOMPARE(withBow.cp, qint64(46));

        // Taking everything but the cap off.
        const CharacterModel bare = withBow.withEquipment({withBow.equipment[1]});
        // Weight and delay stop at 0: the cap's weight 2 less the bonus 2 is 0, and a delay of 0
        // less 500 would be below it. The bonuses and the passive attack remain without a weapon.
        QCOMPARE(battleValues(bare), (QList<qint64>{6 + 40, 0 + 2 + 3, 2, 4 + 1, 0, 0}));
        QCOMPARE(bare.cp, qint64(46));
        // Untouched by equipping.
        QCOMPARE(bare.artisanEquipment.size(), 3);
        QCOMPARE(bare.battleLogic.logicId, u"aggressive"_s);
        QCOMPARE(bare.learnedAbilities.size(), 3);
    }

    // Attack is 12 + 7 because both hands count. The base statistics are left at their defaults
    // and add nothing to it.
    void dualWieldCountsBothWeapons()
    {
        CharacterModel c;
        c.learnedAbilities = {passive(u"dw"_s, u"dual_wield"_s, 0)};
        EquipmentModel right = piece(u"sword"_s, u"right_hand"_s);
        right.attackPower = 12;
        EquipmentModel left = piece(u"dagger"_s, u"left_hand"_s, u"weapon"_s);
        left.attackPower = 7;
        const CharacterModel armed = c.withEquipment({right, left});
        QCOMPARE(armed.battleStats.attackPower, qint64(19));
        // Without the ability the sword in the right hand would make the dagger a conflict; see
        // `second weapon` in handConflicts_data.
        QVERIFY(!hasHandEquipmentConflict(armed, left, u"left_hand"_s));
    }

    void derivedValues_data()
    {
        QTest::addColumn<qint64>("strength");
        QTest::addColumn<qint64>("equipmentWeight");
        QTest::addColumn<qint64>("oldCp");
        QTest::addColumn<qint64>("weight");
        QTest::addColumn<qint64>("cp");
        QTest::addColumn<qint64>("poison");
        // Each base point adds one CP: 4 stats at 1 (or strength alone) plus the piece's cp 2.
        QTest::newRow("no strength")
            << qint64(0) << qint64(5) << qint64(3) << qint64(5) << qint64(3) << qint64(2);
        // The strength bonus of 2 takes the weight from 5 to 3. The maximum becomes 15 + 3 + 2 =
        // 20, and the old cp of 3 is left as it is.
        QTest::newRow("strength 15 lightens")
            << qint64(15) << qint64(5) << qint64(3) << qint64(3) << qint64(3) << qint64(2);
        QTest::newRow("not below 0")
            << qint64(30) << qint64(2) << qint64(3) << qint64(0) << qint64(3) << qint64(2);
        // The maximum is 1 + 3 + 2 = 6, so 100 comes down to 6 and the poison stays.
        QTest::newRow("cp lowered to the new maximum")
            << qint64(1) << qint64(0) << qint64(100) << qint64(0) << qint64(6) << qint64(2);
        // A cp of 0 is not raised by the new maximum of 6, so the character stays defeated and the
        // poison is cleared, as in withCurrentCP.
        QTest::newRow("cp 0 clears the poison")
            << qint64(1) << qint64(0) << qint64(0) << qint64(0) << qint64(0) << qint64(0);
    }

    void derivedValues()
    {
        QFETCH(qint64, strength);
        QFETCH(qint64, equipmentWeight);
        QFETCH(qint64, oldCp);
        QFETCH(qint64, weight);
        QFETCH(qint64, cp);
        QFETCH(qint64, poison);
        CharacterModel c;
        c.strength = strength;
        c.agility = 1;
        c.intelligence = 1;
        c.dexterity = 1;
        c.cp = oldCp;
        c.poisonDamage = 2;
        // Starts as inactive so that the last check proves that equipping sets the flag.
        c.isActive = false;
        EquipmentModel armour = piece(u"mail"_s, u"body"_s);
        armour.weight = equipmentWeight;
        armour.cp = 2;
        const CharacterModel derived = c.withEquipment({armour});
        QCOMPARE(derived.battleStats.weight, weight);
        // The 3 stands for the other base points, one each, and the 2 for the cp of the worn
        // piece.
        QCOMPARE(derived.maxCp, strength + 3 + 2);
        QCOMPARE(derived.cp, cp);
        QCOMPARE(derived.poisonDamage, poison);
        QVERIFY(derived.isActive);
    }

    // With nothing worn, cp is the plain sum of the four base points. One point already gives a
    // bonus of 1, hence the attack and the artisan technique of 1.
    void baseStatisticsAloneGiveCp()
    {
        CharacterModel c;
        c.strength = c.agility = c.intelligence = c.dexterity = 1;
        const CharacterModel derived = c.withEquipment({});
        QCOMPARE(derived.battleStats.cp, qint64(4));
        QCOMPARE(derived.maxCp, qint64(4));
        QCOMPARE(derived.battleStats.attackPower, qint64(1));
        QCOMPARE(derived.artisanTechnique, qint64(1));
    }

    // The largest qint64 plus 1 has to give the smallest. Signed overflow is undefined in C++, so
    // the sum cannot be a plain signed addition.
    void sumsWrapInsteadOfOverflowing()
    {
        CharacterModel c;
        c.strength = std::numeric_limits<qint64>::max();
        c.agility = 1;
        const CharacterModel derived = c.withEquipment({});
        QCOMPARE(derived.battleStats.cp, std::numeric_limits<qint64>::min());
    }

    void learnedAbility()
    {
        // Recomputed once first, so the comparisons below differ by the ability alone and not by
        // the change from sent to derived values.
        const CharacterModel c = fullCharacter().withEquipment(fullCharacter().equipment);
        // `might` is already learned in the test record, so the call adds nothing and the power of
        // 50 given here is ignored.
        const CharacterModel same =
            c.withLearnedAbility(passive(u"might"_s, u"attack_power_up"_s, 50));
        QCOMPARE(same.learnedAbilities.size(), 3);
        QCOMPARE(same.battleStats.attackPower, c.battleStats.attackPower);

        const CharacterModel stronger =
            c.withLearnedAbility(passive(u"fury"_s, u"attack_power_up"_s, 3));
        QCOMPARE(stronger.learnedAbilities.size(), 4);
        QCOMPARE(stronger.battleStats.attackPower, c.battleStats.attackPower + 3);

        // Learning recomputes from the server's own record as well.
        const CharacterModel read = fullCharacter();
        QCOMPARE(read.battleStats.defensePower, qint64(17));
        // The result is 15, built from the pieces, the bonus and the new ability. Adding 2 to the
        // value read would give 19.
        QCOMPARE(read.withLearnedAbility(passive(u"wall"_s, u"defense_power_up"_s, 2))
                     .battleStats.defensePower,
                 qint64(12 + 1 + 2));
    }

    // Adds up positive powers of passive abilities with the requested effect: 3 + 2 = 5. The -4 is
    // skipped, not subtracted, and the active ability's 10 does not count. An effect nobody has
    // gives 0.
    void passiveEffectPower()
    {
        AbilityModel active = passive(u"a"_s, u"attack_power_up"_s, 10);
        active.skillType = u"active"_s;
        const QList<AbilityModel> abilities{passive(u"p1"_s, u"attack_power_up"_s, 3),
                                            passive(u"p2"_s, u"attack_power_up"_s, 0),
                                            passive(u"p3"_s, u"attack_power_up"_s, -4),
                                            passive(u"p4"_s, u"defense_power_up"_s, 5),
                                            active,
                                            passive(u"p5"_s, u"attack_power_up"_s, 2)};
        QCOMPARE(passiveAbilityEffectPower(abilities, u"attack_power_up"_s), qint64(5));
        QCOMPARE(passiveAbilityEffectPower(abilities, u"dual_wield"_s), qint64(0));
    }

    // A conflict means that the hand opposite the target holds a piece of the same kind: two
    // shields, or two weapons without dual wield. A weapon beside a shield is allowed.
    void handConflicts_data()
    {
        QTest::addColumn<QList<EquipmentModel>>("worn");
        QTest::addColumn<bool>("dualWield");
        QTest::addColumn<EquipmentModel>("candidate");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("conflict");
        const EquipmentModel sword = piece(u"sword"_s, u"right_hand"_s);
        const EquipmentModel shield = piece(u"shield"_s, u"left_hand"_s);
        const EquipmentModel dagger = piece(u"dagger"_s, u"left_hand"_s, u"weapon"_s);
        const EquipmentModel buckler = piece(u"buckler"_s, u"right_hand"_s, u"shield"_s);
        QTest::newRow("second weapon")
            << QList<EquipmentModel>{sword} << false << dagger << u"left_hand"_s << true;
        QTest::newRow("second weapon with dual wield")
            << QList<EquipmentModel>{sword} << true << dagger << u"left_hand"_s << false;
        QTest::newRow("shield next to shield")
            << QList<EquipmentModel>{shield} << false << buckler << u"right_hand"_s << true;
        QTest::newRow("shield next to weapon")
            << QList<EquipmentModel>{sword} << false << shield << u"left_hand"_s << false;
        // The worn sword is moved to the other hand. It must not be held against itself, so a
        // piece with the candidate's identity is left out.
        QTest::newRow("the piece itself")
            << QList<EquipmentModel>{sword} << false
            << piece(u"sword"_s, u"left_hand"_s, u"weapon"_s) << u"left_hand"_s << false;
        // A two-handed piece displaces what both hands hold when it is placed, so nothing is left
        // for it to conflict with.
        QTest::newRow("two-handed never conflicts")
            << QList<EquipmentModel>{sword} << false
            << piece(u"bow"_s, u"left_hand"_s, u"weapon"_s, true) << u"left_hand"_s << false;
        // As a target, `weapon` means the right hand, so the shield worn in the left is the
        // opposite one. The next row checks the same name on a worn piece.
        QTest::newRow("old weapon slot as target")
            << QList<EquipmentModel>{shield} << false << buckler << u"weapon"_s << true;
        QTest::newRow("worn in the old weapon slot")
            << QList<EquipmentModel>{piece(u"old"_s, u"weapon"_s)} << false << dagger
            << u"left_hand"_s << true;
        QTest::newRow("not a hand")
            << QList<EquipmentModel>{sword} << false << dagger << u"head"_s << false;
        // Categories are compared with regard to case. `Weapon` stays as written and is not taken
        // for a weapon, so the sword does not matter.
        QTest::newRow("capitalised category")
            << QList<EquipmentModel>{sword} << false << piece(u"odd"_s, u"left_hand"_s, u"Weapon"_s)
            << u"left_hand"_s << false;
        // A piece worn in `hand` belongs to neither single hand in this check. Placement deals
        // with it instead by letting the later piece displace it.
        QTest::newRow("worn two-handed for both hands is not seen")
            << QList<EquipmentModel>{piece(u"staff"_s, u"hand"_s, u"weapon"_s, true)} << false
            << dagger << u"left_hand"_s << false;
        // A piece built without a category takes the one its slot implies.
        EquipmentModel uncategorised = piece(u"plain"_s, u"right_hand"_s);
        // The helper has already filled the category from the slot, so it is emptied here to make
        // the check itself derive it.
        uncategorised.category = QString();
        QTest::newRow("category from the slot")
            << QList<EquipmentModel>{dagger} << false << uncategorised << u"right_hand"_s << true;
    }

    void handConflicts()
    {
        QFETCH(QList<EquipmentModel>, worn);
        QFETCH(bool, dualWield);
        QFETCH(EquipmentModel, candidate);
        QFETCH(QString, target);
        QFETCH(bool, conflict);
        CharacterModel c;
        // Set directly, not through `withEquipment`, so the worn pieces reach the check exactly as
        // the row lists them.
        c.equipment = worn;
        if (dualWield)
            c.learnedAbilities = {passive(u"dw"_s, u"dual_wield"_s, 0)};
        QCOMPARE(hasHandEquipmentConflict(c, candidate, target), conflict);
    }
};

// No GUI application is started, as the statistics need none. The moc include below belongs to the
// Q_OBJECT class defined above.
QTEST_GUILESS_MAIN(TestCharacterStatistics)
#include "tst_character_statistics.moc"
