#pragma once

// The bank of a sub-location (an NPC shop of kind "bank"): the silver transfer, which moves
// an amount set digit by digit between the wallet and the balance, and the item storage,
// which is opened once for a fee and then takes and gives back stacks with a quantity
// stepper. Both follow the session's market, character and inventory domains; the amount,
// the chosen quantities and the tab live as long as their dialog.

#include "features/game/data/character_model.h"
#include "features/game/data/inventory_models.h"
#include "features/game/data/market_models.h"
#include "features/home/kit/dialog_kit.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace toolkit {
class TextLabel;
}

namespace home {

class DialogContext;
class DigitEditor;
class DialogTabBar;
class RichImageButton;

// Open the dialogs when the client's current shop is a bank and the screen is shown.
void showBankTransferDialog(DialogContext &context);
void showBankStorageDialog(DialogContext &context);

// What the bank dialogs show: the shop's name, the bank state (none while it loads), the
// character (the wallet without a bank state; the worn look) and, for the storage, the
// inventory.
struct BankInputs
{
    QString shopName;
    std::optional<BankStateModel> bank;
    std::optional<CharacterModel> character;
    QList<InventoryItemModel> inventory;
};

class BankTransferDialog : public FramedDialog
{
    Q_OBJECT

public:
    // Each action sends the amount and answers whether the client sent it.
    using Transfer = std::function<bool(qint64 amount)>;

    BankTransferDialog(Transfer deposit, Transfer withdraw, QWidget *parent = nullptr);

    void setInputs(const BankInputs &inputs);
    qint64 amount() const { return m_amount; }
    void setAmount(qint64 amount);
    DigitEditor *editor() const { return m_editor; }
    RichImageButton *depositButton() const { return m_deposit; }
    RichImageButton *withdrawButton() const { return m_withdraw; }

private:
    BankTransferDialog(Transfer deposit, Transfer withdraw, toolkit::TextLabel *wallet,
                       QWidget *parent);
    void display();
    void transfer(const Transfer &send);

    Transfer m_depositAction;
    Transfer m_withdrawAction;
    std::optional<BankInputs> m_inputs;
    qint64 m_amount = 0;
    toolkit::TextLabel *m_headingWallet;
    toolkit::TextLabel *m_name;
    toolkit::TextLabel *m_wallet;
    toolkit::TextLabel *m_balance;
    toolkit::TextLabel *m_status;
    DigitEditor *m_editor;
    RichImageButton *m_deposit;
    RichImageButton *m_withdraw;
};

class BankStorageDialog : public FramedDialog
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> open;
        std::function<void(const InventoryItemModel &, qint64)> deposit;
        std::function<void(const InventoryItemModel &, qint64)> withdraw;
    };

    explicit BankStorageDialog(Actions actions, QWidget *parent = nullptr);

    void setInputs(const BankInputs &inputs);
    int selectedTab() const { return m_tab; }
    void selectTab(int index);
    // The quantity chosen for a stack (none: not chosen yet).
    std::optional<qint64> chosenQuantity(const QString &instanceId) const;
    void setChosenQuantity(const QString &instanceId, qint64 quantity);

private:
    void display();

    Actions m_actions;
    std::optional<BankInputs> m_inputs;
    QHash<QString, qint64> m_chosen;
    int m_tab = 0;
    QWidget *m_loading;
    QWidget *m_closed;
    toolkit::TextLabel *m_closedWallet;
    RichImageButton *m_openButton;
    QWidget *m_opened;
    toolkit::TextLabel *m_used;
    DialogTabBar *m_tabs;
    struct TabList
    {
        QWidget *area = nullptr;
        QWidget *scroll = nullptr;
        TwoColumnList *list = nullptr;
        QWidget *empty = nullptr;
    };
    TabList m_lists[2];
};

}  // namespace home
