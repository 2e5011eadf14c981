/*
 * Decides which equipment fits which slot and builds the Japanese texts shown for it. A slot takes
 * one of two paths: an artisan slot is matched exactly against a piece's artisanSlot, while other
 * slots go through normalizeEquipmentSlot() and the hand rules. equipmentCandidatesForSlot() joins
 * these rules into the list a slot offers, and the summary texts at the end pick their wording by
 * the same artisan test. Nothing here changes a character or an item; the only lasting state is
 * the constant label table and the two slot lists.
 */
#include "features/home/kit/equipment_slots.h"

#include "features/home/kit/display_helpers.h"

#include <QStringView>

#include <utility>

namespace home {

namespace {

// Searched from the top by exact id, so an older name must be normalized first. The collection and
// gathering tools share a label, so a label can't be turned back into a slot.
const std::pair<QStringView, QStringView> kSlotLabels[] = {
    {equipmentSlot::kRightHand, u"右手"},
    {equipmentSlot::kLeftHand, u"左手"},
    {equipmentSlot::kHand, u"手"},
    {equipmentSlot::kHead, u"頭"},
    {equipmentSlot::kBody, u"胴体"},
    {equipmentSlot::kArm, u"腕"},
    {equipmentSlot::kFoot, u"足"},
    {equipmentSlot::kAccessory, u"アクセサリー"},
    {equipmentSlot::kArtisanWorkTool, u"工作道具"},
    {equipmentSlot::kArtisanWorkStabilizer, u"工作安定具"},
    {equipmentSlot::kArtisanAlchemyTool, u"錬金道具"},
    {equipmentSlot::kArtisanAlchemyStabilizer, u"錬金安定具"},
    {equipmentSlot::kArtisanCookingTool, u"調理道具"},
    {equipmentSlot::kArtisanCookingStabilizer, u"調理安定具"},
    {equipmentSlot::kArtisanCollectionTool, u"採集道具"},
    {equipmentSlot::kArtisanGatheringTool, u"採集道具"},
    {equipmentSlot::kArtisanMiningTool, u"採掘道具"},
    {equipmentSlot::kArtisanLoggingTool, u"伐採道具"},
    {equipmentSlot::kArtisanFishingTool, u"釣り道具"},
};

}  // namespace

const QStringList &combatEquipmentSlots()
{
    // Built on the first call and kept for the program's life, so callers may hold the reference.
    static const QStringList slots{
        QString::fromUtf16(equipmentSlot::kRightHand), QString::fromUtf16(equipmentSlot::kLeftHand),
        QString::fromUtf16(equipmentSlot::kHead),      QString::fromUtf16(equipmentSlot::kBody),
        QString::fromUtf16(equipmentSlot::kArm),       QString::fromUtf16(equipmentSlot::kFoot),
        QString::fromUtf16(equipmentSlot::kAccessory),
    };
    return slots;
}

const QStringList &artisanEquipmentSlots()
{
    static const QStringList slots{
        QString::fromUtf16(equipmentSlot::kArtisanWorkTool),
        QString::fromUtf16(equipmentSlot::kArtisanWorkStabilizer),
        QString::fromUtf16(equipmentSlot::kArtisanAlchemyTool),
        QString::fromUtf16(equipmentSlot::kArtisanAlchemyStabilizer),
        QString::fromUtf16(equipmentSlot::kArtisanCookingTool),
        QString::fromUtf16(equipmentSlot::kArtisanCookingStabilizer),
        QString::fromUtf16(equipmentSlot::kArtisanGatheringTool),
        QString::fromUtf16(equipmentSlot::kArtisanMiningTool),
        QString::fromUtf16(equipmentSlot::kArtisanLoggingTool),
        QString::fromUtf16(equipmentSlot::kArtisanFishingTool),
    };
    return slots;
}

bool isListedArtisanEquipmentSlot(const QString &slot)
{
    return artisanEquipmentSlots().contains(slot);
}

QString equipmentSlotLabel(const QString &slot, bool twoHanded)
{
    if (twoHanded) {
        return QStringLiteral("両手武器");
    }
    const QString read = normalizeEquipmentSlot(slot);
    for (const auto &[id, label] : kSlotLabels) {
        if (read == id) {
            return label.toString();
        }
    }
    // Hands back the id as it was passed, not its normalized reading.
    return slot;
}

bool equipmentCanUseSlot(const EquipmentModel &equipment, const QString &slot)
{
    const QString wanted = normalizeEquipmentSlot(slot);
    const QString own = normalizeEquipmentSlot(equipment.slot);
    // Equal slots settle the ordinary case, such as a piece recorded as "armor" asked for "body".
    // "hand" is left out because such a piece must pass the category test below.
    if (wanted == own && own != QStringView(equipmentSlot::kHand)) {
        return true;
    }
    const QString &category = equipment.category;
    const bool handPiece = category == QStringView(equipmentCategory::kWeapon)
                           || category == QStringView(equipmentCategory::kShield)
                           || category == QStringView(equipmentCategory::kAmmunition);
    if (own == QStringView(equipmentSlot::kHand) && isHandEquipmentSlot(wanted) && handPiece) {
        return true;
    }
    if (!isHandEquipmentSlot(wanted)) {
        return false;
    }
    // Only a hand that the tests above didn't accept gets here. A one-handed weapon recorded for
    // "right_hand" and asked for "left_hand" ends at false, while a two-handed one passes.
    if (equipment.isTwoHanded() || equipment.usesAmmunition()) {
        return true;
    }
    return category == QStringView(equipmentCategory::kAmmunition);
}

bool twoHandedWeaponBlocksEquipmentSlot(const std::optional<CharacterModel> &character,
                                        const QString &slot)
{
    if (!character) {
        return false;
    }
    const QString wanted = normalizeEquipmentSlot(slot);
    if (!isHandEquipmentSlot(wanted)) {
        return false;
    }
    for (const EquipmentModel &worn : character->equipment) {
        // The hand the weapon is recorded in stays open, so another piece can still be offered
        // there: worn in "right_hand", it blocks only "left_hand". One recorded as "hand" differs
        // from either and blocks both.
        if (worn.isTwoHanded() && normalizeEquipmentSlot(worn.slot) != wanted) {
            return true;
        }
    }
    return false;
}

bool isEquipmentEquippedForSlot(const InventoryItemModel &item, const QString &slot)
{
    if (!item.isEquipment() || item.equippedSlot.isEmpty()) {
        return false;
    }
    // Only the worn slot is normalized, so `slot` has to be a current name: an item worn in
    // "weapon" matches "right_hand", but asking for "weapon" doesn't find it.
    const QString worn = isListedArtisanEquipmentSlot(slot)
                             ? item.equippedSlot
                             : normalizeEquipmentSlot(item.equippedSlot);
    return worn == slot;
}

// Returns a copy, so changing the result leaves the character as it was. `slot` is compared as
// given and must be a current name here too.
std::optional<EquipmentModel> findEquipmentForSlot(const CharacterModel &character,
                                                   const QString &slot)
{
    if (isListedArtisanEquipmentSlot(slot)) {
        for (const EquipmentModel &tool : character.artisanEquipment) {
            if (tool.artisanSlot == slot) {
                return tool;
            }
        }
        return std::nullopt;
    }
    for (const EquipmentModel &piece : character.equipment) {
        if (normalizeEquipmentSlot(piece.slot) == slot) {
            return piece;
        }
    }
    return std::nullopt;
}

QList<InventoryItemModel> equipmentCandidatesForSlot(const QList<InventoryItemModel> &items,
                                                     const std::optional<CharacterModel> &character,
                                                     const QString &slot)
{
    QList<InventoryItemModel> candidates;
    const bool artisan = isListedArtisanEquipmentSlot(slot);
    // A blocked hand offers nothing, whatever the piece.
    if (!artisan && twoHandedWeaponBlocksEquipmentSlot(character, slot)) {
        return candidates;
    }
    for (const InventoryItemModel &item : items) {
        if (!item.isEquipment()) {
            continue;
        }
        const EquipmentModel &equipment = *item.equipment;
        // `character` is tested before it is dereferenced; without one, the clash with the other
        // hand isn't checked and equipmentCanUseSlot() alone decides.
        const bool fits =
            artisan ? equipment.artisanSlot == slot
                    : equipmentCanUseSlot(equipment, slot)
                          && !(character && hasHandEquipmentConflict(*character, equipment, slot));
        if (fits) {
            candidates << item;
        }
    }
    return candidates;
}

QString equipmentRequiredAttributesText(const EquipmentRequirementsModel &requirements)
{
    // An empty list would join to nothing and leave the heading bare, hence the separate word for
    // it.
    const QStringList values = equipmentRequirementValues(requirements);
    return QStringLiteral("必須能力値：")
           + (values.isEmpty() ? QStringLiteral("なし") : values.join(u'・'));
}

QString equipmentSlotSummaryText(const EquipmentModel &equipment, const QString &slot)
{
    return isListedArtisanEquipmentSlot(slot) ? artisanEquipmentSummaryText(equipment)
                                              : equipmentSummaryText(equipment);
}

QString equipmentChangeSummaryText(const EquipmentModel &equipment, const QString &slot)
{
    return equipmentSlotSummaryText(equipment, slot) + u'\n'
           + equipmentRequiredAttributesText(equipment.requirements);
}

}  // namespace home
