/*
 * Builds the widgets the economy dialogs have in common: a heading title with a note beside it,
 * and the buttons that buy a shop product. shopPurchaseCurrencies decides which currencies get a
 * button and in what order; the loop here turns each one into a button that hands its currency
 * back to the caller.
 */
#include "features/home/economy/economy_widgets.h"

#include "features/home/economy/economy_rules.h"
#include "features/home/economy/economy_theme.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/image_buttons.h"
#include "toolkit/text_label.h"

#include <QHBoxLayout>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace home {

namespace ec = theme::home::economy;

namespace {

QColor onSurface()
{
    return theme::rgba(theme::kAppColors.onSurface);
}

}  // namespace

// The layout takes the note into the returned box, so the caller may keep its pointer to update
// the text but must not delete it.
QWidget *economyHeadingTitle(const QString &title, toolkit::TextLabel *note)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ec::shop::kHeaderGap);
    auto *text = new toolkit::TextLabel(title);
    text->setStyle(theme::textStyleAt(theme::TextRole::titleLarge,
                                      theme::home::dialog::kHeadingFontSize, onSurface()));
    row->addWidget(text);
    row->addWidget(note, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return box;
}

QList<QWidget *> shopPurchaseActions(const std::optional<CharacterModel> &character,
                                     const QString &keyPrefix,
                                     const std::function<void(const QString &)> &onPurchase,
                                     const ShopProductModel &product)
{
    // An item "x1" gives "shop-purchase-silver-x1" in a list, where several products need distinct
    // keys; the detail dialog shows one product, so its key ends at the currency.
    const bool fixedKeys = keyPrefix == u"shop-product-detail-purchase"_s;
    QList<QWidget *> buttons;
    for (const QString &currency : shopPurchaseCurrencies(character, product)) {
        const bool gold = currency == u"gold"_s;
        const QString key =
            keyPrefix + u"-"_s + currency + (fixedKeys ? QString() : u"-"_s + product.itemId);
        // Each handler holds its own copy of onPurchase, since the caller's function may be a
        // temporary that is gone before the click.
        buttons << new RichImageButton(
            gold ? ec::kGoldPurchaseAsset.toString() : ec::kItemsAsset.toString(),
            gold ? u"G購入"_s : u"S購入"_s, [onPurchase, currency] { onPurchase(currency); }, key);
    }
    return buttons;
}

}  // namespace home
