#pragma once

#include "features/game/data/crafting_models.h"
#include "features/game/data/equipment_requirements.h"
#include "features/game/data/json_read.h"

#include <QList>
#include <QString>
#include <QStringList>

// The slots that equipment is worn in. Slot texts are compared exactly (case-sensitive).
namespace equipmentSlot {
// Combat slots.
inline constexpr auto kRightHand = u"right_hand";
inline constexpr auto kLeftHand = u"left_hand";
inline constexpr auto kHead = u"head";
inline constexpr auto kBody = u"body";
inline constexpr auto kArm = u"arm";
inline constexpr auto kFoot = u"foot";
inline constexpr auto kAccessory = u"accessory";
// Older names, read as right_hand and body wherever a slot is examined.
inline constexpr auto kLegacyWeapon = u"weapon";
inline constexpr auto kLegacyArmor = u"armor";
// The slot a two-handed weapon is defined for: it takes both hands.
inline constexpr auto kHand = u"hand";
// Artisan slots.
inline constexpr auto kArtisanWorkTool = u"artisan_work_tool";
inline constexpr auto kArtisanWorkStabilizer = u"artisan_work_stabilizer";
inline constexpr auto kArtisanAlchemyTool = u"artisan_alchemy_tool";
inline constexpr auto kArtisanAlchemyStabilizer = u"artisan_alchemy_stabilizer";
inline constexpr auto kArtisanCookingTool = u"artisan_cooking_tool";
inline constexpr auto kArtisanCookingStabilizer = u"artisan_cooking_stabilizer";
inline constexpr auto kArtisanGatheringTool = u"artisan_gathering_tool";
inline constexpr auto kArtisanMiningTool = u"artisan_mining_tool";
inline constexpr auto kArtisanLoggingTool = u"artisan_logging_tool";
inline constexpr auto kArtisanFishingTool = u"artisan_fishing_tool";
// A collection tool whose collection skill did not name one of the four above.
inline constexpr auto kArtisanCollectionTool = u"artisan_collection_tool";
}  // namespace equipmentSlot

// The categories of combat equipment; "" when neither the server nor the slot tells.
namespace equipmentCategory {
inline constexpr auto kWeapon = u"weapon";
inline constexpr auto kShield = u"shield";
inline constexpr auto kAmmunition = u"ammunition";
inline constexpr auto kArmor = u"armor";
}  // namespace equipmentCategory

// A slot with the older names read: "weapon" gives "right_hand", "armor" gives "body",
// anything else is returned unchanged.
QString normalizeEquipmentSlot(const QString &slot);

// A non-empty category unchanged; otherwise the category that the slot implies: "weapon"
// for the right hand, "shield" for the left hand, "armor" for head, body, arm, foot and
// accessory, "" for anything else ("hand" and the artisan slots included).
QString normalizeEquipmentCategory(const QString &category, const QString &slot);

// The artisan slot in which the tool of a collection skill is worn: "artisan_gathering_tool",
// "artisan_mining_tool", "artisan_logging_tool" or "artisan_fishing_tool" for "gathering",
// "mining", "logging" and "fishing"; "" (which no piece has) for any other skill.
QString artisanSlotForCollectionSkill(const QString &collectionSkillId);

// "artisan_collection_tool" becomes the tool slot of the collection skill
// (artisanSlotForCollectionSkill) and stays as it is for any other skill; every other slot is
// returned unchanged.
QString normalizeArtisanEquipmentSlot(const QString &artisanSlot, const QString &collectionSkillId);

// "right_hand" or "left_hand" (older names read).
bool isHandEquipmentSlot(const QString &slot);
// A hand slot, or "hand".
bool isHandEquipmentDefinitionSlot(const QString &slot);
// The other hand of a hand slot (older names read); "" for every other slot.
QString oppositeHandEquipmentSlot(const QString &slot);
// Exactly the eleven artisan slots; older names are not read.
bool isArtisanEquipmentSlot(const QString &slot);

// One piece of equipment: a weapon, shield, ammunition or armour piece worn in a combat slot,
// or an artisan tool or stabilizer worn in an artisan slot.
struct EquipmentModel
{
    QString instanceId{};  // one owned piece; "" when the server sends none
    QString id{};          // catalogue id
    QString name{};
    QString slot{};      // older names already read
    QString category{};  // normalised from the category and the slot as sent
    QString element{};   // normalised
    bool twoHanded = false;
    QString ammunitionType{};     // on a weapon what it shoots, on ammunition what it is
    QString artisanSlot{};        // normalised with the collection skill; "" for combat pieces
    QString collectionSkillId{};  // "gathering", "mining", "logging", "fishing"
    qint64 collectionPower = 0;
    EquipmentRequirementsModel requirements{};
    qint64 cp = 0;
    qint64 attackPower = 0;
    qint64 forcePower = 0;
    qint64 defensePower = 0;
    qint64 weight = 0;
    qint64 delayMs = 0;
    double durabilityPercent = 100;  // remaining durability
    double wearPerActionPercent = 0.5;
    // The repairs LEFT (not the repairs done): the server counts it down with each repair,
    // and the repair checks and the repair views read it that way.
    qint64 repairCount = 0;
    qint64 maxRepairCount = 0;
    // The general artisan values: "work_..." with "artisan_..." as the fallback key.
    qint64 artisanTechnique = 0;
    qint64 artisanStability = 0;
    qint64 alchemyTechnique = 0;
    qint64 workTechnique = 0;
    qint64 workStability = 0;
    qint64 alchemyStability = 0;
    qint64 cookingTechnique = 0;
    qint64 cookingStability = 0;
    qint64 quality = 0;  // crafted quality; 0 for normal
    QList<CraftedEffectModel> additionalEffects{};
    QList<CraftMaterialModel> repairMaterials{};

    static EquipmentModel fromJson(const Json &object);

    // The slots the piece takes: a two-handed piece both hands (its own slot first, or
    // right then left when defined for "hand"), any other piece its slot alone.
    QStringList occupiedSlots() const;
    // Flagged two-handed, no artisan slot, category exactly "weapon" and a hand definition
    // slot.
    bool isTwoHanded() const;
    bool usesAmmunition() const { return !ammunitionType.isEmpty(); }

    // The piece's values as its durability leaves them (see scaleDurability). Weight and
    // delay are never scaled.
    qint64 effectiveCp() const { return scaleDurability(cp); }
    qint64 effectiveAttackPower() const { return scaleDurability(attackPower); }
    qint64 effectiveForcePower() const { return scaleDurability(forcePower); }
    qint64 effectiveDefensePower() const { return scaleDurability(defensePower); }
    // The work value, or the general artisan value when the work value is below 1.
    qint64 effectiveWorkTechnique() const;
    qint64 effectiveWorkStability() const;
    qint64 effectiveAlchemyTechnique() const { return scaleDurability(alchemyTechnique); }
    qint64 effectiveAlchemyStability() const { return scaleDurability(alchemyStability); }
    qint64 effectiveCookingTechnique() const { return scaleDurability(cookingTechnique); }
    qint64 effectiveCookingStability() const { return scaleDurability(cookingStability); }
    qint64 effectiveCollectionPower() const { return scaleDurability(collectionPower); }

    // One value of the piece scaled by its durability: 0 below 1; otherwise
    // value × (clamp(durability + 20, 0, 100) / 100) rounded down, at least 1. So a piece at
    // 80 % or more keeps its full values and one at 0 % keeps a fifth of them. The factor is
    // a double and is formed before the multiplication: 50 at 38 % gives 28, not 29.
    qint64 scaleDurability(qint64 value) const;
};
