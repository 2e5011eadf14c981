// GameClient: the battle of the current sub-location with its actions, reward and the held
// defeat; abilities used outside battle; the battle-logic sets and their commands.

#include "features/game/application/game_client.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kDefeated = u"CPが0になったため、戦闘から離脱した"_s;
const QString kAbilityCpFull = u"継戦能力が満タンです"_s;
const QString kAbilityCpInsufficient = u"継戦能力が不足しています"_s;
const QString kNoPoison = u"解毒する毒がありません"_s;
const QString kAbilityUnavailable = u"この能力は非戦闘中の回復には使えません"_s;
const QString kTooManyLogicSets = u"ロジックセットは4つまで登録できます"_s;
const QString kLastLogicSet = u"ロジックセットは1つ以上必要です"_s;
const QString kNoSwitchInBattle = u"戦闘中はロジックセットを切り替えられません"_s;

// A character keeps at most this many logic sets, and at least one.
constexpr qsizetype kMaxLogicSets = 4;

constexpr QStringView kActive = u"active";
constexpr QStringView kBattleActivity = u"battle";
constexpr QStringView kCurePoison = u"cure_poison";

// Why an ability cannot be used outside battle now.
QString abilityRefusal(NonCombatAbilityUseStatus status)
{
    switch (status) {
    case NonCombatAbilityUseStatus::cpFull:
        return kAbilityCpFull;
    case NonCombatAbilityUseStatus::cpInsufficient:
        return kAbilityCpInsufficient;
    case NonCombatAbilityUseStatus::poisonAbsent:
        return kNoPoison;
    case NonCombatAbilityUseStatus::available:
    case NonCombatAbilityUseStatus::unavailable:
        break;
    }
    return kAbilityUnavailable;
}

// The character's logic sets: its list, or its active set alone when the list is empty.
QList<BattleLogicModel> logicSetsOf(const CharacterModel &character)
{
    return character.battleLogics.isEmpty() ? QList<BattleLogicModel>{character.battleLogic}
                                            : character.battleLogics;
}

std::optional<BattleLogicModel> findLogicSet(const CharacterModel &character,
                                             const QString &logicId)
{
    for (const BattleLogicModel &logic : logicSetsOf(character)) {
        if (logic.logicId == logicId)
            return logic;
    }
    return std::nullopt;
}

}  // namespace

// --- Battle --------------------------------------------------------------------------------

bool GameClient::isBattleActive() const
{
    return m_battle && m_battle->status == kActive && m_subLocation
           && m_subLocation->activityType == kBattleActivity
           && m_battle->subLocationId == m_subLocation->id;
}

void GameClient::dismissBattleResult()
{
    // A battle still running in the sub-location stays on screen.
    if (m_battle && m_battle->status == kActive && m_subLocation)
        return;
    dropBattleState();
    notifyListeners();
}

void GameClient::completeDefeatTransition()
{
    if (!m_pendingDefeat)
        return;
    const GameEventModel defeat = *std::exchange(m_pendingDefeat, std::nullopt);
    touch(GameDomain::battle);
    // The held event stands for the server's leave of the sub-location, which was dropped.
    handleRoomLeft(defeat);
    notifyListeners();
}

void GameClient::handleBattleState(const GameEventModel &event)
{
    if (!m_subLocation || event.subLocationId != m_subLocation->id)
        return;
    BattleModel battle = BattleModel::fromJson(event.payload);
    if (!battle.actionLog.isEmpty())
        m_lastBattleAction = battle.actionLog.last();
    m_battle = std::move(battle);
    touch(GameDomain::battle);
}

void GameClient::handleBattleAction(const GameEventModel &event)
{
    if (!m_subLocation || event.subLocationId != m_subLocation->id)
        return;
    m_lastBattleAction = BattleActionModel::fromJson(event.payload);
    ++m_battleActionCounter;
    touch(GameDomain::battle);
}

void GameClient::handleBattleCompleted(const GameEventModel &event)
{
    const Json &payload = event.payload;
    if (std::optional<BattleModel> battle = reader::nested<BattleModel>(payload, "battle")) {
        // The completion of another battle, or one that reaches no sub-location, is dropped
        // whole.
        if (m_battle && m_battle->battleId != battle->battleId)
            return;
        if (!m_battle && !m_subLocation)
            return;
        if (!battle->actionLog.isEmpty())
            m_lastBattleAction = battle->actionLog.last();
        m_battle = std::move(battle);
    }
    if (std::optional<BattleRewardModel> reward =
            reader::nested<BattleRewardModel>(payload, "reward"))
        m_battleReward = std::move(reward);
    applyPayloadCharacter(payload);
    // Only an inventory object (with its capacity) counts here; a bare list is ignored.
    if (const Json *inventory = reader::lenientObject(payload, "inventory"))
        applyInventory(inventory);
    ++m_battleCompletedCounter;
    touch(GameDomain::battle);
}

void GameClient::handleParticipantDefeated(const GameEventModel &event)
{
    m_pendingDefeat = event;
    touch(GameDomain::battle);
    if (m_character) {
        m_character = m_character->withCurrentCP(0);
        touch(GameDomain::character);
    }
    setLastError(reader::text(event.payload, "message", kDefeated));
}

// --- Abilities -----------------------------------------------------------------------------

qint64 GameClient::abilityCPCost(const AbilityModel &ability) const
{
    return ability.cpCost < 1 ? 1 : ability.cpCost;
}

NonCombatAbilityUseStatus GameClient::nonCombatAbilityUseStatus(
    const AbilityModel &ability, const std::optional<QString> &targetPlayerId) const
{
    if (!m_character || isBattleActive()
        || (m_subLocation && m_subLocation->activityType == kBattleActivity)
        || !ability.canUseOutsideBattle())
        return NonCombatAbilityUseStatus::unavailable;
    const CharacterModel &character = *m_character;
    // Aimed at another player only the caster's CP is checked here; the server knows the
    // target's CP and poison.
    const bool targetsOther =
        targetPlayerId && !targetPlayerId->isEmpty() && *targetPlayerId != character.playerId;
    const bool curesPoison = ability.effectType == kCurePoison;
    if (!targetsOther && !curesPoison && character.cp >= character.maxCp)
        return NonCombatAbilityUseStatus::cpFull;
    if (character.cp < abilityCPCost(ability))
        return NonCombatAbilityUseStatus::cpInsufficient;
    if (!targetsOther && curesPoison && character.poisonDamage < 1)
        return NonCombatAbilityUseStatus::poisonAbsent;
    return NonCombatAbilityUseStatus::available;
}

void GameClient::useNonCombatAbility(const AbilityModel &ability, const QString &targetPlayerId)
{
    if (!m_character)
        return;
    const NonCombatAbilityUseStatus status = nonCombatAbilityUseStatus(ability, targetPlayerId);
    if (status != NonCombatAbilityUseStatus::available)
        return showError(abilityRefusal(status));
    if (!passesSendGuard())
        return;
    Json payload = Json::object();
    payload["ability_id"] = toJsonText(ability.id);
    if (!targetPlayerId.isEmpty())
        payload["target_player_id"] = toJsonText(targetPlayerId);
    send(u"ability.use"_s, std::move(payload));
}

void GameClient::handleAbilityUsed(const GameEventModel &event)
{
    const Json &payload = event.payload;
    if (std::optional<AbilityModel> ability = reader::nested<AbilityModel>(payload, "ability")) {
        m_lastUsedAbility = std::move(ability);
        ++m_abilityUsedCounter;
        touch(GameDomain::battle);
    }
    applyPayloadCharacter(payload);
    setPayloadMessage(payload);
}

// --- Battle logic --------------------------------------------------------------------------
//
// The sets live in the character; the commands only send, and the server's logic events
// bring the sets back.

void GameClient::createBattleLogic()
{
    if (mayAddBattleLogic() && passesSendGuard())
        send(u"logic.create"_s);
}

void GameClient::duplicateBattleLogic(const QString &logicId)
{
    if (!mayAddBattleLogic() || !findLogicSet(*m_character, logicId) || !passesSendGuard())
        return;
    send(u"logic.create"_s, {{"source_logic_id", toJsonText(logicId)}});
}

bool GameClient::mayAddBattleLogic()
{
    if (!m_character || !passesCpGuard())
        return false;
    if (logicSetsOf(*m_character).size() < kMaxLogicSets)
        return true;
    showError(kTooManyLogicSets);
    return false;
}

bool GameClient::updateBattleLogic(const BattleLogicModel &logic)
{
    if (!m_character || !passesCpGuard() || !passesSendGuard())
        return false;
    // The server refuses the update when its set has moved past the version edited.
    const BattleLogicModel stored =
        findLogicSet(*m_character, logic.logicId).value_or(m_character->battleLogic);
    Json rules = Json::array();
    for (const BattleLogicRuleModel &rule : logic.rules)
        rules.push_back(rule.toJson());
    Json payload = Json::object();
    payload["logic_id"] = toJsonText(logic.logicId);
    payload["name"] = toJsonText(logic.name);
    payload["expected_version"] = stored.version;
    payload["rules"] = std::move(rules);
    payload["fallback_action"] = logic.fallbackAction.toJson();
    send(u"logic.update"_s, std::move(payload));
    return true;
}

void GameClient::selectBattleLogic(const QString &logicId)
{
    if (!m_character || !passesCpGuard())
        return;
    if (isBattleActive())
        return showError(kNoSwitchInBattle);
    if (!findLogicSet(*m_character, logicId) || m_character->battleLogic.logicId == logicId)
        return;
    if (passesSendGuard())
        send(u"logic.select"_s, {{"logic_id", toJsonText(logicId)}});
}

void GameClient::deleteBattleLogic(const QString &logicId)
{
    if (!m_character || !passesCpGuard())
        return;
    if (logicSetsOf(*m_character).size() < 2)
        return showError(kLastLogicSet);
    // Deleting the active set is the server's to settle.
    if (findLogicSet(*m_character, logicId) && passesSendGuard())
        send(u"logic.delete"_s, {{"logic_id", toJsonText(logicId)}});
}

void GameClient::handleLogicState(const Json &payload)
{
    if (!m_character)
        return;
    if (const std::optional<BattleLogicModel> active =
            reader::nested<BattleLogicModel>(payload, "battle_logic")) {
        QList<BattleLogicModel> sets = {*active};
        if (const Json *list = reader::find(payload, "battle_logics"); list && list->is_array())
            sets = reader::list<BattleLogicModel>(payload, "battle_logics");
        // Taken as the server states it, without merging.
        m_character = m_character->withBattleLogicState(*active, sets);
        touch(GameDomain::character);
    } else if (payload.is_object() && payload.contains("logic_id")) {
        // The payload is one set.
        m_character = m_character->withUpdatedBattleLogic(BattleLogicModel::fromJson(payload));
        touch(GameDomain::character);
    }
}
