#pragma once

// The numbers of the character group: the scene's status panel, the status dialog with its
// tabs, the learned detail dialogs, the skills dialog and the target choice.

#include "toolkit/theme.h"

#include <QMargins>
#include <QStringView>

namespace theme::home::character {

inline constexpr QStringView kStatusDetailsAsset = u"assets/images/actions/statusDetails.png";
inline constexpr QStringView kSkillsAsset = u"assets/images/actions/skills.png";
inline constexpr QStringView kLogicAsset = u"assets/images/actions/logic.png";
inline constexpr QStringView kCraftAsset = u"assets/images/actions/craft.png";
inline constexpr QStringView kCharacterImageAsset = u"assets/images/actions/characterImage.png";
inline constexpr QStringView kSelectionMarkAsset = u"assets/images/actions/dialogRefresh.png";

// The scene's status panel.
namespace panel {
inline constexpr qreal kTextSize = 18;
inline constexpr qreal kAvatarSize = 68;
inline constexpr int kAvatarGap = 8;
inline constexpr qreal kNameSize = 24;
inline constexpr qreal kTitleSize = 18;
inline constexpr int kTitleGap = 6;
inline constexpr int kHalvesGap = 8;
inline constexpr int kValuesGap = 8;
inline constexpr int kRowGap = 4;
}  // namespace panel

// The detail row of the status tabs and the learned details.
namespace detailRow {
inline constexpr qreal kFontSize = 20;
inline constexpr int kLabelWidth = 130;
inline constexpr int kVerticalPadding = 3;
}  // namespace detailRow

// The status dialog.
namespace status {
inline constexpr int kMaxWidth = 948;
inline constexpr int kContentWidth = 900;
inline constexpr int kContentHeight = 560;
inline constexpr qreal kBodySize = 20;
inline constexpr int kTabGap = 8;
inline constexpr int kActionGap = 10;
// The ability tab.
inline constexpr int kCurrencyGap = 12;
inline constexpr qreal kHeadingSize = 22;
inline constexpr int kHeadingGap = 8;
inline constexpr int kSectionGap = 8;
inline constexpr int kColumnGap = 12;
inline constexpr int kBaseLabelWidth = 180;
inline constexpr qreal kBaseFontSize = 24;
inline constexpr int kBaseVerticalPadding = 6;
inline constexpr int kAllocateButtonSize = 48;
// The title selector.
inline constexpr int kTitleFieldHeight = 76;
inline constexpr qreal kTitleLabelSize = 16;
inline constexpr qreal kTitleItemSize = 20;
inline constexpr QMargins kTitleFieldPadding{14, 8, 14, 8};
inline constexpr qreal kTitleFieldRadius = 6;
inline constexpr int kTitleMenuWidth = 480;
// The learned tab.
inline constexpr qreal kLearnedRowTitleSize = 22;
inline constexpr qreal kLearnedRowSubtitleSize = 18;
inline constexpr qreal kEmptyStateSize = 18;
inline constexpr int kEmptyStateTop = 12;
// The image tab.
inline constexpr int kImageTileWidth = 96;
inline constexpr int kIconCarouselHeight = 104;
inline constexpr int kIconTileSize = 88;
inline constexpr int kEditorGap = 12;
inline constexpr int kEditorTextGap = 8;
inline constexpr int kSwatchRadius = 20;
inline constexpr int kSwatchSpacing = 10;
inline constexpr int kSwatchMarkSize = 24;
inline constexpr QRgb kDarkMark = 0xDE000000;
inline constexpr QRgb kLightMark = 0xFFFFFFFF;
inline constexpr int kSaveButtonHeight = 46;
inline constexpr int kSaveButtonIconSize = 28;
}  // namespace status

// The learned detail dialog.
namespace learnedDetail {
inline constexpr int kMaxWidth = 760;
inline constexpr int kContentWidth = 680;
inline constexpr int kContentHeight = 520;
inline constexpr qreal kTextSize = 20;
inline constexpr qreal kEyebrowSize = 18;
}  // namespace learnedDetail

// The skills dialog and the target choice.
namespace skills {
inline constexpr int kMaxWidth = 1040;
inline constexpr int kContentWidth = 960;
inline constexpr int kContentHeight = 520;
inline constexpr qreal kIntroSize = 20;
inline constexpr int kIntroGap = 8;
inline constexpr qreal kCpSize = 24;
inline constexpr int kCpGap = 12;
inline constexpr qreal kHeadingSize = 26;
inline constexpr int kHeadingGap = 4;
inline constexpr qreal kCardTitleSize = 26;
inline constexpr qreal kCardSubtitleSize = 24;
inline constexpr qreal kReasonSize = 24;
inline constexpr int kUseButtonHeight = 46;
inline constexpr int kUseButtonIconSize = 28;
inline constexpr QMargins kUseAreaPadding{16, 0, 16, 10};
inline constexpr int kTargetMaxWidth = 500;
inline constexpr int kTargetContentHeight = 460;
inline constexpr qreal kTargetTextSize = 24;
inline constexpr int kTargetGap = 8;
}  // namespace skills

}  // namespace theme::home::character
