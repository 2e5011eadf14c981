// The battle on the game screen: the element flash and the death flash over the battle in the
// forest, and a scripted battle in the forest as the player sees it (the scene with the monster,
// the battle windows and the effects over the scene): its start, a strike, a fire spell, the
// victory and the defeat.

#include "features/home/kit/common_controls.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/presentation/page_theme.h"
#include "gallery/gallery.h"
#include "support/fed_game_client.h"
#include "support/game_events.h"
#include "support/game_session_harness.h"
#include "toolkit/scroll_view.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScrollBar>

using namespace Qt::StringLiterals;
using namespace home;

namespace gallery {

namespace {

// The flashes are held at these points of their runs for the shots.
constexpr double kFlashShotValue = 0.1;
constexpr double kDeathFlashShotValue = 0.7;

// ---- The scripted battle -----------------------------------------------------------------

// The moments of the shots: a strike at 40% of its effect and a spell half-way through its
// effect (before its impact lands).
constexpr double kStrikeShotProgress = 0.4;
constexpr double kSpellShotProgress = 0.5;
// The death flash is shot 70% up its second pulse, when the bite's shake and flash are over.
constexpr double kDeathPulseShotProgress = 0.7;
// The victory is shot once the last strike's effect, hit and shake and the log's scroll are
// long over.
constexpr qint64 kVictoryShotMs = 1000;
constexpr qint64 kFrameMs = 16;

const QString kForest = u"anmai-forest"_s;
const QString kDen = u"sl-slime-den"_s;
constexpr qint64 kSlimeMaxCp = 300;

// The battle started at 03:00:00; the screen's clock stands at 03:01:32.
QDateTime battleClockNow()
{
    return QDateTime(QDate(2025, 1, 2), QTime(3, 1, 32), QTimeZone::utc());
}

struct Strike
{
    const char *actionId = "basic_attack";
    const char *element = "";
    qint64 damage = 0;
    const char *message = "";
    int second = 0;  // of the battle's minute 03:01
    bool bySlime = false;
};

Json actionJson(const Strike &strike)
{
    const bool slime = strike.bySlime;
    return {{"battle_id", "b-1"},
            {"actor_type", slime ? "monster" : "character"},
            {"actor_id", slime ? "m-1" : "p-1"},
            {"actor_name", slime ? "草原スライム" : "ミナ"},
            {"action_id", strike.actionId},
            {"message", strike.message},
            {"target_type", slime ? "character" : "monster"},
            {"target_id", slime ? "p-1" : "m-1"},
            {"target_name", slime ? "ミナ" : "草原スライム"},
            {"element", strike.element},
            {"damage", strike.damage},
            {"occurred_at",
             u"2025-01-02T03:01:%1Z"_s.arg(strike.second, 2, 10, QChar(u'0')).toStdString()}};
}

const Json kAppearance = {{"battle_id", "b-1"},
                          {"message", "草原スライムが現れた。"},
                          {"occurred_at", "2025-01-02T03:00:00Z"}};

// The opening strike every shot after the start has behind it.
const Strike kOpening{
    .damage = 64, .message = "ミナの斬撃！草原スライムが 64疲弊した！", .second = 10};

Json battleJson(const char *status, qint64 enemyCp, const QList<Strike> &strikes)
{
    Json log = Json::array({kAppearance});
    for (const Strike &strike : strikes) {
        log.push_back(actionJson(strike));
    }
    return {{"battle_id", "b-1"},
            {"sub_location_id", kDen.toStdString()},
            {"target_id", "t-slime-den"},
            {"enemy_name", "草原スライム"},
            // At the display values the server sends by default: the picture keeps the room
            // that the battle windows cover.
            {"enemy_image_id", "slime"},
            {"enemy_cp", enemyCp},
            {"enemy_max_cp", kSlimeMaxCp},
            {"status", status},
            {"last_action", strikes.isEmpty() ? "草原スライムが現れた。" : ""},
            {"started_at", "2025-01-02T03:00:00Z"},
            {"last_action_at", "2025-01-02T03:01:30Z"},
            {"participants",
             {{{"player_id", "p-1"}, {"display_name", "ミナ"}, {"logic_set_name", "速攻"}}}},
            {"enemies", {{{"enemy_id", "e-1"}, {"name", "草原スライム"}}}},
            {"action_log", std::move(log)}};
}

void feedInDen(FedClient &game, const char *type, const Json &payload)
{
    game.feedFrame(eventFrame(QString::fromUtf8(type), payload, subLocationScope(kDen)));
}

// The server's turn: the action itself, then the battle that holds it in its log.
void feedTurn(FedClient &game, const Strike &strike, const char *battleType, const Json &battle)
{
    feedInDen(game, "battle.action", actionJson(strike));
    feedInDen(game, battleType, battle);
}

// The game screen in the slime's den of the forest, with the player's character in a battle
// that has `strikes` behind it.
HomePage *forestBattlePage(Fixture &f, qint64 enemyCp, const QList<Strike> &strikes)
{
    FedClient &game = f.game().fed;
    game.feed(u"character.updated"_s, {{"id", "c-1"},
                                       {"player_id", "p-1"},
                                       {"name", "ミナ"},
                                       {"character_image_id", "female-starter-warrior"},
                                       {"cp", 80},
                                       {"max_cp", 100},
                                       {"location_id", kForest.toStdString()}});
    game.feed(u"location.state"_s,
              {{"location",
                {{"id", kForest.toStdString()}, {"name", "アンマイの森"}, {"description", ""}}}});
    game.feedFrame(eventFrame(
        u"sublocation.state"_s,
        {{"sub_location", GameSessionHarness::subLocationJson(
                              kDen, u"battle"_s,
                              {{"location_id", kForest.toStdString()}, {"name", "オオカミの巣"}})}},
        subLocationScope(kDen, kForest)));
    feedInDen(game, "battle.state", battleJson("active", enemyCp, strikes));
    HomePage *page = &f.game().open();
    page->state().setBattleClock(battleClockNow);
    page->state().requestRebuild();
    return page;
}

// The player's fire attack: the screen flashes in the element's colour over the battle.
QWidget *battleFlash(Fixture &f)
{
    HomePage *page = forestBattlePage(f, kSlimeMaxCp - kOpening.damage, {kOpening});
    const Strike fire{.element = "fire",
                      .damage = 18,
                      .message = "ミナの斬撃！草原スライムが 18疲弊した！",
                      .second = 20};
    feedInDen(f.game().fed, "battle.action", actionJson(fire));
    page->state().battleFlashController()->setValue(kFlashShotValue);
    return page;
}

// The player's defeat: the red pulse over the battle.
QWidget *deathFlash(Fixture &f)
{
    HomePage *page = forestBattlePage(f, kSlimeMaxCp - kOpening.damage, {kOpening});
    EventScope scope = subLocationScope(kDen, kForest);
    scope.type = u"sublocation"_s;
    f.game().fed.feedFrame(
        eventFrame(u"battle.participant_defeated"_s, {{"player_id", "p-1"}}, scope));
    page->state().deathFlashController()->setValue(kDeathFlashShotValue);
    return page;
}

// Runs the clock for `ms` a frame at a time, with a turn of the event loop after each frame
// as the program has (layouts asked for in a frame are done before the next).
void runClock(Fixture &f, qint64 ms)
{
    for (qint64 left = ms; left > 0; left -= kFrameMs) {
        f.ticker().advance(qMin(left, kFrameMs));
        QCoreApplication::processEvents();
    }
}

// Runs `script` on the shown, settled screen, then runs the clock for `ms` and holds it there
// for the shots; `then` may adjust the held screen.
void atMomentAfter(Fixture &f, HomePage *page, qint64 ms, std::function<void(FedClient &)> script,
                   std::function<void(HomePage &)> then = {})
{
    QPointer<HomePage> shown(page);
    f.whenShown([&f, shown, ms, script = std::move(script), then = std::move(then)] {
        if (!shown) {
            return;
        }
        script(f.game().fed);
        runClock(f, ms);
        f.holdTime();
        if (then) {
            then(*shown);
        }
    });
}

// The slime has just appeared.
QWidget *battleStart(Fixture &f)
{
    return forestBattlePage(f, kSlimeMaxCp, {});
}

// The player's second strike, 40% into its effect: the enemy's CP still shows what it was
// before the strike, and the strike's log line waits for the hit to land.
QWidget *battleHit(Fixture &f)
{
    HomePage *page = forestBattlePage(f, kSlimeMaxCp - kOpening.damage, {kOpening});
    atMomentAfter(f, page, qRound64(theme::home::page::kBattleActionEffectMs * kStrikeShotProgress),
                  [](FedClient &game) {
                      const Strike strike{.damage = 58,
                                          .message = "ミナの斬撃！草原スライムが 58疲弊した！",
                                          .second = 20};
                      feedTurn(game, strike, "battle.updated",
                               battleJson("active", kSlimeMaxCp - kOpening.damage - strike.damage,
                                          {kOpening, strike}));
                  });
    return page;
}

// The player's fire spell half-way through its effect, before its impact lands.
QWidget *battleMagic(Fixture &f)
{
    HomePage *page = forestBattlePage(f, kSlimeMaxCp - kOpening.damage, {kOpening});
    atMomentAfter(f, page, qRound64(theme::home::battle::kMagicEffectMs * kSpellShotProgress),
                  [](FedClient &game) {
                      const Strike spell{.actionId = "magic",
                                         .element = "fire",
                                         .damage = 96,
                                         .message = "ミナの魔法！草原スライムが 96疲弊した！",
                                         .second = 20};
                      feedTurn(game, spell, "battle.updated",
                               battleJson("active", kSlimeMaxCp - kOpening.damage - spell.damage,
                                          {kOpening, spell}));
                  });
    return page;
}

// The last strike has landed and the presentation has let the victory through: the close
// action and the reward line.
QWidget *battleVictory(Fixture &f)
{
    const Strike second{
        .damage = 58, .message = "ミナの斬撃！草原スライムが 58疲弊した！", .second = 20};
    HomePage *page =
        forestBattlePage(f, kSlimeMaxCp - kOpening.damage - second.damage, {kOpening, second});
    atMomentAfter(
        f, page, kVictoryShotMs,
        [second](FedClient &game) {
            const Strike last{
                .damage = 178,
                .message = "ミナの斬撃！草原スライムが 178疲弊した！\n草原スライムを倒した",
                .second = 30};
            feedTurn(
                game, last, "battle.completed",
                {{"battle", battleJson("victory", 0, {kOpening, second, last})},
                 {"reward",
                  {{"experience", 42},
                   {"silver", 1250},
                   {"items",
                    {{{"item_id", "slime-fang"}, {"name", "スライムゼリー"}, {"quantity", 2}}}}}}});
        },
        [](HomePage &) {});
    return page;
}

// The slime's bite takes the player's last CP: the death flash pulses over the battle.
QWidget *battleDefeat(Fixture &f)
{
    HomePage *page = forestBattlePage(f, kSlimeMaxCp - kOpening.damage, {kOpening});
    // One pulse is the flash's rise and fall.
    atMomentAfter(
        f, page, qRound64(theme::home::page::kDeathFlashMs * (2 + kDeathPulseShotProgress)),
        [](FedClient &game) {
            const Strike bite{.damage = 80,
                              .message = "草原スライムの噛みつき！ミナが 80疲弊した！",
                              .second = 20,
                              .bySlime = true};
            feedTurn(game, bite, "battle.completed",
                     {{"battle",
                       battleJson("defeat", kSlimeMaxCp - kOpening.damage, {kOpening, bite})}});
            EventScope scope = subLocationScope(kDen, kForest);
            scope.type = u"sublocation"_s;
            game.feedFrame(
                eventFrame(u"battle.participant_defeated"_s, {{"player_id", "p-1"}}, scope));
        });
    return page;
}

}  // namespace

void registerBattleScreens(Gallery &gallery)
{
    gallery.add(u"battle-flash"_s, u"fire"_s, battleFlash);
    gallery.add(u"death-flash"_s, u"pulse"_s, deathFlash);
    gallery.add(u"battle-scene"_s, u"start"_s, battleStart);
    gallery.add(u"battle-scene"_s, u"hit"_s, battleHit);
    gallery.add(u"battle-scene"_s, u"magic"_s, battleMagic);
    gallery.add(u"battle-scene"_s, u"victory"_s, battleVictory);
    gallery.add(u"battle-scene"_s, u"defeat"_s, battleDefeat);
}

}  // namespace gallery
