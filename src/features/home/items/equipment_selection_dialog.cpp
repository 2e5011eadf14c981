/*
 * Lets the player change what one equipment slot holds. equipmentSelectionView condenses the items
 * and the character into a comparable view, setView turns that view into keyed cards, and a tapped
 * card ends in choose, which closes the dialog before it runs the matching action. The session
 * binding made in showEquipmentSelectionDialog computes a new view on each refresh and passes it
 * in with the item list it came from. That pairing matters because cards carry only an instance
 * id, and choose resolves it against the list stored last.
 */
#include "features/home/items/equipment_selection_dialog.h"

#include "features/home/items/item_cards.h"
#include "features/home/items/items_theme.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/display_helpers.h"
#include "features/home/kit/equipment_slots.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/session_binding.h"
#include "toolkit/text_label.h"

#include <QPointer>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace home {

namespace it = theme::home::items;

namespace {

// The card of an option, or of taking the worn piece off (no instance id).
struct SelectionCard
{
    // Identity of the card across refreshes: CardColumn::sync matches by it, and the same text is
    // the key in fields.
    QString key{};
    TileCardFields fields{};
    QString instanceId{};
    bool unequip = false;
};

QString headingTitle(const QString &slot)
{
    return u"装備変更："_s + equipmentSlotLabel(slot);
}

}  // namespace

// Works only from its arguments, so equal inputs give equal views and setView can compare them.
// The first item worn in the slot counts as the current piece.
EquipmentSelectionView equipmentSelectionView(const QList<InventoryItemModel> &items,
                                              const std::optional<CharacterModel> &character,
                                              const QString &slot)
{
    EquipmentSelectionView view;
    const InventoryItemModel *current = nullptr;
    for (const InventoryItemModel &item : items) {
        if (isEquipmentEquippedForSlot(item, slot)) {
            current = &item;
            break;
        }
    }
    const QList<InventoryItemModel> candidates = equipmentCandidatesForSlot(items, character, slot);
    // The heading icon falls back in three steps: the worn piece, else the first candidate, else
    // the general items icon. With nothing worn and two candidates, the first one's icon is shown.
    if (current != nullptr) {
        view.headingIcon = inventoryItemIconAsset(*current);
        view.wornName = current->name;
    } else if (!candidates.isEmpty()) {
        view.headingIcon = inventoryItemIconAsset(candidates.first());
    } else {
        view.headingIcon = it::kItemsAsset.toString();
    }
    for (const InventoryItemModel &item : candidates) {
        const bool worn = isEquipmentEquippedForSlot(item, slot);
        // The subtitle dereferences item.equipment, so equipmentCandidatesForSlot must return only
        // items that carry equipment data.
        view.options << EquipmentOptionCard{
            .instanceId = item.instanceId,
            .iconAsset = inventoryItemIconAsset(item),
            .title = worn ? item.name + u"（装備中）"_s : item.name,
            .subtitle = equipmentChangeSummaryText(*item.equipment, slot),
            .worn = worn};
    }
    return view;
}

// The heading built here is provisional: it has the general items icon until the first setView
// replaces it.
EquipmentSelectionDialog::EquipmentSelectionDialog(const QString &slot, Actions actions,
                                                   QWidget *parent)
    : FramedDialog(
        new DialogHeading(headingTitle(slot), it::kItemsAsset.toString()),
        new ScrolledContent(new QWidget), {},
        {.width = it::kDetailDialogWidth, .key = u"inventory-equipment-selection-"_s + slot},
        parent),
      m_slot(slot),
      m_actions(std::move(actions)),
      m_cards(new CardColumn),
      m_empty(itemText(it::kDetailTextSize))
{
    // The cast holds because content() is the ScrolledContent handed to the base class above; the
    // layout goes on the plain widget inside it.
    auto *column = new QVBoxLayout(static_cast<ScrolledContent *>(content())->content());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_empty->setText(u"この部位に装備できるアイテムはありません。"_s);
    m_empty->hide();
    column->addWidget(m_empty);
    column->addWidget(m_cards);
    column->addStretch(1);
}

void EquipmentSelectionDialog::setView(const EquipmentSelectionView &view,
                                       const QList<InventoryItemModel> &items)
{
    // Stored before the early return: an item can change in a way the view does not show, and
    // choose must still hand over the latest copy.
    m_items = items;
    // m_shown forces the first pass through, so even a view equal to the default-constructed
    // m_view is drawn.
    if (m_shown && view == m_view) {
        return;
    }
    // Compares with the previous view, so it has to run before m_view is overwritten. The title
    // depends only on the slot, which leaves the icon as the sole reason to rebuild the heading.
    if (!m_shown || view.headingIcon != m_view.headingIcon) {
        setHeading(new DialogHeading(headingTitle(m_slot), view.headingIcon));
    }
    m_shown = true;
    m_view = view;

    QList<SelectionCard> cards{};
    if (view.wornName) {
        cards << SelectionCard{.key = u"inventory-equipment-unequip-"_s + m_slot,
                               .fields = {.key = u"inventory-equipment-unequip-"_s + m_slot,
                                          .iconAsset = theme::home::kDialogCancelAsset.toString(),
                                          .title = u"装備を外す"_s,
                                          .subtitle = *view.wornName},
                               .unequip = true};
    }
    for (const EquipmentOptionCard &option : view.options) {
        const QString key = u"inventory-equipment-option-"_s + option.instanceId;
        // The worn piece stays in the list as a checked, disabled card; taking it off goes through
        // the separate card above.
        cards << SelectionCard{.key = key,
                               .fields = {.key = key,
                                          .iconAsset = option.iconAsset,
                                          .title = option.title,
                                          .subtitle = option.subtitle,
                                          .enabled = !option.worn,
                                          .selected = option.worn,
                                          .checked = option.worn},
                               .instanceId = option.instanceId};
    }
    // The hint appears only when there is neither a worn piece nor an option; a worn piece alone
    // already yields one card.
    m_empty->setVisible(cards.isEmpty());
    // Captures the id and the flag by value because the cards list is local and gone by the time a
    // tap arrives.
    const auto tap = [this](const SelectionCard &card) {
        return [this, id = card.instanceId, unequip = card.unequip] { choose(id, unequip); };
    };
    // Existing widgets get a new handler along with their fields. The cast relies on buildTileCard
    // having made each widget in this column a ListCard.
    m_cards->sync(
        cards, [](const SelectionCard &card) { return card.key; },
        [&tap](const SelectionCard &card) { return buildTileCard(card.fields, tap(card)); },
        [&tap](QWidget &widget, const SelectionCard &card) {
            updateTileCard(static_cast<ListCard &>(widget), card.fields, tap(card));
        });
    static_cast<ScrolledContent *>(content())->content()->updateGeometry();
    content()->updateGeometry();
    updateGeometry();
}

// Looks the item up at tap time: by slot for taking off, where the id is ignored, and by instance
// id for putting on.
void EquipmentSelectionDialog::choose(const QString &instanceId, bool unequip)
{
    const InventoryItemModel *chosen = nullptr;
    for (const InventoryItemModel &item : m_items) {
        if (unequip ? isEquipmentEquippedForSlot(item, m_slot) : item.instanceId == instanceId) {
            chosen = &item;
            break;
        }
    }
    // The item may have left the inventory since the card was drawn; then nothing is sent and the
    // dialog stays open.
    if (chosen == nullptr) {
        return;
    }
    // The item and the actions are copied first because chosen points into m_items. After the
    // route is removed only locals are used, so the rest works even if closing destroys the
    // dialog.
    const InventoryItemModel item = *chosen;
    const Actions actions = m_actions;
    removeGameDialogRoute(this);
    const auto &run = unequip ? actions.unequip : actions.equip;
    if (run) {
        run(item);
    }
}

void showEquipmentSelectionDialog(DialogContext &context, const QString &slot)
{
    // The QPointer turns null when the context is destroyed, and the callbacks test it before use.
    const QPointer<DialogContext> screen(&context);
    auto *dialog =
        new EquipmentSelectionDialog(slot, {.unequip =
                                                [screen](const InventoryItemModel &item) {
                                                    if (screen && screen->isShown()) {
                                                        screen->client().unequipItem(item);
                                                    }
                                                },
                                            .equip =
                                                [screen, slot](const InventoryItemModel &item) {
                                                    if (screen && screen->isShown()) {
                                                        screen->client().equipItem(item, slot);
                                                    }
                                                }});
    // Shared ownership lets copies of the refresh callback use the same CharacterAtOpening,
    // created once here.
    const auto character = std::make_shared<CharacterAtOpening>(context.client());
    SessionBinding::bind(
        dialog, context, {GameDomain::inventory, GameDomain::character},
        [dialog, screen, character, slot] {
            if (!screen) {
                return;
            }
            // One list feeds both the view and setView, so each option's instance id can be found
            // again in choose.
            const QList<InventoryItemModel> items = screen->inventoryItemsForDisplay();
            dialog->setView(
                equipmentSelectionView(items, character->current(screen->client()), slot), items);
        });
    context.showDialog(dialog);
}

}  // namespace home
