#pragma once

// The client's reading of quest progress: whether an objective is done, whether its
// prerequisites are met, how far it is counted, whether the player could carry it out with
// what they hold now, and whether an accepted quest can be completed. The server decides
// progress; these answers only choose what the NPC says and what the offer dialog offers.
// Nothing here changes state, and missing progress, definitions or quest state answer 0 and
// false.

#include "features/game/data/inventory_models.h"
#include "features/game/data/quest_models.h"
#include "features/game/data/world_models.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace home {

// The town guide rooms: their NPC shows the quest board instead of single offers.
bool isTownGuideRoom(const QString &subLocationId);

// Where a quest is reported: its report sub-location, else where it is offered.
QString questReportLocation(const QuestDefinitionModel &quest);
// Completed at least once: status "completed" or a positive completion count.
bool isQuestCompletedOnce(const std::optional<QuestProgressModel> &progress);

// Listed as completed, or counted up to its required count.
bool isQuestObjectiveCompleted(const QuestProgressModel &progress,
                               const QuestObjectiveModel &objective);
// The same; false without progress.
bool isQuestObjectiveCompletedForPhase(const std::optional<QuestProgressModel> &progress,
                                       const QuestObjectiveModel &objective);
// Every required objective is listed as completed and one of the "any" ones is (when there
// are any). Counts are not consulted.
bool questObjectivePrerequisitesMet(const QuestProgressModel &progress,
                                    const QuestObjectiveModel &objective);

// The rules that also read what the player holds (the inventory as the dialogs list it, worn
// pieces included, so equipped items count as held). Made for one build of a view.
class QuestProgressRules
{
public:
    QuestProgressRules(const std::optional<QuestStateModel> &state,
                       const QList<InventoryItemModel> &holdings);

    const std::optional<QuestStateModel> &state() const { return m_state; }
    std::optional<QuestProgressModel> progressFor(const QString &questId) const;
    // How much of an item id is held.
    qint64 held(const QString &itemId) const { return m_held.value(itemId); }

    // The progress's count of the objective; 0 without state or progress.
    qint64 objectiveCount(const QuestDefinitionModel &quest,
                          const QuestObjectiveModel &objective) const;
    // A delivery of an accepted quest also counts the items held, up to the required count.
    qint64 availableCount(const QuestDefinitionModel &quest,
                          const QuestObjectiveModel &objective) const;
    // No item balance goes below 0 after the objective's receipts, actions and deliveries.
    bool canProgress(const QuestObjectiveModel &objective) const;
    // The prerequisites of a report objective, where a plain delivery (no trigger, no NPC
    // sub-location) counts as done once enough is held.
    bool reportPrerequisitesMet(const QuestDefinitionModel &quest,
                                const QuestProgressModel &progress,
                                const QuestObjectiveModel &objective) const;
    // An accepted quest whose every objective is done or can be done now.
    bool isCompletable(const QuestDefinitionModel &quest) const;
    // Outside the guide rooms: an accepted quest the NPC deals with has an objective at this
    // sub-location, done or not.
    bool hasUnresolvedObjectiveAtNpc(const NPCModel &npc, const QString &subLocationId) const;

private:
    const std::optional<QuestStateModel> &m_state;
    QHash<QString, qint64> m_held;
};

}  // namespace home
