#pragma once

// The numbers of the trade dialog and the requests dialog.

#include "toolkit/theme.h"

#include <QStringView>

namespace theme::home::trade {

inline constexpr QStringView kItemsAsset = u"assets/images/actions/items.png";
inline constexpr QStringView kFriendLinkAsset = u"assets/images/actions/friendLink.png";
inline constexpr QStringView kCharacterImageAsset = u"assets/images/actions/characterImage.png";
inline constexpr QStringView kDialogCancelAsset = u"assets/images/actions/dialogCancel.png";

// The trade dialog.
namespace dialog {
inline constexpr int kWidth = 960;
inline constexpr int kMaxWidth = 1040;
inline constexpr int kActionGap = 10;
// From this content width the offer controls stand right of the cards.
inline constexpr int kWideContentWidth = 760;
inline constexpr int kWideColumnGap = 16;
inline constexpr int kNarrowGap = 12;
inline constexpr int kCardGap = 8;
inline constexpr int kLineGap = 8;
inline constexpr int kCardPadding = 12;
inline constexpr int kCardLineGap = 4;
inline constexpr int kControlGap = 8;
inline constexpr int kOptionGap = 4;
inline constexpr qreal kLineSize = 20;
inline constexpr qreal kCaptionSize = 16;
}  // namespace dialog

// The requests dialog.
namespace requests {
inline constexpr int kWidth = 576;
inline constexpr int kMaxWidth = 624;
inline constexpr int kContentMaxWidth = 576;
inline constexpr int kContentMaxHeight = 420;
inline constexpr int kFaceSize = 56;
inline constexpr int kFaceGap = 12;
// Below this card width the buttons stand under the face and the name.
inline constexpr int kWideCardWidth = 500;
inline constexpr int kStackedGap = 8;
inline constexpr int kButtonGap = 4;
inline constexpr int kSectionGap = 8;
inline constexpr int kCardPadding = 10;
}  // namespace requests

}  // namespace theme::home::trade
