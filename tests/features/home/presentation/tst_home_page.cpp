// The game screen's life cycle: the steps of every change notification in their fixed order,
// the markers seeded at start-up, the message toast, the scene fade, and teardown.

#include "features/home/kit/dialog_kit.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "services/assets/built_in_assets.h"
#include "support/fed_game_client.h"
#include "support/game_screen_fixture.h"
#include "support/game_session_harness.h"
#include "support/manual_ticker.h"
#include "toolkit/navigator.h"

#include <QApplication>
#include <QTest>

using namespace home;
using namespace Qt::StringLiterals;

namespace {

// Also spelled out in battleJson and in the expected scene keys, so a change here has to be made
// there too.
const QString kWolf = QStringLiteral("sl-wolf");

// Only the damage varies, and it is part of the key the page remembers an action by: action(7)
// gives a key that begins "b-1|character|p-1|slash|monster|m-1|7|".
Json action(qint64 damage)
{
    return {{"battle_id", "b-1"},       {"actor_type", "character"}, {"actor_id", "p-1"},
            {"actor_name", "ミナ"},     {"action_id", "slash"},      {"action_name", "斬撃"},
            {"target_type", "monster"}, {"target_id", "m-1"},        {"damage", damage}};
}

// The log already holds one action with damage 3, a value no test sends as a live action, so a key
// built from the log can be told from one built from a battle.action frame.
Json battleJson(const char *status = "active", qint64 enemyCp = 60)
{
    return {{"battle_id", "b-1"},    {"sub_location_id", "sl-wolf"},
            {"target_id", "t-wolf"}, {"enemy_name", "灰色オオカミ"},
            {"enemy_cp", enemyCp},   {"enemy_max_cp", 60},
            {"status", status},      {"action_log", {action(3)}}};
}

// Shorthand over the shared screen fixture. What is fed before open() is the state the page starts
// from; what is fed afterwards reaches it as a notification.
struct Fixture : GameScreenFixture
{
    // With lendClient false the page gets no client and has to make its own.
    HomePage &open(bool lendClient = true) { return GameScreenFixture::open({}, lendClient); }
    void enterHarbor() { feedLocation(); }
    void enter(const QString &subLocation, const QString &activity = QStringLiteral("resource"))
    {
        enterSubLocation(subLocation, activity);
    }
    void leave(const QString &subLocation) { leaveSubLocation(subLocation); }

    // The toast on the screen, "-" for none.
    QString toast()
    {
        // A widget given up with deleteLater stays a child of the overlay until its DeferredDelete
        // event is handled. No event loop runs between the steps of a test, so the events are
        // delivered here, or a dismissed toast could still be found.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (auto *view : navigator.overlay()->findChildren<ClientToastView *>()) {
            if (view->isVisible()) {
                return view->message();
            }
        }
        return QStringLiteral("-");
    }
};

}  // namespace

class tst_HomePage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The path comes from a macro that has to expand to a string literal at build time. Qt
        // Test runs this once, before the first test.
        BuiltInAssets::setBaseDirectory(QStringLiteral(VERADUNE_SOURCE_ASSETS_BASE));
    }

    void everyNotificationRunsTheStepsInTheirFixedOrder()
    {
        Fixture f;
        f.open();
        QStringList steps;
        // Set after open(), so that nothing from the opening is recorded. The view does not own
        // its text, hence the copy into a string.
        f.state().setStepObserver([&steps](QStringView step) { steps << step.toString(); });
        f.fed.client.showError(QStringLiteral("所持金が不足しています"));
        // The whole list is compared, so one error must cause exactly one pass of sixteen steps.
        // The battle steps run as well, although no battle exists.
        QCOMPARE(steps, (QStringList{u"syncBattleActionEffect"_s, u"syncBattleMusicPresentation"_s,
                                     u"syncBattleDurationTimer"_s, u"syncSceneTransition"_s,
                                     u"syncSceneMessageState"_s, u"scheduleBazaarProceedsDialog"_s,
                                     u"maybeReturnToQuestBoardAfterAccept"_s, u"syncBattleFlash"_s,
                                     u"syncBattleSoundEffects"_s, u"syncChestTrapFeedback"_s,
                                     u"syncNonCombatAbilityFeedback"_s, u"syncDeathFlash"_s,
                                     u"trackConnection"_s, u"handleMessage"_s,
                                     u"maybeShowStartupAnnouncementToast"_s, u"requestRebuild"_s}));
    }

    void startUpSeedsTheMarkersFromTheClient()
    {
        Fixture f;
        f.enterHarbor();
        f.enter(kWolf, QStringLiteral("battle"));
        // The battle state comes first and the two hits follow, all before open(), so the page
        // finds them as history and not as news.
        f.fed.feedFrame(
            eventFrame(QStringLiteral("battle.state"), battleJson(), subLocationScope(kWolf)));
        f.fed.feedFrame(
            eventFrame(QStringLiteral("battle.action"), action(12), subLocationScope(kWolf)));
        f.fed.feedFrame(
            eventFrame(QStringLiteral("battle.action"), action(7), subLocationScope(kWolf)));
        const GameClient &client = f.fed.client;
        // Only the two battle.action frames count; the action inside the state's log does not.
        QCOMPARE(client.battleActionCounter(), 2);
        // Raised before the page exists, so that the client's message counter is already ahead of
        // the page's when it opens.
        f.fed.client.showError(QStringLiteral("held"));
        f.open();
        const HomePageState::Markers markers = f.state().markers();
        const std::optional<QString> key =
            HomePageState::battleActionKey(client.lastBattleAction());
        // The key has more after the damage, which is left open here. The 7 shows that the latest
        // hit was taken, not the 12 or the 3 from the log.
        QVERIFY(key && key->startsWith(QStringLiteral("b-1|character|p-1|slash|monster|m-1|7|")));
        // Flash, sound and effect each keep their own marker. All three must start at the latest
        // action, or the first notification would replay an old hit.
        QCOMPARE(markers.lastFlashedBattleActionKey, key);
        QCOMPARE(markers.lastSoundedBattleActionKey, key);
        QCOMPARE(markers.lastEffectBattleActionKey, key);
        QCOMPARE(markers.lastSoundBattleActionCounter, 2);
        QCOMPARE(markers.lastEffectBattleActionCounter, 2);
        QCOMPARE(markers.lastEffectBattleCompletedCounter, client.battleCompletedCounter());
        QCOMPARE(markers.lastVictorySoundKey, std::nullopt);  // the battle is still active
        QCOMPARE(markers.lastChestTrapCounter, client.chestTrapCounter());
        QCOMPARE(markers.lastNonCombatAbilityCounter, client.abilityUsedCounter());
        QCOMPARE(markers.lastBazaarProceedsCounter, client.bazaarProceedsCounter());
        // The message counter is not seeded: the held message shows with the first notification.
        QCOMPARE(f.state().lastShownMessageCounter(), 0);
        QCOMPARE(f.toast(), QStringLiteral("-"));
        // Any notification would do here. It makes the page compare its counter, still 0, with the
        // client's, and so show the held message.
        f.fed.feedFrame(
            eventFrame(QStringLiteral("battle.action"), action(7), subLocationScope(kWolf)));
        QCOMPARE(f.toast(), QStringLiteral("held"));
        // The first scene did not fade.
        QCOMPARE(f.state().lastSceneTransitionKey(), QStringLiteral("harbor|sl-wolf|b-1|active"));
        // A fade starts at 1.0 and the ticker has not moved, so 0.0 means that none was started.
        QCOMPARE(f.state().sceneTransitionController()->value(), 0.0);
    }

    void victoryKeyOnceTheLastHitHasLanded()
    {
        Fixture f;
        f.enterHarbor();
        f.enter(kWolf, QStringLiteral("battle"));
        // The battle is already won when the page opens. Its key is the battle id and the status,
        // where an active battle leaves the marker empty.
        f.fed.feedFrame(eventFrame(QStringLiteral("battle.state"), battleJson("victory", 0),
                                   subLocationScope(kWolf)));
        f.open();
        QCOMPARE(f.state().markers().lastVictorySoundKey, QStringLiteral("b-1|victory"));
    }

    void messages()
    {
        Fixture f;
        f.open();
        f.fed.client.showError(QStringLiteral("一つ目"));
        QCOMPARE(f.toast(), QStringLiteral("一つ目"));
        // The page takes over the client's counter once it has shown a message, so the same
        // message is not shown again by the next notification.
        QCOMPARE(f.state().lastShownMessageCounter(), f.fed.client.messageCounter());

        // The counter moves but the client holds no message: the toast goes at once.
        f.fed.client.selectChatChannel(ChatChannel::location);
        QVERIFY(!f.fed.client.lastError());
        QCOMPARE(f.toast(), QStringLiteral("-"));

        // During a travel only the newest is held, with its own severity.
        f.state().setLocationTravelling(true);
        // Two messages arrive while travelling. The second replaces the first, so the held text
        // must equal the client's current one, and the severity must be that of the same message.
        f.fed.client.showError(QStringLiteral("所持金が不足しています"));
        f.fed.feed(QStringLiteral("chest.cancelled"), {{"message", "宝箱が消えました"}});
        QCOMPARE(f.toast(), QStringLiteral("-"));
        QCOMPARE(f.state().deferredMessage(), f.fed.client.lastError());
        QCOMPARE(f.state().deferredMessageSeverity(), f.fed.client.messageSeverity());
        // A notification without a message drops the held one.
        f.fed.client.selectChatChannel(ChatChannel::location);
        QCOMPARE(f.state().deferredMessage(), std::nullopt);
    }

    // A key has four parts: location, sub-location, battle id and battle status, each empty when
    // there is none. A row gives two keys and the answers expected from both checks.
    void transitionKeys_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("subLocationExit");
        QTest::addColumn<bool>("sameBattle");
        // Both battle ids are empty here, and that does not count as the same battle.
        QTest::newRow("leaving a sub-location")
            << u"harbor|sl-herb||"_s << u"harbor|||"_s << true << false;
        QTest::newRow("entering a sub-location")
            << u"harbor|||"_s << u"harbor|sl-herb||"_s << false << false;
        QTest::newRow("another location") << u"harbor|||"_s << u"field|||"_s << false << false;
        QTest::newRow("status within one battle")
            << u"harbor|sl-wolf|b-1|active"_s << u"harbor|sl-wolf|b-1|victory"_s << false << true;
        // Not an exit, because the sub-location stays; it is the sub-location becoming empty that
        // makes one, as in the next row.
        QTest::newRow("the battle disappears in its room")
            << u"harbor|sl-wolf|b-1|victory"_s << u"harbor|sl-wolf||"_s << false << false;
        QTest::newRow("the battle and its room go together")
            << u"harbor|sl-wolf|b-1|victory"_s << u"harbor|||"_s << true << false;
        QTest::newRow("a battle starts")
            << u"harbor|sl-wolf||"_s << u"harbor|sl-wolf|b-1|active"_s << false << false;
        // Split at the bar, the first two parts alone would look like an exit from "sl" to
        // nothing. A key without four parts must be refused.
        QTest::newRow("not four parts") << u"harbor|sl"_s << u"harbor|||"_s << false << false;
    }

    void transitionKeys()
    {
        QFETCH(QString, previous);
        QFETCH(QString, next);
        QFETCH(bool, subLocationExit);
        QFETCH(bool, sameBattle);
        QCOMPARE(HomePageState::isSubLocationExitTransition(previous, next), subLocationExit);
        QCOMPARE(HomePageState::isSameBattleTransition(previous, next), sameBattle);
    }

    void sceneChangesFadeExceptLeavingASubLocation()
    {
        Fixture f;
        // Fed before open(), so the page starts at "harbor|||" and entering the sub-location is
        // its first change of scene.
        f.enterHarbor();
        f.open();
        toolkit::Animator *fade = f.state().sceneTransitionController();
        QCOMPARE(fade->value(), 0.0);
        f.enter(QStringLiteral("sl-herb"));
        QCOMPARE(f.state().lastSceneTransitionKey(), QStringLiteral("harbor|sl-herb||"));
        // The fade jumps to 1.0 at the change and runs backwards to 0.0, so 0.0 is the resting
        // value.
        QCOMPARE(fade->value(), 1.0);
        QCOMPARE(fade->status(), toolkit::Animator::Status::Reverse);
        f.ticker.advance(100);
        QVERIFY(fade->value() > 0.0 && fade->value() < 1.0);
        f.ticker.advance(100);
        QCOMPARE(fade->value(), 0.0);
        f.leave(QStringLiteral("sl-herb"));
        QCOMPARE(f.state().lastSceneTransitionKey(), QStringLiteral("harbor|||"));
        // A started fade would stand at 1.0 now, as it did on entering.
        QCOMPARE(fade->value(), 0.0);
        QVERIFY(!fade->isAnimating());
    }

    void teardownLeavesALentClientOpenAndNoToast()
    {
        Fixture f;
        f.open();
        f.fed.client.showError(QStringLiteral("表示中"));
        QCOMPARE(f.toast(), QStringLiteral("表示中"));
        delete f.page;
        // The toast sits in the navigator's overlay and not inside the page, so the page has to
        // take it down when it goes.
        QCOMPARE(f.toast(), QStringLiteral("-"));
        QVERIFY(!f.fed.client.isDisposed());
        // The client goes on notifying without a listener from the gone page.
        f.fed.client.showError(QStringLiteral("後"));
        // Moves time on after the page is gone, so that a timer it left behind would get its
        // chance to run.
        f.ticker.advance(7000);
        QCOMPARE(f.toast(), QStringLiteral("-"));
    }

    void withoutAClientThePageMakesItsOwnAndNeverStartsIt()
    {
        Fixture f;
        HomePage &page = f.open(false);
        QVERIFY(page.state().ownsClient());
        QVERIFY(&page.state().client() != &f.fed.client);
        QVERIFY(!page.state().client().isStarted());
        // Its own client has no location yet, so all four parts of the key are empty.
        QCOMPARE(page.state().currentSceneTransitionKey(), QStringLiteral("|||"));
        delete f.page;
    }

    void aRefreshSkipsTheDomainsItHasShown()
    {
        FedClient fed;
        ShownRevisions shown;
        // A domain that was never taken counts as changed, even though nothing has been fed. The
        // call also records the current revisions, so the same question right after it answers no.
        QVERIFY(shown.takeChanged(fed.client, {GameDomain::inventory, GameDomain::chat}));
        QVERIFY(!shown.takeChanged(fed.client, {GameDomain::inventory, GameDomain::chat}));
        fed.feed(QStringLiteral("inventory.state"), {{"items", Json::array()}});
        // Asking about chat alone must not use up the inventory change, which the next line still
        // finds.
        QVERIFY(!shown.takeChanged(fed.client, {GameDomain::chat}));
        QVERIFY(shown.takeChanged(fed.client, {GameDomain::inventory}));
        // Forgets what was shown, so chat counts as changed again without new data.
        shown.reset();
        QVERIFY(shown.takeChanged(fed.client, {GameDomain::chat}));
    }

    void theGroupsStepsRunInTheirPlaces()
    {
        GameScreenFixture f;
        f.open();
        OpenerTable &openers = f.state().openers();
        QStringList ran;
        f.state().setStepObserver([&ran](QStringView step) { ran << step.toString(); });
        // Each slot writes to the same list as the step observer, so the list shows where in the
        // pass an entry runs. The slots are filled after open(), so the page must look them up at
        // the time of the call.
        for (auto [slot, name] :
             {std::pair{&openers.scheduleBazaarProceedsDialog, "bazaar proceeds"},
              std::pair{&openers.maybeReturnToQuestBoardAfterAccept, "quest board"},
              std::pair{&openers.syncNonCombatAbilityFeedback, "ability feedback"},
              std::pair{&openers.maybeShowStartupAnnouncementToast, "announcement toast"}}) {
            slot->set([&ran, name] { ran << u"= "_s + QString::fromUtf8(name); });
        }
        f.client().showError(u"所持金が不足しています"_s);
        // Five steps come first, at 0 to 4. The bazaar step is at 5, the output of its entry at 6
        // and the name of the next step at 7.
        QCOMPARE(ran.mid(5, 3),
                 (QStringList{u"scheduleBazaarProceedsDialog"_s, u"= bazaar proceeds"_s,
                              u"maybeReturnToQuestBoardAfterAccept"_s}));
        // This also fails when both are missing, since indexOf then gives -1 on the left and 0 on
        // the right.
        QVERIFY(ran.indexOf(u"= ability feedback"_s)
                == ran.indexOf(u"syncNonCombatAbilityFeedback"_s) + 1);
        QVERIFY(ran.indexOf(u"= announcement toast"_s) > ran.indexOf(u"handleMessage"_s));
        QCOMPARE(ran.last(), u"requestRebuild"_s);
    }

    void theOpenerTableReachesADialogOfAnotherGroup()
    {
        GameScreenFixture f;
        f.feedLocation();
        f.open();
        DialogContext &context = f.dialogs();
        // An entry no group has filled does nothing.
        const Opener<> unfilled;
        QVERIFY(!unfilled.isSet());
        unfilled();
        QCOMPARE(f.topContent(), f.page.data());

        // The page's own entries are filled: the map of the world group.
        context.openers().showLocationSelector();
        // A guarded pointer, which turns null if the map is destroyed; the check further down uses
        // that to show that the shop did not replace it.
        QPointer<QWidget> map = f.topContent();
        QCOMPARE(map->objectName(), u"location-selector"_s);

        // A group fills its entry; a dialog of another group calls it through its context.
        context.openers().showShopDialog.set([&context] {
            auto *shop = new FramedDialog(new DialogHeading(u"ショップ"_s, QString()), new QWidget);
            shop->setObjectName(u"shop-dialog"_s);
            context.showDialog(shop);
        });
        context.openers().showShopDialog();
        QCOMPARE(f.topContent()->objectName(), u"shop-dialog"_s);
        // It opened above the map, which stays open beneath it.
        QVERIFY(map && toolkit::Route::of(map)->isActive());
        // The page, the map and the shop.
        QCOMPARE(f.navigator.routes().size(), 3);
        removeGameDialogRoute(f.topContent());
        QCOMPARE(f.topContent(), map.data());
    }

    // Uses a session harness in place of the fed client, because here the connection itself has to
    // change.
    void reconnectionsAreTracked()
    {
        GameSessionHarness h;
        QVERIFY(h.setUp());
        ManualTicker ticker;
        toolkit::Navigator navigator(ticker);
        // The context holds plain pointers. The harness, the ticker and the navigator are declared
        // before the page, so they are destroyed after it.
        ScreenContext context{
            .ticker = &ticker, .navigator = &navigator, .gameClient = h.client.get()};
        HomePage page(context, {});
        // The page is built before the client connects, so the flag can only turn true through a
        // later notification.
        QVERIFY(!page.state().wasConnected());
        QVERIFY(h.connect());
        QVERIFY(page.state().wasConnected());
    }
};

QTEST_MAIN(tst_HomePage)
#include "tst_home_page.moc"
