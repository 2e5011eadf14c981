#pragma once

// The inventory ("所持品"): the exchange offer addressed to the player, and three tabs, the
// items (each opening its action dialog), the seven combat slots and the ten artisan slots
// (each opening the equipment selection of its slot). It follows the session (inventory,
// character, trade) and never changes the inventory itself: every change is a command of the
// session, shown once the server has answered. Its tab lives from opening to close.

#include "features/game/data/inventory_models.h"
#include "features/home/items/item_texts.h"
#include "features/home/kit/dialog_kit.h"

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace toolkit {
class TextLabel;
}

namespace home {

class CardPanel;
class DialogContext;
class DialogTabBar;
class RichImageButton;
class ScrolledContent;

// Asks the server for the inventory and opens the dialog on the items tab.
void showInventoryDialog(DialogContext &context);

class InventoryDialog : public FramedDialog
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> acceptOffer;
        std::function<void()> ignoreOffer;
        std::function<void(const InventoryItemModel &)> openItem;
        std::function<void(const QString &)> changeSlot;
    };

    static constexpr int kItemsTab = 0;
    static constexpr int kCombatTab = 1;
    static constexpr int kArtisanTab = 2;

    explicit InventoryDialog(Actions actions, QWidget *parent = nullptr);

    // Shows `view`; `entries` are the display items the item rows open (by instance id).
    void setView(const InventoryView &view, const QList<InventoryItemModel> &entries);
    const InventoryView &view() const { return m_view; }

    int tabIndex() const { return m_tab; }
    void selectTab(int index);
    DialogTabBar *tabBar() const { return m_tabBar; }
    ScrolledContent *tabContent(int index) const { return m_tabs.at(index); }

private:
    void showItems();
    void showSlots(int tab, const QList<InventorySlotCard> &cards);

    Actions m_actions;
    InventoryView m_view;
    bool m_shown = false;
    QHash<QString, InventoryItemModel> m_entries;
    int m_tab = kItemsTab;
    CardPanel *m_offer;
    toolkit::TextLabel *m_offerHeading;
    toolkit::TextLabel *m_offered;
    toolkit::TextLabel *m_requested;
    DialogTabBar *m_tabBar;
    std::array<ScrolledContent *, 3> m_tabs{};
    std::array<toolkit::TextLabel *, 3> m_empty{};
    std::array<TwoColumnList *, 3> m_lists{};
};

}  // namespace home
