#pragma once

// The repair at an equipment shop ("装備を直す"): every piece the character holds or wears
// with its durability, repairs left and the silver of a full repair, and the repair of one
// piece. It stays open and follows the shop, the pieces and the money; the server takes the
// silver and answers with the repaired piece.

#include "features/game/data/character_model.h"
#include "features/game/data/inventory_models.h"
#include "features/game/data/market_models.h"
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

// Nothing unless the screen is shown and the client's shop is an equipment shop.
void showRepairDialog(DialogContext &context);

struct RepairView
{
    // "12 G / 1,200 S" while there is a character, else empty.
    QString money{};
    QList<RepairRow> rows{};
    QString footer{};

    bool operator==(const RepairView &) const = default;
};

RepairView repairView(const ShopModel &shop, const QList<InventoryItemModel> &pieces,
                      const std::optional<CharacterModel> &character);

class EquipmentRepairDialog : public FramedDialog
{
    Q_OBJECT

public:
    // `repair` receives the id of the piece to repair.
    explicit EquipmentRepairDialog(std::function<void(const QString &)> repair,
                                   QWidget *parent = nullptr);

    void setView(const RepairView &view);
    const RepairView &view() const { return m_view; }

private:
    std::function<void(const QString &)> m_repair;
    RepairView m_view;
    bool m_shown = false;
    toolkit::TextLabel *m_money;
    toolkit::TextLabel *m_empty;
    ScrolledContent *m_scroll;
    TwoColumnList *m_list;
    toolkit::TextLabel *m_footer;
};

}  // namespace home
