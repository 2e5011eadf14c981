#pragma once

// The client's fonts: "Klee One" for all text, and the chat family "Sarasa Mono J", which is
// served by "Noto Sans Mono CJK JP" (full-width characters twice as wide as half-width ones,
// as the chat width rules assume).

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

// Loads the bundled fonts that the system does not already provide and maps the chat family
// onto its face. False when a family is still missing afterwards.
bool registerApplicationFonts();

}  // namespace fonts
