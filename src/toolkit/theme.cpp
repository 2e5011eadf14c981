/*
 * Turns the constants of the colour scheme and a table of type metrics into finished colours, text
 * styles, button styles, a field style and the widget palette. The button builders start from one
 * shared base and add their own looks, and text styles pass through textStyleAt(), which takes
 * weight and spacing from the table. Nothing is kept between calls: each style is built anew and
 * returned by value, so a caller may alter its copy.
 */
#include "toolkit/theme.h"

#include <QGuiApplication>

#include <cmath>

using namespace Qt::StringLiterals;

namespace theme {

QColor withOpacity(QRgb argb, qreal opacity)
{
    return withOpacity(rgba(argb), opacity);
}

QColor withOpacity(const QColor &color, qreal opacity)
{
    QColor result = color;
    // Out-of-range opacities are clamped, so 1.2 counts as 1.0. The alpha that the colour had
    // before is replaced, not multiplied.
    result.setAlphaF(float(qBound(0.0, opacity, 1.0)));
    return result;
}

// Mixes each channel by the alpha of the upper colour: white at 0.25 over black gives a grey of
// 0.25. The alpha of the lower colour is not read, and the result is opaque.
QColor composedOver(const QColor &over, const QColor &under)
{
    const qreal a = over.alphaF();
    return QColor::fromRgbF(float(over.redF() * a + under.redF() * (1 - a)),
                            float(over.greenF() * a + under.greenF() * (1 - a)),
                            float(over.blueF() * a + under.blueF() * (1 - a)));
}

// The larger luminance is always divided by the smaller, so the order of the arguments does not
// matter. The 0.05 on both sides keeps black from dividing by zero: white against black is 1.05 /
// 0.05 = 21. Alpha is ignored, so a translucent colour has to go through composedOver() first.
qreal contrastRatio(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &color) {
        // Undoes the sRGB gamma, with a straight line for very dark values and a power curve
        // above: 0.5 becomes about 0.214.
        const auto channel = [](qreal c) {
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF())
               + 0.0722 * channel(color.blueF());
    };
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QString textFamily()
{
    return u"Klee One"_s;
}

QString chatFamily()
{
    return u"Sarasa Mono J"_s;
}

namespace {

struct RoleMetrics
{
    qreal size;
    QFont::Weight weight;
    qreal letterSpacing;
};

// Sizes enlarged for the 1280x720 canvas; weights and spacing as the standard type scale has
// them.
constexpr RoleMetrics kRoles[] = {
    {114, QFont::Normal, -0.25},  // displayLarge
    {90, QFont::Normal, 0.0},     // displayMedium
    {72, QFont::Normal, 0.0},     // displaySmall
    {64, QFont::Normal, 0.0},     // headlineLarge
    {56, QFont::Normal, 0.0},     // headlineMedium
    {48, QFont::Normal, 0.0},     // headlineSmall
    {44, QFont::Normal, 0.0},     // titleLarge
    {32, QFont::Medium, 0.15},    // titleMedium
    {28, QFont::Medium, 0.1},     // titleSmall
    {32, QFont::Normal, 0.5},     // bodyLarge
    {28, QFont::Normal, 0.25},    // bodyMedium
    {24, QFont::Normal, 0.4},     // bodySmall
    {28, QFont::Medium, 0.1},     // labelLarge
    {24, QFont::Medium, 0.5},     // labelMedium
    {22, QFont::Medium, 0.5},     // labelSmall
};

// Uses the enum value as the row number, so the rows of kRoles must stand in the order of
// TextRole. A role added to the enum needs its row at the same place, or the roles after it take
// the wrong metrics and the last one reads past the table.
const RoleMetrics &metrics(TextRole role)
{
    return kRoles[int(role)];
}

// The application's buttons share these.
constexpr int kButtonMinHeight = 36;
constexpr QMargins kButtonPadding{12, 6, 12, 6};
// Half of kButtonMinHeight, which makes the ends of a button of minimum height full half circles.
// All three button styles take it through the base.
constexpr qreal kFilledButtonRadius = 18.0;
constexpr QMargins kFieldContentPadding{12, 8, 12, 8};

// Sets what the application's buttons have in common. The enabled, disabled and checked looks and
// the state layer are left for each builder to fill in.
ButtonStyle baseButtonStyle()
{
    ButtonStyle style;
    style.minHeight = kButtonMinHeight;
    style.padding = kButtonPadding;
    style.radius = kFilledButtonRadius;
    style.label = textStyle(TextRole::labelLarge, rgba(kAppColors.primary));
    // labelLarge is medium in the type scale; the buttons keep its size and spacing but use the
    // regular weight.
    style.label.weight = QFont::Normal;
    style.focusRing = rgba(kAppColors.primary);
    style.iconSize = 18;
    return style;
}

}  // namespace

qreal fontSize(TextRole role)
{
    return metrics(role).size;
}

QFont::Weight fontWeight(TextRole role)
{
    return metrics(role).weight;
}

qreal letterSpacing(TextRole role)
{
    return metrics(role).letterSpacing;
}

toolkit::TextStyle textStyle(TextRole role, const QColor &color, qreal sizeFactor)
{
    // Only the size is multiplied: bodySmall at a factor of 1.5 is 36 pixels, still with a letter
    // spacing of 0.4.
    return textStyleAt(role, metrics(role).size * sizeFactor, color);
}

toolkit::TextStyle textStyleAt(TextRole role, qreal pixelSize, const QColor &color)
{
    toolkit::TextStyle style;
    style.family = textFamily();
    style.pixelSize = pixelSize;
    style.weight = metrics(role).weight;
    style.color = color;
    style.letterSpacing = metrics(role).letterSpacing;
    return style;
}

ButtonStyle textButtonStyle()
{
    ButtonStyle style = baseButtonStyle();
    // The values follow the order of ButtonLook: fill, border, text, border width.
    style.enabled = {Qt::transparent, Qt::transparent, rgba(kAppColors.primary), 0.0};
    style.disabled = {Qt::transparent, Qt::transparent, kAppColors.disabled(), 0.0};
    style.checked = ButtonLook{withOpacity(kAppColors.primary, 0.16), Qt::transparent,
                               rgba(kAppColors.primary), 0.0};
    style.stateLayer = rgba(kAppColors.primary);
    return style;
}

ButtonStyle filledButtonStyle()
{
    ButtonStyle style = baseButtonStyle();
    style.enabled = {rgba(kAppColors.primary), Qt::transparent, rgba(kAppColors.onPrimary), 0.0};
    style.disabled = {kAppColors.disabledFill(), Qt::transparent, kAppColors.disabled(), 0.0};
    // A checked button trades the primary fill for the container colour and gains a primary
    // outline, so it differs from the enabled look in more than shade.
    style.checked = ButtonLook{rgba(kAppColors.primaryContainer), rgba(kAppColors.primary),
                               rgba(kAppColors.onPrimaryContainer), 2.0};
    // The state layer lies over a primary fill here, where the primary layer of the other buttons
    // would not show.
    style.stateLayer = rgba(kAppColors.onPrimary);
    // The base label is in primary, the same colour as this fill.
    style.label.color = rgba(kAppColors.onPrimary);
    // The primary ring of the other buttons would vanish into the primary fill, and the
    // on-primary brown into the page.
    style.focusRing = rgba(kFocusRingLight);
    return style;
}

ButtonStyle outlinedButtonStyle()
{
    ButtonStyle style = baseButtonStyle();
    style.enabled = {Qt::transparent, rgba(kAppColors.outline), rgba(kAppColors.primary), 1.0};
    // The faint disabled fill colour serves as the outline here, while the inside stays
    // transparent.
    style.disabled = {Qt::transparent, kAppColors.disabledFill(), kAppColors.disabled(), 1.0};
    style.checked = ButtonLook{withOpacity(kAppColors.primary, 0.16), rgba(kAppColors.primary),
                               rgba(kAppColors.primary), 2.0};
    style.stateLayer = rgba(kAppColors.primary);
    return style;
}

TextFieldStyle textFieldStyle()
{
    // Border widths, corner radius and the reserved error line are not set below and keep the
    // defaults of TextFieldStyle.
    TextFieldStyle style;
    style.fill = Qt::transparent;
    style.border = rgba(kAppColors.outline);
    style.focusedBorder = rgba(kAppColors.primary);
    style.errorBorder = rgba(kAppColors.error);
    style.contentPadding = kFieldContentPadding;
    style.text = textStyle(TextRole::bodyLarge, rgba(kAppColors.onSurface));
    style.labelColor = rgba(kAppColors.onSurfaceVariant);
    style.floatingLabelColor = rgba(kAppColors.primary);
    style.hintColor = rgba(kAppColors.onSurfaceVariant);
    style.cursorColor = rgba(kAppColors.primary);
    // Translucent, so that the field's background still shows through the selection.
    style.selection = withOpacity(kAppColors.primary, 0.4);
    style.errorText = textStyle(TextRole::bodySmall, rgba(kAppColors.error));
    return style;
}

QPalette applicationPalette()
{
    const ColorScheme &c = kAppColors;
    QPalette palette;
    palette.setColor(QPalette::Window, rgba(c.background));
    palette.setColor(QPalette::WindowText, rgba(c.onSurface));
    palette.setColor(QPalette::Base, rgba(c.surface));
    palette.setColor(QPalette::AlternateBase, rgba(c.card));
    palette.setColor(QPalette::Text, rgba(c.onSurface));
    palette.setColor(QPalette::PlaceholderText, rgba(c.onSurfaceVariant));
    palette.setColor(QPalette::Button, rgba(c.card));
    palette.setColor(QPalette::ButtonText, rgba(c.onSurface));
    palette.setColor(QPalette::BrightText, rgba(c.error));
    palette.setColor(QPalette::Highlight, rgba(c.primary));
    palette.setColor(QPalette::HighlightedText, rgba(c.onPrimary));
    palette.setColor(QPalette::Link, rgba(c.primary));
    palette.setColor(QPalette::ToolTipBase, rgba(c.surface));
    palette.setColor(QPalette::ToolTipText, rgba(c.onSurface));
    // The bevel roles take the two outline colours, so stock widgets that shade their frames with
    // them stay within the scheme.
    palette.setColor(QPalette::Light, rgba(c.outline));
    palette.setColor(QPalette::Midlight, rgba(c.outlineVariant));
    palette.setColor(QPalette::Mid, rgba(c.outline));
    palette.setColor(QPalette::Dark, rgba(c.outlineVariant));
    palette.setColor(QPalette::Shadow, rgba(0xFF000000));
    // setColor() without a group writes to all groups, the disabled one included. This loop
    // therefore has to come after the calls above, which would otherwise overwrite the dimmed text
    // colours.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, c.disabled());
    }
    return palette;
}

}  // namespace theme
