/*
 * Runs the gold purchase as a chain of callbacks: the dialog closes with an amount, the client
 * turns the amount into a checkout address, and the platform's opener shows that page. The screen
 * that started it may go away between any two steps, so each callback holds it through a QPointer
 * and stops when it is gone or no longer shown.
 */
#include "features/home/economy/gold_purchase_dialog.h"

#include "features/home/economy/economy_rules.h"
#include "features/home/economy/economy_theme.h"
#include "features/home/economy/economy_widgets.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/dialog_text.h"
#include "features/home/kit/image_buttons.h"
#include "platform/platform_registry.h"
#include "platform/services.h"
#include "toolkit/navigator.h"
#include "toolkit/text_label.h"

#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace home {

namespace ec = theme::home::economy;

namespace {

QWidget *goldOptions(QWidget *dialog)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ec::gold::kOptionGap);
    column->addWidget(dialogText(u"購入するゴールド額を選択してください"_s, ec::shop::kLineSize));
    // The buttons reach the dialog through a guarded pointer, so a press after its destruction
    // does nothing.
    const QPointer<QWidget> self(dialog);
    for (const qint64 amount : goldPurchaseAmounts()) {
        column->addWidget(
            new RichImageButton(
                ec::kGoldPurchaseAsset.toString(), QString::number(amount) + u"G"_s,
                [self, amount] {
                    if (!self) {
                        return;
                    }
                    if (toolkit::Navigator *navigator = toolkit::Navigator::of(self)) {
                        // The result is stored as a qint64, the type showGoldPurchaseDialog names
                        // in showDialog<qint64>; the two must stay the same.
                        navigator->pop(QVariant::fromValue(amount));
                    }
                },
                u"gold-purchase-option-"_s + QString::number(amount)),
            0, Qt::AlignLeft);
    }
    return content;
}

}  // namespace

GoldPurchaseDialog::GoldPurchaseDialog(QWidget *parent)
    : FramedDialog(new DialogHeading(u"ゴールド購入"_s, ec::kGoldPurchaseAsset.toString()), nullptr,
                   {}, {.closable = true, .scroll = true, .key = u"gold-purchase-dialog"_s}, parent)
{
    // The options need the dialog itself to find its navigator, so they are set here and the base
    // class is given no content.
    setContent(goldOptions(this), true);
    setAccessibleName(u"ゴールド購入"_s);
}

void openCheckoutPage(DialogContext &context, const QUrl &address)
{
    platform::PlatformRegistry *platform = context.platform();
    // A missing platform or opener counts as a failure to open and leads to the same message as an
    // opener that reports failure.
    platform::UrlOpener *opener = platform ? platform->urlOpener() : nullptr;
    // The page opens only through the platform's opener, which takes web addresses alone;
    // nothing is handed to a command line.
    if (opener == nullptr || !opener->open(address)) {
        context.client().showError(u"決済ページを開けませんでした"_s);
    }
}

void showGoldPurchaseDialog(DialogContext &context)
{
    const QPointer<DialogContext> screen(&context);
    context.showDialog<qint64>(
        new GoldPurchaseDialog, [screen](const std::optional<qint64> &amount) {
            // The amount is empty when the dialog was closed without a choice; no checkout session
            // is requested then.
            if (!amount || !screen || !screen->isShown()) {
                return;
            }
            screen->client().createGoldCheckoutSession(
                *amount, screen, [screen](const std::optional<QUrl> &address) {
                    // Without an address there is no page to open, and the chain ends here.
                    if (!address || !screen || !screen->isShown()) {
                        return;
                    }
                    platform::PlatformRegistry *platform = screen->platform();
                    platform::UrlOpener *opener = platform ? platform->urlOpener() : nullptr;
                    // The page opens only through the platform's opener, which takes web addresses
                    // alone; nothing is handed to a command line.
                    if (opener == nullptr || !opener->open(*address)) {
                        screen->client().showError(u"決済ページを開けませんでした"_s);
                    }
                });
        });
}

}  // namespace home
