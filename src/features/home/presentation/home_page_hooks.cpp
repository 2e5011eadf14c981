// The steps that later parts of the game screen fill in: the battle presentation, the chest
// feedback, and the hooks of the dialog subsystems. Each is called in its place of the
// change listener or of the life cycle and does nothing until its part lands.

#include "features/home/presentation/home_page_state.h"

namespace home {

// ---- Battle presentation ----------------------------------------------------------------------

void HomePageState::syncBattleActionEffect() {}

void HomePageState::syncBattleMusicPresentation() {}

void HomePageState::syncBattleDurationTimer() {}

void HomePageState::syncBattleFlash() {}

void HomePageState::syncBattleSoundEffects() {}

void HomePageState::syncDeathFlash() {}

void HomePageState::stopBattleDurationTimer()
{
    m_battleDurationTimer.reset();
}

void HomePageState::handleBattleFlashStatus(toolkit::Animator::Status) {}

void HomePageState::handleBattleActionEffectStatus(toolkit::Animator::Status) {}

void HomePageState::handleBattleMonsterShakeStatus(toolkit::Animator::Status) {}

void HomePageState::handleBattleScreenShakeStatus(toolkit::Animator::Status) {}

void HomePageState::handleDeathFlashStatus(toolkit::Animator::Status) {}

// ---- Resource points --------------------------------------------------------------------------

void HomePageState::syncChestTrapFeedback() {}

// ---- Character and quest dialogs --------------------------------------------------------------

void HomePageState::syncSceneMessageState() {}

void HomePageState::maybeReturnToQuestBoardAfterAccept() {}

void HomePageState::syncNonCombatAbilityFeedback() {}

// ---- Market and social dialogs ----------------------------------------------------------------

void HomePageState::scheduleBazaarProceedsDialog() {}

// ---- Account and support dialogs --------------------------------------------------------------

void HomePageState::refreshMessageNotifications() {}

void HomePageState::maybeShowStartupAnnouncementToast() {}

// ---- The scene's parts ------------------------------------------------------------------------

void HomePageState::refreshSceneContent()
{
    // Each part of the scene takes the domains it shows, e.g.
    //     if (m_shownScene.takeChanged(*m_client, {GameDomain::world})) ...
}

}  // namespace home
