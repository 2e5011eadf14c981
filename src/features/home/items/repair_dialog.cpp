/*
 * Lists the pieces that can be repaired at an equipment shop and passes a chosen piece on to the
 * client. A session binding on the market, inventory and character domains turns the client's
 * state into a plain RepairView, and setView compares it with the view on screen before it touches
 * a widget. Cards are matched to rows by instance id. A press travels the other way, from card to
 * dialog to client, and carries the equipment id instead.
 */
#include "features/home/items/repair_dialog.h"

#include "features/home/items/item_cards.h"
#include "features/home/items/items_theme.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/display_helpers.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/kit/session_binding.h"
#include "toolkit/text_label.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace home {

namespace it = theme::home::items;

namespace {

// One piece: its icon, name and texts, and "修復する".
class RepairCard final : public CardPanel
{
public:
    // Fixes what stays the same for the card's life: the icon, and the object names built from the
    // instance id. The name, the text and the button's action come from show().
    RepairCard(const RepairRow &row, std::function<void(const QString &)> repair)
        : CardPanel(u"shop-repair-"_s + row.instanceId),
          m_name(itemText(it::kCardTitleSize, true)),
          m_text(itemText(it::kCardTextSize, false, u"shop-repair-text-"_s + row.instanceId)),
          m_button(new RichImageButton(it::kRepairAsset.toString(), u"修復する"_s, {},
                                       u"shop-repair-action-"_s + row.instanceId,
                                       {.height = it::kCardButtonHeight,
                                        .iconSize = it::kCardButtonIconSize,
                                        .labelFontSize = it::kCardButtonTextSize})),
          m_repair(std::move(repair))
    {
        auto *line = new QHBoxLayout;
        line->setSpacing(it::kSectionGap);
        line->addWidget(buildShopProductIcon(row.iconAsset), 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(it::kLineGap);
        texts->addWidget(m_name);
        texts->addWidget(m_text);
        line->addLayout(texts, 1);
        column()->addLayout(line);
        column()->addWidget(m_button, 0, Qt::AlignRight);
    }

    void show(const RepairRow &row)
    {
        m_name->setText(row.name);
        m_text->setText(row.text);
        setAccessibleName(row.name);
        // The pressed action reads this field when it runs, not when it is made. A refresh that
        // brings another id therefore works without a new action.
        m_equipmentId = row.equipmentId;
        // The action is replaced only when the row and the button disagree. A piece that is no
        // longer repairable gets an empty action, and one that still is keeps the action it has.
        if (row.repairable != m_button->hasAction()) {
            m_button->setOnPressed(row.repairable ? RichImageButton::Action([this] {
                if (m_repair) {
                    m_repair(m_equipmentId);
                }
            })
                                                  : RichImageButton::Action());
        }
    }

private:
    toolkit::TextLabel *m_name;
    toolkit::TextLabel *m_text;
    RichImageButton *m_button;
    std::function<void(const QString &)> m_repair;
    QString m_equipmentId;
};

}  // namespace

RepairView repairView(const ShopModel &shop, const QList<InventoryItemModel> &pieces,
                      const std::optional<CharacterModel> &character)
{
    // The result depends on the arguments alone, so equal state gives equal views and setView can
    // skip the refresh. Without a character the money stays empty, which setView takes as the sign
    // to hide its label.
    RepairView view;
    if (character) {
        view.money =
            formatPremiumGold(character->gold) + u" / "_s + formatSilver(character->silver);
    }
    view.rows = repairRows(pieces, shop.repairFeePerPercent);
    view.footer = u"修繕費 "_s + formatSilver(shop.repairFeePerPercent) + u" / 耐久1%"_s;
    return view;
}

EquipmentRepairDialog::EquipmentRepairDialog(std::function<void(const QString &)> repair,
                                             QWidget *parent)
    : FramedDialog(nullptr, new QWidget, {},
                   {.width = it::kWideDialogWidth,
                    .maxWidth = it::kWideDialogWidth,
                    .key = u"shop-repair-dialog"_s},
                   parent),
      m_repair(std::move(repair)),
      m_money(itemText(it::kHeadingMoneySize, false, u"shop-repair-money"_s)),
      m_empty(itemText(it::kDetailTextSize)),
      m_scroll(nullptr),
      m_list(new TwoColumnList({}, true)),
      m_footer(itemText(it::kDetailTextSize, false, u"shop-repair-fee"_s))
{
    auto *title = new QWidget;
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    auto *titleText = new toolkit::TextLabel(u"装備を直す"_s);
    titleText->setStyle(theme::textStyleAt(theme::TextRole::titleLarge,
                                           theme::home::dialog::kHeadingFontSize,
                                           theme::rgba(theme::kAppColors.onSurface)));
    titleText->setMaxLines(1);
    titleRow->addWidget(titleText, 1);
    m_money->setMaxLines(1);
    titleRow->addWidget(m_money, 0, Qt::AlignRight | Qt::AlignVCenter);
    setHeading(new DialogHeading(title, u"装備を直す"_s, it::kRepairAsset.toString()));

    auto *column = new QVBoxLayout(content());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(it::kSectionGap);
    toolkit::TextLabel *prompt = itemText(it::kDetailTextSize);
    prompt->setText(u"手持ちの装備品を選択してください。"_s);
    column->addWidget(prompt);
    m_empty->setText(u"手持ちの装備品はありません。"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    // Hidden until the first view arrives. From then on setView shows either this notice or the
    // scrolled list, depending on whether there are rows.
    m_empty->hide();
    column->addWidget(m_empty);
    m_list->setObjectName(u"shop-repair-list"_s);
    // Created here and not in the initialiser list because m_scroll is declared before m_list, so
    // the list it wraps would not exist yet at that point.
    m_scroll = new ScrolledContent(m_list);
    column->addWidget(m_scroll, 1);
    column->addWidget(m_footer);
}

void EquipmentRepairDialog::setView(const RepairView &view)
{
    // m_shown lets the first call through even when the view equals the default one. Without it an
    // empty first view would return here and the notice for no pieces would stay hidden.
    if (m_shown && view == m_view) {
        return;
    }
    m_shown = true;
    m_view = view;
    m_money->setText(view.money);
    m_money->setVisible(!view.money.isEmpty());
    m_footer->setText(view.footer);
    m_empty->setVisible(view.rows.isEmpty());
    m_scroll->setVisible(!view.rows.isEmpty());
    // The instance id is the key, the second function makes a card for a row and the third
    // refreshes a card. The cast in the third relies on the second creating nothing but
    // RepairCard.
    m_list->sync(
        view.rows, [](const RepairRow &row) { return row.instanceId; },
        [this](const RepairRow &row) {
            return new RepairCard(row, [this](const QString &id) {
                if (m_repair) {
                    m_repair(id);
                }
            });
        },
        [](QWidget &card, const RepairRow &row) { static_cast<RepairCard &>(card).show(row); });
    // The set of cards may have changed the height, so the new size is announced from the inside
    // outwards: scroll area, body, dialog.
    m_scroll->updateGeometry();
    content()->updateGeometry();
    updateGeometry();
}

void showRepairDialog(DialogContext &context)
{
    GameClient &client = context.client();
    if (!context.isShown() || !client.shop() || client.shop()->kind != u"equipment") {
        return;
    }
    // Both callbacks below can run after the context is destroyed. The QPointer turns null then,
    // and they do nothing.
    const QPointer<DialogContext> screen(&context);
    // A copy of the shop as it was at opening. The refresh falls back to it when the client no
    // longer has a shop, so the fee stays on screen while the dialog is open.
    const ShopModel opened = *client.shop();
    auto *dialog = new EquipmentRepairDialog([screen](const QString &equipmentId) {
        if (screen && screen->isShown()) {
            screen->client().repairEquipment(equipmentId);
        }
    });
    // Held by a shared pointer so that every copy of the refresh lambda works on the same object.
    const auto character = std::make_shared<CharacterAtOpening>(client);
    SessionBinding::bind(
        dialog, context, {GameDomain::market, GameDomain::inventory, GameDomain::character},
        [dialog, screen, opened, character] {
            if (!screen) {
                return;
            }
            const GameClient &now = screen->client();
            dialog->setView(repairView(now.shop().value_or(opened), now.equipmentItemsForRepair(),
                                       character->current(now)));
        });
    context.showDialog(dialog);
}

}  // namespace home
