#include "app/fixed_aspect_ratio_viewport.h"

#include "toolkit/accessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QInputMethod>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The canvas's accessible interfaces are in place before the view asks for its own.
QWidget *withCanvasAccessibility(QWidget *parent)
{
    toolkit::installCanvasAccessibility();
    return parent;
}

}  // namespace

FixedAspectRatioViewport::Geometry FixedAspectRatioViewport::geometryFor(const QSizeF &window)
{
    const qreal scale =
        std::min(window.width() / kCanvasSize.width(), window.height() / kCanvasSize.height());
    const QSizeF canvas(kCanvasSize.width() * scale, kCanvasSize.height() * scale);
    return {scale, QRectF(QPointF((window.width() - canvas.width()) / 2.0,
                                  (window.height() - canvas.height()) / 2.0),
                          canvas)};
}

qreal FixedAspectRatioViewport::keyboardOverlapFor(const QSizeF &window, qreal inset)
{
    const Geometry geometry = geometryFor(window);
    if (geometry.scale <= 0.0) {
        return 0.0;
    }
    const qreal covered = std::clamp(geometry.canvas.bottom() - (window.height() - inset), 0.0,
                                     geometry.canvas.height());
    return covered / geometry.scale;
}

qreal FixedAspectRatioViewport::targetOffsetFor(const QSizeF &window, qreal inset,
                                                std::optional<qreal> focusedBottom,
                                                qreal currentOffset)
{
    if (inset <= 0.0 || !focusedBottom) {
        return 0.0;
    }
    const qreal unshifted = *focusedBottom - currentOffset;
    return std::clamp(window.height() - inset - kKeyboardGap - unshifted, -(inset + kKeyboardGap),
                      0.0);
}

FixedAspectRatioViewport::FixedAspectRatioViewport(toolkit::Ticker &ticker, QWidget *parent)
    : QGraphicsView(withCanvasAccessibility(parent)),
      m_canvas(new QWidget),
      m_pendingAdjustment(ticker)
{
    setObjectName(QStringLiteral("fixed-aspect-viewport"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignCenter);
    setBackgroundBrush(Qt::black);
    // Every pixel is painted once: the view fills the letterbox (drawBackground), the canvas
    // fills itself black under its pages, and Qt leaves that fill out where an opaque page
    // covers it. A fill of the whole viewport under the canvas would be painted over in every
    // frame (at 3840x2160 a pass over 33 MB each).
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                   | QPainter::SmoothPixmapTransform);
    setOptimizationFlags(QGraphicsView::DontAdjustForAntialiasing);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setAttribute(Qt::WA_InputMethodEnabled);

    auto *scene = new QGraphicsScene(this);
    scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    scene->setBackgroundBrush(Qt::NoBrush);
    m_canvas->setObjectName(QStringLiteral("fixed-canvas"));
    m_canvas->setFixedSize(kCanvasSize);
    m_canvas->setAutoFillBackground(true);
    m_canvas->setPalette(QPalette(QColor(Qt::black)));
    auto *layout = new QVBoxLayout(m_canvas);
    layout->setContentsMargins(0, 0, 0, 0);
    m_proxy = scene->addWidget(m_canvas);
    m_proxy->setPos(0, 0);
    setScene(scene);
    applyGeometry();
    // Focus moves between the canvas widgets are seen here (see updateInputMethod()).
    qApp->installEventFilter(this);
}

FixedAspectRatioViewport::~FixedAspectRatioViewport()
{
    m_pendingAdjustment.cancel();
    qApp->removeEventFilter(this);
}

void FixedAspectRatioViewport::setChild(QWidget *child)
{
    if (m_child) {
        m_child->deleteLater();
    }
    m_child = child;
    if (child != nullptr) {
        m_canvas->layout()->addWidget(child);
    }
}

QRectF FixedAspectRatioViewport::canvasRect() const
{
    return viewportTransform().mapRect(QRectF(QPointF(0, 0), QSizeF(kCanvasSize)));
}

void FixedAspectRatioViewport::setKeyboardInsetSource(std::function<qreal()> source)
{
    m_insetSource = std::move(source);
    metricsChanged();
}

qreal FixedAspectRatioViewport::keyboardInset() const
{
    return m_insetSource ? std::max<qreal>(0.0, m_insetSource()) : 0.0;
}

qreal FixedAspectRatioViewport::keyboardOverlap() const
{
    return keyboardOverlapFor(size(), keyboardInset());
}

void FixedAspectRatioViewport::metricsChanged()
{
    applyGeometry();
    scheduleKeyboardAdjustment();
}

void FixedAspectRatioViewport::drawBackground(QPainter *painter, const QRectF &rect)
{
    // The letterbox only: the canvas paints its own area.
    QPainterPath exposed;
    exposed.addRect(rect);
    QPainterPath canvas;
    canvas.addRect(QRectF(m_proxy->pos(), QSizeF(kCanvasSize)));
    painter->fillPath(exposed.subtracted(canvas), backgroundBrush());
}

void FixedAspectRatioViewport::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    metricsChanged();
}

void FixedAspectRatioViewport::applyGeometry()
{
    m_geometry = geometryFor(size());
    const qreal scale = m_geometry.scale > 0.0 ? m_geometry.scale : 1.0;
    setTransform(QTransform::fromScale(scale, scale));
    // The view centres the scene rectangle; moving it down moves the canvas up.
    setSceneRect(QRectF(QPointF(0.0, -m_keyboardOffset / scale), QSizeF(kCanvasSize)));
}

void FixedAspectRatioViewport::scheduleKeyboardAdjustment()
{
    m_pendingAdjustment.cancel();
    if (keyboardInset() <= 0.0) {
        // The canvas drops back at once when the keyboard closes.
        updateKeyboardOffset();
        return;
    }
    m_pendingAdjustment.start(kKeyboardSettleMs, this, [this] { updateKeyboardOffset(); });
}

void FixedAspectRatioViewport::updateKeyboardOffset()
{
    m_pendingAdjustment.cancel();
    if (!isVisible()) {
        return;
    }
    const qreal target =
        targetOffsetFor(size(), keyboardInset(), focusedFieldBottom(), m_keyboardOffset);
    if (std::abs(target - m_keyboardOffset) < kMinOffsetChange) {
        return;
    }
    m_keyboardOffset = target;
    applyGeometry();
    Q_EMIT keyboardOffsetChanged(target);
}

std::optional<qreal> FixedAspectRatioViewport::focusedFieldBottom() const
{
    QWidget *focused = m_canvas->focusWidget();
    if (focused == nullptr || !focused->isVisible() || !m_canvas->isAncestorOf(focused)) {
        return std::nullopt;
    }
    const QPoint bottomLeft = focused->mapTo(m_canvas, QPoint(0, focused->height()));
    return mapFromScene(m_proxy->mapToScene(QPointF(bottomLeft))).y();
}

bool FixedAspectRatioViewport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched->isWidgetType()
        && m_canvas->isAncestorOf(static_cast<QWidget *>(watched))) {
        // Qt announces the focus of the application's focus widget only, which is this view:
        // the canvas widget that takes the focus is announced here.
        if (static_cast<QWidget *>(watched)->hasFocus()) {
            QAccessibleEvent focus(watched, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
        scheduleKeyboardAdjustment();
        // After the widget has handled its focus (see updateInputMethod()).
        QMetaObject::invokeMethod(this, &FixedAspectRatioViewport::updateInputMethod,
                                  Qt::QueuedConnection);
    }
    return QGraphicsView::eventFilter(watched, event);
}

// The widgets on the canvas are not the application's focus object: the view is, and it
// answers the input method's queries for them, mapping the text cursor through the canvas
// scale. Two things go wrong on their own: a canvas widget that takes the focus sets the
// input item's transform to its own place on the canvas, which is then added to the view's
// already mapped answers; and its cursor updates do not reach the input method. So the view
// puts its own transform back and passes an update on after every event that may move the
// text cursor; the candidate window of a Japanese input method then follows the cursor.
void FixedAspectRatioViewport::updateInputMethod()
{
    if (QGuiApplication::focusObject() != this) {
        return;
    }
    QInputMethod *inputMethod = QGuiApplication::inputMethod();
    const QPoint origin = viewport()->mapTo(window(), QPoint(0, 0));
    inputMethod->setInputItemTransform(QTransform::fromTranslate(origin.x(), origin.y()));
    inputMethod->setInputItemRectangle(viewport()->rect());
    inputMethod->update(Qt::ImQueryAll);
}

bool FixedAspectRatioViewport::viewportEvent(QEvent *event)
{
    const bool handled = QGraphicsView::viewportEvent(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        if (static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton
            || event->type() == QEvent::MouseButtonRelease) {
            updateInputMethod();
        }
        break;
    case QEvent::Paint:
        Q_EMIT painted();
        break;
    default:
        break;
    }
    return handled;
}

void FixedAspectRatioViewport::inputMethodEvent(QInputMethodEvent *event)
{
    QGraphicsView::inputMethodEvent(event);
    updateInputMethod();
}

void FixedAspectRatioViewport::keyPressEvent(QKeyEvent *event)
{
    QGraphicsView::keyPressEvent(event);
    updateInputMethod();
}

void FixedAspectRatioViewport::focusInEvent(QFocusEvent *event)
{
    QGraphicsView::focusInEvent(event);
    updateInputMethod();
}

QPixmap FixedAspectRatioViewport::grabCanvas()
{
    const QRectF canvas = canvasRect();
    const QRect pixels(QPoint(qRound(canvas.left()), qRound(canvas.top())),
                       QPoint(qRound(canvas.right()) - 1, qRound(canvas.bottom()) - 1));
    return viewport()->grab(pixels.intersected(viewport()->rect()));
}
