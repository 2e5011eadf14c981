#pragma once

// The gold purchase: the player picks one of the fixed amounts, the client asks the server
// for a hosted checkout page of that amount, and the page opens in the default browser
// through the platform's URL opener. The payment itself is the page's: nothing waits for it.

#include "features/home/kit/dialog_kit.h"

#include <QUrl>

namespace home {

class DialogContext;

// Opens the amounts; a choice closes the dialog and runs the checkout. Failures end in one
// client message (the toast).
void showGoldPurchaseDialog(DialogContext &context);

// Opens the checkout page through the platform's URL opener; when it reports no success, the
// client's message says the page could not be opened.
void openCheckoutPage(DialogContext &context, const QUrl &address);

// The amounts, each closing the dialog with its amount (a qint64); the corner close closes it
// without one.
class GoldPurchaseDialog : public FramedDialog
{
    Q_OBJECT

public:
    explicit GoldPurchaseDialog(QWidget *parent = nullptr);
};

}  // namespace home
