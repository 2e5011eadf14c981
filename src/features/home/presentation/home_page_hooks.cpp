// The hooks of the dialog subsystems (character and quest, market and social, account and
// support). Each is called in its place of the change listener or of the life cycle and does
// nothing until its subsystem lands.

#include "features/home/presentation/home_page_state.h"
#include "features/home/presentation/scene_window.h"

namespace home {

// ---- Character and quest dialogs --------------------------------------------------------------

void HomePageState::syncSceneMessageState() {}

void HomePageState::maybeReturnToQuestBoardAfterAccept() {}

void HomePageState::syncNonCombatAbilityFeedback() {}

void HomePageState::showSkillsDialog() {}

void HomePageState::showQuestDialog() {}

void HomePageState::showStatusDetails() {}

SceneWindow *HomePageState::buildStatusPanel(QWidget *)
{
    return nullptr;
}

SceneWindow *HomePageState::buildNpcMessageWindow(QWidget *)
{
    return nullptr;
}

// ---- Inventory, crafting and battle-logic dialogs ---------------------------------------------

void HomePageState::showInventoryDialog() {}

void HomePageState::showBattleLogicEditor() {}

void HomePageState::showCraftDialog() {}

// ---- Market and social dialogs ----------------------------------------------------------------

void HomePageState::scheduleBazaarProceedsDialog() {}

void HomePageState::showGoldPurchaseDialog() {}

void HomePageState::showSocialDialog() {}

void HomePageState::showReputationDialog() {}

void HomePageState::showFriendRequestDialog() {}

SceneWindow *HomePageState::buildChatPane(QWidget *)
{
    return nullptr;
}

// ---- Account and support dialogs --------------------------------------------------------------

void HomePageState::refreshMessageNotifications() {}

void HomePageState::maybeShowStartupAnnouncementToast() {}

void HomePageState::showSettings() {}

}  // namespace home
