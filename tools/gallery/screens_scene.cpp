// The scene of the game screen: the town with the player's character, a shop's NPC, a
// character without CP, and the location travel screen.

#include "features/game/data/json_read.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/scene_layout.h"
#include "features/home/presentation/scene_widgets.h"
#include "gallery/gallery.h"
#include "services/assets/asset_mappings.h"
#include "support/fed_game_client.h"

using namespace Qt::StringLiterals;
using namespace home;

namespace gallery {

namespace {

const char *const kNpcImageId = "npc-guide";
const QString kTownId = u"sande-town"_s;
const QString kGuideRoomId = u"sande-town-guide-room"_s;

Json character(qint64 cp, qint64 statPoints)
{
    return {{"id", "c-1"},
            {"player_id", "p-1"},
            {"name", "ミナ"},
            {"character_image_id", "female-starter-warrior"},
            {"cp", cp},
            {"max_cp", 100},
            {"available_stat_points", statPoints}};
}

void town(FedClient &game)
{
    game.feed(u"location.state"_s,
              {{"location",
                {{"id", kTownId.toStdString()}, {"name", "サンデの町"}, {"description", ""}}}});
}

HomePage *scenePage(Fixture &f)
{
    HomePage *page = &f.game().open();
    return page;
}

// The town with the character able to act, a stat point to give and a friend request.
QWidget *townScene(Fixture &f)
{
    FedClient &game = f.game().fed;
    game.feed(u"character.updated"_s, character(80, 1));
    town(game);
    game.feed(u"social.state"_s,
              {{"friend_requests", Json::array({{{"id", "fr-1"},
                                                 {"requester_player_id", "p-2"},
                                                 {"requester_display_name", "ユウ"},
                                                 {"target_player_id", "p-1"}}})}});
    return scenePage(f);
}

// The guide's shop: the NPC in place of the character.
QWidget *npcScene(Fixture &f)
{
    FedClient &game = f.game().fed;
    game.feed(u"character.updated"_s, character(80, 0));
    town(game);
    const Json room = {
        {"id", kGuideRoomId.toStdString()},
        {"location_id", kTownId.toStdString()},
        {"target_id", "t-guide"},
        {"name", "案内所"},
        {"activity_type", "shop"},
        {"npc", {{"id", "npc-mina"}, {"name", "案内人ミーナ"}, {"image_id", kNpcImageId}}}};
    game.feedFrame(eventFrame(
        u"sublocation.state"_s,
        {{"sub_location", room}, {"shop", {{"kind", "general"}, {"name", "案内所の売店"}}}},
        subLocationScope(kGuideRoomId, kTownId)));
    return scenePage(f);
}

// A character without CP in town: no menus, and the scene takes no input.
QWidget *spentScene(Fixture &f)
{
    FedClient &game = f.game().fed;
    game.feed(u"character.updated"_s, character(0, 0));
    town(game);
    return scenePage(f);
}

QWidget *travelScreen(Fixture &f, const std::optional<LocationModel> &target)
{
    auto *page = new LocationTravelOverlay;
    page->setTravel(assetPathFor(u"location_backgrounds"_s, u"ender-royal-capital"_s),
                    locationTravelLabel(target));
    f.showPage(page);
    return page;
}

}  // namespace

void registerSceneScreens(Gallery &gallery)
{
    gallery.add(u"scene"_s, u"town"_s, [](Fixture &f) { return townScene(f); });
    gallery.add(u"scene"_s, u"npc-shop"_s, [](Fixture &f) { return npcScene(f); });
    gallery.add(u"scene"_s, u"cp-zero"_s, [](Fixture &f) { return spentScene(f); });
    gallery.add(u"location-travel"_s, u"to-a-location"_s, [](Fixture &f) {
        LocationModel capital;
        capital.id = u"ender-royal-capital"_s;
        capital.name = u"エンダー王都"_s;
        return travelScreen(f, capital);
    });
    gallery.add(u"location-travel"_s, u"no-target"_s,
                [](Fixture &f) { return travelScreen(f, std::nullopt); });
}

}  // namespace gallery
