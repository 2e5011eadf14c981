#pragma once

// The numbers of the items group: the inventory, the item details, the equipment selection
// and the repair dialog.

#include "toolkit/theme.h"

#include <QMargins>
#include <QStringView>

namespace theme::home::items {

inline constexpr QStringView kItemsAsset = u"assets/images/actions/items.png";
inline constexpr QStringView kUseAsset = u"assets/images/actions/statusDetails.png";
inline constexpr QStringView kChangeAsset = u"assets/images/actions/statusDetails.png";
inline constexpr QStringView kFashionAsset = u"assets/images/actions/characterImage.png";
inline constexpr QStringView kRepairAsset = u"assets/images/actions/craft.png";
inline constexpr QStringView kDeleteAsset = u"assets/images/actions/delete.png";

// The inventory and the repair dialog list their cards in two columns.
inline constexpr int kWideDialogWidth = ::theme::dialog::kTwoColumnWidth;
// The item details and the equipment selection.
inline constexpr int kDetailDialogWidth = 600;

// Texts of the cards and of the detail lines.
inline constexpr qreal kCardTitleSize = 24;
inline constexpr qreal kCardTextSize = 18;
inline constexpr qreal kDetailTextSize = 20;
inline constexpr qreal kSectionTitleSize = 22;
// The trailing quantity of an item row.
inline constexpr qreal kQuantitySize = 22;

// Between the sections of a dialog's body, and inside a card.
inline constexpr int kSectionGap = 10;
inline constexpr int kLineGap = 4;
inline constexpr QMargins kCardPadding{14, 10, 14, 10};

// The change and repair buttons of the cards, and the offer's buttons.
inline constexpr int kCardButtonHeight = 40;
inline constexpr int kCardButtonIconSize = 24;
inline constexpr qreal kCardButtonTextSize = 18;

// The check mark of the worn piece's card.
inline constexpr qreal kCheckStroke = 3;

// The heading's money in the repair dialog.
inline constexpr qreal kHeadingMoneySize = 20;

}  // namespace theme::home::items
