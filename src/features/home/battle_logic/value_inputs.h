#pragma once

// The inputs of the number a battle-logic condition compares against: a CP percentage
// (PercentStepper), a number of held items (ItemCountStepper) and an absolute CP value
// (CPValueInput). None keeps the value: the owner passes it in with setValue() and stores
// what the input reports through its on-change action.

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace toolkit {
class TextField;
}

namespace home::battleLogic {

using ValueChanged = std::function<void(qint64)>;

// The range and step of a stepper.
struct StepperRange
{
    qint64 lower = 0;
    qint64 upper = 0;
    qint64 step = 1;
};

// What a stepper shows for a value: the value clamped to the range, whether each button is
// enabled, and the value each button reports (kept within the range).
struct StepperState
{
    qint64 shown = 0;
    bool canDecrease = false;
    bool canIncrease = false;
    qint64 decreased = 0;
    qint64 increased = 0;

    friend bool operator==(const StepperState &, const StepperState &) = default;
};
StepperState stepperState(qint64 value, const StepperRange &range);

// The integer a CP field's text holds: none for an empty text, anything but decimal digits,
// or a number past the signed 64-bit range.
std::optional<qint64> parseCpValue(const QString &text);

// A row in an outlined, labelled frame: minus, the value, plus.
class ValueStepper : public QWidget
{
    Q_OBJECT

public:
    struct Look
    {
        QString label;
        StepperRange range;
        // After the value ("%" for percentages).
        QString suffix;
        QString decreaseTip;
        QString increaseTip;
    };

    ValueStepper(Look look, qint64 value, ValueChanged onChange, const QString &key = QString(),
                 QWidget *parent = nullptr);

    void setValue(qint64 value);
    void setOnChange(ValueChanged onChange) { m_onChange = std::move(onChange); }
    const StepperState &state() const { return m_state; }
    QString shownText() const;
    QAbstractButton *decreaseButton() const { return m_decrease; }
    QAbstractButton *increaseButton() const { return m_increase; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyState();
    void report(qint64 value);

    Look m_look;
    StepperState m_state;
    ValueChanged m_onChange;
    QAbstractButton *m_decrease;
    QAbstractButton *m_increase;
};

// "条件値": 0 to 100 in steps of 10, shown with "%".
class PercentStepper : public ValueStepper
{
    Q_OBJECT

public:
    PercentStepper(qint64 value, ValueChanged onChange, const QString &key = QString(),
                   QWidget *parent = nullptr);
};

// "条件値（個数）": 0 to 9999 in steps of 1.
class ItemCountStepper : public ValueStepper
{
    Q_OBJECT

public:
    ItemCountStepper(qint64 value, ValueChanged onChange, const QString &key = QString(),
                     QWidget *parent = nullptr);
};

// "条件値（CP）": a one-line field of decimal digits. Each edit that parses is reported; a
// value passed in replaces the text (caret at its end) only when the text holds another
// number, so the player's own typing (leading zeros included) stays as typed.
class CPValueInput : public QWidget
{
    Q_OBJECT

public:
    CPValueInput(qint64 value, ValueChanged onChange, const QString &key = QString(),
                 QWidget *parent = nullptr);

    void setValue(qint64 value);
    void setOnChange(ValueChanged onChange) { m_onChange = std::move(onChange); }
    toolkit::TextField *field() const { return m_field; }

private:
    toolkit::TextField *m_field;
    qint64 m_value;
    ValueChanged m_onChange;
    bool m_writing = false;
};

}  // namespace home::battleLogic
