// The choices of the battle-logic editor without widgets: the shown defaults of stored values,
// the entries each chooser offers, and how each choice rewrites a condition or an action.

#include "features/home/battle_logic/rule_choices.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace home::battleLogic;

namespace {

// Builds a plain consumable with neither a recovery value nor an ability. The instance id is
// derived from the item id, so a second stack of one item must be given its own.
InventoryItemModel consumable(const QString &itemId, const QString &name, qint64 quantity)
{
    InventoryItemModel item;
    item.instanceId = u"inst-"_s + itemId;
    item.itemId = itemId;
    item.kind = u"consumable"_s;
    item.name = name;
    item.quantity = quantity;
    return item;
}

// A recovery potion: used on one's own side.
InventoryItemModel potion(qint64 quantity = 3)
{
    InventoryItemModel item = consumable(u"potion"_s, u"回復薬"_s, quantity);
    // The recovery value is what sets the potion apart from the herb in targetEntries, which has
    // none and counts as not usable in battle.
    item.cpRecovery = 50;
    return item;
}

// A bomb: thrown at the enemy.
InventoryItemModel bomb()
{
    // Two pieces by default. itemChoosers sets the quantity to 0 to get a bomb that is no longer
    // held.
    InventoryItemModel item = consumable(u"bomb"_s, u"爆弾"_s, 2);
    item.battleAutoTarget = u"enemy"_s;
    AbilityModel blast;
    blast.id = u"blast"_s;
    blast.kind = u"skill"_s;
    item.ability = blast;
    return item;
}

// Builds a usable, active ability unless told otherwise. The name is the id in capitals, so the
// two cannot be mistaken for each other in a result.
AbilityModel ability(const QString &id, const QString &kind, bool battleUsable = true,
                     const QString &skillType = u"active"_s)
{
    AbilityModel a;
    a.id = id;
    a.name = id.toUpper();
    a.kind = kind;
    a.battleUsable = battleUsable;
    a.skillType = skillType;
    return a;
}

// Keeps order and duplicates, so comparing with it checks the sequence of the entries and not just
// which ones are present.
QStringList valuesOf(const ChoiceEntries &entries)
{
    QStringList values;
    for (const ChoiceEntry &entry : entries) {
        values << entry.value;
    }
    return values;
}

// Fills the fields that a choice may have to clear with something other than their empty value,
// including `negate`. A choice that forgets to clear one then shows up in the comparison.
BattleLogicConditionModel condition(const QString &type, const QString &comparison, qint64 value)
{
    BattleLogicConditionModel c;
    c.type = type;
    c.target = type;
    c.comparison = comparison;
    c.value = value;
    c.effect = u"poison"_s;
    c.element = u"fire"_s;
    c.itemId = u"potion"_s;
    c.status = u"st"_s;
    c.negate = true;
    return c;
}

}  // namespace

// Calls the free functions of the choices directly. Most slots are table-driven, and the inputs
// are built by the helpers above, so no test depends on another.
class tst_RuleChoices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shownDefaults_data();
    void shownDefaults();
    void comparisonDefaults_data();
    void comparisonDefaults();
    void typeChoice_data();
    void typeChoice();
    void otherConditionChoices();
    void effectsByType_data();
    void effectsByType();
    void unknownStoredValueStaysSelectable();
    void actionFor_data();
    void actionFor();
    void targetEntries_data();
    void targetEntries();
    void abilityChooser();
    void itemChoosers();
};

// One stored string runs through four lookups at once. None of these strings is a known action,
// target or activation, so the last three columns hold the defaults in each row, and the rows
// differ in the condition type.
void tst_RuleChoices::shownDefaults_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("activation");
    // Two older names are translated to a current type and not treated as unknown: this one to
    // self_cp, the ally form to participant_cp.
    QTest::newRow("legacy self") << u"self_cp_ratio_at_most"_s << u"self_cp"_s << u"basic_attack"_s
                                 << u"current_target"_s << u"always"_s;
    QTest::newRow("legacy ally") << u"ally_cp_ratio_at_most"_s << u"participant_cp"_s
                                 << u"basic_attack"_s << u"current_target"_s << u"always"_s;
    // An unknown type and an empty one both show as "always".
    QTest::newRow("unknown") << u"moon_phase"_s << u"always"_s << u"basic_attack"_s
                             << u"current_target"_s << u"always"_s;
    QTest::newRow("empty") << QString() << u"always"_s << u"basic_attack"_s << u"current_target"_s
                           << u"always"_s;
    QTest::newRow("known type") << u"enemy_effect"_s << u"enemy_effect"_s << u"basic_attack"_s
                                << u"current_target"_s << u"always"_s;
}

void tst_RuleChoices::shownDefaults()
{
    QFETCH(QString, stored);
    QFETCH(QString, type);
    QFETCH(QString, action);
    QCOMPARE(conditionTypeOrDefault(stored), type);
    QCOMPARE(actionIdOrDefault(stored), action);
    QFETCH(QString, target);
    QCOMPARE(targetPolicyOrDefault(stored), target);
    QFETCH(QString, activation);
    QCOMPARE(activationOrDefault(stored), activation);
    // Known keys show as themselves.
    QCOMPARE(actionIdOrDefault(u"leave"_s), u"leave"_s);
    QCOMPARE(targetPolicyOrDefault(u"lowest_cp_ally"_s), u"lowest_cp_ally"_s);
    QCOMPARE(activationOrDefault(u"probability_20"_s), u"probability_20"_s);
    // A rule without a policy of its own shows its action's.
    BattleLogicRuleModel rule;
    // Cleared explicitly, so the test does not depend on what a new rule starts with.
    rule.targetPolicy.clear();
    rule.action.targetPolicy = u"enemy"_s;
    QCOMPARE(shownTargetOf(rule), u"enemy"_s);
    rule.targetPolicy = u"self"_s;
    // Once the rule has a policy of its own, that one wins over the "enemy" still stored in the
    // action.
    QCOMPARE(shownTargetOf(rule), u"self"_s);
}

// There are two families of comparisons: at_least/at_most for counts and maximum CP, above/below
// for percentages. A stored word from the wrong family counts as unset and gives the default of
// the type.
void tst_RuleChoices::comparisonDefaults_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("labels");
    // "above" belongs to the percentages, so an item count shows at_most instead.
    QTest::newRow("item count default") << u"item_count"_s << u"above"_s << u"at_most"_s
                                        << QStringList{u"指定数以上"_s, u"指定数以下"_s};
    // Maximum CP offers the same pair as the item count but starts at at_least.
    QTest::newRow("max cp default") << u"enemy_max_cp"_s << QString() << u"at_least"_s
                                    << QStringList{u"指定CP以上"_s, u"指定CP以下"_s};
    // The reverse case: at_least means nothing for a percentage, which falls back to "below".
    QTest::newRow("percent default") << u"enemy_cp"_s << u"at_least"_s << u"below"_s
                                     << QStringList{u"指定％以上"_s, u"指定%以下"_s};
    QTest::newRow("percent kept") << u"self_cp"_s << u"above"_s << u"above"_s
                                  << QStringList{u"指定％以上"_s, u"指定%以下"_s};
    // Effect types have no comparison at all: the shown value is empty and nothing is offered.
    QTest::newRow("none for effects")
        << u"self_effect"_s << u"above"_s << QString() << QStringList();
}

void tst_RuleChoices::comparisonDefaults()
{
    QFETCH(QString, type);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QCOMPARE(comparisonOrDefault(stored, type), shown);
    QFETCH(QStringList, labels);
    QStringList offered;
    for (const ChoiceEntry &entry : comparisonEntries(type)) {
        offered << entry.label;
    }
    // Compares the labels in order, so swapping the two entries fails as well.
    QCOMPARE(offered, labels);
}

// `shown` is passed apart from the stored type, because a legacy condition shows as another type
// than it stores. Whether the type counts as unchanged is decided against `shown`.
void tst_RuleChoices::typeChoice_data()
{
    QTest::addColumn<BattleLogicConditionModel>("before");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<BattleLogicConditionModel>("after");

    // What a type choice clears unless the row says otherwise.
    const auto cleared = [](BattleLogicConditionModel c, const QString &type,
                            const QString &target) {
        c.type = type;
        c.target = target;
        c.status.clear();
        c.effect.clear();
        c.element.clear();
        c.itemId.clear();
        c.negate = false;
        return c;
    };

    const BattleLogicConditionModel selfCp = condition(u"self_cp"_s, u"above"_s, 30);
    BattleLogicConditionModel expected = cleared(selfCp, u"enemy_cp"_s, u"enemy_cp"_s);
    // Both types are percentages, so "above" still fits and stays. The 30 was meant for one's own
    // CP and goes back to 0.
    expected.value = 0;
    QTest::newRow("self to enemy cp keeps above, resets value")
        << selfCp << u"self_cp"_s << u"enemy_cp"_s << expected;

    // Choosing the shown type again keeps the 30, and the fields a CP condition does not use are
    // still cleared.
    expected = cleared(selfCp, u"self_cp"_s, u"self_cp"_s);
    QTest::newRow("same cp type keeps value") << selfCp << u"self_cp"_s << u"self_cp"_s << expected;
    // Stored under the old name but shown as self_cp. Choosing self_cp therefore counts as no
    // change: the value 30 stays, and the current name is written.
    BattleLogicConditionModel legacy = selfCp;
    legacy.type = u"self_cp_ratio_at_most"_s;
    QTest::newRow("legacy shown as self cp, chosen again")
        << legacy << u"self_cp"_s << u"self_cp"_s << expected;

    const BattleLogicConditionModel count = condition(u"item_count"_s, u"at_most"_s, 5);
    expected = cleared(count, u"enemy_max_cp"_s, QString());
    // The count's at_most would be a valid word here too, yet a change of type starts from the
    // default at_least.
    expected.comparison = u"at_least"_s;
    expected.value = 0;
    QTest::newRow("to max cp starts at least")
        << count << u"item_count"_s << u"enemy_max_cp"_s << expected;

    // The same type again keeps at_most and 900. Only the target and the unused fields are
    // emptied.
    const BattleLogicConditionModel maxCp = condition(u"enemy_max_cp"_s, u"at_most"_s, 900);
    QTest::newRow("max cp again keeps at most") << maxCp << u"enemy_max_cp"_s << u"enemy_max_cp"_s
                                                << cleared(maxCp, u"enemy_max_cp"_s, QString());

    expected = cleared(count, u"item_count"_s, QString());
    // The lambda has cleared the item, and this type needs it, so it is put back. The 5 and
    // at_most stay untouched.
    expected.itemId = count.itemId;
    QTest::newRow("item count keeps its item")
        << count << u"item_count"_s << u"item_count"_s << expected;

    // Starts with a leftover value of 3, which an effect condition has no use for and which must
    // become 0.
    const BattleLogicConditionModel effect = condition(u"self_effect"_s, QString(), 3);
    expected = cleared(effect, u"self_effect"_s, QString());
    expected.value = 0;
    expected.effect = effect.effect;
    // Choosing the same effect type keeps the effect and also whether it must be present or
    // absent.
    expected.negate = true;
    QTest::newRow("same effect type keeps effect and negate")
        << effect << u"self_effect"_s << u"self_effect"_s << expected;
    // From one's own side to the enemy: the effect is dropped even though the enemy list offers
    // poison too, and `negate` returns to false.
    expected = cleared(effect, u"enemy_effect"_s, QString());
    expected.value = 0;
    QTest::newRow("other effect type clears")
        << effect << u"self_effect"_s << u"enemy_effect"_s << expected;

    // The comparison "x" belongs to neither family, so the row shows that the field is emptied
    // whatever it held.
    const BattleLogicConditionModel element = condition(u"enemy_defense_element"_s, u"x"_s, 4);
    expected = cleared(element, u"enemy_defense_element"_s, QString());
    expected.comparison.clear();
    expected.value = 0;
    expected.element = element.element;
    expected.negate = true;
    QTest::newRow("same element type keeps element and negate")
        << element << u"enemy_defense_element"_s << u"enemy_defense_element"_s << expected;
    // The expected result is a freshly constructed condition, so nothing of the old one may
    // remain.
    QTest::newRow("always clears everything")
        << element << u"enemy_defense_element"_s << u"always"_s << BattleLogicConditionModel();
}

void tst_RuleChoices::typeChoice()
{
    QFETCH(BattleLogicConditionModel, before);
    QFETCH(BattleLogicConditionModel, after);
    QFETCH(QString, shown);
    QFETCH(QString, chosen);
    const BattleLogicConditionModel got = conditionWithType(before, shown, chosen);
    // Compared as JSON, the form in which a set is saved. A field that toJson() leaves out is not
    // checked here.
    QCOMPARE(got.toJson().dump(), after.toJson().dump());
}

void tst_RuleChoices::otherConditionChoices()
{
    // The target "ally" differs from the stored type as well as from the shown one, so a choice
    // that left it alone would be noticed.
    const BattleLogicConditionModel legacy = [] {
        BattleLogicConditionModel c = condition(u"ally_cp_ratio_at_most"_s, u"below"_s, 40);
        c.target = u"ally"_s;
        return c;
    }();
    const QString shown = conditionTypeOrDefault(legacy.type);

    // A comparison or a percentage writes the shown type and makes it the target.
    BattleLogicConditionModel c = conditionWithComparison(legacy, shown, u"above"_s);
    QCOMPARE(c.type, u"participant_cp"_s);
    QCOMPARE(c.target, u"participant_cp"_s);
    QCOMPARE(c.comparison, u"above"_s);
    // Changing the comparison keeps the number: 40 stays 40.
    QCOMPARE(c.value, 40);
    c = conditionWithPercent(legacy, shown, 70);
    QCOMPARE(c.type, u"participant_cp"_s);
    QCOMPARE(c.target, u"participant_cp"_s);
    QCOMPARE(c.value, 70);

    // The other choices clear the target.
    const BattleLogicConditionModel count = condition(u"item_count"_s, u"at_most"_s, 5);
    // The helper set the target to the type, so an empty target here means that the choice removed
    // it.
    QCOMPARE(conditionWithComparison(count, u"item_count"_s, u"at_least"_s).target, QString());
    QCOMPARE(conditionWithAmount(count, u"item_count"_s, 9).value, 9);
    QCOMPARE(conditionWithAmount(count, u"item_count"_s, 9).target, QString());
    QCOMPARE(conditionWithItem(count, u"item_count"_s, u"bomb"_s).itemId, u"bomb"_s);

    const BattleLogicConditionModel effect = condition(u"enemy_effect"_s, u"above"_s, 3);
    // Presence is stored the other way round: present gives `negate` false. The condition starts
    // with true, so this line shows a change, and the next one shows that absent gives true.
    QCOMPARE(conditionWithPresence(effect, u"enemy_effect"_s, true).negate, false);
    QCOMPARE(conditionWithPresence(effect, u"enemy_effect"_s, false).negate, true);
    c = conditionWithEffect(effect, u"enemy_effect"_s, u"paralysis"_s);
    QCOMPARE(c.effect, u"paralysis"_s);
    // An effect needs neither a comparison nor a number, so the stored "above" and 3 are reset.
    QCOMPARE(c.comparison, QString());
    QCOMPARE(c.value, 0);
    QCOMPARE(c.element, u"fire"_s);  // not named by the choice

    // Starts from an effect condition on purpose. The element choice writes its own type and
    // empties what belonged to the old one.
    c = conditionWithElement(effect, u"enemy_defense_element"_s, u"wind"_s);
    QCOMPARE(c.type, u"enemy_defense_element"_s);
    QCOMPARE(c.element, u"wind"_s);
    QVERIFY(c.comparison.isEmpty() && c.status.isEmpty() && c.effect.isEmpty() && c.itemId.isEmpty()
            && c.target.isEmpty());
    QCOMPARE(c.value, 0);
    // `negate` is the one setting carried over, because an element condition can also ask for
    // absence.
    QCOMPARE(c.negate, true);
}

// The lists differ by side: wall and block are missing for the enemy, paralysis is missing for
// oneself, and a participant gets all seven. The order counts too.
void tst_RuleChoices::effectsByType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("effects");
    QTest::newRow("self") << u"self_effect"_s
                          << QStringList{u"cure"_s,       u"poison"_s, u"attack_up"_s,
                                         u"defense_up"_s, u"wall"_s,   u"block"_s};
    QTest::newRow("enemy") << u"enemy_effect"_s
                           << QStringList{u"cure"_s, u"poison"_s, u"attack_up"_s, u"defense_up"_s,
                                          u"paralysis"_s};
    QTest::newRow("participant") << u"participant_effect"_s
                                 << QStringList{u"cure"_s,       u"poison"_s, u"attack_up"_s,
                                                u"defense_up"_s, u"wall"_s,   u"block"_s,
                                                u"paralysis"_s};
    QTest::newRow("not an effect type") << u"self_cp"_s << QStringList();
}

void tst_RuleChoices::effectsByType()
{
    QFETCH(QString, type);
    QFETCH(QStringList, effects);
    // There is no empty entry in these lists. The prompt 選択してください is put in front by
    // effectChoice(), as the next test shows.
    QCOMPARE(valuesOf(effectEntries(type)), effects);
}

void tst_RuleChoices::unknownStoredValueStaysSelectable()
{
    // Wall is not offered for an enemy, so a stored wall is appended at the end with the prefix
    // 現在の設定. Without that entry the chooser could not show what is really saved.
    Choice effect = effectChoice(u"enemy_effect"_s, u"wall"_s);
    QCOMPARE(effect.shown, u"wall"_s);
    QCOMPARE(effect.entries.first(), (ChoiceEntry{QString(), u"選択してください"_s}));
    QCOMPARE(effect.entries.last(), (ChoiceEntry{u"wall"_s, u"現在の設定：wall"_s}));

    const Choice element = elementChoice(u"fire"_s);
    // A known element adds no entry: the count is 5 for "fire" and also 5 for an empty value.
    QCOMPARE(element.entries.size(), 5);
    QCOMPARE(element.shown, u"fire"_s);
    QCOMPARE(elementChoice(QString()).entries.size(), 5);
}

void tst_RuleChoices::actionFor_data()
{
    QTest::addColumn<BattleLogicActionModel>("previous");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<BattleLogicActionModel>("expected");

    // The starting action carries a value in each field a choice might touch, among them an item
    // that magic does not use and a target policy nobody offers.
    BattleLogicActionModel magic;
    magic.actionId = u"magic"_s;
    magic.actionName = u"魔法"_s;
    magic.abilityId = u"spark"_s;
    magic.itemId = u"stale"_s;
    magic.targetPolicy = u"nobody"_s;
    magic.powerRate = 120;
    magic.intervalMs = 500;
    magic.cpCost = 30;

    BattleLogicActionModel expected = magic;
    // Taking another action replaces id and name and drops ability and item. Power 120, interval
    // 500 and cost 30 are carried over.
    expected.actionId = u"use_item"_s;
    expected.actionName = u"アイテムを使う"_s;
    expected.abilityId.clear();
    expected.itemId.clear();
    expected.targetPolicy = u"current_target"_s;
    QTest::newRow("magic to use item clears ability") << magic << u"use_item"_s << expected;

    // The same action again keeps its ability, but the unused item and the unknown policy are
    // still tidied up.
    expected = magic;
    expected.itemId.clear();
    expected.targetPolicy = u"current_target"_s;
    QTest::newRow("magic again keeps ability") << magic << u"magic"_s << expected;

    expected = magic;
    expected.actionId = u"basic_attack"_s;
    expected.actionName = u"通常攻撃"_s;
    expected.abilityId.clear();
    expected.itemId.clear();
    expected.targetPolicy = u"current_target"_s;
    // The 30 came from the spell. A basic attack has no cost, so it must not inherit it.
    expected.cpCost = 0;
    QTest::newRow("basic attack costs nothing") << magic << u"basic_attack"_s << expected;

    BattleLogicActionModel item = magic;
    item.actionId = u"use_item"_s;
    item.itemId = u"potion"_s;
    // "self" is a known policy and stays, unlike "nobody" in the rows above.
    item.targetPolicy = u"self"_s;
    expected = item;
    // The row still carries the name 魔法 from the action it was copied from, so the choice must
    // write the name that fits the id.
    expected.actionName = u"アイテムを使う"_s;
    expected.abilityId.clear();
    QTest::newRow("use item again keeps item") << item << u"use_item"_s << expected;

    // An id without a known name is accepted as it is. No better name exists, so the previous 魔法
    // stays.
    expected = magic;
    expected.actionId = u"dance"_s;
    expected.abilityId.clear();
    expected.itemId.clear();
    expected.targetPolicy = u"current_target"_s;
    QTest::newRow("unknown keeps the name") << magic << u"dance"_s << expected;
}

void tst_RuleChoices::actionFor()
{
    QFETCH(BattleLogicActionModel, expected);
    QFETCH(QString, chosen);
    QFETCH(BattleLogicActionModel, previous);
    // Needs the full name, because the test slot is also called actionFor and would hide the free
    // function.
    const BattleLogicActionModel got = home::battleLogic::actionFor(chosen, previous);
    QCOMPARE(got.toJson().dump(), expected.toJson().dump());
}

// The targets are narrowed only for a held, battle-usable item. In the other cases the complete
// list stays open.
void tst_RuleChoices::targetEntries_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("targets");
    const QStringList all{u"current_target"_s, u"self"_s, u"lowest_cp_ally"_s, u"enemy"_s,
                          u"condition_target"_s};
    // An item for one's own side cannot be aimed at the enemy, so that single entry is missing.
    QTest::newRow("self consumable")
        << u"use_item"_s << u"potion"_s
        << QStringList{u"current_target"_s, u"self"_s, u"lowest_cp_ally"_s, u"condition_target"_s};
    // The bomb loses the two entries for one's own side. The automatic target and the condition's
    // target stay.
    QTest::newRow("enemy consumable")
        << u"use_item"_s << u"bomb"_s
        << QStringList{u"current_target"_s, u"enemy"_s, u"condition_target"_s};
    QTest::newRow("item not held") << u"use_item"_s << u"elixir"_s << all;
    // The herb is held, four pieces, but has no use in battle, so it does not narrow the list.
    QTest::newRow("not battle usable") << u"use_item"_s << u"herb"_s << all;
    // The potion is stored but does not matter, since magic does not use an item.
    QTest::newRow("other action") << u"magic"_s << u"potion"_s << all;
}

void tst_RuleChoices::targetEntries()
{
    const QList<InventoryItemModel> inventory{potion(), bomb(),
                                              consumable(u"herb"_s, u"薬草"_s, 4)};
    QFETCH(QString, action);
    QFETCH(QString, item);
    QFETCH(QStringList, targets);
    QCOMPARE(valuesOf(targetEntriesForAction(action, item, inventory)), targets);
    // The chooser shows a policy it offers, else the automatic choice.
    QCOMPARE(targetChoice(action, item, u"enemy"_s, inventory).shown,
             targets.contains(u"enemy"_s) ? u"enemy"_s : u"current_target"_s);
    // The same rule seen from the other side, for the policy that is kept: "self" survives with
    // the potion and is replaced with the bomb.
    QCOMPARE(keptTarget(action, item, u"self"_s, inventory),
             targets.contains(u"self"_s) ? u"self"_s : u"current_target"_s);
}

void tst_RuleChoices::abilityChooser()
{
    // Listed oldest first, as the reversed result shows. Guard is passive and mend cannot be used
    // in battle, so each falls out for its own reason.
    const QList<AbilityModel> abilities{
        ability(u"slash"_s, u"skill"_s),
        ability(u"spark"_s, u"magic"_s),
        ability(u"guard"_s, u"skill"_s, true, u"passive"_s),
        ability(u"mend"_s, u"magic"_s, false),
        ability(u"thrust"_s, u"skill"_s),
    };
    // Newest first, without passives; magic only the battle-usable spells.
    Choice skill = abilityChoice(u"skill"_s, u"slash"_s, abilities);
    // Thrust comes before slash although it stands later in the list. The empty first value is the
    // entry for no choice.
    QCOMPARE(valuesOf(skill.entries), (QStringList{QString(), u"thrust"_s, u"slash"_s}));
    QCOMPARE(skill.shown, u"slash"_s);
    QCOMPARE(abilityChooserLabel(u"skill"_s), u"必殺技"_s);

    Choice magic = abilityChoice(u"magic"_s, u"spark"_s, abilities);
    QCOMPARE(valuesOf(magic.entries), (QStringList{QString(), u"spark"_s}));
    QCOMPARE(abilityChooserLabel(u"magic"_s), u"魔法"_s);

    // A spell that can no longer be used in battle shows as unset.
    magic = abilityChoice(u"magic"_s, u"mend"_s, abilities);
    // The character still has mend, so it is not an unknown id. It shows as unset and gets no
    // extra entry, which leaves the two from before.
    QCOMPARE(magic.shown, QString());
    QCOMPARE(magic.entries.size(), 2);

    // An id the character lacks stays selectable as the current setting.
    skill = abilityChoice(u"skill"_s, u"forgotten"_s, abilities);
    // Unlike mend, this id is not among the abilities at all, so it is kept and marked instead of
    // being shown as unset.
    QCOMPARE(skill.shown, u"forgotten"_s);
    QCOMPARE(skill.entries.last(), (ChoiceEntry{u"forgotten"_s, u"現在の設定：forgotten"_s}));
}

void tst_RuleChoices::itemChoosers()
{
    // A second stack of the same item, two pieces, under its own instance id. The two choosers
    // treat it differently.
    InventoryItemModel secondStack = potion(2);
    secondStack.instanceId = u"inst-potion-2"_s;
    InventoryItemModel empty = bomb();
    empty.quantity = 0;
    InventoryItemModel sword = consumable(u"sword"_s, u"剣"_s, 1);
    sword.kind = u"equipment"_s;
    // Each of the other entries fails some condition: the bomb has quantity 0, the sword is not a
    // consumable, and the last item has no item id.
    const QList<InventoryItemModel> inventory{potion(), secondStack, empty, sword,
                                              consumable(QString(), u"名無し"_s, 1)};

    // The item action offers the held battle-usable consumables, every stack.
    Choice item = itemChoice(u"bomb"_s, inventory);
    // Both potion stacks appear, with the same value and a label each. The bomb is used up, and
    // the sword is equipment.
    QCOMPARE(valuesOf(item.entries), (QStringList{QString(), u"potion"_s, u"potion"_s}));
    QCOMPARE(item.entries.at(1).label, u"回復薬（3）"_s);
    // A stored item that is no longer held shows as unset. No entry for the current setting is
    // added here, unlike for abilities.
    QCOMPARE(item.shown, QString());

    // The item-count condition offers every held id once, its first stack.
    Choice held = conditionItemChoice(u"sword"_s, inventory);
    // The condition only counts items, so equipment such as the sword is allowed. The empty bomb
    // and the item without an id are still left out.
    QCOMPARE(valuesOf(held.entries), (QStringList{QString(), u"potion"_s, u"sword"_s}));
    // The label shows the 3 of the first stack and not the total of 3 + 2 = 5.
    QCOMPARE(held.entries.at(1).label, u"回復薬（3）"_s);
    QCOMPARE(held.shown, u"sword"_s);
    // The bomb has quantity 0, so this chooser shows it as unset too.
    QCOMPARE(conditionItemChoice(u"bomb"_s, inventory).shown, QString());
}

// Runs with a plain core application, without a display, since the choices use no widgets.
QTEST_GUILESS_MAIN(tst_RuleChoices)
#include "tst_rule_choices.moc"
