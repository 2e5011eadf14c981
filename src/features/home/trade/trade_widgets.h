#pragma once

// A view the trade and requests dialogs share: a row that puts its two parts side by side from
// a width on and one under the other below it.

#include <QWidget>

class QBoxLayout;

namespace home::trade {

// Two parts: side by side (`wideGap` apart, the first taking `leadStretch` of the width and
// the second `trailStretch`) from `breakpoint` wide on, else the second under the first
// (`narrowGap` apart, aligned by `narrowAlignment`).
class ResponsiveRow : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        int breakpoint = 0;
        int wideGap = 0;
        int narrowGap = 0;
        int leadStretch = 1;
        int trailStretch = 1;
        Qt::Alignment narrowAlignment = Qt::Alignment();
    };

    ResponsiveRow(QWidget *lead, QWidget *trail, const Options &options, QWidget *parent = nullptr);

    bool isWide() const { return m_wide; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // As high as its parts need at the width it has (a scroll view sizes its content by the
    // hint, not by the height for its width).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(bool wide);

    QWidget *m_lead;
    QWidget *m_trail;
    Options m_options;
    QBoxLayout *m_layout;
    bool m_wide = false;
};

}  // namespace home::trade
