/*
 * Shows one short message at a time near the top of an overlay widget, coloured by whether it
 * reports success. ClientToast decides when: show() clears the present toast and inserts the new
 * one at once or after a short delay, and insert() starts the lifetime that ends in clear().
 * ClientToastView decides the look: it lays out its text, paints shadow and surface, and follows
 * its parent's size. Both timers run on the ticker given at construction.
 */
#include "features/home/kit/client_toast.h"

#include "features/home/kit/home_theme.h"
#include "toolkit/text_label.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace home {

namespace {

namespace t = theme::home::toast;

// Any other severity takes the error colours.
bool isSuccess(GameMessageSeverity severity)
{
    return severity == GameMessageSeverity::success;
}

}  // namespace

ClientToastView::ClientToastView(const QString &message, GameMessageSeverity severity,
                                 QWidget *parent)
    : QWidget(parent),
      m_message(message),
      m_severity(severity),
      m_text(new toolkit::TextLabel(QString(), this))
{
    setObjectName(QStringLiteral("client-toast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    m_text->setStyle(theme::textStyleAt(theme::TextRole::bodyMedium, t::kTextSize, textColor()));
    // Only the message's own line breaks break it; a third line and beyond are left out.
    m_text->setText(shownLines().join(u'\n'));
    m_text->setEllipsis(false);
    m_text->setMaxLines(t::kMaxLines);
    setAccessibleName(m_text->text());
    // Watching the parent lets eventFilter() move the toast when the overlay's width changes.
    if (parent != nullptr) {
        parent->installEventFilter(this);
    }
}

QStringList ClientToastView::shownLines() const
{
    // Blank lines count towards the limit, and an empty message still gives one empty line.
    return m_message.split(u'\n').mid(0, t::kMaxLines);
}

QColor ClientToastView::fillColor() const
{
    return theme::rgba(isSuccess(m_severity) ? ::theme::toast::kSuccessFill
                                             : ::theme::toast::kErrorFill);
}

QColor ClientToastView::borderColor() const
{
    return theme::rgba(isSuccess(m_severity) ? ::theme::toast::kSuccessBorder
                                             : ::theme::toast::kErrorBorder);
}

QColor ClientToastView::textColor() const
{
    return theme::rgba(isSuccess(m_severity) ? ::theme::toast::kSuccessText
                                             : ::theme::toast::kErrorText);
}

QSize ClientToastView::sizeHint() const
{
    const QSize text = m_text->sizeHint();
    // Room for the shadow is added once to each dimension; paintEvent() takes the same amount off
    // to find the surface, so the two must change together.
    const int shadow = int(t::kElevation);
    return QSize(text.width() + t::kPadding.left() + t::kPadding.right() + shadow,
                 text.height() + t::kPadding.top() + t::kPadding.bottom() + shadow);
}

void ClientToastView::place()
{
    const QSize hint = sizeHint();
    const int shadow = int(t::kElevation);
    const int parentWidth = parentWidget() != nullptr ? parentWidget()->width() : hint.width();
    // The surface's top-right corner lies 16 px from the top and right edges; the shadow
    // below and to the right of it spills past that edge.
    setGeometry(parentWidth - t::kInset - (hint.width() - shadow / 2), t::kInset, hint.width(),
                hint.height());
    const QSize text = m_text->sizeHint();
    m_text->setGeometry(t::kPadding.left(), t::kPadding.top(), text.width() + 1, text.height());
}

bool ClientToastView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void ClientToastView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int shadow = int(t::kElevation);
    // The half-pixel offset centres the one-pixel border on whole pixels, which keeps it sharp.
    const QRectF surface(0.5, 0.5, width() - shadow - 1.0, height() - shadow - 1.0);
    // The elevation: a soft dark band under the surface, a few outlines that fade.
    constexpr int kRings = 4;
    // The growth runs from half of kElevation down to an eighth of it. The faint fills overlap, so
    // the shadow is darkest near the surface, where all four lie on each other.
    for (int ring = kRings; ring >= 1; --ring) {
        const qreal grow = t::kElevation * ring / kRings / 2.0;
        QPainterPath path;
        path.addRoundedRect(
            surface.translated(0, t::kElevation / 4.0).adjusted(-grow / 2, 0, grow, grow),
            t::kRadius + grow, t::kRadius + grow);
        painter.fillPath(path, QColor(0, 0, 0, 18));
    }
    QPainterPath shape;
    shape.addRoundedRect(surface, t::kRadius, t::kRadius);
    painter.fillPath(shape, fillColor());
    painter.setPen(QPen(borderColor(), 1.0));
    painter.drawPath(shape);
}

ClientToast::ClientToast(toolkit::Ticker &ticker, QObject *owner,
                         std::function<QWidget *()> overlay, std::function<bool()> mounted)
    : m_owner(owner),
      m_overlay(std::move(overlay)),
      m_mounted(std::move(mounted)),
      m_lifetime(ticker),
      m_delay(ticker)
{
}

ClientToast::~ClientToast()
{
    // Cancels both timers, whose callbacks use this object, before it goes.
    clear();
}

void ClientToast::show(const QString &message, GameMessageSeverity severity)
{
    // Read before clear(), which resets m_entry. During the replace delay m_entry is already null,
    // so a further call drops the waiting message and shows its own at once.
    const bool wasShown = m_entry != nullptr;
    clear();
    QPointer<QWidget> overlay = m_overlay ? m_overlay() : nullptr;
    if (overlay == nullptr) {
        return;
    }
    if (!wasShown) {
        insert(overlay, message, severity);
        return;
    }
    m_delay.start(t::kReplaceDelayMs, m_owner, [this, overlay, message, severity] {
        // The overlay may have been deleted during the delay, which the QPointer reveals; without
        // an m_mounted function the check counts as passed.
        if (overlay == nullptr || (m_mounted && !m_mounted())) {
            return;
        }
        insert(overlay, message, severity);
    });
}

void ClientToast::insert(QWidget *overlay, const QString &message, GameMessageSeverity severity)
{
    auto *view = new ClientToastView(message, severity, overlay);
    view->place();
    view->show();
    view->raise();
    m_entry = view;
    m_lifetime.start(t::kLifetimeMs, m_owner, [this, entry = QPointer<ClientToastView>(view)] {
        // Ends only the toast this lifetime was started for, not a later one.
        if (entry != nullptr && m_entry == entry) {
            clear();
        }
    });
}

void ClientToast::clear()
{
    m_delay.cancel();
    m_lifetime.cancel();
    if (m_entry != nullptr) {
        // Gone at once: hidden now, deleted by the event loop.
        m_entry->hide();
        m_entry->deleteLater();
    }
    m_entry = nullptr;
}

}  // namespace home
