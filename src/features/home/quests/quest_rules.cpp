/*
 * Answers questions about quest progress in two layers. The free functions judge a progress record
 * by itself, while QuestProgressRules adds the items held, summed per item id when it is
 * constructed. isCompletable brings the layers together: it goes through the objectives and, by
 * type, uses the recorded count, the count including held items, or the report checks. The class
 * keeps a reference to the caller's quest state, not a copy, so that optional must outlive the
 * rules object.
 */
#include "features/home/quests/quest_rules.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace home {

namespace {

const QString kAccepted = u"accepted"_s;
const QString kDeliverItem = u"deliver_item"_s;

}  // namespace

// The ids are compared exactly. A further guide room has to be added here, or its NPC is treated
// like an ordinary one by the callers.
bool isTownGuideRoom(const QString &subLocationId)
{
    return subLocationId == u"sande-town-guide-room" || subLocationId == u"ender-town-guide-room"
           || subLocationId == u"magia-town-guide-room";
}

QString questReportLocation(const QuestDefinitionModel &quest)
{
    return quest.reportNpcSubLocationId.isEmpty() ? quest.npcSubLocationId
                                                  : quest.reportNpcSubLocationId;
}

bool isQuestCompletedOnce(const std::optional<QuestProgressModel> &progress)
{
    // The count matters for a quest taken again: with status "accepted" and a completion count of
    // 1 the answer is still true.
    return progress && (progress->status == u"completed" || progress->completionCount >= 1);
}

bool isQuestObjectiveCompleted(const QuestProgressModel &progress,
                               const QuestObjectiveModel &objective)
{
    // Either sign is enough: a count of 3 out of 3 passes before the id is listed, and a listed id
    // passes whatever its count. A required count of 0 is met from the start.
    return progress.completedObjectiveIds.contains(objective.id)
           || progress.countFor(objective.id) >= objective.requiredCount;
}

bool isQuestObjectiveCompletedForPhase(const std::optional<QuestProgressModel> &progress,
                                       const QuestObjectiveModel &objective)
{
    return progress && isQuestObjectiveCompleted(*progress, objective);
}

bool questObjectivePrerequisitesMet(const QuestProgressModel &progress,
                                    const QuestObjectiveModel &objective)
{
    const QStringList &done = progress.completedObjectiveIds;
    // An empty list of required ids passes, as all_of is true for an empty range. any_of is false
    // for one, hence the separate isEmpty test below. With required a and b and any of c and d,
    // having done a, b and d passes, while a and b alone do not.
    const bool all =
        std::all_of(objective.requiredObjectiveIds.begin(), objective.requiredObjectiveIds.end(),
                    [&](const QString &id) { return done.contains(id); });
    const bool any = objective.anyRequiredObjectiveIds.isEmpty()
                     || std::any_of(objective.anyRequiredObjectiveIds.begin(),
                                    objective.anyRequiredObjectiveIds.end(),
                                    [&](const QString &id) { return done.contains(id); });
    return all && any;
}

// ---------------------------------------------------------------------------------------------

QuestProgressRules::QuestProgressRules(const std::optional<QuestStateModel> &state,
                                       const QList<InventoryItemModel> &holdings)
    : m_state(state)
{
    for (const InventoryItemModel &item : holdings) {
        // Adds up, because one item id can appear in several entries: stacks of 2 and 3 count as 5
        // held.
        m_held[item.itemId] += item.quantity;
    }
}

std::optional<QuestProgressModel> QuestProgressRules::progressFor(const QString &questId) const
{
    return m_state ? m_state->progressFor(questId) : std::nullopt;
}

qint64 QuestProgressRules::objectiveCount(const QuestDefinitionModel &quest,
                                          const QuestObjectiveModel &objective) const
{
    const std::optional<QuestProgressModel> progress = progressFor(quest.id);
    return progress ? progress->countFor(objective.id) : 0;
}

qint64 QuestProgressRules::availableCount(const QuestDefinitionModel &quest,
                                          const QuestObjectiveModel &objective) const
{
    const qint64 count = objectiveCount(quest, objective);
    const std::optional<QuestProgressModel> progress = progressFor(quest.id);
    // Other types, and quests not in progress, get the recorded count as it is, without the upper
    // limit applied below.
    if (objective.type != kDeliverItem || !progress || progress->status != kAccepted) {
        return count;
    }
    // With 5 required and 2 recorded, holding 4 gives min(6, 5) = 5, and holding 1 gives 3.
    return std::min(count + held(objective.targetId), objective.requiredCount);
}

bool QuestProgressRules::canProgress(const QuestObjectiveModel &objective) const
{
    // Works on a copy, so the trial leaves m_held untouched. Only the final balance is judged, so
    // an item received and delivered by the same objective cancels out: holding 0, receiving 1 and
    // delivering 1 ends at 0 and passes, while holding 2 and delivering 3 ends at -1 and fails.
    QHash<QString, qint64> balance = m_held;
    for (const QuestItemTransferModel &item : objective.receiveItems) {
        balance[item.itemId] += item.quantity;
    }
    // Action types other than these two do not affect the balance.
    for (const QuestObjectiveActionModel &action : objective.actions) {
        if (action.type == u"grant_item") {
            balance[action.itemId] += action.quantity;
        } else if (action.type == u"consume_item") {
            balance[action.itemId] -= action.quantity;
        }
    }
    for (const QuestItemTransferModel &item : objective.deliverItems) {
        balance[item.itemId] -= item.quantity;
    }
    // The target stands for the delivery only when no explicit items are listed; otherwise the
    // same delivery could be subtracted twice.
    if (objective.type == kDeliverItem && objective.deliverItems.isEmpty()
        && !objective.targetId.isEmpty()) {
        balance[objective.targetId] -= objective.requiredCount;
    }
    return std::none_of(balance.cbegin(), balance.cend(), [](qint64 value) { return value < 0; });
}

bool QuestProgressRules::reportPrerequisitesMet(const QuestDefinitionModel &quest,
                                                const QuestProgressModel &progress,
                                                const QuestObjectiveModel &objective) const
{
    const auto isCompleted = [&](const QString &id) {
        if (progress.completedObjectiveIds.contains(id)) {
            return true;
        }
        const auto found =
            std::find_if(quest.objectives.begin(), quest.objectives.end(),
                         [&](const QuestObjectiveModel &candidate) { return candidate.id == id; });
        // An id that is not in the quest, another type of objective, or a delivery tied to a
        // trigger or an NPC has to be listed as completed; holding the items is not enough for
        // those.
        if (found == quest.objectives.end() || found->type != kDeliverItem
            || !found->trigger.isEmpty() || !found->npcSubLocationId.isEmpty()) {
            return false;
        }
        // With 3 required, 1 recorded and 2 held, the delivery counts as done although the
        // progress does not list it yet.
        return availableCount(quest, *found) >= found->requiredCount;
    };
    const bool all = std::all_of(objective.requiredObjectiveIds.begin(),
                                 objective.requiredObjectiveIds.end(), isCompleted);
    const bool any = objective.anyRequiredObjectiveIds.isEmpty()
                     || std::any_of(objective.anyRequiredObjectiveIds.begin(),
                                    objective.anyRequiredObjectiveIds.end(), isCompleted);
    return all && any;
}

bool QuestProgressRules::isCompletable(const QuestDefinitionModel &quest) const
{
    const std::optional<QuestProgressModel> progress = progressFor(quest.id);
    if (!progress || progress->status != kAccepted) {
        return false;
    }
    // A quest without objectives passes as soon as it is accepted, since all_of is true for an
    // empty range.
    return std::all_of(
        quest.objectives.begin(), quest.objectives.end(), [&](const QuestObjectiveModel &o) {
            // A report needs its prerequisites even if it is itself done; if it is not, the items
            // it moves must also be covered by what is held.
            if (o.type == u"report") {
                return reportPrerequisitesMet(quest, *progress, o)
                       && (isQuestObjectiveCompleted(*progress, o) || canProgress(o));
            }
            if (o.type == kDeliverItem) {
                return availableCount(quest, o) >= o.requiredCount;
            }
            // The remaining types rest on the recorded count, to which held items add nothing.
            return objectiveCount(quest, o) >= o.requiredCount;
        });
}

bool QuestProgressRules::hasUnresolvedObjectiveAtNpc(const NPCModel &npc,
                                                     const QString &subLocationId) const
{
    if (isTownGuideRoom(subLocationId) || !m_state) {
        return false;
    }
    QStringList ids = npc.questIds;
    // An NPC that names no quests is taken to deal with all known ones, both defined and
    // available. An id that lands in the list twice does no harm, as one match is enough.
    if (ids.isEmpty()) {
        for (const QuestDefinitionModel &quest : m_state->definitions) {
            ids << quest.id;
        }
        for (const QuestDefinitionModel &quest : m_state->available) {
            ids << quest.id;
        }
    }
    return std::any_of(ids.begin(), ids.end(), [&](const QString &id) {
        const std::optional<QuestProgressModel> progress = m_state->progressFor(id);
        if (!progress || progress->status != kAccepted) {
            return false;
        }
        const std::optional<QuestDefinitionModel> quest = m_state->definitionFor(id);
        // An accepted quest whose definition is not found counts as having no objective here.
        return quest
               && std::any_of(quest->objectives.begin(), quest->objectives.end(),
                              [&](const QuestObjectiveModel &o) {
                                  return o.npcSubLocationId == subLocationId;
                              });
    });
}

}  // namespace home
