/*
 * Watches mouse presses for the whole application and turns them into a haptic pulse, a loss of
 * keyboard focus, or both. The event filter picks one delivery of each press, handlePointerDown()
 * collects the widgets under it, and the accessibility data of those widgets decides what happens.
 * Widgets embedded in a QGraphicsView are not children of the view, so two helpers cross that
 * border: one finds the pressed widget, the other the focused one. The pulse goes through one
 * process-wide service pointer, which may be null.
 */
#include "features/game/presentation/haptics.h"

#include "platform/services.h"
#include "toolkit/navigator.h"

#include <QAccessible>
#include <QApplication>
#include <QBoxLayout>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPointer>

namespace {

platform::Haptics *&hapticsService()
{
    // Handed out by reference, so that setHapticsService() can assign through the same function
    // that emitStrongHaptic() reads.
    static platform::Haptics *service = nullptr;
    return service;
}

// The deepest widget of the canvas that a graphics view shows at `position` (in its
// viewport), or null when no embedded widget lies there.
QWidget *embeddedWidgetAt(const QGraphicsView *view, const QPoint &position)
{
    const QPointF scenePosition = view->mapToScene(position);
    // Qt lists the items topmost first, so the first proxy with a widget is the one the user sees
    // at that point.
    const QList<QGraphicsItem *> items = view->items(position);
    for (QGraphicsItem *item : items) {
        if (!item->isWidget()) {
            continue;
        }
        auto *proxy = qobject_cast<QGraphicsProxyWidget *>(static_cast<QGraphicsWidget *>(item));
        if (proxy == nullptr || proxy->widget() == nullptr) {
            continue;
        }
        QWidget *root = proxy->widget();
        QWidget *child = root->childAt(proxy->mapFromScene(scenePosition).toPoint());
        // childAt() gives null when the point is on the root's own surface; the root itself is
        // then the deepest widget.
        return child != nullptr ? child : root;
    }
    return nullptr;
}

// The widget that holds the keyboard focus, looking through a graphics view into the canvas
// it shows (the view stays the application's focus object for the canvas).
QWidget *focusHolder()
{
    QWidget *focus = QApplication::focusWidget();
    // Loops because the focused widget inside a canvas may itself be a graphics view. A null focus
    // fails the cast and ends the loop.
    while (auto *view = qobject_cast<QGraphicsView *>(focus)) {
        auto *proxy = view->scene() != nullptr
                          ? qgraphicsitem_cast<QGraphicsProxyWidget *>(view->scene()->focusItem())
                          : nullptr;
        if (proxy == nullptr || proxy->widget() == nullptr) {
            return nullptr;
        }
        focus = proxy->widget()->focusWidget();
    }
    return focus;
}

}  // namespace

void setHapticsService(platform::Haptics *haptics)
{
    hapticsService() = haptics;
}

void emitStrongHaptic()
{
    if (platform::Haptics *haptics = hapticsService()) {
        haptics->heavyImpact();
    }
}

InteractiveHapticListener::InteractiveHapticListener(QWidget *child, QWidget *parent)
    : QWidget(parent), m_child(child)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    // Installed on the application, the filter sees the events of every widget, so eventFilter()
    // has to sort out those outside this listener.
    qApp->installEventFilter(this);
}

InteractiveHapticListener::~InteractiveHapticListener()
{
    qApp->removeEventFilter(this);
}

bool InteractiveHapticListener::isTextField(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible != nullptr && accessible->role() == QAccessible::EditableText;
}

bool InteractiveHapticListener::isInteractive(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    if (accessible == nullptr) {
        return false;
    }
    const QAccessible::State state = accessible->state();
    // A disabled control does not count, but the caller goes on to its parents, and one of those
    // may still be interactive.
    if (state.disabled) {
        return false;
    }
    switch (accessible->role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonMenu:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::SpinBox:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
        return true;
    default:
        break;
    }
    if (state.checkable || state.expandable) {
        return true;
    }
    if (QAccessibleActionInterface *actions = accessible->actionInterface()) {
        const QStringList names = actions->actionNames();
        for (const QString &name :
             {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction(),
              QAccessibleActionInterface::increaseAction(),
              QAccessibleActionInterface::decreaseAction()}) {
            if (names.contains(name)) {
                return true;
            }
        }
    }
    return false;
}

bool InteractiveHapticListener::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        && watched->isWidgetType()) {
        // Example: a press on a label inside a button reaches the label first, where childAt() is
        // null, and is handled. If the label ignores it, the button gets it next, but there
        // childAt() finds the label and the press is skipped.
        auto *receiver = static_cast<QWidget *>(watched);
        const QPoint position = static_cast<QMouseEvent *>(event)->position().toPoint();
        // Only the first delivery of a press, to the deepest widget at the point; a press that
        // widget ignores travels on to its parents as new events.
        if ((receiver == this || isAncestorOf(receiver))
            && receiver->childAt(position) == nullptr) {
            handlePointerDown(receiver, position);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void InteractiveHapticListener::handlePointerDown(QWidget *receiver, const QPoint &position)
{
    // Deepest first: the embedded widget up to its canvas root, whose parent is null, then the
    // viewport, the view and their parents up to the window.
    QList<QWidget *> path;
    if (auto *view = qobject_cast<QGraphicsView *>(receiver->parentWidget());
        view != nullptr && view->viewport() == receiver) {
        for (QWidget *widget = embeddedWidgetAt(view, position); widget != nullptr;
             widget = widget->parentWidget()) {
            path << widget;
        }
    }
    for (QWidget *widget = receiver; widget != nullptr; widget = widget->parentWidget()) {
        path << widget;
    }

    bool textField = false;
    bool interactive = false;
    // The two answers are independent. A disabled text field keeps the focus where it is yet gives
    // no pulse of its own, while a plain label drops the focus and gives none either.
    for (QWidget *widget : std::as_const(path)) {
        textField = textField || isTextField(widget);
        interactive = interactive || isInteractive(widget);
    }
    if (!textField) {
        // Told, so that a field that checks its text when left does so (clearFocus() alone
        // would leave a widget on the scaled canvas untold).
        toolkit::unfocus(focusHolder());
    }
    if (interactive) {
        emitStrongHaptic();
    }
}
