#pragma once

// The item's details ("アイテム詳細") and the actions it allows: equip or take off, use,
// wear a fashion, repair with materials, delete one. Opened above the inventory, it follows
// its item by instance id (the inventory and character domains), and shows the item it was
// opened with once the item has left the list. Every action closes it first and hands the
// command to the session; using a raw link stone opens the link-stone creation instead.

#include "features/game/data/inventory_models.h"
#include "features/home/items/item_texts.h"
#include "features/home/kit/dialog_kit.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace toolkit {
class TextLabel;
}

namespace home {

class DialogContext;

void showInventoryItemMenu(DialogContext &context, const InventoryItemModel &item);

// The first display item with the instance id, or none.
std::optional<InventoryItemModel> inventoryItemByInstanceId(const DialogContext &context,
                                                            const QString &instanceId);

// Runs an action for the item as it stands now: closes nothing, sends the command (or opens
// the link-stone creation).
void runItemAction(DialogContext &context, const InventoryItemModel &item, ItemAction action);

class InventoryItemActionDialog : public FramedDialog
{
    Q_OBJECT

public:
    using OnAction = std::function<void(const InventoryItemModel &, ItemAction)>;

    // `onAction` receives the item shown and the chosen action; the dialog has closed itself
    // by then.
    InventoryItemActionDialog(const InventoryItemModel &item, OnAction onAction,
                              QWidget *parent = nullptr);

    // Shows the item and its action rows.
    void setItem(const InventoryItemModel &item, const QList<ItemActionRow> &rows);
    const InventoryItemModel &item() const { return m_item; }
    const QList<ItemActionRow> &rows() const { return m_rows; }

private:
    InventoryItemModel m_item;
    QList<ItemActionRow> m_rows;
    QStringList m_lines;
    bool m_shown = false;
    OnAction m_onAction;
    toolkit::TextLabel *m_name;
    toolkit::TextLabel *m_details;
    QWidget *m_actionsSection;
    CardColumn *m_actions;
};

}  // namespace home
