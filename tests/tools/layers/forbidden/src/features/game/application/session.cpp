#include "features/game/data/record.h"
