/*
 * Passes web addresses to QDesktopServices, but only after a check of scheme and host; a refused
 * address never gets that far.
 */
#include "platform/desktop/desktop_services.h"

#include <QDesktopServices>

using namespace Qt::StringLiterals;

namespace platform {

bool DesktopUrlOpener::isOpenable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"https"_s || scheme == u"http"_s) && !url.host().isEmpty();
}

bool DesktopUrlOpener::open(const QUrl &url)
{
    return isOpenable(url) && QDesktopServices::openUrl(url);
}

}  // namespace platform
