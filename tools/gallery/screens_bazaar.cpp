#include "features/home/bazaar/bazaar_purchase_dialogs.h"
#include "features/home/bazaar/bazaar_rules.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/presentation/home_page.h"
#include "gallery/gallery.h"
#include "services/assets/asset_mappings.h"

using namespace Qt::StringLiterals;
using namespace home;

namespace gallery {

namespace {

Json bazaarListing(const char *id, const char *seller, const char *sellerId, qint64 quantity,
                   qint64 price)
{
    return {{"id", id},
            {"seller_player_id", sellerId},
            {"seller_name", seller},
            {"item_id", "bronze-sword"},
            {"item_name", "青銅の剣"},
            {"item_kind", "equipment"},
            {"description", "扱いやすい片手剣。初めての一振りに。"},
            {"remaining_quantity", quantity},
            {"price_silver", price},
            {"equipment",
             {{"id", "bronze-sword"},
              {"name", "青銅の剣"},
              {"slot", "right_hand"},
              {"category", "weapon"},
              {"element", "fire"},
              {"attack_power", 12},
              {"durability_percent", 87.5},
              {"repair_count", 2},
              {"max_repair_count", 3}}}};
}

Json sampleBazaar()
{
    return {
        {"location_id", "harbor"},
        {"listings",
         {bazaarListing("l-1", "ミナト", "p-2", 1, 1800), bazaarListing("l-2", "", "p-3", 2, 3400),
          bazaarListing("l-3", "自分の出品", "p-1", 1, 2000)}},
        {"purchase_history", Json::array()}};
}

GameScreenFixture &atBazaar(Fixture &f)
{
    AssetMappingCatalog::load().waitForFinished();
    GameScreenFixture &game = f.game();
    game.client().setAppBackgrounded(true);
    game.feedLocation();
    game.feedCharacter({{"silver", 5000}, {"player_id", "p-1"}});
    game.open();
    game.feedBazaar(sampleBazaar());
    game.flushFrame();
    return game;
}

QWidget *product(Fixture &f, bool withListings)
{
    GameScreenFixture &game = atBazaar(f);
    if (!withListings) {
        game.feedBazaar({{"location_id", "harbor"}, {"listings", Json::array()}});
    }
    const BazaarListingModel first =
        BazaarListingModel::fromJson(bazaarListing("l-1", "", "", 1, 0));
    showBazaarProductDialog(game.dialogs(), first);
    game.flushFrame();
    return game.topContent();
}

}  // namespace

void registerBazaarScreens(Gallery &gallery)
{
    gallery.add(u"bazaar-purchase"_s, u"products"_s, [](Fixture &f) {
        GameScreenFixture &game = atBazaar(f);
        showBazaarPurchaseDialog(game.dialogs());
        game.flushFrame();
        return game.topContent();
    });
    gallery.add(u"bazaar-purchase"_s, u"nothing-found"_s, [](Fixture &f) {
        GameScreenFixture &game = atBazaar(f);
        game.feedBazaar({{"location_id", "harbor"}, {"listings", Json::array()}});
        showBazaarPurchaseDialog(game.dialogs());
        game.flushFrame();
        return game.topContent();
    });
    gallery.add(u"bazaar-product"_s, u"listings"_s, [](Fixture &f) { return product(f, true); });
    gallery.add(u"bazaar-product"_s, u"no-listing"_s, [](Fixture &f) { return product(f, false); });
    gallery.add(u"bazaar-purchase-confirm"_s, u"listing"_s, [](Fixture &f) {
        GameScreenFixture &game = atBazaar(f);
        showBazaarPurchaseConfirmation(game.dialogs(), BazaarListingModel::fromJson(bazaarListing(
                                                           "l-1", "ミナト", "p-2", 1, 1800)));
        game.flushFrame();
        return game.topContent();
    });
}

}  // namespace gallery
