/*
 * Presents the player's items, equipment slots and any pending exchange offer, and passes taps on
 * as callbacks. On each refresh the session binding builds an InventoryView and hands it to
 * setView, which stores the entries, returns early if the view is unchanged, and otherwise refills
 * the offer panel and the three tabs from m_view. Taps travel the other way through Actions, which
 * showInventoryDialog connects to the client or to further dialogs. The selected tab is kept apart
 * from the view, so a refresh does not move the player to another tab.
 */
#include "features/home/items/inventory_dialog.h"

#include "features/home/items/equipment_selection_dialog.h"
#include "features/home/items/item_action_dialog.h"
#include "features/home/items/item_cards.h"
#include "features/home/items/items_theme.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/equipment_slots.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/kit/session_binding.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text_label.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace home {

namespace it = theme::home::items;

namespace {

// Object names of the tab buttons, in the order of kItemsTab, kCombatTab and kArtisanTab.
const QStringList kTabKeys{u"inventory-tab-items"_s, u"inventory-tab-combat-equipment"_s,
                           u"inventory-tab-artisan-equipment"_s};

RichImageButtonOptions cardButtonOptions()
{
    return {.height = it::kCardButtonHeight,
            .iconSize = it::kCardButtonIconSize,
            .labelFontSize = it::kCardButtonTextSize};
}

// Used for both building and updating a row, so the keys stay the same for an instance id: "a1"
// gives "inventory-item-a1", "inventory-item-name-a1" and "inventory-item-description-a1".
TileCardFields itemRowFields(const InventoryItemRow &row)
{
    return {.key = u"inventory-item-"_s + row.instanceId,
            .iconAsset = row.iconAsset,
            .title = row.name,
            .subtitle = row.status,
            .trailing = row.quantity,
            .titleKey = u"inventory-item-name-"_s + row.instanceId,
            .subtitleKey = u"inventory-item-description-"_s + row.instanceId};
}

// A slot's card: its title and description over the change button at the right.
class SlotCard final : public CardPanel
{
public:
    // Builds the card for one fixed slot. The labels have no text and the button has no action
    // until show runs.
    SlotCard(const QString &slot, std::function<void(const QString &)> change)
        : CardPanel(u"inventory-equipment-slot-"_s + slot),
          m_title(itemText(it::kCardTitleSize, true, u"inventory-equipment-slot-label-"_s + slot)),
          m_description(itemText(it::kCardTextSize, false,
                                 u"inventory-equipment-slot-description-"_s + slot)),
          m_change(new RichImageButton(it::kChangeAsset.toString(), u"装備を変更する"_s, {},
                                       u"inventory-equipment-change-"_s + slot,
                                       cardButtonOptions())),
          m_slot(slot),
          m_onChange(std::move(change))
    {
        // Each slot's button is named after its slot, so the seven can be told apart.
        m_change->setAccessibleName(u"装備を変更する（"_s + equipmentSlotLabel(slot) + u"）"_s);
        // The stretch takes up spare height, which keeps the button at the bottom when a
        // neighbouring card makes this one taller.
        column()->addWidget(m_title);
        column()->addWidget(m_description);
        column()->addStretch(1);
        column()->addWidget(m_change, 0, Qt::AlignRight);
    }

    // Fills the card from the view and can be called repeatedly on the same widget.
    void show(const InventorySlotCard &card)
    {
        m_title->setText(card.title);
        m_description->setText(card.description);
        setAccessibleName(card.title);
        // Whether the button has an action serves as the stored enabled state, so it is touched
        // only when that state flips. An action already set stays valid because it reads m_slot,
        // which does not change: two calls in a row with changeEnabled true set it once.
        if (card.changeEnabled != m_change->hasAction()) {
            m_change->setOnPressed(card.changeEnabled
                                       ? RichImageButton::Action([this] { m_onChange(m_slot); })
                                       : RichImageButton::Action());
        }
    }

private:
    toolkit::TextLabel *m_title;
    toolkit::TextLabel *m_description;
    RichImageButton *m_change;
    QString m_slot;
    std::function<void(const QString &)> m_onChange;
};

}  // namespace

// Creates all widgets once, with the offer and the hints hidden; setView later only changes texts,
// visibility and cards. m_tabBar starts null because it is created in the body, where its place in
// the layout is decided.
InventoryDialog::InventoryDialog(Actions actions, QWidget *parent)
    : FramedDialog(new DialogHeading(u"所持品"_s, it::kItemsAsset.toString()), new QWidget, {},
                   {.width = it::kWideDialogWidth,
                    .maxWidth = it::kWideDialogWidth,
                    .key = u"inventory-dialog"_s},
                   parent),
      m_actions(std::move(actions)),
      m_offer(new CardPanel(u"inventory-exchange-offer"_s)),
      m_offerHeading(itemText(it::kCardTitleSize, true)),
      m_offered(itemText(it::kCardTextSize)),
      m_requested(itemText(it::kCardTextSize)),
      m_tabBar(nullptr)
{
    QWidget *body = content();
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(it::kSectionGap);

    m_offer->column()->addWidget(m_offerHeading);
    m_offer->column()->addWidget(m_offered);
    m_offer->column()->addWidget(m_requested);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(it::kSectionGap);
    buttons->addStretch(1);
    // Both offer buttons look at their action when pressed, so an Actions object with empty
    // functions is allowed and the press does nothing.
    buttons->addWidget(new RichImageButton(
        it::kItemsAsset.toString(), u"承認"_s,
        [this] {
            if (m_actions.acceptOffer) {
                m_actions.acceptOffer();
            }
        },
        u"inventory-exchange-accept"_s, cardButtonOptions()));
    buttons->addWidget(new RichImageButton(
        theme::home::kDialogCancelAsset.toString(), u"無視する"_s,
        [this] {
            if (m_actions.ignoreOffer) {
                m_actions.ignoreOffer();
            }
        },
        u"inventory-exchange-ignore"_s, cardButtonOptions()));
    m_offer->column()->addLayout(buttons);
    m_offer->hide();
    column->addWidget(m_offer);

    // Starts on m_tab, the same value that decides below which page is visible, so bar and pages
    // agree from the beginning.
    m_tabBar = new DialogTabBar({u"所持品"_s, u"戦闘装備"_s, u"職人装備"_s}, m_tab,
                                [this](int index) { selectTab(index); });
    const QList<QAbstractButton *> tabButtons = m_tabBar->tabButtons();
    // Bounded by both lists, so a differing number of buttons or names cannot index past the end
    // of either.
    for (int i = 0; i < tabButtons.size() && i < kTabKeys.size(); ++i) {
        tabButtons.at(i)->setObjectName(kTabKeys.at(i));
    }
    column->addWidget(m_tabBar);

    // Each page stacks a hint over a list, and the show methods make exactly one of the two
    // visible. All three pages share the column with the same stretch; hidden ones take no room,
    // so the visible page gets the space.
    for (int i = 0; i < int(m_tabs.size()); ++i) {
        auto *page = new QWidget;
        auto *pageColumn = new QVBoxLayout(page);
        pageColumn->setContentsMargins(0, 0, 0, 0);
        pageColumn->setSpacing(0);
        m_empty[i] = itemText(it::kDetailTextSize);
        m_empty[i]->setAlignment(Qt::AlignCenter);
        m_empty[i]->hide();
        m_lists[i] = new TwoColumnList;
        pageColumn->addWidget(m_empty[i]);
        pageColumn->addWidget(m_lists[i]);
        m_tabs[i] = new ScrolledContent(page);
        m_tabs[i]->setObjectName(u"inventory-tab-scroll-%1"_s.arg(i));
        m_tabs[i]->scrollView()->setObjectName(u"inventory-tab-scroll-view-%1"_s.arg(i));
        m_tabs[i]->setVisible(i == m_tab);
        column->addWidget(m_tabs[i], 1);
    }
    m_empty[kItemsTab]->setText(u"該当するアイテムはありません。"_s);
    // The slot tabs explain a missing character rather than an empty list, because showSlots ties
    // the hint to hasCharacter.
    m_empty[kCombatTab]->setText(u"キャラクター情報を読み込めませんでした"_s);
    m_empty[kArtisanTab]->setText(u"キャラクター情報を読み込めませんでした"_s);
}

// Takes the row texts and the full items separately: the view decides what is drawn, the entries
// what a tap opens.
void InventoryDialog::setView(const InventoryView &view, const QList<InventoryItemModel> &entries)
{
    // Rebuilt before the early return, so a change that no row shows still reaches openItem.
    // Should two entries share an instance id, the later one replaces the earlier.
    m_entries.clear();
    for (const InventoryItemModel &entry : entries) {
        m_entries.insert(entry.instanceId, entry);
    }
    // An unchanged view leaves the widgets alone. m_shown lets the first view through even if it
    // equals the default-constructed one.
    if (m_shown && view == m_view) {
        return;
    }
    m_shown = true;
    m_view = view;
    // Only the first tab has a title that comes from the view; the other two keep the ones given
    // in the constructor. The bar's geometry is updated because the new title may need a different
    // width.
    if (!m_tabBar->tabButtons().isEmpty()) {
        m_tabBar->tabButtons().first()->setText(view.itemsTabTitle);
        m_tabBar->tabButtons().first()->setAccessibleName(view.itemsTabTitle);
        m_tabBar->updateGeometry();
    }
    m_offer->setVisible(view.offer.has_value());
    // Without an offer the labels keep their old text, which stays out of sight in the hidden
    // panel.
    if (view.offer) {
        m_offerHeading->setText(view.offer->heading);
        m_offered->setText(view.offer->offered);
        m_requested->setText(view.offer->requested);
    }
    // These read m_view for the rows and for hasCharacter, so they must follow its assignment
    // above.
    showItems();
    showSlots(kCombatTab, view.combatSlots);
    showSlots(kArtisanTab, view.artisanSlots);
    content()->updateGeometry();
    updateGeometry();
}

void InventoryDialog::showItems()
{
    m_empty[kItemsTab]->setVisible(m_view.items.isEmpty());
    m_lists[kItemsTab]->setVisible(!m_view.items.isEmpty());
    // The handler keeps only the instance id and looks the entry up when tapped. It therefore
    // opens the item as last delivered, and does nothing if the item has gone in the meantime.
    const auto open = [this](const QString &instanceId) {
        return [this, instanceId] {
            const auto entry = m_entries.constFind(instanceId);
            if (entry != m_entries.cend() && m_actions.openItem) {
                m_actions.openItem(*entry);
            }
        };
    };
    // Rows are matched by instance id, so a changed quantity or status updates the existing card
    // instead of needing a new one.
    m_lists[kItemsTab]->sync(
        m_view.items, [](const InventoryItemRow &row) { return row.instanceId; },
        [&open](const InventoryItemRow &row) {
            return buildTileCard(itemRowFields(row), open(row.instanceId));
        },
        [&open](QWidget &card, const InventoryItemRow &row) {
            updateTileCard(static_cast<ListCard &>(card), itemRowFields(row), open(row.instanceId));
        });
    m_tabs[kItemsTab]->updateGeometry();
}

// Fills either slot tab. The hint and the list depend on whether there is a character, not on
// whether cards is empty.
void InventoryDialog::showSlots(int tab, const QList<InventorySlotCard> &cards)
{
    m_empty[tab]->setVisible(!m_view.hasCharacter);
    m_lists[tab]->setVisible(m_view.hasCharacter);
    // The builder creates a card without title or description; those arrive through the update
    // callback, which calls show. The cast there holds because this builder makes only SlotCard
    // widgets.
    m_lists[tab]->sync(
        cards, [](const InventorySlotCard &card) { return card.slot; },
        [this](const InventorySlotCard &card) {
            return new SlotCard(card.slot, [this](const QString &slot) {
                if (m_actions.changeSlot) {
                    m_actions.changeSlot(slot);
                }
            });
        },
        [](QWidget &widget, const InventorySlotCard &card) {
            static_cast<SlotCard &>(widget).show(card);
        });
    m_tabs[tab]->updateGeometry();
}

// Ignores the current tab and indexes outside the pages: with three tabs, -1 and 3 change nothing.
void InventoryDialog::selectTab(int index)
{
    if (index < 0 || index >= int(m_tabs.size()) || index == m_tab) {
        return;
    }
    // Set before the bar is told, so if the bar reports the selection back through its callback,
    // the guard above ends the second call.
    m_tab = index;
    m_tabBar->setSelectedIndex(index);
    for (int i = 0; i < int(m_tabs.size()); ++i) {
        m_tabs[i]->setVisible(i == index);
    }
    // The visible page has changed and may want a different size, so both the content and the
    // dialog announce new size hints.
    content()->updateGeometry();
    updateGeometry();
}

void showInventoryDialog(DialogContext &context)
{
    GameClient &client = context.client();
    // Sent before the dialog is built; later changes to the inventory reach the dialog through the
    // binding below.
    client.syncInventory();
    // The callbacks can outlive the context, so they hold a pointer that turns null with it
    // instead of a reference.
    const QPointer<DialogContext> screen(&context);
    auto *dialog = new InventoryDialog(InventoryDialog::Actions{
        .acceptOffer =
            [screen] {
                if (screen) {
                    screen->client().acceptExchange();
                }
            },
        .ignoreOffer =
            [screen] {
                if (screen) {
                    screen->client().ignoreExchange();
                }
            },
        .openItem =
            [screen](const InventoryItemModel &item) {
                // Opening another dialog needs the screen to be shown as well as alive; answering
                // an offer above needs only that it exists.
                if (screen && screen->isShown()) {
                    showInventoryItemMenu(*screen, item);
                }
            },
        .changeSlot =
            [screen](const QString &slot) {
                if (screen && screen->isShown()) {
                    showEquipmentSelectionDialog(*screen, slot);
                }
            },
    });
    // Created once per opening and shared by the refreshes, which ask it for the character to
    // display.
    const auto character = std::make_shared<CharacterAtOpening>(client);
    // The trade domain is included because the view also contains the exchange offer.
    SessionBinding::bind(
        dialog, context, {GameDomain::inventory, GameDomain::character, GameDomain::trade},
        [dialog, screen, character] {
            if (!screen) {
                return;
            }
            const GameClient &now = screen->client();
            // The same list yields the rows and the entries, so a row's instance id has a matching
            // entry when tapped.
            const QList<InventoryItemModel> items = screen->inventoryItemsForDisplay();
            dialog->setView(inventoryView(items, now.inventoryCapacity(), now.inventoryItemCount(),
                                          character->current(now), now.exchangeOffer()),
                            items);
        });
    context.showDialog(dialog);
}

}  // namespace home
