// What the battle windows read of the screen's presentation (the log's lines as presented, the
// enemy CP held before a hit, the context row and the badges of the status panel), and the
// chest trap's feedback. The windows themselves are in battle_windows.cpp.

#include "core/text/text_utils.h"
#include "features/game/presentation/image_asset_icon.h"
#include "features/home/kit/common_controls.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/display_helpers.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/kit/scene_window.h"
#include "features/home/presentation/battle_windows.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/presentation/page_theme.h"
#include "services/audio/battle_sound_effects.h"
#include "toolkit/text_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace home {

namespace {

// None without a character, so the name colours below can be asked for before one is loaded.
std::optional<QString> playerIdOf(const GameClient &client)
{
    return client.character() ? std::optional<QString>(client.character()->playerId) : std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The battle windows
// ---------------------------------------------------------------------------------------------

SceneWindow *HomePageState::buildBattleCloseAction(QWidget *parent)
{
    // m_client is dereferenced here, so it must be set before this window is built.
    return makeBattleCloseAction(*m_client, parent);
}

SceneWindow *HomePageState::buildBattleStatusWindow(QWidget *parent)
{
    return makeBattleStatusWindow(*this, parent);
}

SceneWindow *HomePageState::buildBattleMessageWindow(QWidget *parent)
{
    return makeBattleMessageWindow(*this, parent);
}

// Gathers what the log shows as the player has seen it: the status is the presented one, which
// stays "active" while a hit is pending even if the server already reports victory, and the held
// keys name lines whose damage has not been shown yet.
BattleMessageLines HomePageState::battleMessageLines() const
{
    const std::optional<BattleModel> &battle = m_client->battle();
    if (!battle) {
        return {};
    }
    std::optional<QString> reward;
    if (const std::optional<BattleRewardModel> &model = m_client->battleReward()) {
        reward = battleRewardText(*model, [this](const BattleRewardItemModel &item) {
            return battleRewardItemName(item);
        });
    }
    // The home:: prefix is needed: without it the name would resolve to this member, which takes
    // no arguments. The two colour methods below need it for the same reason.
    return home::battleMessageLines({.battle = *battle,
                                     .presentationStatus = battlePresentationStatus(*battle),
                                     .heldKeys = m_heldBattleLogKeys,
                                     .lastActionKey = battleActionKey(m_client->lastBattleAction()),
                                     .rewardText = reward,
                                     .rewardColor = theme::rgba(theme::kAppColors.primary)});
}

BattleNameColors HomePageState::battleKnownNameColors() const
{
    return home::battleKnownNameColors(m_client->battle(), playerIdOf(*m_client));
}

BattleNameColors HomePageState::battleLogNameColors(const BattleActionModel &action) const
{
    return home::battleLogNameColors(action, m_client->battle(), playerIdOf(*m_client));
}

// A name that merely repeats the item id counts as no name. With id "herb" and name " herb ",
// trimming gives "herb", so the search moves on to the inventory and then to the shop's name for
// the id.
QString HomePageState::battleRewardItemName(const BattleRewardItemModel &item) const
{
    const QString own = text::trim(item.name);
    if (!own.isEmpty() && own != item.itemId) {
        return own;
    }
    // An entry with the right id but no usable name does not end the search; a later one may still
    // supply it.
    for (const InventoryItemModel &held : m_client->inventory()) {
        const QString name = text::trim(held.name);
        if (held.itemId == item.itemId && !name.isEmpty() && name != item.itemId) {
            return name;
        }
    }
    return home::shopItemName(item.itemId);
}

// rememberBattleEnemyHit() sets the held pair and the landing of that hit drops it, so the meter
// falls with the shake and not when the server's answer arrives.
qint64 HomePageState::shownEnemyCp(const BattleModel &battle) const
{
    return shownBattleEnemyCp(battle, m_heldEnemyCpBattleId, m_heldEnemyCp);
}

// The battle's enemy is found by name, and the first match wins when two share it. If none
// matches, the first enemy stands in, which is why an empty list must return early: first() needs
// an element.
QList<BattleEffectModel> HomePageState::battleEnemyEffects(const BattleModel &battle)
{
    if (battle.enemies.isEmpty()) {
        return {};
    }
    for (const BattleEnemyModel &enemy : battle.enemies) {
        if (enemy.name == battle.enemyName) {
            return enemy.effects;
        }
    }
    return battle.enemies.first().effects;
}

BattleContextInfo *HomePageState::buildBattleContextInfo(const BattleModel &battle,
                                                         const std::optional<QString> &logicSetName,
                                                         QWidget *parent) const
{
    auto *row = new BattleContextInfo(parent);
    // Filled through the update method, so a new row and a refreshed one get their texts the same
    // way.
    updateBattleContextInfo(row, battle, logicSetName);
    return row;
}

void HomePageState::updateBattleContextInfo(BattleContextInfo *row, const BattleModel &battle,
                                            const std::optional<QString> &logicSetName) const
{
    QString logic;
    // An empty set name counts as none and falls back to the character's own logic; the
    // placeholder is used just when there is no character either.
    if (logicSetName && !logicSetName->isEmpty()) {
        logic = *logicSetName;
    } else if (m_client->character()) {
        logic = m_client->character()->battleLogic.name;
    } else {
        logic = u"未設定"_s;
    }
    // One limit serves both the elapsed time and the total beside it.
    const qint64 maxMs = battleMaxDurationMs(battle);
    row->setTexts(logic, home::formatBattleDuration(elapsedBattleDuration(battle, maxMs)),
                  home::formatBattleDuration(maxMs), int(battle.participants.size()));
}

BattleEffectBadges *HomePageState::buildBattleEffectBadges(const QList<BattleEffectModel> &effects,
                                                           const QString &key,
                                                           QWidget *parent) const
{
    return new BattleEffectBadges(effects, key, parent);
}

qint64 HomePageState::elapsedBattleDuration(const BattleModel &battle, qint64 maxMs) const
{
    // The same condition as battleClockWanted(), whose ticks request the rebuilds that redraw this
    // time; change both together or the shown time and its clock disagree.
    const bool running = battlePresentationStatus(battle) == u"active" && isBattleScene();
    // m_battleClock, when set, replaces the system's UTC time.
    const QDateTime now = m_battleClock ? m_battleClock() : QDateTime::currentDateTimeUtc();
    return elapsedBattleDurationMs(battle, maxMs, running, now);
}

// Returns a copy, which stays valid when the client's battle changes; none if the player is not
// among the participants.
std::optional<BattleParticipantModel> HomePageState::currentBattleParticipant() const
{
    if (!m_client->character() || !m_client->battle()) {
        return std::nullopt;
    }
    const QString &playerId = m_client->character()->playerId;
    for (const BattleParticipantModel &participant : m_client->battle()->participants) {
        if (participant.playerId == playerId) {
            return participant;
        }
    }
    return std::nullopt;
}

void HomePageState::syncChestTrapFeedback()
{
    const qint64 counter = m_client->chestTrapCounter();
    // Compares for change and not by amount: if the counter goes from 3 to 5 between two calls,
    // the player gets one shake and one sound.
    if (counter == m_lastChestTrapCounter) {
        return;
    }
    m_lastChestTrapCounter = counter;
    // Set before the shake starts and cleared by handleBattleScreenShakeStatus() on completion.
    // The controller is the one that battle damage uses, so a trap restarts a shake already
    // running.
    m_chestTrapShakeActive = true;
    battleScreenShakeController()->forward(0.0);
    // Without a sound controller the trap still shakes the screen.
    if (m_battleSoundEffectsController != nullptr) {
        m_battleSoundEffectsController->playDamageTaken();
    }
}

}  // namespace home
