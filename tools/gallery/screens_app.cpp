#include "app/placeholder_page.h"
#include "gallery/gallery.h"
#include "gallery/screens.h"

using namespace Qt::StringLiterals;

namespace gallery {

void registerAppScreens(Gallery &gallery)
{
    gallery.add(u"placeholder-page"_s, u"title"_s, [](Fixture &f) {
        return new PlaceholderPage(f.platform().applicationInfo->versionText);
    });
}

}  // namespace gallery
