#pragma once

// Holds one page at a time and cross-fades to the next: the new page is live at once and
// the old one, kept as a picture in device pixels (over black, as the canvas shows it), fades
// out over it (opacity only, linear).

#include "toolkit/animator.h"

#include <QPointer>
#include <QWidget>

namespace toolkit {

class CrossFadeSwitcher : public QWidget
{
    Q_OBJECT

public:
    CrossFadeSwitcher(Ticker &ticker, qint64 durationMs, QWidget *parent = nullptr);

    // Shows `page` (taking ownership) and fades the previous page out; the previous page is
    // deleted at once. The first page appears without a fade.
    void setPage(QWidget *page);
    QWidget *page() const { return m_page; }
    bool isFading() const { return m_fade->isAnimating(); }
    // Opacity of the old page's picture (1 at the start of a fade, 0 at its end).
    double oldPageOpacity() const { return 1.0 - m_fade->value(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class FadeLayer;

    QPointer<QWidget> m_page;
    Animator *m_fade;
    FadeLayer *m_layer;
};

}  // namespace toolkit
