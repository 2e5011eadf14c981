// The battle on the game screen: the element flash and the death flash over the home frame.

#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "gallery/gallery.h"
#include "gallery/screens.h"
#include "support/fed_game_client.h"
#include "support/game_events.h"
#include "support/game_session_harness.h"

using namespace Qt::StringLiterals;
using namespace home;

namespace gallery {

namespace {

// The flashes are held at these points of their runs for the shots.
constexpr double kFlashShotValue = 0.1;
constexpr double kDeathFlashShotValue = 0.7;

const QString kWolf = u"sl-wolf"_s;

// The game screen in the wolf's battle room, with the player's character and an active
// battle.
HomePage *battlePage(Fixture &f)
{
    FedClient &game = f.game();
    game.feed(u"character.updated"_s,
              {{"id", "c-1"}, {"player_id", "p-1"}, {"name", "ミナ"}, {"cp", 12}, {"max_cp", 100}});
    game.feed(u"location.state"_s, {{"location", GameSessionHarness::locationJson(u"harbor"_s)}});
    game.feedFrame(eventFrame(u"sublocation.state"_s,
                              {{"sub_location", GameSessionHarness::subLocationJson(kWolf)}},
                              subLocationScope(kWolf, u"harbor"_s)));
    game.feedFrame(eventFrame(u"battle.state"_s,
                              {{"battle_id", "b-1"},
                               {"sub_location_id", "sl-wolf"},
                               {"target_id", "t-wolf"},
                               {"enemy_name", "灰色オオカミ"},
                               {"enemy_cp", 42},
                               {"enemy_max_cp", 60},
                               {"status", "active"}},
                              subLocationScope(kWolf)));
    auto *page = new HomePage(f.screen(), {});
    f.showPage(page);
    return page;
}

// The player's fire attack: the screen flashes in the element's colour.
QWidget *battleFlash(Fixture &f)
{
    HomePage *page = battlePage(f);
    f.game().feedFrame(eventFrame(u"battle.action"_s,
                                  {{"battle_id", "b-1"},
                                   {"actor_type", "character"},
                                   {"actor_id", "p-1"},
                                   {"actor_name", "ミナ"},
                                   {"action_id", "basic_attack"},
                                   {"target_type", "monster"},
                                   {"target_id", "m-1"},
                                   {"element", "fire"},
                                   {"damage", 18}},
                                  subLocationScope(kWolf)));
    page->state().battleFlashController()->setValue(kFlashShotValue);
    return page;
}

// The player's defeat: the red pulse over everything.
QWidget *deathFlash(Fixture &f)
{
    HomePage *page = battlePage(f);
    EventScope scope = subLocationScope(kWolf, u"harbor"_s);
    scope.type = u"sublocation"_s;
    f.game().feedFrame(eventFrame(u"battle.participant_defeated"_s, {{"player_id", "p-1"}}, scope));
    page->state().deathFlashController()->setValue(kDeathFlashShotValue);
    return page;
}

}  // namespace

void registerBattlePresentationScreens(Gallery &gallery)
{
    gallery.add(u"battle-flash"_s, u"fire"_s, battleFlash);
    gallery.add(u"death-flash"_s, u"pulse"_s, deathFlash);
}

}  // namespace gallery
