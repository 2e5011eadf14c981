#pragma once

// The seller's side of the bazaar: choosing a held item to list, the listing editor with the
// item's current listings, the quantity and the whole bundle's price, and the proceeds dialog
// that tells the seller what sold, with the hook of the screen's change listener that shows
// proceeds one dialog at a time, merging what arrives while one is open.

#include "features/game/data/inventory_models.h"
#include "features/game/data/market_models.h"
#include "features/home/kit/dialog_kit.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace home {

class DialogContext;
class DigitEditor;

// The item selection; nothing without bazaar state or while the screen is not shown.
void showBazaarListingSelectionDialog(DialogContext &context);
// The listing editor for one held stack; its "出品" lists it with the editor's values.
void showBazaarListDialog(DialogContext &context, const InventoryItemModel &item);

// The change listener's step: a new delivery of proceeds joins the pending record, which is
// shown after the frame unless a proceeds dialog is open; once that closes the step runs again.
void scheduleBazaarProceedsDialog(DialogContext &context);
// Shows one proceeds record; `closed` runs once it has gone.
void showBazaarProceedsDialog(DialogContext &context, const BazaarProceedsModel &record,
                              std::function<void()> closed);

class BazaarListingSelectionDialog : public FramedDialog
{
    Q_OBJECT

public:
    using Choose = std::function<void(const InventoryItemModel &)>;

    explicit BazaarListingSelectionDialog(Choose onChoose, QWidget *parent = nullptr);

    void setInventory(const QList<InventoryItemModel> &inventory);

private:
    Choose m_onChoose;
    QList<InventoryItemModel> m_shown;
    QWidget *m_list;
    QWidget *m_empty;
    TwoColumnList *m_items;
};

// The editor's values, held by its opener while the editor is open: the quantity and the price
// of the whole bundle, both starting at 1.
struct BazaarListingDraft
{
    qint64 quantity = 1;
    qint64 price = 1;
};

class BazaarListingEditorDialog : public FramedDialog
{
    Q_OBJECT

public:
    // The maximum quantity is fixed from `item` as it is now.
    BazaarListingEditorDialog(const InventoryItemModel &item,
                              std::shared_ptr<BazaarListingDraft> draft,
                              std::function<void()> onHistory, QWidget *parent = nullptr);

    // The bazaar's current listings of the item.
    void setListings(const QList<BazaarListingModel> &listings);

    const InventoryItemModel &item() const { return m_item; }
    qint64 quantity() const { return m_draft->quantity; }
    qint64 price() const { return m_draft->price; }
    qint64 maxQuantity() const { return m_maxQuantity; }
    // Closes with yes ("出品") or no ("キャンセル").
    void answer(bool yes);

private:
    void showValues();

    InventoryItemModel m_item;
    std::shared_ptr<BazaarListingDraft> m_draft;
    qint64 m_maxQuantity;
    DigitEditor *m_quantityEditor;
    DigitEditor *m_priceEditor;
    CardColumn *m_rows;
    QWidget *m_listings;
    QWidget *m_empty;
};

class BazaarProceedsDialog : public FramedDialog
{
    Q_OBJECT

public:
    BazaarProceedsDialog(const BazaarProceedsModel &record, std::function<void()> onClose,
                         QWidget *parent = nullptr);

    // "合計 1,200 S を受け取りました".
    static QString totalText(const BazaarProceedsModel &record);
};

}  // namespace home
