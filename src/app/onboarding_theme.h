#pragma once

// The look of the account and character pages (and of their confirmation dialogs): the
// warmer onboarding scheme over the application theme, the start-screen and onboarding
// button styles, the onboarding input field, the framed panel every onboarding form sits on,
// the town background the pages stand on, and the colour parser of the icon backgrounds.

#include "toolkit/theme.h"

#include <QColor>
#include <QImage>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>

class GameAssetImage;
class QVBoxLayout;

class QPainter;

namespace theme::onboarding {

// The onboarding scheme: gold on warm brown.
inline constexpr QRgb kPrimary = 0xFFE0B765;
inline constexpr QRgb kOnPrimary = 0xFFF7F3E8;
inline constexpr QRgb kSurface = 0xFF35251D;
inline constexpr QRgb kOnSurface = 0xFFF5EEE7;
inline constexpr QRgb kError = 0xFFFFB4AB;
inline constexpr QRgb kOnError = 0xFF690005;

// Text sizes of the login, verification and reset pages against the character pages.
inline constexpr qreal kFormFontFactor = 0.9;
inline constexpr qreal kCharacterFontFactor = 1.0;

// Input fields.
inline constexpr qreal kFieldRadius = 6.0;
inline constexpr QRgb kFieldBorder = 0xFF8B6A4D;
inline constexpr QRgb kFieldLabel = 0xFFD8C6B4;
inline constexpr QRgb kFieldFill = 0xFF241811;

// The start-screen buttons, and the onboarding buttons built on them.
inline constexpr int kStartButtonMinHeight = 56;
inline constexpr QMargins kStartButtonPadding{18, 8, 18, 8};
inline constexpr qreal kStartButtonLabelSize = 32.0;
inline constexpr int kStartButtonIconSize = 32;
inline constexpr QRgb kPrimaryButtonFill = 0xFF785936;
inline constexpr QRgb kPrimaryButtonBorder = 0xFFC7A76A;
inline constexpr qreal kPrimaryButtonElevation = 2.0;
inline constexpr qreal kButtonRadius = 6.0;
// A checked onboarding button: gold, or framed in gold on the lighter brown.
inline constexpr QRgb kCheckedText = 0xFF241811;
inline constexpr QRgb kCheckedFill = 0xFF4A3428;
inline constexpr qreal kCheckedBorderWidth = 2.0;

// The onboarding panel.
inline constexpr QRgb kPanelFill = 0xFF35251D;
inline constexpr QRgb kPanelGradientTop = 0xFF4A3428;
inline constexpr QRgb kPanelBorder = 0xFFA98A69;
inline constexpr qreal kPanelBorderWidth = 1.5;
inline constexpr qreal kPanelRadius = 12.0;
inline constexpr QRgb kPanelShadow = 0xFF05080D;
inline constexpr qreal kPanelShadowOpacity = 0.93;
inline constexpr qreal kPanelElevation = 18.0;
// The shadow: so many rounds, each at this share of the shadow's opacity.
inline constexpr int kPanelShadowLayers = 8;
inline constexpr qreal kPanelShadowLayerOpacity = 0.12;
inline constexpr QRgb kPanelInnerFrame = 0xFF73543D;
inline constexpr qreal kPanelInnerRadius = 6.0;

// The town background.
inline constexpr auto kTownBackgroundImage = "assets/images/ui/townBackground.png";
inline constexpr QRgb kTownShade = 0xFF0B1020;
inline constexpr qreal kTownShadeTop = 0.25;
inline constexpr qreal kTownShadeBottom = 0.54;

// The first colour of the icon background palette, and the colour of any text that is not
// one.
inline constexpr QRgb kIconBackgroundFallback = 0xFF263238;

// The onboarding style of a text role, its size multiplied by `fontSizeFactor`; body and
// display roles in the onboarding text colour, the others in `color`.
toolkit::TextStyle textStyle(TextRole role, qreal fontSizeFactor = 1.0);

// The sizes the onboarding buttons are built on (theme.h lists the families).
ButtonStyle startScreenFilledButtonStyle();
ButtonStyle startScreenOutlinedButtonStyle();
// The forward action of a form (submit, next, start).
ButtonStyle primaryButtonStyle();
// The way back, a cancel, and every other action of the pages.
ButtonStyle backButtonStyle();
// A minor action as text in `color` (gold by default), in the sizes of `labelStyle`.
ButtonStyle linkButtonStyle(const toolkit::TextStyle &labelStyle, QRgb color = kPrimary);

// The onboarding input field with its label in `labelStyle`, recoloured: filled, outlined
// with radius 6, the floating label in gold, the hint line's room kept.
TextFieldStyle inputFieldStyle(const toolkit::TextStyle &labelStyle);

// "#RRGGBB" (opaque) or "#AARRGGBB": the first "#" is dropped and "FF" put in front; the
// lowest 32 bits of the hexadecimal number are the colour. Colours come from the server, so
// a text that is not hexadecimal gives `fallback` instead of failing.
QColor colorFromHex(const QString &text, QColor fallback = rgba(kIconBackgroundFallback));

// A line icon of the pages, `size` wide and high, drawn at twice its size for sharp scaling:
// `draw` paints it with antialiasing in the icon's own coordinates.
QImage lineIcon(int size, const std::function<void(QPainter &painter, qreal size)> &draw);

}  // namespace theme::onboarding

namespace app {

// The framed card every onboarding form sits on: a rounded brown card with a strong shadow
// and a light border, a diagonal gradient inside, and an inner frame around the content.
// The content goes into `contentLayout()` (a column). The shadow falls outside the card: a
// widget of its own beside the panel, under it, that follows its place and visibility.
class OnboardingPanel : public QWidget
{
    Q_OBJECT

public:
    OnboardingPanel(int outerPadding, int innerPadding, QWidget *parent = nullptr);
    ~OnboardingPanel() override;

    QVBoxLayout *contentLayout() const { return m_column; }
    // The shadow's widget, none while the panel has no parent.
    QWidget *shadow() const { return m_shadow; }
    // How far the shadow reaches beyond the card: sideways and below.
    static QMargins shadowReach();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void followWithShadow();

    int m_outerPadding;
    QVBoxLayout *m_column;
    QPointer<QWidget> m_shadow;
};

// A dark rounded plate behind text that stands on a picture (the character select header,
// the title's messages), so the text reads whatever the picture shows there. Its content goes
// into `contentLayout()` (a column), `padding` inside the plate.
class Backing : public QWidget
{
    Q_OBJECT

public:
    Backing(QColor color, qreal radius, const QMargins &padding, QWidget *parent = nullptr);

    QVBoxLayout *contentLayout() const { return m_column; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    qreal m_radius;
    QVBoxLayout *m_column;
};

// The town picture covering the whole page, a darkening gradient over it, and the page's
// content on top (`setChild`).
class TownBackground : public QWidget
{
    Q_OBJECT

public:
    explicit TownBackground(QWidget *parent = nullptr);

    // Takes ownership; the child fills the background.
    void setChild(QWidget *child);
    GameAssetImage *image() const { return m_image; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    GameAssetImage *m_image;
    QWidget *m_shade;
    QPointer<QWidget> m_child;
};

}  // namespace app
