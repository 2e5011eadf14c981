/*
 * Builds and opens the two bank dialogs: one moves silver between wallet and account, the other
 * moves items in and out of the bank's storage. Each show function checks for a bank, wires the
 * player's commands to the GameClient and binds a refresh that hands new BankInputs to setInputs.
 * From there display() recomputes the limits and rewrites the existing widgets. The player's own
 * changes (amount, tab, chosen quantity) are stored first and then go through the same display(),
 * which returns at once until the first setInputs.
 */
#include "features/home/economy/bank_dialogs.h"

#include "features/home/economy/economy_rules.h"
#include "features/home/economy/economy_theme.h"
#include "features/home/economy/economy_widgets.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/dialog_text.h"
#include "features/home/kit/digit_editor.h"
#include "features/home/kit/display_helpers.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/session_binding.h"
#include "toolkit/button.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text_label.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace home {

namespace ec = theme::home::economy;
namespace bk = theme::home::economy::bank;

namespace {

const QString kLoadingText = u"銀行情報を読み込み中です"_s;

toolkit::TextLabel *line(const QString &key = QString())
{
    return dialogText(QString(), bk::kLineSize, key);
}

QString walletLine(qint64 wallet)
{
    return u"所持シルバー："_s + formatSilver(wallet);
}

bool isBank(const GameClient &client)
{
    return client.shop() && client.shop()->kind == shopKind::kBank;
}

BankInputs bankInputs(const GameClient &client, const CharacterAtOpening &character)
{
    return {client.shop() ? client.shop()->name : QString(), client.bankState(),
            character.current(client), client.inventory()};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The silver transfer
// ---------------------------------------------------------------------------------------------

BankTransferDialog::BankTransferDialog(Transfer deposit, Transfer withdraw, QWidget *parent)
    : BankTransferDialog(std::move(deposit), std::move(withdraw), line(u"bank-heading-wallet"_s),
                         parent)
{
}

// The wallet label comes in as a parameter because it is needed twice: the base class puts it into
// the heading during its own construction, when no member exists yet, and m_headingWallet keeps it
// for display(). The constructor above creates the label and delegates here.
BankTransferDialog::BankTransferDialog(Transfer deposit, Transfer withdraw,
                                       toolkit::TextLabel *wallet, QWidget *parent)
    : FramedDialog(
        new DialogHeading(economyHeadingTitle(u"シルバーの預け入れ・引き出し"_s, wallet),
                          u"シルバーの預け入れ・引き出し"_s, ec::kShopHeadingAsset.toString()),
        nullptr, {},
        {.maxWidth = bk::kTransferDialogMaxWidth,
         .actionGap = 10,
         .closable = true,
         .key = u"bank-transfer-dialog"_s},
        parent),
      m_depositAction(std::move(deposit)),
      m_withdrawAction(std::move(withdraw)),
      m_headingWallet(wallet),
      m_name(dialogSmallTitle(QString(), u"bank-transfer-shop-name"_s)),
      m_wallet(line(u"bank-transfer-wallet"_s)),
      m_balance(line(u"bank-transfer-balance"_s)),
      m_status(line()),
      m_editor(new DigitEditor({.keyPrefix = u"bank"_s,
                                .fieldName = u"transfer-amount"_s,
                                .value = 0,
                                .digitCount = kBankEditorDigits,
                                .minimum = 0,
                                .maximum = 0},
                               [this](qint64 value) { setAmount(value); })),
      m_deposit(new RichImageButton(ec::kItemsAsset.toString(), u"預ける"_s, {},
                                    u"bank-deposit-button"_s)),
      m_withdraw(new RichImageButton(ec::kItemsAsset.toString(), u"引き出す"_s, {},
                                     u"bank-withdrawal-button"_s))
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(bk::kLineGap);
    column->addWidget(m_name);
    column->addWidget(m_wallet);
    column->addWidget(m_balance);
    column->addWidget(m_status);
    column->addWidget(dialogText(u"金額（S）"_s, bk::kLineSize));
    m_editor->setObjectName(u"bank-transfer-amount-digits"_s);
    // The ten columns scroll sideways when the dialog is narrow.
    auto *editorScroll = new toolkit::ScrollView(Qt::Horizontal);
    editorScroll->setContent(m_editor);
    // The scroll area is kept at least as tall as the editor, so the column cannot squeeze it
    // below the height of the digits.
    editorScroll->setMinimumHeight(m_editor->sizeHint().height());
    column->addWidget(editorScroll);
    column->addStretch(1);

    auto *scroll = new toolkit::ScrollView(Qt::Vertical);
    scroll->setContent(body);
    scroll->setMaximumSize(bk::kTransferBodyMaxWidth, bk::kTransferBodyMaxHeight);
    scroll->setMinimumHeight(std::min(body->sizeHint().height(), bk::kTransferBodyMaxHeight));
    scroll->setMinimumWidth(bk::kTransferBodyMaxWidth);
    setContent(scroll);
    setDialogActions({m_deposit, m_withdraw});
    setAccessibleName(u"シルバーの預け入れ・引き出し"_s);
}

// Replaces the session's figures but leaves m_amount alone, so an update arriving while the player
// types does not wipe the amount.
void BankTransferDialog::setInputs(const BankInputs &inputs)
{
    m_inputs = inputs;
    display();
}

// Runs on the changes the digit editor reports and on the reset after a transfer; display() then
// writes the amount back into the editor and judges both buttons again.
void BankTransferDialog::setAmount(qint64 amount)
{
    m_amount = amount;
    display();
}

void BankTransferDialog::display()
{
    if (!m_inputs) {
        return;
    }
    const BankInputs &inputs = *m_inputs;
    // The wallet, the balance and the editor's upper bound come from one computation, so the
    // lines, the digits and the buttons agree within one refresh.
    const BankLimits limits = bankLimits(inputs.bank, inputs.character);
    m_headingWallet->setText(formatSilver(limits.wallet));
    m_name->setText(inputs.shopName);
    m_wallet->setText(walletLine(limits.wallet));
    m_balance->setText(u"預金残高："_s + formatSilver(limits.balance));
    const std::optional<QString> status = bankTransferStatusLine(inputs.bank, limits);
    m_status->setVisible(status.has_value());
    m_status->setText(status.value_or(QString()));
    m_status->setObjectName(inputs.bank && !inputs.bank->message.isEmpty()
                                ? u"bank-transfer-result-message"_s
                                : u"bank-transfer-status"_s);
    m_editor->setFields({.keyPrefix = u"bank"_s,
                         .fieldName = u"transfer-amount"_s,
                         .value = m_amount,
                         .digitCount = kBankEditorDigits,
                         .minimum = 0,
                         .maximum = limits.editorMaximum});
    const bool hasBank = inputs.bank.has_value();
    // The amount is not clamped when the maxima change: the button stays off until it fits.
    m_deposit->setOnPressed(canDepositSilver(hasBank, m_amount, limits)
                                ? ImageButtonBase::Action([this] { transfer(m_depositAction); })
                                : ImageButtonBase::Action());
    // Each direction has its own check, so one button can be on while the other is off. The action
    // is replaced at each refresh; an empty Action leaves nothing to run on a press.
    m_withdraw->setOnPressed(canWithdrawSilver(hasBank, m_amount, limits)
                                 ? ImageButtonBase::Action([this] { transfer(m_withdrawAction); })
                                 : ImageButtonBase::Action());
}

// Serves both buttons: send is one of the two stored actions and reports whether the command went
// out. It is tested first because it may be empty, and an empty one leaves the amount as it is.
void BankTransferDialog::transfer(const Transfer &send)
{
    // The field is emptied only when the command went out; an amount the client dropped stays
    // for the player to send again.
    if (send && send(m_amount)) {
        setAmount(0);
    }
}

void showBankTransferDialog(DialogContext &context)
{
    GameClient &client = context.client();
    // Both conditions are checked before anything is built, so a call outside a bank leaves no
    // dialog behind.
    if (!context.isShown() || !isBank(client)) {
        return;
    }
    // The commands hold the client through a QPointer: once it is destroyed they return false,
    // which transfer() reads as not sent, so the amount stays.
    const QPointer<GameClient> session(&client);
    auto *dialog = new BankTransferDialog(
        [session](qint64 amount) { return session && session->depositBankSilver(amount); },
        [session](qint64 amount) { return session && session->withdrawBankSilver(amount); });
    const CharacterAtOpening character(client);
    SessionBinding::bind(
        dialog, context, {GameDomain::market, GameDomain::character},
        [dialog, &client, character] { dialog->setInputs(bankInputs(client, character)); });
    context.showDialog(dialog);
}

// ---------------------------------------------------------------------------------------------
// The item storage
// ---------------------------------------------------------------------------------------------

namespace {

// One stack: icon, name, quantity line, the quantity stepper and the action.
class StorageCard final : public QWidget
{
public:
    // The direction is fixed at construction, because it goes into the action's label and the
    // object names. present() never changes it, so each of the two lists needs cards of its own.
    StorageCard(const InventoryItemModel &item, bool depositing)
        : m_title(ListTile::titleText(item.name)),
          m_quantity(ListTile::subtitleText(QString())),
          m_minus(stepGlyphButton(u"数量を減らす"_s, false)),
          m_chosen(dialogText(QString(), bk::kLineSize)),
          m_plus(stepGlyphButton(u"数量を増やす"_s, true)),
          m_action(new RichImageButton(
              ec::kItemsAsset.toString(), depositing ? u"預ける"_s : u"引き出す"_s, {},
              u"bank-storage-"_s + (depositing ? u"deposit"_s : u"withdraw"_s) + u"-button-"_s
                  + item.instanceId))
    {
        auto *trailing = new QWidget;
        auto *row = new QHBoxLayout(trailing);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(bk::kStepperGap);
        row->addWidget(m_minus);
        m_chosen->setAlignment(Qt::AlignCenter);
        row->addWidget(m_chosen);
        row->addWidget(m_plus);
        row->addWidget(m_action);

        ListTileParts parts;
        parts.leading = buildDialogCardIcon(inventoryItemIconAsset(item));
        parts.title = m_title;
        parts.subtitle = m_quantity;
        parts.trailing = trailing;
        parts.alignTop = false;
        m_tile = new ListTile(parts);
        m_card = buildInteractiveListCard(m_tile, true);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_card);
        setObjectName(u"bank-storage-item-"_s + (depositing ? u"deposit"_s : u"withdraw"_s) + u"-"_s
                      + item.instanceId);
        // Connected once; step() reads the members at the time of the click, so present() can swap
        // item and state without connecting again.
        QObject::connect(m_minus, &QAbstractButton::clicked, this, [this] { step(-1); });
        QObject::connect(m_plus, &QAbstractButton::clicked, this, [this] { step(+1); });
    }

    using Choose = std::function<void(const QString &, qint64)>;
    using Move = std::function<void(const InventoryItemModel &, qint64)>;

    void present(const InventoryItemModel &item, const StorageCardState &state,
                 const Choose &choose, const Move &move)
    {
        m_item = item;
        m_state = state;
        m_choose = choose;
        m_title->setText(item.name);
        m_quantity->setText(storageCardQuantityLine(item, state));
        m_chosen->setText(QString::number(state.chosen) + u" / "_s
                          + QString::number(state.maximum));
        // The buttons take the chosen number down to 1 and no further. At 1 of 5 the label reads
        // "1 / 5", minus is off and plus is on; at 5 plus goes off.
        m_minus->setEnabled(state.chosen >= 2);
        m_plus->setEnabled(state.chosen < state.maximum);
        // move is copied into the action, while the item and quantity are read from the members at
        // the press, so they are those last presented.
        m_action->setOnPressed(state.actionEnabled ? ImageButtonBase::Action(
                                   [this, move] { move(m_item, m_state.chosen); })
                                                   : ImageButtonBase::Action());
        m_card->setState(state.actionEnabled);
        m_tile->setFlags(true, false);
        setAccessibleName(item.name);
    }

private:
    // Only asks for a new number; m_state stays as it is until the answer comes back through
    // present(). With 2 chosen, plus calls m_choose with 3, which setChosenQuantity stores and
    // display() turns into a new StorageCardState.
    void step(int direction)
    {
        if (m_choose) {
            m_choose(m_item.instanceId, m_state.chosen + direction);
        }
    }

    toolkit::TextLabel *m_title;
    toolkit::TextLabel *m_quantity;
    toolkit::Button *m_minus;
    toolkit::TextLabel *m_chosen;
    toolkit::Button *m_plus;
    RichImageButton *m_action;
    ListTile *m_tile = nullptr;
    ListCard *m_card = nullptr;
    InventoryItemModel m_item;
    StorageCardState m_state;
    Choose m_choose;
};

}  // namespace

// Builds three parts at once, the loading line, the opening offer and the opened storage, and
// leaves it to display() to show the fitting one. Widgets that change later are kept as members;
// the two lines about fees are fixed text and are not.
BankStorageDialog::BankStorageDialog(Actions actions, QWidget *parent)
    : FramedDialog(new DialogHeading(u"アイテム預り所"_s, ec::kShopHeadingAsset.toString()),
                   nullptr, {},
                   {.maxWidth = bk::kStorageDialogMaxWidth,
                    .actionGap = 10,
                    .closable = true,
                    .key = u"bank-storage-dialog"_s},
                   parent),
      m_actions(std::move(actions))
{
    auto *body = new QWidget;
    body->setMaximumWidth(bk::kStorageBodyMaxWidth);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(bk::kLineGap);

    m_loading = dialogText(kLoadingText, bk::kLineSize, u"bank-storage-loading"_s);
    column->addWidget(m_loading);

    m_closed = new QWidget;
    auto *closed = new QVBoxLayout(m_closed);
    closed->setContentsMargins(0, 0, 0, 0);
    closed->setSpacing(bk::kLineGap);
    m_closedWallet = line(u"bank-storage-wallet"_s);
    closed->addWidget(m_closedWallet);
    closed->addWidget(
        dialogText(u"初回開設費："_s + formatSilver(kStorageOpeningFee), bk::kLineSize));
    closed->addWidget(dialogText(u"開設後の預け入れと引き出しは無料です"_s, bk::kLineSize));
    m_openButton = new RichImageButton(ec::kItemsAsset.toString(), u"預り所を開設する"_s, {},
                                       u"bank-storage-open-button"_s);
    closed->addWidget(m_openButton, 0, Qt::AlignLeft);
    column->addWidget(m_closed);

    m_opened = new QWidget;
    // A fixed height, the smaller of the list maximum and a share of the canvas, keeps this part
    // the same size on both tabs and makes long lists scroll inside.
    m_opened->setFixedHeight(
        std::min(ec::kListMaxHeight, int(theme::canvas::kHeight * ec::kListHeightFactor)));
    auto *opened = new QVBoxLayout(m_opened);
    opened->setContentsMargins(0, 0, 0, 0);
    opened->setSpacing(bk::kLineGap);
    m_used = dialogSmallTitle(QString(), u"bank-storage-used"_s);
    opened->addWidget(m_used);
    m_tabs =
        new DialogTabBar({u"所持品"_s, u"預り所"_s}, 0, [this](int index) { selectTab(index); });
    m_tabs->tabButtons().at(0)->setObjectName(u"bank-storage-tab-inventory"_s);
    m_tabs->tabButtons().at(1)->setObjectName(u"bank-storage-tab-storage"_s);
    opened->addWidget(m_tabs);
    // Index 0 is the inventory and 1 the storage, in the order of the tab titles; display() and
    // m_tab rely on the same numbering.
    for (int tab = 0; tab < 2; ++tab) {
        TabList &list = m_lists[tab];
        list.area = new QWidget;
        auto *area = new QVBoxLayout(list.area);
        area->setContentsMargins(0, 0, 0, 0);
        list.empty = dialogText(
            tab == 0 ? u"預けられる所持品がありません"_s : u"預り品がありません"_s, bk::kLineSize);
        area->addWidget(list.empty, 0, Qt::AlignTop | Qt::AlignLeft);
        auto *scroll = new toolkit::ScrollView(Qt::Vertical);
        scroll->setObjectName(tab == 0 ? u"bank-storage-inventory-list"_s
                                       : u"bank-storage-stored-list"_s);
        list.list = new TwoColumnList({}, true);
        scroll->setContent(list.list);
        list.scroll = scroll;
        area->addWidget(scroll, 1);
        opened->addWidget(list.area, 1);
    }
    column->addWidget(m_opened);
    column->addStretch(1);
    body->setMinimumWidth(bk::kStorageBodyMaxWidth);
    setContent(body);
    setAccessibleName(u"アイテム預り所"_s);
}

void BankStorageDialog::setInputs(const BankInputs &inputs)
{
    m_inputs = inputs;
    display();
}

void BankStorageDialog::selectTab(int index)
{
    // The index is compared with the two lists in display(), so a value outside 0 and 1 would hide
    // both.
    m_tab = std::clamp(index, 0, 1);
    display();
}

// No entry yields nullopt rather than 0, so storageCardState can tell an untouched item from one
// with a chosen number.
std::optional<qint64> BankStorageDialog::chosenQuantity(const QString &instanceId) const
{
    const auto found = m_chosen.constFind(instanceId);
    return found != m_chosen.cend() ? std::optional<qint64>(*found) : std::nullopt;
}

// The number is stored unchecked here; it is the card's buttons that keep a step between 1 and the
// maximum.
void BankStorageDialog::setChosenQuantity(const QString &instanceId, qint64 quantity)
{
    m_chosen.insert(instanceId, quantity);
    display();
}

void BankStorageDialog::display()
{
    if (!m_inputs) {
        return;
    }
    const BankInputs &inputs = *m_inputs;
    const std::optional<BankStateModel> &bank = inputs.bank;
    const bool opened = bank && bank->storageOpened;
    // Exactly one of the three shows: no bank state means loading, a state without storageOpened
    // means the opening offer, and one with it the lists.
    m_loading->setVisible(!bank);
    m_closed->setVisible(bank && !opened);
    m_opened->setVisible(opened);
    const BankLimits limits = bankLimits(bank, inputs.character);
    m_closedWallet->setText(walletLine(limits.wallet));
    // The offer can be pressed only with a bank state, a wallet that covers the fee (an equal
    // amount is enough) and an open action that is set.
    m_openButton->setOnPressed(bank && limits.wallet >= kStorageOpeningFee && m_actions.open
                                   ? m_actions.open
                                   : ImageButtonBase::Action());
    // Everything below reads through bank, which is certain to hold a value only past this return.
    if (!opened) {
        return;
    }
    m_used->setText(u"預り品："_s + QString::number(bank->storageUsedItems) + u" / "_s
                    + QString::number(bank->storageCapacity) + u" 点"_s);
    m_tabs->setSelectedIndex(m_tab);
    const qint64 freePlaces = bankStorageFreePlaces(bank);
    const QPointer<BankStorageDialog> self(this);
    // The cards keep a copy of this callback, so it reaches the dialog through a QPointer and does
    // nothing once the dialog is gone.
    const auto choose = [self](const QString &instanceId, qint64 quantity) {
        if (self) {
            self->setChosenQuantity(instanceId, quantity);
        }
    };
    // Both lists are refreshed, the hidden one too, so its cards match the latest inputs when its
    // tab comes forward.
    for (int tab = 0; tab < 2; ++tab) {
        const bool depositing = tab == 0;
        TabList &list = m_lists[tab];
        list.area->setVisible(tab == m_tab);
        const QList<InventoryItemModel> items =
            sortInventoryItems(depositing ? inputs.inventory : bank->storageItems);
        list.empty->setVisible(items.isEmpty());
        list.scroll->setVisible(!items.isEmpty());
        const auto move = depositing ? m_actions.deposit : m_actions.withdraw;
        // The instance id is the key that ties a card to its item: the first callback gives it,
        // the second makes a card and the third fills it. The third captures this loop's locals by
        // reference, so it must not be called after this pass ends.
        list.list->sync(
            items, [](const InventoryItemModel &item) { return item.instanceId; },
            [depositing](const InventoryItemModel &item) {
                return new StorageCard(item, depositing);
            },
            [&](QWidget &card, const InventoryItemModel &item) {
                // The cast relies on the callback above, which makes nothing but StorageCard for
                // this list.
                static_cast<StorageCard &>(card).present(
                    item,
                    storageCardState(item, depositing, freePlaces, chosenQuantity(item.instanceId),
                                     true, inputs.character),
                    choose, move);
            });
    }
}

void showBankStorageDialog(DialogContext &context)
{
    GameClient &client = context.client();
    if (!context.isShown() || !isBank(client)) {
        return;
    }
    // Each command goes through a QPointer and is dropped when the client is gone. Unlike the
    // silver transfer, these commands hand no result back to the dialog, which shows the outcome
    // through a later refresh.
    const QPointer<GameClient> session(&client);
    auto *dialog = new BankStorageDialog({
        .open =
            [session] {
                if (session) {
                    session->openBankStorage();
                }
            },
        .deposit =
            [session](const InventoryItemModel &item, qint64 quantity) {
                if (session) {
                    session->depositBankItem(item, quantity);
                }
            },
        .withdraw =
            [session](const InventoryItemModel &item, qint64 quantity) {
                if (session) {
                    session->withdrawBankItem(item, quantity);
                }
            },
    });
    const CharacterAtOpening character(client);
    // The inventory domain is added to the two of the transfer dialog because one tab lists the
    // player's items.
    SessionBinding::bind(
        dialog, context, {GameDomain::market, GameDomain::character, GameDomain::inventory},
        [dialog, &client, character] { dialog->setInputs(bankInputs(client, character)); });
    context.showDialog(dialog);
}

}  // namespace home
