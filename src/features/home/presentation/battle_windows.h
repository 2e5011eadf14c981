#pragma once

// The battle windows of the scene pane, which it places and refreshes while a battle exists:
// the close action ("閉じる" once the presented battle is over), the status window (the enemy,
// the status badge, the enemy CP meter and effects) and the message window (the log as
// presented, the reward line and the way back). Each refreshes itself in place from the
// screen's presentation of the battle and skips what it has shown.

class GameClient;
class QWidget;

namespace home {

class HomePageState;
class SceneWindow;

SceneWindow *makeBattleCloseAction(GameClient &client, QWidget *parent);
SceneWindow *makeBattleStatusWindow(HomePageState &state, QWidget *parent);
SceneWindow *makeBattleMessageWindow(HomePageState &state, QWidget *parent);

}  // namespace home
