/*
 * Shows a number as columns of digits and turns presses on their buttons into proposed values. A
 * press computes the next value from the fields held and hands it to the change action without
 * storing it, so the display moves only when the owner answers with setFields(). The columns are
 * built once, in the constructor, and the lists of buttons and digits share the column position as
 * their index. The padding and the stepping are free functions that need no widget.
 */
#include "features/home/kit/digit_editor.h"

#include "features/home/kit/home_theme.h"
#include "toolkit/button.h"
#include "toolkit/text_label.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace home {

namespace de = theme::home::digitEditor;

QString digitEditorText(qint64 value, int digitCount)
{
    // rightJustified() pads but does not cut here: 42 in five digits gives "00042", and 123456
    // stays whole.
    return QString::number(value).rightJustified(digitCount, u'0');
}

std::optional<qint64> digitEditorStep(qint64 value, int position, int digitCount, qint64 minimum,
                                      qint64 maximum, bool up)
{
    const int exponent = digitCount - 1 - position;
    // 10^18 is the largest power of ten that fits in qint64, so a higher exponent would overflow
    // the loop below. A negative one means a position to the right of the last digit.
    if (exponent < 0 || exponent > 18) {
        return std::nullopt;
    }
    qint64 step = 1;
    for (int i = 0; i < exponent; ++i) {
        step *= 10;
    }
    // Saturating, so that a step past the ends of qint64 lands on the bound like any other.
    qint64 moved = 0;
    // The room left is compared before adding or subtracting, because signed overflow is undefined
    // in C++.
    if (up) {
        moved = value > std::numeric_limits<qint64>::max() - step
                    ? std::numeric_limits<qint64>::max()
                    : value + step;
    } else {
        moved = value < std::numeric_limits<qint64>::min() + step
                    ? std::numeric_limits<qint64>::min()
                    : value - step;
    }
    // std::clamp() requires its lower bound not to exceed the upper, so a maximum below the
    // minimum is raised to it. Plus on the first of three digits takes 950 to 1050, which a
    // maximum of 999 brings back to 999.
    const qint64 next = std::clamp(moved, minimum, std::max(minimum, maximum));
    if (next == value) {
        return std::nullopt;
    }
    return next;
}

namespace {

QColor onSurface()
{
    return theme::rgba(theme::kAppColors.onSurface);
}

// A plus or a minus drawn in the text colour, in device pixels of a 2x screen.
QImage glyph(bool plus)
{
    const int size = de::kGlyphSize * 2;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it has to be filled before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(onSurface(), de::kGlyphStroke * 2, Qt::SolidLine, Qt::RoundCap));
    // The round caps reach half the pen width, one kGlyphStroke, past each end of a line. An inset
    // of twice that keeps them inside the image.
    const qreal inset = de::kGlyphStroke * 2;
    painter.drawLine(QPointF(inset, size / 2.0), QPointF(size - inset, size / 2.0));
    if (plus) {
        painter.drawLine(QPointF(size / 2.0, inset), QPointF(size / 2.0, size - inset));
    }
    return image;
}

toolkit::Button *digitButton(bool plus)
{
    return stepGlyphButton(plus ? u"この桁を増やす"_s : u"この桁を減らす"_s, plus);
}

}  // namespace

toolkit::Button *stepGlyphButton(const QString &label, bool plus)
{
    theme::ButtonStyle style = theme::textButtonStyle();
    style.iconSize = de::kGlyphSize;
    // The padding is half of what the glyph leaves free, which centres it: a button of 30 around a
    // glyph of 18 would get 6 on each side.
    style.padding =
        QMargins((de::kButtonSize - de::kGlyphSize) / 2, (de::kButtonSize - de::kGlyphSize) / 2,
                 (de::kButtonSize - de::kGlyphSize) / 2, (de::kButtonSize - de::kGlyphSize) / 2);
    auto *button = new toolkit::Button(label, style);
    button->setImage(glyph(plus));
    button->setImageOnly(true);
    button->setFixedSize(de::kButtonSize, de::kButtonSize);
    return button;
}

DigitEditor::DigitEditor(const DigitEditorFields &fields, Change onChange, QWidget *parent)
    : QWidget(parent), m_fields(fields), m_onChange(std::move(onChange))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(de::kColumnGap);
    // This stretch and the one after the loop share the spare width, which keeps the columns
    // centred.
    row->addStretch(1);
    for (int position = 0; position < fields.digitCount; ++position) {
        auto *column = new QVBoxLayout;
        column->setSpacing(de::kRowGap);
        toolkit::Button *plus = digitButton(true);
        toolkit::Button *minus = digitButton(false);
        auto *digit = new toolkit::TextLabel;
        digit->setStyle(
            theme::textStyleAt(theme::TextRole::headlineSmall, de::kDigitFontSize, onSurface()));
        digit->setAlignment(Qt::AlignCenter);
        digit->setFixedWidth(de::kColumnWidth);
        // The position is captured by value because the loop variable is gone when a press
        // arrives. Passing this as the context ends the connection with the editor.
        connect(plus, &QAbstractButton::clicked, this, [this, position] { press(position, true); });
        connect(minus, &QAbstractButton::clicked, this,
                [this, position] { press(position, false); });
        column->addWidget(plus, 0, Qt::AlignHCenter);
        column->addWidget(digit, 0, Qt::AlignHCenter);
        column->addWidget(minus, 0, Qt::AlignHCenter);
        row->addLayout(column);
        m_plus << plus;
        m_minus << minus;
        m_digits << digit;
    }
    row->addStretch(1);
    // The count is taken from the columns really built, so a negative count is held as 0 and the
    // lists and the arithmetic agree.
    m_fields.digitCount = int(m_digits.size());
    display();
}

void DigitEditor::setFields(const DigitEditorFields &fields)
{
    DigitEditorFields next = fields;
    // The count is replaced before the comparison, so fields that differ only in digit count are
    // no change.
    next.digitCount = int(m_digits.size());
    if (next == m_fields) {
        return;
    }
    m_fields = next;
    display();
}

void DigitEditor::display()
{
    const QString shown = digitEditorText(m_fields.value, m_fields.digitCount);
    // A value with more digits than columns is shown whole: the first column takes the excess.
    const qsizetype excess = shown.size() - m_digits.size();
    // The padding makes the text at least as long as the row of columns. 12345 in three columns
    // has an excess of 2 and shows as "123", "4" and "5".
    for (int position = 0; position < m_digits.size(); ++position) {
        m_digits[position]->setText(position == 0 ? shown.left(excess + 1)
                                                  : shown.mid(excess + position, 1));
        // The names are set again on each display because new fields may bring another prefix or
        // field name.
        const QString suffix = m_fields.fieldName + u"-"_s + QString::number(position);
        m_plus[position]->setObjectName(m_fields.keyPrefix + u"-digit-plus-"_s + suffix);
        m_minus[position]->setObjectName(m_fields.keyPrefix + u"-digit-minus-"_s + suffix);
    }
    setAccessibleName(m_fields.fieldName + u" "_s + shown);
}

QString DigitEditor::text() const
{
    return digitEditorText(m_fields.value, m_fields.digitCount);
}

void DigitEditor::press(int position, bool up)
{
    const std::optional<qint64> next = digitEditorStep(
        m_fields.value, position, m_fields.digitCount, m_fields.minimum, m_fields.maximum, up);
    // Calling an empty std::function would throw, so a missing action is skipped like a step that
    // changes nothing. No member is used after the call, so the owner may call setFields() from
    // inside it.
    if (next && m_onChange) {
        m_onChange(*next);
    }
}

}  // namespace home
