/*
 * Draws a closed field that shows one chosen entry, and runs the list that opens from it as a
 * dialog route on the navigator. openMenu builds a MenuLayer over the whole navigator and pushes
 * it; a clicked MenuItem pops the route with its index, and the push callback turns that index
 * back into a value for choose. Arrow keys on the closed field reach choose without a list. choose
 * is the one path that runs m_onChosen, while setValue only changes what is shown. m_menuOpen is
 * true from just before the push until the callback runs.
 */
#include "toolkit/drop_down.h"

#include "toolkit/navigator.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace toolkit {

namespace dd = theme::dropdown;

namespace {

// An empty family in the style falls back to the widget's own font family. The size comes from
// scaledFont, so pixelSize is a size before scaling.
QFont styledFont(const QWidget *widget, const TextStyle &style, qreal pixelSize)
{
    QFont font(style.family.isEmpty() ? widget->font().family() : style.family);
    font.setWeight(style.weight);
    return scaledFont(widget, font, pixelSize);
}

// The small triangle at the field's end, pointing down.
void paintArrow(QPainter &painter, const QRectF &box, const QColor &color)
{
    // One unit serves both directions, so the triangle keeps its shape only in a square box, which
    // is what paintEvent passes.
    const qreal u = box.width() / dd::kArrowGrid;
    QPainterPath path;
    path.moveTo(box.left() + 7 * u, box.top() + 10 * u);
    path.lineTo(box.left() + 12 * u, box.top() + 15 * u);
    path.lineTo(box.left() + 17 * u, box.top() + 10 * u);
    path.closeSubpath();
    painter.fillPath(path, color);
}

// One entry of the open list: Enter or Space chooses it, Up and Down move to its neighbours.
class MenuItem final : public QAbstractButton
{
public:
    // m_current is fixed here because the list is built anew at each opening. WA_Hover makes the
    // item repaint when the pointer enters or leaves, which the underMouse test in paintEvent
    // relies on.
    MenuItem(const QString &text, bool current, const theme::TextFieldStyle &style, QWidget *parent)
        : QAbstractButton(parent), m_current(current), m_style(style)
    {
        setText(text);
        setAccessibleName(text);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(dd::kItemHeight);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The two tints are laid over each other, so the current entry still shows hover, focus
        // and press on top of its own colour.
        if (m_current)
            painter.fillRect(rect(), theme::withOpacity(theme::kAppColors.primary, 0.18));
        if (underMouse() || hasFocus() || isDown()) {
            painter.fillRect(
                rect(), theme::withOpacity(theme::kAppColors.onSurface, isDown() ? 0.16 : 0.08));
        }
        const QFont font = styledFont(this, m_style.text, m_style.text.pixelSize);
        painter.setFont(font);
        painter.setPen(m_current ? m_style.focusedBorder : m_style.text.color);
        const QRect box = rect().adjusted(dd::kSidePadding, 0, -dd::kSidePadding, 0);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QFontMetricsF(font).elidedText(text(), Qt::ElideRight, box.width()));
    }

    // Space is left to the base class. Up and Down are accepted even at the ends of the list, so
    // the base class does not move the focus somewhere else.
    void keyPressEvent(QKeyEvent *event) override
    {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // click() pops the route that holds this item, so the event is accepted first and no
            // member is used afterwards.
            event->accept();
            click();
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
            event->accept();
            if (QWidget *next = neighbour(event->key() == Qt::Key_Down)) {
                next->setFocus(Qt::OtherFocusReason);
            }
            return;
        default:
            QAbstractButton::keyPressEvent(event);
        }
    }

private:
    QWidget *neighbour(bool down) const
    {
        // The children come in the order they were created, which is the order of the entries.
        // This holds as long as the content widget has only items as direct child widgets.
        const QList<MenuItem *> items =
            parentWidget()->findChildren<MenuItem *>(Qt::FindDirectChildrenOnly);
        const qsizetype at = items.indexOf(const_cast<MenuItem *>(this));
        // The list does not wrap: Up on item 0 gives -1, and Down on the last of three gives 3,
        // and both return null.
        const qsizetype next = at + (down ? 1 : -1);
        return next >= 0 && next < items.size() ? items.at(next) : nullptr;
    }

    bool m_current;
    theme::TextFieldStyle m_style;
};

// The route's content: as large as the navigator, clear, with the list placed by the field.
// A press beside the list closes the route without a result.
class MenuLayer final : public QWidget
{
public:
    // The anchor is the field's rectangle in the navigator's coordinates. The layer takes the
    // navigator's size once, here, and the list's place is worked out from that size.
    MenuLayer(Navigator *navigator, const QRect &anchor, const QString &key,
              const QList<DropDown::Entry> &entries, const QString &current,
              const theme::TextFieldStyle &style)
        : m_navigator(navigator), m_style(style)
    {
        setObjectName(key + u"-menu"_s);
        setFixedSize(navigator->size());
        m_list = new QWidget(this);
        // The scroll view sits in a plain holder, so that a rim of kMenuBorder stays free around
        // it for the frame that the layer paints.
        auto *scroll = new ScrollView(Qt::Vertical, m_list);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const bool isCurrent = entries.at(i).value == current;
            auto *item = new MenuItem(entries.at(i).text, isCurrent, style, content);
            item->setObjectName(key + u"-item-"_s + QString::number(i));
            // The item hands back only its index; openMenu holds the entries that the index refers
            // to.
            connect(item, &QAbstractButton::clicked, this, [this, i] {
                if (m_navigator)
                    m_navigator->pop(int(i));
            });
            column->addWidget(item);
            // The first item is taken at once and replaced when the current one is reached: with
            // entry 2 current, m_first goes from item 0 to item 2. Without a current entry it
            // stays at item 0.
            if (isCurrent || m_first == nullptr)
                m_first = item;
        }
        scroll->setContent(content);

        // Beyond kMenuMaxRows the list stops growing and the remaining entries are reached by
        // scrolling.
        const int rows = int(std::min<qsizetype>(entries.size(), dd::kMenuMaxRows));
        const int height = rows * dd::kItemHeight + 2 * dd::kMenuBorder;
        // With a canvas 600 high, a field from 500 to 539 and a gap of 4, 57 pixels remain below.
        // A list 100 high does not fit there, so it goes above at 500 - 4 - 100 = 396. The lower
        // bound of 0 keeps the top of the list on the canvas when neither side has room.
        const int below = this->height() - anchor.bottom() - dd::kMenuGap;
        const int y = below >= height ? anchor.bottom() + dd::kMenuGap
                                      : std::max(0, anchor.top() - dd::kMenuGap - height);
        m_list->setGeometry(anchor.left(), y, anchor.width(), height);
        scroll->setGeometry(dd::kMenuBorder, dd::kMenuBorder, anchor.width() - 2 * dd::kMenuBorder,
                            height - 2 * dd::kMenuBorder);
    }

    // The entry that takes the focus when the list opens: the current one, else the first.
    QWidget *firstFocus() const { return m_first; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the stroke's middle on pixel centres, which keeps a one-pixel
        // line sharp.
        const QRectF box = QRectF(m_list->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(m_style.focusedBorder, dd::kMenuBorder));
        painter.setBrush(theme::rgba(theme::kAppColors.surface));
        painter.drawRoundedRect(box, m_style.radius, m_style.radius);
    }

    // Presses that the list's own widgets ignore also arrive here, hence the test of the position
    // before closing.
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        if (!m_list->geometry().contains(event->position().toPoint()) && m_navigator)
            m_navigator->pop();
    }

private:
    QPointer<Navigator> m_navigator;
    theme::TextFieldStyle m_style;
    QWidget *m_list;
    QWidget *m_first = nullptr;
};

}  // namespace

// clicked covers the mouse and Space; Enter and Alt+Down reach openMenu through keyPressEvent.
DropDown::DropDown(const QString &label, const theme::TextFieldStyle &style, QWidget *parent)
    : QAbstractButton(parent), m_label(label), m_style(style)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(label);
    connect(this, &QAbstractButton::clicked, this, &DropDown::openMenu);
}

// The value is kept even when no new entry has it; the field then shows nothing until a matching
// entry is set.
void DropDown::setEntries(const QList<Entry> &entries)
{
    if (m_entries == entries)
        return;
    m_entries = entries;
    syncAccessibleText();
    update();
}

void DropDown::setValue(const QString &value)
{
    if (m_value == value)
        return;
    m_value = value;
    syncAccessibleText();
    update();
}

// With duplicate values the first entry's text is shown.
QString DropDown::shownText() const
{
    for (const Entry &entry : m_entries) {
        if (entry.value == m_value)
            return entry.text;
    }
    return QString();
}

void DropDown::syncAccessibleText()
{
    setAccessibleDescription(shownText());
}

// The value is set before the callback runs, so a callback that reads value() gets the new one.
// Choosing the shown value again is silent.
void DropDown::choose(const QString &value)
{
    if (value == m_value)
        return;
    setValue(value);
    if (m_onChosen)
        m_onChosen(value);
}

void DropDown::openMenu()
{
    Navigator *navigator = Navigator::of(this);
    if (navigator == nullptr || m_entries.isEmpty() || m_menuOpen || !isEnabled())
        return;
    // mapTo needs the navigator to be an ancestor of the field.
    const QRect anchor(mapTo(navigator, QPoint(0, 0)), size());
    auto *layer = new MenuLayer(navigator, anchor, objectName(), m_entries, m_value, m_style);
    // Set before the push, so that the field keeps its focused look while the focus is in the
    // list.
    m_menuOpen = true;
    update();
    // The callback keeps its own copy, so the index still means the same entry if setEntries runs
    // while the list is open.
    const QList<Entry> entries = m_entries;
    navigator->push(
        Route::dialog(layer, {.barrierColor = Qt::transparent, .barrierDismissible = true}), this,
        [this, entries](const QVariant &result) {
            // Cleared before choose, so that the m_onChosen callback finds the menu closed and may
            // open it again.
            m_menuOpen = false;
            update();
            bool ok = false;
            const int index = result.toInt(&ok);
            // A close without a choice carries no usable index and leaves the value alone.
            if (result.isValid() && ok && index >= 0 && index < entries.size())
                choose(entries.at(index).value);
        });
    if (QWidget *first = layer->firstFocus())
        first->setFocus(Qt::OtherFocusReason);
}

void DropDown::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Alt+Down has to be tested before the plain arrows, or it would step to the next entry
    // instead of opening the list.
    if (key == Qt::Key_Return || key == Qt::Key_Enter
        || (key == Qt::Key_Down && event->modifiers() & Qt::AltModifier)) {
        event->accept();
        openMenu();
        return;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && !m_entries.isEmpty()) {
        event->accept();
        // Without a matching entry, -1 makes Down choose entry 0, and Up gives -2, which is
        // clamped to 0 as well. At the last of three entries Down gives 3, clamped to 2, and
        // choose ignores the unchanged value.
        qsizetype at = -1;
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (m_entries.at(i).value == m_value)
                at = i;
        }
        const qsizetype next =
            std::clamp<qsizetype>(at + (key == Qt::Key_Down ? 1 : -1), 0, m_entries.size() - 1);
        choose(m_entries.at(next).value);
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

QFont DropDown::textFont() const
{
    return styledFont(this, m_style.text, m_style.text.pixelSize);
}

QFont DropDown::labelFont() const
{
    return styledFont(this, m_style.text, m_style.text.pixelSize * dd::kLabelScale);
}

// The box starts half a label height down, so that the label centred on its top border stays
// inside the widget: a label 15 high gives a top of 8. The height follows from the padding and the
// text font, not from the widget's actual height.
QRectF DropDown::boxRect() const
{
    const QMargins &pad = m_style.contentPadding;
    const qreal top = std::ceil(QFontMetricsF(labelFont()).height() / 2.0);
    return QRectF(0, top, width(), pad.top() + QFontMetricsF(textFont()).height() + pad.bottom());
}

QSize DropDown::sizeHint() const
{
    return {dd::kDefaultWidth, int(std::ceil(boxRect().bottom()))};
}

QSize DropDown::minimumSizeHint() const
{
    const QMargins &pad = m_style.contentPadding;
    return {pad.left() + pad.right() + dd::kArrowSize * 2, sizeHint().height()};
}

void DropDown::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    if (!isEnabled())
        painter.setOpacity(dd::kDisabledOpacity);
    const bool focused = hasFocus() || m_menuOpen;
    const qreal borderWidth = focused ? m_style.focusedBorderWidth : m_style.borderWidth;
    const QRectF box = boxRect();
    // A stroke is centred on its path, so the outline moves in by half the border width to keep
    // the whole line inside the box.
    const QRectF outline =
        box.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    if (m_style.fill.alpha() > 0) {
        QPainterPath fill;
        fill.addRoundedRect(outline, m_style.radius, m_style.radius);
        painter.fillPath(fill, m_style.fill);
    }

    // The border, with a gap for the label on it.
    const QFont label = labelFont();
    const qreal labelX = box.left() + m_style.contentPadding.left();
    const qreal notch = QFontMetricsF(label).horizontalAdvance(m_label) + 2 * dd::kNotchPadding;
    painter.save();
    QRegion clip(rect());
    // The clip cuts the label's stretch out of the top border, and toAlignedRect rounds outwards
    // so that no sliver of the line remains. It is undone by restore before the label is drawn
    // into that gap.
    clip -=
        QRectF(labelX - dd::kNotchPadding, 0, notch, box.top() + borderWidth + 1).toAlignedRect();
    painter.setClipRegion(clip);
    painter.setPen(QPen(focused ? m_style.focusedBorder : m_style.border, borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(outline, m_style.radius, m_style.radius);
    painter.restore();

    painter.setFont(label);
    painter.setPen(focused ? m_style.floatingLabelColor : m_style.labelColor);
    const qreal labelHeight = QFontMetricsF(label).height();
    painter.drawText(QRectF(labelX, box.top() - labelHeight / 2.0, notch, labelHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_label);

    const QFont font = textFont();
    painter.setFont(font);
    painter.setPen(m_style.text.color);
    // The arrow's width is kept free at the right, so long text is elided before it reaches the
    // arrow.
    const QRectF textBox = box.adjusted(m_style.contentPadding.left(), 0,
                                        -m_style.contentPadding.right() - dd::kArrowSize, 0);
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(font).elidedText(shownText(), Qt::ElideRight, textBox.width()));
    paintArrow(painter,
               QRectF(box.right() - m_style.contentPadding.right() - dd::kArrowSize,
                      box.center().y() - dd::kArrowSize / 2.0, dd::kArrowSize, dd::kArrowSize),
               m_style.text.color);
}

}  // namespace toolkit
