/*
 * Draws an outlined field with its label on the border and the shown value inside, and lets the
 * user pick another value from a list laid over the navigator. A click runs openMenu, which pushes
 * a ChooserMenu route; a clicked entry pops the route with its index, and choose turns that index
 * into a value for the handler. The chooser does not change its own choice after a pick: the new
 * value appears once setChoice is called. m_menuOpen spans the time from push to result, blocks a
 * second menu and keeps the focused look.
 */
#include "features/home/battle_logic/rule_chooser.h"

#include "features/home/battle_logic/battle_logic_theme.h"
#include "toolkit/navigator.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace home::battleLogic {

namespace ch = theme::home::battleLogic::chooser;

namespace {

const theme::ColorScheme &colors()
{
    return theme::kAppColors;
}

QFont entryFont(const QWidget *widget)
{
    return toolkit::scaledFont(widget, QFont(theme::textFamily()), ch::kTextSize);
}

// One entry of the open list.
class ChooserEntry final : public QAbstractButton
{
public:
    ChooserEntry(const QString &label, bool shown, QWidget *parent)
        : QAbstractButton(parent), m_shown(shown)
    {
        // The text is stored on the button because paintEvent reads it back through text(); the
        // same string names the entry for assistive tools.
        setText(label);
        setAccessibleName(label);
        setFocusPolicy(Qt::StrongFocus);
        // The fixed height matters to ChooserMenu, which computes the list's height as rows times
        // this value.
        setFixedHeight(ch::kItemHeight);
        // Makes Qt repaint the entry when the pointer enters or leaves, which the underMouse()
        // test in paintEvent depends on.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (m_shown) {
            painter.fillRect(rect(), theme::withOpacity(colors().primary, 0.18));
        }
        // The state tint goes over the tint of the shown entry, so both can be seen together. A
        // press gives the stronger 0.16, hover or focus 0.08.
        if (underMouse() || hasFocus() || isDown()) {
            painter.fillRect(rect(),
                             theme::withOpacity(colors().onSurface, isDown() ? 0.16 : 0.08));
        }
        const QFont font = entryFont(this);
        painter.setFont(font);
        painter.setPen(theme::rgba(m_shown ? colors().primary : colors().onSurface));
        const QRect box = rect().adjusted(ch::kSidePadding, 0, -ch::kSidePadding, 0);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QFontMetrics(font).elidedText(text(), Qt::ElideRight, box.width()));
    }

private:
    bool m_shown;
};

// The open list's route: as large as the navigator and clear, the list beside the box. A
// press off the list pops the route without a result; an entry pops it with its index.
class ChooserMenu final : public QWidget
{
public:
    ChooserMenu(toolkit::Navigator *navigator, const QRect &anchor, const Choice &choice)
        : m_navigator(navigator)
    {
        setObjectName(u"battle-logic-chooser-menu"_s);
        // This has to come before the geometry below, which reads width() and height() as the
        // navigator's size.
        setFixedSize(navigator->size());
        m_list = new QWidget(this);
        m_list->setObjectName(u"battle-logic-chooser-list"_s);
        auto *scroll = new toolkit::ScrollView(Qt::Vertical, m_list);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (int i = 0; i < choice.entries.size(); ++i) {
            const ChoiceEntry &entry = choice.entries.at(i);
            // The mark goes by value, not by position, so entries with equal values are all
            // marked.
            auto *item = new ChooserEntry(entry.label, entry.value == choice.shown, content);
            item->setObjectName(u"battle-logic-chooser-item-"_s + QString::number(i));
            // The index is captured by value, one per entry, and becomes the route's result. The
            // navigator is held in a QPointer, so a click after its destruction does nothing.
            connect(item, &QAbstractButton::clicked, this, [this, i] {
                if (m_navigator) {
                    m_navigator->pop(i);
                }
            });
            column->addWidget(item);
        }
        scroll->setContent(content);

        const int rows = int(std::min<qsizetype>(choice.entries.size(), ch::kMenuMaxRows));
        // The extra 2 leaves one pixel at the top and one at the bottom for the outline; the
        // scroll view is inset by the same pixel at the end.
        const int listHeight = rows * ch::kItemHeight + 2;
        const int below = height() - anchor.bottom() - ch::kMenuGap;
        // The list goes below the box if it fits, else above, and never starts over the top edge.
        // With a height of 600, an anchor bottom of 500, a gap of 4 and five rows of 48, 96 pixels
        // remain for a list of 242, so it opens above.
        const int y = below >= listHeight ? anchor.bottom() + ch::kMenuGap
                                          : std::max(0, anchor.top() - ch::kMenuGap - listHeight);
        // As wide as the box, or as its longest entry, within the canvas.
        const QFontMetrics metrics(entryFont(this));
        int widest = 0;
        for (const ChoiceEntry &entry : choice.entries) {
            widest = std::max(widest, metrics.horizontalAdvance(entry.label));
        }
        const int listWidth = std::min(
            width(), std::max(anchor.width(), widest + 2 * ch::kSidePadding
                                                  + 2 * int(theme::scroll::kThickness) + 16));
        // listWidth is at most width(), so the upper bound is not negative, as std::clamp
        // requires. A box near the right edge gets its list shifted left.
        const int x = std::clamp(anchor.left(), 0, width() - listWidth);
        m_list->setGeometry(x, y, listWidth, listHeight);
        scroll->setGeometry(1, 1, listWidth - 2, listHeight - 2);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme::rgba(colors().primary), 1.0));
        painter.setBrush(theme::rgba(colors().surface));
        // The outline and background are painted here, behind m_list. The half-pixel inset centres
        // the one-pixel pen on whole pixels.
        painter.drawRoundedRect(QRectF(m_list->geometry()).adjusted(0.5, 0.5, -0.5, -0.5),
                                ch::kRadius, ch::kRadius);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // Accepting first keeps the press from passing on to a parent widget, also when it lands
        // inside the list where no child took it.
        event->accept();
        if (!m_list->geometry().contains(event->position().toPoint()) && m_navigator) {
            m_navigator->pop();
        }
    }

private:
    QPointer<toolkit::Navigator> m_navigator;
    QWidget *m_list;
};

}  // namespace

RuleChooser::RuleChooser(const QString &label, Choice choice, Chosen onChosen, const QString &key,
                         QWidget *parent)
    : QAbstractButton(parent),
      m_label(label),
      m_choice(std::move(choice)),
      m_onChosen(std::move(onChosen))
{
    setObjectName(key);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Reads m_label and m_choice, so it must follow their initialisation.
    syncAccessibility();
    connect(this, &QAbstractButton::clicked, this, &RuleChooser::openMenu);
}

// Does not call the handler, so an owner can set the choice from inside it without starting a
// loop. Both the entries and the shown value are compared, so a changed list alone also repaints.
void RuleChooser::setChoice(const Choice &choice)
{
    if (choice == m_choice) {
        return;
    }
    m_choice = choice;
    syncAccessibility();
    update();
}

void RuleChooser::setLabel(const QString &label)
{
    if (label == m_label) {
        return;
    }
    m_label = label;
    // No new layout is requested, since sizeHint depends on the fonts and not on the label's text.
    syncAccessibility();
    update();
}

// Empty when no entry has the shown value; the field is then drawn without text.
QString RuleChooser::shownLabel() const
{
    return labelOf(m_choice.entries, m_choice.shown);
}

void RuleChooser::syncAccessibility()
{
    setAccessibleName(m_label);
    setAccessibleDescription(shownLabel());
}

void RuleChooser::openMenu()
{
    toolkit::Navigator *navigator = toolkit::Navigator::of(this);
    if (navigator == nullptr || m_choice.entries.isEmpty() || m_menuOpen || !isEnabled()) {
        return;
    }
    // The box in the navigator's coordinates, which ChooserMenu also uses because it takes the
    // navigator's size.
    const QRect anchor(mapTo(navigator, QPoint(0, 0)), size());
    m_menuOpen = true;
    update();
    navigator->push(
        toolkit::Route::dialog(new ChooserMenu(navigator, anchor, m_choice),
                               {.barrierColor = Qt::transparent, .barrierDismissible = true}),
        this, [this](const QVariant &result) {
            // The flag is cleared before choose, because the handler may rebuild the editor around
            // this chooser; nothing after that call touches a member.
            m_menuOpen = false;
            update();
            bool ok = false;
            const int index = result.toInt(&ok);
            // A dismissed menu has no result, and toInt() then returns 0 with ok false. Without
            // this test a press off the list would pick the first entry.
            if (result.isValid() && ok) {
                choose(index);
            }
        });
}

void RuleChooser::choose(int index)
{
    // The index is checked against the entries held now, since the list may have changed since the
    // menu was built. A missing handler makes a pick do nothing.
    if (index < 0 || index >= m_choice.entries.size() || !m_onChosen) {
        return;
    }
    // The handler may rebuild the editor around this chooser: it gets its own copy.
    const Chosen onChosen = m_onChosen;
    onChosen(m_choice.entries.at(index).value);
}

QSize RuleChooser::sizeHint() const
{
    const QFontMetrics label(toolkit::scaledFont(this, QFont(theme::textFamily()), ch::kLabelSize));
    // Half of the label's height stands above the box, then come one line of text and the padding.
    // Larger scaled fonts raise the height above kHeight.
    return {200, std::max(ch::kHeight, label.height() / 2 + QFontMetrics(entryFont(this)).height()
                                           + 2 * ch::kSidePadding)};
}

QSize RuleChooser::minimumSizeHint() const
{
    // The width may shrink to 80, where the value is elided, but the height stays that of the hint
    // so the text is not cut.
    return {80, sizeHint().height()};
}

void RuleChooser::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = hasFocus() || m_menuOpen;
    const qreal stroke = focused ? 2.0 : 1.0;
    const QColor border = !isEnabled() ? colors().disabled()
                          : focused    ? theme::rgba(colors().primary)
                                       : theme::rgba(colors().outline);
    const QFont labelFont = toolkit::scaledFont(this, QFont(theme::textFamily()), ch::kLabelSize);
    const QFontMetricsF labelMetrics(labelFont);
    const qreal top = labelMetrics.height() / 2;
    // The box starts half a label height down, which puts its top border through the middle of the
    // label. The inset by half the stroke keeps the whole line inside the widget.
    const QRectF box =
        QRectF(rect()).adjusted(stroke / 2, top + stroke / 2, -stroke / 2, -stroke / 2);
    // The label stands on the top border, which gives way under it.
    const QRectF labelBox(ch::kSidePadding - 4, 0, labelMetrics.horizontalAdvance(m_label) + 8,
                          labelMetrics.height());
    // The label's area, 4 pixels wider than the text on each side, is cut out of the clip so that
    // neither border nor fill runs behind it.
    painter.setClipRegion(QRegion(rect()).subtracted(QRegion(labelBox.toAlignedRect())));
    painter.setPen(QPen(border, stroke));
    painter.setBrush(theme::withOpacity(colors().surface, 0.6));
    painter.drawRoundedRect(box, ch::kRadius, ch::kRadius);
    // Clipping must end before the label is drawn, since its own area is what the clip leaves out.
    painter.setClipping(false);
    painter.setFont(labelFont);
    painter.setPen(focused ? theme::rgba(colors().primary)
                           : theme::rgba(colors().onSurfaceVariant));
    painter.drawText(labelBox, Qt::AlignCenter, m_label);

    const QColor text = isEnabled() ? theme::rgba(colors().onSurface) : colors().disabled();
    const QFont font = entryFont(this);
    painter.setFont(font);
    painter.setPen(text);
    // The right side gives up the arrow's width as well as the padding, so a long value is elided
    // before it reaches the arrow.
    const QRectF textBox = box.adjusted(ch::kSidePadding, 0, -ch::kSidePadding - ch::kArrowSize, 0);
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(font).elidedText(shownLabel(), Qt::ElideRight, textBox.width()));
    // The arrow at the right end.
    const qreal u = ch::kArrowSize / 24.0;
    const QPointF origin(box.right() - ch::kSidePadding / 2.0 - ch::kArrowSize,
                         box.center().y() - ch::kArrowSize / 2.0);
    // The points lie on a grid of 24 units scaled by u: at an arrow size of 24 the triangle runs
    // from (7, 10) to (12, 15) to (17, 10), at 12 each number is halved.
    QPainterPath arrow;
    arrow.moveTo(origin + QPointF(7 * u, 10 * u));
    arrow.lineTo(origin + QPointF(12 * u, 15 * u));
    arrow.lineTo(origin + QPointF(17 * u, 10 * u));
    arrow.closeSubpath();
    painter.fillPath(arrow, text);
}

}  // namespace home::battleLogic
