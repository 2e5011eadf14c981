/*
 * Builds the shots of the shop, buyback, bank and gold purchase dialogs from hand-written JSON.
 * The product functions return entries for a shop's list; atShop puts the game at a shop or bank
 * with a character, and a helper per dialog opens it, flushes a frame and hands back the top
 * content. Game state is fed before a dialog opens, while amounts and tabs are set on the dialog
 * after the flush. The gold purchase shot does without atShop.
 */
#include "features/home/economy/bank_dialogs.h"
#include "features/home/economy/buyback_dialog.h"
#include "features/home/economy/gold_purchase_dialog.h"
#include "features/home/economy/shop_dialog.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/presentation/home_page.h"
#include "gallery/gallery.h"
#include "services/assets/asset_mappings.h"

using namespace Qt::StringLiterals;
using namespace home;

namespace gallery {

namespace {

// Carries both prices and no `currency`, as the tea does, and has a `learning` block next to the
// `equipment` one, so a single product gives the detail shot both.
Json equipmentProduct()
{
    return {{"item_id", "bronze-sword"},
            {"item_name", "青銅の剣"},
            {"item_kind", "equipment"},
            {"price_silver", 900},
            {"price_gold", 4},
            {"description", "扱いやすい片手剣。初めての一振りに。"},
            {"equipment",
             {{"slot", "right_hand"},
              {"category", "weapon"},
              {"element", "fire"},
              {"cp", 3},
              {"attack_power", 12},
              {"weight", 5},
              {"delay_ms", 900},
              {"max_repair_count", 3},
              {"requirements", {{"strength", 5}, {"battle_level", 2}}}}},
            {"learning",
             {{"id", "flame-slash"},
              {"name", "火炎斬り"},
              {"element", "fire"},
              {"effect_type", "attack"},
              {"power_rate", 120},
              {"cp_cost", 3},
              {"interval_ms", 1200},
              {"description", "炎をまとった一撃を放つ。"}}}};
}

Json spellbookProduct()
{
    return {{"item_id", "starter-spellbook"},
            {"item_name", ""},
            {"item_kind", "spellbook"},
            {"price_silver", 600},
            {"currency", "silver"},
            {"learning",
             {{"id", "spark"},
              {"name", "スパーク"},
              {"kind", "magic"},
              {"magic_school", "attack"},
              {"element", "wind"},
              {"effect_type", "attack"},
              {"force_power", 1.5},
              {"cp_cost", 4},
              {"interval_ms", 1500},
              {"requirements", {{"intelligence", 4}}}}}};
}

// `materials` becomes a JSON array because its elements are objects; a braced list turns into an
// object only when each element is a pair that starts with a string. The item fields are those of
// the recipe, while the `result_` fields describe the sword it makes.
Json recipeProduct()
{
    return {{"item_id", "recipe-iron-sword"},
            {"item_name", "鉄の剣のレシピ"},
            {"item_kind", "recipe"},
            {"price_silver", 1500},
            {"currency", "silver"},
            {"recipe",
             {{"id", "iron-sword"},
              {"category", "work"},
              {"result_item_id", "iron-sword"},
              {"result_item_name", "鉄の剣"},
              {"result_item_description", "鍛えた鉄の片手剣"},
              {"result_quantity", 1},
              {"requirements", {{"dexterity", 6}, {"craft_level", 3}}},
              {"materials",
               {{{"item_id", "iron-ore"}, {"item_name", "鉄鉱石"}, {"quantity", 4}},
                {{"item_id", "oak"}, {"item_name", "樫の木材"}, {"quantity", 1}}}}}}};
}

Json fashionProduct()
{
    return {{"item_id", "fashion-traveler"},
            {"item_name", "旅人の装い"},
            {"item_kind", "fashion"},
            {"price_gold", 30},
            {"currency", "gold"},
            {"fashion",
             {{"armor_class", "light"},
              {"appearances",
               {{{"gender", "female"},
                 {"character_image_id", "female-starter-mage"},
                 {"icon_image_id", "female-starter-mage"}},
                {{"gender", "male"},
                 {"character_image_id", "male-starter-warrior"},
                 {"icon_image_id", "male-starter-warrior"}}}}}}};
}

// The description speaks of 5 stamps and `chat_stamp_ids` lists five, so change them together.
Json stampProduct()
{
    return {{"item_id", "stamp-set-fortune"},
            {"item_name", "おみくじスタンプ"},
            {"item_kind", "chat_stamp_set"},
            {"price_gold", 20},
            {"currency", "gold"},
            {"description", "運勢を伝える5種のスタンプ"},
            {"chat_stamp_ids", {"daikichi", "chuukichi", "kichi", "shoukichi", "kyou"}}};
}

Json teaProduct()
{
    return {{"item_id", "herb-tea"},     {"item_name", "薬草茶"},
            {"item_kind", "consumable"}, {"price_silver", 150},
            {"price_gold", 2},           {"purchase_effect", "cp_recovery"},
            {"cp_recovery", 40},         {"description", "その場で飲んでCPを40回復する"}};
}

// The only product here with a `quantity` at its top level: five potions, listed at 900 silver.
Json potionProduct()
{
    return {{"item_id", "potion"},
            {"item_name", "回復薬"},
            {"item_kind", "consumable"},
            {"quantity", 5},
            {"price_silver", 900},
            {"currency", "silver"},
            {"description", "CPを30回復する"}};
}

// The game screen at a shop (or a bank) of the harbour, with a character of some money.
GameScreenFixture &atShop(Fixture &f, const Json &shop, const Json &character = Json::object())
{
    // Blocks until the asset mappings are loaded, so the shot does not depend on how long that
    // takes.
    AssetMappingCatalog::load().waitForFinished();
    GameScreenFixture &game = f.game();
    game.client().setAppBackgrounded(true);
    game.feedLocation();
    // The default purse; `character` is laid over it key by key. A silver of 120 and a gold of 0
    // replace both values, an empty object leaves 2400 and 12, and other keys are added. It has to
    // be an object, as update() takes no other kind here.
    Json fields = {{"silver", 2400}, {"gold", 12}};
    fields.update(character);
    game.feedCharacter(fields);
    game.enterShop(u"sl-shop"_s, shop);
    game.open();
    return game;
}

// `products` must be an array, since it becomes the shop's product list as it stands.
QWidget *shop(Fixture &f, const Json &products, const Json &character = Json::object())
{
    GameScreenFixture &game = atShop(
        f, {{"kind", "general"}, {"name", "案内所の売店"}, {"products", products}}, character);
    showShopDialog(game.dialogs());
    game.flushFrame();
    return game.topContent();
}

QWidget *productDetail(Fixture &f, const Json &product)
{
    // Json::array makes the one-element list explicit; with plain braces a single value may be
    // taken as a copy of itself rather than as a list that holds it.
    shop(f, Json::array({product}));
    auto *dialog = qobject_cast<ShopDialog *>(f.game().topContent());
    dialog->showProductDetails(ShopProductModel::fromJson(product));
    f.game().flushFrame();
    return f.game().topContent();
}

// `instance` tells one stack from another and `id` names the item, so two stacks may share an id
// but need their own instance. `extra` is laid over the name and quantity: it can add a key, such
// as the sword's `equipped_slot`, and wins where a key is already there.
Json stack(const char *instance, const char *id, const char *kind, const char *name,
           qint64 quantity, const Json &extra = Json::object())
{
    Json fields = {{"name", name}, {"quantity", quantity}};
    fields.update(extra);
    return GameScreenFixture::sampleItem(QString::fromUtf8(instance), QString::fromUtf8(id),
                                         QString::fromUtf8(kind), fields);
}

// The shop buys three materials: two with a silver price and one marked as gold that names no
// price. With `holding` false no inventory is fed at all, so the same offers are shown without any
// stacks to sell.
QWidget *buyback(Fixture &f, bool holding)
{
    GameScreenFixture &game = atShop(f, {{"kind", "general"},
                                         {"name", "案内所の売店"},
                                         {"buy_products",
                                          {{{"item_id", "slime-gel"},
                                            {"item_name", "スライムゼリー"},
                                            {"item_kind", "material"},
                                            {"price_silver", 15}},
                                           {{"item_id", "iron-ore"},
                                            {"item_name", "鉄鉱石"},
                                            {"item_kind", "material"},
                                            {"price_silver", 30}},
                                           {{"item_id", "old-coin"},
                                            {"item_name", "古い金貨"},
                                            {"item_kind", "material"},
                                            {"currency", "gold"}}}}});
    if (holding) {
        // Slime gel comes in two stacks of 12 and 3, so one offer is matched by more than one
        // stack, 15 pieces in total.
        game.feedInventory({stack("i-gel-1", "slime-gel", "material", "スライムゼリー", 12),
                            stack("i-gel-2", "slime-gel", "material", "スライムゼリー", 3),
                            stack("i-ore", "iron-ore", "material", "鉄鉱石", 9),
                            stack("i-coin", "old-coin", "material", "古い金貨", 1)});
    }
    showBuybackDialog(game.dialogs());
    game.flushFrame();
    return game.topContent();
}

// A null `bank` means that no bank data is fed, which is how the loading shot is made. Returns
// null when the top content is not the transfer dialog.
QWidget *bankTransfer(Fixture &f, const Json &bank, std::optional<qint64> amount)
{
    GameScreenFixture &game = atShop(f, {{"kind", "bank"}, {"name", "サンデ銀行"}});
    if (!bank.is_null()) {
        game.feedBankHere(bank);
    }
    showBankTransferDialog(game.dialogs());
    game.flushFrame();
    auto *dialog = qobject_cast<BankTransferDialog *>(game.topContent());
    if (amount && dialog) {
        dialog->setAmount(*amount);
    }
    return dialog;
}

// Feeds the carried items as well as the bank data, since the shots cover both sides: `tab` 0 is
// used for the inventory and 1 for the stored items.
QWidget *bankStorage(Fixture &f, const Json &bank, int tab)
{
    GameScreenFixture &game = atShop(f, {{"kind", "bank"}, {"name", "サンデ銀行"}});
    game.feedInventory({stack("i-potion", "potion", "consumable", "回復薬", 5),
                        stack("i-gel", "slime-gel", "material", "スライムゼリー", 12),
                        stack("i-sword", "bronze-sword", "equipment", "青銅の剣", 1,
                              {{"equipped_slot", "right_hand"}})});
    if (!bank.is_null()) {
        game.feedBankHere(bank);
    }
    showBankStorageDialog(game.dialogs());
    game.flushFrame();
    auto *dialog = qobject_cast<BankStorageDialog *>(game.topContent());
    // With something else on top no tab is selected and the result is null.
    if (dialog) {
        dialog->selectTab(tab);
    }
    return dialog;
}

// `storage_used_items` is stated, not counted from the list: 98 of 100 leaves room for two, while
// the list itself holds two stacks with 23 pieces.
Json openedStorage()
{
    return {{"wallet_silver", 2400},
            {"bank_silver", 10000},
            {"storage_opened", true},
            {"storage_capacity", 100},
            {"storage_used_items", 98},
            {"storage_items",
             {stack("s-ore", "iron-ore", "material", "鉄鉱石", 20),
              stack("s-herb", "herb", "material", "薬草", 3)}}};
}

}  // namespace

void registerEconomyScreens(Gallery &gallery)
{
    gallery.add(u"shop-dialog"_s, u"products"_s, [](Fixture &f) {
        return shop(f, {potionProduct(), teaProduct(), equipmentProduct(), spellbookProduct(),
                        recipeProduct(), fashionProduct(), stampProduct()});
    });
    // The cheapest silver price here is the tea's 150, above the 120 in the purse, and with no
    // gold the gold prices are out of reach too, so nothing can be afforded.
    gallery.add(u"shop-dialog"_s, u"little-money"_s, [](Fixture &f) {
        return shop(f, {potionProduct(), teaProduct(), equipmentProduct()},
                    {{"silver", 120}, {"gold", 0}});
    });
    // An explicit empty array, as `{}` would give a null value instead.
    gallery.add(u"shop-dialog"_s, u"empty"_s, [](Fixture &f) { return shop(f, Json::array()); });
    gallery.add(u"shop-product-detail"_s, u"equipment"_s,
                [](Fixture &f) { return productDetail(f, equipmentProduct()); });
    gallery.add(u"shop-product-detail"_s, u"ability"_s,
                [](Fixture &f) { return productDetail(f, spellbookProduct()); });
    gallery.add(u"shop-product-detail"_s, u"recipe"_s,
                [](Fixture &f) { return productDetail(f, recipeProduct()); });
    gallery.add(u"shop-product-detail"_s, u"fashion"_s,
                [](Fixture &f) { return productDetail(f, fashionProduct()); });
    gallery.add(u"shop-product-detail"_s, u"stamps"_s,
                [](Fixture &f) { return productDetail(f, stampProduct()); });
    gallery.add(u"shop-buyback"_s, u"stacks"_s, [](Fixture &f) { return buyback(f, true); });
    gallery.add(u"shop-buyback"_s, u"nothing-held"_s, [](Fixture &f) { return buyback(f, false); });
    gallery.add(u"bank-transfer"_s, u"loading"_s,
                [](Fixture &f) { return bankTransfer(f, Json(), std::nullopt); });
    // 1200 is below both the wallet's 2400 and the bank's 10000, so the amount is covered in
    // either direction.
    gallery.add(u"bank-transfer"_s, u"amount"_s, [](Fixture &f) {
        return bankTransfer(
            f, {{"wallet_silver", 2400}, {"bank_silver", 10000}, {"message", "300 S を預けました"}},
            1200);
    });
    // Zero balances are not the same as the null bank of the loading shot: the data is there, but
    // there is no silver on either side.
    gallery.add(u"bank-transfer"_s, u"nothing-to-move"_s, [](Fixture &f) {
        return bankTransfer(f, {{"wallet_silver", 0}, {"bank_silver", 0}}, std::nullopt);
    });
    gallery.add(u"bank-storage"_s, u"closed"_s, [](Fixture &f) {
        return bankStorage(f, {{"wallet_silver", 2400}, {"storage_opened", false}}, 0);
    });
    gallery.add(u"bank-storage"_s, u"inventory"_s,
                [](Fixture &f) { return bankStorage(f, openedStorage(), 0); });
    gallery.add(u"bank-storage"_s, u"stored"_s,
                [](Fixture &f) { return bankStorage(f, openedStorage(), 1); });
    // Enters no shop, so it feeds only the location and opens the game itself, in the same order
    // as atShop.
    gallery.add(u"gold-purchase"_s, u"amounts"_s, [](Fixture &f) {
        GameScreenFixture &game = f.game();
        game.feedLocation();
        game.open();
        showGoldPurchaseDialog(game.dialogs());
        game.flushFrame();
        return game.topContent();
    });
}

}  // namespace gallery
