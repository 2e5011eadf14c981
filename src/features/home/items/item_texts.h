#pragma once

// What the item dialogs show, as plain values made by pure functions: the inventory's rows,
// slot cards and exchange offer, the details and action rows of one item, and the repair
// rows with their costs. The dialogs hand these values to their views, which compare them
// with what they show; tests read them without widgets.

#include "features/game/data/character_model.h"
#include "features/game/data/crafting_models.h"
#include "features/game/data/equipment_model.h"
#include "features/game/data/inventory_models.h"
#include "features/game/data/social_models.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace home {

// ---- The inventory --------------------------------------------------------------------------

// The entries of the items tab: every entry but finished link stones, in catalogue order.
QList<InventoryItemModel> inventoryTabItems(const QList<InventoryItemModel> &displayItems);
// The second line of an item row: where it is worn, else its category or kind.
QString inventoryItemStatus(const InventoryItemModel &item);
// "name×quantity" of each entry, joined by "、".
QString inventoryItemNames(const QList<InventoryItemModel> &items);
// "耐久 87.50% · 修繕 2/3".
QString equipmentDurabilityText(const EquipmentModel &equipment);

struct InventoryItemRow
{
    QString instanceId{};
    QString iconAsset{};
    QString name{};
    QString status{};
    QString quantity{};

    bool operator==(const InventoryItemRow &) const = default;
};

struct InventorySlotCard
{
    QString slot{};
    QString title{};
    QString description{};
    bool changeEnabled = true;

    bool operator==(const InventorySlotCard &) const = default;
};

struct ExchangeOfferCard
{
    QString heading{};
    QString offered{};
    QString requested{};

    bool operator==(const ExchangeOfferCard &) const = default;
};

// Everything the inventory dialog shows for one state of the session.
struct InventoryView
{
    QString itemsTabTitle{};
    std::optional<ExchangeOfferCard> offer{};
    QList<InventoryItemRow> items{};
    bool hasCharacter = false;
    QList<InventorySlotCard> combatSlots{};
    QList<InventorySlotCard> artisanSlots{};

    bool operator==(const InventoryView &) const = default;
};

// The offer is shown only when it is addressed to the player (the character's player id, or
// "preview" without a character) by someone else.
std::optional<ExchangeOfferCard> exchangeOfferCardFor(
    const std::optional<ExchangeOfferModel> &offer, const std::optional<CharacterModel> &character);
InventorySlotCard inventorySlotCard(const std::optional<CharacterModel> &character,
                                    const QString &slot);
InventoryView inventoryView(const QList<InventoryItemModel> &displayItems, qint64 capacity,
                            qint64 itemCount, const std::optional<CharacterModel> &character,
                            const std::optional<ExchangeOfferModel> &offer);

// ---- One item ------------------------------------------------------------------------------

// The lines of several rows that describe a piece of equipment.
QString equipmentDetail(const EquipmentModel &equipment);
// "分類 武器 · 継戦能力 ... · 遅延 300ms" (no category for an artisan tool).
QString equipmentSummary(const EquipmentModel &equipment);
// What a guidebook or spellbook teaches and requires; empty for anything else.
QString learningItemSummary(const InventoryItemModel &item);
// The materials of every available craft option of the recipe, else its own materials.
QList<CraftMaterialModel> inventoryRecipeMaterials(const CraftRecipeModel &recipe);
// The detail lines of the item dialog, from its kind to the recipe's materials.
QStringList itemDetailLines(const InventoryItemModel &item);

enum class ItemAction
{
    equip,
    use,
    fashion,
    repair,
    remove,
};

struct ItemActionRow
{
    ItemAction action = ItemAction::equip;
    QString title{};
    QString subtitle{};
    QString iconAsset{};
    QString key{};
    bool enabled = true;

    bool operator==(const ItemActionRow &) const = default;
};

// The action rows the item offers, in order; only the repair row can be shown disabled
// (`canRepair`: the session's check of durability, repairs left and unworn materials).
QList<ItemActionRow> itemActionRows(const InventoryItemModel &item, bool canRepair,
                                    const QString &repairMaterialSummary);

// The id a repair with materials is sent for: the entry's instance id, else the equipment's,
// else the item id.
QString materialRepairTargetId(const InventoryItemModel &item);

// ---- Repair at a shop ------------------------------------------------------------------------

// Silver for a full repair: (100 − durability) × fee rounded up, at least 1; none at full
// durability, without repairs left or without a fee.
std::optional<qint64> repairCost(double durabilityPercent, qint64 repairsLeft,
                                 qint64 feePerPercent);

struct RepairRow
{
    QString instanceId{};
    QString iconAsset{};
    QString name{};
    QString text{};
    bool repairable = false;
    // What the repair is sent for: the entry's instance id, else the equipment's instance id,
    // else its id.
    QString equipmentId{};

    bool operator==(const RepairRow &) const = default;
};

RepairRow repairRow(const InventoryItemModel &item, qint64 feePerPercent);
// The pieces in catalogue order.
QList<RepairRow> repairRows(const QList<InventoryItemModel> &pieces, qint64 feePerPercent);

}  // namespace home
