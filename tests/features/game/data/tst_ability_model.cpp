/*
 * Checks how an ability is read from JSON and what is worked out from it: its use outside battle
 * and the Japanese labels of its school, effect and element. Missing keys take defaults, while a
 * key of the wrong type makes the reading throw ReadFailure. Most tests come in pairs, where the
 * function ending in _data fills a table and Qt Test runs its partner once per row.
 */
#include "features/game/data/ability_model.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The parse result is dereferenced at once, so the text must be well-formed JSON. Wrong field
// types are still fine here, as fromJson is what reports them.
AbilityModel ability(const QString &object)
{
    return AbilityModel::fromJson(*parseJson(object.toStdString()));
}

}  // namespace

class TestAbilityModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyObjectDefaults()
    {
        const AbilityModel a = AbilityModel::fromJson(Json::object());
        QCOMPARE(a.id, QString());
        QCOMPARE(a.skillType, u"active"_s);
        QCOMPARE(a.element, u"none"_s);
        QCOMPARE(a.forcePower, 0.0);
        QCOMPARE(a.cpCost, qint64(0));
        // This default is true, unlike the zero and empty ones: an ability that doesn't mention
        // battle_usable can be used in battle.
        QVERIFY(a.battleUsable);
        QCOMPARE(a.requirements.battleLevel, qint64(0));
        QVERIFY(!a.isPassive());
        QVERIFY(!a.isMagic());
    }

    void numberKinds()
    {
        // The turn and effect counts accept real numbers and drop the fraction, so 2.9 gives 2 and
        // 3.1 gives 3. The element is trimmed and lowercased on reading, but the skill type is
        // kept as written.
        const AbilityModel a = ability(
            u"{\"force_power\":1.5,\"duration_turns\":2.9,\"effect_count\":3.1,\"element\":\" "
            u"Wind\","
            "\"skill_type\":\"Passive\",\"requirements\":{\"intelligence\":4}}"_s);
        QCOMPARE(a.forcePower, 1.5);
        QCOMPARE(a.durationTurns, qint64(2));
        QCOMPARE(a.effectCount, qint64(3));
        QCOMPARE(a.element, u"wind"_s);
        QVERIFY(!a.isPassive());  // the skill type is compared exactly
        QCOMPARE(a.requirements.intelligence, qint64(4));
    }

    void readFailures_data()
    {
        QTest::addColumn<QString>("object");
        // cp_cost takes integers only: 2.0 is refused although it is whole, whereas duration_turns
        // accepts 2.9.
        QTest::newRow("cp_cost real") << u"{\"cp_cost\":2.0}"_s;
        QTest::newRow("power_rate text") << u"{\"power_rate\":\"100\"}"_s;
        // Numbers are not taken as truth values, so 1 does not stand for true.
        QTest::newRow("battle_usable number") << u"{\"battle_usable\":1}"_s;
        QTest::newRow("force_power text") << u"{\"force_power\":\"1.5\"}"_s;
        QTest::newRow("requirements text") << u"{\"requirements\":\"x\"}"_s;
    }

    void readFailures()
    {
        QFETCH(QString, object);
        QVERIFY_THROWS_EXCEPTION(ReadFailure, ability(object));
    }

    void useOutsideBattle_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<bool>("usable");
        // The shared start of a recovery spell, without braces and with a trailing comma, so a row
        // has to add at least one more key and the closing brace.
        const QString spell = u"\"kind\":\"magic\",\"magic_school\":\"recovery\","_s;
        // CP recovery needs a force above zero to be of use outside battle: 0.5 passes and the 0
        // in the next row does not.
        QTest::newRow("cp recovery with force")
            << u"{"_s + spell + u"\"effect_type\":\"cp_recovery\",\"force_power\":0.5}"_s << true;
        QTest::newRow("cp recovery without force")
            << u"{"_s + spell + u"\"effect_type\":\"cp_recovery\",\"force_power\":0}"_s << false;
        // Curing poison has no amount, so the missing force_power, which reads as 0, doesn't rule
        // it out.
        QTest::newRow("cure poison without force")
            << u"{"_s + spell + u"\"effect_type\":\"cure_poison\"}"_s << true;
        QTest::newRow("passive cure")
            << u"{"_s + spell + u"\"effect_type\":\"cure_poison\",\"skill_type\":\"passive\"}"_s
            << false;
        QTest::newRow("not magic")
            << u"{\"kind\":\"skill\",\"magic_school\":\"recovery\",\"effect_type\":\"cure_poison\"}"_s
            << false;
        QTest::newRow("other school")
            << u"{\"kind\":\"magic\",\"magic_school\":\"defense\",\"effect_type\":\"cure_poison\"}"_s
            << false;
        // Recovery magic with force 2 is still refused, because regeneration is not among the
        // effects usable outside battle.
        QTest::newRow("regeneration")
            << u"{"_s + spell + u"\"effect_type\":\"cp_regeneration\",\"force_power\":2}"_s
            << false;
    }

    void useOutsideBattle()
    {
        QFETCH(QString, object);
        QFETCH(bool, usable);
        QCOMPARE(ability(object).canUseOutsideBattle(), usable);
    }

    void magicSchoolLabels_data()
    {
        QTest::addColumn<QString>("school");
        QTest::addColumn<QString>("label");
        QTest::newRow("attack") << u"attack"_s << u"攻撃魔法"_s;
        QTest::newRow("attack_support") << u"attack_support"_s << u"攻撃補佐魔法"_s;
        QTest::newRow("defense") << u"defense"_s << u"防御魔法"_s;
        QTest::newRow("recovery") << u"recovery"_s << u"回復魔法"_s;
        // A school that isn't known gives an empty label, and the match is exact, so "Attack" is
        // as unknown as "summoning".
        QTest::newRow("unknown") << u"summoning"_s << QString();
        QTest::newRow("capitalised") << u"Attack"_s << QString();
    }

    void magicSchoolLabels()
    {
        QFETCH(QString, school);
        QFETCH(QString, label);
        QCOMPARE(magicSchoolLabel(school), label);
    }

    void effectLabels_data()
    {
        QTest::addColumn<QString>("effect");
        QTest::addColumn<QString>("label");
        QTest::newRow("attack") << u"attack"_s << u"直接ダメージ"_s;
        QTest::newRow("cp_recovery") << u"cp_recovery"_s << u"CP回復"_s;
        QTest::newRow("cure_poison") << u"cure_poison"_s << u"解毒"_s;
        QTest::newRow("damage_over_time") << u"damage_over_time"_s << u"毒による継続ダメージ"_s;
        QTest::newRow("weapon_enchant") << u"weapon_enchant"_s << u"武器属性・攻撃力付与"_s;
        QTest::newRow("paralysis") << u"paralysis"_s << u"マヒ"_s;
        QTest::newRow("damage_barrier") << u"damage_barrier"_s << u"ダメージ無効化"_s;
        QTest::newRow("defense_up") << u"defense_up"_s << u"防御力上昇"_s;
        QTest::newRow("cp_regeneration") << u"cp_regeneration"_s << u"CP継続回復"_s;
        // Unlike a school, an unknown effect comes back as its own key, so there is still
        // something to show.
        QTest::newRow("passive effect unchanged") << u"dual_wield"_s << u"dual_wield"_s;
        QTest::newRow("empty") << QString() << QString();
    }

    void effectLabels()
    {
        QFETCH(QString, effect);
        QFETCH(QString, label);
        QCOMPARE(abilityEffectLabel(effect), label);
    }

    void elementLabels_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("label");
        QTest::newRow("fire") << u"fire"_s << u"火"_s;
        // elementLabel trims and ignores case itself, so it also works on text that didn't pass
        // through fromJson.
        QTest::newRow("water in capitals with spaces") << u"  WATER "_s << u"水"_s;
        QTest::newRow("earth") << u"Earth"_s << u"土"_s;
        QTest::newRow("wind") << u"wind"_s << u"風"_s;
        QTest::newRow("none") << u"none"_s << u"無"_s;
        // Unknown and empty elements share the label of "none", so the label is not empty for
        // them.
        QTest::newRow("unknown") << u"light"_s << u"無"_s;
        QTest::newRow("empty") << QString() << u"無"_s;
    }

    void elementLabels()
    {
        QFETCH(QString, element);
        QFETCH(QString, label);
        QCOMPARE(elementLabel(element), label);
    }
};

QTEST_GUILESS_MAIN(TestAbilityModel)
#include "tst_ability_model.moc"
