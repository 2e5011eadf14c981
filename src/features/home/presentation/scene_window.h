#pragma once

// A window of the scene pane (the battle windows, the status panel, the NPC message window)
// that refreshes itself in place. The pane calls refreshFrom once per page refresh; the window
// skips what it has already shown (ShownRevisions, the presentation revision, comparing
// setters), so an unchanged refresh costs next to nothing.

#include <QWidget>

namespace home {

class HomePageState;

class SceneWindow : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void refreshFrom(HomePageState &state) = 0;
};

}  // namespace home
