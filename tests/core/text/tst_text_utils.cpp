/*
 * Checks the text helpers against Unicode's edge cases: counting and cutting by grapheme and by
 * code point, trimming, ordering by UTF-16 code unit, and decoding HTTP bodies. Qt Test calls each
 * `_data` slot first to fill a table, then runs the slot of the same name once per row, where
 * QFETCH reads the columns by name. The rows share no state, so a new case is normally just a new
 * row.
 */
#include "core/text/text_utils.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestTextUtils : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void graphemes_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("firstTwo");
        QTest::newRow("empty") << QString() << 0 << QString();
        QTest::newRow("kana") << u"あいう"_s << 3 << u"あい"_s;
        // Five code units make three graphemes, as each e joins its U+0301; the first two take
        // four units.
        QTest::newRow("combining mark") << u"e\u0301e\u0301x"_s << 3 << u"e\u0301e\u0301"_s;
        QTest::newRow("surrogate pairs") << u"😀😀😀"_s << 3 << u"😀😀"_s;
        // A flag is two regional indicators, four code units in one grapheme, so asking for two
        // graphemes returns the whole input.
        QTest::newRow("flag") << u"🇯🇵a"_s << 2 << u"🇯🇵a"_s;
        // The zero width joiner binds both emoji into one grapheme of five code units; a cut at
        // the joiner would split the picture.
        QTest::newRow("joined emoji") << u"👩\u200D💻!x"_s << 3 << u"👩\u200D💻!"_s;
    }

    void graphemes()
    {
        QFETCH(QString, input);
        QFETCH(int, length);
        QFETCH(QString, firstTwo);
        QCOMPARE(text::graphemeLength(input), length);
        QCOMPARE(text::leftGraphemes(input, 2), firstTwo);
        // A negative count gives an empty string, whatever the row's input.
        QCOMPARE(text::leftGraphemes(input, -1), QString());
    }

    void trim_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ascii") << u"  a b \t\n"_s << u"a b"_s;
        QTest::newRow("ideographic space") << u"\u3000名前\u3000"_s << u"名前"_s;
        // U+FEFF is not white space to QChar::isSpace(), so QString::trimmed() alone would leave
        // both marks.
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
        // The type here, in the rows and in QFETCH must be the same, hence the qsizetype(0) casts
        // below.
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<QString>("firstTwo");
        QTest::newRow("empty") << QString() << qsizetype(0) << QString();
        QTest::newRow("japanese") << u"勇者さま"_s << qsizetype(4) << u"勇者"_s;
        QTest::newRow("astral") << u"𠮷野家"_s << qsizetype(3) << u"𠮷野"_s;
        // An unpaired surrogate counts as one code point and is kept as it is, neither dropped nor
        // replaced.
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
        // By code point the order would be reversed: U+20BB7 is above U+FF21, but its first unit
        // is D842.
        QVERIFY(text::compareCodeUnits(u"𠮷"_s, u"Ａ"_s) < 0);
        QVERIFY(text::compareCodeUnits(u"B"_s, u"a"_s) < 0);
    }

    // A body is text only when every byte belongs to a whole character of its charset; one
    // that ends inside a character (an answer cut short) is refused, not shortened.
    void decodeHttpBody_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        // An empty optional means the body was refused, which differs from a body decoded to an
        // empty string.
        QTest::addColumn<std::optional<QString>>("text");
        const QByteArray json = "application/json";
        QTest::newRow("utf-8") << json << QByteArray("\"\xe6\x97\xa5\"")
                               << std::optional(u"\"日\""_s);
        QTest::newRow("byte order mark dropped")
            << json << QByteArray("\xef\xbb\xbf{}") << std::optional(u"{}"_s);
        QTest::newRow("invalid byte") << json << QByteArray("{\xff}") << std::optional<QString>();
        QTest::newRow("ends inside a character")
            << json << QByteArray("{}\xe6\x97") << std::optional<QString>();
        // The explicit size is needed because the literal holds NUL bytes, where QByteArray would
        // otherwise stop. Five bytes are two units and half of a third.
        QTest::newRow("utf-16 ends inside a unit")
            << QByteArray("application/json; charset=utf-16le") << QByteArray("{\0}\0\x20", 5)
            << std::optional<QString>();
        // The last two bytes are the unit D83D, a high surrogate whose low half never comes.
        QTest::newRow("utf-16 ends inside a character")
            << QByteArray("application/json; charset=utf-16le") << QByteArray("{\0}\0\x3d\xd8", 6)
            << std::optional<QString>();
        QTest::newRow("utf-16 with a lone surrogate inside")
            << QByteArray("application/json; charset=utf-16le") << QByteArray("{\0\x3d\xd8}\0", 6)
            << std::optional<QString>();
        QTest::newRow("utf-16") << QByteArray("application/json; charset=utf-16le")
                                << QByteArray("{\0}\0", 4) << std::optional(u"{}"_s);
        // The two bytes refused as UTF-8 above pass here: without a charset, text/plain is read as
        // Latin-1, where each byte is the code point of the same value.
        QTest::newRow("latin-1 takes every byte")
            << QByteArray("text/plain") << QByteArray("\xe6\x97")
            << std::optional(u"\u00e6\u0097"_s);
    }

    void decodeHttpBody()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(std::optional<QString>, text);
        QCOMPARE(text::decodeHttpBody(body, contentType), text);
    }
};

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestTextUtils)
#include "tst_text_utils.moc"
