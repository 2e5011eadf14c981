/*
 * Clicks on a page of ordinary controls inside an InteractiveHapticListener and checks how many
 * pulses a press gives and whether the text field keeps the focus. The pulses are counted by a
 * fake service that is installed for the whole run and set back to zero before each row. One test
 * sends its clicks through the scaled canvas, another straight to plain widgets, and the last
 * calls the haptic function with and without a service.
 */
#include "app/fixed_aspect_ratio_viewport.h"
#include "features/game/presentation/haptics.h"
#include "support/fake_platform.h"
#include "support/focus_out_counter.h"
#include "support/manual_ticker.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A page with a text field that holds the focus and one control of each kind. Nothing but
// the field takes the focus on a click, so what happens to it is the listener's doing.
QWidget *makePage()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    // Names each control so that a data row can pick its target by that name, and returns it for
    // further setup. The column gives the control its parent, the page, which is itself handed out
    // without one.
    auto add = [column](QWidget *widget, const QString &name) {
        widget->setObjectName(name);
        if (name != u"field"_s) {
            widget->setFocusPolicy(Qt::NoFocus);
        }
        column->addWidget(widget);
        return widget;
    };
    add(new QLineEdit, u"field"_s);
    add(new QPushButton(u"送信"_s), u"button"_s);
    add(new QPushButton(u"無効"_s), u"disabled"_s)->setEnabled(false);
    add(new QCheckBox(u"確認"_s), u"check"_s);
    add(new QSlider(Qt::Horizontal), u"slider"_s);
    auto *labelled = add(new QPushButton, u"labelled"_s);
    labelled->setMinimumHeight(40);
    // The layout puts the label inside the button, so a click at the label's centre lands on the
    // label first and not on the button.
    auto *inner = new QVBoxLayout(labelled);
    auto *label = new QLabel(u"内側のラベル"_s);
    label->setObjectName(u"label-in-button"_s);
    inner->addWidget(label);
    auto *background = add(new QWidget, u"background"_s);
    // An empty widget asks for no room of its own; the minimum height gives the click something to
    // hit.
    background->setMinimumHeight(80);
    return page;
}

}  // namespace

class TestHaptics : public QObject
{
    Q_OBJECT

    FakePlatform m_platform;

private Q_SLOTS:
    // The service is global, so it is installed once here and taken out again at the end, before
    // the fake platform that provides it is destroyed.
    void initTestCase() { setHapticsService(m_platform.haptics); }
    void cleanupTestCase() { setHapticsService(nullptr); }
    void init() { m_platform.haptics->pulses = 0; }

    void pressesPulseOnControlsAndDropTheFocusOutsideFields_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("pulses");
        QTest::addColumn<bool>("focusKept");
        QTest::newRow("button") << u"button"_s << 1 << false;
        // A disabled button gives no pulse, yet pressing it still takes the focus from the field.
        // Pulse and focus are decided separately.
        QTest::newRow("disabled button") << u"disabled"_s << 0 << false;
        QTest::newRow("text field") << u"field"_s << 1 << true;
        QTest::newRow("check box") << u"check"_s << 1 << false;
        QTest::newRow("slider") << u"slider"_s << 1 << false;
        QTest::newRow("label inside a button") << u"label-in-button"_s << 1 << false;
        QTest::newRow("background") << u"background"_s << 0 << false;
    }

    // Through the fixed canvas, as the application uses it.
    void pressesPulseOnControlsAndDropTheFocusOutsideFields()
    {
        QFETCH(QString, target);
        QFETCH(int, pulses);
        QFETCH(bool, focusKept);
        ManualTicker ticker;
        auto *viewport = new FixedAspectRatioViewport(ticker);
        InteractiveHapticListener listener(viewport);
        QWidget *page = makePage();
        viewport->setChild(page);
        listener.resize(1600, 900);
        listener.show();
        listener.activateWindow();
        // A widget gets the real keyboard focus, and later the event for losing it, only in an
        // active window, so the test waits for that before it sets the focus.
        QVERIFY(QTest::qWaitForWindowActive(&listener));
        auto *field = page->findChild<QLineEdit *>(u"field"_s);
        field->setFocus();
        QCOMPARE(viewport->canvas()->focusWidget(), field);
        FocusOutCounter focusOut(field);

        auto *widget = page->findChild<QWidget *>(target);
        QVERIFY(widget != nullptr);
        // The page lives in canvas coordinates, but the click goes to the outer view. The point is
        // scaled and then moved by the canvas offset: at scale 0.5 and offset (0, 30), canvas
        // point (400, 300) is clicked at (200, 180).
        const QPoint onCanvas = widget->mapTo(viewport->canvas(), widget->rect().center());
        const QPointF inView =
            viewport->canvasRect().topLeft() + QPointF(onCanvas) * viewport->canvasScale();
        QTest::mouseClick(viewport->viewport(), Qt::LeftButton, {}, inView.toPoint());

        QCOMPARE(m_platform.haptics->pulses, pulses);
        QCOMPARE(viewport->canvas()->focusWidget() == field, focusKept);
        // The field is told that it lost the focus (a name check, for one, starts then).
        QCOMPARE(focusOut.count, focusKept ? 0 : 1);
    }

    void pressesOnPlainWidgetsAreSeenToo()
    {
        QWidget *page = makePage();
        // Here the page sits directly in the listener, so the presses reach real widgets without
        // passing through a canvas.
        InteractiveHapticListener listener(page);
        listener.show();
        QVERIFY(QTest::qWaitForWindowExposed(&listener));
        // The label passes its press on to the button: still one pulse.
        QTest::mouseClick(page->findChild<QWidget *>(u"label-in-button"_s), Qt::LeftButton);
        QTest::mouseClick(page->findChild<QWidget *>(u"background"_s), Qt::LeftButton);
        QCOMPARE(m_platform.haptics->pulses, 1);
    }

    void strongHapticWithoutServiceDoesNothing()
    {
        setHapticsService(nullptr);
        emitStrongHaptic();
        // Puts the service back for the second call and for any test that follows. The single
        // pulse counted below comes from that second call.
        setHapticsService(m_platform.haptics);
        emitStrongHaptic();
        QCOMPARE(m_platform.haptics->pulses, 1);
    }
};

QTEST_MAIN(TestHaptics)
#include "tst_haptics.moc"
