// The statistics that the client derives itself from a character's worn equipment, base
// statistics and passive abilities.

#include "features/game/data/character_model.h"

#include "features/game/data/character_stat_rules.h"

#include <algorithm>

using namespace Qt::StringLiterals;

using statRules::add;
using statRules::characterStatPowerBonus;
using statRules::subtract;

namespace {

// An empty list shares nothing, so a piece that occupies no slot neither displaces another piece
// nor is displaced.
bool sharesSlot(const QStringList &a, const QStringList &b)
{
    return std::any_of(a.cbegin(), a.cend(),
                       [&b](const QString &slot) { return b.contains(slot); });
}

// Each piece in order takes the place of every placed piece whose slots it shares, at the
// position of the first of them; a piece that shares no slot is appended.
QList<EquipmentModel> placeEquipment(const QList<EquipmentModel> &pieces)
{
    QList<EquipmentModel> placed;
    // Runs parallel to `placed`: each insertion and removal is made in both lists, so one index
    // means the same piece in each. Changing only one of them would compare pieces with the wrong
    // slots.
    QList<QStringList> placedSlots;
    for (const EquipmentModel &piece : pieces) {
        const QStringList slots = piece.occupiedSlots();
        qsizetype first = -1;
        // Going backwards, a removal does not shift the entries still to be visited, and `first`
        // ends as the lowest removed index, which stays a valid place to insert. With A (left), B
        // (head) and C (right) placed, a piece taking left and right removes C at 2 and A at 0,
        // then goes in at 0, before B.
        for (qsizetype i = placed.size() - 1; i >= 0; --i) {
            if (sharesSlot(placedSlots.at(i), slots)) {
                placed.removeAt(i);
                placedSlots.removeAt(i);
                first = i;
            }
        }
        if (first < 0) {
            placed.append(piece);
            placedSlots.append(slots);
        } else {
            placed.insert(first, piece);
            placedSlots.insert(first, slots);
        }
    }
    return placed;
}

// Totals of the worn artisan tools alone. The stat bonuses are added afterwards, once per
// character and not once per tool.
struct ArtisanSums
{
    qint64 workTechnique = 0;
    qint64 alchemyTechnique = 0;
    qint64 cookingTechnique = 0;
    qint64 workStability = 0;
    qint64 alchemyStability = 0;
    qint64 cookingStability = 0;
};

}  // namespace

qint64 passiveAbilityEffectPower(const QList<AbilityModel> &abilities, const QString &effectType)
{
    qint64 total = 0;
    for (const AbilityModel &ability : abilities) {
        // Powers below 1 are skipped, not subtracted: 5, 0 and -3 total 5.
        if (ability.isPassive() && ability.effectType == effectType && ability.effectPower >= 1)
            total = add(total, ability.effectPower);
    }
    return total;
}

bool hasDualWieldAbility(const CharacterModel &character)
{
    return std::any_of(character.learnedAbilities.cbegin(), character.learnedAbilities.cend(),
                       [](const AbilityModel &ability) {
                           // Having the ability is enough; its effect power is not looked at.
                           return ability.isPassive() && ability.effectType == u"dual_wield"_s;
                       });
}

bool hasHandEquipmentConflict(const CharacterModel &character, const EquipmentModel &piece,
                              const QString &targetSlot)
{
    if (!isHandEquipmentSlot(targetSlot) || piece.isTwoHanded())
        return false;
    const QString otherHand = oppositeHandEquipmentSlot(targetSlot);
    const QString category = normalizeEquipmentCategory(piece.category, piece.slot);
    const auto weapon = QStringView(equipmentCategory::kWeapon);
    const auto shield = QStringView(equipmentCategory::kShield);
    for (const EquipmentModel &worn : character.equipment) {
        // Without the test for an empty id, two different pieces that both lack an instance id
        // would pass for the same piece and their clash would go unnoticed.
        if (!piece.instanceId.isEmpty() && piece.instanceId == worn.instanceId)
            continue;
        // A two-handed piece defined for "hand" is never found here: its slot is "hand".
        if (normalizeEquipmentSlot(worn.slot) != otherHand)
            continue;
        // Dual wield lifts only this rule; two shields clash with or without it.
        if (category == weapon && worn.category == weapon && !hasDualWieldAbility(character))
            return true;
        if (category == shield && worn.category == shield)
            return true;
    }
    return false;
}

// Slots are settled first and the sums are taken from the result, so a displaced piece adds
// nothing. The artisan tools stay as they are and are only summed again. All inputs come from this
// record, and the copy is filled at the end.
CharacterModel CharacterModel::withEquipment(const QList<EquipmentModel> &pieces) const
{
    const QList<EquipmentModel> placed = placeEquipment(pieces);

    EquipmentStatsModel sums;
    for (const EquipmentModel &piece : placed) {
        sums.cp = add(sums.cp, piece.effectiveCp());
        sums.attackPower = add(sums.attackPower, piece.effectiveAttackPower());
        sums.forcePower = add(sums.forcePower, piece.effectiveForcePower());
        sums.defensePower = add(sums.defensePower, piece.effectiveDefensePower());
        // Weight and delay are the piece's plain fields, whereas the CP and the powers above come
        // from its effective values.
        sums.weight = add(sums.weight, piece.weight);
        sums.delayMs = add(sums.delayMs, piece.delayMs);
    }

    // Each bonus is a tenth of the statistic, rounded up. Strength goes to attack and to carrying
    // weight, agility to defense, intelligence to force and the stabilities, dexterity to the
    // techniques.
    const qint64 strengthBonus = characterStatPowerBonus(strength);
    const qint64 dexterityBonus = characterStatPowerBonus(dexterity);
    const qint64 intelligenceBonus = characterStatPowerBonus(intelligence);
    const qint64 agilityBonus = characterStatPowerBonus(agility);

    ArtisanSums artisan;
    for (const EquipmentModel &tool : artisanEquipment) {
        artisan.workTechnique = add(artisan.workTechnique, tool.effectiveWorkTechnique());
        artisan.alchemyTechnique = add(artisan.alchemyTechnique, tool.effectiveAlchemyTechnique());
        artisan.cookingTechnique = add(artisan.cookingTechnique, tool.effectiveCookingTechnique());
        artisan.workStability = add(artisan.workStability, tool.effectiveWorkStability());
        artisan.alchemyStability = add(artisan.alchemyStability, tool.effectiveAlchemyStability());
        artisan.cookingStability = add(artisan.cookingStability, tool.effectiveCookingStability());
    }

    // Reads the abilities of this record, so a newly learned one must already be in its list, as
    // withLearnedAbility arranges.
    const qint64 attackBonus = passiveAbilityEffectPower(learnedAbilities, u"attack_power_up"_s);
    const qint64 defenseBonus = passiveAbilityEffectPower(learnedAbilities, u"defense_power_up"_s);

    BattleStatsModel battle;
    // Each base point adds one CP.
    battle.cp = add(add(add(add(sums.cp, strength), agility), intelligence), dexterity);
    battle.attackPower = add(add(sums.attackPower, strengthBonus), attackBonus);
    battle.forcePower = add(sums.forcePower, intelligenceBonus);
    battle.defensePower = add(add(sums.defensePower, agilityBonus), defenseBonus);
    // Strength offsets weight: a sum of 5 with strength 21 (bonus 3) leaves 2, and a bonus above
    // the sum leaves 0. equipmentStats keeps the unreduced sum.
    battle.weight = std::max<qint64>(subtract(sums.weight, strengthBonus), 0);
    // Takes the full agility, not its tenth: 1200 ms with agility 3 becomes 900 ms.
    battle.delayMs = statRules::characterStatAdjustedDelay(sums.delayMs, agility);

    CharacterModel copy = *this;
    copy.equipment = placed;
    copy.equipmentStats = sums;
    copy.battleStats = battle;
    copy.maxCp = battle.cp;
    // A higher maximum does not heal: with a CP of 80, a new maximum of 100 leaves 80, while one
    // of 60 cuts it to 60.
    copy.cp = std::min(cp, copy.maxCp);
    copy.poisonDamage = copy.cp > 0 ? poisonDamage : 0;
    // The general artisan values and the work values are kept equal, so reading either gives the
    // same number.
    copy.artisanTechnique = add(dexterityBonus, artisan.workTechnique);
    copy.workTechnique = copy.artisanTechnique;
    copy.artisanStability = add(intelligenceBonus, artisan.workStability);
    copy.workStability = copy.artisanStability;
    copy.alchemyTechnique = add(dexterityBonus, artisan.alchemyTechnique);
    copy.alchemyStability = add(intelligenceBonus, artisan.alchemyStability);
    copy.cookingTechnique = add(dexterityBonus, artisan.cookingTechnique);
    copy.cookingStability = add(intelligenceBonus, artisan.cookingStability);
    copy.isActive = true;
    return copy;
}

CharacterModel CharacterModel::withLearnedAbility(const AbilityModel &ability) const
{
    const bool known =
        std::any_of(learnedAbilities.cbegin(), learnedAbilities.cend(),
                    [&ability](const AbilityModel &learned) { return learned.id == ability.id; });
    // Leaves before any recomputation, so the statistics stay as they were.
    if (known)
        return *this;
    CharacterModel copy = *this;
    copy.learnedAbilities.append(ability);
    // Called on the copy, not on this record, so that a passive bonus of the new ability counts.
    // The worn pieces also go through slot placement again.
    return copy.withEquipment(copy.equipment);
}
