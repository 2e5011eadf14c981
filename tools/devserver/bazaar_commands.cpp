// The development server's own answers to the bazaar's commands at a market sub-location: the
// search, listing a held stack, withdrawing an own listing and buying another's whole listing.
// Each connection keeps its own bazaar, started from the market's listings in the world, and
// answers with the bazaar's state (and the inventory or character that changed).

#include "game_session.h"

#include "dev_server.h"
#include "json_fields.h"

#include <QString>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace devserver {

namespace {

// The most pieces one listing holds, as the client allows.
constexpr qint64 kMaxListingQuantity = 99;
// Applies to the listing as a whole, since a purchase charges this price once whatever the
// quantity.
constexpr qint64 kMaxListingPrice = 999'999;

// Compares bytes, so case matters. An empty part matches every text, which lets a blank query show
// everything.
bool contains(const std::string &text, const std::string &part)
{
    return part.empty() || text.find(part) != std::string::npos;
}

}  // namespace

// Decided by the world's data for the current sub-location, not by anything the client sends. An
// unknown sub-location counts as not being at a bazaar.
bool GameSession::atBazaar() const
{
    const Json *entry = m_server.world().subLocationEntry(m_subLocationId);
    return entry != nullptr
           && textAt(entry->value("sub_location", Json::object()), "activity_type") == "market";
}

// Sends the listings and the purchase history as narrowed by the last search. Only the copies are
// filtered; m_bazaar keeps all rows.
void GameSession::sendBazaarState()
{
    // The world's listings are copied in only while the session has none of its own, so later
    // changes stay with this connection and the world is left as it was.
    if (!m_bazaar.contains("listings")) {
        const Json *entry = m_server.world().subLocationEntry(m_subLocationId);
        const Json start = entry ? entry->value("bazaar", Json::object()) : Json::object();
        m_bazaar = {{"listings", start.value("listings", Json::array())},
                    {"purchase_history", start.value("purchase_history", Json::array())}};
    }
    const std::string category = textAt(m_bazaarSearch, "category");
    const std::string query = textAt(m_bazaarSearch, "query");
    // The category must match exactly, while the query may appear anywhere in the name. One test
    // serves both lists because their rows share the item_kind and item_name fields.
    const auto shown = [&](const Json &row) {
        return (category.empty() || textAt(row, "item_kind") == category)
               && contains(textAt(row, "item_name"), query);
    };
    Json listings = Json::array();
    for (const Json &listing : m_bazaar["listings"]) {
        if (shown(listing))
            listings.push_back(listing);
    }
    Json history = Json::array();
    for (const Json &row : m_bazaar["purchase_history"]) {
        if (shown(row))
            history.push_back(row);
    }
    sendEvent(u"bazaar.state"_s,
              {{"location_id", m_locationId.toStdString()},
               {"listings", std::move(listings)},
               {"purchase_history", std::move(history)}},
              Json("sublocation"));
}

// Returns false only for commands outside the "bazaar." family, leaving them to the caller. True
// means the command was answered, be it with new state or with an error.
bool GameSession::runBazaarCommand(const QString &type, const Json &payload)
{
    if (!type.startsWith(u"bazaar."_s))
        return false;
    if (!atBazaar()) {
        sendError(u"not_at_bazaar"_s, u"バザーにいません"_s);
        return true;
    }
    // The search is stored, not just applied, so the state sent after a later listing, withdrawal
    // or purchase is filtered the same way.
    if (type == u"bazaar.sync"_s) {
        m_bazaarSearch = {{"category", textAt(payload, "category")},
                          {"query", textAt(payload, "query")}};
        sendBazaarState();
        return true;
    }
    Json &listings = m_bazaar["listings"];
    Json &items = m_inventory["items"];
    const std::string ownId = textAt(m_character, "player_id");
    const std::string listingId = textAt(payload, "listing_id");
    // The iterator is used only after the bazaar.list branch, which returns by itself; adding a
    // listing there may invalidate it.
    const auto listing = std::find_if(listings.begin(), listings.end(),
                                      [&](const Json &l) { return textAt(l, "id") == listingId; });

    if (type == u"bazaar.list"_s) {
        const std::string instanceId = textAt(payload, "item_instance_id");
        const qint64 quantity = numberAt(payload, "quantity");
        const qint64 price = numberAt(payload, "price_silver");
        const auto stack = std::find_if(items.begin(), items.end(), [&](const Json &i) {
            return textAt(i, "instance_id") == instanceId;
        });
        // The end check has to come first, since the other conditions read the stack. An equipped
        // item, a quantity above what is held or a price outside 1 to 999,999 is refused before
        // anything changes.
        if (stack == items.end() || !stack->value("bazaar_tradable", false)
            || !textAt(*stack, "equipped_slot").empty() || quantity < 1
            || quantity > kMaxListingQuantity || quantity > numberAt(*stack, "quantity")
            || price < 1 || price > kMaxListingPrice) {
            sendError(u"invalid_listing"_s, u"このアイテムはその数量・価格では出品できません"_s);
            return true;
        }
        // Built before the inventory is touched. source_item copies the stack with its full
        // quantity: listing 4 of 10 stores 10 there and 4 in remaining_quantity, so whoever takes
        // the item back out must set the quantity again. The counter is shared with the bought and
        // history ids, so its numbers are not reused within the session.
        Json listed = {{"id", "listing-" + std::to_string(++m_bazaarCounter)},
                       {"seller_player_id", ownId},
                       {"seller_name", textAt(m_character, "name")},
                       {"item_id", textAt(*stack, "item_id")},
                       {"item_name", textAt(*stack, "name")},
                       {"item_kind", textAt(*stack, "kind")},
                       {"description", textAt(*stack, "description")},
                       {"remaining_quantity", quantity},
                       {"price_silver", price},
                       {"source_item", *stack}};
        if (const auto equipment = stack->find("equipment"); equipment != stack->end())
            listed["equipment"] = *equipment;
        // Listing the whole stack removes it from the inventory; otherwise the rest stays, 6 in
        // the case of 4 out of 10. The stack iterator must not be used after the erase.
        if (numberAt(*stack, "quantity") == quantity)
            items.erase(stack);
        else
            (*stack)["quantity"] = numberAt(*stack, "quantity") - quantity;
        listings.push_back(std::move(listed));
        sendEvent(u"inventory.state"_s, m_inventory, Json("player"));
        sendEvent(u"bazaar.listed"_s, Json::object(), Json("player"));
        sendBazaarState();
        return true;
    }
    // Every command from here on needs an existing listing, so this check comes before the type is
    // looked at.
    if (listing == listings.end()) {
        sendError(u"listing_not_found"_s, u"この出品はすでにありません"_s);
        return true;
    }
    const bool own = textAt(*listing, "seller_player_id") == ownId;
    if (type == u"bazaar.cancel"_s) {
        if (!own) {
            sendError(u"not_own_listing"_s, u"自分の出品ではありません"_s);
            return true;
        }
        // Copied out before the erase, which ends the iterator's validity, and given the listed
        // quantity in place of the old stack's.
        Json item = listing->value("source_item", Json::object());
        item["quantity"] = numberAt(*listing, "remaining_quantity");
        listings.erase(listing);
        addToInventory(item);
        sendEvent(u"inventory.state"_s, m_inventory, Json("player"));
        sendEvent(u"bazaar.cancelled"_s, Json::object(), Json("player"));
        sendBazaarState();
        return true;
    }
    if (type == u"bazaar.purchase"_s) {
        const qint64 price = numberAt(*listing, "price_silver");
        const qint64 silver = numberAt(m_character, "silver");
        // An own listing and a lack of silver share one answer. Past this check the price is at
        // most the silver held, so the balance cannot go below zero.
        if (own || price > silver) {
            sendError(u"cannot_purchase"_s, u"出品価格またはシルバーが不足しています"_s);
            return true;
        }
        const qint64 quantity = numberAt(*listing, "remaining_quantity");
        Json bought = listing->value("source_item", Json::object());
        // A listing without a source_item, as the world's may be, gets an item assembled from its
        // own fields, with a fresh instance id.
        if (bought.empty()) {
            bought = {{"instance_id", "bought-" + std::to_string(++m_bazaarCounter)},
                      {"item_id", textAt(*listing, "item_id")},
                      {"name", textAt(*listing, "item_name")},
                      {"kind", textAt(*listing, "item_kind")},
                      {"description", textAt(*listing, "description")},
                      {"stackable", true},
                      {"tradable", true},
                      {"bazaar_tradable", true}};
        }
        bought["quantity"] = quantity;
        // Recorded while the listing can still be read, before the erase. The total equals the
        // price because the price covers the whole listing: 5 pieces at 300 cost 300.
        m_bazaar["purchase_history"].push_back(
            {{"id", "history-" + std::to_string(++m_bazaarCounter)},
             {"item_id", textAt(*listing, "item_id")},
             {"item_name", textAt(*listing, "item_name")},
             {"item_kind", textAt(*listing, "item_kind")},
             {"quantity", quantity},
             {"price_silver", price},
             {"total_silver", price}});
        listings.erase(listing);
        m_character["silver"] = silver - price;
        addToInventory(bought);
        sendEvent(u"bazaar.purchased"_s, {{"character", m_character}}, Json("player"));
        sendEvent(u"inventory.state"_s, m_inventory, Json("player"));
        sendBazaarState();
        return true;
    }
    // Reached by a command that names an existing listing but is neither a withdrawal nor a
    // purchase.
    sendError(u"unknown_command"_s, u"不明なコマンドです"_s);
    return true;
}

}  // namespace devserver
