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
inline constexpr int kDetailLabelWidth = 120;
inline constexpr int kDetailRowPadding = 3;

// The product dialog: two columns 5 : 7, at most this high.
namespace product {
inline constexpr int kContentWidth = 960;
inline constexpr int kDialogMaxWidth = 1040;
inline constexpr int kContentMaxHeight = 520;
inline constexpr int kColumnGap = 24;
inline constexpr int kDetailsStretch = 5;
inline constexpr int kListingsStretch = 7;
}  // namespace product

}  // namespace theme::home::bazaar
