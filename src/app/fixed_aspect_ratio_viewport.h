#pragma once

// The fixed canvas: every page and dialog is laid out on one 1280x720 canvas that is scaled
// uniformly into the window and centred with black bars. When an on-screen keyboard covers
// the focused text field, the whole canvas moves up just far enough to uncover it (a desktop
// has no such keyboard: its inset is 0). Assistive technology sees the canvas's widgets as
// the view's children, where they are drawn (toolkit/accessibility.h).

#include "toolkit/ticker.h"

#include <QGraphicsView>
#include <QPointer>

#include <functional>
#include <optional>

class QGraphicsProxyWidget;

class FixedAspectRatioViewport : public QGraphicsView
{
    Q_OBJECT

public:
    static constexpr QSize kCanvasSize{1280, 720};
    // The keyboard moves and the layout settles for this long before the canvas follows.
    static constexpr qint64 kKeyboardSettleMs = 220;
    // Space kept between the focused field and the keyboard, in window pixels.
    static constexpr qreal kKeyboardGap = 12.0;
    // Offset changes smaller than this are rounding noise.
    static constexpr qreal kMinOffsetChange = 0.5;

    struct Geometry
    {
        qreal scale;
        QRectF canvas;  // in window coordinates, without the keyboard offset
    };
    // Where the canvas lies in a window of `window` logical pixels.
    static Geometry geometryFor(const QSizeF &window);
    // How much of the canvas, in canvas units, a keyboard of height `inset` covers.
    static qreal keyboardOverlapFor(const QSizeF &window, qreal inset);
    // The offset that shows the focused field's bottom edge (window y, at `currentOffset`)
    // `kKeyboardGap` above a keyboard of height `inset`; 0 without keyboard or focus.
    static qreal targetOffsetFor(const QSizeF &window, qreal inset,
                                 std::optional<qreal> focusedBottom, qreal currentOffset);

    explicit FixedAspectRatioViewport(toolkit::Ticker &ticker, QWidget *parent = nullptr);
    ~FixedAspectRatioViewport() override;

    // The 1280x720 canvas; `child` fills it (the navigator). The canvas owns it.
    QWidget *canvas() const { return m_canvas; }
    void setChild(QWidget *child);
    QWidget *child() const { return m_child; }

    qreal canvasScale() const { return m_geometry.scale; }
    // The canvas in this view's coordinates, keyboard offset included.
    QRectF canvasRect() const;
    // Window pixels, 0 or negative (up).
    qreal keyboardOffset() const { return m_keyboardOffset; }

    // The height of an on-screen keyboard over the window, in logical pixels. The desktop has
    // none; a source is set where there is one (and by tests).
    void setKeyboardInsetSource(std::function<qreal()> source);
    qreal keyboardInset() const;
    // The keyboard's overlap of the canvas in canvas units, for pages that scroll a field
    // into view.
    qreal keyboardOverlap() const;
    // The window metrics changed (size or keyboard inset).
    void metricsChanged();

    // The canvas as it is drawn now, in device pixels.
    QPixmap grabCanvas();

Q_SIGNALS:
    void keyboardOffsetChanged(qreal offset);
    // A frame of the canvas has been painted into the window.
    void painted();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void applyGeometry();
    void scheduleKeyboardAdjustment();
    void updateKeyboardOffset();
    std::optional<qreal> focusedFieldBottom() const;
    void updateInputMethod();

    QWidget *m_canvas;
    QGraphicsProxyWidget *m_proxy;
    QPointer<QWidget> m_child;
    Geometry m_geometry{1.0, QRectF()};
    qreal m_keyboardOffset = 0.0;
    std::function<qreal()> m_insetSource;
    toolkit::OneShotTimer m_pendingAdjustment;
};
