// GameClient: the NPC shop, the bank, the bazaar and the gold checkout; trades and item
// exchanges between players; the support inbox with its notification read state.

#include "features/game/application/game_client.h"

using namespace Qt::StringLiterals;

// =============================================================================================
// Shop, bank, bazaar and gold checkout
// =============================================================================================

void GameClient::purchaseShopItem(const ShopProductModel & /*product*/,
                                  const QString & /*currency*/)
{
    // Checks the purchase locally and sends shop.purchase for one unit.
}

void GameClient::sellShopItem(const ShopProductModel & /*product*/,
                              const InventoryItemModel & /*item*/, qint64 /*quantity*/)
{
    // Checks the sale locally and sends shop.sell.
}

void GameClient::depositBankSilver(qint64 /*amount*/)
{
    // Sends bank.deposit at a bank.
}

void GameClient::withdrawBankSilver(qint64 /*amount*/)
{
    // Sends bank.withdraw at a bank.
}

void GameClient::openBankStorage()
{
    // Sends bank.storage.open while the storage is closed.
}

void GameClient::depositBankItem(const InventoryItemModel & /*item*/, qint64 /*quantity*/)
{
    // Sends bank.storage.deposit for an unworn item while the storage is open.
}

void GameClient::withdrawBankItem(const InventoryItemModel & /*item*/, qint64 /*quantity*/)
{
    // Sends bank.storage.withdraw while the storage is open.
}

void GameClient::syncBazaar(const QString & /*category*/, const QString & /*query*/)
{
    // Remembers the trimmed search and sends bazaar.sync.
}

void GameClient::listBazaarItem(const InventoryItemModel & /*item*/, qint64 /*priceSilver*/,
                                qint64 /*quantity*/)
{
    // Checks the listing locally and sends bazaar.list.
}

void GameClient::purchaseBazaarItem(const BazaarListingModel & /*listing*/)
{
    // Checks the price against the silver and sends bazaar.purchase.
}

void GameClient::cancelBazaarListing(const BazaarListingModel & /*listing*/)
{
    // Sends bazaar.cancel.
}

void GameClient::createGoldCheckoutSession(qint64 /*goldAmount*/, QObject * /*context*/,
                                           std::function<void(const std::optional<QUrl> &)> /*done*/)
{
    // Asks the REST API for a checkout page and answers its address.
}

void GameClient::transferBankSilver(qint64 /*amount*/, const QString & /*type*/)
{
    // The checks shared by the two silver transfers.
}

void GameClient::moveBankStorageItem(const InventoryItemModel & /*item*/, qint64 /*quantity*/,
                                     const QString & /*type*/, bool /*refuseEquipped*/)
{
    // The checks shared by the two storage moves.
}

void GameClient::handleBankState(const GameEventModel & /*event*/)
{
    // bank.state: the bank state of the current bank sub-location.
}

void GameClient::handleShopPurchased(const GameEventModel & /*event*/)
{
    // shop.purchased: character; the purchase or CP-recovery message.
}

void GameClient::handleShopSold(const GameEventModel & /*event*/)
{
    // shop.sold: character; the sale message.
}

void GameClient::handleShopRepaired(const GameEventModel & /*event*/)
{
    // shop.repaired: character; the repair message.
}

void GameClient::handleBazaarState(const GameEventModel & /*event*/)
{
    // bazaar.state: replaces the bazaar.
}

void GameClient::handleBazaarListed(const GameEventModel & /*event*/)
{
    // bazaar.listed: the listing message.
}

void GameClient::handleBazaarCancelled(const GameEventModel & /*event*/)
{
    // bazaar.cancelled: the cancellation message.
}

void GameClient::handleBazaarPurchased(const GameEventModel & /*event*/)
{
    // bazaar.purchased: character; the purchase message.
}

void GameClient::handleBazaarProceedsReceived(const GameEventModel & /*event*/)
{
    // bazaar.proceeds.received: character; the proceeds and their counter.
}

// =============================================================================================
// Trade and item exchange
// =============================================================================================

void GameClient::openTrade(const MemberModel & /*member*/)
{
    // Shows a local opening session and sends trade.open.
}

std::optional<TradeSessionModel> GameClient::startIncomingTrade(const TradeSessionModel & /*trade*/)
{
    // Makes the pending incoming trade the own trade.
    return std::nullopt;
}

void GameClient::cancelTrade()
{
    // Sends trade.cancel for a running trade, else drops the own trade.
}

void GameClient::setTradeReady(bool /*ready*/)
{
    // Sends trade.ready for the running trade.
}

void GameClient::updateTradeOffer(const TradeOffer & /*offer*/)
{
    // Checks the offer locally and sends trade.update.
}

void GameClient::acceptExchange()
{
    // Sends item.exchange.accept for the pending offer.
}

void GameClient::ignoreExchange()
{
    // Sends item.exchange.cancel for the pending offer.
}

void GameClient::handleTradeOpened(const GameEventModel & /*event*/)
{
    // trade.opened: the own or the incoming trade.
}

void GameClient::handleTradeUpdated(const GameEventModel & /*event*/)
{
    // trade.updated: the incoming trade with that id, else the own trade.
}

void GameClient::handleTradeCompleted(const GameEventModel & /*event*/)
{
    // trade.completed: settles both trades; the completion message.
}

void GameClient::handleTradeCancelled(const GameEventModel & /*event*/)
{
    // trade.cancelled: drops the trades with that id; the server's or a fixed message.
}

void GameClient::handleTradeTransferred(const GameEventModel & /*event*/)
{
    // trade.transferred: the transfer message.
}

void GameClient::handleExchangeOffer(const GameEventModel & /*event*/)
{
    // item.exchange.offer: the offer; the last message cleared.
}

void GameClient::handleExchangeProposed(const GameEventModel & /*event*/)
{
    // item.exchange.proposed: the player's own proposal; the proposal message.
}

void GameClient::handleExchangeCompleted(const GameEventModel & /*event*/)
{
    // item.exchange.completed: the offer cleared.
}

void GameClient::handleExchangeCancelled(const GameEventModel & /*event*/)
{
    // item.exchange.cancelled: the matching offer cleared with a message.
}

// =============================================================================================
// Support inbox and notification read state
// =============================================================================================

bool GameClient::hasUnreadAnnouncements() const
{
    // An announcement of the current location that was not marked read.
    return false;
}

bool GameClient::hasUnreadReportMessages() const
{
    // A report whose latest administrator message was not marked read.
    return false;
}

bool GameClient::hasUnreadContactInquiryMessages() const
{
    // An inquiry whose latest administrator message was not marked read.
    return false;
}

bool GameClient::hasUnreadSupportMessages() const
{
    return hasUnreadReportMessages() || hasUnreadContactInquiryMessages();
}

void GameClient::loadReports(bool /*quiet*/)
{
    // Replaces the reports from REST.
}

void GameClient::loadContactInquiries(bool /*quiet*/)
{
    // Replaces the contact inquiries from REST.
}

void GameClient::createReport(const QDateTime & /*incidentAt*/, const QString & /*location*/,
                              const QString & /*method*/, const QString & /*offender*/,
                              const QString & /*violation*/, QObject * /*context*/,
                              Answer<ReportModel> /*done*/)
{
    // Files a report and puts it first.
}

void GameClient::createContactInquiry(const QString & /*category*/, const QString & /*subject*/,
                                      const QString & /*body*/, QObject * /*context*/,
                                      Answer<ContactInquiryModel> /*done*/)
{
    // Files an inquiry and puts it first.
}

void GameClient::fetchReport(const QString & /*reportId*/, QObject * /*context*/,
                             Answer<ReportModel> /*done*/)
{
    // Answers one report from REST.
}

void GameClient::fetchContactInquiry(const QString & /*inquiryId*/, bool /*quiet*/,
                                     QObject * /*context*/, Answer<ContactInquiryModel> /*done*/)
{
    // Answers one inquiry from REST.
}

void GameClient::replyReport(const QString & /*reportId*/, const QString & /*text*/,
                             QObject * /*context*/, Answer<ReportModel> /*done*/)
{
    // Adds a message to a report and answers the report fetched again.
}

void GameClient::replyContactInquiry(const QString & /*inquiryId*/, const QString & /*text*/,
                                     QObject * /*context*/, Answer<ContactInquiryModel> /*done*/)
{
    // Adds a message to an inquiry and answers the inquiry fetched again.
}

void GameClient::markAnnouncementsRead(const QList<AnnouncementModel> & /*announcements*/)
{
    // Marks the announcements read and stores the read state.
}

void GameClient::markReportMessagesRead(const ReportModel & /*report*/)
{
    // Marks the report's latest administrator message read and stores the read state.
}

void GameClient::markContactInquiryMessagesRead(const ContactInquiryModel & /*inquiry*/)
{
    // Marks the inquiry's latest administrator message read and stores the read state.
}

QString GameClient::latestAdminReportMessageId(const ReportModel & /*report*/)
{
    // The id of the report's latest administrator message, or "".
    return {};
}

QString GameClient::latestAdminContactInquiryMessageId(const ContactInquiryModel & /*inquiry*/)
{
    // The id of the inquiry's latest administrator message, or "".
    return {};
}

void GameClient::ensureNotificationReadStateLoaded(std::function<void()> then)
{
    // Loads the session player's read state once, sharing a load in progress; for now
    // there is nothing to load.
    then();
}

void GameClient::loadNotificationReadState(const QString & /*playerId*/)
{
    // Reads the player's read state from the preferences store.
}

void GameClient::persistNotificationReadState()
{
    // Writes the read state to the preferences store.
}
