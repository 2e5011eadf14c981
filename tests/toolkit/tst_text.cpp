/*
 * Measures text with a real font and checks how the toolkit wraps, balances, elides, scales and
 * filters it, then how TextLabel uses these results. A slot ending in _data fills a table, and Qt
 * Test runs the slot of the same name once per row, reading the row through QFETCH. Wrap widths
 * are given in full-width characters and turned into pixels with the font that is handed to the
 * function, so expected lines can be counted by hand. The setter test starts its label from
 * startStyle() and kText, which its rows repeat or change, so those values and the table must be
 * edited together.
 */
#include "toolkit/text.h"
#include "toolkit/text_label.h"

#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A pixel size keeps the metrics independent of the screen's DPI. Qt substitutes another font when
// this family is not installed, which may change the measured widths.
QFont testFont()
{
    QFont font(u"Klee One"_s);
    font.setPixelSize(20);
    return font;
}

// Takes whole code points and compares the plain range, so a full-width digit such as U+FF11 is
// refused, although QChar::isDigit() would accept it.
bool isAsciiDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

using LabelSetter = std::function<void(toolkit::TextLabel &)>;

// What a label starts with in the setter table; a row that sets one of these again changes
// nothing.
const QString kText = u"あいうえお"_s;
// Used by startStyle() and by the "shadow same" row, so that row hands the setter a value equal to
// the one already set.
const toolkit::TextShadow kShadow{QColor(0, 0, 0, 200), QPointF(0, 1), 2.0};

// Builds a new value on each call, so a row can change one member of its copy while the others
// keep their start values.
toolkit::TextStyle startStyle()
{
    return {u"Klee One"_s, 20.0, QFont::Normal, QColor(Qt::white), 0.5, kShadow};
}

// Counts the label's paints and the layout requests its geometry changes post to its parent.
class PaintAndLayoutCounter : public QObject
{
public:
    // Counting starts here, so create it after the first show has settled. The pointers are not
    // owned and serve to tell the two widgets apart in eventFilter().
    PaintAndLayoutCounter(QWidget *label, QWidget *parent) : m_label(label), m_parent(parent)
    {
        label->installEventFilter(this);
        parent->installEventFilter(this);
    }

    int paints = 0;
    int layoutRequests = 0;

protected:
    // Returns false for every event, so the label still paints and the parent still handles its
    // request: counting does not alter what is counted.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_label && event->type() == QEvent::Paint) {
            ++paints;
        } else if (watched == m_parent && event->type() == QEvent::LayoutRequest) {
            ++layoutRequests;
        }
        return false;
    }

private:
    QWidget *m_label;
    QWidget *m_parent;
};

}  // namespace

// Lets the setter functions be stored in a test table column. The macro specialises a Qt template
// and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(LabelSetter)

class TestText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wrapText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("widthInChars");  // in full-width characters
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("fits") << u"あいう"_s << 5 << 2 << QStringList{u"あいう"_s};
        // A maxLines of 0 sets no limit: seven characters at width five give lines of 5 and 2.
        QTest::newRow("wraps") << u"あいうえおかき"_s << 5 << 0
                               << QStringList{u"あいうえお"_s, u"かき"_s};
        // Fifteen characters need three lines of five. Two are kept, and the second gives up its
        // fifth character to make room for the ellipsis.
        QTest::newRow("cut after two lines") << u"あいうえおかきくけこさしすせそ"_s << 5 << 2
                                             << QStringList{u"あいうえお"_s, u"かきくけ\u2026"_s};
        QTest::newRow("line break always breaks")
            << u"あ\nい"_s << 5 << 0 << QStringList{u"あ"_s, u"い"_s};
        // The second line has lost nothing itself, yet it gets the ellipsis because a paragraph
        // after it was dropped.
        QTest::newRow("third paragraph cut")
            << u"あ\nい\nう"_s << 5 << 2 << QStringList{u"あ"_s, u"い\u2026"_s};
        // The Japanese rules of line breaking.
        QTest::newRow("no line starts with 。")
            << u"あいうえお。かき"_s << 5 << 0 << QStringList{u"あいうえ"_s, u"お。かき"_s};
        // A break after five characters would put the mark first on the next line, so the kana
        // before it moves down too: 4 and 4 instead of 5 and 3.
        QTest::newRow("no line starts with 、")
            << u"あいうえお、かき"_s << 5 << 0 << QStringList{u"あいうえ"_s, u"お、かき"_s};
        QTest::newRow("no line starts with a small kana")
            << u"あいうえきゃく"_s << 5 << 0 << QStringList{u"あいうえ"_s, u"きゃく"_s};
        QTest::newRow("no line starts with a small katakana")
            << u"アイウエショップ"_s << 5 << 0 << QStringList{u"アイウエ"_s, u"ショップ"_s};
        // Four characters would fit, but the fifth is the sound mark, so its kana goes down with
        // it and the lines hold 3 and 3.
        QTest::newRow("the prolonged sound mark stays with its kana")
            << u"あいうえーお"_s << 4 << 0 << QStringList{u"あいう"_s, u"えーお"_s};
        QTest::newRow("no line starts with a closing bracket")
            << u"「あいうえ」です"_s << 5 << 0 << QStringList{u"「あいう"_s, u"え」です"_s};
        // The bracket would fit as the fourth character but may not end the line. It moves down,
        // where the bracketed text fills the width of four exactly.
        QTest::newRow("no line ends with an opening bracket")
            << u"あいう「えお」"_s << 4 << 0 << QStringList{u"あいう"_s, u"「えお」"_s};
        // With closing marks alone there is no permitted break, so the width wins: six marks at
        // width three become 3 and 3 rather than one line that is too long.
        QTest::newRow("closing marks alone still break")
            << u"。。。。。。"_s << 3 << 0 << QStringList{u"。。。"_s, u"。。。"_s};
        QTest::newRow("the space a line breaks at is dropped")
            << u"あいう えお"_s << 4 << 0 << QStringList{u"あいう"_s, u"えお"_s};
    }

    void wrapTextBalanced_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("widthInChars");  // in full-width characters
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one line stays") << u"あいう"_s << 5 << QStringList{u"あいう"_s};
        // Filling the first line would give 10 and 1. Balancing keeps the number of lines and
        // gives 6 and 5.
        QTest::newRow("two lines share the text")
            << u"あいうえおかきくけこさ"_s << 10 << QStringList{u"あいうえおか"_s, u"きくけこさ"_s};
        QTest::newRow("no mark alone on the last line")
            << u"あいうえおかきくけこ。"_s << 10 << QStringList{u"あいうえおか"_s, u"きくけこ。"_s};
        // Thirteen characters at width six would fill up as 6, 6 and 1; the balanced lines hold 5,
        // 5 and 3.
        QTest::newRow("three lines share the text")
            << u"あいうえおかきくけこさしす"_s << 6
            << QStringList{u"あいうえお"_s, u"かきくけこ"_s, u"さしす"_s};
        QTest::newRow("more lines: as wrapped")
            << u"あいうえおかきくけこさしすせそた"_s << 4
            << QStringList{u"あいうえ"_s, u"おかきく"_s, u"けこさし"_s, u"すせそた"_s};
    }

    void wrapTextBalanced()
    {
        QFETCH(QString, text);
        QFETCH(int, widthInChars);
        QFETCH(QStringList, expected);
        const QFont font = testFont();
        const qreal width = QFontMetricsF(font).horizontalAdvance(u"あ"_s) * widthInChars + 0.5;
        QCOMPARE(toolkit::wrapTextBalanced(text, font, width), expected);
    }

    void wrapText()
    {
        QFETCH(QString, text);
        QFETCH(int, widthInChars);
        QFETCH(int, maxLines);
        QFETCH(QStringList, expected);
        const QFont font = testFont();
        // A hair over n characters, so that rounding never drops the last one.
        const qreal width = QFontMetricsF(font).horizontalAdvance(u"あ"_s) * widthInChars + 0.5;
        const QStringList lines = toolkit::wrapText(text, font, width, maxLines);
        QCOMPARE(lines, expected);
        // Equal strings do not prove that the lines fit: an ellipsis or bracket wider than a kana
        // in this font would show up here.
        for (const QString &line : lines) {
            QVERIFY(QFontMetricsF(font).horizontalAdvance(line) <= width);
        }
    }

    void oneLineHelpers()
    {
        const QFont font = testFont();
        const QString text = u"とても長いお知らせの見出し"_s;
        const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
        const QString cut = toolkit::elideLine(text, font, natural / 2);
        QVERIFY(cut.endsWith(u'\u2026'));
        QVERIFY(QFontMetricsF(font).horizontalAdvance(cut) <= natural / 2);
        QCOMPARE(toolkit::fitScale(text, font, natural * 2), 1.0);  // never grows
        // The scale is the available width divided by the natural one, here a quarter. QCOMPARE
        // compares doubles with a tolerance, so the last bits do not matter.
        QCOMPARE(toolkit::fitScale(text, font, natural / 4), 0.25);
    }

    void applyTextFilter_data()
    {
        QTest::addColumn<bool>("digitsOnly");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedCursor");
        // The caret stands after "1a2b". Two of those four characters survive, so it ends at 2.
        QTest::newRow("dropped before the caret")
            << true << 0 << u"12"_s << u"1a2b3"_s << 4 << u"123"_s << 2;
        QTest::newRow("full-width digits are not ASCII digits")
            << true << 0 << u""_s << u"１2"_s << 2 << u"2"_s << 1;
        // The old text already fills the limit of three, so the typed X is refused instead of
        // pushing out the c, and the caret goes back from 3 to 2.
        QTest::newRow("typing into a full field keeps it")
            << false << 3 << u"abc"_s << u"abXc"_s << 3 << u"abc"_s << 2;
        // The old text had room for two more, so the paste is kept in part and the caret is pulled
        // back from 6 to the new end.
        QTest::newRow("a long paste is cut to the limit")
            << false << 3 << u"a"_s << u"abcdef"_s << 6 << u"abc"_s << 3;
        // Each emoji is one code point but two UTF-16 units. The limit of 2 counts the former,
        // while the caret at 4 counts the latter.
        QTest::newRow("the limit counts code points")
            << false << 2 << u""_s << u"😀😀"_s << 4 << u"😀😀"_s << 4;
        QTest::newRow("a pair is never split")
            << false << 2 << u""_s << u"😀😀😀"_s << 6 << u"😀😀"_s << 4;
    }

    void applyTextFilter()
    {
        QFETCH(bool, digitsOnly);
        QFETCH(int, limit);
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(int, cursor);
        QFETCH(QString, expected);
        QFETCH(int, expectedCursor);
        toolkit::TextFilter filter;
        if (digitsOnly) {
            filter.allow = isAsciiDigit;
        }
        // The digit rows pass 0 and lose nothing but their non-digits, so 0 stands for no limit.
        filter.maxCodePoints = limit;
        const toolkit::FilteredEdit result =
            toolkit::applyTextFilter(filter, oldText, newText, cursor);
        QCOMPARE(result.text, expected);
        QCOMPARE(result.cursor, expectedCursor);
    }

    void filterAppliesToTypingAndInputMethodCommits()
    {
        QLineEdit field;
        toolkit::installTextFilter(&field, {isAsciiDigit, 6});
        field.show();
        QTest::keyClicks(&field, u"12a34"_s);
        QCOMPARE(field.text(), u"1234"_s);

        QInputMethodEvent preedit(u"５６"_s, {});
        QApplication::sendEvent(&field, &preedit);
        QCOMPARE(field.text(), u"1234"_s);  // text being composed is not filtered yet
        QInputMethodEvent commit;
        // The full-width digit is dropped first, leaving 6789. After 1234 there is room for two
        // more within the limit of six, so 67 is added.
        commit.setCommitString(u"５6789"_s);
        QApplication::sendEvent(&field, &commit);
        QCOMPARE(field.text(), u"123467"_s);
        QCOMPARE(field.cursorPosition(), 6);
    }

    void textScaleIsInherited()
    {
        QWidget dialog;
        QWidget frame(&dialog);
        toolkit::TextLabel label(u"あ"_s, &frame);
        label.setPixelSize(20);
        // Measured before a scale is set, as the reference for the scaled height below.
        const qreal plain = QFontMetricsF(label.effectiveFont()).height();
        toolkit::setTextScale(&dialog, 2.0);
        toolkit::setTextScale(&frame, 0.88);
        // Scales multiply along the chain of parents: 2.0 for the dialog times 0.88 for the frame
        // gives 1.76.
        QCOMPARE(toolkit::textScale(&label), 1.76);
        // Font heights do not grow in exact proportion to the size, hence the tolerance of a
        // tenth.
        QVERIFY(qAbs(QFontMetricsF(label.effectiveFont()).height() - plain * 1.76) < plain * 0.1);
    }

    void labelSettersCompareFirst_data()
    {
        using toolkit::TextLabel;
        QTest::addColumn<LabelSetter>("setter");
        QTest::addColumn<bool>("relayout");
        QTest::addColumn<bool>("repaint");
        // The parameter type turns each lambda into a LabelSetter, the type the column was
        // declared with.
        const auto row = [](const char *name, LabelSetter setter, bool relayout, bool repaint) {
            QTest::newRow(name) << setter << relayout << repaint;
        };
        row(
            "text same", [](TextLabel &l) { l.setText(kText); }, false, false);
        // A new text of the same size repaints the label alone; a longer one lays out again.
        row(
            "text changed, same size", [](TextLabel &l) { l.setText(u"かきくけこ"_s); }, false,
            true);
        row(
            "text changed, longer",
            [](TextLabel &l) { l.setText(u"かきくけこさしすせそたちつてと"_s); }, true, true);
        row(
            "family same", [](TextLabel &l) { l.setFontFamily(u"Klee One"_s); }, false, false);
        row(
            "family changed", [](TextLabel &l) { l.setFontFamily(u"Noto Sans CJK JP"_s); }, true,
            true);
        row(
            "weight same", [](TextLabel &l) { l.setWeight(QFont::Normal); }, false, false);
        row(
            "weight changed", [](TextLabel &l) { l.setWeight(QFont::Bold); }, true, true);
        row(
            "pixel size same", [](TextLabel &l) { l.setPixelSize(20.0); }, false, false);
        row(
            "pixel size changed", [](TextLabel &l) { l.setPixelSize(24.0); }, true, true);
        row(
            "letter spacing same", [](TextLabel &l) { l.setLetterSpacing(0.5); }, false, false);
        row(
            "letter spacing changed", [](TextLabel &l) { l.setLetterSpacing(1.0); }, true, true);
        row(
            "colour same", [](TextLabel &l) { l.setColor(Qt::white); }, false, false);
        row(
            "colour changed", [](TextLabel &l) { l.setColor(Qt::red); }, false, true);
        // The test sets no alignment beforehand, so this row also fixes the label's default. The
        // same goes for the "ellipsis same" and "scale down same" rows.
        row(
            "alignment same", [](TextLabel &l) { l.setAlignment(Qt::AlignLeft | Qt::AlignTop); },
            false, false);
        row(
            "alignment changed", [](TextLabel &l) { l.setAlignment(Qt::AlignCenter); }, false,
            true);
        row(
            "max lines same", [](TextLabel &l) { l.setMaxLines(2); }, false, false);
        row(
            "max lines changed", [](TextLabel &l) { l.setMaxLines(1); }, true, true);
        row(
            "ellipsis same", [](TextLabel &l) { l.setEllipsis(true); }, false, false);
        row(
            "ellipsis changed", [](TextLabel &l) { l.setEllipsis(false); }, true, true);
        row(
            "scale down same", [](TextLabel &l) { l.setScaleDownToFit(false); }, false, false);
        row(
            "scale down changed", [](TextLabel &l) { l.setScaleDownToFit(true); }, true, true);
        row(
            "shadow same", [](TextLabel &l) { l.setShadow(kShadow); }, false, false);
        row(
            "shadow changed",
            [](TextLabel &l) {
                l.setShadow({QColor(Qt::black), {0, 2}, 4});
            },
            false, true);
        row(
            "style same", [](TextLabel &l) { l.setStyle(startStyle()); }, false, false);
        // setStyle() has to compare member by member: a new colour alone may cost a paint but no
        // layout, unlike the new size in the next row.
        row(
            "style colour changed",
            [](TextLabel &l) {
                toolkit::TextStyle style = startStyle();
                style.color = Qt::red;
                l.setStyle(style);
            },
            false, true);
        row(
            "style size changed",
            [](TextLabel &l) {
                toolkit::TextStyle style = startStyle();
                style.pixelSize = 24.0;
                l.setStyle(style);
            },
            true, true);
    }

    // A screen sets every label on each refresh: only a value that changed may cost a layout
    // or a paint.
    void labelSettersCompareFirst()
    {
        QFETCH(LabelSetter, setter);
        QFETCH(bool, relayout);
        QFETCH(bool, repaint);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *label = new toolkit::TextLabel(kText);
        column->addWidget(label);
        column->addStretch(1);
        label->setStyle(startStyle());
        label->setMaxLines(2);
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Showing the window causes layouts and paints of its own. They must be delivered before
        // the counter exists, or the "same" rows would count them.
        QCoreApplication::processEvents();

        PaintAndLayoutCounter counter(label, &window);
        setter(*label);
        // The first round delivers the posted layout request, and handling it can post further
        // work such as a paint, which the second round picks up.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // Compares whether any event came, not how many, since Qt may merge or repeat them.
        QCOMPARE(counter.layoutRequests > 0, relayout);
        QCOMPARE(counter.paints > 0, repaint);
    }

    void labelCutsAndShrinks()
    {
        toolkit::TextLabel label(u"あいうえおかきくけこさしすせそ"_s);
        label.setFontFamily(u"Klee One"_s);
        label.setPixelSize(20);
        label.setMaxLines(2);
        // The added pixel makes up for the fraction that int() cuts off; without it the fifth
        // character might not fit.
        label.resize(
            int(QFontMetricsF(label.effectiveFont()).horizontalAdvance(u"あいうえお"_s)) + 1, 100);
        QCOMPARE(label.visibleLines().size(), 2);
        QVERIFY(label.visibleLines().last().endsWith(u'\u2026'));
        QCOMPARE(label.heightForWidth(label.width()),
                 qCeil(QFontMetricsF(label.effectiveFont()).height() * 2));

        // Shrinking takes the place of wrapping and cutting: the whole text stays on one line
        // without an ellipsis, although two lines are allowed.
        label.setScaleDownToFit(true);
        QCOMPARE(label.visibleLines(), QStringList{label.text()});
    }
};

// Widgets need a QApplication, which this macro creates before it runs the slots.
QTEST_MAIN(TestText)
#include "tst_text.moc"
