#pragma once

// The texts, icons and order in which the game dialogs show the codes of the game records:
// item kinds, equipment categories and slots, abilities, requirements, quality, crafting and
// shop products; the inventory as the dialogs list it (the client's items and the worn pieces)
// and its one catalogue order. All are pure functions of their arguments and answer an
// unknown code, usually with the code itself.

#include "features/game/data/ability_model.h"
#include "features/game/data/character_model.h"
#include "features/game/data/crafting_models.h"
#include "features/game/data/equipment_model.h"
#include "features/game/data/inventory_models.h"
#include "toolkit/text.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace home {

// A colour text "#RRGGBB" read as an opaque colour ("FF" and the digits after the first "#",
// the low 32 bits); text that is not a hexadecimal number gives the opaque #263238.
QColor characterIconColor(const QString &colorText);
// Small body text in the primary colour, weight 700: character titles.
toolkit::TextStyle characterTitleTextStyle();

// Abilities.
bool usesForcePower(const AbilityModel &ability);
// The force power (a real) for a magic attack or CP recovery, else the effect power.
double abilityPowerValue(const AbilityModel &ability);
// The value, written as an integer when it has no fraction (2.0 as "2", 1.5 as "1.5").
QString formatAbilityPowerValue(const AbilityModel &ability);
QString abilityPowerLabel(const AbilityModel &ability);

// Requirements: "力12" and so on for each requirement above 0, in a fixed order.
QStringList equipmentRequirementValues(const EquipmentRequirementsModel &requirements);
// "必要能力: " and the values joined with "・", or "必要能力なし".
QString equipmentRequirementText(const EquipmentRequirementsModel &requirements);
QString abilityRequirementText(const std::optional<AbilityModel> &ability);

// Equipment texts.
QString qualityDisplayText(qint64 quality);
QString equipmentSummaryText(const EquipmentModel &equipment);
QString artisanEquipmentSummaryText(const EquipmentModel &equipment);

// Labels and icons.
QString equipmentCategoryLabel(const QString &category, const QString &slot);
QString inventoryItemKindLabel(const QString &kind);
// The slot an item is sorted and drawn by: the equipment's artisan slot, else its slot, else
// the item's worn slot.
QString inventoryItemSlot(const InventoryItemModel &item);
QString inventoryItemIconAsset(const InventoryItemModel &item);
QString equipmentIconAssetForCategory(const QString &category, const QString &slot);
QString shopProductIconAsset(const QString &kind, const QString &category, const QString &slot);
// The card icon of the asset in a box 40 wide.
QWidget *buildShopProductIcon(const QString &assetPath);

// Crafting.
QString craftRecipeCategory(const CraftRecipeModel &recipe);
QString craftSkillLabel(const CraftRecipeModel &recipe);
QString craftDisciplineLabel(const QString &discipline);
QString craftMaterialDisplayName(const CraftMaterialModel &material);
QString fashionArmorClassLabel(const QString &armorClass);

// Shop items by id; an unknown id unchanged.
QString shopItemName(const QString &itemId);

// The catalogue order.
int itemKindSortOrder(const QString &kind);
int equipmentCategorySortOrder(const QString &category, const QString &slot);
int equipmentSlotSortOrder(const QString &slot);
int equipmentTypeSortOrder(const QString &itemId, const std::optional<EquipmentModel> &equipment);

struct CatalogKey
{
    QString kind;
    QString itemId;
    std::optional<EquipmentModel> equipment;
    QString category;
    QString slot;
};
CatalogKey catalogKeyOf(const InventoryItemModel &item);
// Negative, zero or positive: kind, then for two pieces of equipment category, slot, weapon
// type, summed power (weaker first), summed requirements, and the item id by code units.
int compareCatalogOrder(const CatalogKey &a, const CatalogKey &b);
// A new list in catalogue order; equal items keep their relative order.
QList<InventoryItemModel> sortInventoryItems(const QList<InventoryItemModel> &items);

// The client's items, in order, followed by the worn pieces that the inventory does not list
// (by instance id, or "equipped-<id>-<slot>" for a piece without one).
QList<InventoryItemModel> inventoryItemsForDisplay(const QList<InventoryItemModel> &inventory,
                                                   const std::optional<CharacterModel> &character);

}  // namespace home
