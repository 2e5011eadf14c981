/*
 * Works on the records handed to it and draws nothing: it groups listings and history rows into
 * products, builds the text the dialogs display, and decides what may be bought or listed. The
 * lookups by item id feed the title and count helpers, and absent bazaar state gives empty
 * results. A purchase rests on checkBazaarListing, which compares the listing as shown with the
 * current one. Proceeds are the one part with state, held in the caller's BazaarProceedsMemory:
 * noteBazaarProceeds gathers deliveries and asks for a showing, then takeBazaarProceedsForShowing
 * hands the gathered record over once.
 */
#include "features/home/bazaar/bazaar_rules.h"

#include "features/home/kit/display_helpers.h"
#include "features/home/kit/equipment_slots.h"

#include <QHash>
#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace home {

// ---- Bazaar purchase ------------------------------------------------------------------------

QString bazaarKindLabel(const QString &kind)
{
    static const QHash<QString, QString> labels = {
        {u"equipment"_s, u"装備"_s}, {u"consumable"_s, u"道具"_s},  {u"material"_s, u"素材"_s},
        {u"bag"_s, u"カバン"_s},     {u"guidebook"_s, u"指南書"_s}, {u"spellbook"_s, u"魔法書"_s},
    };
    // A kind missing from the table is its own fallback, so it appears as its raw value instead of
    // a blank.
    return labels.value(kind, kind);
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const QList<BazaarCategory> &bazaarCategories()
{
    static const QList<BazaarCategory> categories = {
        {u""_s, u"すべて"_s},          {u"equipment"_s, u"装備"_s}, {u"consumable"_s, u"道具"_s},
        {u"material"_s, u"素材"_s},    {u"bag"_s, u"カバン"_s},     {u"guidebook"_s, u"指南書"_s},
        {u"spellbook"_s, u"魔法書"_s}, {u"recipe"_s, u"レシピ"_s},
    };
    return categories;
}

QList<BazaarListingModel> bazaarProductsFor(const BazaarModel &bazaar)
{
    QList<BazaarListingModel> products;
    // One set serves both loops, which is what lets a listing win over history for the same item.
    // With listings A, B, A and history B, C the result is A, B, then C made from its history row.
    QSet<QString> seen;
    for (const BazaarListingModel &listing : bazaar.listings) {
        if (listing.itemId.isEmpty() || seen.contains(listing.itemId))
            continue;
        seen.insert(listing.itemId);
        products.append(listing);
    }
    for (const BazaarPurchaseHistoryModel &row : bazaar.purchaseHistory) {
        if (row.itemId.isEmpty() || seen.contains(row.itemId))
            continue;
        seen.insert(row.itemId);
        // The prefix marks an id that comes from a history row, not from a listing. Fields not
        // named here, such as the remaining quantity and the description, keep their defaults, so
        // this entry describes an item and is not an offer that can be bought.
        products.append(BazaarListingModel{.id = u"history-"_s + row.id,
                                           .itemId = row.itemId,
                                           .itemName = row.itemName,
                                           .itemKind = row.itemKind,
                                           .priceSilver = row.priceSilver,
                                           .equipment = row.equipment,
                                           .learning = row.learning,
                                           .collectionLearning = row.collectionLearning,
                                           .unlockingLearning = row.unlockingLearning});
    }
    return products;
}

// Counts are taken by item id over the whole bazaar, not from the product passed in. A product
// made from history therefore reads 出品0件, while its history count is at least 1.
QString bazaarProductSubtitle(const BazaarModel &bazaar, const BazaarListingModel &product)
{
    const auto listings = std::count_if(bazaar.listings.begin(), bazaar.listings.end(),
                                        [&](const auto &l) { return l.itemId == product.itemId; });
    const auto history = std::count_if(bazaar.purchaseHistory.begin(), bazaar.purchaseHistory.end(),
                                       [&](const auto &h) { return h.itemId == product.itemId; });
    return bazaarKindLabel(product.itemKind) + u"・出品"_s + QString::number(listings)
           + u"件・履歴"_s + QString::number(history) + u"件"_s;
}

QList<BazaarListingModel> bazaarListingsOf(const std::optional<BazaarModel> &bazaar,
                                           const QString &itemId)
{
    QList<BazaarListingModel> listings;
    if (bazaar) {
        for (const BazaarListingModel &listing : bazaar->listings) {
            if (listing.itemId == itemId)
                listings.append(listing);
        }
    }
    return listings;
}

QList<BazaarPurchaseHistoryModel> bazaarHistoryOf(const std::optional<BazaarModel> &bazaar,
                                                  const QString &itemId)
{
    QList<BazaarPurchaseHistoryModel> rows;
    if (bazaar) {
        for (const BazaarPurchaseHistoryModel &row : bazaar->purchaseHistory) {
            if (row.itemId == itemId)
                rows.append(row);
        }
    }
    return rows;
}

QString bazaarHistoryTitleName(const std::optional<BazaarModel> &bazaar, const QString &itemId,
                               const QString &givenName)
{
    // The first matching row decides even if its name is empty; the given name is used only when
    // neither list has the item.
    if (const auto rows = bazaarHistoryOf(bazaar, itemId); !rows.isEmpty())
        return rows.first().itemName;
    if (const auto listings = bazaarListingsOf(bazaar, itemId); !listings.isEmpty())
        return listings.first().itemName;
    return givenName;
}

QString bazaarHistoryRowText(const BazaarPurchaseHistoryModel &row)
{
    QString text = QString::number(row.quantity) + u"個・束価格 "_s + formatSilver(row.totalSilver);
    if (row.purchasedAt) {
        // The conversion to local time must come before the date is taken, or purchases near
        // midnight show the wrong day: 20:00 UTC on 1 March is 2 March in Japan, written with
        // month and day unpadded as "3/2".
        const QDate date = row.purchasedAt->toLocalTime().date();
        text += u"\n%1/%2/%3"_s.arg(date.year()).arg(date.month()).arg(date.day());
    }
    return text;
}

QList<ProductDetailEntry> bazaarProductDetailEntries(const BazaarListingModel &product)
{
    QList<ProductDetailEntry> entries{productDetailTitle(product.itemName)};
    if (!product.description.isEmpty())
        entries << productDetailRow(u"説明"_s, product.description);
    entries << productDetailRow(u"種別"_s, product.itemKind.isEmpty()
                                               ? u"商品"_s
                                               : inventoryItemKindLabel(product.itemKind));
    if (const auto &e = product.equipment) {
        // The artisan slot, when set, replaces the ordinary slot for the 部位 label only; the
        // category label below still works from the ordinary slot.
        const QString slot = e->artisanSlot.isEmpty() ? e->slot : e->artisanSlot;
        entries << productDetailDivider()
                << productDetailRow(u"分類"_s, equipmentCategoryLabel(e->category, e->slot))
                << productDetailRow(u"部位"_s, equipmentSlotLabel(slot, e->isTwoHanded()))
                << productDetailRow(u"属性"_s, elementLabel(e->element));
    }
    if (product.learning)
        entries << productDetailDivider() << abilityLearningEntries(*product.learning);
    if (const auto &c = product.collectionLearning)
        entries << skillLearningEntries(c->name, c->level, c->requirements);
    if (const auto &u = product.unlockingLearning)
        entries << skillLearningEntries(u->name, u->level, u->requirements).mid(1);
    return entries;
}

// Checked against the same table that fills the filter, so a category added there is accepted here
// without another change.
QString bazaarCategoryOrAll(const QString &category)
{
    const auto &all = bazaarCategories();
    const bool known = std::any_of(all.begin(), all.end(),
                                   [&](const BazaarCategory &c) { return c.value == category; });
    return known ? category : QString();
}

// The price is that of the whole listing and is not multiplied by the quantity: 5 pieces at 300
// silver are offered for 300 in total.
QString bazaarPurchaseQuestion(const BazaarListingModel &listing)
{
    return u"「"_s + listing.itemName + u"」を"_s + QString::number(listing.remainingQuantity)
           + u"個、"_s + formatSilver(listing.priceSilver) + u"で購入します。"_s
           + u"この出品を購入しますか？"_s;
}

QString bazaarEquipmentStatusLine(const EquipmentModel &equipment)
{
    // Durability is written with two fixed decimals, so 87.5 reads "87.50%".
    QStringList parts = {
        equipmentSummaryText(equipment),
        u"現在耐久 "_s + QString::number(equipment.durabilityPercent, 'f', 2) + u"%"_s,
        u"残り修繕回数 %1/%2回"_s.arg(equipment.repairCount).arg(equipment.maxRepairCount),
        u"品質 "_s + qualityDisplayText(equipment.quality),
    };
    if (!equipment.additionalEffects.isEmpty()) {
        QStringList effects;
        for (const CraftedEffectModel &effect : equipment.additionalEffects) {
            QString text = effect.name;
            // Power and duration are each written only from 1 upwards. Power 5 for 3 turns gives
            // the name followed by "5 3ターン"; an effect with neither is just its name.
            if (effect.power >= 1)
                text += u" "_s + QString::number(effect.power);
            if (effect.durationTurns >= 1)
                text += u" "_s + QString::number(effect.durationTurns) + u"ターン"_s;
            effects << text;
        }
        parts << u"錬金効果 "_s + effects.join(u"・"_s);
    }
    return parts.join(u" · "_s);
}

// Listings are matched by id, and only price and quantity decide whether the terms still stand; a
// difference in another field, such as the seller's name, still counts as unchanged. With no
// bazaar state or no match, the default result is returned: gone, with no current listing.
BazaarListingCheck checkBazaarListing(const std::optional<BazaarModel> &bazaar,
                                      const BazaarListingModel &shown)
{
    if (!bazaar)
        return {};
    const auto found = std::find_if(bazaar->listings.begin(), bazaar->listings.end(),
                                    [&](const auto &l) { return l.id == shown.id; });
    if (found == bazaar->listings.end())
        return {};
    const bool same = found->priceSilver == shown.priceSilver
                      && found->remainingQuantity == shown.remainingQuantity;
    // The current record is returned in both cases, so the caller can go on with fresh data
    // instead of the copy that was on screen.
    return {same ? BazaarListingCheck::Outcome::unchanged : BazaarListingCheck::Outcome::changed,
            *found};
}

// ---- Bazaar listing -------------------------------------------------------------------------

bool isBazaarListable(const InventoryItemModel &item)
{
    return item.bazaarTradable && item.equippedSlot.isEmpty() && item.quantity >= 1;
}

QList<InventoryItemModel> bazaarListableItems(const QList<InventoryItemModel> &inventory)
{
    QList<InventoryItemModel> items;
    std::copy_if(inventory.begin(), inventory.end(), std::back_inserter(items), isBazaarListable);
    return items;
}

// A stack of 250 gives 99 and a stack of 5 gives 5. There is no lower bound, so an empty stack
// gives 0; isBazaarListable is what keeps those out.
qint64 bazaarListingMaxQuantity(const InventoryItemModel &item)
{
    return std::min(item.quantity, kBazaarMaxListingQuantity);
}

// ---- Proceeds -------------------------------------------------------------------------------

BazaarProceedsModel combineBazaarProceeds(const BazaarProceedsModel &older,
                                          const BazaarProceedsModel &newer)
{
    BazaarProceedsModel merged;
    // The total is the sum of the two records' own totals and is not recomputed from the sales.
    merged.totalSilver = older.totalSilver + newer.totalSilver;
    // Maps each (location, item) pair to its position in the merged list. Positions stay valid
    // when the list grows and reallocates, which pointers to its elements would not.
    QHash<QPair<QString, QString>, qsizetype> indexOf;
    // Older goes first, because both the row order and the "later value wins" rule below depend on
    // it. Repeats within one record merge too. For example, 2 sold for 100 and then 3 for 150 at
    // the same place become one row of 5 for 250.
    for (const auto *record : {&older, &newer}) {
        for (const BazaarProceedsSaleModel &sale : record->sales) {
            const QPair<QString, QString> key{sale.locationId, sale.itemId};
            const auto at = indexOf.constFind(key);
            if (at == indexOf.cend()) {
                indexOf.insert(key, merged.sales.size());
                merged.sales.append(sale);
                continue;
            }
            BazaarProceedsSaleModel &into = merged.sales[*at];
            into.itemName = sale.itemName;
            into.quantity += sale.quantity;
            into.totalSilver += sale.totalSilver;
            if (sale.purchasedAt)
                into.purchasedAt = sale.purchasedAt;
        }
    }
    return merged;
}

bool noteBazaarProceeds(BazaarProceedsMemory &memory, qint64 counter,
                        const std::optional<BazaarProceedsModel> &latest)
{
    // The counter tells a new delivery from a repeated notification, so the same proceeds are not
    // added twice. It is remembered even when no record came with it.
    if (counter != memory.lastCounter) {
        memory.lastCounter = counter;
        if (latest) {
            memory.pending =
                memory.pending ? combineBazaarProceeds(*memory.pending, *latest) : *latest;
        }
    }
    // While a showing is scheduled or a dialog is open, new proceeds only accumulate in the
    // pending record. Neither function here clears dialogOpen; the caller must do so when the
    // dialog closes, or no later proceeds are shown.
    if (!memory.pending || memory.showingScheduled || memory.dialogOpen)
        return false;
    memory.showingScheduled = true;
    return true;
}

std::optional<BazaarProceedsModel> takeBazaarProceedsForShowing(BazaarProceedsMemory &memory)
{
    // Cleared before the early return, so that a call with nothing to show does not block later
    // scheduling.
    memory.showingScheduled = false;
    if (memory.dialogOpen || !memory.pending)
        return std::nullopt;
    memory.dialogOpen = true;
    // The pending record is emptied as it is handed out, so the next delivery starts a new one
    // instead of repeating these sales.
    return std::exchange(memory.pending, std::nullopt);
}

}  // namespace home
