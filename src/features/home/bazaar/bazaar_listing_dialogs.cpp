/*
 * Builds the seller's bazaar dialogs and opens them on a DialogContext. A tap in the selection
 * list opens the listing editor, which writes quantity and price into a draft shared with its
 * opener; the opener lists the stack once the editor closes with yes. Live lists are bound through
 * SessionBinding before their dialog is shown, and each refresh syncs cards by id. Proceeds take
 * another path: they are noted in the context's memory, taken after a frame and shown one dialog
 * at a time, and closing one runs the scheduling step again.
 */
#include "features/home/bazaar/bazaar_listing_dialogs.h"

#include "features/game/application/game_client.h"
#include "features/home/bazaar/bazaar_purchase_dialogs.h"
#include "features/home/bazaar/bazaar_rules.h"
#include "features/home/bazaar/bazaar_theme.h"
#include "features/home/bazaar/bazaar_widgets.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/dialog_text.h"
#include "features/home/kit/digit_editor.h"
#include "features/home/kit/display_helpers.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/kit/product_details.h"
#include "features/home/kit/session_binding.h"
#include "toolkit/navigator.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text_label.h"
#include "toolkit/ticker.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace home {

namespace bz = theme::home::bazaar;

namespace {

// The smaller of a fixed cap and a share of the canvas height. The selection and the editor both
// size their content with it, so they stand equally tall.
int listContentHeight()
{
    return std::min(bz::product::kContentMaxHeight,
                    int(theme::canvas::kHeight * bz::kListHeightFactor));
}

// A held stack of the selection: icon, name with the quantity, kind, and the chevron.
class ListableCardView final : public ListCard
{
public:
    // The key uses the instance id, not the item id, so two stacks of the same item get different
    // keys. The tile is built in the base initialiser, which is why buildTile is static and
    // touches no member.
    ListableCardView(const InventoryItemModel &item, std::function<void()> onTap)
        : ListCard(buildTile(item, std::move(onTap)), true,
                   {.key = u"bazaar-list-card-"_s + item.instanceId, .centerTrailingChevron = true})
    {
    }

    // Rewrites the texts of an existing card in place; the icon and the tap handler stay as
    // buildTile made them. The casts are unchecked and rely on buildTile filling these two slots
    // with ListTile's text labels, so a different widget there must be matched here.
    void present(const InventoryItemModel &item)
    {
        const ListTileParts &parts = listTile()->parts();
        static_cast<toolkit::TextLabel *>(parts.title)->setText(cardTitle(item));
        static_cast<toolkit::TextLabel *>(parts.subtitle)->setText(bazaarKindLabel(item.kind));
        setAccessibleName(item.name);
    }

private:
    // Both the first build and later refreshes take the title from here, so they can't drift
    // apart. A stack named 薬草 with quantity 3 reads "薬草 ×3".
    static QString cardTitle(const InventoryItemModel &item)
    {
        return item.name + u" ×"_s + QString::number(item.quantity);
    }

    static QWidget *buildTile(const InventoryItemModel &item, std::function<void()> onTap)
    {
        ListTileParts parts;
        parts.leading = buildDialogCardIcon(inventoryItemIconAsset(item));
        parts.title = ListTile::titleText(cardTitle(item));
        parts.subtitle = ListTile::subtitleText(bazaarKindLabel(item.kind));
        parts.onTap = std::move(onTap);
        parts.key = u"bazaar-list-item-"_s + item.instanceId;
        return new ListTile(parts);
    }
};

QWidget *caption(const QString &text)
{
    return dialogSmallTitle(text);
}

// One sale of the proceeds: name and quantity at the left, the silver at the right.
QWidget *saleRow(const BazaarProceedsSaleModel &sale)
{
    // Created without a parent; the layout that the caller adds it to takes it over.
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, bz::kRowGap, 0, bz::kRowGap);
    // For an item 鉄 with quantity 3 this gives "鉄 3個". The text serves the visible label and the
    // accessible name alike.
    const QString what = sale.itemName + u" "_s + QString::number(sale.quantity) + u"個"_s;
    line->addWidget(dialogText(what, bz::kLineSize), 1);
    line->addWidget(dialogText(formatSilver(sale.totalSilver), bz::kLineSize), 0, Qt::AlignRight);
    // The row shows two separate labels, so the name joins them into one phrase for a screen
    // reader.
    row->setAccessibleName(what + u" "_s + formatSilver(sale.totalSilver));
    return row;
}

}  // namespace

// ---- Item selection ---------------------------------------------------------------------------

BazaarListingSelectionDialog::BazaarListingSelectionDialog(Choose onChoose, QWidget *parent)
    : FramedDialog(new DialogHeading(u"バザーへ出品"_s, bz::kBazaarAsset.toString()), nullptr, {},
                   {.maxWidth = bz::product::kDialogMaxWidth,
                    .closable = true,
                    .key = u"bazaar-list-dialog"_s},
                   parent),
      m_onChoose(std::move(onChoose))
{
    // The content has a fixed size, so the dialog doesn't change size when the number of stacks
    // changes; the list scrolls inside it instead.
    auto *content = new QWidget;
    content->setFixedSize(bz::product::kContentWidth, listContentHeight());
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(bz::kRowGap);
    column->addWidget(dialogText(u"出品するアイテムを選択してください。"_s, bz::kLineSize));
    // The list and the empty notice are both in the column with the same stretch. setInventory
    // shows exactly one of them, which then takes the free space.
    m_items = new TwoColumnList({}, true);
    m_list = new ScrolledContent(m_items);
    m_list->setObjectName(u"bazaar-list-product-list"_s);
    column->addWidget(m_list, 1);
    m_empty = dialogText(u"出品できるアイテムはありません。"_s, bz::kLineSize);
    column->addWidget(m_empty, 1, Qt::AlignTop);
    setContent(content);
    auto *close = new DialogImageButton(
        theme::home::kDialogCloseAsset.toString(), u"閉じる"_s,
        [this] { removeGameDialogRoute(this); }, u"bazaar-list-dialog-close"_s);
    setDialogActions({close});
    setAccessibleName(u"バザーへ出品"_s);
}

// Takes the full inventory and filters it itself, so callers need not. It can be called again at
// any time while the dialog exists; stacks are matched by instance id.
void BazaarListingSelectionDialog::setInventory(const QList<InventoryItemModel> &inventory)
{
    // Must be replaced before the sync, because the tap handlers look their stack up in m_shown
    // and would otherwise hand out the previous state.
    m_shown = bazaarListableItems(inventory);
    m_empty->setVisible(m_shown.isEmpty());
    m_list->setVisible(!m_shown.isEmpty());
    m_items->sync(
        m_shown, [](const InventoryItemModel &item) { return item.instanceId; },
        [this](const InventoryItemModel &item) {
            // The handler outlives this call, so it keeps a copy of the id rather than the item
            // reference. Looking the stack up by id at tap time also means a quantity changed
            // since the card was built, say from 5 to 3, reaches onChoose as 3.
            const QString instanceId = item.instanceId;
            return new ListableCardView(item, [this, instanceId] {
                // The stack as the dialog shows it now.
                const auto shown =
                    std::find_if(m_shown.cbegin(), m_shown.cend(),
                                 [&](const auto &i) { return i.instanceId == instanceId; });
                // If the stack has left the list by the time of the tap, nothing happens; the same
                // goes for a dialog made without a callback.
                if (shown != m_shown.cend() && m_onChoose)
                    m_onChoose(*shown);
            });
        },
        [](QWidget &card, const InventoryItemModel &item) {
            static_cast<ListableCardView &>(card).present(item);
        });
}

void showBazaarListingSelectionDialog(DialogContext &context)
{
    GameClient &client = context.client();
    if (!context.isShown() || !client.bazaar())
        return;
    // The callback keeps this raw pointer, so the context has to outlive the dialog.
    DialogContext *owner = &context;
    // Choosing a stack opens the editor without closing the selection, so the seller comes back to
    // it afterwards.
    auto *dialog = new BazaarListingSelectionDialog(
        [owner](const InventoryItemModel &item) { showBazaarListDialog(*owner, item); });
    // The refresh lambda is the one place that fills the list; the constructor leaves it empty.
    SessionBinding::bind(dialog, context, {GameDomain::inventory, GameDomain::market},
                         [dialog, &client] { dialog->setInventory(client.inventory()); });
    context.showDialog(dialog);
}

// ---- Listing editor ---------------------------------------------------------------------------

BazaarListingEditorDialog::BazaarListingEditorDialog(const InventoryItemModel &item,
                                                     std::shared_ptr<BazaarListingDraft> draft,
                                                     std::function<void()> onHistory,
                                                     QWidget *parent)
    : FramedDialog(new DialogHeading(item.name + u"を出品"_s, bz::kItemsAsset.toString()), nullptr,
                   {},
                   {.maxWidth = bz::product::kDialogMaxWidth,
                    .closable = true,
                    .key = u"bazaar-listing-editor-dialog"_s},
                   parent),
      m_item(item),
      m_draft(std::move(draft)),
      m_maxQuantity(bazaarListingMaxQuantity(item))
{
    // Two columns: the item's current listings at the left, the two digit editors at the right. By
    // now m_maxQuantity is already set from the initialiser list, and the quantity editor below
    // depends on that.
    auto *content = new QWidget;
    content->setFixedSize(bz::product::kContentWidth, listContentHeight());
    auto *columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(bz::product::kColumnGap);

    auto *left = new QWidget;
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(bz::kRowGap);
    leftColumn->addWidget(
        new RichImageButton(bz::kRefreshAsset.toString(), u"購入履歴"_s, std::move(onHistory),
                            u"bazaar-listing-editor-history-button"_s),
        0, Qt::AlignLeft);
    leftColumn->addWidget(caption(u"出品リスト"_s));
    auto *scroll = new toolkit::ScrollView(Qt::Vertical);
    scroll->setObjectName(u"bazaar-listing-editor-listings"_s);
    m_rows = new CardColumn;
    scroll->setContent(m_rows);
    // The scroll view is kept as well as the rows inside it: setListings hides the whole scroll
    // area when there is nothing to list, while m_rows is what gets synced.
    m_listings = scroll;
    leftColumn->addWidget(scroll, 1);
    m_empty = dialogText(u"現在出品はありません。"_s, bz::kLineSize);
    leftColumn->addWidget(m_empty, 1, Qt::AlignTop);
    columns->addWidget(left, bz::listing::kListingsStretch);

    auto *inputs = new QWidget;
    auto *inputColumn = new QVBoxLayout(inputs);
    inputColumn->setContentsMargins(0, 0, 0, 0);
    inputColumn->setSpacing(bz::kRowGap);
    // The value runs in a circle: the editor reports a new one, the callback stores it in the
    // draft, and showValues puts the draft back into the editor. The draft is the one source of
    // truth, so change it and not just the editor. The range is 1 up to the stack's maximum taken
    // at opening.
    m_quantityEditor = new DigitEditor({.keyPrefix = u"bazaar"_s,
                                        .fieldName = u"quantity"_s,
                                        .value = m_draft->quantity,
                                        .digitCount = bz::listing::kQuantityDigits,
                                        .minimum = 1,
                                        .maximum = m_maxQuantity},
                                       [this](qint64 value) {
                                           m_draft->quantity = value;
                                           showValues();
                                       });
    m_quantityEditor->setObjectName(u"bazaar-listing-quantity-digits"_s);
    // The price covers the whole bundle: quantity 5 at price 1000 asks 1000 silver for the five
    // together, not 5000. Nothing here multiplies it by the quantity, so changing the quantity
    // leaves the price alone.
    m_priceEditor = new DigitEditor({.keyPrefix = u"bazaar"_s,
                                     .fieldName = u"price"_s,
                                     .value = m_draft->price,
                                     .digitCount = bz::listing::kPriceDigits,
                                     .minimum = 1,
                                     .maximum = kBazaarMaxListingPrice},
                                    [this](qint64 value) {
                                        m_draft->price = value;
                                        showValues();
                                    });
    m_priceEditor->setObjectName(u"bazaar-listing-price-digits"_s);
    inputColumn->addWidget(caption(u"数量"_s));
    inputColumn->addWidget(m_quantityEditor);
    inputColumn->addSpacing(bz::listing::kEditorGap);
    inputColumn->addWidget(caption(u"出品価格（まとめての価格・シルバー）"_s));
    inputColumn->addWidget(m_priceEditor);
    inputColumn->addStretch(1);
    // The inputs scroll on their own, apart from the listings column, because the content's height
    // is fixed.
    auto *inputScroll = new ScrolledContent(inputs);
    inputScroll->setObjectName(u"bazaar-listing-editor-inputs"_s);
    columns->addWidget(inputScroll, bz::listing::kInputsStretch);
    setContent(content);

    // Neither button lists anything. Both just close the dialog with an answer, and the opener
    // acts on it.
    auto *cancel = new DialogImageButton(theme::home::kDialogCancelAsset.toString(),
                                         u"キャンセル"_s, [this] { answer(false); });
    auto *submit = new RichImageButton(
        bz::kItemsAsset.toString(), u"出品"_s, [this] { answer(true); },
        u"bazaar-listing-submit"_s);
    setDialogActions({cancel, submit});
    setAccessibleName(item.name + u"を出品"_s);
}

// Copies each editor's fields, replaces the value and sets them back, so the range, digit count
// and keys given in the constructor survive. Both editors are refreshed whichever one changed.
void BazaarListingEditorDialog::showValues()
{
    DigitEditorFields quantity = m_quantityEditor->fields();
    quantity.value = m_draft->quantity;
    m_quantityEditor->setFields(quantity);
    DigitEditorFields price = m_priceEditor->fields();
    price.value = m_draft->price;
    m_priceEditor->setFields(price);
}

// Refreshes the seller's view of the item's listings and leaves the draft untouched, so a market
// update doesn't disturb what is being typed.
void BazaarListingEditorDialog::setListings(const QList<BazaarListingModel> &listings)
{
    m_empty->setVisible(listings.isEmpty());
    m_listings->setVisible(!listings.isEmpty());
    m_rows->sync(
        listings, [](const BazaarListingModel &l) { return l.id; },
        [](const BazaarListingModel &l) {
            return new BazaarListingRow(l, false, u"bazaar-listing-editor-item-"_s + l.id);
        },
        [](QWidget &view, const BazaarListingModel &l) {
            // No purchase or withdraw callbacks are passed, unlike in the product dialog: here the
            // listings are for comparing prices.
            static_cast<BazaarListingRow &>(view).present(l, false);
        });
}

// Pops only while this dialog's own route is the current one. With the purchase history open on
// top, popping would close that dialog instead, so the call does nothing then. It also does
// nothing when the dialog isn't in a route. The popped bool is the result that the opener's
// showDialog<bool> receives.
void BazaarListingEditorDialog::answer(bool yes)
{
    toolkit::Route *route = toolkit::Route::of(this);
    if (route != nullptr && route->isCurrent())
        route->navigator()->pop(yes);
}

// Needs the screen to be shown but, unlike the selection, doesn't ask for bazaar state; the
// refresh hands the optional state on as it is.
void showBazaarListDialog(DialogContext &context, const InventoryItemModel &item)
{
    GameClient &client = context.client();
    if (!context.isShown())
        return;
    DialogContext *owner = &context;
    // Copies, because the callbacks run long after this call, while `item` may refer to an entry
    // of the selection's list, which is replaced on every refresh.
    const QString itemId = item.itemId;
    const QString itemName = item.name;
    // Shared by the editor, which writes it, and the result callback below, which reads it. The
    // callback's share keeps the values alive even if the dialog is already gone when the answer
    // arrives.
    auto draft = std::make_shared<BazaarListingDraft>();
    auto *dialog = new BazaarListingEditorDialog(item, draft, [owner, itemId, itemName] {
        showBazaarPurchaseHistoryDialog(*owner, itemId, itemName);
    });
    SessionBinding::bind(dialog, context, {GameDomain::market}, [dialog, &client, itemId] {
        dialog->setListings(bazaarListingsOf(client.bazaar(), itemId));
    });
    // The item as it was when the editor opened, with the editor's values.
    context.showDialog<bool>(
        dialog, context.whileShown([owner, item, draft](const std::optional<bool> &yes) {
            // A dialog closed without an answer gives no value, which counts as no. Price comes
            // before quantity in the call; both are qint64, so the compiler would not notice a
            // swap.
            if (yes.value_or(false))
                owner->client().listBazaarItem(item, draft->price, draft->quantity);
        }));
}

// ---- Proceeds ---------------------------------------------------------------------------------

BazaarProceedsDialog::BazaarProceedsDialog(const BazaarProceedsModel &record,
                                           std::function<void()> onClose, QWidget *parent)
    : FramedDialog(new DialogHeading(u"バザーの売上金"_s, bz::kBazaarAsset.toString()), nullptr, {},
                   {.maxWidth = bz::proceeds::kDialogMaxWidth,
                    .closable = true,
                    .scroll = true,
                    .key = u"bazaar-proceeds-dialog"_s},
                   parent)
{
    // Fixes the width alone. The height follows the number of sales, and the frame was asked to
    // scroll.
    auto *content = new QWidget;
    content->setFixedWidth(bz::proceeds::kContentWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(bz::kRowGap);
    column->addWidget(dialogText(u"次の商品が売れました。"_s, bz::kLineSize));
    auto *sales = new QWidget;
    sales->setObjectName(u"bazaar-proceeds-sales"_s);
    auto *salesColumn = new QVBoxLayout(sales);
    salesColumn->setContentsMargins(0, 0, 0, 0);
    salesColumn->setSpacing(0);
    // Dividers go between rows, so three sales get two of them; the one added after the loop sets
    // off the total.
    for (qsizetype i = 0; i < record.sales.size(); ++i) {
        if (i > 0)
            salesColumn->addWidget(new DialogDivider);
        salesColumn->addWidget(saleRow(record.sales.at(i)));
    }
    column->addWidget(sales);
    column->addWidget(new DialogDivider);
    // The total is read from the record, not summed from the rows above it.
    toolkit::TextLabel *total =
        dialogText(totalText(record), bz::kLineSize, u"bazaar-proceeds-total"_s);
    total->setWeight(QFont::Bold);
    total->setAlignment(Qt::AlignRight);
    column->addWidget(total);
    setContent(content);
    auto *close = new DialogImageButton(
        theme::home::kDialogCloseAsset.toString(), u"閉じる"_s,
        [this, onClose = std::move(onClose)] {
            // A given onClose replaces the default, so it has to remove the dialog itself. Without
            // one the button takes the dialog's route away.
            if (onClose)
                onClose();
            else
                removeGameDialogRoute(this);
        },
        u"bazaar-proceeds-dialog-close"_s);
    setDialogActions({close});
    setAccessibleName(u"バザーの売上金"_s);
}

QString BazaarProceedsDialog::totalText(const BazaarProceedsModel &record)
{
    return u"合計 "_s + formatSilver(record.totalSilver) + u" を受け取りました"_s;
}

// `closed` is tied to the end of the dialog's route and not to its close button, so the dialog is
// built with an empty onClose and keeps its default closing. The route's result carries no
// information here and is ignored.
void showBazaarProceedsDialog(DialogContext &context, const BazaarProceedsModel &record,
                              std::function<void()> closed)
{
    auto *dialog = new BazaarProceedsDialog(record, {});
    context.showDialog(dialog, [closed = std::move(closed)](const QVariant &) {
        if (closed)
            closed();
    });
}

// Records the client's latest delivery in the context's memory and goes on only if that calls for
// a new showing. The counter goes along with the proceeds, so calling this on every change is
// expected.
void scheduleBazaarProceedsDialog(DialogContext &context)
{
    GameClient &client = context.client();
    BazaarProceedsMemory &memory = context.memory().bazaarProceeds;
    if (!noteBazaarProceeds(memory, client.bazaarProceedsCounter(), client.bazaarProceeds()))
        return;
    // The context may be destroyed before the frame ends or while the dialog is open. The guarded
    // pointer turns null then, and both callbacks stop at that check.
    const QPointer<DialogContext> owner(&context);
    context.ticker().addPostFrameCallback(&context, [owner] {
        if (!owner)
            return;
        // Fetched again through the guarded pointer. Capturing the outer reference would leave it
        // dangling once the context is gone.
        BazaarProceedsMemory &memory = owner->memory().bazaarProceeds;
        if (!owner->isShown()) {
            // The screen went away between scheduling and the frame. Nothing is taken from memory,
            // so the flag has to be cleared here, and the pending proceeds are left where they
            // are.
            memory.showingScheduled = false;
            return;
        }
        // Read now rather than when scheduling, so whatever was merged in during the frame is part
        // of the record.
        const std::optional<BazaarProceedsModel> record = takeBazaarProceedsForShowing(memory);
        if (!record)
            return;
        showBazaarProceedsDialog(*owner, *record, [owner] {
            if (!owner)
                return;
            // Cleared before the step below, which consults the same memory and must not find a
            // dialog still marked open. It is also cleared when the screen is hidden, so that a
            // later delivery isn't held back by a dialog that no longer exists.
            owner->memory().bazaarProceeds.dialogOpen = false;
            if (owner->isShown())
                scheduleBazaarProceedsDialog(*owner);
        });
    });
}

}  // namespace home
