#pragma once

// The shop's buyback: every held stack of an item the shop buys, in the order of the shop's
// buyback list, with the price paid per item and the buttons that sell one or ten. A sale is
// GameClient::sellShopItem; the dialog follows the session's market, character and inventory
// domains, so a sold-out stack leaves the list while it stays open.

#include "features/game/data/character_model.h"
#include "features/game/data/inventory_models.h"
#include "features/game/data/market_models.h"
#include "features/home/kit/dialog_kit.h"

#include <functional>
#include <optional>

namespace home {

class DialogContext;

// Opens the buyback of the client's current shop; nothing without a shop or while the screen
// is not shown.
void showBuybackDialog(DialogContext &context);

struct BuybackInputs
{
    ShopModel shop;
    std::optional<CharacterModel> character;
    QList<InventoryItemModel> inventory;
};

class ShopBuybackDialog : public FramedDialog
{
    Q_OBJECT

public:
    using Sell = std::function<void(const ShopProductModel &, const InventoryItemModel &, qint64)>;

    explicit ShopBuybackDialog(Sell onSell, QWidget *parent = nullptr);

    void setInputs(const BuybackInputs &inputs);

private:
    Sell m_onSell;
    QWidget *m_listArea;
    QWidget *m_empty;
    CardColumn *m_rows;
};

}  // namespace home
