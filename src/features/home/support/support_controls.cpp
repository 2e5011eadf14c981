/*
 * Supplies the building blocks of the support dialogs: a status badge, a text field with a length
 * limit, an error line, and the dialogs that list threads, show one thread and send a reply. Data
 * flows one way: callers pass plain rows or details in, the dialogs compare or rebuild, and taps
 * go back out through the functions given at construction. Content widgets are created inside the
 * base class call, before the members exist, so the constructors look them up again by object
 * name; names built from the key prefix must therefore match in both places. Functions that may
 * run late hold a QPointer and check it before touching a dialog or the screen.
 */
#include "features/home/support/support_controls.h"

#include "core/text/text_utils.h"
#include "features/game/application/game_client.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/kit/session_binding.h"
#include "features/home/support/support_rules.h"
#include "features/home/support/support_theme.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text_field.h"
#include "toolkit/text_label.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace home::support {

namespace {

namespace s = theme::home::support;

QColor onSurface()
{
    // Read at call time rather than kept in a constant, so a caller gets the value the theme table
    // holds at that moment.
    return theme::rgba(theme::kAppColors.onSurface);
}

QColor statusColor(const QString &status)
{
    // The primary tone leaves the switch and shares the return below, so a value outside the three
    // cases also ends with a colour.
    switch (supportStatusTone(status)) {
    case SupportStatusTone::tertiary:
        return theme::rgba(s::kStatusTertiary);
    case SupportStatusTone::secondary:
        return theme::rgba(s::kStatusSecondary);
    case SupportStatusTone::primary:
        break;
    }
    return theme::rgba(theme::kAppColors.primary);
}

// The outline of a multi-line field; the error colour while an error is shown.
class FieldOutline final : public QWidget
{
public:
    using QWidget::QWidget;
    void setError(bool error)
    {
        // Repaints on a real change only, since setErrorText may pass the same state again and
        // again.
        if (m_error != error) {
            m_error = error;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The focus proxy is the text area inside, so the outline shows the focus of the area, not
        // its own. Without a proxy it counts as unfocused.
        const bool focused = focusProxy() != nullptr && focusProxy()->hasFocus();
        QColor color = theme::rgba(theme::kAppColors.outline);
        // An error wins over focus for the colour, while the line width below still follows focus:
        // a focused field in error gets a red line of double width.
        if (m_error) {
            color = theme::rgba(theme::kAppColors.error);
        } else if (focused) {
            color = theme::rgba(theme::kAppColors.primary);
        }
        painter.setPen(QPen(color, focused ? 2.0 : 1.0));
        // A pen is centred on its path, so the 2 wide line of a focused field reaches 1 beyond it.
        // The inset of 1 keeps that line inside the widget, and using it for both widths keeps the
        // outline from jumping when focus changes.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), s::kFieldRadius,
                                s::kFieldRadius);
    }

private:
    bool m_error = false;
};

// The label has no parent yet; the layout it is added to gives it one.
toolkit::TextLabel *smallLabel(const QString &text, const QColor &color, qreal size)
{
    auto *label = new toolkit::TextLabel(text);
    label->setStyle(theme::textStyleAt(theme::TextRole::bodySmall, size, color));
    return label;
}

// Counts graphemes, the same unit onEdited uses for the limit, so an emoji made of several code
// points counts as one. Three characters of at most 20 give "3/20".
QString counterText(const QString &text, qsizetype max)
{
    return QString::number(text::graphemeLength(text)) + u'/' + QString::number(max);
}

}  // namespace

// ---- StatusBadge -------------------------------------------------------------------------------

StatusBadge::StatusBadge(const QString &status, const QString &key, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(key);
    setStatus(status);
}

// Compares what is shown, not the raw status: two statuses with the same label and colour cause no
// repaint. A new label can have another width, so the layout is told before the repaint.
void StatusBadge::setStatus(const QString &status)
{
    const QString label = supportStatusLabel(status);
    const QColor color = statusColor(status);
    if (label == m_label && color == m_color) {
        return;
    }
    m_label = label;
    m_color = color;
    setAccessibleName(label);
    updateGeometry();
    update();
}

// Shared by sizeHint and paintEvent. Measuring and drawing must use the same font, or the label
// would no longer fit the badge.
QFont StatusBadge::labelFont() const
{
    QFont font = toolkit::scaledFont(this, QFont(theme::textFamily()), s::kStatusTextSize);
    font.setWeight(QFont::Bold);
    return font;
}

QSize StatusBadge::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    // Rounds the measured text up before adding the padding: an advance of 40.2 takes 41, where
    // cutting it to 40 could clip the last character.
    return QSize(
        int(std::ceil(metrics.horizontalAdvance(m_label))) + s::kStatusPadding.left()
            + s::kStatusPadding.right(),
        int(std::ceil(metrics.height())) + s::kStatusPadding.top() + s::kStatusPadding.bottom());
}

void StatusBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moves the path half a pixel inwards so that the 1 wide outline falls on whole pixels and
    // stays inside the widget. A badge 20 high gets a box 19 high.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Limits the radius to half the height, 9.5 for a box 19 high, so a low badge ends in clean
    // half circles.
    const qreal radius = std::min(box.height() / 2, s::kStatusRadius);
    QColor fill = m_color;
    // Fill and outline are fainter copies of the status colour; m_color itself stays opaque
    // because the label is drawn with it.
    fill.setAlphaF(float(s::kStatusFillOpacity));
    QColor outline = m_color;
    outline.setAlphaF(float(s::kStatusOutlineOpacity));
    painter.setBrush(fill);
    painter.setPen(QPen(outline, 1.0));
    painter.drawRoundedRect(box, radius, radius);
    painter.setFont(labelFont());
    painter.setPen(m_color);
    painter.drawText(rect(), Qt::AlignCenter, m_label);
}

// ---- SupportTextField ----------------------------------------------------------------------

SupportTextField::SupportTextField(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(m_options.key);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Decides the form of the field for its lifetime: either m_line or m_area is created, and the
    // other methods tell the two apart by testing m_line. A line count of zero or less also gives
    // the single-line form.
    if (m_options.lines <= 1) {
        m_line = new toolkit::TextField;
        m_line->setLabel(m_options.label);
        m_line->setPasswordMode(m_options.obscured);
        m_line->lineEdit()->setAccessibleName(m_options.label);
        m_line->lineEdit()->setInputMethodHints(m_options.inputHints);
        // A filter is installed only when there is a rule or a positive cap. It works apart from
        // maxLength, which onEdited enforces: the cap here counts code points, maxLength counts
        // graphemes.
        if (m_options.allow || m_options.maxCodePoints > 0) {
            m_line->setTextFilter(
                {.allow = m_options.allow, .maxCodePoints = m_options.maxCodePoints});
        }
        connect(m_line, &toolkit::TextField::textChanged, this, [this] { onEdited(); });
        connect(m_line, &toolkit::TextField::returnPressed, this, &SupportTextField::submitted);
        column->addWidget(m_line);
        // Focus given to the whole field goes to the input, so a dialog can focus it without
        // knowing which form it has.
        setFocusProxy(m_line);
    } else {
        m_areaLabel = smallLabel(m_options.label, theme::rgba(theme::kAppColors.onSurfaceVariant),
                                 s::kFieldLabelSize);
        column->addWidget(m_areaLabel);
        auto *outline = new FieldOutline;
        auto *inside = new QVBoxLayout(outline);
        inside->setContentsMargins(s::kFieldPadding);
        m_area = new QPlainTextEdit;
        m_area->setAccessibleName(m_options.label);
        m_area->setFrameShape(QFrame::NoFrame);
        // Tab moves on to the next control instead of putting a tab character into the text.
        m_area->setTabChangesFocus(true);
        m_area->setFont(toolkit::scaledFont(this, QFont(theme::textFamily()), s::kFieldTextSize));
        QPalette palette = m_area->palette();
        // The area paints no background or frame of its own, so FieldOutline and the surface
        // behind it stay visible.
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, onSurface());
        m_area->setPalette(palette);
        // The height is fixed from the line count, so longer text scrolls inside the area and the
        // dialog does not grow. With a line height of 20, five lines would give 5 * 20 + 8 = 108.
        m_area->setFixedHeight(m_options.lines * s::kFieldLineHeight + 8);
        // Makes the outline the direct parent of the area. setErrorText casts that parent to
        // FieldOutline, so no other widget may be put between the two.
        inside->addWidget(m_area);
        outline->setFocusProxy(m_area);
        m_area->installEventFilter(outline);
        connect(m_area, &QPlainTextEdit::textChanged, this, [this] { onEdited(); });
        column->addWidget(outline);
        auto *below = new QHBoxLayout;
        below->setContentsMargins(0, 0, 0, 0);
        m_areaError =
            smallLabel(QString(), theme::rgba(theme::kAppColors.error), s::kFieldCounterSize);
        m_areaError->hide();
        below->addWidget(m_areaError, 1);
        m_areaCounter = smallLabel(QString(), theme::rgba(theme::kAppColors.onSurfaceVariant),
                                   s::kFieldCounterSize);
        m_areaCounter->setAlignment(Qt::AlignRight | Qt::AlignTop);
        // The alignment keeps the counter at the right edge even while the error label is hidden
        // and takes no part in the layout.
        below->addWidget(m_areaCounter, 0, Qt::AlignRight | Qt::AlignTop);
        column->addLayout(below);
        setFocusProxy(m_area);
    }
    // Comes last because it writes to the widgets made above. A field with a limit thus shows its
    // counter, such as "0/20", before the first edit.
    syncCounter();
}

QString SupportTextField::text() const
{
    return m_line != nullptr ? m_line->text() : m_area->toPlainText();
}

void SupportTextField::setText(const QString &text)
{
    if (m_line != nullptr) {
        m_line->setText(text);
    } else {
        m_area->setPlainText(text);
        // Setting plain text puts the cursor at the start. Moving it to the end lets the user type
        // on after onEdited has cut the text.
        m_area->moveCursor(QTextCursor::End);
    }
}

QWidget *SupportTextField::editor() const
{
    return m_line != nullptr ? static_cast<QWidget *>(m_line->lineEdit()) : m_area;
}

// Runs after an edit in either form. With a limit of 5, a paste that makes the text 7 graphemes
// long leaves the first 5, and the counter then reads "5/5". The cut is made at the end of the
// text, wherever the paste went in.
void SupportTextField::onEdited()
{
    // The setText call below changes the text and so signals another edit. The flag ends that
    // nested call at once; the outer call updates the counter when the cut is done.
    if (m_cutting) {
        return;
    }
    const QString value = text();
    // A maxLength of 0 means no limit, and syncCounter then shows no counter either.
    if (m_options.maxLength > 0 && text::graphemeLength(value) > m_options.maxLength) {
        // Text beyond the limit is not kept.
        m_cutting = true;
        setText(text::leftGraphemes(value, m_options.maxLength));
        m_cutting = false;
    }
    syncCounter();
}

void SupportTextField::syncCounter()
{
    const QString counter =
        m_options.maxLength > 0 ? counterText(text(), m_options.maxLength) : QString();
    if (m_line != nullptr) {
        m_line->setCounterText(counter);
    } else {
        m_areaCounter->setText(counter);
    }
}

// No value clears the error. In the multi-line form the label and the outline follow whether a
// value is present, not whether its text is empty; the single-line form receives only the text, so
// there no value and an empty text are the same.
void SupportTextField::setErrorText(const std::optional<QString> &error)
{
    if (m_line != nullptr) {
        m_line->setErrorText(error.value_or(QString()));
        return;
    }
    m_areaError->setText(error.value_or(QString()));
    m_areaError->setVisible(error.has_value());
    static_cast<FieldOutline *>(m_area->parentWidget())->setError(error.has_value());
}

// Gives an empty text when no error is set, because setErrorText clears the text as well as hiding
// the label.
QString SupportTextField::errorText() const
{
    return m_line != nullptr ? m_line->errorText() : m_areaError->text();
}

// ---- FormErrorLine -----------------------------------------------------------------------------

FormErrorLine::FormErrorLine(QWidget *parent)
    : QWidget(parent),
      m_label(smallLabel(QString(), theme::rgba(theme::kAppColors.error), s::kErrorTextSize))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_label);
    // Starts hidden, so a form leaves no room for the line until there is an error.
    hide();
}

void FormErrorLine::setError(const std::optional<QString> &error)
{
    m_label->setText(error.value_or(QString()));
    // An empty text hides the line just as no value does, so a blank row never opens up in the
    // form.
    setVisible(error.has_value() && !error->isEmpty());
}

QString FormErrorLine::text() const
{
    // Asks for visibility relative to the parent, so the line's own state counts even while the
    // dialog around it is not on screen yet.
    return isVisibleTo(parentWidget()) ? m_label->text() : QString();
}

QWidget *namedWidget(const QString &name)
{
    auto *widget = new QWidget;
    widget->setObjectName(name);
    return widget;
}

// The stretch below takes the spare height, so short content keeps its own height at the top
// instead of being pulled apart. The holder becomes the parent of the content.
QWidget *topAligned(QWidget *content)
{
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(content);
    column->addStretch(1);
    return holder;
}

toolkit::TextLabel *bodyText(const QString &text, qreal size, bool bold)
{
    auto *label = new toolkit::TextLabel(text);
    toolkit::TextStyle style = theme::textStyleAt(theme::TextRole::bodyMedium, size, onSurface());
    if (bold) {
        style.weight = QFont::Bold;
    }
    label->setStyle(style);
    return label;
}

QString statusSummary(const QString &status)
{
    return u"状態："_s + supportStatusLabel(status);
}

// ---- ThreadListDialog --------------------------------------------------------------------------

namespace {

// Puts the empty text and the scroll view in one column, where setRows shows one of them at a
// time. The object names set here are the ones the ThreadListDialog constructor searches for. The
// fixed height keeps the dialog the same size when the two change places.
QWidget *listContent(const ThreadTexts &texts)
{
    toolkit::TextLabel *empty = bodyText(texts.emptyText, s::kEmptyTextSize);
    empty->setObjectName(texts.keyPrefix + u"-list-empty"_s);
    empty->setAlignment(Qt::AlignCenter);
    auto *scroll = new toolkit::ScrollView;
    scroll->setObjectName(texts.keyPrefix + u"-list"_s);
    scroll->hide();
    auto *area = new QWidget;
    area->setFixedHeight(s::kListHeight);
    area->setMinimumWidth(s::kDetailWidth);
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(empty, 1);
    column->addWidget(scroll, 1);
    return area;
}

}  // namespace

// The close function captures this while the base class is still being built, which works because
// it runs only on a press. The find calls come after the base has taken in the content from
// listContent, and m_cards goes into the scroll view once that has been found.
ThreadListDialog::ThreadListDialog(const ThreadTexts &texts,
                                   std::function<void(const QString &)> onSelect,
                                   std::function<void()> onNew, QWidget *parent)
    : FramedDialog(
        new DialogHeading(texts.heading, s::kChatAsset.toString()), listContent(texts),
        {new RichImageButton(s::kChatAsset.toString(), texts.newLabel, std::move(onNew),
                             texts.keyPrefix + u"-new-button"_s),
         new DialogImageButton(
             theme::home::kDialogCloseAsset.toString(), u"閉じる"_s,
             [this] { removeGameDialogRoute(this); }, texts.keyPrefix + u"-list-close"_s)},
        {.maxWidth = s::kWideDialogMaxWidth, .key = texts.keyPrefix + u"-list-dialog"_s}, parent),
      m_texts(texts),
      m_onSelect(std::move(onSelect)),
      m_empty(findChild<toolkit::TextLabel *>(texts.keyPrefix + u"-list-empty"_s)),
      m_scroll(findChild<toolkit::ScrollView *>(texts.keyPrefix + u"-list"_s)),
      m_cards(new CardColumn)
{
    m_scroll->setContent(topAligned(m_cards));
}

void ThreadListDialog::setRows(const QList<ThreadRow> &rows)
{
    // Skips a refresh that brings the same rows. m_shown lets the first call through even when the
    // list is empty and equals the initial m_rows, so the visibility below is set at least once.
    if (m_shown && rows == m_rows) {
        return;
    }
    m_shown = true;
    m_rows = rows;
    m_empty->setVisible(rows.isEmpty());
    m_scroll->setVisible(!rows.isEmpty());
    const QString prefix = m_texts.keyPrefix;
    const QPointer<ThreadListDialog> self(this);
    // Cards are matched by row id: the second function builds a card, the third brings an existing
    // one up to date. A new field in ThreadRow that is shown must be handled in both, or cards
    // already built would keep the old value.
    m_cards->sync(
        rows, [](const ThreadRow &row) { return row.id; },
        [prefix, self](const ThreadRow &row) -> QWidget * {
            auto *badge = new StatusBadge(row.status, prefix + u"-status-badge-"_s + row.id);
            toolkit::TextLabel *title = ListTile::titleText(row.title);
            title->setPixelSize(s::kListTitleSize);
            toolkit::TextLabel *subtitle = ListTile::subtitleText(row.subtitle);
            subtitle->setPixelSize(s::kListSubtitleSize);
            subtitle->setMaxLines(2);
            // Copied because the tap comes long after the row reference has ended.
            const QString id = row.id;
            ListTileParts parts{.title = title,
                                .subtitle = subtitle,
                                .trailing = badge,
                                .onTap =
                                    [self, id] {
                                        // Looks up m_onSelect through the guarded pointer at tap
                                        // time, so neither a dialog that is gone nor an empty
                                        // function is called.
                                        if (self && self->m_onSelect) {
                                            self->m_onSelect(id);
                                        }
                                    },
                                .key = prefix + u'-' + row.id};
            auto *tile = new ListTile(parts);
            tile->setAccessibleName(row.title);
            return buildInteractiveListCard(tile, true, {.key = prefix + u"-card-"_s + row.id});
        },
        [prefix](QWidget &card, const ThreadRow &row) {
            // The cast relies on the cards in this column coming from the build function above.
            ListTile *tile = static_cast<ListCard &>(card).listTile();
            tile->setTitle(row.title);
            tile->setSubtitle(row.subtitle);
            tile->setAccessibleName(row.title);
            card.setAccessibleName(row.title);
            if (auto *badge = qobject_cast<StatusBadge *>(tile->parts().trailing)) {
                badge->setStatus(row.status);
            }
        });
}

// ---- ThreadDetailDialog ------------------------------------------------------------------------

namespace {

// Lays the two cards side by side from 768 wide, else one over the other.
class DetailArea final : public QWidget
{
public:
    // The area prefers its full size, which is also its maximum, and may shrink to half. The
    // object name is how ThreadDetailDialog finds it again.
    explicit DetailArea(const QString &key)
    {
        setObjectName(key);
        setMaximumSize(s::kDetailWidth, s::kDetailHeight);
        setMinimumWidth(s::kDetailWidth / 2);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    QSize sizeHint() const override { return {s::kDetailWidth, s::kDetailHeight}; }
    QSize minimumSizeHint() const override { return {s::kDetailWidth / 2, s::kDetailHeight / 2}; }

    // Takes ownership of both cards and deletes the previous pair, so callers must pass new
    // widgets and keep no pointers to the old ones. On the first call the pointers are null and
    // the deletes do nothing.
    void setCards(QWidget *summary, QWidget *messages)
    {
        delete m_summary;
        delete m_messages;
        m_summary = summary;
        m_messages = messages;
        summary->setParent(this);
        messages->setParent(this);
        // Changing the parent hides a widget, so both cards must be shown explicitly.
        summary->show();
        messages->show();
        // Replacing cards does not resize the area, so no resize event would come to position the
        // new ones.
        place();
    }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }

private:
    void place()
    {
        // A resize can arrive before the first cards are set.
        if (m_summary == nullptr) {
            return;
        }
        const int gap = s::kDetailCardGap;
        if (width() >= s::kDetailSideBySideWidth) {
            // The second card takes what is left, so an odd pixel is not lost. With a width of 801
            // and a gap of 16, the first is 392 wide and the second starts at 408 and is 393 wide.
            const int w = (width() - gap) / 2;
            m_summary->setGeometry(0, 0, w, height());
            m_messages->setGeometry(w + gap, 0, width() - w - gap, height());
        } else {
            // The same split by height: 501 high with a gap of 16 gives 242 above and 243 below,
            // starting at 258.
            const int h = (height() - gap) / 2;
            m_summary->setGeometry(0, 0, width(), h);
            m_messages->setGeometry(0, h + gap, width(), height() - h - gap);
        }
    }

    QPointer<QWidget> m_summary;
    QPointer<QWidget> m_messages;
};

// A card whose column scrolls.
QWidget *scrollingCard(QWidget *column, const QString &key)
{
    auto *card = new CardSurface(theme::rgba(theme::kAppColors.card));
    card->setObjectName(key);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(s::kDetailCardPadding);
    auto *scroll = new toolkit::ScrollView;
    scroll->setContent(column);
    layout->addWidget(scroll);
    return card;
}

// A heading line puts its label in bold above its text. Other lines join label and text with
// nothing between them, so the label must bring its own separator.
QWidget *summaryColumn(const QList<SummaryLine> &lines)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (const SummaryLine &line : lines) {
        if (line.heading) {
            layout->addWidget(bodyText(line.label, s::kDetailTextSize, true));
            layout->addWidget(bodyText(line.text, s::kDetailTextSize));
        } else {
            layout->addWidget(bodyText(line.label + line.text, s::kDetailTextSize));
        }
    }
    layout->addStretch(1);
    return column;
}

// Messages appear in the order given; no sorting happens here. The title stays when the list is
// empty, followed by a note that there is no reply yet.
QWidget *messagesColumn(const QList<ThreadMessageRow> &messages, const QString &prefix)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(s::kMessageGap);
    layout->addWidget(bodyText(u"やり取り"_s, s::kDetailTextSize, true));
    if (messages.isEmpty()) {
        layout->addWidget(bodyText(u"まだ返信はありません。"_s, s::kDetailTextSize));
    }
    for (const ThreadMessageRow &message : messages) {
        auto *card = new CardSurface(theme::rgba(theme::kAppColors.surface));
        card->setObjectName(prefix + u"-message-"_s + message.id);
        auto *inside = new QVBoxLayout(card);
        inside->setContentsMargins(12, 8, 12, 8);
        inside->setSpacing(4);
        inside->addWidget(smallLabel(message.meta, theme::rgba(theme::kAppColors.onSurfaceVariant),
                                     s::kMessageMetaSize));
        inside->addWidget(bodyText(message.text, s::kDetailTextSize));
        layout->addWidget(card);
    }
    // Spare height goes below the last message, so the cards do not stretch.
    layout->addStretch(1);
    return column;
}

}  // namespace

// The base gets an empty area and no buttons; build fills in both, and setDetail uses the same
// path later. m_area must be found before build runs.
ThreadDetailDialog::ThreadDetailDialog(const ThreadTexts &texts, ThreadDetail detail,
                                       std::function<void()> onReply, QWidget *parent)
    : FramedDialog(new DialogHeading(texts.heading + u"："_s + detail.id, s::kChatAsset.toString()),
                   new DetailArea(texts.keyPrefix + u"-detail-area"_s), {},
                   {.maxWidth = s::kWideDialogMaxWidth,
                    .maxHeightFactor = 1.0,
                    .key = texts.keyPrefix + u"-detail-dialog-"_s + detail.id},
                   parent),
      m_texts(texts),
      m_detail(std::move(detail)),
      m_onReply(std::move(onReply)),
      m_area(findChild<QWidget *>(texts.keyPrefix + u"-detail-area"_s))
{
    build();
}

// Replaces cards and buttons, but the heading and the object name keep the id from construction.
// The new detail should therefore belong to the same thread.
void ThreadDetailDialog::setDetail(ThreadDetail detail)
{
    m_detail = std::move(detail);
    build();
}

void ThreadDetailDialog::build()
{
    ++m_builds;
    const QString prefix = m_texts.keyPrefix;
    // The cast holds because the constructor created the widget of this name as a DetailArea. Both
    // cards are built anew, so their scroll positions start over.
    static_cast<DetailArea *>(m_area)->setCards(
        scrollingCard(summaryColumn(m_detail.summary), prefix + u"-detail-summary"_s),
        scrollingCard(messagesColumn(m_detail.messages, prefix), prefix + u"-detail-messages"_s));
    QList<QWidget *> actions;
    // A closed thread offers no reply. As the buttons are made again in each build, a setDetail
    // with a closed status leaves the reply button out of the new row. m_onReply is copied, not
    // moved, since a later build needs it again.
    if (!isClosedStatus(m_detail.status)) {
        actions << new RichImageButton(s::kChatAsset.toString(), u"返信する"_s, m_onReply,
                                       prefix + u"-reply-button"_s);
    }
    actions << new DialogImageButton(
        theme::home::kDialogCloseAsset.toString(), u"閉じる"_s,
        [this] { removeGameDialogRoute(this); }, prefix + u"-detail-close"_s);
    setDialogActions(actions);
}

// ---- ReplyDialog -------------------------------------------------------------------------------

namespace {

QWidget *replyContent(SupportTextField *field)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(field);
    content->setMinimumWidth(s::kFormWidth);
    return content;
}

}  // namespace

// The field is made inside the base call and found again by its key. The send button starts
// without an action and gets one from syncButtons at the end.
ReplyDialog::ReplyDialog(const QString &keyPrefix, ReplySend send, QWidget *parent)
    : FramedDialog(new DialogHeading(u"返信する"_s, s::kChatAsset.toString()),
                   replyContent(new SupportTextField({.label = u"返信内容"_s,
                                                      .key = keyPrefix + u"-reply-field"_s,
                                                      .lines = s::kReplyLines,
                                                      .maxLength = s::kMessageTextMax})),
                   {}, {.maxWidth = s::kReplyMaxWidth, .key = keyPrefix + u"-reply-dialog"_s},
                   parent),
      m_send(std::move(send)),
      m_field(findChild<SupportTextField *>(keyPrefix + u"-reply-field"_s)),
      m_sendButton(new RichImageButton(s::kChatAsset.toString(), u"返信を送信"_s, {},
                                       keyPrefix + u"-reply-send"_s))
{
    setDialogActions({m_sendButton,
                      new DialogImageButton(
                          theme::home::kDialogCloseAsset.toString(), u"閉じる"_s,
                          [this] { removeGameDialogRoute(this); }, keyPrefix + u"-reply-close"_s)});
    syncButtons();
}

// Gives the send button an empty action while a reply is under way and the submit action
// otherwise. It must be called after each change of m_submitting.
void ReplyDialog::syncButtons()
{
    m_sendButton->setOnPressed(m_submitting ? ImageButtonBase::Action() : [this] { submit(); });
}

void ReplyDialog::submit()
{
    // The trimmed text is both checked and sent, so a field with only spaces or line breaks sends
    // nothing.
    const QString text = text::trim(m_field->text());
    if (text.isEmpty() || m_submitting || !m_send) {
        return;
    }
    // Set before m_send, which might answer at once. Set afterwards, it would overwrite the reset
    // of a failed send and leave the button without an action.
    m_submitting = true;
    syncButtons();
    const QPointer<ReplyDialog> self(this);
    // The sender must report back, or the button stays without an action. The user may have closed
    // the dialog meanwhile, hence the guarded pointer.
    m_send(text, [self](bool sent) {
        if (!self) {
            return;
        }
        // Success closes the dialog and leaves m_submitting set, so no second send can start.
        // After a failure the field keeps its text and the user can try again.
        if (sent) {
            removeGameDialogRoute(self);
            return;
        }
        self->m_submitting = false;
        self->syncButtons();
    });
}

// Ties a thread list to the session: rows turns the client's state into list rows, and a tap or
// the new button leads on through the given functions. Those receive the screen only while it
// exists and is shown.
ThreadListDialog *showThreadListDialog(
    DialogContext &context, const ThreadTexts &texts,
    std::function<void(DialogContext &, const QString &id)> openDetail,
    std::function<void(DialogContext &)> openNew,
    std::function<QList<ThreadRow>(const GameClient &)> rows)
{
    const QPointer<DialogContext> screen(&context);
    auto *dialog = new ThreadListDialog(
        texts,
        [screen, openDetail = std::move(openDetail)](const QString &id) {
            if (screen && screen->isShown()) {
                openDetail(*screen, id);
            }
        },
        [screen, openNew = std::move(openNew)] {
            if (screen && screen->isShown()) {
                openNew(*screen);
            }
        });
    // Refreshes the rows for the support domain. A refresh that yields equal rows ends early in
    // setRows. The function holds the dialog as a plain pointer, so it must not run once the
    // dialog is gone.
    SessionBinding::bind(dialog, context, {GameDomain::support},
                         [screen, dialog, rows = std::move(rows)] {
                             if (screen) {
                                 dialog->setRows(rows(screen->client()));
                             }
                         });
    context.showDialog(dialog);
    return dialog;
}

}  // namespace home::support
