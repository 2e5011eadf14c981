#pragma once

// The game's economy as the server describes it: the NPC shop of a sub-location, the bazaar
// of a location with its listings and purchase history, the proceeds of bazaar sales paid to
// a seller, the bank state, and the answer to a premium-currency checkout; beside them the
// money formats that every screen uses.
//
// Two currencies: silver, earned in play, and gold, the premium currency. Older servers sent
// silver amounts under "gold" keys; those keys are read only when the silver key is missing.
// The shop, its products and the bank state are read mostly leniently, the bazaar records
// and the proceeds strictly.

#include "features/game/data/ability_model.h"
#include "features/game/data/crafting_models.h"
#include "features/game/data/equipment_model.h"
#include "features/game/data/inventory_models.h"
#include "features/game/data/json_read.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The shop kinds the client tells apart; any other kind is an ordinary shop.
namespace shopKind {
inline constexpr auto kBank = u"bank";            // silver transfer and item storage
inline constexpr auto kEquipment = u"equipment";  // also repairs equipment
inline constexpr auto kTavern = u"tavern";        // a place of CP recovery
}  // namespace shopKind

// One product of a shop, for sale or bought from players.
struct ShopProductModel
{
    QString itemId{};
    qint64 quantity = 1;  // the bundle size; at least 1
    qint64 priceGold = 0;
    qint64 priceSilver = 0;
    QString currency{};        // "gold", "silver", or anything else for either
    QString purchaseEffect{};  // "cp_recovery" for a purchase that restores CP
    QString itemName{};
    QString itemKind{};
    QString equipmentCategory{};  // of `equipment`, "" without
    QString equipmentSlot{};      // of `equipment`, "" without
    // The nested payloads below marked "guarded" give nothing when they cannot be read,
    // instead of failing the product.
    std::optional<EquipmentModel> equipment{};  // guarded; id and name are the product's
    QString description{};
    qint64 cpRecovery = 0;
    std::optional<AbilityModel> learning{};  // guarded
    std::optional<CollectionLearningModel> collectionLearning{};
    std::optional<UnlockingLearningModel> unlockingLearning{};
    std::optional<CraftRecipeModel> recipe{};  // guarded
    std::optional<FashionModel> fashion{};
    QStringList chatStampIds{};

    static ShopProductModel fromJson(const Json &object);

    // The silver price when above 0; else 0 for a gold-only product; else the gold price
    // (a single price sent as the gold price serves in silver too).
    qint64 silverPrice() const;
    bool canBuyWithGold() const;
    bool canBuyWithSilver() const;
    bool isCPRecoveryPurchase() const;
};

// The NPC shop of a sub-location.
struct ShopModel
{
    QString locationId{};
    QString kind{};  // see shopKind
    QString name{};
    QList<ShopProductModel> products{};     // a value that is not a list gives none
    QList<ShopProductModel> buyProducts{};  // what the shop buys from players
    qint64 repairFeePerPercent = 0;         // silver per percent of durability

    static ShopModel fromJson(const Json &object);
};

// One listing of the bazaar. A listing is sold whole: its price is that of all the pieces
// that remain.
struct BazaarListingModel
{
    QString id{};
    QString sellerPlayerId{};
    QString sellerName{};
    QString itemId{};
    QString itemName{};
    QString itemKind{};
    QString description{};
    qint64 remainingQuantity = 0;
    qint64 priceSilver = 0;
    std::optional<EquipmentModel> equipment{};
    std::optional<AbilityModel> learning{};
    std::optional<CollectionLearningModel> collectionLearning{};
    std::optional<UnlockingLearningModel> unlockingLearning{};

    static BazaarListingModel fromJson(const Json &object);
};

// A price level of the bazaar: read to validate it, nothing is kept.
struct BazaarPriceLevelModel
{
    static BazaarPriceLevelModel fromJson(const Json &object);
};

// One past purchase at the bazaar.
struct BazaarPurchaseHistoryModel
{
    QString id{};
    QString itemId{};
    QString itemName{};
    QString itemKind{};
    qint64 quantity = 0;
    qint64 priceSilver = 0;
    qint64 totalSilver = 0;  // paid for the whole bundle
    std::optional<QDateTime> purchasedAt{};
    std::optional<EquipmentModel> equipment{};
    std::optional<AbilityModel> learning{};
    std::optional<CollectionLearningModel> collectionLearning{};
    std::optional<UnlockingLearningModel> unlockingLearning{};

    static BazaarPurchaseHistoryModel fromJson(const Json &object);
};

// The bazaar of a location.
struct BazaarModel
{
    QString locationId{};
    QList<BazaarListingModel> listings{};
    QList<BazaarPurchaseHistoryModel> purchaseHistory{};

    static BazaarModel fromJson(const Json &object);
};

// One sale in the proceeds paid to a seller.
struct BazaarProceedsSaleModel
{
    QString id{};
    QString locationId{};
    QString itemId{};
    QString itemName{};
    qint64 quantity = 0;
    qint64 totalSilver = 0;
    std::optional<QDateTime> purchasedAt{};

    static BazaarProceedsSaleModel fromJson(const Json &object);
};

// Silver that the server paid out to the seller for bazaar sales.
struct BazaarProceedsModel
{
    QList<BazaarProceedsSaleModel> sales{};
    qint64 totalSilver = 0;

    static BazaarProceedsModel fromJson(const Json &object);
};

// The bank state at a location.
struct BankStateModel
{
    QString locationId{};
    qint64 walletSilver = 0;  // carried by the character
    qint64 bankSilver = 0;    // deposited at this bank
    QString message{};        // the server's text about the last operation
    bool storageOpened = false;
    QList<InventoryItemModel> storageItems{};
    qint64 storageCapacity = 100;
    qint64 storageUsedItems = 0;

    static BankStateModel fromJson(const Json &object);
};

// The answer to a premium-currency checkout request: the hosted checkout page, whose address
// the REST client has already checked (https, a host, no user-info). It has no JSON reader of
// its own.
struct GoldCheckoutSessionModel
{
    QUrl checkoutUrl{};
};

// The decimal digits of the amount's magnitude in groups of three from the right, joined with
// ","; a negative amount gets a leading "-". 1234567 gives "1,234,567".
QString formatCurrencyAmount(qint64 amount);
// formatCurrencyAmount followed by " S".
QString formatSilver(qint64 amount);
// formatCurrencyAmount followed by " G".
QString formatPremiumGold(qint64 amount);
