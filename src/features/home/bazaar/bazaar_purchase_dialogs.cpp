/*
 * Builds the buyer's bazaar dialogs and links them into one path: the product search opens a
 * product with its listings, and from there the buyer reaches the purchase question, withdraws a
 * listing or opens the history. The dialogs hold no client; they get callbacks, and their openers
 * bind a refresh to the session's domains that pushes fresh data in. Search text lives in the
 * context's memory, while the category and the query come from the client. A purchase is sent
 * after a yes and a fresh check of the listing against the current bazaar state.
 */
#include "features/home/bazaar/bazaar_purchase_dialogs.h"

#include "features/game/application/game_client.h"
#include "features/home/bazaar/bazaar_rules.h"
#include "features/home/bazaar/bazaar_theme.h"
#include "features/home/bazaar/bazaar_widgets.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/dialog_text.h"
#include "features/home/kit/display_helpers.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/kit/product_details.h"
#include "features/home/kit/question_dialog.h"
#include "features/home/kit/session_binding.h"
#include "toolkit/drop_down.h"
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

// A product of the purchase dialog: icon, name, kind and counts, and the chevron.
class ProductCardView final : public ListCard
{
public:
    // The key uses the item id, since a card stands for a product and not for one listing. The
    // counts are missing until present() runs, as they need the whole bazaar.
    ProductCardView(const BazaarListingModel &product, std::function<void()> onTap)
        : ListCard(
            buildTile(product, std::move(onTap)), true,
            {.key = u"bazaar-product-card-"_s + product.itemId, .centerTrailingChevron = true})
    {
    }

    // The casts are unchecked and hold because buildTile puts ListTile's text labels into both
    // slots. The icon isn't touched, so it stays as first built.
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
        // Equipment gives the icon lookup a category and a slot, with the artisan slot winning
        // over the plain one. With artisanSlot empty and slot "head" the lookup gets "head"; with
        // artisanSlot "ring" it gets "ring" whatever slot says. Items without equipment data pass
        // two empty strings.
        const QString category = product.equipment ? product.equipment->category : QString();
        const QString slot = product.equipment ? (product.equipment->artisanSlot.isEmpty()
                                                      ? product.equipment->slot
                                                      : product.equipment->artisanSlot)
                                               : QString();
        parts.leading = buildDialogCardIcon(shopProductIconAsset(product.itemKind, category, slot));
        parts.title = ListTile::titleText(product.itemName);
        // Left blank on purpose: the subtitle depends on the bazaar's counts, which this function
        // doesn't have, so present() fills it in.
        parts.subtitle = ListTile::subtitleText(QString());
        parts.onTap = std::move(onTap);
        parts.key = u"bazaar-product-"_s + product.itemId;
        return new ListTile(parts);
    }
};

// A one-time build from the listing as it was when the dialog opened. Later refreshes of the
// dialog don't reach these widgets.
QWidget *productDetails(const BazaarListingModel &product)
{
    auto *details = new QWidget;
    details->setObjectName(u"bazaar-product-details"_s);
    auto *column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Title entries become headings; the rest go through the shared entry builder at the bazaar's
    // text size.
    for (const ProductDetailEntry &entry : bazaarProductDetailEntries(product)) {
        column->addWidget(entry.kind == ProductDetailEntry::Kind::title
                              ? dialogTitle(entry.value)
                              : buildProductDetailEntry(entry, bz::kLineSize));
    }
    column->addStretch(1);
    return details;
}

// One purchase of the history: quantity, bundle price and, when known, the date.
class HistoryRowView final : public QWidget
{
public:
    // The row is created blank, because its text and divider depend on its place in the list,
    // which present() is told.
    HistoryRowView() : m_divider(new DialogDivider), m_text(dialogText(QString(), bz::kLineSize))
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(bz::kRowGap);
        column->addWidget(m_divider);
        column->addWidget(m_text);
    }

    // The divider stands between rows: not above the first.
    void present(const BazaarPurchaseHistoryModel &row, bool first)
    {
        m_divider->setVisible(!first);
        const QString text = bazaarHistoryRowText(row);
        m_text->setText(text);
        setAccessibleName(text);
    }

private:
    QWidget *m_divider;
    toolkit::TextLabel *m_text;
};

}  // namespace

// `searchText` is read here and written on every edit, so it must not be null and must outlive the
// dialog. An empty onOpen is tolerated, since taps test for it.
BazaarPurchaseDialog::BazaarPurchaseDialog(QString *searchText, Search onSearch, Search onCategory,
                                           Open onOpen, QWidget *parent)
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
    // This notice and m_content share the frame, and setBazaar shows one of them: the notice
    // without bazaar state, otherwise the search and its list.
    m_missing = dialogText(u"バザー情報を取得できませんでした。"_s, bz::kLineSize);
    frameColumn->addWidget(m_missing, 1, Qt::AlignCenter);

    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(bz::kRowGap);
    auto *search = new QHBoxLayout;
    search->setSpacing(bz::kRowGap * 2);
    m_category = new toolkit::DropDown(u"カテゴリ"_s);
    m_category->setObjectName(u"bazaar-category-dropdown"_s);
    QList<toolkit::DropDown::Entry> categories;
    for (const BazaarCategory &category : bazaarCategories())
        categories.append({category.value, category.label});
    m_category->setEntries(categories);
    // A chosen category takes effect at once, while typed text waits for the return key or the
    // search button.
    m_category->setOnChosen(std::move(onCategory));
    search->addWidget(m_category, 1, Qt::AlignTop);
    auto *query = new toolkit::TextField;
    query->setObjectName(u"bazaar-purchase-query-field"_s);
    query->setLabel(u"フリーワード"_s);
    query->setAccessibleName(u"フリーワード"_s);
    // The remembered text goes in before textChanged is connected, so filling the field isn't
    // taken for an edit.
    query->setText(*searchText);
    // Every keystroke is stored, not just a sent search, so text typed but never searched is still
    // there when the dialog is opened again.
    connect(query, &toolkit::TextField::textChanged, this,
            [searchText](const QString &text) { *searchText = text; });
    // The return key and the search button below do the same thing: both send the field's text as
    // it is at that moment.
    connect(query, &toolkit::TextField::returnPressed, this,
            [query, onSearch] { onSearch(query->text()); });
    search->addWidget(query, 1, Qt::AlignTop);
    search->addWidget(new DialogImageButton(
        bz::kRefreshAsset.toString(), u"検索"_s, [query, onSearch] { onSearch(query->text()); },
        u"bazaar-purchase-search-icon"_s));
    column->addLayout(search);
    column->addWidget(new DialogDivider);
    column->addWidget(dialogSmallTitle(u"商品一覧"_s));
    // The list starts empty; setBazaar fills it and swaps it with the notice below when no product
    // matches.
    m_products = new TwoColumnList({}, true);
    m_list = new ScrolledContent(m_products);
    m_list->setObjectName(u"bazaar-purchase-product-list"_s);
    column->addWidget(m_list, 1);
    m_empty = dialogText(u"該当する商品はありません。"_s, bz::kLineSize);
    column->addWidget(m_empty, 1, Qt::AlignTop);
    frameColumn->addWidget(m_content, 1);
    setContent(frame);

    auto *close = new DialogImageButton(
        theme::home::kDialogCloseAsset.toString(), u"閉じる"_s,
        [this] { removeGameDialogRoute(this); }, u"bazaar-purchase-dialog-close"_s);
    setDialogActions({close});
    setAccessibleName(u"バザーで購入"_s);
}

// Ends in one of three states: no bazaar state, a bazaar without matching products, or the product
// list. It rebuilds what the tap handlers read, so it has to run again whenever the listings or
// the category change.
void BazaarPurchaseDialog::setBazaar(const std::optional<BazaarModel> &bazaar,
                                     const QString &category)
{
    m_category->setValue(bazaarCategoryOrAll(category));
    m_missing->setVisible(!bazaar);
    m_content->setVisible(bazaar.has_value());
    // Missing state becomes an empty product list, so the steps below need no special case and the
    // sync is handed nothing to show.
    const QList<BazaarListingModel> products =
        bazaar ? bazaarProductsFor(*bazaar) : QList<BazaarListingModel>();
    // Refilled before the sync because the cards' tap handlers read it. Cleared first, so a
    // product that has gone can't be opened from an old entry.
    m_shown.clear();
    for (const BazaarListingModel &p : products)
        m_shown.insert(p.itemId, p);
    m_empty->setVisible(products.isEmpty());
    m_list->setVisible(!products.isEmpty());
    m_products->sync(
        products, [](const BazaarListingModel &p) { return p.itemId; },
        [this](const BazaarListingModel &p) {
            // The handler lives as long as the card, so it copies the id and finds the product at
            // tap time rather than keeping the one it was built with.
            const QString itemId = p.itemId;
            return new ProductCardView(p, [this, itemId] {
                // The product as the dialog shows it now.
                const auto shown = m_shown.constFind(itemId);
                // A product that is no longer listed isn't found, and the tap does nothing.
                if (shown != m_shown.cend() && m_onOpen)
                    m_onOpen(*shown);
            });
        },
        [&](QWidget &card, const BazaarListingModel &p) {
            // Dereferencing the optional holds because this runs per product, and without bazaar
            // state there are no products. The lambda refers to this call's arguments, so it must
            // not be kept beyond the sync.
            static_cast<ProductCardView &>(card).present(*bazaar, p);
        });
}

void showBazaarPurchaseDialog(DialogContext &context)
{
    GameClient &client = context.client();
    if (!context.isShown() || !client.bazaar())
        return;
    DialogContext *owner = &context;
    // The search callbacks outlast this call, and the client may be destroyed while the dialog
    // stands. The guarded pointer turns a late search into a no-op.
    const QPointer<GameClient> session(&client);
    // The text passed in lives in the context's memory, which is what lets it survive the dialog.
    // It also means the context must outlive the dialog.
    auto *dialog = new BazaarPurchaseDialog(
        &context.memory().bazaarSearch.text,
        [session](const QString &query) {
            // Each callback changes one half of the search and takes the other from the session.
            // Typing "sword" without searching and then choosing a category therefore sends the
            // session's query, not "sword".
            if (session)
                session->syncBazaar(session->bazaarCategory(), query);
        },
        [session](const QString &category) {
            if (session)
                session->syncBazaar(category, session->bazaarQuery());
        },
        [owner](const BazaarListingModel &product) { showBazaarProductDialog(*owner, product); });
    // Results don't come back through the callbacks. syncBazaar is simply called, and the list
    // changes when this binding's refresh reads the client.
    SessionBinding::bind(dialog, context, {GameDomain::market}, [dialog, &client] {
        dialog->setBazaar(client.bazaar(), client.bazaarCategory());
    });
    context.showDialog(dialog);
}

// The listing given here supplies the heading and the details; the offers themselves arrive
// through setInputs. Both actions are kept as members because every refresh hands them to the rows
// again.
BazaarProductDialog::BazaarProductDialog(const BazaarListingModel &product,
                                         ListingAction onPurchase, ListingAction onWithdraw,
                                         std::function<void()> onHistory, QWidget *parent)
    : FramedDialog(new DialogHeading(product.itemName, bz::kItemsAsset.toString()), nullptr, {},
                   {.maxWidth = bz::product::kDialogMaxWidth,
                    .actionGap = 10,
                    .closable = true,
                    .key = u"bazaar-product-dialog"_s},
                   parent),
      m_onPurchase(std::move(onPurchase)),
      m_onWithdraw(std::move(onWithdraw))
{
    // Sized by the fixed maximum height, without the canvas share that the purchase dialog
    // applies.
    auto *content = new QWidget;
    content->setFixedSize(bz::product::kContentWidth, bz::product::kContentMaxHeight);
    auto *columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(bz::product::kColumnGap);

    auto *left = new QWidget;
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->addWidget(dialogSmallTitle(u"商品詳細"_s));
    auto *detailScroll = new toolkit::ScrollView(Qt::Vertical);
    // Built once from `product`, so the details stay put while the listings beside them are
    // refreshed.
    detailScroll->setContent(productDetails(product));
    leftColumn->addWidget(detailScroll, 1);
    columns->addWidget(left, bz::product::kDetailsStretch);

    auto *right = new QWidget;
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    header->addWidget(dialogSmallTitle(u"出品リスト"_s), 1);
    header->addWidget(new RichImageButton(bz::kRefreshAsset.toString(), u"購入履歴"_s,
                                          std::move(onHistory),
                                          u"bazaar-product-history-button"_s));
    rightColumn->addLayout(header);
    auto *scroll = new toolkit::ScrollView(Qt::Vertical);
    scroll->setObjectName(u"bazaar-product-listings"_s);
    m_rows = new CardColumn;
    scroll->setContent(m_rows);
    rightColumn->addWidget(scroll, 1);
    m_empty = dialogText(u"現在出品はありません。"_s, bz::kLineSize);
    rightColumn->addWidget(m_empty, 1, Qt::AlignTop);
    columns->addWidget(right, bz::product::kListingsStretch);
    setContent(content);

    auto *close = new DialogImageButton(
        theme::home::kDialogCloseAsset.toString(), u"閉じる"_s,
        [this] { removeGameDialogRoute(this); }, u"bazaar-product-dialog-close"_s);
    setDialogActions({close});
    setAccessibleName(product.itemName);
}

// Takes the listings and the player's own id together, because whether a row is the player's own
// depends on both. Rows are matched by listing id.
void BazaarProductDialog::setInputs(const BazaarProductInputs &inputs)
{
    m_empty->setVisible(inputs.listings.isEmpty());
    m_rows->parentWidget()->setVisible(!inputs.listings.isEmpty());
    m_rows->sync(
        inputs.listings, [](const BazaarListingModel &l) { return l.id; },
        [](const BazaarListingModel &l) { return new BazaarListingRow(l, true); },
        [&](QWidget &view, const BazaarListingModel &l) {
            // A listing is the player's own when its seller id equals ownPlayerId: seller "p1"
            // with own id "p1" passes true, any other seller false. Every row gets both callbacks
            // along with that flag.
            static_cast<BazaarListingRow &>(view).present(l, l.sellerPlayerId == inputs.ownPlayerId,
                                                          m_onPurchase, m_onWithdraw);
        });
}

void showBazaarProductDialog(DialogContext &context, const BazaarListingModel &product)
{
    GameClient &client = context.client();
    if (!context.isShown() || !client.bazaar())
        return;
    // The purchase and history callbacks keep this raw pointer, so the context has to outlive the
    // dialog. Withdrawing goes through the guarded client pointer instead.
    DialogContext *owner = &context;
    const QPointer<GameClient> session(&client);
    auto *dialog = new BazaarProductDialog(
        product,
        [owner](const BazaarListingModel &listing) {
            showBazaarPurchaseConfirmation(*owner, listing);
        },
        [session](const BazaarListingModel &listing) {
            // Withdrawing is sent straight away. Buying, in contrast, goes through a question
            // first.
            if (session)
                session->cancelBazaarListing(listing);
        },
        [owner, product] {
            showBazaarPurchaseHistoryDialog(*owner, product.itemId, product.itemName);
        });
    const QString itemId = product.itemId;
    // The character domain is bound as well as the market because the refresh also reads the own
    // player id, which decides which rows are the player's own.
    SessionBinding::bind(
        dialog, context, {GameDomain::market, GameDomain::character}, [dialog, &client, itemId] {
            dialog->setInputs({bazaarListingsOf(client.bazaar(), itemId), client.ownPlayerId()});
        });
    context.showDialog(dialog);
}

// Starts with the name known at opening and remembers it, so that setInputs can tell whether the
// heading needs replacing.
BazaarPurchaseHistoryDialog::BazaarPurchaseHistoryDialog(const QString &titleName, QWidget *parent)
    : FramedDialog(new DialogHeading(historyTitle(titleName), bz::kItemsAsset.toString()), nullptr,
                   {},
                   {.maxWidth = bz::history::kDialogMaxWidth,
                    .closable = true,
                    .key = u"bazaar-purchase-history-dialog"_s},
                   parent),
      m_titleName(titleName)
{
    auto *content = new QWidget;
    content->setFixedWidth(bz::history::kContentWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    m_rows = new CardColumn;
    m_list = new ScrolledContent(m_rows);
    m_list->setObjectName(u"bazaar-product-history"_s);
    // A maximum, not a fixed height: a short history leaves the dialog small, and a long one
    // scrolls once it reaches this share of the canvas.
    m_list->setMaximumHeight(int(theme::canvas::kHeight * bz::kListHeightFactor));
    column->addWidget(m_list);
    m_empty = dialogText(u"購入履歴はありません。"_s, bz::kLineSize);
    column->addWidget(m_empty);
    setContent(content);
    auto *close = new DialogImageButton(
        theme::home::kDialogCloseAsset.toString(), u"閉じる"_s,
        [this] { removeGameDialogRoute(this); }, u"bazaar-purchase-history-dialog-close"_s);
    setDialogActions({close});
    setAccessibleName(historyTitle(titleName));
}

// One source for the heading and the accessible name, so the two always agree. The item 薬草 gives
// "薬草の購入履歴".
QString BazaarPurchaseHistoryDialog::historyTitle(const QString &itemName)
{
    return itemName + u"の購入履歴"_s;
}

void BazaarPurchaseHistoryDialog::setInputs(const QString &titleName,
                                            const QList<BazaarPurchaseHistoryModel> &rows)
{
    // The refresh passes the name every time, so the heading is rebuilt just when it differs.
    // m_titleName has to be updated along with it, or each later refresh would build the heading
    // again.
    if (titleName != m_titleName) {
        m_titleName = titleName;
        setHeading(new DialogHeading(historyTitle(titleName), bz::kItemsAsset.toString()));
        setAccessibleName(historyTitle(titleName));
    }
    m_empty->setVisible(rows.isEmpty());
    m_list->setVisible(!rows.isEmpty());
    m_rows->sync(
        rows, [](const BazaarPurchaseHistoryModel &row) { return row.id; },
        [](const BazaarPurchaseHistoryModel &) { return new HistoryRowView; },
        [&rows](QWidget &view, const BazaarPurchaseHistoryModel &row) {
            // Rows aren't told their index, so the first is recognised by its id. Calling first()
            // is fine here, since this runs for a row of the list and the list can't be empty.
            // When a new purchase takes the top place, the former first row compares false and
            // gets its divider.
            static_cast<HistoryRowView &>(view).present(row, row.id == rows.first().id);
        });
}

void showBazaarPurchaseHistoryDialog(DialogContext &context, const QString &itemId,
                                     const QString &itemName)
{
    GameClient &client = context.client();
    if (!context.isShown() || !client.bazaar())
        return;
    // The title name is worked out here for the first heading and again in each refresh below,
    // with the same arguments, so it follows the bazaar state while the dialog is open.
    auto *dialog =
        new BazaarPurchaseHistoryDialog(bazaarHistoryTitleName(client.bazaar(), itemId, itemName));
    // Both ids are captured by value, because the caller's strings needn't live as long as the
    // dialog.
    SessionBinding::bind(
        dialog, context, {GameDomain::market}, [dialog, &client, itemId, itemName] {
            dialog->setInputs(bazaarHistoryTitleName(client.bazaar(), itemId, itemName),
                              bazaarHistoryOf(client.bazaar(), itemId));
        });
    context.showDialog(dialog);
}

// Asks about exactly the listing passed in and captures a copy of it, so the later check compares
// against what the buyer was shown.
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
                    // Closing the question without an answer gives no value, which counts as no.
                    if (!yes.value_or(false))
                        return;
                    // The bazaar may have changed while the question was open, so a yes leads to
                    // another check rather than directly to the purchase.
                    confirmBazaarPurchase(*owner, listing, [owner](const auto &current) {
                        owner->client().purchaseBazaarItem(current);
                    });
                }));
}

// Compares the listing the buyer agreed to with the client's present state and calls `purchase` at
// most once, before returning. It can therefore take the callback by reference.
void confirmBazaarPurchase(DialogContext &context, const BazaarListingModel &shown,
                           const std::function<void(const BazaarListingModel &)> &purchase)
{
    const BazaarListingCheck check = checkBazaarListing(context.client().bazaar(), shown);
    switch (check.outcome) {
    case BazaarListingCheck::Outcome::unchanged:
        // Passes on the listing from the current state, not the buyer's older copy.
        purchase(*check.current);
        return;
    case BazaarListingCheck::Outcome::changed:
        // The buyer agreed to something that no longer holds, so the question is put again with
        // the current listing, and a yes to it is checked in turn. A listing that changes during
        // two questions leads to a third; nothing is bought until a check finds it unchanged.
        showBazaarPurchaseConfirmation(context, *check.current);
        return;
    case BazaarListingCheck::Outcome::gone:
        // There is no current listing to offer in this case, so check.current isn't read and the
        // buyer just gets a message.
        context.showClientToast(u"この出品はすでにありません"_s, GameMessageSeverity::error);
        return;
    }
}

}  // namespace home
