#include "app/application_fonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>

using namespace Qt::StringLiterals;

namespace fonts {

QStringList bundledFontFiles()
{
    return QString::fromUtf8(VERADUNE_FONT_FILES).split(u'|', Qt::SkipEmptyParts);
}

bool registerApplicationFonts()
{
    const QStringList wanted{textFamily(), chatFontFace()};
    const auto missing = [&wanted] {
        const QStringList known = QFontDatabase::families();
        return std::any_of(wanted.begin(), wanted.end(),
                           [&known](const QString &family) { return !known.contains(family); });
    };
    if (missing()) {
        const QStringList files = bundledFontFiles();
        for (const QString &file : files) {
            if (QFile::exists(file)) {
                QFontDatabase::addApplicationFont(file);
            }
        }
    }
    QFont::insertSubstitution(chatFamily(), chatFontFace());
    return !missing();
}

}  // namespace fonts
