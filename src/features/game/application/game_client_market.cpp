// GameClient: the NPC shop, the bank with its item storage, the bazaar and the gold checkout.

#include "features/game/application/game_client.h"

#include "core/text/text_utils.h"
#include "features/game/application/game_api_client.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The largest silver amount that one bank transfer may move.
constexpr qint64 kMaxBankTransferSilver = 9'000'000'000'000'000;
// The most pieces that one sale or one bazaar listing may hold.
constexpr qint64 kMaxSaleQuantity = 99;

// Refusals of the shop, bazaar and checkout commands. The bank commands have no text here: they
// refuse without showing one themselves.
const QString kInvalidPurchaseQuantity = u"購入数量が不正です"_s;
const QString kStampSetOwned = u"このスタンプセットはすでに所有しています"_s;
const QString kFashionOwned = u"このファッションはすでに所有しています"_s;
const QString kGoldShort = u"ゴールドが不足しています"_s;
const QString kSilverShort = u"シルバーが不足しています"_s;
const QString kInvalidSaleQuantity = u"買い取り数量が不正です"_s;
const QString kNotBought = u"このアイテムは買い取り対象外です"_s;
const QString kCannotList = u"このアイテムはその数量・価格では出品できません"_s;
const QString kListingPriceOrSilverShort = u"出品価格またはシルバーが不足しています"_s;
const QString kCheckoutLoginRequired = u"決済はログイン後に利用できます"_s;

}  // namespace

// --- Shop ----------------------------------------------------------------------------------

void GameClient::purchaseShopItem(const ShopProductModel &product, const QString &currency)
{
    // A product that restores CP may be bought even when the CP guard refuses; otherwise a player
    // out of CP could not buy the means to recover. The quantity and an open shop are required in
    // either case.
    if ((!passesCpGuard() && !product.isCPRecoveryPurchase()) || product.quantity < 1 || !m_shop) {
        return showError(kInvalidPurchaseQuantity);
    }
    // Stamp sets and fashions are owned once: the listing must be for a single piece, and the
    // inventory must not hold the same itemId yet. Other kinds skip this check and can be bought
    // repeatedly.
    const bool isStampSet = product.itemKind == u"chat_stamp_set";
    if (isStampSet || product.itemKind == u"fashion") {
        const bool owned = std::any_of(
            m_inventory.cbegin(), m_inventory.cend(),
            [&](const InventoryItemModel &item) { return item.itemId == product.itemId; });
        if (product.quantity != 1 || owned)
            return showError(isStampSet ? kStampSetOwned : kFashionOwned);
    }
    // Any currency text other than "gold" counts as silver, both for the price check and in the
    // message sent.
    const bool gold = currency == u"gold";
    const qint64 price = gold ? product.priceGold : product.silverPrice();
    // Without a character the balance is 0, which keeps the expression from reading an empty
    // optional; the condition below then refuses the purchase.
    const qint64 balance = m_character ? (gold ? m_character->gold : m_character->silver) : 0;
    // A price below 1 is refused like a lack of money, so a product without a price in the chosen
    // currency cannot be ordered. With a price of 300, a balance of 300 passes and 299 does not.
    if (!m_character || price < 1 || balance < price)
        return showError(gold ? kGoldShort : kSilverShort);
    if (!passesSendGuard())
        return;
    // Orders one unit of the product per call. The balance is not reduced here;
    // handleShopPurchased takes the character from the answer.
    send(u"shop.purchase"_s, {{"item_id", toJsonText(product.itemId)},
                              {"quantity", 1},
                              {"currency", gold ? "gold" : "silver"}});
}

void GameClient::sellShopItem(const ShopProductModel &product, const InventoryItemModel &item,
                              qint64 quantity)
{
    // The quantity must lie within 1 to 99 and within the stack: from a stack of 5 at most 5 can
    // go, from one of 150 at most 99.
    if (!passesCpGuard() || quantity < 1 || quantity > kMaxSaleQuantity || !m_shop
        || item.quantity < quantity) {
        return showError(kInvalidSaleQuantity);
    }
    // The product's silver price decides whether the shop takes the item at all; below 1 means
    // that it does not. The price is not sent, only the instance and the quantity.
    if (!m_character || product.silverPrice() < 1)
        return showError(kNotBought);
    if (!passesSendGuard())
        return;
    send(u"shop.sell"_s,
         {{"item_instance_id", toJsonText(item.instanceId)}, {"quantity", quantity}});
}

void GameClient::handleShopPurchased(const GameEventModel &event)
{
    // The character comes first, so the new balance is in place when the message is set.
    applyPayloadCharacter(event.payload);
    const Json *recovered = reader::find(event.payload, "cp_recovered");
    std::optional<qint64> amount;
    // Only a number above zero counts as recovery. A missing key, another type or zero leaves
    // amount empty and gives the plain purchase message.
    if (recovered && recovered->is_number() && recovered->get<double>() > 0)
        amount = reader::truncatedInteger(*recovered);
    setLastError(amount ? u"注文してCPが%1回復しました"_s.arg(*amount) : u"商品を購入しました"_s);
}

void GameClient::handleShopSold(const GameEventModel &event)
{
    applyPayloadCharacter(event.payload);
    setLastError(u"アイテムを買い取りました"_s);
}

void GameClient::handleShopRepaired(const GameEventModel &event)
{
    applyPayloadCharacter(event.payload);
    setLastError(u"装備を修繕しました"_s);
}

// --- Bank ----------------------------------------------------------------------------------

bool GameClient::atBankOfBankState() const
{
    return m_bankState && m_shop && m_shop->kind == shopKind::kBank
           && m_bankState->locationId == m_shop->locationId;
}

bool GameClient::depositBankSilver(qint64 amount)
{
    return transferBankSilver(amount, u"bank.deposit"_s);
}

bool GameClient::withdrawBankSilver(qint64 amount)
{
    return transferBankSilver(amount, u"bank.withdraw"_s);
}

// The common path of deposit and withdrawal, which differ only in the message type. False means
// that nothing was sent; no message is set here. True does not mean that the transfer succeeded.
bool GameClient::transferBankSilver(qint64 amount, const QString &type)
{
    // The bank dialog limits the amounts it offers; the wallet and the balance are the
    // server's to check.
    if (!passesCpGuard() || amount < 1 || amount > kMaxBankTransferSilver || !atBankOfBankState()
        || !passesSendGuard()) {
        return false;
    }
    send(type, {{"amount", amount}});
    return true;
}

void GameClient::openBankStorage()
{
    // The order of the conditions matters: atBankOfBankState() makes sure that m_bankState holds a
    // value before storageOpened is read. A storage that is already open sends nothing.
    if (!atBankOfBankState() || m_bankState->storageOpened || !passesSendGuard())
        return;
    send(u"bank.storage.open"_s);
}

// Equipped items are refused on the way in only; withdrawing passes false, as the slot plays no
// part there.
void GameClient::depositBankItem(const InventoryItemModel &item, qint64 quantity)
{
    moveBankStorageItem(item, quantity, u"bank.storage.deposit"_s, true);
}

void GameClient::withdrawBankItem(const InventoryItemModel &item, qint64 quantity)
{
    moveBankStorageItem(item, quantity, u"bank.storage.withdraw"_s, false);
}

void GameClient::moveBankStorageItem(const InventoryItemModel &item, qint64 quantity,
                                     const QString &type, bool refuseEquipped)
{
    // The quantity is bounded by the stack that the item shows, and the storage must be open
    // already. Each refusal is silent. atBankOfBankState() has to stay ahead of the access to
    // m_bankState.
    if (quantity < 1 || quantity > item.quantity || item.instanceId.isEmpty()
        || (refuseEquipped && !item.equippedSlot.isEmpty()) || !atBankOfBankState()
        || !m_bankState->storageOpened || !passesSendGuard()) {
        return;
    }
    send(type, {{"instance_id", toJsonText(item.instanceId)}, {"quantity", quantity}});
}

void GameClient::handleBankState(const GameEventModel &event)
{
    // A state may arrive after the player has left the bank. It counts only when the event names
    // the current sub-location and the open shop is a bank.
    if (!m_subLocation || event.subLocationId != m_subLocation->id || !m_shop
        || m_shop->kind != shopKind::kBank) {
        return;
    }
    BankStateModel state = BankStateModel::fromJson(event.payload);
    // The payload's own location must match too, so the state of another bank never replaces the
    // one held. This is the same match that atBankOfBankState() asks for later.
    if (state.locationId == m_shop->locationId) {
        m_bankState = std::move(state);
        touch(GameDomain::market);
    }
}

// --- Bazaar --------------------------------------------------------------------------------

void GameClient::syncBazaar(const QString &category, const QString &query)
{
    // Kept also when nothing is sent: the next search reuses them.
    m_bazaarCategory = text::trim(category);
    m_bazaarQuery = text::trim(query);
    // Marked before the guard, because the stored search terms have changed even if no request
    // goes out.
    touch(GameDomain::market);
    if (!passesSendGuard())
        return;
    send(u"bazaar.sync"_s,
         {{"category", toJsonText(m_bazaarCategory)}, {"query", toJsonText(m_bazaarQuery)}});
}

void GameClient::listBazaarItem(const InventoryItemModel &item, qint64 priceSilver, qint64 quantity)
{
    // All listing rules share one message. The item must be tradable and not worn, the price at
    // least 1, and the quantity within both 99 and the stack.
    if (!passesCpGuard() || !item.bazaarTradable || !item.equippedSlot.isEmpty() || quantity < 1
        || quantity > kMaxSaleQuantity || quantity > item.quantity || priceSilver < 1) {
        return showError(kCannotList);
    }
    if (!passesSendGuard())
        return;
    send(u"bazaar.list"_s, {{"item_instance_id", toJsonText(item.instanceId)},
                            {"quantity", quantity},
                            {"price_silver", priceSilver}});
}

void GameClient::purchaseBazaarItem(const BazaarListingModel &listing)
{
    // The CP guard stands apart here, so its refusal does not show the message about price and
    // silver.
    if (!passesCpGuard())
        return;
    // The silver must cover the listing's whole price: 500 silver buys a listing at 500, but 499
    // does not. Without a character nothing can be bought.
    if (listing.priceSilver < 1 || !m_character || m_character->silver < listing.priceSilver)
        return showError(kListingPriceOrSilverShort);
    if (passesSendGuard())
        send(u"bazaar.purchase"_s, {{"listing_id", toJsonText(listing.id)}});
}

void GameClient::cancelBazaarListing(const BazaarListingModel &listing)
{
    // The bazaar dialog offers this only for the player's own listings.
    if (passesCpGuard() && passesSendGuard())
        send(u"bazaar.cancel"_s, {{"listing_id", toJsonText(listing.id)}});
}

// Replaces the whole bazaar. The handlers for listing, cancelling and buying do not edit it, so
// changed listings show up only through this event.
void GameClient::handleBazaarState(const GameEventModel &event)
{
    m_bazaar = BazaarModel::fromJson(event.payload);
    touch(GameDomain::market);
}

void GameClient::handleBazaarListed(const GameEventModel & /*event*/)
{
    setLastError(u"バザーへ出品しました"_s);
}

void GameClient::handleBazaarCancelled(const GameEventModel & /*event*/)
{
    setLastError(u"バザーの出品を取り消しました"_s);
}

void GameClient::handleBazaarPurchased(const GameEventModel &event)
{
    applyPayloadCharacter(event.payload);
    setLastError(u"バザーで購入しました"_s);
}

void GameClient::handleBazaarProceedsReceived(const GameEventModel &event)
{
    applyPayloadCharacter(event.payload);
    m_bazaarProceeds = BazaarProceedsModel::fromJson(event.payload);
    // Goes up with every receipt, so two receipts with equal content still differ by the counter.
    ++m_bazaarProceedsCounter;
    touch(GameDomain::market);
}

// --- Gold checkout -------------------------------------------------------------------------

void GameClient::createGoldCheckoutSession(qint64 goldAmount, QObject *context, Answer<QUrl> done)
{
    // Wrapped before the first return, so the early refusal uses the guarded answer just as the
    // API reply does.
    Answer<QUrl> answer = guardedAnswer(context, std::move(done));
    if (!m_session) {
        showError(kCheckoutLoginRequired);
        return answerLater<QUrl>(std::move(answer), std::nullopt);
    }
    m_api->createGoldCheckoutSession(
        goldAmount, m_session->token, this,
        [this, answer = std::move(answer)](const ApiResult<GoldCheckoutSessionModel> &result) {
            if (!result.ok()) {
                showError(result.error().message);
                return answerLater<QUrl>(answer, std::nullopt);
            }
            answerLater<QUrl>(answer, result.value().checkoutUrl);
        });
}
