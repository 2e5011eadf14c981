#include "features/game/presentation/screen_context.h"
#include "features/home/world/travel_dialogs.h"
