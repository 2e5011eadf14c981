/*
 * Draws a labelled choice field and, when it is pressed, shows its entries as a list on the
 * navigator it sits in. OnboardingDropDown::openMenu() measures the field in the navigator's
 * coordinates and pushes a MenuLayer, which places a scrolling column of MenuItem rows below or
 * above it. A row pops the route with its index, a press beside the list pops it without a result,
 * and the route's callback turns an index into a value for the handler given to setOnChosen(). The
 * field does not change its own value on a choice; it shows the new entry once setValue() is
 * called.
 */
#include "app/onboarding_drop_down.h"

#include "app/onboarding_theme.h"
#include "toolkit/navigator.h"
#include "toolkit/scroll_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace app {

namespace ob = theme::onboarding;
namespace dd = theme::onboarding::dropdown;

namespace {

// QFont takes whole pixels, so the size is rounded. The style's colour is not part of the font;
// callers set it on the pen.
QFont fontOf(const toolkit::TextStyle &style)
{
    QFont font(style.family);
    font.setPixelSize(qRound(style.pixelSize));
    font.setWeight(style.weight);
    return font;
}

toolkit::TextStyle valueStyle()
{
    toolkit::TextStyle style = ob::textStyle(theme::TextRole::bodyLarge);
    style.pixelSize = dd::kTextSize;
    style.color = theme::rgba(ob::kOnSurface);
    return style;
}

void paintArrow(QPainter &painter, const QRectF &box, const QColor &color)
{
    // The arrow lies on a 24-unit grid: in a box 24 pixels wide u is 1 and the triangle runs
    // (7,10), (12,15), (17,10).
    const qreal u = box.width() / 24.0;
    QPainterPath path;
    path.moveTo(box.left() + 7 * u, box.top() + 10 * u);
    path.lineTo(box.left() + 12 * u, box.top() + 15 * u);
    path.lineTo(box.left() + 17 * u, box.top() + 10 * u);
    path.closeSubpath();
    painter.fillPath(path, color);
}

// One entry of the open list.
class MenuItem final : public QAbstractButton
{
public:
    MenuItem(const QString &text, bool current, QWidget *parent)
        : QAbstractButton(parent), m_current(current)
    {
        setText(text);
        setAccessibleName(text);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(dd::kItemHeight);
        // Makes Qt repaint the row when the pointer enters or leaves, which paintEvent() needs
        // because it reads underMouse().
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_current)
            painter.fillRect(rect(), theme::withOpacity(ob::kPrimary, 0.18));
        if (underMouse() || hasFocus() || isDown())
            painter.fillRect(rect(), theme::withOpacity(ob::kOnSurface, isDown() ? 0.16 : 0.08));
        const toolkit::TextStyle style = valueStyle();
        painter.setFont(fontOf(style));
        painter.setPen(m_current ? theme::rgba(ob::kPrimary) : style.color);
        painter.drawText(rect().adjusted(dd::kSidePadding, 0, -dd::kSidePadding, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }

private:
    bool m_current;
};

// The route's content: as large as the navigator, clear, with the list placed by the field.
// A press beside the list closes the route without a result.
class MenuLayer final : public QWidget
{
public:
    MenuLayer(toolkit::Navigator *navigator, const QRect &anchor,
              const QList<OnboardingDropDown::Entry> &entries, const QString &current)
        : m_navigator(navigator)
    {
        setObjectName(u"onboarding-drop-down-menu"_s);
        setFixedSize(navigator->size());
        m_list = new QWidget(this);
        m_list->setObjectName(u"onboarding-drop-down-list"_s);
        auto *scroll = new toolkit::ScrollView(Qt::Vertical, m_list);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            auto *item = new MenuItem(entries.at(i).text, entries.at(i).value == current, content);
            item->setObjectName(u"onboarding-drop-down-item-"_s + QString::number(i));
            connect(item, &QAbstractButton::clicked, this, [this, i] {
                if (m_navigator)
                    m_navigator->pop(int(i));
            });
            column->addWidget(item);
        }
        scroll->setContent(content);
        // The layer's paintEvent() draws the list's box behind the rows; a background filled here
        // would cover it.
        content->setAutoFillBackground(false);

        // Beyond kMenuMaxRows the list scrolls. Eight entries give 6 rows, so 6 * 52 + 2 = 314
        // pixels, the 2 being the border lines at top and bottom.
        const int rows = int(std::min<qsizetype>(entries.size(), dd::kMenuMaxRows));
        const int height = rows * dd::kItemHeight + 2;
        // In a navigator 720 high, a field at y 100 and 64 high has its bottom at 163, which
        // leaves 553 below, so a list of 314 opens at 167. A field at y 600 leaves 53, so the list
        // goes above it, to 600 - 4 - 314 = 282.
        const int below = this->height() - anchor.bottom() - dd::kMenuGap;
        const int y = below >= height ? anchor.bottom() + dd::kMenuGap
                                      : std::max(0, anchor.top() - dd::kMenuGap - height);
        m_list->setGeometry(anchor.left(), y, anchor.width(), height);
        scroll->setGeometry(1, 1, anchor.width() - 2, height - 2);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(m_list->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(theme::rgba(ob::kPrimary), 1.0));
        painter.setBrush(theme::rgba(ob::kFieldFill));
        painter.drawRoundedRect(box, ob::kFieldRadius, ob::kFieldRadius);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // Accepting keeps the press from travelling on to parent widgets, also when it lands on
        // the list's border.
        event->accept();
        if (!m_list->geometry().contains(event->position().toPoint()) && m_navigator)
            m_navigator->pop();
    }

private:
    QPointer<toolkit::Navigator> m_navigator;
    QWidget *m_list;
};

}  // namespace

OnboardingDropDown::OnboardingDropDown(const QString &label, QWidget *parent)
    : QAbstractButton(parent), m_label(label)
{
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(dd::kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(label);
    connect(this, &QAbstractButton::clicked, this, &OnboardingDropDown::openMenu);
}

// The value is kept even when no new entry has it; the field then shows nothing. A list that is
// already open keeps the entries it was opened with.
void OnboardingDropDown::setEntries(const QList<Entry> &entries)
{
    m_entries = entries;
    syncAccessibleText();
    update();
}

// Does not run the onChosen handler, so a handler may call this without being called again.
void OnboardingDropDown::setValue(const QString &value)
{
    if (m_value == value)
        return;
    m_value = value;
    syncAccessibleText();
    update();
}

// When several entries share a value, the first one gives the text.
QString OnboardingDropDown::shownText() const
{
    for (const Entry &entry : m_entries) {
        if (entry.value == m_value)
            return entry.text;
    }
    return QString();
}

void OnboardingDropDown::setOnChosen(std::function<void(const QString &)> onChosen)
{
    m_onChosen = std::move(onChosen);
}

void OnboardingDropDown::syncAccessibleText()
{
    setAccessibleDescription(shownText());
}

void OnboardingDropDown::openMenu()
{
    toolkit::Navigator *navigator = toolkit::Navigator::of(this);
    if (navigator == nullptr || m_entries.isEmpty() || m_menuOpen || !isEnabled())
        return;
    // mapTo() needs the navigator to be an ancestor of the field. The rectangle is fixed here, so
    // an open list does not follow a field that moves.
    const QRect anchor(mapTo(navigator, QPoint(0, 0)), size());
    auto *layer = new MenuLayer(navigator, anchor, m_entries, m_value);
    m_menuOpen = true;
    update();
    // The result is an index into the list as it was opened. The copy keeps that index meaningful
    // if setEntries() runs before the route closes.
    const QList<Entry> entries = m_entries;
    navigator->push(toolkit::Route::dialog(
                        layer, {.barrierColor = Qt::transparent, .barrierDismissible = true}),
                    this, [this, entries](const QVariant &result) {
                        m_menuOpen = false;
                        update();
                        bool ok = false;
                        const int index = result.toInt(&ok);
                        // A press outside pops without a value, which arrives as an invalid
                        // QVariant and leaves everything unchanged.
                        if (!result.isValid() || !ok || index < 0 || index >= entries.size())
                            return;
                        if (m_onChosen)
                            m_onChosen(entries.at(index).value);
                    });
}

QSize OnboardingDropDown::sizeHint() const
{
    return {240, dd::kHeight};
}

void OnboardingDropDown::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An open list may take the keyboard focus away, so m_menuOpen keeps the focused look until
    // the route closes.
    const bool focused = hasFocus() || m_menuOpen;
    const qreal borderWidth = focused ? 2.0 : 1.0;
    const QColor border = !isEnabled() ? theme::withOpacity(ob::kFieldBorder, 0.45)
                          : focused    ? theme::rgba(ob::kPrimary)
                                       : theme::rgba(ob::kFieldBorder);

    // The label sits on the top border, so the box starts half a label line down.
    toolkit::TextStyle labelStyle = ob::textStyle(theme::TextRole::bodySmall);
    labelStyle.pixelSize = dd::kLabelSize;
    const QFont labelFont = fontOf(labelStyle);
    const QFontMetricsF labelMetrics(labelFont);
    const qreal top = labelMetrics.height() / 2;
    const QRectF box =
        QRectF(0, top, width(), height() - top)
            .adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    painter.setPen(QPen(border, borderWidth));
    painter.setBrush(theme::rgba(ob::kFieldFill));
    painter.drawRoundedRect(box, ob::kFieldRadius, ob::kFieldRadius);

    const qreal labelWidth = labelMetrics.horizontalAdvance(m_label);
    // Four pixels of room on each side of the label: one 100 wide gets a box from x 8 to 116, and
    // its text starts at kSidePadding.
    const QRectF labelBox(dd::kSidePadding - 4, 0, labelWidth + 8, labelMetrics.height());
    // The border gives way under the label.
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::rgba(ob::kFieldFill));
    painter.drawRect(QRectF(labelBox.left(), top - borderWidth, labelBox.width(), borderWidth * 2));
    painter.setFont(labelFont);
    painter.setPen(focused ? theme::rgba(ob::kPrimary) : theme::rgba(ob::kFieldLabel));
    painter.drawText(labelBox, Qt::AlignCenter, m_label);

    const toolkit::TextStyle style = valueStyle();
    const QFont font = fontOf(style);
    painter.setFont(font);
    painter.setPen(isEnabled() ? style.color : theme::withOpacity(ob::kOnSurface, 0.38));
    // The text ends where the arrow's box begins, 12 + 24 = 36 pixels before the right edge of the
    // field's box.
    const QRectF textBox = box.adjusted(dd::kSidePadding, 0, -dd::kSidePadding - dd::kArrowSize, 0);
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(font).elidedText(shownText(), Qt::ElideRight, textBox.width()));
    paintArrow(
        painter,
        QRectF(box.right() - dd::kSidePadding - dd::kArrowSize,
               box.center().y() - dd::kArrowSize / 2.0, dd::kArrowSize, dd::kArrowSize),
        isEnabled() ? theme::rgba(ob::kOnSurface) : theme::withOpacity(ob::kOnSurface, 0.38));
}

}  // namespace app
