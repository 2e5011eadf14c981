/*
 * Puts the game screen in front of a client that has no server: the feed methods build a JSON
 * payload, wrap it with eventFrame and hand it to the fed client, whose state the page shows. The
 * constructors point the screen context at the ticker, the navigator and that client, so they must
 * have run before open() copies the context into a page. Sub-location events are scoped to
 * "harbor", so a test normally feeds that location first. Feeding and refreshing are separate
 * steps, since refreshes wait for the ticker.
 */
#include "support/game_screen_fixture.h"

#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "support/game_session_harness.h"
#include "toolkit/navigator.h"
#include "toolkit/theme.h"

#include <QCoreApplication>
#include <QEvent>

// The owned objects are declared before the references in the class, so they exist by the time the
// references bind to them. The navigator is built on the ticker and therefore comes second.
GameScreenFixture::GameScreenFixture()
    : m_ownTicker(std::make_unique<ManualTicker>()),
      m_ownNavigator(std::make_unique<toolkit::Navigator>(*m_ownTicker)),
      ticker(*m_ownTicker),
      navigator(*m_ownNavigator)
{
    navigator.resize(theme::canvas::kWidth, theme::canvas::kHeight);
    navigator.show();
    screen.ticker = &ticker;
    screen.navigator = &navigator;
    screen.gameClient = &fed.client;
}

// The context is copied, and only its ticker, navigator and client are replaced. Both owned
// pointers stay null, so the destructor leaves the caller's navigator alone; the caller has to
// remove the pages opened here before the fixture goes, because they were lent its client.
GameScreenFixture::GameScreenFixture(ManualTicker &canvasTicker,
                                     toolkit::Navigator &canvasNavigator,
                                     const ScreenContext &canvasScreen)
    : ticker(canvasTicker), navigator(canvasNavigator), screen(canvasScreen)
{
    screen.ticker = &ticker;
    screen.navigator = &navigator;
    screen.gameClient = &fed.client;
}

// Members are destroyed in reverse order of declaration, which would take `fed` before the owned
// navigator; the explicit reset turns that round.
GameScreenFixture::~GameScreenFixture()
{
    // The pages and dialogs go before the session they show.
    m_ownNavigator.reset();
}

home::HomePage &GameScreenFixture::open(home::HomePageParams params, bool lendClient)
{
    // Works on a copy, so withholding the client from one page leaves `screen` as it was for the
    // next open().
    ScreenContext given = screen;
    if (!lendClient) {
        given.gameClient = nullptr;
    }
    page = new home::HomePage(given, std::move(params));
    navigator.push(toolkit::Route::page(page));
    // 20 ms is more than one frame of 16 ms, so the page has been through a frame before the
    // caller sees it.
    ticker.advance(20);
    return *page;
}

home::HomePageState &GameScreenFixture::state() const
{
    // Valid only after open() and while the page lives; `page` turns null by itself when the page
    // is deleted. The check runs in debug builds only.
    Q_ASSERT(page);
    return page->state();
}

home::DialogContext &GameScreenFixture::dialogs() const
{
    return state();
}

void GameScreenFixture::flushFrame()
{
    ticker.flushFrame();
}

void GameScreenFixture::advance(qint64 ms)
{
    ticker.advance(ms);
}

QWidget *GameScreenFixture::topContent()
{
    // deleteLater() only posts an event, which a test that does not return to the event loop would
    // never see handled. The null receiver covers the pending deletes of every object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    toolkit::Route *top = navigator.topRoute();
    return top != nullptr ? top->content() : nullptr;
}

void GameScreenFixture::feed(const QString &type, const Json &payload, const EventScope &scope)
{
    fed.feedFrame(eventFrame(type, payload, scope));
}

void GameScreenFixture::feedConnected()
{
    // Both ids are always in the payload: without a location or a sub-location, an empty text
    // stands in for the missing id.
    const GameClient &client = fed.client;
    feed(QStringLiteral("session.connected"),
         {{"current_room",
           {{"location_id", toJsonText(client.location() ? client.location()->id : QString())},
            {"sub_location_id",
             toJsonText(client.subLocation() ? client.subLocation()->id : QString())}}}});
}

void GameScreenFixture::feedLocation(const QString &id)
{
    feed(QStringLiteral("location.state"), {{"location", GameSessionHarness::locationJson(id)}});
}

void GameScreenFixture::enterSubLocation(const QString &id, const QString &activityType,
                                         const Json &fields)
{
    feed(QStringLiteral("sublocation.state"),
         {{"sub_location", GameSessionHarness::subLocationJson(id, activityType, fields)}},
         subLocationScope(id, QStringLiteral("harbor")));
}

void GameScreenFixture::leaveSubLocation(const QString &id)
{
    EventScope scope = subLocationScope(id, QStringLiteral("harbor"));
    scope.type = QStringLiteral("sublocation");
    // The payload is empty, so the scope alone tells which room was left.
    feed(QStringLiteral("room.left"), Json::object(), scope);
}

Json GameScreenFixture::sampleCharacter(const Json &fields)
{
    Json character = {{"id", "c-1"}, {"player_id", "p-1"}, {"name", "ミナ"},
                      {"cp", 50},    {"max_cp", 100},      {"location_id", "harbor"}};
    // The merge works on top-level keys: {"cp", 0} gives CP 0 and keeps max_cp at 100, while a
    // nested object in `fields` replaces the old one whole.
    character.update(fields);
    return character;
}

Json GameScreenFixture::sampleItem(const QString &instanceId, const QString &itemId,
                                   const QString &kind, const Json &fields)
{
    Json item = {{"instance_id", toJsonText(instanceId)},
                 {"item_id", toJsonText(itemId)},
                 {"kind", toJsonText(kind)},
                 {"name", toJsonText(itemId)},
                 {"quantity", 1}};
    item.update(fields);
    return item;
}

void GameScreenFixture::feedCharacter(const Json &fields)
{
    feed(QStringLiteral("character.updated"), sampleCharacter(fields));
}

void GameScreenFixture::feedInventory(const Json &items, std::optional<qint64> capacity)
{
    Json payload = {{"items", items}};
    // Without a capacity the key is left out altogether instead of being sent as null.
    if (capacity) {
        payload["capacity"] = *capacity;
    }
    feed(QStringLiteral("inventory.state"), payload);
}

void GameScreenFixture::feedQuests(const Json &questState)
{
    feed(QStringLiteral("quest.state"), questState);
}

void GameScreenFixture::feedChatLine(const QString &text, const QString &playerId,
                                     const QString &name)
{
    const GameClient &client = fed.client;
    const QString location = client.location() ? client.location()->id : QString();
    // The counter feeds both the id and the time, so lines stay distinct and in order: the first
    // is "m-1" at 03:04:06, the second "m-2" at 03:04:07. This is why the frame is built here and
    // not through feed(), which takes no time.
    ++m_chatLines;
    fed.feedFrame(eventFrame(QStringLiteral("chat.message"),
                             {{"message_id", toJsonText(QStringLiteral("m-%1").arg(m_chatLines))},
                              {"player_id", toJsonText(playerId)},
                              {"display_name", toJsonText(name)},
                              {"text", toJsonText(text)}},
                             locationScope(location), defaultEventTime().addSecs(m_chatLines)));
}

void GameScreenFixture::feedSocial(const Json &payload)
{
    feed(QStringLiteral("social.state"), payload);
}

void GameScreenFixture::feedBazaar(const Json &payload)
{
    feed(QStringLiteral("bazaar.state"), payload);
}

void GameScreenFixture::feedBank(const Json &payload)
{
    feed(QStringLiteral("bank.state"), payload);
}

void GameScreenFixture::feedAnnouncements(const Json &announcements, const QString &locationId)
{
    // The announcements travel inside a complete location, so feeding them for "harbor" sends its
    // neighbours and targets again as well.
    Json location = GameSessionHarness::locationJson(locationId);
    location["announcements"] = announcements;
    feed(QStringLiteral("location.state"), {{"location", location}});
}

void GameScreenFixture::enterShop(const QString &id, const Json &shop, const QString &activityType)
{
    // The default goes in first so that a location_id in `shop` overrides it. The shop is sent
    // next to "sub_location" in the payload, not inside it.
    Json sold = {{"location_id", "harbor"}};
    sold.update(shop);
    feed(QStringLiteral("sublocation.state"),
         {{"sub_location", GameSessionHarness::subLocationJson(id, activityType)}, {"shop", sold}},
         subLocationScope(id, QStringLiteral("harbor")));
}

void GameScreenFixture::feedBankHere(const Json &payload)
{
    // Unlike feedBank(), which sends no scope, this binds the event to the room the client holds.
    // Without a current sub-location the id is empty and drops out of the scope.
    const std::optional<SubLocationModel> &here = fed.client.subLocation();
    Json state = {{"location_id", "harbor"}};
    state.update(payload);
    feed(QStringLiteral("bank.state"), state,
         subLocationScope(here ? here->id : QString(), QStringLiteral("harbor")));
}
