#pragma once

// The small views of the trade and bazaar dialogs: text lines in their styles (the divider and
// the detail rows are the kit's, kit/product_details.h).

#include "features/game/data/market_models.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace toolkit {
class TextLabel;
}

namespace home {
class RichImageButton;
}

namespace home {

// One listing in a bordered box: "出品者：" and the seller, the remaining quantity and the
// bundle price on one line, the equipment's status line under it, and (in the product dialog)
// the purchase button, or for an own listing the withdrawal button. The texts are keyed by the
// listing id; the row is updated in place.
class BazaarListingRow final : public QWidget
{
    Q_OBJECT

public:
    using Action = std::function<void(const BazaarListingModel &)>;

    BazaarListingRow(const BazaarListingModel &listing, bool withButtons,
                     const QString &key = QString());

    void present(const BazaarListingModel &listing, bool own, const Action &purchase = {},
                 const Action &withdraw = {});

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    toolkit::TextLabel *m_seller;
    toolkit::TextLabel *m_quantity;
    toolkit::TextLabel *m_price;
    toolkit::TextLabel *m_status;
    RichImageButton *m_buy = nullptr;
    RichImageButton *m_withdraw = nullptr;
};

}  // namespace home
