#pragma once

// The client's fonts: "Klee One" for all text, and the chat family "Sarasa Mono J", which is
// served by "Noto Sans Mono CJK JP" (full-width characters twice as wide as half-width ones,
// as the chat width rules assume).

#include <QList>
#include <QString>
#include <QStringList>

namespace fonts {

inline QString textFamily()
{
    return QStringLiteral("Klee One");
}

inline QString chatFamily()
{
    return QStringLiteral("Sarasa Mono J");
}

// The family that draws the chat family.
inline QString chatFontFace()
{
    return QStringLiteral("Noto Sans Mono CJK JP");
}

// The font files the client ships (the build finds them in the system's font packages).
QStringList bundledFontFiles();

// A family the client draws with, and the Debian package that provides it.
struct FontFamily
{
    QString family;
    QString package;

    friend bool operator==(const FontFamily &, const FontFamily &) = default;
};

// The families the client draws with (the text family and the chat face).
QList<FontFamily> requiredFamilies();
// Those of them that are not among `knownFamilies`, in the order of requiredFamilies().
QList<FontFamily> missingAmong(const QStringList &knownFamilies);
// One line for standard error: which family is missing and which package provides it.
QString missingFontMessage(const FontFamily &missing);

// Loads the bundled fonts that the system does not already provide and maps the chat family
// onto its face. False when a family is still missing afterwards; the client then starts all
// the same (with a substitute face) and says on standard error which family is missing and
// which package provides it.
bool registerApplicationFonts();

}  // namespace fonts
