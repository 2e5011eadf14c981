#include "toolkit/accessibility.h"

#include "toolkit/button.h"
#include "toolkit/cover.h"
#include "toolkit/dialog_frame.h"
#include "toolkit/navigator.h"
#include "toolkit/text_label.h"

#include <QAbstractButton>
#include <QAccessibleObject>
#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>

#include <functional>

namespace toolkit {

namespace {

// The rectangle `local` of `widget` (in its own coordinates) where it is drawn on the screen.
// QWidget maps points through the views that show a proxied window, scale included.
QRect screenRect(const QWidget *widget, const QRectF &local)
{
    const QPointF topLeft = widget->mapToGlobal(local.topLeft());
    const QPointF bottomRight = widget->mapToGlobal(local.bottomRight());
    return QRect(QPoint(qRound(topLeft.x()), qRound(topLeft.y())),
                 QPoint(qRound(bottomRight.x()) - 1, qRound(bottomRight.y()) - 1));
}

// A graphics view: its children are the windows its scene shows through proxies, topmost
// last, so that a hit test finds the one drawn on top.
class GraphicsViewAccessible final : public CanvasAccessibleWidget
{
public:
    explicit GraphicsViewAccessible(QGraphicsView *view) : CanvasAccessibleWidget(view) {}

    int childCount() const override { return int(shownWidgets().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> widgets = shownWidgets();
        if (index < 0 || index >= widgets.size()) {
            return nullptr;
        }
        return QAccessible::queryAccessibleInterface(widgets.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child == nullptr) {
            return -1;
        }
        return int(shownWidgets().indexOf(qobject_cast<QWidget *>(child->object())));
    }

    QAccessibleInterface *focusChild() const override
    {
        for (QWidget *shown : shownWidgets()) {
            QGraphicsProxyWidget *proxy = shown->graphicsProxyWidget();
            if (proxy != nullptr && proxy->hasFocus()) {
                QWidget *focused = shown->focusWidget();
                return QAccessible::queryAccessibleInterface(focused != nullptr ? focused : shown);
            }
        }
        return CanvasAccessibleWidget::focusChild();
    }

    // The topmost window drawn at the point.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QList<QWidget *> widgets = shownWidgets();
        for (qsizetype i = widgets.size() - 1; i >= 0; --i) {
            if (widgets.at(i)->isVisible() && screenRectOf(widgets.at(i)).contains(x, y)) {
                return QAccessible::queryAccessibleInterface(widgets.at(i));
            }
        }
        return nullptr;
    }

private:
    QList<QWidget *> shownWidgets() const
    {
        QList<QWidget *> widgets;
        const auto *view = static_cast<const QGraphicsView *>(widget());
        if (view->scene() == nullptr) {
            return widgets;
        }
        const QList<QGraphicsItem *> items = view->scene()->items(Qt::AscendingOrder);
        for (QGraphicsItem *item : items) {
            if (auto *proxy = qgraphicsitem_cast<QGraphicsProxyWidget *>(item)) {
                if (proxy->widget() != nullptr) {
                    widgets.append(proxy->widget());
                }
            }
        }
        return widgets;
    }
};

// Runs `act` on `widget` on the next turn of the event loop, so that the caller (a screen
// reader's request over D-Bus) gets its answer before whatever the action opens; not when the
// widget is gone or covered by then.
void actLater(QWidget *widget, std::function<void(QWidget &)> act)
{
    QPointer<QWidget> target(widget);
    QMetaObject::invokeMethod(
        widget,
        [target, act = std::move(act)] {
            if (target && !isCovered(target))
                act(*target);
        },
        Qt::QueuedConnection);
}

// Every button on the canvas: named by its accessible name, else its label (an image alone
// too); pressed by its action as a click presses it. A checkable button's toggle is that same
// click, so it changes what a click changes and nothing else. A button that sets
// kButtonEnabledProperty is enabled only while it says so.
class ButtonAccessible final : public CanvasAccessibleWidget
{
public:
    explicit ButtonAccessible(QAbstractButton *button)
        : CanvasAccessibleWidget(button, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && button()->accessibleName().isEmpty()) {
            const auto *themed = qobject_cast<const Button *>(button());
            return themed != nullptr ? themed->label() : button()->text();
        }
        return CanvasAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = CanvasAccessibleWidget::state();
        state.disabled = !pressable();
        state.checkable = button()->isCheckable();
        state.checked = button()->isCheckable() && button()->isChecked();
        state.pressed = button()->isDown();
        const auto *themed = qobject_cast<const Button *>(button());
        state.defaultButton = themed != nullptr && themed->isDefault();
        return state;
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (action == pressAction()) {
            return {QStringLiteral("Space")};
        }
        return CanvasAccessibleWidget::keyBindingsForAction(action);
    }

protected:
    QStringList canvasActionNames() const override
    {
        QStringList names;
        if (pressable()) {
            names << pressAction();
            if (button()->isCheckable()) {
                names << toggleAction();
            }
        }
        return names + CanvasAccessibleWidget::canvasActionNames();
    }

    void doCanvasAction(const QString &action) override
    {
        if (action != pressAction() && action != toggleAction()) {
            CanvasAccessibleWidget::doCanvasAction(action);
            return;
        }
        if (!pressable() || (action == toggleAction() && !button()->isCheckable())) {
            return;
        }
        actLater(button(), [](QWidget &target) { static_cast<QAbstractButton &>(target).click(); });
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
    // Enabled, and not marked as having nothing to do (a button that takes presses only for
    // its look).
    bool pressable() const
    {
        const QVariant flag = button()->property(kButtonEnabledProperty);
        return button()->isEnabled() && (!flag.isValid() || flag.toBool());
    }
};

// A tap at the centre of `widget`: a left press and release delivered to the deepest widget
// there that takes pointer input, and passed up from it as any pointer event is.
void tapCentre(QWidget &widget)
{
    const QPoint centre = widget.rect().center();
    QWidget *target = widget.childAt(centre);
    if (target == nullptr)
        target = &widget;
    const QPointF local = target->mapFrom(&widget, QPointF(centre));
    const QPointF global = widget.mapToGlobal(QPointF(centre));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// A plain container; one that sets kButtonEnabledProperty (a card whose tile takes taps) is a
// button. The property is read on every call: Qt may make the interface before it is set (a
// change of the accessible name announces the widget) and keeps the first one it made. A
// window of its own (the program's main window, not a canvas shown through a view) is a frame.
class PlainAccessible final : public CanvasAccessibleWidget
{
public:
    explicit PlainAccessible(QWidget *widget) : CanvasAccessibleWidget(widget) {}

    QAccessible::Role role() const override
    {
        if (isButton())
            return QAccessible::Button;
        if (widget()->isWindow() && widget()->graphicsProxyWidget() == nullptr)
            return QAccessible::Window;
        return CanvasAccessibleWidget::role();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = CanvasAccessibleWidget::state();
        if (isButton())
            state.disabled = state.disabled || !tappable();
        return state;
    }

protected:
    QStringList canvasActionNames() const override
    {
        return (tappable() ? QStringList{pressAction()} : QStringList())
               + CanvasAccessibleWidget::canvasActionNames();
    }

    // As a button's: the tap runs on the next turn of the event loop.
    void doCanvasAction(const QString &action) override
    {
        if (action != pressAction()) {
            CanvasAccessibleWidget::doCanvasAction(action);
            return;
        }
        if (tappable())
            actLater(widget(), tapCentre);
    }

private:
    bool isButton() const { return widget()->property(kButtonEnabledProperty).isValid(); }
    bool tappable() const
    {
        return widget()->isEnabled() && widget()->property(kButtonEnabledProperty).toBool();
    }
};

// Plain text shown on the canvas; player and server texts are never read as markup.
class TextLabelAccessible final : public CanvasAccessibleWidget
{
public:
    explicit TextLabelAccessible(TextLabel *label)
        : CanvasAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const auto *label = static_cast<const TextLabel *>(widget());
        if (t == QAccessible::Name && label->accessibleName().isEmpty()) {
            return label->text();
        }
        return CanvasAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = CanvasAccessibleWidget::state();
        state.readOnly = true;
        return state;
    }
};

// A dialog: its heading is its name; on a dialog route it is modal.
class DialogAccessible final : public CanvasAccessibleWidget
{
public:
    explicit DialogAccessible(DialogFrame *dialog)
        : CanvasAccessibleWidget(dialog, QAccessible::Dialog)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const auto *dialog = static_cast<const DialogFrame *>(widget());
        if (t == QAccessible::Name && dialog->accessibleName().isEmpty()) {
            return dialog->title();
        }
        return CanvasAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = CanvasAccessibleWidget::state();
        const Route *route = Route::of(widget());
        state.modal = route != nullptr && route->isModal() && route->content() == widget();
        return state;
    }
};

// The line edit of a text field: its label is its name, its error line its description.
// In password mode every text it gives is the mask, never what was typed.
class LineEditAccessible final : public CanvasAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface
{
public:
    explicit LineEditAccessible(QLineEdit *edit)
        : CanvasAccessibleWidget(edit, QAccessible::EditableText)
    {
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface *>(this);
        }
        if (t == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface *>(this);
        }
        return CanvasAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return edit()->accessibleName().isEmpty() ? edit()->placeholderText()
                                                      : edit()->accessibleName();
        case QAccessible::Value:
            return shownText();
        default:
            return CanvasAccessibleWidget::text(t);
        }
    }

    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t != QAccessible::Value) {
            CanvasAccessibleWidget::setText(t, text);
            return;
        }
        if (editable()) {
            // Through the field's filter, as if typed over the whole text.
            edit()->selectAll();
            edit()->insert(text);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = CanvasAccessibleWidget::state();
        state.editable = editable();
        state.readOnly = !editable();
        state.selectableText = true;
        state.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
        return state;
    }

    // Text
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && edit()->hasSelectedText()) {
            *startOffset = edit()->selectionStart();
            *endOffset = edit()->selectionEnd();
        }
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0) {
            edit()->deselect();
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0) {
            edit()->setSelection(startOffset, endOffset - startOffset);
        }
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        if (startOffset > endOffset) {
            return QString();
        }
        return shownText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(shownText().size()); }

    // The character's box: measured from the caret, which the line edit places with its
    // scroll and margins taken into account.
    QRect characterRect(int offset) const override
    {
        const QString shown = shownText();
        if (offset < 0 || offset >= shown.size()) {
            return QRect();
        }
        const QRectF caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
        const QFontMetricsF metrics(edit()->font());
        const int caretAt = edit()->cursorPosition();
        const qreal x = caret.x() + metrics.horizontalAdvance(shown.left(offset))
                        - metrics.horizontalAdvance(shown.left(caretAt));
        const qreal width = metrics.horizontalAdvance(shown.mid(offset, 1));
        return screenRect(edit(), QRectF(x, caret.y(), width, caret.height()));
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QPointF local = edit()->mapFromGlobal(QPointF(point));
        if (!edit()->rect().contains(local.toPoint())) {
            return -1;
        }
        return edit()->cursorPositionAt(local.toPoint());
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        edit()->setCursorPosition(endIndex);
        edit()->setCursorPosition(startIndex);
    }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return QString();
    }

    // Editable text: every change goes through the field's filter, as typing does.
    void deleteText(int startOffset, int endOffset) override
    {
        if (editable() && startOffset < endOffset) {
            edit()->setSelection(startOffset, endOffset - startOffset);
            edit()->del();
        }
    }
    void insertText(int offset, const QString &text) override
    {
        if (editable()) {
            edit()->setCursorPosition(offset);
            edit()->insert(text);
        }
    }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        if (editable()) {
            edit()->setSelection(startOffset, endOffset - startOffset);
            edit()->insert(text);
        }
    }

private:
    QLineEdit *edit() const { return static_cast<QLineEdit *>(widget()); }
    // Not while read-only, nor while covered.
    bool editable() const { return !edit()->isReadOnly() && reachable(); }

    QString shownText() const
    {
        switch (edit()->echoMode()) {
        case QLineEdit::Normal:
            return edit()->text();
        case QLineEdit::NoEcho:
            return QString();
        case QLineEdit::Password:
        case QLineEdit::PasswordEchoOnEdit:
            break;
        }
        const QChar mask(
            edit()->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit()));
        return QString(edit()->text().size(), mask);
    }
};

// A canvas root: a window of its own that is shown through a graphics view's proxy.
bool isCanvasRoot(const QObject *object)
{
    const auto *widget = qobject_cast<const QWidget *>(object);
    return widget != nullptr && widget->isWindow() && widget->graphicsProxyWidget() != nullptr;
}

// The application: its children are the program's windows. A canvas root is a window to Qt as
// well, but it hangs under the view that shows it, so it is left out here: the tree holds
// every control once, under the window.
class ApplicationAccessible final : public QAccessibleApplication
{
public:
    int childCount() const override { return int(windows().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QAccessibleInterface *> shown = windows();
        return index >= 0 && index < shown.size() ? shown.at(index) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return int(windows().indexOf(const_cast<QAccessibleInterface *>(child)));
    }

private:
    QList<QAccessibleInterface *> windows() const
    {
        QList<QAccessibleInterface *> list;
        for (int i = 0; i < QAccessibleApplication::childCount(); ++i) {
            QAccessibleInterface *window = QAccessibleApplication::child(i);
            if (window != nullptr && !isCanvasRoot(window->object()))
                list.append(window);
        }
        return list;
    }
};

bool isClass(const QString &className, const QMetaObject &meta)
{
    return className == QLatin1StringView(meta.className());
}

// Asked for each class of an object from the most derived up, before Qt's own factory: the
// application, the theme's controls by their class, every button and plain container at the
// stock class it derives from. Stock controls with interfaces of their own (QLabel, QScrollBar,
// ...) are left to Qt.
QAccessibleInterface *canvasAccessibleFactory(const QString &className, QObject *object)
{
    if (object != nullptr && object == qApp && isClass(className, *qApp->metaObject())) {
        return new ApplicationAccessible;
    }
    if (object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    auto *widget = static_cast<QWidget *>(object);
    if (isClass(className, QAbstractButton::staticMetaObject)) {
        return new ButtonAccessible(static_cast<QAbstractButton *>(widget));
    }
    if (isClass(className, TextLabel::staticMetaObject)) {
        return new TextLabelAccessible(static_cast<TextLabel *>(widget));
    }
    if (isClass(className, DialogFrame::staticMetaObject)) {
        return new DialogAccessible(static_cast<DialogFrame *>(widget));
    }
    if (isClass(className, QLineEdit::staticMetaObject)) {
        return new LineEditAccessible(static_cast<QLineEdit *>(widget));
    }
    if (isClass(className, QGraphicsView::staticMetaObject)) {
        return new GraphicsViewAccessible(static_cast<QGraphicsView *>(widget));
    }
    if (className == QLatin1StringView("QWidget") || className == QLatin1StringView("QFrame")
        || className == QLatin1StringView("QAbstractScrollArea")
        || className == QLatin1StringView("QScrollArea")) {
        return new PlainAccessible(widget);
    }
    return nullptr;
}

}  // namespace

void installCanvasAccessibility()
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(canvasAccessibleFactory);
    }
}

void setAccessibleSelected(QWidget *widget, bool selected)
{
    const QVariant old = widget->property(kSelectedProperty);
    widget->setProperty(kSelectedProperty, selected);
    if (old.isValid() && old.toBool() != selected) {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(widget, changed);
        QAccessible::updateAccessibility(&event);
    }
}

QGraphicsView *canvasViewOf(const QWidget *widget)
{
    const QGraphicsProxyWidget *proxy =
        widget != nullptr ? widget->window()->graphicsProxyWidget() : nullptr;
    if (proxy == nullptr || proxy->scene() == nullptr) {
        return nullptr;
    }
    const QList<QGraphicsView *> views = proxy->scene()->views();
    return views.isEmpty() ? nullptr : views.constFirst();
}

QRect screenRectOf(const QWidget *widget)
{
    return screenRect(widget, QRectF(QPointF(0, 0), QSizeF(widget->size())));
}

CanvasAccessibleWidget::CanvasAccessibleWidget(QWidget *widget, QAccessible::Role role,
                                               const QString &name)
    : QAccessibleWidget(widget, role, name)
{
}

QWindow *CanvasAccessibleWidget::window() const
{
    if (const QGraphicsView *view = canvasViewOf(widget())) {
        return view->window()->windowHandle();
    }
    return QAccessibleWidget::window();
}

QRect CanvasAccessibleWidget::rect() const
{
    if (!widget()->isVisible()) {
        return QRect();
    }
    return screenRectOf(widget());
}

QAccessibleInterface *CanvasAccessibleWidget::parent() const
{
    if (widget()->isWindow()) {
        if (QGraphicsView *view = canvasViewOf(widget())) {
            return QAccessible::queryAccessibleInterface(view);
        }
    }
    return QAccessibleWidget::parent();
}

QAccessible::State CanvasAccessibleWidget::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const QVariant selected = widget()->property(kSelectedProperty);
    if (selected.isValid()) {
        state.selectable = true;
        state.selected = selected.toBool();
    }
    if (!reachable()) {
        // Beneath a barrier or an overlay: not shown, whatever Qt says of the widget itself.
        state.invisible = true;
        state.offscreen = true;
        state.focusable = false;
    }
    return state;
}

QStringList CanvasAccessibleWidget::actionNames() const
{
    return reachable() ? canvasActionNames() : QStringList();
}

void CanvasAccessibleWidget::doAction(const QString &action)
{
    if (reachable()) {
        doCanvasAction(action);
    }
}

bool CanvasAccessibleWidget::reachable() const
{
    return !isCovered(widget());
}

QStringList CanvasAccessibleWidget::canvasActionNames() const
{
    return QAccessibleWidget::actionNames();
}

void CanvasAccessibleWidget::doCanvasAction(const QString &action)
{
    QAccessibleWidget::doAction(action);
}

// The child that the pointer would reach at the point: Qt's own hit test of the widget tree
// (hidden widgets and widgets that let the pointer through are passed over), taken up to the
// direct child.
QAccessibleInterface *CanvasAccessibleWidget::childAt(int x, int y) const
{
    QWidget *self = widget();
    const QPoint local = self->mapFromGlobal(QPointF(x, y)).toPoint();
    if (!self->rect().contains(local)) {
        return nullptr;
    }
    QWidget *hit = self->childAt(local);
    while (hit != nullptr && hit->parentWidget() != self) {
        hit = hit->parentWidget();
    }
    return hit != nullptr ? QAccessible::queryAccessibleInterface(hit) : nullptr;
}

}  // namespace toolkit
