/*
 * Builds the dialog that lists the held stacks a shop buys and passes each sale on to the session.
 * showBuybackDialog creates the dialog and binds it to the market, character and inventory
 * domains; the binding calls setInputs, which derives the rows with buybackRows and hands them to
 * the card column. A row view sets its icon and object names in its constructor, while present
 * writes the texts and sale actions. A press runs the Sell callback and leaves the rows as they
 * are, so the list changes only when setInputs is called with new models.
 */
#include "features/home/economy/buyback_dialog.h"

#include "core/text/text_utils.h"
#include "features/home/economy/economy_rules.h"
#include "features/home/economy/economy_theme.h"
#include "features/home/economy/economy_widgets.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/dialog_text.h"
#include "features/home/kit/display_helpers.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/session_binding.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text_label.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace home {

namespace ec = theme::home::economy;
namespace bb = theme::home::economy::buyback;

namespace {

// Joins the product's item id and the stack's instance id, so two stacks of one item get different
// keys: item "herb" in stack "s1" gives "herb/s1".
QString rowKey(const BuybackRow &row)
{
    return row.product.itemId + u"/"_s + row.item.instanceId;
}

// One held stack: the divider above it (but the first), icon, name, holding and price, and
// the two sale buttons.
class BuybackRowView final : public QWidget
{
public:
    // The title and line start empty because present fills them. The icon and the button names are
    // taken from this row alone, and present does not touch them, so a view must keep serving the
    // stack it was built for.
    explicit BuybackRowView(const BuybackRow &row)
        : m_divider(new DialogDivider),
          m_title(ListTile::titleText(QString())),
          m_line(ListTile::subtitleText(QString())),
          m_sellTen(new RichImageButton(ec::kItemsAsset.toString(), u"10個売却"_s, {},
                                        u"shop-sell-"_s + QString::number(kBulkSaleQuantity)
                                            + u"-"_s + row.item.itemId + u"-"_s
                                            + row.item.instanceId)),
          m_sellOne(
              new RichImageButton(ec::kItemsAsset.toString(), u"売却"_s, {},
                                  u"shop-sell-"_s + row.item.itemId + u"-"_s + row.item.instanceId))
    {
        auto *buttons = new QWidget;
        auto *buttonRow = new QHBoxLayout(buttons);
        buttonRow->setContentsMargins(0, 0, 0, 0);
        buttonRow->setSpacing(bb::kButtonGap);
        buttonRow->addWidget(m_sellTen);
        buttonRow->addWidget(m_sellOne);
        ListTileParts parts;
        parts.leading = buildShopProductIcon(shopProductIconAsset(
            row.product.itemKind, row.product.equipmentCategory, row.product.equipmentSlot));
        parts.title = m_title;
        parts.subtitle = m_line;
        parts.trailing = buttons;
        parts.alignTop = false;
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(m_divider);
        column->addWidget(new ListTile(parts));
        setObjectName(u"shop-buyback-row-"_s + row.item.instanceId);
    }

    // Runs after construction and may run again with a newer row for the same stack. It must set
    // both the allowed and the refused state of each button, as the previous call may have left
    // either.
    void present(const BuybackRow &row, bool first, bool hasCharacter,
                 const ShopBuybackDialog::Sell &sell)
    {
        // The divider belongs to the row below it, so the first row hides its own; this is set on
        // each call because a row can become the first when those above it leave.
        m_divider->setVisible(!first);
        const QString name = shopProductDisplayName(row.product);
        m_title->setText(text::trim(name).isEmpty() ? row.product.itemId : name);
        m_line->setText(buybackRowLine(row));
        setAccessibleName(m_title->text());
        // The action captures the row, the callback and the quantity by value, since a press comes
        // long after the references given to present have ended. It sells the stack as it was last
        // presented.
        const auto saleOf = [row, sell](qint64 quantity) {
            return ImageButtonBase::Action([row, sell, quantity] {
                if (sell) {
                    sell(row.product, row.item, quantity);
                }
            });
        };
        // A refused sale gets an empty action, which also replaces an action left from an earlier
        // call. With 7 items held and a bulk quantity of 10, this button gets none while the
        // single sale still works.
        m_sellTen->setOnPressed(canSellTen(hasCharacter, row) ? saleOf(kBulkSaleQuantity)
                                                              : ImageButtonBase::Action());
        m_sellOne->setOnPressed(canSellOne(hasCharacter, row) ? saleOf(1)
                                                              : ImageButtonBase::Action());
    }

private:
    QWidget *m_divider;
    toolkit::TextLabel *m_title;
    toolkit::TextLabel *m_line;
    RichImageButton *m_sellTen;
    RichImageButton *m_sellOne;
};

}  // namespace

ShopBuybackDialog::ShopBuybackDialog(Sell onSell, QWidget *parent)
    : FramedDialog(new DialogHeading(u"買い取り"_s, ec::kItemsAsset.toString()), nullptr, {},
                   {.maxWidth = bb::kDialogMaxWidth,
                    .actionGap = 10,
                    .closable = true,
                    .key = u"shop-buyback-dialog"_s},
                   parent),
      m_onSell(std::move(onSell))
{
    auto *content = new QWidget;
    // The size is fixed whatever the number of rows, so the dialog keeps its shape as stacks sell
    // out. The height is the smaller of the list's limit and its share of the canvas height.
    content->setFixedSize(
        bb::kContentMaxWidth,
        std::min(ec::kListMaxHeight, int(theme::canvas::kHeight * ec::kListHeightFactor)));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ec::shop::kSectionGap);

    m_listArea = new QWidget;
    auto *list = new QVBoxLayout(m_listArea);
    list->setContentsMargins(0, 0, 0, 0);
    list->addWidget(dialogSmallTitle(u"買い取り対象"_s));
    auto *scroll = new toolkit::ScrollView(Qt::Vertical);
    scroll->setObjectName(u"shop-buyback-list"_s);
    m_rows = new CardColumn;
    scroll->setContent(m_rows);
    list->addWidget(scroll, 1);
    column->addWidget(m_listArea, 1);

    auto *empty = dialogText(u"現在、買い取りできるアイテムはありません。"_s, ec::shop::kLineSize,
                             u"shop-buyback-empty"_s);
    empty->setAlignment(Qt::AlignCenter);
    m_empty = empty;
    // Both the list area and this text have stretch 1 in the same column, and setInputs shows one
    // or the other, so whichever is visible fills the content.
    column->addWidget(m_empty, 1);
    setContent(content);
    auto *close = new DialogImageButton(theme::home::kDialogCloseAsset.toString(), u"閉じる"_s,
                                        [this] { removeGameDialogRoute(this); });
    setDialogActions({close});
    setAccessibleName(u"買い取り"_s);
}

void ShopBuybackDialog::setInputs(const BuybackInputs &inputs)
{
    const QList<BuybackRow> rows = buybackRows(inputs.shop.buyProducts, inputs.inventory);
    m_listArea->setVisible(!rows.isEmpty());
    m_empty->setVisible(rows.isEmpty());
    // The first row is recognised by its key because the update callback below receives a row
    // without its index. An empty list yields an empty key, which no row is compared with.
    const QString firstKey = rows.isEmpty() ? QString() : rowKey(rows.first());
    const bool hasCharacter = inputs.character.has_value();
    // The update lambda refers to locals of this call by reference, so it must not be kept beyond
    // setInputs.
    m_rows->sync(
        rows, rowKey, [](const BuybackRow &row) { return new BuybackRowView(row); },
        [&](QWidget &view, const BuybackRow &row) {
            static_cast<BuybackRowView &>(view).present(row, rowKey(row) == firstKey, hasCharacter,
                                                        m_onSell);
        });
}

void showBuybackDialog(DialogContext &context)
{
    GameClient &client = context.client();
    if (!context.isShown() || !client.shop()) {
        return;
    }
    // This copy of the shop stands in whenever the client has no current shop during a later
    // update, so the open dialog keeps its buy list.
    const ShopModel opened = *client.shop();
    // The guarded pointer turns null when the client is destroyed, and a press after that sends
    // nothing.
    const QPointer<GameClient> session(&client);
    auto *dialog =
        new ShopBuybackDialog([session](const ShopProductModel &product,
                                        const InventoryItemModel &item, qint64 quantity) {
            if (session) {
                session->sellShopItem(product, item, quantity);
            }
        });
    const CharacterAtOpening character(client);
    SessionBinding::bind(dialog, context,
                         {GameDomain::market, GameDomain::character, GameDomain::inventory},
                         [dialog, &client, opened, character] {
                             dialog->setInputs({client.shop() ? *client.shop() : opened,
                                                character.current(client), client.inventory()});
                         });
    context.showDialog(dialog);
}

}  // namespace home
