#pragma once

// The look of the client in one place: the colour schemes, the type scale, the styles of
// buttons and text fields, the metrics that screens share, and durations. Pages and dialogs
// take their colours, text styles, sizes and timings from here, each under one name; a number
// that only one screen uses lives in that screen's own theme section (for example
// `theme::onboarding`), still in this module.
//
// Everything is plain data: constexpr values and small functions that build the text styles
// of the canvas (toolkit::TextStyle). Nothing here reads the desktop's theme: appMain() puts
// one fixed style and palette on the application (applicationPalette()).

#include "toolkit/text.h"

#include <QColor>
#include <QMargins>
#include <QPalette>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace theme {

// A colour as 0xAARRGGBB.
inline QColor rgba(QRgb argb)
{
    return QColor::fromRgba(argb);
}
// `argb` with its alpha replaced by `opacity` (0..1) of full.
QColor withOpacity(QRgb argb, qreal opacity);
QColor withOpacity(const QColor &color, qreal opacity);

// `over` (with its alpha) painted on the opaque colour `under`.
QColor composedOver(const QColor &over, const QColor &under);
// The contrast ratio of two opaque colours, from 1 to 21, by their relative luminance (as the
// web's accessibility guidelines measure it): text wants at least 4.5, a focus ring or another
// mark that must be seen at least 3.
qreal contrastRatio(const QColor &a, const QColor &b);

// The families of the canvas. "Klee One" draws all text; the chat draws with a monospaced
// family whose full-width characters are twice as wide as half-width ones.
QString textFamily();
QString chatFamily();

// The colours a scheme names. The application scheme is a dark scheme around the amber seed
// #D97706; the onboarding scheme puts a warmer gold and brown over it.
struct ColorScheme
{
    QRgb primary;
    QRgb onPrimary;
    QRgb primaryContainer;
    QRgb onPrimaryContainer;
    QRgb surface;
    QRgb onSurface;
    QRgb onSurfaceVariant;
    QRgb outline;
    QRgb outlineVariant;
    QRgb error;
    QRgb onError;
    // The fill of cards (list cards of the game dialogs).
    QRgb card;
    // Behind every page.
    QRgb background;

    // Text and icons of disabled controls: on-surface at 38 %.
    QColor disabled() const { return withOpacity(onSurface, 0.38); }
    // The fill of disabled filled buttons: on-surface at 12 %.
    QColor disabledFill() const { return withOpacity(onSurface, 0.12); }
};

// The application scheme (every screen).
inline constexpr ColorScheme kAppColors{
    .primary = 0xFFFFB870,
    .onPrimary = 0xFF4A2800,
    .primaryContainer = 0xFF6A3C00,
    .onPrimaryContainer = 0xFFFFDCBE,
    .surface = 0xFF19120C,
    .onSurface = 0xFFEEE0D6,
    .onSurfaceVariant = 0xFFD7C3B3,
    .outline = 0xFF9F8D7F,
    .outlineVariant = 0xFF52443A,
    .error = 0xFFFFB4AB,
    .onError = 0xFF690005,
    .card = 0xFF221A14,
    .background = 0xFF090D1A,
};

// The type scale of the 1280x720 canvas: sizes in logical pixels before the text scale.
enum class TextRole
{
    displayLarge,
    displayMedium,
    displaySmall,
    headlineLarge,
    headlineMedium,
    headlineSmall,
    titleLarge,
    titleMedium,
    titleSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall,
};

qreal fontSize(TextRole role);
QFont::Weight fontWeight(TextRole role);
qreal letterSpacing(TextRole role);
// The style of `role` in "Klee One" and `color`, its size multiplied by `sizeFactor`.
toolkit::TextStyle textStyle(TextRole role, const QColor &color, qreal sizeFactor = 1.0);
// The same at an explicit size (a screen that names its own size keeps the role's weight
// and spacing).
toolkit::TextStyle textStyleAt(TextRole role, qreal pixelSize, const QColor &color);

// How a button looks in each state. Hover, press and keyboard focus lay the state colour over
// the fill at the given opacities; a disabled button uses its own look.
struct ButtonLook
{
    QColor fill;
    QColor border;
    QColor text;
    qreal borderWidth = 0.0;
};

struct ButtonStyle
{
    ButtonLook enabled;
    ButtonLook disabled;
    // A checkable button that is checked; none: the enabled look.
    std::optional<ButtonLook> checked;
    QColor stateLayer;
    qreal hoverOpacity = 0.08;
    qreal pressedOpacity = 0.12;
    qreal focusOpacity = 0.12;
    // Drawn around the button while it has the keyboard focus, with a dark line inside it
    // (kFocusHalo) that sets it off the button's own fill; it must stand out from the page
    // the button stands on.
    QColor focusRing;
    qreal radius = 0.0;
    QMargins padding;
    int minHeight = 0;
    int minWidth = 0;
    int iconSize = 0;
    qreal iconGap = 8.0;
    toolkit::TextStyle label;
    // A drop shadow under the button (0: none), in logical pixels.
    qreal elevation = 0.0;
    QColor shadow = rgba(0xFF000000);
};

// The keyboard focus ring: its width, and the dark line inside it.
inline constexpr qreal kFocusRingWidth = 2.0;
inline constexpr qreal kFocusHaloWidth = 1.0;
inline constexpr QRgb kFocusHalo = 0xB3000000;
// The ring of the buttons whose own colours are too dark for the page.
inline constexpr QRgb kFocusRingLight = 0xFFFFF3DF;

// One family of buttons and one dialog look per context. A screen takes its buttons and
// dialogs from the family of its context and from no other:
//
// | Context | Buttons | Dialogs |
// |---|---|---|
// | account and character pages (login, registration, e-mail verification, password reset,
// character select, character creation) and their questions (data clear, deletions) |
// theme::onboarding (src/app/onboarding_theme.h): primaryButtonStyle for the forward action,
// backButtonStyle for the way back, a cancel and every other action, linkButtonStyle for a minor
// action in text | the onboarding panel (app::OnboardingPanel), as app::makeOnboardingQuestion
// shows it | | title page | the title's picture buttons (app::TitleImageButton); its data-clear
// button | the data-clear question: onboarding | | game screen and game dialogs | the image buttons
// of the game screen's kit (home::ActionImageButton, home::DialogImageButton,
// home::RichImageButton) | the framed game dialog (home::FramedDialog) | | the pages outside the
// game's look: start-up blocked, update required, stand-in pages | the application's own:
// filledButtonStyle, outlinedButtonStyle, textButtonStyle (amber) | none |
//
// The start-screen styles (theme::onboarding) are the sizes the onboarding buttons are built
// on, not a family of their own.

// The application's buttons: text, filled and outlined, "Klee One" regular, at least 36 high,
// padded 12 across and 6 down.
ButtonStyle textButtonStyle();
ButtonStyle filledButtonStyle();
ButtonStyle outlinedButtonStyle();

// How a text field looks: filled or not, its outline in each state, the label inside (and
// floating above the text once the field has focus or text), the hint and the error line.
struct TextFieldStyle
{
    QColor fill;  // transparent: not filled
    QColor border;
    qreal borderWidth = 1.0;
    QColor focusedBorder;
    qreal focusedBorderWidth = 2.0;
    QColor errorBorder;
    qreal radius = 4.0;
    QMargins contentPadding;
    toolkit::TextStyle text;
    QColor labelColor;
    QColor floatingLabelColor;
    QColor hintColor;
    QColor cursorColor;
    QColor selection;
    toolkit::TextStyle errorText;
    // The line below the field keeps its height even when no error is shown.
    bool reserveErrorLine = true;
};

// The application's dense input field: content padding 12 across and 8 down.
TextFieldStyle textFieldStyle();

// What a password field shows for each character: a small bullet.
inline constexpr char16_t kPasswordCharacter = u'\u2022';

// The drop-down field (toolkit::DropDown): the text field's look, its open list of entries.
namespace dropdown {
inline constexpr int kDefaultWidth = 240;
inline constexpr int kArrowSize = 24;
// The arrow is drawn on a grid of this many units across its box.
inline constexpr qreal kArrowGrid = 24.0;
inline constexpr int kSidePadding = 12;
inline constexpr int kItemHeight = 44;
inline constexpr int kMenuGap = 4;
inline constexpr int kMenuMaxRows = 6;
inline constexpr int kMenuBorder = 1;
// The label on the border, at this share of the text size (as a text field's floating label).
inline constexpr qreal kLabelScale = 0.75;
inline constexpr qreal kNotchPadding = 4.0;
inline constexpr qreal kDisabledOpacity = 0.38;
}  // namespace dropdown

// The always-visible scroll indicator of every scrollable area: its thickness, the colours of
// its track and thumb, and the room the content leaves for it.
namespace scroll {
inline constexpr qreal kThickness = 8.0;
inline constexpr qreal kEdgeInset = 2.0;
inline constexpr qreal kRadius = 4.0;
inline constexpr qreal kMinThumbLength = 28.0;
inline constexpr QRgb kTrack = 0xFF3A4046;
inline constexpr qreal kTrackOpacity = 0.20;
inline constexpr QRgb kThumb = 0xFF586068;
inline constexpr qreal kThumbOpacity = 0.60;
// The painting area of a vertical bar reaches this far beyond the right edge of the content,
// and the content keeps that room on its right, so that the bar covers nothing.
inline constexpr int kPaintOverhang = 16;
// Pixels a step of the mouse wheel or an arrow key moves.
inline constexpr int kLineStep = 40;
}  // namespace scroll

// Dialogs on the canvas.
namespace dialog {
// The standard widths: the default maximum, the fields of a form, two columns of cards, and
// the wide dialogs.
inline constexpr int kMaxWidth = 640;
inline constexpr int kFormWidth = 480;
inline constexpr int kTwoColumnWidth = 960;
inline constexpr int kWideWidth = 1040;
inline constexpr qreal kMaxHeightFactor = 0.86;
// Space kept between a dialog and the canvas edges.
inline constexpr int kScreenMargin = 24;
// The dim colour behind a dialog.
inline constexpr QRgb kBarrier = 0x8A000000;
// The barrier fades in and out.
inline constexpr qint64 kTransitionMs = 150;
}  // namespace dialog

// The toasts: the application's error toast and the game screen's message toast, blue for a
// success and red for a failure.
namespace toast {
inline constexpr QRgb kSuccessFill = 0xFFDCEAF4;
inline constexpr QRgb kSuccessBorder = 0xFF5B8EAF;
inline constexpr QRgb kSuccessText = 0xFF092036;
inline constexpr QRgb kErrorFill = 0xFFEAD4D4;
inline constexpr QRgb kErrorBorder = 0xFFB35C5C;
inline constexpr QRgb kErrorText = 0xFF3A0B0B;
}  // namespace toast

// The canvas.
namespace canvas {
inline constexpr int kWidth = 1280;
inline constexpr int kHeight = 720;
// From this width on, card lists show two cards per row and the game screen shows the chat
// beside the scene.
inline constexpr int kWideBreakpoint = 768;
}  // namespace canvas

// The application's widget palette: the colours of the scheme for the few stock widgets and
// for anything that reads the palette.
QPalette applicationPalette();

}  // namespace theme
