// The dialog kit: how game dialogs open and close, sort their actions and keep their size
// limits, the one- and two-column card lists, list cards, the tab bar frame and the CP gauge.

#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/image_buttons.h"
#include "services/assets/built_in_assets.h"
#include "support/manual_ticker.h"
#include "toolkit/accessibility.h"
#include "toolkit/navigator.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text_label.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

using namespace home;
using namespace Qt::StringLiterals;
using toolkit::Navigator;
using toolkit::Route;

// Lets the options travel as a test-data column: sizeStaysWithinTheLimits_data adds them and its
// test fetches them again. The macro has to stand outside every namespace, hence the full name.
Q_DECLARE_METATYPE(home::FramedDialogOptions)

namespace {

// The press callback is empty, so a test sees only what the dialog itself does with the button.
// Apart from the key, this differs from cancelButton() only in its asset and its label. The key is
// read back as the object name.
DialogImageButton *closeButton(const QString &key = QString())
{
    return new DialogImageButton(
        theme::home::kDialogCloseAsset.toString(), QStringLiteral("閉じる"), [] {}, key);
}

DialogImageButton *cancelButton(const QString &key)
{
    return new DialogImageButton(
        theme::home::kDialogCancelAsset.toString(), QStringLiteral("キャンセル"), [] {}, key);
}

// Without a key the object name stays empty. The fixed size sets the maximum as well as the
// minimum, so a test that wants the box to stretch has to lift the maximum afterwards, as
// cardsOfARowShareTheTallerHeight does.
QWidget *boxOf(const QSize &size, const QString &key = QString())
{
    auto *box = new QWidget;
    box->setObjectName(key);
    box->setMinimumSize(0, 0);
    box->setFixedSize(size);
    return box;
}

// Gives each test a complete dialog from just the parts it cares about: a null content is replaced
// by a plain 200 x 80 box, and the heading is the same everywhere.
FramedDialog *dialogWith(const QList<QWidget *> &actions, FramedDialogOptions options = {},
                         QWidget *content = nullptr)
{
    return new FramedDialog(new DialogHeading(QStringLiteral("見出し"),
                                              QStringLiteral("assets/images/actions/items.png")),
                            content != nullptr ? content : boxOf(QSize(200, 80)), actions, options);
}

// Keeps the order of the widgets, so comparing the result checks the sequence as well as the
// membership.
QStringList keysOf(const QList<QWidget *> &widgets)
{
    QStringList keys;
    for (const QWidget *widget : widgets) {
        keys << widget->objectName();
    }
    return keys;
}

// A navigator of known size with one page already on it, so that a dialog opens above something.
// Each test builds its own, and no route outlives the test that pushed it.
struct Fixture
{
    ManualTicker ticker;
    // The navigator holds on to the ticker it is built with, so the ticker has to be declared
    // first: members are constructed in that order and destroyed in reverse.
    Navigator navigator{ticker};
    Fixture()
    {
        // The height limits of the dialogs are reckoned from these 720 pixels; the expected values
        // in sizeStaysWithinTheLimits_data depend on them.
        navigator.resize(1280, 720);
        navigator.show();
        navigator.push(Route::page(new QWidget));
    }
    // Opens the dialog and lets its transition finish.
    Route *open(QWidget *dialog)
    {
        Route *route = showGameDialog(navigator, dialog);
        ticker.advance(300);
        return route;
    }
};

// Compares channel by channel, alpha included. The tolerance absorbs the rounding of antialiased
// or premultiplied painting: with the default of 2, channel values 100 and 102 match, while 100
// and 103 do not.
bool sameColor(QRgb a, QRgb b, int tolerance = 2)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
           && qAbs(qBlue(a) - qBlue(b)) <= tolerance && qAbs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

}  // namespace

// A slot whose name ends in _data fills the table for the slot of the same name, which then runs
// once per row. The dialog tests go through Fixture; the plan, gauge and painting tests call the
// functions directly.
class tst_DialogKit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Runs before the first test, so that relative asset paths, such as the heading icon's,
        // are looked up below the directory the build passes in.
        BuiltInAssets::setBaseDirectory(QStringLiteral(VERADUNE_SOURCE_ASSETS_BASE));
    }

    // Each row lists the actions in the order they are handed to the dialog, then where each
    // should end up. An action that appears in none of the expected columns is one the dialog must
    // drop.
    void actionsAreSortedIntoTheRowAndTheCorner_data()
    {
        QTest::addColumn<QStringList>(
            "actions");  // c: close, x: cancel, anything else: a row action
        QTest::addColumn<bool>("closable");
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QString>("close");  // key, "default" or ""
        QTest::addColumn<QString>("cancel");

        QTest::newRow("only a close button: no row")
            << QStringList{u"c1"_s} << true << QStringList{} << u"c1"_s << u""_s;
        QTest::newRow("no actions: the default close")
            << QStringList{} << true << QStringList{} << u"default"_s << u""_s;
        QTest::newRow("not closable: no close at all")
            << QStringList{u"c1"_s, u"ok"_s} << false << QStringList{u"ok"_s} << u""_s << u""_s;
        // Five actions go in and three come out: c1 and x1 win because they are the first of their
        // kind, ok stays in the row, and x2 and c2 are dropped.
        QTest::newRow("two cancels: the first in the corner")
            << QStringList{u"x1"_s, u"ok"_s, u"x2"_s, u"c1"_s, u"c2"_s} << true
            << QStringList{u"ok"_s} << u"c1"_s << u"x1"_s;
        // The closable flag governs the close button alone; x1 still reaches the corner with the
        // flag off, and the row actions a and b keep their order.
        QTest::newRow("cancel whatever the flag says")
            << QStringList{u"x1"_s, u"a"_s, u"b"_s} << false << QStringList{u"a"_s, u"b"_s} << u""_s
            << u"x1"_s;
    }

    void actionsAreSortedIntoTheRowAndTheCorner()
    {
        QFETCH(QStringList, actions);
        QFETCH(bool, closable);
        QFETCH(QStringList, row);
        QFETCH(QString, close);
        QFETCH(QString, cancel);

        QList<QWidget *> widgets;
        // The first letter of the key picks the kind of widget, so a row action in the table must
        // not have a key that begins with c or x.
        for (const QString &key : actions) {
            if (key.startsWith(u'c')) {
                widgets << closeButton(key);
            } else if (key.startsWith(u'x')) {
                widgets << cancelButton(key);
            } else {
                widgets << boxOf(QSize(80, 40), key);
            }
        }
        Fixture f;
        FramedDialog *dialog = dialogWith(widgets, {.closable = closable});
        f.open(dialog);
        QCOMPARE(keysOf(dialog->ordinaryActions()), row);
        if (close.isEmpty()) {
            QVERIFY(!dialog->closeButton());
        } else if (close == u"default") {
            QVERIFY(dialog->closeButton());
            // The default close button is made by the dialog and has no key from the table, so it
            // is recognised by its label instead.
            QCOMPARE(dialog->closeButton()->label(), QStringLiteral("閉じる"));
        } else {
            QCOMPARE(dialog->closeButton()->objectName(), close);
        }
        QCOMPARE(dialog->cancelButton() ? dialog->cancelButton()->objectName() : QString(), cancel);
        // Runs the pending show and layout events, since visibility and geometry are read next.
        QCoreApplication::processEvents();
        // Buttons that were dropped are gone; the corner buttons sit at the top right, the
        // cancel button left of the close button.
        int shownImageButtons = 0;
        for (DialogImageButton *button : dialog->findChildren<DialogImageButton *>()) {
            shownImageButtons += button->isVisible() ? 1 : 0;
        }
        // "default" counts as a close button too, because the column is not empty. With two
        // cancels and two closes, four image buttons are handed in and two may be visible.
        QCOMPARE(shownImageButtons, int(!close.isEmpty()) + int(!cancel.isEmpty()));
        if (dialog->closeButton()) {
            const QRect corner = dialog->closeButton()->geometry();
            QCOMPARE(corner.top(), 8);
            // QRect::right() is the last column inside the rectangle, one less than left plus
            // width, hence the extra 1. In a dialog 640 wide, a button whose right() is 631 leaves
            // a gap of 640 - 631 - 1 = 8.
            QCOMPARE(dialog->width() - corner.right() - 1, 8);
            if (dialog->cancelButton()) {
                QVERIFY(dialog->cancelButton()->geometry().right() < corner.left());
            }
        }
    }

    void sizeStaysWithinTheLimits_data()
    {
        QTest::addColumn<FramedDialogOptions>("options");
        QTest::addColumn<QSize>("content");
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<int>("maxHeight");

        // The content asks for at least 2000 pixels each way, more than either limit allows, so
        // the dialog has to hold it back by scrolling. The height limit is 720 * 0.86 = 619.2, cut
        // to 619.
        QTest::newRow("defaults: 640 wide, 86 % high")
            << FramedDialogOptions{.scroll = true} << QSize(2000, 2000) << 640 << int(720 * 0.86);
        // Both defaults are replaced at once: up to 900 wide, and 720 * 0.5 = 360 high.
        QTest::newRow("own limits")
            << FramedDialogOptions{.maxWidth = 900, .maxHeightFactor = 0.5, .scroll = true}
            << QSize(2000, 2000) << 900 << 360;
        // The empty size is a signal to the test, which then uses a long text in place of a box
        // with a minimum size.
        QTest::newRow("text that wraps, without scrolling")
            << FramedDialogOptions{} << QSize(0, 0) << 640 << int(720 * 0.86);
        // Only this row sets a width, so it is the only one whose width is checked exactly rather
        // than as an upper bound.
        QTest::newRow("a fixed width within the limit")
            << FramedDialogOptions{.width = 500} << QSize(100, 100) << 500 << 620;
    }

    void sizeStaysWithinTheLimits()
    {
        QFETCH(FramedDialogOptions, options);
        QFETCH(QSize, content);
        QFETCH(int, maxWidth);
        QFETCH(int, maxHeight);
        Fixture f;
        QWidget *inner = nullptr;
        // QSize(0, 0) counts as empty, so this selects the text row. The label has no fixed
        // minimum here: the dialog must settle its width first and can only then know the height
        // of the wrapped text.
        if (content.isEmpty()) {
            // A long text: its height follows the dialog's width.
            inner = new toolkit::TextLabel(QString(3000, u'字'));
        } else {
            inner = new QWidget;
            inner->setMinimumSize(content);
        }
        FramedDialog *dialog = dialogWith({}, options, inner);
        f.open(dialog);
        QVERIFY2(dialog->width() <= maxWidth, qPrintable(QString::number(dialog->width())));
        QVERIFY2(dialog->height() <= maxHeight, qPrintable(QString::number(dialog->height())));
        // The width is optional; while it is unset the dialog may take any width up to the limit.
        if (options.width) {
            QCOMPARE(dialog->width(), *options.width);
        }
    }

    // A game dialog must not vanish through a stray key or press, so both are tried before its own
    // close button is used.
    void neitherEscapeNorAnOutsidePressClosesAGameDialog()
    {
        Fixture f;
        FramedDialog *dialog = dialogWith({});
        Route *route = f.open(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        // The press goes to the widget that holds the dialog, close to its top left corner and
        // therefore outside the dialog, which does not reach that far.
        QTest::mouseClick(f.navigator.topRoute()->content()->parentWidget(), Qt::LeftButton,
                          Qt::NoModifier, QPoint(5, 5));
        // Gives a closing transition the time to run to its end, so that a route which had begun
        // to close would show up in the next check.
        f.ticker.advance(300);
        QVERIFY(route->isActive());
        // Its own close button does.
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        // The ticker is not advanced after the press: the route stops being active at once, not
        // when its transition has ended.
        QVERIFY(!route->isActive());
    }

    // Covers a dialog withdrawn while another lies above it. A plain pop would take the upper one,
    // so the route has to be found from the dialog widget.
    void removingADialogBeneathAnotherKeepsTheUpperOne()
    {
        Fixture f;
        FramedDialog *lower = dialogWith({});
        Route *lowerRoute = f.open(lower);
        FramedDialog *upper = dialogWith({});
        Route *upperRoute = f.open(upper);
        QVariantList results;
        // Connected before the removal, or the signal would be missed. The list also shows how
        // often it fires.
        QObject::connect(lowerRoute, &Route::finished, lowerRoute,
                         [&results](const QVariant &result) { results << result; });
        removeGameDialogRoute(lower);
        QVERIFY(!lowerRoute->isActive());
        QVERIFY(upperRoute->isCurrent());
        // Exactly one entry, and an invalid variant: a removed route still reports to its opener
        // that it has finished, but without a result.
        QCOMPARE(results, QVariantList{QVariant()});
        // A widget on no route: nothing happens.
        QWidget stray;
        removeGameDialogRoute(&stray);
        QVERIFY(upperRoute->isActive());
    }

    // The opener names the type it expects. A variant holding 5 arrives as 5, and an invalid
    // variant arrives as an empty optional, so "closed without a choice" stays distinct from every
    // real value.
    void aTypedResultReachesTheOpener()
    {
        Fixture f;
        QList<std::optional<int>> results;
        QObject opener;
        for (const QVariant &result : {QVariant(5), QVariant()}) {
            showGameDialog<int>(f.navigator, dialogWith({}), &opener,
                                [&results](const std::optional<int> &r) { results << r; });
            // Pops the dialog just opened, so the second round starts again with only the page on
            // the navigator.
            f.navigator.pop(result);
        }
        QCOMPARE(results, (QList<std::optional<int>>{5, std::nullopt}));
    }

    // The gap between columns is 8 and pairs begin at a width of 768: (768 - 8) / 2 = 380 per
    // card, and (1000 - 8) / 2 = 496. The flag matters only for a single card in a wide list.
    void twoColumnPlan_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("keepSingle");
        QTest::addColumn<QString>("cells");  // row:column:width per card

        QTest::newRow("empty") << 0 << 1000 << true << u""_s;
        QTest::newRow("767: one per line") << 3 << 767 << true << u"0:0:767 1:0:767 2:0:767"_s;
        // The third card keeps its half width even though keepSingle is false; only a list of one
        // card may stretch across.
        QTest::newRow("768: pairs, the odd card alone")
            << 3 << 768 << false << u"0:0:380 0:1:380 1:0:380"_s;
        QTest::newRow("one card kept in its column") << 1 << 1000 << true << u"0:0:496"_s;
        QTest::newRow("one card across") << 1 << 1000 << false << u"0:0:1000"_s;
        // Below 768 there is just one column, so keeping the card in its column gives it the full
        // 700.
        QTest::newRow("one card, narrow, kept") << 1 << 700 << true << u"0:0:700"_s;
    }

    void twoColumnPlan()
    {
        QFETCH(int, count);
        QFETCH(int, width);
        QFETCH(bool, keepSingle);
        QFETCH(QString, cells);
        // The qualification is needed: inside this class the plain name means the test slot, which
        // hides the function.
        const TwoColumnPlan plan = home::twoColumnPlan(count, width, keepSingle);
        QStringList shown;
        for (const auto &cell : plan.cells) {
            shown << QStringLiteral("%1:%2:%3").arg(cell.row).arg(cell.column).arg(cell.width);
        }
        // An empty plan joins to an empty string, which is what the first row expects.
        QCOMPARE(shown.join(u' '), cells);
    }

    void cardsOfARowShareTheTallerHeight()
    {
        auto *low = boxOf(QSize(10, 40));
        auto *high = boxOf(QSize(10, 90));
        // Lifting the maximum lets the list stretch the box, while the minimum from boxOf() still
        // gives each card its own height.
        low->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        high->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        auto *third = boxOf(QSize(10, 30));
        third->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        TwoColumnList list({low, high, third});
        list.resize(800, list.heightForWidth(800));
        list.show();
        // At 800 wide each card gets (800 - 8) / 2 = 396, and the second column starts at 396 + 8
        // = 404. The low card is stretched from 40 to the 90 of its neighbour.
        QCOMPARE(low->geometry(), QRect(0, 0, 396, 90));
        QCOMPARE(high->geometry(), QRect(404, 0, 396, 90));
        // The second row starts at 90 + 8 = 98. Its lone card keeps its own 30, which makes the
        // whole list 98 + 30 = 128 high.
        QCOMPARE(third->geometry(), QRect(0, 98, 396, 30));
        QCOMPARE(list.heightForWidth(800), 128);
        QCOMPARE(TwoColumnList().sizeHint(), QSize(0, 0));

        // A card that grows in place takes its row with it.
        low->setMinimumHeight(120);
        // The new minimum only posts a layout request; delivering it here relays the list without
        // an event loop. The first row becomes 120 high and the third card moves to 120 + 8 = 128.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(high->geometry(), QRect(404, 0, 396, 120));
        QCOMPARE(third->geometry(), QRect(0, 128, 396, 30));
    }

    // Follows one card through its states, since callers keep the pointer and change it in place:
    // going from bare to interactive and back must not need a new widget.
    void aCardIsOneTypeWhateverItsState()
    {
        // Neither interactive nor with an end mark: bare, the tile alone and no button.
        ListTileParts disabled;
        disabled.title = ListTile::titleText(QStringLiteral("装備中"));
        disabled.enabled = false;
        auto *tile = new ListTile(disabled);
        std::unique_ptr<ListCard> bare(
            buildInteractiveListCard(tile, false, {.key = QStringLiteral("card")}));
        QCOMPARE(bare->tile(), tile);
        QCOMPARE(bare->objectName(), QStringLiteral("card"));
        QVERIFY(bare->isBare());
        // Invalid means the property was never set, so a bare card does not present itself as a
        // button at all. That differs from the false seen further down, which marks a button that
        // is disabled.
        QVERIFY(!bare->property(toolkit::kButtonEnabledProperty).isValid());
        bare->resize(300, 80);
        bare->show();
        QCOMPARE(tile->geometry(), bare->rect());
        QCOMPARE(bare->layout()->contentsMargins(), QMargins());

        // The same card made interactive in place: a margin, a button, a chevron.
        bare->setState(true, {.key = QStringLiteral("card"), .centerTrailingChevron = true});
        tile->setFlags(true, false);
        QVERIFY(!bare->isBare());
        QCOMPARE(bare->property(toolkit::kButtonEnabledProperty), QVariant(true));
        QVERIFY(bare->indicator() != nullptr);
        // The tile keeps clear of the chevron (24 px and 6 px after it): no text runs under it.
        QCOMPARE(bare->layout()->contentsMargins(), QMargins(4, 4, 4 + 24 + 6, 4));
        // Applies the new margins now; otherwise the geometry compared next would still be the old
        // one.
        bare->layout()->activate();
        QVERIFY(tile->geometry().right() < bare->indicator()->geometry().left());
        QWidget *chevron = bare->indicator();
        // The end mark is still asked for, so the card keeps the very same chevron widget instead
        // of building a new one, and the property turns false rather than invalid.
        bare->setState(false, {.key = QStringLiteral("card"), .centerTrailingChevron = true});
        QCOMPARE(bare->indicator(), chevron);
        QCOMPARE(bare->property(toolkit::kButtonEnabledProperty), QVariant(false));

        int taps = 0;
        ListTileParts tappable;
        tappable.title = ListTile::titleText(QStringLiteral("鉄の短剣"));
        tappable.onTap = [&taps] { ++taps; };
        auto *enabledTile = new ListTile(tappable);
        std::unique_ptr<ListCard> card(buildInteractiveListCard(
            enabledTile, true, {.key = QStringLiteral("card-1"), .centerTrailingChevron = true}));
        card->resize(300, 80);
        card->show();
        // The press lands on the tile inside the card, and the count shows that it triggers the
        // tap exactly once, not once for the tile and again for the card.
        QTest::mouseClick(enabledTile, Qt::LeftButton);
        QCOMPARE(taps, 1);
        // Disabled in place: taps do nothing, the title takes the disabled colour and gets
        // its own back.
        auto *title = qobject_cast<toolkit::TextLabel *>(enabledTile->parts().title);
        // Remembered before the tile is disabled, because the disabled colour replaces it on the
        // label itself.
        const QColor own = title->color();
        enabledTile->setFlags(false, false);
        QTest::mouseClick(enabledTile, Qt::LeftButton);
        QCOMPARE(taps, 1);
        QCOMPARE(title->color(), theme::kAppColors.disabled());
        enabledTile->setFlags(true, false);
        QCOMPARE(title->color(), own);
        enabledTile->setTitle(QStringLiteral("鋼の短剣"));
        QCOMPARE(title->text(), QStringLiteral("鋼の短剣"));
    }

    void keyedCardsKeepFocusAndScrollWhileARowChanges_data()
    {
        QTest::addColumn<bool>("twoColumns");
        QTest::newRow("one column") << false;
        QTest::newRow("two columns") << true;
    }

    // Cards are matched to rows by id, and a card that stays is updated rather than rebuilt. A
    // rebuild would lose the text typed into its field, the focus and the scroll position, which
    // are the things compared here.
    void keyedCardsKeepFocusAndScrollWhileARowChanges()
    {
        QFETCH(bool, twoColumns);
        struct Row
        {
            QString id;
            QString name;
            bool enabled = true;
        };
        QList<Row> rows;
        for (int i = 0; i < 30; ++i) {
            rows.append({QString::number(i), u"アイテム %1"_s.arg(i)});
        }
        // Counts the cards built, which is how the test tells an updated card from a replaced one.
        int made = 0;
        // A card per row: its tile, and a field (a quantity, say) as its trailing part.
        const auto make = [&made](const Row &row) -> QWidget * {
            ++made;
            ListTileParts parts;
            parts.title = ListTile::titleText(row.name);
            parts.trailing = new QLineEdit;
            parts.onTap = [] {};
            return buildInteractiveListCard(new ListTile(parts), true,
                                            {.key = u"card-"_s + row.id});
        };
        // Must repeat everything that can differ between rows, as it is the only thing applied to
        // a card that already exists. The cast holds because make returns nothing but list cards.
        const auto update = [](QWidget &card, const Row &row) {
            auto &listCard = static_cast<ListCard &>(card);
            listCard.listTile()->setTitle(row.name);
            listCard.listTile()->setFlags(row.enabled, false);
            listCard.setState(row.enabled, {.key = u"card-"_s + row.id});
        };
        Fixture f;
        auto *dialog = new SelectionDialog(u"所持品"_s, QString(), {}, std::nullopt, twoColumns);
        // Captures the rows by reference, so each call hands over the list as it stands after the
        // edits made in between.
        const auto sync = [&] {
            dialog->sync(
                rows, [](const Row &row) { return row.id; }, make, update);
        };
        sync();
        f.open(dialog);
        QCOMPARE(made, 30);
        auto *scroll = dialog->findChild<toolkit::ScrollView *>();
        QScrollBar *bar = scroll->verticalScrollBar();
        // Without anything to scroll, the later comparison of the scroll position would prove
        // nothing.
        QVERIFY(bar->maximum() > 0);
        // Halfway down, a jump to either end would change the value.
        bar->setValue(bar->maximum() / 2);
        auto *field = dialog->card(u"20"_s)->findChild<QLineEdit *>();
        field->setText(u"3"_s);
        field->setFocus();
        const int scrolled = bar->value();

        // One row's name changes, another is disabled, the last goes.
        rows[20].name = u"薬草"_s;
        // Up to here a row's index equals its id, so these edits hit the cards "20" and "21", and
        // removeLast() drops "29".
        rows[21].enabled = false;
        rows.removeLast();
        sync();
        // Delivers the layout work that the sync has posted, so a late shift of the scroll
        // position would be caught below.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(made, 30);
        QCOMPARE(dialog->cards().size(), 29);
        QCOMPARE(dialog->card(u"20"_s)->findChild<QLineEdit *>(), field);
        QCOMPARE(field->text(), u"3"_s);
        // Asks the dialog which of its children has the focus, which works even when the test
        // window is not the active one.
        QCOMPARE(dialog->focusWidget(), field);
        QCOMPARE(bar->value(), scrolled);
        auto *title = qobject_cast<toolkit::TextLabel *>(
            static_cast<ListCard *>(dialog->card(u"20"_s))->listTile()->parts().title);
        QCOMPARE(title->text(), u"薬草"_s);
        QVERIFY(static_cast<ListCard *>(dialog->card(u"21"_s))->isBare());

        // A new row comes in front: the others stay.
        rows.prepend({u"new"_s, u"新しいアイテム"_s});
        sync();
        // One more than before: only the new row was built, although every other card moved down
        // by one place.
        QCOMPARE(made, 31);
        QCOMPARE(dialog->cards().first(), dialog->card(u"new"_s));
        QCOMPARE(dialog->card(u"20"_s)->findChild<QLineEdit *>(), field);
    }

    // Paints into an image and samples single pixels. Three tabs across 300 pixels are 100 wide
    // each, so x = 50, 150 and 250 are their middles; y = 20 is the body of a tab and y = 37 the
    // last pixel row, where the bottom line runs.
    void tabBarFrame()
    {
        const TabBarFrame colours = dialogTabBarFrame(3, 0);
        const QSize size(300, 38);
        auto paint = [&](int count, int selected) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            // Copies the colours of the real frame and changes just the count and the selection,
            // so the cases differ in nothing else.
            TabBarFrame frame = colours;
            frame.tabCount = count;
            frame.selectedIndex = selected;
            paintTabBarFrame(painter, QSizeF(size), frame);
            // The painter has to let go of the image before it is converted. The conversion undoes
            // the premultiplied alpha, so pixel() values can be compared directly.
            painter.end();
            return image.convertToFormat(QImage::Format_ARGB32);
        };
        // With no tabs nothing may be painted at all: every pixel must stay fully transparent.
        const QImage none = paint(0, 0);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                QCOMPARE(none.pixel(x, y), qRgba(0, 0, 0, 0));
            }
        }
        // Outside the range: no selected fill, and every tab keeps its bottom line.
        const QImage outside = paint(3, 7);
        const QImage first = paint(3, 0);
        // The index 7 selects none of the three tabs, so this pixel shows the bar's plain
        // background and serves as the reference for the checks below.
        const QRgb barOnly = outside.pixel(50, 20);
        QVERIFY(!sameColor(first.pixel(50, 20), barOnly));
        for (int tab = 0; tab < 3; ++tab) {
            QVERIFY(!sameColor(outside.pixel(50 + tab * 100, 37), barOnly));
        }
        // The selected tab stays open below.
        QVERIFY(sameColor(first.pixel(50, 37), first.pixel(50, 20)));
        // The neighbouring tab is not selected, so its bottom row has the line and differs from
        // its body.
        QVERIFY(!sameColor(first.pixel(150, 37), first.pixel(150, 20)));
    }

    // Values are held to the range 0 to 2000, so -5 gives the colour of 0 and 2500 that of 2000.
    // The value 1000 lies halfway and checks the blending between two colours.
    void cpGaugeColor_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QRgb>("expected");
        QTest::newRow("below the range as at 0") << qint64(-5) << QRgb(0xFFF59A9A);
        QTest::newRow("0") << qint64(0) << QRgb(0xFFF59A9A);
        QTest::newRow("halfway: between lilac and light blue") << qint64(1000) << QRgb(0xFFB2B0E6);
        QTest::newRow("2000") << qint64(2000) << QRgb(0xFF98D39B);
        QTest::newRow("above the range as at 2000") << qint64(2500) << QRgb(0xFF98D39B);
    }

    void cpGaugeColor()
    {
        QFETCH(qint64, value);
        QFETCH(QRgb, expected);
        // Compared as hexadecimal text, alpha included, so that a failure prints readable colours
        // instead of large decimal numbers.
        QCOMPARE(QString::number(cpGaugeColorForValue(value).rgba(), 16),
                 QString::number(expected, 16));
    }
};

QTEST_MAIN(tst_DialogKit)
#include "tst_dialog_kit.moc"
