/*
 * Checks the toolkit's widgets and drawing helpers one at a time: the geometry calculations
 * against tables of worked rectangles, the rest mostly through real widgets that are shown,
 * focused, typed into and measured. Table-driven checks come in pairs, a _data slot that declares
 * columns and rows and a slot of the same name that fetches them; the test runner calls the second
 * once per row. The class has no members, so no state passes from one slot to the next. In the
 * refresh check a manual ticker drives the frames, so what happens between two of them can be
 * counted exactly.
 */
#include "support/manual_ticker.h"
#include "toolkit/button.h"
#include "toolkit/dialog_frame.h"
#include "toolkit/input_absorber.h"
#include "toolkit/keyed_rows.h"
#include "toolkit/navigator.h"
#include "toolkit/nine_slice.h"
#include "toolkit/refresh_scheduler.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text_field.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace toolkit;

using Patches = QList<NineSlicePatch>;

namespace {

// The model side of the keyed rows check: id is the key a row is found by again, caption the part
// that may change while the row stays.
struct Item
{
    QString id;
    QString caption;
};

// A row with a field the player types into.
class ItemRow : public QLineEdit
{
public:
    // Kept apart from the line edit's own text, so that an update can write it without touching
    // what was typed.
    QString caption;
};

}  // namespace

class TestControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected patches are compared index by index, so their order counts too: the outer
    // slices row by row from the top left, then the centre last.
    void nineSliceGeometry_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("centre");
        QTest::addColumn<QRectF>("target");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<Patches>("expected");

        // A 384x256 frame whose centre slice runs from (8, 8) to (376, 248), drawn at four
        // picture pixels per logical pixel: corners of 2x2 logical pixels.
        const QRect panelCentre(QPoint(8, 8), QPoint(375, 247));
        // QRect built from two points includes both, so the centre is 368x240. A corner of 8
        // picture pixels at scale 4 is 2 logical pixels; that leaves 100 - 2 - 2 = 96 across and
        // 50 - 2 - 2 = 46 down, with the right column at 10 + 100 - 2 = 108 and the bottom row at
        // 20 + 50 - 2 = 68.
        QTest::newRow("panel at scale 4")
            << QSize(384, 256) << panelCentre << QRectF(10, 20, 100, 50) << 4.0
            << Patches{{QRectF(0, 0, 8, 8), QRectF(10, 20, 2, 2)},
                       {QRectF(8, 0, 368, 8), QRectF(12, 20, 96, 2)},
                       {QRectF(376, 0, 8, 8), QRectF(108, 20, 2, 2)},
                       {QRectF(0, 8, 8, 240), QRectF(10, 22, 2, 46)},
                       {QRectF(376, 8, 8, 240), QRectF(108, 22, 2, 46)},
                       {QRectF(0, 248, 8, 8), QRectF(10, 68, 2, 2)},
                       {QRectF(8, 248, 368, 8), QRectF(12, 68, 96, 2)},
                       {QRectF(376, 248, 8, 8), QRectF(108, 68, 2, 2)},
                       {QRectF(8, 8, 368, 240), QRectF(12, 22, 96, 46)}};
        // Corners of 10 + 30 logical pixels across a box 20 wide shrink to a quarter and three
        // quarters of it; the centre column has no width and is left out.
        QTest::newRow("box narrower than its corners")
            << QSize(60, 20) << QRect(10, 0, 20, 20) << QRectF(0, 0, 20, 20) << 1.0
            << Patches{{QRectF(0, 0, 10, 20), QRectF(0, 0, 5, 20)},
                       {QRectF(30, 0, 30, 20), QRectF(5, 0, 15, 20)}};
        // A default QRectF has no size, so there is nothing to draw and the list must come back
        // empty, rather than hold patches of zero width.
        QTest::newRow("empty target")
            << QSize(60, 20) << QRect(10, 0, 20, 20) << QRectF() << 1.0 << Patches{};
    }

    void nineSliceGeometry()
    {
        QFETCH(QSize, picture);
        QFETCH(QRect, centre);
        QFETCH(QRectF, target);
        QFETCH(qreal, scale);
        QFETCH(Patches, expected);
        const Patches patches = nineSlicePatches(picture, centre, target, scale);
        // The counts are compared first because a failed QCOMPARE leaves the function; the loop
        // below can then index both lists with the same i.
        QCOMPARE(patches.size(), expected.size());
        for (qsizetype i = 0; i < patches.size(); ++i) {
            QCOMPARE(patches[i].source, expected[i].source);
            QCOMPARE(patches[i].target, expected[i].target);
        }
    }

    void nineSliceDrawsItsCornersUnscaled()
    {
        // Red corners of 4x4 picture pixels around a blue centre, at two pixels per logical
        // pixel: the corners cover 2x2 logical pixels whatever the box.
        QImage picture(12, 12, QImage::Format_ARGB32_Premultiplied);
        // The whole picture turns red first and only pixels 4 to 7 each way are overwritten with
        // blue, so the edge slices are red like the corners. The fill is also needed because a new
        // QImage of a given size starts with undefined pixels.
        picture.fill(Qt::red);
        for (int y = 4; y < 8; ++y) {
            for (int x = 4; x < 8; ++x) {
                picture.setPixel(x, y, qRgb(0, 0, 255));
            }
        }
        QImage canvas(40, 30, QImage::Format_ARGB32_Premultiplied);
        // Transparent differs from both colours of the picture, so a pixel the drawing missed
        // cannot pass for red or blue.
        canvas.fill(Qt::transparent);
        {
            // The inner block ends the painter before the canvas is read back; a QImage should not
            // be read while a painter is still active on it.
            QPainter painter(&canvas);
            drawNineSlice(painter, QRectF(0, 0, 40, 30), {picture, QRect(4, 4, 4, 4), 2.0});
        }
        // At 2 logical pixels a corner, the bottom right one starts at (38, 28), so that probe
        // reads its very first pixel. Likewise y = 1 is the last row of the top edge, which would
        // show blue if the centre spread too far.
        QCOMPARE(canvas.pixelColor(1, 1), QColor(Qt::red));
        QCOMPARE(canvas.pixelColor(20, 15), QColor(Qt::blue));
        QCOMPARE(canvas.pixelColor(38, 28), QColor(Qt::red));
        QCOMPARE(canvas.pixelColor(20, 1), QColor(Qt::red));  // the top edge, stretched
    }

    // The thumb takes viewport / (viewport + maxExtent) of the track and moves over what is left
    // in proportion to position / maxExtent. The track keeps 2 free at both ends and is 8 thick,
    // its near side 10 from the area's edge: 316 - 10 = 306 in the vertical rows.
    void scrollIndicator_data()
    {
        QTest::addColumn<Qt::Orientation>("axis");
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<qreal>("viewport");
        QTest::addColumn<qreal>("maxExtent");
        QTest::addColumn<qreal>("position");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QRectF>("track");
        QTest::addColumn<QRectF>("thumb");

        // With no extent to scroll the bar is hidden. The empty rectangles only fill the columns,
        // since the check compares them for visible bars alone.
        QTest::newRow("fits its viewport") << Qt::Vertical << QSizeF(316, 404) << 404.0 << 0.0
                                           << 0.0 << false << QRectF() << QRectF();
        // The track is 400 long; the thumb 400 * 400 / 800 = 200, halfway down at the middle.
        QTest::newRow("twice the viewport, halfway")
            << Qt::Vertical << QSizeF(316, 404) << 400.0 << 400.0 << 200.0 << true
            << QRectF(306, 2, 8, 400) << QRectF(306, 102, 8, 200);
        // A very long list keeps a thumb of 28, whose bottom meets the track's at the end.
        QTest::newRow("very long, at the end")
            << Qt::Vertical << QSizeF(316, 404) << 400.0 << 100000.0 << 100000.0 << true
            << QRectF(306, 2, 8, 400) << QRectF(306, 374, 8, 28);
        // A position of 900 counts as the maximum of 400, so the thumb stops at the track's end: 2
        // + 400 - 200 = 202.
        QTest::newRow("scrolled past the end")
            << Qt::Vertical << QSizeF(316, 404) << 400.0 << 400.0 << 900.0 << true
            << QRectF(306, 2, 8, 400) << QRectF(306, 202, 8, 200);
        // Tiny area: the thumb (28) is cut to the track (16) and stays at its top.
        QTest::newRow("thumb longer than the track")
            << Qt::Vertical << QSizeF(50, 20) << 20.0 << 500.0 << 250.0 << true
            << QRectF(40, 2, 8, 16) << QRectF(40, 2, 8, 16);
        // The same sums with the axes swapped: the track lies 10 above the bottom, at 100 - 10 =
        // 90, and the thumb of 200 ends with it, at 2 + 400 - 200 = 202.
        QTest::newRow("horizontal") << Qt::Horizontal << QSizeF(404, 100) << 400.0 << 400.0 << 400.0
                                    << true << QRectF(2, 90, 400, 8) << QRectF(202, 90, 200, 8);
    }

    void scrollIndicator()
    {
        QFETCH(Qt::Orientation, axis);
        QFETCH(QSizeF, area);
        QFETCH(qreal, viewport);
        QFETCH(qreal, maxExtent);
        QFETCH(qreal, position);
        QFETCH(bool, visible);
        QFETCH(QRectF, track);
        QFETCH(QRectF, thumb);
        const ScrollIndicatorGeometry bar =
            scrollIndicatorGeometry(area, axis, viewport, maxExtent, position);
        QCOMPARE(bar.visible, visible);
        // The rectangles mean something only for a bar that is shown, so a hidden one is judged by
        // its flag alone.
        if (visible) {
            QCOMPARE(bar.track, track);
            QCOMPARE(bar.thumb, thumb);
        }
    }

    // Two promises are checked in turn: focus given to a field out of sight scrolls it into view,
    // and a key the field has no use for scrolls the view instead.
    void scrollViewKeepsTheFocusedFieldInView()
    {
        QWidget window;
        window.resize(400, 300);
        auto *view = new ScrollView(Qt::Vertical, &window);
        view->resize(400, 300);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        QList<QLineEdit *> fields;
        // Twelve fields of 60 need 720 even before the layout's spacing, well over the 300 of the
        // view, so the last one starts out of sight. The fixed height keeps the layout from
        // squeezing them until they fit.
        for (int i = 0; i < 12; ++i) {
            auto *field = new QLineEdit;
            field->setFixedHeight(60);
            column->addWidget(field);
            fields << field;
        }
        view->setContent(content);
        window.show();
        window.activateWindow();
        // Focus events reach a widget only in the active window, so nothing about focus can be
        // checked before this wait succeeds.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QScrollBar *bar = view->verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        QVERIFY(view->indicator().visible);

        // The reason is neither Tab nor a click: focus set from code has to scroll the view as
        // well.
        fields.last()->setFocus(Qt::OtherFocusReason);
        const QRect shown = view->viewport()->rect();
        // Mapping into the viewport takes the current scroll offset into account, so the rectangle
        // can be compared directly with what is on show.
        const QRect place(fields.last()->mapTo(view->viewport(), QPoint(0, 0)),
                          fields.last()->size());
        QVERIFY(bar->value() > 0);
        QVERIFY2(shown.contains(place), "the focused field is in view");
        // Starting from the very end, a Home key that slipped through to the view would show at
        // once as a smaller value.
        bar->setValue(bar->maximum());
        // Keys the focused field does not use scroll the view.
        QTest::keyClick(fields.last(), Qt::Key_Home);  // the field's own: its caret
        QCOMPARE(bar->value(), bar->maximum());
        QTest::keyClick(fields.last(), Qt::Key_PageUp);
        QVERIFY(bar->value() < bar->maximum());
    }

    // Event types travel as ints, cast back in the check, and the number goes into the row name so
    // that a failing row can be told from its neighbours.
    void inputAbsorberTakesItsKinds_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("pointer");
        QTest::addColumn<bool>("keys");
        for (QEvent::Type type :
             {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
              QEvent::MouseMove, QEvent::Wheel, QEvent::TouchBegin, QEvent::TouchUpdate,
              QEvent::TouchEnd, QEvent::ContextMenu}) {
            QTest::addRow("pointer %d", int(type)) << int(type) << true << false;
        }
        // ShortcutOverride is sent ahead of a key press to ask whether a widget wants the key for
        // itself, so it has to be held back together with the keys.
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease, QEvent::ShortcutOverride}) {
            QTest::addRow("key %d", int(type)) << int(type) << false << true;
        }
        // Painting, sizing, showing and entering are no input in this sense and must pass
        // whichever kinds are absorbed.
        for (QEvent::Type type : {QEvent::Paint, QEvent::Resize, QEvent::Show, QEvent::Enter}) {
            QTest::addRow("other %d", int(type)) << int(type) << false << false;
        }
    }

    void inputAbsorberTakesItsKinds()
    {
        QFETCH(int, type);
        QFETCH(bool, pointer);
        QFETCH(bool, keys);
        // Each row runs against pointer alone, keys alone and both. A wheel event, for one, is
        // expected to be taken by the first and the third set but not by the second.
        for (const AbsorbedInputs kinds :
             {AbsorbedInputs(AbsorbedInput::pointer), AbsorbedInputs(AbsorbedInput::keys),
              AbsorbedInput::pointer | AbsorbedInput::keys}) {
            // A bare QEvent carries a type and no position or key, so absorbsInput() has to decide
            // by the type alone; a cast to QMouseEvent or QKeyEvent would be invalid here.
            QEvent event{QEvent::Type(type)};
            // Events are born accepted. Clearing the flag first means that an accepted event at
            // the end was accepted by absorbsInput() itself.
            event.ignore();
            const bool expected = (pointer && kinds.testFlag(AbsorbedInput::pointer))
                                  || (keys && kinds.testFlag(AbsorbedInput::keys));
            QCOMPARE(absorbsInput(&event, kinds), expected);
            QCOMPARE(event.isAccepted(), expected);
        }
    }

    void inputAbsorberStopsPressesReachingWhatLiesUnder()
    {
        QWidget window;
        window.resize(200, 100);
        // Button and absorber get the same rectangle, and the absorber is created later, which
        // stacks it above its sibling.
        auto *under = new Button(u"下"_s, theme::filledButtonStyle(), &window);
        under->setGeometry(0, 0, 200, 100);
        QSignalSpy clicked(under, &QAbstractButton::clicked);
        auto *absorber = new InputAbsorber(AbsorbedInput::pointer, &window);
        absorber->setGeometry(0, 0, 200, 100);
        window.show();
        QTest::mouseClick(absorber, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(clicked.count(), 0);
        absorber->hide();
        // The control: with the absorber hidden the same click does count, so the zero above was
        // not due to a button that cannot be clicked.
        QTest::mouseClick(under, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(clicked.count(), 1);
    }

    // Syncs a list twice and checks that rows whose key stays are the same widgets afterwards,
    // with their text and caret, while the layout follows the new order.
    void keyedRowsKeepTypedTextAndCaret()
    {
        QWidget list;
        auto *column = new QVBoxLayout(&list);
        KeyedRows<ItemRow> rows(column);
        int made = 0;
        // sync() takes three functions: one gives an item's key, one makes a row for a key not yet
        // there, one writes the item into its row. Counting in the second tells reuse from a
        // rebuild that merely looks the same.
        auto sync = [&](const QList<Item> &items) {
            rows.sync(
                items, [](const Item &item) { return item.id; },
                [&made](const Item &) {
                    ++made;
                    return new ItemRow;
                },
                [](ItemRow &row, const Item &item) { row.caption = item.caption; });
            // Rows dropped with deleteLater() go only when such events are delivered, and no event
            // loop runs inside this slot. Sending them here makes the checks below see the final
            // state.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };

        sync({{u"a"_s, u"A"_s}, {u"b"_s, u"B"_s}, {u"c"_s, u"C"_s}});
        QCOMPARE(made, 3);
        ItemRow *b = rows.row(u"b"_s);
        b->setText(u"typed"_s);
        // Position 2 lies inside the five letters of "typed". setText() leaves the caret at the
        // end, so a row that was filled anew would give 5 and an empty one 0.
        b->setCursorPosition(2);

        // b moves to the front, a goes, d comes, c's caption changes; a repeated id is skipped.
        sync({{u"b"_s, u"B"_s}, {u"d"_s, u"D"_s}, {u"c"_s, u"C2"_s}, {u"b"_s, u"B again"_s}});
        // Only d needed a new row: 3 + 1 = 4. The second b neither makes a row nor, as keys()
        // shows next, takes a second place.
        QCOMPARE(made, 4);
        QCOMPARE(rows.keys(), (QList<QString>{u"b"_s, u"d"_s, u"c"_s}));
        // Comparing pointers shows that it is the same widget and not a copy carrying the same
        // text.
        QCOMPARE(rows.row(u"b"_s), b);
        QCOMPARE(b->text(), u"typed"_s);
        QCOMPARE(b->cursorPosition(), 2);
        // The update function runs for kept rows too, otherwise c would still carry its first
        // caption.
        QCOMPARE(rows.row(u"c"_s)->caption, u"C2"_s);
        QCOMPARE(rows.row(u"a"_s), nullptr);
        QCOMPARE(column->indexOf(b), 0);
        QCOMPARE(column->indexOf(rows.row(u"c"_s)), 2);
        // Three items mean that a's place in the layout is gone as well, not just its key.
        QCOMPARE(column->count(), 3);
    }

    void refreshRunsOncePerFrameTurn()
    {
        ManualTicker ticker;
        // On the heap, so that the owner can be deleted before the scheduler, which stays alive to
        // the end of the slot.
        auto *owner = new QObject;
        int refreshes = 0;
        RefreshScheduler scheduler(ticker, owner, [&refreshes] { ++refreshes; });
        // However many marks fall between two frames, they add up to one refresh, and marking
        // alone runs nothing: the count is still 0 after fifty.
        for (int i = 0; i < 50; ++i) {
            scheduler.markDirty();
        }
        QCOMPARE(refreshes, 0);
        QVERIFY(scheduler.isDirty());
        ticker.flushFrame();
        QCOMPARE(refreshes, 1);
        // A frame without a new mark refreshes nothing, so the first one must have cleared the
        // dirty state.
        ticker.flushFrame();
        QCOMPARE(refreshes, 1);

        // A refresh forced at once is not repeated after the frame.
        scheduler.markDirty();
        // flush() brings the count to 2 at once; had it left the mark standing, the next frame
        // would make it 3.
        scheduler.flush();
        ticker.flushFrame();
        QCOMPARE(refreshes, 2);

        // Nothing runs for an owner that is gone.
        scheduler.markDirty();
        delete owner;
        ticker.flushFrame();
        QCOMPARE(refreshes, 2);
    }

    void buttonKeysAndAccessibility()
    {
        QWidget window;
        auto *button = new Button(u"ログイン"_s, theme::filledButtonStyle(), &window);
        auto *image = new Button(u"閉じる"_s, theme::textButtonStyle(), &window);
        // The label stays set although only the image is drawn; the accessible name and the
        // tooltip further down are taken from it.
        image->setImageOnly(true);
        image->move(0, 60);
        QSignalSpy clicked(button, &Button::clicked);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // Focus that the keyboard moved shows the ring; focus from the window or a click not.
        image->setFocus(Qt::MouseFocusReason);
        QVERIFY(!image->showsFocusRing());
        button->setFocus(Qt::TabFocusReason);
        QVERIFY(button->showsFocusRing());
        // Each of the three keys must give exactly one click; Return and Enter are different keys
        // in Qt, the latter being the one on the keypad.
        QTest::keyClick(button, Qt::Key_Space);
        QTest::keyClick(button, Qt::Key_Return);
        QTest::keyClick(button, Qt::Key_Enter);
        QCOMPARE(clicked.count(), 3);
        // The count has to stay at 3, and the disabled state is left on for the accessibility
        // check that follows.
        button->setEnabled(false);
        QTest::keyClick(button, Qt::Key_Return);
        QCOMPARE(clicked.count(), 3);

        QAccessibleInterface *text = QAccessible::queryAccessibleInterface(button);
        QCOMPARE(text->role(), QAccessible::Button);
        QCOMPARE(text->text(QAccessible::Name), u"ログイン"_s);
        QVERIFY(text->state().disabled);
        // An image button is named by its label, which is also its tooltip.
        QAccessibleInterface *icon = QAccessible::queryAccessibleInterface(image);
        QCOMPARE(icon->text(QAccessible::Name), u"閉じる"_s);
        QCOMPARE(image->toolTip(), u"閉じる"_s);
        // A button that shows its text has no tooltip, as it would only repeat what can be read
        // already.
        QCOMPARE(button->toolTip(), QString());
    }

    void textFieldLabelErrorAndPassword()
    {
        QWidget window;
        auto *field = new TextField(theme::textFieldStyle(), &window);
        // A second place for the focus, so that the field can lose it without the window becoming
        // inactive.
        auto *other = new QLineEdit(&window);
        other->move(0, 200);
        field->resize(300, field->sizeHint().height());
        field->setLabel(u"ログインID"_s);
        field->setHint(u"英数字"_s);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // The label sits in the empty field, where the hint would be; it floats with focus.
        other->setFocus();
        QVERIFY(!field->isLabelFloating());
        QCOMPARE(field->lineEdit()->placeholderText(), QString());
        field->setFocus();
        // Focus set on the field as a whole has to land in its inner line edit, where the typing
        // goes.
        QVERIFY(field->lineEdit()->hasFocus());
        QVERIFY(field->isLabelFloating());
        QCOMPARE(field->lineEdit()->placeholderText(), u"英数字"_s);
        other->setFocus();
        QVERIFY(!field->isLabelFloating());
        // Text alone keeps the label up: the field has no focus here, and a label resting in it
        // would lie over the letters.
        field->setText(u"abc"_s);
        QVERIFY(field->isLabelFloating());
        QCOMPARE(QAccessible::queryAccessibleInterface(field->lineEdit())->text(QAccessible::Name),
                 u"ログインID"_s);

        // The error line keeps its room: showing it does not move what lies below.
        const int height = field->sizeHint().height();
        field->setErrorText(u"入力してください"_s);
        QCOMPARE(field->sizeHint().height(), height);

        field->setPasswordMode(true);
        QCOMPARE(field->lineEdit()->echoMode(), QLineEdit::Password);
        // One mask character per letter, three for "abc". Leaving password mode brings the letters
        // back, since only the display changed.
        QCOMPARE(field->lineEdit()->displayText(), QString(3, QChar(theme::kPasswordCharacter)));
        field->setPasswordMode(false);
        QCOMPARE(field->lineEdit()->displayText(), u"abc"_s);

        // The filter drops characters first and cuts to length after: the leading kana fails the
        // test, "b1c2d" remains, and four characters of it give "b1c2". Cutting first would have
        // left only "b1c".
        field->setTextFilter({[](char32_t c) { return c < 0x80; }, 4});
        field->setText(u"あb1c2d"_s);
        QCOMPARE(field->text(), u"b1c2"_s);
    }

    void dialogFrameLimits_data()
    {
        QTest::addColumn<int>("contentWidth");
        QTest::addColumn<int>("contentHeight");
        QTest::addColumn<std::optional<int>>("fixedWidth");
        // A height of -1 stands for "not fixed": such rows only have to stay below the limit of
        // 619.
        QTest::addColumn<QSize>("expected");
        // Padding 24 + 24 across and 14 + 26 down, heading 68 right of the title.
        QTest::newRow("small content") << 300 << 100 << std::optional<int>() << QSize(348, -1);
        // 2000 + 48 of padding would be 2048, so the limit of 640 applies; it holds for the frame
        // with its padding, not for the content.
        QTest::newRow("wide content stops at 640")
            << 2000 << 100 << std::optional<int>() << QSize(640, -1);
        // 720 x 0.86 = 619.2, cut to 619. The width is untouched by this limit: 300 + 48 = 348.
        QTest::newRow("tall content stops at 86 % of 720")
            << 300 << 2000 << std::optional<int>() << QSize(348, 619);
        // A fixed width is that of the whole frame and replaces the 348 the content asks for, but
        // it does not lift the limit, as the next row shows.
        QTest::newRow("fixed width") << 300 << 100 << std::optional<int>(500) << QSize(500, -1);
        QTest::newRow("fixed width within the limit")
            << 300 << 100 << std::optional<int>(900) << QSize(640, -1);
    }

    void dialogFrameLimits()
    {
        QFETCH(int, contentWidth);
        QFETCH(int, contentHeight);
        QFETCH(std::optional<int>, fixedWidth);
        QFETCH(QSize, expected);
        ManualTicker ticker;
        Navigator navigator(ticker);
        // The height of 720 is the one the 86 % row is worked from.
        navigator.resize(1280, 720);
        auto *frame = new DialogFrame;
        frame->setHeading(u"設定"_s);
        struct Sized : QWidget
        {
            // A plain QWidget without a layout reports no valid size hint, so the content's wish
            // is supplied through this field.
            QSize hint;
            QSize sizeHint() const override { return hint; }
        };
        auto *content = new Sized;
        content->hint = QSize(contentWidth, contentHeight);
        frame->setContent(content);
        frame->setFixedDialogWidth(fixedWidth);
        navigator.push(Route::dialog(frame));
        const QSize hint = frame->sizeHint();
        QCOMPARE(hint.width(), expected.width());
        if (expected.height() >= 0) {
            QCOMPARE(hint.height(), expected.height());
        } else {
            QVERIFY(hint.height() < 619);
        }
        QCOMPARE(frame->accessibleName(), u"設定"_s);
    }

    void dialogActionsStackWhenTheyDoNotFit()
    {
        DialogFrame frame;
        // 360 less the padding of 24 on both sides leaves the 312 the buttons have to share.
        frame.setFixedDialogWidth(360);
        QList<QWidget *> actions;
        for (const QString &label : {u"キャンセル"_s, u"購入する"_s, u"詳細を見る"_s}) {
            auto *b = new Button(label);
            b->setMinimumWidth(150);
            // The style's own minimum is raised along with the widget's, so that both agree on
            // 150.
            b->setButtonStyle([] {
                theme::ButtonStyle style = theme::filledButtonStyle();
                style.minWidth = 150;
                return style;
            }());
            actions << b;
        }
        frame.setActions(actions);
        frame.resize(frame.sizeHint());
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // 3 x 150 + 2 x 8 does not fit in 312: one per line, at the left, 4 apart.
        QCOMPARE(actions[0]->x(), actions[1]->x());
        // QRect::bottom() is y + height - 1, hence the further - 1 to get the gap between the two
        // buttons.
        QCOMPARE(actions[1]->y() - actions[0]->geometry().bottom() - 1, 4);

        // Now 600 - 48 = 552 is there for the 466 that the three buttons and their gaps need.
        frame.setFixedDialogWidth(600);
        frame.resize(frame.sizeHint());
        // Layout requests are posted events; sending them here lets the buttons move before their
        // positions are read.
        QCoreApplication::sendPostedEvents();
        // In one row at the right edge, 8 apart.
        QCOMPARE(actions[0]->y(), actions[2]->y());
        QCOMPARE(actions[1]->x() - actions[0]->geometry().right() - 1, 8);
        QCOMPARE(actions[2]->mapTo(&frame, QPoint(actions[2]->width(), 0)).x(), 600 - 24);
    }
};

// Supplies main() and runs the private slots in the order they are declared. The moc output is
// included below because a Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
