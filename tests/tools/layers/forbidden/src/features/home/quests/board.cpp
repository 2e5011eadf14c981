#include "features/home/kit/dialog_context.h"
#include "features/home/world/travel_dialogs.h"
