#pragma once

// The application's error toast: one line of text in a pale red box at the top centre of the
// window. It lies in window coordinates above the scaled canvas, so it keeps its size at any
// scale, and lets every pointer event through.

#include "toolkit/theme.h"

#include <QWidget>

namespace theme::apptoast {
inline constexpr int kTop = 18;
inline constexpr int kSideMargin = 16;
inline constexpr qreal kRadius = 10.0;
inline constexpr QRgb kFill = ::theme::toast::kErrorFill;
inline constexpr qreal kFillOpacity = 0.94;
inline constexpr QRgb kBorder = ::theme::toast::kErrorBorder;
inline constexpr qreal kBorderOpacity = 0.86;
inline constexpr qreal kShadowOpacity = 0.40;
inline constexpr int kShadowOffset = 6;
inline constexpr int kShadowBlur = 16;
inline constexpr QMargins kPadding{16, 12, 16, 12};
inline constexpr int kIconSize = 24;
inline constexpr int kIconGap = 10;
inline constexpr QRgb kText = ::theme::toast::kErrorText;
inline constexpr qreal kTextSize = 20.0;
}  // namespace theme::apptoast

namespace app {

class AppErrorToast : public QWidget
{
    Q_OBJECT

public:
    // Lies over `window` and follows its size.
    explicit AppErrorToast(QWidget *window);

    // Shows `text` (none: hidden).
    void setText(const QString &text);
    QString text() const { return m_text; }
    // The box within the widget (the rest is room for the shadow).
    QRect box() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    QFont font() const;

    QString m_text;
};

}  // namespace app
