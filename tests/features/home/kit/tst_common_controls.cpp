// The image buttons' looks by state, the message window's lines and scrolling, the badge, the
// coins and the character profile card.

#include "features/home/kit/common_controls.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/image_buttons.h"
#include "services/assets/built_in_assets.h"
#include "support/manual_ticker.h"
#include "toolkit/navigator.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text_label.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

using namespace home;
using namespace Qt::StringLiterals;

namespace {

const QString kIcon = QStringLiteral("assets/images/actions/items.png");

// Builds one of three button types behind their common base, so a single table can cover them all.
// enlarge reaches the rich button alone, and a kind other than "dialog" and "rich" gives the
// menu's action button.
std::unique_ptr<ImageButtonBase> buttonOf(const QString &kind, bool withAction, bool enlarge)
{
    // An empty action is what disables a button, so withAction stands for "enabled" in the table.
    ImageButtonBase::Action action = withAction ? ImageButtonBase::Action([] {}) : nullptr;
    if (kind == u"dialog") {
        return std::make_unique<DialogImageButton>(kIcon, QStringLiteral("閉じる"), action);
    }
    if (kind == u"rich") {
        return std::make_unique<RichImageButton>(kIcon, QStringLiteral("持ち物"), action, QString(),
                                                 RichImageButtonOptions{.hoverEnlarge = enlarge});
    }
    return std::make_unique<ActionImageButton>(kIcon, QStringLiteral("持ち物"), action);
}

// The texts depend on the index alone, so a longer list starts with the shorter one. The message
// window test needs this to tell added lines from changed ones.
QStringList manyLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        lines << QStringLiteral("行 %1").arg(i);
    }
    return lines;
}

ChatCharacterProfileModel profileWith(const QString &comment)
{
    return ChatCharacterProfileModel{.name = QStringLiteral("ミナ"), .comment = comment};
}

}  // namespace

// Most controls are built without a navigator and take their look at once. Where movement matters,
// a ManualTicker supplies the time, so no test waits on a real clock.
class tst_CommonControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the other slots, so the base directory is set before a
    // control asks for a picture.
    void initTestCase()
    {
        BuiltInAssets::setBaseDirectory(QStringLiteral(VERADUNE_SOURCE_ASSETS_BASE));
    }

    // In these rows a press decides the scale whatever the pointer does, and hovering enlarges
    // when nothing is pressed. A button without an action never glows.
    void buttonLooks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("withAction");
        QTest::addColumn<bool>("enlarge");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("glowing");

        // The disabled dialog button ignores the pointer altogether and keeps its size.
        QTest::newRow("dialog, disabled, hovered")
            << u"dialog"_s << false << true << true << false << 1.0 << false;
        QTest::newRow("dialog, hovered")
            << u"dialog"_s << true << true << true << false << 1.08 << true;
        // Pressed and hovered together: the press wins with 0.9 over the 1.08 of hovering, while
        // the glow stays.
        QTest::newRow("dialog, pressed")
            << u"dialog"_s << true << true << true << true << 0.9 << true;
        // hoverEnlarge takes away the growth but not the glow.
        QTest::newRow("rich, hovered, no enlargement")
            << u"rich"_s << true << false << true << false << 1.0 << true;
        QTest::newRow("rich, hovered")
            << u"rich"_s << true << true << true << false << 1.02 << true;
        // A press alone makes the rich button glow, unlike the action button in the last row.
        QTest::newRow("rich, pressed")
            << u"rich"_s << true << false << false << true << 0.95 << true;
        // The rich and the action button still shrink under a press without an action; what they
        // lose is the glow.
        QTest::newRow("rich, disabled, pressed")
            << u"rich"_s << false << true << true << true << 0.95 << false;
        QTest::newRow("action, disabled, held down")
            << u"action"_s << false << true << true << true << 0.92 << false;
        QTest::newRow("action, hovered")
            << u"action"_s << true << true << true << false << 1.05 << true;
        // The action button's glow depends on the pointer, so a press that is not hovered shrinks
        // it without lighting it.
        QTest::newRow("action, pressed, not hovered")
            << u"action"_s << true << true << false << true << 0.92 << false;
    }

    // The flags are set directly instead of through mouse events, which allows combinations such
    // as pressed but not hovered.
    void buttonLooks()
    {
        QFETCH(QString, kind);
        QFETCH(bool, withAction);
        QFETCH(bool, enlarge);
        QFETCH(bool, hovered);
        QFETCH(bool, pressed);
        QFETCH(double, scale);
        QFETCH(bool, glowing);
        auto button = buttonOf(kind, withAction, enlarge);
        button->setHovered(hovered);
        button->setPressed(pressed);
        QCOMPARE(button->targetScale(), scale);
        QCOMPARE(button->isGlowing(), glowing);
        QCOMPARE(button->paintedScale(), scale);  // no navigator: no animation
    }

    void buttonsWithoutAnActionAreDisabledButKeepTheirLabel()
    {
        DialogImageButton dialog(kIcon, QStringLiteral("閉じる"));
        QVERIFY(!dialog.isEnabled());
        QCOMPARE(dialog.toolTip(), QStringLiteral("閉じる"));
        QCOMPARE(dialog.accessibleName(), QStringLiteral("閉じる"));

        // The menu icon shrinks under a held pointer even without an action, and a click
        // does nothing.
        ActionImageButton action(kIcon, QStringLiteral("持ち物"));
        QCOMPARE(action.objectName(), QStringLiteral("action-button-持ち物"));
        QVERIFY(action.findChild<QWidget *>(QStringLiteral("action-visual-持ち物")));
        // No layout sizes the button here, so it gets its hinted size before iconRect() is used to
        // aim the pointer.
        action.resize(action.sizeHint());
        action.show();
        // Press and release are sent separately, since the pressed flag can be read just while the
        // button is held.
        QTest::mousePress(&action, Qt::LeftButton, Qt::NoModifier, action.iconRect().center());
        QVERIFY(action.isPressedFlag());
        QTest::mouseRelease(&action, Qt::LeftButton, Qt::NoModifier, action.iconRect().center());
        QVERIFY(!action.isPressedFlag());

        int presses = 0;
        RichImageButton rich(kIcon, QStringLiteral("保存"), [&presses] { ++presses; });
        rich.resize(rich.sizeHint());
        QCOMPARE(rich.height(), 46);
        rich.show();
        QTest::mouseClick(&rich, Qt::LeftButton);
        QCOMPARE(presses, 1);
    }

    // Inside a navigator the scale moves over time instead of jumping. 80 ms after the pointer
    // arrives it lies strictly between 1.0 and 1.08, and at 180 ms it has reached the target
    // exactly.
    void theButtonMovesToItsLookOnTheNavigatorsTicker()
    {
        ManualTicker ticker;
        toolkit::Navigator navigator(ticker);
        navigator.resize(400, 300);
        auto *button = new DialogImageButton(kIcon, QStringLiteral("閉じる"), [] {});
        navigator.push(toolkit::Route::page(button));
        navigator.show();
        ticker.advance(200);
        button->setHovered(true);
        ticker.advance(80, 80);
        QVERIFY(button->paintedScale() > 1.0 && button->paintedScale() < 1.08);
        ticker.advance(100);
        QCOMPARE(button->paintedScale(), 1.08);
    }

    // The steps build on one another: the scroll position, the line count and the views left by
    // one step are where the next begins.
    void messageWindowLinesAndScrolling()
    {
        ManualTicker ticker;
        // Without lines the window shows one placeholder line, and without a speaker its surface
        // name ends at the hyphen.
        MessageWindow empty(ticker, {});
        QCOMPARE(empty.shownLines(), QStringList{QStringLiteral("メッセージはありません。")});
        QCOMPARE(
            empty.findChild<QWidget *>(QStringLiteral("message-window-surface-"))->objectName(),
            QStringLiteral("message-window-surface-"));

        MessageWindow window(ticker,
                             {.speaker = QStringLiteral("宿屋の主人"), .lines = manyLines(20)});
        window.resize(400, 200);
        window.show();
        QVERIFY(window.findChild<QWidget *>(QStringLiteral("message-window-surface-宿屋の主人")));
        QScrollBar *bar = window.lineList()->verticalScrollBar();
        // The 20 lines must overflow the 200 px window; with nothing to scroll, the comparisons
        // with the maximum below would hold trivially.
        QVERIFY(bar->maximum() > 0);
        // The first build jumps to the end at once.
        ticker.flushFrame();
        QVERIFY(window.isPositioned());
        QCOMPARE(bar->value(), bar->maximum());

        // A new line scrolls there over 180 ms; the lines that stay keep their views.
        const QList<QWidget *> before = window.lineViews();
        window.setFields({.speaker = QStringLiteral("宿屋の主人"), .lines = manyLines(21)});
        // Widgets are compared by pointer, so this holds if the first 20 views are the same
        // objects and were not rebuilt with equal text.
        QCOMPARE(window.lineViews().mid(0, 20), before);
        QCOMPARE(window.lineViews().size(), 21);
        QCoreApplication::sendPostedEvents();
        window.lineList()->widget()->adjustSize();
        ticker.flushFrame();
        const int end = bar->maximum();
        // 60 of the 180 ms leave the bar short of the end; 200 more carry it past the end of the
        // animation.
        ticker.advance(60, 60);
        QVERIFY(bar->value() < end);
        ticker.advance(200);
        QCOMPARE(bar->value(), end);

        // Lines laid out only after the frame that asked for the end: the end is followed there.
        window.setFields({.speaker = QStringLiteral("宿屋の主人"), .lines = manyLines(30)});
        // Here the frame runs before the layout, the reverse of the step above, so the end known
        // at that frame is out of date. The bar has to reach the later maximum.
        ticker.flushFrame();
        QCoreApplication::sendPostedEvents();
        window.lineList()->widget()->adjustSize();
        ticker.advance(300);
        QVERIFY(bar->maximum() > end);
        QCOMPARE(bar->value(), bar->maximum());

        // Once the player scrolls, new lines no longer pull the list down.
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        // triggerAction() emits actionTriggered, as a player's scrolling does, whereas setValue()
        // does not. That is what makes the move count as the player's own.
        const int readAt = bar->value();
        // Growing the list by 100 px moves its end without adding a line. The position must hold
        // for the whole 300 ms, longer than a scroll takes.
        window.lineList()->widget()->resize(window.lineList()->widget()->width(),
                                            window.lineList()->widget()->height() + 100);
        ticker.advance(300);
        QCOMPARE(bar->value(), readAt);

        // The same lines again: nothing moves.
        bar->setValue(0);
        window.setFields({.speaker = QStringLiteral("宿屋の主人"), .lines = manyLines(30)});
        ticker.advance(300);
        QCOMPARE(bar->value(), 0);

        // A line whose key changes gets a new view; the others stay. Keys may repeat.
        const QList<QWidget *> thirty = window.lineViews();
        // 29 of the 30 keys are equal, so a view cannot be found by its key alone; repeated keys
        // must still map to distinct lines.
        QStringList keys(30, QStringLiteral("same"));
        keys[4] = QStringLiteral("changed");
        window.setFields(
            {.speaker = QStringLiteral("宿屋の主人"), .lines = manyLines(30), .lineKeys = keys});
        // The same fields a second time: repeated keys must leave 30 views, with none merged or
        // lost.
        window.setFields(
            {.speaker = QStringLiteral("宿屋の主人"), .lines = manyLines(30), .lineKeys = keys});
        QCOMPARE(window.lineViews().size(), 30);
        keys[4] = QStringLiteral("changed again");
        const QList<QWidget *> keyed = window.lineViews();
        window.setFields(
            {.speaker = QStringLiteral("宿屋の主人"), .lines = manyLines(30), .lineKeys = keys});
        for (int i = 0; i < 30; ++i) {
            // Says both things at once: view 4 must differ, and the other 29 must be the same
            // objects.
            QCOMPARE(window.lineViews().at(i) == keyed.at(i), i != 4);
        }
        // Going from no keys to given ones has to replace at least one view, although the texts
        // did not change.
        QVERIFY(thirty != keyed);
    }

    // The size hint is compared before and after the dot appears, so setting the flag cannot shift
    // a layout around the badge.
    void theBadgeAddsNoSize()
    {
        auto *child = new QWidget;
        child->setFixedSize(60, 40);
        UnreadBadge badge(false, QStringLiteral("settings-unread"), child);
        QCOMPARE(badge.sizeHint(), QSize(60, 40));
        badge.resize(badge.sizeHint());
        // isVisible() needs a shown parent. Without this call the first check on the dot would
        // pass for the wrong reason and the second would fail.
        badge.show();
        QVERIFY(!badge.dot()->isVisible());
        badge.setFlag(true);
        QVERIFY(badge.dot()->isVisible());
        QCOMPARE(badge.dot()->objectName(), QStringLiteral("settings-unread"));
        // The dot sits inside the child's top right corner: 60 − 12 = 48.
        QCOMPARE(badge.dot()->geometry(), QRect(48, 0, 12, 12));
        QCOMPARE(badge.sizeHint(), QSize(60, 40));
    }

    void coinsComeFromTheApplicationsOwnAssets()
    {
        for (const CurrencyCoinType type : {CurrencyCoinType::gold, CurrencyCoinType::silver}) {
            // The text is the same for both coins, so the object names checked below can come from
            // the type alone.
            CurrencyBalance balance(type, QStringLiteral("1,200 G"),
                                    theme::textStyle(theme::TextRole::bodyMedium, Qt::white));
            const QString name = currencyCoinName(type);
            QCOMPARE(balance.objectName(), QStringLiteral("currency-balance-") + name);
            auto *coin = balance.findChild<CurrencyCoinIcon *>();
            // The widget exists even if its picture did not load, so the picture is checked on its
            // own.
            QVERIFY(coin->hasPicture());
            QVERIFY(balance.findChild<QWidget *>(QStringLiteral("currency-coin-") + name));
            QVERIFY(balance.findChild<QWidget *>(QStringLiteral("currency-coin-image-") + name));
        }
    }

    // The widths fit five ninths of what is left after 52 px, rounded down: (700 − 52) × 5/9 =
    // 360, and (1000 − 52) × 5/9 = 526.67 gives 526. At 52 nothing is left, and below that the
    // result stays at 0 instead of turning negative.
    void profileCardLeftColumn_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("left");
        QTest::newRow("700") << 700 << 360;
        QTest::newRow("1000") << 1000 << 526;
        QTest::newRow("52") << 52 << 0;
        QTest::newRow("10") << 10 << 0;
    }

    void profileCardLeftColumn()
    {
        QFETCH(int, width);
        QFETCH(int, left);
        QCOMPARE(profileCardLeftColumnWidth(width), left);
    }

    // Follows one comment through editing, saving and two rebuilds, then checks the length limit
    // and the read-only card.
    void profileCardComment()
    {
        QStringList saved;
        int afterSaves = 0;
        // The callbacks capture saved and afterSaves by reference, so both are declared before the
        // card and outlive it.
        CharacterProfileCardFields fields{
            .profile = profileWith(QStringLiteral("よろしく")),
            .editable = true,
            .saveComment = [&saved](const QString &text) { saved << text; },
            .afterSave = [&afterSaves] { ++afterSaves; }};
        CharacterProfileCard card(fields);
        card.resize(700, 500);
        card.show();
        QCOMPARE(card.commentField()->toPlainText(), QStringLiteral("よろしく"));
        // The text goes as typed; the session trims it.
        card.commentField()->setPlainText(QStringLiteral("  はじめまして "));
        QTest::mouseClick(card.saveButton(), Qt::LeftButton);
        // Comparing the whole list also shows that one click saves exactly once.
        QCOMPARE(saved, QStringList{QStringLiteral("  はじめまして ")});
        QCOMPARE(afterSaves, 1);
        // A rebuild with the same stored comment keeps the edit; a new stored comment
        // replaces it.
        card.setFields(fields);
        QCOMPARE(card.commentField()->toPlainText(), QStringLiteral("  はじめまして "));
        // This stored text differs from the one the card was built with and, by its missing
        // spaces, from the edit in the field, so the check below can tell which one won.
        fields.profile = profileWith(QStringLiteral("はじめまして"));
        card.setFields(fields);
        QCOMPARE(card.commentField()->toPlainText(), QStringLiteral("はじめまして"));
        // At most 200 characters.
        card.commentField()->setPlainText(QString(250, u'あ'));
        // The limit also holds for text set by the program, not just for typing: 250 characters
        // are cut to 200.
        QCOMPARE(card.commentField()->toPlainText().size(), 200);

        // editable is left at its default here, which gives a card without an input field. The
        // empty comment is replaced by a fixed sentence.
        CharacterProfileCard readOnly({.profile = profileWith(QString())});
        QVERIFY(!readOnly.commentField());
        bool found = false;
        // The sentence may be in any label of the card, so all of them are searched and one match
        // is enough.
        for (auto *label : readOnly.findChildren<toolkit::TextLabel *>()) {
            found |= label->text() == QStringLiteral("コメントはありません");
        }
        QVERIFY(found);
    }
};

// The moc output for the class above has to come after its definition.
QTEST_MAIN(tst_CommonControls)
#include "tst_common_controls.moc"
