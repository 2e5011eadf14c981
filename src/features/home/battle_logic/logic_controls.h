#pragma once

// The small painted controls of the battle-logic dialogs: the on/off switch of a rule, the
// arrow buttons that move a rule or open its body, and the round mark of the list's single
// choice. Each is a QAbstractButton, so the keyboard and assistive technology reach it.

#include <QAbstractButton>

namespace home::battleLogic {

// A checkable track with a thumb; `toggled` reports the new state.
class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ToggleSwitch(const QString &accessibleName, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A chevron pointing up, down or right; its label is the tooltip and the accessible name.
class ArrowButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Direction
    {
        up,
        down,
        right,
    };

    ArrowButton(Direction direction, const QString &label, QWidget *parent = nullptr);
    void setDirection(Direction direction);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Direction m_direction;
};

// A radio mark: a ring, filled in its centre while checked.
class RadioMark : public QAbstractButton
{
    Q_OBJECT

public:
    explicit RadioMark(const QString &accessibleName, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace home::battleLogic
