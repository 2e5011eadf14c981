#include "core/text/text_utils.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestTextUtils : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void trim_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ascii") << u"  a b \t\n"_s << u"a b"_s;
        QTest::newRow("ideographic space") << u"\u3000名前\u3000"_s << u"名前"_s;
        QTest::newRow("byte order mark") << u"\uFEFFx\uFEFF"_s << u"x"_s;
        QTest::newRow("no-break space") << u"\u00A0x"_s << u"x"_s;
        QTest::newRow("only spaces") << u" \u3000 "_s << QString();
        QTest::newRow("zero width space is kept") << u"\u200Bx"_s << u"\u200Bx"_s;
    }

    void trim()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(text::trim(input), expected);
    }

    void codePoints_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<QString>("firstTwo");
        QTest::newRow("empty") << QString() << qsizetype(0) << QString();
        QTest::newRow("japanese") << u"勇者さま"_s << qsizetype(4) << u"勇者"_s;
        QTest::newRow("astral") << u"𠮷野家"_s << qsizetype(3) << u"𠮷野"_s;
        QTest::newRow("lone surrogate")
            << QString(QChar(0xD800)) + u"a"_s << qsizetype(2) << QString(QChar(0xD800)) + u"a"_s;
    }

    void codePoints()
    {
        QFETCH(QString, input);
        QFETCH(qsizetype, length);
        QFETCH(QString, firstTwo);
        QCOMPARE(text::codePointLength(input), length);
        QCOMPARE(text::leftCodePoints(input, 2), firstTwo);
    }

    void compareCodeUnits()
    {
        // U+FF21 (full-width A) sorts after U+0061 (a), and an astral character (surrogates
        // D800-DBFF) before U+FF21.
        QVERIFY(text::compareCodeUnits(u"a"_s, u"Ａ"_s) < 0);
        QVERIFY(text::compareCodeUnits(u"𠮷"_s, u"Ａ"_s) < 0);
        QVERIFY(text::compareCodeUnits(u"B"_s, u"a"_s) < 0);
    }
};

QTEST_GUILESS_MAIN(TestTextUtils)
#include "tst_text_utils.moc"
