/*
 * Lays out two widgets in one box layout that turns from a column into a row once the given width
 * reaches the breakpoint. A resize picks the direction, and the height is computed from the same
 * breakpoint, gaps and stretches, so a change to arrange() needs its counterpart in
 * heightForWidth().
 */
#include "features/home/trade/trade_widgets.h"

#include <QBoxLayout>
#include <QResizeEvent>

#include <algorithm>

namespace home::trade {

ResponsiveRow::ResponsiveRow(QWidget *lead, QWidget *trail, const Options &options, QWidget *parent)
    : QWidget(parent),
      m_lead(lead),
      m_trail(trail),
      m_options(options),
      m_layout(new QBoxLayout(QBoxLayout::TopToBottom, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_lead);
    m_layout->addWidget(m_trail);
    // The layout starts vertical and m_wide false, so arrange(false) would return early here and
    // leave the spacing unset; starting wide makes the first call take effect.
    arrange(true);
}

int ResponsiveRow::heightForWidth(int width) const
{
    const auto heightOf = [](QWidget *widget, int w) {
        if (widget->isHidden()) {
            return 0;
        }
        return widget->hasHeightForWidth() ? widget->heightForWidth(w)
                                           : widget->sizeHint().height();
    };
    // A hidden part takes no room: the other one has the whole width.
    if (m_lead->isHidden() || m_trail->isHidden()) {
        // A hidden part counts as 0, so the maximum is the height of the visible one.
        return std::max(heightOf(m_lead, width), heightOf(m_trail, width));
    }
    if (width >= m_options.breakpoint) {
        const int room = std::max(0, width - m_options.wideGap);
        // A part without stretch keeps the width it asks for; the others share the rest.
        int leadWidth = room / 2;
        if (m_options.trailStretch == 0) {
            leadWidth = room - m_trail->sizeHint().width();
        } else if (m_options.leadStretch == 0) {
            leadWidth = m_lead->sizeHint().width();
        } else {
            leadWidth =
                room * m_options.leadStretch / (m_options.leadStretch + m_options.trailStretch);
        }
        // With a width of 760 and a gap of 16 the room is 744, and equal stretches give 372 each.
        // The clamp covers a part that asks for more than the room.
        leadWidth = std::clamp(leadWidth, 0, room);
        return std::max(heightOf(m_lead, leadWidth), heightOf(m_trail, room - leadWidth));
    }
    return heightOf(m_lead, width) + m_options.narrowGap + heightOf(m_trail, width);
}

QSize ResponsiveRow::sizeHint() const
{
    const QSize hint = QWidget::sizeHint();
    return {hint.width(), heightForWidth(width() > 0 ? width() : hint.width())};
}

QSize ResponsiveRow::minimumSizeHint() const
{
    const QSize minimum = QWidget::minimumSizeHint();
    return {minimum.width(), width() > 0 ? heightForWidth(width()) : minimum.height()};
}

void ResponsiveRow::resizeEvent(QResizeEvent *event)
{
    arrange(event->size().width() >= m_options.breakpoint);
    QWidget::resizeEvent(event);
    // The height it asks for follows its width.
    if (event->size().width() != event->oldSize().width()) {
        // Asking again only when the width changed keeps a mere height change from starting
        // another layout round.
        updateGeometry();
    }
}

void ResponsiveRow::arrange(bool wide)
{
    // The direction is checked too, so the early return needs both the flag and the layout to
    // agree.
    if (wide == m_wide
        && m_layout->direction() == (wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom)) {
        return;
    }
    m_wide = wide;
    m_layout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_layout->setSpacing(wide ? m_options.wideGap : m_options.narrowGap);
    m_layout->setStretch(0, wide ? m_options.leadStretch : 0);
    m_layout->setStretch(1, wide ? m_options.trailStretch : 0);
    m_layout->setAlignment(m_lead, wide ? Qt::AlignTop : Qt::Alignment());
    m_layout->setAlignment(m_trail, wide ? Qt::AlignTop : m_options.narrowAlignment);
    updateGeometry();
}

}  // namespace home::trade
