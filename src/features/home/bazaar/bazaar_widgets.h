#pragma once

// The small views of the trade and bazaar dialogs: text lines in their styles, the divider and
// the label-and-value row of product details.

#include <QString>
#include <QWidget>

namespace toolkit {
class TextLabel;
}

namespace home {

// Plain text in the small body style at `size`, wrapping.
toolkit::TextLabel *bazaarText(const QString &text, qreal size, const QString &key = QString());
// The title style (a product's name).
toolkit::TextLabel *bazaarTitle(const QString &text, const QString &key = QString());
// The small title style (a list's caption).
toolkit::TextLabel *bazaarSmallTitle(const QString &text, const QString &key = QString());

// A thin horizontal rule across the width.
class BazaarDivider : public QWidget
{
    Q_OBJECT

public:
    explicit BazaarDivider(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A label column of fixed width and the value filling the rest.
QWidget *bazaarDetailRow(const QString &label, const QString &value);

}  // namespace home
