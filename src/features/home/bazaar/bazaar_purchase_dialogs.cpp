#include "features/home/bazaar/bazaar_purchase_dialogs.h"

#include "features/game/application/game_client.h"
#include "features/home/bazaar/bazaar_rules.h"
#include "features/home/bazaar/bazaar_theme.h"
#include "features/home/bazaar/bazaar_widgets.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/display_helpers.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/kit/question_dialog.h"
#include "features/home/kit/session_binding.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text_field.h"
#include "toolkit/text_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace home {

namespace bz = theme::home::bazaar;

namespace {

// A listing of the product dialog: seller, quantity and bundle price on one line, the
// equipment's status line, and the purchase (or, for an own listing, withdrawal) button.
class ListingRowView final : public QWidget
{
public:
    explicit ListingRowView(const BazaarListingModel &listing)
        : m_seller(bazaarText(QString(), bz::kLineSize, u"bazaar-listing-seller-"_s + listing.id)),
          m_quantity(
              bazaarText(QString(), bz::kLineSize, u"bazaar-listing-quantity-"_s + listing.id)),
          m_price(bazaarText(QString(), bz::kLineSize, u"bazaar-listing-price-"_s + listing.id)),
          m_status(bazaarText(QString(), bz::kLineSize, u"bazaar-listing-status-"_s + listing.id)),
          m_buy(new RichImageButton(bz::kItemsAsset.toString(), u"購入"_s, {},
                                    u"bazaar-purchase-listing-"_s + listing.id)),
          m_withdraw(new RichImageButton(theme::home::kDialogCancelAsset.toString(), u"取り消し"_s,
                                         {}, u"bazaar-purchase-listing-"_s + listing.id))
    {
        auto *line = new QHBoxLayout;
        line->setSpacing(bz::kRowGap);
        line->addWidget(m_seller, 1);
        line->addWidget(m_quantity);
        line->addWidget(m_price);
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
        column->addWidget(m_buy, 0, Qt::AlignRight);
        column->addWidget(m_withdraw, 0, Qt::AlignRight);
        setObjectName(u"bazaar-listing-"_s + listing.id);
    }

    void present(const BazaarListingModel &listing, bool own,
                 const BazaarProductDialog::ListingAction &purchase,
                 const BazaarProductDialog::ListingAction &withdraw)
    {
        m_seller->setText(u"出品者："_s
                          + (listing.sellerName.isEmpty() ? u"不明"_s : listing.sellerName));
        m_quantity->setText(QString::number(listing.remainingQuantity) + u"個"_s);
        m_price->setText(u"束価格 "_s + formatSilver(listing.priceSilver));
        m_status->setVisible(listing.equipment.has_value());
        if (listing.equipment) {
            const QString status = bazaarEquipmentStatusLine(*listing.equipment);
            m_status->setText(status);
            m_status->setToolTip(status);
            m_status->setAccessibleName(status);
        }
        // Both carry the listing's key; only the one that applies is shown.
        m_buy->setVisible(!own);
        m_withdraw->setVisible(own);
        const BazaarProductDialog::ListingAction &action = own ? withdraw : purchase;
        (own ? m_withdraw : m_buy)->setOnPressed([listing, action] {
            if (action)
                action(listing);
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QPen(theme::rgba(theme::kAppColors.outlineVariant), bz::kBorderWidth));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    toolkit::TextLabel *m_seller;
    toolkit::TextLabel *m_quantity;
    toolkit::TextLabel *m_price;
    toolkit::TextLabel *m_status;
    RichImageButton *m_buy;
    RichImageButton *m_withdraw;
};

// A product of the purchase dialog: icon, name, kind and counts, and the chevron.
class ProductCardView final : public ListCard
{
public:
    ProductCardView(const BazaarListingModel &product, std::function<void()> onTap)
        : ListCard(
            buildTile(product, std::move(onTap)), true,
            {.key = u"bazaar-product-card-"_s + product.itemId, .centerTrailingChevron = true})
    {
    }

    void present(const BazaarModel &bazaar, const BazaarListingModel &product)
    {
        const ListTileParts &parts = listTile()->parts();
        static_cast<toolkit::TextLabel *>(parts.title)->setText(product.itemName);
        static_cast<toolkit::TextLabel *>(parts.subtitle)
            ->setText(bazaarProductSubtitle(bazaar, product));
        setAccessibleName(product.itemName);
    }

private:
    static QWidget *buildTile(const BazaarListingModel &product, std::function<void()> onTap)
    {
        ListTileParts parts;
        const QString category = product.equipment ? product.equipment->category : QString();
        const QString slot = product.equipment ? (product.equipment->artisanSlot.isEmpty()
                                                      ? product.equipment->slot
                                                      : product.equipment->artisanSlot)
                                               : QString();
        parts.leading = buildDialogCardIcon(shopProductIconAsset(product.itemKind, category, slot));
        parts.title = ListTile::titleText(product.itemName);
        parts.subtitle = ListTile::subtitleText(QString());
        parts.onTap = std::move(onTap);
        parts.key = u"bazaar-product-"_s + product.itemId;
        return new ListTile(parts);
    }
};

QWidget *productDetails(const BazaarListingModel &product)
{
    auto *details = new QWidget;
    details->setObjectName(u"bazaar-product-details"_s);
    auto *column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bazaarTitle(product.itemName));
    if (!product.description.isEmpty())
        column->addWidget(bazaarDetailRow(u"説明"_s, product.description));
    column->addWidget(bazaarDetailRow(u"種別"_s, product.itemKind.isEmpty()
                                                     ? u"商品"_s
                                                     : inventoryItemKindLabel(product.itemKind)));
    if (product.equipment) {
        column->addWidget(new BazaarDivider);
        column->addWidget(bazaarDetailRow(u"属性"_s, elementLabel(product.equipment->element)));
    }
    if (product.learning) {
        column->addWidget(new BazaarDivider);
        column->addWidget(bazaarDetailRow(u"習得対象"_s, product.learning->name));
    }
    column->addStretch(1);
    return details;
}

}  // namespace

BazaarPurchaseDialog::BazaarPurchaseDialog(QString *searchText, Search onSearch, Open onOpen,
                                           QWidget *parent)
    : FramedDialog(new DialogHeading(u"バザーで購入"_s, bz::kBazaarAsset.toString()), nullptr, {},
                   {.maxWidth = bz::product::kDialogMaxWidth,
                    .actionGap = 10,
                    .closable = true,
                    .key = u"bazaar-purchase-dialog"_s},
                   parent),
      m_onOpen(std::move(onOpen))
{
    auto *frame = new QWidget;
    frame->setFixedSize(bz::product::kContentWidth,
                        std::min(bz::product::kContentMaxHeight,
                                 int(theme::canvas::kHeight * bz::kListHeightFactor)));
    auto *frameColumn = new QVBoxLayout(frame);
    frameColumn->setContentsMargins(0, 0, 0, 0);
    m_missing = bazaarText(u"バザー情報を取得できませんでした。"_s, bz::kLineSize);
    frameColumn->addWidget(m_missing, 1, Qt::AlignCenter);

    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(bz::kRowGap);
    auto *search = new QHBoxLayout;
    auto *query = new toolkit::TextField;
    query->setObjectName(u"bazaar-purchase-query-field"_s);
    query->setLabel(u"フリーワード"_s);
    query->setAccessibleName(u"フリーワード"_s);
    query->setText(*searchText);
    connect(query, &toolkit::TextField::textChanged, this,
            [searchText](const QString &text) { *searchText = text; });
    connect(query, &toolkit::TextField::returnPressed, this,
            [query, onSearch] { onSearch(query->text()); });
    search->addWidget(query, 1);
    search->addWidget(new DialogImageButton(
        bz::kRefreshAsset.toString(), u"検索"_s, [query, onSearch] { onSearch(query->text()); },
        u"bazaar-purchase-search-icon"_s));
    column->addLayout(search);
    column->addWidget(new BazaarDivider);
    column->addWidget(bazaarSmallTitle(u"商品一覧"_s));
    m_products = new TwoColumnList({}, true);
    m_list = new ScrolledContent(m_products);
    m_list->setObjectName(u"bazaar-purchase-product-list"_s);
    column->addWidget(m_list, 1);
    m_empty = bazaarText(u"該当する商品はありません。"_s, bz::kLineSize);
    column->addWidget(m_empty, 1, Qt::AlignTop);
    frameColumn->addWidget(m_content, 1);
    setContent(frame);

    auto *close = new DialogImageButton(
        theme::home::kDialogCloseAsset.toString(), u"閉じる"_s,
        [this] { removeGameDialogRoute(this); }, u"bazaar-purchase-dialog-close"_s);
    setDialogActions({close});
    setAccessibleName(u"バザーで購入"_s);
}

void BazaarPurchaseDialog::setBazaar(const std::optional<BazaarModel> &bazaar)
{
    m_missing->setVisible(!bazaar);
    m_content->setVisible(bazaar.has_value());
    const QList<BazaarListingModel> products =
        bazaar ? bazaarProductsFor(*bazaar) : QList<BazaarListingModel>();
    m_shown.clear();
    for (const BazaarListingModel &p : products)
        m_shown.insert(p.itemId, p);
    m_empty->setVisible(products.isEmpty());
    m_list->setVisible(!products.isEmpty());
    m_products->sync(
        products, [](const BazaarListingModel &p) { return p.itemId; },
        [this](const BazaarListingModel &p) {
            const QString itemId = p.itemId;
            return new ProductCardView(p, [this, itemId] {
                // The product as the dialog shows it now.
                const auto shown = m_shown.constFind(itemId);
                if (shown != m_shown.cend() && m_onOpen)
                    m_onOpen(*shown);
            });
        },
        [&](QWidget &card, const BazaarListingModel &p) {
            static_cast<ProductCardView &>(card).present(*bazaar, p);
        });
}

void showBazaarPurchaseDialog(DialogContext &context)
{
    GameClient &client = context.client();
    if (!context.isShown() || !client.bazaar())
        return;
    DialogContext *owner = &context;
    const QPointer<GameClient> session(&client);
    auto *dialog = new BazaarPurchaseDialog(
        &context.memory().bazaarSearch.text,
        [session](const QString &query) {
            if (session)
                session->syncBazaar(session->bazaarCategory(), query);
        },
        [owner](const BazaarListingModel &product) { showBazaarProductDialog(*owner, product); });
    SessionBinding::bind(dialog, context, {GameDomain::market},
                         [dialog, &client] { dialog->setBazaar(client.bazaar()); });
    context.showDialog(dialog);
}

BazaarProductDialog::BazaarProductDialog(const BazaarListingModel &product,
                                         ListingAction onPurchase, ListingAction onWithdraw,
                                         QWidget *parent)
    : FramedDialog(new DialogHeading(product.itemName, bz::kItemsAsset.toString()), nullptr, {},
                   {.maxWidth = bz::product::kDialogMaxWidth,
                    .actionGap = 10,
                    .closable = true,
                    .key = u"bazaar-product-dialog"_s},
                   parent),
      m_onPurchase(std::move(onPurchase)),
      m_onWithdraw(std::move(onWithdraw))
{
    auto *content = new QWidget;
    content->setFixedSize(bz::product::kContentWidth, bz::product::kContentMaxHeight);
    auto *columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(bz::product::kColumnGap);

    auto *left = new QWidget;
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->addWidget(bazaarSmallTitle(u"商品詳細"_s));
    auto *detailScroll = new toolkit::ScrollView(Qt::Vertical);
    detailScroll->setContent(productDetails(product));
    leftColumn->addWidget(detailScroll, 1);
    columns->addWidget(left, bz::product::kDetailsStretch);

    auto *right = new QWidget;
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->addWidget(bazaarSmallTitle(u"出品リスト"_s));
    auto *scroll = new toolkit::ScrollView(Qt::Vertical);
    scroll->setObjectName(u"bazaar-product-listings"_s);
    m_rows = new CardColumn;
    scroll->setContent(m_rows);
    rightColumn->addWidget(scroll, 1);
    m_empty = bazaarText(u"現在出品はありません。"_s, bz::kLineSize);
    rightColumn->addWidget(m_empty, 1, Qt::AlignTop);
    columns->addWidget(right, bz::product::kListingsStretch);
    setContent(content);

    auto *close = new DialogImageButton(
        theme::home::kDialogCloseAsset.toString(), u"閉じる"_s,
        [this] { removeGameDialogRoute(this); }, u"bazaar-product-dialog-close"_s);
    setDialogActions({close});
    setAccessibleName(product.itemName);
}

void BazaarProductDialog::setInputs(const BazaarProductInputs &inputs)
{
    m_empty->setVisible(inputs.listings.isEmpty());
    m_rows->parentWidget()->setVisible(!inputs.listings.isEmpty());
    m_rows->sync(
        inputs.listings, [](const BazaarListingModel &l) { return l.id; },
        [](const BazaarListingModel &l) { return new ListingRowView(l); },
        [&](QWidget &view, const BazaarListingModel &l) {
            static_cast<ListingRowView &>(view).present(l, l.sellerPlayerId == inputs.ownPlayerId,
                                                        m_onPurchase, m_onWithdraw);
        });
}

void showBazaarProductDialog(DialogContext &context, const BazaarListingModel &product)
{
    GameClient &client = context.client();
    if (!context.isShown() || !client.bazaar())
        return;
    DialogContext *owner = &context;
    const QPointer<GameClient> session(&client);
    auto *dialog = new BazaarProductDialog(
        product,
        [owner](const BazaarListingModel &listing) {
            showBazaarPurchaseConfirmation(*owner, listing);
        },
        [session](const BazaarListingModel &listing) {
            if (session)
                session->cancelBazaarListing(listing);
        });
    const QString itemId = product.itemId;
    SessionBinding::bind(
        dialog, context, {GameDomain::market, GameDomain::character}, [dialog, &client, itemId] {
            dialog->setInputs({bazaarListingsOf(client.bazaar(), itemId), client.ownPlayerId()});
        });
    context.showDialog(dialog);
}

void showBazaarPurchaseConfirmation(DialogContext &context, const BazaarListingModel &listing)
{
    DialogContext *owner = &context;
    askQuestion(context,
                {.title = u"購入確認"_s,
                 .iconAssetPath = bz::kItemsAsset.toString(),
                 .message = bazaarPurchaseQuestion(listing),
                 .confirmLabel = u"購入"_s,
                 .key = u"bazaar-purchase-confirm-dialog"_s,
                 .confirmKey = u"bazaar-purchase-confirm"_s},
                context.whileShown([owner, listing](std::optional<bool> yes) {
                    if (!yes.value_or(false))
                        return;
                    confirmBazaarPurchase(*owner, listing, [owner](const auto &current) {
                        owner->client().purchaseBazaarItem(current);
                    });
                }));
}

void confirmBazaarPurchase(DialogContext &context, const BazaarListingModel &shown,
                           const std::function<void(const BazaarListingModel &)> &purchase)
{
    const BazaarListingCheck check = checkBazaarListing(context.client().bazaar(), shown);
    switch (check.outcome) {
    case BazaarListingCheck::Outcome::unchanged:
        purchase(*check.current);
        return;
    case BazaarListingCheck::Outcome::changed:
        showBazaarPurchaseConfirmation(context, *check.current);
        return;
    case BazaarListingCheck::Outcome::gone:
        context.showClientToast(u"この出品はすでにありません"_s, GameMessageSeverity::error);
        return;
    }
}

}  // namespace home
