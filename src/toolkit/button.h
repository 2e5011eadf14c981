#pragma once

// The button of the canvas: a QAbstractButton painted from a theme::ButtonStyle, with a look
// per state (normal, hovered, pressed, keyboard focus, checked, disabled), an optional icon,
// or an icon alone (an image button, whose label is then its accessible name and tooltip).
// Space and Enter press it when it has the focus; a dialog presses its default button on
// Enter. The control key is the objectName.

#include "toolkit/device_pixels.h"
#include "toolkit/theme.h"

#include <QAbstractButton>
#include <QImage>

namespace toolkit {

// Whether focus that came for `reason` shows the focus ring: the keyboard's, not a press.
bool isKeyboardFocusReason(Qt::FocusReason reason);
// The keyboard focus ring along the edge of the rounded `box`, with the dark line inside it
// that sets it off the control's fill (theme::kFocusRingWidth, kFocusHalo).
void paintFocusRing(QPainter &painter, const QRectF &box, qreal radius, const QColor &ring);

class Button : public QAbstractButton
{
    Q_OBJECT

public:
    explicit Button(const QString &text = QString(),
                    const theme::ButtonStyle &style = theme::filledButtonStyle(),
                    QWidget *parent = nullptr);

    // Sets the label; it is also the accessible name (and the tooltip of an image button).
    void setLabel(const QString &text);
    QString label() const { return text(); }

    void setButtonStyle(const theme::ButtonStyle &style);
    const theme::ButtonStyle &buttonStyle() const { return m_style; }

    // A picture before the label, drawn at the style's icon size.
    void setImage(const QImage &image);
    // Only the picture is drawn, filling the space inside the padding; the label is the
    // accessible name and the tooltip.
    void setImageOnly(bool on);
    bool isImageOnly() const { return m_imageOnly; }

    // The button a dialog presses when Enter reaches it.
    void setDefault(bool on) { m_default = on; }
    bool isDefault() const { return m_default; }

    // The state the button shows now.
    bool isHovered() const { return m_hovered; }
    bool showsFocusRing() const { return m_keyboardFocus && hasFocus(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont labelFont() const;
    void syncAccessibility();

    theme::ButtonStyle m_style;
    DevicePicture m_picture;
    bool m_imageOnly = false;
    bool m_default = false;
    bool m_hovered = false;
    bool m_keyboardFocus = false;
};

}  // namespace toolkit
