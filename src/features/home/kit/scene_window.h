#pragma once

// A window of the scene pane (the battle windows, the status panel, the NPC message window,
// the chat pane) that refreshes itself in place. The pane calls refresh() once per page
// refresh, after its own parts and before it stacks the windows again; the window reads what
// it shows from what it was built with (the screen's DialogContext for a group's window) and
// skips what it has already shown (ShownRevisions, the presentation revision, comparing
// setters), so an unchanged refresh costs next to nothing.

#include <QWidget>

namespace home {

class SceneWindow : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void refresh() = 0;
};

}  // namespace home
