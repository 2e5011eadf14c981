#include "features/home/bazaar/bazaar_rules.h"

#include "features/home/kit/display_helpers.h"
#include "features/home/kit/equipment_slots.h"

#include <QHash>
#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace home {

namespace {

std::optional<TradeParticipantModel> ownParticipant(const std::optional<TradeSessionModel> &session,
                                                    const QString &ownPlayerId)
{
    return session ? session->participantFor(ownPlayerId) : std::nullopt;
}

std::optional<qint64> readInteger(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

const TradeParticipantModel *firstOtherParticipant(const TradeSessionModel &session,
                                                   const QString &ownPlayerId)
{
    for (const TradeParticipantModel &p : session.participants) {
        if (p.playerId != ownPlayerId)
            return &p;
    }
    return nullptr;
}

}  // namespace

// ---- Player trade ---------------------------------------------------------------------------

QList<InventoryItemModel> tradableItems(const QList<InventoryItemModel> &inventory)
{
    QList<InventoryItemModel> items;
    for (const InventoryItemModel &item : inventory) {
        if (item.canTrade() && item.quantity >= 1)
            items.append(item);
    }
    return items;
}

TradeOfferFields tradeFieldsFor(const std::optional<TradeSessionModel> &session,
                                const QString &ownPlayerId)
{
    const std::optional<TradeParticipantModel> own = ownParticipant(session, ownPlayerId);
    TradeOfferFields fields;
    if (own && own->item) {
        fields.selectedInstanceId = own->item->instanceId;
        fields.quantityText = QString::number(own->item->quantity);
    }
    if (own)
        fields.silverText = QString::number(own->silver);
    return fields;
}

bool sameTradeOffer(const std::optional<TradeParticipantModel> &a,
                    const std::optional<TradeParticipantModel> &b)
{
    const auto itemOf = [](const std::optional<TradeParticipantModel> &p) {
        return p ? p->item : std::nullopt;
    };
    const std::optional<InventoryItemModel> itemA = itemOf(a);
    const std::optional<InventoryItemModel> itemB = itemOf(b);
    const auto idOf = [](const std::optional<InventoryItemModel> &i) {
        return i ? std::optional(i->instanceId) : std::nullopt;
    };
    const auto quantityOf = [](const std::optional<InventoryItemModel> &i) {
        return i ? std::optional(i->quantity) : std::nullopt;
    };
    const auto silverOf = [](const std::optional<TradeParticipantModel> &p) {
        return p ? std::optional(p->silver) : std::nullopt;
    };
    return idOf(itemA) == idOf(itemB) && quantityOf(itemA) == quantityOf(itemB)
           && silverOf(a) == silverOf(b);
}

TradeOfferFields chooseTradeItem(TradeOfferFields fields, const QString &instanceId)
{
    fields.selectedInstanceId = instanceId;
    if (instanceId.isEmpty())
        fields.quantityText = u"0"_s;
    else if (fields.quantityText == u"0"_s)
        fields.quantityText = u"1"_s;
    return fields;
}

std::optional<GameClient::TradeOffer> tradeOfferFromFields(
    const TradeOfferFields &fields, const QList<InventoryItemModel> &tradable, qint64 ownSilver)
{
    GameClient::TradeOffer offer;
    if (!fields.selectedInstanceId.isEmpty()) {
        const auto found = std::find_if(tradable.begin(), tradable.end(), [&](const auto &item) {
            return item.instanceId == fields.selectedInstanceId;
        });
        if (found != tradable.end())
            offer.item = *found;
    }
    if (offer.item)
        offer.quantity = readInteger(fields.quantityText).value_or(0);
    const std::optional<qint64> silver = readInteger(fields.silverText);
    if (!silver || *silver < 0 || *silver > ownSilver)
        return std::nullopt;
    offer.silver = *silver;
    if (offer.item && (offer.quantity < 1 || offer.quantity > offer.item->quantity))
        return std::nullopt;
    return offer;
}

bool tradeHasOffers(const TradeSessionModel &session)
{
    return std::any_of(session.participants.begin(), session.participants.end(),
                       [](const TradeParticipantModel &p) { return p.item || p.silver >= 1; });
}

TradeParticipantModel tradeOtherParticipant(const TradeSessionModel &session,
                                            const QString &ownPlayerId, const MemberModel &partner)
{
    if (const TradeParticipantModel *other = firstOtherParticipant(session, ownPlayerId))
        return *other;
    return TradeParticipantModel{.playerId = partner.playerId, .displayName = partner.displayName};
}

std::optional<MemberModel> incomingTradePartner(const TradeSessionModel &session,
                                                const QString &ownPlayerId)
{
    const TradeParticipantModel *other = firstOtherParticipant(session, ownPlayerId);
    if (!other || other->playerId.isEmpty())
        return std::nullopt;
    return MemberModel{.playerId = other->playerId, .displayName = other->displayName};
}

// ---- Requests -------------------------------------------------------------------------------

QList<RequestSection> requestSections(int friendRequests, int linkStoneRequests, bool pendingTrade)
{
    QList<RequestSection> sections;
    const auto add = [&sections](RequestSection section) {
        if (!sections.isEmpty())
            sections.append(RequestSection::divider);
        sections.append(section);
    };
    if (friendRequests > 0)
        add(RequestSection::friends);
    if (linkStoneRequests > 0)
        add(RequestSection::linkStones);
    if (pendingTrade)
        add(RequestSection::trade);
    if (sections.isEmpty())
        sections.append(RequestSection::none);
    return sections;
}

RequestFace requestFace(const std::optional<ChatCharacterProfileModel> &profile)
{
    RequestFace face{u"male-starter-warrior"_s, u"#263238"_s};
    if (profile && !profile->iconImageId.isEmpty())
        face.iconImageId = profile->iconImageId;
    if (profile && !profile->iconBackgroundColor.isEmpty())
        face.backgroundColor = profile->iconBackgroundColor;
    return face;
}

// ---- Bazaar purchase ------------------------------------------------------------------------

QString bazaarKindLabel(const QString &kind)
{
    static const QHash<QString, QString> labels = {
        {u"equipment"_s, u"装備"_s}, {u"consumable"_s, u"道具"_s},  {u"material"_s, u"素材"_s},
        {u"bag"_s, u"カバン"_s},     {u"guidebook"_s, u"指南書"_s}, {u"spellbook"_s, u"魔法書"_s},
    };
    return labels.value(kind, kind);
}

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

QString bazaarCategoryOrAll(const QString &category)
{
    const auto &all = bazaarCategories();
    const bool known = std::any_of(all.begin(), all.end(),
                                   [&](const BazaarCategory &c) { return c.value == category; });
    return known ? category : QString();
}

QString bazaarPurchaseQuestion(const BazaarListingModel &listing)
{
    return u"「"_s + listing.itemName + u"」を"_s + QString::number(listing.remainingQuantity)
           + u"個、"_s + formatSilver(listing.priceSilver) + u"で購入します。"_s
           + u"この出品を購入しますか？"_s;
}

QString bazaarEquipmentStatusLine(const EquipmentModel &equipment)
{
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

qint64 bazaarListingMaxQuantity(const InventoryItemModel &item)
{
    return std::min(item.quantity, kBazaarMaxListingQuantity);
}

// ---- Proceeds -------------------------------------------------------------------------------

BazaarProceedsModel combineBazaarProceeds(const BazaarProceedsModel &older,
                                          const BazaarProceedsModel &newer)
{
    BazaarProceedsModel merged;
    merged.totalSilver = older.totalSilver + newer.totalSilver;
    QHash<QPair<QString, QString>, qsizetype> indexOf;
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
    if (counter != memory.lastCounter) {
        memory.lastCounter = counter;
        if (latest) {
            memory.pending =
                memory.pending ? combineBazaarProceeds(*memory.pending, *latest) : *latest;
        }
    }
    if (!memory.pending || memory.showingScheduled || memory.dialogOpen)
        return false;
    memory.showingScheduled = true;
    return true;
}

std::optional<BazaarProceedsModel> takeBazaarProceedsForShowing(BazaarProceedsMemory &memory)
{
    memory.showingScheduled = false;
    if (memory.dialogOpen || !memory.pending)
        return std::nullopt;
    memory.dialogOpen = true;
    return std::exchange(memory.pending, std::nullopt);
}

}  // namespace home
