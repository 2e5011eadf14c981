/*
 * Builds the warm styles and paints the backgrounds that forms and dialogs are placed on. Each
 * style function takes a finished style, overwrites part of its own copy and returns it, so sizes
 * come from the start-screen step and colours from the step after it. The panel paints its card
 * itself but keeps its shadow in a sibling widget, because a child widget cannot paint outside its
 * own rectangle; panel events keep the two aligned. The town background stacks picture, shade and
 * content, and sizes them by hand on each resize.
 */
#include "app/onboarding_theme.h"

#include "features/game/presentation/game_asset_image.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace theme::onboarding {

toolkit::TextStyle textStyle(TextRole role, qreal fontSizeFactor)
{
    const bool warm = role == TextRole::bodyLarge || role == TextRole::bodyMedium
                      || role == TextRole::bodySmall || role == TextRole::displayLarge
                      || role == TextRole::displayMedium || role == TextRole::displaySmall;
    return theme::textStyle(role, warm ? rgba(kOnSurface) : rgba(kAppColors.onSurface),
                            fontSizeFactor);
}

namespace {

// Works on a by-value copy and changes sizes and the label, leaving the fills and borders of the
// style passed in.
ButtonStyle startScreenStyle(ButtonStyle style)
{
    style.minHeight = kStartButtonMinHeight;
    style.padding = kStartButtonPadding;
    style.iconSize = kStartButtonIconSize;
    // Read before the label is replaced below, since the new text style would otherwise lose the
    // colour of the style passed in.
    const QColor color = style.label.color;
    style.label = theme::textStyleAt(TextRole::labelLarge, kStartButtonLabelSize, color);
    style.label.weight = QFont::Normal;
    return style;
}

}  // namespace

ButtonStyle startScreenFilledButtonStyle()
{
    return startScreenStyle(filledButtonStyle());
}

ButtonStyle startScreenOutlinedButtonStyle()
{
    return startScreenStyle(outlinedButtonStyle());
}

ButtonStyle primaryButtonStyle()
{
    ButtonStyle style = startScreenFilledButtonStyle();
    style.enabled = {rgba(kPrimaryButtonFill), rgba(kPrimaryButtonBorder), rgba(kOnPrimary), 1.0};
    style.disabled = {withOpacity(kPrimaryButtonFill, 0.45),
                      withOpacity(kPrimaryButtonBorder, 0.45), withOpacity(kOnPrimary, 0.45), 1.0};
    // The checked fill is light gold, so the text switches from the light kOnPrimary to the dark
    // kCheckedText to stay readable.
    style.checked = ButtonLook{rgba(kPrimary), rgba(kPrimaryButtonBorder), rgba(kCheckedText), 1.0};
    style.label.color = rgba(kOnPrimary);
    style.stateLayer = rgba(kOnPrimary);
    style.focusRing = rgba(kFocusRingLight);
    style.elevation = kPrimaryButtonElevation;
    style.radius = kButtonRadius;
    return style;
}

ButtonStyle backButtonStyle()
{
    ButtonStyle style = startScreenOutlinedButtonStyle();
    style.enabled = {Qt::transparent, rgba(kFieldBorder), rgba(kOnSurface), 1.0};
    style.disabled = {Qt::transparent, withOpacity(kFieldBorder, 0.45),
                      withOpacity(kOnSurface, 0.38), 1.0};
    style.checked =
        ButtonLook{rgba(kCheckedFill), rgba(kPrimary), rgba(kOnSurface), kCheckedBorderWidth};
    style.label.color = rgba(kOnSurface);
    style.stateLayer = rgba(kOnSurface);
    style.focusRing = rgba(kPrimary);
    style.radius = kButtonRadius;
    return style;
}

ButtonStyle linkButtonStyle(const toolkit::TextStyle &labelStyle, QRgb color)
{
    ButtonStyle style = textButtonStyle();
    // The whole label is copied first and recoloured after; in the other order the copy would
    // bring back the colour of labelStyle.
    style.label = labelStyle;
    style.label.color = rgba(color);
    style.enabled.text = rgba(color);
    style.disabled.text = withOpacity(color, 0.45);
    // Checked: on a darker ground, which keeps the coloured text readable on every brown.
    style.checked = ButtonLook{withOpacity(kCheckedText, 0.5), Qt::transparent, rgba(color), 0.0};
    style.stateLayer = rgba(color);
    style.focusRing = rgba(kPrimary);
    return style;
}

TextFieldStyle inputFieldStyle(const toolkit::TextStyle &labelStyle)
{
    TextFieldStyle style = textFieldStyle();
    style.fill = rgba(kFieldFill);
    style.border = rgba(kFieldBorder);
    style.borderWidth = 1.0;
    style.focusedBorder = rgba(kPrimary);
    style.focusedBorderWidth = 2.0;
    style.errorBorder = rgba(kError);
    style.radius = kFieldRadius;
    style.text = labelStyle;
    style.text.color = rgba(kOnSurface);
    style.labelColor = rgba(kFieldLabel);
    style.floatingLabelColor = rgba(kPrimary);
    style.hintColor = rgba(kFieldLabel);
    style.cursorColor = rgba(kPrimary);
    style.selection = withOpacity(kPrimary, 0.4);
    style.errorText.color = rgba(kError);
    style.reserveErrorLine = true;
    return style;
}

QColor colorFromHex(const QString &text, QColor fallback)
{
    // "#4A3428" becomes "4A3428", then "FF4A3428", which is opaque. "#804A3428" becomes
    // "FF804A3428", whose last eight digits "804A3428" keep the given alpha of 0x80. One "#" is
    // removed wherever it stands; a second one fails the digit test and gives the fallback.
    QString digits = text.trimmed();
    const qsizetype hash = digits.indexOf(u'#');
    if (hash >= 0)
        digits.remove(hash, 1);
    const auto isHex = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    // The empty text needs its own test: all_of is true for an empty range, so "" would go on and
    // be read as the bare "FF" prefix.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isHex))
        return fallback;
    // "FF" in front makes six digits opaque; only the lowest 32 bits count, so the digits
    // above the last eight are dropped before reading (a long text cannot overflow).
    digits.prepend(u"FF"_s);
    return QColor::fromRgba(digits.right(8).toUInt(nullptr, 16));
}

QImage lineIcon(int size, const std::function<void(QPainter &painter, qreal size)> &draw)
{
    // For size 24 the image is 48 by 48 pixels, and the painter's scale lets draw still work in 0
    // to 24. The device pixel ratio stays 1, so the image reports 48, not 24.
    const int scale = 2;
    QImage image(size * scale, size * scale, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared before the icon is drawn over
    // it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    draw(painter, size);
    return image;
}

}  // namespace theme::onboarding

namespace app {

namespace ob = theme::onboarding;

namespace {

// The panel's shadow: a few widening translucent rounds under the card, offset downward (no
// blur per frame). It lies under the panel, which covers its middle.
class PanelShadow : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The widget is the panel's rectangle plus shadowReach(), so taking the same margins off
        // gives the card's place in this widget's coordinates.
        const QRectF card =
            QRectF(rect()).marginsRemoved(QMarginsF(OnboardingPanel::shadowReach()));
        const QColor shadow = theme::withOpacity(ob::kPanelShadow, ob::kPanelShadowOpacity);
        // The widest round comes first. With 8 layers and elevation 18, i = 8 gives grow 18: 9 out
        // on each side, 18 down, and the top edge 4.5 lower. At i = 1 grow is 2.25. The rounds
        // overlap more towards the card, which makes the shadow denser there.
        for (int i = ob::kPanelShadowLayers; i >= 1; --i) {
            const qreal grow = ob::kPanelElevation * i / ob::kPanelShadowLayers;
            QColor layer = shadow;
            // Each round has alpha 0.93 * 0.12, about 0.11; where all eight overlap they add up to
            // about 0.61.
            layer.setAlphaF(shadow.alphaF() * float(ob::kPanelShadowLayerOpacity));
            painter.setBrush(layer);
            painter.drawRoundedRect(card.adjusted(-grow / 2, grow / 4, grow / 2, grow),
                                    ob::kPanelRadius + grow / 2, ob::kPanelRadius + grow / 2);
        }
    }
};

}  // namespace

OnboardingPanel::OnboardingPanel(int outerPadding, int innerPadding, QWidget *parent)
    : QWidget(parent), m_outerPadding(outerPadding)
{
    setObjectName(u"onboarding-panel"_s);
    m_column = new QVBoxLayout(this);
    // The extra 1 is the width of the inner frame's line, so content starts inside it: paddings of
    // 8 and 16 give an inset of 25.
    const int inset = outerPadding + innerPadding + 1;
    m_column->setContentsMargins(inset, inset, inset, inset);
    m_column->setSpacing(0);
    followWithShadow();
}

OnboardingPanel::~OnboardingPanel()
{
    // The shadow is a child of the panel's parent, so it would outlive the panel. If the parent
    // has already deleted it, the QPointer is null and this does nothing.
    delete m_shadow.data();
}

QMargins OnboardingPanel::shadowReach()
{
    // Must cover the widest round in PanelShadow, or the shadow is cut off at its widget's edge:
    // 18 / 2 = 9 sideways and 18 below. The top needs nothing because the rounds are shifted down.
    const int side = int(std::ceil(ob::kPanelElevation / 2));
    return QMargins(side, 0, side, int(std::ceil(ob::kPanelElevation)));
}

bool OnboardingPanel::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
        followWithShadow();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// Safe to repeat: it creates, moves or removes the shadow to match the panel's present state. It
// changes the shadow's geometry, not the panel's, so it does not trigger itself through event().
void OnboardingPanel::followWithShadow()
{
    QWidget *parent = parentWidget();
    if (parent == nullptr) {
        delete m_shadow.data();
        return;
    }
    if (!m_shadow) {
        m_shadow = new PanelShadow(parent);
        m_shadow->setObjectName(u"onboarding-panel-shadow"_s);
        m_shadow->setAttribute(Qt::WA_TransparentForMouseEvents);
    } else if (m_shadow->parentWidget() != parent) {
        // setParent() hides a widget, so the visibility has to be set again afterwards. The shared
        // parent also matters for geometry(), which is in parent coordinates, and for
        // stackUnder(), which works between siblings.
        m_shadow->setParent(parent);
    }
    m_shadow->setGeometry(geometry().marginsAdded(shadowReach()));
    // isHidden() is false for a panel that merely waits for its parent to be shown, whereas
    // isVisible() would be false too and would hide the shadow explicitly.
    m_shadow->setVisible(!isHidden());
    m_shadow->stackUnder(this);
}

void OnboardingPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect());

    QPainterPath shape;
    shape.addRoundedRect(card, ob::kPanelRadius, ob::kPanelRadius);
    painter.setClipPath(shape);
    QLinearGradient gradient(card.topLeft(), card.bottomRight());
    gradient.setColorAt(0.0, theme::rgba(ob::kPanelGradientTop));
    gradient.setColorAt(1.0, theme::rgba(ob::kPanelFill));
    painter.fillPath(shape, gradient);
    painter.setClipping(false);

    // A pen is centred on its path, so the 1.5 wide border is moved in by 0.75 to stay within the
    // widget, and its radius shrinks to 11.25 to follow the card's edge.
    const qreal half = ob::kPanelBorderWidth / 2;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(theme::rgba(ob::kPanelBorder), ob::kPanelBorderWidth));
    painter.drawRoundedRect(card.adjusted(half, half, -half, -half), ob::kPanelRadius - half,
                            ob::kPanelRadius - half);

    // The half pixel puts the 1 wide line on whole pixels: with padding 8 the path runs at 8.5 and
    // the line fills 8 to 9.
    const QRectF inner = card.adjusted(m_outerPadding + 0.5, m_outerPadding + 0.5,
                                       -m_outerPadding - 0.5, -m_outerPadding - 0.5);
    painter.setPen(QPen(theme::rgba(ob::kPanelInnerFrame), 1.0));
    painter.drawRoundedRect(inner, ob::kPanelInnerRadius, ob::kPanelInnerRadius);
}

Backing::Backing(QColor color, qreal radius, const QMargins &padding, QWidget *parent)
    : QWidget(parent), m_color(std::move(color)), m_radius(radius)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(padding);
    m_column->setSpacing(0);
}

void Backing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}

namespace {

// The darkening gradient over the town picture.
class TownShade : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0.0, theme::withOpacity(ob::kTownShade, ob::kTownShadeTop));
        gradient.setColorAt(1.0, theme::withOpacity(ob::kTownShade, ob::kTownShadeBottom));
        painter.fillRect(rect(), gradient);
    }
};

}  // namespace

TownBackground::TownBackground(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"town-background"_s);
    setAutoFillBackground(false);
    m_image =
        gameAssetImage(QString::fromLatin1(ob::kTownBackgroundImage),
                       toolkit::ImageView::Fit::Cover, {.key = u"town-background-image"_s}, this);
    // Made after the picture, so it stacks above it; the content set later goes above both.
    m_shade = new TownShade(this);
    m_shade->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Deletes the previous content; null just leaves the background empty.
void TownBackground::setChild(QWidget *child)
{
    delete m_child;
    m_child = child;
    if (child != nullptr) {
        child->setParent(this);
        child->setGeometry(rect());
        // Needed because setParent() hides the child, and a visible parent does not show children
        // added later.
        child->show();
    }
}

// No layout manages these widgets, so each one must be sized here. The content may have been
// deleted elsewhere, which clears the QPointer.
void TownBackground::resizeEvent(QResizeEvent *)
{
    m_image->setGeometry(rect());
    m_shade->setGeometry(rect());
    if (m_child)
        m_child->setGeometry(rect());
}

}  // namespace app
