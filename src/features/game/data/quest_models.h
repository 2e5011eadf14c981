#pragma once

// Quests, titles and regional fame as one quest state: the quest definitions with their
// objectives and rewards, the player's progress, the titles, the fame per region and the
// ranking of the current region, with the lookups that the quest dialogs and the status
// views use. The NPC dialogue of an objective is in quest_dialogue.h.
//
// Every number of these records is read as a number, so 2.9 gives 2.

#include "features/game/data/json_read.h"
#include "features/game/data/quest_dialogue.h"
#include "features/game/data/social_models.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// An item received or handed over at a step; the id is read from "item_id", or from "item"
// when that is missing.
struct QuestItemTransferModel
{
    QString itemId;
    qint64 quantity = 0;

    static QuestItemTransferModel fromJson(const Json &object);
};

// A further effect of a step: "grant_item" adds `quantity` of the item, "consume_item" takes
// it away.
struct QuestObjectiveActionModel
{
    QString type;
    QString itemId;
    qint64 quantity = 0;

    static QuestObjectiveActionModel fromJson(const Json &object);
};

// One step of a quest.
struct QuestObjectiveModel
{
    QString id;  // within its quest
    // "accept", "kill_monster", "visit_location", "visit_sublocation", "talk_npc",
    // "deliver_item", "collect_item", "step", "report", or another word kept as sent.
    QString type;
    QString targetId;  // the monster, place, NPC or item the step is about
    qint64 requiredCount = 1;
    QString description;
    QString trigger;  // what completes the step, such as "on_talk_npc"
    QString npcSubLocationId;
    QStringList requiredObjectiveIds;     // all must be done first
    QStringList anyRequiredObjectiveIds;  // one must be done first
    QList<QuestItemTransferModel> receiveItems;
    QList<QuestItemTransferModel> deliverItems;
    QStringList setFlags;
    QStringList clearFlags;
    QList<QuestObjectiveActionModel> actions;
    QStringList dialogue;  // plain lines of the step
    // Read from an object or a list; any other value gives nothing.
    std::optional<QuestObjectiveDialoguesModel> dialogues;

    static QuestObjectiveModel fromJson(const Json &object);
};

struct QuestItemRewardModel
{
    QString itemId;
    qint64 quantity = 0;

    static QuestItemRewardModel fromJson(const Json &object);
};

struct QuestRewardModel
{
    qint64 battleExperience = 0;
    qint64 craftExperience = 0;
    // The one money amount, always silver: read from "silver", or from "gold" only when
    // "silver" is missing.
    qint64 silver = 0;
    qint64 fame = 0;
    QList<QuestItemRewardModel> items;
    QStringList titleIds;

    static QuestRewardModel fromJson(const Json &object);
};

struct QuestDefinitionModel
{
    QString id;
    QString name;
    qint64 serialNumber = 0;  // orders quest lists
    QString description;
    // Where the quest is given and reported. When the key is missing, the sub-location of
    // the first "accept" (or "report") objective that names one; a present "" stays "".
    QString npcSubLocationId;
    QString reportNpcSubLocationId;
    qint64 requiredFame = 0;
    bool repeatable = false;
    bool canDecline = true;
    QList<QuestObjectiveModel> objectives;
    QStringList requiredQuestIds;  // to be completed first
    QuestRewardModel reward;

    static QuestDefinitionModel fromJson(const Json &object);
};

// The player's progress in one quest.
struct QuestProgressModel
{
    QString questId;
    QString status;  // such as "accepted" or "completed"
    QMap<QString, qint64> objectiveCounts;
    QStringList completedObjectiveIds;
    qint64 completionCount = 0;

    static QuestProgressModel fromJson(const Json &object);

    // The count of one objective; 0 when it has none.
    qint64 countFor(const QString &objectiveId) const;
};

struct TitleDefinitionModel
{
    QString id;
    QString name;

    static TitleDefinitionModel fromJson(const Json &object);
};

// One row of a region's fame ranking.
struct FameRankingModel
{
    qint64 rank = 0;
    QString playerId;
    QString displayName;
    qint64 fame = 0;
    bool isOnline = false;
    std::optional<ChatCharacterProfileModel> characterProfile;

    static FameRankingModel fromJson(const Json &object);
};

// The player's quests, titles and fame. An empty object reads as the empty state.
struct QuestStateModel
{
    QList<QuestDefinitionModel> available;  // offered at `npcSubLocationId`
    QList<QuestDefinitionModel> definitions;
    QList<QuestProgressModel> progress;
    QList<TitleDefinitionModel> titles;  // held titles
    QString selectedTitleId;             // "" for none
    QString currentRegionId;
    qint64 currentFame = 0;
    qint64 currentRank = 0;  // below 1: not ranked
    QList<RegionalFameModel> fame;
    QList<FameRankingModel> rankings;  // the current region's, in server order
    QString npcSubLocationId;          // where `available` was made for
    QList<TitleDefinitionModel> titleDefinitions;
    QString startRegionId;

    static QuestStateModel fromJson(const Json &object);

    // The first definition with the id in `definitions`, else in `available`.
    std::optional<QuestDefinitionModel> definitionFor(const QString &questId) const;
    std::optional<QuestProgressModel> progressFor(const QString &questId) const;
    // The name from `titleDefinitions`, else from `titles`, else the id itself.
    QString titleNameFor(const QString &titleId) const;
    // The name of the selected title among the held titles only; "" when none matches.
    QString selectedTitleName() const;
};
