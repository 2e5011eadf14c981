/*
 * Builds the bazaar dialogs on top of a game screen filled with made-up data, so that they can be
 * viewed without a server. A screen is registered under a group and a variant name with a function
 * that runs when it is shown. That function calls atBazaar to feed location, character and bazaar
 * state and open the page, adds what its variant needs, shows a dialog and flushes a frame. What
 * it returns is the top content, which has to be read after the flush. Screens share no variables,
 * only the sample builders and their ids.
 */
#include "features/home/bazaar/bazaar_listing_dialogs.h"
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

// Builds one listing as the server would send it. Only id, seller, quantity and price vary; the
// item is the bronze sword in each case, so listings made here all belong to one product.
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

// Builds one purchase record. The total goes into both price_silver and total_silver, so for h-2
// with quantity 2 and total 3300 both fields hold 3300, not 1650 per piece.
Json historyRow(const char *id, qint64 quantity, qint64 total, const char *time)
{
    Json row = {{"id", id},
                {"item_id", "bronze-sword"},
                {"item_name", "青銅の剣"},
                {"item_kind", "equipment"},
                {"quantity", quantity},
                {"price_silver", total},
                {"total_silver", total}};
    // A null time leaves the purchased_at key out altogether instead of writing a null or an empty
    // value, which gives the history dialog a row without a date.
    if (time)
        row["purchased_at"] = time;
    return row;
}

// Covers the listing cases side by side: a named seller (l-1), an empty seller name with quantity
// 2 (l-2), and the player's own offer (l-3). The last one depends on seller id p-1 being the
// player_id that atBazaar feeds.
Json sampleBazaar()
{
    return {
        {"location_id", "harbor"},
        {"listings",
         {bazaarListing("l-1", "ミナト", "p-2", 1, 1800), bazaarListing("l-2", "", "p-3", 2, 3400),
          bazaarListing("l-3", "自分の出品", "p-1", 1, 2000)}},
        {"purchase_history",
         {historyRow("h-1", 1, 1700, "2026-11-02T09:30:00Z"), historyRow("h-2", 2, 3300, nullptr),
          historyRow("h-3", 1, 1650, "2026-10-28T18:05:00Z")}}};
}

// The order matters because the editor screens pick by index. Entry 0 is the bronze sword, which
// has listings in sampleBazaar; entry 3 is the herb, which has none.
Json heldItems()
{
    const auto held = [](const char *id, const char *itemId, const char *name, const char *kind,
                         qint64 quantity) {
        return Json{{"instance_id", id}, {"item_id", itemId},    {"name", name},
                    {"kind", kind},      {"quantity", quantity}, {"bazaar_tradable", true}};
    };
    return Json::array({held("i-1", "bronze-sword", "青銅の剣", "equipment", 1),
                        held("i-2", "potion", "ポーション", "consumable", 12),
                        held("i-3", "iron-ore", "鉄鉱石", "material", 150),
                        held("i-4", "herb", "薬草", "material", 7)});
}

// Common start of the screens here. The character must carry player_id p-1 to match listing l-3.
// The bazaar state is fed once the page is open, and the flush then lets the page take it in
// before a caller opens a dialog.
GameScreenFixture &atBazaar(Fixture &f)
{
    // Blocks until the asset mappings are loaded, so that what is drawn does not depend on how
    // quickly the load ends.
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
    // Feeds a second bazaar state for the same location with an empty list, after the sample one
    // and before the dialog opens.
    if (!withListings) {
        game.feedBazaar({{"location_id", "harbor"}, {"listings", Json::array()}});
    }
    // Serves to name the product: seller is blank and price is 0. A seller name or a real price
    // seen in the dialog therefore comes from the fed bazaar state, not from this model.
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
    // The sample history holds three rows for bronze-sword, so this id shows dated rows together
    // with h-2, which has no date.
    gallery.add(u"bazaar-history"_s, u"rows"_s, [](Fixture &f) {
        GameScreenFixture &game = atBazaar(f);
        showBazaarPurchaseHistoryDialog(game.dialogs(), u"bronze-sword"_s, u"青銅の剣"_s);
        game.flushFrame();
        return game.topContent();
    });
    // Uses the same history as the screen above, but no row in it has the item id herb, so the
    // list is empty without feeding other data.
    gallery.add(u"bazaar-history"_s, u"empty"_s, [](Fixture &f) {
        GameScreenFixture &game = atBazaar(f);
        showBazaarPurchaseHistoryDialog(game.dialogs(), u"herb"_s, u"薬草"_s);
        game.flushFrame();
        return game.topContent();
    });
    gallery.add(u"bazaar-list"_s, u"items"_s, [](Fixture &f) {
        GameScreenFixture &game = atBazaar(f);
        game.feedInventory(heldItems());
        showBazaarListingSelectionDialog(game.dialogs());
        game.flushFrame();
        return game.topContent();
    });
    gallery.add(u"bazaar-list"_s, u"nothing-to-list"_s, [](Fixture &f) {
        GameScreenFixture &game = atBazaar(f);
        game.feedInventory(Json::array());
        showBazaarListingSelectionDialog(game.dialogs());
        game.flushFrame();
        return game.topContent();
    });
    gallery.add(u"bazaar-listing-editor"_s, u"with-listings"_s, [](Fixture &f) {
        GameScreenFixture &game = atBazaar(f);
        // The inventory and the model below come from the same function, so the edited item i-1 is
        // also one the player holds.
        game.feedInventory(heldItems());
        showBazaarListDialog(game.dialogs(), InventoryItemModel::fromJson(heldItems()[0]));
        game.flushFrame();
        return game.topContent();
    });
    gallery.add(u"bazaar-listing-editor"_s, u"no-listing"_s, [](Fixture &f) {
        GameScreenFixture &game = atBazaar(f);
        game.feedInventory(heldItems());
        // Index 3 is the herb. The fed bazaar has only sword listings, so the editor opens for a
        // product nobody is offering.
        showBazaarListDialog(game.dialogs(), InventoryItemModel::fromJson(heldItems()[3]));
        game.flushFrame();
        return game.topContent();
    });
    gallery.add(u"bazaar-proceeds"_s, u"sales"_s, [](Fixture &f) {
        GameScreenFixture &game = atBazaar(f);
        const auto sale = [](const char *id, const char *itemId, const char *name, qint64 quantity,
                             qint64 silver) {
            return Json{{"id", id},          {"location_id", "harbor"}, {"item_id", itemId},
                        {"item_name", name}, {"quantity", quantity},    {"total_silver", silver}};
        };
        // No show function is called here; feeding the event is the only trigger. The total is
        // written by hand and has to equal the sum of the sales: 600 + 2400 = 3000.
        game.feed(u"bazaar.proceeds.received"_s,
                  {{"sales", Json::array({sale("s-1", "potion", "ポーション", 5, 600),
                                          sale("s-2", "iron-ore", "鉄鉱石", 20, 2400)})},
                   {"total_silver", 3000}});
        game.flushFrame();
        game.flushFrame();
        return game.topContent();
    });
    gallery.add(u"bazaar-purchase-confirm"_s, u"listing"_s, [](Fixture &f) {
        GameScreenFixture &game = atBazaar(f);
        // Repeats the values of l-1 in sampleBazaar, so the confirmed listing agrees with the one
        // the client already holds. Change both together.
        showBazaarPurchaseConfirmation(game.dialogs(), BazaarListingModel::fromJson(bazaarListing(
                                                           "l-1", "ミナト", "p-2", 1, 1800)));
        game.flushFrame();
        return game.topContent();
    });
}

}  // namespace gallery
