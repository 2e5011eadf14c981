/*
 * Lays out a dialog as a column of heading, content and actions, places corner buttons over it by
 * hand, and limits its size to the screen. The setters change one part and, where the size depends
 * on it, have the layout worked out again. The size hint settles the width first, then asks the
 * column for its height at that width, because the actions may need one line or several. Widgets
 * handed in become children of the frame or of a part of it; replaced ones are hidden at once and
 * deleted later from the event loop.
 */
#include "toolkit/dialog_frame.h"

#include "toolkit/image_view.h"
#include "toolkit/navigator.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace toolkit {

namespace {

// The default frame.
constexpr qreal kFrameRadius = 12.0;
constexpr QMargins kDefaultPadding{24, 14, 24, 26};
// Keeps the heading short of the top right, where placeCornerButtons() puts its buttons.
constexpr int kDefaultHeadingRight = 68;
constexpr int kDefaultHeadingBelow = 10;
constexpr int kDefaultActionGap = 10;
constexpr int kDefaultIconSize = 28;
constexpr int kHeadingIconGap = 10;
// Actions in a row are this far apart; stacked, one per line, this far.
constexpr int kActionRowSpacing = 8;
constexpr int kActionStackSpacing = 4;
// Corner buttons sit this far from the frame's top and right edges.
constexpr int kCornerInset = 8;
constexpr int kCornerSpacing = 4;

}  // namespace

// The actions: one row at the right edge when they fit, else one per line at the left edge.
class DialogFrame::ActionRow final : public QWidget
{
public:
    explicit ActionRow(QWidget *parent) : QWidget(parent)
    {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Without this flag the column would not ask heightForWidth(), and stacked actions would
        // get the height of a single row.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    void setActions(const QList<QWidget *> &actions)
    {
        for (const QPointer<QWidget> &old : std::as_const(m_actions)) {
            // An action that is passed again survives the change. One deleted elsewhere has left a
            // null pointer here and is skipped.
            if (old && !actions.contains(old.data())) {
                old->hide();
                old->deleteLater();
            }
        }
        m_actions.clear();
        for (QWidget *action : actions) {
            action->setParent(this);
            // A widget is hidden by a change of parent, so it has to be shown again.
            action->show();
            m_actions.append(action);
        }
        // An empty row is hidden so that it takes no place in the column.
        setVisible(!m_actions.isEmpty());
        updateGeometry();
        arrange();
    }

    bool fitsInRow(int width) const { return rowWidth() <= width; }

    QSize sizeHint() const override
    {
        int height = 0;
        for (const QWidget *action : visibleActions()) {
            height = std::max(height, action->sizeHint().height());
        }
        // The hint describes the single row, with the height of its tallest action; stacking shows
        // up only in heightForWidth().
        return QSize(rowWidth(), height);
    }

    bool hasHeightForWidth() const override { return true; }

    int heightForWidth(int width) const override
    {
        // Must make the same choice as arrange(), or the height would not match the placement. Two
        // actions of 100 by 40 need a row of 208: at a width of 208 the height is 40, at 200 they
        // stack to 40 + 4 + 40 = 84.
        if (fitsInRow(width)) {
            return sizeHint().height();
        }
        int height = 0;
        const QList<QWidget *> actions = visibleActions();
        for (const QWidget *action : actions) {
            height += action->sizeHint().height();
        }
        return height + kActionStackSpacing * int(std::max<qsizetype>(0, actions.size() - 1));
    }

protected:
    void resizeEvent(QResizeEvent *) override { arrange(); }

private:
    QList<QWidget *> visibleActions() const
    {
        QList<QWidget *> shown;
        for (const QPointer<QWidget> &action : m_actions) {
            // isHidden() tells whether the action itself was hidden, while isVisible() would also
            // be false for each action until the dialog is shown, and the row would measure as
            // empty.
            if (action && !action->isHidden()) {
                shown.append(action);
            }
        }
        return shown;
    }

    int rowWidth() const
    {
        const QList<QWidget *> actions = visibleActions();
        int width = kActionRowSpacing * int(std::max<qsizetype>(0, actions.size() - 1));
        for (const QWidget *action : actions) {
            width += action->sizeHint().width();
        }
        return width;
    }

    void arrange()
    {
        const QList<QWidget *> actions = visibleActions();
        if (fitsInRow(width())) {
            // Starts so that the last action ends at the right edge: in a width of 300, two
            // actions of 100 take 92 to 192 and 200 to 300.
            int x = width() - rowWidth();
            for (QWidget *action : actions) {
                const QSize hint = action->sizeHint();
                action->setGeometry(x, (height() - hint.height()) / 2, hint.width(), hint.height());
                x += hint.width() + kActionRowSpacing;
            }
            return;
        }
        int y = 0;
        for (QWidget *action : actions) {
            const QSize hint = action->sizeHint();
            // An action wider than the frame's row is cut to the width available rather than
            // running past it.
            action->setGeometry(0, y, std::min(hint.width(), width()), hint.height());
            y += hint.height() + kActionStackSpacing;
        }
    }

    QList<QPointer<QWidget>> m_actions;
};

DialogFrame::DialogFrame(QWidget *parent)
    : QWidget(parent),
      m_column(new QVBoxLayout(this)),
      m_headingRow(new QHBoxLayout),
      m_icon(new ImageView(this)),
      m_title(new TextLabel(QString(), this)),
      m_contentHolder(new QWidget(this)),
      m_actions(new ActionRow(this)),
      m_padding(kDefaultPadding),
      m_headingRight(kDefaultHeadingRight)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);

    m_icon->setFit(ImageView::Fit::Contain);
    m_icon->setFixedSize(kDefaultIconSize, kDefaultIconSize);
    m_icon->hide();
    m_title->setStyle(theme::textStyleAt(theme::TextRole::titleMedium, 28,
                                         theme::rgba(theme::kAppColors.onSurface)));
    m_title->setMaxLines(2);

    m_headingRow->setContentsMargins(0, 0, m_headingRight, 0);
    m_headingRow->setSpacing(kHeadingIconGap);
    m_headingRow->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_headingRow->addWidget(m_title, 1, Qt::AlignVCenter);

    auto *holder = new QVBoxLayout(m_contentHolder);
    holder->setContentsMargins(0, 0, 0, 0);

    m_column->setContentsMargins(m_padding);
    m_column->setSpacing(0);
    // The order of these five items is fixed: setHeadingInsets() finds its gap at index 1 and
    // setActionGap() at index 3. An item added before them would shift both.
    m_column->addLayout(m_headingRow);
    m_column->addSpacing(kDefaultHeadingBelow);
    // The stretch gives spare height to the content, so the actions stay at the bottom.
    m_column->addWidget(m_contentHolder, 1);
    m_column->addSpacing(kDefaultActionGap);
    m_column->addWidget(m_actions);
    m_actions->hide();
}

void DialogFrame::setHeading(const QString &title, const QImage &icon)
{
    m_title->setText(title);
    m_icon->setImage(icon);
    m_icon->setVisible(!icon.isNull());
    setAccessibleName(title);
}

void DialogFrame::setHeadingStyle(const TextStyle &style)
{
    m_title->setStyle(style);
}

void DialogFrame::setHeadingIconSize(int size)
{
    m_icon->setFixedSize(size, size);
}

void DialogFrame::setHeadingWidget(QWidget *heading)
{
    if (m_customHeading) {
        m_customHeading->deleteLater();
    }
    m_customHeading = heading;
    // The title label is hidden, not emptied, so title() and the accessible name keep the text
    // from setHeading().
    m_title->setVisible(heading == nullptr);
    if (heading != nullptr) {
        m_headingRow->addWidget(heading, 1);
    }
}

QString DialogFrame::title() const
{
    return m_title->text();
}

void DialogFrame::setContent(QWidget *content, bool scroll)
{
    QLayout *holder = m_contentHolder->layout();
    while (QLayoutItem *item = holder->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        // Deleting a layout item does not delete its widget, so the two are disposed of
        // separately.
        delete item;
    }
    m_content = content;
    if (content == nullptr) {
        return;
    }
    if (scroll) {
        // The holder then contains the scroll view and not the content itself, so it is the view
        // that the loop above removes next time.
        auto *view = new ScrollView(Qt::Vertical, m_contentHolder);
        view->setContent(content);
        holder->addWidget(view);
    } else {
        holder->addWidget(content);
    }
    updateGeometry();
}

void DialogFrame::setActions(const QList<QWidget *> &actions)
{
    m_actions->setActions(actions);
    updateGeometry();
}

void DialogFrame::setCornerButtons(const QList<QWidget *> &buttons)
{
    for (const QPointer<QWidget> &old : std::as_const(m_corner)) {
        // Follows the same rule as the actions: buttons passed again are kept, the others go.
        if (old && !buttons.contains(old.data())) {
            old->hide();
            old->deleteLater();
        }
    }
    m_corner.clear();
    for (QWidget *button : buttons) {
        button->setParent(this);
        button->show();
        m_corner.append(button);
    }
    placeCornerButtons();
}

void DialogFrame::setPadding(const QMargins &padding)
{
    m_padding = padding;
    m_column->setContentsMargins(padding);
    updateGeometry();
}

void DialogFrame::setHeadingInsets(int right, int below)
{
    m_headingRight = right;
    m_headingRow->setContentsMargins(0, 0, right, 0);
    if (QSpacerItem *gap = m_column->itemAt(1)->spacerItem()) {
        gap->changeSize(0, below, QSizePolicy::Minimum, QSizePolicy::Fixed);
        // A spacer does not tell its layout about a new size; without this the column would go on
        // using the old gap.
        m_column->invalidate();
    }
}

void DialogFrame::setActionGap(int gap)
{
    if (QSpacerItem *spacer = m_column->itemAt(3)->spacerItem()) {
        spacer->changeSize(0, gap, QSizePolicy::Minimum, QSizePolicy::Fixed);
        m_column->invalidate();
    }
}

void DialogFrame::setFixedDialogWidth(std::optional<int> width)
{
    m_fixedWidth = width;
    updateGeometry();
}

void DialogFrame::setMaxDialogWidth(int width)
{
    m_maxWidth = width;
    updateGeometry();
}

void DialogFrame::setMaxHeightFactor(qreal factor)
{
    m_maxHeightFactor = factor;
    updateGeometry();
}

QSize DialogFrame::screenSize() const
{
    if (const Navigator *navigator = Navigator::of(this);
        navigator != nullptr && !navigator->size().isEmpty()) {
        return navigator->size();
    }
    // Used until the frame stands under a navigator that has a size, so that the limits below have
    // a screen to work from.
    return QSize(theme::canvas::kWidth, theme::canvas::kHeight);
}

int DialogFrame::limitedWidth() const
{
    // The margin counts on both sides: a screen of 400 with a margin of 20 allows 360, so a fixed
    // width of 500 becomes 360. A smaller maximum width wins.
    const int limit = std::min(m_maxWidth, screenSize().width() - 2 * theme::dialog::kScreenMargin);
    if (m_fixedWidth) {
        return std::clamp(*m_fixedWidth, 0, std::max(0, limit));
    }
    // The inner max() keeps the upper bound from falling below 0 on a tiny screen, as std::clamp
    // needs its bounds in order.
    return std::clamp(m_column->totalSizeHint().width(), 0, std::max(0, limit));
}

QSize DialogFrame::sizeHint() const
{
    const QSize screen = screenSize();
    const int width = limitedWidth();
    // Asked at the limited width, since a narrower dialog may stack its actions and so need more
    // height.
    const int wanted = m_column->hasHeightForWidth() ? m_column->totalHeightForWidth(width)
                                                     : m_column->totalSizeHint().height();
    // The stricter limit counts: on a screen 600 high with a factor of 0.8 and a margin of 20, the
    // choice is between 480 and 560, so 480.
    const int limit = std::min(int(screen.height() * m_maxHeightFactor),
                               screen.height() - 2 * theme::dialog::kScreenMargin);
    return QSize(width, std::clamp(wanted, 0, std::max(0, limit)));
}

QSize DialogFrame::minimumSizeHint() const
{
    return sizeHint();
}

void DialogFrame::paintFrame(QPainter &painter, const QRectF &box)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(box, kFrameRadius, kFrameRadius);
    painter.fillPath(shape, theme::rgba(theme::kAppColors.surface));
    painter.setPen(QPen(theme::rgba(theme::kAppColors.outlineVariant), 1.0));
    painter.drawPath(shape);
}

void DialogFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Half a pixel inwards, so that the outline, 1 wide and centred on its path, stays inside the
    // widget.
    paintFrame(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void DialogFrame::placeCornerButtons()
{
    int right = width() - kCornerInset;
    // Runs from the last button to the first, so the list reads from left to right. In a frame 400
    // wide with two buttons of 32, the last starts at 360 and the one before it at 324. Hidden or
    // deleted buttons leave no gap.
    for (auto it = m_corner.crbegin(); it != m_corner.crend(); ++it) {
        QWidget *button = *it;
        if (button == nullptr || button->isHidden()) {
            continue;
        }
        const QSize hint = button->sizeHint();
        button->setGeometry(right - hint.width(), kCornerInset, hint.width(), hint.height());
        // The buttons lie over the column's area, so they must be stacked above its widgets to be
        // seen and pressed.
        button->raise();
        right -= hint.width() + kCornerSpacing;
    }
}

void DialogFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCornerButtons();
}

bool DialogFrame::event(QEvent *event)
{
    // The corner buttons belong to no layout, so when one changes its size hint they have to be
    // placed again here.
    if (event->type() == QEvent::LayoutRequest) {
        placeCornerButtons();
    }
    return QWidget::event(event);
}

}  // namespace toolkit
