#pragma once

// The numbers of the shop, buyback, bank and gold purchase dialogs.

#include "toolkit/theme.h"

#include <QStringView>

namespace theme::home::economy {

inline constexpr QStringView kShopHeadingAsset = u"assets/images/actions/subLocationMove.png";
inline constexpr QStringView kItemsAsset = u"assets/images/actions/items.png";
inline constexpr QStringView kGoldPurchaseAsset = u"assets/images/actions/goldPurchase.png";

// Shared by the shop, the buyback and the storage: the list area is as tall as the smaller of
// this and the fraction of the canvas height.
inline constexpr int kListMaxHeight = 720;
inline constexpr qreal kListHeightFactor = 0.72;

// The shop dialog.
namespace shop {
inline constexpr int kContentMaxWidth = 1040;
inline constexpr int kDialogMaxWidth = 1088;
inline constexpr int kButtonColumnWidth = 132;
inline constexpr int kHeaderGap = 16;
inline constexpr int kHeaderColumnGap = 18;
inline constexpr int kWideHeaderWidth = 768;
inline constexpr qreal kLineSize = 20;
inline constexpr qreal kHeadingMoneySize = 20;
inline constexpr int kPurchaseButtonGap = 6;
inline constexpr int kSectionGap = 8;
}  // namespace shop

// The product detail dialog.
namespace detail {
inline constexpr int kDialogMaxWidth = 1040;
inline constexpr int kColumnGap = 24;
inline constexpr int kColumnsMaxHeight = 600;
inline constexpr qreal kColumnsHeightFactor = 0.78;
inline constexpr qreal kRowSize = 22;
inline constexpr qreal kListRowSize = 20;
inline constexpr int kDescriptionLines = 3;
inline constexpr int kFashionImageHeight = 250;
inline constexpr int kFashionIconSize = 120;
inline constexpr int kFashionColumnGap = 12;
inline constexpr int kStampHeight = 92;
inline constexpr int kStampGap = 12;
inline constexpr int kBlockGap = 8;
}  // namespace detail

// The buyback dialog.
namespace buyback {
inline constexpr int kContentMaxWidth = 960;
inline constexpr int kDialogMaxWidth = 1040;
inline constexpr int kButtonGap = 6;
}  // namespace buyback

// The bank dialogs.
namespace bank {
inline constexpr int kTransferDialogMaxWidth = 688;
inline constexpr int kTransferBodyMaxWidth = 640;
inline constexpr int kTransferBodyMaxHeight = 520;
inline constexpr int kStorageDialogMaxWidth = 1088;
inline constexpr int kStorageBodyMaxWidth = 1040;
inline constexpr qreal kLineSize = 20;
inline constexpr int kLineGap = 6;
inline constexpr int kStepperGap = 6;
}  // namespace bank

// The gold purchase dialog.
namespace gold {
inline constexpr int kOptionGap = 8;
}  // namespace gold

}  // namespace theme::home::economy
