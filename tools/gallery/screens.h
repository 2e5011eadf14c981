#pragma once

// The registration functions of the screen areas, one per screens_<area>.cpp. A new area
// adds its function here and in allScreens() (screens.cpp).

namespace gallery {

class Gallery;

// Buttons, text fields, the scroll view, frame panels and a sample dialog of the toolkit.
void registerControlScreens(Gallery &gallery);
// The pages of the app layer: start-up's blocking screens, the onboarding panel, and the
// splash, title, loading and update-required pages of the root state.
void registerAppScreens(Gallery &gallery);
// The login, registration, verification and password reset pages.
void registerAccountScreens(Gallery &gallery);
void registerCharacterScreens(Gallery &gallery);
// The game screen: the home page with an empty scene, the dialog kit, the common controls,
// the profile card and the client toast.
void registerHomeScreens(Gallery &gallery);
// The battle windows of the scene (start, a hit, victory, defeat) and the chest and collection
// entry dialogs in their states.
void registerBattleWindowScreens(Gallery &gallery);
// The scene of the game screen (town, NPC, no CP) and the location travel screen.
void registerSceneScreens(Gallery &gallery);
// The sub-location selector, the region maps and the dungeon map.
void registerTravelScreens(Gallery &gallery);
// The battle on the game screen: the element flash, the death flash, and a scripted battle
// (start, a strike, a fire spell, victory, defeat) with the monster in the scene.
void registerBattlePresentationScreens(Gallery &gallery);

}  // namespace gallery
