#pragma once

// The number editor that sets a value digit by digit: one column per decimal digit, a plus
// button above it and a minus button below it. It holds no value of its own: the owner passes
// the value and the bounds and receives a new value through the change action. Used by the
// bank's silver transfer and the bazaar listing.

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace toolkit {
class Button;
class TextLabel;
}  // namespace toolkit

namespace home {

// The value in decimal, padded at the left with "0" to `digitCount` (a longer value whole).
QString digitEditorText(qint64 value, int digitCount);

// The value after pressing plus (`up`) or minus on the digit at `position` (0 at the left) of
// `digitCount` digits: the value moved by 10^(digitCount - 1 - position), clamped to
// minimum..maximum; none when that leaves the value as it is.
std::optional<qint64> digitEditorStep(qint64 value, int position, int digitCount, qint64 minimum,
                                      qint64 maximum, bool up);

// A small image button drawing a plus or a minus; `label` is its accessible name and tooltip.
toolkit::Button *stepGlyphButton(const QString &label, bool plus);

struct DigitEditorFields
{
    // The keys: prefix + "-digit-plus-" / "-digit-minus-" + field name + "-" + position.
    QString keyPrefix;
    QString fieldName;
    qint64 value = 0;
    int digitCount = 1;
    qint64 minimum = 0;
    qint64 maximum = 0;

    bool operator==(const DigitEditorFields &) const = default;
};

class DigitEditor : public QWidget
{
    Q_OBJECT

public:
    using Change = std::function<void(qint64)>;

    DigitEditor(const DigitEditorFields &fields, Change onChange, QWidget *parent = nullptr);

    // Shows new fields in place (the digit count stays as built).
    void setFields(const DigitEditorFields &fields);
    const DigitEditorFields &fields() const { return m_fields; }
    QString text() const;

    toolkit::Button *plusButton(int position) const { return m_plus.value(position); }
    toolkit::Button *minusButton(int position) const { return m_minus.value(position); }

private:
    // Shows the digits and keys of the fields held.
    void display();
    void press(int position, bool up);

    DigitEditorFields m_fields;
    Change m_onChange;
    QList<toolkit::Button *> m_plus;
    QList<toolkit::Button *> m_minus;
    QList<toolkit::TextLabel *> m_digits;
};

}  // namespace home
