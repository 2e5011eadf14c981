/*
 * Drives the client's root state, VeraduneApp, through its stages from the splash to the game and
 * checks the page, music, toast, account and game session at each step. A test builds a Root,
 * calls start(), and usually toReadyTitle() and startGame(), before the case it is about. Time
 * moves only through the manual ticker, asset work ends only when the test finishes its promise,
 * and REST answers come from scripts set beforehand. Network results arrive through the event
 * loop, so tests wait for them with waitUntil. Some tests use a page or button alone, without a
 * Root.
 */
#include "app/app_error_toast.h"
#include "app/character_create_page.h"
#include "app/character_select_page.h"
#include "app/onboarding_pages.h"
#include "app/veradune_app.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/home_page.h"
#include "host/game_page.h"
#include "services/assets/built_in_assets.h"
#include "services/audio/background_music.h"
#include "services/audio/battle_sound_effects.h"
#include "support/canvas_grab.h"
#include "support/fake_game_server.h"
#include "support/fake_platform.h"
#include "support/fake_rest_server.h"
#include "support/game_session_harness.h"
#include "support/loopback_network.h"
#include "support/manual_ticker.h"
#include "support/stepped_timer_source.h"
#include "support/wait_until.h"
#include "toolkit/button.h"
#include "toolkit/cross_fade_switcher.h"
#include "toolkit/navigator.h"
#include "toolkit/text_label.h"

#include <QPromise>
#include <QTest>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using app::characterIconBackgroundColor;
using app::CharacterSelectCard;
using app::CharacterSelectInputs;
using app::CharacterSelectPage;

namespace app {
// Moves the root state to a stage directly, for the stages whose own operations belong to
// pages that are not built yet.
class VeraduneAppTestAccess
{
public:
    // Goes through the root's own apply(), so the reactions to a stage change run as they do for a
    // real one. The stage may therefore differ afterwards: character select without a session ends
    // on the title.
    static void setStage(VeraduneApp &root, AppStage stage)
    {
        root.apply([&] { root.m_stage = stage; });
    }
};
}  // namespace app

using app::AppStage;
using app::VeraduneApp;
using app::VeraduneAppTestAccess;

namespace {

// Must be https: an http manifest address is refused before any synchronisation begins, as
// firstSyncFailures shows.
const QUrl kManifest(u"https://cdn.example/manifest.json"_s);

// The asset cache as the test drives it: every sync and clear waits for the test's answer.
struct FakeAssets
{
    // One recorded call of the sync operation. `progress` is empty when the root synchronises
    // silently, and that is how tests tell a silent run from a visible one.
    struct Sync
    {
        QUrl url;
        AssetDistributionManager::AssetChanged changed;
        AssetDistributionManager::ProgressCallback progress;
        std::shared_ptr<QPromise<void>> promise;
    };
    // In order of the calls. Finished entries stay, so the size counts every synchronisation so
    // far and last() is the newest.
    QList<Sync> syncs;
    QList<std::shared_ptr<QPromise<void>>> clears;

    // The two functions keep a pointer to this object, so it has to outlive the root state that
    // calls them.
    VeraduneApp::AssetOperations operations()
    {
        return {
            [this](const QUrl &url, AssetDistributionManager::AssetChanged changed,
                   AssetDistributionManager::ProgressCallback progress) {
                // Shared, because QPromise can only be moved, while the record in the list is
                // copied and the test needs the same promise to answer later.
                auto promise = std::make_shared<QPromise<void>>();
                // Marks the future as running, so the root sees work in progress until the test
                // finishes it.
                promise->start();
                syncs.append({url, std::move(changed), std::move(progress), promise});
                return promise->future();
            },
            [this] {
                auto promise = std::make_shared<QPromise<void>>();
                promise->start();
                clears.append(promise);
                return promise->future();
            },
        };
    }

    // Only completes the promise. What the root does in response may need the event loop, so tests
    // wait for the effect before checking it.
    static void succeed(const std::shared_ptr<QPromise<void>> &promise) { promise->finish(); }
    // The failure keeps its own type inside the exception pointer. The root tells an
    // AssetDistributionException, whose text it shows, from any other error, which gets a general
    // text.
    template <typename E>
    static void fail(const std::shared_ptr<QPromise<void>> &promise, E failure)
    {
        promise->setException(std::make_exception_ptr(std::move(failure)));
        promise->finish();
    }
    // Runs the continuations of finished futures.
    static void settle() { QCoreApplication::processEvents(); }
};

// The root state on a canvas of its own, against fake servers, a stepped ticker and fake
// platform services.
struct Root
{
    // `app` is declared after the services, window and assets it borrows, so it is destroyed
    // before them.
    FakePlatform platform;
    ManualTicker ticker;
    SteppedTimerSource timers;
    FakeRestServer rest;
    FakeGameServer game;
    std::unique_ptr<LoopbackNetwork> network;
    QWidget window;
    toolkit::Navigator *navigator = nullptr;
    FakeAssets assets;
    std::unique_ptr<VeraduneApp> app;
    // Read once, in start(); a test that wants another address or none must set it before that.
    std::optional<QUrl> manifest = kManifest;
    // What the manifest refresh answers; none: it fails.
    std::optional<std::optional<QUrl>> refreshAnswer = std::optional<QUrl>(kManifest);
    // Counts the calls, whether they are answered with an address or with a failure.
    int refreshes = 0;
    // Every client the root has announced. A QPointer turns null when its object is deleted, so
    // the list shows which ones still live without keeping any alive.
    QList<QPointer<GameClient>> clients;

    // Leaves the root on the splash with its clock standing still. Returns false when one of the
    // servers cannot listen, and then there is no app.
    bool start()
    {
        if (!rest.listen() || !game.listen())
            return false;
        // Scripted before the app exists, so that the answer is there whenever the locations are
        // first asked for.
        rest.script("GET", "/api/v1/locations",
                    ScriptedAnswer::json(200, QByteArray::fromStdString(
                                                  GameSessionHarness::locationsJson().dump())));
        // The minimum equals the clientVersion given below, so version checks pass until a test
        // scripts another answer.
        answerVersion(u"1.0.0"_s, kManifest.toString());
        network = std::make_unique<LoopbackNetwork>(rest.url());
        window.resize(1280, 720);
        navigator = new toolkit::Navigator(ticker, &window);
        navigator->resize(1280, 720);
        window.show();
        app = std::make_unique<VeraduneApp>(
            VeraduneApp::Options{
                .clientVersion = u"1.0.0"_s,
                .assetManifestUri = manifest,
                .refreshAssetManifestUri =
                    [this] {
                        // refreshAnswer is read at the time of the call, so a test can change it
                        // between two refreshes.
                        ++refreshes;
                        QPromise<std::optional<QUrl>> promise;
                        promise.start();
                        if (refreshAnswer)
                            promise.addResult(*refreshAnswer);
                        else
                            promise.setException(std::make_exception_ptr(
                                std::runtime_error("version check failed")));
                        // The promise is finished before it goes out of scope. The future shares
                        // its state, so the caller gets a result that is already there.
                        promise.finish();
                        return promise.future();
                    },
                .platform = &platform.registry,
                .ticker = &ticker,
                .network = network.get(),
                .timers = &timers,
                .websocketUri = game.url(),
                .assets = assets.operations(),
            },
            navigator, &window);
        // The app is also the context object, so the connection ends with it.
        QObject::connect(app.get(), &VeraduneApp::gameClientCreated, app.get(),
                         [this](GameClient *client) { clients.append(client); });
        return true;
    }

    // An empty manifest or update text leaves its field out instead of sending an empty string.
    // The texts go into the JSON unescaped, so they must hold no quotes or backslashes.
    void answerVersion(const QString &minimum, const QString &manifestText,
                       const QString &update = {})
    {
        QByteArray body = "{\"minimum_version\":\"" + minimum.toUtf8() + "\"";
        if (!manifestText.isEmpty())
            body += ",\"asset_manifest_url\":\"" + manifestText.toUtf8() + "\"";
        if (!update.isEmpty())
            body += ",\"update_urls\":{\"default\":\"" + update.toUtf8() + "\"}";
        body += "}";
        rest.script("GET", "/api/v1/client-version", ScriptedAnswer::json(200, body));
    }

    // The splash ends and the first synchronisation begins.
    void toTitle() { ticker.advance(VeraduneApp::kSplashMs); }
    // On the title with the assets ready.
    bool toReadyTitle()
    {
        // Works only from the splash with a usable manifest address: exactly one synchronisation
        // must have begun, otherwise false comes back before the list is touched.
        toTitle();
        if (assets.syncs.size() != 1)
            return false;
        FakeAssets::succeed(assets.syncs.first().promise);
        return waitUntil([this] { return app->assetSync().ready; });
    }

    // Leaves the foreground and comes back: the resume refresh runs.
    void backgroundAndResume()
    {
        // Both states are needed: the refresh belongs to coming back, so the root has to leave the
        // foreground first. The check itself runs over the network and is not finished on return.
        platform.lifecycle->setState(platform::AppLifecycleState::Hidden);
        platform.lifecycle->setState(platform::AppLifecycleState::Resumed);
    }
    // Counts what the server has received. The client may not have handled the answer yet when
    // this number goes up.
    int versionChecks() const
    {
        int count = 0;
        for (const RecordedRequest &request : rest.requests())
            count += request.path() == "/api/v1/client-version";
        return count;
    }

    // Starts the game session of the sample account and waits until the stage moved on.
    bool startGame(AccountSession session = GameSessionHarness::session())
    {
        // The session must hold a selected character, because it is dereferenced here without a
        // check.
        app->startAccountGame(session, *session.character);
        // The second half covers a failed start, which stays on the title with no client. A failed
        // start therefore returns true as well, and callers have to check the stage.
        return waitUntil([this] { return app->stage() != AppStage::title || !app->gameClient(); });
    }

    // Clients may be released with deleteLater(), which takes effect only in the event loop.
    // Delivering those deletions first keeps a client already given up from being counted.
    int liveClients()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return int(std::count_if(clients.begin(), clients.end(),
                                 [](const QPointer<GameClient> &c) { return !c.isNull(); }));
    }

    QString pageKey() const
    {
        QWidget *page = app->currentPage();
        return page ? page->objectName() : u"<none>"_s;
    }

    // Null on every stage whose page is not a TitlePage. Pointers found under it should not be
    // used once the stage has changed.
    app::TitlePage *titlePage() const { return qobject_cast<app::TitlePage *>(app->currentPage()); }
};

// Differs from the sample character c-1 in id and name only; everything else is the same.
CharacterModel secondCharacter()
{
    CharacterModel character = GameSessionHarness::character();
    character.id = u"c-2"_s;
    character.name = u"リク"_s;
    return character;
}

// `character` is left as the sample session has it, so c-1 is the one that runs and c-2 is the
// other choice.
AccountSession twoCharacterSession()
{
    AccountSession session = GameSessionHarness::session();
    session.characters = {GameSessionHarness::character(), secondCharacter()};
    return session;
}

// The account as the server answers a select or delete: c-1 and c-2 listed minus a deleted
// one, `selected` (empty: none) selected.
QByteArray sessionBody(const QString &selected)
{
    // The list holds c-2 alone in every case. A non-empty `selected` puts c-2 in as the selected
    // character whatever id it names, so tests pass "c-2" or nothing.
    Json c2 = {{"id", "c-2"},
               {"player_id", "p-1"},
               {"name", "リク"},
               {"current_room", {{"location_id", "harbor"}}}};
    Json body = {{"session_id", "s-1"},
                 {"player_id", "p-1"},
                 {"display_name", "ミナ"},
                 {"token", "token-1"},
                 {"expires_at", "2030-01-01T00:00:00Z"},
                 {"characters", Json::array({c2})}};
    // Without this field the account has no selected character, which sends a deletion on to
    // character creation.
    if (!selected.isEmpty())
        body["character"] = c2;
    return QByteArray::fromStdString(body.dump());
}

// A 400 answer whose message the client is expected to show word for word. It is put into the JSON
// unescaped, so it must not contain quotes.
ScriptedAnswer refusal(const char *message)
{
    return ScriptedAnswer::json(400, QByteArray(R"({"message":")") + message + "\"}");
}

// Compares the whole path and ignores the method: "/api/v1/characters" does not count
// "/api/v1/characters/c-2/select".
int countRequests(const Root &r, const QByteArray &path)
{
    int count = 0;
    for (const RecordedRequest &request : r.rest.requests())
        count += request.path() == path;
    return count;
}

QString requestedTrack(const VeraduneApp &app)
{
    return app.music()->requestedPath().value_or(u"<none>"_s);
}

// The creation options as the server sends them: two genders, one start location.
const QByteArray kCreationOptions =
    R"({"ability_points":2,"genders":[{"id":"male","name":"男性"},{"id":"female","name":"女性"}],)"
    R"("starting_locations":[{"id":"harbor","name":"港町"}]})";

// The server's answer to a creation: the new character c-3 and the account's list (`listed`
// empty: none sent).
QByteArray creationBody(const QStringList &listed)
{
    // Names follow the id: c-3 is the new character, and any other id gets the sample name.
    const auto character = [](const QString &id) {
        return Json{{"id", id.toStdString()},
                    {"player_id", "p-1"},
                    {"name", id == u"c-3"_s ? "アリア" : "ミナ"},
                    {"current_room", {{"location_id", "harbor"}}}};
    };
    Json body = {{"character", character(u"c-3"_s)}, {"start_location_id", "harbor"}};
    // An empty list leaves "characters" out altogether, which is a different answer from sending
    // an empty array.
    if (!listed.isEmpty()) {
        Json list = Json::array();
        for (const QString &id : listed)
            list.push_back(character(id));
        body["characters"] = list;
    }
    return QByteArray::fromStdString(body.dump());
}

// Fits kCreationOptions: strength 1 and intelligence 1 spend exactly its two ability points, and
// "female" and "harbor" are ids it offers.
app::CharacterCreationData creationData()
{
    return {.name = u"アリア"_s,
            .gender = u"female"_s,
            .characterImageId = u"female-starter-mage"_s,
            .iconImageId = u"female-starter-mage"_s,
            .iconBackgroundColor = u"#1565C0"_s,
            .strength = 1,
            .agility = 0,
            .intelligence = 1,
            .dexterity = 0,
            .startLocationId = u"harbor"_s};
}

// An account without a character, logged in: the creation page of its first character.
bool toFirstCreation(Root &r)
{
    AccountSession session = GameSessionHarness::session();
    // Both the selected character and the list must go. An account with either left would have a
    // character to start with.
    session.character.reset();
    session.characters.clear();
    // Must be scripted before the login completes, since the options are fetched on the way to the
    // creation page.
    r.rest.script("GET", "/api/v1/character-options", ScriptedAnswer::json(200, kCreationOptions));
    r.app->completeAccountSession(session, u"m@example.com"_s, u"mina"_s, u"secret-1"_s, {});
    // The fake secure store answers only when told to, and the login may turn to it at any point
    // of the wait. Answering inside the condition serves each request as it comes up.
    return waitUntil([&] {
        r.platform.secureStore->answerAll();
        return r.app->stage() == AppStage::characterCreate;
    });
}

}  // namespace

class TestVeraduneApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The base directory is set once for all tests, from a path in the source tree that the
        // build compiles in.
        BuiltInAssets::setBaseDirectory(QString::fromUtf8(VERADUNE_SOURCE_ASSETS_BASE));
    }

    void splashLastsItsTimeThenTheFirstSyncRuns()
    {
        Root r;
        QVERIFY(r.start());
        QCOMPARE(r.app->stage(), AppStage::splash);
        QCOMPARE(r.pageKey(), u"splash-page"_s);
        // The picture fades in from under an opaque white cover, which the first frame shows
        // alone: the picture is drawn only once it starts to show.
        QWidget *page = r.app->currentPage();
        QWidget *picture = page->findChild<QWidget *>(u"splash-image"_s);
        QVERIFY(picture);
        // isVisibleTo(page) asks whether the picture is hidden itself, whatever the state of the
        // window around it.
        QVERIFY(!picture->isVisibleTo(page));
        r.ticker.advance(theme::splash::kFadeInMs / 2);
        QVERIFY(picture->isVisibleTo(page));
        // Together with the half fade above this comes to kSplashMs - 16, one frame before the
        // end. The next 16 ms reach kSplashMs exactly, which fixes the moment of the change from
        // both sides.
        r.ticker.advance(VeraduneApp::kSplashMs - 16 - theme::splash::kFadeInMs / 2);
        QCOMPARE(r.app->stage(), AppStage::splash);
        QVERIFY(r.assets.syncs.isEmpty());
        // The splash is silent: no track has been asked for up to its last frame.
        QCOMPARE(requestedTrack(*r.app), u"<none>"_s);

        r.ticker.advance(16);
        QCOMPARE(r.app->stage(), AppStage::title);
        QCOMPARE(r.pageKey(), u"title-page"_s);
        QVERIFY(r.app->switcher()->isFading());
        QCOMPARE(r.assets.syncs.size(), 1);
        QCOMPARE(r.assets.syncs.first().url, kManifest);
        QCOMPARE(r.titlePage()->centre(), app::TitleCentre::checking);
        // The music follows a stage change on a later frame, so the track is read after one more
        // step. Other tests use flushFrame for this where no time should pass.
        r.ticker.advance(16);
        QCOMPARE(requestedTrack(*r.app), Bgm::assetPath(BgmTrack::opening));
        r.ticker.advance(VeraduneApp::kStageFadeMs);
        QVERIFY(!r.app->switcher()->isFading());

        // Progress turns the checking row into the download panel.
        r.assets.syncs.first().progress({512, 1024});
        QCOMPARE(r.titlePage()->centre(), app::TitleCentre::downloading);
        // The checking row fades out over the download panel.
        auto *centreFade = r.titlePage()->findChild<QWidget *>(u"title-centre-fade"_s);
        QVERIFY(centreFade->isVisible());
        r.ticker.advance(theme::title::kCentreFadeMs + 16);
        QVERIFY(!centreFade->isVisible());
        auto *status = r.titlePage()->findChild<app::TitleAssetDownloadStatus *>();
        // 512 of 1024 bytes reported above.
        QCOMPARE(status->percentText(), u"50%"_s);
        auto *login = r.titlePage()->findChild<app::TitleImageButton *>(u"title-button-ログイン"_s);
        // The button exists during the download but has no action until the assets are ready, so a
        // click could not leave the title early.
        QVERIFY(!login->hasAction());
        auto *clear = r.titlePage()->findChild<toolkit::Button *>(u"title-data-clear-button"_s);
        // Clearing the cache while it is being filled would work against the running download.
        QVERIFY(!clear->isEnabled());

        // The same button objects are checked again after this, so the title page is updated in
        // place when the assets become ready.
        FakeAssets::succeed(r.assets.syncs.first().promise);
        QVERIFY(waitUntil([&] { return r.app->assetSync().ready; }));
        QCOMPARE(r.titlePage()->centre(), app::TitleCentre::actions);
        QVERIFY(login->hasAction());
        QVERIFY(clear->isEnabled());
        login->click();
        QCOMPARE(r.app->stage(), AppStage::accountAuth);
        QVERIFY(!r.app->registrationMode());
    }

    void firstSyncFailures_data()
    {
        QTest::addColumn<std::optional<QUrl>>("manifest");
        QTest::addColumn<QString>("syncFailure");  // empty: an error that is not the asset code's
        QTest::addColumn<QString>("error");
        QTest::newRow("no manifest address") << std::optional<QUrl>() << QString()
                                             << u"外部アセット配布設定を確認できませんでした"_s;
        QTest::newRow("http manifest address")
            << std::optional<QUrl>(QUrl(u"http://cdn.example/m.json"_s)) << QString()
            << u"リリース版のアセット配布URLにはHTTPSが必要です"_s;
        QTest::newRow("asset failure keeps its text")
            << std::optional<QUrl>(kManifest) << u"マニフェストを取得できませんでした"_s
            << u"マニフェストを取得できませんでした"_s;
        // The "-" stands for an error type foreign to the asset code. Its own text must not reach
        // the player; the general sentence is shown.
        QTest::newRow("other failure")
            << std::optional<QUrl>(kManifest) << u"-"_s << u"ゲームデータを取得できませんでした"_s;
    }
    void firstSyncFailures()
    {
        QFETCH(std::optional<QUrl>, manifest);
        QFETCH(QString, syncFailure);
        QFETCH(QString, error);
        Root r;
        r.manifest = manifest;
        QVERIFY(r.start());
        r.toTitle();
        // The first two rows have no usable address, so no synchronisation was started and the
        // error is already there without one failing.
        if (!r.assets.syncs.isEmpty()) {
            if (syncFailure == u"-"_s)
                FakeAssets::fail(r.assets.syncs.first().promise, std::runtime_error("boom"));
            else
                FakeAssets::fail(r.assets.syncs.first().promise,
                                 AssetDistributionException(syncFailure));
        }
        QVERIFY(waitUntil([&] { return r.app->assetSync().error.has_value(); }));
        QCOMPARE(*r.app->assetSync().error, error);
        QVERIFY(!r.app->assetSync().ready);
        QCOMPARE(r.titlePage()->centre(), app::TitleCentre::error);

        // The retry asks for the manifest address again, then synchronises.
        auto *retry = r.titlePage()->findChild<app::TitleImageButton *>(u"title-button-再試行"_s);
        // 0 for the rows with an unusable address and 1 for the others, so the check after the
        // retry fits both.
        const int syncsBefore = int(r.assets.syncs.size());
        retry->click();
        // The refresh answers with kManifest by default, so the rows that began without a usable
        // address recover here as well.
        QVERIFY(waitUntil([&] { return r.assets.syncs.size() == syncsBefore + 1; }));
        QCOMPARE(r.refreshes, 1);
        // The old error is dropped as the retry begins, which lets the title go back to the
        // checking row.
        QCOMPARE(r.app->assetSync().error, std::nullopt);
        QCOMPARE(r.titlePage()->centre(), app::TitleCentre::checking);
        // A second retry while it runs starts nothing.
        r.app->prepareAssetDistribution(true);
        QCOMPARE(r.refreshes, 1);
        FakeAssets::succeed(r.assets.syncs.last().promise);
        QVERIFY(waitUntil([&] { return r.app->assetSync().ready; }));
        // With the assets ready there is nothing left to prepare, so the call must not ask for the
        // address again.
        r.app->prepareAssetDistribution(true);
        QCOMPARE(r.refreshes, 1);
    }

    void titleCentre_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<bool>("error");
        // Stored as int, which spares the enum a metatype declaration. The same is done for the
        // stages in backActions_data.
        QTest::addColumn<int>("centre");
        using C = app::TitleCentre;
        QTest::newRow("checking") << true << false << false << int(C::checking);
        QTest::newRow("downloading") << true << true << false << int(C::downloading);
        // Running wins over an error kept from the run before, so a retry shows the checking row
        // and not the panel the player has just pressed.
        QTest::newRow("running hides a held error") << true << false << true << int(C::checking);
        QTest::newRow("login and registration") << false << false << false << int(C::actions);
        QTest::newRow("retry") << false << false << true << int(C::error);
    }
    void titleCentre()
    {
        QFETCH(bool, running);
        QFETCH(bool, reported);
        QFETCH(bool, error);
        QFETCH(int, centre);
        // Built by hand, because the choice depends on these fields alone: running first, split by
        // whether progress was reported, then error, then the buttons.
        app::AssetSyncState state;
        state.running = running;
        state.progressReported = reported;
        if (error)
            state.error = u"x"_s;
        QCOMPARE(int(app::titleCentreFor(state)), centre);
    }

    void downloadPanelWithoutProgressShowsZero()
    {
        Root r;
        QVERIFY(r.start());
        r.toTitle();
        // A total of zero would make the fraction 0 / 0; both the text and the bar must show zero
        // instead.
        r.assets.syncs.first().progress({0, 0});
        auto *status = r.titlePage()->findChild<app::TitleAssetDownloadStatus *>();
        QCOMPARE(status->percentText(), u"0%"_s);
        auto *bar = status->findChild<app::TitleAssetProgressBar *>();
        QCOMPARE(bar->shownFraction(), 0.0);
        r.assets.syncs.first().progress({300, 1000});
        // The bar glides to its new value on the ticker, so it still stands at 0.0 directly after
        // the report. Once the animation time has passed it reaches 300 / 1000 = 0.3.
        QCOMPARE(bar->shownFraction(), 0.0);
        r.ticker.advance(theme::title::kBarAnimationMs + 16);
        QCOMPARE(bar->shownFraction(), 0.3);
    }

    void inlineErrorOnlyUnderTheButtons()
    {
        Root r;
        QVERIFY(r.start());
        QVERIFY(r.toReadyTitle());
        // Out of the foreground the session cannot start.
        r.platform.lifecycle->setState(platform::AppLifecycleState::Hidden);
        // True here means that the start was given up and the client is gone. The stage check
        // below tells this from a success.
        QVERIFY(r.startGame());
        QCOMPARE(r.app->stage(), AppStage::title);
        QCOMPARE(r.app->inlineError(), std::optional(u"ゲームへの接続に失敗しました"_s));
        auto *error = r.titlePage()->findChild<toolkit::TextLabel *>(u"title-inline-error"_s);
        QVERIFY(error->isVisibleTo(r.titlePage()));
        QCOMPARE(error->text(), u"ゲームへの接続に失敗しました"_s);
    }

    void toastRules()
    {
        Root r;
        QVERIFY(r.start());
        QVERIFY(r.toReadyTitle());
        app::AppErrorToast *toast = r.app->toast();
        // A child of the window and not of the navigator, so the toast lies outside the scaled
        // pages and their routes.
        QCOMPARE(toast->parentWidget(), &r.window);

        // Spaces and the line break around the text are stripped before it is stored.
        r.app->showAppErrorToast(u"  最初のエラー \n"_s);
        QCOMPARE(r.app->toastText(), std::optional(u"最初のエラー"_s));
        QVERIFY(toast->isVisibleTo(&r.window));
        QCOMPARE(toast->geometry().top(), theme::apptoast::kTop);
        QVERIFY(toast->testAttribute(Qt::WA_TransparentForMouseEvents));
        // Its size is the window's, whatever the canvas scale.
        const int width = toast->width();
        r.window.resize(2560, 1440);
        QCOMPARE(toast->width(), width);
        // One pixel of slack for whole-number rounding: a toast 400 wide at x 1080 spans 1080 to
        // 1479, and its centre comes out as 1279 where half of 2560 is 1280.
        QVERIFY(qAbs(toast->geometry().center().x() - r.window.width() / 2) <= 1);

        // Uses up 4000 ms of the first toast's 6 s. If the second text did not restart the time,
        // it would vanish 2000 ms from here, well before the check at kToastMs - 16.
        r.ticker.advance(4000);
        r.app->showAppErrorToast(u"次のエラー"_s);
        QCOMPARE(r.app->toastText(), std::optional(u"次のエラー"_s));
        // A blank text leaves the visible toast as it is.
        r.app->showAppErrorToast(u"  "_s);
        QCOMPARE(r.app->toastText(), std::optional(u"次のエラー"_s));
        // A stage change that does not clear it keeps it; a full 6 s from the second one.
        r.app->setPageFactory(AppStage::loading, nullptr);
        r.ticker.advance(VeraduneApp::kToastMs - 16);
        QCOMPARE(r.app->toastText(), std::optional(u"次のエラー"_s));
        r.ticker.advance(16);
        QCOMPARE(r.app->toastText(), std::nullopt);
        QVERIFY(!toast->isVisibleTo(&r.window));

        // Opening the login form and every back action clear it.
        r.app->showAppErrorToast(u"エラー"_s);
        // Each action below gets a fresh toast first, otherwise the second check would pass on the
        // result of the first.
        r.app->openAccountAuth(true);
        QCOMPARE(r.app->toastText(), std::nullopt);
        r.app->showAppErrorToast(u"エラー"_s);
        r.app->backFromAccountAuth();
        QCOMPARE(r.app->toastText(), std::nullopt);
        QCOMPARE(r.app->stage(), AppStage::title);
    }

    void backActions_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("account page") << int(AppStage::accountAuth) << int(AppStage::title);
        QTest::newRow("verification")
            << int(AppStage::accountVerification) << int(AppStage::accountAuth);
        QTest::newRow("reset request")
            << int(AppStage::passwordResetRequest) << int(AppStage::accountAuth);
        // Goes back one step to the request and not to the account page, so the player can ask for
        // another code.
        QTest::newRow("reset confirmation")
            << int(AppStage::passwordResetConfirm) << int(AppStage::passwordResetRequest);
    }
    void backActions()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        Root r;
        QVERIFY(r.start());
        QVERIFY(r.toReadyTitle());
        // Puts the root on the page directly, since reaching it the usual way would need server
        // answers that do not matter here.
        VeraduneAppTestAccess::setStage(*r.app, AppStage(from));
        r.app->showAppErrorToast(u"エラー"_s);
        // Pressed through the button, so its connection to the root's back operation is covered
        // too. All four pages use this object name.
        r.app->currentPage()->findChild<toolkit::Button *>(u"account-back-button"_s)->click();
        QCOMPARE(int(r.app->stage()), to);
        QCOMPARE(r.app->toastText(), std::nullopt);
        QCOMPARE(r.app->inlineError(), std::nullopt);
        // The track changes on the next frame and not in the click itself.
        r.ticker.flushFrame();
        QCOMPARE(
            requestedTrack(*r.app),
            Bgm::assetPath(AppStage(to) == AppStage::title ? BgmTrack::opening : BgmTrack::start));
    }

    void resumeWithReadyAssetsSyncsSilently()
    {
        Root r;
        QVERIFY(r.start());
        QVERIFY(r.toReadyTitle());
        r.ticker.flushFrame();
        // Kept for the changed callback further down, which has to name the track the title is
        // using.
        const QString track = requestedTrack(*r.app);
        r.backgroundAndResume();
        QVERIFY(waitUntil([&] { return r.assets.syncs.size() == 2; }));
        // The resume asks for the version first and synchronises with the manifest address from
        // that answer.
        QCOMPARE(r.versionChecks(), 1);
        // Nothing shows on the title; no progress is asked for.
        QVERIFY(!r.app->assetSync().running);
        // Without a progress callback the root cannot show a download, so the buttons stay on the
        // title throughout.
        QVERIFY(!r.assets.syncs.last().progress);
        QCOMPARE(r.titlePage()->centre(), app::TitleCentre::actions);
        // The data clear must not work on the cache beside it.
        auto *clear = r.titlePage()->findChild<toolkit::Button *>(u"title-data-clear-button"_s);
        QVERIFY(!clear->isEnabled());
        r.app->clearAndRedownloadAssetDistribution();
        // One route means that only the page is there: the question dialog was not opened.
        QCOMPARE(r.navigator->routes().size(), 1);
        // Nor does a retry start a second synchronisation.
        r.app->prepareAssetDistribution(true);
        QCOMPARE(r.assets.syncs.size(), 2);

        // Reports the track now in use as replaced on disk. This must go by quietly, as the toast
        // check below confirms.
        r.assets.syncs.last().changed(track);
        FakeAssets::succeed(r.assets.syncs.last().promise);
        QVERIFY(waitUntil([&] { return clear->isEnabled(); }));
        QVERIFY(r.app->assetSync().ready);
        QCOMPARE(r.app->toastText(), std::nullopt);

        // A resume whose check fails while the assets are ready shows only a toast.
        r.rest.script("GET", "/api/v1/client-version", ScriptedAnswer::json(503, "{}"));
        r.backgroundAndResume();
        QVERIFY(waitUntil([&] { return r.app->toastText().has_value(); }));
        QCOMPARE(*r.app->toastText(), u"バージョン情報を取得できませんでした（503）"_s);
        QCOMPARE(r.app->stage(), AppStage::title);
        QVERIFY(r.app->assetSync().ready);
        // The failed check gave no manifest address to work with, so no third synchronisation was
        // started.
        QCOMPARE(r.assets.syncs.size(), 2);
    }

    void resumeDuringTheFirstSyncWaitsForIt()
    {
        Root r;
        QVERIFY(r.start());
        r.toTitle();
        QCOMPARE(r.assets.syncs.size(), 1);
        r.backgroundAndResume();
        QVERIFY(waitUntil([&] { return r.versionChecks() == 1; }));
        // It looks every 100 ms until the first one has ended.
        for (int i = 0; i < 5; ++i) {
            // Lets the version answer reach the root before the clock moves, so that the waiting
            // has begun when the steps run. Five steps are five chances to start a second
            // synchronisation too early.
            QCoreApplication::processEvents();
            r.ticker.advance(VeraduneApp::kSyncPollMs);
        }
        QCOMPARE(r.assets.syncs.size(), 1);
        FakeAssets::fail(r.assets.syncs.first().promise, AssetDistributionException(u"x"_s));
        QVERIFY(waitUntil([&] { return r.app->assetSync().error.has_value(); }));
        // One more step is needed, as the end of the first run is noticed at the next look and not
        // at once.
        r.ticker.advance(VeraduneApp::kSyncPollMs);
        // After a failure the resume's own synchronisation is a visible one.
        QVERIFY(waitUntil([&] { return r.assets.syncs.size() == 2; }));
        QVERIFY(r.app->assetSync().running);
        // A progress callback is passed this time: the player has no assets yet and needs to see
        // the download.
        QVERIFY(bool(r.assets.syncs.last().progress));
    }

    void failedResumeCheckBesideTheFirstSyncOffersNoRetry()
    {
        Root r;
        QVERIFY(r.start());
        r.toTitle();
        r.rest.script("GET", "/api/v1/client-version", ScriptedAnswer::json(503, "{}"));
        r.backgroundAndResume();
        QVERIFY(waitUntil([&] { return r.app->toastText().has_value(); }));
        // The first synchronisation still runs and still decides the title.
        QVERIFY(r.app->assetSync().running);
        // Had the failed check been stored as the error, the retry panel would appear once the
        // running download had stopped, or beside it, for a failure that was not the download's.
        QCOMPARE(r.app->assetSync().error, std::nullopt);
        QCOMPARE(r.titlePage()->centre(), app::TitleCentre::checking);
        QCOMPARE(r.assets.syncs.size(), 1);
    }

    void resumeWithoutManifest_data()
    {
        QTest::addColumn<bool>("ready");
        QTest::newRow("assets ready: nothing happens") << true;
        QTest::newRow("not ready on the title: retry panel") << false;
    }
    void resumeWithoutManifest()
    {
        QFETCH(bool, ready);
        Root r;
        QVERIFY(r.start());
        r.toTitle();
        if (ready)
            FakeAssets::succeed(r.assets.syncs.first().promise);
        else
            FakeAssets::fail(r.assets.syncs.first().promise, AssetDistributionException(u"x"_s));
        // The resume has to find the first run ended; otherwise it would wait for that run and not
        // reach the case tested here.
        QVERIFY(waitUntil([&] { return !r.app->assetSync().running; }));
        r.answerVersion(u"1.0.0"_s, QString());
        r.backgroundAndResume();
        QVERIFY(waitUntil([&] { return r.versionChecks() == 1; }));
        // The server counts the request before the client has read the answer, so a short wait
        // gives the client time to act on it.
        QTest::qWait(20);
        QCOMPARE(r.assets.syncs.size(), 1);
        QCOMPARE(r.app->toastText(), std::nullopt);
        if (ready) {
            QVERIFY(r.app->assetSync().ready);
            QCOMPARE(r.app->assetSync().error, std::nullopt);
        } else {
            // The error of the failed run was "x"; the new text shows that the resume replaced it.
            QCOMPARE(r.app->assetSync().error,
                     std::optional(u"外部アセット配布設定を確認できませんでした"_s));
            QCOMPARE(r.titlePage()->centre(), app::TitleCentre::error);
        }
    }

    void updateBlockClosesTheSessionAndLiftsLater()
    {
        Root r;
        QVERIFY(r.start());
        QVERIFY(r.toReadyTitle());
        QVERIFY(r.startGame());
        QCOMPARE(r.app->stage(), AppStage::characterSelect);
        // The block is to arrive in the middle of a game, with a live session that has to be
        // closed.
        r.app->enterGame();
        QCOMPARE(r.app->stage(), AppStage::game);

        r.answerVersion(u"2.0.0"_s, kManifest.toString(), u"http://u.example/"_s);
        r.backgroundAndResume();
        QVERIFY(waitUntil([&] { return r.app->stage() == AppStage::updateRequired; }));
        QCOMPARE(r.app->gameClient(), nullptr);
        // Being off the game stage is not enough: the client object itself must be gone.
        QCOMPARE(r.liveClients(), 0);
        QCOMPARE(r.app->keptMinimumVersion(), std::optional(u"2.0.0"_s));
        // An http update page gives no button.
        QCOMPARE(r.app->keptUpdateUri(), std::nullopt);
        QCOMPARE(r.pageKey(), u"client-update-required-page"_s);
        QVERIFY(!r.app->currentPage()->findChild<toolkit::Button *>(
            u"client-update-required-button"_s));
        auto *sentence = r.app->currentPage()->findChild<toolkit::TextLabel *>(
            u"client-update-required-message"_s);
        QCOMPARE(
            sentence->text(),
            u"現在のバージョン 1.0.0 は利用できません。バージョン 2.0.0 以上へ更新してください。"_s);

        // The same client version is accepted again, so the block is lifted. The root goes to the
        // title and not back to the game, whose session was closed.
        r.answerVersion(u"1.0.0"_s, kManifest.toString());
        r.backgroundAndResume();
        QVERIFY(waitUntil([&] { return r.app->stage() == AppStage::title; }));
        QCOMPARE(r.app->keptMinimumVersion(), std::nullopt);
    }

    void theGameStageShowsTheGameScreenOnTheRunningSession()
    {
        Root r;
        QVERIFY(r.start());
        // Registers the page for the game stage, so it has to happen before that stage is entered.
        host::installGamePage(*r.app);
        QVERIFY(r.toReadyTitle());
        QVERIFY(r.startGame());
        r.app->enterGame();
        QCOMPARE(r.app->stage(), AppStage::game);
        auto *page = qobject_cast<home::HomePage *>(r.app->currentPage());
        QVERIFY(page != nullptr);
        QCOMPARE(r.liveClients(), 1);  // the page uses the root's session, makes none
        // The page's ways out are the root's operations.
        page->params().openCharacterSelect();
        QCOMPARE(r.app->stage(), AppStage::characterSelect);
        r.app->enterGame();
        // Fetched again after returning to the game, since the earlier page need not have survived
        // the change of stage.
        auto *again = qobject_cast<home::HomePage *>(r.app->currentPage());
        QVERIFY(again != nullptr);
        // Called through the page's parameters, as its own controls would do; the client must be
        // gone once the title is back.
        again->params().logout();
        QVERIFY(waitUntil([&] { return r.app->stage() == AppStage::title; }));
        QCOMPARE(r.liveClients(), 0);
    }

    void handOverAndDiscardOnEveryRoad()
    {
        Root r;
        QVERIFY(r.start());
        QVERIFY(r.toReadyTitle());

        // Login road: a running session reaches character select.
        QVERIFY(r.startGame());
        QCOMPARE(r.app->stage(), AppStage::characterSelect);
        QVERIFY(r.app->gameClient() != nullptr);
        // Pages reach the session through the screen context, so it must hold the same client as
        // the root.
        QCOMPARE(r.app->screenContext().gameClient, r.app->gameClient());
        // The names are keyed by character id: c-1 stands in "harbor", and the map gives that
        // location's display name.
        QCOMPARE(r.app->characterLocationNames().value(u"c-1"_s),
                 GameSessionHarness::location(u"harbor"_s).name);
        // The server has received the login command, so the client did connect and was not merely
        // created.
        QVERIFY(r.game.takeCommand(u"session.authenticate"_s).has_value());
        QCOMPARE(r.liveClients(), 1);

        // Game and back keep the same session.
        GameClient *first = r.app->gameClient();
        r.app->enterGame();
        QCOMPARE(r.app->stage(), AppStage::game);
        r.app->openCharacterSelect();
        QCOMPARE(r.app->stage(), AppStage::characterSelect);
        r.app->enterGame();
        QCOMPARE(r.app->gameClient(), first);

        // A new start replaces the old session: one client at a time.
        QVERIFY(r.startGame());
        // Counted after pending deletions have run, so the replaced client must really have been
        // released.
        QCOMPARE(r.liveClients(), 1);
        QVERIFY(r.app->gameClient() != first);

        // Logout.
        r.app->logout();
        QCOMPARE(r.app->stage(), AppStage::title);
        QCOMPARE(r.app->gameClient(), nullptr);
        QVERIFY(r.app->characterLocationNames().isEmpty());
        QCOMPARE(r.liveClients(), 0);

        // Exit: the session closes first; a second request answers at once.
        QVERIFY(r.startGame());
        QCOMPARE(r.liveClients(), 1);
        int exits = 0;
        r.app->requestExit([&] { ++exits; });
        // The callback has run inside requestExit() already; nothing was waited for.
        QCOMPARE(exits, 1);
        QCOMPARE(r.liveClients(), 0);
        // With no session left there is nothing to close, yet the callback must still run, or the
        // program could not end.
        r.app->requestExit([&] { ++exits; });
        QCOMPARE(exits, 2);

        // Teardown disposes a running session.
        QVERIFY(r.startGame());
        QCOMPARE(r.liveClients(), 1);
        // Destroys the root while a session runs. `clients` belongs to Root and remains, so the
        // deletion can still be seen.
        r.app.reset();
        QCOMPARE(r.liveClients(), 0);
    }

    void failedStartsReturnToTheTitle()
    {
        Root r;
        QVERIFY(r.start());
        QVERIFY(r.toReadyTitle());
        // Out of the foreground the session does not start.
        r.platform.lifecycle->setState(platform::AppLifecycleState::Hidden);
        QVERIFY(r.startGame());
        QCOMPARE(r.app->stage(), AppStage::title);
        QCOMPARE(r.app->inlineError(), std::optional(u"ゲームへの接続に失敗しました"_s));
        QCOMPARE(r.liveClients(), 0);
        // A failed start must release the busy state, or the title's operations would stay locked.
        QVERIFY(!r.app->busy());
    }

    void lateSessionEndOfAReplacedClientIsIgnored()
    {
        Root r;
        QVERIFY(r.start());
        QVERIFY(r.toReadyTitle());
        QVERIFY(r.startGame());
        // Waits until the client has authenticated, so that the event below meets an established
        // session.
        QVERIFY(r.game.takeCommand(u"session.authenticate"_s).has_value());
        // The server ends the running session: back to the title.
        QVERIFY(r.game.sendEvent(u"error"_s, {{"code", "session_idle_timeout"},
                                              {"message", "セッションが終了しました"}}));
        QVERIFY(waitUntil([&] { return r.app->stage() == AppStage::title; }));
        // The session end also disposes the client; it is not kept for a reconnect.
        QCOMPARE(r.liveClients(), 0);
    }

    // --- Character select -------------------------------------------------------------------

    void selectingTheRunningOrAnotherCharacter()
    {
        Root r;
        QVERIFY(r.start());
        QVERIFY(r.toReadyTitle());
        QVERIFY(r.startGame(twoCharacterSession()));
        QCOMPARE(r.app->stage(), AppStage::characterSelect);
        // Kept to tell apart a session that goes on, where the pointer is equal, and one that was
        // replaced.
        GameClient *first = r.app->gameClient();

        // The running character: the game stage, no server call, the same session.
        r.app->selectCharacter(GameSessionHarness::character());
        QCOMPARE(r.app->stage(), AppStage::game);
        QCOMPARE(r.app->gameClient(), first);
        QCOMPARE(countRequests(r, "/api/v1/characters/c-1/select"), 0);

        // A refused switch keeps the running session and shows the server's text.
        r.app->openCharacterSelect();
        r.rest.script("POST", "/api/v1/characters/c-2/select", refusal("選択できません"));
        r.app->selectCharacter(secondCharacter());
        // Busy is set within the call, before any answer, so a second press finds the root
        // occupied.
        QVERIFY(r.app->busy());
        QVERIFY(waitUntil([&] { return !r.app->busy(); }));
        QCOMPARE(r.app->inlineError(), std::optional(u"選択できません"_s));
        // The running session is given up only after the server has accepted the switch. Closing
        // it first would leave the player with none after a refusal.
        QCOMPARE(r.app->gameClient(), first);
        QCOMPARE(r.app->stage(), AppStage::characterSelect);

        // An accepted switch replaces the session and enters the game.
        r.rest.script("POST", "/api/v1/characters/c-2/select",
                      ScriptedAnswer::json(200, sessionBody(u"c-2"_s)));
        // The same request as before, now answered with 200; it also has to clear the error left
        // by the refusal.
        r.app->selectCharacter(secondCharacter());
        QVERIFY(waitUntil([&] { return r.app->stage() == AppStage::game; }));
        QVERIFY(r.app->gameClient() != first);
        QCOMPARE(r.app->gameClient()->character()->id, u"c-2"_s);
        QCOMPARE(r.liveClients(), 1);
        QCOMPARE(r.app->inlineError(), std::nullopt);
    }

    void deletionRoads_data()
    {
        QTest::addColumn<QString>("selectedAfter");
        QTest::addColumn<bool>("optionsAnswer");
        QTest::addColumn<QString>("stage");
        QTest::newRow("another character remains") << u"c-2"_s << true << u"characterSelect"_s;
        QTest::newRow("none left") << QString() << true << u"characterCreate"_s;
        // With no character and no options there is nothing to build the creation page from, so
        // the title is the way out.
        QTest::newRow("none left, options fail") << QString() << false << u"title"_s;
    }

    void deletionRoads()
    {
        QFETCH(QString, selectedAfter);
        QFETCH(bool, optionsAnswer);
        QFETCH(QString, stage);
        Root r;
        QVERIFY(r.start());
        QVERIFY(r.toReadyTitle());
        QVERIFY(r.startGame(twoCharacterSession()));
        GameClient *first = r.app->gameClient();
        r.rest.script("DELETE", "/api/v1/characters/c-1",
                      ScriptedAnswer::json(200, sessionBody(selectedAfter)));
        // Scripted for every row, so the row with a character left can show that the options were
        // not fetched although an answer was waiting.
        r.rest.script("GET", "/api/v1/character-options",
                      optionsAnswer ? ScriptedAnswer::json(200, R"({"genders":[]})")
                                    : refusal("取得できません"));
        r.app->deleteCharacter(GameSessionHarness::character());
        QVERIFY(waitUntil([&] { return !r.app->busy(); }));
        // Compared as text, so a failed row prints stage names and not numbers.
        QCOMPARE(stageName(r.app->stage()), stage);
        // c-1 was the running character, so its session must not go on, even when another
        // character takes over.
        QVERIFY(r.app->gameClient() != first);
        if (!selectedAfter.isEmpty()) {
            QCOMPARE(r.app->gameClient()->character()->id, selectedAfter);
            QCOMPARE(countRequests(r, "/api/v1/character-options"), 0);
        } else {
            // The deleted character's session is closed before the creation page or the title is
            // shown.
            QCOMPARE(r.app->gameClient(), nullptr);
            QCOMPARE(countRequests(r, "/api/v1/character-options"), 1);
            QCOMPARE(r.app->characterOptions().has_value(), optionsAnswer);
            QCOMPARE(r.app->inlineError(),
                     optionsAnswer ? std::nullopt : std::optional(u"取得できません"_s));
        }
        QCOMPARE(r.liveClients(), selectedAfter.isEmpty() ? 0 : 1);
    }

    void refusedDeletionKeepsThePage()
    {
        Root r;
        QVERIFY(r.start());
        QVERIFY(r.toReadyTitle());
        QVERIFY(r.startGame(twoCharacterSession()));
        GameClient *first = r.app->gameClient();
        // The refused deletion is for c-2, which is not running, so c-1's session must be
        // untouched.
        r.rest.script("DELETE", "/api/v1/characters/c-2", refusal("削除できません"));
        r.app->deleteCharacter(secondCharacter());
        QVERIFY(waitUntil([&] { return !r.app->busy(); }));
        QCOMPARE(r.app->stage(), AppStage::characterSelect);
        QCOMPARE(r.app->inlineError(), std::optional(u"削除できません"_s));
        QCOMPARE(r.app->gameClient(), first);
        auto *error =
            r.app->currentPage()->findChild<toolkit::TextLabel *>(u"character-select-error"_s);
        // The pointer is tested first, so a missing label fails the check instead of crashing it.
        QVERIFY(error && error->isVisible());
        QCOMPARE(error->text(), u"削除できません"_s);
    }

    void accountDeletion()
    {
        Root r;
        QVERIFY(r.start());
        QVERIFY(r.toReadyTitle());
        QVERIFY(r.startGame(twoCharacterSession()));
        // A complete remembered login, filled in after the start so that nothing before this point
        // has to deal with it.
        r.platform.secureStore->entries = {{u"remembered_login_id"_s, u"mina"_s},
                                           {u"remembered_login_password"_s, u"secret-1"_s},
                                           {u"remembered_login_email"_s, u"m@example.com"_s}};
        r.rest.script("DELETE", "/api/v1/auth/account", refusal("削除できません"));
        r.app->deleteAccount();
        QVERIFY(waitUntil([&] { return !r.app->busy(); }));
        QCOMPARE(r.app->inlineError(), std::optional(u"削除できません"_s));
        QVERIFY(r.app->gameClient() != nullptr);
        // A refused deletion must leave the remembered login alone, or the player would have to
        // type it again for an account that still exists.
        QCOMPARE(r.platform.secureStore->entries.size(), 3);

        r.rest.script("DELETE", "/api/v1/auth/account", ScriptedAnswer::json(200, "{}"));
        r.app->deleteAccount();
        // Removing the stored login waits for the store's answers, so they are given inside the
        // wait. The refused attempt above needed none.
        QVERIFY(waitUntil([&] {
            r.platform.secureStore->answerAll();
            return !r.app->busy();
        }));
        QCOMPARE(r.app->stage(), AppStage::title);
        QCOMPARE(r.app->gameClient(), nullptr);
        QCOMPARE(r.app->accountSession(), std::nullopt);
        QVERIFY(r.app->characterLocationNames().isEmpty());
        QVERIFY(r.platform.secureStore->entries.isEmpty());
        QCOMPARE(r.app->loginPrefillId(), QString());
        QCOMPARE(r.app->inlineError(), std::nullopt);
        QCOMPARE(r.liveClients(), 0);
    }

    void characterSelectSlots_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("countText");
        QTest::addColumn<bool>("createShown");
        // Without a list the current character counts as the only one, hence 1/3 and not 0/3.
        QTest::newRow("no list") << 0 << u"作成済みキャラクター（1/3）"_s << true;
        QTest::newRow("two") << 2 << u"作成済みキャラクター（2/3）"_s << true;
        QTest::newRow("three") << 3 << u"作成済みキャラクター（3/3）"_s << false;
        // The text tells the true number even above the limit, while the cards stop at three.
        QTest::newRow("four") << 4 << u"作成済みキャラクター（4/3）"_s << false;
    }

    void characterSelectSlots()
    {
        QFETCH(int, count);
        QFETCH(QString, countText);
        QFETCH(bool, createShown);
        CharacterSelectInputs inputs;
        inputs.currentCharacter = GameSessionHarness::character();
        // For 0 the list stays unset, which differs from an empty list: the page then has only
        // currentCharacter to show.
        if (count > 0) {
            QList<CharacterModel> list;
            for (int i = 0; i < count; ++i) {
                CharacterModel c = GameSessionHarness::character();
                c.id = u"c-"_s + QString::number(i + 1);
                list.append(c);
            }
            inputs.characters = list;
        }
        CharacterSelectPage page(inputs);
        page.resize(1280, 720);
        page.show();
        // Between one and three cards: 0 gives 1, 2 gives 2 and 4 gives 3.
        const int shown = std::max(1, std::min(count, 3));
        QCOMPARE(page.findChildren<CharacterSelectCard *>().size(), shown);
        // The slots after the last card are empty: for count 0 these are slots 1 and 2, for three
        // or more there are none.
        for (int i = shown; i < 3; ++i)
            QVERIFY(
                page.findChild<QWidget *>(u"character-select-empty-slot-"_s + QString::number(i)));
        QCOMPARE(page.findChild<toolkit::TextLabel *>(u"character-select-count"_s)->text(),
                 countText);
        QCOMPARE(page.findChild<QWidget *>(u"character-select-create"_s)->isVisible(), createShown);
        // The single card's picture key differs from the keys of a list.
        QCOMPARE(page.findChild<QWidget *>(u"character-select-character-image"_s) != nullptr,
                 shown == 1);
    }

    void inactiveCharacterCannotBeStartedButCanBeDeleted()
    {
        CharacterModel inactive = secondCharacter();
        inactive.isActive = false;
        QList<CharacterModel> selected;
        QList<CharacterModel> deleted;
        CharacterSelectInputs inputs;
        inputs.currentCharacter = GameSessionHarness::character();
        inputs.characters = QList<CharacterModel>{GameSessionHarness::character(), inactive};
        // The callbacks only record, so the test can see which character was passed on and when.
        // The lists are captured by reference and are declared before the page.
        inputs.select = [&](const CharacterModel &c) { selected.append(c); };
        inputs.deleteCharacter = [&](const CharacterModel &c) { deleted.append(c); };
        QWidget window;
        window.resize(1280, 720);
        ManualTicker ticker;
        // The deletion questions are pushed as routes, so the page has to stand in a navigator of
        // its own here.
        auto *navigator = new toolkit::Navigator(ticker, &window);
        navigator->resize(1280, 720);
        auto *page = new CharacterSelectPage(inputs);
        navigator->push(toolkit::Route::page(page));
        window.show();

        auto *card = page->findChild<CharacterSelectCard *>(u"character-select-card-c-2"_s);
        QVERIFY(card);
        QCOMPARE(card->accessibleName(), u"リク 停止中"_s);
        QVERIFY(!card->selectable());
        QVERIFY(card->findChild<toolkit::TextLabel *>(u"character-select-inactive"_s));
        QTest::mouseClick(card, Qt::LeftButton);
        // The click on the inactive card was ignored and the selection stayed on the running
        // character.
        QCOMPARE(page->selectedCharacterId(), u"c-1"_s);

        // The running character starts.
        auto *start = page->findChild<toolkit::Button *>(u"character-select-start"_s);
        QVERIFY(start->isEnabled());
        start->click();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().id, u"c-1"_s);

        // Deleting asks first; only "削除する" deletes.
        page->findChild<toolkit::Button *>(u"character-select-delete-c-2"_s)->click();
        auto *panel = navigator->findChild<QWidget *>(u"character-delete-onboarding-panel"_s);
        QVERIFY(panel);
        // The delete button alone changes nothing; the callback waits for the confirmation in the
        // dialog.
        QVERIFY(deleted.isEmpty());
        panel->findChild<toolkit::Button *>(u"character-delete-confirm"_s)->click();
        // The dialog closes on the ticker's time, so the clock is moved before the callback is
        // expected.
        ticker.advance(1000);
        QCOMPARE(deleted.size(), 1);
        QCOMPARE(deleted.first().id, u"c-2"_s);

        // The account question sums the gold of every listed character.
        CharacterModel rich = GameSessionHarness::character();
        // 12000 here and 345 for the inactive character make 12345, so the sum only fits if
        // inactive characters count too.
        rich.gold = 12000;
        inactive.gold = 345;
        inputs.characters = QList<CharacterModel>{rich, inactive};
        page->setInputs(inputs);
        page->confirmDeleteAccount();
        auto *account = navigator->findChild<QWidget *>(u"account-delete-onboarding-panel"_s);
        QVERIFY(account);
        bool found = false;
        // The sentence is searched by its exact text among all labels of the dialog, so its place
        // in the layout is free to change.
        for (auto *label : account->findChildren<toolkit::TextLabel *>())
            found |= label->text() == u"削除時点のキャラクター所持ゴールド合計: 12345 G"_s;
        QVERIFY(found);
    }

    void iconBackgroundPalette_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour");
        QTest::newRow("palette") << u"#1565C0"_s << u"#1565c0"_s;
        // The palette is matched letter by letter, so the lower-case spelling of a listed colour
        // falls back to #263238. The row above expects lower case only because QColor::name()
        // writes it that way.
        QTest::newRow("lower case") << u"#1565c0"_s << u"#263238"_s;
        QTest::newRow("other") << u"#123456"_s << u"#263238"_s;
        QTest::newRow("garbage") << u"red"_s << u"#263238"_s;
    }

    void iconBackgroundPalette()
    {
        QFETCH(QString, text);
        QFETCH(QString, colour);
        QCOMPARE(characterIconBackgroundColor(text).name(), colour);
    }

    // --- Character creation -----------------------------------------------------------------

    void firstCharacterStartsItsSession_data()
    {
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("with the account's list") << QStringList{u"c-3"_s};
        QTest::newRow("without a list") << QStringList();
    }

    void firstCharacterStartsItsSession()
    {
        QFETCH(QStringList, listed);
        Root r;
        QVERIFY(r.start());
        QVERIFY(r.toReadyTitle());
        // The creation page opens without a game session, because there is no character to run
        // yet.
        QVERIFY(toFirstCreation(r));
        QVERIFY(!r.app->additionalCharacterCreation());
        auto *page = qobject_cast<app::CharacterCreatePage *>(r.app->currentPage());
        QVERIFY(page);
        // The value comes from the scripted options, so the server's answer has reached the page.
        QCOMPARE(page->inputs().options.abilityPoints, 2);

        r.rest.script("POST", "/api/v1/characters",
                      ScriptedAnswer::json(201, creationBody(listed)));
        r.app->submitCharacterCreation(creationData());
        QVERIFY(r.app->busy());
        // The page's inputs are updated in the same call, so the form is locked before the request
        // is answered.
        QVERIFY(page->inputs().submitting);
        QVERIFY(waitUntil([&] { return r.app->stage() == AppStage::characterSelect; }));
        QVERIFY(!r.app->busy());
        QCOMPARE(r.app->gameClient()->character()->id, u"c-3"_s);
        QCOMPARE(r.app->accountSession()->character->id, u"c-3"_s);
        // One entry in both rows: when the server sends no list, the new character has to be added
        // to the account's own.
        QCOMPARE(r.app->accountSession()->characters.size(), 1);
        QCOMPARE(r.liveClients(), 1);
        QCOMPARE(countRequests(r, "/api/v1/characters"), 1);
        RecordedRequest request;
        // Keeps the last match. There is exactly one, as the count above has shown.
        for (const RecordedRequest &recorded : r.rest.requests()) {
            if (recorded.path() == "/api/v1/characters")
                request = recorded;
        }
        const Json sent = Json::parse(request.body.toStdString());
        // Only a few of the fields are read back: a text outside ASCII, a number and a colour,
        // which show that the values pass through unchanged.
        QVERIFY(sent["name"] == "アリア");
        QVERIFY(sent["strength"] == 1);
        QVERIFY(sent["icon_background_color"] == "#1565C0");
        // The token belongs to the sample account session, so the request was sent in that
        // account's name.
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer token-1"));
    }

    void additionalCharacterReturnsToCharacterSelect()
    {
        Root r;
        QVERIFY(r.start());
        QVERIFY(r.toReadyTitle());
        QVERIFY(r.startGame());
        // Kept for the end of the test: creating another character must not restart or replace
        // this session.
        GameClient *running = r.app->gameClient();
        auto *select = r.app->currentPage();
        auto *create = select->findChild<toolkit::Button *>(u"character-select-create"_s);
        QVERIFY(create && create->isEnabled());

        // A failed options fetch is character select's inline error.
        r.rest.script("GET", "/api/v1/character-options", refusal("取得できません"));
        create->click();
        QVERIFY(waitUntil([&] { return r.app->inlineError().has_value(); }));
        QCOMPARE(r.app->inlineError(), std::optional(u"取得できません"_s));
        QCOMPARE(r.app->stage(), AppStage::characterSelect);

        // Replaces the refusal, so the same button now leads on; the error it left must be gone
        // when the page opens.
        r.rest.script("GET", "/api/v1/character-options",
                      ScriptedAnswer::json(200, kCreationOptions));
        create->click();
        QVERIFY(waitUntil([&] { return r.app->stage() == AppStage::characterCreate; }));
        QVERIFY(r.app->additionalCharacterCreation());
        QCOMPARE(r.app->inlineError(), std::nullopt);
        QVERIFY(qobject_cast<app::CharacterCreatePage *>(r.app->currentPage()));

        // A refused creation: the toast, and the same page usable again.
        auto *page = r.app->currentPage();
        r.rest.script("POST", "/api/v1/characters", refusal("作成できません"));
        r.app->submitCharacterCreation(creationData());
        QVERIFY(waitUntil([&] { return !r.app->busy(); }));
        QCOMPARE(r.app->toastText(), std::optional(u"作成できません"_s));
        QCOMPARE(r.app->stage(), AppStage::characterCreate);
        // The same page object, so what the player typed is still in the form after the refusal.
        QCOMPARE(r.app->currentPage(), page);

        r.rest.script("POST", "/api/v1/characters",
                      ScriptedAnswer::json(201, creationBody({u"c-1"_s, u"c-3"_s})));
        r.app->submitCharacterCreation(creationData());
        // The toast goes as soon as the new attempt is sent, before its answer can have arrived.
        QCOMPARE(r.app->toastText(), std::nullopt);
        QVERIFY(waitUntil([&] { return r.app->stage() == AppStage::characterSelect; }));
        QVERIFY(!r.app->busy());
        QVERIFY(!r.app->additionalCharacterCreation());
        // The running session goes on with its character still selected.
        QCOMPARE(r.app->gameClient(), running);
        QCOMPARE(r.liveClients(), 1);
        // The answer names c-3 as the new character, but the account keeps c-1 selected because
        // its session is the one running.
        QCOMPARE(r.app->accountSession()->character->id, u"c-1"_s);
        QCOMPARE(r.app->accountSession()->characters.size(), 2);
        // The new character's location name must be there as well, since its card is shown next.
        QVERIFY(r.app->characterLocationNames().contains(u"c-3"_s));
        auto *newSelect = qobject_cast<CharacterSelectPage *>(r.app->currentPage());
        QVERIFY(newSelect);
        QVERIFY(newSelect->findChild<QWidget *>(u"character-select-card-c-3"_s));
        QCOMPARE(newSelect->selectedCharacterId(), u"c-1"_s);
    }

    void backFromCreation()
    {
        Root r;
        QVERIFY(r.start());
        QVERIFY(r.toReadyTitle());
        // With a running session: character select.
        QVERIFY(r.startGame());
        r.rest.script("GET", "/api/v1/character-options",
                      ScriptedAnswer::json(200, kCreationOptions));
        // An additional character is created beside a running session, and that session decides
        // where the back button leads.
        r.app->openAdditionalCharacterCreation();
        QVERIFY(waitUntil([&] { return r.app->stage() == AppStage::characterCreate; }));
        r.app->currentPage()
            ->findChild<toolkit::Button *>(u"character-create-back-button"_s)
            ->click();
        QCOMPARE(r.app->stage(), AppStage::characterSelect);
        QVERIFY(!r.app->additionalCharacterCreation());
        QVERIFY(r.app->gameClient());

        // Without one: the title; the account session stays in memory.
        r.app->logout();
        // Logging out has closed the session, and this account has no character to start one with.
        QVERIFY(toFirstCreation(r));
        r.app->returnFromCharacterCreation();
        QCOMPARE(r.app->stage(), AppStage::title);
        // Only the page was left; the account itself is still logged in.
        QVERIFY(r.app->accountSession().has_value());
    }

    void nameCheckNeedsASession()
    {
        Root r;
        QVERIFY(r.start());
        std::optional<ApiResult<bool>> answer;
        // The callback is tied to this object. It must live until the answer has come, and both
        // calls below share it.
        QObject context;
        r.app->checkCharacterName(u"アリア"_s, &context,
                                  [&](const ApiResult<bool> &result) { answer = result; });
        QVERIFY(!answer);  // never inside the call
        QVERIFY(waitUntil([&] { return answer.has_value(); }));
        // With no account logged in the check ends in an error of its own making, since no answer
        // for this path has been scripted yet.
        QVERIFY(!answer->ok());
        QCOMPARE(answer->error().message,
                 u"名前を確認できませんでした。通信状態を確認してください"_s);

        QVERIFY(r.toReadyTitle());
        QVERIFY(toFirstCreation(r));
        r.rest.script("POST", "/api/v1/character-name-check",
                      ScriptedAnswer::json(200, R"({"forbidden":true})"));
        // Emptied before the second question, otherwise the wait would end at once on the old
        // answer.
        answer.reset();
        r.app->checkCharacterName(u"アリア"_s, &context,
                                  [&](const ApiResult<bool> &result) { answer = result; });
        QVERIFY(waitUntil([&] { return answer.has_value(); }));
        // ok() says that the question was answered, and the value true that the name is forbidden.
        QVERIFY(answer->ok() && answer->value());
        QCOMPARE(r.rest.requests().last().body, QByteArray(R"({"name":"アリア"})"));
    }

    void characterSelectNeedsARunningSession()
    {
        Root r;
        QVERIFY(r.start());
        QVERIFY(r.toReadyTitle());
        // Asks for a stage whose condition is not met: there is no game client. The root corrects
        // the stage within the same change and lands on the title.
        VeraduneAppTestAccess::setStage(*r.app, AppStage::characterSelect);
        QCOMPARE(r.app->stage(), AppStage::title);
        QVERIFY(!r.app->additionalCharacterCreation());
    }

    void musicFollowsTheStageAndThePlatform()
    {
        Root r;
        QVERIFY(r.start());
        QVERIFY(r.toReadyTitle());
        r.ticker.flushFrame();
        QCOMPARE(requestedTrack(*r.app), Bgm::assetPath(BgmTrack::opening));

        // The title track plays; out of the foreground it pauses, back in it resumes.
        FakeAudioPlayer *player = nullptr;
        // Several players may exist. The one sought has a recorded call starting with "play ", and
        // the wait goes on until one has.
        QVERIFY(waitUntil([&] {
            for (const auto &candidate : r.platform.audio->players) {
                if (candidate && !candidate->calls.filter(u"play "_s).isEmpty())
                    player = candidate;
            }
            return player != nullptr;
        }));
        // The fake player does not report its start by itself. Until it does, the controller has
        // no playing track that it could pause.
        player->emitStarted();
        QTest::qWait(20);  // the controller takes the start in
        r.platform.lifecycle->setState(platform::AppLifecycleState::Hidden);
        QVERIFY(r.app->backgrounded());
        // The recorded calls go into the failure text, so a missing pause shows what was done
        // instead.
        QVERIFY2(waitUntil([&] { return player->calls.contains(u"pause"_s); }),
                 qPrintable(player->calls.join(u", "_s)));
        r.platform.lifecycle->setState(platform::AppLifecycleState::Resumed);
        QVERIFY(!r.app->backgrounded());
        QVERIFY(waitUntil([&] { return player->calls.contains(u"resume"_s); }));

        r.app->openAccountAuth(false);
        r.ticker.flushFrame();
        QCOMPARE(requestedTrack(*r.app), Bgm::assetPath(BgmTrack::start));
    }

    void volumesLoadAndSave()
    {
        Root r;
        // Stored before start(), because the volumes are read while the root is built.
        r.platform.preferences->values.insert(u"background_music_volume"_s, 0.25);
        r.platform.preferences->values.insert(u"battle_sound_effects_volume"_s, u"loud"_s);
        QVERIFY(r.start());
        QCOMPARE(r.app->music()->volume(), 0.25);
        // The stored value is a text and not a number, so the default of 0.5 is used.
        QCOMPARE(r.app->soundEffects()->volume(), 0.5);

        // Above the range, so 1.7 is cut to 1.0 before it is stored.
        r.app->saveBackgroundMusicVolume(1.7);
        QCOMPARE(r.platform.preferences->values.value(u"background_music_volume"_s).toDouble(),
                 1.0);
        // A NaN would slip through a plain range check, since comparisons with it are false; the
        // default 0.5 is stored in its place.
        r.app->saveBattleSoundEffectsVolume(std::nan(""));
        QCOMPARE(r.platform.preferences->values.value(u"battle_sound_effects_volume"_s).toDouble(),
                 0.5);
        // A store that cannot write changes nothing else.
        r.platform.preferences->writable = false;
        r.app->saveBackgroundMusicVolume(0.1);
        // The new volume applies to the running music even though it could not be written, so it
        // holds at least for this run.
        QCOMPARE(r.app->music()->volume(), 0.1);
    }

    void dataClearAsksThenDownloadsAgain()
    {
        Root r;
        QVERIFY(r.start());
        QVERIFY(r.toReadyTitle());
        r.app->clearAndRedownloadAssetDistribution();
        // The page and the question on top of it.
        QCOMPARE(r.navigator->routes().size(), 2);
        QWidget *dialog = r.navigator->topRoute()->content();
        QCOMPARE(dialog->objectName(), u"data-clear-onboarding-panel"_s);
        // Cancelling changes nothing.
        dialog->findChild<toolkit::Button *>(u"data-clear-cancel"_s)->click();
        // Gives the dialog time to close, so the checks describe the state after the cancel is
        // complete.
        r.ticker.advance(200);
        QVERIFY(r.app->assetSync().ready);
        QVERIFY(r.assets.clears.isEmpty());

        r.app->showAppErrorToast(u"エラー"_s);
        r.app->clearAndRedownloadAssetDistribution();
        r.navigator->topRoute()
            ->content()
            ->findChild<toolkit::Button *>(u"data-clear-confirm"_s)
            ->click();
        r.ticker.advance(200);
        QCOMPARE(r.app->toastText(), std::nullopt);
        // Ready is withdrawn at once, before anything has been deleted, so nothing starts on a
        // cache about to be emptied.
        QVERIFY(!r.app->assetSync().ready);
        QVERIFY(r.app->assetSync().running);
        QCOMPARE(r.refreshes, 1);
        // The clear and the download come strictly one after the other: the second synchronisation
        // appears only once the clear has been answered.
        QVERIFY(waitUntil([&] { return r.assets.clears.size() == 1; }));
        FakeAssets::succeed(r.assets.clears.first());
        // Two, because the list still holds the one from toReadyTitle().
        QVERIFY(waitUntil([&] { return r.assets.syncs.size() == 2; }));
        FakeAssets::succeed(r.assets.syncs.last().promise);
        QVERIFY(waitUntil([&] { return r.app->assetSync().ready; }));
    }

    void accountCallbacksNeedASession()
    {
        Root r;
        QVERIFY(r.start());
        QObject context;
        std::optional<QString> failure;
        r.app->changeAccountPassword(u"old"_s, u"new"_s, &context,
                                     [&](const ApiResult<void> &result) {
                                         // A success is turned into a text too, so an unexpected
                                         // one fails the comparison below instead of the wait.
                                         failure = result.ok() ? u"<ok>"_s : result.error().message;
                                     });
        QVERIFY(waitUntil([&] { return failure.has_value(); }));
        QCOMPARE(*failure, u"ログイン状態を確認できませんでした"_s);
        // Holds with no requests or with version checks only: the password change was refused
        // without asking the server.
        QVERIFY(r.rest.requests().isEmpty() || r.versionChecks() == int(r.rest.requests().size()));
    }

    void passwordChangeRemembersTheNewPassword()
    {
        Root r;
        QVERIFY(r.start());
        QVERIFY(r.toReadyTitle());
        AccountSession session = GameSessionHarness::session();
        session.loginId = u"mina"_s;
        // Mixed case on purpose: the stored address is expected in lower case, while the login id
        // is kept as it is.
        session.email = u"Mina@Example.org"_s;
        QVERIFY(r.startGame(session));
        r.rest.script("POST", "/api/v1/auth/password/change", ScriptedAnswer::json(200, "{}"));
        QObject context;
        bool answered = false;
        r.app->changeAccountPassword(
            u"old-pass"_s, u"new-pass"_s, &context,
            [&](const ApiResult<void> &result) { answered = result.ok(); });
        // The callback comes only after the new login has been stored, so the store has to be
        // answered during the wait.
        QVERIFY(waitUntil([&] {
            r.platform.secureStore->answerAll();
            return answered;
        }));
        QCOMPARE(r.platform.secureStore->entries.value(u"remembered_login_id"_s), u"mina"_s);
        QCOMPARE(r.platform.secureStore->entries.value(u"remembered_login_password"_s),
                 u"new-pass"_s);
        QCOMPARE(r.platform.secureStore->entries.value(u"remembered_login_email"_s),
                 u"mina@example.org"_s);
    }

    void emailChangeFollowsOnlyThisAccountsRememberedLogin_data()
    {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("expected");
        QTest::newRow("this account's address") << u" MINA@example.org "_s << u"new@example.org"_s;
        QTest::newRow("another account's address")
            << u"other@example.org"_s << u"other@example.org"_s;
    }
    void emailChangeFollowsOnlyThisAccountsRememberedLogin()
    {
        QFETCH(QString, remembered);
        QFETCH(QString, expected);
        Root r;
        QVERIFY(r.start());
        QVERIFY(r.toReadyTitle());
        AccountSession session = GameSessionHarness::session();
        session.email = u"mina@example.org"_s;
        QVERIFY(r.startGame(session));
        // Put in after the session has started, so the remembered address is exactly the row's
        // text when the change is completed.
        r.platform.secureStore->entries.insert(u"remembered_login_email"_s, remembered);
        r.rest.script("POST", "/api/v1/auth/email/change/verify",
                      ScriptedAnswer::json(200, "{\"email\":\"New@example.org\"}"));
        QObject context;
        std::optional<QString> address;
        r.app->completeAccountEmailAddressChange(
            u"v-1"_s, u"123456"_s, &context, [&](const ApiResult<QString> &result) {
                address = result.ok() ? result.value() : u"<failed>"_s;
            });
        QVERIFY(waitUntil([&] {
            r.platform.secureStore->answerAll();
            return address.has_value();
        }));
        QCOMPARE(*address, u"New@example.org"_s);
        // The session keeps the server's spelling with the capital N; only the remembered copy is
        // put into lower case.
        QCOMPARE(r.app->accountSession()->email, std::optional(u"New@example.org"_s));
        // A login remembered for another account must survive, or the next start would offer the
        // wrong address.
        QCOMPARE(r.platform.secureStore->entries.value(u"remembered_login_email"_s), expected);
    }

    void titleButtonStates()
    {
        ManualTicker ticker;
        QWidget holder;
        holder.resize(400, 200);
        auto *button = new app::TitleImageButton(u"ログイン"_s, 360, ticker, &holder);
        holder.show();
        QCOMPARE(button->objectName(), u"title-button-ログイン"_s);
        // Only the width is passed in; 360 gives a height of 100.
        QCOMPARE(button->size(), QSize(360, 100));
        int runs = 0;

        // Disabled: a tap does nothing, hovering does not grow it, pressing still shrinks it.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(runs, 0);
        // Sent by hand, since no real pointer enters the widget in a test.
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QCoreApplication::sendEvent(button, &enter);
        QCOMPARE(button->targetScale(), 1.0);
        QTest::mousePress(button, Qt::LeftButton);
        // The target changes with the press itself; currentScale() gets there only after the
        // ticker has run for kButtonScaleMs.
        QCOMPARE(button->targetScale(), theme::title::kPressedScale);
        ticker.advance(theme::title::kButtonScaleMs);
        QCOMPARE(button->currentScale(), theme::title::kPressedScale);
        QTest::mouseRelease(button, Qt::LeftButton);
        QCOMPARE(runs, 0);

        // Enabled: hovering grows it and a tap runs the action.
        button->setAction([&] { ++runs; });
        // The pointer is still over the button from the enter event, so giving it an action makes
        // it grow at once without a new event.
        QCOMPARE(button->targetScale(), theme::title::kHoverScale);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(runs, 1);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
        // Leaving takes the size back to normal although the action is still set.
        QCOMPARE(button->targetScale(), 1.0);
    }

    // Pictures of each page for checking by eye (test-output/root-*.png).
    void pictures()
    {
        Root r;
        QVERIFY(r.start());
        const auto save = [&](const QString &name) {
            // Runs past the cross-fade between stages with 200 ms to spare, so no picture shows
            // two pages mixed.
            r.ticker.advance(VeraduneApp::kStageFadeMs + 200);
            QVERIFY(!grabWidgetToPng(r.window, u"root-"_s + name).isEmpty());
        };
        // Early enough to be within the splash. The 1500 ms after it, with the step in save(),
        // lead on to the title and its first synchronisation.
        r.ticker.advance(1200);
        QVERIFY(!grabWidgetToPng(r.window, u"root-splash"_s).isEmpty());
        r.ticker.advance(1500);
        save(u"title-checking"_s);
        r.assets.syncs.first().progress({640, 1000});
        save(u"title-downloading"_s);
        FakeAssets::fail(r.assets.syncs.first().promise, AssetDistributionException(u"x"_s));
        QVERIFY(waitUntil([&] { return r.app->assetSync().error.has_value(); }));
        save(u"title-retry"_s);
        r.app->prepareAssetDistribution(true);
        QVERIFY(waitUntil([&] { return r.assets.syncs.size() == 2; }));
        FakeAssets::succeed(r.assets.syncs.last().promise);
        QVERIFY(waitUntil([&] { return r.app->assetSync().ready; }));
        save(u"title-actions"_s);
        // Out of the foreground the start fails, which is the simplest way to get the inline error
        // under the buttons.
        r.platform.lifecycle->setState(platform::AppLifecycleState::Hidden);
        QVERIFY(r.startGame());
        r.app->showAppErrorToast(u"ゲームデータの読み込みに失敗しました"_s);
        save(u"title-inline-error-and-toast"_s);
        r.app->clearAndRedownloadAssetDistribution();
        save(u"data-clear-dialog"_s);
        // Takes the data clear dialog away again, so it does not cover the pages drawn after it.
        r.navigator->pop(false);
        VeraduneAppTestAccess::setStage(*r.app, AppStage::loading);
        save(u"loading"_s);
        VeraduneAppTestAccess::setStage(*r.app, AppStage::accountAuth);
        save(u"stand-in"_s);
    }
};

QTEST_MAIN(TestVeraduneApp)
#include "tst_veradune_app.moc"
