/*
 * Builds the gallery's shots of the battle windows and of the entry dialogs for a chest and a herb
 * patch. battleScreen() feeds a whole battle first, then opens the page and stacks windows made by
 * the page's state on a painted pane. resourceDialog() works the other way round: it opens the
 * page, enters a resource room and picks the resulting dialog out of the navigator's routes. Both
 * start from enterHarbor(), and the helpers that shape and feed JSON must agree on the ids of the
 * player, the battle and the rooms.
 */
#include "features/home/kit/scene_window.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/world/resource_entry_dialog.h"
#include "gallery/gallery.h"
#include "support/fed_game_client.h"
#include "support/game_session_harness.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace home;

namespace gallery {

namespace {

// The fixture layout of the scene pane, in canvas pixels: the pane beside a chat column, the
// battle windows 8 from its edges, the message window's box.
constexpr QRect kScenePane{0, 0, 860, 720};
// Used both as the margin of the window column and for the context info placed by hand, so the two
// stay aligned.
constexpr int kWindowInset = 8;
constexpr int kWindowGap = 4;
constexpr int kMessageBoxHeight = 190;
// Extra height of the message window once the battle is over: 190 + 50 = 240 instead of 190.
constexpr int kReturnBand = 50;

// battle() writes the same id as a literal in its payload; the two must change together.
const QString kWolf = u"sl-wolf"_s;

// A plain stand-in for the scene behind the windows.
class ScenePaneBackdrop final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The gradient ends at the widget's own height, so it spans the pane at whatever size it
        // is given.
        QLinearGradient sky(0, 0, 0, height());
        sky.setColorAt(0, QColor(0x2B, 0x3A, 0x55));
        sky.setColorAt(1, QColor(0x1B, 0x26, 0x3D));
        painter.fillRect(rect(), sky);
    }
};

// The defaults describe a strike by the player. The target follows from the actor's type: a
// monster hits p-1, and a character hits the wolf.
Json action(qint64 second, qint64 damage, const char *message, const char *actor = "ミナ",
            const char *actorType = "character", const char *actorId = "p-1")
{
    // `second` fills the minutes digit of the timestamp, so 3 gives 03:03:00Z, and it must stay
    // within 0 to 9. The type is wrapped in std::string because == on two C strings would compare
    // addresses, not text.
    return {{"battle_id", "b-1"},
            {"actor_type", actorType},
            {"actor_id", actorId},
            {"actor_name", actor},
            {"action_id", "basic_attack"},
            {"message", message},
            {"target_type", std::string(actorType) == "monster" ? "character" : "monster"},
            {"target_id", std::string(actorType) == "monster" ? "p-1" : "m-1"},
            {"target_name", std::string(actorType) == "monster" ? "ミナ" : "灰色オオカミ"},
            {"damage", damage},
            {"occurred_at", "2025-01-02T03:0" + std::to_string(second) + ":00Z"}};
}

// The log is taken by value and moved into the result. The enemy carries its two effects only
// while its CP is above zero, so a victory at 0 gets an empty list. The second participant has no
// logic set name.
Json battle(const char *status, qint64 enemyCp, Json log, const char *lastAction = "")
{
    return {{"battle_id", "b-1"},
            {"sub_location_id", "sl-wolf"},
            {"target_id", "t-wolf"},
            {"enemy_name", "灰色オオカミ"},
            {"enemy_cp", enemyCp},
            {"enemy_max_cp", 300},
            {"status", status},
            {"last_action", lastAction},
            {"started_at", "2025-01-02T03:00:00Z"},
            {"last_action_at", "2025-01-02T03:04:07Z"},
            {"participants",
             {{{"player_id", "p-1"}, {"display_name", "ミナ"}, {"logic_set_name", "速攻"}},
              {{"player_id", "p-2"}, {"display_name", "リク"}}}},
            {"enemies",
             {{{"enemy_id", "e-1"},
               {"name", "灰色オオカミ"},
               {"effects", enemyCp > 0 ? Json{{{"id", "damage_over_time"}, {"remaining_turns", 2}},
                                              {{"id", "burn"},
                                               {"name", "火傷"},
                                               {"element", "fire"},
                                               {"remaining_uses", 1}}}
                                       : Json::array()}}}},
            {"action_log", std::move(log)}};
}

// The skills and tool are matched to the rooms below: lockpick at level 2 just meets the chest's
// level 2, and gathering at level 3 exceeds the herbs' level 1. The CP of 80 is what the bite in
// the defeat shot takes.
Json characterJson()
{
    return {{"id", "c-1"},
            {"player_id", "p-1"},
            {"name", "ミナ"},
            {"cp", 80},
            {"max_cp", 100},
            {"location_id", "harbor"},
            {"collection_skills", {{{"id", "gathering"}, {"name", "採集"}, {"level", 3}}}},
            {"unlocking_skills", {{{"id", "lockpick"}, {"name", "開錠"}, {"level", 2}}}},
            {"artisan_equipment",
             {{{"id", "t-1"},
               {"name", "鎌"},
               {"artisan_slot", "artisan_gathering_tool"},
               {"collection_skill_id", "gathering"},
               {"collection_power", 12}}}}};
}

// The location fed here and the character's location_id both name "harbor"; enter() uses the same
// id as the parent of its rooms.
void enterHarbor(FedClient &game)
{
    game.feed(u"location.state"_s, {{"location", GameSessionHarness::locationJson(u"harbor"_s)}});
    game.feed(u"character.updated"_s, characterJson());
}

// `activity` decides what kind of room this is, "battle" or "resource", and `fields` adds the
// room's own data, such as a chest.
void enter(FedClient &game, const QString &id, const QString &activity, const Json &fields)
{
    game.feedFrame(
        eventFrame(u"sublocation.state"_s,
                   {{"sub_location", GameSessionHarness::subLocationJson(id, activity, fields)}},
                   subLocationScope(id, u"harbor"_s)));
}

// The game screen in a battle with the battle windows stacked at the bottom of a scene pane
// as the scene lays them out.
QWidget *battleScreen(Fixture &f, const char *type, const Json &payload)
{
    // The client receives the place, the room and the battle in this order before the page opens,
    // so the page starts with the battle already in the client's model.
    FedClient &game = f.game().fed;
    enterHarbor(game);
    enter(game, kWolf, u"battle"_s, Json::object());
    game.feedFrame(eventFrame(u"battle.state"_s,
                              battle("active", 300,
                                     {{{"battle_id", "b-1"},
                                       {"message", "灰色オオカミが現れた。"},
                                       {"occurred_at", "2025-01-02T03:00:00Z"}}},
                                     "灰色オオカミが現れた。"),
                              subLocationScope(kWolf)));
    // With no type the battle stays at its start, with the enemy at 300 of 300 CP and one log
    // line. Otherwise the event brings the battle to the state of the shot.
    if (type != nullptr) {
        game.feedFrame(eventFrame(QString::fromUtf8(type), payload, subLocationScope(kWolf)));
    }
    HomePage *page = &f.game().open();
    HomePageState &state = page->state();
    // A fixed clock, 92 seconds after the battle's start at 03:00:00, keeps anything derived from
    // the time the same in each run. It is set before the windows are built.
    state.setBattleClock(
        [] { return QDateTime(QDate(2025, 1, 2), QTime(3, 1, 32), QTimeZone::utc()); });

    // The page is the pane's parent and so its owner; nothing here deletes the pane.
    auto *pane = new ScenePaneBackdrop(page);
    pane->setGeometry(kScenePane);
    // The dereference relies on the battle.state fed above: the client must hold a battle here.
    const BattleModel &model = *game.client.battle();
    // The presentation's status is asked, not the model's own, because the presentation may still
    // be behind the server. The answer is read once and fixes which windows are built and how tall
    // they are.
    const bool over = state.battlePresentationStatus(model) != u"active";
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(kWindowInset, kWindowInset, kWindowInset, kWindowInset);
    column->setSpacing(0);
    // The stretch takes up the free height above and pushes the windows to the bottom edge.
    column->addStretch(1);
    QList<SceneWindow *> windows;
    // The close action goes in first and so ends up above the status and message windows. Its gap
    // is added along with it, as the layout's own spacing is 0.
    if (over) {
        windows << state.buildBattleCloseAction(pane);
        column->addWidget(windows.last());
        column->addSpacing(kWindowGap);
    }
    windows << state.buildBattleStatusWindow(pane);
    column->addWidget(windows.last());
    column->addSpacing(kWindowGap);
    windows << state.buildBattleMessageWindow(pane);
    windows.last()->setFixedHeight(kMessageBoxHeight + (over ? kReturnBand : 0));
    column->addWidget(windows.last());
    // std::as_const keeps the range loop from detaching the shared QList.
    for (SceneWindow *window : std::as_const(windows)) {
        window->refresh();
    }
    // Once the presentation has caught up (a last hit landed), as the scene's refresh would.
    QPointer<HomePage> shown(page);
    // The windows are captured as plain pointers. Adding them to the pane's layout made them
    // descendants of the page, so the check on the page covers them too.
    f.whenShown([shown, windows] {
        if (shown) {
            for (SceneWindow *window : windows) {
                window->refresh();
            }
        }
    });
    // The player's own battle context and effects, as the status panel shows them.
    auto *context = state.buildBattleContextInfo(
        model,
        state.currentBattleParticipant() ? state.currentBattleParticipant()->logicSetName
                                         : std::optional<QString>(),
        pane);
    // This one is outside the column, so its geometry is set by hand: along the pane's top, 860 -
    // 2 * 8 = 844 wide and as tall as its size hint.
    context->setGeometry(kWindowInset, kWindowInset, kScenePane.width() - 2 * kWindowInset,
                         context->sizeHint().height());
    // Qt keeps a child added to an already visible parent hidden until it is shown; the windows
    // inside become visible with the pane.
    pane->show();
    return page;
}

// The game screen in a resource room, with its entry dialog opened.
QWidget *resourceDialog(Fixture &f, const Json &fields,
                        const std::function<void(FedClient &)> &then)
{
    FedClient &game = f.game().fed;
    enterHarbor(game);
    f.game().open();
    // The payload's key chooses the room. The follow-up events name these ids again as literals,
    // so a changed id must be changed there too.
    const QString id = fields.contains("chest") ? u"sl-chest"_s : u"sl-herb"_s;
    enter(game, id, u"resource"_s, fields);
    // Time moves on after entering, before any follow-up event is fed and the dialog is looked
    // for.
    f.ticker().advance(20);
    if (then) {
        then(game);
        // Flushes the frame so that the follow-up events are taken in before the dialog is
        // returned.
        f.game().flushFrame();
    }
    // qobject_cast gives null for a route with other content, so the page's own route is passed
    // over. With no entry dialog among the routes the result is null.
    for (toolkit::Route *route : f.navigator().routes()) {
        if (auto *dialog = qobject_cast<ResourceEntryDialog *>(route->content())) {
            return dialog;
        }
    }
    return nullptr;
}

Json chest(bool available = true, qint64 remaining = 1)
{
    // The outer "chest" key is what resourceDialog() tests for to choose the chest room.
    return {{"chest",
             {{"id", "ch-1"},
              {"name", "古びた宝箱"},
              {"unlocking_skill_id", "lockpick"},
              {"unlocking_skill_name", "開錠"},
              {"unlocking_skill_level", 2},
              {"remaining_quantity", remaining},
              {"available", available}}}};
}

Json herbs(bool available = true)
{
    // Without a "chest" key this leads resourceDialog() to the herb room.
    return {{"collection",
             {{"id", "cp-1"},
              {"name", "薬草の群生地"},
              {"skill_id", "gathering"},
              {"skill_name", "採集"},
              {"skill_level", 1},
              {"difficulty", 3},
              {"remaining_quantity", 4},
              {"available", available}}}};
}

// `id` must be the room that resourceDialog() entered, since the event is scoped to it.
void room(FedClient &game, const char *type, const Json &payload, const QString &id)
{
    game.feedFrame(eventFrame(QString::fromUtf8(type), payload, subLocationScope(id)));
}

}  // namespace

void registerBattleWindowsScreens(Gallery &gallery)
{
    // With a null type the payload is not read, so an empty one will do.
    gallery.add(u"battle-windows"_s, u"start"_s,
                [](Fixture &f) { return battleScreen(f, nullptr, {}); });
    // The numbers add up: 300 - 64 - 48 = 188. The wolf's bite of 12 hits the player and does not
    // count towards the enemy's CP.
    gallery.add(u"battle-windows"_s, u"hit"_s, [](Fixture &f) {
        return battleScreen(
            f, "battle.state",
            battle("active", 188,
                   {{{"battle_id", "b-1"},
                     {"message", "灰色オオカミが現れた。"},
                     {"occurred_at", "2025-01-02T03:00:00Z"}},
                    action(1, 64, "ミナの斬撃！灰色オオカミが 64疲弊した！\nミナも 3疲弊した"),
                    action(2, 12, "灰色オオカミの噛みつき！ミナが 12疲弊した！", "灰色オオカミ",
                           "monster", "m-1"),
                    action(3, 48, "リクの魔法！灰色オオカミが 48疲弊した！", "リク", "character",
                           "p-2")},
                   "灰色オオカミが現れた。"));
    });
    // The two hits of 200 and 100 use up the 300 CP. A completed event nests the battle beside its
    // reward, unlike battle.state, whose payload is the battle itself.
    gallery.add(u"battle-windows"_s, u"victory-with-reward"_s, [](Fixture &f) {
        return battleScreen(
            f, "battle.completed",
            {{"battle", battle("victory", 0,
                               {action(1, 200, "ミナの斬撃！灰色オオカミが 200疲弊した！"),
                                action(3, 100, "リクの魔法！灰色オオカミを倒した", "リク",
                                       "character", "p-2")})},
             {"reward",
              {{"experience", 42},
               {"silver", 1250},
               {"items", {{{"item_id", "wolf-fang"}, {"name", "狼の牙"}, {"quantity", 2}}}}}}});
    });
    // The defeat arrives as a plain battle.state without a reward. The enemy still has CP, so its
    // effects stay listed.
    gallery.add(u"battle-windows"_s, u"defeat"_s, [](Fixture &f) {
        return battleScreen(f, "battle.state",
                            battle("defeat", 120,
                                   {action(1, 30, "ミナの斬撃！灰色オオカミが 30疲弊した！"),
                                    action(2, 80, "灰色オオカミの噛みつき！ミナが 80疲弊した！",
                                           "灰色オオカミ", "monster", "m-1")}));
    });

    gallery.add(u"chest-entry-dialog"_s, u"idle"_s,
                [](Fixture &f) { return resourceDialog(f, chest(), {}); });
    gallery.add(u"chest-entry-dialog"_s, u"under-way"_s, [](Fixture &f) {
        return resourceDialog(f, chest(), [](FedClient &game) {
            room(game, "chest.started", Json::object(), u"sl-chest"_s);
        });
    });
    gallery.add(u"chest-entry-dialog"_s, u"result"_s, [](Fixture &f) {
        return resourceDialog(f, chest(), [](FedClient &game) {
            room(game, "chest.completed",
                 {{"quantity", 1},
                  {"silver", 300},
                  {"item", {{"name", "銀の指輪"}}},
                  {"trap_cp_damage", 5}},
                 u"sl-chest"_s);
            // The update carries the chest's fields directly, hence the ["chest"] that takes off
            // the wrapper. It leaves the chest available with nothing remaining.
            room(game, "chest.updated", chest(true, 0)["chest"], u"sl-chest"_s);
        });
    });
    // Only `available` differs from the idle shot; the quantity stays at 1.
    gallery.add(u"chest-entry-dialog"_s, u"not-appeared"_s,
                [](Fixture &f) { return resourceDialog(f, chest(false), {}); });
    gallery.add(u"collection-entry-dialog"_s, u"idle"_s,
                [](Fixture &f) { return resourceDialog(f, herbs(), {}); });
    gallery.add(u"collection-entry-dialog"_s, u"under-way"_s, [](Fixture &f) {
        return resourceDialog(f, herbs(), [](FedClient &game) {
            room(game, "collection.started", Json::object(), u"sl-herb"_s);
        });
    });
    // Here the start is fed before the completion, while the chest's result goes straight to its
    // completion. No update follows, so no new quantity is sent after the first 4.
    gallery.add(u"collection-entry-dialog"_s, u"result"_s, [](Fixture &f) {
        return resourceDialog(f, herbs(), [](FedClient &game) {
            room(game, "collection.started", Json::object(), u"sl-herb"_s);
            room(game, "collection.completed", {{"item", {{"name", "薬草"}}}}, u"sl-herb"_s);
        });
    });
    gallery.add(u"collection-entry-dialog"_s, u"not-appeared"_s,
                [](Fixture &f) { return resourceDialog(f, herbs(false), {}); });
}

}  // namespace gallery
