#pragma once

// What the NPCs say at one step of a quest, and the choice of the words to show.
//
// An objective carries its dialogue in one of two forms: plain lines (a JSON object), or a
// list of dialogue sets each guarded by a condition on the player (start region, excluded
// start region, a held title, fame in a region). `QuestObjectiveDialoguesModel::selectFor`
// picks the one set to show. The server decides the quest's progress; this choice only
// decides which words the client shows.
//
// Three factories here take any JSON value and decide by its kind; none of them fails on a
// value of the wrong kind. Keys inside an object are read by their kinds as usual.

#include "features/game/data/json_read.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Lines spoken by one NPC; an empty `npcId` means any NPC.
struct QuestNPCDialogueModel
{
    QString npcId;
    QStringList lines;

    static QuestNPCDialogueModel fromJson(const Json &object);
};

// A bound on the player's fame in one region. The word "none" gives a condition with
// `isNone` set; any other value that is not an object gives one without bounds, which
// always holds.
struct QuestDialogueFameConditionModel
{
    QString regionId;
    std::optional<qint64> minimumFame;  // inclusive
    std::optional<qint64> maximumFame;  // inclusive
    bool isNone = false;

    static QuestDialogueFameConditionModel fromJson(const Json &value);
};

// When a dialogue set applies. The word "none" marks a set that is only a fallback; any other
// value that is not an object is the empty condition, which asks for nothing.
struct QuestDialogueConditionModel
{
    QString startRegionId;
    QString excludedStartRegionId;
    QString requiredTitleId;
    // Present whenever the object has the key "fame_condition", even with the value null.
    std::optional<QuestDialogueFameConditionModel> fameCondition;
    bool isNone = false;

    static QuestDialogueConditionModel fromJson(const Json &value);

    // Whether the player meets the condition; a "none" condition never matches. A region
    // missing from `fameByRegion` counts as fame 0. Texts are compared whole and exactly.
    bool matches(const QSet<QString> &heldTitleIds, const QMap<QString, qint64> &fameByRegion,
                 const QString &startRegionId) const;
    // Asks for nothing: no region, excluded region or title, and no fame condition or a
    // "none" one. A "none" condition is therefore empty too.
    bool isEmpty() const;
};

// One conditional set of lines.
struct QuestDialogueSetModel
{
    QString id;  // sets are tried in the order of their ids
    QuestDialogueConditionModel condition;
    QList<QuestNPCDialogueModel> lines;         // at the offer or step
    QList<QuestNPCDialogueModel> afterLines;    // afterwards
    QList<QuestNPCDialogueModel> acceptLines;   // the answer to an accepted offer
    QList<QuestNPCDialogueModel> declineLines;  // the answer to a declined offer

    static QuestDialogueSetModel fromJson(const Json &object);
};

// The dialogue of one objective: the four plain line lists (from an object) or the sets
// (from a list); any other value gives all five empty.
struct QuestObjectiveDialoguesModel
{
    QList<QuestNPCDialogueModel> lines;
    QList<QuestNPCDialogueModel> afterLines;
    QList<QuestNPCDialogueModel> acceptLines;
    QList<QuestNPCDialogueModel> declineLines;
    QList<QuestDialogueSetModel> sets;

    static QuestObjectiveDialoguesModel fromJson(const Json &value);

    // The set to show for the player, or nothing. The plain form counts as one set with the
    // id "legacy" and the empty condition. Sets are sorted by id (UTF-16 code units; equal
    // ids keep their order), then tried by shape: a set asking for fame and a start region
    // first, then fame only, then a start region only, then neither; within a shape the
    // first that matches wins. "none" sets are passed over. When nothing matched, the first
    // set whose condition is "none" or empty is the fallback.
    std::optional<QuestDialogueSetModel> selectFor(const QSet<QString> &heldTitleIds,
                                                   const QMap<QString, qint64> &fameByRegion,
                                                   const QString &startRegionId) const;
};
