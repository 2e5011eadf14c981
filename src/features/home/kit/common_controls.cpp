/*
 * Builds the message window, the small status and currency views and the profile card from values
 * handed in, and refreshes them in place when new values arrive. In the message window, new fields
 * pass through rebuildHeader and, if lines or keys differ, rebuildLines; a post-frame callback
 * then moves the list to its end, with m_positioned choosing between a jump and a glide and
 * m_followEnd deciding whether later growth is followed. The profile card pushes its data through
 * applyProfile, while setFields handles the editable comment separately so that typed text can
 * survive. Callbacks held in the fields are copied before they run, because they may replace those
 * very fields.
 */
#include "features/home/kit/common_controls.h"

#include "core/text/text_utils.h"

#include "features/game/presentation/character_visual.h"
#include "features/game/presentation/image_asset_icon.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/display_helpers.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/image_buttons.h"
#include "services/assets/asset_image_cache.h"
#include "services/assets/built_in_assets.h"
#include "toolkit/animator.h"
#include "toolkit/image_view.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text_label.h"
#include "toolkit/ticker.h"

#include <QBoxLayout>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace home {

namespace {

namespace mw = theme::home::messageWindow;
namespace pc = theme::home::profileCard;

QColor onSurface()
{
    return theme::rgba(theme::kAppColors.onSurface);
}

// A drop-down arrow.
class NextLineArrow final : public QWidget
{
public:
    NextLineArrow() { setFixedSize(mw::kNextIndicatorSize, mw::kNextIndicatorSize); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The arrow is drawn on a 24-unit grid and scaled to the widget: at a width of 12, u is
        // 0.5 and the tip at (12, 15) lands on (6, 7.5).
        const qreal u = width() / 24.0;
        QPainterPath path;
        path.moveTo(7 * u, 10 * u);
        path.lineTo(12 * u, 15 * u);
        path.lineTo(17 * u, 10 * u);
        path.closeSubpath();
        painter.fillPath(path, onSurface());
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The message window
// ---------------------------------------------------------------------------------------------

MessageWindow::MessageWindow(toolkit::Ticker &ticker, MessageWindowFields fields, QWidget *parent)
    : QWidget(parent),
      m_ticker(ticker),
      m_tapArea(new QWidget(this)),
      m_band(new QWidget(m_tapArea)),
      m_surface(new FramedSurface(nullptr, mw::kPadding)),
      m_speakerRow(new QWidget),
      m_speaker(new toolkit::TextLabel),
      m_list(new toolkit::ScrollView(Qt::Vertical)),
      m_lines(new QWidget),
      m_nextIndicator(new NextLineArrow),
      m_scroll(new toolkit::Animator(ticker, mw::kScrollMs, this))
{
    // m_tapArea has no layout above it and gets its geometry from resizeEvent. Inside it the band
    // sits over the framed surface, and the surface takes the remaining height, so it also takes
    // the band's space while the band is hidden.
    auto *outer = new QVBoxLayout(m_tapArea);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_band->setFixedHeight(mw::kActionBandHeight);
    m_band->installEventFilter(this);
    outer->addWidget(m_band);
    outer->addWidget(m_surface, 1);

    auto *inside = new QWidget;
    auto *column = new QVBoxLayout(inside);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *speakerLayout = new QHBoxLayout(m_speakerRow);
    speakerLayout->setContentsMargins(0, 0, 0, mw::kSpeakerBelow);
    speakerLayout->setSpacing(mw::kSpeakerGap);
    speakerLayout->addWidget(
        new ImageAssetIcon(theme::home::kChatIconAsset.toString(), mw::kSpeakerIconSize));
    m_speaker->setStyle(
        theme::textStyleAt(theme::TextRole::titleSmall, mw::kSpeakerTextSize, onSurface()));
    m_speaker->setMaxLines(1);
    speakerLayout->addWidget(m_speaker, 1);
    column->addWidget(m_speakerRow);
    auto *lineColumn = new QVBoxLayout(m_lines);
    lineColumn->setContentsMargins(0, 0, 0, 0);
    lineColumn->setSpacing(mw::kLineSpacing);
    lineColumn->addStretch(1);
    // The rows work on lineColumn, so that layout must exist first, and rebuildLines may run only
    // after this point.
    m_lineRows = std::make_unique<toolkit::KeyedRows<QWidget>>(lineColumn);
    m_list->setContent(m_lines);
    column->addWidget(m_list, 1);
    m_surface->setChild(inside);
    // The arrow belongs to the inner widget but to no layout, so it floats over the lines without
    // taking space from them; resizeEvent puts it in the corner.
    m_nextIndicator->setParent(inside);
    m_nextIndicator->setObjectName(QStringLiteral("message-next-indicator"));

    // The animator supplies plain progress and the easing is applied here. From 100 to 200 at
    // progress 0.5, OutCubic gives 0.875, so the bar goes to 187.5, rounded to 188.
    connect(m_scroll, &toolkit::Animator::valueChanged, this, [this](double value) {
        const double eased = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(value);
        m_list->verticalScrollBar()->setValue(
            int(std::lround(m_scrollFrom + (m_scrollTo - m_scrollFrom) * eased)));
    });
    // The lines are laid out after the frame that asked for the end: the range grows later,
    // and the end is followed there. A scroll of the player's own stops the following.
    QScrollBar *bar = m_list->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        // Until the first jump has happened, range changes are left alone, since the post-frame
        // callback does that jump. Afterwards a growing range starts a new glide from wherever the
        // bar stands.
        if (m_followEnd && m_positioned) {
            scrollToEnd();
        }
    });
    connect(bar, &QAbstractSlider::actionTriggered, this, [this] {
        // actionTriggered comes from user actions on the bar and not from setValue, so the steps
        // of the animation do not cancel their own following. The running glide is stopped as
        // well, or it would pull the list away from the player.
        m_followEnd = false;
        m_scroll->stop();
    });

    // The fields are stored once the widgets and the line rows exist, because both rebuild methods
    // read m_fields and write straight into those widgets.
    m_fields = std::move(fields);
    setObjectName(m_fields.key);
    rebuildHeader();
    rebuildLines();
    scheduleScrollToEnd();
}

MessageWindow::~MessageWindow() = default;

// Takes over the new fields while keeping what is still valid. A changed lineBuilder alone does
// not rebuild the lines; the lines or their keys must differ for that.
void MessageWindow::setFields(MessageWindowFields fields)
{
    // Compared before the move below, which overwrites the old fields.
    const bool linesChanged =
        fields.lines != m_fields.lines || fields.lineKeys != m_fields.lineKeys;
    // The window owns the actions it was given: one that is missing from the new list is deleted,
    // one passed again by the same pointer is kept. deleteLater allows an action's own click
    // handler to call setFields and still return into a living widget.
    for (QWidget *old : std::as_const(m_fields.actions)) {
        if (old != nullptr && !fields.actions.contains(old)) {
            old->deleteLater();
        }
    }
    m_fields = std::move(fields);
    setObjectName(m_fields.key);
    rebuildHeader();
    if (linesChanged) {
        rebuildLines();
        scheduleScrollToEnd();
    }
}

// The placeholder is not written into m_fields.lines, so rebuildLines can still recognise an empty
// log and give the placeholder a key of its own.
QStringList MessageWindow::shownLines() const
{
    return m_fields.lines.isEmpty() ? QStringList{QStringLiteral("メッセージはありません。")}
                                    : m_fields.lines;
}

// Applies everything except the lines. It runs on each setFields, so its steps must be harmless
// when repeated with unchanged values.
void MessageWindow::rebuildHeader()
{
    m_tapArea->setObjectName(m_fields.tapKey);
    m_list->setObjectName(m_fields.listKey);
    m_surface->setObjectName(QStringLiteral("message-window-surface-")
                             + m_fields.speaker.value_or(QString()));
    m_speakerRow->setVisible(m_fields.speaker.has_value());
    m_speaker->setText(m_fields.speaker.value_or(QString()));
    m_band->setVisible(!m_fields.actions.isEmpty());
    for (QWidget *action : std::as_const(m_fields.actions)) {
        // Reparenting gives the band ownership of the action and hides it as a side effect, hence
        // the explicit show. The band has no layout; placeActions sets the geometry.
        action->setParent(m_band);
        action->show();
    }
    m_nextIndicator->setVisible(m_fields.nextLineIndicator);
    // New actions need not change the band's size, in which case no resize event would arrive to
    // place them.
    placeActions();
}

// Gives every line a unique key and lets the keyed rows match old views to new lines. A line whose
// key is unchanged keeps its view, even if its text or index has changed, so a caller who wants a
// fresh view must change the key.
void MessageWindow::rebuildLines()
{
    struct Line
    {
        QString key;
        QString text;
        int index;
    };
    const QStringList lines = shownLines();
    QList<Line> keyed;
    QHash<QString, int> occurrences;
    for (int i = 0; i < lines.size(); ++i) {
        // A missing key falls back to the line's text, so lineKeys may be shorter than lines. The
        // placeholder uses a fixed key, which disappears as soon as real lines arrive.
        const QString base = m_fields.lines.isEmpty() ? QStringLiteral("<none>")
                                                      : m_fields.lineKeys.value(i, lines.at(i));
        // A key that repeats is told apart by its occurrence.
        const int occurrence = occurrences[base]++;
        // Lines "A", "B", "A" get the occurrences 0, 0 and 1, so both "A" rows stay distinct. The
        // separator keeps base and number apart: without it, base "x1" with occurrence 0 and base
        // "x" with occurrence 10 would both become "x10".
        keyed.append({base + u'\x1f' + QString::number(occurrence), lines.at(i), i});
    }
    m_lineRows->sync(
        keyed, [](const Line &line) { return line.key; },
        [this](const Line &line) -> QWidget * {
            QWidget *view =
                m_fields.lineBuilder ? m_fields.lineBuilder(line.text, line.index) : nullptr;
            // The builder may decline a single line by returning null, which then gets the plain
            // label, just as when no builder is set.
            if (view == nullptr) {
                auto *label = new toolkit::TextLabel(line.text);
                label->setStyle(
                    theme::textStyleAt(theme::TextRole::bodyMedium, mw::kTextSize, onSurface()));
                label->setMaxLines(mw::kLineMaxLines);
                view = label;
            }
            return view;
        },
        [](QWidget &, const Line &) {});
}

// Works in two passes: the first splits the actions into runs that fit the band's width, the
// second places the runs from the bottom up. It depends on the current band size and the actions'
// size hints, so it must run again when either the band or the list of actions changes.
void MessageWindow::placeActions()
{
    // Right-aligned runs, 6 px apart, 2 px between runs, the last run 4 px above the bottom.
    const int width = m_band->width();
    // Starts with one empty run, so last() is valid even without actions.
    QList<QList<QWidget *>> runs{{}};
    int used = 0;
    for (QWidget *action : std::as_const(m_fields.actions)) {
        const int w = action->sizeHint().width();
        // At a width of 200, actions of 90, 90 and 60 break after the second: 90 + 6 + 90 = 186
        // fits, 186 + 6 + 60 = 252 does not. The check for an empty run keeps an action wider than
        // the band from leaving an empty run before it.
        if (!runs.last().isEmpty() && used + mw::kActionSpacing + w > width) {
            runs.append(QList<QWidget *>());
            used = 0;
        }
        used += (runs.last().isEmpty() ? 0 : mw::kActionSpacing) + w;
        runs.last().append(action);
    }
    int bottom = m_band->height() - mw::kActionBottom;
    // Walks backwards so that the last run lands at the bottom and earlier runs stack above it.
    // The band's height is fixed and does not grow with the number of runs.
    for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
        int runHeight = 0;
        int runWidth = 0;
        for (QWidget *action : *run) {
            runHeight = std::max(runHeight, action->sizeHint().height());
            runWidth += action->sizeHint().width();
        }
        // There is one gap fewer than there are actions; the lower bound of 0 covers the empty
        // run, where the count would be -1.
        runWidth += mw::kActionSpacing * int(std::max<qsizetype>(0, run->size() - 1));
        // Continuing the example, the first run is 186 wide and starts at x = 14, its second
        // action at 110, and the single action of the last run at 140. A run wider than the band
        // gets a negative x and is cut on the left.
        int x = width - runWidth;
        for (QWidget *action : *run) {
            const QSize hint = action->sizeHint();
            // Actions of different heights share their bottom edge within a run.
            action->setGeometry(x, bottom - hint.height(), hint.width(), hint.height());
            x += hint.width() + mw::kActionSpacing;
        }
        bottom -= runHeight + mw::kActionRunSpacing;
    }
}

void MessageWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_tapArea->setGeometry(rect());
    placeActions();
    // The arrow is moved by hand to the bottom right of the inner widget and raised, as it
    // overlaps the list, which is its sibling.
    if (QWidget *inside = m_nextIndicator->parentWidget()) {
        m_nextIndicator->move(inside->width() - m_nextIndicator->width(),
                              inside->height() - m_nextIndicator->height());
        m_nextIndicator->raise();
    }
}

bool MessageWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The band's width is set by the layout of m_tapArea, possibly after resizeEvent has already
    // placed the actions with the old width. Watching the band itself catches the final size. The
    // event is passed on, not consumed.
    if (watched == m_band && event->type() == QEvent::Resize) {
        placeActions();
    }
    return QWidget::eventFilter(watched, event);
}

// Mouse events that child widgets ignore travel up to this window, which is what makes its whole
// area react. Without onTap, or for another button, the event goes to the base class.
void MessageWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_fields.onTap) {
        // The callback may call setFields, which would replace the stored function while it runs,
        // so a copy is called and no member is touched afterwards.
        const auto onTap = m_fields.onTap;
        onTap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void MessageWindow::scheduleScrollToEnd()
{
    // New lines turn following back on, even if the player had scrolled away before. The move
    // itself waits for the end of the frame, as the bar's maximum does not yet include views that
    // have not been laid out.
    m_followEnd = true;
    m_ticker.addPostFrameCallback(this, [this] { scrollToEnd(); });
}

void MessageWindow::scrollToEnd()
{
    QScrollBar *bar = m_list->verticalScrollBar();
    // While the window is hidden nothing moves and m_positioned stays false, so the first call
    // that finds it visible still jumps instead of gliding.
    if (!isVisible() || bar == nullptr) {
        return;
    }
    const int end = bar->maximum();
    if (!m_positioned) {
        bar->setValue(end);
        m_positioned = true;
        return;
    }
    // Small differences are left as they are, so no animation starts for a list that is
    // practically at its end. Starting from the current value lets a running glide change its
    // target smoothly: at 187 on the way to 200, a new end of 260 continues from 187.
    if (std::abs(bar->value() - end) > mw::kScrollTolerance) {
        m_scrollFrom = bar->value();
        m_scrollTo = end;
        m_scroll->forward(0.0);
    }
}

// ---------------------------------------------------------------------------------------------
// Meter, badge and currency
// ---------------------------------------------------------------------------------------------

CompactStatusMeter::CompactStatusMeter(const QString &label, const QString &valueText,
                                       qreal fraction, const QColor &color,
                                       const toolkit::TextStyle &textStyle, const QString &key,
                                       QWidget *parent)
    : QWidget(parent),
      m_label(label),
      m_valueText(valueText),
      m_fraction(std::clamp<qreal>(fraction, 0.0, 1.0)),
      m_color(color),
      m_style(textStyle)
{
    // The key serves as the object name, and the accessible name combines label and value because
    // the text is painted and not held in child labels. setValue has to keep that name in step.
    setObjectName(key);
    setAccessibleName(label + QLatin1Char(' ') + valueText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CompactStatusMeter::setValue(const QString &valueText, qreal fraction, const QColor &color)
{
    m_valueText = valueText;
    // Same limits as in the constructor, so paintEvent can rely on a fraction from 0 to 1: 1.2
    // becomes 1, -0.1 becomes 0.
    m_fraction = std::clamp<qreal>(fraction, 0.0, 1.0);
    m_color = color;
    setAccessibleName(m_label + QLatin1Char(' ') + valueText);
    update();
}

// Hides QWidget::font() within this class, so measuring and painting both use the style's font.
// They must stay on the same one, or the hint would not match the drawn text.
QFont CompactStatusMeter::font() const
{
    QFont f(m_style.family.isEmpty() ? theme::textFamily() : m_style.family);
    f.setWeight(m_style.weight);
    return toolkit::scaledFont(this, f, m_style.pixelSize);
}

QSize CompactStatusMeter::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // The extra 8 px leave room between label and value; paintEvent needs 4 of them before it
    // starts to shorten the label.
    const int width = int(std::ceil(metrics.horizontalAdvance(m_label + m_valueText))) + 8;
    return QSize(width, int(std::ceil(metrics.height())) + theme::home::meter::kGap
                            + theme::home::meter::kBarHeight);
}

QSize CompactStatusMeter::minimumSizeHint() const
{
    // A minimum width of 0 lets a narrow row squeeze the meter, which then shortens its label,
    // while the height for text and bar is kept.
    return QSize(0, sizeHint().height());
}

void CompactStatusMeter::paintEvent(QPaintEvent *)
{
    namespace m = theme::home::meter;
    QPainter painter(this);
    const QFont f = font();
    const QFontMetricsF metrics(f);
    painter.setFont(f);
    painter.setPen(m_style.color);
    const qreal lineHeight = metrics.height();
    const qreal valueWidth = metrics.horizontalAdvance(m_valueText);
    painter.drawText(QRectF(width() - valueWidth, 0, valueWidth + 1, lineHeight),
                     Qt::AlignRight | Qt::AlignVCenter, m_valueText);
    // The value is measured first and the label gets the rest: at a width of 100 with a value of
    // 40, the label has 56 px and ends in an ellipsis if it is longer. The bound of 0 covers a
    // value wider than the meter.
    const qreal labelWidth = std::max<qreal>(0, width() - valueWidth - 4);
    painter.drawText(QRectF(0, 0, labelWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(m_label, Qt::ElideRight, labelWidth));
    const QRectF bar(0, lineHeight + m::kGap, width(), m::kBarHeight);
    painter.fillRect(bar, theme::withOpacity(m_color, m::kTrackOpacity));
    // The filled part is painted over the faint full-width track; a fraction of 0.25 on 100 px
    // covers the left 25.
    painter.fillRect(QRectF(bar.topLeft(), QSizeF(bar.width() * m_fraction, bar.height())),
                     m_color);
}

namespace {

class BadgeDot final : public QWidget
{
public:
    BadgeDot()
    {
        setFixedSize(theme::home::badge::kSize, theme::home::badge::kSize);
        // Clicks on the corner covered by the dot go to the child below it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::rgba(theme::home::badge::kColor));
        painter.drawEllipse(QRectF(rect()));
    }
};

}  // namespace

UnreadBadge::UnreadBadge(bool flag, const QString &dotKey, QWidget *child, QWidget *parent)
    : QWidget(parent), m_child(child), m_dot(new BadgeDot), m_flag(flag)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    // The dot is parented but not added to the layout, so it does not influence the size. This
    // must come before setVisible, since a widget shown without a parent would open as a window of
    // its own.
    m_dot->setParent(this);
    m_dot->setObjectName(dotKey);
    m_dot->setVisible(flag);
    // Copied so that a surrounding layout treats the badge as it would treat the bare child. The
    // copy is made once; later changes to the child's policy are not followed.
    setSizePolicy(child->sizePolicy());
}

void UnreadBadge::setFlag(bool flag)
{
    m_flag = flag;
    m_dot->setVisible(flag);
    m_dot->raise();
}

void UnreadBadge::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps the dot flush with the top-right corner: at a width of 40, a 12 px dot sits at x = 28.
    m_dot->move(width() - m_dot->width(), 0);
    m_dot->raise();
}

// The name becomes part of the object names of the coin and the balance, so changing it changes
// how those widgets are found. Any value other than gold yields "silver".
QString currencyCoinName(CurrencyCoinType type)
{
    return type == CurrencyCoinType::gold ? QStringLiteral("gold") : QStringLiteral("silver");
}

CurrencyCoinIcon::CurrencyCoinIcon(CurrencyCoinType type, QWidget *parent)
    : QWidget(parent), m_image(new toolkit::ImageView)
{
    namespace k = theme::home::coin;
    const QString name = currencyCoinName(type);
    const QString path = (type == CurrencyCoinType::gold ? theme::home::kGoldCoinAsset
                                                         : theme::home::kSilverCoinAsset)
                             .toString();
    // Shifted 2 px down inside its row.
    setFixedSize(k::kSize, k::kSize + k::kShiftDown);
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("currency-coin-") + name);
    box->setGeometry(0, k::kShiftDown, k::kSize, k::kSize);
    m_image->setParent(box);
    m_image->setObjectName(QStringLiteral("currency-coin-image-") + name);
    m_image->setFit(toolkit::ImageView::Fit::Contain);
    m_image->setGeometry(0, 0, k::kSize, k::kSize);
    m_image->setImage(AssetImageCache::image(BuiltInAssets::filePath(path)));
    box->setAccessibleName(type == CurrencyCoinType::gold ? QStringLiteral("ゴールド")
                                                          : QStringLiteral("シルバー"));
    setAccessibleName(box->accessibleName());
}

bool CurrencyCoinIcon::hasPicture() const
{
    // An image that could not be loaded is null; the icon still keeps its fixed size.
    return !m_image->image().isNull();
}

CurrencyBalance::CurrencyBalance(CurrencyCoinType type, const QString &amountText,
                                 const toolkit::TextStyle &textStyle, QWidget *parent)
    : QWidget(parent), m_amount(new toolkit::TextLabel(amountText))
{
    setObjectName(QStringLiteral("currency-balance-") + currencyCoinName(type));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(theme::home::coin::kGap);
    row->addWidget(new CurrencyCoinIcon(type), 0, Qt::AlignVCenter);
    m_amount->setStyle(textStyle);
    m_amount->setMaxLines(1);
    row->addWidget(m_amount, 0, Qt::AlignVCenter);
    // Fixed in both directions, so a wide row does not stretch the balance and pull coin and
    // amount apart.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CurrencyBalance::setAmountText(const QString &amountText)
{
    m_amount->setText(amountText);
}

QString CurrencyBalance::amountText() const
{
    return m_amount->text();
}

// ---------------------------------------------------------------------------------------------
// The character profile card
// ---------------------------------------------------------------------------------------------

int profileCardLeftColumnWidth(int width)
{
    // A width below the gap counts as 0 available.
    const int available = std::max(0, width - pc::kColumnGap);
    // Multiplying before dividing matters in integer arithmetic: 360 * 5 / 9 is 200, while 5 / 9
    // alone would be 0. After the reduction a narrow card can come out at 0, which resizeEvent
    // takes as the sign to hide the column.
    return std::max(0, available * pc::kLeftNumerator / pc::kLeftDenominator - pc::kLeftReduction);
}

namespace {

// The outlined box around the comment field.
class OutlinedBox final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 1.0));
        // The half-pixel inset centres the 1 px pen inside the widget; on the bare rectangle half
        // of the stroke would be cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
};

toolkit::TextStyle bodySmallAt(qreal size, QFont::Weight weight = QFont::Normal)
{
    toolkit::TextStyle style = theme::textStyleAt(theme::TextRole::bodySmall, size, onSurface());
    // The given weight replaces that of the text role, so leaving the argument out means normal
    // weight.
    style.weight = weight;
    return style;
}

}  // namespace

CharacterProfileCard::CharacterProfileCard(CharacterProfileCardFields fields, QWidget *parent)
    : QWidget(parent),
      m_fields(std::move(fields)),
      m_left(new QWidget(this)),
      m_right(new QWidget(this)),
      m_identity(new CharacterIdentity(CharacterIdentity::Inputs{})),
      m_imagePadding(new QWidget),
      m_image(new CharacterImageView(m_fields.profile.characterImageId))
{
    // The constructor builds the structure and applyProfile fills it. m_image is initialised from
    // m_fields, as the argument has already been moved from; this relies on m_fields being
    // declared before it.
    setObjectName(m_fields.key);
    m_left->setObjectName(QStringLiteral("chat-character-profile-left-column"));
    m_right->setObjectName(QStringLiteral("chat-character-profile-comment-column"));

    auto *left = new QVBoxLayout(m_left);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    left->addWidget(m_identity);
    left->addSpacing(pc::kImageGap);
    m_imagePadding->setObjectName(QStringLiteral("chat-character-profile-image-padding"));
    auto *padding = new QHBoxLayout(m_imagePadding);
    padding->setContentsMargins(pc::kImageLeftPadding, 0, 0, 0);
    m_image->setObjectName(QStringLiteral("chat-character-profile-character-image"));
    m_image->setAlignment(Qt::AlignBottom | Qt::AlignHCenter);
    const int imageWidth = m_fields.ownCharacter ? pc::kOwnImageWidth : pc::kImageWidth;
    const int imageHeight = m_fields.ownCharacter ? pc::kOwnImageHeight : pc::kImageHeight;
    // These are upper limits, so the picture can shrink on a small card. They are chosen here once
    // and are not revisited by setFields.
    m_image->setMaximumSize(imageWidth, imageHeight);
    m_image->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    padding->addWidget(m_image, 0, Qt::AlignLeft | Qt::AlignTop);
    m_imagePadding->setMaximumSize(imageWidth + pc::kImageLeftPadding, imageHeight);
    left->addWidget(m_imagePadding, 1);

    auto *right = new QVBoxLayout(m_right);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    auto *heading = new toolkit::TextLabel(QStringLiteral("コメント"));
    heading->setStyle(bodySmallAt(pc::kCommentSize, QFont::Bold));
    right->addWidget(heading);
    right->addSpacing(pc::kCommentHeadingGap);
    // Decides once between field and plain label. The pointers of the other variant stay null,
    // which setFields, applyProfile and save test for; a later change of editable does not swap
    // the controls.
    if (m_fields.editable) {
        auto *box = new OutlinedBox;
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(8, 6, 8, 6);
        m_field = new QPlainTextEdit;
        m_field->setObjectName(QStringLiteral("chat-character-comment-field"));
        m_field->setPlaceholderText(QStringLiteral("コメントはありません"));
        m_field->setFrameShape(QFrame::NoFrame);
        m_field->setFont(toolkit::scaledFont(this, QFont(theme::textFamily()), pc::kCommentSize));
        QPalette palette = m_field->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, onSurface());
        m_field->setPalette(palette);
        // Set before the signal is connected, because the handler writes to m_counter, which is
        // created further down.
        m_field->setPlainText(m_fields.profile.comment);
        connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
            // Counted in code points, as the session counts the comment it sends.
            const QString text = m_field->toPlainText();
            const qsizetype length = text::codePointLength(text);
            if (length > pc::kCommentMaxLength) {
                // Setting the shortened text triggers this handler again, and that inner call
                // updates the counter; hence the return. Pasting up to 203 code points with a
                // limit of 200 ends at "200/200". An emoji outside the basic plane counts as one,
                // though it takes two QChars. The cursor is moved since replacing the text sends
                // it to the start.
                m_field->setPlainText(text::leftCodePoints(text, pc::kCommentMaxLength));
                m_field->moveCursor(QTextCursor::End);
                return;
            }
            m_counter->setText(QStringLiteral("%1/%2").arg(length).arg(pc::kCommentMaxLength));
        });
        boxLayout->addWidget(m_field, 1);
        right->addWidget(box, 1);
        m_counter = new toolkit::TextLabel(QStringLiteral("%1/%2")
                                               .arg(text::codePointLength(m_fields.profile.comment))
                                               .arg(pc::kCommentMaxLength));
        m_counter->setStyle(theme::textStyle(theme::TextRole::bodySmall,
                                             theme::rgba(theme::kAppColors.onSurfaceVariant)));
        m_counter->setAlignment(Qt::AlignRight | Qt::AlignTop);
        right->addWidget(m_counter);
        right->addSpacing(pc::kSaveGap);
        m_save = new RichImageButton(
            theme::home::kCharacterImageAsset.toString(), QStringLiteral("コメントを保存"),
            [this] { save(); }, QStringLiteral("chat-character-comment-save"));
        right->addWidget(m_save, 0, Qt::AlignRight);
    } else {
        m_commentText = new toolkit::TextLabel;
        m_commentText->setStyle(bodySmallAt(pc::kCommentSize));
        right->addWidget(m_commentText, 1, Qt::AlignTop | Qt::AlignLeft);
    }
    applyProfile();
}

void CharacterProfileCard::setFields(CharacterProfileCardFields fields)
{
    // Copied before the move, as the test below needs the old stored comment. If it was "A", the
    // player typed "AB" and "A" arrives again, "AB" stays. If "AB" arrives after a save, the field
    // already matches and the cursor is left alone. If "C" arrives, it replaces the text.
    const QString previous = m_fields.profile.comment;
    m_fields = std::move(fields);
    if (m_field != nullptr && m_fields.profile.comment != previous
        && m_field->toPlainText() != m_fields.profile.comment) {
        m_field->setPlainText(m_fields.profile.comment);
        m_field->moveCursor(QTextCursor::End);
    }
    applyProfile();
}

// Pushes the profile into the identity block, the picture and the read-only comment. The editable
// field is deliberately not written here, since this runs on every setFields and would overwrite
// an edit in progress.
void CharacterProfileCard::applyProfile()
{
    const ChatCharacterProfileModel &profile = m_fields.profile;
    CharacterIdentity::Inputs inputs;
    inputs.name = profile.name;
    inputs.title = profile.title;
    inputs.locationName = profile.currentLocationName;
    inputs.iconImageId = profile.iconImageId;
    // An empty colour falls back to a fixed one before conversion.
    inputs.iconBackground = profile.iconBackgroundColor.isEmpty()
                                ? characterIconColor(QStringLiteral("#263238"))
                                : characterIconColor(profile.iconBackgroundColor);
    inputs.iconSize = pc::kIconSize;
    inputs.iconKey = QStringLiteral("chat-character-profile-icon");
    inputs.locationKey = QStringLiteral("chat-character-profile-current-location");
    inputs.titleStyle = characterTitleTextStyle();
    inputs.titleStyle.pixelSize = pc::kTitleSize;
    inputs.nameStyle = theme::textStyleAt(theme::TextRole::titleMedium, pc::kNameSize, onSurface());
    inputs.locationStyle =
        m_fields.ownCharacter
            ? theme::textStyleAt(theme::TextRole::bodySmall, pc::kOwnLocationSize, onSurface())
            : theme::textStyle(theme::TextRole::bodySmall, onSurface());
    inputs.locationMaxLines = 1;
    inputs.locationEllipsis = true;
    m_identity->setInputs(inputs);
    if (m_image->imageId() != profile.characterImageId) {
        m_image->setImageId(profile.characterImageId);
    }
    if (m_commentText != nullptr) {
        m_commentText->setText(profile.comment.isEmpty() ? QStringLiteral("コメントはありません")
                                                         : profile.comment);
    }
}

// Hands over the text, then runs afterSave without waiting for a result, since saveComment returns
// none. Either callback may be empty.
void CharacterProfileCard::save()
{
    if (m_field == nullptr) {
        return;
    }
    const QString text = m_field->toPlainText();
    // The actions may rebuild or close what holds the card.
    const auto saveComment = m_fields.saveComment;
    const auto afterSave = m_fields.afterSave;
    // From here on nothing but local copies is used, so afterSave still runs even if saveComment
    // has replaced the fields or destroyed the card.
    if (saveComment) {
        saveComment(text);
    }
    if (afterSave) {
        afterSave();
    }
}

void CharacterProfileCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The columns are placed by hand and no layout spans them. The right one starts after the gap
    // even when the left one is hidden, and its width stops at 0 on a card narrower than the gap.
    const int leftWidth = profileCardLeftColumnWidth(width());
    m_left->setGeometry(0, 0, leftWidth, height());
    m_left->setVisible(leftWidth > 0);
    const int rightX = leftWidth + pc::kColumnGap;
    m_right->setGeometry(rightX, 0, std::max(0, width() - rightX), height());
}

}  // namespace home
