#pragma once

#include "features/game/data/json_read.h"

#include <QString>

// What a piece of equipment, an ability, a learning item or a recipe requires of the
// character. 0 means no requirement.
struct EquipmentRequirementsModel
{
    qint64 strength = 0;
    qint64 agility = 0;
    qint64 intelligence = 0;
    qint64 dexterity = 0;
    qint64 battleLevel = 0;
    qint64 craftLevel = 0;

    static EquipmentRequirementsModel fromJson(const Json &object);
};

// The elements every stored element is one of.
namespace element {
inline constexpr auto kFire = u"fire";
inline constexpr auto kWater = u"water";
inline constexpr auto kEarth = u"earth";
inline constexpr auto kWind = u"wind";
inline constexpr auto kNone = u"none";
}  // namespace element

// Trims and lower-cases `value`; "fire", "water", "earth" and "wind" stay, anything else
// (the empty text included) becomes "none".
QString normalizeElement(const QString &value);
