// The character group on the game screen: the status panel in and out of battle, the status
// dialog's tabs (allocation, title, learned entries, appearance, fame, profile), the skills
// dialog's use states and targets, the spell feedback, and the commands the dialogs send to a
// session over the fake servers.

#include "features/home/character/skills_dialog.h"
#include "features/home/character/status_dialog.h"
#include "features/home/character/status_tabs.h"
#include "features/home/character/status_widgets.h"
#include "features/home/kit/battle_display.h"
#include "features/home/kit/common_controls.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "support/game_screen_fixture.h"
#include "support/game_session_harness.h"
#include "support/wait_until.h"
#include "toolkit/navigator.h"
#include "toolkit/text_label.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QTest>

using namespace home;
using namespace home::character;
using namespace Qt::StringLiterals;

namespace {

// Tests enter this sub-location and feedBattle uses the same id in both the payload and the event
// scope, so the fed battle belongs to the scene that was entered.
const QString kWolf = u"sl-wolf"_s;

// Builds a recovery spell with a default cost of 5. The display name depends on the effect, and
// comparing through string_view compares the characters; comparing two const char pointers would
// compare addresses.
Json healJson(const char *id = "heal", const char *effect = "cp_recovery", qint64 cost = 5)
{
    return {{"id", id},
            {"name", effect == std::string_view("cure_poison") ? "キュア" : "ヒール"},
            {"kind", "magic"},
            {"magic_school", "recovery"},
            {"effect_type", effect},
            {"force_power", 1.5},
            {"element", "water"},
            {"cp_cost", cost}};
}

// A member at 20 of 80 CP, so a fed companion is never at full CP.
Json memberJson(const char *id, const char *name)
{
    return {{"player_id", id}, {"display_name", name}, {"current_cp", 20}, {"max_cp", 80}};
}

// Delivers pending deleteLater deletions first, because a widget that has been replaced but not
// yet destroyed would still match its object name. A pointer taken before the call may therefore
// dangle afterwards: look a widget up again if it may have been rebuilt. Returns null when no
// descendant matches; the root itself is not searched.
template <typename T = QWidget>
T *find(QWidget &root, const QString &key)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return root.findChild<T *>(key);
}

QString labelText(QWidget &root, const QString &key)
{
    auto *label = find<toolkit::TextLabel>(root, key);
    return label != nullptr ? label->text() : u"<none>"_s;
}

// Asks whether the widget would be visible if its window were, so the test window need not be on
// screen. Null counts as not shown: a negated check passes both for a hidden widget and for one
// that does not exist, while a check for absence alone has to test the pointer.
bool shown(QWidget *widget)
{
    return widget != nullptr && widget->isVisibleTo(widget->window());
}

// Feeds a location and a sample character before any screen exists. A test can feed its own values
// over them before opening, or afterwards to see an open dialog follow the change.
struct Fixture : GameScreenFixture
{
    Fixture()
    {
        feedLocation();
        feedCharacter();
    }

    HomePageState &openScreen() { return GameScreenFixture::open().state(); }

    // Opens the screen, then shows a dialog built here, and flushes a frame so that the first tab
    // can be searched when the caller gets the pointer.
    StatusDialog *openStatus()
    {
        openScreen();
        auto *dialog = new StatusDialog(dialogs(), std::nullopt);
        dialogs().showDialog(dialog);
        flushFrame();
        return dialog;
    }

    // Goes through the function that shows the dialog and so has to find the result by its object
    // name. The pointer is null if no such dialog came up.
    SkillsDialog *openSkills()
    {
        openScreen();
        showSkillsDialog(dialogs());
        flushFrame();
        return find<SkillsDialog>(navigator, u"skills-dialog"_s);
    }

    // Sends a whole location state again with the same harbor and other members. The list is
    // passed as given: the own player is in it only if the caller puts it there.
    void feedMembers(const Json &members)
    {
        feed(u"location.state"_s,
             {{"location", GameSessionHarness::locationJson(u"harbor"_s)}, {"members", members}});
    }

    // Sends an active battle with exactly one participant, chosen by the caller. Whether its
    // player_id is the own p-1 or a stranger decides which CP and effects the status panel shows.
    void feedBattle(const Json &participant)
    {
        fed.feedFrame(eventFrame(u"battle.state"_s,
                                 {{"battle_id", "b-1"},
                                  {"sub_location_id", kWolf.toStdString()},
                                  {"target_id", "t-wolf"},
                                  {"enemy_name", "灰色オオカミ"},
                                  {"enemy_cp", 40},
                                  {"enemy_max_cp", 60},
                                  {"status", "active"},
                                  {"started_at", "2025-01-02T03:00:00Z"},
                                  {"last_action_at", "2025-01-02T03:04:07Z"},
                                  {"participants", {participant}},
                                  {"enemies", {{{"enemy_id", "e-1"}, {"name", "灰色オオカミ"}}}}},
                                 subLocationScope(kWolf)));
    }
};

// A session over the fake servers, made before the screen and gone after it.
struct Session
{
    GameSessionHarness h;
};

// Bases are constructed in the order written and destroyed in reverse. Session must stay first:
// the screen holds a plain pointer to the harness's client, which would dangle during teardown if
// the two were swapped.
struct SessionFixture : Session, GameScreenFixture
{
    // Connects, delivers the starting state and opens the screen, in that order. Returns false at
    // the first step that fails, so a test should wrap the call in QVERIFY. It hides the open() of
    // the base, hence the qualified call below.
    bool open(const Json &character)
    {
        if (!h.setUp() || !h.connect()) {
            return false;
        }
        // Set before the screen opens, so that the screen is built with the live client. The
        // harness keeps the ownership.
        screen.gameClient = h.client.get();
        // The second delivery is attempted only if the first succeeded. Two members are delivered,
        // so p-2 is there as a target other than the own player.
        if (!h.deliver(u"location.state"_s,
                       {{"location", GameSessionHarness::locationJson(u"harbor"_s)},
                        {"members", {memberJson("p-1", "ミナ"), memberJson("p-2", "ユウ")}}})
            || !h.deliver(u"character.updated"_s, GameScreenFixture::sampleCharacter(character))) {
            return false;
        }
        GameScreenFixture::open();
        // Tests dereference the client's character afterwards without a further check, so its
        // presence is part of the result.
        return h.client->character().has_value();
    }
};

}  // namespace

// Each slot builds its own fixture on the stack, so neither fed data nor widgets carry over from
// one case to the next.
class TestCharacterDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- The status panel ----------------------------------------------------------------

    void statusPanelWaitsForTheCharacter()
    {
        // Uses the bare base fixture: the derived one feeds a character in its constructor, and
        // the loading state could not be seen.
        GameScreenFixture f;
        f.feedLocation();
        f.open();
        QVERIFY(shown(find(f.navigator, u"status-window-surface"_s)));
        QVERIFY(shown(find(f.navigator, u"character-status-loading"_s)));
        f.feedCharacter();
        f.flushFrame();
        QVERIFY(!shown(find(f.navigator, u"character-status-loading"_s)));
        QCOMPARE(labelText(f.navigator, u"character-status-name"_s), u"ミナ"_s);
    }

    void statusPanelOutsideAndInBattle()
    {
        Fixture f;
        // The seven-character name is cut to its first four in the panel. CP 40 together with
        // poison damage 3 gives the single poison badge expected below.
        f.feedCharacter({{"name", "アレクサンドラ"},
                         {"cp", 40},
                         {"poison_damage", 3},
                         {"gold", 1200},
                         {"silver", 3400},
                         {"battle_level", 5},
                         {"craft_level", 2}});
        // The selected id t-1 is resolved to the name of the owned title. Unlike the player's
        // name, this long title is expected uncut.
        f.feedQuests({{"titles", {{{"id", "t-1"}, {"name", "とても長い称号の旅人"}}}},
                      {"selected_title_id", "t-1"}});
        f.openScreen();
        QWidget &nav = f.navigator;
        QCOMPARE(labelText(nav, u"character-status-name"_s), u"アレクサ"_s);
        QCOMPARE(labelText(nav, u"character-status-title"_s), u"とても長い称号の旅人"_s);
        QCOMPARE(labelText(nav, u"character-status-battle-level"_s), u"戦闘Lv.5"_s);
        QCOMPARE(find<CurrencyBalance>(nav, u"currency-balance-gold"_s)->amountText(),
                 u"1,200 G"_s);
        // The meter and the badges are looked up once and used again after the battle events, so
        // the panel has to update these widgets in place; rebuilding them would leave the pointers
        // dangling.
        auto *meter = find<CompactStatusMeter>(nav, u"character-cp-meter"_s);
        QCOMPARE(meter->valueText(), u"40/100"_s);
        auto *effects = find<BattleEffectBadges>(nav, u"character-battle-effects"_s);
        QCOMPARE(effects->badges().size(), qsizetype(1));
        QCOMPARE(effects->badges().first()->label(), u"毒"_s);
        QVERIFY(!shown(find(nav, u"character-battle-context-info"_s)));

        // In the battle scene: the own participant's CP and effects, and the battle line.
        f.enterSubLocation(kWolf);
        // p-1 is the own player. Its 30/60 replaces the character's 40/100, and its paralysis
        // takes the place of the poison badge.
        f.feedBattle({{"player_id", "p-1"},
                      {"display_name", "アレク"},
                      {"current_cp", 30},
                      {"max_cp", 60},
                      {"logic_set_name", "速攻"},
                      {"effects", {{{"id", "paralysis"}, {"remaining_turns", 2}}}}});
        f.flushFrame();
        QCOMPARE(meter->valueText(), u"30/60"_s);
        QCOMPARE(effects->badges().first()->label(), u"マヒ（2ターン）"_s);
        auto *context = find<BattleContextInfo>(nav, u"character-battle-context-info"_s);
        QVERIFY(shown(context));
        QCOMPARE(context->logicText(), u"使用ロジックセット: 速攻"_s);

        // A battle without the own participant: the character's CP, no badges.
        f.feedBattle({{"player_id", "p-9"}, {"display_name", "他人"}});
        f.flushFrame();
        QCOMPARE(meter->valueText(), u"40/100"_s);
        // The character still has poison damage 3 here, yet the badges are hidden: inside the
        // battle scene effects come from the own participant, and there is none.
        QVERIFY(!shown(effects));
    }

    // ---- The status dialog -----------------------------------------------------------------

    void allocationButtonsFollowThePoints()
    {
        Fixture f;
        // Zero points to spend: the button is expected to be absent, not merely disabled.
        f.feedCharacter({{"available_stat_points", 0}, {"strength", 7}});
        StatusDialog *dialog = f.openStatus();
        QVERIFY(shown(find(*dialog, u"status-ability-tab"_s)));
        QVERIFY(!find(*dialog, u"status-allocate-strength"_s));
        // Fed while the dialog is open, so the ability tab has to follow the new character without
        // being reopened.
        f.feedCharacter({{"available_stat_points", 1}, {"strength", 7}});
        f.flushFrame();
        // Runs over the rule's own list of stats, so a stat added there without a button fails
        // here, and QVERIFY2 names it.
        for (const QString &stat : allocatableStats()) {
            auto *button = find<QAbstractButton>(*dialog, u"status-allocate-"_s + stat);
            QVERIFY2(button != nullptr, qPrintable(stat));
            QCOMPARE(button->toolTip(), u"能力値を1点増やす"_s);
        }
        f.feedCharacter({{"available_stat_points", 0}, {"strength", 8}});
        f.flushFrame();
        // The buttons go away again with the last point. The lookup delivers pending deletions
        // first, so a button merely scheduled for deletion does not count as present.
        QVERIFY(!find(*dialog, u"status-allocate-strength"_s));
    }

    void titleSelectorFollowsTheQuestState()
    {
        Fixture f;
        StatusDialog *dialog = f.openStatus();
        auto *selector = find<QAbstractButton>(*dialog, u"status-title-selector"_s);
        // Without a quest state there is nothing to choose, but the selector still names the "no
        // title" entry. Just the end of the accessible name is compared, which leaves any wording
        // before it free.
        QVERIFY(!selector->isEnabled());
        QVERIFY(selector->accessibleName().endsWith(u"称号なし"_s));
        f.feedQuests(
            {{"titles", {{{"id", "t-1"}, {"name", "旅人"}}}}, {"selected_title_id", "t-1"}});
        f.flushFrame();
        QVERIFY(selector->isEnabled());
        QVERIFY(selector->accessibleName().endsWith(u"旅人"_s));
        selector->click();
        f.flushFrame();
        // Looked up from the navigator, which also contains the dialog, so the check holds whether
        // the choices open inside the dialog or above it. One owned title gives two options,
        // because "none" is added.
        QVERIFY(find(f.navigator, u"status-title-option-none"_s));
        QVERIFY(find(f.navigator, u"status-title-option-t-1"_s));
    }

    void tabSwitchBuildsAfresh()
    {
        Fixture f;
        f.feedCharacter({{"comment", "よろしく"}});
        StatusDialog *dialog = f.openStatus();
        dialog->selectTab(int(StatusTabIndex::profile));
        f.flushFrame();
        QCOMPARE(find(*dialog, u"status-tab-content-4"_s)->objectName(), u"status-tab-content-4"_s);
        auto *field = find<QPlainTextEdit>(*dialog, u"chat-character-comment-field"_s);
        QCOMPARE(field->toPlainText(), u"よろしく"_s);
        // Typed but never saved. Leaving the tab discards it, and coming back shows the
        // character's stored comment again.
        field->setPlainText(u"書きかけ"_s);
        dialog->selectTab(int(StatusTabIndex::ability));
        dialog->selectTab(int(StatusTabIndex::profile));
        f.flushFrame();
        // The field has to be found anew, since the old one belonged to the tab content that was
        // replaced. The lookup clears pending deletions, so the old field cannot be returned by
        // mistake.
        field = find<QPlainTextEdit>(*dialog, u"chat-character-comment-field"_s);
        QCOMPARE(field->toPlainText(), u"よろしく"_s);
    }

    void learnedTabColumns()
    {
        Fixture f;
        StatusDialog *dialog = f.openStatus();
        dialog->selectTab(int(StatusTabIndex::learned));
        f.flushFrame();
        // The three columns share one object name for their "empty" line, so the visible ones are
        // counted. A line that exists but is hidden adds nothing.
        int empty = 0;
        for (QWidget *line : dialog->findChildren<QWidget *>(u"status-learned-empty"_s)) {
            empty += line->isVisibleTo(dialog) ? 1 : 0;
        }
        QCOMPARE(empty, 3);

        // One entry for each column, so the count of empty lines drops from 3 to 0. The recipe id
        // matches no known recipe on purpose.
        f.feedCharacter(
            {{"learned_abilities", {healJson()}},
             {"collection_skills", {{{"id", "gathering"}, {"name", "採集"}, {"level", 2}}}},
             {"learned_recipe_ids", {"unknown-recipe"}}});
        f.flushFrame();
        empty = 0;
        for (QWidget *line : dialog->findChildren<QWidget *>(u"status-learned-empty"_s)) {
            empty += line->isVisibleTo(dialog) ? 1 : 0;
        }
        QCOMPARE(empty, 0);
        auto *skill = find<LearnedRow>(*dialog, u"status-learned-collection-skill-gathering"_s);
        QCOMPARE(skill->fields().subtitle.value_or(QString()), u"収集スキル · Lv.2"_s);
        // An id that cannot be resolved still gets a row, with a fallback title, no subtitle and
        // no way to open it, so a learned recipe does not silently vanish.
        auto *recipe = find<LearnedRow>(*dialog, u"status-learned-recipe-unknown-recipe"_s);
        QCOMPARE(recipe->fields().title, u"レシピ情報を取得できません"_s);
        QVERIFY(!recipe->fields().subtitle);
        QVERIFY(!recipe->isEnabled());

        // Tapping a resolved entry opens its detail as a separate dialog, found from the navigator
        // and not from the status dialog.
        find<LearnedRow>(*dialog, u"status-learned-ability-heal"_s)->click();
        f.flushFrame();
        auto *detail = find<FramedDialog>(f.navigator, u"status-learned-ability-detail-dialog"_s);
        QVERIFY(detail != nullptr);
        QCOMPARE(detail->heading()->iconAssetPath(), u"assets/images/actions/statusDetails.png"_s);
    }

    void appearanceChoicesMoveTogether()
    {
        Fixture f;
        // Image and icon differ on purpose, and the colour is not in the palette. The draft keeps
        // both ids as stored but starts with the default colour #263238.
        f.feedCharacter({{"gender", "female"},
                         {"character_image_id", "female-starter-warrior"},
                         {"icon_image_id", "female-starter-artisan"},
                         {"icon_background_color", "#abcdef"}});
        StatusDialog *dialog = f.openStatus();
        QCOMPARE(dialog->appearance(),
                 (AppearanceDraft{u"female-starter-warrior"_s, u"female-starter-artisan"_s,
                                  u"#263238"_s}));
        dialog->selectTab(int(StatusTabIndex::image));
        f.flushFrame();
        // Only the female starter rows; a tap on an icon moves the image too.
        QVERIFY(!find(*dialog, u"character-image-option-status-male-starter-mage"_s));
        auto *icon = find<QWidget>(*dialog, u"character-icon-option-status-female-starter-mage"_s);
        QVERIFY(icon != nullptr);
        // The option is found as a plain QWidget without a click() of its own, so a real press and
        // release is sent to its centre.
        QTest::mouseClick(icon, Qt::LeftButton, {}, icon->rect().center());
        QCOMPARE(dialog->appearance().characterImageId, u"female-starter-mage"_s);
        QCOMPARE(dialog->appearance().iconImageId, u"female-starter-mage"_s);
        find<QAbstractButton>(*dialog, u"status-icon-background-#FFE082"_s)->click();
        QCOMPARE(dialog->appearance().iconBackgroundColor, u"#FFE082"_s);
        // Looked up again after the click, because a choice may rebuild the swatches.
        QVERIFY(find<QAbstractButton>(*dialog, u"status-icon-background-#FFE082"_s)->isChecked());
        // The draft now differs from the stored appearance in image, icon and colour, so saving
        // has something to do.
        QVERIFY(find<RichImageButton>(*dialog, u"status-image-save"_s)->hasAction());
    }

    void fameTabRows()
    {
        Fixture f;
        StatusDialog *dialog = f.openStatus();
        dialog->selectTab(int(StatusTabIndex::fame));
        f.flushFrame();
        QVERIFY(shown(find(*dialog, u"status-fame-empty"_s)));
        // The two rows come from different fields: elte-region has no entry in the fame list and
        // appears through the current region, north comes from the list.
        f.feedQuests({{"current_region_id", "elte-region"},
                      {"current_fame", 12},
                      {"fame", {{{"region_id", "north"}, {"fame", 3}}}}});
        f.flushFrame();
        QVERIFY(!shown(find(*dialog, u"status-fame-empty"_s)));
        QVERIFY(find(*dialog, u"status-fame-row-elte-region"_s));
        QVERIFY(find(*dialog, u"status-fame-row-north"_s));
    }

    // ---- The skills dialog -----------------------------------------------------------------

    void skillUseStatesFollowTheCompany()
    {
        Fixture f;
        // CP is full and the sample character carries no poison, so both spells are refused for
        // the player alone, each with its own reason. The skill "slash" is no non-combat spell and
        // gets no card.
        f.feedCharacter({{"cp", 100},
                         {"max_cp", 100},
                         {"learned_abilities",
                          {healJson(),
                           healJson("cure", "cure_poison"),
                           {{"id", "slash"}, {"name", "斬撃"}, {"kind", "skill"}}}}});
        SkillsDialog *dialog = f.openSkills();
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->card(u"heal"_s));
        QVERIFY(dialog->card(u"cure"_s));
        QVERIFY(!dialog->card(u"slash"_s));
        auto *heal = find<RichImageButton>(*dialog, u"skill-use-heal"_s);
        auto *cure = find<RichImageButton>(*dialog, u"skill-use-cure"_s);
        QVERIFY(!heal->hasAction());
        QVERIFY(!cure->hasAction());
        QCOMPARE(labelText(*dialog, u"skill-use-reason-heal"_s), u"CPが満タンです"_s);
        QCOMPARE(labelText(*dialog, u"skill-use-reason-cure"_s), u"解毒する毒がありません"_s);

        // Somebody else at the location may still need them.
        f.feedMembers({memberJson("p-1", "ミナ"), memberJson("p-2", "ユウ")});
        f.flushFrame();
        // The same buttons are checked as before: new members must change the state of the
        // existing cards. p-2 is what matters here, since p-1 is the own player.
        QVERIFY(heal->hasAction());
        QVERIFY(cure->hasAction());

        // In a battle sub-location nothing is listed.
        f.enterSubLocation(kWolf);
        f.flushFrame();
        QVERIFY(!dialog->card(u"heal"_s));
        QVERIFY(shown(find(*dialog, u"skills-empty"_s)));
    }

    void targetDialogListsEveryoneSortedById()
    {
        Fixture f;
        // The own id lies between the two members, who are fed in descending order and without the
        // player. CP 40 keeps the heal usable.
        f.feedCharacter({{"player_id", "p-5"}, {"cp", 40}, {"learned_abilities", {healJson()}}});
        f.feedMembers({memberJson("p-9", "ユウ"), memberJson("p-1", "アキ")});
        SkillsDialog *dialog = f.openSkills();
        find<RichImageButton>(*dialog, u"skill-use-heal"_s)->click();
        f.flushFrame();
        auto *target = find<FramedDialog>(f.navigator, u"ability-target-dialog-heal"_s);
        QVERIFY(target != nullptr);
        QCOMPARE(target->heading()->titleText(), u"回復対象"_s);
        auto *list = find<CardColumn>(*target, u"ability-target-list"_s);
        QStringList keys;
        for (QWidget *card : list->cards()) {
            keys << card->objectName();
        }
        // Ascending ids show both that the list was sorted and that the missing own entry was
        // added.
        QCOMPARE(keys, (QStringList{u"ability-target-card-p-1"_s, u"ability-target-card-p-5"_s,
                                    u"ability-target-card-p-9"_s}));
        QCOMPARE(find<ListTile>(*target, u"ability-target-p-5"_s)->accessibleName(),
                 u"ミナ（自分）"_s);
    }

    void spellFeedbackOncePerResult()
    {
        Fixture f;
        HomePageState &state = f.openScreen();
        // Feeds one result and a single frame, so that the animation is observed just after it
        // started.
        const auto used = [&f](const Json &ability) {
            f.feed(u"ability.used"_s, {{"ability", ability}});
            f.flushFrame();
        };
        used(healJson());
        QCOMPARE(state.battleFlashColor().value_or(QColor()), QColor::fromRgba(0xFF42A5F5));
        QVERIFY(state.battleFlashController()->isAnimating());
        f.advance(400);
        QVERIFY(!state.battleFlashController()->isAnimating());
        // Exactly the same spell again: results are told apart by the client's counter, not by
        // their content, so an equal second result must flash too.
        used(healJson());
        QVERIFY(state.battleFlashController()->isAnimating());
        f.advance(400);

        // A result that is not a spell only moves the counter on.
        used({{"id", "slash"}, {"name", "斬撃"}, {"kind", "skill"}});
        QVERIFY(!state.battleFlashController()->isAnimating());
        // The remembered counter has caught up with the client's, so the skill's result counts as
        // handled and will not be taken for a new one later.
        QCOMPARE(f.dialogs().memory().lastNonCombatAbilityCounter, f.client().abilityUsedCounter());
    }

    // ---- Commands over the fake servers ----------------------------------------------------

    void allocationAndAbilityUseSendTheirCommands()
    {
        SessionFixture f;
        // Two points allow the allocation and the heal serves the target dialog, so one session
        // covers both commands.
        QVERIFY(f.open({{"available_stat_points", 2}, {"learned_abilities", {healJson()}}}));

        auto *status = new StatusDialog(f.dialogs(), std::nullopt);
        f.dialogs().showDialog(status);
        f.flushFrame();
        find<QAbstractButton>(*status, u"status-allocate-agility"_s)->click();
        const std::optional<Json> allocate = f.h.server.takeCommand(u"character.stat.allocate"_s);
        QVERIFY(allocate);
        QCOMPARE((*allocate)["stat"].get<std::string>(), "agility");

        // The appearance unchanged sends nothing; a new colour does.
        status->selectTab(int(StatusTabIndex::image));
        status->saveAppearance();
        // A palette colour, so the draft accepts it. The command checked below has to carry this
        // value, which ties it to the second save.
        status->chooseIconBackground(u"#1565C0"_s);
        status->saveAppearance();
        const std::optional<Json> appearance =
            f.h.server.takeCommand(u"character.appearance.update"_s);
        QVERIFY(appearance);
        QCOMPARE((*appearance)["icon_background_color"].get<std::string>(), "#1565C0");
        // Closes the status dialog before the next one opens, so that the target dialog is worked
        // on alone.
        removeGameDialogRoute(status);

        // Opened directly with the learned ability, bypassing the skills dialog and its use
        // states.
        showNonCombatAbilityTargetDialog(f.dialogs(),
                                         f.h.client->character()->learnedAbilities.first());
        f.flushFrame();
        // Tapping another player's tile sends the command at once; the target id must be the
        // tapped p-2 and not the own p-1.
        find<ListTile>(f.navigator, u"ability-target-p-2"_s)->tap();
        const std::optional<Json> use = f.h.server.takeCommand(u"ability.use"_s);
        QVERIFY(use);
        QCOMPARE((*use)["ability_id"].get<std::string>(), "heal");
        QCOMPARE((*use)["target_player_id"].get<std::string>(), "p-2");
    }
};

// Creates a QApplication, which the widgets in these tests need. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestCharacterDialogs)
#include "tst_character_dialogs.moc"
