#pragma once

// A label of plain text for the canvas: wraps to its width (centred text in balanced lines),
// cuts after a number of lines with "…", or shrinks one line to fit; letter spacing, a drop shadow,
// and the inherited text scale. Server and player text is never read as markup. Every setter
// compares first: a value that did not change neither lays the text out again nor repaints, so a
// screen may set all its labels on every refresh; a new text that needs the same size repaints the
// label alone, without asking the layouts above it to run again.

#include "toolkit/text.h"

#include <QList>
#include <QStaticText>
#include <QWidget>

namespace toolkit {

class TextLabel : public QWidget
{
    Q_OBJECT

public:
    explicit TextLabel(const QString &text = QString(), QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    // Font family and weight; the size comes from setPixelSize and the text scale.
    void setFontFamily(const QString &family);
    void setWeight(QFont::Weight weight);
    void setPixelSize(qreal size);
    void setLetterSpacing(qreal pixels);
    QFont effectiveFont() const;
    // Family, size, weight, colour, letter spacing and shadow at once.
    void setStyle(const TextStyle &style);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    void setAlignment(Qt::Alignment alignment);

    // 0: as many lines as the text needs; otherwise at most this many.
    void setMaxLines(int lines);
    // Whether a cut ends in "…" (default on).
    void setEllipsis(bool on);
    // One line that shrinks (never grows) to fit the width.
    void setScaleDownToFit(bool on);
    void setShadow(const TextShadow &shadow);

    // The lines as they are drawn at the current width.
    QStringList visibleLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return !m_scaleDown; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QStringList linesFor(qreal width) const;
    void changed();
    void ensureLaidOut();

    // The lines laid out for the current width and font, kept between frames.
    struct Layout
    {
        bool valid = false;
        QFont font;
        qreal lineHeight = 0.0;
        qreal scale = 1.0;  // below 1 when one line shrinks to fit
        QStringList lines;
        QList<QStaticText> texts;
        QList<qreal> advances;
    };
    Layout m_layout;

    QString m_text;
    QString m_family;
    QFont::Weight m_weight = QFont::Normal;
    qreal m_pixelSize = 20.0;
    qreal m_letterSpacing = 0.0;
    QColor m_color = Qt::white;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignTop;
    int m_maxLines = 0;
    bool m_ellipsis = true;
    bool m_scaleDown = false;
    TextShadow m_shadow;
};

}  // namespace toolkit
