#pragma once

// The game screen in a test, a benchmark or the gallery: a game client that is never started
// and is fed server events instead, the screen context made of a stepped ticker and a
// 1280x720 navigator, and the HomePage on it.
//
//     GameScreenFixture f;
//     f.feedLocation();
//     f.feedCharacter({{"cp", 0}});
//     home::HomePageState &state = f.open().state();
//     showInventoryDialog(f.dialogs());
//     f.feedInventory({GameScreenFixture::sampleItem(...)});
//     f.flushFrame();                      // the refreshes of one frame turn run
//     f.ticker.advance(400);               // or the clock moves on
//
// The feeds apply one event each, as the open socket would deliver it (one notification);
// the refreshes that the notification asks for run at the next frame (flushFrame, advance).

#include "features/game/data/json_read.h"
#include "features/game/presentation/screen_context.h"
#include "features/home/kit/home_page_params.h"
#include "support/fed_game_client.h"
#include "support/game_events.h"
#include "support/manual_ticker.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace toolkit {
class Navigator;
}

namespace home {
class DialogContext;
class HomePage;
class HomePageState;
}  // namespace home

class GameScreenFixture
{
public:
    // A stepped ticker and a shown 1280x720 navigator of its own.
    GameScreenFixture();
    // On a canvas of the caller's (the gallery's): its ticker, navigator and screen context,
    // whose game client becomes the fixture's.
    GameScreenFixture(ManualTicker &ticker, toolkit::Navigator &navigator,
                      const ScreenContext &screen);
    ~GameScreenFixture();
    GameScreenFixture(const GameScreenFixture &) = delete;
    GameScreenFixture &operator=(const GameScreenFixture &) = delete;

    GameClient &client() { return fed.client; }

    // Builds the game screen as a page route and lets one frame pass. Without `lendClient`
    // the page makes a client of its own.
    home::HomePage &open(home::HomePageParams params = {}, bool lendClient = true);
    bool isOpen() const { return !page.isNull(); }
    home::HomePageState &state() const;
    // The screen as its dialogs see it.
    home::DialogContext &dialogs() const;

    // One frame turn without moving the clock: the refreshes asked for run.
    void flushFrame();
    // Moves the clock on in frames of 16 ms.
    void advance(qint64 ms);
    // The content of the top route, once deferred deletes have run (none without a route).
    QWidget *topContent();

    // ---- The session as the server feeds it -------------------------------------------------
    // One event of `type` with `payload` (and `scope`).
    void feed(const QString &type, const Json &payload = Json::object(),
              const EventScope &scope = {});
    // session.connected at the room the client holds: the connection status is connected.
    void feedConnected();
    // location.state of a location of the sample world (GameSessionHarness): "harbor" (with
    // its targets), "field" or "cave".
    void feedLocation(const QString &id = QStringLiteral("harbor"));
    // sublocation.state of a sub-location of "harbor"; `fields` are added or replace (a
    // "shop", a "bazaar", a "chest", a "collection", an "npc").
    void enterSubLocation(const QString &id, const QString &activityType = QStringLiteral("battle"),
                          const Json &fields = Json::object());
    // room.left of that sub-location.
    void leaveSubLocation(const QString &id);
    // character.updated: player "p-1", character "c-1" named "ミナ" at "harbor", CP 50 of
    // 100; `fields` are added or replace.
    void feedCharacter(const Json &fields = Json::object());
    // inventory.state with the items (as the server sends them) and the capacity.
    void feedInventory(const Json &items, std::optional<qint64> capacity = std::nullopt);
    // quest.state with the quest state's payload.
    void feedQuests(const Json &questState);
    // chat.message at the current location from another player (each after the one before).
    void feedChatLine(const QString &text, const QString &playerId = QStringLiteral("p-2"),
                      const QString &name = QStringLiteral("ユウ"));
    // social.state with the lists (friends, blocked players, requests, link stones).
    void feedSocial(const Json &payload);
    // bazaar.state and bank.state with their payloads.
    void feedBazaar(const Json &payload);
    void feedBank(const Json &payload);
    // location.state of a location of the sample world carrying these announcements.
    void feedAnnouncements(const Json &announcements,
                           const QString &locationId = QStringLiteral("harbor"));

    // sublocation.state of a sub-location of "harbor" with the shop the server sends beside it
    // (`shop` as the server sends it; its location is "harbor" unless it names one).
    void enterShop(const QString &id, const Json &shop,
                   const QString &activityType = QStringLiteral("shop"));
    // bank.state scoped to the client's current sub-location, where the client takes it.
    void feedBankHere(const Json &payload);

    // The sample character's JSON with `fields` added or replaced.
    static Json sampleCharacter(const Json &fields = Json::object());
    // An inventory entry as the server sends it; `fields` are added or replace.
    static Json sampleItem(const QString &instanceId, const QString &itemId, const QString &kind,
                           const Json &fields = Json::object());

private:
    std::unique_ptr<ManualTicker> m_ownTicker;
    std::unique_ptr<toolkit::Navigator> m_ownNavigator;

public:
    ManualTicker &ticker;
    toolkit::Navigator &navigator;
    FedClient fed;
    // What the page is given; set the audio controllers or the platform before open().
    ScreenContext screen;
    // The page once opened.
    QPointer<home::HomePage> page;

private:
    int m_chatLines = 0;
};
