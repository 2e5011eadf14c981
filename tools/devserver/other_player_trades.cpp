// The development server's answers to a trade with another player of the world standing at the
// player's location (the demo's ミラ): she accepts the player's request at once and offers two
// herbs and 50 silver; every offer of the player is echoed (and takes back both agreements);
// she agrees as soon as the player does, and the trade completes: the stacks and the silver
// change hands in the connection's inventory and character. A trade with anyone else is left
// to the scenario.

#include "game_session.h"

#include "json_fields.h"

#include <QString>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace devserver {

namespace {

constexpr qint64 kOfferedSilver = 50;
constexpr qint64 kOfferedHerbs = 2;

Json miraHerbs()
{
    return {{"instance_id", "inv-herb-from-mira"},
            {"item_id", "herb"},
            {"kind", "material"},
            {"name", "薬草"},
            {"description", "野に生える薬効のある草"},
            {"quantity", kOfferedHerbs},
            {"stackable", true},
            {"tradable", true},
            {"deletable", true}};
}

Json participant(const std::string &playerId, const std::string &name)
{
    return {{"player_id", playerId}, {"display_name", name}, {"silver", 0}, {"ready", false}};
}

}  // namespace

bool GameSession::runTradeCommand(const QString &type, const Json &payload)
{
    const Json scope("player");
    if (type == u"trade.open"_s) {
        const std::optional<OtherPlayer> other =
            otherPlayer(QString::fromStdString(textAt(payload, "target_player_id")));
        if (!other || other->locationId() != m_locationId)
            return false;
        m_trade = {
            {"trade_id", "dev-trade-" + std::to_string(++m_tradeCounter)},
            {"status", "active"},
            {"participants",
             Json::array(
                 {participant(textAt(m_character, "player_id"), textAt(m_character, "name")),
                  participant(other->playerId().toStdString(), other->name().toStdString())})}};
        sendEvent(u"trade.opened"_s, m_trade, scope);
        // She accepts and makes her offer.
        Json &mira = m_trade["participants"][1];
        mira["item"] = miraHerbs();
        mira["silver"] = kOfferedSilver;
        sendEvent(u"trade.updated"_s, m_trade, scope);
        return true;
    }
    if (type != u"trade.update"_s && type != u"trade.ready"_s && type != u"trade.cancel"_s)
        return false;
    if (!m_trade.is_object() || textAt(payload, "trade_id") != textAt(m_trade, "trade_id")) {
        sendError(u"trade_not_found"_s, u"取り引きが見つかりません"_s);
        return true;
    }
    Json &player = m_trade["participants"][0];
    Json &mira = m_trade["participants"][1];
    if (type == u"trade.cancel"_s) {
        sendEvent(u"trade.cancelled"_s,
                  {{"trade_id", m_trade["trade_id"]}, {"message", "取り引きを取り消しました"}},
                  scope);
        m_trade = Json();
        return true;
    }
    if (type == u"trade.update"_s) {
        const qint64 silver = numberAt(payload, "silver");
        const std::string instanceId = textAt(payload, "item_instance_id");
        const qint64 quantity = numberAt(payload, "quantity");
        // The stack offered, as the connection's inventory holds it now.
        std::optional<Json> stack;
        if (const auto items = m_inventory.find("items");
            items != m_inventory.end() && items->is_array() && !instanceId.empty()) {
            for (const Json &item : *items) {
                if (textAt(item, "instance_id") == instanceId)
                    stack = item;
            }
        }
        const bool itemFits =
            instanceId.empty() ? quantity == 0
                               : stack.has_value() && stack->value("tradable", false)
                                     && quantity >= 1 && quantity <= numberAt(*stack, "quantity");
        if (!itemFits || silver < 0 || silver > numberAt(m_character, "silver")) {
            sendError(u"invalid_trade_offer"_s, u"取り引き内容が正しくありません"_s);
            return true;
        }
        player.erase("item");
        if (stack) {
            Json offered = *stack;
            offered["quantity"] = quantity;
            player["item"] = offered;
        }
        player["silver"] = silver;
        // A changed offer takes back both agreements.
        player["ready"] = false;
        mira["ready"] = false;
        sendEvent(u"trade.updated"_s, m_trade, scope);
        return true;
    }
    // trade.ready: she agrees as soon as the player does.
    const bool ready = payload.value("ready", false);
    player["ready"] = ready;
    sendEvent(u"trade.updated"_s, m_trade, scope);
    if (!ready)
        return true;
    mira["ready"] = true;
    sendEvent(u"trade.updated"_s, m_trade, scope);

    // The exchange: the player's offer leaves, hers arrives.
    Json &items = m_inventory["items"];
    if (!items.is_array())
        items = Json::array();
    if (const auto offered = player.find("item"); offered != player.end()) {
        const std::string instanceId = textAt(*offered, "instance_id");
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (textAt(*it, "instance_id") != instanceId)
                continue;
            const qint64 left = numberAt(*it, "quantity") - numberAt(*offered, "quantity");
            if (left > 0)
                (*it)["quantity"] = left;
            else
                items.erase(it);
            break;
        }
    }
    addToInventory(miraHerbs());
    m_character["silver"] =
        numberAt(m_character, "silver") - numberAt(player, "silver") + numberAt(mira, "silver");
    m_trade["status"] = "completed";
    m_trade["message"] = "取り引きが成立しました";
    sendEvent(u"trade.completed"_s, m_trade, scope);
    sendEvent(u"inventory.state"_s, m_inventory, scope);
    sendEvent(u"character.updated"_s, m_character, Json::object());
    m_trade = Json();
    return true;
}

}  // namespace devserver
