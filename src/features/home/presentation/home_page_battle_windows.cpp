// The battle windows of the scene pane and the entry dialogs of chests and collection points.

#include "features/home/presentation/home_page_state.h"
#include "features/home/presentation/scene_window.h"

namespace home {

SceneWindow *HomePageState::buildBattleCloseAction(QWidget *)
{
    return nullptr;
}

SceneWindow *HomePageState::buildBattleStatusWindow(QWidget *)
{
    return nullptr;
}

SceneWindow *HomePageState::buildBattleMessageWindow(QWidget *)
{
    return nullptr;
}

void HomePageState::syncChestTrapFeedback() {}

}  // namespace home
