/*
 * Runs one client's connection: a text frame is parsed into a command type and payload, passed
 * through the login check, and answered by a matching scenario rule or, failing that, by the chain
 * of built-in handlers. Authentication copies the character, inventory and quest state out of the
 * world, and the commands handled here change those copies. Room changes keep the current location
 * ids and the character's "current_room" in step, and event scopes are built from those ids, so
 * they must be set before an event is sent. Replies, errors included, leave through sendEvent,
 * which numbers and wraps them.
 */
#include "game_session.h"

#include "dev_server.h"

#include "server_kit/event_envelope.h"

#include <QDateTime>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <chrono>

using namespace Qt::StringLiterals;

namespace devserver {

namespace {

// A frame above this size closes the connection; no command comes near it.
constexpr qint64 kMaxCommandBytes = 1 << 20;

// Gives an empty string for a missing key, a value that is not a string, or an `object` that is no
// object. Callers therefore treat "absent" and "empty" alike and need no type checks of their own.
QString textOf(const Json &object, const char *key)
{
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                 : QString();
}

Json text(const QString &value)
{
    return Json(value.toStdString());
}

}  // namespace

GameSession::GameSession(QWebSocket *socket, DevServer &server)
    : QObject(&server), m_socket(socket), m_server(server)
{
    m_socket->setParent(this);
    // Both limits are needed because one message may arrive split over several frames. The value
    // is 1 << 20 = 1,048,576 bytes.
    m_socket->setMaxAllowedIncomingMessageSize(kMaxCommandBytes);
    m_socket->setMaxAllowedIncomingFrameSize(kMaxCommandBytes);
    connect(m_socket, &QWebSocket::textMessageReceived, this, &GameSession::receiveText);
    connect(m_socket, &QWebSocket::binaryMessageReceived, this,
            [this] { sendError(u"invalid_message"_s, u"メッセージの形式が不正です"_s); });
    // Signal to signal: a closed socket makes the session emit finished(), whichever side closed
    // it.
    connect(m_socket, &QWebSocket::disconnected, this, &GameSession::finished);
}

GameSession::~GameSession()
{
    // The socket is a child object, so it is destroyed only in the QObject base destructor, after
    // this class's members are gone. Cutting its connections here keeps a late disconnected signal
    // from reaching a half-destroyed session.
    m_socket->disconnect(this);
}

void GameSession::drop()
{
    m_server.log(u"game: dropping the connection"_s);
    m_socket->close(QWebSocketProtocol::CloseCodeGoingAway);
}

void GameSession::receiveText(const QString &frame)
{
    const std::string utf8 = frame.toStdString();
    // With exceptions switched off, malformed JSON yields a discarded value. That is no object, so
    // textOf gives an empty type and the check below refuses it like any other bad message.
    const Json command = Json::parse(utf8, nullptr, false);
    const QString type = textOf(command, "type");
    if (!command.is_object() || type.isEmpty()) {
        sendError(u"invalid_message"_s, u"メッセージの形式が不正です"_s);
        return;
    }
    // A missing payload becomes an empty object, so commands without arguments may leave it out. A
    // payload that is present but null, an array or a plain value is refused.
    Json payload = command.value("payload", Json::object());
    if (!payload.is_object()) {
        sendError(u"invalid_message"_s, u"メッセージの形式が不正です"_s);
        return;
    }
    // The payload of session.authenticate carries the session token, so a placeholder is logged in
    // its place.
    m_server.log(u"game: "_s + type + u" "_s
                 + (type == u"session.authenticate"_s ? u"{...}"_s
                                                      : QString::fromStdString(payload.dump())));
    receiveCommand(type, payload);
}

void GameSession::receiveCommand(const QString &type, const Json &payload)
{
    // Must come before the login check, since this is the command that sets m_authenticated.
    if (type == u"session.authenticate"_s) {
        authenticate(payload);
        return;
    }
    if (!m_authenticated) {
        sendError(u"invalid_session"_s, u"ログインが必要です"_s);
        return;
    }
    // The scenario is asked before the built-in answers, so a rule can replace any of them. The
    // callback tells it which rules this connection has already used up.
    const ScenarioRule *rule = m_server.scenario().ruleFor(
        type, payload, [this](int id) { return m_usedRules.contains(id); });
    if (rule != nullptr) {
        // Used rules are remembered per session, so a "once" rule can answer again on a new
        // connection.
        if (rule->once)
            m_usedRules.insert(rule->id);
        runSteps(rule->steps, payload, 0, type);
        return;
    }
    if (runBuiltin(type, payload))
        return;
    m_server.log(u"game: no scenario step answers "_s + type);
    sendError(u"unsupported_command"_s,
              u"開発サーバーはこの操作に対応していません（"_s + type + u"）"_s);
}

// Checks the token, takes the connection's copies of the world's data, then sends
// session.connected followed by the state of the room and the scenario's on-connect steps. An
// unknown token and an account without a selected character get the same error.
void GameSession::authenticate(const Json &payload)
{
    DevAccount *account = m_server.world().accountForToken(textOf(payload, "token"));
    Json *character = account ? DevWorld::selectedCharacter(*account) : nullptr;
    if (character == nullptr) {
        sendError(u"invalid_session"_s, u"セッションが無効です。もう一度ログインしてください"_s);
        // The error has to be sent first, because a closing socket takes no further messages.
        drop();
        return;
    }
    m_authenticated = true;
    m_character = *character;
    m_inventory = m_server.world().data().value("inventory", Json::object());
    m_questState = m_server.world().data().value("quest_state", Json::object());
    const Json room = m_character.value("current_room", Json::object());
    QString locationId = textOf(room, "location_id");
    // A stored room that the world does not know falls back to the first location. The location
    // list must not be empty, as at(0) throws then.
    if (m_server.world().location(locationId) == nullptr)
        locationId = textOf(m_server.world().locations().at(0), "id");
    QString subLocationId = textOf(room, "sub_location_id");
    // An unknown sub-location is cleared rather than refused, which leaves the player in the
    // location itself.
    if (m_server.world().subLocationEntry(subLocationId) == nullptr)
        subLocationId.clear();

    // "current_room" holds the checked ids, while "character" is copied before enterLocation
    // rewrites its own room and so still shows the stored one.
    Json connected = Json::object();
    connected["allow_test_gold"] = false;
    connected["current_room"] = {{"location_id", text(locationId)},
                                 {"sub_location_id", text(subLocationId)}};
    connected["character"] = m_character;
    sendEvent(u"session.connected"_s, std::move(connected), Json::object());
    // The order matters: enterLocation clears the sub-location, so entering it has to come second.
    enterLocation(locationId);
    if (!subLocationId.isEmpty())
        enterSubLocation(subLocationId);
    runSteps(m_server.scenario().onConnect(), Json::object(), 0, u"on_connect"_s);
}

// True means the command was dealt with, even if the answer was an error. False only means that no
// handler here knows the type.
bool GameSession::runBuiltin(const QString &type, const Json &payload)
{
    if (type == u"room.join"_s) {
        const QString locationId = textOf(payload, "location_id");
        if (m_server.world().location(locationId) == nullptr) {
            sendError(u"location_not_found"_s, u"Locationが見つかりません"_s);
            return true;
        }
        enterLocation(locationId);
        return true;
    }
    if (type == u"target.select"_s) {
        const QString targetId = textOf(payload, "target_id");
        const Json *location = m_server.world().location(m_locationId);
        QString subLocationId;
        if (location != nullptr) {
            // The loop runs to the end, so the last target with a matching id decides. A target
            // without "sub_location_id" leaves the string empty and ends in target_not_found.
            for (const Json &target : location->value("targets", Json::array())) {
                if (textOf(target, "id") == targetId)
                    subLocationId = textOf(target, "sub_location_id");
            }
        }
        if (subLocationId.isEmpty() || !enterSubLocation(subLocationId))
            sendError(u"target_not_found"_s, u"対象が見つかりません"_s);
        return true;
    }
    if (type == u"room.leave"_s) {
        // Leaving while in no sub-location sends nothing, but still counts as handled, so the
        // client gets no unsupported_command error.
        if (!m_subLocationId.isEmpty())
            leaveSubLocation();
        return true;
    }
    // From here each handler returns false for commands it does not own, and the first that
    // returns true ends the chain.
    if (runCharacterCommand(type, payload))
        return true;
    if (runOtherPlayerCommand(type, payload))
        return true;
    if (runLogicBuiltin(type, payload))
        return true;
    if (runBankCommand(type, payload))
        return true;
    if (runBazaarCommand(type, payload))
        return true;
    if (runTradeCommand(type, payload))
        return true;
    if (runLinkStoneCommand(type, payload))
        return true;
    return runQuestBuiltin(type, payload);
}

// Accepting moves a quest from "available" to "definitions" and starts its progress entry;
// completing updates that entry. Apart from quest.talk and refusals, every quest command is
// answered with the whole quest state.
bool GameSession::runQuestBuiltin(const QString &type, const Json &payload)
{
    const std::string questId = textOf(payload, "quest_id").toStdString();
    // Returns a pointer into the "progress" array, or null without an entry for the quest. A
    // missing or malformed list is replaced by an empty array first, so a later push_back finds an
    // array. Adding to the array can invalidate the pointer.
    const auto progressOf = [this, &questId]() -> Json * {
        Json &progress = m_questState["progress"];
        if (!progress.is_array())
            progress = Json::array();
        for (Json &entry : progress) {
            if (entry.value("quest_id", std::string()) == questId)
                return &entry;
        }
        return nullptr;
    };
    if (type == u"quest.talk"_s)
        return true;  // the talk itself changes nothing here
    if (type == u"quest.accept"_s) {
        Json &available = m_questState["available"];
        Json &definitions = m_questState["definitions"];
        if (!definitions.is_array())
            definitions = Json::array();
        Json accepted;
        if (available.is_array()) {
            for (auto it = available.begin(); it != available.end(); ++it) {
                if (it->value("id", std::string()) == questId) {
                    // The copy is taken before erase destroys the element, and the loop stops
                    // because erase invalidates its iterators. If nothing matches, `accepted`
                    // stays null, which is the test below.
                    accepted = *it;
                    available.erase(it);
                    break;
                }
            }
        }
        if (accepted.is_null()) {
            sendError(u"quest_not_available"_s, u"このクエストは受注できません"_s);
            return true;
        }
        definitions.push_back(accepted);
        Json *progress = progressOf();
        // Accepting again resets the status and objectives but carries the completion count over.
        // A quest completed twice starts again with completion_count 2, and completing it then
        // makes 3.
        const Json entry = {
            {"quest_id", questId},
            {"status", "accepted"},
            {"objective_counts", Json::object()},
            {"completed_objective_ids", Json::array()},
            {"completion_count", progress ? progress->value("completion_count", 0) : 0}};
        if (progress != nullptr)
            *progress = entry;
        else
            m_questState["progress"].push_back(entry);
    } else if (type == u"quest.complete"_s) {
        Json *progress = progressOf();
        // Only an accepted quest can be completed, so repeating the command is refused once the
        // status is "completed". Objective counts are not consulted.
        if (progress == nullptr || progress->value("status", std::string()) != "accepted") {
            sendError(u"quest_not_completable"_s, u"まだ解決できません"_s);
            return true;
        }
        (*progress)["status"] = "completed";
        (*progress)["completion_count"] = progress->value("completion_count", 0) + 1;
    } else if (type != u"quest.decline"_s && type != u"quest.sync"_s) {
        return false;
    }
    // quest.decline and quest.sync arrive here with nothing changed and simply receive the current
    // state.
    sendEvent(u"quest.state"_s, m_questState, Json::object());
    return true;
}

// ---- The bank -----------------------------------------------------------------------------

namespace {

constexpr qint64 kStorageOpeningFee = 1000;
constexpr qint64 kStorageCapacity = 100;

// Reads a missing key, a string or a fraction such as 5.0 as 0. Callers that require at least 1
// thereby refuse malformed amounts as well.
qint64 integerOf(const Json &object, const char *key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_number_integer() ? found->get<qint64>() : 0;
}

// Counts single items, not stacks: stacks of 3 and 4 use 7 places.
qint64 usedPlaces(const Json &items)
{
    qint64 used = 0;
    for (const Json &item : items)
        used += integerOf(item, "quantity");
    return used;
}

// Moves `quantity` of the stack `instanceId` from `from` to `to` (merged into a stack of the
// same item id there); false when `from` holds fewer.
bool moveStack(Json &from, Json &to, const QString &instanceId, qint64 quantity)
{
    for (auto it = from.begin(); it != from.end(); ++it) {
        if (textOf(*it, "instance_id") != instanceId)
            continue;
        const qint64 held = integerOf(*it, "quantity");
        // Tested before anything is touched, so a refused move leaves both lists as they were.
        if (quantity < 1 || quantity > held)
            return false;
        // The copy must precede the erase below, which destroys the original. "equipped_slot" is
        // removed so that the moved stack does not count as equipped at its destination.
        Json moved = *it;
        moved["quantity"] = quantity;
        moved.erase("equipped_slot");
        // Moving 2 of a stack of 5 leaves 3 behind; a stack of 4 with the same item id on the
        // other side becomes 6. Without such a stack the copy is appended and keeps its instance
        // id.
        if (held == quantity)
            from.erase(it);
        else
            (*it)["quantity"] = held - quantity;
        for (Json &stack : to) {
            if (textOf(stack, "item_id") == textOf(moved, "item_id")) {
                stack["quantity"] = integerOf(stack, "quantity") + quantity;
                return true;
            }
        }
        to.push_back(moved);
        return true;
    }
    return false;
}

}  // namespace

bool GameSession::atBank() const
{
    const Json *entry = m_server.world().subLocationEntry(m_subLocationId);
    // An entry without a shop is read as an empty object, whose "kind" is empty, so it is not a
    // bank.
    return entry != nullptr && textOf(entry->value("shop", Json::object()), "kind") == u"bank"_s;
}

// Reads the balances and storage at the moment of the call, so callers change them first.
// `message` is the text shown with the result and is empty on arrival at the bank.
void GameSession::sendBankState(const QString &message)
{
    const Json *entry = m_server.world().subLocationEntry(m_subLocationId);
    const Json shop = entry ? entry->value("shop", Json::object()) : Json::object();
    sendEvent(u"bank.state"_s,
              {{"location_id", shop.value("location_id", Json(text(m_locationId)))},
               {"wallet_silver", integerOf(m_character, "silver")},
               {"bank_silver", m_bankSilver},
               {"message", text(message)},
               {"storage_opened", m_storageOpened},
               {"storage_items", m_storageItems},
               {"storage_capacity", kStorageCapacity},
               {"storage_used_items", usedPlaces(m_storageItems)}},
              Json("sublocation"));
}

void GameSession::addToInventory(const Json &item)
{
    Json &items = m_inventory["items"];
    if (!items.is_array())
        items = Json::array();
    // An item without a quantity counts as one: merged into a stack of 3 it makes 4.
    const qint64 quantity = std::max<qint64>(1, integerOf(item, "quantity"));
    for (Json &stack : items) {
        if (textOf(stack, "item_id") == textOf(item, "item_id")) {
            stack["quantity"] = integerOf(stack, "quantity") + quantity;
            return;
        }
    }
    items.push_back(item);
}

bool GameSession::runBankCommand(const QString &type, const Json &payload)
{
    const bool deposit = type == u"bank.deposit"_s;
    const bool storeItem = type == u"bank.storage.deposit"_s;
    // The type is tested before the place, so commands meant for later handlers pass through
    // instead of being answered with not_at_bank.
    if (!deposit && type != u"bank.withdraw"_s && type != u"bank.storage.open"_s && !storeItem
        && type != u"bank.storage.withdraw"_s) {
        return false;
    }
    if (!atBank()) {
        sendError(u"not_at_bank"_s, u"銀行にいません"_s);
        return true;
    }
    const qint64 wallet = integerOf(m_character, "silver");
    if (type == u"bank.storage.open"_s) {
        if (!m_storageOpened && wallet >= kStorageOpeningFee) {
            m_storageOpened = true;
            // The fee comes out of the wallet, not the bank balance: 1500 silver becomes 500, and
            // exactly 1000 is enough.
            m_character["silver"] = wallet - kStorageOpeningFee;
            sendEvent(u"character.updated"_s, m_character, Json("player"));
            sendBankState(u"預り所を開設しました"_s);
        } else {
            sendBankState(u"シルバーが不足しています"_s);
        }
        return true;
    }
    if (storeItem || type == u"bank.storage.withdraw"_s) {
        Json &items = m_inventory["items"];
        const QString instanceId = textOf(payload, "instance_id");
        const qint64 quantity = integerOf(payload, "quantity");
        // While the storage is closed, moveStack is not called at all, so nothing moves in either
        // direction.
        const bool moved = m_storageOpened
                           && (storeItem ? moveStack(items, m_storageItems, instanceId, quantity)
                                         : moveStack(m_storageItems, items, instanceId, quantity));
        // The inventory is sent only after a real move, whereas the bank state always follows
        // because it carries the result message.
        if (moved)
            sendEvent(u"inventory.state"_s, m_inventory, Json("player"));
        sendBankState(moved
                          ? (storeItem ? u"アイテムを預けました"_s : u"アイテムを引き出しました"_s)
                          : u"移動できませんでした"_s);
        return true;
    }
    const qint64 amount = integerOf(payload, "amount");
    // The side that pays: the wallet for a deposit, the bank for a withdrawal. An amount above it,
    // or below 1, changes nothing.
    const qint64 from = deposit ? wallet : m_bankSilver;
    if (amount < 1 || amount > from) {
        sendBankState(u"シルバーが不足しています"_s);
        return true;
    }
    // With 500 in the wallet and 200 in the bank, depositing 300 leaves 200 and 500. The character
    // is sent too, since the wallet is part of it.
    m_character["silver"] = deposit ? wallet - amount : wallet + amount;
    m_bankSilver += deposit ? amount : -amount;
    sendEvent(u"character.updated"_s, m_character, Json("player"));
    sendBankState(QString::number(amount)
                  + (deposit ? u" S を預けました"_s : u" S を引き出しました"_s));
    return true;
}

// An unknown id leaves the player where they are and sends nothing. Otherwise any sub-location is
// left without a room.left event, and the greeting is started only after the client has been sent
// the new location.
void GameSession::enterLocation(const QString &locationId)
{
    const Json *location = m_server.world().location(locationId);
    if (location == nullptr)
        return;
    m_locationId = locationId;
    m_subLocationId.clear();
    m_character["current_room"] = {{"location_id", text(locationId)}, {"sub_location_id", ""}};
    Json payload = {{"location", *location}, {"members", membersAt(locationId)}};
    sendEvent(u"location.state"_s, std::move(payload),
              {{"type", "location"}, {"location_id", text(locationId)}});
    greetOnArrival(locationId);
}

// Returns false with the room unchanged for an unknown id. The new id is stored before sending
// because the "sublocation" scope is filled from it.
bool GameSession::enterSubLocation(const QString &subLocationId)
{
    const Json *entry = m_server.world().subLocationEntry(subLocationId);
    if (entry == nullptr)
        return false;
    m_subLocationId = subLocationId;
    m_character["current_room"]["sub_location_id"] = text(subLocationId);
    Json payload = Json::object();
    payload["sub_location"] = entry->value("sub_location", Json::object());
    // The key is left out altogether for a sub-location without a shop.
    if (const auto shop = entry->find("shop"); shop != entry->end())
        payload["shop"] = *shop;
    payload["members"] = Json::array();
    sendEvent(u"sublocation.state"_s, std::move(payload), Json(u"sublocation"_s.toStdString()));
    // The shop states follow sublocation.state, so the client knows the place before it receives
    // the bank or bazaar that belongs to it.
    if (atBank())
        sendBankState(QString());
    if (atBazaar())
        sendBazaarState();
    return true;
}

void GameSession::leaveSubLocation()
{
    // The scope is resolved before the id is cleared; afterwards the event would name an empty
    // sub-location. scopeFor passes the finished object through unchanged when sendEvent calls it
    // again.
    const Json scope = scopeFor(Json("sublocation"));
    m_subLocationId.clear();
    m_character["current_room"]["sub_location_id"] = "";
    sendEvent(u"room.left"_s, Json::object(), scope);
}

// Runs the steps from index `from` on. Steps and command are taken by value because a delay keeps
// them beyond the call that started them. References are resolved when each step runs, so a step
// sees what earlier ones patched or kept.
void GameSession::runSteps(Json steps, Json command, qsizetype from, QString commandType)
{
    const auto resolve = [this, &command](const QString &name) { return lookup(name, command); };
    for (qsizetype i = from; i < qsizetype(steps.size()); ++i) {
        const Json &step = steps[i];
        // With the steps [event, delay, event], the first event is sent at once and the timer
        // resumes at index 2. The timer's function owns copies of all it needs, as the locals are
        // gone by then.
        if (const auto delay = step.find("delay_ms"); delay != step.end()) {
            // The rest waits; it is dropped when the connection ends first.
            QTimer::singleShot(m_server.scaledDelay(delay->get<qint64>()), this,
                               [this, steps, command, i, commandType] {
                                   runSteps(steps, command, i + 1, commandType);
                               });
            // Other commands are handled during the wait, so the remaining steps work on whatever
            // state those commands left.
            return;
        }
        // The first key that matches in this chain decides what the step does; further action keys
        // in the same step are ignored.
        if (const auto event = step.find("event"); event != step.end()) {
            sendEvent(QString::fromStdString(event->get<std::string>()),
                      resolveReferences(step.value("payload", Json::object()), resolve),
                      step.value("scope", Json()));
        } else if (step.contains("builtin")) {
            // Calls the built-in answer directly instead of going through receiveCommand, so the
            // rule being run is not matched again by its own command.
            if (!runBuiltin(commandType, command))
                m_server.log(u"game: "_s + commandType + u" has no answer of the server's own"_s);
        } else if (const auto refuse = step.find("refuse"); refuse != step.end()) {
            sendError(textOf(*refuse, "code"), textOf(*refuse, "message"));
        } else if (step.contains("drop")) {
            drop();
            // Steps after a drop are not run.
            return;
        } else if (const auto refuse = step.find("refuse_connections_ms"); refuse != step.end()) {
            m_server.refuseConnectionsFor(std::chrono::milliseconds(refuse->get<qint64>()));
        } else if (const auto patch = step.find("character_patch"); patch != step.end()) {
            // A JSON merge patch: nested objects are merged, and a null value removes its key.
            // Nothing is sent to the client, so a step that should show the change needs an event
            // after it.
            m_character.merge_patch(resolveReferences(*patch, resolve));
        } else if (const auto patch = step.find("inventory_item_patch"); patch != step.end()) {
            patchInventoryItem(resolveReferences(*patch, resolve));
        } else if (const auto added = step.find("inventory_add"); added != step.end()) {
            addToInventory(*added);
        } else if (const auto keep = step.find("keep"); keep != step.end()) {
            // Resolved once and stored as plain values, so a kept "now" stays at this moment. A
            // name kept earlier is overwritten. The local variable also keeps the object alive
            // while items() is being iterated.
            const Json kept = resolveReferences(*keep, resolve);
            for (const auto &[name, value] : kept.items())
                m_kept[name] = value;
        }
    }
}

void GameSession::patchInventoryItem(const Json &patch)
{
    const QString instanceId = textOf(patch, "instance_id");
    const auto items = m_inventory.find("items");
    if (items == m_inventory.end() || !items->is_array())
        return;
    for (Json &item : *items) {
        if (textOf(item, "instance_id") == instanceId) {
            // A merge patch as for the character, so fields missing from the patch stay as they
            // are. The first item with the id is the only one changed.
            item.merge_patch(patch);
            return;
        }
    }
}

// Supplies the value of a name referenced in scenario steps. An empty optional means the name is
// unknown; a null value means the name is known but has nothing behind it now, such as
// "sub_location" while the player is in none.
std::optional<Json> GameSession::lookup(const QString &name, const Json &command) const
{
    const DevWorld &world = m_server.world();
    if (name == u"character"_s)
        return m_character;
    if (name == u"command"_s)
        return command;
    if (name == u"player_id"_s)
        return m_character.value("player_id", Json(""));
    if (name == u"display_name"_s)
        return m_character.value("name", Json(""));
    if (name == u"location_id"_s)
        return text(m_locationId);
    if (name == u"sub_location_id"_s)
        return text(m_subLocationId);
    if (name == u"now"_s)
        return text(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    if (name == u"kept"_s)
        return m_kept;
    if (name == u"location"_s) {
        const Json *location = world.location(m_locationId);
        return location ? *location : Json();
    }
    if (name == u"sub_location"_s) {
        const Json *entry = world.subLocationEntry(m_subLocationId);
        return entry ? entry->value("sub_location", Json()) : Json();
    }
    if (name == u"inventory"_s)
        return m_inventory;
    if (name == u"quest_state"_s)
        return m_questState;
    if (name == u"social_state"_s)
        return socialState();
    if (name == u"craft_state"_s)
        return world.data().value("craft_state", Json::object());
    return std::nullopt;
}

// Expands a scope's short name with the current ids and passes a complete object through. "room"
// becomes "sublocation" inside one and "location" otherwise. Null or an unknown name gives an
// empty object.
Json GameSession::scopeFor(const Json &scope) const
{
    if (scope.is_object())
        return scope;
    QString type = scope.is_string() ? QString::fromStdString(scope.get<std::string>()) : QString();
    if (type == u"room"_s)
        type = m_subLocationId.isEmpty() ? u"location"_s : u"sublocation"_s;
    Json result = Json::object();
    if (type == u"location"_s) {
        result = {{"type", "location"}, {"location_id", text(m_locationId)}};
    } else if (type == u"sublocation"_s) {
        result = {{"type", "sublocation"},
                  {"location_id", text(m_locationId)},
                  {"sub_location_id", text(m_subLocationId)}};
    } else if (type == u"player"_s) {
        result = {{"type", "player"}, {"player_id", m_character.value("player_id", Json(""))}};
    }
    return result;
}

void GameSession::sendEvent(const QString &type, Json payload, const Json &scope)
{
    // The ids run dev-1, dev-2 and so on, starting afresh for each session, so they are unique
    // only within one connection.
    const Json envelope = serverkit::eventEnvelope(type, std::move(payload), scopeFor(scope),
                                                   QDateTime::currentDateTimeUtc(),
                                                   u"dev-"_s + QString::number(++m_eventCount));
    m_socket->sendTextMessage(QString::fromStdString(envelope.dump()));
}

void GameSession::sendError(const QString &code, const QString &message)
{
    Json payload = Json::object();
    // An empty code is left out and an empty message gets a general text, so a scenario's "refuse"
    // step may omit either.
    if (!code.isEmpty())
        payload["code"] = text(code);
    payload["message"] = text(message.isEmpty() ? u"サーバーエラーが発生しました"_s : message);
    m_server.log(u"game: error "_s + code);
    sendEvent(u"error"_s, std::move(payload), Json());
}

}  // namespace devserver
