#include "support/manual_ticker.h"
#include "toolkit/navigator.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using toolkit::Animator;
using toolkit::Navigator;
using toolkit::Route;

namespace {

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
        ManualTicker ticker;
        Navigator navigator{ticker};
        Fixture()
        {
            navigator.resize(1280, 720);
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
        f.ticker.advance(Route::kDialogTransitionMs);

        f.navigator.removeRoute(settings);
        QCOMPARE(f.navigator.topRoute(), confirm);
        QCOMPARE(f.navigator.routes().size(), 2);
        QCOMPARE(settingsResult.size(), 1);
        QVERIFY(!settingsResult.first().isValid());  // removal hands no result
        QVERIFY(confirm->content()->isVisible());
        QVERIFY(!settings->isActive());

        f.navigator.removeRoute(settings);  // a second removal changes nothing
        QCOMPARE(f.navigator.routes().size(), 2);
    }

    void dialogTransitionStatus()
    {
        Fixture f;
        Route *dialog = f.navigator.push(Route::dialog(box(QStringLiteral("dialog"))));
        QCOMPARE(dialog->animationStatus(), Animator::Status::Forward);
        f.ticker.advance(Route::kDialogTransitionMs);
        QCOMPARE(dialog->animationStatus(), Animator::Status::Completed);

        QSignalSpy destroyed(dialog, &QObject::destroyed);
        f.navigator.pop();
        QVERIFY(!dialog->content()->isVisible());  // the content goes at once
        QCOMPARE(dialog->animationStatus(), Animator::Status::Reverse);
        f.ticker.advance(Route::kDialogTransitionMs);
        QCOMPARE(dialog->animationStatus(), Animator::Status::Dismissed);
        QVERIFY(destroyed.wait(1000));

        Route *page = f.navigator.push(Route::page(box(QStringLiteral("page"))));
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
        button->setGeometry(10, 10, 100, 40);
        QSignalSpy clicked(button, &QPushButton::clicked);
        f.navigator.push(Route::page(page));
        Route::DialogOptions options;
        options.barrierDismissible = dismissible;
        Route *dialog = f.navigator.push(Route::dialog(box(QStringLiteral("dialog")), options));
        f.ticker.advance(Route::kDialogTransitionMs);

        QWidget *target = f.navigator.childAt(QPoint(20, 20));
        QVERIFY(target != nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {},
                          target->mapFrom(&f.navigator, QPoint(20, 20)));
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(dialog->isActive(), !dismissible);
    }

    void focusMovesToTheNewRouteAndBack()
    {
        Fixture f;
        f.navigator.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.navigator));
        auto *page = box(QStringLiteral("home"));
        auto *field = new QPushButton(QStringLiteral("field"), page);
        f.navigator.push(Route::page(page));
        field->setFocus();
        QCOMPARE(f.navigator.focusWidget(), field);

        QWidget *dialog = box(QStringLiteral("dialog"));
        f.navigator.push(Route::dialog(dialog));
        QCOMPARE(f.navigator.focusWidget(), dialog);
        f.navigator.pop();
        QCOMPARE(f.navigator.focusWidget(), field);
    }

    void routeAndNavigatorOfAWidget()
    {
        Fixture f;
        auto *page = box(QStringLiteral("home"));
        auto *inner = new QWidget(page);
        Route *route = f.navigator.push(Route::page(page));
        QCOMPARE(Route::of(inner), route);
        QCOMPARE(Navigator::of(inner), &f.navigator);
        QWidget stray;
        QCOMPARE(Route::of(&stray), nullptr);
        QCOMPARE(Navigator::of(&stray), nullptr);
    }
};

QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
