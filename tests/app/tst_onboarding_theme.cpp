#include "app/onboarding_theme.h"

#include <QTest>

using namespace Qt::StringLiterals;
namespace ob = theme::onboarding;

class TestOnboardingTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void colorFromHex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRgb>("expected");
        QTest::newRow("six digits are opaque") << u"#263238"_s << QRgb(0xFF263238);
        QTest::newRow("eight digits keep their alpha") << u"#80FFEE00"_s << QRgb(0x80FFEE00);
        QTest::newRow("without #") << u"1A2B3C"_s << QRgb(0xFF1A2B3C);
        QTest::newRow("lower case") << u"#abcdef"_s << QRgb(0xFFABCDEF);
        QTest::newRow("longer: the lowest 32 bits") << u"#1122334455"_s << QRgb(0x22334455);
        QTest::newRow("not hexadecimal: fallback") << u"#GGHHII"_s << QRgb(0xFF263238);
        QTest::newRow("a name: fallback") << u"red"_s << QRgb(0xFF263238);
        QTest::newRow("empty: fallback") << u""_s << QRgb(0xFF263238);
        QTest::newRow("only #: fallback") << u"#"_s << QRgb(0xFF263238);
        QTest::newRow("sign: fallback") << u"#-12345"_s << QRgb(0xFF263238);
    }
    void colorFromHex()
    {
        QFETCH(QString, text);
        QFETCH(QRgb, expected);
        QCOMPARE(ob::colorFromHex(text).rgba(), expected);
    }

    void fallbackIsTheCallers()
    {
        QCOMPARE(ob::colorFromHex(u"x"_s, QColor(1, 2, 3)), QColor(1, 2, 3));
    }

    void formPagesAreNinetyPercentOfTheCharacterPages()
    {
        for (theme::TextRole role : {theme::TextRole::bodyLarge, theme::TextRole::titleSmall,
                                     theme::TextRole::labelLarge}) {
            const qreal form = ob::textStyle(role, ob::kFormFontFactor).pixelSize;
            const qreal character = ob::textStyle(role, ob::kCharacterFontFactor).pixelSize;
            QCOMPARE(form, character * 0.9);
        }
        QCOMPARE(ob::textStyle(theme::TextRole::bodyMedium).color.rgba(), ob::kOnSurface);
    }

    void buttonStyles()
    {
        const theme::ButtonStyle primary = ob::primaryButtonStyle();
        QCOMPARE(primary.minHeight, 56);
        QCOMPARE(primary.padding, QMargins(18, 8, 18, 8));
        QCOMPARE(primary.label.pixelSize, 32.0);
        QCOMPARE(primary.enabled.fill.rgba(), QRgb(0xFF785936));
        QCOMPARE(primary.enabled.border.rgba(), QRgb(0xFFC7A76A));
        QCOMPARE(primary.enabled.text.rgba(), QRgb(0xFFF7F3E8));
        QCOMPARE(primary.radius, 6.0);
        const theme::ButtonStyle back = ob::backButtonStyle();
        QCOMPARE(back.minHeight, 56);
        QCOMPARE(back.enabled.border.rgba(), QRgb(0xFF8B6A4D));
        QCOMPARE(back.enabled.text.rgba(), QRgb(0xFFF5EEE7));
    }
};

QTEST_MAIN(TestOnboardingTheme)
#include "tst_onboarding_theme.moc"
