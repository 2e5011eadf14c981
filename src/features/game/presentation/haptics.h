#pragma once

// Haptic feedback: a strong pulse on every press of an interactive control, and on demand.
// The pulse comes from the platform's Haptics service (nothing on the desktop).

#include <QWidget>

namespace platform {
class Haptics;
}

// The service that emitStrongHaptic() uses; the client's entry point sets it. Null (the
// start): pulses do nothing. The service must outlive its use.
void setHapticsService(platform::Haptics *haptics);

// Asks for a heavy-impact pulse. Callers do not wait for it; a failure is not reported.
void emitStrongHaptic();

// Wraps the application's view (`child` fills it). Every press passes to the child unchanged;
// on each press (a double click's second press included) the listener looks at the widgets
// under the pointer, from the deepest up to the root, crossing into the fixed canvas of a
// QGraphicsView. When none of them is a text field, the keyboard focus is taken away from
// whatever holds it; when one of them is an interactive control, emitStrongHaptic() is
// called.
class InteractiveHapticListener : public QWidget
{
    Q_OBJECT

public:
    explicit InteractiveHapticListener(QWidget *child, QWidget *parent = nullptr);
    ~InteractiveHapticListener() override;

    QWidget *child() const { return m_child; }

    // As the accessibility layer describes the widget: not disabled, and a button, a slider,
    // a text field or a combo box, or checkable or expandable, or with a press, toggle,
    // increase or decrease action.
    static bool isInteractive(QWidget *widget);
    static bool isTextField(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void handlePointerDown(QWidget *receiver, const QPoint &position);

    QWidget *m_child;
};
