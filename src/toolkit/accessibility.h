#pragma once

// The canvas as assistive technology and UI automation see it. The canvas widgets live in a
// graphics scene, so Qt's own accessible interfaces end the tree at the view and report the
// widgets' rectangles unscaled. The factory installed here gives the view an interface whose
// children are the widgets shown through its proxies, and gives every widget on a canvas an
// interface whose parent, rectangle and hit test go through the view's scale and offset:
// buttons (role, name, state, press), text fields (editable text, masked in password mode),
// labels (static text), dialogs (dialog role, the heading as name) and every plain container.
// The application lists the program's windows only, not the canvases they show, and a window
// is a frame. What a route or an overlay covers (toolkit/cover.h) is neither shown nor
// pressable. Widgets of other stock classes keep Qt's interfaces.

#include <QAccessibleWidget>
#include <QRect>

class QGraphicsView;

namespace toolkit {

// A plain widget that takes taps (a card) and is announced as a button sets this property:
// its value tells whether it is enabled. Its press action taps its centre, as a pointer would.
// A button that takes presses for its look alone while it has no action sets it too.
inline constexpr char kButtonEnabledProperty[] = "buttonEnabled";

// A widget that is one choice among several (a colour swatch, a picture tile, the current step)
// sets this property: its value tells whether it is the chosen one, which assistive technology
// reads as the selected state.
inline constexpr char kSelectedProperty[] = "accessibleSelected";
// Sets kSelectedProperty on `widget` and announces a change of its selected state.
void setAccessibleSelected(QWidget *widget, bool selected);

// Installs the canvas's accessible interfaces; once per application, after the QApplication
// is made and before the first canvas widget is asked for its interface.
void installCanvasAccessibility();

// The graphics view that shows `widget` through a proxy of its window, or none.
QGraphicsView *canvasViewOf(const QWidget *widget);

// The place where `widget` is drawn on the screen, through the views that show it.
QRect screenRectOf(const QWidget *widget);

// The base of every interface of a canvas widget: the rectangle is where the widget is drawn,
// the root of a canvas hangs under its view, and its window is the view's. A covered widget
// reports itself not shown and offers no action; a widget with kSelectedProperty is
// selectable.
class CanvasAccessibleWidget : public QAccessibleWidget
{
public:
    explicit CanvasAccessibleWidget(QWidget *widget, QAccessible::Role role = QAccessible::Client,
                                    const QString &name = QString());

    QWindow *window() const override;
    QRect rect() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessible::State state() const override;

    // Subclasses give their actions through canvasActionNames() and doCanvasAction(), which
    // are asked only while the widget is not covered.
    QStringList actionNames() const final;
    void doAction(const QString &action) final;

protected:
    // Whether assistive technology may act on the widget now: it is not covered.
    bool reachable() const;
    virtual QStringList canvasActionNames() const;
    virtual void doCanvasAction(const QString &action);
};

}  // namespace toolkit
