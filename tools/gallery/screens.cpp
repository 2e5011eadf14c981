/*
 * Collects the entries of the screen areas into one gallery; the order of the calls is the order
 * of shooting and of the index.
 */
#include "gallery/screens.h"
#include "gallery/gallery.h"

namespace gallery {

Gallery allScreens()
{
    Gallery gallery;
    registerControlScreens(gallery);
    registerAppScreens(gallery);
    registerAccountScreens(gallery);
    registerCharacterScreens(gallery);
    registerHomeScreens(gallery);
    registerSceneScreens(gallery);
    registerTravelScreens(gallery);
    registerBattlePresentationScreens(gallery);
    return gallery;
}

}  // namespace gallery
