#pragma once

// Counts the focus-out events a widget is sent: whether it was told that it lost the focus.

#include <QEvent>
#include <QObject>

class FocusOutCounter : public QObject
{
public:
    explicit FocusOutCounter(QObject *watched) { watched->installEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};
