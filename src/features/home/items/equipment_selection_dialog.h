#pragma once

// The equipment selection of one slot ("装備変更：右手"): taking off the worn piece, and the
// pieces the slot rules allow, the worn one marked and disabled. A choice closes the dialog
// and sends the change; the inventory below shows it once the server has answered. It
// follows the inventory and the character while it is open.

#include "features/game/data/character_model.h"
#include "features/game/data/inventory_models.h"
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

void showEquipmentSelectionDialog(DialogContext &context, const QString &slot);

struct EquipmentOptionCard
{
    QString instanceId{};
    QString iconAsset{};
    QString title{};
    QString subtitle{};
    bool worn = false;

    bool operator==(const EquipmentOptionCard &) const = default;
};

struct EquipmentSelectionView
{
    QString headingIcon{};
    // The worn piece's name, when the slot holds one.
    std::optional<QString> wornName{};
    QList<EquipmentOptionCard> options{};

    bool operator==(const EquipmentSelectionView &) const = default;
};

EquipmentSelectionView equipmentSelectionView(const QList<InventoryItemModel> &items,
                                              const std::optional<CharacterModel> &character,
                                              const QString &slot);

class EquipmentSelectionDialog : public FramedDialog
{
    Q_OBJECT

public:
    struct Actions
    {
        // The worn piece taken off; the piece chosen.
        std::function<void(const InventoryItemModel &)> unequip;
        std::function<void(const InventoryItemModel &)> equip;
    };

    EquipmentSelectionDialog(const QString &slot, Actions actions, QWidget *parent = nullptr);

    // Shows the view; `items` are the display items the cards stand for.
    void setView(const EquipmentSelectionView &view, const QList<InventoryItemModel> &items);
    const EquipmentSelectionView &view() const { return m_view; }
    QString slot() const { return m_slot; }

private:
    void choose(const QString &instanceId, bool unequip);

    QString m_slot{};
    Actions m_actions;
    EquipmentSelectionView m_view;
    bool m_shown = false;
    QList<InventoryItemModel> m_items{};
    CardColumn *m_cards;
    toolkit::TextLabel *m_empty;
};

}  // namespace home
