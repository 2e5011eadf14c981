/*
 * Reads the character requirements that equipment and recipes share, and reduces an element text
 * to one of the five known names.
 */
#include "features/game/data/equipment_requirements.h"

#include "core/text/text_utils.h"

EquipmentRequirementsModel EquipmentRequirementsModel::fromJson(const Json &object)
{
    EquipmentRequirementsModel r;
    r.strength = reader::integer(object, "strength");
    r.agility = reader::integer(object, "agility");
    r.intelligence = reader::integer(object, "intelligence");
    r.dexterity = reader::integer(object, "dexterity");
    r.battleLevel = reader::integer(object, "battle_level");
    r.craftLevel = reader::integer(object, "craft_level");
    return r;
}

QString normalizeElement(const QString &value)
{
    // Trimming and lower-casing come before the comparison, and the cleaned text is what gets
    // returned: " Fire " gives "fire".
    const QString normalized = text::trim(value).toLower();
    for (const char16_t *known :
         {element::kFire, element::kWater, element::kEarth, element::kWind}) {
        if (normalized == QStringView(known))
            return normalized;
    }
    // Reached by "none" itself as well as by unknown texts.
    return QString::fromUtf16(element::kNone);
}
