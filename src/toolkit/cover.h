#pragma once

// What covers what on the canvas. A route covers every route beneath it on its navigator (its
// layer takes every press, a dialog's barrier included), and an overlay that takes every input
// over its area (a full-screen travel screen, the input absorber of a pane) covers the widgets
// stacked beneath it that lie wholly inside it, while it is shown and takes the pointer.
//
// A covered widget is out of reach of every input, not only of the pointer: assistive
// technology finds it neither shown nor pressable and its actions do nothing
// (toolkit/accessibility.h), Tab and Enter's default button pass it over (toolkit/navigator.h),
// and an overlay that appears over the focused widget takes the keyboard focus itself, giving
// it back when it goes.

class QWidget;

namespace toolkit {

// Makes `overlay` cover what lies beneath it whenever it is shown and not transparent for
// mouse events. Called once, by the overlay's constructor; it lasts as long as the overlay.
void setCoversBeneath(QWidget *overlay);

// Whether a route above `widget`'s own or an overlay covers it.
bool isCovered(const QWidget *widget);

}  // namespace toolkit
