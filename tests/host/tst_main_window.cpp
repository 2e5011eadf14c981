/*
 * Checks the 16:9 sizing rules of the host window, then the window itself with the client inside.
 * Two data tables feed the pure size functions, so those rows need no window. The registry test
 * lists the platform services by name and order. The last test shows a real window and compares
 * its size with the same function that the first table covers, so a failure in both points at the
 * arithmetic and one in the last alone at the window.
 */
#include "app/app_main.h"
#include "app/fixed_aspect_ratio_viewport.h"
#include "host/aspect_ratio.h"
#include "host/main_window.h"
#include "host/plugin_registrant.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initialContentSize_data()
    {
        QTest::addColumn<QSize>("first");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("taller than 16:9") << QSize(1280, 800) << QSize(1280, 720);
        // The width is kept and only the height follows, even when it has to grow: 1600 * 9 / 16 =
        // 900.
        QTest::newRow("wider than 16:9") << QSize(1600, 600) << QSize(1600, 900);
        // 1000 * 9 / 16 = 562.5, which rounds up to 563.
        QTest::newRow("rounded") << QSize(1000, 100) << QSize(1000, 563);
    }

    void initialContentSize()
    {
        QFETCH(QSize, first);
        QFETCH(QSize, expected);
        QCOMPARE(host::initialContentSize(first), expected);
    }

    void aspectCorrection_data()
    {
        QTest::addColumn<QSize>("previous");
        QTest::addColumn<QSize>("current");
        QTest::addColumn<QSize>("expected");  // invalid: no correction
        QTest::newRow("already 16:9") << QSize(1280, 720) << QSize(1600, 900) << QSize();
        // The exact height would be 562.5, so 563 is half a pixel off and must be left alone;
        // correcting it could set off another resize.
        QTest::newRow("within a pixel") << QSize(1280, 720) << QSize(1000, 563) << QSize();
        QTest::newRow("right edge dragged")
            << QSize(1280, 720) << QSize(1600, 720) << QSize(1600, 900);
        // Only the height changed, so it leads: 900 * 16 / 9 = 1600.
        QTest::newRow("bottom edge dragged")
            << QSize(1280, 720) << QSize(1280, 900) << QSize(1600, 900);
        QTest::newRow("corner, mostly across")
            << QSize(1280, 720) << QSize(1920, 800) << QSize(1920, 1080);
        // The height grew by 280 and the width by 20, so the height leads: 1000 * 16 / 9 = 1777.8,
        // rounded to 1778.
        QTest::newRow("corner, mostly down")
            << QSize(1280, 720) << QSize(1300, 1000) << QSize(1778, 1000);
    }

    void aspectCorrection()
    {
        QFETCH(QSize, previous);
        QFETCH(QSize, current);
        QFETCH(QSize, expected);
        const auto corrected = host::aspectCorrectedSize(previous, current);
        // An empty optional becomes the invalid QSize that the table uses for "no correction".
        QCOMPARE(corrected.value_or(QSize()), expected);
    }

    void registersThePlatformInItsOrder()
    {
        QWidget window;
        platform::PlatformRegistry registry;
        host::registerGeneratedPlugins(registry, &window);
        // The whole list is compared, so a service added, dropped or moved fails here until the
        // list is updated.
        QCOMPARE(registry.registrationOrder(),
                 (QStringList{u"audio"_s, u"secure-store"_s, u"application-info"_s,
                              u"preferences"_s, u"url-opener"_s, u"display-sleep-blocker"_s,
                              u"lifecycle"_s, u"haptics"_s}));
        QCOMPARE(registry.applicationInfo()->version(), QString::fromUtf8(VERADUNE_VERSION));
        QVERIFY(registry.lifecycle()->isResumed());
    }

    void contentIsSixteenByNineAndHoldsTheClient()
    {
        // The client starts here behind a failing secure-transport gate, so that the test
        // sends nothing to the compiled-in server.
        host::MainWindow window(false);
        app::appMain(window.view(), window.platform(),
                     {.secureTransportConfigured = [] { return false; }});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), u"VERADUNE"_s);
        const QSize first = host::MainWindow::firstContentSize();
        QCOMPARE(window.size(), host::initialContentSize(first));
        QCOMPARE(window.view()->size(), window.size());
        auto *viewport = window.view()->findChild<FixedAspectRatioViewport *>();
        QVERIFY(viewport != nullptr);
        // A 16:9 window leaves no bars: the canvas starts at the origin and fills the window.
        QCOMPARE(viewport->canvasRect(), QRectF(QPointF(0, 0), QSizeF(window.size())));
        QVERIFY(viewport->canvas()->findChild<QWidget *>(u"startup-blocked-page"_s) != nullptr);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
