/*
 * Checks the application's fonts in two ways. The family tests ask Qt which face it really
 * resolves, so they depend on the registration done once at the start. The missing-font tests pass
 * in their own list of known families, so their rows do not depend on what the machine has
 * installed.
 */
#include "app/application_fonts.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTest>

using namespace Qt::StringLiterals;

class TestApplicationFonts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // When this fails, Qt Test runs none of the test functions below.
    void initTestCase() { QVERIFY(fonts::registerApplicationFonts()); }

    void textFamilyIsKleeOne()
    {
        // QFontInfo reports the face Qt matched rather than the one requested, so a silent
        // fallback shows up here.
        QCOMPARE(QFontInfo(QFont(fonts::textFamily())).family(), u"Klee One"_s);
        QFont semiBold(fonts::textFamily());
        semiBold.setWeight(QFont::DemiBold);
        QCOMPARE(QFontInfo(semiBold).family(), u"Klee One"_s);
    }

    void chatFamilyIsAMonospacedJapaneseFace()
    {
        QFont chat(fonts::chatFamily());
        chat.setPixelSize(20);
        QCOMPARE(QFontInfo(chat).family(), fonts::chatFontFace());
        const QFontMetricsF metrics(chat);
        const qreal half = metrics.horizontalAdvance(u"a"_s);
        // Advances are kept in 1/64 pixel; a glyph's may differ from twice another's by that.
        const auto same = [](qreal a, qreal b) { return qAbs(a - b) < 0.1; };
        QVERIFY(same(metrics.horizontalAdvance(u"W"_s), half));
        QVERIFY(same(metrics.horizontalAdvance(u"あ"_s), 2 * half));
        QVERIFY(same(metrics.horizontalAdvance(u"漢"_s), 2 * half));
        QVERIFY(same(metrics.horizontalAdvance(u"ｱ"_s), half));  // half-width katakana
    }

    // A family that cannot be found is named on standard error with the package to install.
    void missingFamiliesAreNamedWithTheirPackage_data()
    {
        QTest::addColumn<QStringList>("known");
        QTest::addColumn<QStringList>("missing");
        QTest::newRow("both there")
            << QStringList{u"DejaVu Sans"_s, u"Noto Sans Mono CJK JP"_s, u"Klee One"_s}
            << QStringList();
        QTest::newRow("no text family")
            << QStringList{u"Noto Sans Mono CJK JP"_s} << QStringList{u"Klee One/fonts-klee"_s};
        // The proportional "Noto Sans CJK JP" does not stand in for the Mono face.
        QTest::newRow("no chat face") << QStringList{u"Klee One"_s, u"Noto Sans CJK JP"_s}
                                      << QStringList{u"Noto Sans Mono CJK JP/fonts-noto-cjk"_s};
        // The text family comes first; the list comparison checks order as well.
        QTest::newRow("neither") << QStringList()
                                 << QStringList{u"Klee One/fonts-klee"_s,
                                                u"Noto Sans Mono CJK JP/fonts-noto-cjk"_s};
    }

    void missingFamiliesAreNamedWithTheirPackage()
    {
        QFETCH(QStringList, known);
        QFETCH(QStringList, missing);
        QStringList found;
        for (const fonts::FontFamily &font : fonts::missingAmong(known))
            found << font.family + u'/' + font.package;
        QCOMPARE(found, missing);
    }

    void missingFontMessage()
    {
        QCOMPARE(fonts::missingFontMessage({u"Klee One"_s, u"fonts-klee"_s}),
                 u"veradune: the font family \"Klee One\" is missing; it comes with the Debian "
                 u"package fonts-klee (apt-get install fonts-klee)"_s);
    }

    void shippedFontFilesExist()
    {
        const QStringList files = fonts::bundledFontFiles();
        // Adding or removing a bundled file means changing this count.
        QCOMPARE(files.size(), 3);
        for (const QString &file : files) {
            QVERIFY2(QFile::exists(file), qPrintable(file));
        }
    }
};

QTEST_MAIN(TestApplicationFonts)
#include "tst_application_fonts.moc"
