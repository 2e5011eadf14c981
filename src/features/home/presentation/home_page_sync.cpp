// The reaction of the game screen to every change of the session: the steps in their fixed
// order, connection tracking, the message toast, the scene message state, and the scene
// transition with the keys and predicates it reads.

#include "features/home/presentation/home_page_state.h"

#include "features/home/presentation/home_page.h"
#include "features/home/quests/npc_dialogue.h"
#include "features/home/world/resource_entry_dialog.h"

namespace home {

// Turns every change of the session into a run of named steps, executed in list order and followed
// by a rebuild request while the page is mounted. The steps defined here compare the client with
// remembered state (a connection flag, a message counter, a scene key) and return early when
// nothing relevant moved, so repeated notifications do no harm. The scene key uses the battle
// status as presented, not as received, so a battle that has ended stays "active" until its
// effects and held log lines are through. syncBattleActionEffect runs before syncSceneTransition,
// whose key reads the state of that effect.
QList<HomePageState::ListenerStep> HomePageState::listenerSteps()
{
    const auto own = [this](void (HomePageState::*step)()) {
        return [this, step] { (this->*step)(); };
    };
    // Holds a reference to the opener, not a copy: the opener must outlive the list, and a
    // temporary passed here would dangle.
    const auto group = [](const Opener<> &step) { return [&step] { step(); }; };
    return {
        {u"syncBattleActionEffect", own(&HomePageState::syncBattleActionEffect)},
        {u"syncBattleMusicPresentation", own(&HomePageState::syncBattleMusicPresentation)},
        {u"syncBattleDurationTimer", own(&HomePageState::syncBattleDurationTimer)},
        {u"syncSceneTransition", own(&HomePageState::syncSceneTransition)},
        {u"syncSceneMessageState", own(&HomePageState::syncSceneMessageState)},
        {u"scheduleBazaarProceedsDialog", group(m_openers.scheduleBazaarProceedsDialog)},
        {u"maybeReturnToQuestBoardAfterAccept",
         group(m_openers.maybeReturnToQuestBoardAfterAccept)},
        {u"syncBattleFlash", own(&HomePageState::syncBattleFlash)},
        {u"syncBattleSoundEffects", own(&HomePageState::syncBattleSoundEffects)},
        {u"syncChestTrapFeedback", own(&HomePageState::syncChestTrapFeedback)},
        {u"syncNonCombatAbilityFeedback", group(m_openers.syncNonCombatAbilityFeedback)},
        {u"syncDeathFlash", own(&HomePageState::syncDeathFlash)},
        {u"trackConnection", own(&HomePageState::trackConnection)},
        {u"handleMessage", own(&HomePageState::handleMessage)},
        {u"maybeShowStartupAnnouncementToast", group(m_openers.maybeShowStartupAnnouncementToast)},
    };
}

void HomePageState::onClientChanged()
{
    if (m_disposed) {
        return;
    }
    // as_const keeps the range loop from detaching the implicitly shared list.
    for (const ListenerStep &step : std::as_const(m_listenerSteps)) {
        if (m_stepObserver) {
            m_stepObserver(step.name);
        }
        step.run();
    }
    // Checked after the steps, so a page unmounted by one of them is not marked dirty.
    if (m_mounted) {
        if (m_stepObserver) {
            m_stepObserver(u"requestRebuild");
        }
        m_refresh->markDirty();
    }
}

void HomePageState::trackConnection()
{
    // Any status but connected rearms the flag, so the next connection counts as new. Starting
    // from false, connected, connected, lost, connected reloads twice.
    if (m_client->connectionStatus() != ConnectionStatus::connected) {
        m_wasConnected = false;
        return;
    }
    if (!m_wasConnected) {
        m_wasConnected = true;
        // Reports and inquiries are reloaded on every connection and reconnection.
        m_openers.refreshMessageNotifications();
    }
}

void HomePageState::handleMessage()
{
    // The counter, not the text, identifies a message: the same text under a new counter is
    // handled again.
    const qint64 counter = m_client->messageCounter();
    if (counter == m_lastShownMessageCounter) {
        return;
    }
    // Stored before the checks below, so a message that arrives while the page is unmounted is
    // dropped, not shown later.
    m_lastShownMessageCounter = counter;
    const std::optional<QString> &message = m_client->lastError();
    const GameMessageSeverity severity = m_client->messageSeverity();
    // No message, or the chest's own status line (the chest dialog shows it): clear.
    if (!message || message->isEmpty() || message == m_client->chestResult()) {
        // Also drops a message held during a travel, so finishLocationTravel() finds nothing to
        // show.
        m_deferredMessage.reset();
        m_deferredMessageSeverity.reset();
        clearClientToast();
        return;
    }
    if (!m_mounted) {
        return;
    }
    if (m_isLocationTravelling) {
        // Only the newest is kept; the end of the travel shows it.
        m_deferredMessage = *message;
        m_deferredMessageSeverity = severity;
        return;
    }
    showClientToast(*message, severity);
}

// ---------------------------------------------------------------------------------------------
// The scene message state
// ---------------------------------------------------------------------------------------------

void HomePageState::syncSceneMessageState()
{
    // The key joins the sub-location, the NPC's quest dialogue phase and the dialogue counter;
    // when it moves, the resource entry of the sub-location may be offered again.
    if (!syncDialogueMemory(m_memory.dialogue, *m_client)) {
        return;
    }
    m_memory.resourceEntrySubLocationId.reset();
    scheduleResourceEntryDialog(*this);
}

// ---------------------------------------------------------------------------------------------
// Scene transition
// ---------------------------------------------------------------------------------------------

QString HomePageState::currentSceneTransitionKey() const
{
    // A missing part becomes an empty field, so the key keeps its four positions: location "town"
    // with sub-location "inn" and no battle gives "town|inn||".
    const GameClient &client = *m_client;
    const QString location = client.location() ? client.location()->id : QString();
    const QString subLocation = client.subLocation() ? client.subLocation()->id : QString();
    const QString battleId = client.battle() ? client.battle()->battleId : QString();
    const QString status = client.battle() ? battlePresentationStatus(*client.battle()) : QString();
    return QStringList{location, subLocation, battleId, status}.join(u'|');
}

void HomePageState::syncSceneTransition()
{
    const QString next = currentSceneTransitionKey();
    if (next == m_lastSceneTransitionKey) {
        return;
    }
    // The new key is stored before the branch, so both outcomes leave it up to date and the next
    // call compares with it.
    const QString previous = std::exchange(m_lastSceneTransitionKey, next);
    if (isSubLocationExitTransition(previous, next) || isSameBattleTransition(previous, next)) {
        // Leaving a sub-location or a status change within one battle plays no transition; one
        // still running is cut off at its end value, 0.0.
        m_sceneTransitionController->stop();
        m_sceneTransitionController->setValue(0.0);
        return;
    }
    m_sceneTransitionController->setValue(1.0);
    m_sceneTransitionController->reverse(1.0);
}

bool HomePageState::isSubLocationExitTransition(const QString &previous, const QString &next)
{
    // "town|inn||" to "town|||" is an exit; "town|inn||" to "town|shop||" is not, because a new
    // sub-location is entered.
    const QStringList before = previous.split(u'|');
    const QStringList after = next.split(u'|');
    // An empty key splits into one field, so the change from it to a full key is not taken for an
    // exit.
    if (before.size() != 4 || after.size() != 4) {
        return false;
    }
    return before.at(0) == after.at(0) && !before.at(1).isEmpty() && after.at(1).isEmpty()
           && after.at(2).isEmpty() && after.at(3).isEmpty();
}

bool HomePageState::isSameBattleTransition(const QString &previous, const QString &next)
{
    const QStringList before = previous.split(u'|');
    const QStringList after = next.split(u'|');
    if (before.size() != 4 || after.size() != 4) {
        return false;
    }
    // "town|gate|b1|active" to "town|gate|b1|victory" matches; b1 to b2 does not, nor does
    // entering a battle from an empty id. The sub-location is not compared.
    return before.at(0) == after.at(0) && !before.at(2).isEmpty() && before.at(2) == after.at(2);
}

// ---------------------------------------------------------------------------------------------
// Battle keys and scene predicates
// ---------------------------------------------------------------------------------------------

std::optional<QString> HomePageState::battleVictorySoundKey(
    const std::optional<BattleModel> &battle) const
{
    // No key exists while the victory is still held back as "active"; after that it stays the same
    // for the battle, such as "b1|victory".
    if (!battle || battlePresentationStatus(*battle) != u"victory") {
        return std::nullopt;
    }
    return battle->battleId + u'|' + battle->status;
}

QString HomePageState::battlePresentationStatus(const BattleModel &battle) const
{
    const QString active = QStringLiteral("active");
    if (battle.status == active) {
        return active;
    }
    // A missing controller counts as not running. Unlike the shake below, this check is not tied
    // to the battle's id.
    const bool effectRunning = m_battleActionVisual.has_value()
                               && m_battleActionEffectController != nullptr
                               && m_battleActionEffectController->isAnimating();
    const bool monsterShaking = m_monsterShakeBattleId == battle.battleId
                                && m_battleMonsterShakeController != nullptr
                                && m_battleMonsterShakeController->isAnimating();
    // A victory with enemyCp 12 is still presented as "active"; at 0, with nothing pending, it
    // becomes "victory". Other end statuses skip the enemyCp test but wait for the same hits,
    // effects and logs.
    if ((battle.status == u"victory" && battle.enemyCp > 0) || isBattleEnemyHitPending(battle)
        || effectRunning || monsterShaking || hasPendingBattleDamageLogs(battle)) {
        return active;
    }
    return battle.status;
}

bool HomePageState::isBattleEnemyHitPending(const BattleModel &battle) const
{
    // The id must match too, so a hit left over from another battle does not hold this one back.
    return m_pendingEnemyHitBattleId == battle.battleId && m_pendingEnemyHitSequence.has_value();
}

bool HomePageState::hasPendingBattleDamageLogs(const BattleModel &battle) const
{
    return m_heldBattleLogBattleId == battle.battleId && !m_heldBattleLogKeys.isEmpty();
}

bool HomePageState::isBattleScene() const
{
    if (m_client == nullptr || !m_client->battle()) {
        return false;
    }
    const BattleModel &battle = *m_client->battle();
    // A pending hit or held log lines keep the battle scene even after the sub-location has
    // changed to one of another type.
    return (m_client->subLocation() && m_client->subLocation()->activityType == u"battle")
           || isBattleEnemyHitPending(battle) || hasPendingBattleDamageLogs(battle);
}

bool HomePageState::isBattleDisplayScene() const
{
    // Broader than isBattleScene(): any battle the client still has counts, even outside a battle
    // sub-location with nothing pending.
    return m_client != nullptr && m_client->battle().has_value();
}

}  // namespace home
