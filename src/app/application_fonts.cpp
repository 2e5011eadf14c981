/*
 * Loads the bundled font files when the system lacks a needed family, and reports what is still
 * missing. registerApplicationFonts runs missingAmong before and after loading: the first run
 * decides whether files are read, the second gives the messages and the result.
 */
#include "app/application_fonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace fonts {

QStringList bundledFontFiles()
{
    return QString::fromUtf8(VERADUNE_FONT_FILES).split(u'|', Qt::SkipEmptyParts);
}

QList<FontFamily> requiredFamilies()
{
    return {{textFamily(), u"fonts-klee"_s}, {chatFontFace(), u"fonts-noto-cjk"_s}};
}

QList<FontFamily> missingAmong(const QStringList &knownFamilies)
{
    QList<FontFamily> missing;
    for (const FontFamily &font : requiredFamilies()) {
        if (!knownFamilies.contains(font.family))
            missing.append(font);
    }
    return missing;
}

QString missingFontMessage(const FontFamily &missing)
{
    return u"veradune: the font family \"%1\" is missing; it comes with the Debian package %2 "
           u"(apt-get install %2)"_s.arg(missing.family, missing.package);
}

// QFontDatabase needs a QGuiApplication, so call this after that object exists.
bool registerApplicationFonts()
{
    if (!missingAmong(QFontDatabase::families()).isEmpty()) {
        const QStringList files = bundledFontFiles();
        for (const QString &file : files) {
            // A path that does not exist is passed over in silence; a family lost that way shows
            // in the second check.
            if (QFile::exists(file)) {
                QFontDatabase::addApplicationFont(file);
            }
        }
    }
    QFont::insertSubstitution(chatFamily(), chatFontFace());
    const QList<FontFamily> missing = missingAmong(QFontDatabase::families());
    for (const FontFamily &font : missing)
        std::fprintf(stderr, "%s\n", qPrintable(missingFontMessage(font)));
    return missing.isEmpty();
}

}  // namespace fonts
