/*
 * Checks the character count used for chat text, where a narrow character counts 0.5 and a wide
 * one 1.0. Counting works on grapheme clusters and not on code units, so combining marks, joined
 * emoji and flag pairs add nothing beyond their cluster. The characterCount rows cover whole
 * strings, while the characterWidth rows give the width function a single cluster. Together they
 * fix both the splitting and the width chosen for each piece.
 */
#include "features/game/data/chat_text.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestChatText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void characterCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("count");

        QTest::newRow("empty") << QString() << 0.0;
        QTest::newRow("three ASCII letters") << u"abc"_s << 1.5;
        QTest::newRow("sixty ASCII letters") << QString(60, u'x') << 30.0;
        QTest::newRow("three hiragana") << u"あいう"_s << 3.0;
        QTest::newRow("kanji and kana") << u"了解です"_s << 4.0;
        QTest::newRow("three half-width katakana") << u"ｱｲｳ"_s << 1.5;
        // The half-width voiced mark extends the kana before it, so two code units form one narrow
        // cluster and count 0.5, not 1.0.
        QTest::newRow("half-width kana with voiced mark") << u"ｶﾞ"_s << 0.5;
        QTest::newRow("two full-width Latin letters") << u"ＡＢ"_s << 2.0;
        QTest::newRow("ideographic space") << u"\u3000"_s << 1.0;
        // Five narrow characters in "Lv.10" give 2.5, and two wide ones add 2.0.
        QTest::newRow("mixed Japanese and ASCII") << u"Lv.10の剣"_s << 4.5;
        QTest::newRow("LF between letters") << u"a\nb"_s << 1.5;
        QTest::newRow("CR LF is one cluster") << u"a\r\nb"_s << 1.5;
        QTest::newRow("tab") << u"\t"_s << 0.5;
        QTest::newRow("DEL is wide") << u"\u007F"_s << 1.0;
        QTest::newRow("e with combining acute") << u"e\u0301"_s << 0.5;
        QTest::newRow("e with three combining marks") << u"e\u0301\u0323\u1AB0"_s << 0.5;
        // The decomposed form above counts 0.5 and this one 1.0, so text must not be normalised
        // before counting.
        QTest::newRow("precomposed e acute") << u"\u00E9"_s << 1.0;
        QTest::newRow("kana with combining mark") << u"か\u0301"_s << 1.0;
        QTest::newRow("emoji") << u"😀"_s << 1.0;
        QTest::newRow("emoji with skin tone") << u"👍🏽"_s << 1.0;
        QTest::newRow("family joined by ZWJ") << u"👨\u200D👩\u200D👧\u200D👦"_s << 1.0;
        QTest::newRow("heart with variation selector") << u"\u2764\uFE0F"_s << 1.0;
        // A cluster of several code points stays narrow as long as each of them is narrow.
        QTest::newRow("keycap of narrow code points") << u"1\uFE0F\u20E3"_s << 0.5;
        QTest::newRow("one flag") << u"🇯🇵"_s << 1.0;
        QTest::newRow("two flags") << u"🇯🇵🇺🇸"_s << 2.0;
        QTest::newRow("tag sequence flag")
            << u"🏴\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F"_s << 1.0;
        QTest::newRow("letter with supplementary variation selector") << u"a\U000E0100"_s << 0.5;
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << 1.0;
        // The marker has 11 + 12 + 2 = 25 narrow characters, hence 12.5.
        QTest::newRow("stamp marker of the longest id") << u"[[vd-stamp:otsukaresama]]"_s << 12.5;
    }

    void characterCount()
    {
        QFETCH(QString, text);
        QFETCH(double, count);
        QCOMPARE(chatTextCharacterCount(text), count);
    }

    void characterWidth_data()
    {
        QTest::addColumn<QString>("cluster");
        QTest::addColumn<double>("width");
        // An empty cluster is wide here, although an empty text counts 0.0 because it has no
        // clusters to add up.
        QTest::newRow("empty") << QString() << 1.0;
        QTest::newRow("letter") << u"a"_s << 0.5;
        QTest::newRow("zero-width joiner alone") << u"\u200D"_s << 0.5;
        QTest::newRow("last half-width symbol") << u"\uFFEE"_s << 0.5;
        QTest::newRow("after half-width symbols") << u"\uFFEF"_s << 1.0;
        QTest::newRow("full-width letter") << u"\uFF21"_s << 1.0;
    }

    void characterWidth()
    {
        QFETCH(QString, cluster);
        QFETCH(double, width);
        QCOMPARE(chatCharacterWidth(cluster), width);
    }
};

QTEST_GUILESS_MAIN(TestChatText)
#include "tst_chat_text.moc"
