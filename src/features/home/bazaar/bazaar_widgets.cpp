/*
 * Builds and fills one bordered row for a bazaar listing. The constructor lays out empty labels
 * and, if asked, two buttons; present then supplies the texts, picks the button that applies and
 * connects its action. It can be called again to refresh the row in place, but object names are
 * set only at construction, so a row should stay with the same listing id.
 */
#include "features/home/bazaar/bazaar_widgets.h"

#include "features/home/bazaar/bazaar_rules.h"
#include "features/home/bazaar/bazaar_theme.h"
#include "features/home/kit/dialog_text.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/image_buttons.h"
#include "toolkit/text_label.h"
#include "toolkit/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace home {

namespace bz = theme::home::bazaar;

BazaarListingRow::BazaarListingRow(const BazaarListingModel &listing, bool withButtons,
                                   const QString &key)
    : m_seller(dialogText(QString(), bz::kLineSize, u"bazaar-listing-seller-"_s + listing.id)),
      m_quantity(dialogText(QString(), bz::kLineSize, u"bazaar-listing-quantity-"_s + listing.id)),
      m_price(dialogText(QString(), bz::kLineSize, u"bazaar-listing-price-"_s + listing.id)),
      m_status(dialogText(QString(), bz::kLineSize, u"bazaar-listing-status-"_s + listing.id))
{
    auto *line = new QHBoxLayout;
    line->setSpacing(bz::kRowGap);
    line->addWidget(m_seller, 1);
    line->addWidget(m_quantity);
    line->addWidget(m_price);
    // Installing this layout on the row makes the row the parent of the labels and buttons added
    // to it, including those in the nested line, so they are deleted with it.
    auto *column = new QVBoxLayout(this);
    const int pad = bz::kRowPadding;
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(bz::kRowGap / 2);
    column->addLayout(line);
    // One line: the row's height does not follow a wrapped line; the whole line is the
    // label's tooltip and accessible name.
    m_status->setMaxLines(1);
    m_status->setEllipsis(true);
    column->addWidget(m_status);
    if (withButtons) {
        // Both carry the listing's key; only the one that applies is shown.
        m_buy = new RichImageButton(bz::kItemsAsset.toString(), u"購入"_s, {},
                                    u"bazaar-purchase-listing-"_s + listing.id);
        m_withdraw = new RichImageButton(theme::home::kDialogCancelAsset.toString(), u"取り消し"_s,
                                         {}, u"bazaar-purchase-listing-"_s + listing.id);
        column->addWidget(m_buy, 0, Qt::AlignRight);
        column->addWidget(m_withdraw, 0, Qt::AlignRight);
    }
    // An empty key falls back to a name made from the listing id.
    setObjectName(key.isEmpty() ? u"bazaar-listing-"_s + listing.id : key);
}

void BazaarListingRow::present(const BazaarListingModel &listing, bool own, const Action &purchase,
                               const Action &withdraw)
{
    m_seller->setText(u"出品者："_s
                      + (listing.sellerName.isEmpty() ? u"不明"_s : listing.sellerName));
    m_quantity->setText(QString::number(listing.remainingQuantity) + u"個"_s);
    m_price->setText(u"束価格 "_s + formatSilver(listing.priceSilver));
    // Only equipment has a status line; other items hide the label, and its old text and tooltip
    // stay behind unseen.
    m_status->setVisible(listing.equipment.has_value());
    if (listing.equipment) {
        const QString status = bazaarEquipmentStatusLine(*listing.equipment);
        m_status->setText(status);
        m_status->setToolTip(status);
        m_status->setAccessibleName(status);
    }
    // A row built without buttons only displays the listing, so both actions are ignored.
    if (m_buy == nullptr)
        return;
    m_buy->setVisible(!own);
    m_withdraw->setVisible(own);
    // The lambda below copies the listing and the action, since these references may be gone by
    // the time of a press. Setting it on every call makes the press carry the terms shown last; an
    // empty action does nothing.
    const Action &action = own ? withdraw : purchase;
    (own ? m_withdraw : m_buy)->setOnPressed([listing, action] {
        if (action)
            action(listing);
    });
}

void BazaarListingRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(theme::rgba(theme::kAppColors.outlineVariant), bz::kBorderWidth));
    // A one-pixel outline extends one pixel past the rectangle's width and height, so both are
    // reduced by 1; otherwise the right and bottom edges would be clipped.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace home
