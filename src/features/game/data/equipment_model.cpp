/*
 * Turns the JSON of one piece of equipment into an EquipmentModel and works out the slots it takes
 * and the strength its durability leaves it. Slot and category texts pass through the normalising
 * functions while reading, so later checks can compare against one set of names. The effective
 * values all run through scaleDurability, which leaves the stored values untouched. The two stat
 * rules at the end are plain integer arithmetic on a character's statistic or delay and use no
 * equipment data.
 */
#include "features/game/data/equipment_model.h"

#include "features/game/data/artisan_values.h"
#include "features/game/data/character_stat_rules.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Exact, case-sensitive comparison. The name must be a null-terminated text, because its length is
// found by looking for the terminator.
bool is(const QString &value, const char16_t *name)
{
    return value == QStringView(name);
}

QString str(const char16_t *name)
{
    return QString::fromUtf16(name);
}

}  // namespace

QString normalizeEquipmentSlot(const QString &slot)
{
    if (is(slot, equipmentSlot::kLegacyWeapon))
        return str(equipmentSlot::kRightHand);
    if (is(slot, equipmentSlot::kLegacyArmor))
        return str(equipmentSlot::kBody);
    return slot;
}

QString normalizeEquipmentCategory(const QString &category, const QString &slot)
{
    if (!category.isEmpty())
        return category;
    // Older names have to be resolved before the comparisons: "weapon" becomes the right hand and
    // so yields the weapon category, "armor" becomes the body and yields armor.
    const QString normalized = normalizeEquipmentSlot(slot);
    if (is(normalized, equipmentSlot::kRightHand))
        return str(equipmentCategory::kWeapon);
    if (is(normalized, equipmentSlot::kLeftHand))
        return str(equipmentCategory::kShield);
    for (const char16_t *armorSlot :
         {equipmentSlot::kHead, equipmentSlot::kBody, equipmentSlot::kArm, equipmentSlot::kFoot,
          equipmentSlot::kAccessory}) {
        if (is(normalized, armorSlot))
            return str(equipmentCategory::kArmor);
    }
    return {};
}

QString artisanSlotForCollectionSkill(const QString &collectionSkillId)
{
    if (collectionSkillId == u"gathering"_s)
        return str(equipmentSlot::kArtisanGatheringTool);
    if (collectionSkillId == u"mining"_s)
        return str(equipmentSlot::kArtisanMiningTool);
    if (collectionSkillId == u"logging"_s)
        return str(equipmentSlot::kArtisanLoggingTool);
    if (collectionSkillId == u"fishing"_s)
        return str(equipmentSlot::kArtisanFishingTool);
    return {};
}

QString normalizeArtisanEquipmentSlot(const QString &artisanSlot, const QString &collectionSkillId)
{
    if (!is(artisanSlot, equipmentSlot::kArtisanCollectionTool))
        return artisanSlot;
    const QString toolSlot = artisanSlotForCollectionSkill(collectionSkillId);
    // An empty tool slot means the skill is not one of the four known ones. The general slot is
    // then kept, which isArtisanEquipmentSlot still recognises.
    return toolSlot.isEmpty() ? artisanSlot : toolSlot;
}

bool isHandEquipmentSlot(const QString &slot)
{
    const QString normalized = normalizeEquipmentSlot(slot);
    return is(normalized, equipmentSlot::kRightHand) || is(normalized, equipmentSlot::kLeftHand);
}

bool isHandEquipmentDefinitionSlot(const QString &slot)
{
    // "hand" is tested on its own because normalising leaves it unchanged and isHandEquipmentSlot
    // accepts only the two concrete hands.
    return isHandEquipmentSlot(slot) || is(slot, equipmentSlot::kHand);
}

QString oppositeHandEquipmentSlot(const QString &slot)
{
    const QString normalized = normalizeEquipmentSlot(slot);
    if (is(normalized, equipmentSlot::kLeftHand))
        return str(equipmentSlot::kRightHand);
    if (is(normalized, equipmentSlot::kRightHand))
        return str(equipmentSlot::kLeftHand);
    // This includes "hand", which has no opposite; occupiedSlots therefore handles it before
    // calling here.
    return {};
}

bool isArtisanEquipmentSlot(const QString &slot)
{
    for (const char16_t *artisan :
         {equipmentSlot::kArtisanWorkTool, equipmentSlot::kArtisanWorkStabilizer,
          equipmentSlot::kArtisanAlchemyTool, equipmentSlot::kArtisanAlchemyStabilizer,
          equipmentSlot::kArtisanCookingTool, equipmentSlot::kArtisanCookingStabilizer,
          equipmentSlot::kArtisanGatheringTool, equipmentSlot::kArtisanMiningTool,
          equipmentSlot::kArtisanLoggingTool, equipmentSlot::kArtisanFishingTool,
          equipmentSlot::kArtisanCollectionTool}) {
        if (is(slot, artisan))
            return true;
    }
    return false;
}

EquipmentModel EquipmentModel::fromJson(const Json &object)
{
    EquipmentModel e;
    e.instanceId = reader::text(object, "instance_id");
    e.id = reader::requiredText(object, "id");
    e.name = reader::requiredText(object, "name");
    const QString slotAsSent = reader::text(object, "slot");
    e.slot = normalizeEquipmentSlot(slotAsSent);
    e.category = normalizeEquipmentCategory(reader::text(object, "category"), slotAsSent);
    e.element = normalizeElement(reader::text(object, "element", str(element::kNone)));
    e.twoHanded = reader::flag(object, "two_handed");
    e.ammunitionType = reader::text(object, "ammunition_type");
    const QString artisanSlotAsSent = reader::text(object, "artisan_slot");
    // Read before the artisan slot is normalised, since a general collection tool gets its final
    // slot from this skill.
    e.collectionSkillId = reader::text(object, "collection_skill_id");
    e.artisanSlot = normalizeArtisanEquipmentSlot(artisanSlotAsSent, e.collectionSkillId);
    e.collectionPower = reader::integer(object, "collection_power");
    e.requirements = reader::nestedOrEmpty<EquipmentRequirementsModel>(object, "requirements");
    e.cp = reader::integer(object, "cp");
    e.attackPower = reader::integer(object, "attack_power");
    e.forcePower = reader::integer(object, "force_power");
    e.defensePower = reader::integer(object, "defense_power");
    e.weight = reader::integer(object, "weight");
    e.delayMs = reader::integer(object, "delay_ms");
    // The fallbacks here and on the next line repeat the field defaults in the struct; change them
    // together.
    e.durabilityPercent = reader::numberAsReal(object, "durability_percent", 100);
    e.wearPerActionPercent = reader::numberAsReal(object, "wear_per_action_percent", 0.5);
    e.repairCount = reader::integer(object, "repair_count");
    e.maxRepairCount = reader::integer(object, "max_repair_count");
    readArtisanValues(object, e);
    e.quality = reader::integer(object, "quality");
    e.additionalEffects = reader::list<CraftedEffectModel>(object, "additional_effects");
    e.repairMaterials = reader::list<CraftMaterialModel>(object, "repair_materials");
    return e;
}

bool EquipmentModel::isTwoHanded() const
{
    // The flag alone does not decide. An artisan tool flagged two-handed, or a flagged piece whose
    // category is not weapon, still takes a single slot.
    return twoHanded && artisanSlot.isEmpty() && is(category, equipmentCategory::kWeapon)
           && isHandEquipmentDefinitionSlot(slot);
}

QStringList EquipmentModel::occupiedSlots() const
{
    if (isTwoHanded()) {
        if (is(slot, equipmentSlot::kHand))
            return {str(equipmentSlot::kRightHand), str(equipmentSlot::kLeftHand)};
        // The opposite hand is never empty here: isTwoHanded admits only hand slots and "hand",
        // and "hand" has already returned. A piece for the left hand gives left, then right.
        return {normalizeEquipmentSlot(slot), oppositeHandEquipmentSlot(slot)};
    }
    return {normalizeEquipmentSlot(slot)};
}

qint64 EquipmentModel::effectiveWorkTechnique() const
{
    // The choice is made on the stored values, before scaling. With a work value of 0, an artisan
    // value of 30 and durability 30, the factor is 0.5 and the result 15. If both values are below
    // 1, the result is 0.
    return scaleDurability(workTechnique < 1 ? artisanTechnique : workTechnique);
}

qint64 EquipmentModel::effectiveWorkStability() const
{
    return scaleDurability(workStability < 1 ? artisanStability : workStability);
}

qint64 EquipmentModel::scaleDurability(qint64 value) const
{
    if (value < 1)
        return 0;
    // Written so that a NaN (which JSON cannot carry) clamps to 0 as well.
    const double shifted = durabilityPercent + 20;
    const double percent = shifted > 100 ? 100 : (shifted > 0 ? shifted : 0);
    const double factor = percent / 100;
    const double scaled = std::floor(double(value) * factor);
    // The factor is at most 1, but a value near the top of the range rounds up to 2^63 as a
    // double, which does not convert back.
    constexpr double kBeyondHighest = 9223372036854775808.0;
    // The comparison must come before the conversion, because converting a double outside the
    // range of qint64 is undefined. The limit can be reached only with a factor of 1, so the
    // unscaled value is the right answer.
    const qint64 result = scaled >= kBeyondHighest ? value : qint64(scaled);
    // Keeps a value that the piece does have from vanishing through rounding: 3 at durability 0
    // gives 0.6, rounded down to 0 and raised to 1. The same holds at durability -20 or lower,
    // where the factor is 0.
    return result == 0 ? 1 : result;
}

namespace statRules {

// A tenth of the statistic, rounded up: 1 and 10 give 1, 11 gives 2. Using quotient and remainder
// instead of adding 9 first avoids overflow near the top of the range.
qint64 characterStatPowerBonus(qint64 statistic)
{
    if (statistic <= 0)
        return 0;
    return statistic / 10 + (statistic % 10 != 0 ? 1 : 0);
}

qint64 characterStatAdjustedDelay(qint64 delayMs, qint64 agility)
{
    if (delayMs < 1)
        return 0;
    if (agility <= 0)
        return delayMs;
    // The agility points that bring the delay to 0 or below; compared first so that a
    // large agility cannot overflow the product.
    const qint64 pointsToZero = delayMs / 100 + (delayMs % 100 != 0 ? 1 : 0);
    // Each agility point takes 100 off the delay. A delay of 250 needs 3 points to reach zero, so
    // agility 2 leaves 50 and agility 3 gives 0. Past this check the product is smaller than the
    // delay, so the result stays above 0.
    if (agility >= pointsToZero)
        return 0;
    return delayMs - agility * 100;
}

}  // namespace statRules
