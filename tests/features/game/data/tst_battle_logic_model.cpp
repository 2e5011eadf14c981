/*
 * Checks how battle logic sets, with their rules, conditions and actions, are read from JSON,
 * written back and copied. Each table test pairs a slot with a "_data" slot of the same name,
 * which Qt Test runs first and whose rows the test slot fetches one by one. Results are compared
 * as text: dump() shows what toJson writes, describe() shows what the record holds in memory. The
 * two differ on purpose, because writing leaves out some keys that reading then fills in again.
 * Two tests also depend on the contents of battle_logic_set.json, so a change to that data has to
 * be matched here.
 */
#include "features/game/data/battle_logic_model.h"

#include "support/read_record.h"

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// The comparison is on the exact text, so the order of the keys counts as well as their values.
// The expected strings must list keys in the order in which toJson adds them, without spaces.
QString dump(const Json &value)
{
    return QString::fromStdString(value.dump());
}

// Every field of the records, also those that toJson leaves out, so that two reads can be
// compared whole.
QString describe(const BattleLogicActionModel &a)
{
    // The five texts fill %1 to %5 in one call; each later call then fills the lowest marker left,
    // so the numbers must follow in the order %6, %7, %8. Empty texts leave adjacent slashes, as
    // in "wait/待機///current_target/100/0/0", where ability and item are both empty.
    return u"%1/%2/%3/%4/%5/%6/%7/%8"_s
        .arg(a.actionId, a.actionName, a.abilityId, a.itemId, a.targetPolicy)
        .arg(a.powerRate)
        .arg(a.intervalMs)
        .arg(a.cpCost);
}

QString describe(const BattleLogicConditionModel &c)
{
    // The overload that fills several markers at once takes only strings, hence QString::number
    // for the value and a word for the flag. A condition with just a type, a comparison and a
    // value shows as "type//below/10/////plain".
    return u"%1/%2/%3/%4/%5/%6/%7/%8/%9"_s.arg(
        c.type, c.target, c.comparison, QString::number(c.value), c.status, c.effect, c.itemId,
        c.element, c.negate ? u"negate"_s : u"plain"_s);
}

QString describe(const BattleLogicRuleModel &r)
{
    // Braces keep the nested condition and action apart, since both use slashes inside. A mismatch
    // can then be located by its place in the text.
    return u"%1 %2 %3 {%4} {%5}"_s.arg(r.enabled ? u"on"_s : u"off"_s, r.targetPolicy,
                                       r.activationTiming, describe(r.condition),
                                       describe(r.action));
}

QString describe(const BattleLogicModel &s)
{
    QStringList rules;
    for (const auto &rule : s.rules)
        rules.append(describe(rule));
    // The update time is not part of this text, because a written set does not carry it and a set
    // read back could otherwise not equal the first one. Tests that care about updatedAt compare
    // it on its own.
    return u"%1 %2 v%3 [%4] fallback {%5}"_s.arg(s.logicId, s.name, QString::number(s.version),
                                                 rules.join(u" | "), describe(s.fallbackAction));
}

}  // namespace

class TestBattleLogicModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Pins the default of each key in a set: a missing key is not a failure here but yields the
    // built-in value. The written form then shows which defaults are spelled out and which are
    // dropped, such as the empty ability and the zero interval and cost.
    void emptyObjectReadsTheBasicSet()
    {
        const auto set = BattleLogicModel::fromJson(Json::object());
        QCOMPARE(set.logicId, u"character"_s);
        QCOMPARE(set.name, u"基本ロジック"_s);
        QCOMPARE(set.version, qint64(1));
        QVERIFY(set.rules.isEmpty());
        QCOMPARE(describe(set.fallbackAction), u"wait/待機///current_target/100/0/0"_s);
        QVERIFY(!set.updatedAt);
        QCOMPARE(dump(set.toJson()),
                 uR"({"logic_id":"character","name":"基本ロジック","version":1,"rules":[],)"
                 uR"("fallback_action":{"action_id":"wait","action_name":"待機",)"
                 uR"("target_policy":"current_target","power_rate":100}})"_s);
    }

    // Each record read from the input, then written: the written form shows both the
    // values read and the keys left out.
    void readAndWrite_data()
    {
        // "record" picks the class that reads the input, "input" is its JSON, and "written" is the
        // exact output of toJson after that read.
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("written");

        // Conditions.
        QTest::newRow("empty condition")
            << u"condition"_s << QByteArray("{}") << uR"({"type":"always","value":0})"_s;
        // An old kind without a target is split up: type and target both become the new name, and
        // the comparison, which the old name implied, becomes "below". The value 30 passes through
        // unchanged.
        QTest::newRow("legacy own CP kind")
            << u"condition"_s << QByteArray(R"({"type":"self_cp_ratio_at_most","value":30})")
            << uR"({"type":"self_cp","target":"self_cp","comparison":"below","value":30})"_s;
        QTest::newRow("legacy ally CP kind")
            << u"condition"_s << QByteArray(R"({"type":"ally_cp_ratio_at_most","value":50})")
            << uR"({"type":"participant_cp","target":"participant_cp","comparison":"below","value":50})"_s;
        // A comparison given in the input wins over the "below" implied by the old kind, while
        // type and target are still mapped.
        QTest::newRow("legacy kind, explicit comparison")
            << u"condition"_s
            << QByteArray(R"({"type":"self_cp_ratio_at_most","comparison":"at_least"})")
            << uR"({"type":"self_cp","target":"self_cp","comparison":"at_least","value":0})"_s;
        // An empty target counts as given, so the old type stays as it is, yet "below" is still
        // derived from it. The empty target itself is not written, which is why a second read
        // gives another result, as roundTripExceptions shows.
        QTest::newRow("legacy kind, explicit empty target")
            << u"condition"_s << QByteArray(R"({"type":"self_cp_ratio_at_most","target":""})")
            << uR"({"type":"self_cp_ratio_at_most","comparison":"below","value":0})"_s;
        QTest::newRow("null target is missing")
            << u"condition"_s << QByteArray(R"({"type":"self_cp_ratio_at_most","target":null})")
            << uR"({"type":"self_cp","target":"self_cp","comparison":"below","value":0})"_s;
        // A target that is not empty overrides the type, even one that names a valid kind of its
        // own. Both keys are then written with the same text.
        QTest::newRow("target replaces type")
            << u"condition"_s << QByteArray(R"({"type":"always","target":"enemy_max_cp"})")
            << uR"({"type":"enemy_max_cp","target":"enemy_max_cp","value":0})"_s;
        // The flag is written just when it is true, so an explicit false and a missing key give
        // the same output. The element keeps its capital letter.
        QTest::newRow("negate false writes nothing")
            << u"condition"_s << QByteArray(R"({"negate":false,"element":"Fire"})")
            << uR"({"type":"always","value":0,"element":"Fire"})"_s;
        QTest::newRow("negate true")
            << u"condition"_s << QByteArray(R"({"negate":true,"status":"poison","item_id":"x"})")
            << uR"({"type":"always","value":0,"status":"poison","item_id":"x","negate":true})"_s;

        // Actions.
        QTest::newRow("zero interval, negative cost")
            << u"action"_s << QByteArray(R"({"interval_ms":0,"cp_cost":-5})")
            << uR"({"action_id":"wait","action_name":"待機","target_policy":"current_target","power_rate":100})"_s;
        // A power rate of 0 is written although it is zero, because a missing power_rate would
        // read back as 100. Interval and cost are written here since both are above zero.
        QTest::newRow("interval and ability")
            << u"action"_s
            << QByteArray(
                   R"({"action_id":"ability","ability_id":"fire","interval_ms":1500,"cp_cost":3,"power_rate":0})")
            << uR"({"action_id":"ability","action_name":"待機","ability_id":"fire","target_policy":"current_target","power_rate":0,"interval_ms":1500,"cp_cost":3})"_s;

        // Rules.
        const QString basicParts =
            uR"("condition":{"type":"always","value":0},"action":{"action_id":"wait","action_name":"待機","target_policy":"current_target","power_rate":100})"_s;
        // With neither a rule policy nor an action policy, both come out as "current_target", and
        // the rule is enabled by default.
        QTest::newRow("empty rule")
            << u"rule"_s << QByteArray("{}")
            << uR"({"enabled":true,"target_policy":"current_target",)"_s + basicParts + u"}"_s;
        // A rule without its own target policy takes that of its action, so "lowest_cp_ally"
        // appears twice in the output, once for the rule and once for the action.
        QTest::newRow("target policy from the action")
            << u"rule"_s << QByteArray(R"({"action":{"target_policy":"lowest_cp_ally"}})")
            << uR"({"enabled":true,"target_policy":"lowest_cp_ally","condition":{"type":"always","value":0},)"
               uR"("action":{"action_id":"wait","action_name":"待機","target_policy":"lowest_cp_ally","power_rate":100}})"_s;
        // An explicit empty policy does not fall back to the action's; it stays empty and is left
        // out. The timing "always" is the default and is left out too.
        QTest::newRow("explicit empty target policy, timing always")
            << u"rule"_s
            << QByteArray(R"({"enabled":false,"target_policy":"","activation_timing":"always"})")
            << uR"({"enabled":false,)"_s + basicParts + u"}"_s;
        QTest::newRow("other timing is written")
            << u"rule"_s << QByteArray(R"({"activation_timing":"battle_start"})")
            << uR"({"enabled":true,"target_policy":"current_target","activation_timing":"battle_start",)"_s
                   + basicParts + u"}"_s;
    }

    void readAndWrite()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, input);
        QFETCH(QString, written);
        // The input goes through the same steps for each kind of record: parse, read, write. An
        // exception thrown on the way is not caught, so the rows here must all be readable.
        const Json object = jsonOf(input);
        Json out;
        // A name other than "condition" or "action" is taken as a rule. A misspelt record name in
        // a new row would therefore be read as a rule instead of being reported.
        if (record == u"condition")
            out = BattleLogicConditionModel::fromJson(object).toJson();
        else if (record == u"action")
            out = BattleLogicActionModel::fromJson(object).toJson();
        else
            out = BattleLogicRuleModel::fromJson(object).toJson();
        QCOMPARE(dump(out), written);
    }

    // Reading what was written must give the same fields, and writing that again must give the
    // same text. The first comparison would catch a value lost on the way, the second a form that
    // changes with each save.
    void roundTripKeepsTheSet()
    {
        const auto first = BattleLogicModel::fromJson(testDataJson(u"battle_logic_set.json"_s));
        QCOMPARE(first.rules.size(), 3);  // the text among the rules is skipped
        // The second rule stands for data that has to survive as typed: its element stays "Fire",
        // where the battle records turn an element into lower case.
        QCOMPARE(first.rules.at(1).condition.type, u"enemy_status"_s);
        QCOMPARE(first.rules.at(1).condition.element, u"Fire"_s);  // not normalised
        QCOMPARE(first.updatedAt, QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7), QTimeZone::utc()));

        const Json written = first.toJson();
        const auto again = BattleLogicModel::fromJson(written);
        QCOMPARE(describe(again), describe(first));
        QCOMPARE(dump(again.toJson()), dump(written));
        // The update time is the server's: it is not written back.
        QVERIFY(!written.contains("updated_at"));
    }

    // Covers the inputs for which read, write and read again does not give back the first result.
    // In each case the writer leaves a key out, and the reader then treats it as missing and
    // applies its default.
    void roundTripExceptions()
    {
        const auto roundTrip = [](const QByteArray &rule) {
            return BattleLogicRuleModel::fromJson(
                BattleLogicRuleModel::fromJson(jsonOf(rule)).toJson());
        };

        // An empty target policy reads back as the action's.
        const auto policy = roundTrip(R"({"target_policy":"","action":{"target_policy":"self"}})");
        // The first read keeps "", the writer drops the key, and the second read falls back to the
        // action's policy, here "self".
        QCOMPARE(policy.targetPolicy, u"self"_s);

        // An empty target of a legacy kind reads back mapped.
        const auto legacy = roundTrip(
            R"({"condition":{"type":"ally_cp_ratio_at_most","target":"","comparison":""}})");
        // With the empty target gone after writing, the old kind is no longer protected from
        // mapping, so the second read yields the new name for type and target.
        QCOMPARE(legacy.condition.type, u"participant_cp"_s);
        QCOMPARE(legacy.condition.target, u"participant_cp"_s);
        QCOMPARE(legacy.condition.comparison, u"below"_s);

        // Negative pauses and costs are kept when read and read back as 0.
        const auto action =
            BattleLogicActionModel::fromJson(jsonOf(R"({"interval_ms":-1,"cp_cost":-5})"));
        // The two fields are checked through their sum: -1 and -5 give -6. After the round trip
        // both keys are missing and the sum is 0.
        QCOMPARE(action.intervalMs + action.cpCost, qint64(-6));
        const auto back = BattleLogicActionModel::fromJson(action.toJson());
        QCOMPARE(back.intervalMs + back.cpCost, qint64(0));
    }

    // Separates what makes a set unreadable from what is skipped or defaulted. A key of the wrong
    // type fails the whole set, even deep inside a rule, whereas a stray element in the list of
    // rules is passed over.
    void readFailures_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("ruleCount");  // -1: the set is a read failure

        QTest::newRow("rules is an object") << QByteArray(R"({"rules":{}})") << -1;
        // The text "x" is dropped and the empty object counts as a rule full of defaults, so two
        // of the three elements remain.
        QTest::newRow("rules of text and objects")
            << QByteArray(R"({"rules":[{"enabled":false},"x",{}]})") << 2;
        QTest::newRow("condition is a list") << QByteArray(R"({"rules":[{"condition":[]}]})") << -1;
        QTest::newRow("action is a text") << QByteArray(R"({"rules":[{"action":"wait"}]})") << -1;
        QTest::newRow("fallback is a number") << QByteArray(R"({"fallback_action":1})") << -1;
        // 2.0 is parsed as a real number, and an integer field refuses it even though its value is
        // whole.
        QTest::newRow("version 2.0") << QByteArray(R"({"version":2.0})") << -1;
        QTest::newRow("enabled as text") << QByteArray(R"({"rules":[{"enabled":"yes"}]})") << -1;
        QTest::newRow("power rate as real")
            << QByteArray(R"({"rules":[{"action":{"power_rate":1.5}}]})") << -1;
        QTest::newRow("condition value as text")
            << QByteArray(R"({"rules":[{"condition":{"value":"3"}}]})") << -1;
        QTest::newRow("updated_at is a number") << QByteArray(R"({"updated_at":5})") << -1;
        // A text that is no date just leaves the update time empty, unlike the number in the row
        // above, which fails the set.
        QTest::newRow("updated_at is no date") << QByteArray(R"({"updated_at":"soon"})") << 0;
        QTest::newRow("null values are missing")
            << QByteArray(R"({"rules":null,"version":null,"fallback_action":null})") << 0;
    }

    void readFailures()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, ruleCount);
        // Stays empty when fromJson throws ReadFailure, and that emptiness is the sign of failure
        // tested below. Exceptions of other types are not caught here.
        std::optional<BattleLogicModel> set;
        try {
            set = BattleLogicModel::fromJson(jsonOf(input));
        } catch (const ReadFailure &) {
        }
        // A size cannot be negative, so -1 cannot be mistaken for a set without rules, which gives
        // 0.
        QCOMPARE(set ? int(set->rules.size()) : -1, ruleCount);
        // Holds for each readable row because none of them gives a usable version or update time.
        // A new row that sets either would need checks of its own.
        if (set) {
            QVERIFY(!set->updatedAt);
            QCOMPARE(set->version, qint64(1));
        }
    }

    void copiesReplaceOnlyWhatIsGiven()
    {
        const auto set = BattleLogicModel::fromJson(testDataJson(u"battle_logic_set.json"_s));
        const BattleLogicRuleModel &rule = set.rules.first();

        // The copy keeps the empty policy it is given, although its action has "lowest_cp_ally":
        // the fallback to the action belongs to reading, not to copying.
        const auto rule2 = rule.copyWith({.enabled = false, .targetPolicy = u""_s});
        QCOMPARE(rule2.enabled, false);
        QCOMPARE(rule2.targetPolicy, QString());
        QCOMPARE(rule2.activationTiming, rule.activationTiming);
        QCOMPARE(describe(rule2.condition), describe(rule.condition));
        QCOMPARE(describe(rule2.action), describe(rule.action));

        // No legacy mapping and no replacement of the type by the target in a copy.
        const auto condition = rule.condition.copyWith(u""_s, u"self_cp_ratio_at_most"_s,
                                                       {.negate = true, .value = 10});
        // The four empty places between 10 and "negate" are status, effect, item and element.
        // "below" was not passed, so it comes from the original condition.
        QCOMPARE(describe(condition), u"self_cp_ratio_at_most//below/10/////negate"_s);

        const auto action = rule.action.copyWith({.itemId = u"potion"_s});
        // Just the fourth place changes to "potion"; the other values are those of the first
        // rule's action in the test data.
        QCOMPARE(describe(action), u"ability/ヒール/heal/potion/lowest_cp_ally/120/1500/8"_s);

        const auto edited = set.copyWith(action, u"新しい名前"_s, {rule2});
        // The identifier, version and update time have no argument in this call and must carry
        // over, while the list of rules is replaced as a whole, from three to one.
        QCOMPARE(edited.logicId, set.logicId);
        QCOMPARE(edited.version, set.version);
        QCOMPARE(edited.updatedAt, set.updatedAt);
        QCOMPARE(edited.name, u"新しい名前"_s);
        QCOMPARE(edited.rules.size(), 1);
        QCOMPARE(describe(edited.fallbackAction), describe(action));
        // The original is untouched.
        QCOMPARE(set.rules.size(), 3);
        QCOMPARE(set.name, u"回復優先"_s);
    }
};

// Runs the tests with a QCoreApplication and no GUI. The class is declared in a .cpp file, so its
// moc output has to be included at the end, after the declaration.
QTEST_GUILESS_MAIN(TestBattleLogicModel)
#include "tst_battle_logic_model.moc"
