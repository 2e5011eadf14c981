#pragma once

#include "features/game/data/equipment_requirements.h"
#include "features/game/data/json_read.h"

#include <QString>

// An ability: a spell or another active ability used in battle or outside it, or a passive
// ability that changes the character's values.
struct AbilityModel
{
    QString id{};
    QString name{};
    QString kind{};                                // "magic" marks a spell
    QString skillType = QStringLiteral("active");  // "active" or "passive"
    QString description{};
    QString element = QStringLiteral("none");  // normalised
    qint64 powerRate = 0;                      // percent
    // Active: "attack", "cp_recovery", "cure_poison", "damage_over_time", "weapon_enchant",
    // "paralysis", "damage_barrier", "defense_up", "cp_regeneration". Passive:
    // "attack_power_up", "defense_power_up", "dual_wield".
    QString effectType{};
    double forcePower = 0;   // multiplier of the character's force power
    qint64 effectPower = 0;  // the effect's amount; for a passive ability its bonus
    qint64 cpCost = 0;
    qint64 intervalMs = 0;
    QString magicSchool{};  // "attack", "attack_support", "defense", "recovery"
    QString magicRank{};    // "basic", "na", "ra", "za"
    qint64 durationTurns = 0;
    qint64 effectCount = 0;  // hits a damage barrier cancels
    bool battleUsable = true;
    EquipmentRequirementsModel requirements{};

    static AbilityModel fromJson(const Json &object);

    bool isPassive() const;
    bool isMagic() const;
    // A recovery spell that is not passive and either restores CP with a force power above 0
    // or cures poison. Every other ability is used in battle only.
    bool canUseOutsideBattle() const;
};

// Whether an ability can be used outside battle now, as the game session decides it.
// Compared for identity only.
enum class NonCombatAbilityUseStatus
{
    available,
    cpFull,          // a CP-restoring ability aimed at oneself while CP is at the maximum
    cpInsufficient,  // CP below the cost (a cost below 1 counting as 1)
    poisonAbsent,    // a poison cure aimed at oneself while not poisoned
    unavailable,     // no character, in battle or a battle area, or not usable outside battle
};

// "攻撃魔法", "攻撃補佐魔法", "防御魔法", "回復魔法"; "" for any other school.
QString magicSchoolLabel(const QString &magicSchool);
// The label of an active effect; any other effect type is returned unchanged.
QString abilityEffectLabel(const QString &effectType);
// "火", "水", "土", "風" for the four elements (after normalizeElement), else "無".
QString elementLabel(const QString &element);
