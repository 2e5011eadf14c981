#pragma once

// The bar of an action under way whose end is not known (a chest being opened, a craft
// waiting for its result): a segment that runs from left to right over and over on the ticker
// of the navigator it lies on, while it is shown.

#include <QWidget>

namespace toolkit {
class Animator;
}

namespace home {

class IndeterminateProgressBar final : public QWidget
{
    Q_OBJECT

public:
    explicit IndeterminateProgressBar(const QString &key, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    toolkit::Animator *m_cycle = nullptr;
};

}  // namespace home
