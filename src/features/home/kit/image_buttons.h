#pragma once

// The three image buttons of the game screen: the image-only button of dialog corners
// (DialogImageButton), the framed button with icon and label (RichImageButton) and the large
// menu icon of the action bar (ActionImageButton). Each keeps a hovered and a pressed flag,
// is enabled exactly when it has an action, and moves its scale and look over 160 ms on the
// ticker of the navigator it lies on (without one it jumps). The key is the objectName.

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <optional>

namespace toolkit {
class Animator;
}

namespace home {

class ImageButtonBase : public QAbstractButton
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    // Absent: disabled.
    void setOnPressed(Action action);
    bool hasAction() const { return bool(m_action); }

    bool isHoveredFlag() const { return m_hovered; }
    bool isPressedFlag() const { return m_pressed; }
    // Stores the flag and repaints when it differs; nothing otherwise.
    void setHovered(bool hovered);
    void setPressed(bool pressed);

    // The look the button moves to, and the scale it is painted at now.
    virtual qreal targetScale() const = 0;
    virtual bool isGlowing() const = 0;
    qreal paintedScale() const;
    // 0..1: how far the glow has come in.
    qreal paintedGlow() const;
    // The button has the focus from the keyboard and shows its ring.
    bool showsFocusRing() const { return m_keyboardFocus && hasFocus(); }

protected:
    ImageButtonBase(const QString &label, Action action, const QString &key, QWidget *parent);
    // Pressing also counts while the button has no action (the menu icon shrinks then too).
    void setPressableWithoutAction(bool on);
    // Called by each button at the end of its constructor: from then on the look follows.
    void ready();
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // Hover comes from the pointer entering and leaving the whole button, unless a subclass
    // takes it over.
    virtual bool hoverFromWholeButton() const { return true; }
    // Scales the painter about the centre of the button.
    void applyScale(QPainter &painter) const;

private:
    void syncEnabled();
    void lookChanged();
    toolkit::Animator *animator();

    Action m_action;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_pressWithoutAction = false;
    bool m_keyboardFocus = false;
    bool m_ready = false;
    qreal m_fromScale = 1.0;
    qreal m_toScale = 1.0;
    qreal m_fromGlow = 0.0;
    qreal m_toGlow = 0.0;
    QPointer<toolkit::Animator> m_animator;
};

// The image alone, 36 x 36; the label is the tooltip and the accessible name.
class DialogImageButton : public ImageButtonBase
{
    Q_OBJECT

public:
    DialogImageButton(const QString &assetPath, const QString &label, Action onPressed = {},
                      const QString &key = QString(), QWidget *parent = nullptr);

    QString assetPath() const { return m_assetPath; }
    QString label() const { return text(); }

    qreal targetScale() const override;
    bool isGlowing() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_assetPath;
    QImage m_image;
};

struct RichImageButtonOptions
{
    int height = 46;
    int iconSize = 28;
    // None: the theme's size.
    std::optional<qreal> labelFontSize{};
    bool hoverEnlarge = true;
};

// A framed row of an icon and a one-line label, exactly `height` high and as wide as its
// content.
class RichImageButton : public ImageButtonBase
{
    Q_OBJECT

public:
    RichImageButton(const QString &assetPath, const QString &label, Action onPressed = {},
                    const QString &key = QString(), RichImageButtonOptions options = {},
                    QWidget *parent = nullptr);

    QString assetPath() const { return m_assetPath; }
    const RichImageButtonOptions &options() const { return m_options; }

    qreal targetScale() const override;
    bool isGlowing() const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;

    QString m_assetPath;
    RichImageButtonOptions m_options;
    QImage m_image;
};

// The 60 px glowing menu icon over a one-line label. Keys: "action-button-" and the label on
// the button, "action-visual-" and the label on the icon. Hover follows the icon only.
class ActionImageButton : public ImageButtonBase
{
    Q_OBJECT

public:
    ActionImageButton(const QString &assetPath, const QString &label, Action onPressed = {},
                      QWidget *parent = nullptr);

    static QString keyFor(const QString &label);
    static QString visualKeyFor(const QString &label);

    qreal targetScale() const override;
    bool isGlowing() const override;
    QSize sizeHint() const override;
    // The icon's box inside the button.
    QRect iconRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool hoverFromWholeButton() const override { return false; }
    void leaveEvent(QEvent *event) override;

private:
    QFont labelFont() const;
    // The blurred copy of the icon for a blur radius, made once per radius.
    const QImage &blurredIcon(qreal sigma);
    // Draws the glowing icon (glow, blurred copy, sharp icon) at `glow` over `area`.
    void paintVisual(QPainter &painter, const QRectF &icon, qreal glow);

    QString m_assetPath;
    QImage m_image;
    QImage m_blurred;
    qreal m_blurredSigma = -1;
    // The glowing icon as drawn, in the device pixels it covers: made again only when its
    // size, glow or enabled state changes, so that a frame only copies it.
    QPixmap m_visual;
    qreal m_visualGlow = -1;
    bool m_visualEnabled = false;
    QWidget *m_visualMarker;
};

}  // namespace home
