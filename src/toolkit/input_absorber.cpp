/*
 * Swallows input by kind: absorbsInput() sorts an event into pointer or key input and accepts it
 * when that kind was asked for, and the widget's event() asks it before QWidget's own dispatch.
 */
#include "toolkit/input_absorber.h"

#include "toolkit/cover.h"

#include <QEvent>

namespace toolkit {

bool absorbsInput(QEvent *event, AbsorbedInputs kinds)
{
    bool input = false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
        input = kinds.testFlag(AbsorbedInput::pointer);
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    // Accepting this keeps the key from triggering a shortcut; Qt then delivers it as a key press.
    case QEvent::ShortcutOverride:
        input = kinds.testFlag(AbsorbedInput::keys);
        break;
    default:
        break;
    }
    if (input) {
        event->accept();
    }
    return input;
}

InputAbsorber::InputAbsorber(AbsorbedInputs kinds, QWidget *parent)
    : QWidget(parent), m_kinds(kinds)
{
    // It covers what lies beneath it for assistive technology and the keyboard too.
    setCoversBeneath(this);
}

bool InputAbsorber::event(QEvent *event)
{
    // An absorbed event stops here, so mousePressEvent() and the other handlers do not run for it.
    return absorbsInput(event, m_kinds) || QWidget::event(event);
}

}  // namespace toolkit
