/*
 * Paints a segment sweeping across a track, driven by an animator that runs while the bar is
 * shown. Showing starts a cycle, each completed cycle starts the next, and hiding stops it;
 * painting just reads the current value.
 */
#include "features/home/kit/progress_bar.h"

#include "features/home/kit/home_theme.h"
#include "toolkit/animator.h"
#include "toolkit/navigator.h"

#include <QPainter>

namespace home {

namespace pr = theme::home::progress;

IndeterminateProgressBar::IndeterminateProgressBar(const QString &key, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(key);
    setFixedHeight(pr::kHeight);
    setAccessibleName(QStringLiteral("進行中"));
}

void IndeterminateProgressBar::showEvent(QShowEvent *)
{
    toolkit::Navigator *navigator = toolkit::Navigator::of(this);
    // Without a navigator there is no ticker, so no animator is made and only the track is
    // visible.
    if (navigator == nullptr) {
        return;
    }
    if (m_cycle == nullptr) {
        m_cycle = new toolkit::Animator(navigator->ticker(), pr::kCycleMs, this);
        connect(m_cycle, &toolkit::Animator::valueChanged, this, [this] { update(); });
        connect(m_cycle, &toolkit::Animator::statusChanged, this,
                [this](toolkit::Animator::Status status) {
                    // The visibility test keeps a cycle that completes while hidden from starting
                    // another.
                    if (status == toolkit::Animator::Status::Completed && isVisible()) {
                        m_cycle->forward(0.0);
                    }
                });
    }
    m_cycle->forward(0.0);
}

void IndeterminateProgressBar::hideEvent(QHideEvent *)
{
    if (m_cycle != nullptr) {
        m_cycle->stop();
    }
}

void IndeterminateProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor primary = theme::rgba(theme::kAppColors.primary);
    painter.fillRect(rect(), theme::withOpacity(primary, pr::kTrackOpacity));
    const qreal t = m_cycle != nullptr ? m_cycle->value() : 0.0;
    const qreal segment = width() * pr::kSegmentFraction;
    // Starts and ends fully outside the bar: for a width of 200 and a segment of 50, t = 0 gives
    // -50, 0.5 gives 75 and 1 gives 200.
    const qreal left = -segment + (width() + segment) * t;
    painter.fillRect(QRectF(left, 0, segment, height()), primary);
}

}  // namespace home
