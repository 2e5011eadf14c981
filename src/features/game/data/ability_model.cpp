/*
 * Reads an ability from JSON, answers what kind of ability it is, and turns its codes into
 * Japanese display labels. The predicates compare the stored codes exactly, so they depend on what
 * fromJson put into the fields. The label functions share one table lookup and differ in what they
 * return for a code that their table lacks.
 */
#include "features/game/data/ability_model.h"

#include <cstddef>
#include <optional>

using namespace Qt::StringLiterals;

AbilityModel AbilityModel::fromJson(const Json &object)
{
    AbilityModel a;
    a.id = reader::text(object, "id");
    a.name = reader::text(object, "name");
    a.kind = reader::text(object, "kind");
    a.skillType = reader::text(object, "skill_type", u"active"_s);
    a.description = reader::text(object, "description");
    // Normalised here once, so the field can be compared with the element constants directly.
    a.element = normalizeElement(reader::text(object, "element", u"none"_s));
    a.powerRate = reader::integer(object, "power_rate");
    a.effectType = reader::text(object, "effect_type");
    a.forcePower = reader::numberAsReal(object, "force_power");
    a.effectPower = reader::integer(object, "effect_power");
    a.cpCost = reader::integer(object, "cp_cost");
    a.intervalMs = reader::integer(object, "interval_ms");
    a.magicSchool = reader::text(object, "magic_school");
    a.magicRank = reader::text(object, "magic_rank");
    a.durationTurns = reader::numberAsInteger(object, "duration_turns");
    a.effectCount = reader::numberAsInteger(object, "effect_count");
    a.battleUsable = reader::flag(object, "battle_usable", true);
    a.requirements = reader::nestedOrEmpty<EquipmentRequirementsModel>(object, "requirements");
    return a;
}

bool AbilityModel::isPassive() const
{
    return skillType == u"passive"_s;
}

bool AbilityModel::isMagic() const
{
    return kind == u"magic"_s;
}

// The force power matters for CP recovery alone: a recovery spell with "cp_recovery" and force
// power 0 is refused, while one with "cure_poison" and force power 0 is accepted.
bool AbilityModel::canUseOutsideBattle() const
{
    if (!isMagic() || isPassive() || magicSchool != u"recovery"_s)
        return false;
    return (effectType == u"cp_recovery"_s && forcePower > 0) || effectType == u"cure_poison"_s;
}

namespace {

// One row of a label table. Both pointers refer to string literals, which live as long as the
// program, so the tables need no ownership.
struct Label
{
    const char16_t *key;
    const char16_t *label;
};

// The label of `key` in `table`, or nothing.
template <std::size_t N>
std::optional<QString> lookUp(const Label (&table)[N], const QString &key)
{
    // The table size comes from the array type, so a new row needs no count to be updated. Keys
    // are compared with regard to case.
    for (const Label &row : table) {
        if (key == QStringView(row.key))
            return QString::fromUtf16(row.label);
    }
    // Having no match is kept apart from a label, which lets each caller choose its own fallback.
    return std::nullopt;
}

constexpr Label kMagicSchoolLabels[] = {
    {u"attack", u"攻撃魔法"},
    {u"attack_support", u"攻撃補佐魔法"},
    {u"defense", u"防御魔法"},
    {u"recovery", u"回復魔法"},
};

// Kept apart from the school table because "attack" is a key in both, with different labels.
constexpr Label kEffectLabels[] = {
    {u"attack", u"直接ダメージ"},
    {u"cp_recovery", u"CP回復"},
    {u"cure_poison", u"解毒"},
    {u"damage_over_time", u"毒による継続ダメージ"},
    {u"weapon_enchant", u"武器属性・攻撃力付与"},
    {u"paralysis", u"マヒ"},
    {u"damage_barrier", u"ダメージ無効化"},
    {u"defense_up", u"防御力上昇"},
    {u"cp_regeneration", u"CP継続回復"},
};

constexpr Label kElementLabels[] = {
    {element::kFire, u"火"},
    {element::kWater, u"水"},
    {element::kEarth, u"土"},
    {element::kWind, u"風"},
};

}  // namespace

QString magicSchoolLabel(const QString &magicSchool)
{
    return lookUp(kMagicSchoolLabels, magicSchool).value_or(QString());
}

QString abilityEffectLabel(const QString &effectType)
{
    // An unlisted code such as "dual_wield" comes back as it is, so the text shown is never blank
    // for a non-empty code.
    return lookUp(kEffectLabels, effectType).value_or(effectType);
}

QString elementLabel(const QString &element)
{
    // Normalises again because the argument may come from elsewhere than AbilityModel. "none" has
    // no row and so gets the fallback label.
    return lookUp(kElementLabels, normalizeElement(element)).value_or(u"無"_s);
}
