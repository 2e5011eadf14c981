/*
 * Shows the character panel, the status dialog and its tabs, the learned-ability and recipe
 * details, the skills dialog and the target picker with sample data. JSON builders describe a
 * character, her quests and one recipe; townScreen feeds them to the client and opens the game
 * screen, and the helpers open one dialog over it. Details are read back from the client's parsed
 * models, so the state has to be fed first. The battle screen has its own setup, because it needs
 * a sub-location, a battle event and a fixed clock.
 */
#include "features/home/character/learned_detail_dialog.h"
#include "features/home/character/skills_dialog.h"
#include "features/home/character/status_dialog.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "gallery/gallery.h"
#include "services/assets/asset_mappings.h"
#include "support/game_session_harness.h"

#include <QAbstractButton>

using namespace Qt::StringLiterals;
using namespace home;
using namespace home::character;

namespace gallery {

namespace {

// The same id is used to enter the sub-location, in the battle payload and in the event scope. All
// three must agree for the battle to belong to the place the player is in.
const QString kWolf = u"sl-wolf"_s;

Json spell(const char *id, const char *name, const char *school, const char *effect,
           const char *element, Json extra = Json::object())
{
    Json object = {{"id", id},
                   {"name", name},
                   {"kind", "magic"},
                   {"magic_school", school},
                   {"effect_type", effect},
                   {"element", element},
                   {"cp_cost", 6},
                   {"magic_rank", "basic"}};
    // Merged last, so a key in extra wins over the defaults above: passing {"cp_cost", 9} would
    // replace the 6. Keys that are new, such as force_power, are simply added.
    object.update(extra);
    return object;
}

// Mixes recovery and attack magic with an active skill and a passive one that has no cp_cost. Heal
// stands first on purpose of use: learnedDetail and the ability-target screen take the first entry
// of the parsed list, so reordering changes what they show.
Json learnedAbilities()
{
    return {
        spell("heal", "ヒール", "recovery", "cp_recovery", "water",
              {{"force_power", 1.5}, {"description", "味方のCPを回復する"}}),
        spell("cure", "キュア", "recovery", "cure_poison", "wind", {{"description", "毒を消す"}}),
        spell("spark", "スパーク", "attack", "attack", "fire",
              {{"force_power", 1.2}, {"description", "雷の火花で攻撃する"}}),
        {{"id", "power-strike"},
         {"name", "強打"},
         {"kind", "skill"},
         {"effect_type", "attack"},
         {"effect_power", 12},
         {"cp_cost", 4},
         {"description", "力を込めて打つ"}},
        {{"id", "dual-wield"},
         {"name", "二刀流"},
         {"kind", "skill"},
         {"skill_type", "passive"},
         {"effect_type", "dual_wield"}}};
}

// The base character; callers pass only what differs. Of the two learned recipe ids, iron-sword is
// described in galleryRecipes and lost-recipe is not, so the learned tab gets one id without
// recipe data.
Json galleryCharacter(const Json &extra = Json::object())
{
    Json character = {
        {"name", "ミナ"},
        {"gender", "female"},
        {"character_image_id", "female-starter-mage"},
        {"icon_image_id", "female-starter-mage"},
        {"icon_background_color", "#1565C0"},
        {"comment", "薬草集めが好きです。よろしくお願いします。"},
        {"battle_level", 5},
        {"battle_experience", 31},
        {"craft_level", 3},
        {"craft_experience", 12},
        {"available_stat_points", 2},
        {"strength", 12},
        {"agility", 9},
        {"intelligence", 15},
        {"dexterity", 8},
        {"gold", 120},
        {"silver", 12500},
        {"cp", 64},
        {"max_cp", 120},
        {"learned_abilities", learnedAbilities()},
        {"learned_recipe_ids", {"iron-sword", "lost-recipe"}},
        {"collection_skills", {{{"id", "gathering"}, {"name", "採集"}, {"level", 3}}}},
        {"unlocking_skills", {{{"id", "lockpick"}, {"name", "開錠"}, {"level", 1}}}},
        {"battle_logic", {{"logic_id", "l-1"}, {"name", "基本ロジック"}}},
    };
    // The merge works on top-level keys and replaces the whole value. An empty learned_abilities
    // therefore removes all five abilities, and {"cp", 120} changes cp while max_cp stays 120.
    character.update(extra);
    return character;
}

// selected_title_id has to be one of the listed titles, and current_fame repeats the 35 given for
// elte-region, the current region. Keep these pairs in step when editing.
Json galleryQuests()
{
    return {
        {"titles", {{{"id", "t-1"}, {"name", "薬草の目利き"}}, {{"id", "t-2"}, {"name", "旅人"}}}},
        {"selected_title_id", "t-1"},
        {"current_region_id", "elte-region"},
        {"current_fame", 35},
        {"fame",
         {{{"region_id", "elte-region"}, {"fame", 35}},
          {{"region_id", "magia-region"}, {"fame", 8}}}}};
}

// One recipe whose id matches a learned_recipe_ids entry of galleryCharacter. The character meets
// its requirements: strength 12 against 5, and craft level 3 against 2.
Json galleryRecipes()
{
    return {{"recipes",
             {{{"id", "iron-sword"},
               {"name", "鉄の剣のレシピ"},
               {"description", "鉄を鍛えて剣を作る"},
               {"result_item_id", "iron-sword"},
               {"result_item_name", "鉄の剣"},
               {"result_quantity", 1},
               {"category", "work"},
               {"discipline", "ironworking"},
               {"difficulty", 12},
               {"craft_experience", 8},
               {"materials",
                {{{"item_id", "iron-ore"}, {"item_name", "鉄鉱石"}, {"quantity", 3}},
                 {{"item_id", "wood"}, {"item_name", "木材"}, {"quantity", 1}}}},
               {"requirements", {{"strength", 5}, {"craft_level", 2}}}}}}};
}

// The game screen in the town with the sample character, her quests and recipes.
GameScreenFixture &townScreen(Fixture &f, const Json &character = galleryCharacter())
{
    AssetMappingCatalog::load().waitForFinished();
    GameScreenFixture &game = f.game();
    game.client().setAppBackgrounded(true);
    // The members cover three CP cases: p-1 comes without CP values, p-2 is low at 12 of 90, and
    // p-3 is full at 80 of 80.
    game.feed(
        u"location.state"_s,
        {{"location", GameSessionHarness::locationJson(u"harbor"_s)},
         {"members",
          {{{"player_id", "p-1"}, {"display_name", "ミナ"}},
           {{"player_id", "p-2"}, {"display_name", "ユウ"}, {"current_cp", 12}, {"max_cp", 90}},
           {{"player_id", "p-3"},
            {"display_name", "アキラ"},
            {"current_cp", 80},
            {"max_cp", 80}}}}});
    // Character, quests and recipes are fed before open(), so the page is built with the state
    // already in the client. No frame is flushed here; a caller that opens a dialog does that
    // afterwards.
    game.feedCharacter(character);
    game.feedQuests(galleryQuests());
    game.feed(u"craft.state"_s, galleryRecipes());
    game.open();
    return game;
}

// Returns the dialog itself and not the top content, so that a caller can search its children. The
// tab is chosen before the dialog is shown, and the enum is cast because selectTab takes an index.
QWidget *statusDialog(Fixture &f, StatusTabIndex tab)
{
    GameScreenFixture &game = townScreen(f);
    auto *dialog = new StatusDialog(game.dialogs(), std::nullopt);
    dialog->selectTab(int(tab));
    game.dialogs().showDialog(dialog);
    game.flushFrame();
    return dialog;
}

// Both branches take the first entry from the client's models, which needs a non-empty list. That
// holds because townScreen has fed five abilities and one recipe.
QWidget *learnedDetail(Fixture &f, bool recipe)
{
    GameScreenFixture &game = townScreen(f);
    if (recipe) {
        showLearnedRecipeDetail(game.dialogs(), game.client().craftRecipes().first());
    } else {
        showLearnedAbilityDetail(game.dialogs(),
                                 game.client().character()->learnedAbilities.first());
    }
    game.flushFrame();
    return game.topContent();
}

// The variants differ only in the character they pass, since the skills dialog gets just the
// dialog context and no ability list of its own.
QWidget *skillsDialog(Fixture &f, const Json &character)
{
    GameScreenFixture &game = townScreen(f, character);
    showSkillsDialog(game.dialogs());
    game.flushFrame();
    return game.topContent();
}

// Does not go through townScreen: the player has to enter the wolf's sub-location before the
// battle event for that scope is fed, and the page is opened after both.
QWidget *statusPanelInBattle(Fixture &f)
{
    AssetMappingCatalog::load().waitForFinished();
    GameScreenFixture &game = f.game();
    game.client().setAppBackgrounded(true);
    game.feedLocation();
    game.feedCharacter(galleryCharacter());
    game.feedQuests(galleryQuests());
    game.enterSubLocation(kWolf);
    // The participant p-1 has 48 CP here while galleryCharacter has 64, so the number on the panel
    // tells which of the two sources is shown. Her two effects differ as well: one counts
    // remaining turns, the other remaining uses and has an element.
    game.fed.feedFrame(
        eventFrame(u"battle.state"_s,
                   {{"battle_id", "b-1"},
                    {"sub_location_id", kWolf.toStdString()},
                    {"target_id", "t-wolf"},
                    {"enemy_name", "灰色オオカミ"},
                    {"enemy_cp", 40},
                    {"enemy_max_cp", 60},
                    {"status", "active"},
                    {"started_at", "2025-01-02T03:00:00Z"},
                    {"last_action_at", "2025-01-02T03:01:07Z"},
                    {"participants",
                     {{{"player_id", "p-1"},
                       {"display_name", "ミナ"},
                       {"current_cp", 48},
                       {"max_cp", 120},
                       {"logic_set_name", "速攻"},
                       {"effects",
                        {{{"id", "damage_over_time"}, {"name", "毒"}, {"remaining_turns", 2}},
                         {{"id", "defense_up"},
                          {"name", "守りの加護"},
                          {"element", "earth"},
                          {"remaining_uses", 1}}}}},
                      {{"player_id", "p-2"}, {"display_name", "ユウ"}}}},
                    {"enemies", {{{"enemy_id", "e-1"}, {"name", "灰色オオカミ"}}}}},
                   subLocationScope(kWolf)));
    HomePage *page = &game.open();
    // Pins the battle time so the picture is the same on every run. At 03:01:30 UTC it is 90
    // seconds after started_at (03:00:00) and 23 seconds after last_action_at (03:01:07). Those
    // three times must be moved together.
    page->state().setBattleClock(
        [] { return QDateTime(QDate(2025, 1, 2), QTime(3, 1, 30), Qt::UTC); });
    // The page was opened before the clock was replaced, so it is asked to rebuild with the fixed
    // time.
    page->state().requestRebuild();
    return page;
}

}  // namespace

void registerCharacterScreens(Gallery &gallery)
{
    gallery.add(u"status-panel"_s, u"poisoned-in-town"_s, [](Fixture &f) -> QWidget * {
        return townScreen(f, galleryCharacter({{"poison_damage", 4}})).page.data();
    });
    gallery.add(u"status-panel"_s, u"in-battle"_s,
                [](Fixture &f) { return statusPanelInBattle(f); });
    gallery.add(u"status-dialog"_s, u"ability"_s,
                [](Fixture &f) { return statusDialog(f, StatusTabIndex::ability); });
    gallery.add(u"status-dialog"_s, u"learned"_s,
                [](Fixture &f) { return statusDialog(f, StatusTabIndex::learned); });
    gallery.add(u"status-dialog"_s, u"image"_s,
                [](Fixture &f) { return statusDialog(f, StatusTabIndex::image); });
    gallery.add(u"status-dialog"_s, u"fame"_s,
                [](Fixture &f) { return statusDialog(f, StatusTabIndex::fame); });
    gallery.add(u"status-dialog"_s, u"profile"_s,
                [](Fixture &f) { return statusDialog(f, StatusTabIndex::profile); });
    // Two titles come from galleryQuests. The button is found by its object name, so a rename in
    // the dialog has to be repeated here. The click puts new content on top, which is why
    // topContent is returned and not the status dialog.
    gallery.add(u"title-choices"_s, u"two-titles"_s, [](Fixture &f) {
        QWidget *dialog = statusDialog(f, StatusTabIndex::ability);
        dialog->findChild<QAbstractButton *>(u"status-title-selector"_s)->click();
        f.game().flushFrame();
        return f.game().topContent();
    });
    gallery.add(u"learned-detail"_s, u"ability"_s,
                [](Fixture &f) { return learnedDetail(f, false); });
    gallery.add(u"learned-detail"_s, u"recipe"_s,
                [](Fixture &f) { return learnedDetail(f, true); });
    gallery.add(u"skills-dialog"_s, u"recovery-magic"_s,
                [](Fixture &f) { return skillsDialog(f, galleryCharacter()); });
    // Raises cp from 64 to 120, equal to max_cp, so there is nothing left for a recovery spell to
    // restore.
    gallery.add(u"skills-dialog"_s, u"full-cp"_s, [](Fixture &f) {
        return skillsDialog(f, galleryCharacter({{"cp", 120}}));
    });
    gallery.add(u"skills-dialog"_s, u"none-usable"_s, [](Fixture &f) {
        return skillsDialog(f, galleryCharacter({{"learned_abilities", Json::array()}}));
    });
    // The first learned ability is heal. The members fed by townScreen give the picker a target at
    // 12 of 90 CP and one already full at 80 of 80.
    gallery.add(u"ability-target"_s, u"heal"_s, [](Fixture &f) {
        GameScreenFixture &game = townScreen(f);
        showNonCombatAbilityTargetDialog(game.dialogs(),
                                         game.client().character()->learnedAbilities.first());
        game.flushFrame();
        return game.topContent();
    });
}

}  // namespace gallery
