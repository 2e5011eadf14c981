/*
 * Registers the gallery's travel views: the selector of places inside a town, the region map and
 * the dungeon map. registerTravelScreens hands over one lambda per variant, and a view is built
 * only when its lambda is called with a Fixture. Each builder goes through townPage first, which
 * feeds the fixture's client the events of a session in one town and then opens the game page; the
 * dialog is put up after that and its widget returned.
 */
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/world/location_map_dialog.h"
#include "features/home/world/travel_dialogs.h"
#include "gallery/gallery.h"
#include "services/assets/asset_mappings.h"
#include "support/fed_game_client.h"
#include "support/map_world.h"

using namespace Qt::StringLiterals;
using namespace home;

namespace gallery {

namespace {

Json target(const char *id, const char *name, const char *type, const char *activity,
            Json extra = Json::object())
{
    Json object = {{"id", id}, {"name", name}, {"target_type", type}, {"activity_type", activity}};
    // Merged last, so a key in `extra` replaces a base key of the same name; "available" matches
    // none of the four and is added as a fifth.
    object.update(extra);
    return object;
}

// The game screen on a connected session standing in the town, inside its inn.
HomePage *townPage(Fixture &f, bool withTargets)
{
    // The target icons come from the catalog.
    AssetMappingCatalog::load().waitForFinished();
    FedClient &game = f.game().fed;
    // An array from the start, so that without targets the event carries [] and not null.
    Json targets = Json::array();
    if (withTargets) {
        targets = {
            target("t-inn", "宿屋「銀の鈴亭」", "npc", "dialogue", {{"sub_location_id", "inn"}}),
            target("t-wolf", "灰色オオカミ", "monster", "battle", {{"sub_location_id", "wolf"}}),
            target("t-bear", "大熊", "monster", "battle", {{"available", false}}),
            target("t-shop", "道具屋", "shop", "shop", {{"available", false}}),
            target("t-herbs", "薬草の群生地", "collection", "collection"),
            target("t-chest", "古びた宝箱", "chest", "chest"),
            target("t-gate", "北の門（アンマイの森へ）", "location", "travel",
                   {{"destination_location_id", "anmai-forest"}}),
            target("t-bazaar", "バザー広場", "bazaar", "market"),
        };
    }
    // Connected, so that the cards show as the player can use them; in the background, so that
    // the client fetches nothing.
    game.client.setAppBackgrounded(true);
    game.feed(u"session.connected"_s, {{"current_room", {{"location_id", "sande-town"}}}});
    game.feed(u"location.state"_s, {{"location",
                                     {{"id", "sande-town"},
                                      {"name", "サンデの町"},
                                      {"description", ""},
                                      {"targets", targets}}}});
    // The inn's state points back at the first target through t-inn, so it is sent only when the
    // list holds that target. It carries a scope, hence a whole frame instead of feed.
    if (withTargets) {
        game.feedFrame(eventFrame(u"sublocation.state"_s,
                                  {{"sub_location",
                                    {{"id", "inn"},
                                     {"location_id", "sande-town"},
                                     {"target_id", "t-inn"},
                                     {"name", "宿屋「銀の鈴亭」"},
                                     {"activity_type", "dialogue"}}}},
                                  subLocationScope(u"inn"_s, u"sande-town"_s)));
    }
    HomePage *page = &f.game().open();
    return page;
}

// The dialog is looked up by its object name below the navigator once it is shown. findChild gives
// null when no widget has that name, so the text must match the dialog's own.
QWidget *subLocationSelector(Fixture &f, bool withTargets)
{
    HomePage *page = townPage(f, withTargets);
    showSubLocationSelector(page->state());
    return f.navigator().findChild<QWidget *>(u"sub-location-selector"_s);
}

// The page behind the map stands in sande-town whichever region is shown; the map takes its
// current place and neighbours from the arguments, not from the page.
QWidget *regionMap(Fixture &f, const QString &region, const QString &current,
                   const QStringList &neighbours)
{
    townPage(f, false);
    return f.openDialog(new LocationMapDialog({.regionId = region,
                                               .regionName = u"エルテ地方"_s,
                                               .locations = mapWorld(),
                                               .currentLocationId = current,
                                               .neighbourIds = neighbours,
                                               .travelEnabled = true},
                                              {}));
}

// `floors` may be at most 4, the number of names, since at() requires an index inside the list. It
// takes at least 2 for the chain to hold the current floor, which is fixed as elte-ruins-2.
QWidget *dungeonMap(Fixture &f, int floors)
{
    townPage(f, false);
    static const QStringList kNames{u"地下1階"_s, u"地下2階 水没した回廊"_s, u"地下3階"_s,
                                    u"最深部"_s};
    QList<LocationModel> chain;
    // Ids and floor numbers count from 1, the names from 0: i = 1 gives elte-ruins-2, floor number
    // 2 and the second name.
    for (int i = 0; i < floors; ++i) {
        LocationModel floor =
            mapPlace(u"elte-ruins-%1"_s.arg(i + 1), kNames.at(i), u"elte-region"_s);
        floor.dungeonParentLocationId = u"elte-ruins"_s;
        floor.dungeonFloorNumber = i + 1;
        chain << floor;
    }
    return f.openDialog(
        new DungeonMapDialog({.name = u"エルテ遺跡"_s,
                              .mapAsset = u"assets/images/locations/dungeonMap.png"_s,
                              .floors = chain,
                              .currentLocationId = u"elte-ruins-2"_s,
                              .neighbourIds = {u"elte-ruins-1"_s, u"elte-ruins-3"_s},
                              .travelEnabled = true},
                             {}));
}

}  // namespace

// The first text names the view and the second its variant. Views are registered more than once,
// so it takes the pair to tell two entries apart.
void registerTravelScreens(Gallery &gallery)
{
    gallery.add(u"sub-location-selector"_s, u"in-the-inn"_s,
                [](Fixture &f) { return subLocationSelector(f, true); });
    gallery.add(u"sub-location-selector"_s, u"no-targets"_s,
                [](Fixture &f) { return subLocationSelector(f, false); });
    gallery.add(u"region-map"_s, u"elte"_s, [](Fixture &f) {
        return regionMap(f, u"elte-region"_s, u"sande-town"_s,
                         {u"belga-forest"_s, u"hilla-wasteland"_s, u"elter-highland"_s});
    });
    gallery.add(u"region-map"_s, u"ender"_s, [](Fixture &f) {
        return regionMap(f, u"ender-region"_s, u"ender-royal-capital"_s,
                         {u"north-masia-forest"_s, u"salude-coast"_s});
    });
    gallery.add(u"region-map"_s, u"magia-overlapping-labels"_s, [](Fixture &f) {
        return regionMap(f, u"magia-region"_s, u"mist-lake"_s, {u"mist-shore"_s, u"sage-tower"_s});
    });
    // With two floors the current one, the second, ends the chain; with four it has floors on both
    // sides.
    gallery.add(u"dungeon-map"_s, u"two-floors"_s, [](Fixture &f) { return dungeonMap(f, 2); });
    gallery.add(u"dungeon-map"_s, u"four-floors"_s, [](Fixture &f) { return dungeonMap(f, 4); });
}

}  // namespace gallery
