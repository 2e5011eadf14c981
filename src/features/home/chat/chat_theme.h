#pragma once

// The numbers of the chat group: the chat pane, its lines, the stamp button and the pickers.

#include "features/home/kit/home_theme.h"
#include "toolkit/theme.h"

#include <QMargins>
#include <QStringView>

namespace theme::home::chat {

inline constexpr QStringView kChatAsset = ::theme::home::kChatIconAsset;
inline constexpr QStringView kFriendLinkAsset = u"assets/images/actions/friendLink.png";
inline constexpr QStringView kItemsAsset = u"assets/images/actions/items.png";

// The pane.
inline constexpr qreal kPaneRadius = 12;
inline constexpr QMargins kPanePadding{14, 10, 14, 10};
inline constexpr int kSectionGap = 6;
// The channel tabs: 18 px labels, a 12 px unread dot.
inline constexpr qreal kTabLabelSize = 18;
inline constexpr int kTabHeight = 32;
// The title row.
inline constexpr int kTitleIconSize = 24;
inline constexpr int kTitleIconGap = 8;
inline constexpr qreal kTitleSize = 22;
inline constexpr qreal kAudienceSize = 18;
inline constexpr qreal kSubLocationSize = 16;
// The input row: the width when unbounded, the stamp button's least width, the largest gap
// and field width.
inline constexpr int kUnboundedWidth = 422;
inline constexpr int kStampButtonMinWidth = 56;
inline constexpr int kInputGap = 6;
inline constexpr int kInputMaxWidth = 360;
inline constexpr qreal kInputTextSize = 22;
inline constexpr QMargins kInputPadding{8, 6, 8, 6};
inline constexpr QRgb kInputFill = 0xE6101418;
inline constexpr qreal kInputRadius = 8;
// The message list.
inline constexpr int kLineSpacing = 8;
inline constexpr qreal kEmptyTextSize = 18;
// The channel's button under the list.
inline constexpr int kChannelButtonHeight = 40;
inline constexpr int kChannelButtonIconSize = 24;
inline constexpr qreal kChannelButtonLabelSize = 18;
// The connection indicator: a 36 px sync mark turning once in 2 s.
inline constexpr int kIndicatorSize = 36;
inline constexpr QRgb kConnectedColor = 0xFF66BB6A;
inline constexpr QRgb kConnectingColor = 0xFFFFB300;
inline constexpr QRgb kDisconnectedColor = 0xFFEF5350;

// One line.
namespace line {
inline constexpr int kColumnGap = 10;
inline constexpr int kFaceTop = 10;
inline constexpr qreal kFaceSize = 68;
inline constexpr int kTimeGap = 4;
inline constexpr qreal kTimeSize = 14;
inline constexpr qreal kNameSize = 18;
inline constexpr int kLabelGap = 4;
inline constexpr QRgb kFaceFallback = 0xFF263238;
// The bubble.
inline constexpr qreal kBubbleRadius = 10;
inline constexpr QMargins kBubblePadding{12, 8, 12, 8};
inline constexpr QRgb kOwnBubble = 0xFF60472D;
inline constexpr QRgb kOtherBubble = 0xFF343A40;
inline constexpr qreal kBubbleTextSize = 20;
// A stamp in its line.
inline constexpr int kStampHeight = 84;
inline constexpr int kStampBoxWidth = 196;
}  // namespace line

// The stamp button beside the input.
namespace stampButton {
inline constexpr int kPictureSize = 38;
inline constexpr qreal kRadius = 8;
inline constexpr qreal kFillEnabled = 0.78;
inline constexpr qreal kFillDisabled = 0.35;
inline constexpr qreal kBorderEnabled = 0.55;
inline constexpr qreal kBorderDisabled = 0.2;
inline constexpr qreal kPictureDisabled = 0.35;
inline constexpr qint64 kAnimationMs = 160;
}  // namespace stampButton

// The stamp picker: 4 columns of 92 px cells, 8 between rows, 12 between columns.
namespace stampPicker {
inline constexpr int kColumns = 4;
inline constexpr int kCellHeight = 92;
inline constexpr int kRowGap = 8;
inline constexpr int kColumnGap = 12;
inline constexpr int kArtworkHeight = 76;
inline constexpr int kWidth = 960;
inline constexpr qreal kMaxHeightFactor = 0.82;
}  // namespace stampPicker

// The pickers' cards.
namespace pickers {
inline constexpr qreal kTitleSize = 24;
inline constexpr qreal kSubtitleSize = 18;
inline constexpr int kDescriptionLines = 2;
}  // namespace pickers

}  // namespace theme::home::chat
