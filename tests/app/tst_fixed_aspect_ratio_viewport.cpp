/*
 * Tests how a fixed 1280x720 page is scaled and centred in a window, pushed up from under an
 * on-screen keyboard, and connected to the input method. The first three tests feed numbers to
 * static functions, and the geometry test also compares them with a shown viewport. The last two
 * put a small form in a live viewport and drive it through focus changes, a fake keyboard inset
 * and input events. Time passes only when a test advances its manual ticker, so the keyboard delay
 * is checked without real waiting. Each test builds its own ticker and viewport, so no state
 * carries over.
 */
#include "app/fixed_aspect_ratio_viewport.h"
#include "support/canvas_grab.h"
#include "support/manual_ticker.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A canvas page with two fields: one high up and one near the bottom.
struct Form
{
    // Must stay the first member: the widgets below take it as their parent while they are being
    // initialised. Form has no destructor, so its going out of scope deletes none of them.
    QWidget *page = new QWidget;
    QLineEdit *upper = new QLineEdit(page);
    QLineEdit *lower = new QLineEdit(page);
    QPushButton *button = new QPushButton(u"button"_s, page);

    Form()
    {
        // Positions are in unscaled canvas units. The upper field ends at 240; the lower field and
        // the button both end at 640, so focus can move between those two without changing the
        // required shift.
        upper->setGeometry(100, 200, 400, 40);
        lower->setGeometry(100, 600, 400, 40);
        button->setGeometry(600, 600, 100, 40);
    }
};

// The view answers in whole pixels.
bool closeTo(const QRectF &actual, const QRectF &expected)
{
    return qAbs(actual.left() - expected.left()) <= 1 && qAbs(actual.top() - expected.top()) <= 1
           && qAbs(actual.right() - expected.right()) <= 1
           && qAbs(actual.bottom() - expected.bottom()) <= 1;
}

}  // namespace

class TestFixedAspectRatioViewport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The scale is the smaller of width/1280 and height/720, and the space left over is split
    // evenly. For 1600x1000 that is min(1.25, 1.39) = 1.25, giving a canvas 900 high with (1000 -
    // 900) / 2 = 50 above it.
    void geometry_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QRectF>("canvas");
        QTest::newRow("16:9") << QSize(1600, 900) << 1.25 << QRectF(0, 0, 1600, 900);
        QTest::newRow("bars above and below")
            << QSize(1600, 1000) << 1.25 << QRectF(0, 50, 1600, 900);
        QTest::newRow("bars left and right")
            << QSize(2000, 900) << 1.25 << QRectF(200, 0, 1600, 900);
        QTest::newRow("smaller than the canvas")
            << QSize(640, 480) << 0.5 << QRectF(0, 60, 640, 360);
    }

    void geometry()
    {
        QFETCH(QSize, window);
        QFETCH(qreal, scale);
        QFETCH(QRectF, canvas);
        const auto computed = FixedAspectRatioViewport::geometryFor(window);
        QCOMPARE(computed.scale, scale);
        QCOMPARE(computed.canvas, canvas);

        // The view itself puts the canvas there, and its widgets see 1280x720.
        ManualTicker ticker;
        // The ticker is declared before the viewport that is given it, so it is destroyed after
        // it.
        FixedAspectRatioViewport viewport(ticker);
        auto *child = new QWidget;
        viewport.setChild(child);
        viewport.resize(window);
        viewport.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewport));
        QCOMPARE(viewport.canvasRect(), canvas);
        QCOMPARE(child->size(), QSize(1280, 720));
        QCOMPARE(viewport.objectName(), u"fixed-aspect-viewport"_s);
    }

    // The field's bottom must end 12 above the keyboard: 900 - 300 - 12 = 588, so a bottom at 800
    // needs 588 - 800 = -212. The field bottom is measured as currently shifted, so 588 at offset
    // -212 stands for 800 and gives -212 again instead of drifting. The shift stops at -(300 + 12)
    // = -312, although a bottom at 1200 would ask for -612.
    void targetOffset_data()
    {
        QTest::addColumn<qreal>("inset");
        QTest::addColumn<qreal>("fieldBottom");
        QTest::addColumn<qreal>("currentOffset");
        QTest::addColumn<qreal>("expected");
        QTest::newRow("covered field") << 300.0 << 800.0 << 0.0 << -212.0;
        QTest::newRow("field above the keyboard") << 300.0 << 400.0 << 0.0 << 0.0;
        QTest::newRow("no keyboard") << 0.0 << 800.0 << 0.0 << 0.0;
        QTest::newRow("from the shifted position") << 300.0 << 588.0 << -212.0 << -212.0;
        QTest::newRow("never beyond the keyboard") << 300.0 << 1200.0 << 0.0 << -312.0;
    }

    void targetOffset()
    {
        QFETCH(qreal, inset);
        QFETCH(qreal, fieldBottom);
        QFETCH(qreal, currentOffset);
        QFETCH(qreal, expected);
        QCOMPARE(FixedAspectRatioViewport::targetOffsetFor(QSizeF(1600, 900), inset, fieldBottom,
                                                           currentOffset),
                 expected);
    }

    void keyboardOverlap()
    {
        // The result is in canvas units, not window pixels: the bar of 50 below the canvas absorbs
        // part of the keyboard, and the remaining 250 are divided by the scale 1.25.
        QCOMPARE(FixedAspectRatioViewport::keyboardOverlapFor(QSizeF(1600, 1000), 0.0), 0.0);
        // The canvas ends at 950; a keyboard of 300 covers 250 window pixels of it.
        QCOMPARE(FixedAspectRatioViewport::keyboardOverlapFor(QSizeF(1600, 1000), 300.0), 200.0);
    }

    void keyboardMovesTheCanvasAfterItSettles()
    {
        ManualTicker ticker;
        FixedAspectRatioViewport viewport(ticker);
        Form form;
        viewport.setChild(form.page);
        viewport.resize(1280, 720);
        viewport.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewport));
        qreal inset = 0.0;
        // The lambda captures by reference, so assigning to inset changes what the source reports;
        // metricsChanged() then tells the viewport about it.
        viewport.setKeyboardInsetSource([&inset] { return inset; });
        form.lower->setFocus();
        QCOMPARE(viewport.keyboardOffset(), 0.0);  // no keyboard, no shift

        inset = 300.0;
        viewport.metricsChanged();
        ticker.advance(200);
        QCOMPARE(viewport.keyboardOffset(), 0.0);
        // 400 have passed in total by the next check and the canvas still has not moved, which
        // shows that the wait began again here. The wait ends somewhere after 200 and by 220.
        form.button->setFocus();  // a focus change restarts the wait
        ticker.advance(200);
        QCOMPARE(viewport.keyboardOffset(), 0.0);
        ticker.advance(20);
        // The button's bottom edge is at 640: it must stand 12 above 720 - 300.
        QCOMPARE(viewport.keyboardOffset(), -232.0);
        QCOMPARE(viewport.canvasRect().top(), -232.0);
        // Inside the canvas the pages still see 1280x720.
        QCOMPARE(form.page->size(), QSize(1280, 720));

        // At offset -232 this field's bottom stands at 8. Without the shift it would be at 240,
        // still above the limit of 408, so the canvas returns to 0.
        form.upper->setFocus();  // 240: already clear of the keyboard from where it stands
        ticker.advance(220);
        QCOMPARE(viewport.keyboardOffset(), 0.0);

        form.lower->setFocus();
        ticker.advance(220);
        QCOMPARE(viewport.keyboardOffset(), -232.0);
        inset = 0.0;
        viewport.metricsChanged();  // the keyboard closes: back at once
        QCOMPARE(viewport.keyboardOffset(), 0.0);
    }

    void inputMethodFollowsTheTextCursorOnTheScaledCanvas()
    {
        ManualTicker ticker;
        FixedAspectRatioViewport viewport(ticker);
        Form form;
        viewport.setChild(form.page);
        viewport.resize(2000, 900);  // scale 1.25, bars of 200 on both sides
        viewport.show();
        viewport.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&viewport));
        // Computed afresh on each call because the text cursor moves during the test. Canvas
        // positions are multiplied by 1.25 and moved right by the side bar: the field's corner at
        // (100, 600) lands at (325, 750) in the window. There is no bar above, so y needs no
        // offset.
        const auto expectedCursor = [&] {
            const QRect local = form.lower->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            const QPointF topLeft = form.lower->mapTo(form.page, local.topLeft());
            return QRectF(200 + topLeft.x() * 1.25, topLeft.y() * 1.25, local.width() * 1.25,
                          local.height() * 1.25);
        };
        // Focus goes to the button first so that giving it to the field is a real change.
        form.button->setFocus();
        form.lower->setFocus();
        // Qt sees the viewport, not the inner field, as the focus object, so input method queries
        // and events arrive at the viewport and have to be passed on to the field.
        QCOMPARE(QGuiApplication::focusObject(), &viewport);
        QCoreApplication::processEvents();
        QVERIFY(closeTo(QGuiApplication::inputMethod()->cursorRectangle(), expectedCursor()));
        QVERIFY(viewport.inputMethodQuery(Qt::ImEnabled).toBool());
        QVERIFY(
            closeTo(viewport.inputMethodQuery(Qt::ImCursorRectangle).toRectF(), expectedCursor()));

        // Composing and committing Japanese text reaches the field, and every step tells the
        // input method where the cursor went, so its candidate window follows it.
        QSignalSpy cursorMoves(QGuiApplication::inputMethod(),
                               &QInputMethod::cursorRectangleChanged);
        QInputMethodEvent preedit(u"にほんご"_s, {});
        QApplication::sendEvent(&viewport, &preedit);
        // This event has an empty preedit, so the composed text is replaced and only the commit
        // string remains in the field.
        QInputMethodEvent commit;
        commit.setCommitString(u"日本語"_s);
        QApplication::sendEvent(&viewport, &commit);
        QCOMPARE(form.lower->text(), u"日本語"_s);
        QVERIFY(cursorMoves.count() >= 1);
        QVERIFY(closeTo(QGuiApplication::inputMethod()->cursorRectangle(), expectedCursor()));

        QTest::keyClick(&viewport, Qt::Key_Left);
        // The commit left the cursor after the third character, so one step left gives 2.
        QCOMPARE(form.lower->cursorPosition(), 2);
        QVERIFY(closeTo(QGuiApplication::inputMethod()->cursorRectangle(), expectedCursor()));
        grabCanvasToPng(viewport, u"viewport-input"_s);
    }
};

// The macro creates the application object that widgets need before it runs the slots. The include
// after it is required because a Q_OBJECT class defined in a .cpp file needs its generated moc
// code in the same file.
QTEST_MAIN(TestFixedAspectRatioViewport)
#include "tst_fixed_aspect_ratio_viewport.moc"
