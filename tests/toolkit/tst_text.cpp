#include "toolkit/text.h"
#include "toolkit/text_label.h"

#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QFont testFont()
{
    QFont font(u"Klee One"_s);
    font.setPixelSize(20);
    return font;
}

bool isAsciiDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

}  // namespace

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
        QTest::newRow("wraps") << u"あいうえおかき"_s << 5 << 0
                               << QStringList{u"あいうえお"_s, u"かき"_s};
        QTest::newRow("cut after two lines") << u"あいうえおかきくけこさしすせそ"_s << 5 << 2
                                             << QStringList{u"あいうえお"_s, u"かきくけ\u2026"_s};
        QTest::newRow("line break always breaks")
            << u"あ\nい"_s << 5 << 0 << QStringList{u"あ"_s, u"い"_s};
        QTest::newRow("third paragraph cut")
            << u"あ\nい\nう"_s << 5 << 2 << QStringList{u"あ"_s, u"い\u2026"_s};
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
        QTest::newRow("dropped before the caret")
            << true << 0 << u"12"_s << u"1a2b3"_s << 4 << u"123"_s << 2;
        QTest::newRow("full-width digits are not ASCII digits")
            << true << 0 << u""_s << u"１2"_s << 2 << u"2"_s << 1;
        QTest::newRow("typing into a full field keeps it")
            << false << 3 << u"abc"_s << u"abXc"_s << 3 << u"abc"_s << 2;
        QTest::newRow("a long paste is cut to the limit")
            << false << 3 << u"a"_s << u"abcdef"_s << 6 << u"abc"_s << 3;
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
        const qreal plain = QFontMetricsF(label.effectiveFont()).height();
        toolkit::setTextScale(&dialog, 2.0);
        toolkit::setTextScale(&frame, 0.88);
        QCOMPARE(toolkit::textScale(&label), 1.76);
        QVERIFY(qAbs(QFontMetricsF(label.effectiveFont()).height() - plain * 1.76) < plain * 0.1);
    }

    void labelCutsAndShrinks()
    {
        toolkit::TextLabel label(u"あいうえおかきくけこさしすせそ"_s);
        label.setFontFamily(u"Klee One"_s);
        label.setPixelSize(20);
        label.setMaxLines(2);
        label.resize(
            int(QFontMetricsF(label.effectiveFont()).horizontalAdvance(u"あいうえお"_s)) + 1, 100);
        QCOMPARE(label.visibleLines().size(), 2);
        QVERIFY(label.visibleLines().last().endsWith(u'\u2026'));
        QCOMPARE(label.heightForWidth(label.width()),
                 qCeil(QFontMetricsF(label.effectiveFont()).height() * 2));

        label.setScaleDownToFit(true);
        QCOMPARE(label.visibleLines(), QStringList{label.text()});
    }
};

QTEST_MAIN(TestText)
#include "tst_text.moc"
