#pragma once

// The numbers of the trade, requests and bazaar dialogs.

#include "toolkit/theme.h"

#include <QStringView>

namespace theme::home::bazaar {

inline constexpr QStringView kBazaarAsset = u"assets/images/locationIcons/bazaar.png";
inline constexpr QStringView kItemsAsset = u"assets/images/actions/items.png";
inline constexpr QStringView kRefreshAsset = u"assets/images/actions/dialogRefresh.png";

inline constexpr qreal kLineSize = 20;
inline constexpr qreal kListHeightFactor = 0.72;
inline constexpr int kRowGap = 8;
inline constexpr int kRowPadding = 8;
inline constexpr int kBorderWidth = 1;

// The product dialog: two columns 5 : 7, at most this high.
namespace product {
inline constexpr int kContentWidth = 960;
inline constexpr int kDialogMaxWidth = 1040;
inline constexpr int kContentMaxHeight = 520;
inline constexpr int kColumnGap = 24;
inline constexpr int kDetailsStretch = 5;
inline constexpr int kListingsStretch = 7;
}  // namespace product

// The listing editor: the listings and the inputs side by side, 7 : 5.
namespace listing {
inline constexpr int kListingsStretch = 7;
inline constexpr int kInputsStretch = 5;
inline constexpr int kQuantityDigits = 2;
inline constexpr int kPriceDigits = 6;
inline constexpr int kEditorGap = 16;
}  // namespace listing

// The proceeds: one column of sales, at most this wide.
namespace proceeds {
inline constexpr int kDialogMaxWidth = 640;
inline constexpr int kContentWidth = 560;
}  // namespace proceeds

// The purchase history: one column, at most this wide.
namespace history {
inline constexpr int kDialogMaxWidth = 640;
inline constexpr int kContentWidth = 560;
}  // namespace history

}  // namespace theme::home::bazaar
