#pragma once

// The numbers of the game screen and its dialogs: the dialog kit, the common controls, the
// client toast and the home page's animations. Every figure lives here once, under a name.

#include "toolkit/theme.h"

#include <QMargins>
#include <QRect>
#include <QStringView>

namespace theme::home {

// Asset paths of the kit.
inline constexpr QStringView kDialogCloseAsset = u"assets/images/actions/dialogClose.png";
inline constexpr QStringView kDialogCancelAsset = u"assets/images/actions/dialogCancel.png";
inline constexpr QStringView kPanelFrameAsset = u"assets/images/ui/panelFrame.png";
inline constexpr QStringView kChatIconAsset = u"assets/images/actions/chat.png";
inline constexpr QStringView kGoldCoinAsset = u"assets/images/ui/goldCoin.png";
inline constexpr QStringView kSilverCoinAsset = u"assets/images/ui/silverCoin.png";
inline constexpr QStringView kCharacterImageAsset = u"assets/images/actions/characterImage.png";

// The framed surface: black at 72 % under the nine-slice panel frame.
namespace surface {
inline constexpr QRgb kBackdrop = 0xFF000000;
inline constexpr qreal kBackdropOpacity = 0.72;
// The frame picture's centre slice, in picture pixels: from (8, 8) to (376, 248).
inline constexpr QRect kFrameCentre{8, 8, 368, 240};
// Picture pixels per logical pixel.
inline constexpr qreal kFrameScale = 4.0;
inline constexpr QMargins kScenePanelPadding{20, 14, 20, 14};
}  // namespace surface

// The framed dialog.
namespace dialog {
inline constexpr QMargins kPadding{24, 14, 24, 26};
// Room right of the heading for the corner buttons, and the space below it.
inline constexpr int kHeadingRight = 68;
inline constexpr int kHeadingBelow = 10;
inline constexpr int kDefaultActionGap = 10;
inline constexpr qreal kHeadingFontSize = 28;
inline constexpr int kHeadingIconSize = 28;
inline constexpr int kHeadingIconGap = 10;
// Text inside a game dialog is drawn at this factor of the ambient scale.
inline constexpr qreal kTextScale = 0.88;
// Default size limits (the toolkit's dialog defaults).
inline constexpr int kMaxWidth = ::theme::dialog::kMaxWidth;
inline constexpr qreal kMaxHeightFactor = ::theme::dialog::kMaxHeightFactor;
// The selection dialog's content.
inline constexpr int kSelectionTwoColumnWidth = ::theme::dialog::kTwoColumnWidth;
inline constexpr int kSelectionSingleColumnWidth = 500;
inline constexpr qreal kSelectionHeightFactor = 0.8;
}  // namespace dialog

// Card lists.
namespace cards {
// Between cards, vertically and between the two columns.
inline constexpr int kSpacing = 8;
inline constexpr int kWideBreakpoint = ::theme::canvas::kWideBreakpoint;
inline constexpr int kCardMargin = 4;
inline constexpr qreal kCardRadius = 12;
inline constexpr int kChevronSize = 24;
inline constexpr int kChevronRightPadding = 6;
inline constexpr int kTileTitleGap = 16;
inline constexpr int kTileMinLeadingWidth = 40;
inline constexpr int kTileSubtitleGap = 4;
inline constexpr QMargins kTilePadding{16, 8, 16, 8};
inline constexpr int kCardIconBoxWidth = 32;
inline constexpr int kCardIconBoxHeight = 36;
inline constexpr int kCardIconSize = 32;
inline constexpr int kCardIconTop = 4;
inline constexpr int kShopProductIconWidth = 40;
}  // namespace cards

// The tab bar of tabbed dialogs.
namespace tabs {
inline constexpr qreal kLabelFontSize = 24;
inline constexpr int kTabHeight = 38;
inline constexpr QRgb kFrame = 0xFF4A3322;
inline constexpr QRgb kSelectedFrame = 0xFF5A3D25;
inline constexpr qreal kFrameStroke = 1.0;
inline constexpr qreal kSelectedFrameStroke = 1.5;
inline constexpr qreal kBarFillOpacity = 0.38;
inline constexpr qreal kSelectedFillOpacity = 0.24;
inline constexpr qreal kCornerRadius = 6;
}  // namespace tabs

// The CP gauge: pale red at 0, lilac at a third, light blue at two thirds, pale green at the
// top of the range.
namespace cpGauge {
inline constexpr qint64 kMaxValue = 2000;
inline constexpr QRgb kEmpty = 0xFFF59A9A;
inline constexpr QRgb kThird = 0xFFD3A1E1;
inline constexpr QRgb kTwoThirds = 0xFF91BFEA;
inline constexpr QRgb kFull = 0xFF98D39B;
}  // namespace cpGauge

// The three image buttons.
namespace buttons {
inline constexpr qint64 kAnimationMs = 160;
inline constexpr qreal kRadius = 8;
inline constexpr qreal kDisabledOpacity = 0.35;
inline constexpr qreal kGlowBlur = 12;
// The focus ring of the menu icon stands this far outside its picture.
inline constexpr qreal kFocusRingGap = 3;
// Dialog corner button: a 36 px image, 2 px inside the box, the box 2 px inside the button.
inline constexpr int kDialogImageSize = 36;
inline constexpr int kDialogInnerPadding = 2;
inline constexpr int kDialogOuterPadding = 2;
inline constexpr qreal kDialogPressedScale = 0.9;
inline constexpr qreal kDialogHoverScale = 1.08;
inline constexpr qreal kDialogGlowOpacity = 0.7;
// Framed button with icon and label.
inline constexpr int kRichHeight = 46;
inline constexpr int kRichIconSize = 28;
inline constexpr int kRichIconGap = 6;
inline constexpr int kRichSidePadding = 8;
inline constexpr qreal kRichPressedScale = 0.95;
inline constexpr qreal kRichHoverScale = 1.02;
inline constexpr qreal kRichGlowOpacity = 0.5;
inline constexpr qreal kRichFillGlowing = 0.92;
inline constexpr qreal kRichFillEnabled = 0.78;
inline constexpr qreal kRichFillDisabled = 0.35;
inline constexpr qreal kRichBorderGlowing = 0.95;
inline constexpr qreal kRichBorderEnabled = 0.55;
inline constexpr qreal kRichBorderDisabled = 0.2;
// Menu icon button of the action bar.
inline constexpr int kActionIconSize = 60;
inline constexpr int kActionLabelGap = 2;
inline constexpr int kActionPadding = 2;
inline constexpr qreal kActionLabelSize = 20;
inline constexpr qreal kActionPressedScale = 0.92;
inline constexpr qreal kActionHoverScale = 1.05;
inline constexpr qreal kActionGlowBlur = 14;
inline constexpr qreal kActionRestBlur = 7;
inline constexpr qreal kActionGlowOpacity = 0.9;
inline constexpr qreal kActionRestOpacity = 0.45;
inline constexpr qreal kActionShadowFactor = 0.7;
}  // namespace buttons

// The framed message window.
namespace messageWindow {
inline constexpr qreal kTextSize = 20;
inline constexpr int kActionBandHeight = 50;
inline constexpr int kActionBottom = 4;
inline constexpr int kActionSpacing = 6;
inline constexpr int kActionRunSpacing = 2;
inline constexpr QMargins kPadding{18, 14, 18, 14};
inline constexpr int kSpeakerIconSize = 20;
inline constexpr int kSpeakerGap = 6;
inline constexpr qreal kSpeakerTextSize = 22;
inline constexpr int kSpeakerBelow = 4;
inline constexpr int kLineSpacing = 2;
inline constexpr int kLineMaxLines = 2;
inline constexpr int kNextIndicatorSize = 22;
inline constexpr qint64 kScrollMs = 180;
// Offsets closer to the end than this count as at the end.
inline constexpr qreal kScrollTolerance = 0.5;
}  // namespace messageWindow

// The compact CP meter, the unread badge and the coins.
namespace meter {
inline constexpr int kGap = 2;
inline constexpr int kBarHeight = 3;
inline constexpr qreal kTrackOpacity = 0.24;
}  // namespace meter
namespace badge {
inline constexpr QRgb kColor = 0xFFE53935;
inline constexpr int kSize = 12;
}  // namespace badge
namespace coin {
inline constexpr int kSize = 16;
inline constexpr int kShiftDown = 2;
inline constexpr int kGap = 3;
}  // namespace coin

// The character profile card.
namespace profileCard {
inline constexpr int kColumnGap = 16;
inline constexpr int kLeftNumerator = 5;
inline constexpr int kLeftDenominator = 9;
inline constexpr int kLeftReduction = 20;
inline constexpr qreal kIconSize = 82;
inline constexpr qreal kTitleSize = 20;
inline constexpr qreal kNameSize = 24;
inline constexpr qreal kOwnLocationSize = 18;
inline constexpr int kImageGap = 16;
inline constexpr int kOwnImageWidth = 300;
inline constexpr int kOwnImageHeight = 405;
inline constexpr int kImageWidth = 220;
inline constexpr int kImageHeight = 297;
inline constexpr int kImageLeftPadding = 40;
inline constexpr qreal kCommentSize = 24;
inline constexpr int kCommentHeadingGap = 6;
inline constexpr int kCommentMaxLength = 200;
inline constexpr int kSaveGap = 12;
}  // namespace profileCard

// The player row of the social lists and the link stones' members.
namespace playerRow {
// The face shown for a player without one, and its background.
inline constexpr QStringView kDefaultImageId = u"male-starter-warrior";
inline constexpr QStringView kDefaultIconBackground = u"#263238";
inline constexpr qreal kIconSize = 56.0;
inline constexpr int kLineGap = 2;
inline constexpr int kTrailingGap = 12;
// The presence dot and word: bright green online, dim white offline (0xAARRGGBB).
inline constexpr int kPresenceDotSize = 8;
inline constexpr int kPresenceDotGap = 4;
inline constexpr QRgb kOnlineColor = 0xFF69F0AE;
inline constexpr QRgb kOfflineColor = 0x8CFFFFFF;
}  // namespace playerRow

// The battle's display pieces, shared by the battle windows and the status panel: the names
// in the log, the status badge's colours, the log lines, the effect badges, the context row.
namespace battleDisplay {
// The elements' colours; any other element is white.
inline constexpr QRgb kElementFire = 0xFFFF7043;
inline constexpr QRgb kElementWater = 0xFF42A5F5;
inline constexpr QRgb kElementEarth = 0xFF8D6E63;
inline constexpr QRgb kElementWind = 0xFF66BB6A;
inline constexpr QRgb kElementOther = 0xFFFFFFFF;
// Names in the battle log, by side.
inline constexpr QRgb kMonsterName = 0xFFF3B6B6;
inline constexpr QRgb kOwnCharacterName = 0xFFB7E4C7;
inline constexpr QRgb kOtherCharacterName = 0xFFB8DDF5;
// The status badge, by presentation status.
inline constexpr QRgb kStatusActive = 0xFF64B5F6;
inline constexpr QRgb kStatusVictory = 0xFF81C784;
inline constexpr QRgb kStatusDefeat = 0xFFE57373;
inline constexpr QRgb kStatusTimeout = 0xFFFFB74D;
inline constexpr QRgb kStatusLeft = 0xFFB0BEC5;
// The log lines.
inline constexpr qreal kLogTextSize = 20;
inline constexpr int kLogMaxLines = 2;
// Effect badges.
inline constexpr int kBadgeSpacing = 6;
inline constexpr int kBadgeRunSpacing = 4;
inline constexpr QMargins kBadgePadding{8, 2, 8, 2};
inline constexpr qreal kBadgeTextSize = 16;
inline constexpr qreal kBadgeFillOpacity = 0.18;
inline constexpr qreal kBadgeBorderOpacity = 0.52;
inline constexpr qreal kBadgeRadius = 8;
inline constexpr QRgb kPoisonBadge = 0xFFAB47BC;
// The battle context row.
inline constexpr qreal kContextTextSize = 18;
inline constexpr int kContextGap = 12;
// A battle without its own limit lasts at most this long.
inline constexpr qint64 kDefaultMaxDurationMs = 300000;
}  // namespace battleDisplay

// The toast of the client's messages, top right.
namespace toast {
inline constexpr qint64 kLifetimeMs = 6000;
// A toast that replaces a visible one appears this long after the old one vanished.
inline constexpr qint64 kReplaceDelayMs = 120;
inline constexpr int kInset = 16;
inline constexpr QMargins kPadding{12, 8, 12, 8};
inline constexpr qreal kRadius = 8;
inline constexpr qreal kElevation = 8;
inline constexpr qreal kTextSize = 20;
inline constexpr int kMaxLines = 2;
// Its colours: ::theme::toast.
}  // namespace toast

// The bar of a running action: a segment that runs from left to right over and over.
namespace progress {
inline constexpr int kHeight = 4;
inline constexpr qint64 kCycleMs = 1400;
inline constexpr qreal kSegmentFraction = 0.4;
inline constexpr qreal kTrackOpacity = 0.24;
}  // namespace progress

}  // namespace theme::home

// The digit-by-digit number editor (bank transfer, bazaar listing).
namespace theme::home::digitEditor {
inline constexpr int kButtonSize = 32;
inline constexpr int kGlyphSize = 20;
inline constexpr qreal kGlyphStroke = 2.5;
inline constexpr qreal kDigitFontSize = 30;
inline constexpr int kColumnWidth = 36;
inline constexpr int kColumnGap = 4;
inline constexpr int kRowGap = 2;
}  // namespace theme::home::digitEditor
