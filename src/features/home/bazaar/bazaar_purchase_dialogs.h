#pragma once

// The buyer's side of the bazaar: the product dialog with the item's details and all its
// listings, and the purchase confirmation. A confirmed purchase is sent only when the listing
// still stands in the client's bazaar state as it was shown; a listing that has gone or
// changed price or quantity is not bought, and its new terms are shown instead.

#include "features/game/data/market_models.h"
#include "features/home/kit/dialog_kit.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace toolkit {
class DropDown;
}

namespace home {

class DialogContext;

// The purchase dialog: the free-word search and the products of the client's bazaar state;
// nothing without bazaar state or while the screen is not shown.
void showBazaarPurchaseDialog(DialogContext &context);

// The product dialog of one product (a listing, or one made from a history row); nothing
// without bazaar state or while the screen is not shown.
void showBazaarProductDialog(DialogContext &context, const BazaarListingModel &product);

// The purchase history of one item; nothing without bazaar state or while the screen is not
// shown. The title names the item as the history or the listings name it, else `itemName`.
void showBazaarPurchaseHistoryDialog(DialogContext &context, const QString &itemId,
                                     const QString &itemName);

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

class BazaarPurchaseDialog : public FramedDialog
{
    Q_OBJECT

public:
    using Search = std::function<void(const QString &)>;
    using Open = std::function<void(const BazaarListingModel &)>;

    // `searchText` is the game screen's free word, which outlives the dialog.
    BazaarPurchaseDialog(QString *searchText, Search onSearch, Search onCategory, Open onOpen,
                         QWidget *parent = nullptr);

    // None: the bazaar state has gone. `category` is the one the client last sent.
    void setBazaar(const std::optional<BazaarModel> &bazaar, const QString &category);

private:
    Open m_onOpen;
    toolkit::DropDown *m_category;
    QHash<QString, BazaarListingModel> m_shown;
    QWidget *m_content;
    QWidget *m_missing;
    QWidget *m_empty;
    QWidget *m_list;
    TwoColumnList *m_products;
};

class BazaarProductDialog : public FramedDialog
{
    Q_OBJECT

public:
    using ListingAction = std::function<void(const BazaarListingModel &)>;

    BazaarProductDialog(const BazaarListingModel &product, ListingAction onPurchase,
                        ListingAction onWithdraw, std::function<void()> onHistory,
                        QWidget *parent = nullptr);

    void setInputs(const BazaarProductInputs &inputs);

private:
    ListingAction m_onPurchase;
    ListingAction m_onWithdraw;
    CardColumn *m_rows;
    QWidget *m_empty;
};

class BazaarPurchaseHistoryDialog : public FramedDialog
{
    Q_OBJECT

public:
    explicit BazaarPurchaseHistoryDialog(const QString &titleName, QWidget *parent = nullptr);

    // "<name>の購入履歴".
    static QString historyTitle(const QString &itemName);
    void setInputs(const QString &titleName, const QList<BazaarPurchaseHistoryModel> &rows);

private:
    QString m_titleName;
    CardColumn *m_rows;
    QWidget *m_list;
    QWidget *m_empty;
};

}  // namespace home
