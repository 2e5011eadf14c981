#pragma once

// The rules of the player trade, the requests dialog, the bazaar purchase, the bazaar listing
// and the proceeds, as pure functions of the session's records: what the trade fields send and
// how they follow the server's view of the own offer, which products the bazaar shows, whether
// a confirmed purchase still has its terms, what may be listed, and how proceeds merge. The
// dialogs show what these return.

#include "features/game/application/game_client.h"
#include "features/game/data/inventory_models.h"
#include "features/game/data/market_models.h"
#include "features/game/data/social_models.h"
#include "features/home/kit/product_details.h"
#include "features/home/kit/screen_memory.h"

#include <QList>
#include <QString>

#include <optional>

namespace home {

// ---- Player trade ---------------------------------------------------------------------------

// What may be offered: the stacks that can be traded and hold at least one, in inventory order.
QList<InventoryItemModel> tradableItems(const QList<InventoryItemModel> &inventory);

// The texts of the own offer's controls: the chosen stack (empty for none), the quantity and
// the silver, as typed.
struct TradeOfferFields
{
    QString selectedInstanceId{};
    QString quantityText = QStringLiteral("0");
    QString silverText = QStringLiteral("0");

    bool operator==(const TradeOfferFields &) const = default;
};

// The fields that show the own participant's offer in `session` (empty ones without it).
TradeOfferFields tradeFieldsFor(const std::optional<TradeSessionModel> &session,
                                const QString &ownPlayerId);

// Two views of one side's offer are the same: the same stack (both none counts as the same),
// the same quantity and the same silver; a missing side offers nothing.
bool sameTradeOffer(const std::optional<TradeParticipantModel> &a,
                    const std::optional<TradeParticipantModel> &b);

// The fields after choosing a stack in the selector (empty: offer no item): choosing a stack
// while the quantity reads exactly "0" makes it "1"; choosing none makes it "0".
TradeOfferFields chooseTradeItem(TradeOfferFields fields, const QString &instanceId);

// The whole offer the fields stand for, or none when it must not be sent: silver that does not
// read as a number, is negative or above the own silver; a quantity below 1 or above the stack.
std::optional<GameClient::TradeOffer> tradeOfferFromFields(
    const TradeOfferFields &fields, const QList<InventoryItemModel> &tradable, qint64 ownSilver);

// Some participant offers an item or silver of 1 or more.
bool tradeHasOffers(const TradeSessionModel &session);

// The other side: the first participant who is not the own player, else one made from the
// partner (nothing offered, not ready).
TradeParticipantModel tradeOtherParticipant(const TradeSessionModel &session,
                                            const QString &ownPlayerId, const MemberModel &partner);

// The partner of an incoming trade that was started: the first participant who is not the own
// player, as a member; none when there is none or its player id is empty.
std::optional<MemberModel> incomingTradePartner(const TradeSessionModel &session,
                                                const QString &ownPlayerId);

// ---- Requests -------------------------------------------------------------------------------

// One block of the requests dialog, in the order shown.
enum class RequestSection
{
    none,        // "新しい申請はありません。"
    friends,     // the title and the friend request cards
    linkStones,  // the title and the link-stone request cards
    trade,       // the title and the trade request card
    divider
};
QList<RequestSection> requestSections(int friendRequests, int linkStoneRequests, bool pendingTrade);

// The face of a request card: the profile's icon image and background, with defaults.
struct RequestFace
{
    QString iconImageId{};
    QString backgroundColor{};
    bool operator==(const RequestFace &) const = default;
};
RequestFace requestFace(const std::optional<ChatCharacterProfileModel> &profile);

// ---- Bazaar purchase ------------------------------------------------------------------------

// The label of an item kind ("装備", "道具", ...); any other kind unchanged.
QString bazaarKindLabel(const QString &kind);

// The category filter (value, label), "すべて" first.
struct BazaarCategory
{
    QString value;
    QString label;
};
const QList<BazaarCategory> &bazaarCategories();

// One product per item: the first listing of each item, then, for items found only in the
// history, one made from its first history row. Rows without an item id make none.
QList<BazaarListingModel> bazaarProductsFor(const BazaarModel &bazaar);

// "装備・出品2件・履歴5件".
QString bazaarProductSubtitle(const BazaarModel &bazaar, const BazaarListingModel &product);

// The listings of one item, in the bazaar's order; none without a bazaar.
QList<BazaarListingModel> bazaarListingsOf(const std::optional<BazaarModel> &bazaar,
                                           const QString &itemId);
// The history rows of one item, in order.
QList<BazaarPurchaseHistoryModel> bazaarHistoryOf(const std::optional<BazaarModel> &bazaar,
                                                  const QString &itemId);
// The history dialog's title name: the first history row's, else the first listing's, else
// the given one.
QString bazaarHistoryTitleName(const std::optional<BazaarModel> &bazaar, const QString &itemId,
                               const QString &givenName);
// One history row's text: quantity, bundle price and, when known, the local date.
QString bazaarHistoryRowText(const BazaarPurchaseHistoryModel &row);

// The product dialog's details: the name as a title, the description and kind, then the
// equipment's category, slot and element, the ability taught, the collection and the unlocking
// skill, each where the product has it.
QList<ProductDetailEntry> bazaarProductDetailEntries(const BazaarListingModel &product);

// A bazaar category's value from the drop-down: one of the filter's values, else "".
QString bazaarCategoryOrAll(const QString &category);

// The confirmation's text for a listing.
QString bazaarPurchaseQuestion(const BazaarListingModel &listing);

// The status line of listed equipment: summary, durability, repairs left, quality and, when
// it has any, the alchemy effects, joined by " · ".
QString bazaarEquipmentStatusLine(const EquipmentModel &equipment);

// Whether a listing confirmed for purchase still stands as it was shown.
struct BazaarListingCheck
{
    enum class Outcome
    {
        unchanged,  // send the purchase
        gone,       // no longer in the bazaar: send nothing
        changed     // other price or quantity: send nothing, show `current`
    };
    Outcome outcome = Outcome::gone;
    std::optional<BazaarListingModel> current{};
};
BazaarListingCheck checkBazaarListing(const std::optional<BazaarModel> &bazaar,
                                      const BazaarListingModel &shown);

// ---- Bazaar listing -------------------------------------------------------------------------

inline constexpr qint64 kBazaarMaxListingQuantity = 99;
inline constexpr qint64 kBazaarMaxListingPrice = 999'999;

// Listed on the bazaar: bazaar-tradable, not equipped, at least one held.
bool isBazaarListable(const InventoryItemModel &item);
QList<InventoryItemModel> bazaarListableItems(const QList<InventoryItemModel> &inventory);
// The most one listing of the stack may hold: its quantity, at most 99.
qint64 bazaarListingMaxQuantity(const InventoryItemModel &item);

// ---- Proceeds -------------------------------------------------------------------------------

// The sales of both records merged by (location, item) in order of first occurrence: quantities
// and silver added, the later name and purchase time (the earlier time when the later has none);
// the totals added.
BazaarProceedsModel combineBazaarProceeds(const BazaarProceedsModel &older,
                                          const BazaarProceedsModel &newer);

// On every change of the client: a new delivery joins the pending record of the screen's
// memory; true when a showing is to be scheduled after the current frame (marked scheduled).
bool noteBazaarProceeds(BazaarProceedsMemory &memory, qint64 counter,
                        const std::optional<BazaarProceedsModel> &latest);
// After the frame: the record to show now (marking a dialog open), or none.
std::optional<BazaarProceedsModel> takeBazaarProceedsForShowing(BazaarProceedsMemory &memory);

}  // namespace home
