#pragma once

// The numbers of the world group: the travel selectors, the region and dungeon maps, and the
// chest and collection entry dialogs.

#include "toolkit/theme.h"

#include <QStringView>

namespace theme::home {

// The location and sub-location selectors.
namespace travel {
inline constexpr QStringView kLocationMoveAsset = u"assets/images/actions/locationMove.png";
inline constexpr QStringView kSubLocationMoveAsset = u"assets/images/actions/subLocationMove.png";
inline constexpr QStringView kStatusDetailsAsset = u"assets/images/actions/statusDetails.png";
inline constexpr QStringView kCurrentLocationAsset = u"assets/images/actions/currentLocation.png";
// The target icon when the catalog has none for the target or its type.
inline constexpr QStringView kOtherTargetIconAsset = u"assets/images/locationIcons/other.png";
// The sub-location selector.
inline constexpr int kSelectorMaxWidth = ::theme::dialog::kWideWidth;
inline constexpr qreal kCardTitleSize = 28;
inline constexpr qreal kCardSubtitleSize = 20;
// The current-location and cancel icons at the end of a target card.
inline constexpr int kTrailingIconSize = 24;
}  // namespace travel

// The region map and the dungeon map.
namespace map {
inline constexpr int kDialogMaxWidth = 768;
// The content may use this factor of the canvas height, less the dialog's own rows.
inline constexpr qreal kAvailableHeightFactor = 0.86;
inline constexpr qreal kAvailableHeightReduction = 92;
inline constexpr qreal kMaxMapWidth = 720;
// Width over height of the map pictures.
inline constexpr qreal kAspectRatio = 1.5;
// Below the region name band, and around the dungeon map.
inline constexpr qreal kMapGap = 4;
inline constexpr qreal kCornerRadius = 10;
// The band above the region map with the displayed region's name.
inline constexpr int kRegionBandHeight = 44;
inline constexpr qreal kRegionNameSize = 36;
inline constexpr int kRegionNameRaise = 8;
inline constexpr QRgb kLabelText = 0xFFFFF8E7;
// The veil over the region picture: transparent at the top, black at this alpha below.
inline constexpr QRgb kRegionVeilBottom = 0x22000000;
// The region arrows.
inline constexpr int kArrowSize = 48;
inline constexpr int kArrowGlyphSize = 28;
inline constexpr int kArrowInset = 4;
inline constexpr QRgb kArrowGlyph = 0xFFFFE082;
inline constexpr QRgb kArrowFill = 0xEE18324A;
inline constexpr QRgb kArrowEdge = 0xFF8FD3FF;
inline constexpr qreal kArrowEdgeWidth = 1;
// The scheme's secondary colour: the fill of every marker but the current location's.
inline constexpr QRgb kSecondary = 0xFFE2C0A4;
// Markers: the circle, its ring and inner icon, the gap to the label.
inline constexpr int kMarkerSize = 50;
inline constexpr qreal kMarkerRingWidth = 2;
inline constexpr int kMarkerIconSize = 28;
inline constexpr int kMarkerLabelGap = 4;
inline constexpr QRgb kMarkerShadow = 0x66000000;
inline constexpr qreal kMarkerShadowOffset = 2;
inline constexpr qreal kRegionDisabledOpacity = 0.5;
inline constexpr qreal kDungeonDisabledOpacity = 0.62;
// A marker's top stands this far above its point; one location is raised further.
inline constexpr qreal kMarkerPointRaise = 28;
inline constexpr qreal kBelgaForestRaise = 50;
// The name labels.
inline constexpr qreal kLabelTextSize = 24;
inline constexpr int kLabelSidePadding = 8;
inline constexpr int kLabelVerticalPadding = 3;
inline constexpr int kLabelBorderWidth = 1;
inline constexpr QRgb kLabelFill = 0xE61A2230;
inline constexpr QRgb kLabelBorder = 0xFFD9A441;
inline constexpr qreal kLabelRadius = 10;
inline constexpr QRgb kLabelShadow = 0x55000000;
inline constexpr qreal kLabelShadowOffset = 1.5;
// Points of locations the server places nowhere: a row across the middle of the map.
inline constexpr qreal kSpreadLeft = 0.2;
inline constexpr qreal kSpreadWidth = 0.6;
inline constexpr qreal kSpreadY = 0.5;
// Labels of a region map are moved apart in steps of this size, never above kLabelMinTop.
inline constexpr qreal kLabelMinTop = 54;
inline constexpr qreal kLabelStep = 4;
inline constexpr qreal kLabelCollisionPad = 4;
// A label moves at most this far to keep off other markers (and its marker off other labels).
inline constexpr qreal kLabelClearReach = 48;
// The dungeon map.
inline constexpr QRgb kDungeonVeil = 0x260D1620;
inline constexpr qreal kDungeonColumnWidthFactor = 0.78;
// Connectors are compact from this many floors on.
inline constexpr int kCompactConnectorFloors = 3;
inline constexpr qreal kConnectorHeight = 42;
inline constexpr qreal kCompactConnectorHeight = 20;
inline constexpr qreal kConnectorLineWidth = 3;
inline constexpr qreal kConnectorGlyphSize = 20;
inline constexpr qreal kCompactConnectorGlyphSize = 16;
inline constexpr QRgb kConnector = 0xFFD9A441;
inline constexpr qreal kFloorChevronSize = 32;
inline constexpr int kFloorNodeVerticalPadding = 4;
inline constexpr qreal kFloorNodeRadius = 10;
}  // namespace map

// The chest and collection entry dialogs.
namespace resourceEntry {
inline constexpr qreal kTextSize = 22;
inline constexpr int kMaxWidth = 560;
inline constexpr int kMaxHeight = 520;
inline constexpr int kImageSize = 160;
inline constexpr int kImageGap = 16;
inline constexpr int kSectionGap = 8;
inline constexpr int kStatusGap = 16;
inline constexpr int kButtonHeight = 46;
inline constexpr int kButtonIconSize = 28;
inline constexpr int kActionGap = 10;
inline constexpr QStringView kHeadingAsset = u"assets/images/actions/items.png";
inline constexpr QStringView kChestAsset = u"assets/images/actions/chest.png";
}  // namespace resourceEntry

}  // namespace theme::home
