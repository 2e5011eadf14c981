#pragma once

// An overlay that takes every input over the area it covers, so that nothing under it can be
// used: the pointer (presses, releases, moves, the wheel, touches, context menus) and, when
// asked, the keys that reach it; it covers what lies beneath it (toolkit/cover.h), so assistive
// technology and the keyboard pass that over too. It lets paint through: an absorber is
// transparent unless a subclass paints. Overlays that paint and take input (the travel screen,
// the death flash) derive from it, or ask absorbsInput() in their own event() and cover with
// setCoversBeneath().

#include <QFlags>
#include <QWidget>

class QEvent;

namespace toolkit {

enum class AbsorbedInput
{
    pointer = 0x1,
    keys = 0x2,
};
Q_DECLARE_FLAGS(AbsorbedInputs, AbsorbedInput)
Q_DECLARE_OPERATORS_FOR_FLAGS(AbsorbedInputs)

// Accepts `event` when it is input of one of `kinds`; true when it did.
bool absorbsInput(QEvent *event, AbsorbedInputs kinds);

class InputAbsorber : public QWidget
{
    Q_OBJECT

public:
    explicit InputAbsorber(AbsorbedInputs kinds = AbsorbedInput::pointer,
                           QWidget *parent = nullptr);

    AbsorbedInputs absorbedInputs() const { return m_kinds; }

protected:
    bool event(QEvent *event) override;

private:
    AbsorbedInputs m_kinds;
};

}  // namespace toolkit
