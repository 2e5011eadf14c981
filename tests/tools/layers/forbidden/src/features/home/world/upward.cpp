#include "features/home/kit/dialog_context.h"
#include "features/home/presentation/home_page_state.h"
#include <features/home/world/travel_dialogs.h>
