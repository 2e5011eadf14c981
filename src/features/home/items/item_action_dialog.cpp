/*
 * Builds the dialog for one inventory item and carries out what the player picks in it.
 * showInventoryItemMenu() creates the dialog, ties it to the inventory and character data through
 * followRecord(), then shows it. The constructor only lays out the parts; the name, details and
 * action cards stay blank until setItem() fills them. A tap closes the dialog and passes the item
 * and action to the callback, which reaches runItemAction() only while the screen is still shown.
 */
#include "features/home/items/item_action_dialog.h"

#include "features/home/items/item_cards.h"
#include "features/home/items/items_theme.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/display_helpers.h"
#include "features/home/kit/followed_record.h"
#include "features/home/kit/home_theme.h"
#include "toolkit/text_label.h"

#include <QFrame>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace home {

namespace it = theme::home::items;

namespace {

// Leaves `checked` and `trailing` at their defaults, so an action card ends in a chevron and has
// no trailing text.
TileCardFields actionFields(const ItemActionRow &row)
{
    return {.key = row.key,
            .iconAsset = row.iconAsset,
            .title = row.title,
            .subtitle = row.subtitle,
            .enabled = row.enabled};
}

// The heading's two lines: "アイテム詳細" over the item's name.
QWidget *headingTitle(toolkit::TextLabel *name)
{
    auto *title = new QWidget;
    auto *column = new QVBoxLayout(title);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *label = new toolkit::TextLabel(u"アイテム詳細"_s);
    label->setStyle(theme::textStyleAt(theme::TextRole::titleLarge,
                                       theme::home::dialog::kHeadingFontSize,
                                       theme::rgba(theme::kAppColors.onSurface)));
    column->addWidget(label);
    column->addWidget(name);
    return title;
}

}  // namespace

// Takes the heading icon from `item` here; setItem() leaves it alone, so the icon stays the one
// the dialog was opened with.
InventoryItemActionDialog::InventoryItemActionDialog(const InventoryItemModel &item,
                                                     OnAction onAction, QWidget *parent)
    : FramedDialog(nullptr, new ScrolledContent(new QWidget), {},
                   {.width = it::kDetailDialogWidth, .key = u"inventory-item-dialog"_s}, parent),
      m_item(item),
      m_onAction(std::move(onAction)),
      m_name(itemText(it::kSectionTitleSize, false, u"inventory-item-dialog-name"_s)),
      m_details(itemText(it::kDetailTextSize, false, u"inventory-item-details"_s)),
      m_actionsSection(new QWidget),
      m_actions(new CardColumn)
{
    // m_name sits inside the heading, which is how setItem() can change the item's name there
    // without building a new heading.
    setHeading(new DialogHeading(headingTitle(m_name), u"アイテム詳細"_s,
                                 inventoryItemIconAsset(item), Qt::AlignTop));
    // The cast relies on the ScrolledContent handed to FramedDialog above; a different content
    // widget there would break this line and the one in setItem().
    auto *column = new QVBoxLayout(static_cast<ScrolledContent *>(content())->content());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(it::kSectionGap);
    column->addWidget(m_details);

    // Divider, title and cards share one parent widget so that setItem() can hide them together
    // when the item offers no action.
    auto *section = new QVBoxLayout(m_actionsSection);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(it::kSectionGap);
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, theme::rgba(theme::kAppColors.outlineVariant));
    divider->setPalette(palette);
    section->addWidget(divider);
    toolkit::TextLabel *operations = itemText(it::kSectionTitleSize, true);
    operations->setText(u"操作"_s);
    section->addWidget(operations);
    section->addWidget(m_actions);
    column->addWidget(m_actionsSection);
    column->addStretch(1);
}

void InventoryItemActionDialog::setItem(const InventoryItemModel &item,
                                        const QList<ItemActionRow> &rows)
{
    // Stored before the comparison below: a change that shows nowhere in the dialog must still
    // reach the tap handlers, which read m_item when they run.
    m_item = item;
    const QStringList lines = itemDetailLines(item);
    if (m_shown && rows == m_rows && lines == m_lines && m_name->text() == item.name) {
        return;
    }
    m_shown = true;
    m_rows = rows;
    m_lines = lines;
    m_name->setText(item.name);
    m_details->setText(lines.join(u'\n'));
    m_actionsSection->setVisible(!rows.isEmpty());
    // Each handler keeps its own action but looks up the item at the moment of the tap, so it acts
    // on the latest entry passed to setItem().
    const auto tap = [this](ItemAction action) {
        return [this, action] {
            // Close first: the command's outcome shows in the inventory below.
            const OnAction onAction = m_onAction;
            // The callback and the item are copied out of the members before the route is removed,
            // so the call below does not read them from a closed dialog.
            const InventoryItemModel item = m_item;
            removeGameDialogRoute(this);
            if (onAction) {
                onAction(item, action);
            }
        };
    };
    // The callbacks give a row's key, build a card for it, and refresh a card that exists. The
    // keys are fixed per action, so "装備する" turning into "装備を外す" is the same row with a new title.
    m_actions->sync(
        rows, [](const ItemActionRow &row) { return row.key; },
        [&tap](const ItemActionRow &row) {
            return buildTileCard(actionFields(row), tap(row.action));
        },
        [&tap](QWidget &card, const ItemActionRow &row) {
            updateTileCard(static_cast<ListCard &>(card), actionFields(row), tap(row.action));
        });
    // The new text can change the height, so the layouts are told from the inside out: scrolled
    // widget, its container, then the dialog.
    static_cast<ScrolledContent *>(content())->content()->updateGeometry();
    content()->updateGeometry();
    updateGeometry();
}

std::optional<InventoryItemModel> inventoryItemByInstanceId(const DialogContext &context,
                                                            const QString &instanceId)
{
    for (const InventoryItemModel &item : context.inventoryItemsForDisplay()) {
        if (item.instanceId == instanceId) {
            return item;
        }
    }
    return std::nullopt;
}

void runItemAction(DialogContext &context, const InventoryItemModel &item, ItemAction action)
{
    GameClient &client = context.client();
    switch (action) {
    case ItemAction::equip:
        // One action serves both directions: an empty slot name means the item is not worn.
        // itemActionRows() picks the row's title by the same test.
        if (item.equippedSlot.isEmpty()) {
            client.equipItem(item);
        } else {
            client.unequipItem(item);
        }
        return;
    case ItemAction::use:
        if (item.isLinkStoneRaw()) {
            context.openers().showLinkStoneRawCreationDialog();
        } else {
            client.useItem(item);
        }
        return;
    case ItemAction::fashion: {
        if (!item.fashion) {
            return;
        }
        // Without a character the appearance for "male" and the background colour "#263238" stand
        // in. An item with no appearance for the gender sends nothing.
        const std::optional<CharacterModel> &character = client.character();
        const std::optional<FashionAppearanceModel> appearance =
            item.fashion->appearanceForGender(character ? character->gender : u"male"_s);
        if (!appearance) {
            return;
        }
        client.changeCharacterAppearance(appearance->characterImageId, appearance->iconImageId,
                                         character ? character->iconBackgroundColor : u"#263238"_s);
        return;
    }
    case ItemAction::repair:
        client.repairEquipmentWithMaterials(materialRepairTargetId(item));
        return;
    case ItemAction::remove:
        client.deleteItem(item);
        return;
    }
}

void showInventoryItemMenu(DialogContext &context, const InventoryItemModel &item)
{
    // Both lambdas below can run after this function has returned, so they hold guarded pointers
    // and test them instead of keeping a reference to the context.
    const QPointer<DialogContext> screen(&context);
    // The action runs on the entry the dialog shows when it is chosen.
    auto *dialog = new InventoryItemActionDialog(
        item, [screen](const InventoryItemModel &shown, ItemAction action) {
            if (screen && screen->isShown()) {
                runItemAction(*screen, shown, action);
            }
        });
    // The id is copied because the lookup runs later, when the `item` reference may no longer be
    // valid.
    const QString instanceId = item.instanceId;
    const QPointer<InventoryItemActionDialog> view(dialog);
    followRecord<InventoryItemModel>(
        dialog, context, {GameDomain::inventory, GameDomain::character}, item,
        [screen, instanceId](GameClient &) -> std::optional<InventoryItemModel> {
            // A screen that is gone counts as an item that was not found.
            return screen ? inventoryItemByInstanceId(*screen, instanceId) : std::nullopt;
        },
        [screen, view](const InventoryItemModel &entry) {
            if (!screen || !view) {
                return;
            }
            const GameClient &client = screen->client();
            // The repair check and material summary are asked for equipment only, and again for
            // each entry delivered, so the repair row follows changes in the data. Other items get
            // false and an empty text.
            const bool equipment = entry.isEquipment();
            view->setItem(
                entry,
                itemActionRows(entry, equipment && client.canRepairEquipmentWithMaterials(entry),
                               equipment ? client.repairMaterialSummary(entry) : QString()));
        },
        WhenGone::showOpened);
    context.showDialog(dialog);
}

}  // namespace home
