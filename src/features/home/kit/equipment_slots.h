#pragma once

// The equipment slots as the game dialogs show them, and the rules of what may be worn where:
// the seven combat slots and the ten artisan slots in the order the inventory lists them, the
// Japanese label of a slot, which piece fits which slot, the second hand blocked by a
// two-handed weapon, the pieces a slot offers, and the texts of a slot's piece. The
// inventory, the item details, the equipment selection, the repair dialog and the bazaar
// share them. Every rule reads the older slot names "weapon" and "armor" as "right_hand" and
// "body". The client offers what these rules allow; stat requirements are shown, not
// enforced: the server decides.

#include "features/game/data/character_model.h"
#include "features/game/data/equipment_model.h"
#include "features/game/data/equipment_requirements.h"
#include "features/game/data/inventory_models.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace home {

// "right_hand", "left_hand", "head", "body", "arm", "foot", "accessory".
const QStringList &combatEquipmentSlots();
// The ten artisan slots a tool is worn in, from the work tool to the fishing tool. A
// collection tool recorded as "artisan_collection_tool" arrives resolved to one of the four
// collection tool slots, so that slot has no place of its own.
const QStringList &artisanEquipmentSlots();
// Whether the slot is one of artisanEquipmentSlots() (older names are not read).
bool isListedArtisanEquipmentSlot(const QString &slot);

// The label of a slot: "両手武器" for a two-handed piece whatever the slot; otherwise the
// slot's label with "weapon" read as "right_hand" and "armor" as "body" ("右手", "工作道具",
// ...); a slot without a label is shown as its id.
QString equipmentSlotLabel(const QString &slot, bool twoHanded = false);

// Whether the piece's own slot allows `slot`: its own slot (not "hand"); either hand for a
// weapon, shield or ammunition defined for "hand"; either hand for a two-handed piece, a piece
// that uses ammunition and ammunition itself; a one-handed weapon or a shield only its own hand.
bool equipmentCanUseSlot(const EquipmentModel &equipment, const QString &slot);

// Whether a two-handed weapon the character wears takes `slot`: a hand other than the one it
// is worn in (both hands for one recorded as "hand"). Never without a character, never for a
// slot that is not a hand.
bool twoHandedWeaponBlocksEquipmentSlot(const std::optional<CharacterModel> &character,
                                        const QString &slot);

// Whether the entry is equipment worn in `slot` (its worn slot read with the older names,
// except for an artisan slot).
bool isEquipmentEquippedForSlot(const InventoryItemModel &item, const QString &slot);

// The piece the character wears in `slot`: for an artisan slot the first artisan piece with
// that artisan slot, else the first combat piece whose slot (older names read) is `slot`.
std::optional<EquipmentModel> findEquipmentForSlot(const CharacterModel &character,
                                                   const QString &slot);

// The entries of `items` that `slot` offers, in their order: equipment whose artisan slot is
// `slot` for an artisan slot; otherwise equipment that fits the slot, does not clash with the
// other hand (hasHandEquipmentConflict) and whose slot no two-handed weapon blocks. The worn
// piece passes too.
QList<InventoryItemModel> equipmentCandidatesForSlot(const QList<InventoryItemModel> &items,
                                                     const std::optional<CharacterModel> &character,
                                                     const QString &slot);

// "必須能力値：" and the requirement values joined by "・", or "必須能力値：なし".
QString equipmentRequiredAttributesText(const EquipmentRequirementsModel &requirements);
// The artisan summary for an artisan slot, else the equipment summary.
QString equipmentSlotSummaryText(const EquipmentModel &equipment, const QString &slot);
// The slot summary, a line break and the required attributes.
QString equipmentChangeSummaryText(const EquipmentModel &equipment, const QString &slot);

}  // namespace home
