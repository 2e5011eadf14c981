// The battle presentation: the action effect, the hit life cycle, flashes, shakes, sounds, the
// battle clock and the death flash.

#include "features/home/presentation/home_page_state.h"

namespace home {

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

QWidget *HomePageState::buildBattleFlashOverlay(QWidget *)
{
    return nullptr;
}

QWidget *HomePageState::buildDeathFlashOverlay(QWidget *)
{
    return nullptr;
}

QPointF HomePageState::screenShakeOffset() const
{
    return QPointF();
}

QPointF HomePageState::monsterShakeOffset() const
{
    return QPointF();
}

void HomePageState::requestRebuild()
{
    ++m_presentationRevision;
    if (m_refresh) {
        m_refresh->markDirty();
    }
}

}  // namespace home
