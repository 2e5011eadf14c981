#pragma once

// The buyer's side of the bazaar: the product dialog with the item's details and all its
// listings, and the purchase confirmation. A confirmed purchase is sent only when the listing
// still stands in the client's bazaar state as it was shown; a listing that has gone or
// changed price or quantity is not bought, and its new terms are shown instead.

#include "features/game/data/market_models.h"
#include "features/home/kit/dialog_kit.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace home {

class DialogContext;

// The product dialog of one product (a listing, or one made from a history row); nothing
// without bazaar state or while the screen is not shown.
void showBazaarProductDialog(DialogContext &context, const BazaarListingModel &product);

// Asks to buy the whole listing; on yes, buys it if its terms still stand.
void showBazaarPurchaseConfirmation(DialogContext &context, const BazaarListingModel &listing);

// What a yes does: the listing is looked up again in the current bazaar state; unchanged, it is
// bought with `purchase`; changed, the confirmation asks again with the new terms; gone, the
// player is told so.
void confirmBazaarPurchase(DialogContext &context, const BazaarListingModel &shown,
                           const std::function<void(const BazaarListingModel &)> &purchase);

struct BazaarProductInputs
{
    QList<BazaarListingModel> listings;
    QString ownPlayerId;
};

class BazaarProductDialog : public FramedDialog
{
    Q_OBJECT

public:
    using ListingAction = std::function<void(const BazaarListingModel &)>;

    BazaarProductDialog(const BazaarListingModel &product, ListingAction onPurchase,
                        ListingAction onWithdraw, QWidget *parent = nullptr);

    void setInputs(const BazaarProductInputs &inputs);

private:
    ListingAction m_onPurchase;
    ListingAction m_onWithdraw;
    CardColumn *m_rows;
    QWidget *m_empty;
};

}  // namespace home
