#pragma once

// What the NPC of the current sub-location says and which quest interaction a tap on its
// window starts: the classification of the player's quests relative to the NPC (the quests
// it deals with, an accepted quest with an objective here, a pending talk, a report due
// here, the quest to report here, the offers here), the lines of one quest at its present
// phase, the NPC's lines, the phase key that tells when they change, and the entries of a
// guide room's quest board. Everything is recomputed from the state on each call; nothing is
// cached and nothing is sent.

#include "features/home/kit/screen_memory.h"
#include "features/home/quests/quest_rules.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class GameClient;

namespace home {

// A dialogue the server sent for a quest step, with where it belongs.
struct ServerDialogue
{
    QStringList lines;
    QString questId;
    QString subLocationId;

    static ServerDialogue of(const GameClient &client);
};

// One line source of a quest for an NPC: before or after, the entry and its objective.
struct QuestDialogueLine
{
    bool after = false;
    QuestNPCDialogueModel entry;
    QuestObjectiveModel objective;
};

// An entry of the quest board: an offer, or an accepted quest opened for its report.
struct QuestBoardEntry
{
    bool accepted = false;
    QuestDefinitionModel quest;
};

// The entry is for any NPC, the NPC has no id, or the two ids are equal.
bool questDialogueMatchesNpc(const QuestNPCDialogueModel &entry, const QString &npcId);
// The set of the dialogues that applies to the player (held titles, fame per region, start
// region from the quest state; none of them without one).
std::optional<QuestDialogueSetModel> selectedQuestDialogueSet(
    const std::optional<QuestObjectiveDialoguesModel> &dialogues,
    const std::optional<QuestStateModel> &state);
// The selected set has a line entry of any kind for the NPC.
bool hasQuestDialogueForNpc(const std::optional<QuestObjectiveDialoguesModel> &dialogues,
                            const std::optional<QuestStateModel> &state, const QString &npcId);
// Any objective of the quest has such dialogue.
bool hasQuestDialogueForNpc(const QuestDefinitionModel &quest,
                            const std::optional<QuestStateModel> &state, const QString &npcId);
// The line entries of a quest for the NPC, in objective order.
QList<QuestDialogueLine> questDialogueLineEntries(const QuestDefinitionModel &quest,
                                                  const std::optional<QuestStateModel> &state,
                                                  const QString &npcId);
// The lines of one quest for the NPC at its present phase (or as an offer), or none.
QStringList questDialogueLinesFor(const QuestProgressRules &rules,
                                  const QuestDefinitionModel &quest,
                                  const std::optional<QuestProgressModel> &progress,
                                  const QString &npcId, bool offer);
bool questObjectiveTriggersOnNpcTalk(const QuestObjectiveModel &objective);
bool questObjectiveHasCompletionActions(const QuestObjectiveModel &objective);
// Every "{{character_name}}" replaced by the name (removed without a character).
QString resolveDialogueLine(const QString &line, const std::optional<QString> &characterName);

// The quests seen from one NPC at one sub-location.
class NpcDialogue
{
public:
    NpcDialogue(const QuestProgressRules &rules, const NPCModel &npc, const QString &subLocationId,
                const QSet<QString> &handledOfferIds = {}, const ServerDialogue &server = {});

    // The quests the NPC deals with: its own list, else every definition and offer, each id
    // once (where it first stands, with the later record).
    QList<QuestDefinitionModel> candidateDefinitions() const;
    // Those with dialogue for the NPC.
    QList<QuestDefinitionModel> definitionsWithDialogue() const;
    std::optional<QuestDefinitionModel> acceptedQuestWithObjectiveHere() const;
    bool hasPendingTalkObjective() const;
    // An accepted quest whose report objective here is ready, with lines for the NPC.
    std::optional<QuestDefinitionModel> inProgressQuestDialogue() const;
    // The accepted quest to report here.
    std::optional<QuestDefinitionModel> acceptedQuestToReport() const;
    // The quests offered here and not yet answered, in the order of the offers.
    QList<QuestDefinitionModel> availableOffers() const;
    std::optional<QuestDefinitionModel> firstOffer() const;
    bool hasUnresolvedObjectiveHere() const;

    // The server's dialogue for this sub-location, else the lines the NPC speaks now.
    bool hasServerDialogue() const;
    QStringList dialogue() const;
    // Changes whenever the NPC's quest dialogue would change phase; "" without a
    // sub-location id or a quest state.
    QString phaseKey() const;
    // Whether a tap on the NPC's window starts a quest interaction.
    bool hasQuestInteraction() const;
    // The board of a guide room: offers, then accepted quests reported here; numbered first.
    QList<QuestBoardEntry> boardEntries() const;

private:
    const QuestStateModel *state() const;
    QStringList linesFor(const QuestDefinitionModel &quest, bool offer) const;
    bool isAccepted(const QString &questId) const;
    bool isOffered(const QString &questId) const;

    const QuestProgressRules &m_rules;
    const NPCModel &m_npc;
    QString m_subLocationId;
    QSet<QString> m_handled;
    ServerDialogue m_server;
};

// The scene's change step for the NPC conversation: forgets what the current sub-location no
// longer warrants and, when the composite key (sub-location, phase key, the client's dialogue
// counter) moved, resets the line index and the answered offers. True after a reset (the
// screen then offers the resource entry of the sub-location again).
bool syncDialogueMemory(DialogueMemory &memory, const GameClient &client);

}  // namespace home
