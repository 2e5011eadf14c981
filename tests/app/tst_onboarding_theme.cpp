/*
 * Pins down the look of the onboarding screens as numbers: parsed colours, font sizes, button
 * measures, the card's shadow and the contrast of text and focus rings. A function ending in _data
 * fills a table, and Qt Test then runs the function of the same name once for each row, which
 * fetches its columns by name. The contrast checks lay a translucent colour over its ground first
 * and measure the result. The shadow check works on live widgets instead, and the tests share no
 * state.
 */
#include "app/character_select_page.h"
#include "app/onboarding_pages.h"
#include "app/onboarding_theme.h"

#include <QTest>

using namespace Qt::StringLiterals;
namespace ob = theme::onboarding;

// Lets a ButtonStyle travel in a QVariant, which addColumn, the row's << and QFETCH rely on.
Q_DECLARE_METATYPE(theme::ButtonStyle)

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
        // Ten digits give 0x1122334455; cutting it to 32 bits drops the leading 11, so 0x22
        // becomes the alpha and the colour is not opaque.
        QTest::newRow("longer: the lowest 32 bits") << u"#1122334455"_s << QRgb(0x22334455);
        QTest::newRow("not hexadecimal: fallback") << u"#GGHHII"_s << QRgb(0xFF263238);
        QTest::newRow("a name: fallback") << u"red"_s << QRgb(0xFF263238);
        QTest::newRow("empty: fallback") << u""_s << QRgb(0xFF263238);
        QTest::newRow("only #: fallback") << u"#"_s << QRgb(0xFF263238);
        // Six characters follow the #, so a length check alone would let this through, and a
        // number parser may take the minus sign. The row demands digits only.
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
        // A fallback unlike the built-in 0xFF263238 shows that the caller's colour is what comes
        // back.
        QCOMPARE(ob::colorFromHex(u"x"_s, QColor(1, 2, 3)), QColor(1, 2, 3));
    }

    void formPagesAreNinetyPercentOfTheCharacterPages()
    {
        // Only the ratio of the two factors is fixed here, so the base sizes of the roles can
        // change without touching this test. QCOMPARE on floating point numbers allows for
        // rounding.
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

    void panelShadowFallsOutsideTheCard()
    {
        // The shadow is painted outside the panel (a panel clips what it paints to itself),
        // by a widget under it that follows it wherever it goes.
        QWidget page;
        page.resize(800, 600);
        app::OnboardingPanel panel(12, 18);
        // The shadow is a sibling of the panel, so there is none until the panel has a parent to
        // put it in.
        QVERIFY(!panel.shadow());
        panel.setParent(&page);
        panel.setGeometry(100, 100, 400, 300);
        page.show();
        QWidget *shadow = panel.shadow();
        QVERIFY(shadow);
        QCOMPARE(shadow->parentWidget(), &page);
        QVERIFY(shadow->isVisible());
        // Qt paints children in list order, so a lower index means further down in the stack.
        QVERIFY(page.children().indexOf(shadow) < page.children().indexOf(&panel));
        QCOMPARE(shadow->geometry(),
                 panel.geometry().marginsAdded(app::OnboardingPanel::shadowReach()));
        QVERIFY(shadow->geometry().bottom() > panel.geometry().bottom());
        QVERIFY(shadow->geometry().left() < panel.geometry().left());

        panel.move(50, 60);
        // raise() moves the panel to the end of the children list. The checks follow without an
        // event loop turn, so the shadow has to follow within the move and raise calls themselves.
        panel.raise();
        QCOMPARE(shadow->geometry(),
                 panel.geometry().marginsAdded(app::OnboardingPanel::shadowReach()));
        QVERIFY(page.children().indexOf(shadow) < page.children().indexOf(&panel));
        panel.hide();
        QVERIFY(!shadow->isVisible());
        panel.show();
        QVERIFY(shadow->isVisible());
    }

    void everyButtonStyleShowsFocusAndChecked_data()
    {
        // Every button style of the theme module, on the darkest and the lightest ground its
        // context puts it on.
        QTest::addColumn<theme::ButtonStyle>("style");
        QTest::addColumn<QColor>("page");
        const QColor appPage = theme::rgba(theme::kAppColors.background);
        const QColor panel = theme::rgba(ob::kPanelFill);
        const QColor panelTop = theme::rgba(ob::kPanelGradientTop);
        const auto row = [](const char *name, const theme::ButtonStyle &style, const QColor &page) {
            QTest::newRow(name) << style << page;
        };
        row("filled", theme::filledButtonStyle(), appPage);
        row("outlined", theme::outlinedButtonStyle(), appPage);
        row("text", theme::textButtonStyle(), appPage);
        for (const auto &[name, ground] : {std::pair{"page", appPage}, std::pair{"panel", panel},
                                           std::pair{"panel top", panelTop}}) {
            // The text behind qPrintable lives only until the end of this statement; newRow copies
            // the name, so that is long enough.
            row(qPrintable(u"onboarding primary on "_s + QLatin1String(name)),
                ob::primaryButtonStyle(), ground);
            row(qPrintable(u"onboarding back on "_s + QLatin1String(name)), ob::backButtonStyle(),
                ground);
            row(qPrintable(u"onboarding link on "_s + QLatin1String(name)),
                ob::linkButtonStyle(ob::textStyle(theme::TextRole::labelLarge)), ground);
        }
    }

    void everyButtonStyleShowsFocusAndChecked()
    {
        // The focus ring stands out from the page (3:1, as a mark must); a checked button
        // looks unlike an unchecked one; labels read on their fills (4.5:1).
        QFETCH(theme::ButtonStyle, style);
        QFETCH(QColor, page);
        QVERIFY2(
            theme::contrastRatio(style.focusRing, page) >= 3.0,
            qPrintable(u"focus ring at %1:1"_s.arg(theme::contrastRatio(style.focusRing, page))));
        // Must come before the dereference below: a failed QVERIFY leaves the function.
        QVERIFY(style.checked.has_value());
        const theme::ButtonLook &checked = *style.checked;
        // One difference is enough: a style may mark the checked state by fill, border colour or
        // border width.
        QVERIFY(checked.fill != style.enabled.fill || checked.border != style.enabled.border
                || checked.borderWidth != style.enabled.borderWidth);
        for (const theme::ButtonLook &look : {style.enabled, checked}) {
            // A fill may be translucent, so the label is measured against the colour the eye sees,
            // the fill laid over the page, and not against the fill's own value.
            const QColor fill = theme::composedOver(look.fill, page);
            QVERIFY2(theme::contrastRatio(look.text, fill) >= 4.5,
                     qPrintable(u"label at %1:1"_s.arg(theme::contrastRatio(look.text, fill))));
        }
    }

    void textOnPicturesStandsOnAPlate_data()
    {
        // Text over a picture, on its plate, over the brightest picture there can be (white).
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("plate");
        const QColor header = theme::rgba(theme::characterselect::kCardFill);
        const QColor message = theme::rgba(theme::title::kMessagePlate);
        QTest::newRow("character select title and count") << theme::rgba(ob::kOnSurface) << header;
        QTest::newRow("character select account deletion") << theme::rgba(ob::kError) << header;
        QTest::newRow("title retry headline") << theme::rgba(theme::kAppColors.error) << message;
        QTest::newRow("title retry hint")
            << theme::rgba(theme::kAppColors.onSurfaceVariant) << message;
    }

    void textOnPicturesStandsOnAPlate()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, plate);
        // A half-opaque black plate, for example, would come out as mid grey over white, and that
        // grey is what the text is compared with.
        const qreal ratio = theme::contrastRatio(text, theme::composedOver(plate, Qt::white));
        QVERIFY2(ratio >= 4.5, qPrintable(u"%1:1"_s.arg(ratio)));
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file; without it
// the slots would have no meta-object code to link to.
QTEST_MAIN(TestOnboardingTheme)
#include "tst_onboarding_theme.moc"
