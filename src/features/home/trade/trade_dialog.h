#pragma once

// The trade with another player at the same location ("取り引き"): both sides' offers as
// cards, the own offer's controls (one stack, part of it, and silver) and the agree button.
// Every edit sends the whole own offer again; the dialog mirrors the session's own trade and
// follows the trade, character and inventory domains. The fields keep what the player typed
// until the server's view of the own offer changes, which then replaces them. "閉じる"
// cancels the trade and closes; the dialog never closes by itself.

#include "features/game/application/game_client.h"
#include "features/game/data/inventory_models.h"
#include "features/game/data/social_models.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/trade/trade_rules.h"

#include <functional>
#include <optional>

namespace toolkit {
class TextField;
class TextLabel;
}  // namespace toolkit

namespace home {

class DialogContext;

// Opens the trade with `partner`: nothing with a character whose CP is 0 or below; the
// client's message "取り引き相手が同じLocationにいません" when the partner is not at the
// location or is the player himself; with `startTrade` the client first asks the server to
// open the trade.
void showTradeDialog(DialogContext &context, const MemberModel &partner, bool startTrade = true);

namespace trade {

class ParticipantCard;

// What the trade dialog shows: the own trade session (may be absent), the own player id, the
// own silver and the inventory.
struct TradeInputs
{
    std::optional<TradeSessionModel> session;
    QString ownPlayerId;
    qint64 silver = 0;
    QList<InventoryItemModel> inventory;
};

class TradeDialog : public FramedDialog
{
    Q_OBJECT

public:
    struct Actions
    {
        // The trade is let go: cancelled on the server, or dropped at once.
        std::function<void()> cancel;
        std::function<void(bool ready)> setReady;
        std::function<void(const GameClient::TradeOffer &)> updateOffer;
    };

    TradeDialog(const MemberModel &partner, Actions actions, QWidget *parent = nullptr);

    void setInputs(const TradeInputs &inputs);

    const TradeOfferFields &fields() const { return m_fields; }
    // A choice in the item selector, as the player makes it (empty: no item).
    void chooseItem(const QString &instanceId);
    toolkit::TextField *quantityField() const { return m_quantity; }
    toolkit::TextField *silverField() const { return m_silver; }
    RichImageButton *readyButton() const { return m_ready; }

private:
    void display();
    void syncOwnOffer(const std::optional<TradeSessionModel> &session);
    void showFields();
    void submitOffer();
    void cancelAndClose();

    MemberModel m_partner;
    Actions m_actions;
    std::optional<TradeInputs> m_inputs;
    TradeOfferFields m_fields;
    QList<TradeItemEntry> m_entries;
    // The fields are being written from the session: their change is no edit.
    bool m_writingFields = false;
    // Which parts showed at the last display (the dialog asks for a new size when they change).
    QString m_shownParts;

    QWidget *m_content;
    toolkit::TextLabel *m_waiting;
    QWidget *m_body;
    ParticipantCard *m_ownCard;
    ParticipantCard *m_otherCard;
    QWidget *m_controls;
    toolkit::TextLabel *m_wallet;
    CardColumn *m_selector;
    toolkit::TextField *m_quantity;
    toolkit::TextField *m_silver;
    toolkit::TextLabel *m_silverCaption;
    toolkit::TextLabel *m_hint;
    toolkit::TextLabel *m_message;
    RichImageButton *m_ready;
};

}  // namespace trade
}  // namespace home
