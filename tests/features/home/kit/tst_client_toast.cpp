// The client toast: one at a time, 6 s of life, a replacement 120 ms after the old one
// vanished, clears, colours by severity and at most two lines.

#include "features/home/kit/client_toast.h"
#include "support/manual_ticker.h"
#include "toolkit/navigator.h"
#include "toolkit/text_label.h"

#include <QApplication>
#include <QTest>

#include <algorithm>

using namespace home;
using namespace Qt::StringLiterals;

namespace {

// A toast on a real navigator, driven by a clock that moves when the test says so. Members are
// destroyed in reverse order, so the toast goes before the overlay, owner and ticker it was built
// with; keep it declared after them. Its callbacks capture this, so a Fixture must stay where it
// was created.
struct Fixture
{
    ManualTicker ticker;
    toolkit::Navigator navigator{ticker};
    QObject owner;
    // Stands for the screen still being there. The toast reads it through a callback, so a change
    // made after show() still counts.
    bool mounted = true;
    ClientToast toast{ticker, &owner, [this] { return navigator.overlay(); },
                      [this] { return mounted; }};
    // The time in ms that advanceTo() has reached so far.
    qint64 now = 0;

    Fixture()
    {
        // The size matters to lookBySeverity(), which measures the toast against the right edge at
        // 1280. The navigator has to be shown as well, since isVisible() in shown() is false below
        // a hidden parent.
        navigator.resize(1280, 720);
        navigator.show();
    }

    // Turns a point in time into the distance the ticker needs. A time already reached is ignored,
    // so several steps of a script may share a millisecond.
    void advanceTo(qint64 time)
    {
        if (time > now) {
            ticker.advance(time - now, 1);
            now = time;
        }
    }

    // The text of the toast on the overlay, "-" for none.
    QString shown()
    {
        // No event loop runs between the steps, so views released with deleteLater() would linger.
        // Delivering the deferred deletions here keeps them out of the search.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList texts;
        for (auto *view : navigator.overlay()->findChildren<ClientToastView *>()) {
            if (view->isVisible()) {
                texts << view->message();
            }
        }
        // Two toasts at once would come out as "A,B" and match no expectation, which is how the
        // rule of one at a time is checked.
        return texts.isEmpty() ? QStringLiteral("-") : texts.join(u',');
    }
};

}  // namespace

// Each timed script starts from a fresh Fixture, so its times count from 0.
class tst_ClientToast : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The checks sit on both sides of a limit, one at the last millisecond before a change and one
    // at the change itself.
    void timing_data()
    {
        QTest::addColumn<QStringList>("events");  // "<ms>:show:<text>" or "<ms>:clear"
        QTest::addColumn<QStringList>("checks");  // "<ms>:<shown text or ->"

        QTest::newRow("one message lives 6 s")
            << QStringList{u"0:show:A"_s} << QStringList{u"0:A"_s, u"5999:A"_s, u"6000:-"_s};
        // A goes as soon as B arrives at 2000. B follows at 2000 + 120 = 2120 and lives until 2120
        // + 6000 = 8120, so its life starts when it appears and not when it was asked for.
        QTest::newRow("a second message 2 s later: 120 ms of nothing, then 6 s") << QStringList{
            u"0:show:A"_s, u"2000:show:B"_s} << QStringList{u"1999:A"_s, u"2000:-"_s, u"2119:-"_s,
                                                            u"2120:B"_s, u"8119:B"_s, u"8120:-"_s};
        // At 1050 A is already gone and B is still waiting, so C has nothing to replace and needs
        // no pause. The check at 1130 lies past 1120, when B would have come up; C ends at 1050 +
        // 6000 = 7050.
        QTest::newRow("a third within the delay is shown at once, the second never")
            << QStringList{u"0:show:A"_s, u"1000:show:B"_s, u"1050:show:C"_s}
            << QStringList{u"1000:-"_s, u"1050:C"_s, u"1130:C"_s, u"7049:C"_s, u"7050:-"_s};
        // The clear has to cancel the waiting B as well. 1200 lies after its planned start at
        // 1120, and 8000 after the end it would have had at 7120.
        QTest::newRow("a clear during the delay: nothing")
            << QStringList{u"0:show:A"_s, u"1000:show:B"_s, u"1060:clear"_s}
            << QStringList{u"1060:-"_s, u"1200:-"_s, u"8000:-"_s};
        // A's six seconds would run out at 6000, while B is showing. B has to last from 5120 to
        // 11120.
        QTest::newRow("the old lifetime does not end the new toast")
            << QStringList{u"0:show:A"_s, u"5000:show:B"_s}
            << QStringList{u"5120:B"_s, u"6000:B"_s, u"11119:B"_s, u"11120:-"_s};
    }

    // Merges events and checks into one list ordered by time and plays it on a single Fixture.
    void timing()
    {
        QFETCH(QStringList, events);
        QFETCH(QStringList, checks);
        struct Step
        {
            qint64 time;
            int order;  // events before checks at the same time
            QString what;
        };
        QList<Step> steps;
        for (const QString &event : events) {
            // The first field is the time; section(u':', 1) keeps all that follows, so "0:show:A"
            // gives 0 and "show:A".
            steps.append({event.section(u':', 0, 0).toLongLong(), 0, event.section(u':', 1)});
        }
        for (const QString &check : checks) {
            steps.append({check.section(u':', 0, 0).toLongLong(), 1, check.section(u':', 1)});
        }
        // At the same millisecond events come before checks, so the check "0:A" sees the toast
        // shown at 0. The sort is stable, which keeps events of equal time in the order written.
        std::stable_sort(steps.begin(), steps.end(), [](const Step &a, const Step &b) {
            return a.time != b.time ? a.time < b.time : a.order < b.order;
        });
        Fixture f;
        for (const Step &step : std::as_const(steps)) {
            f.advanceTo(step.time);
            if (step.order == 1) {
                QVERIFY2(f.shown() == step.what,
                         qPrintable(QStringLiteral("at %1 ms: %2 instead of %3")
                                        .arg(step.time)
                                        .arg(f.shown(), step.what)));
            } else if (step.what == u"clear") {
                f.toast.clear();
            } else {
                // The severity does not matter to the timing; lookBySeverity() covers it.
                f.toast.show(step.what.section(u':', 1), GameMessageSeverity::success);
            }
        }
    }

    // B is waiting for its 120 ms when the screen goes. The toast must ask again when the delay
    // ends, since at the time of show() the screen was still there.
    void aDelayedToastOfAGoneScreenIsNotShown()
    {
        Fixture f;
        f.toast.show(QStringLiteral("A"), GameMessageSeverity::success);
        f.toast.show(QStringLiteral("B"), GameMessageSeverity::success);
        f.mounted = false;
        f.advanceTo(500);
        QCOMPARE(f.shown(), QStringLiteral("-"));
    }

    // With no overlay the message is dropped. No timer may stay behind either, as there is no
    // toast whose life it could end.
    void withoutAnOverlayNothingIsShown()
    {
        ManualTicker ticker;
        QObject owner;
        ClientToast toast(
            ticker, &owner, [] { return nullptr; }, [] { return true; });
        toast.show(QStringLiteral("A"), GameMessageSeverity::error);
        QVERIFY(!toast.visibleToast());
        QVERIFY(!toast.hasRunningTimer());
    }

    void lookBySeverity_data()
    {
        QTest::addColumn<GameMessageSeverity>("severity");
        QTest::addColumn<QRgb>("fill");
        QTest::addColumn<QRgb>("border");
        QTest::addColumn<QRgb>("text");
        QTest::newRow("success: pale blue") << GameMessageSeverity::success << QRgb(0xFFDCEAF4)
                                            << QRgb(0xFF5B8EAF) << QRgb(0xFF092036);
        QTest::newRow("error: pale red") << GameMessageSeverity::error << QRgb(0xFFEAD4D4)
                                         << QRgb(0xFFB35C5C) << QRgb(0xFF3A0B0B);
    }

    // Colours are compared as rgba() values, which include the alpha byte, so a translucent fill
    // would fail.
    void lookBySeverity()
    {
        QFETCH(GameMessageSeverity, severity);
        QFETCH(QRgb, fill);
        QFETCH(QRgb, border);
        QFETCH(QRgb, text);
        Fixture f;
        f.toast.show(QStringLiteral("購入しました"), severity);
        ClientToastView *view = f.toast.visibleToast();
        QVERIFY(view);
        QCOMPARE(view->objectName(), QStringLiteral("client-toast"));
        QCOMPARE(view->fillColor().rgba(), fill);
        QCOMPARE(view->borderColor().rgba(), border);
        QCOMPARE(view->textColor().rgba(), text);
        // Top right, 16 px from the edges (the shadow spills past the surface).
        QCOMPARE(view->y(), 16);
        // QRect::right() is left + width − 1, so a surface ending 16 px from the edge gives 1280 −
        // 16 − 1 = 1263. The upper bound leaves 8 px beyond the margin for the shadow.
        QVERIFY(view->geometry().right() >= 1280 - 16 - 1);
        QVERIFY(view->geometry().right() <= 1280 - 16 + 8);
    }

    void atMostTwoLinesAndNoWidthLimit()
    {
        Fixture f;
        f.toast.show(QStringLiteral("一行目\n二行目\n三行目"), GameMessageSeverity::error);
        // The third line is dropped, not joined to the second.
        QCOMPARE(f.toast.visibleToast()->shownLines(),
                 (QStringList{QStringLiteral("一行目"), QStringLiteral("二行目")}));
        // 120 characters without a break must stay one line, neither wrapped nor shortened.
        const QString longLine(120, u'長');
        f.toast.show(longLine, GameMessageSeverity::error);
        // The first toast is still up, so this one waits 120 ms; at 200 it is there and can be
        // inspected.
        f.advanceTo(200);
        auto *label = f.toast.visibleToast()->findChild<toolkit::TextLabel *>();
        QCOMPARE(label->visibleLines(), QStringList{longLine});
    }
};

// The moc output follows the class because Q_OBJECT is used in a .cpp file.
QTEST_MAIN(tst_ClientToast)
#include "tst_client_toast.moc"
