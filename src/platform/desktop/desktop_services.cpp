#include "platform/desktop/desktop_services.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace platform {

bool DesktopUrlOpener::isOpenable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"https"_s || scheme == u"http"_s) &&
           !url.host().isEmpty();
}

bool DesktopUrlOpener::open(const QUrl &url)
{
    return isOpenable(url) && QDesktopServices::openUrl(url);
}

QString DirectoryAssetBundle::filePath(const QString &assetPath) const
{
    const QString clean = QDir::cleanPath(assetPath);
    if (QDir::isAbsolutePath(clean) || clean.contains(u'\\') || !clean.startsWith(u"assets/"_s)) {
        return QString();
    }
    // cleanPath keeps a leading ".." only; "assets/../.." cannot start with "assets/".
    const QString file = m_root + u'/' + clean;
    return QFileInfo(file).isFile() ? file : QString();
}

}  // namespace platform
