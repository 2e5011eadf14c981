/*
 * Shows the shop the session has open and, on a tap, the details of one product. showShopDialog
 * passes a bank on to the transfer dialog; for other shops it makes a ShopDialog and binds it to
 * the session's market and character domains, with setInputs as the way in for their records.
 * setInputs refreshes the money, the shop's name and the cards, which are keyed by item id.
 * Purchases from a card and from the details go through the same ShopPurchase callback to the
 * client. The details are built once, from the product and character at hand when they open.
 */
#include "features/home/economy/shop_dialog.h"

#include "core/text/text_utils.h"
#include "features/game/presentation/game_asset_image.h"
#include "features/home/economy/bank_dialogs.h"
#include "features/home/economy/economy_rules.h"
#include "features/home/economy/economy_theme.h"
#include "features/home/economy/economy_widgets.h"
#include "features/home/kit/chat_stamp_artwork.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/dialog_text.h"
#include "features/home/kit/display_helpers.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/session_binding.h"
#include "toolkit/navigator.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text_label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace home {

namespace ec = theme::home::economy;
namespace sh = theme::home::economy::shop;
namespace dt = theme::home::economy::detail;

namespace {

// The fraction is cut to whole pixels before the cap applies: a canvas 800 high would give 576,
// and from 1000 on the result stays at 720.
int listAreaHeight()
{
    return std::min(ec::kListMaxHeight, int(theme::canvas::kHeight * ec::kListHeightFactor));
}

// "商品" and "操作" over the product list: one header row, or two side by side over the two
// columns of a wide list.
class ShopProductHeader final : public QWidget
{
public:
    ShopProductHeader()
    {
        setObjectName(u"shop-product-header"_s);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(sh::kHeaderColumnGap);
        m_single = headerRow(u"shop-product-header-single"_s);
        m_left = headerRow(u"shop-product-header-left"_s);
        m_right = headerRow(u"shop-product-header-right"_s);
        row->addWidget(m_single, 1);
        row->addWidget(m_left, 1);
        row->addWidget(m_right, 1);
        // All three rows are children from the start and only their visibility changes. This call
        // settles which of them show before the first resize event; without it the single row and
        // the pair could appear side by side.
        place(width());
    }

protected:
    void resizeEvent(QResizeEvent *) override { place(width()); }

private:
    // The action label has the fixed width of the cards' button column, and the product label
    // takes whatever is left.
    static QWidget *headerRow(const QString &key)
    {
        auto *row = new QWidget;
        row->setObjectName(key);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(sh::kHeaderGap);
        layout->addWidget(dialogText(u"商品"_s, sh::kLineSize), 1);
        toolkit::TextLabel *actions = dialogText(u"操作"_s, sh::kLineSize);
        actions->setAlignment(Qt::AlignCenter);
        actions->setFixedWidth(sh::kButtonColumnWidth);
        layout->addWidget(actions);
        return row;
    }

    // Shows either the single row or the pair, never both: a width of 767 gives the single row,
    // 768 the pair.
    void place(int width)
    {
        const bool wide = width >= sh::kWideHeaderWidth;
        m_single->setVisible(!wide);
        m_left->setVisible(wide);
        m_right->setVisible(wide);
    }

    QWidget *m_single;
    QWidget *m_left;
    QWidget *m_right;
};

// The price line and the detail lines of a product card.
class ProductCardText final : public QWidget
{
public:
    ProductCardText()
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_price = dialogText(QString(), sh::kLineSize);
        m_lines = dialogText(QString(), sh::kLineSize);
        column->addWidget(m_price);
        column->addWidget(m_lines);
    }

    // Refills both labels, so a card can stay in place while its product's data changes. A label
    // without text is hidden and takes no space in the card.
    void present(const ShopProductModel &product)
    {
        const QString price = shopPriceText(product);
        // The key carries the item id, which the constructor does not know, so it is set along
        // with the text.
        m_price->setObjectName(u"shop-price-"_s + product.itemId);
        m_price->setText(price);
        m_price->setVisible(!price.isEmpty());
        const QString lines = shopProductCardLines(product).join(u"\n"_s);
        m_lines->setText(lines);
        m_lines->setVisible(!lines.isEmpty());
    }

private:
    toolkit::TextLabel *m_price;
    toolkit::TextLabel *m_lines;
};

// The purchase buttons in a column 132 wide, the given gap between them.
QWidget *purchaseColumn(const QList<QWidget *> &buttons, int gap)
{
    auto *column = new QWidget;
    // The width is fixed even for an empty button list, so the text of a product that cannot be
    // bought gets no more room than that of its neighbours.
    column->setFixedWidth(sh::kButtonColumnWidth);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(gap);
    for (QWidget *button : buttons) {
        layout->addWidget(button, 0, Qt::AlignHCenter);
    }
    // Keeps the buttons at the top when the card is taller than they are.
    layout->addStretch(1);
    return column;
}

// One product: icon, name, price and details, the purchase buttons; a tap opens the details.
class ShopProductCard final : public ListCard
{
public:
    // Makes the text widget first because two places need it: the tile handed to the ListCard
    // base, and m_text, through which present() updates it. The purchase buttons come with the
    // first present().
    explicit ShopProductCard(const ShopProductModel &product)
        : ShopProductCard(product, new ProductCardText)
    {
    }

    void present(const ShopProductModel &product, const std::optional<CharacterModel> &character,
                 const ShopPurchase &onPurchase, const std::function<void()> &onTap)
    {
        ListTile *tile = listTile();
        const QString name = shopProductDisplayName(product);
        tile->setTitle(shopProductRowTitle(product));
        tile->setOnTap(onTap);
        m_text->present(product);
        // Screen readers get the plain display name; the bundle count is in the visible title
        // only.
        setAccessibleName(name);
        tile->setAccessibleName(name);
        const QStringList currencies = shopPurchaseCurrencies(character, product);
        // An empty currency list equals the initial m_currencies, so the flag is what makes the
        // first call build the column even when the character can afford nothing. After that the
        // buttons are replaced when the list changes, for example from silver and gold to silver
        // alone once the gold no longer covers the price.
        if (currencies != m_currencies || !m_buttonsBuilt) {
            m_currencies = currencies;
            m_buttonsBuilt = true;
            tile->setTrailing(purchaseColumn(shopPurchaseActions(
                                                 character, u"shop-purchase"_s,
                                                 [onPurchase, product](const QString &currency) {
                                                     onPurchase(product, currency);
                                                 },
                                                 product),
                                             sh::kPurchaseButtonGap));
        }
    }

private:
    ShopProductCard(const ShopProductModel &product, ProductCardText *text)
        : ListCard(buildTile(product, text), true,
                   {.key = u"shop-product-card-"_s + product.itemId}),
          m_text(text)
    {
    }

    // Static because it runs while the ListCard base is still being initialised, when no member of
    // the card may be used yet.
    static QWidget *buildTile(const ShopProductModel &product, ProductCardText *text)
    {
        ListTileParts parts;
        parts.leading = buildShopProductIcon(shopProductIconAsset(
            product.itemKind, product.equipmentCategory, shopProductSlot(product)));
        toolkit::TextLabel *title = ListTile::titleText(shopProductRowTitle(product));
        parts.title = title;
        parts.subtitle = text;
        parts.key = u"shop-purchase-"_s + product.itemId;
        return new ListTile(parts);
    }

    ProductCardText *m_text;
    QStringList m_currencies;
    bool m_buttonsBuilt = false;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The shop
// ---------------------------------------------------------------------------------------------

ShopDialog::ShopDialog(ShopPurchase onPurchase, QWidget *parent)
    : ShopDialog(std::move(onPurchase),
                 dialogText(QString(), sh::kHeadingMoneySize, u"shop-money"_s), parent)
{
}

// Receives the money label ready-made from the other constructor, so that the same label can go
// into the heading passed to the base and stay in m_money for setInputs. The name, the money and
// the products are still empty here; setInputs fills them.
ShopDialog::ShopDialog(ShopPurchase onPurchase, toolkit::TextLabel *money, QWidget *parent)
    : FramedDialog(new DialogHeading(economyHeadingTitle(u"店舗メニュー"_s, money),
                                     u"店舗メニュー"_s, ec::kShopHeadingAsset.toString()),
                   nullptr, {},
                   {.maxWidth = sh::kDialogMaxWidth, .actionGap = 10, .key = u"shop-dialog"_s},
                   parent),
      m_onPurchase(std::move(onPurchase)),
      m_money(money)
{
    auto *content = new QWidget;
    // The size is fixed, so the dialog keeps its shape whether the shop has many products, few or
    // none.
    content->setFixedSize(sh::kContentMaxWidth, listAreaHeight());
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(sh::kSectionGap);
    m_name = dialogTitle(QString(), u"shop-name"_s);
    column->addWidget(m_name);

    // Header, divider and list share one widget so that setInputs can hide them together when
    // nothing is on sale. The header lies outside the scroll view and stays in place while the
    // products move.
    m_listArea = new QWidget;
    auto *listColumn = new QVBoxLayout(m_listArea);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(sh::kSectionGap);
    listColumn->addWidget(new ShopProductHeader);
    listColumn->addWidget(new DialogDivider);
    auto *scroll = new toolkit::ScrollView(Qt::Vertical);
    scroll->setObjectName(u"shop-product-list-scroll"_s);
    m_list = new TwoColumnList({}, true);
    m_list->setObjectName(u"shop-product-list"_s);
    scroll->setContent(m_list);
    listColumn->addWidget(scroll, 1);
    column->addWidget(m_listArea, 1);

    m_empty = dialogText(u"現在、販売中の商品はありません。"_s, sh::kLineSize, u"shop-empty"_s);
    // The cast holds because dialogText has just returned a TextLabel.
    static_cast<toolkit::TextLabel *>(m_empty)->setAlignment(Qt::AlignCenter);
    column->addWidget(m_empty, 1);
    setContent(content);
    // Only "閉じる" closes the shop.
    auto *close = new DialogImageButton(theme::home::kDialogCloseAsset.toString(), u"閉じる"_s,
                                        [this] { removeGameDialogRoute(this); });
    setDialogActions({close});
    setAccessibleName(u"店舗メニュー"_s);
}

// Refreshes everything the dialog shows from one full set of records, and can be called again
// while it is open. The copy in m_inputs is for showProductDetails, which needs the character when
// a card is tapped later.
void ShopDialog::setInputs(const ShopInputs &inputs)
{
    m_inputs = inputs;
    const std::optional<CharacterModel> &character = inputs.character;
    // Gold comes first, then silver. Without a character the label is emptied and hidden, so no
    // amount from an earlier call remains.
    m_money->setText(character ? formatPremiumGold(character->gold) + u" / "_s
                                     + formatSilver(character->silver)
                               : QString());
    m_money->setVisible(character.has_value());
    m_name->setText(inputs.shop.name);
    // Exactly one of the list area and the empty line is visible, and the visible one gets the
    // spare height of the content.
    const bool hasProducts = !inputs.shop.products.isEmpty();
    m_listArea->setVisible(hasProducts);
    m_empty->setVisible(!hasProducts);
    const QPointer<ShopDialog> self(this);
    // The callbacks tell the list how to key a product, how to make a card and how to fill one.
    // The key is the item id alone, so a changed price or name does not make a product count as
    // another one.
    m_list->sync(
        inputs.shop.products, [](const ShopProductModel &p) { return p.itemId; },
        [](const ShopProductModel &p) { return new ShopProductCard(p); },
        [&](QWidget &card, const ShopProductModel &product) {
            // The cast relies on the callback above making nothing but ShopProductCards. The tap
            // handler keeps its own copy of the product and a guarded pointer to the dialog,
            // because it runs after this call has returned.
            static_cast<ShopProductCard &>(card).present(product, character, m_onPurchase,
                                                         [self, product] {
                                                             if (self) {
                                                                 self->showProductDetails(product);
                                                             }
                                                         });
        });
    // New, removed or refilled cards can change the list's size hint; this tells the layout around
    // it to ask again.
    m_list->updateGeometry();
}

// Finds a card by the same item id that setInputs gives the list as its key.
QWidget *ShopDialog::productCard(const QString &itemId) const
{
    return m_list->card(itemId);
}

// Opens the details over the shop, or does nothing when the dialog is not inside a navigator. The
// product is the tapped card's; the character is that of the last setInputs, and without one the
// details offer no purchase.
void ShopDialog::showProductDetails(const ShopProductModel &product)
{
    toolkit::Navigator *navigator = toolkit::Navigator::of(this);
    if (navigator == nullptr) {
        return;
    }
    const QPointer<ShopDialog> self(this);
    auto *detail =
        new ShopProductDetailDialog(product, m_inputs ? m_inputs->character : std::nullopt,
                                    [self, product](const QString &currency) {
                                        // The shop may be gone by the time a button in the details
                                        // is pressed, and the callback may be empty; in both cases
                                        // nothing is bought.
                                        if (self && self->m_onPurchase) {
                                            self->m_onPurchase(product, currency);
                                        }
                                    });
    showGameDialog(*navigator, detail, this);
}

// ---------------------------------------------------------------------------------------------
// The product details
// ---------------------------------------------------------------------------------------------

namespace {

QWidget *detailEntry(const ProductDetailEntry &entry)
{
    return buildProductDetailEntry(entry, dt::kRowSize, dt::kDescriptionLines);
}

QWidget *boldTitle(const QString &text, const QString &key)
{
    toolkit::TextLabel *title = dialogText(text, dt::kRowSize, key);
    title->setWeight(QFont::Bold);
    return title;
}

// The fashion's appearances side by side: the gender, the character image, the face icon.
QWidget *fashionSamples(const FashionModel &fashion)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(dt::kFashionColumnGap);
    for (const FashionAppearanceModel &appearance : fashion.appearances) {
        // Any value other than "female" is labelled and keyed as male, so an empty or unknown
        // gender still gets a caption.
        const bool female = appearance.gender == u"female"_s;
        const QString gender = female ? u"female"_s : u"male"_s;
        // The column starts without a parent. addLayout below gives it to the row, which also
        // moves its widgets into the box.
        auto *column = new QVBoxLayout;
        column->setSpacing(dt::kBlockGap);
        column->addWidget(dialogText(female ? u"女性"_s : u"男性"_s, dt::kRowSize));
        column->addWidget(
            gameAssetImage(assetPathFor(u"characters"_s, appearance.characterImageId),
                           toolkit::ImageView::Fit::Contain,
                           {.height = dt::kFashionImageHeight,
                            .key = u"shop-product-detail-fashion-image-"_s + gender}));
        column->addWidget(gameAssetImage(assetPathFor(u"character_icons"_s, appearance.iconImageId),
                                         toolkit::ImageView::Fit::Cover,
                                         {.width = dt::kFashionIconSize,
                                          .height = dt::kFashionIconSize,
                                          .key = u"shop-product-detail-fashion-icon-"_s + gender}));
        column->addStretch(1);
        row->addLayout(column);
    }
    row->addStretch(1);
    return box;
}

// One stamp's picture, announced by its label.
QWidget *stampSample(const ChatStampDefinition &stamp)
{
    auto *image = new ChatStampArtwork(stamp, dt::kStampHeight,
                                       u"shop-product-detail-chat-stamp-sample-"_s + stamp.id);
    image->setAccessibleName(stamp.label);
    return image;
}

// The stamps two per line.
QWidget *stampSamples(const QList<ChatStampDefinition> &stamps)
{
    auto *box = new QWidget;
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(dt::kStampGap);
    for (qsizetype i = 0; i < stamps.size(); ++i) {
        grid->addWidget(stampSample(stamps.at(i)), int(i / 2), int(i % 2));
    }
    // Both columns get the same share of spare width, so a single stamp has the left half as its
    // cell and not the whole line.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return box;
}

// One scrolling column of the detail dialog.
QWidget *detailColumn(const QList<QWidget *> &parts, const QString &key, const QString &scrollKey)
{
    auto *content = new QWidget;
    content->setObjectName(key);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (QWidget *part : parts) {
        column->addWidget(part);
    }
    // Takes up the height left under short contents, so the parts stay together at the top.
    column->addStretch(1);
    auto *scroll = new toolkit::ScrollView(Qt::Vertical);
    scroll->setObjectName(scrollKey);
    scroll->setContent(content);
    return scroll;
}

// Puts the overview on the left and the status on the right, each scrolling on its own, so that
// reading a long recipe does not move the name and price away. It runs to supply an argument of
// the dialog's base constructor, before the dialog's own part exists, so nothing here may depend
// on the dialog.
QWidget *detailContent(const ShopProductModel &product)
{
    QList<QWidget *> overview;
    overview << dialogTitle(text::trim(shopProductDisplayName(product)));
    for (const ProductDetailEntry &entry : shopProductOverviewEntries(product)) {
        overview << detailEntry(entry);
    }

    QList<QWidget *> status;
    // The pictures go in ahead of the text entries, and the sample title is added only together
    // with samples.
    if (product.fashion) {
        status << boldTitle(u"画像サンプル"_s, u"shop-product-detail-fashion-samples-title"_s)
               << fashionSamples(*product.fashion);
    }
    const QList<ChatStampDefinition> stamps = shopProductStampSamples(product);
    if (!stamps.isEmpty()) {
        status << boldTitle(u"画像サンプル"_s, u"shop-product-detail-chat-stamp-samples-title"_s)
               << stampSamples(stamps);
    }
    for (const ProductDetailEntry &entry : shopProductStatusEntries(product)) {
        status << detailEntry(entry);
    }

    auto *content = new QWidget;
    // A canvas 700 high would give 546; one 800 high would give 624, which the cap holds at 600.
    // Longer contents scroll inside their column.
    content->setFixedHeight(
        std::min(dt::kColumnsMaxHeight, int(theme::canvas::kHeight * dt::kColumnsHeightFactor)));
    // Content and side padding together make up the dialog's maximum width, so the dialog does not
    // shrink around short texts.
    content->setMinimumWidth(dt::kDialogMaxWidth - theme::home::dialog::kPadding.left()
                             - theme::home::dialog::kPadding.right());
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(dt::kColumnGap);
    row->addWidget(detailColumn(overview, u"shop-product-detail-column-overview"_s,
                                u"shop-product-detail-overview-scroll"_s),
                   1);
    row->addWidget(detailColumn(status, u"shop-product-detail-column-status"_s,
                                u"shop-product-detail-status-scroll"_s),
                   1);
    return content;
}

}  // namespace

// Builds the content and the buttons once. Which currencies are offered depends on the character
// passed in; with none, or too little money, the close button stands alone.
ShopProductDetailDialog::ShopProductDetailDialog(const ShopProductModel &product,
                                                 const std::optional<CharacterModel> &character,
                                                 std::function<void(const QString &)> onPurchase,
                                                 QWidget *parent)
    : FramedDialog(
        new DialogHeading(u"商品詳細"_s, ec::kItemsAsset.toString()), detailContent(product), {},
        {.maxWidth = dt::kDialogMaxWidth, .actionGap = 10, .key = u"shop-product-detail-dialog"_s},
        parent)
{
    const QPointer<ShopProductDetailDialog> self(this);
    QList<QWidget *> actions = shopPurchaseActions(
        character, u"shop-product-detail-purchase"_s,
        [self, onPurchase = std::move(onPurchase)](const QString &currency) {
            // The purchase is handed on first and the dialog closes afterwards, whatever its
            // outcome. The check of self covers a callback that has already taken the dialog away.
            if (onPurchase) {
                onPurchase(currency);
            }
            if (self) {
                removeGameDialogRoute(self);
            }
        },
        product);
    // Comes last, after zero to two purchase buttons, so the dialog can be left without buying.
    actions << new DialogImageButton(
        theme::home::kDialogCloseAsset.toString(), u"閉じる"_s,
        [this] { removeGameDialogRoute(this); }, u"shop-product-detail-close"_s);
    setDialogActions(actions);
    setAccessibleName(u"商品詳細"_s);
}

// ---------------------------------------------------------------------------------------------
// The opener
// ---------------------------------------------------------------------------------------------

void showShopDialog(DialogContext &context)
{
    GameClient &client = context.client();
    // The client must already hold a shop; without one, or when the screen is not shown, the call
    // has no effect.
    if (!context.isShown() || !client.shop()) {
        return;
    }
    // A bank has no product list here: its transfer dialog opens in place of the shop.
    if (client.shop()->kind == shopKind::kBank) {
        showBankTransferDialog(context);
        return;
    }
    // A copy, not a reference, because the client's own record may change or disappear while the
    // dialog is open.
    const ShopModel opened = *client.shop();
    // The dialog's purchase callback may be called after the session's client is gone; the guarded
    // pointer makes such a press do nothing.
    const QPointer<GameClient> session(&client);
    auto *dialog =
        new ShopDialog([session](const ShopProductModel &product, const QString &currency) {
            if (session) {
                session->purchaseShopItem(product, currency);
            }
        });
    const CharacterAtOpening character(client);
    SessionBinding::bind(
        dialog, context, {GameDomain::market, GameDomain::character},
        [dialog, &client, opened, character] {
            // The client's present shop is preferred, so changes to its products reach the cards.
            // When the client no longer has a shop, the copy from the opening keeps the dialog
            // filled.
            dialog->setInputs({client.shop() ? *client.shop() : opened, character.current(client)});
        });
    context.showDialog(dialog);
}

}  // namespace home
