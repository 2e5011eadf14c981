/*
 * Reads quests, their progress, titles, fame rankings and the player's whole quest state from
 * JSON, and answers lookups on that state. The state's reader builds its lists through the readers
 * of the smaller models, and a quest definition fills in NPC places from its own objectives when
 * its keys for them are missing. Lookups walk the lists from the front, so the first of several
 * equal ids wins, and they hand out copies or a fallback.
 */
#include "features/game/data/quest_models.h"

#include <algorithm>

namespace {

// The npc_sub_location_id of the first objective of `type` that names one, or "".
QString firstObjectiveSubLocation(const QList<QuestObjectiveModel> &objectives, const QString &type)
{
    // Objectives of the right type without a place are passed over: if the first "accept"
    // objective has "" and the second "inn", the result is "inn".
    for (const QuestObjectiveModel &objective : objectives) {
        if (objective.type == type && !objective.npcSubLocationId.isEmpty())
            return objective.npcSubLocationId;
    }
    return {};
}

// Gives a pointer into the list, or null when nothing fits. It holds only while the list lives
// unchanged, so the callers copy what they need at once. The record type must have a member named
// id.
template <typename Record>
const Record *findById(const QList<Record> &records, const QString &id)
{
    const auto it = std::find_if(records.cbegin(), records.cend(),
                                 [&](const Record &record) { return record.id == id; });
    return it == records.cend() ? nullptr : &*it;
}

}  // namespace

QuestItemTransferModel QuestItemTransferModel::fromJson(const Json &object)
{
    // The quantity is read under one key, while the item may come as "item_id" or "item".
    return {
        reader::text(object, {"item_id", "item"}),
        reader::numberAsInteger(object, "quantity"),
    };
}

QuestObjectiveActionModel QuestObjectiveActionModel::fromJson(const Json &object)
{
    // The values are given by position, so their order here has to follow that of the model's
    // members.
    QuestObjectiveActionModel action{
        reader::text(object, "type"),
        reader::text(object, "item_id"),
        reader::numberAsInteger(object, "quantity"),
    };
    reader::text(object, "flag_key");  // validated only
    return action;
}

QuestObjectiveModel QuestObjectiveModel::fromJson(const Json &object)
{
    QuestObjectiveModel objective;
    objective.id = reader::text(object, "id");
    objective.type = reader::text(object, "type");
    objective.targetId = reader::text(object, "target_id");
    // Passing the member's current value as the default keeps the model's own initial count when
    // the key is missing.
    objective.requiredCount =
        reader::numberAsInteger(object, "required_count", objective.requiredCount);
    objective.description = reader::text(object, "description");
    objective.trigger = reader::text(object, "trigger");
    objective.npcSubLocationId = reader::text(object, "npc_sub_location_id");
    objective.requiredObjectiveIds = reader::textList(object, "required_objective_ids");
    objective.anyRequiredObjectiveIds = reader::textList(object, "any_required_objective_ids");
    objective.receiveItems = reader::list<QuestItemTransferModel>(object, "receive_items");
    objective.deliverItems = reader::list<QuestItemTransferModel>(object, "deliver_items");
    objective.setFlags = reader::textList(object, "set_flags");
    objective.clearFlags = reader::textList(object, "clear_flags");
    objective.actions = reader::list<QuestObjectiveActionModel>(object, "actions");
    // A plain text list, separate from the "dialogues" key below, which holds lines by NPC or
    // conditional sets.
    objective.dialogue = reader::textList(object, "dialogue");
    // A value of another kind, such as a text or null, leaves the member at its initial value; the
    // factory is not called.
    if (const Json *dialogues = reader::find(object, "dialogues");
        dialogues && (dialogues->is_object() || dialogues->is_array()))
        objective.dialogues = QuestObjectiveDialoguesModel::fromJson(*dialogues);
    return objective;
}

QuestItemRewardModel QuestItemRewardModel::fromJson(const Json &object)
{
    return {
        reader::text(object, "item_id"),
        reader::numberAsInteger(object, "quantity"),
    };
}

QuestRewardModel QuestRewardModel::fromJson(const Json &object)
{
    // The first four values are all integers given by position, so exchanging two of them would
    // still compile and silently mix up the rewards.
    return {
        reader::numberAsInteger(object, "battle_experience"),
        reader::numberAsInteger(object, "craft_experience"),
        reader::numberAsInteger(object, {"silver", "gold"}),
        reader::numberAsInteger(object, "fame"),
        reader::list<QuestItemRewardModel>(object, "items"),
        reader::textList(object, "title_ids"),
    };
}

QuestDefinitionModel QuestDefinitionModel::fromJson(const Json &object)
{
    QuestDefinitionModel quest;
    quest.id = reader::text(object, "id");
    quest.name = reader::text(object, "name");
    quest.serialNumber = reader::numberAsInteger(object, "serial_number");
    quest.description = reader::text(object, "description");
    // Both places are held back as optionals, because their fallback searches the objectives,
    // which are read further down.
    const auto npcSubLocationId = reader::optionalText(object, "npc_sub_location_id");
    const auto reportNpcSubLocationId = reader::optionalText(object, "report_npc_sub_location_id");
    quest.requiredFame = reader::numberAsInteger(object, "required_fame");
    quest.repeatable = reader::flag(object, "repeatable");
    // The model's initial value serves as the default, so a quest without this key keeps it.
    quest.canDecline = reader::flag(object, "can_decline", quest.canDecline);
    quest.objectives = reader::list<QuestObjectiveModel>(object, "objectives");
    quest.requiredQuestIds = reader::textList(object, "required_quest_ids");
    quest.reward = reader::nestedOrEmpty<QuestRewardModel>(object, "reward");
    // Validated only.
    reader::text(object, "region_id");
    // The flag is dropped after the check, so a quest sent as not enabled is read and returned
    // like any other.
    reader::flag(object, "enabled");

    // Must stay after the objectives are read, or the search would run over an empty list. A quest
    // without its own key whose first placed "accept" objective is at "inn" gets "inn"; with no
    // such objective it gets "".
    quest.npcSubLocationId = npcSubLocationId.value_or(
        firstObjectiveSubLocation(quest.objectives, QStringLiteral("accept")));
    // The same rule for handing in, with the "report" objectives in place of the "accept" ones.
    quest.reportNpcSubLocationId = reportNpcSubLocationId.value_or(
        firstObjectiveSubLocation(quest.objectives, QStringLiteral("report")));
    return quest;
}

QuestProgressModel QuestProgressModel::fromJson(const Json &object)
{
    // Kept in a local because the two timestamps below must still be checked before the progress
    // is returned.
    QuestProgressModel progress{
        reader::text(object, "quest_id"),
        reader::text(object, "status"),
        reader::integerMap(object, "objective_counts"),
        reader::textList(object, "completed_objective_ids"),
        reader::numberAsInteger(object, "completion_count"),
    };
    // Validated only.
    reader::optionalTime(object, "accepted_at");
    reader::optionalTime(object, "completed_at");
    return progress;
}

// An objective without an entry counts as 0, so callers cannot tell "not yet counted" from a
// stored 0.
qint64 QuestProgressModel::countFor(const QString &objectiveId) const
{
    return objectiveCounts.value(objectiveId, 0);
}

TitleDefinitionModel TitleDefinitionModel::fromJson(const Json &object)
{
    TitleDefinitionModel title{
        reader::text(object, "id"),
        reader::text(object, "name"),
    };
    // Validated only.
    reader::text(object, "description");
    reader::text(object, "region_id");
    reader::numberAsInteger(object, "required_fame");
    return title;
}

FameRankingModel FameRankingModel::fromJson(const Json &object)
{
    // Given by position, like the rewards: rank and fame are both integers and the two texts are
    // alike, so the compiler would not notice a swap.
    return {
        reader::numberAsInteger(object, "rank"),
        reader::text(object, "player_id"),
        reader::text(object, "display_name"),
        reader::numberAsInteger(object, "fame"),
        reader::flag(object, "is_online"),
        reader::nested<ChatCharacterProfileModel>(object, "character_profile"),
    };
}

// The state is filled in a local and returned only at the end, so a read that throws leaves the
// caller without a half-filled state.
QuestStateModel QuestStateModel::fromJson(const Json &object)
{
    QuestStateModel state;
    state.available = reader::list<QuestDefinitionModel>(object, "available");
    state.definitions = reader::list<QuestDefinitionModel>(object, "definitions");
    state.progress = reader::list<QuestProgressModel>(object, "progress");
    state.titles = reader::list<TitleDefinitionModel>(object, "titles");
    state.selectedTitleId = reader::text(object, "selected_title_id");
    state.currentRegionId = reader::text(object, "current_region_id");
    state.currentFame = reader::numberAsInteger(object, "current_fame");
    state.currentRank = reader::numberAsInteger(object, "current_rank");
    state.fame = reader::list<RegionalFameModel>(object, "fame");
    state.rankings = reader::list<FameRankingModel>(object, "rankings");
    state.npcSubLocationId = reader::text(object, "npc_sub_location_id");
    state.titleDefinitions = reader::list<TitleDefinitionModel>(object, "title_definitions");
    state.startRegionId = reader::text(object, "start_region_id");
    return state;
}

// Searches definitions before available: if both lists hold the quest, the entry of definitions is
// returned. The result is a copy and does not depend on the state's lifetime.
std::optional<QuestDefinitionModel> QuestStateModel::definitionFor(const QString &questId) const
{
    if (const auto *quest = findById(definitions, questId))
        return *quest;
    if (const auto *quest = findById(available, questId))
        return *quest;
    return std::nullopt;
}

std::optional<QuestProgressModel> QuestStateModel::progressFor(const QString &questId) const
{
    // Has its own loop because progress entries are keyed by questId, while findById compares a
    // member named id.
    for (const QuestProgressModel &entry : progress) {
        if (entry.questId == questId)
            return entry;
    }
    return std::nullopt;
}

// Tries titleDefinitions first, then titles. An id found in neither is returned itself, so an
// unknown title shows its id and not an empty text.
QString QuestStateModel::titleNameFor(const QString &titleId) const
{
    if (const auto *title = findById(titleDefinitions, titleId))
        return title->name;
    if (const auto *title = findById(titles, titleId))
        return title->name;
    return titleId;
}

// Searches titles only and gives "" when the selected id is not there. For an id present only in
// titleDefinitions this is empty, while titleNameFor gives the name.
QString QuestStateModel::selectedTitleName() const
{
    const auto *title = findById(titles, selectedTitleId);
    return title ? title->name : QString();
}
