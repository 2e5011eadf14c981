#pragma once

// Internal to the data model: the artisan values that a piece of equipment and a character
// carry under the same keys. Not for use outside src/features/game/data.

#include "features/game/data/json_read.h"

// Reads the eight artisan values into `record`. The general technique and stability are read
// from "work_..." with "artisan_..." as the fallback key; the work pair is read on its own.
template <typename Record>
void readArtisanValues(const Json &object, Record &record)
{
    record.artisanTechnique = reader::integer(object, {"work_technique", "artisan_technique"});
    record.artisanStability = reader::integer(object, {"work_stability", "artisan_stability"});
    record.alchemyTechnique = reader::integer(object, "alchemy_technique");
    record.workTechnique = reader::integer(object, "work_technique");
    record.workStability = reader::integer(object, "work_stability");
    record.alchemyStability = reader::integer(object, "alchemy_stability");
    record.cookingTechnique = reader::integer(object, "cooking_technique");
    record.cookingStability = reader::integer(object, "cooking_stability");
}
