// GameClient: trades between two players at one location, and item exchange offers.

#include "features/game/application/game_client.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kPartnerNotHere = u"取り引き相手が同じLocationにいません"_s;
const QString kCheckTradeQuantity = u"取り引きするアイテム数量を確認してください"_s;
const QString kCheckTradeSilver = u"取り引きするシルバーを確認してください"_s;
// The player's own name in a trade opened before a character is loaded.
const QString kTraveller = u"旅人"_s;

// Whether `trade` exists and has the id; a missing trade has no id.
bool hasTradeId(const std::optional<TradeSessionModel> &trade, const QString &tradeId)
{
    return trade && trade->tradeId == tradeId;
}

// A running trade that the server knows: the commands about it name its id.
bool isRunning(const std::optional<TradeSessionModel> &trade)
{
    return trade && trade->isActive() && !trade->tradeId.isEmpty();
}

Json tradeIdPayload(const TradeSessionModel &trade)
{
    return {{"trade_id", toJsonText(trade.tradeId)}};
}

}  // namespace

// --- Commands ------------------------------------------------------------------------------

void GameClient::openTrade(const MemberModel &member)
{
    if (!passesCpGuard())
        return;
    const bool present =
        std::any_of(m_locationMembers.cbegin(), m_locationMembers.cend(),
                    [&](const MemberModel &m) { return m.playerId == member.playerId; });
    if (member.playerId == ownPlayerId() || !present)
        return showError(kPartnerNotHere);
    // Starting a trade of one's own turns down the one that waits.
    if (m_incomingTrade)
        touch(GameDomain::trade);
    m_incomingTrade.reset();
    if (!passesSendGuard())
        return;
    // Shown until the server's trade.opened replaces it.
    m_ownTrade = TradeSessionModel{
        .tradeId = {},
        .participants = {TradeParticipantModel{
                             .playerId = ownPlayerId(),
                             .displayName = m_character ? m_character->name : kTraveller},
                         TradeParticipantModel{.playerId = member.playerId,
                                               .displayName = member.displayName}},
        .status = u"opening"_s,
        .message = {}};
    touch(GameDomain::trade);
    if (!notifyListeners())
        return;
    send(u"trade.open"_s, {{"target_player_id", toJsonText(member.playerId)}});
}

std::optional<TradeSessionModel> GameClient::startIncomingTrade(const TradeSessionModel &trade)
{
    if (!m_incomingTrade || m_incomingTrade->tradeId.isEmpty()
        || m_incomingTrade->tradeId != trade.tradeId || !trade.isActive()) {
        return std::nullopt;
    }
    // `trade` may be the waiting trade itself: copy it before the slot lets it go.
    TradeSessionModel started = trade;
    m_incomingTrade.reset();
    m_ownTrade = started;
    touch(GameDomain::trade);
    notifyListeners();
    return started;
}

void GameClient::cancelTrade()
{
    if (!m_ownTrade)
        return;
    if (isRunning(m_ownTrade)) {
        // The trade stays until the server's trade.cancelled.
        if (passesSendGuard())
            send(u"trade.cancel"_s, tradeIdPayload(*m_ownTrade));
        return;
    }
    // The opening session, or a finished trade that the dialog lets go.
    m_ownTrade.reset();
    touch(GameDomain::trade);
    notifyListeners();
}

void GameClient::setTradeReady(bool ready)
{
    if (!isRunning(m_ownTrade))
        return;
    Json payload = tradeIdPayload(*m_ownTrade);
    payload["ready"] = ready;
    // Sent without the send guard: a trade goes on while a room change is pending.
    send(u"trade.ready"_s, std::move(payload));
}

void GameClient::updateTradeOffer(const TradeOffer &offer)
{
    if (!isRunning(m_ownTrade) || !passesCpGuard())
        return;
    const bool quantityFits = offer.item ? offer.item->canTrade() && offer.quantity >= 1
                                               && offer.quantity <= offer.item->quantity
                                         : offer.quantity == 0;
    if (!quantityFits)
        return showError(kCheckTradeQuantity);
    if (offer.silver < 0 || offer.silver > (m_character ? m_character->silver : 0))
        return showError(kCheckTradeSilver);
    Json payload = tradeIdPayload(*m_ownTrade);
    if (offer.item) {
        payload["item_instance_id"] = toJsonText(offer.item->instanceId);
        payload["quantity"] = offer.quantity;
    }
    payload["silver"] = offer.silver;
    // Sent without the send guard, as trade.ready.
    send(u"trade.update"_s, std::move(payload));
}

void GameClient::acceptExchange()
{
    if (m_exchangeOffer && passesCpGuard() && passesSendGuard())
        send(u"item.exchange.accept"_s, {{"offer_id", toJsonText(m_exchangeOffer->id)}});
}

void GameClient::ignoreExchange()
{
    if (m_exchangeOffer && passesSendGuard())
        send(u"item.exchange.cancel"_s, {{"offer_id", toJsonText(m_exchangeOffer->id)}});
}

// --- Events --------------------------------------------------------------------------------

void GameClient::handleTradeOpened(const GameEventModel &event)
{
    TradeSessionModel trade = TradeSessionModel::fromJson(event.payload);
    touch(GameDomain::trade);
    // The answer to the player's own trade.open, or a change of the trade under way.
    if (m_ownTrade && (m_ownTrade->tradeId.isEmpty() || m_ownTrade->isActive())) {
        m_ownTrade = std::move(trade);
        return;
    }
    // Another player has opened a trade with the player: it waits to be started.
    if (!trade.participants.isEmpty())
        m_incomingTrade = std::move(trade);
    else
        m_ownTrade = std::move(trade);
}

void GameClient::handleTradeUpdated(const GameEventModel &event)
{
    TradeSessionModel trade = TradeSessionModel::fromJson(event.payload);
    touch(GameDomain::trade);
    if (hasTradeId(m_incomingTrade, trade.tradeId))
        m_incomingTrade = std::move(trade);
    else
        m_ownTrade = std::move(trade);
}

void GameClient::handleTradeCompleted(const GameEventModel &event)
{
    TradeSessionModel trade = TradeSessionModel::fromJson(event.payload);
    if (hasTradeId(m_incomingTrade, trade.tradeId)) {
        m_incomingTrade.reset();
        touch(GameDomain::trade);
    }
    // The finished trade stays in the dialog until the player closes it.
    if (hasTradeId(m_ownTrade, trade.tradeId)) {
        m_ownTrade = std::move(trade);
        touch(GameDomain::trade);
    }
    setLastError(u"取り引きが成立しました"_s);
}

void GameClient::handleTradeCancelled(const GameEventModel &event)
{
    const QString tradeId = reader::text(event.payload, "trade_id");
    const std::optional<QString> message = reader::optionalText(event.payload, "message");
    if (hasTradeId(m_incomingTrade, tradeId)) {
        m_incomingTrade.reset();
        touch(GameDomain::trade);
    }
    // The opening session goes whatever trade the server names.
    if (m_ownTrade && (m_ownTrade->tradeId == tradeId || m_ownTrade->tradeId.isEmpty())) {
        m_ownTrade.reset();
        touch(GameDomain::trade);
    }
    setLastError(message.value_or(u"取り引きを取り消しました"_s));
}

void GameClient::handleTradeTransferred(const GameEventModel & /*event*/)
{
    setLastError(u"取り引きを完了しました"_s);
}

void GameClient::handleExchangeOffer(const GameEventModel &event)
{
    m_exchangeOffer = ExchangeOfferModel::fromJson(event.payload);
    touch(GameDomain::trade);
    setLastError(std::nullopt);
}

void GameClient::handleExchangeProposed(const GameEventModel &event)
{
    m_exchangeOffer = ExchangeOfferModel::fromJson(event.payload);
    touch(GameDomain::trade);
    setLastError(u"交換提案を送信しました"_s);
}

void GameClient::handleExchangeCompleted(const GameEventModel & /*event*/)
{
    if (m_exchangeOffer)
        touch(GameDomain::trade);
    m_exchangeOffer.reset();
}

void GameClient::handleExchangeCancelled(const GameEventModel &event)
{
    const QString offerId = reader::text(event.payload, "offer_id");
    if (!offerId.isEmpty() && !(m_exchangeOffer && m_exchangeOffer->id == offerId))
        return;
    if (m_exchangeOffer)
        touch(GameDomain::trade);
    m_exchangeOffer.reset();
    setLastError(u"交換申請が取り消されました"_s);
}
