/*
 * Decides what an NPC says, which quests it offers or takes reports for, and when a dialogue
 * starts over. The free functions choose an objective's dialogue set from the player's titles,
 * fame and start region, filter it by NPC and pick one entry's lines. NpcDialogue applies them to
 * the quests the NPC may handle at one sub-location, with dialogue() trying its sources in a fixed
 * order. Results are worked out from the quest state on each call and not kept. syncDialogueMemory
 * carries state between calls: it drops stale memory and restarts the dialogue when a key of
 * place, phase and counter differs.
 */
#include "features/home/quests/npc_dialogue.h"

#include "features/game/application/game_client.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace home {

namespace {

const QString kAccepted = u"accepted"_s;
const QString kReport = u"report"_s;

bool hasObjectiveAt(const QuestDefinitionModel &quest, const QString &subLocationId)
{
    return std::any_of(
        quest.objectives.begin(), quest.objectives.end(),
        [&](const QuestObjectiveModel &o) { return o.npcSubLocationId == subLocationId; });
}

// Missing progress matches no status, so callers may dereference the progress once this has
// returned true.
bool statusIs(const std::optional<QuestProgressModel> &progress, const QString &status)
{
    return progress && progress->status == status;
}

bool anyEntryMatches(const QList<QuestNPCDialogueModel> &entries, const QString &npcId)
{
    return std::any_of(entries.begin(), entries.end(), [&](const QuestNPCDialogueModel &entry) {
        return questDialogueMatchesNpc(entry, npcId);
    });
}

}  // namespace

ServerDialogue ServerDialogue::of(const GameClient &client)
{
    return {client.questDialogueLines(), client.questDialogueQuestId(),
            client.questDialogueSubLocationId()};
}

// An empty id on either side is a wildcard: an entry without an npcId fits every NPC, and an empty
// npcId fits every entry. Only two different non-empty ids fail to match.
bool questDialogueMatchesNpc(const QuestNPCDialogueModel &entry, const QString &npcId)
{
    return entry.npcId.isEmpty() || npcId.isEmpty() || entry.npcId == npcId;
}

// Without dialogues there is no set. Without a quest state the choice still runs, with no titles,
// no fame and an empty start region, and selectFor decides what that yields.
std::optional<QuestDialogueSetModel> selectedQuestDialogueSet(
    const std::optional<QuestObjectiveDialoguesModel> &dialogues,
    const std::optional<QuestStateModel> &state)
{
    if (!dialogues) {
        return std::nullopt;
    }
    QSet<QString> titles;
    QMap<QString, qint64> fame;
    QString startRegion;
    if (state) {
        for (const TitleDefinitionModel &title : state->titles) {
            titles.insert(title.id);
        }
        for (const RegionalFameModel &entry : state->fame) {
            fame.insert(entry.regionId, entry.fame);  // a region listed twice keeps its last
        }
        startRegion = state->startRegionId;
    }
    return dialogues->selectFor(titles, fame, startRegion);
}

// Accept and decline lines count here although questDialogueLineEntries leaves them out. A quest
// can therefore pass this test and still give no lines, which is why dialogue() checks each result
// for emptiness.
bool hasQuestDialogueForNpc(const std::optional<QuestObjectiveDialoguesModel> &dialogues,
                            const std::optional<QuestStateModel> &state, const QString &npcId)
{
    const std::optional<QuestDialogueSetModel> set = selectedQuestDialogueSet(dialogues, state);
    return set
           && (anyEntryMatches(set->lines, npcId) || anyEntryMatches(set->afterLines, npcId)
               || anyEntryMatches(set->acceptLines, npcId)
               || anyEntryMatches(set->declineLines, npcId));
}

bool hasQuestDialogueForNpc(const QuestDefinitionModel &quest,
                            const std::optional<QuestStateModel> &state, const QString &npcId)
{
    return std::any_of(quest.objectives.begin(), quest.objectives.end(),
                       [&](const QuestObjectiveModel &o) {
                           return hasQuestDialogueForNpc(o.dialogues, state, npcId);
                       });
}

// The order matters to questDialogueLinesFor, which scans forward for the first match and backward
// for the last: objectives in quest order, each with its ordinary entries before its after
// entries. After entries are gathered from report objectives only.
QList<QuestDialogueLine> questDialogueLineEntries(const QuestDefinitionModel &quest,
                                                  const std::optional<QuestStateModel> &state,
                                                  const QString &npcId)
{
    QList<QuestDialogueLine> entries;
    for (const QuestObjectiveModel &objective : quest.objectives) {
        const std::optional<QuestDialogueSetModel> set =
            selectedQuestDialogueSet(objective.dialogues, state);
        if (!set) {
            continue;
        }
        for (const QuestNPCDialogueModel &entry : set->lines) {
            if (questDialogueMatchesNpc(entry, npcId)) {
                entries.append({false, entry, objective});
            }
        }
        if (objective.type == kReport) {
            for (const QuestNPCDialogueModel &entry : set->afterLines) {
                if (questDialogueMatchesNpc(entry, npcId)) {
                    entries.append({true, entry, objective});
                }
            }
        }
    }
    return entries;
}

// Returns the lines of one entry, never several merged. An offer reads only accept objectives,
// whatever the progress; otherwise a completed quest is tried first, then an accepted one, and any
// other status says nothing. An empty result lets dialogue() go on to its next source.
QStringList questDialogueLinesFor(const QuestProgressRules &rules,
                                  const QuestDefinitionModel &quest,
                                  const std::optional<QuestProgressModel> &progress,
                                  const QString &npcId, bool offer)
{
    const QList<QuestDialogueLine> entries = questDialogueLineEntries(quest, rules.state(), npcId);
    if (entries.isEmpty()) {
        return {};
    }
    if (offer) {
        for (const QuestDialogueLine &line : entries) {
            if (line.objective.type == u"accept" && !line.entry.lines.isEmpty()) {
                return line.entry.lines;
            }
        }
        return {};
    }
    // The last non-empty after entry wins: if report objectives r1 and r2 both have one, the
    // backward scan returns that of r2. This test stands before the accepted one, so a quest for
    // which both hold gets its after lines or none.
    if (isQuestCompletedOnce(progress)) {
        for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
            if (it->objective.type == kReport && it->after && !it->entry.lines.isEmpty()) {
                return it->entry.lines;
            }
        }
        return {};
    }
    if (!statusIs(progress, kAccepted)) {
        return {};
    }
    // Active means due now: not completed, and with its prerequisites met. The lambda dereferences
    // progress, so it has to stay below the status check, which returns when there is none.
    const auto active = [&](const QuestObjectiveModel &o) {
        return !isQuestObjectiveCompleted(*progress, o)
               && questObjectivePrerequisitesMet(*progress, o);
    };
    // A step that is due but cannot be carried out with what is held silences the quest.
    if (std::any_of(entries.begin(), entries.end(), [&](const QuestDialogueLine &line) {
            // One blocked step is enough, even if another due step could go ahead. Steps without
            // an entry for this NPC are not in entries and so do not count.
            return active(line.objective) && !rules.canProgress(line.objective);
        })) {
        return {};
    }
    // A completed report objective outranks one that is still due. Its last non-empty ordinary
    // entry is taken, and only if there is none does the forward scan below look for the first due
    // one.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if (it->objective.type == kReport && !it->after && !it->entry.lines.isEmpty()
            && isQuestObjectiveCompleted(*progress, it->objective)) {
            return it->entry.lines;
        }
    }
    for (const QuestDialogueLine &line : entries) {
        if (line.objective.type == kReport && !line.after && !line.entry.lines.isEmpty()
            && active(line.objective) && rules.canProgress(line.objective)) {
            return line.entry.lines;
        }
    }
    return {};
}

// An explicit trigger decides alone. Without one the type does: a step needs a place, a
// deliver_item needs a place or completion actions, and a talk_npc needs completion actions, so a
// talk_npc with nothing but a place does not trigger. Other types, report and accept among them,
// trigger only when told to explicitly.
bool questObjectiveTriggersOnNpcTalk(const QuestObjectiveModel &objective)
{
    if (!objective.trigger.isEmpty()) {
        return objective.trigger == u"on_talk_npc";
    }
    if (objective.type == u"step") {
        return !objective.npcSubLocationId.isEmpty();
    }
    if (objective.type == u"deliver_item") {
        return !objective.npcSubLocationId.isEmpty()
               || questObjectiveHasCompletionActions(objective);
    }
    if (objective.type == u"talk_npc") {
        return questObjectiveHasCompletionActions(objective);
    }
    return false;
}

// Words count as an action too: a talk_npc objective that carries only dialogue still triggers on
// talk. For the dialogue sets only their presence is asked, not whether one of them would be
// selected for this player.
bool questObjectiveHasCompletionActions(const QuestObjectiveModel &objective)
{
    return !objective.receiveItems.isEmpty() || !objective.deliverItems.isEmpty()
           || !objective.setFlags.isEmpty() || !objective.clearFlags.isEmpty()
           || !objective.actions.isEmpty() || !objective.dialogue.isEmpty()
           || objective.dialogues.has_value();
}

// Replaces every occurrence. An unknown name leaves nothing in its place, so "Hi
// {{character_name}}!" becomes "Hi !".
QString resolveDialogueLine(const QString &line, const std::optional<QString> &characterName)
{
    QString resolved = line;
    return resolved.replace(u"{{character_name}}"_s, characterName.value_or(QString()));
}

// ---------------------------------------------------------------------------------------------

NpcDialogue::NpcDialogue(const QuestProgressRules &rules, const NPCModel &npc,
                         const QString &subLocationId, const QSet<QString> &handledOfferIds,
                         const ServerDialogue &server)
    : m_rules(rules),
      m_npc(npc),
      m_subLocationId(subLocationId),
      m_handled(handledOfferIds),
      m_server(server)
{
}

// Points into the state held by the rules, so the pointer must not outlive them. Null means there
// is no quest state.
const QuestStateModel *NpcDialogue::state() const
{
    return m_rules.state() ? &*m_rules.state() : nullptr;
}

bool NpcDialogue::isAccepted(const QString &questId) const
{
    return statusIs(m_rules.progressFor(questId), kAccepted);
}

bool NpcDialogue::isOffered(const QString &questId) const
{
    const QuestStateModel *s = state();
    return s != nullptr
           && std::any_of(s->available.begin(), s->available.end(),
                          [&](const QuestDefinitionModel &q) { return q.id == questId; });
}

QStringList NpcDialogue::linesFor(const QuestDefinitionModel &quest, bool offer) const
{
    return questDialogueLinesFor(m_rules, quest, m_rules.progressFor(quest.id), m_npc.id, offer);
}

// The order of this list decides ties elsewhere, since several methods take the first quest that
// fits.
QList<QuestDefinitionModel> NpcDialogue::candidateDefinitions() const
{
    const QuestStateModel *s = state();
    if (s == nullptr) {
        return {};
    }
    QList<QuestDefinitionModel> result;
    QHash<QString, qsizetype> placeOf;
    // A repeated id keeps its first place but takes the later content: definitions A1, B followed
    // by an available A2 give A2, B. Without placeOf the same quest would be listed twice.
    const auto add = [&](const QuestDefinitionModel &quest) {
        const auto found = placeOf.constFind(quest.id);
        if (found != placeOf.constEnd()) {
            result[*found] = quest;
            return;
        }
        placeOf.insert(quest.id, result.size());
        result.append(quest);
    };
    // A non-empty questIds is the whole choice, in its own order. Ids without a definition are
    // skipped, and the available list is not consulted.
    if (!m_npc.questIds.isEmpty()) {
        for (const QString &id : m_npc.questIds) {
            if (const std::optional<QuestDefinitionModel> quest = s->definitionFor(id)) {
                add(*quest);
            }
        }
        return result;
    }
    for (const QuestDefinitionModel &quest : s->definitions) {
        add(quest);
    }
    for (const QuestDefinitionModel &quest : s->available) {
        add(quest);
    }
    return result;
}

QList<QuestDefinitionModel> NpcDialogue::definitionsWithDialogue() const
{
    QList<QuestDefinitionModel> result;
    for (const QuestDefinitionModel &quest : candidateDefinitions()) {
        if (hasQuestDialogueForNpc(quest, m_rules.state(), m_npc.id)) {
            result.append(quest);
        }
    }
    return result;
}

// Tests only the quest's status and the objective's place, not whether that objective is still
// open. A hit means that the quest concerns this place, not that something is left to do here, so
// callers check further.
std::optional<QuestDefinitionModel> NpcDialogue::acceptedQuestWithObjectiveHere() const
{
    for (const QuestDefinitionModel &quest : candidateDefinitions()) {
        if (isAccepted(quest.id) && hasObjectiveAt(quest, m_subLocationId)) {
            return quest;
        }
    }
    return std::nullopt;
}

// Looks for an objective that talking here would fire now: open, with its prerequisites met, in an
// accepted quest. While one exists, inProgressQuestDialogue and acceptedQuestToReport both return
// nothing, so a report does not get ahead of the talk step.
bool NpcDialogue::hasPendingTalkObjective() const
{
    const QList<QuestDefinitionModel> candidates = candidateDefinitions();
    return std::any_of(candidates.begin(), candidates.end(), [&](const QuestDefinitionModel &q) {
        const std::optional<QuestProgressModel> progress = m_rules.progressFor(q.id);
        if (!statusIs(progress, kAccepted)) {
            return false;
        }
        return std::any_of(q.objectives.begin(), q.objectives.end(), [&](const auto &o) {
            return o.npcSubLocationId == m_subLocationId && !isQuestObjectiveCompleted(*progress, o)
                   && questObjectivePrerequisitesMet(*progress, o)
                   && questObjectiveTriggersOnNpcTalk(o);
        });
    });
}

// Finds an accepted quest with a report objective here that is due, can be carried out and has
// ordinary lines for this NPC. The first accepted quest with an objective here is examined alone;
// if it fails, no other is tried.
std::optional<QuestDefinitionModel> NpcDialogue::inProgressQuestDialogue() const
{
    if (state() == nullptr || hasPendingTalkObjective()) {
        return std::nullopt;
    }
    const std::optional<QuestDefinitionModel> here = acceptedQuestWithObjectiveHere();
    const QList<QuestDefinitionModel> examined =
        here ? QList<QuestDefinitionModel>{*here} : definitionsWithDialogue();
    for (const QuestDefinitionModel &quest : examined) {
        const std::optional<QuestProgressModel> progress = m_rules.progressFor(quest.id);
        if (!statusIs(progress, kAccepted)) {
            continue;
        }
        for (const QuestObjectiveModel &o : quest.objectives) {
            if (o.type != kReport || o.npcSubLocationId != m_subLocationId
                || isQuestObjectiveCompleted(*progress, o)
                || !questObjectivePrerequisitesMet(*progress, o) || !m_rules.canProgress(o)) {
                continue;
            }
            const std::optional<QuestDialogueSetModel> set =
                selectedQuestDialogueSet(o.dialogues, m_rules.state());
            if (set && anyEntryMatches(set->lines, m_npc.id)) {
                return quest;
            }
        }
    }
    return std::nullopt;
}

// An accepted quest with an objective here settles the answer: either its own report location is
// here or nothing is returned. Only without such a quest does the scan below take the first
// accepted one, in progress order, that is reported here and that the NPC's questIds, if there are
// any, contain.
std::optional<QuestDefinitionModel> NpcDialogue::acceptedQuestToReport() const
{
    if (hasPendingTalkObjective()) {
        return std::nullopt;
    }
    if (const std::optional<QuestDefinitionModel> here = acceptedQuestWithObjectiveHere()) {
        return questReportLocation(*here) == m_subLocationId ? here : std::nullopt;
    }
    const QuestStateModel *s = state();
    if (s == nullptr) {
        return std::nullopt;
    }
    for (const QuestProgressModel &progress : s->progress) {
        if (progress.status != kAccepted) {
            continue;
        }
        const std::optional<QuestDefinitionModel> quest = s->definitionFor(progress.questId);
        if (quest && questReportLocation(*quest) == m_subLocationId
            && (m_npc.questIds.isEmpty() || m_npc.questIds.contains(quest->id))) {
            return quest;
        }
    }
    return std::nullopt;
}

bool NpcDialogue::hasUnresolvedObjectiveHere() const
{
    return m_rules.hasUnresolvedObjectiveAtNpc(m_npc, m_subLocationId);
}

// The available quests count only while the quest state names this sub-location, and an unresolved
// objective here holds back every offer. Handled ids are left out: with q1 and q2 available here
// and q1 handled, only q2 remains.
QList<QuestDefinitionModel> NpcDialogue::availableOffers() const
{
    const QuestStateModel *s = state();
    if (s == nullptr || s->npcSubLocationId != m_subLocationId || hasUnresolvedObjectiveHere()) {
        return {};
    }
    QList<QuestDefinitionModel> offers;
    for (const QuestDefinitionModel &quest : s->available) {
        if (quest.npcSubLocationId == m_subLocationId
            && (m_npc.questIds.isEmpty() || m_npc.questIds.contains(quest.id))
            && !m_handled.contains(quest.id)) {
            offers.append(quest);
        }
    }
    return offers;
}

std::optional<QuestDefinitionModel> NpcDialogue::firstOffer() const
{
    const QList<QuestDefinitionModel> offers = availableOffers();
    return offers.isEmpty() ? std::nullopt : std::optional(offers.first());
}

// The lines must carry this sub-location's id, so lines that belong to another place are not
// spoken here.
bool NpcDialogue::hasServerDialogue() const
{
    return !m_server.lines.isEmpty() && m_server.subLocationId == m_subLocationId;
}

// The order of the blocks is the priority. Server lines come first; a town guide room or a missing
// quest state then goes straight to the NPC's own lines. After that come a due report, an accepted
// quest to report, the offers and the other quests with dialogue. A quest with no lines to give
// falls through to the next source, and the NPC's own lines end the chain.
QStringList NpcDialogue::dialogue() const
{
    if (hasServerDialogue()) {
        return m_server.lines;
    }
    if (isTownGuideRoom(m_subLocationId) || state() == nullptr) {
        return m_npc.dialogue;
    }
    if (const std::optional<QuestDefinitionModel> due = inProgressQuestDialogue()) {
        if (QStringList lines = linesFor(*due, false); !lines.isEmpty()) {
            return lines;
        }
    }
    if (const std::optional<QuestDefinitionModel> report = acceptedQuestToReport()) {
        if (QStringList lines = linesFor(*report, false); !lines.isEmpty()) {
            return lines;
        }
    }
    // availableOffers is empty in this case anyway; the early return also keeps the last loop from
    // letting an unaccepted quest speak while something here is unresolved.
    if (hasUnresolvedObjectiveHere()) {
        return m_npc.dialogue;
    }
    // An offer without accept lines for this NPC is passed over, so the lines can come from a
    // later offer.
    for (const QuestDefinitionModel &offer : availableOffers()) {
        if (QStringList lines = linesFor(offer, true); !lines.isEmpty()) {
            return lines;
        }
    }
    // Accepted quests had their turn above. An offered quest reads its accept lines; the others
    // can give only the after lines of a completed quest. isOffered looks at the available list
    // alone, so an offer that availableOffers left out as handled can still speak here.
    for (const QuestDefinitionModel &quest : definitionsWithDialogue()) {
        if (isAccepted(quest.id)) {
            continue;
        }
        if (QStringList lines = linesFor(quest, isOffered(quest.id)); !lines.isEmpty()) {
            return lines;
        }
    }
    return m_npc.dialogue;
}

// Sums up the quest situation behind this NPC's dialogue as text that syncDialogueMemory compares
// for equality. Quest q1, accepted, with objective o1, set s1, not completed and counted to 2,
// gives "q1:before:o1:s1:before:2"; further quests follow after a "|". It is empty without a place
// or a quest state.
QString NpcDialogue::phaseKey() const
{
    if (m_subLocationId.isEmpty() || state() == nullptr) {
        return {};
    }
    QStringList parts;
    for (const QuestDefinitionModel &quest : definitionsWithDialogue()) {
        const std::optional<QuestProgressModel> progress = m_rules.progressFor(quest.id);
        // Completion is tested first and wins over accepted or offered. Those two share "before",
        // so accepting an offer does not change this part of the key.
        const QString phase = isQuestCompletedOnce(progress)                         ? u"after"_s
                              : statusIs(progress, kAccepted) || isOffered(quest.id) ? u"before"_s
                                                                                     : u"none"_s;
        QStringList objectives;
        for (const QuestObjectiveModel &o : quest.objectives) {
            if (!hasQuestDialogueForNpc(o.dialogues, m_rules.state(), m_npc.id)) {
                continue;
            }
            const std::optional<QuestDialogueSetModel> set =
                selectedQuestDialogueSet(o.dialogues, m_rules.state());
            // The set's id belongs in the key because a new title or more fame can select other
            // lines without any quest progress. With the count in it, each counted step changes
            // the key as well.
            objectives << o.id + u':' + (set ? set->id : QString()) + u':'
                              + (isQuestObjectiveCompletedForPhase(progress, o) ? u"after"_s
                                                                                : u"before"_s)
                              + u':' + QString::number(progress ? progress->countFor(o.id) : 0);
        }
        parts << quest.id + u':' + phase + u':' + objectives.join(u',');
    }
    return parts.join(u'|');
}

// A pending talk step answers yes at once. Next, the first accepted quest with an objective here
// decides alone: yes if it is reported here or has an open objective here, even one whose
// prerequisites are not met. Only without such a quest are the candidates weighed one by one.
bool NpcDialogue::hasQuestInteraction() const
{
    if (state() == nullptr) {
        return false;
    }
    if (hasPendingTalkObjective()) {
        return true;
    }
    if (const std::optional<QuestDefinitionModel> m = acceptedQuestWithObjectiveHere()) {
        if (questReportLocation(*m) == m_subLocationId) {
            return true;
        }
        const std::optional<QuestProgressModel> progress = m_rules.progressFor(m->id);
        if (!progress) {
            return false;
        }
        return std::any_of(m->objectives.begin(), m->objectives.end(), [&](const auto &o) {
            return o.npcSubLocationId == m_subLocationId
                   && !isQuestObjectiveCompleted(*progress, o);
        });
    }
    const QList<QuestDefinitionModel> candidates = candidateDefinitions();
    return std::any_of(candidates.begin(), candidates.end(), [&](const QuestDefinitionModel &c) {
        const std::optional<QuestProgressModel> progress = m_rules.progressFor(c.id);
        if (isQuestCompletedOnce(progress) && !c.repeatable) {
            return false;
        }
        const bool offeredHere = c.npcSubLocationId == m_subLocationId;
        const bool reportedHere = questReportLocation(c) == m_subLocationId;
        const bool objectiveHere = hasObjectiveAt(c, m_subLocationId);
        const bool concerns = offeredHere || reportedHere || objectiveHere
                              || hasQuestDialogueForNpc(c, m_rules.state(), m_npc.id);
        if (!concerns) {
            return false;
        }
        // Having lines for this NPC is not enough. The quest must be offered here, or be accepted
        // and tied to this place by its offer, report or an objective. Handled offers still count,
        // since isOffered does not look at them.
        const bool accepted = statusIs(progress, kAccepted);
        return (isOffered(c.id) && offeredHere)
               || (accepted && (reportedHere || offeredHere || objectiveHere));
    });
}

// The first field of an entry is false for an offer and true for a quest to report. Offers are
// entered first, so a quest that qualifies as both appears only as an offer.
QList<QuestBoardEntry> NpcDialogue::boardEntries() const
{
    const QuestStateModel *s = state();
    if (s == nullptr) {
        return {};
    }
    QList<QuestBoardEntry> entries;
    QSet<QString> listed;
    for (const QuestDefinitionModel &offer : availableOffers()) {
        entries.append({false, offer});
        listed.insert(offer.id);
    }
    for (const QuestProgressModel &progress : s->progress) {
        if (progress.status != kAccepted) {
            continue;
        }
        const std::optional<QuestDefinitionModel> quest = s->definitionFor(progress.questId);
        if (!quest || listed.contains(quest->id)
            || questReportLocation(*quest) != m_subLocationId) {
            continue;
        }
        if (m_npc.questIds.isEmpty() || m_npc.questIds.contains(quest->id)) {
            entries.append({true, *quest});
            listed.insert(quest->id);
        }
    }
    // Quests with a serial number of at least 1 come first, rising; the rest follow by id, which
    // also settles equal numbers. Ids a, b, c with serials 3, 0, 1 end as c, a, b. Offers and
    // reports are mixed, as the flag is not compared.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QuestBoardEntry &a, const QuestBoardEntry &b) {
                         const bool an = a.quest.serialNumber >= 1;
                         const bool bn = b.quest.serialNumber >= 1;
                         if (an != bn) {
                             return an;
                         }
                         if (an && a.quest.serialNumber != b.quest.serialNumber) {
                             return a.quest.serialNumber < b.quest.serialNumber;
                         }
                         return a.quest.id < b.quest.id;
                     });
    return entries;
}

// ---------------------------------------------------------------------------------------------

bool syncDialogueMemory(DialogueMemory &memory, const GameClient &client)
{
    // Being nowhere gives the empty id, which is compared and put in the key like any other place.
    const std::optional<SubLocationModel> &subLocation = client.subLocation();
    const QString subLocationId = subLocation ? subLocation->id : QString();
    // This and the two resets below run before the key is compared, so the memory can change even
    // when the function returns false.
    if (memory.boardReturnQuestId && !isTownGuideRoom(subLocationId)) {
        memory.boardReturnQuestId.reset();
    }
    // The last talk belongs to one place, so its quest and remembered line go together with it.
    if (memory.lastTalkSubLocationId && *memory.lastTalkSubLocationId != subLocationId) {
        memory.lastTalkSubLocationId.reset();
        memory.lastTalkQuestId.reset();
        memory.rememberedLine.reset();
    }
    // As long as server lines are present, each call drops the remembered line, not just the one
    // on which they arrive.
    if (!client.questDialogueLines().isEmpty()) {
        memory.rememberedLine.reset();
    }
    QString phase;
    if (subLocation && subLocation->npc) {
        // The phase reads no holdings.
        const QuestProgressRules rules(client.questState(), {});
        phase = NpcDialogue(rules, *subLocation->npc, subLocationId).phaseKey();
    }
    // The counter makes the key differ even where place and phase stay the same. Place s1 without
    // an NPC and counter 4 give "s1||4"; counter 5 then starts the dialogue over.
    const QString key =
        subLocationId + u'|' + phase + u'|' + QString::number(client.questDialogueCounter());
    // An unchanged key keeps the reading position and the handled offers. A new one is stored, so
    // that the next call with the same input returns false, and puts both back to their start,
    // which lets offers handled earlier come up again.
    if (key == memory.phaseKey) {
        return false;
    }
    memory.phaseKey = key;
    memory.lineIndex = 0;
    memory.handledOfferIds.clear();
    return true;
}

}  // namespace home
