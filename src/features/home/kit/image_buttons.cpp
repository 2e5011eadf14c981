/*
 * Paints three kinds of image button and moves them smoothly between rest, hover and pressed
 * looks. The base class turns Qt's press, enter, leave and enable events into flags, asks the
 * subclass through targetScale() and isGlowing() which look those flags mean, and blends from the
 * look on screen to the new one. The subclasses read paintedScale() and paintedGlow() back in
 * their paint events, so an animation tick only has to request a repaint. Those two questions are
 * virtual, so nothing about the look is evaluated until a subclass constructor has called ready()
 * as its last step. The dialog and framed buttons draw directly, while the action button keeps its
 * costly glowing icon in a pixmap.
 */
#include "features/home/kit/image_buttons.h"

#include "features/home/kit/home_theme.h"
#include "services/assets/asset_mappings.h"
#include "toolkit/accessibility.h"
#include "toolkit/animator.h"
#include "toolkit/button.h"
#include "toolkit/device_pixels.h"
#include "toolkit/navigator.h"
#include "toolkit/text.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace home {

namespace {

namespace b = theme::home::buttons;

QColor primary()
{
    return theme::rgba(theme::kAppColors.primary);
}

// A soft shadow around `box` without a per-frame blur: a few rounded outlines that fade
// outwards over `blur` pixels.
void paintGlow(QPainter &painter, const QRectF &box, qreal radius, const QColor &color, qreal blur,
               qreal spread, qreal strength)
{
    // Returning here lets callers pass a glow of 0 on every frame of a resting button without
    // paying for the paths.
    if (strength <= 0.0 || color.alphaF() <= 0.0) {
        return;
    }
    constexpr int kRings = 6;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int ring = kRings; ring >= 1; --ring) {
        // Ring 6 reaches the full blur and ring 1 a sixth of it: with blur 12 and spread 0 they
        // grow by 12 and 2 pixels.
        const qreal grow = spread + blur * ring / kRings;
        QColor c = color;
        // Opacity falls linearly outwards, from 1/3 of the colour's strength for ring 1 to 1/18
        // for ring 6. The shapes are filled and lie over each other, so they add up towards the
        // box: at full strength all six together cover about 74 percent there, and only ring 6 is
        // left at the outer edge.
        c.setAlphaF(color.alphaF() * strength * (1.0 - qreal(ring - 1) / kRings) / kRings * 2.0);
        painter.setBrush(c);
        QPainterPath path;
        // The corner radius grows with the box, which keeps the rings parallel to its corners. The
        // inside is filled too, so callers paint their content after the glow.
        path.addRoundedRect(box.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
        painter.drawPath(path);
    }
    painter.restore();
}

QFont fontAt(const QWidget *widget, qreal size, QFont::Weight weight)
{
    QFont font(theme::textFamily());
    font.setWeight(weight);
    return toolkit::scaledFont(widget, font, size);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The shared state of the three buttons
// ---------------------------------------------------------------------------------------------

ImageButtonBase::ImageButtonBase(const QString &label, Action action, const QString &key,
                                 QWidget *parent)
    : QAbstractButton(parent), m_action(std::move(action))
{
    setText(label);
    setAccessibleName(label);
    setObjectName(key);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The pressed flag follows Qt's own signals, so a press from the keyboard changes the look
    // just as the mouse does. Qt emits released before clicked, so the flag is already down when
    // the action runs.
    connect(this, &QAbstractButton::pressed, this, [this] { setPressed(true); });
    connect(this, &QAbstractButton::released, this, [this] { setPressed(false); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action) {
            // The action may delete the button (a dialog that closes).
            const Action action = m_action;
            // Only the local copy is used from here on, since the button and its m_action may be
            // gone when the call returns.
            action();
        }
    });
    // Disabling sends EnabledChange at once, which reaches lookChanged() while the subclass does
    // not exist yet; m_ready is still false and stops it before the pure virtual calls.
    syncEnabled();
}

// The explicit lookChanged() is needed for a button that takes presses without an action: it stays
// enabled, so no EnabledChange arrives to update its look. Where that event does arrive, the
// second call finds the targets already set and only repaints.
void ImageButtonBase::setOnPressed(Action action)
{
    m_action = std::move(action);
    syncEnabled();
    lookChanged();
}

void ImageButtonBase::setPressableWithoutAction(bool on)
{
    m_pressWithoutAction = on;
    syncEnabled();
}

void ImageButtonBase::syncEnabled()
{
    // A button that still takes presses without an action stays enabled for the pointer;
    // the accessible state and the look follow the action.
    setEnabled(hasAction() || m_pressWithoutAction);
    // The property can differ from isEnabled(): an action button without an action is enabled for
    // Qt but reports false here.
    setProperty(toolkit::kButtonEnabledProperty, hasAction());
}

void ImageButtonBase::setHovered(bool hovered)
{
    if (hovered == m_hovered) {
        return;
    }
    m_hovered = hovered;
    lookChanged();
}

// Works like setHovered(): an unchanged flag returns early, so repeated signals do not restart a
// running animation.
void ImageButtonBase::setPressed(bool pressed)
{
    if (pressed == m_pressed) {
        return;
    }
    m_pressed = pressed;
    lookChanged();
}

void ImageButtonBase::focusInEvent(QFocusEvent *event)
{
    // The reason is known only in this event, so it is kept for showsFocusRing(); focus gained by
    // a click then draws no ring.
    m_keyboardFocus = toolkit::isKeyboardFocusReason(event->reason());
    update();
    QAbstractButton::focusInEvent(event);
}

void ImageButtonBase::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    update();
    QAbstractButton::focusOutEvent(event);
}

// Created on first need, because the button may be built before it lies under a navigator. Without
// one this returns null and the next change of look tries again. The animator is a child of the
// button, and the QPointer turns null if it is destroyed earlier.
toolkit::Animator *ImageButtonBase::animator()
{
    if (m_animator) {
        return m_animator;
    }
    if (toolkit::Navigator *navigator = toolkit::Navigator::of(this)) {
        m_animator = new toolkit::Animator(navigator->ticker(), b::kAnimationMs, this);
        connect(m_animator, &toolkit::Animator::valueChanged, this, [this] { update(); });
    }
    return m_animator;
}

// Blends linearly between the two ends while the animator runs: from 1.0 to 1.1 at value 0.5 gives
// 1.05. Without a running animator the target itself is returned, which is what makes the look
// jump when there is no navigator.
qreal ImageButtonBase::paintedScale() const
{
    if (!m_animator || !m_animator->isAnimating()) {
        return m_toScale;
    }
    return m_fromScale + (m_toScale - m_fromScale) * m_animator->value();
}

qreal ImageButtonBase::paintedGlow() const
{
    if (!m_animator || !m_animator->isAnimating()) {
        return m_toGlow;
    }
    return m_fromGlow + (m_toGlow - m_fromGlow) * m_animator->value();
}

// Takes the first look over without an animation. It must run in the subclass constructor, where
// the virtual calls resolve to that class, and after the members they read are set.
void ImageButtonBase::ready()
{
    m_ready = true;
    m_toScale = targetScale();
    m_toGlow = isGlowing() ? 1.0 : 0.0;
}

void ImageButtonBase::lookChanged()
{
    // The look is virtual: nothing before the button is whole.
    if (!m_ready) {
        return;
    }
    const qreal scale = targetScale();
    const qreal glow = isGlowing() ? 1.0 : 0.0;
    // Compares with the target and not with the painted look, so a change that leads to the same
    // target lets a running animation go on undisturbed. The repaint is still needed, as colours
    // and opacity depend on the action too.
    if (scale == m_toScale && glow == m_toGlow) {
        update();
        return;
    }
    // The look on screen becomes the new start, so both values must be read before the targets are
    // overwritten. A hover that ends halfway from 1.0 to 1.1 shrinks back from 1.05 instead of
    // jumping to 1.1 first.
    m_fromScale = paintedScale();
    m_fromGlow = paintedGlow();
    m_toScale = scale;
    m_toGlow = glow;
    // A hidden button starts no run and creates no animator; it simply takes the new target.
    if (toolkit::Animator *running = isVisible() ? animator() : nullptr) {
        running->forward(0.0);
    }
    update();
}

void ImageButtonBase::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    // A subclass that tracks hover itself is skipped here, but leaveEvent() clears the flag for it
    // as well, since no further move event would tell it that the pointer has gone.
    if (hoverFromWholeButton()) {
        setHovered(true);
    }
}

void ImageButtonBase::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

void ImageButtonBase::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // The targets depend on hasAction(), and setOnPressed() stores the new action before it
    // switches the enabled state, so the look computed here is already the new one.
    if (event->type() == QEvent::EnabledChange) {
        lookChanged();
    }
}

void ImageButtonBase::applyScale(QPainter &painter) const
{
    const qreal scale = paintedScale();
    if (scale == 1.0) {
        return;
    }
    // The centre is taken in floating point: a 45 pixel wide button scales about 22.5, while the
    // integer rectangle would round and shift the picture.
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
}

// ---------------------------------------------------------------------------------------------
// DialogImageButton
// ---------------------------------------------------------------------------------------------

DialogImageButton::DialogImageButton(const QString &assetPath, const QString &label,
                                     Action onPressed, const QString &key, QWidget *parent)
    : ImageButtonBase(label, std::move(onPressed), key, parent),
      m_assetPath(assetPath),
      m_image(gameAssetPicture(assetPath))
{
    setToolTip(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ready();
}

// Pressed is tested first, because a button pressed with the mouse is normally hovered as well and
// the pressed scale has to win.
qreal DialogImageButton::targetScale() const
{
    if (isPressedFlag()) {
        return b::kDialogPressedScale;
    }
    if (isHoveredFlag() && hasAction()) {
        return b::kDialogHoverScale;
    }
    return 1.0;
}

bool DialogImageButton::isGlowing() const
{
    return hasAction() && (isHoveredFlag() || isPressedFlag());
}

QSize DialogImageButton::sizeHint() const
{
    // The image sits inside two paddings per side; paintEvent() takes the same two off again, so
    // at this size the image box is exactly kDialogImageSize square.
    const int side = b::kDialogImageSize + 2 * (b::kDialogInnerPadding + b::kDialogOuterPadding);
    return QSize(side, side);
}

void DialogImageButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    applyScale(painter);
    // The glow and the focus ring are laid around this box, and the outer padding gives them room
    // inside the widget, which clips what is painted beyond its edge.
    const QRectF box =
        QRectF(rect()).marginsRemoved(QMarginsF(b::kDialogOuterPadding, b::kDialogOuterPadding,
                                                b::kDialogOuterPadding, b::kDialogOuterPadding));
    paintGlow(painter, box, b::kRadius, theme::withOpacity(primary(), b::kDialogGlowOpacity),
              b::kGlowBlur, 0.0, paintedGlow());
    if (m_image.isNull()) {
        return;
    }
    const QRectF inner =
        box.marginsRemoved(QMarginsF(b::kDialogInnerPadding, b::kDialogInnerPadding,
                                     b::kDialogInnerPadding, b::kDialogInnerPadding));
    // Fits the image without distortion and centres it: a 72 x 36 picture in a 36 x 36 box becomes
    // 36 x 18 with 9 pixels free above and below.
    QSizeF fitted = QSizeF(m_image.size()).scaled(inner.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), fitted);
    target.moveCenter(inner.center());
    painter.setOpacity(hasAction() ? 1.0 : b::kDisabledOpacity);
    painter.drawImage(target, m_image);
    if (showsFocusRing()) {
        painter.setOpacity(1.0);
        toolkit::paintFocusRing(painter, box, b::kRadius, theme::rgba(theme::kFocusRingLight));
    }
}

// ---------------------------------------------------------------------------------------------
// RichImageButton
// ---------------------------------------------------------------------------------------------

RichImageButton::RichImageButton(const QString &assetPath, const QString &label, Action onPressed,
                                 const QString &key, RichImageButtonOptions options,
                                 QWidget *parent)
    : ImageButtonBase(label, std::move(onPressed), key, parent),
      m_assetPath(assetPath),
      m_options(options),
      m_image(gameAssetPicture(assetPath))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ready();
}

qreal RichImageButton::targetScale() const
{
    if (isPressedFlag()) {
        return b::kRichPressedScale;
    }
    // hoverEnlarge switches off only the growth; the glow and the stronger frame still answer to
    // hover.
    if (isHoveredFlag() && hasAction() && m_options.hoverEnlarge) {
        return b::kRichHoverScale;
    }
    return 1.0;
}

bool RichImageButton::isGlowing() const
{
    return hasAction() && (isHoveredFlag() || isPressedFlag());
}

QFont RichImageButton::labelFont() const
{
    return fontAt(this,
                  m_options.labelFontSize.value_or(theme::fontSize(theme::TextRole::labelMedium)),
                  QFont::Normal);
}

QSize RichImageButton::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    // The label width is rounded up, since cutting 50.2 to 50 would leave the text too little
    // room.
    const int width = b::kRichSidePadding * 2 + m_options.iconSize + b::kRichIconGap
                      + int(std::ceil(metrics.horizontalAdvance(text())));
    return QSize(width, m_options.height);
}

QSize RichImageButton::minimumSizeHint() const
{
    return sizeHint();
}

void RichImageButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    applyScale(painter);
    const bool glowing = isGlowing();
    const bool enabled = hasAction();
    // The 2 pixel pen of the glowing border is centred on the box edge and reaches 1 pixel
    // outwards, so this inset keeps it just inside the widget.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    paintGlow(painter, box, b::kRadius, theme::withOpacity(primary(), b::kRichGlowOpacity),
              b::kGlowBlur, 1.0, paintedGlow());

    // Fill and border follow isGlowing() and switch at once, whereas the shadow above and the
    // scale fade in with the animation.
    const qreal fill = glowing   ? b::kRichFillGlowing
                       : enabled ? b::kRichFillEnabled
                                 : b::kRichFillDisabled;
    const qreal border = glowing   ? b::kRichBorderGlowing
                         : enabled ? b::kRichBorderEnabled
                                   : b::kRichBorderDisabled;
    QPainterPath shape;
    shape.addRoundedRect(box, b::kRadius, b::kRadius);
    painter.fillPath(shape, theme::withOpacity(theme::kAppColors.surface, fill));
    painter.setPen(QPen(theme::withOpacity(primary(), border), glowing ? 2.0 : 1.0));
    painter.drawPath(shape);

    const int iconSize = m_options.iconSize;
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    // The label gets its natural width or what the button leaves after padding, icon and gap,
    // whichever is smaller; in the second case it is elided below.
    const qreal labelWidth =
        std::min<qreal>(metrics.horizontalAdvance(text()),
                        width() - 2 * b::kRichSidePadding - iconSize - b::kRichIconGap);
    const qreal contentWidth = iconSize + b::kRichIconGap + labelWidth;
    // Icon, gap and label are centred as one group: content 140 wide in a button of 200 starts at
    // x 30.
    qreal x = (width() - contentWidth) / 2.0;
    if (!m_image.isNull()) {
        QRectF iconBox(x, (height() - iconSize) / 2.0, iconSize, iconSize);
        QSizeF fitted = QSizeF(m_image.size()).scaled(iconBox.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), fitted);
        target.moveCenter(iconBox.center());
        painter.setOpacity(enabled ? 1.0 : b::kDisabledOpacity);
        painter.drawImage(target, m_image);
        // The label must not inherit the icon's faded opacity, as it shows the disabled state
        // through its own colour.
        painter.setOpacity(1.0);
    }
    // The icon's space is kept even when there is no image, so the label stays where the size hint
    // planned it.
    x += iconSize + b::kRichIconGap;
    painter.setFont(font);
    painter.setPen(enabled ? theme::rgba(theme::kAppColors.onSurface)
                           : theme::kAppColors.disabled());
    // The extra pixel, used for both the box and the elision, keeps fractional text widths from
    // cutting a label that fits.
    painter.drawText(QRectF(x, 0, labelWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     metrics.elidedText(text(), Qt::ElideRight, labelWidth + 1));
    if (showsFocusRing()) {
        toolkit::paintFocusRing(painter, box, b::kRadius, theme::rgba(theme::kFocusRingLight));
    }
}

// ---------------------------------------------------------------------------------------------
// ActionImageButton
// ---------------------------------------------------------------------------------------------

ActionImageButton::ActionImageButton(const QString &assetPath, const QString &label,
                                     Action onPressed, QWidget *parent)
    : ImageButtonBase(label, std::move(onPressed), keyFor(label), parent),
      m_assetPath(assetPath),
      m_image(gameAssetPicture(assetPath)),
      m_visualMarker(new QWidget(this))
{
    // The icon keeps its key on a marker child that covers it and takes no input.
    m_visualMarker->setObjectName(visualKeyFor(label));
    m_visualMarker->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_visualMarker->setGeometry(iconRect());
    // Without tracking, Qt sends move events only while a mouse button is held, and hover over the
    // icon could not be noticed.
    setMouseTracking(true);
    // Qt gives a disabled widget no mouse events, so this keeps press and hover tracking alive
    // without an action. A click then finds no action to run and does nothing.
    setPressableWithoutAction(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ready();
}

// Static, because the constructor needs the key for its base class before the button itself
// exists. The label "Map" gives "action-button-Map".
QString ActionImageButton::keyFor(const QString &label)
{
    return QStringLiteral("action-button-") + label;
}

QString ActionImageButton::visualKeyFor(const QString &label)
{
    return QStringLiteral("action-visual-") + label;
}

qreal ActionImageButton::targetScale() const
{
    // Comes before the test for an action, so the icon also shrinks when there is nothing to run.
    if (isPressedFlag()) {
        return b::kActionPressedScale;
    }
    if (isHoveredFlag() && hasAction()) {
        return b::kActionHoverScale;
    }
    return 1.0;
}

// Unlike in the other two buttons, a press alone does not glow: pressing from the keyboard shrinks
// the icon but leaves the glow at rest.
bool ActionImageButton::isGlowing() const
{
    return hasAction() && isHoveredFlag();
}

QFont ActionImageButton::labelFont() const
{
    return fontAt(this, b::kActionLabelSize, QFont::Normal);
}

QSize ActionImageButton::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    const int width =
        std::max<int>(b::kActionIconSize, int(std::ceil(metrics.horizontalAdvance(text()))));
    return QSize(width + 2 * b::kActionPadding, b::kActionIconSize + b::kActionLabelGap
                                                    + int(std::ceil(metrics.height()))
                                                    + 2 * b::kActionPadding);
}

QRect ActionImageButton::iconRect() const
{
    // The constructor asks for this box before a layout has sized the button, so the hinted width
    // serves as the lower bound. A 60 pixel icon in a button 100 wide starts at x 20.
    const int width = std::max(sizeHint().width(), this->width());
    return QRect((width - b::kActionIconSize) / 2, b::kActionPadding, b::kActionIconSize,
                 b::kActionIconSize);
}

void ActionImageButton::mouseMoveEvent(QMouseEvent *event)
{
    // Tests the unscaled box, so the growing or shrinking icon does not move its own hover edge
    // under the pointer.
    setHovered(iconRect().contains(event->position().toPoint()));
    ImageButtonBase::mouseMoveEvent(event);
}

void ActionImageButton::leaveEvent(QEvent *event)
{
    ImageButtonBase::leaveEvent(event);
}

// Holds one blurred copy at a time, and a call with another radius replaces the image behind the
// returned reference. The stored radius starts at -1, so the first call with an image builds the
// copy. For a 60 pixel icon, sigma 8 shrinks it to 15 pixels and back; up to sigma 2 the divisor
// stays 1. Without an image the result is null.
const QImage &ActionImageButton::blurredIcon(qreal sigma)
{
    if (sigma != m_blurredSigma && !m_image.isNull()) {
        // A cheap Gaussian-like blur, made once per radius: shrink and grow back smoothly.
        const QSize small(std::max(1, int(b::kActionIconSize / std::max(1.0, sigma / 2.0))),
                          std::max(1, int(b::kActionIconSize / std::max(1.0, sigma / 2.0))));
        m_blurred = m_image.scaled(small, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                        .scaled(QSize(b::kActionIconSize, b::kActionIconSize), Qt::KeepAspectRatio,
                                Qt::SmoothTransformation);
        m_blurredSigma = sigma;
    }
    return m_blurred;
}

void ActionImageButton::paintVisual(QPainter &painter, const QRectF &icon, qreal glow)
{
    const bool enabled = hasAction();
    // At glow 0 the icon still has its resting blur and opacity; the glow only moves both linearly
    // towards their larger setting, halfway at 0.5.
    const qreal sigma = b::kActionRestBlur + (b::kActionGlowBlur - b::kActionRestBlur) * glow;
    const qreal strength =
        b::kActionRestOpacity + (b::kActionGlowOpacity - b::kActionRestOpacity) * glow;
    painter.setOpacity(enabled ? 1.0 : b::kDisabledOpacity);
    // The strength is already part of the colour's opacity, hence the final 1.0. The glow value
    // itself serves as the spread, so the shadow widens by up to 1 pixel.
    paintGlow(painter, icon, 0.0, theme::withOpacity(primary(), strength * b::kActionShadowFactor),
              sigma, glow, 1.0);
    if (!m_image.isNull()) {
        painter.save();
        // Multiplies onto the enabled or disabled opacity, and the surrounding save and restore
        // keep this from dimming the sharp icon drawn next.
        painter.setOpacity(painter.opacity() * strength);
        // Rounding lets neighbouring frames share a blurred copy: 3.8 and 4.3 both use radius 4,
        // so an animation makes a new one only at whole steps.
        painter.drawImage(icon, blurredIcon(std::round(sigma)));
        painter.restore();
        QSizeF fitted = QSizeF(m_image.size()).scaled(icon.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), fitted);
        target.moveCenter(icon.center());
        painter.drawImage(target, m_image);
    }
    painter.setOpacity(1.0);
}

void ActionImageButton::paintEvent(QPaintEvent *)
{
    // Repeated on each paint so that the marker follows the icon when the button's width changes.
    m_visualMarker->setGeometry(iconRect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    applyScale(painter);
    const bool enabled = hasAction();
    const qreal glow = paintedGlow();
    // As a QRectF its bottom() is y plus height, which the label position below relies on; QRect's
    // would be one less.
    const QRectF icon = iconRect();
    // The glow reaches its blur and spread beyond the icon.
    const qreal reach = b::kActionGlowBlur + 1;
    const QRectF area = icon.adjusted(-reach, -reach, reach, reach);
    const QSize device = toolkit::deviceSize(painter, area);
    // A rotated or sheared painter cannot be served by an upright pixmap copy, and an empty size
    // gives no pixmap to draw on, so both cases paint directly.
    if (painter.deviceTransform().type() > QTransform::TxScale || device.isEmpty()) {
        paintVisual(painter, icon, glow);
    } else {
        // At rest the glow is exactly 0 or 1 and the comparison holds, so repaints reuse the
        // pixmap. While the button scales or the glow fades, the device size or glow changes and
        // it is drawn anew.
        if (m_visual.size() != device || m_visualGlow != glow || m_visualEnabled != enabled) {
            QPixmap visual(device);
            visual.fill(Qt::transparent);
            QPainter canvas(&visual);
            canvas.setRenderHint(QPainter::Antialiasing);
            canvas.setRenderHint(QPainter::SmoothPixmapTransform);
            // The factor comes from the real pixel size, which is whole, so the area fills the
            // pixmap exactly: 100 units on 200 pixels give 2. With the translation after it, the
            // area's top left corner lands on pixel 0, 0.
            canvas.scale(device.width() / area.width(), device.height() / area.height());
            canvas.translate(-area.topLeft());
            paintVisual(canvas, icon, glow);
            // Painting must end before the pixmap is stored, as Qt can share its data only while
            // no painter is active on it.
            canvas.end();
            m_visual = visual;
            m_visualGlow = glow;
            m_visualEnabled = enabled;
        }
        toolkit::drawDevicePixmap(painter, area.topLeft(), m_visual);
    }
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(enabled ? theme::rgba(theme::kAppColors.onSurface)
                           : theme::kAppColors.disabled());
    const QRectF labelBox(b::kActionPadding, icon.bottom() + b::kActionLabelGap,
                          width() - 2 * b::kActionPadding, metrics.height());
    painter.drawText(labelBox, Qt::AlignHCenter | Qt::AlignTop,
                     metrics.elidedText(text(), Qt::ElideRight, labelBox.width()));
    if (showsFocusRing()) {
        const QRectF ring =
            icon.adjusted(-b::kFocusRingGap, -b::kFocusRingGap, b::kFocusRingGap, b::kFocusRingGap);
        // The icon box is square and grows equally on each side, so half its width as radius makes
        // the ring a circle.
        toolkit::paintFocusRing(painter, ring, ring.width() / 2,
                                theme::rgba(theme::kFocusRingLight));
    }
}

}  // namespace home
