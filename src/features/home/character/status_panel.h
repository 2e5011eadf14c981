#pragma once

// The scene's status panel: the own character's face, title, name, levels, gold and silver,
// the CP meter, the battle's context line while the client holds a battle, and the effects (the
// own participant's in a battle scene, the poison badge outside). It has no controls and
// refreshes in place when the character, the quests, the battle, the world or the battle's
// presentation moved.

#include "features/home/kit/scene_window.h"

class QWidget;

namespace home {

class DialogContext;

SceneWindow *buildStatusPanel(DialogContext &context, QWidget *parent);

}  // namespace home
