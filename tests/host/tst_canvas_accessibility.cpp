// The canvas through QAccessible, as a screen reader or a UI automation tool reads it: from the
// main window down to the controls on the scaled canvas, their roles, names, states and
// actions, and where they are drawn.

#include "app/fixed_aspect_ratio_viewport.h"
#include "app/onboarding_pages.h"
#include "features/game/presentation/haptics.h"
#include "host/main_window.h"
#include "support/manual_ticker.h"
#include "support/wait_until.h"
#include "toolkit/accessibility.h"
#include "toolkit/button.h"
#include "toolkit/dialog_frame.h"
#include "toolkit/navigator.h"
#include "toolkit/text_field.h"
#include "toolkit/text_label.h"

#include <QAccessible>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The interfaces from `root` down to the one of `target`, found through child() alone; empty
// when the tree does not reach it.
QList<QAccessibleInterface *> pathTo(QAccessibleInterface *root, QObject *target)
{
    if (root == nullptr) {
        return {};
    }
    if (root->object() == target) {
        return {root};
    }
    for (int i = 0; i < root->childCount(); ++i) {
        QList<QAccessibleInterface *> below = pathTo(root->child(i), target);
        if (!below.isEmpty()) {
            below.prepend(root);
            return below;
        }
    }
    return {};
}

// The deepest interface at a screen point, as a hit test from the window goes.
QAccessibleInterface *deepestAt(QAccessibleInterface *root, QPoint point)
{
    QAccessibleInterface *found = root;
    while (QAccessibleInterface *child = found->childAt(point.x(), point.y())) {
        found = child;
    }
    return found;
}

bool within(const QRect &actual, const QRectF &expected, qreal tolerance = 1.0)
{
    return qAbs(actual.left() - expected.left()) <= tolerance
           && qAbs(actual.top() - expected.top()) <= tolerance
           && qAbs(actual.right() + 1 - expected.right()) <= tolerance
           && qAbs(actual.bottom() + 1 - expected.bottom()) <= tolerance;
}

// The accessibility events that reach the platform, kept for the checks.
struct RecordedEvent
{
    QAccessible::Event type;
    QObject *object;
};
QList<RecordedEvent> recordedEvents;

void recordEvent(QAccessibleEvent *event)
{
    recordedEvents.append({event->type(), event->object()});
}

// Qt sends accessibility events only while a bridge to assistive technology is active: on a
// desktop session (xcb with the accessibility bus), not on the offscreen platform, where this
// holds trivially.
bool focusEventFor(QObject *object)
{
    if (!QAccessible::isActive()) {
        return true;
    }
    for (const RecordedEvent &event : std::as_const(recordedEvents)) {
        if (event.type == QAccessible::Focus && event.object == object) {
            return true;
        }
    }
    return false;
}

// A tile that counts the taps released on it.
class TapRecorder : public QWidget
{
public:
    using QWidget::QWidget;
    int taps = 0;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            ++taps;
    }
};

// The main window as the program builds it: its view holds the canvas viewport inside the
// haptic listener, the navigator fills the canvas and a page carries the controls.
struct Canvas
{
    ManualTicker ticker;
    host::MainWindow window{false};
    FixedAspectRatioViewport *viewport = new FixedAspectRatioViewport(ticker);
    toolkit::Navigator *navigator = new toolkit::Navigator(ticker);
    QWidget *page = new QWidget;
    toolkit::Button *button = new toolkit::Button(u"出発する"_s, theme::filledButtonStyle(), page);
    toolkit::Button *other = new toolkit::Button(u"戻る"_s, theme::textButtonStyle(), page);

    Canvas()
    {
        auto *layout = new QVBoxLayout(window.view());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new InteractiveHapticListener(viewport, window.view()));
        viewport->setChild(navigator);
        button->setObjectName(u"depart-button"_s);
        button->setGeometry(400, 500, 240, 64);
        other->setGeometry(700, 500, 160, 64);
        navigator->push(toolkit::Route::page(page));
    }

    bool show(QSize size = QSize(960, 540))
    {
        window.resize(size);
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    // Where `widget` is drawn: the canvas placed in the view by its geometry, the widget on it.
    QRectF drawnRect(const QWidget *widget) const
    {
        const auto geometry = FixedAspectRatioViewport::geometryFor(viewport->size());
        const QPointF origin = viewport->viewport()->mapToGlobal(QPointF(0, 0));
        const QPointF onCanvas = widget->mapTo(viewport->canvas(), QPointF(0, 0));
        return QRectF(origin + geometry.canvas.topLeft() + onCanvas * geometry.scale,
                      QSizeF(widget->size()) * geometry.scale);
    }
};

}  // namespace

class TestCanvasAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QAccessible::installUpdateHandler(recordEvent); }

    void init() { recordedEvents.clear(); }

    void treeReachesTheButtonFromTheWindow()
    {
        Canvas c;
        QVERIFY(c.show());
        const QList<QAccessibleInterface *> path = pathTo(accessible(&c.window), c.button);
        QVERIFY2(!path.isEmpty(), "the window's tree does not reach the canvas button");
        // The tree is the same read upwards: every interface names the one above it.
        for (qsizetype i = 1; i < path.size(); ++i) {
            QAccessibleInterface *parent = path.at(i)->parent();
            QVERIFY(parent != nullptr);
            QCOMPARE(parent->object(), path.at(i - 1)->object());
            QCOMPARE(parent->indexOfChild(path.at(i)) >= 0, true);
        }
        // The view's child is the canvas root.
        QAccessibleInterface *view = accessible(c.viewport);
        QCOMPARE(view->childCount(), 1);
        QCOMPARE(view->child(0)->object(), c.viewport->canvas());
        QCOMPARE(c.button->objectName(), u"depart-button"_s);
    }

    void controlsReportRoleNameAndState_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<QStringList>("actions");
        const QString press = QAccessibleActionInterface::pressAction();
        const QString toggle = QAccessibleActionInterface::toggleAction();
        const QString focus = QAccessibleActionInterface::setFocusAction();
        QTest::newRow("plain") << u"plain"_s << u"出発する"_s << false << false << false
                               << QStringList{press, focus};
        QTest::newRow("disabled") << u"disabled"_s << u"出発する"_s << true << false << false
                                  << QStringList{};
        QTest::newRow("checked") << u"checked"_s << u"出発する"_s << false << true << false
                                 << QStringList{press, toggle, focus};
        QTest::newRow("focused") << u"focused"_s << u"出発する"_s << false << false << true
                                 << QStringList{press, focus};
        QTest::newRow("image only, named by its label")
            << u"image"_s << u"閉じる"_s << false << false << false << QStringList{press, focus};
    }

    void controlsReportRoleNameAndState()
    {
        QFETCH(QString, setup);
        QFETCH(QString, name);
        QFETCH(bool, disabled);
        QFETCH(bool, checked);
        QFETCH(bool, focused);
        QFETCH(QStringList, actions);

        Canvas c;
        QVERIFY(c.show());
        c.other->setFocus();
        recordedEvents.clear();
        if (setup == u"disabled"_s) {
            c.button->setEnabled(false);
        } else if (setup == u"checked"_s) {
            c.button->setCheckable(true);
            c.button->setChecked(true);
        } else if (setup == u"focused"_s) {
            c.button->setFocus();
        } else if (setup == u"image"_s) {
            QImage picture(16, 16, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::white);
            c.button->setImage(picture);
            c.button->setImageOnly(true);
            c.button->setLabel(u"閉じる"_s);
        }

        QAccessibleInterface *iface = accessible(c.button);
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), name);
        const QAccessible::State state = iface->state();
        QCOMPARE(bool(state.disabled), disabled);
        QCOMPARE(bool(state.checked), checked);
        QCOMPARE(bool(state.focused), focused);
        QVERIFY(iface->actionInterface() != nullptr);
        QCOMPARE(iface->actionInterface()->actionNames(), actions);
        if (focused) {
            QVERIFY(focusEventFor(c.button));
        }
    }

    // Where the button is drawn, at a 16:9 window and at a full screen with bars above and
    // below; a hit test at its centre finds it.
    void rectangleIsWhereTheWidgetIsDrawn_data()
    {
        QTest::addColumn<bool>("fullScreen");
        QTest::newRow("16:9 window, scaled down") << false;
        QTest::newRow("letterboxed full screen") << true;
    }

    void rectangleIsWhereTheWidgetIsDrawn()
    {
        QFETCH(bool, fullScreen);
        Canvas c;
        QVERIFY(c.show(QSize(960, 540)));
        if (fullScreen) {
            c.window.showFullScreen();
            QVERIFY(waitUntil([&] { return c.window.isFullScreen(); }));
            QVERIFY(waitUntil([&] {
                const QSizeF size = c.viewport->size();
                return qAbs(size.width() / size.height() - 16.0 / 9.0) > 0.01;
            }));
            QVERIFY(c.viewport->canvasRect().top() > 0);
        }
        const QRectF drawn = c.drawnRect(c.button);
        QVERIFY(drawn.width() < c.button->width());

        const QRect reported = accessible(c.button)->rect();
        QVERIFY2(within(reported, drawn),
                 qPrintable(u"reported %1,%2 %3x%4, drawn %5,%6 %7x%8"_s.arg(reported.x())
                                .arg(reported.y())
                                .arg(reported.width())
                                .arg(reported.height())
                                .arg(drawn.x())
                                .arg(drawn.y())
                                .arg(drawn.width())
                                .arg(drawn.height())));
        // The canvas root covers the canvas as the view draws it.
        const QRectF canvas =
            c.viewport->canvasRect().translated(c.viewport->viewport()->mapToGlobal(QPointF(0, 0)));
        QVERIFY(within(accessible(c.viewport->canvas())->rect(), canvas));

        QAccessibleInterface *hit = deepestAt(accessible(&c.window), drawn.center().toPoint());
        QCOMPARE(hit->object(), c.button);
        // Outside the button but on the canvas the hit test stays off it.
        const QPoint beside = drawn.topLeft().toPoint() - QPoint(4, 4);
        QVERIFY(deepestAt(accessible(&c.window), beside)->object() != c.button);
    }

    void pressActionPressesTheButton_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("enabled") << true;
        QTest::newRow("disabled") << false;
    }

    void pressActionPressesTheButton()
    {
        QFETCH(bool, enabled);
        Canvas c;
        QVERIFY(c.show());
        c.button->setEnabled(enabled);
        QSignalSpy clicked(c.button, &QAbstractButton::clicked);
        accessible(c.button)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        if (enabled) {
            QVERIFY(waitUntil([&] { return clicked.count() == 1; }));
        } else {
            QCoreApplication::processEvents();
            QCOMPARE(clicked.count(), 0);
        }
    }

    // A card that takes taps through its tile and is announced as a button: named, enabled
    // with its flag, and its press action taps it.
    void tappableCardIsAButton_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("enabled") << true;
        QTest::newRow("disabled") << false;
    }

    void tappableCardIsAButton()
    {
        QFETCH(bool, enabled);
        Canvas c;
        auto *card = new QWidget(c.page);
        // Asked for before it is marked, as a change of name may do.
        QVERIFY(accessible(card));
        card->setAccessibleName(u"草原スライム"_s);
        card->setProperty(toolkit::kButtonEnabledProperty, enabled);
        card->setGeometry(100, 100, 300, 80);
        auto *tile = new TapRecorder(card);
        tile->setGeometry(4, 4, 292, 72);
        QVERIFY(c.show());

        QAccessibleInterface *node = accessible(card);
        QCOMPARE(node->role(), QAccessible::Button);
        QCOMPARE(node->text(QAccessible::Name), u"草原スライム"_s);
        QCOMPARE(node->state().disabled, !enabled);
        QCOMPARE(node->actionInterface()->actionNames().contains(
                     QAccessibleActionInterface::pressAction()),
                 enabled);
        node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        if (enabled) {
            QVERIFY(waitUntil([&] { return tile->taps == 1; }));
        } else {
            QCoreApplication::processEvents();
            QCOMPARE(tile->taps, 0);
        }
    }

    // A text field is editable text named by its label, described by its error line; a
    // password never leaves it, only its mask does.
    void textFieldIsEditableTextAndHidesAPassword_data()
    {
        QTest::addColumn<bool>("password");
        QTest::newRow("plain") << false;
        QTest::newRow("password") << true;
    }

    void textFieldIsEditableTextAndHidesAPassword()
    {
        QFETCH(bool, password);
        Canvas c;
        auto *field = new toolkit::TextField(theme::textFieldStyle(), c.page);
        field->setObjectName(u"password-field"_s);
        field->setGeometry(400, 200, 480, 96);
        field->setLabel(u"パスワード"_s);
        field->setPasswordMode(password);
        field->setText(u"hunter2"_s);
        field->setErrorText(u"8文字以上で入力してください"_s);
        QVERIFY(c.show());
        field->setFocus();

        QAccessibleInterface *iface = accessible(field->lineEdit());
        QVERIFY(!pathTo(accessible(&c.window), field->lineEdit()).isEmpty());
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QCOMPARE(iface->text(QAccessible::Name), u"パスワード"_s);
        QCOMPARE(iface->text(QAccessible::Description), u"8文字以上で入力してください"_s);
        QVERIFY(iface->state().focused);
        QVERIFY(iface->state().editable);
        QCOMPARE(bool(iface->state().passwordEdit), password);
        QAccessibleTextInterface *text = iface->textInterface();
        QVERIFY(text != nullptr);
        QCOMPARE(text->characterCount(), 7);
        const QString shown = text->text(0, text->characterCount());
        QCOMPARE(shown == u"hunter2"_s, !password);
        QCOMPARE(iface->text(QAccessible::Value), shown);
        int start = -1;
        int end = -1;
        QCOMPARE(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end), shown);
        QVERIFY(within(iface->rect(), c.drawnRect(field->lineEdit())));
        // Characters are placed on the scaled canvas too, and found again by their place.
        const QRect third = text->characterRect(3);
        QVERIFY(iface->rect().contains(third.center()));
        QVERIFY(third.left() > text->characterRect(2).left());
        QCOMPARE(text->offsetAtPoint(QPoint(third.left() + third.width() / 4, third.center().y())),
                 3);

        // Typing through the interface goes through the field as typing does.
        iface->editableTextInterface()->insertText(7, u"!"_s);
        QCOMPARE(field->text(), u"hunter2!"_s);
    }

    // One tree: the application lists the window, not the canvas it shows, so every control
    // is found once, under the window, which is a frame named by its title.
    void oneTreeUnderTheWindowFrame()
    {
        Canvas c;
        QVERIFY(c.show());
        QAccessibleInterface *application = accessible(qApp);
        QList<QObject *> windows;
        for (int i = 0; i < application->childCount(); ++i)
            windows.append(application->child(i)->object());
        QVERIFY(windows.contains(&c.window));
        QVERIFY(!windows.contains(c.viewport->canvas()));

        int found = 0;
        std::function<void(QAccessibleInterface *, int)> visit = [&](QAccessibleInterface *node,
                                                                     int depth) {
            if (node == nullptr || depth > 32)
                return;
            if (node->object() == c.button)
                ++found;
            for (int i = 0; i < node->childCount(); ++i)
                visit(node->child(i), depth + 1);
        };
        visit(application, 0);
        QCOMPARE(found, 1);

        QAccessibleInterface *frame = accessible(&c.window);
        QCOMPARE(frame->role(), QAccessible::Window);
        QCOMPARE(frame->text(QAccessible::Name), u"VERADUNE"_s);
    }

    // The title's image buttons report what a press does: without an action they are
    // disabled and offer no press.
    void titleImageButtonReportsWhatAPressDoes_data()
    {
        QTest::addColumn<bool>("withAction");
        QTest::newRow("without an action") << false;
        QTest::newRow("with an action") << true;
    }

    void titleImageButtonReportsWhatAPressDoes()
    {
        QFETCH(bool, withAction);
        Canvas c;
        auto *button = new app::TitleImageButton(u"ログイン"_s, 300, c.ticker, c.page);
        button->move(100, 100);
        int pressed = 0;
        if (withAction)
            button->setAction([&pressed] { ++pressed; });
        QVERIFY(c.show());
        QAccessibleInterface *node = accessible(button);
        QCOMPARE(node->text(QAccessible::Name), u"ログイン"_s);
        QCOMPARE(bool(node->state().disabled), !withAction);
        QCOMPARE(node->actionInterface()->actionNames().contains(
                     QAccessibleActionInterface::pressAction()),
                 withAction);
        node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        if (withAction) {
            QVERIFY(waitUntil([&] { return pressed == 1; }));
        } else {
            QCoreApplication::processEvents();
            QCOMPARE(pressed, 0);
        }
    }

    // A dialog covers the page beneath it: the page's controls are not shown to assistive
    // technology and their actions do nothing, until the dialog closes.
    void dialogCoversThePage()
    {
        Canvas c;
        QVERIFY(c.show());
        QSignalSpy clicked(c.button, &QAbstractButton::clicked);
        auto *dialog = new toolkit::DialogFrame;
        dialog->setHeading(u"確認"_s);
        dialog->setActions({new toolkit::Button(u"はい"_s)});
        QPointer<toolkit::Route> route = c.navigator->push(toolkit::Route::dialog(dialog));
        c.ticker.advance(toolkit::Route::kDialogTransitionMs);

        QAccessibleInterface *beneath = accessible(c.button);
        QVERIFY(beneath->state().invisible || beneath->state().offscreen);
        QVERIFY(!beneath->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
        beneath->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCoreApplication::processEvents();
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!accessible(dialog)->state().invisible);

        c.navigator->pop();
        c.ticker.advance(toolkit::Route::kDialogTransitionMs);
        QVERIFY(!beneath->state().invisible && !beneath->state().offscreen);
        beneath->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(waitUntil([&] { return clicked.count() == 1; }));
    }

    void labelIsStaticPlainText()
    {
        Canvas c;
        auto *label = new toolkit::TextLabel(u"<b>勇者</b> の剣"_s, c.page);
        label->setGeometry(100, 100, 400, 40);
        QVERIFY(c.show());
        QAccessibleInterface *iface = accessible(label);
        QCOMPARE(iface->role(), QAccessible::StaticText);
        QCOMPARE(iface->text(QAccessible::Name), u"<b>勇者</b> の剣"_s);
        label->setText(u"ようこそ"_s);
        QCOMPARE(iface->text(QAccessible::Name), u"ようこそ"_s);
        QVERIFY(within(iface->rect(), c.drawnRect(label)));
    }

    // A dialog is announced by its heading; the focus moves into it when it opens, onto its
    // first control or, without one, onto the dialog itself, and back when Escape closes it.
    void dialogTakesTheFocusWhenItOpens_data()
    {
        QTest::addColumn<bool>("withControl");
        QTest::newRow("with a button") << true;
        QTest::newRow("without controls") << false;
    }

    void dialogTakesTheFocusWhenItOpens()
    {
        QFETCH(bool, withControl);
        Canvas c;
        QVERIFY(c.show());
        c.button->setFocus();

        auto *dialog = new toolkit::DialogFrame;
        dialog->setHeading(u"確認"_s);
        dialog->setContent(new toolkit::TextLabel(u"出発しますか？"_s));
        toolkit::Button *yes = nullptr;
        if (withControl) {
            yes = new toolkit::Button(u"はい"_s);
            dialog->setActions({yes});
        }
        recordedEvents.clear();
        toolkit::Route::DialogOptions options;
        options.barrierDismissible = true;
        QPointer<toolkit::Route> route = c.navigator->push(toolkit::Route::dialog(dialog, options));
        c.ticker.advance(toolkit::Route::kDialogTransitionMs);

        QAccessibleInterface *iface = accessible(dialog);
        QCOMPARE(iface->role(), QAccessible::Dialog);
        QCOMPARE(iface->text(QAccessible::Name), u"確認"_s);
        QVERIFY(iface->state().modal);
        QVERIFY(!pathTo(accessible(&c.window), dialog).isEmpty());
        QWidget *focused = withControl ? static_cast<QWidget *>(yes) : dialog;
        QVERIFY(accessible(focused)->state().focused);
        QVERIFY(focusEventFor(focused));
        QCOMPARE(accessible(c.viewport)->focusChild()->object(), focused);

        // The keys the focused dialog leaves unused still reach its route: Escape closes it.
        QTest::keyClick(c.viewport, Qt::Key_Escape);
        QVERIFY(!route || !route->isActive());
        QVERIFY(accessible(c.button)->state().focused);
    }
};

QTEST_MAIN(TestCanvasAccessibility)
#include "tst_canvas_accessibility.moc"
