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
inline constexpr int kSelectionTwoColumnWidth = 960;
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
inline constexpr QRgb kSuccessFill = 0xFFDCEAF4;
inline constexpr QRgb kSuccessBorder = 0xFF5B8EAF;
inline constexpr QRgb kSuccessText = 0xFF092036;
inline constexpr QRgb kErrorFill = 0xFFEAD4D4;
inline constexpr QRgb kErrorBorder = 0xFFB35C5C;
inline constexpr QRgb kErrorText = 0xFF3A0B0B;
}  // namespace toast

// The home page's animations and timers.
namespace page {
inline constexpr qint64 kConnectionRotationMs = 2000;
inline constexpr qint64 kSceneTransitionMs = 180;
inline constexpr qint64 kBattleFlashMs = 180;
inline constexpr qint64 kBattleActionEffectMs = 60;
inline constexpr qint64 kBattleShakeMs = 180;
inline constexpr qint64 kDeathFlashMs = 180;
// Reports and inquiries are reloaded this often while the game screen is shown.
inline constexpr qint64 kMessageRefreshMs = 30000;
}  // namespace page

// The battle windows of the scene pane and the chest and collection entry dialogs.
namespace battleWindows {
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
inline constexpr qreal kStatusFillOpacity = 0.2;
inline constexpr qreal kStatusBorderOpacity = 0.68;
inline constexpr qreal kStatusRadius = 12;
inline constexpr QMargins kStatusPadding{8, 2, 8, 2};
inline constexpr qreal kStatusTextSize = 18;
// The log lines.
inline constexpr qreal kLogTextSize = 20;
inline constexpr int kLogMaxLines = 2;
// The close action row and its button.
inline constexpr int kCloseRowHeight = 42;
inline constexpr int kCloseBottom = 4;
inline constexpr int kCloseButtonHeight = 38;
inline constexpr int kCloseIconSize = 36;
// The return button of the message window.
inline constexpr int kReturnButtonHeight = 46;
inline constexpr int kReturnIconSize = 28;
inline constexpr QStringView kReturnAsset = u"assets/images/actions/subLocationMove.png";
// The status window.
inline constexpr QMargins kStatusWindowPadding{18, 12, 18, 12};
inline constexpr qreal kStatusWindowTextSize = 18;
inline constexpr QStringView kMonsterIconAsset = u"assets/images/actions/monster.png";
inline constexpr int kMonsterIconSize = 24;
inline constexpr int kMonsterIconGap = 8;
inline constexpr qreal kEnemyNameSize = 24;
inline constexpr int kMeterGap = 6;
inline constexpr int kEffectsGap = 4;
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

// The chest and collection entry dialogs.
inline constexpr qreal kEntryTextSize = 22;
inline constexpr int kEntryMaxWidth = 560;
inline constexpr int kEntryMaxHeight = 520;
inline constexpr int kEntryImageSize = 160;
inline constexpr int kEntryImageGap = 16;
inline constexpr int kEntrySectionGap = 8;
inline constexpr int kEntryStatusGap = 16;
inline constexpr int kEntryButtonHeight = 46;
inline constexpr int kEntryButtonIconSize = 28;
inline constexpr int kEntryActionGap = 10;
inline constexpr int kEntryProgressHeight = 4;
inline constexpr qint64 kEntryProgressCycleMs = 1400;
inline constexpr QStringView kEntryHeadingAsset = u"assets/images/actions/items.png";
inline constexpr QStringView kChestAsset = u"assets/images/actions/chest.png";
}  // namespace battleWindows

// The scene: the background and its veil, the split between scene and chat, the scene pane's
// layers, windows and menus, and the location travel screen.
namespace scene {
// Shown when no background picture can be had.
inline constexpr QRgb kBackgroundFallback = 0xFF1B263D;
// The veil over the background: #090D1A, alpha 0x25 at the top, none at 46 %, 0x30 at the
// bottom.
inline constexpr QRgb kVeilColor = 0xFF090D1A;
inline constexpr int kVeilTopAlpha = 0x25;
inline constexpr qreal kVeilClearAt = 0.46;
inline constexpr int kVeilBottomAlpha = 0x30;
// Wide screens show scene and chat side by side (7:4, 4 apart), narrow ones stacked (3:2).
inline constexpr int kWideBreakpoint = ::theme::canvas::kWideBreakpoint;
inline constexpr int kWideSceneFlex = 7;
inline constexpr int kWideChatFlex = 4;
inline constexpr int kWideGap = 4;
inline constexpr int kNarrowSceneFlex = 3;
inline constexpr int kNarrowChatFlex = 2;
// The chat pane's insets inside its wrapper: top, right, bottom.
inline constexpr int kChatInsetTop = 8;
inline constexpr int kChatInsetRight = 4;
inline constexpr int kChatInsetBottom = 8;
inline constexpr qreal kPaneRadius = 12;
// Message windows are this high, the taller one from this pane height on; store, bazaar and
// finished-battle windows are taller by the extra.
inline constexpr int kWindowHeightSmall = 160;
inline constexpr int kWindowHeightLarge = 190;
inline constexpr int kWindowHeightBreakpoint = 420;
inline constexpr int kWindowExtra = 50;
// The NPC picture's height is the pane height less these.
inline constexpr int kNpcPictureTopReserve = 126;
inline constexpr int kNpcPictureBottomReserve = 154;
// The player's character: a box from (91, 236) reaching 18 below the pane, 0.46 of its width;
// the picture scaled 1.5 about its bottom centre and moved 140 down.
inline constexpr int kCharacterLeft = 91;
inline constexpr int kCharacterTop = 236;
inline constexpr int kCharacterBelowBottom = 18;
inline constexpr qreal kCharacterWidthFactor = 0.46;
inline constexpr qreal kCharacterScale = 1.5;
inline constexpr int kCharacterDrop = 140;
// The NPC: 115 from the left, 5 from the right, standing on the bottom, scaled 1.35.
inline constexpr int kNpcLeft = 115;
inline constexpr int kNpcRight = 5;
inline constexpr qreal kNpcScale = 1.35;
// The monster layer's insets: left, top, right, bottom.
inline constexpr QMargins kMonsterInsets{8, 128, 8, 154};
// The monster stands lower by this fraction of the pane height.
inline constexpr qreal kMonsterBaseDrop = 0.1;
// Clamps of the enemy's display values.
inline constexpr qreal kEnemyScaleMin = 0.25;
inline constexpr qreal kEnemyScaleMax = 3.0;
inline constexpr qreal kEnemyOffsetLimit = 1.0;
inline constexpr qreal kEnemyAuraMax = 5.0;
// The status column: 8 from the top; 11 and 5 from the sides without a battle, 8 and 8 with.
inline constexpr int kStatusTop = 8;
inline constexpr int kStatusLeft = 11;
inline constexpr int kStatusRight = 5;
inline constexpr int kBattleInset = 8;
inline constexpr int kQuickActionsGap = 4;
inline constexpr int kQuickActionsWidth = 92;
inline constexpr int kQuickActionsSpacing = 8;
inline constexpr int kQuickActionsPadding = 8;
// The battle windows: 8 from the sides and the bottom, 4 apart.
inline constexpr int kBattleWindowGap = 4;
// The NPC message window: 115 from the left, 5 from the right, 112 above the bottom.
inline constexpr int kNpcWindowLeft = 115;
inline constexpr int kNpcWindowRight = 5;
inline constexpr int kNpcWindowBottom = 112;
// The menus: 11 from the left, 5 from the right, 6 above the bottom.
inline constexpr int kMenusLeft = 11;
inline constexpr int kMenusRight = 5;
inline constexpr int kMenusBottom = 6;
inline constexpr int kMenusSpacing = 4;
inline constexpr int kActionBarPadding = 8;
// The menu card: black at 72 % with a white border at 28 %, and a soft shadow.
inline constexpr qreal kCardRadius = 16;
inline constexpr qreal kCardOpacity = 0.72;
inline constexpr qreal kCardBorderOpacity = 0.28;
inline constexpr qreal kCardShadowOpacity = 0.28;
inline constexpr qreal kCardShadowDown = 6;
inline constexpr qreal kCardShadowBlur = 18;
// The request button.
inline constexpr int kRequestButtonHeight = 38;
inline constexpr int kRequestIconSize = 28;
// Icons of the action bar and the quick actions.
inline constexpr QStringView kLocationMoveAsset = u"assets/images/actions/locationMove.png";
inline constexpr QStringView kSubLocationMoveAsset = u"assets/images/actions/subLocationMove.png";
inline constexpr QStringView kItemsAsset = u"assets/images/actions/items.png";
inline constexpr QStringView kSkillsAsset = u"assets/images/actions/skills.png";
inline constexpr QStringView kLogicAsset = u"assets/images/actions/logic.png";
inline constexpr QStringView kCraftAsset = u"assets/images/actions/craft.png";
inline constexpr QStringView kQuestAsset = u"assets/images/actions/quest.png";
inline constexpr QStringView kStatusDetailsAsset = u"assets/images/actions/statusDetails.png";
inline constexpr QStringView kGoldPurchaseAsset = u"assets/images/actions/goldPurchase.png";
inline constexpr QStringView kFriendLinkAsset = u"assets/images/actions/friendLink.png";
inline constexpr QStringView kReputationAsset = u"assets/images/actions/reputation.png";
inline constexpr QStringView kSettingsAsset = u"assets/images/actions/settings.png";
}  // namespace scene

// The location travel screen: black, with a framed surface of the travel picture and label.
namespace travelScreen {
inline constexpr int kMargin = 24;
inline constexpr int kMaxWidth = 760;
inline constexpr qreal kMaxHeightFactor = 0.82;
inline constexpr int kPadding = 20;
inline constexpr int kImageMaxWidth = 720;
inline constexpr qreal kImageMaxHeightFactor = 0.54;
inline constexpr qreal kImageAspect = 1.5;  // 3:2
inline constexpr int kLabelGap = 12;
inline constexpr qreal kLabelSize = 28;
inline constexpr qreal kLabelLetterSpacing = 2;
}  // namespace travelScreen

// The location and sub-location selectors and the location travel.
namespace travel {
// The travel screen stands this long before the location change is asked for.
inline constexpr qint64 kTravelMs = 10000;
inline constexpr QStringView kLocationMoveAsset = u"assets/images/actions/locationMove.png";
inline constexpr QStringView kSubLocationMoveAsset = u"assets/images/actions/subLocationMove.png";
inline constexpr QStringView kStatusDetailsAsset = u"assets/images/actions/statusDetails.png";
inline constexpr QStringView kCurrentLocationAsset = u"assets/images/actions/currentLocation.png";
// The target icon when the catalog has none for the target or its type.
inline constexpr QStringView kOtherTargetIconAsset = u"assets/images/locationIcons/other.png";
// The sub-location selector.
inline constexpr int kSelectorMaxWidth = 1040;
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

// The battle presentation: effects, the hit that lands, flashes and the battle clock.
namespace battle {
// A spell's effect runs longer than a hit's (page::kBattleActionEffectMs).
inline constexpr qint64 kMagicEffectMs = 240;
// A spell's hit lands this long after the action, after its effect has faded.
inline constexpr qint64 kMagicImpactDelayMs = 500;
// The battle clock ticks once a second, so the elapsed time shown advances.
inline constexpr qint64 kBattleClockMs = 1000;
// The element flash starts at this opacity and fades to nothing.
inline constexpr qreal kFlashOpacity = 0.24;
// The death flash: red pulses up to this opacity, three of them, then the defeat goes on.
inline constexpr QRgb kDeathFlashColor = 0xFFF44336;
inline constexpr qreal kDeathFlashOpacity = 0.82;
inline constexpr int kDeathFlashPulses = 3;
}  // namespace battle

}  // namespace theme::home
