#pragma once

// The numbers of the crafting group: the craft dialog and its execution dialog.

#include "toolkit/theme.h"

#include <QStringView>

namespace theme::home::crafting {

inline constexpr QStringView kCraftAsset = u"assets/images/actions/craft.png";
// Both dialogs are as wide as the two-column card list.
inline constexpr int kDialogWidth = ::theme::dialog::kTwoColumnWidth;
// The content's height: the dialog's share of the canvas less its heading and padding.
inline constexpr int kContentHeight = 470;
inline constexpr qreal kStepTitleSize = 24;
inline constexpr int kStepTitleGap = 10;
inline constexpr qreal kCardTitleSize = 24;
inline constexpr qreal kCardSubtitleSize = 18;

// The execution layout: the overview on the left, the materials on the right.
inline constexpr int kColumnGap = 16;
inline constexpr int kOverviewStretch = 5;
inline constexpr int kMaterialsStretch = 6;
inline constexpr qreal kSectionHeadingSize = 24;
inline constexpr qreal kBodySize = 19;
inline constexpr int kLineGap = 6;
inline constexpr int kSectionGap = 12;
inline constexpr int kFieldGap = 14;
inline constexpr int kFieldPadding = 8;
inline constexpr qreal kFieldRadius = 10;
inline constexpr QRgb kFieldFill = 0x33FFFFFF;
inline constexpr int kStartButtonGap = 10;

// The quantity rows.
inline constexpr int kQuantityButtonSize = 34;
inline constexpr int kQuantityGlyphSize = 64;
inline constexpr int kQuantityGlyphStroke = 8;
inline constexpr int kQuantityWidth = 40;
inline constexpr int kRowGap = 4;

}  // namespace theme::home::crafting
