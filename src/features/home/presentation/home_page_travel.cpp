// The location and sub-location selectors and the location travel.

#include "features/home/presentation/home_page_state.h"

namespace home {

void HomePageState::showLocationSelector() {}

void HomePageState::showSubLocationSelector() {}

}  // namespace home
