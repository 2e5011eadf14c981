/*
 * Turns the server's JSON for shops, the bazaar, sale proceeds and the bank into plain value
 * models, and formats money amounts as text. The top models hand each list entry to the entry
 * type's own fromJson, and nested payloads go to the readers of the equipment, ability, crafting
 * and similar models. Every reader starts from a fresh model, so a key that is not applied keeps
 * the member's default. The price methods of a product work only on the fields read before, and
 * the two suffix formatters share one grouping routine.
 */
#include "features/game/data/market_models.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The equipment of a shop product: the object with the product's item id and name and with
// its own slot only when that is a text. A payload that cannot be read gives nothing.
std::optional<EquipmentModel> parseShopEquipment(const Json &product, const QString &itemId,
                                                 const QString &itemName)
{
    // The lookup gives a pointer that is null when the key is missing, so it is tested before the
    // kind is asked for.
    const Json *value = reader::find(product, "equipment");
    if (!value || !value->is_object())
        return std::nullopt;
    // A copy, because the product is const and the equipment reader has to see the three keys
    // adjusted below.
    Json equipment = *value;
    // Assignment replaces an id or name that the payload brings itself, so the equipment cannot
    // disagree with its product.
    equipment["id"] = toJsonText(itemId);
    equipment["name"] = toJsonText(itemName);
    // Must be settled before the read: a slot of 3 or null becomes "" here. The iterator is not
    // used after the assignment, which may insert the key and so invalidate it.
    const auto slot = equipment.find("slot");
    if (slot == equipment.end() || !slot->is_string())
        equipment["slot"] = "";
    try {
        return EquipmentModel::fromJson(equipment);
    } catch (const ReadFailure &) {
        // Only a read failure is turned into nothing; any other exception still leaves the
        // function.
        return std::nullopt;
    }
}

}  // namespace

// --- Shop ----------------------------------------------------------------------------------

ShopProductModel ShopProductModel::fromJson(const Json &object)
{
    ShopProductModel p;
    p.itemId = reader::lenientText(object, "item_id");
    // A quantity of 0 or -3 becomes 1. The explicit type argument lets the literal 1 and the
    // 64-bit result share one std::max.
    p.quantity = std::max<qint64>(1, reader::lenientInteger(object, "quantity"));
    p.priceGold = reader::lenientInteger(object, "price_gold");
    p.priceSilver = reader::lenientInteger(object, "price_silver");
    p.currency = reader::lenientText(object, "currency");
    p.purchaseEffect = reader::lenientText(object, "purchase_effect");
    p.itemName = reader::lenientText(object, "item_name");
    p.itemKind = reader::lenientText(object, "item_kind");
    // Has to follow the reads of itemId and itemName, because both are written into the
    // equipment's JSON.
    p.equipment = parseShopEquipment(object, p.itemId, p.itemName);
    if (p.equipment) {
        p.equipmentCategory = p.equipment->category;
        p.equipmentSlot = p.equipment->slot;
    }
    p.description = reader::lenientText(object, "description");
    p.cpRecovery = reader::lenientInteger(object, "cp_recovery");
    p.learning = reader::guardedNested<AbilityModel>(object, "learning");
    p.collectionLearning = reader::nested<CollectionLearningModel>(object, "collection_learning");
    p.unlockingLearning = reader::nested<UnlockingLearningModel>(object, "unlocking_learning");
    p.recipe = reader::guardedNested<CraftRecipeModel>(object, "recipe");
    p.fashion = reader::nested<FashionModel>(object, "fashion");
    p.chatStampIds = reader::textList(object, "chat_stamp_ids");
    // "paralysis_probability_percent" and "paralysis_duration_turns" are accepted and not
    // kept; being lenient, no value of theirs can fail the product.
    return p;
}

// With priceSilver 0 and priceGold 50 the result is 50 for an empty currency and 0 for "gold".
// With priceSilver 30 it is 30 whatever the currency says. A negative silver price counts as not
// given.
qint64 ShopProductModel::silverPrice() const
{
    if (priceSilver > 0)
        return priceSilver;
    // Has to come before the fallback; otherwise a gold-only product at 50 gold would report a
    // price of 50 silver.
    if (currency == u"gold")
        return 0;
    return priceGold;
}

// Looks at priceGold itself, with no fallback from silver. A product with priceGold 50,
// priceSilver 0 and no currency can be bought either way, for 50 of each.
bool ShopProductModel::canBuyWithGold() const
{
    return priceGold >= 1 && currency != u"silver";
}

bool ShopProductModel::canBuyWithSilver() const
{
    // The currency test is needed beside the price: a "gold" product that also carries priceSilver
    // 30 has a silver price of 30 but is still refused here.
    return silverPrice() >= 1 && currency != u"gold";
}

bool ShopProductModel::isCPRecoveryPurchase() const
{
    // Decided by the effect text alone, compared exactly; a cpRecovery amount above 0 does not
    // make a product such a purchase.
    return purchaseEffect == u"cp_recovery";
}

ShopModel ShopModel::fromJson(const Json &object)
{
    ShopModel s;
    s.locationId = reader::lenientText(object, "location_id");
    s.kind = reader::lenientText(object, "kind");
    s.name = reader::lenientText(object, "name");
    s.products = reader::lenientList<ShopProductModel>(object, "products");
    s.buyProducts = reader::list<ShopProductModel>(object, "buy_products");
    s.repairFeePerPercent = reader::lenientInteger(
        object, {"repair_fee_per_percent_silver", "repair_fee_per_percent_gold"});
    return s;
}

// --- Bazaar --------------------------------------------------------------------------------

BazaarListingModel BazaarListingModel::fromJson(const Json &object)
{
    BazaarListingModel l;
    l.id = reader::text(object, "id");
    l.sellerPlayerId = reader::text(object, "seller_player_id");
    l.sellerName = reader::text(object, "seller_name");
    l.itemId = reader::text(object, "item_id");
    l.itemName = reader::text(object, "item_name");
    l.itemKind = reader::text(object, "item_kind");
    l.description = reader::text(object, "description");
    l.remainingQuantity = reader::numberAsInteger(object, "remaining_quantity");
    l.priceSilver = reader::numberAsInteger(object, {"price_silver", "price_gold"});
    l.equipment = reader::nested<EquipmentModel>(object, "equipment");
    l.learning = reader::nested<AbilityModel>(object, "learning");
    l.collectionLearning = reader::nested<CollectionLearningModel>(object, "collection_learning");
    l.unlockingLearning = reader::nested<UnlockingLearningModel>(object, "unlocking_learning");
    // The results of these three reads are dropped on purpose. They stay so that the keys are
    // checked like the kept ones.
    reader::text(object, "location_id");
    reader::numberAsInteger(object, "quantity");
    reader::optionalTime(object, "created_at");
    return l;
}

BazaarPriceLevelModel BazaarPriceLevelModel::fromJson(const Json &object)
{
    reader::text(object, "item_id");
    reader::text(object, "item_name");
    reader::text(object, "item_kind");
    reader::numberAsInteger(object, {"price_silver", "price_gold"});
    reader::numberAsInteger(object, "available_quantity");
    reader::numberAsInteger(object, "listing_count");
    return {};
}

BazaarPurchaseHistoryModel BazaarPurchaseHistoryModel::fromJson(const Json &object)
{
    BazaarPurchaseHistoryModel h;
    h.id = reader::text(object, "id");
    h.itemId = reader::text(object, "item_id");
    h.itemName = reader::text(object, "item_name");
    h.itemKind = reader::text(object, "item_kind");
    h.quantity = reader::numberAsInteger(object, "quantity");
    h.priceSilver = reader::numberAsInteger(object, {"price_silver", "price_gold"});
    // Taken from the server as its own figure, not worked out from quantity and priceSilver.
    h.totalSilver = reader::numberAsInteger(object, {"total_silver", "total_gold"});
    h.purchasedAt = reader::optionalTime(object, "purchased_at");
    h.equipment = reader::nested<EquipmentModel>(object, "equipment");
    h.learning = reader::nested<AbilityModel>(object, "learning");
    h.collectionLearning = reader::nested<CollectionLearningModel>(object, "collection_learning");
    h.unlockingLearning = reader::nested<UnlockingLearningModel>(object, "unlocking_learning");
    return h;
}

BazaarModel BazaarModel::fromJson(const Json &object)
{
    BazaarModel b;
    b.locationId = reader::text(object, "location_id");
    b.listings = reader::list<BazaarListingModel>(object, "listings");
    b.purchaseHistory = reader::list<BazaarPurchaseHistoryModel>(object, "purchase_history");
    // Run for its checks alone: the entries pass through BazaarPriceLevelModel::fromJson and the
    // resulting list is discarded.
    reader::list<BazaarPriceLevelModel>(object, "price_levels");
    return b;
}

BazaarProceedsSaleModel BazaarProceedsSaleModel::fromJson(const Json &object)
{
    BazaarProceedsSaleModel s;
    s.id = reader::text(object, "id");
    s.locationId = reader::text(object, "location_id");
    s.itemId = reader::text(object, "item_id");
    s.itemName = reader::text(object, "item_name");
    s.quantity = reader::numberAsInteger(object, "quantity");
    // Has no older "gold" key to fall back on, unlike the total in the purchase history.
    s.totalSilver = reader::numberAsInteger(object, "total_silver");
    s.purchasedAt = reader::optionalTime(object, "purchased_at");
    return s;
}

BazaarProceedsModel BazaarProceedsModel::fromJson(const Json &object)
{
    BazaarProceedsModel p;
    p.sales = reader::list<BazaarProceedsSaleModel>(object, "sales");
    // The server's total, read independently of the sales; the two are not compared.
    p.totalSilver = reader::numberAsInteger(object, "total_silver");
    return p;
}

// --- Bank ----------------------------------------------------------------------------------

BankStateModel BankStateModel::fromJson(const Json &object)
{
    BankStateModel b;
    b.locationId = reader::lenientText(object, "location_id");
    b.walletSilver = reader::lenientInteger(object, "wallet_silver");
    b.bankSilver = reader::lenientInteger(object, "bank_silver");
    b.message = reader::lenientText(object, "message");
    b.storageOpened = reader::lenientFlag(object, "storage_opened", false);
    // The one read of the bank state that does not go through a lenient reader.
    b.storageItems = reader::list<InventoryItemModel>(object, "storage_items");
    // Passes the member's own initial value as the default, so the fallback of 100 is written only
    // in the struct.
    b.storageCapacity = reader::lenientInteger(object, "storage_capacity", b.storageCapacity);
    b.storageUsedItems = reader::lenientInteger(object, "storage_used_items");
    // "operation" is ignored and "amount" is lenient: neither can fail the state.
    return b;
}

// --- Money -----------------------------------------------------------------------------------

QString formatCurrencyAmount(qint64 amount)
{
    // The magnitude as unsigned: negating the smallest 64-bit value would overflow.
    const quint64 magnitude = amount < 0 ? quint64(0) - quint64(amount) : quint64(amount);
    // Holds no sign, so its length counts digits only. Were the sign included, -123456 would have
    // length 7 and come out as "-,123,456".
    const QString digits = QString::number(magnitude);
    constexpr qsizetype kGroup = 3;
    QString result;
    // Room for the digits, at most one comma per three digits, and the sign: 1234567 reserves 7 +
    // 2 + 1 = 10 characters and uses 9.
    result.reserve(digits.size() + digits.size() / kGroup + 1);
    if (amount < 0)
        result += u'-';
    // The length of the leading group. Seven digits leave 1; six leave 0, which is raised to 3, as
    // otherwise 123456 would begin with a comma. Zero is the single digit "0", so the first group
    // is never empty.
    qsizetype next = digits.size() % kGroup;
    if (next == 0)
        next = kGroup;
    result += QStringView(digits).first(next);
    // What remains is a multiple of three, so a slice never runs past the end. For 1234567 the
    // loop starts at 1, adds ",234" and then ",567", and stops at 7.
    for (; next < digits.size(); next += kGroup) {
        result += u',';
        result += QStringView(digits).sliced(next, kGroup);
    }
    return result;
}

// The sign stays in front and the suffix behind: -1500 gives "-1,500 S".
QString formatSilver(qint64 amount)
{
    return formatCurrencyAmount(amount) + u" S"_s;
}

QString formatPremiumGold(qint64 amount)
{
    return formatCurrencyAmount(amount) + u" G"_s;
}
