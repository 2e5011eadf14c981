/*
 * Turns inventory, equipment and exchange data into the strings and row values that the item
 * dialogs show. Three entry points gather the smaller helpers: inventoryView() for the whole
 * inventory, itemDetailLines() with itemActionRows() for one item, and repairRows() for repairs at
 * a shop. The functions keep no state between calls and take their input by const reference or
 * value, so their results can be compared to see whether a view needs a refresh. A non-empty
 * equippedSlot means an item is worn, and a non-empty artisanSlot marks an artisan tool, whose
 * slot is named in place of a category.
 */
#include "features/home/items/item_texts.h"

#include "features/game/data/market_models.h"
#include "features/home/items/items_theme.h"
#include "features/home/kit/display_helpers.h"
#include "features/home/kit/equipment_slots.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace home {

namespace it = theme::home::items;

namespace {

// Fixed at two decimals, so 87.5 becomes "87.50". QString::number() ignores the user's locale, so
// the separator is always a point.
QString percentText(double value)
{
    return QString::number(value, 'f', 2);
}

// Order is priority: callers list the preferred value first. Returns an empty string when all are
// empty.
QString firstNonEmpty(std::initializer_list<QString> texts)
{
    for (const QString &text : texts) {
        if (!text.isEmpty()) {
            return text;
        }
    }
    return QString();
}

// An item without equipment data counts as not two-handed.
bool isTwoHandedItem(const InventoryItemModel &item)
{
    return item.equipment && item.equipment->isTwoHanded();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The inventory
// ---------------------------------------------------------------------------------------------

QList<InventoryItemModel> inventoryTabItems(const QList<InventoryItemModel> &displayItems)
{
    QList<InventoryItemModel> shown;
    shown.reserve(displayItems.size());
    // Link stones are dropped before sorting, so the rows built from this list can be fewer than
    // the display items passed in.
    for (const InventoryItemModel &item : displayItems) {
        if (!item.isLinkStone()) {
            shown << item;
        }
    }
    return sortInventoryItems(shown);
}

// Being worn comes first, then the equipment category, then the item kind, so a worn piece shows
// its slot even where a category is known.
QString inventoryItemStatus(const InventoryItemModel &item)
{
    if (!item.equippedSlot.isEmpty()) {
        QString status =
            u"装備中（"_s + equipmentSlotLabel(item.equippedSlot, isTwoHandedItem(item)) + u"）"_s;
        // A worn entry may lack equipment data; the slot is then shown alone. An empty category is
        // left out too, so the text does not end in a bare "・".
        if (item.equipment) {
            const QString category =
                equipmentCategoryLabel(item.equipment->category, item.equipment->slot);
            if (!category.isEmpty()) {
                status += u"・"_s + category;
            }
        }
        return status;
    }
    // Relies on isEquipment() being true only when item.equipment is set, as it is dereferenced
    // unchecked. itemDetailLines() and itemActionRows() rely on the same.
    if (item.isEquipment()) {
        return equipmentCategoryLabel(item.equipment->category, item.equipment->slot);
    }
    return inventoryItemKindLabel(item.kind);
}

// Entries 薬 with quantity 3 and 鉄 with quantity 2 give "薬×3、鉄×2"; an empty list gives an empty
// string.
QString inventoryItemNames(const QList<InventoryItemModel> &items)
{
    QStringList names;
    names.reserve(items.size());
    for (const InventoryItemModel &item : items) {
        names << item.name + u"×"_s + QString::number(item.quantity);
    }
    return names.join(u"、"_s);
}

// repairCount is the number of repairs left, as repairRow() passes it to repairCost() in that
// role: "2/3" means two of three remain.
QString equipmentDurabilityText(const EquipmentModel &equipment)
{
    return u"耐久 "_s + percentText(equipment.durabilityPercent) + u"% · 修繕 "_s
           + QString::number(equipment.repairCount) + u"/"_s
           + QString::number(equipment.maxRepairCount);
}

std::optional<ExchangeOfferCard> exchangeOfferCardFor(
    const std::optional<ExchangeOfferModel> &offer, const std::optional<CharacterModel> &character)
{
    const QString playerId = character ? character->playerId : u"preview"_s;
    // The test for a missing offer must come first, since the others dereference it. An offer
    // whose sender is also its target is dropped by the last test.
    if (!offer || offer->targetPlayerId != playerId || offer->senderPlayerId == playerId) {
        return std::nullopt;
    }
    return ExchangeOfferCard{.heading = offer->senderName + u"から交換提案"_s,
                             .offered = u"提示："_s + inventoryItemNames(offer->offeredItems),
                             .requested = u"希望："_s + inventoryItemNames(offer->requestedItems)};
}

// Works without a character too: the slot then reads as empty, with "未装備" in both title and
// description.
InventorySlotCard inventorySlotCard(const std::optional<CharacterModel> &character,
                                    const QString &slot)
{
    const std::optional<EquipmentModel> worn =
        character ? findEquipmentForSlot(*character, slot) : std::nullopt;
    InventorySlotCard card{.slot = slot};
    card.title = equipmentSlotLabel(slot) + u"："_s + (worn ? worn->name : u"未装備"_s);
    if (worn && worn->isTwoHanded()) {
        card.title += u"（両手武器）"_s;
    }
    // The text depends on the slot as well as the piece, so a piece found for two slots can be
    // described differently in each.
    card.description =
        worn ? equipmentDurabilityText(*worn) + u'\n' + equipmentSlotSummaryText(*worn, slot)
             : u"未装備"_s;
    // Listed artisan slots can always be changed, whatever weapon is held. Other slots are locked
    // while a two-handed weapon blocks them.
    card.changeEnabled =
        isListedArtisanEquipmentSlot(slot) || !twoHandedWeaponBlocksEquipmentSlot(character, slot);
    return card;
}

// itemCount is taken as given, not counted from the rows, because the rows leave link stones out.
// With 12 items and a capacity of 50 the tab reads "所持品 12/50".
InventoryView inventoryView(const QList<InventoryItemModel> &displayItems, qint64 capacity,
                            qint64 itemCount, const std::optional<CharacterModel> &character,
                            const std::optional<ExchangeOfferModel> &offer)
{
    InventoryView view;
    view.itemsTabTitle =
        u"所持品 "_s + QString::number(itemCount) + u"/"_s + QString::number(capacity);
    view.offer = exchangeOfferCardFor(offer, character);
    for (const InventoryItemModel &item : inventoryTabItems(displayItems)) {
        view.items << InventoryItemRow{.instanceId = item.instanceId,
                                       .iconAsset = inventoryItemIconAsset(item),
                                       .name = item.name,
                                       .status = inventoryItemStatus(item),
                                       .quantity = u"×"_s + QString::number(item.quantity)};
    }
    // Without a character both slot lists stay empty; this flag lets the view tell that state
    // apart.
    view.hasCharacter = character.has_value();
    if (character) {
        for (const QString &slot : combatEquipmentSlots()) {
            view.combatSlots << inventorySlotCard(character, slot);
        }
        for (const QString &slot : artisanEquipmentSlots()) {
            view.artisanSlots << inventorySlotCard(character, slot);
        }
    }
    return view;
}

// ---------------------------------------------------------------------------------------------
// One item
// ---------------------------------------------------------------------------------------------

QString equipmentSummary(const EquipmentModel &e)
{
    QString text;
    // An artisan tool gets no category here; equipmentDetail() names its slot on the first line
    // instead.
    if (e.artisanSlot.isEmpty()) {
        text = u"分類 "_s + equipmentCategoryLabel(e.category, e.slot) + u" · "_s;
    }
    // Uses the effective values for the four powers, while weight and delay are the stored ones.
    return text + u"継戦能力 "_s + QString::number(e.effectiveCp()) + u" · 攻撃力 "_s
           + QString::number(e.effectiveAttackPower()) + u" · 防御力 "_s
           + QString::number(e.effectiveDefensePower()) + u" · 理力 "_s
           + QString::number(e.effectiveForcePower()) + u" · 重さ "_s + QString::number(e.weight)
           + u" · 遅延 "_s + QString::number(e.delayMs) + u"ms"_s;
}

// Returns a single string with line breaks inside: category or slot, required attributes,
// durability with quality, the summary, and the additional effects if there are some.
QString equipmentDetail(const EquipmentModel &e)
{
    QString text = e.artisanSlot.isEmpty()
                       ? u"分類："_s + equipmentCategoryLabel(e.category, e.slot)
                       : u"部位："_s + equipmentSlotLabel(e.artisanSlot);
    text += u'\n' + equipmentRequiredAttributesText(e.requirements);
    text += u"\n耐久 "_s + percentText(e.durabilityPercent) + u"% · 修繕 "_s
            + QString::number(e.repairCount) + u"/"_s + QString::number(e.maxRepairCount)
            + u" · 品質 "_s + qualityDisplayText(e.quality);
    text += u'\n' + equipmentSummary(e);
    if (!e.additionalEffects.isEmpty()) {
        QStringList names;
        for (const CraftedEffectModel &effect : e.additionalEffects) {
            names << effect.name;
        }
        text += u"\n追加効果："_s + names.join(u"・"_s);
    }
    return text;
}

// The three kinds of learning data are tried in turn and the first one present wins. Only the
// collection and unlocking kinds show a level: a name X at level 3 gives "習得対象：X Lv.3", with the
// requirements on the next line.
QString learningItemSummary(const InventoryItemModel &item)
{
    if (item.learning) {
        return u"習得対象："_s + item.learning->name + u'\n'
               + abilityRequirementText(item.learning);
    }
    const auto levelled = [](const QString &name, qint64 level,
                             const EquipmentRequirementsModel &requirements) {
        return u"習得対象："_s + name + u" Lv."_s + QString::number(level) + u'\n'
               + equipmentRequirementText(requirements);
    };
    if (item.collectionLearning) {
        const CollectionLearningModel &l = *item.collectionLearning;
        return levelled(l.name, l.level, l.requirements);
    }
    if (item.unlockingLearning) {
        const UnlockingLearningModel &l = *item.unlockingLearning;
        return levelled(l.name, l.level, l.requirements);
    }
    return QString();
}

// The options' lists are joined without merging, so a material used by two options is listed
// twice. The recipe's own list is used when there are no options, and also when the options name
// no materials.
QList<CraftMaterialModel> inventoryRecipeMaterials(const CraftRecipeModel &recipe)
{
    QList<CraftMaterialModel> materials;
    for (const CraftOptionModel &option : recipe.availableCraftOptions()) {
        materials += option.materials;
    }
    return materials.isEmpty() ? recipe.materials : materials;
}

// An entry of the list can itself hold line breaks, as equipmentDetail() and learningItemSummary()
// do. Kind and quantity are always present, so the list is never empty.
QStringList itemDetailLines(const InventoryItemModel &item)
{
    QStringList lines{u"種類："_s + inventoryItemKindLabel(item.kind),
                      u"数量："_s + QString::number(item.quantity)};
    if (!item.description.isEmpty()) {
        lines << item.description;
    }
    if (item.isEquipment()) {
        const EquipmentModel &e = *item.equipment;
        // A worn piece shows the slot it occupies, an unworn one the slot it is made for. An
        // unworn artisan tool gets no line here, because equipmentDetail() already starts with its
        // slot.
        if (!item.equippedSlot.isEmpty()) {
            lines << u"装備中："_s + equipmentSlotLabel(item.equippedSlot, e.isTwoHanded());
        } else if (e.artisanSlot.isEmpty()) {
            lines << u"部位："_s + equipmentSlotLabel(e.slot, e.isTwoHanded());
        }
        lines << equipmentDetail(e);
    }
    if (item.isLearningItem()) {
        lines << learningItemSummary(item);
    }
    if (item.isConsumableRecovery()) {
        lines << u"CP回復："_s + QString::number(item.cpRecovery);
    }
    if (item.isRecipe()) {
        const CraftRecipeModel &recipe = *item.recipe;
        lines << u"完成品："_s + firstNonEmpty({recipe.resultItemName, recipe.resultItemId});
        // Each material is one line with its alternatives: accepted names A and B with quantity 2
        // give "素材：A / B ×2". The ids stand in only when there are no names at all.
        for (const CraftMaterialModel &material : inventoryRecipeMaterials(recipe)) {
            const QStringList names = material.acceptedItemNames();
            lines << u"素材："_s
                         + (names.isEmpty() ? material.acceptedItemIds() : names).join(u" / "_s)
                         + u" ×"_s + QString::number(material.quantity);
        }
    }
    return lines;
}

// Each row has a fixed key, unique within the list, by which the dialog matches its cards between
// refreshes. An item that meets none of the conditions yields an empty list.
QList<ItemActionRow> itemActionRows(const InventoryItemModel &item, bool canRepair,
                                    const QString &repairMaterialSummary)
{
    QList<ItemActionRow> rows;
    if (item.isEquipment()) {
        rows << ItemActionRow{
            .action = ItemAction::equip,
            .title = item.equippedSlot.isEmpty() ? u"装備する"_s : u"装備を外す"_s,
            .iconAsset = inventoryItemIconAsset(item),
            .key = u"inventory-item-action-equip"_s};
    }
    if (item.canUse()) {
        QString subtitle;
        // The raw link stone is tested first, as in runItemAction(), where using it opens a dialog
        // instead of sending a command. What is neither a stone nor a recovery item shows what it
        // teaches.
        if (item.isLinkStoneRaw()) {
            subtitle = u"使うと新しいリンクストーンを作成します"_s;
        } else if (item.isConsumableRecovery()) {
            subtitle = u"CP回復："_s + QString::number(item.cpRecovery);
        } else {
            subtitle = learningItemSummary(item);
        }
        rows << ItemActionRow{.action = ItemAction::use,
                              .title = u"使う"_s,
                              .subtitle = subtitle,
                              .iconAsset = it::kUseAsset.toString(),
                              .key = u"inventory-item-action-use"_s};
    }
    if (item.isFashion()) {
        rows << ItemActionRow{.action = ItemAction::fashion,
                              .title = u"このファッションを着用"_s,
                              .subtitle = u"画像と顔アイコンをセットで変更"_s,
                              .iconAsset = it::kFashionAsset.toString(),
                              .key = u"inventory-item-action-fashion"_s};
    }
    // The row appears only if the equipment lists repair materials. When a repair is not possible
    // now it stays visible but disabled, so the material summary can still be read.
    if (item.isEquipment() && !item.equipment->repairMaterials.isEmpty()) {
        rows << ItemActionRow{.action = ItemAction::repair,
                              .title = u"素材で修復"_s,
                              .subtitle = repairMaterialSummary,
                              .iconAsset = it::kRepairAsset.toString(),
                              .key = u"inventory-item-action-repair"_s,
                              .enabled = canRepair};
    }
    // A worn item has to be taken off before this row appears. Link stones never get it, even if
    // marked deletable.
    if (item.deletable && !item.isLinkStone() && item.equippedSlot.isEmpty()) {
        rows << ItemActionRow{.action = ItemAction::remove,
                              .title = u"1個削除"_s,
                              .iconAsset = it::kDeleteAsset.toString(),
                              .key = u"inventory-item-action-delete"_s};
    }
    return rows;
}

// An item without equipment adds an empty string to the list, which is skipped, so the item id is
// reached.
QString materialRepairTargetId(const InventoryItemModel &item)
{
    return firstNonEmpty(
        {item.instanceId, item.equipment ? item.equipment->instanceId : QString(), item.itemId});
}

// ---------------------------------------------------------------------------------------------
// Repair at a shop
// ---------------------------------------------------------------------------------------------

std::optional<qint64> repairCost(double durabilityPercent, qint64 repairsLeft, qint64 feePerPercent)
{
    // Written as a negated "less than" so that a durability that is not a number is refused as
    // well; `>= 100` would let it through.
    if (!(durabilityPercent < 100) || repairsLeft < 1 || feePerPercent < 1) {
        return std::nullopt;
    }
    // At 87.5 durability and a fee of 3, 12.5 × 3 = 37.5 rounds up to 38. The product is taken in
    // floating point so that fractions of a percent are charged before rounding.
    const double cost = std::ceil((100 - durabilityPercent) * double(feePerPercent));
    return std::max<qint64>(1, qint64(cost));
}

RepairRow repairRow(const InventoryItemModel &item, qint64 feePerPercent)
{
    RepairRow row{.instanceId = item.instanceId, .name = item.name};
    // Without equipment data the row keeps only its instance id and name: it is not repairable and
    // has an empty equipmentId.
    if (!item.equipment) {
        return row;
    }
    const EquipmentModel &e = *item.equipment;
    row.iconAsset = shopProductIconAsset(item.kind, e.category,
                                         e.artisanSlot.isEmpty() ? e.slot : e.artisanSlot);
    row.text = e.artisanSlot.isEmpty() ? u"分類："_s + equipmentCategoryLabel(e.category, e.slot)
                                       : u"部位："_s + equipmentSlotLabel(e.artisanSlot);
    row.text += u"\n耐久 "_s + percentText(e.durabilityPercent) + u"%・修繕 "_s
                + QString::number(e.repairCount) + u"/"_s + QString::number(e.maxRepairCount);
    // The cost line is left out when repairCost() gives none, which includes a fee below 1.
    // `repairable` looks only at durability and repairs left, so it does not depend on the fee.
    if (const std::optional<qint64> cost =
            repairCost(e.durabilityPercent, e.repairCount, feePerPercent)) {
        row.text += u"\n修繕費 "_s + formatSilver(*cost);
    }
    row.repairable = e.durabilityPercent < 100 && e.repairCount >= 1;
    // Ends with the equipment's own id, unlike materialRepairTargetId(), which ends with the item
    // id; the two are not interchangeable.
    row.equipmentId = firstNonEmpty({item.instanceId, e.instanceId, e.id});
    return row;
}

// Pieces that cannot be repaired keep their row, so the result has one row for each sorted piece.
QList<RepairRow> repairRows(const QList<InventoryItemModel> &pieces, qint64 feePerPercent)
{
    QList<RepairRow> rows;
    for (const InventoryItemModel &piece : sortInventoryItems(pieces)) {
        rows << repairRow(piece, feePerPercent);
    }
    return rows;
}

}  // namespace home
