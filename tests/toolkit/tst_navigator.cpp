/*
 * Checks the navigator's stack of routes, first through direct calls, then with the keyboard. The
 * first class covers results, transitions, the barrier, focus and covering on a bare navigator;
 * the second builds a page under a dialog inside the scaled viewport and sends its keys to that
 * viewport, so they take the whole way down to the focused control. In both, a manual ticker owns
 * the time: a transition stays where it is until a check advances it. Routes are pushed with an
 * optional opener and callback, and pop() or removeRoute() ends them.
 */
#include "app/fixed_aspect_ratio_viewport.h"
#include "support/focus_out_counter.h"
#include "support/manual_ticker.h"
#include "toolkit/button.h"
#include "toolkit/cover.h"
#include "toolkit/navigator.h"
#include "toolkit/text_field.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using toolkit::Animator;
using toolkit::Button;
using toolkit::Navigator;
using toolkit::Route;
using toolkit::TextField;

using namespace Qt::StringLiterals;

namespace {

// The minimum size gives a route something to lay out by, and strong focus lets the box hold the
// focus itself when it has no control inside. It has no parent yet; the route it is wrapped in
// places it.
QWidget *box(const QString &name, QSize size = QSize(200, 100))
{
    auto *widget = new QWidget;
    widget->setObjectName(name);
    widget->setMinimumSize(size);
    widget->setFocusPolicy(Qt::StrongFocus);
    return widget;
}

}  // namespace

class TestNavigator : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // Declared before the navigator, which is built on a reference to it: members are made in
        // this order and destroyed in reverse, so the ticker outlives its user.
        ManualTicker ticker;
        Navigator navigator{ticker};
        Fixture()
        {
            navigator.resize(1280, 720);
            // isVisible() is true only when all ancestors are shown, so the checks on visible
            // content need the navigator itself on screen.
            navigator.show();
        }
    };

private Q_SLOTS:
    void popDeliversTheResultToTheOpener()
    {
        Fixture f;
        f.navigator.push(Route::page(box(QStringLiteral("home"))));
        QObject opener;
        QVariantList results;
        Route *dialog = f.navigator.push(Route::dialog(box(QStringLiteral("dialog"))), &opener,
                                         [&results](const QVariant &r) { results << r; });
        QVERIFY(dialog->isCurrent());
        QVERIFY(f.navigator.pop(QStringLiteral("yes")));
        // The result has arrived by the time pop() returns, although the ticker has not moved and
        // the closing transition has yet to run.
        QCOMPARE(results, QVariantList{QStringLiteral("yes")});
        QCOMPARE(f.navigator.routes().size(), 1);
        QVERIFY(!dialog->isActive());
    }

    void noResultReachesAGoneOpener()
    {
        Fixture f;
        auto *opener = new QObject;
        int deliveries = 0;
        f.navigator.push(Route::dialog(box(QStringLiteral("dialog"))), opener,
                         [&deliveries](const QVariant &) { ++deliveries; });
        // The opener goes while the dialog is still open, so the pop that follows has a result and
        // a callback but nobody left to deliver to.
        delete opener;
        f.navigator.pop(1);
        QCOMPARE(deliveries, 0);
    }

    void removingARouteBeneathAnotherKeepsTheTopOne()
    {
        Fixture f;
        f.navigator.push(Route::page(box(QStringLiteral("home"))));
        QVariantList settingsResult;
        Route *settings = f.navigator.push(Route::dialog(box(QStringLiteral("settings"))), this,
                                           [&](const QVariant &r) { settingsResult << r; });
        Route *confirm = f.navigator.push(Route::dialog(box(QStringLiteral("confirm"))));
        // Lets the opening transitions finish, so that the removal meets two settled dialogs.
        f.ticker.advance(Route::kDialogTransitionMs);

        f.navigator.removeRoute(settings);
        QCOMPARE(f.navigator.topRoute(), confirm);
        QCOMPARE(f.navigator.routes().size(), 2);
        // The opener is told even when its route is removed from the middle of the stack, once and
        // with an invalid QVariant, so it can tell this from a result.
        QCOMPARE(settingsResult.size(), 1);
        QVERIFY(!settingsResult.first().isValid());  // removal hands no result
        QVERIFY(confirm->content()->isVisible());
        QVERIFY(!settings->isActive());

        f.navigator.removeRoute(settings);  // a second removal changes nothing
        QCOMPARE(f.navigator.routes().size(), 2);
    }

    // Follows one dialog through all four states: Forward, Completed, Reverse, Dismissed. Each
    // advance covers exactly the length of the transition, which must be enough to end it.
    void dialogTransitionStatus()
    {
        Fixture f;
        Route *dialog = f.navigator.push(Route::dialog(box(QStringLiteral("dialog"))));
        QCOMPARE(dialog->animationStatus(), Animator::Status::Forward);
        f.ticker.advance(Route::kDialogTransitionMs);
        QCOMPARE(dialog->animationStatus(), Animator::Status::Completed);

        // Set up before the pop, so that the signal cannot be missed whenever the route is
        // deleted.
        QSignalSpy destroyed(dialog, &QObject::destroyed);
        f.navigator.pop();
        QVERIFY(!dialog->content()->isVisible());  // the content goes at once
        QCOMPARE(dialog->animationStatus(), Animator::Status::Reverse);
        f.ticker.advance(Route::kDialogTransitionMs);
        // Read before the wait below: that one runs the event loop, in which the route is deleted,
        // and the pointer must not be used afterwards.
        QCOMPARE(dialog->animationStatus(), Animator::Status::Dismissed);
        QVERIFY(destroyed.wait(1000));

        Route *page = f.navigator.push(Route::page(box(QStringLiteral("page"))));
        // A page has no transition, which shows as an empty optional and not as a status of
        // Completed.
        QVERIFY(!page->animationStatus().has_value());
    }

    void barrierTakesPressesAndDismissesOnlyWhenAllowed_data()
    {
        QTest::addColumn<bool>("dismissible");
        QTest::newRow("game dialog") << false;
        QTest::newRow("dismissible dialog") << true;
    }

    void barrierTakesPressesAndDismissesOnlyWhenAllowed()
    {
        QFETCH(bool, dismissible);
        Fixture f;
        auto *page = box(QStringLiteral("home"));
        auto *button = new QPushButton(QStringLiteral("beneath"), page);
        // The button spans 10 to 109 across and 10 to 49 down, so the point (20, 20) used below
        // lies on it; without a barrier the press would count.
        button->setGeometry(10, 10, 100, 40);
        QSignalSpy clicked(button, &QPushButton::clicked);
        f.navigator.push(Route::page(page));
        Route::DialogOptions options;
        options.barrierDismissible = dismissible;
        Route *dialog = f.navigator.push(Route::dialog(box(QStringLiteral("dialog")), options));
        f.ticker.advance(Route::kDialogTransitionMs);

        // childAt() gives the topmost visible widget at the point, the one a real press would go
        // to. Clicking whatever it finds checks the stacking along with the barrier.
        QWidget *target = f.navigator.childAt(QPoint(20, 20));
        QVERIFY(target != nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {},
                          target->mapFrom(&f.navigator, QPoint(20, 20)));
        QCOMPARE(clicked.count(), 0);
        // The press never reaches the page; whether it also closes the dialog depends on the
        // option alone.
        QCOMPARE(dialog->isActive(), !dismissible);
    }

    void focusMovesToTheNewRouteAndBack()
    {
        Fixture f;
        f.navigator.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.navigator));
        // The page has a focusable button inside it, so that the return of the focus to that very
        // control can be told from focus on the page itself.
        auto *page = box(QStringLiteral("home"));
        auto *field = new QPushButton(QStringLiteral("field"), page);
        f.navigator.push(Route::page(page));
        field->setFocus();
        QCOMPARE(f.navigator.focusWidget(), field);

        QWidget *dialog = box(QStringLiteral("dialog"));
        f.navigator.push(Route::dialog(dialog));
        // The dialog's box has no control inside, so it takes the focus itself.
        QCOMPARE(f.navigator.focusWidget(), dialog);
        f.navigator.pop();
        QCOMPARE(f.navigator.focusWidget(), field);
    }

    // A route covers the routes beneath it, for as long as it is on the stack.
    void routesCoverTheRoutesBeneath()
    {
        Fixture f;
        QWidget *home = box(u"home"_s);
        f.navigator.push(Route::page(home));
        QVERIFY(!toolkit::isCovered(home));
        QWidget *dialog = box(u"dialog"_s);
        f.navigator.push(Route::dialog(dialog));
        QVERIFY(toolkit::isCovered(home));
        QVERIFY(!toolkit::isCovered(dialog));
        f.navigator.pop();
        // The cover ends with the pop itself, not with the closing transition, which has not moved
        // here.
        QVERIFY(!toolkit::isCovered(home));
    }

    void routeAndNavigatorOfAWidget()
    {
        Fixture f;
        auto *page = box(QStringLiteral("home"));
        // Nested below the route's content, so both lookups have to climb the parents to find
        // their answer.
        auto *inner = new QWidget(page);
        Route *route = f.navigator.push(Route::page(page));
        QCOMPARE(Route::of(inner), route);
        QCOMPARE(Navigator::of(inner), &f.navigator);
        // A widget with no parent belongs to no route, and both lookups answer with null.
        QWidget stray;
        QCOMPARE(Route::of(&stray), nullptr);
        QCOMPARE(Navigator::of(&stray), nullptr);
    }
};

// A page with two buttons under a dialog with a text field and two buttons, on the scaled
// canvas, with keys delivered to the view as the window system delivers them.
struct KeyboardScene
{
    // Comes first because the viewport and the navigator both work on it, and members are
    // destroyed in reverse order.
    ManualTicker ticker;
    FixedAspectRatioViewport viewport{ticker};
    Navigator *navigator = new Navigator(ticker);
    // Names of the clicked buttons in the order of the clicks, filled by the connections made in
    // button().
    QStringList pressed;
    Button *pageFirst = nullptr;
    Button *pageSecond = nullptr;
    TextField *field = nullptr;
    Button *cancel = nullptr;
    Button *confirm = nullptr;
    Route *dialog = nullptr;

    explicit KeyboardScene(bool dismissible = false)
    {
        viewport.setChild(navigator);
        viewport.resize(1280, 720);
        viewport.show();
        viewport.activateWindow();

        auto *page = new QWidget;
        pageFirst = button(u"page-first"_s, page, {0, 0});
        pageSecond = button(u"page-second"_s, page, {0, 60});
        navigator->push(Route::page(page));

        auto *content = new QWidget;
        content->resize(400, 200);
        // The controls are placed by hand, without a layout to work out a size from, so the
        // content states its own.
        content->setMinimumSize(400, 200);
        field = new TextField(theme::textFieldStyle(), content);
        field->setObjectName(u"name-field"_s);
        field->setGeometry(10, 10, 300, 60);
        cancel = button(u"cancel"_s, content, {10, 100});
        confirm = button(u"confirm"_s, content, {200, 100});
        // Enter in the text field goes to this button. Cancel comes before it in the Tab order,
        // being created first.
        confirm->setDefault(true);
        dialog = navigator->push(Route::dialog(content, {.barrierDismissible = dismissible}));
    }

    // The name serves three ends: the button's label, what focused() returns, and what a click
    // adds to pressed. The connection captures this, so the scene has to outlive its buttons'
    // clicks.
    Button *button(const QString &name, QWidget *parent, QPoint at)
    {
        auto *b = new Button(name, theme::filledButtonStyle(), parent);
        b->setObjectName(name);
        b->move(at);
        b->resize(b->sizeHint());
        QObject::connect(b, &Button::clicked, [this, name] { pressed << name; });
        return b;
    }

    // The focus sits in the text field's inner line edit, so the search climbs from the focused
    // widget to the first one with a name, which there is "name-field". With no focus, or no name
    // on the way up, the result is empty.
    QString focused() const
    {
        for (QWidget *w = navigator->window()->focusWidget(); w != nullptr; w = w->parentWidget()) {
            if (!w->objectName().isEmpty()) {
                return w->objectName();
            }
        }
        return QString();
    }

    // Sent to the viewport and not to the focused control, so a check also fails when the viewport
    // does not pass the key on.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&viewport, key, modifiers);
    }
};

class TestNavigatorKeyboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabStaysInsideTheDialog()
    {
        KeyboardScene scene;
        QVERIFY(QTest::qWaitForWindowActive(&scene.viewport));
        // The dialog takes the focus when it opens: its first control.
        QCOMPARE(scene.focused(), u"name-field"_s);
        QStringList forward;
        // Three controls and four steps: the last one has to wrap round to cancel, where focus
        // that leaked out would show "page-first" instead.
        for (int i = 0; i < 4; ++i) {
            scene.key(Qt::Key_Tab);
            forward << scene.focused();
        }
        QCOMPARE(forward, (QStringList{u"cancel"_s, u"confirm"_s, u"name-field"_s, u"cancel"_s}));
        // Going back from cancel leads to the field, and once more wraps the other way, to the
        // last control.
        scene.key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(scene.focused(), u"name-field"_s);
        scene.key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(scene.focused(), u"confirm"_s);
        // Space presses the dialog's focused button, never one of the page beneath.
        scene.key(Qt::Key_Space);
        QCOMPARE(scene.pressed, QStringList{u"confirm"_s});
    }

    void escapeClosesOnlyADismissibleDialog_data()
    {
        QTest::addColumn<bool>("dismissible");
        QTest::newRow("dismissible") << true;
        QTest::newRow("not dismissible") << false;
    }

    void escapeClosesOnlyADismissibleDialog()
    {
        QFETCH(bool, dismissible);
        KeyboardScene scene(dismissible);
        QVERIFY(QTest::qWaitForWindowActive(&scene.viewport));
        scene.key(Qt::Key_Escape);
        QCOMPARE(scene.dialog->isActive(), !dismissible);
        // Escape must not count as a press of any button, cancel included, whether it closes the
        // dialog or not.
        QVERIFY(scene.pressed.isEmpty());
    }

    // An overlay that takes every input covers what lies wholly beneath it, while it is shown
    // and takes the pointer: the focus leaves a covered control for the overlay and comes back
    // when it goes, and Tab and Enter pass the covered controls over. A control stacked above
    // it, or reaching out of it, stays in reach.
    void overlayKeepsTheKeyboardOffWhatItCovers()
    {
        KeyboardScene scene;
        QVERIFY(QTest::qWaitForWindowActive(&scene.viewport));
        // Takes the dialog away, so that the page is the top route and only the overlay can cover
        // its controls.
        scene.navigator->pop();
        QWidget *page = scene.pageFirst->parentWidget();
        // As the default button, page-first would be pressed by Enter without having the focus;
        // the check on Return below depends on that.
        scene.pageFirst->setDefault(true);
        auto *overlay = new QWidget(page);
        overlay->setObjectName(u"overlay"_s);
        // Reaches 10 into the second row, at y = 60: 70 high in all. The overlay thus cuts across
        // a button placed there without holding it whole.
        overlay->setGeometry(0, 0, 400, scene.pageSecond->y() + 10);
        toolkit::setCoversBeneath(overlay);
        overlay->hide();
        // Stacked above the overlay, and reaching out of it.
        Button *above = scene.button(u"above"_s, page, {200, 0});
        Button *across = scene.button(u"across"_s, page, {0, scene.pageSecond->y()});
        // The new button takes the very same place, so the old one is put out of the way.
        scene.pageSecond->hide();
        // Page-first needs the focus before the overlay appears, otherwise there is nothing to
        // take from it and nothing to give back.
        scene.pageFirst->setFocus();

        overlay->show();
        QVERIFY(toolkit::isCovered(scene.pageFirst));
        QVERIFY(!toolkit::isCovered(above));
        QVERIFY(!toolkit::isCovered(across));
        QVERIFY(!toolkit::isCovered(overlay));
        QCOMPARE(scene.focused(), u"overlay"_s);
        overlay->hide();
        QCOMPARE(scene.focused(), u"page-first"_s);

        overlay->show();
        QStringList reached;
        // Each stop is recorded, not just the last, because the focus might touch the covered
        // button in passing; the list is printed on failure.
        for (int i = 0; i < 4; ++i) {
            scene.key(Qt::Key_Tab);
            reached << scene.focused();
        }
        QVERIFY2(!reached.contains(u"page-first"_s), qPrintable(reached.join(u", "_s)));
        scene.key(Qt::Key_Return);
        QVERIFY(!scene.pressed.contains(u"page-first"_s));

        // An overlay that lets the pointer through covers nothing.
        overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
        QVERIFY(!toolkit::isCovered(scene.pageFirst));
    }

    // Taking the focus from a field on the scaled canvas tells the field, which clearing the
    // focus alone does not; the route keeps the keyboard.
    void unfocusTellsTheField()
    {
        KeyboardScene scene;
        QVERIFY(QTest::qWaitForWindowActive(&scene.viewport));
        QCOMPARE(scene.focused(), u"name-field"_s);
        // Counting starts after the opening dialog has given the field its focus, so the one loss
        // counted is that of unfocus().
        FocusOutCounter focusOut(scene.field->lineEdit());
        toolkit::unfocus(scene.field->lineEdit());
        QCOMPARE(focusOut.count, 1);
        QVERIFY(!scene.field->lineEdit()->hasFocus());
        // Tab starts over at the dialog's first control, rather than going on to cancel as it
        // would from the field.
        scene.key(Qt::Key_Tab);
        QCOMPARE(scene.focused(), u"name-field"_s);
    }

    void enterInAFieldPressesTheDefaultButton()
    {
        KeyboardScene scene;
        QVERIFY(QTest::qWaitForWindowActive(&scene.viewport));
        // Typed at the viewport like the other keys, so the text also shows that letters reach the
        // focused field.
        QTest::keyClicks(&scene.viewport, u"abc"_s);
        QCOMPARE(scene.field->text(), u"abc"_s);
        scene.key(Qt::Key_Return);
        QCOMPARE(scene.pressed, QStringList{u"confirm"_s});
        // Enter on a focused button presses that button.
        scene.key(Qt::Key_Tab);
        scene.key(Qt::Key_Return);
        QCOMPARE(scene.pressed, (QStringList{u"confirm"_s, u"cancel"_s}));
    }
};

// Written out because two test classes run in one program, while QTEST_MAIN serves one. The
// application object comes first, as widgets need it, and outlives both tests.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        TestNavigator test;
        // qExec() returns the number of failures. Joining with |= keeps a failure of the first
        // class when the second passes, as in 2 | 0 = 2, so the program still ends with a non-zero
        // status.
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        TestNavigatorKeyboard test;
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}
#include "tst_navigator.moc"
