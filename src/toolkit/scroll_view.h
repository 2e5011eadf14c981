#pragma once

// The scrollable area of the canvas: no native scroll bars, but a thin indicator that stays
// visible while the content scrolls at all (a track and a thumb, painted over the content's
// right or bottom edge), scrolling by the wheel and the keyboard (arrows, Page Up/Down, Home,
// End from any widget inside that does not use the key itself), and the focused widget kept
// in view, so that a form scrolls to the field that takes the focus.

#include <QRectF>
#include <QScrollArea>

namespace toolkit {

// The bar of an area `area` (the painting area), for a viewport of `viewport` pixels along
// `axis`, a maximum scroll extent `maxExtent` and the scroll position `position`. Nothing is
// shown when the content does not scroll (maxExtent <= 0).
struct ScrollIndicatorGeometry
{
    bool visible = false;
    QRectF track;
    QRectF thumb;
};
ScrollIndicatorGeometry scrollIndicatorGeometry(const QSizeF &area, Qt::Orientation axis,
                                                qreal viewport, qreal maxExtent, qreal position);

class ScrollView : public QScrollArea
{
    Q_OBJECT

public:
    explicit ScrollView(Qt::Orientation axis = Qt::Vertical, QWidget *parent = nullptr);

    Qt::Orientation axis() const { return m_axis; }
    // The content; it follows the view's width (vertical) or height (horizontal).
    void setContent(QWidget *content);

    // The geometry the indicator shows now.
    ScrollIndicatorGeometry indicator() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    class Indicator;
    void placeIndicator();
    void keepInView(QWidget *focused);

    Qt::Orientation m_axis;
    Indicator *m_indicator;
};

}  // namespace toolkit
