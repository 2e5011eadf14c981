#include "features/home/chat/chat_message_list.h"

#include "features/home/chat/chat_line.h"
#include "features/home/chat/chat_theme.h"
#include "toolkit/text_label.h"
#include "toolkit/theme.h"

#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace home {

namespace c = theme::home::chat;

// The lines stand on a plane far taller than any list, each at a fixed distance from the
// plane's bottom, counted from the oldest line ever placed: a new line goes on top of the
// others and the plane moves down by its height, so that the lines that stay keep their place
// on the plane and are neither moved nor measured again. The plane is placed anew when its
// height is used up or the width changes. The lines out of view wait on a shelf outside the
// window: every paint of the canvas walks the whole widget tree, hidden widgets included, so
// lines kept hidden on the plane would make each frame cost more with every line held.
class ChatMessageList::Stack final : public QWidget
{
public:
    explicit Stack(QWidget *parent = nullptr)
        : QWidget(parent), m_plane(new QWidget(this)), m_shelf(std::make_unique<QWidget>())
    {
        m_plane->setGeometry(0, 0, 0, kPlaneHeight);
    }
    ~Stack() override { clear(); }

    struct Entry
    {
        ChatLine *line;
        qint64 bottom;  // its bottom edge, up from the plane's bottom
        int height;
    };

    const QList<Entry> &entries() const { return m_entries; }

    void clear()
    {
        for (const Entry &entry : std::as_const(m_entries)) {
            delete entry.line;
        }
        m_entries.clear();
        m_unshelved.clear();
        m_top = 0;
        m_shownFirst = m_shownEnd = 0;
    }

    void append(ChatLine *line)
    {
        line->setParent(m_plane);
        if (m_top - (m_entries.isEmpty() ? 0 : m_entries.first().bottom) < kPlaneHeight / 2
            && m_top > kPlaneHeight / 2) {
            // The plane is used up by lines long gone: the lines held start again at its
            // bottom.
            replace();
        }
        Entry entry{line, m_entries.isEmpty() ? m_top : m_top + c::kLineSpacing, 0};
        m_entries.append(entry);
        place(m_entries.last());
        m_unshelved.append(line);
    }

    void removeOldest(qsizetype count)
    {
        count = qMin(count, m_entries.size());
        for (qsizetype i = 0; i < count; ++i) {
            m_unshelved.removeOne(m_entries[i].line);
            delete m_entries[i].line;
        }
        m_entries.remove(0, count);
        m_shownFirst = qMax<qsizetype>(0, m_shownFirst - count);
        m_shownEnd = qMax<qsizetype>(0, m_shownEnd - count);
        if (m_entries.isEmpty()) {
            m_top = 0;
        }
    }

    // Shows the lines that reach into the content's band from `top` to `bottom` and hides
    // the others, so that painting and layout pass over the lines in view only. The lines
    // stand in order (the newest highest), so the band is found by halving.
    void showBand(int top, int bottom)
    {
        const qint64 planeY = m_plane->y();
        const auto contentTop = [&](const Entry &e) {
            return planeY + kPlaneHeight - (e.bottom + e.height);
        };
        const auto contentBottom = [&](const Entry &e) { return planeY + kPlaneHeight - e.bottom; };
        // Older lines stand lower: those below the band come first.
        const auto first =
            std::partition_point(m_entries.cbegin(), m_entries.cend(),
                                 [&](const Entry &e) { return contentTop(e) >= bottom; });
        const auto end = std::partition_point(
            first, m_entries.cend(), [&](const Entry &e) { return contentBottom(e) > top; });
        const qsizetype newFirst = first - m_entries.cbegin();
        const qsizetype newEnd = end - m_entries.cbegin();
        for (qsizetype i = m_shownFirst; i < qMin(m_shownEnd, m_entries.size()); ++i) {
            if (i < newFirst || i >= newEnd) {
                shelve(m_entries[i].line);
            }
        }
        for (qsizetype i = newFirst; i < newEnd; ++i) {
            Entry &entry = m_entries[i];
            if (entry.line->parentWidget() != m_plane) {
                entry.line->setParent(m_plane);
                entry.line->setGeometry(lineGeometry(entry));
            }
            entry.line->show();
            m_unshelved.removeOne(entry.line);
        }
        // Lines laid out since the last band that stand outside it.
        for (ChatLine *line : std::as_const(m_unshelved)) {
            shelve(line);
        }
        m_unshelved.clear();
        m_shownFirst = newFirst;
        m_shownEnd = newEnd;
    }

    // The height of the lines with their gaps.
    int contentHeight() const
    {
        return m_entries.isEmpty() ? 0 : int(m_top - m_entries.first().bottom);
    }

    // Places the plane for the lines as they stand; asks for a new size when it changed.
    void settle()
    {
        const int height = contentHeight();
        const qint64 base = m_entries.isEmpty() ? 0 : m_entries.first().bottom;
        m_plane->setGeometry(0, int(height - (kPlaneHeight - base)), width(), kPlaneHeight);
        if (height != m_height) {
            m_height = height;
            updateGeometry();
        }
        if (m_onPlaced) {
            m_onPlaced();
        }
    }

    // Runs after every placing of the plane (the band in view may have changed).
    std::function<void()> m_onPlaced;

    QSize sizeHint() const override { return QSize(width(), m_height); }
    QSize minimumSizeHint() const override { return QSize(0, m_height); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (event->size().width() != event->oldSize().width()) {
            replace();
        }
        settle();
    }

private:
    static constexpr qint64 kPlaneHeight = 1 << 23;

    int lineHeight(ChatLine *line) const
    {
        const int w = qMax(1, width());
        return line->hasHeightForWidth() ? line->heightForWidth(w) : line->sizeHint().height();
    }

    QRect lineGeometry(const Entry &entry) const
    {
        return QRect(0, int(kPlaneHeight - (entry.bottom + entry.height)), qMax(1, width()),
                     entry.height);
    }

    void place(Entry &entry)
    {
        entry.height = lineHeight(entry.line);
        m_top = entry.bottom + entry.height;
        entry.line->setGeometry(lineGeometry(entry));
    }

    void shelve(ChatLine *line)
    {
        if (line->parentWidget() != m_shelf.get()) {
            line->setParent(m_shelf.get());
        }
    }

    // Every line measured and placed again from the plane's bottom.
    void replace()
    {
        m_top = 0;
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            m_entries[i].bottom = i == 0 ? 0 : m_top + c::kLineSpacing;
            place(m_entries[i]);
        }
    }

    QWidget *m_plane;
    // Holds the lines out of view; never shown.
    std::unique_ptr<QWidget> m_shelf;
    // Lines put on the plane since the last band was shown.
    QList<ChatLine *> m_unshelved;
    QList<Entry> m_entries;
    qint64 m_top = 0;  // the top edge of the newest line, up from the plane's bottom
    int m_height = -1;
    // The lines shown now: [first, end) of the entries.
    qsizetype m_shownFirst = 0;
    qsizetype m_shownEnd = 0;
};

ChatMessageList::ChatMessageList(LineBuilder builder, QWidget *parent)
    : toolkit::ScrollView(Qt::Vertical, parent),
      m_stack(new Stack),
      m_empty(new toolkit::TextLabel(QStringLiteral("メッセージはまだありません。"), this))
{
    m_builder = std::move(builder);
    setObjectName(QStringLiteral("chat-messages-"));
    setContent(m_stack);
    m_empty->setObjectName(QStringLiteral("chat-messages-empty"));
    m_empty->setStyle(theme::textStyleAt(theme::TextRole::bodyMedium, c::kEmptyTextSize,
                                         QColor(theme::kAppColors.onSurfaceVariant)));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_stack->m_onPlaced = [this] { showVisibleLines(); };
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { showVisibleLines(); });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { showVisibleLines(); });
}

void ChatMessageList::showVisibleLines()
{
    const int top = verticalScrollBar()->value();
    m_stack->showBand(top, top + viewport()->height());
}

void ChatMessageList::reset(const QList<ChatMessageModel> &messages, bool toTop)
{
    m_stack->clear();
    for (const ChatMessageModel &message : messages) {
        m_stack->append(m_builder(message));
    }
    m_stack->settle();
    m_empty->setVisible(messages.isEmpty());
    if (toTop) {
        verticalScrollBar()->setValue(0);
    }
    showVisibleLines();
}

void ChatMessageList::apply(qsizetype removedFromFront, const QList<ChatMessageModel> &appended)
{
    const int before = m_stack->contentHeight();
    m_stack->removeOldest(removedFromFront);
    const int afterRemoval = m_stack->contentHeight();
    for (const ChatMessageModel &message : appended) {
        m_stack->append(m_builder(message));
    }
    const int added = m_stack->contentHeight() - afterRemoval;
    m_stack->settle();
    m_empty->setVisible(m_stack->entries().isEmpty());
    // A reader who scrolled down to older lines keeps them in view.
    QScrollBar *bar = verticalScrollBar();
    if (bar->value() > 0 && added > 0 && before > 0) {
        bar->setMaximum(qMax(bar->maximum(), bar->value() + added));
        bar->setValue(bar->value() + added);
    }
    showVisibleLines();
}

void ChatMessageList::resizeEvent(QResizeEvent *event)
{
    toolkit::ScrollView::resizeEvent(event);
    m_empty->setGeometry(rect());
    showVisibleLines();
}

QList<ChatLine *> ChatMessageList::lines() const
{
    QList<ChatLine *> lines;
    for (const Stack::Entry &entry : m_stack->entries()) {
        lines << entry.line;
    }
    return lines;
}

qsizetype ChatMessageList::lineCount() const
{
    return m_stack->entries().size();
}

}  // namespace home
