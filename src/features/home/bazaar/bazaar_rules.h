#pragma once

// The rules of the bazaar purchase, the bazaar listing and the proceeds, as pure functions of
// the session's records: which products the bazaar shows, whether a confirmed purchase still
// has its terms, what may be listed, and how proceeds merge. The dialogs show what these return.

#include "features/game/application/game_client.h"
#include "features/game/data/inventory_models.h"
#include "features/game/data/market_models.h"
#include "features/game/data/social_models.h"
#include "features/home/kit/product_details.h"
#include "features/home/kit/screen_memory.h"

#include <QList>
#include <QString>

#include <optional>

namespace home {

// ---- Bazaar purchase ------------------------------------------------------------------------

// The label of an item kind ("装備", "道具", ...); any other kind unchanged.
QString bazaarKindLabel(const QString &kind);

// The category filter (value, label), "すべて" first.
struct BazaarCategory
{
    QString value;
    QString label;
};
const QList<BazaarCategory> &bazaarCategories();

// One product per item: the first listing of each item, then, for items found only in the
// history, one made from its first history row. Rows without an item id make none.
QList<BazaarListingModel> bazaarProductsFor(const BazaarModel &bazaar);

// "装備・出品2件・履歴5件".
QString bazaarProductSubtitle(const BazaarModel &bazaar, const BazaarListingModel &product);

// The listings of one item, in the bazaar's order; none without a bazaar.
QList<BazaarListingModel> bazaarListingsOf(const std::optional<BazaarModel> &bazaar,
                                           const QString &itemId);
// The history rows of one item, in order.
QList<BazaarPurchaseHistoryModel> bazaarHistoryOf(const std::optional<BazaarModel> &bazaar,
                                                  const QString &itemId);
// The history dialog's title name: the first history row's, else the first listing's, else
// the given one.
QString bazaarHistoryTitleName(const std::optional<BazaarModel> &bazaar, const QString &itemId,
                               const QString &givenName);
// One history row's text: quantity, bundle price and, when known, the local date.
QString bazaarHistoryRowText(const BazaarPurchaseHistoryModel &row);

// The product dialog's details: the name as a title, the description and kind, then the
// equipment's category, slot and element, the ability taught, the collection and the unlocking
// skill, each where the product has it.
QList<ProductDetailEntry> bazaarProductDetailEntries(const BazaarListingModel &product);

// A bazaar category's value from the drop-down: one of the filter's values, else "".
QString bazaarCategoryOrAll(const QString &category);

// The confirmation's text for a listing.
QString bazaarPurchaseQuestion(const BazaarListingModel &listing);

// The status line of listed equipment: summary, durability, repairs left, quality and, when
// it has any, the alchemy effects, joined by " · ".
QString bazaarEquipmentStatusLine(const EquipmentModel &equipment);

// Whether a listing confirmed for purchase still stands as it was shown.
struct BazaarListingCheck
{
    enum class Outcome
    {
        unchanged,  // send the purchase
        gone,       // no longer in the bazaar: send nothing
        changed     // other price or quantity: send nothing, show `current`
    };
    Outcome outcome = Outcome::gone;
    std::optional<BazaarListingModel> current{};
};
BazaarListingCheck checkBazaarListing(const std::optional<BazaarModel> &bazaar,
                                      const BazaarListingModel &shown);

// ---- Bazaar listing -------------------------------------------------------------------------

inline constexpr qint64 kBazaarMaxListingQuantity = 99;
inline constexpr qint64 kBazaarMaxListingPrice = 999'999;

// Listed on the bazaar: bazaar-tradable, not equipped, at least one held.
bool isBazaarListable(const InventoryItemModel &item);
QList<InventoryItemModel> bazaarListableItems(const QList<InventoryItemModel> &inventory);
// The most one listing of the stack may hold: its quantity, at most 99.
qint64 bazaarListingMaxQuantity(const InventoryItemModel &item);

// ---- Proceeds -------------------------------------------------------------------------------

// The sales of both records merged by (location, item) in order of first occurrence: quantities
// and silver added, the later name and purchase time (the earlier time when the later has none);
// the totals added.
BazaarProceedsModel combineBazaarProceeds(const BazaarProceedsModel &older,
                                          const BazaarProceedsModel &newer);

// On every change of the client: a new delivery joins the pending record of the screen's
// memory; true when a showing is to be scheduled after the current frame (marked scheduled).
bool noteBazaarProceeds(BazaarProceedsMemory &memory, qint64 counter,
                        const std::optional<BazaarProceedsModel> &latest);
// After the frame: the record to show now (marking a dialog open), or none.
std::optional<BazaarProceedsModel> takeBazaarProceedsForShowing(BazaarProceedsMemory &memory);

}  // namespace home
