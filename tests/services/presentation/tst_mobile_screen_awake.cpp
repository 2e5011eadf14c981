/*
 * Checks that the controller asks the display to stay awake while the app is resumed and to let go
 * when it leaves that state, and that a controller built without the enabling argument asks for
 * nothing. The fake blocker lists each request as true or false, and the future from update() is
 * settled before that list is read.
 */
#include "services/presentation/mobile_screen_awake.h"
#include "support/fake_platform.h"
#include "support/future_outcome.h"

#include <QTest>

using platform::AppLifecycleState;
using States = QList<std::optional<AppLifecycleState>>;

// Lets a list of states travel through a QtTest data column.
Q_DECLARE_METATYPE(States)

class TestMobileScreenAwake : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void disabledNeverTouchesTheDisplay_data()
    {
        QTest::addColumn<States>("states");
        QTest::newRow("unknown, then resumed") << States{std::nullopt, AppLifecycleState::Resumed};
        QTest::newRow("through the background") << States{
            AppLifecycleState::Resumed,  AppLifecycleState::Hidden,  AppLifecycleState::Paused,
            AppLifecycleState::Inactive, AppLifecycleState::Resumed, AppLifecycleState::Detached};
    }

    void disabledNeverTouchesTheDisplay()
    {
        QFETCH(States, states);
        FakeDisplaySleepBlocker blocker;
        {
            MobileScreenAwakeController controller(&blocker);
            QVERIFY(!controller.isEnabled());
            QFuture<void> chain;
            for (const auto &state : states) {
                chain = controller.update(state);
            }
            controller.dispose();
            QVERIFY(settle(chain));
        }
        // The controller is destroyed by now, so a request made by its destructor or still queued
        // would show up too.
        QCoreApplication::processEvents();
        QCOMPARE(blocker.requests, QList<bool>());
    }

    // The enabled form, which this client does not use: changes only, in call order, a
    // failed call does not stop the ones behind it, and nothing after dispose().
    void enabledAppliesChangesInOrder()
    {
        FakeDisplaySleepBlocker blocker;
        blocker.answers = {false};  // the first call fails
        MobileScreenAwakeController controller(&blocker, true);
        controller.update(std::nullopt);
        controller.update(AppLifecycleState::Resumed);
        controller.update(AppLifecycleState::Inactive);
        QFuture<void> chain = controller.update(AppLifecycleState::Hidden);
        QVERIFY(blocker.requests.isEmpty());  // the calls run on later turns
        QVERIFY(settle(chain));
        // Four updates, two requests: the unknown state asks for nothing, Resumed gives true,
        // Inactive false, and Hidden changes nothing.
        QCOMPARE(blocker.requests, (QList<bool>{true, false}));

        controller.update(AppLifecycleState::Resumed);
        controller.dispose();
        chain = controller.update(AppLifecycleState::Resumed);
        QVERIFY(settle(chain));
        // Resumed adds true and dispose() adds the releasing false; the update after it adds
        // nothing, yet its future still settles.
        QCOMPARE(blocker.requests, (QList<bool>{true, false, true, false}));
    }
};

QTEST_MAIN(TestMobileScreenAwake)
#include "tst_mobile_screen_awake.moc"
