#pragma once

// One WebSocket connection of the development server: authentication, the player's room,
// and the commands answered by the scenario's steps (or by the server's own answers to
// session, travel and room commands).

#include "dev_world.h"
#include "other_players.h"
#include "scenario.h"

#include <QObject>
#include <QSet>
#include <QString>

class QWebSocket;

namespace devserver {

class DevServer;

class GameSession : public QObject
{
    Q_OBJECT

public:
    // Takes the socket (it is deleted with the session).
    GameSession(QWebSocket *socket, DevServer &server);
    ~GameSession() override;

    // Closes the connection from the server's side.
    void drop();

Q_SIGNALS:
    void finished();

private:
    void receiveText(const QString &text);
    void receiveCommand(const QString &type, const Json &payload);
    void authenticate(const Json &payload);
    // The server's own answer to a command; false when it has none.
    bool runBuiltin(const QString &type, const Json &payload);
    // The answers to the battle-logic commands (game_session_logic.cpp).
    bool runLogicBuiltin(const QString &type, const Json &payload);
    // The server's own answers to the character's commands (character_commands.cpp).
    bool runCharacterCommand(const QString &type, const Json &payload);
    // A trade with the second player (other_player_trades.cpp); false for other commands.
    bool runTradeCommand(const QString &type, const Json &payload);
    void runSteps(Json steps, Json command, qsizetype from, QString commandType);
    void sendEvent(const QString &type, Json payload, const Json &scope);
    void sendError(const QString &code, const QString &message);
    std::optional<Json> lookup(const QString &name, const Json &command) const;
    // Merges `patch` into the inventory item with its "instance_id"; nothing when none has it.
    void patchInventoryItem(const Json &patch);
    Json scopeFor(const Json &scope) const;

    void enterLocation(const QString &locationId);
    bool enterSubLocation(const QString &subLocationId);
    void leaveSubLocation();
    // The server's own answers to the quest commands, over the connection's quest state.
    bool runQuestBuiltin(const QString &type, const Json &payload);

    // The bank: silver transfers, opening the storage and moving stacks, answered with the
    // bank's state (and the character or inventory that changed). False for other commands.
    bool runBankCommand(const QString &type, const Json &payload);
    // Whether the current sub-location's shop is a bank.
    bool atBank() const;
    void sendBankState(const QString &message);
    // The bazaar of a market sub-location (bazaar_commands.cpp): the search, listing,
    // withdrawing and buying, answered with the bazaar's state. False for other commands.
    bool runBazaarCommand(const QString &type, const Json &payload);
    bool atBazaar() const;
    void sendBazaarState();
    // Adds `item` to the connection's inventory: to the stack of its item id, else as a new
    // stack.
    void addToInventory(const Json &item);

    // The link stones: create from a raw stone, the description, the manage right, kick, offer
    // and leave, over the connection's stones (link_stone_commands.cpp). False for other
    // commands.
    bool runLinkStoneCommand(const QString &type, const Json &payload);
    // The server's own answers about the other players of the world (other_players.cpp):
    // the chain of their commands, the social ones, and what arriving at a location brings.
    bool runOtherPlayerCommand(const QString &type, const Json &payload);
    bool runOtherPlayerSocialCommand(const QString &type, const Json &payload);
    std::optional<OtherPlayer> otherPlayer(const QString &playerId) const;
    QString locationNameOf(const QString &locationId) const;
    // The member list of a location: the player, then the others standing there.
    Json membersAt(const QString &locationId) const;
    // The others at the location greet the player in its chat a moment after arrival.
    void greetOnArrival(const QString &locationId);
    // The world's social state with this connection's friends, blocked players and link
    // stones.
    Json socialState() const;

    QWebSocket *m_socket;
    DevServer &m_server;
    bool m_authenticated = false;
    Json m_character;
    // The connection's inventory: the world's at authentication, then as the scenario's
    // "inventory_item_patch" steps change its items ("$inventory").
    Json m_inventory;
    // The values of the scenario's "keep" steps on this connection.
    Json m_kept = Json::object();
    // The connection's quests: the world's at the start, changed by the quest commands.
    Json m_questState = Json::object();
    QString m_locationId;
    QString m_subLocationId;
    QSet<int> m_usedRules;
    int m_eventCount = 0;
    // Numbers the logic sets made on this connection.
    int m_logicCounter = 0;
    // The bank of this connection: one balance and one storage for every bank of the world.
    qint64 m_bankSilver = 0;
    bool m_storageOpened = false;
    Json m_storageItems = Json::array();
    // The connection's bazaar (its listings and history), its last search and its numbering.
    Json m_bazaar = Json::object();
    Json m_bazaarSearch = Json::object();
    int m_bazaarCounter = 0;
    // The link stones this connection's player holds, and the number of the last one made.
    Json m_linkStones = Json::array();
    int m_linkStoneCounter = 0;
    // What this connection did with the other players (friends, blocks).
    OtherPlayersBook m_others;
    // The running trade with the second player (null without one), and the trades made.
    Json m_trade;
    int m_tradeCounter = 0;
};

}  // namespace devserver
