#pragma once

// Drives a program's window through its accessible interfaces, as assistive technology
// would: controls are found by their accessible names in the QAccessible tree from the window
// down (a hidden node hides its subtree) and pressed through their press actions; text fields
// are filled through their editable-text interfaces. The end-to-end test and the soak use it.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QAccessibleInterface;

namespace accessible {

// Every shown interface from `root` down, depth first.
void visitShown(QAccessibleInterface *root,
                const std::function<void(QAccessibleInterface *)> &visit);

// Named `name`: exactly, or a name that begins with it and goes on after a separator (a card
// may announce its subtitle after its title).
bool isNamed(QAccessibleInterface *node, const QString &name);

// Whether a widget keyed `key` below `parent` is visible.
bool shownWidget(QWidget *parent, const QString &key);

class Driver
{
public:
    // Time limit of the waiting operations.
    static constexpr int kDefaultTimeoutMs = 30000;

    explicit Driver(QWidget *window) : m_window(window) {}

    QAccessibleInterface *root() const;

    // The topmost shown control named `name` that can be pressed (enabled or not).
    QAccessibleInterface *pressable(const QString &name,
                                    QAccessibleInterface *under = nullptr) const;
    QAccessibleInterface *enabledPressable(const QString &name) const;
    // The shown editable text field named `name`.
    QAccessibleInterface *textField(const QString &name) const;
    // Any shown node named `name` below `under`.
    bool shows(const QString &name, QAccessibleInterface *under) const;
    // What can be pressed on screen now, for failure messages.
    QString pressableNames() const;

    // Presses the enabled control named `name` when one is shown now.
    bool pressNow(const QString &name) const;
    // Replaces the text of the field named `name` when one is shown now.
    bool typeNow(const QString &name, const QString &text) const;

    // The same, waiting for the control first by running the event loop (tests).
    bool press(const QString &name, int timeoutMs = kDefaultTimeoutMs) const;
    bool type(const QString &name, const QString &text, int timeoutMs = kDefaultTimeoutMs) const;

private:
    QPointer<QWidget> m_window;
};

}  // namespace accessible
