#pragma once

// The canvas as assistive technology and UI automation see it. The canvas widgets live in a
// graphics scene, so Qt's own accessible interfaces end the tree at the view and report the
// widgets' rectangles unscaled. The factory installed here gives the view an interface whose
// children are the widgets shown through its proxies, and gives every widget on a canvas an
// interface whose parent, rectangle and hit test go through the view's scale and offset:
// buttons (role, name, state, press), text fields (editable text, masked in password mode),
// labels (static text), dialogs (dialog role, the heading as name) and every plain container.
// Widgets of other stock classes keep Qt's interfaces.

#include <QAccessibleWidget>
#include <QRect>

class QGraphicsView;

namespace toolkit {

// A plain widget that takes taps (a card) and is announced as a button sets this property:
// its value tells whether it is enabled. Its press action taps its centre, as a pointer would.
inline constexpr char kButtonEnabledProperty[] = "buttonEnabled";

// Installs the canvas's accessible interfaces; once per application, after the QApplication
// is made and before the first canvas widget is asked for its interface.
void installCanvasAccessibility();

// The graphics view that shows `widget` through a proxy of its window, or none.
QGraphicsView *canvasViewOf(const QWidget *widget);

// The place where `widget` is drawn on the screen, through the views that show it.
QRect screenRectOf(const QWidget *widget);

// The base of every interface of a canvas widget: the rectangle is where the widget is drawn,
// the root of a canvas hangs under its view, and its window is the view's.
class CanvasAccessibleWidget : public QAccessibleWidget
{
public:
    explicit CanvasAccessibleWidget(QWidget *widget, QAccessible::Role role = QAccessible::Client,
                                    const QString &name = QString());

    QWindow *window() const override;
    QRect rect() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *childAt(int x, int y) const override;
};

}  // namespace toolkit
