/*
 * Builds the small widgets of the link-stone dialogs and paints their outlines, chip, line and
 * badge from the theme's colours. The text area is the piece with editable state: its editor's
 * change signal leads to one handler, which cuts the text to the limit, rewrites the counter,
 * refits the height and then emits the area's own signal. Its outline depends on the editor twice,
 * as focus proxy to know which colour to draw and as watched object to know when to redraw. The
 * right end of a member row is picked from the row's button kind, and a click there hands the
 * row's new right to the callback.
 */
#include "features/home/linkstone/link_stone_widgets.h"

#include "core/text/text_utils.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/linkstone/link_stone_theme.h"
#include "toolkit/text.h"
#include "toolkit/text_label.h"
#include "toolkit/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace home::linkstone {

namespace {

namespace ls = theme::home::linkstone;

QColor onSurfaceVariant()
{
    return theme::rgba(theme::kAppColors.onSurfaceVariant);
}

toolkit::TextLabel *smallLabel(const QString &text, const QColor &color)
{
    auto *label = new toolkit::TextLabel(text);
    label->setStyle(theme::textStyle(theme::TextRole::bodySmall, color));
    return label;
}

// The outline of a text area: the primary colour while it has the focus.
class AreaOutline final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Watches the editor, not this widget: the focus sits in the editor, so its focus changes
    // would not by themselves repaint the outline around it. The event is passed on to the base
    // class, so the editor still receives it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            update();
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The proxy is the editor set by LimitedTextArea; an outline without a proxy is drawn as
        // unfocused.
        const bool focused = focusProxy() != nullptr && focusProxy()->hasFocus();
        const QColor color =
            theme::rgba(focused ? theme::kAppColors.primary : theme::kAppColors.outline);
        painter.setPen(QPen(color, focused ? 2.0 : 1.0));
        // The inset of 1 holds the outer half of the 2 px focus pen, which would otherwise be
        // clipped at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), ls::kFieldRadius,
                                ls::kFieldRadius);
    }
};

// The chip "自分" of the player's own row.
class SelfChip final : public QWidget
{
public:
    SelfChip() : m_label(smallLabel(QStringLiteral("自分"), onSurface()))
    {
        setObjectName(QStringLiteral("link-stone-member-self"));
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(ls::kBadgePadding);
        layout->addWidget(m_label);
        setAccessibleName(QStringLiteral("自分"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme::rgba(theme::kAppColors.outline), 1.0));
        painter.setBrush(Qt::NoBrush);
        // Half a pixel of inset centres the 1 px pen on the outermost pixel row, so the line stays
        // sharp and inside the chip.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ls::kBadgeRadius,
                                ls::kBadgeRadius);
    }

private:
    toolkit::TextLabel *m_label;
};

}  // namespace

QColor onSurface()
{
    return theme::rgba(theme::kAppColors.onSurface);
}

toolkit::TextLabel *label(const QString &text, theme::TextRole role, const QColor &color)
{
    auto *line = new toolkit::TextLabel(text);
    line->setStyle(theme::textStyle(role, color));
    return line;
}

// ---- LimitedTextArea ----------------------------------------------------------------------

LimitedTextArea::LimitedTextArea(TextAreaOptions options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_area(new QPlainTextEdit)
{
    setObjectName(m_options.key);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(smallLabel(m_options.label, onSurfaceVariant()));
    auto *outline = new AreaOutline;
    auto *inside = new QVBoxLayout(outline);
    inside->setContentsMargins(ls::kFieldPadding);
    m_area->setAccessibleName(m_options.label);
    m_area->setFrameShape(QFrame::NoFrame);
    // Tab moves on to the next field of the dialog instead of being typed into the text.
    m_area->setTabChangesFocus(true);
    m_area->setFont(toolkit::scaledFont(this, QFont(theme::textFamily()), ls::kFieldTextSize));
    QPalette palette = m_area->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, onSurface());
    m_area->setPalette(palette);
    inside->addWidget(m_area);
    outline->setFocusProxy(m_area);
    m_area->installEventFilter(outline);
    column->addWidget(outline);
    // Without a counter m_counter stays null, which counterText() and onEdited() check for.
    if (m_options.counter) {
        m_counter = smallLabel(QString(), onSurfaceVariant());
        m_counter->setAlignment(Qt::AlignRight | Qt::AlignTop);
        column->addWidget(m_counter, 0, Qt::AlignRight);
    }
    setFocusProxy(m_area);
    connect(m_area, &QPlainTextEdit::textChanged, this, [this] { onEdited(); });
    // An empty editor has sent no signal yet, so this first run gives the counter its "0/limit"
    // and the area its minimum height.
    onEdited();
}

QString LimitedTextArea::text() const
{
    return m_area->toPlainText();
}

void LimitedTextArea::setText(const QString &text)
{
    // Sends the editor's change signal, so text set from code goes through onEdited() and is cut
    // like typed text.
    m_area->setPlainText(text);
    // Replacing the whole text puts the cursor at the start; typing should go on at the end.
    m_area->moveCursor(QTextCursor::End);
}

QString LimitedTextArea::counterText() const
{
    return m_counter != nullptr ? m_counter->text() : QString();
}

void LimitedTextArea::onEdited()
{
    // The cut below replaces the text and so re-enters this method. Returning here leaves the
    // counter, the height and the signal to the outer call, so one edit is announced once.
    if (m_cutting) {
        return;
    }
    const QString value = text();
    // A limit of 0 or less turns the cut off. With a limit of 200, a paste that makes 205 code
    // points is cut to the first 200 and the counter reads "200/200".
    if (m_options.maxLength > 0 && ::text::codePointLength(value) > m_options.maxLength) {
        // Text beyond the limit is not kept.
        m_cutting = true;
        setText(::text::leftCodePoints(value, m_options.maxLength));
        m_cutting = false;
    }
    if (m_counter != nullptr) {
        // Reads the text again because `value` still holds what was there before the cut.
        m_counter->setText(
            QStringLiteral("%1/%2").arg(::text::codePointLength(text())).arg(m_options.maxLength));
    }
    fitLines();
    Q_EMIT textChanged();
}

void LimitedTextArea::fitLines()
{
    // The plain text layout measures the document in lines.
    const int lines =
        std::clamp(int(std::ceil(m_area->document()->size().height())), m_options.minLines,
                   std::max(m_options.minLines, m_options.maxLines));
    // With 3 to 5 lines allowed, one line of text gives 3 * 22 + 6 = 72 px, four give 94 and nine
    // stop at 116. The std::max above keeps the clamp's bounds in order when maxLines is below
    // minLines.
    m_area->setFixedHeight(lines * ls::kFieldLineHeight + ls::kFieldPadding.top());
}

// ---- Divider ------------------------------------------------------------------------------

Divider::Divider(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent), m_orientation(Qt::Orientation(0))
{
    // The member starts as 0, which is neither orientation, so the early return for an unchanged
    // value cannot skip this first sizing.
    setOrientation(orientation);
}

void Divider::setOrientation(Qt::Orientation orientation)
{
    if (orientation == m_orientation) {
        return;
    }
    m_orientation = orientation;
    if (orientation == Qt::Horizontal) {
        // A vertical line has its width fixed at the thickness; both width bounds must be
        // released, or the turned line would stay a dot.
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        setFixedHeight(ls::kDividerThickness);
    } else {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        setFixedWidth(ls::kDividerThickness);
    }
    update();
}

void Divider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme::rgba(theme::kAppColors.outlineVariant));
}

// ---- SetBadge -----------------------------------------------------------------------------

SetBadge::SetBadge(const QString &key, QWidget *parent) : QWidget(parent)
{
    setObjectName(key);
    setAccessibleName(QStringLiteral("セット中"));
    // Layouts keep the badge at exactly sizeHint() rather than stretching its fill.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Shared by sizeHint() and paintEvent(), so the text is measured in the font it is drawn with.
QFont SetBadge::labelFont() const
{
    QFont font(theme::textFamily());
    font = toolkit::scaledFont(this, font, theme::fontSize(theme::TextRole::labelSmall));
    font.setWeight(QFont::Bold);
    return font;
}

QSize SetBadge::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    // Fractions are rounded up before the padding is added, so the text is not clipped: an advance
    // of 41.3 becomes 42 + 8 + 8 = 58.
    return QSize(
        int(std::ceil(metrics.horizontalAdvance(QStringLiteral("セット中"))))
            + ls::kBadgePadding.left() + ls::kBadgePadding.right(),
        int(std::ceil(metrics.height())) + ls::kBadgePadding.top() + ls::kBadgePadding.bottom());
}

void SetBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::rgba(theme::kAppColors.primary));
    painter.drawRoundedRect(QRectF(rect()), ls::kBadgeRadius, ls::kBadgeRadius);
    painter.setPen(theme::rgba(theme::kAppColors.onPrimary));
    painter.setFont(labelFont());
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("セット中"));
}

// ---- Member rows ------------------------------------------------------------------------------

QWidget *memberTrailing(const QString &stoneId, const MemberRow &row,
                        std::function<void(bool grant)> onRightChange)
{
    switch (row.button) {
    case MemberRightButton::none:
        // Callers must expect null here: the row then has nothing at its right end.
        return nullptr;
    case MemberRightButton::self:
        return new SelfChip;
    case MemberRightButton::grant:
    case MemberRightButton::revoke:
        break;
    }
    // Copied out of the row because the click handler outlives this call, while `row` is only a
    // reference.
    const bool grant = row.grantsRight;
    return new RichImageButton(
        ls::kFriendLinkAsset.toString(), memberRightButtonLabel(row.button),
        [onRightChange = std::move(onRightChange), grant] {
            // Calling an empty std::function would throw, so a click without a callback does
            // nothing.
            if (onRightChange) {
                onRightChange(grant);
            }
        },
        QStringLiteral("link-stone-member-right-") + stoneId + u'-' + row.playerId);
}

}  // namespace home::linkstone
