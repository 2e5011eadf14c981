#pragma once

// The small views the shop, buyback and bank dialogs share: text lines in their styles and the
// purchase buttons of a product (the divider and the detail row are the kit's, shared with the
// bazaar).

#include "features/game/data/character_model.h"
#include "features/game/data/market_models.h"
#include "features/home/kit/product_details.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace toolkit {
class TextLabel;
}

namespace home {

// A dialog heading's title: the title in the heading's style and a note beside it (the money).
QWidget *economyHeadingTitle(const QString &title, toolkit::TextLabel *note);

// The purchase buttons of a product that the character can afford: "S購入" then "G購入";
// none without a character. Keys: prefix + "-silver-" / "-gold-" + item id, or the fixed keys
// of the detail dialog's prefix "shop-product-detail-purchase".
QList<QWidget *> shopPurchaseActions(const std::optional<CharacterModel> &character,
                                     const QString &keyPrefix,
                                     const std::function<void(const QString &)> &onPurchase,
                                     const ShopProductModel &product);

}  // namespace home
