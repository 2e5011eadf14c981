/*
 * Scrolls content beneath a painted overlay bar. The hidden native bar of the chosen axis holds
 * the range and position; keys and focus changes move it, and its signals repaint the overlay,
 * which reads the geometry afresh at each paint. The overlay is a child of the view, not of the
 * viewport, so it stays put while the content moves, but it must be placed and raised again when
 * the layout changes.
 */
#include "toolkit/scroll_view.h"

#include "toolkit/theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace toolkit {

namespace {

// The focused widget is kept this far from the view's edges.
constexpr int kFocusMargin = 16;

}  // namespace

ScrollIndicatorGeometry scrollIndicatorGeometry(const QSizeF &area, Qt::Orientation axis,
                                                qreal viewport, qreal maxExtent, qreal position)
{
    using namespace theme::scroll;
    ScrollIndicatorGeometry result;
    // Written as a negation so that a NaN extent also ends here; the divisions below then have a
    // positive divisor.
    if (!(maxExtent > 0.0)) {
        return result;
    }
    result.visible = true;
    const qreal along = axis == Qt::Vertical ? area.height() : area.width();
    const qreal length = std::max(0.0, along - 2 * kEdgeInset);
    // The thumb takes the viewport's share of the content, whose length is viewport + maxExtent.
    // With a track and viewport of 400 and an extent of 1200 that is 400 * 400 / 1600 = 100,
    // unless the minimum is larger; at position 600 it starts 150 past the inset.
    const qreal thumb = std::max(kMinThumbLength, length * viewport / (viewport + maxExtent));
    const qreal progress = std::clamp(position / maxExtent, 0.0, 1.0);
    const qreal start = kEdgeInset + std::max(0.0, length - thumb) * progress;
    // On a track shorter than the minimum thumb, the thumb is cut to the track and its start stays
    // at the inset.
    const qreal shown = std::min(thumb, length);
    if (axis == Qt::Vertical) {
        const qreal left = area.width() - kEdgeInset - kThickness;
        result.track = QRectF(left, kEdgeInset, kThickness, length);
        result.thumb = QRectF(left, start, kThickness, shown);
    } else {
        const qreal top = area.height() - kEdgeInset - kThickness;
        result.track = QRectF(kEdgeInset, top, length, kThickness);
        result.thumb = QRectF(start, top, shown, kThickness);
    }
    return result;
}

// Paints the bar over the content; takes no input.
class ScrollView::Indicator final : public QWidget
{
public:
    explicit Indicator(ScrollView *view) : QWidget(view), m_view(view)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ScrollIndicatorGeometry bar = m_view->indicator();
        if (!bar.visible) {
            return;
        }
        using namespace theme::scroll;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::withOpacity(kTrack, kTrackOpacity));
        painter.drawRoundedRect(bar.track, kRadius, kRadius);
        painter.setBrush(theme::withOpacity(kThumb, kThumbOpacity));
        painter.drawRoundedRect(bar.thumb, kRadius, kRadius);
    }

private:
    ScrollView *m_view;
};

ScrollView::ScrollView(Qt::Orientation axis, QWidget *parent)
    : QScrollArea(parent), m_axis(axis), m_indicator(new Indicator(this))
{
    setFrameShape(QFrame::NoFrame);
    // This hides the bars but leaves their range and value working, and the view scrolls through
    // them.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    // The view itself takes no focus: Tab goes to the widgets inside, and keys they leave
    // unused reach the view.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
    if (axis == Qt::Vertical) {
        // The margin narrows the viewport at the right; placeIndicator widens the overlay by the
        // same amount to cover that strip.
        setViewportMargins(0, 0, theme::scroll::kPaintOverhang, 0);
    }
    QScrollBar *bar = axis == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    bar->setSingleStep(theme::scroll::kLineStep);
    connect(bar, &QScrollBar::valueChanged, m_indicator, qOverload<>(&QWidget::update));
    connect(bar, &QScrollBar::rangeChanged, m_indicator, qOverload<>(&QWidget::update));
    // The signal reports focus moves in the whole application; keepInView drops those outside the
    // content.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { keepInView(now); });
    placeIndicator();
}

void ScrollView::setContent(QWidget *content)
{
    // The view takes ownership of the content and deletes the one it held before.
    setWidget(content);
    // QScrollArea::setWidget turns the content's background filling on; the content is drawn
    // over whatever lies beneath the view.
    if (content != nullptr) {
        content->setAutoFillBackground(false);
    }
    m_indicator->raise();
}

ScrollIndicatorGeometry ScrollView::indicator() const
{
    const QScrollBar *bar = m_axis == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    const QSize view = viewport()->size();
    // Extent and position count from the bar's minimum, because the geometry expects positions
    // that start at 0.
    return scrollIndicatorGeometry(QSizeF(m_indicator->size()), m_axis,
                                   m_axis == Qt::Vertical ? view.height() : view.width(),
                                   bar->maximum() - bar->minimum(), bar->value() - bar->minimum());
}

void ScrollView::placeIndicator()
{
    const QRect view = viewport()->geometry();
    if (m_axis == Qt::Vertical) {
        m_indicator->setGeometry(view.left(), view.top(),
                                 view.width() + theme::scroll::kPaintOverhang, view.height());
    } else {
        m_indicator->setGeometry(view);
    }
    m_indicator->raise();
}

void ScrollView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    placeIndicator();
}

void ScrollView::keyPressEvent(QKeyEvent *event)
{
    QScrollBar *bar = m_axis == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    switch (event->key()) {
    case Qt::Key_Home:
        bar->setValue(bar->minimum());
        break;
    case Qt::Key_End:
        bar->setValue(bar->maximum());
        break;
    default:
        QScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool ScrollView::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        placeIndicator();
    }
    return QScrollArea::event(event);
}

void ScrollView::keepInView(QWidget *focused)
{
    // Focus is null when no widget has it, and isAncestorOf is false for the content itself, so
    // neither case scrolls.
    if (focused == nullptr || widget() == nullptr || !widget()->isAncestorOf(focused)) {
        return;
    }
    // The whole widget (a field with its label and error line), not only its caret; the top
    // wins when it is taller than the view.
    const QRect place(focused->mapTo(widget(), QPoint(0, 0)), focused->size());
    if (m_axis == Qt::Vertical) {
        // The order matters, as the second call has the last word. A widget 600 high at 900 in a
        // view 300 high first scrolls to 1499 - 300 + 16 = 1215 for its bottom, then back to 900 -
        // 16 = 884 for its top.
        ensureVisible(place.center().x(), place.bottom(), 0, kFocusMargin);
        ensureVisible(place.center().x(), place.top(), 0, kFocusMargin);
    } else {
        ensureVisible(place.right(), place.center().y(), kFocusMargin, 0);
        ensureVisible(place.left(), place.center().y(), kFocusMargin, 0);
    }
}

}  // namespace toolkit
