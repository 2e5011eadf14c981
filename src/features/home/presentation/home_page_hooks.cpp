// The hooks of the dialog subsystems (character and quest, market and social, account and
// support). Each is called in its place of the change listener or of the life cycle and does
// nothing until its subsystem lands.

#include "features/home/presentation/home_page_state.h"

namespace home {

// ---- Character and quest dialogs --------------------------------------------------------------
// (The scene message state, which offers a sub-location's resource entry dialog, is in
// home_page_battle_windows.cpp.)

void HomePageState::maybeReturnToQuestBoardAfterAccept() {}

void HomePageState::syncNonCombatAbilityFeedback() {}

// ---- Market and social dialogs ----------------------------------------------------------------

void HomePageState::scheduleBazaarProceedsDialog() {}

// ---- Account and support dialogs --------------------------------------------------------------

void HomePageState::refreshMessageNotifications() {}

void HomePageState::maybeShowStartupAnnouncementToast() {}

}  // namespace home
