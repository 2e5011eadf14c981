#pragma once

// The NPC shop: the products of the current sub-location's shop with their prices, short
// details and the purchase buttons the character can afford; a tap on a product opens its
// detail dialog in two columns (overview, then the status blocks of its payloads) with the
// same buttons. A purchase is GameClient::purchaseShopItem; the shop follows the session's
// market and character domains, so new money shows while it stays open.

#include "features/game/data/character_model.h"
#include "features/game/data/market_models.h"
#include "features/home/kit/dialog_kit.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace toolkit {
class TextLabel;
}

namespace home {

class DialogContext;
class TwoColumnList;

// Opens the shop of the client's current sub-location, or the bank's silver transfer for a
// bank; nothing without a shop or while the screen is not shown.
void showShopDialog(DialogContext &context);

using ShopPurchase = std::function<void(const ShopProductModel &, const QString &currency)>;

// The shop as it is shown: the shop and the character (none: no money, no buttons).
struct ShopInputs
{
    ShopModel shop;
    std::optional<CharacterModel> character;
};

class ShopDialog : public FramedDialog
{
    Q_OBJECT

public:
    // `onPurchase` buys a product in a currency ("gold" or "silver").
    explicit ShopDialog(ShopPurchase onPurchase, QWidget *parent = nullptr);

    void setInputs(const ShopInputs &inputs);
    const std::optional<ShopInputs> &inputs() const { return m_inputs; }
    // The product card of an item id (none when not listed).
    QWidget *productCard(const QString &itemId) const;
    // Opens the detail dialog of a product above the shop.
    void showProductDetails(const ShopProductModel &product);

private:
    ShopDialog(ShopPurchase onPurchase, toolkit::TextLabel *money, QWidget *parent);

    std::optional<ShopInputs> m_inputs;
    ShopPurchase m_onPurchase;
    toolkit::TextLabel *m_money;
    toolkit::TextLabel *m_name;
    QWidget *m_listArea;
    QWidget *m_empty;
    TwoColumnList *m_list;
};

class ShopProductDetailDialog : public FramedDialog
{
    Q_OBJECT

public:
    // `onPurchase` receives the currency; the dialog closes itself after it.
    ShopProductDetailDialog(const ShopProductModel &product,
                            const std::optional<CharacterModel> &character,
                            std::function<void(const QString &)> onPurchase,
                            QWidget *parent = nullptr);
};

}  // namespace home
