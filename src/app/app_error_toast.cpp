/*
 * Sizes, places and paints a one-line error message over a window. setText is the way in: it
 * stores the text, then hides the widget or runs place(), shows it and raises it above its
 * siblings. An event filter on the window runs place() again on each resize while a text is set.
 * place() adds room for the shadow around the box and box() takes the same room off again, so the
 * two must change together; painting starts from box().
 */
#include "app/app_error_toast.h"

#include "app/application_fonts.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace app {

namespace t = theme::apptoast;

AppErrorToast::AppErrorToast(QWidget *window) : QWidget(window)
{
    setObjectName(u"app-error-toast"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    // A child outside a layout does not follow its parent's size, so the toast watches the
    // window's events. The window must not be null.
    window->installEventFilter(this);
}

QFont AppErrorToast::font() const
{
    QFont f(fonts::textFamily());
    f.setPixelSize(int(t::kTextSize));
    return f;
}

void AppErrorToast::setText(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
    if (text.isEmpty()) {
        hide();
        return;
    }
    place();
    show();
    raise();
    // A new text can give the same geometry, as when two long texts both fill the widest box, so
    // the repaint is asked for here.
    update();
    // A live region: assistive technology reads the new text.
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

QRect AppErrorToast::box() const
{
    return rect().adjusted(t::kShadowBlur, 0, -t::kShadowBlur, -t::kShadowBlur - t::kShadowOffset);
}

void AppErrorToast::place()
{
    QWidget *window = parentWidget();
    if (window == nullptr)
        return;
    const QFontMetricsF metrics(font());
    const int textWidth = int(std::ceil(metrics.horizontalAdvance(m_text)));
    const int textHeight = int(std::ceil(metrics.height()));
    const int contentHeight = std::max(textHeight, t::kIconSize);
    const int maxBox = std::max(0, window->width() - 2 * t::kSideMargin);
    // With a window 800 wide, the box may take 768. A text 200 wide needs 16 + 24 + 10 + 200 + 16
    // = 266, so x is 267 and the widget, with its shadow room, starts at 251. A text wider than
    // 702 is cut with an ellipsis in paintEvent.
    const int boxWidth = std::min(
        maxBox, t::kPadding.left() + t::kIconSize + t::kIconGap + textWidth + t::kPadding.right());
    const int boxHeight = t::kPadding.top() + contentHeight + t::kPadding.bottom();
    const int x = (window->width() - boxWidth) / 2;
    setGeometry(x - t::kShadowBlur, t::kTop, boxWidth + 2 * t::kShadowBlur,
                boxHeight + t::kShadowBlur + t::kShadowOffset);
}

bool AppErrorToast::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && !m_text.isEmpty())
        place();
    return QWidget::eventFilter(watched, event);
}

void AppErrorToast::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(box()).adjusted(0.5, 0.5, -0.5, -0.5);

    // A soft shadow: widening rounds of thin black, drawn once per change of the text.
    painter.setPen(Qt::NoPen);
    const int steps = 6;
    for (int i = steps; i >= 1; --i) {
        // The rounds grow by 8 pixels at first and by about 1.3 at last. They overlap most near
        // the box, so the shadow fades outwards.
        const qreal grow = t::kShadowBlur * i / qreal(steps) / 2;
        painter.setBrush(theme::withOpacity(0xFF000000, t::kShadowOpacity / steps));
        painter.drawRoundedRect(
            frame.translated(0, t::kShadowOffset).adjusted(-grow, -grow, grow, grow),
            t::kRadius + grow, t::kRadius + grow);
    }

    painter.setBrush(theme::withOpacity(t::kFill, t::kFillOpacity));
    painter.setPen(QPen(theme::withOpacity(t::kBorder, t::kBorderOpacity), 1.0));
    painter.drawRoundedRect(frame, t::kRadius, t::kRadius);

    // The error-outline icon: a ring with an exclamation mark.
    const QRectF content = QRectF(box()).marginsRemoved(t::kPadding);
    const QRectF icon(content.left(), content.center().y() - t::kIconSize / 2.0, t::kIconSize,
                      t::kIconSize);
    const QColor iconColor = theme::rgba(t::kBorder);
    painter.setPen(QPen(iconColor, 2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(icon.adjusted(2, 2, -2, -2));
    painter.drawLine(QPointF(icon.center().x(), icon.top() + 7),
                     QPointF(icon.center().x(), icon.center().y() + 2));
    painter.setBrush(iconColor);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(icon.center().x(), icon.bottom() - 7.5), 1.4, 1.4);

    painter.setPen(theme::rgba(t::kText));
    painter.setFont(font());
    const QRectF textRect(icon.right() + t::kIconGap, content.top(),
                          content.right() - icon.right() - t::kIconGap, content.height());
    const QString shown =
        QFontMetricsF(font()).elidedText(m_text, Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

}  // namespace app
