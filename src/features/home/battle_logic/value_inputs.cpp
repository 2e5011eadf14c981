/*
 * Draws and runs the number inputs of a condition: two steppers over a clamped range and a
 * digits-only text field. A stepper derives all it shows from one StepperState; a click reports
 * the neighbouring value but leaves the display alone until the owner answers with setValue(). The
 * CP field differs in that its text changes as the player types, and each edit that parses is
 * reported. Values set by the owner are never reported back, which keeps an owner that refreshes
 * on every report from looping.
 */
#include "features/home/battle_logic/value_inputs.h"

#include "features/home/battle_logic/battle_logic_theme.h"
#include "toolkit/button.h"
#include "toolkit/text.h"
#include "toolkit/text_field.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace home::battleLogic {

namespace ch = theme::home::battleLogic::chooser;

namespace {

// The sign alone says little to a screen reader, so the tip doubles as the accessible name.
toolkit::Button *stepButton(const QString &sign, const QString &tip, QWidget *parent)
{
    auto *button = new toolkit::Button(sign, theme::textButtonStyle(), parent);
    button->setAccessibleName(tip);
    button->setToolTip(tip);
    button->setFixedHeight(ch::kStepButtonSize);
    button->setMinimumWidth(ch::kStepButtonSize);
    return button;
}

QFont labelFont(const QWidget *widget)
{
    return toolkit::scaledFont(widget, QFont(theme::textFamily()), ch::kLabelSize);
}

}  // namespace

// For 0 to 100 in steps of 10, 35 gives 25 and 45, 95 gives 85 and 100, and 250 is shown as 100
// with only the decrease enabled. The range needs lower <= upper, which std::clamp requires, and
// bounds far enough from the qint64 limits for one step past them not to overflow.
StepperState stepperState(qint64 value, const StepperRange &range)
{
    StepperState state;
    state.shown = std::clamp(value, range.lower, range.upper);
    state.canDecrease = state.shown > range.lower;
    state.canIncrease = state.shown < range.upper;
    state.decreased = std::max(range.lower, state.shown - range.step);
    state.increased = std::min(range.upper, state.shown + range.step);
    return state;
}

std::optional<qint64> parseCpValue(const QString &text)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        const int digit = c.unicode() - u'0';
        // Tests for overflow before multiplying, since signed overflow is undefined. At
        // 922337203685477580 a further 7 still fits and gives the largest qint64, while an 8 is
        // refused.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

// ---- Steppers ----------------------------------------------------------------------------------

ValueStepper::ValueStepper(Look look, qint64 value, ValueChanged onChange, const QString &key,
                           QWidget *parent)
    : QWidget(parent), m_look(std::move(look)), m_onChange(std::move(onChange))
{
    setObjectName(key);
    setAccessibleName(m_look.label);
    m_decrease = stepButton(u"\u2212"_s, m_look.decreaseTip, this);
    m_increase = stepButton(u"+"_s, m_look.increaseTip, this);
    connect(m_decrease, &QAbstractButton::clicked, this, [this] {
        // At the lower bound `decreased` equals the shown value, so a report would change nothing.
        if (m_state.canDecrease) {
            report(m_state.decreased);
        }
    });
    connect(m_increase, &QAbstractButton::clicked, this, [this] {
        if (m_state.canIncrease) {
            report(m_state.increased);
        }
    });
    auto *row = new QHBoxLayout(this);
    // The frame's top edge runs through the middle of the label, so the buttons start half a label
    // height lower.
    const int top = QFontMetrics(labelFont(this)).height() / 2;
    row->setContentsMargins(6, top + 4, 6, 4);
    row->addWidget(m_decrease);
    row->addStretch(1);
    row->addWidget(m_increase);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Applied directly because setValue() skips a state equal to the current one, which for a
    // range of 0 to 0 would be the default state.
    m_state = stepperState(value, m_look.range);
    applyState();
}

void ValueStepper::setValue(qint64 value)
{
    const StepperState state = stepperState(value, m_look.range);
    // Compares what is shown, not the raw value: going from 100 to 120 in a percent stepper
    // repaints nothing. The owner still holds 120 until a click on minus reports 90.
    if (state == m_state) {
        return;
    }
    m_state = state;
    applyState();
}

void ValueStepper::applyState()
{
    m_decrease->setEnabled(m_state.canDecrease);
    m_increase->setEnabled(m_state.canIncrease);
    // The number is painted rather than held by a child widget, so assistive tools get it from
    // here.
    setAccessibleDescription(shownText());
    update();
}

QString ValueStepper::shownText() const
{
    return QString::number(m_state.shown) + m_look.suffix;
}

void ValueStepper::report(qint64 value)
{
    if (m_onChange) {
        m_onChange(value);
    }
}

QSize ValueStepper::sizeHint() const
{
    const int top = QFontMetrics(labelFont(this)).height() / 2;
    // The 8 is the sum of the 4 px margins above and below the buttons; change it together with
    // the constructor's margins.
    return {200, std::max(ch::kHeight, ch::kStepButtonSize + top + 8)};
}

void ValueStepper::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const theme::ColorScheme &colors = theme::kAppColors;
    const QFont label = labelFont(this);
    const QFontMetricsF labelMetrics(label);
    const qreal top = labelMetrics.height() / 2;
    // The half-pixel inset centres the 1 px pen on whole pixels and keeps the line inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, top + 0.5, -0.5, -0.5);
    // The label stands on the top border, which gives way under it.
    const QRectF labelBox(ch::kSidePadding - 4, 0, labelMetrics.horizontalAdvance(m_look.label) + 8,
                          labelMetrics.height());
    // Cuts the label's box out of the border. Clipping must end before the label is drawn, or the
    // label would be cut away too.
    painter.setClipRegion(QRegion(rect()).subtracted(QRegion(labelBox.toAlignedRect())));
    painter.setPen(QPen(theme::rgba(colors.outline), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, ch::kRadius, ch::kRadius);
    painter.setClipping(false);
    painter.setFont(label);
    painter.setPen(theme::rgba(colors.onSurfaceVariant));
    painter.drawText(labelBox, Qt::AlignCenter, m_look.label);

    QFont value = toolkit::scaledFont(this, QFont(theme::textFamily()), ch::kTextSize);
    painter.setFont(value);
    painter.setPen(theme::rgba(colors.onSurface));
    // Spans the gap between the buttons as laid out, so the number is centred there.
    const QRectF valueBox(m_decrease->geometry().right(), box.top(),
                          m_increase->geometry().left() - m_decrease->geometry().right(),
                          box.height());
    painter.drawText(valueBox, Qt::AlignCenter, shownText());
}

// Values off the tens keep their offset until a bound stops them: 95 goes up to 100, then down to
// 90. The tips name the step, so both change together.
PercentStepper::PercentStepper(qint64 value, ValueChanged onChange, const QString &key,
                               QWidget *parent)
    : ValueStepper({.label = u"条件値"_s,
                    .range = {.lower = 0, .upper = 100, .step = 10},
                    .suffix = u"%"_s,
                    .decreaseTip = u"10%減らす"_s,
                    .increaseTip = u"10%増やす"_s},
                   value, std::move(onChange), key, parent)
{
}

ItemCountStepper::ItemCountStepper(qint64 value, ValueChanged onChange, const QString &key,
                                   QWidget *parent)
    : ValueStepper({.label = u"条件値（個数）"_s,
                    .range = {.lower = 0, .upper = 9999, .step = 1},
                    .suffix = QString(),
                    .decreaseTip = u"1個減らす"_s,
                    .increaseTip = u"1個増やす"_s},
                   value, std::move(onChange), key, parent)
{
}

// ---- The CP field ------------------------------------------------------------------------------

CPValueInput::CPValueInput(qint64 value, ValueChanged onChange, const QString &key, QWidget *parent)
    : QWidget(parent), m_value(value), m_onChange(std::move(onChange))
{
    setObjectName(key);
    m_field = new toolkit::TextField(theme::textFieldStyle(), this);
    m_field->setLabel(u"条件値（CP）"_s);
    m_field->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    // The input hint above only advises on-screen keyboards; this filter limits the characters.
    // Empty or too large numbers remain for parseCpValue().
    m_field->setTextFilter({.allow = [](char32_t c) { return c >= U'0' && c <= U'9'; }});
    m_field->setText(QString::number(value));
    m_field->lineEdit()->setAccessibleName(u"条件値（CP）"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_field);
    setFocusProxy(m_field);
    // Connected after the first setText(), so the starting value is not reported. Clearing the
    // field reports nothing, and the owner keeps its last number.
    connect(m_field, &toolkit::TextField::textChanged, this, [this](const QString &text) {
        if (m_writing) {
            return;
        }
        const std::optional<qint64> parsed = parseCpValue(text);
        if (parsed && m_onChange) {
            m_onChange(*parsed);
        }
    });
}

// m_value is the last value passed in, not the typed one. After typing "0120" the owner's
// setValue(120) finds the text already parses to 120 and leaves it; setValue(500) rewrites it.
// Passing the same value again returns early, so a field the player has just cleared is not
// refilled.
void CPValueInput::setValue(qint64 value)
{
    if (value == m_value) {
        return;
    }
    m_value = value;
    if (parseCpValue(m_field->text()) == value) {
        return;
    }
    // The flag makes the textChanged handler ignore this write, which would otherwise be reported
    // as the player's edit.
    m_writing = true;
    m_field->setText(QString::number(value));
    m_writing = false;
}

}  // namespace home::battleLogic
