// The binding of live views to the session: which events refresh which dialog, once per frame
// turn, at once when shown, and never after the dialog has closed.

#include "features/home/kit/dialog_context.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/session_binding.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/world/resource_entry_dialog.h"
#include "features/home/world/travel_dialogs.h"
#include "services/assets/built_in_assets.h"
#include "support/game_screen_fixture.h"
#include "toolkit/navigator.h"

#include <QTest>

using namespace home;
using namespace Qt::StringLiterals;

namespace {

const QString kChestRoom = u"sl-chest"_s;

Json chestJson(qint64 remaining = 1)
{
    return {{"id", "ch-1"},
            {"name", "古びた宝箱"},
            {"unlocking_skill_id", "lockpick"},
            {"unlocking_skill_name", "開錠"},
            {"unlocking_skill_level", 1},
            {"remaining_quantity", remaining},
            {"available", true}};
}

// The events of the table, each fed once: the domains they raise are in the comments.
void feedEvent(GameScreenFixture &f, const QString &event)
{
    if (event == u"presence") {  // members
        f.feed(u"presence.updated"_s, {{"members", Json::array()}},
               subLocationScope(kChestRoom, u"harbor"_s));
    } else if (event == u"chat line") {  // chat
        f.feedChatLine(u"こんにちは"_s);
    } else if (event == u"inventory") {  // inventory
        f.feedInventory(
            Json::array({GameScreenFixture::sampleItem(u"i-1"_s, u"herb"_s, u"material"_s)}));
    } else if (event == u"character") {  // character
        f.feedCharacter({{"cp", 40}});
    } else if (event == u"chest") {  // world
        f.feed(u"chest.updated"_s, chestJson(0), subLocationScope(kChestRoom, u"harbor"_s));
    } else if (event == u"connection") {  // connection
        f.feedConnected();
    }
}

// The dialog of the table, opened over the game screen.
QWidget *openDialog(GameScreenFixture &f, const QString &dialog)
{
    if (dialog == u"location selector") {
        showLocationSelector(f.dialogs());
    } else if (dialog == u"sub-location selector") {
        showSubLocationSelector(f.dialogs());
    }
    // The resource entry dialog opens by itself after a frame, once per visit.
    f.flushFrame();
    return f.topContent();
}

int refreshesOf(QWidget *dialog)
{
    const SessionBinding *binding = SessionBinding::of(dialog);
    return binding != nullptr ? binding->refreshCount() : -1;
}

}  // namespace

class tst_SessionBinding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        BuiltInAssets::setBaseDirectory(QStringLiteral(VERADUNE_SOURCE_ASSETS_BASE));
    }

    void eventsRefreshTheDialogsThatShowThem_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("refreshed");

        const QString entry = u"resource entry"_s;
        const QString map = u"location selector"_s;
        // Neither shows the members, the chat or the inventory.
        for (const QString &dialog : {entry, map}) {
            for (const char *event : {"presence", "chat line", "inventory"}) {
                QTest::addRow("%s, %s", qPrintable(dialog), event)
                    << dialog << QString::fromUtf8(event) << false;
            }
        }
        // The entry dialog shows the point (world) and the character's levels and tools.
        QTest::newRow("resource entry, chest") << entry << u"chest"_s << true;
        QTest::newRow("resource entry, character") << entry << u"character"_s << true;
        QTest::newRow("resource entry, connection") << entry << u"connection"_s << false;
        // The map shows the locations (world) and whether travel is possible (connection).
        QTest::newRow("location selector, chest") << map << u"chest"_s << true;
        QTest::newRow("location selector, character") << map << u"character"_s << false;
        QTest::newRow("location selector, connection") << map << u"connection"_s << true;
        // The sub-location selector shows the targets as they stood when it opened: it is
        // bound to nothing.
        for (const char *event :
             {"presence", "chat line", "inventory", "character", "chest", "connection"}) {
            QTest::addRow("sub-location selector, %s", event)
                << u"sub-location selector"_s << QString::fromUtf8(event) << false;
        }
    }

    void eventsRefreshTheDialogsThatShowThem()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, event);
        QFETCH(bool, refreshed);

        GameScreenFixture f;
        f.feedLocation();
        f.feedCharacter({{"unlocking_skills", {{{"id", "lockpick"}, {"level", 1}}}}});
        f.enterSubLocation(kChestRoom, u"resource"_s, {{"chest", chestJson()}});
        f.open();
        QWidget *view = openDialog(f, dialog);
        QVERIFY(view);
        const int before = refreshesOf(view);
        QVERIFY(before >= 1);

        feedEvent(f, event);
        // Nothing runs within the notification: the refresh waits for the frame.
        QCOMPARE(refreshesOf(view), before);
        f.flushFrame();
        QCOMPARE(refreshesOf(view), before + (refreshed ? 1 : 0));
    }

    void manyChangesOfOneTurnRefreshOnce()
    {
        GameScreenFixture f;
        f.feedLocation();
        f.open();
        showLocationSelector(f.dialogs());
        QWidget *map = f.topContent();
        const int before = refreshesOf(map);
        f.feedConnected();
        f.feedLocation(u"harbor"_s);
        f.feedLocation(u"harbor"_s);
        f.flushFrame();
        QCOMPARE(refreshesOf(map), before + 1);
        // A frame without a change refreshes nothing.
        f.flushFrame();
        QCOMPARE(refreshesOf(map), before + 1);
    }

    void aClosedDialogIsNotRefreshed()
    {
        GameScreenFixture f;
        f.feedLocation();
        f.open();
        showLocationSelector(f.dialogs());
        QPointer<QWidget> map = f.topContent();
        QPointer<SessionBinding> binding = SessionBinding::of(map);
        const int before = binding->refreshCount();
        removeGameDialogRoute(map);
        f.feedConnected();
        f.flushFrame();
        // Hidden at once, gone once the deferred deletes ran; never refreshed in between.
        QVERIFY(!binding || binding->refreshCount() == before);
        f.topContent();
        QVERIFY(!map);
        f.feedLocation();
        f.flushFrame();
    }

    void aHiddenViewCatchesUpWhenShown()
    {
        GameScreenFixture f;
        QWidget view;
        int refreshes = 0;
        SessionBinding::bind(&view, f.client(), f.ticker, {GameDomain::inventory},
                             [&refreshes] { ++refreshes; });
        // Bound: refreshed once, before it is ever shown.
        QCOMPARE(refreshes, 1);
        f.feedInventory(Json::array());
        f.flushFrame();
        QCOMPARE(refreshes, 1);
        view.show();
        QCOMPARE(refreshes, 2);
        // Shown again with nothing new: no refresh.
        view.hide();
        view.show();
        QCOMPARE(refreshes, 2);
        // refreshNow runs whatever moved.
        SessionBinding::of(&view)->refreshNow();
        QCOMPARE(refreshes, 3);
    }

    void theBindingEndsWithItsView()
    {
        GameScreenFixture f;
        int refreshes = 0;
        auto *view = new QWidget;
        view->show();
        SessionBinding::bind(view, f.client(), f.ticker, {GameDomain::inventory},
                             [&refreshes] { ++refreshes; });
        f.feedInventory(Json::array());
        delete view;
        f.flushFrame();
        QCOMPARE(refreshes, 1);
    }

    void theCharacterAtOpeningStandsInWhileTheClientHasNone()
    {
        GameScreenFixture f;
        f.feedCharacter({{"name", "ミナ"}});
        const CharacterAtOpening character(f.client());
        f.feedCharacter({{"name", "ユウ"}});
        QCOMPARE(character.current(f.client())->name, u"ユウ"_s);
        // A session without a character (after a reconnection): the captured one.
        GameScreenFixture other;
        QCOMPARE(character.current(other.client())->name, u"ミナ"_s);
    }
};

QTEST_MAIN(tst_SessionBinding)
#include "tst_session_binding.moc"
