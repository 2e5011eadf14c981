#pragma once

// Text helpers of the canvas: one-line and n-line ellipsis, scaling a line down to fit,
// letter spacing, an inherited text-scale factor, and input filters for text fields that
// drop characters and limit the length in code points.

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>

class QLineEdit;
class QWidget;

namespace toolkit {

// The text-scale factor of a widget: the product of the factors set on it and on its
// ancestors (1 when none is set). A dialog sets 0.88 on its frame; text inside follows.
double textScale(const QWidget *widget);
void setTextScale(QWidget *widget, double factor);
// A font of `pixelSize` logical pixels times the widget's text scale.
QFont scaledFont(const QWidget *widget, QFont font, qreal pixelSize);

// The lines that `text` occupies at `width` (breaking where the line-breaking rules allow,
// then anywhere; a line break in the text always breaks). Japanese text keeps its rules: no
// line begins with "。", "、", a closing bracket, the prolonged sound mark or a small kana, and
// none ends with an opening bracket, unless a single word is wider than the line. The spaces
// a line breaks at are dropped. With `maxLines` > 0 at most that many lines are kept, and
// with `ellipsis` the last kept line ends in "…" when text was cut.
QStringList wrapText(const QString &text, const QFont &font, qreal width, int maxLines = 0,
                     bool ellipsis = true);
// Short text (one paragraph that takes 2 to kBalancedMaxLines lines) wrapped into lines of
// about equal length: as many lines as wrapText gives at `width`, at the narrowest width that
// keeps that many, so no word or two stand alone on the last line. Other text as wrapText.
inline constexpr int kBalancedMaxLines = 3;
QStringList wrapTextBalanced(const QString &text, const QFont &font, qreal width);
// One line cut with "…" to fit `width`.
QString elideLine(const QString &text, const QFont &font, qreal width);
// The factor (at most 1) by which one line of `text` must shrink to fit `width`.
qreal fitScale(const QString &text, const QFont &font, qreal width);

// A drop shadow of text: its colour, offset and blur radius in logical pixels.
struct TextShadow
{
    QColor color{};
    QPointF offset{};
    qreal blurRadius = 0.0;

    friend bool operator==(const TextShadow &, const TextShadow &) = default;
};

// How a text looks: family (empty: the inherited font's), size in logical pixels before the
// text scale, weight, colour, letter spacing and shadow.
struct TextStyle
{
    QString family{};
    qreal pixelSize = 20.0;
    QFont::Weight weight = QFont::Normal;
    QColor color = Qt::white;
    qreal letterSpacing = 0.0;
    TextShadow shadow{};
};

// What an input filter does to an edit.
struct TextFilter
{
    // Characters (code points) for which this is false are dropped; empty keeps all.
    std::function<bool(char32_t)> allow;
    // At most this many code points; 0 means no limit. An edit that would pass the limit
    // keeps the old text when that already stood at the limit, else it is cut to the limit.
    qsizetype maxCodePoints = 0;
};

struct FilteredEdit
{
    QString text;
    int cursor;
};

// Applies `filter` to an edit from `oldText` to `newText` with the caret at `cursor`.
FilteredEdit applyTextFilter(const TextFilter &filter, const QString &oldText,
                             const QString &newText, int cursor);
// Filters every change of `field`'s text: typing, pasting, committed input-method text and
// text that the program sets. The caret keeps its place in the text.
void installTextFilter(QLineEdit *field, TextFilter filter);

}  // namespace toolkit
