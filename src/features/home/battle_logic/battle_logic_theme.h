#pragma once

// The numbers of the battle-logic group: the list of logic sets, the rule editor with its
// columns and choosers, and the value inputs of conditions.

#include "toolkit/theme.h"

#include <QStringView>

namespace theme::home::battleLogic {

inline constexpr QStringView kLogicAsset = u"assets/images/actions/logic.png";
inline constexpr QStringView kDeleteAsset = u"assets/images/actions/delete.png";

// A logic set's limits: sets per character, rules the editor adds to a set.
inline constexpr int kMaxLogicSets = 4;
inline constexpr int kMaxRules = 16;

// The list of sets.
namespace list {
inline constexpr int kMaxWidth = 768;
inline constexpr int kContentWidth = 720;
inline constexpr int kContentHeight = 416;
inline constexpr qreal kCountSize = 22;
inline constexpr qreal kHintSize = 18;
inline constexpr qreal kInUseSize = 20;
inline constexpr int kInUseGap = 8;
inline constexpr int kAddHeight = 46;
inline constexpr int kAddIconSize = 28;
inline constexpr int kDuplicateHeight = 44;
inline constexpr int kDuplicateIconSize = 20;
inline constexpr qreal kDuplicateLabelSize = 18;
inline constexpr int kRadioSize = 22;
}  // namespace list

// The rule editor.
namespace editor {
inline constexpr int kMaxWidth = 1088;
inline constexpr int kContentWidth = 1040;
inline constexpr int kContentHeight = 500;
inline constexpr int kColumnGap = 18;
inline constexpr int kNameGap = 10;
inline constexpr int kAddHeight = 46;
inline constexpr int kButtonHeight = 38;
inline constexpr int kButtonIconSize = 24;
inline constexpr int kFallbackGap = 8;
inline constexpr int kDescriptionGap = 12;
inline constexpr qreal kDescriptionSize = 16;
inline constexpr qreal kCardTitleSize = 22;
inline constexpr qreal kErrorSize = 16;
inline constexpr int kCardPadding = 10;
// The delete question.
inline constexpr int kQuestionMaxWidth = 720;
inline constexpr int kQuestionActionGap = 24;
}  // namespace editor

// One rule's expandable tile.
namespace rule {
inline constexpr qreal kPrioritySize = 20;
inline constexpr qreal kEnabledSize = 16;
inline constexpr int kColumnGap = 10;
inline constexpr int kControlGap = 8;
inline constexpr int kArrowButtonSize = 32;
inline constexpr int kSwitchWidth = 44;
inline constexpr int kSwitchHeight = 24;
inline constexpr QMargins kPadding{10, 6, 10, 10};
}  // namespace rule

// The drop-down choosers and the value inputs.
namespace chooser {
inline constexpr qreal kTextSize = 24;
inline constexpr qreal kLabelSize = 14;
inline constexpr int kHeight = 56;
inline constexpr int kSidePadding = 10;
inline constexpr int kArrowSize = 20;
inline constexpr int kItemHeight = 44;
inline constexpr int kMenuGap = 4;
inline constexpr int kMenuMaxRows = 7;
inline constexpr qreal kRadius = 6;
inline constexpr int kStepButtonSize = 36;
}  // namespace chooser

}  // namespace theme::home::battleLogic
