/*
 * Shows one trade between the player and a partner and turns the player's edits into offers. State
 * comes in through setInputs, which stores it, rewrites the input fields if the own offer changed
 * and lets display() derive the visible parts from it. Edits go the other way: typed text or a
 * chosen item changes m_fields, and submitOffer passes the resulting offer to an action. The flag
 * m_writingFields keeps the two directions apart, so text written by the code is not sent back.
 * showTradeDialog checks whether a trade may open, connects the actions to the client and binds
 * the session's changes to setInputs.
 */
#include "features/home/trade/trade_dialog.h"

#include "features/home/kit/dialog_context.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/dialog_text.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/session_binding.h"
#include "features/home/trade/trade_theme.h"
#include "features/home/trade/trade_widgets.h"
#include "toolkit/text_field.h"
#include "toolkit/text_label.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace home {

namespace tt = theme::home::trade;
namespace td = theme::home::trade::dialog;

namespace trade {

// One side's offer: the title, the item line, the silver line and, once somebody offers
// anything, the readiness line; on the card colour.
class ParticipantCard final : public CardSurface
{
public:
    ParticipantCard()
        : m_title(dialogSmallTitle(QString())),
          m_item(dialogText(QString(), td::kLineSize)),
          m_silver(dialogText(QString(), td::kLineSize)),
          m_readiness(dialogText(QString(), td::kLineSize))
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(td::kCardPadding, td::kCardPadding, td::kCardPadding,
                                   td::kCardPadding);
        column->setSpacing(td::kCardLineGap);
        // The layout was created on the card, so adding the labels makes the card their parent and
        // thereby their owner.
        column->addWidget(m_title);
        column->addWidget(m_item);
        column->addWidget(m_silver);
        column->addWidget(m_readiness);
        m_readiness->hide();
    }

    // Runs again on each display() pass, so it sets both directions of each state: a readiness
    // line that is gone is hidden and its text emptied. The object names carry the player id,
    // which keeps the two cards of one dialog apart.
    void present(const QString &playerId, const TradeParticipantLines &lines)
    {
        setObjectName(u"trade-participant-"_s + playerId);
        m_item->setObjectName(u"trade-offer-item-"_s + playerId);
        m_silver->setObjectName(u"trade-offer-silver-"_s + playerId);
        m_readiness->setObjectName(u"trade-offer-readiness-"_s + playerId);
        m_title->setText(lines.title);
        m_item->setText(lines.item);
        m_silver->setText(lines.silver);
        m_readiness->setVisible(lines.readiness.has_value());
        m_readiness->setText(lines.readiness.value_or(QString()));
        setAccessibleName(lines.title);
    }

private:
    toolkit::TextLabel *m_title;
    toolkit::TextLabel *m_item;
    toolkit::TextLabel *m_silver;
    toolkit::TextLabel *m_readiness;
};

namespace {

const QString kTitle = u"取り引き"_s;

// Serves both as the key of an entry in the selector's sync and as the key of its card. The entry
// without a value still needs a name: an empty value gives "trade-item-option-none", the value
// "a1" gives "trade-item-option-a1".
QString optionKey(const TradeItemEntry &entry)
{
    return u"trade-item-option-"_s + (entry.value.isEmpty() ? u"none"_s : entry.value);
}

toolkit::TextField *numberField(const QString &label, const QString &key)
{
    auto *field = new toolkit::TextField;
    field->setObjectName(key);
    field->setLabel(label);
    field->lineEdit()->setAccessibleName(label);
    // Only a hint for input methods such as an on-screen keyboard; it filters nothing by itself.
    // The text is judged later, when tradeOfferFromFields tries to make an offer of it.
    field->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    return field;
}

// Writes `text` unless the field holds it already, so the caret stays where it is.
void showText(toolkit::TextField *field, const QString &text)
{
    if (field->text() != text) {
        field->setText(text);
    }
}

}  // namespace

// Content and buttons are handed over in the body, through setContent and setDialogActions,
// because they are made of members that exist only after the base is constructed.
TradeDialog::TradeDialog(const MemberModel &partner, Actions actions, QWidget *parent)
    : FramedDialog(
        new DialogHeading(kTitle + u"："_s + partner.displayName, tt::kItemsAsset.toString()),
        nullptr, {},
        {.width = td::kWidth,
         .maxWidth = td::kMaxWidth,
         .actionGap = td::kActionGap,
         .closable = true,
         .scroll = true,
         .key = u"trade-dialog"_s},
        parent),
      m_partner(partner),
      m_actions(std::move(actions)),
      m_waiting(
          dialogText(u"取り引き相手の応答を待っています"_s, td::kLineSize, u"trade-waiting"_s)),
      m_ownCard(new ParticipantCard),
      m_otherCard(new ParticipantCard),
      m_controls(new QWidget),
      m_wallet(dialogText(QString(), td::kLineSize, u"trade-own-silver"_s)),
      m_selector(new CardColumn),
      m_quantity(numberField(u"数量"_s, u"trade-quantity-input"_s)),
      m_silver(numberField(u"シルバー"_s, u"trade-gold-input"_s)),
      m_silverCaption(dialogText(QString(), td::kCaptionSize, u"trade-gold-caption"_s)),
      m_hint(dialogText(u"アイテムまたはシルバーを提示してください"_s, td::kLineSize,
                        u"trade-offer-hint"_s)),
      m_message(dialogText(QString(), td::kLineSize, u"trade-message"_s)),
      m_ready(new RichImageButton(tt::kItemsAsset.toString(), u"合意する"_s, {}, u"trade-ready"_s))
{
    auto *cards = new QWidget;
    auto *cardColumn = new QVBoxLayout(cards);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(td::kCardGap);
    cardColumn->addWidget(m_ownCard);
    cardColumn->addWidget(m_otherCard);
    cardColumn->addStretch(1);

    auto *controls = new QVBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(td::kControlGap);
    controls->addWidget(m_wallet);
    m_selector->setObjectName(u"trade-item-selector"_s);
    m_selector->setAccessibleName(u"渡すアイテム"_s);
    controls->addWidget(dialogSmallTitle(u"渡すアイテム"_s));
    controls->addWidget(m_selector);
    controls->addWidget(m_quantity);
    controls->addWidget(m_silver);
    controls->addWidget(m_silverCaption);
    m_controls->setObjectName(u"trade-offer-controls"_s);

    m_body = new ResponsiveRow(cards, m_controls,
                               {.breakpoint = td::kWideContentWidth,
                                .wideGap = td::kWideColumnGap,
                                .narrowGap = td::kNarrowGap});

    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(td::kLineGap);
    column->addWidget(m_waiting);
    column->addWidget(m_body);
    column->addWidget(m_hint);
    column->addWidget(m_message);
    column->addStretch(1);
    // The content scrolls past the dialog's height limit; it asks for its own height for its
    // width every time, so the dialog grows when the session's parts come in.
    setContent(new ScrolledContent(m_content));

    // Each edit by the player submits at once. Without the flag check, showFields would send an
    // offer whenever it writes a changed text, answering the server's own update. The cards are
    // not touched here; they follow when the session comes back through setInputs.
    connect(m_quantity, &toolkit::TextField::textChanged, this, [this](const QString &text) {
        if (!m_writingFields) {
            m_fields.quantityText = text;
            submitOffer();
        }
    });
    connect(m_silver, &toolkit::TextField::textChanged, this, [this](const QString &text) {
        if (!m_writingFields) {
            m_fields.silverText = text;
            submitOffer();
        }
    });

    auto *close = new DialogImageButton(theme::home::kDialogCloseAsset.toString(), u"閉じる"_s,
                                        [this] { cancelAndClose(); });
    // Nothing is connected to m_ready here: display() sets its visibility, label and handler now
    // and on each later pass.
    setDialogActions({close, m_ready});
    setAccessibleName(kTitle);
    display();
}

void TradeDialog::setInputs(const TradeInputs &inputs)
{
    const bool first = !m_inputs;
    // Has to be taken from the old inputs before they are overwritten below. For example, the
    // server last reported quantity 1 and the player has typed 12: an inventory change that still
    // carries 1 compares equal and leaves the 12 alone, while a session with another quantity
    // rewrites the field.
    const std::optional<TradeParticipantModel> before =
        first ? std::nullopt : ownParticipant(m_inputs->session, m_inputs->ownPlayerId);
    // Stored before syncOwnOffer and display() run, since both read m_inputs.
    m_inputs = inputs;
    const std::optional<TradeParticipantModel> now =
        ownParticipant(inputs.session, inputs.ownPlayerId);
    // The server's view of the own offer replaces the fields only when it changed: an echo of
    // the offer it had leaves what the player is typing.
    if (first || !sameTradeOffer(before, now)) {
        syncOwnOffer(inputs.session);
    }
    display();
}

// The new choice may change the texts as well, so the fields are written before the offer goes
// out. As showFields silences the text handlers, one tap submits at most one offer, not one for
// each changed field.
void TradeDialog::chooseItem(const QString &instanceId)
{
    m_fields = chooseTradeItem(m_fields, instanceId);
    showFields();
    display();
    submitOffer();
}

// Replaces the selection along with both texts, but showFields writes only the texts. The selected
// tile is marked by display(), which therefore has to follow, as it does in setInputs.
void TradeDialog::syncOwnOffer(const std::optional<TradeSessionModel> &session)
{
    m_fields = tradeFieldsFor(session, m_inputs ? m_inputs->ownPlayerId : QString());
    showFields();
}

void TradeDialog::showFields()
{
    // The text handlers run directly inside setText, so a flag raised around the two writes covers
    // them. With queued connections they would run after it was lowered and submit.
    m_writingFields = true;
    showText(m_quantity, m_fields.quantityText);
    showText(m_silver, m_fields.silverText);
    m_writingFields = false;
}

void TradeDialog::submitOffer()
{
    // Until the first setInputs there is no inventory or silver to check the fields against, so
    // nothing is sent.
    if (!m_inputs || !m_actions.updateOffer) {
        return;
    }
    // The whole offer every time, never a difference; an impossible one is not sent and the
    // fields keep what the player typed.
    const std::optional<GameClient::TradeOffer> offer =
        tradeOfferFromFields(m_fields, tradableItems(m_inputs->inventory), m_inputs->silver);
    if (offer) {
        m_actions.updateOffer(*offer);
    }
}

// The cancel action runs while the dialog and its m_actions surely still exist. Removing the route
// comes last, and no member is used after it.
void TradeDialog::cancelAndClose()
{
    if (m_actions.cancel) {
        m_actions.cancel();
    }
    removeGameDialogRoute(this);
}

void TradeDialog::display()
{
    // The constructor calls this before any inputs exist; default inputs then stand in, which
    // carry no session.
    const TradeInputs inputs = m_inputs.value_or(TradeInputs{});
    const TradeDialogView view = tradeDialogView(inputs.session, inputs.ownPlayerId, m_partner);
    m_waiting->setVisible(view.waiting);
    m_body->setVisible(!view.waiting);
    m_ownCard->setVisible(view.own.has_value());
    if (view.own) {
        m_ownCard->present(view.own->playerId,
                           tradeParticipantLines(*view.own, true, view.showReadiness));
    }
    // Unlike the own side, the other side is not optional in the view, so this card is filled even
    // while the waiting line hides the whole body.
    m_otherCard->present(view.other.playerId,
                         tradeParticipantLines(view.other, false, view.showReadiness));

    m_controls->setVisible(view.showControls);
    m_wallet->setText(u"所持シルバー："_s + formatSilver(inputs.silver));
    m_silverCaption->setText(u"最大 "_s + formatSilver(inputs.silver));
    const QList<InventoryItemModel> tradable = tradableItems(inputs.inventory);
    // Resolved against the items tradable now and used only to mark a tile; m_fields keeps its
    // selection unchanged.
    const QString shown = shownTradeItem(m_fields.selectedInstanceId, tradable);
    m_selector->sync(
        tradeItemEntries(tradable), [](const TradeItemEntry &entry) { return optionKey(entry); },
        [this](const TradeItemEntry &entry) -> QWidget * {
            ListTileParts parts;
            parts.title = ListTile::titleText(entry.label);
            // Copied because the tap comes long after this call, when the reference to the entry
            // may no longer be valid.
            const QString value = entry.value;
            parts.onTap = [this, value] { chooseItem(value); };
            parts.alignTop = false;
            auto *tile = new ListTile(parts);
            tile->setAccessibleName(entry.label);
            ListCard *card = buildInteractiveListCard(tile, true, {.key = optionKey(entry)});
            // As high as its text: a long list makes the dialog scroll, never squeezes.
            card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            return card;
        },
        [shown](QWidget &view, const TradeItemEntry &entry) {
            // The cast holds because the callback above puts nothing but ListCards into this
            // column; both have to change together.
            auto &card = static_cast<ListCard &>(view);
            ListTile *tile = card.listTile();
            tile->setTitle(entry.label);
            tile->setAccessibleName(entry.label);
            tile->setFlags(true, entry.value == shown);
            card.setState(true, {.key = optionKey(entry)});
        });

    m_hint->setVisible(view.showHint);
    m_message->setVisible(!view.message.isEmpty());
    m_message->setText(view.message);

    // The scroll view around the content keeps the size it had: when parts come or go (the
    // server's session replaces the waiting line), it and the dialog ask for a new one.
    const QString shownParts = QString::number(view.waiting) + QString::number(view.own.has_value())
                               + QString::number(view.showReadiness)
                               + QString::number(view.showControls) + QString::number(view.showHint)
                               + QString::number(view.message.isEmpty())
                               + QString::number(view.ready.has_value());
    // One digit per part, so only a part coming or going counts, not a new text. Waiting alone,
    // with no message, gives "1000010"; once the own card, controls, hint and button replace it,
    // the string is "0101111".
    if (shownParts != m_shownParts) {
        m_shownParts = shownParts;
        // Climbs from the content to just below the dialog, which gets its own call after the
        // loop. The null check ends the climb if the content has no such ancestor.
        for (QWidget *part = m_content; part != nullptr && part != this;
             part = part->parentWidget()) {
            part->updateGeometry();
        }
        updateGeometry();
    }

    m_ready->setVisible(view.ready.has_value());
    if (view.ready) {
        m_ready->setText(view.ready->label);
        m_ready->setAccessibleName(view.ready->label);
        // Copied into the handler, so a press sends the state that belongs to the label shown with
        // it. A button that is not enabled gets an empty action instead.
        const bool next = view.ready->nextReady;
        m_ready->setOnPressed(view.ready->enabled ? ImageButtonBase::Action([this, next] {
            if (m_actions.setReady) {
                m_actions.setReady(next);
            }
        })
                                                  : ImageButtonBase::Action());
    } else {
        // Drops the handler of an earlier pass, so the hidden button keeps no outdated state to
        // send.
        m_ready->setOnPressed({});
    }
}

}  // namespace trade

// All checks come before openTrade, so a refused call starts no trade. With startTrade false, the
// dialog just shows the trade the client already holds.
void showTradeDialog(DialogContext &context, const MemberModel &partner, bool startTrade)
{
    GameClient &client = context.client();
    if (!context.isShown()) {
        return;
    }
    // A missing character passes; one with cp 0 or below ends the call without a message, unlike
    // the member check below.
    if (client.character() && client.character()->cp <= 0) {
        return;
    }
    const QList<MemberModel> &members = client.locationMembers();
    const bool present = std::any_of(members.cbegin(), members.cend(), [&](const MemberModel &m) {
        return m.playerId == partner.playerId;
    });
    // The player is among the members too, but no partner of his own trade: the dialog would
    // wait for an answer that never comes.
    if (!present || partner.playerId == client.ownPlayerId()) {
        client.showError(u"取り引き相手が同じLocationにいません"_s);
        return;
    }
    if (startTrade) {
        client.openTrade(partner);
    }
    // Becomes null when the client is destroyed, so an action called after that does nothing.
    const QPointer<GameClient> session(&client);
    auto *dialog =
        new trade::TradeDialog(partner, {.cancel =
                                             [session] {
                                                 if (session) {
                                                     session->cancelTrade();
                                                 }
                                             },
                                         .setReady =
                                             [session](bool ready) {
                                                 if (session) {
                                                     session->setTradeReady(ready);
                                                 }
                                             },
                                         .updateOffer =
                                             [session](const GameClient::TradeOffer &offer) {
                                                 if (session) {
                                                     session->updateTradeOffer(offer);
                                                 }
                                             }});
    // Created once and copied into the lambda, so each refresh asks the same object. If it yields
    // no character, the silver counts as 0.
    const CharacterAtOpening character(client);
    // The three domains match what the lambda reads: the trade, the character's silver and the
    // inventory. An input from another domain needs that domain listed here too, or its changes
    // would not refresh the dialog.
    SessionBinding::bind(
        dialog, context, {GameDomain::trade, GameDomain::character, GameDomain::inventory},
        [dialog, &client, character] {
            const std::optional<CharacterModel> &current = character.current(client);
            dialog->setInputs({.session = client.ownTrade(),
                               .ownPlayerId = client.ownPlayerId(),
                               .silver = current ? current->silver : 0,
                               .inventory = client.inventory()});
        });
    context.showDialog(dialog);
}

}  // namespace home
