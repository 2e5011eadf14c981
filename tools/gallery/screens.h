#pragma once

// The registration functions of the screen areas, one per screens_<area>.cpp. A new area
// adds its function here and in allScreens() (screens.cpp).

namespace gallery {

class Gallery;

// Buttons, text fields, the scroll view, frame panels and a sample dialog of the toolkit.
void registerControlScreens(Gallery &gallery);
// The pages of the app layer (the placeholder title page).
void registerAppScreens(Gallery &gallery);

}  // namespace gallery
