/*
 * Puts the battle logic list and editor on screen for the gallery, from a made-up character.
 * rules() and logic() shape the JSON, logicPage() feeds it to the game fixture and opens the game
 * screen, and list() and editor() open their dialogs over that screen; chooserOpen() goes one step
 * further and opens a menu inside the editor. Fixed ids tie the steps together: "l-1" is the set
 * the editor opens, and the abilities and the item named in the rules are also fed as learned
 * abilities and inventory.
 */
#include "features/home/battle_logic/battle_logic_editor.h"
#include "features/home/battle_logic/battle_logic_list_dialog.h"
#include "features/home/battle_logic/rule_chooser.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "gallery/gallery.h"
#include "support/game_screen_fixture.h"
#include "toolkit/navigator.h"

using namespace Qt::StringLiterals;
using namespace home;

namespace gallery {

namespace {

// Without a timing the rule is an "always" one; the poison rule is the one that passes another,
// "probability_50".
Json rule(const Json &condition, const Json &action, const char *timing = "always")
{
    return {{"enabled", true},
            {"activation_timing", timing},
            {"condition", condition},
            {"action", action}};
}

Json attack()
{
    return {{"action_id", "basic_attack"}, {"action_name", "通常攻撃"}};
}

// Five rules that between them use every kind of condition and action.
Json rules()
{
    // The order is part of the contract: the shots pick a rule by its index here, 0 for own CP, 1
    // for the effect, 2 for the element, 3 for the item count and 4 for the enemy's maximum CP.
    // Reordering would put a different rule in a named shot.
    return Json::array({
        rule({{"type", "self_cp"}, {"target", "self_cp"}, {"comparison", "below"}, {"value", 30}},
             {{"action_id", "use_item"},
              {"action_name", "アイテムを使う"},
              {"item_id", "potion"},
              {"target_policy", "self"}}),
        rule({{"type", "enemy_effect"}, {"effect", "poison"}, {"negate", true}},
             {{"action_id", "magic"}, {"action_name", "魔法"}, {"ability_id", "venom"}},
             "probability_50"),
        rule({{"type", "enemy_defense_element"}, {"element", "water"}},
             {{"action_id", "skill"}, {"action_name", "必殺技"}, {"ability_id", "slash"}}),
        rule({{"type", "item_count"},
              {"comparison", "at_least"},
              {"value", 3},
              {"item_id", "potion"}},
             attack()),
        rule({{"type", "enemy_max_cp"}, {"comparison", "at_least"}, {"value", 800}}, attack()),
    });
}

Json logic(const char *id, const char *name, const Json &ruleList)
{
    return {{"logic_id", id},
            {"name", name},
            {"version", 2},
            {"rules", ruleList},
            {"fallback_action", {{"action_id", "wait"}, {"action_name", "待機"}}}};
}

// The game screen of a character with `sets` logic sets, spells, skills and potions.
HomePage *logicPage(Fixture &f, int sets)
{
    GameScreenFixture &game = f.game();
    // The first set is there even when `sets` is below 1, and is the only one with the five rules.
    Json list = Json::array({logic("l-1", "基本ロジック", rules())});
    const char *names[] = {"速攻", "回復重視", "ボス戦用"};
    // With `sets` at 4 this adds l-2, l-3 and l-4 under the three names in turn; a fifth set would
    // reuse the first name.
    for (int i = 1; i < sets; ++i) {
        // The bytes behind constData() are a temporary that ends with this statement, so the set
        // has to be built within it.
        list.push_back(logic(QStringLiteral("l-%1").arg(i + 1).toUtf8().constData(),
                             names[(i - 1) % 3],
                             Json::array({rule({{"type", "always"}}, attack())})));
    }
    // The first set goes in twice, alone as the current logic and again as part of the list. Rules
    // refer to "slash" and "venom" by id; "spark" is in no rule.
    game.feedCharacter({{"battle_logic", list.at(0)},
                        {"battle_logics", list},
                        {"learned_abilities",
                         {{{"id", "slash"}, {"name", "一閃"}, {"kind", "skill"}},
                          {{"id", "venom"}, {"name", "ポイズン"}, {"kind", "magic"}},
                          {{"id", "spark"}, {"name", "スパーク"}, {"kind", "magic"}}}}});
    // "potion" must keep this id, since the first and fourth rules name it. The herb is a material
    // that no rule refers to.
    game.feedInventory(
        {GameScreenFixture::sampleItem(u"i-1"_s, u"potion"_s, u"consumable"_s,
                                       {{"name", "回復薬"}, {"quantity", 5}, {"cp_recovery", 40}}),
         GameScreenFixture::sampleItem(u"i-2"_s, u"herb"_s, u"material"_s,
                                       {{"name", "薬草"}, {"quantity", 12}})});
    return &game.open();
}

QWidget *list(Fixture &f, int sets)
{
    HomePage *page = logicPage(f, sets);
    battleLogic::showBattleLogicEditor(page->state());
    // The dialog is looked up by its object name below the navigator; a different name gives a
    // null result.
    return f.navigator().findChild<QWidget *>(u"battle-logic-list"_s);
}

// The editor of the first set with its rule at `expanded` moved to the top and open.
battleLogic::BattleLogicEditor *editor(Fixture &f, int expanded)
{
    HomePage *page = logicPage(f, 2);
    battleLogic::showBattleLogicDetail(page->state(), u"l-1"_s);
    auto *dialog = f.navigator().findChild<battleLogic::BattleLogicEditor *>();
    // A negative index leaves the rules in their order and closed, as the collapsed and fallback
    // shots need.
    if (dialog != nullptr && expanded >= 0) {
        // The rule moves to the top, where its body is in view.
        for (int i = expanded; i > 0; --i) {
            // Each call lifts the rule by one place, so the others keep their relative order: for
            // 3 the calls are made at 3, 2 and 1, and the order becomes 3, 0, 1, 2, 4.
            dialog->moveRule(i, -1);
        }
        // Index 0 whatever `expanded` was, because the rule has just been moved there.
        dialog->setRuleExpanded(0, true);
    }
    return dialog;
}

// The editor with the chooser `key` of rule `expanded` open over it.
QWidget *chooserOpen(Fixture &f, int expanded, const QString &key)
{
    battleLogic::BattleLogicEditor *dialog = editor(f, expanded);
    const QPointer<battleLogic::BattleLogicEditor> guard(dialog);
    // The menu opens only once the screen is shown. By then the dialog may have been destroyed,
    // which the QPointer turns into null; it also covers an editor that was not found.
    f.whenShown([guard, key] {
        if (!guard) {
            return;
        }
        if (auto *chooser = guard->findChild<battleLogic::RuleChooser *>(key)) {
            chooser->openMenu();
        }
    });
    return dialog;
}

}  // namespace

void registerBattleLogicScreens(Gallery &gallery)
{
    gallery.add(u"battle-logic-list"_s, u"two-sets"_s, [](Fixture &f) { return list(f, 2); });
    gallery.add(u"battle-logic-list"_s, u"at-the-limit"_s, [](Fixture &f) { return list(f, 4); });
    gallery.add(u"battle-logic-editor"_s, u"collapsed"_s, [](Fixture &f) { return editor(f, -1); });
    gallery.add(u"battle-logic-editor"_s, u"percent-rule"_s,
                [](Fixture &f) { return editor(f, 0); });
    gallery.add(u"battle-logic-editor"_s, u"effect-rule"_s,
                [](Fixture &f) { return editor(f, 1); });
    gallery.add(u"battle-logic-editor"_s, u"element-rule"_s,
                [](Fixture &f) { return editor(f, 2); });
    gallery.add(u"battle-logic-editor"_s, u"item-count-rule"_s,
                [](Fixture &f) { return editor(f, 3); });
    gallery.add(u"battle-logic-editor"_s, u"max-cp-rule"_s,
                [](Fixture &f) { return editor(f, 4); });
    // `rule` is the index in rules() before the move, while `key` is looked up after it. That is
    // why keys of rules 1 to 3 also say "rule-0". The fallback choosers belong to no rule and use
    // -1.
    const struct
    {
        const char16_t *state;
        int rule;
        const char16_t *key;
    } choosers[] = {
        {u"condition-open", 0, u"battle-logic-rule-0-condition"},
        {u"comparison-open", 0, u"battle-logic-rule-0-condition-comparison"},
        {u"activation-open", 0, u"battle-logic-rule-0-activation"},
        {u"action-open", 0, u"battle-logic-rule-0-action"},
        {u"item-open", 0, u"battle-logic-rule-0-item"},
        {u"target-open", 0, u"battle-logic-rule-0-target"},
        {u"effect-presence-open", 1, u"battle-logic-rule-0-condition-effect-presence"},
        {u"effect-open", 1, u"battle-logic-rule-0-condition-effect"},
        {u"magic-open", 1, u"battle-logic-rule-0-ability"},
        {u"element-presence-open", 2, u"battle-logic-rule-0-condition-element-presence"},
        {u"element-open", 2, u"battle-logic-rule-0-condition-element"},
        {u"skill-open", 2, u"battle-logic-rule-0-ability"},
        {u"condition-item-open", 3, u"battle-logic-rule-0-condition-item"},
        {u"fallback-action-open", -1, u"battle-logic-fallback-action"},
        {u"fallback-target-open", -1, u"battle-logic-fallback-target"},
    };
    for (const auto &chooser : choosers) {
        const QString key = QString::fromUtf16(chooser.key);
        // The callback captures copies of the key and index, so it does not depend on the loop
        // variable or the local table.
        const int rule = chooser.rule;
        gallery.add(u"battle-logic-editor"_s, QString::fromUtf16(chooser.state),
                    [rule, key](Fixture &f) { return chooserOpen(f, rule, key); });
    }
}

}  // namespace gallery
