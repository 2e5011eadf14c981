// GameClient: the quest state, the quest dialogue of an NPC and the quest commands.

#include "features/game/application/game_client.h"

using namespace Qt::StringLiterals;

// --- Commands ------------------------------------------------------------------------------

void GameClient::syncQuests()
{
    if (passesSendGuard())
        send(u"quest.sync"_s);
}

// Names no NPC in the message. Talking, accepting and completing need the CP guard, while
// declining, syncing and choosing a title work without it.
void GameClient::talkToQuestNpc()
{
    if (passesCpGuard() && passesSendGuard())
        send(u"quest.talk"_s);
}

void GameClient::acceptQuest(const QuestDefinitionModel &quest)
{
    if (passesCpGuard() && passesSendGuard())
        send(u"quest.accept"_s, {{"quest_id", toJsonText(quest.id)}});
}

void GameClient::declineQuest(const QuestDefinitionModel &quest)
{
    if (passesSendGuard())
        send(u"quest.decline"_s, {{"quest_id", toJsonText(quest.id)}});
}

void GameClient::completeQuest(const QuestDefinitionModel &quest)
{
    if (passesCpGuard() && passesSendGuard())
        send(u"quest.complete"_s, {{"quest_id", toJsonText(quest.id)}});
}

void GameClient::selectTitle(const QString &titleId)
{
    if (passesSendGuard())
        send(u"quest.select_title"_s, {{"title_id", toJsonText(titleId)}});
}

void GameClient::clearQuestObjectiveDialogue(bool notify)
{
    // When all three parts are empty there is nothing to clear, so repeated calls neither raise
    // the counter nor mark the domain.
    if (m_questDialogueLines.isEmpty() && m_questDialogueQuestId.isEmpty()
        && m_questDialogueSubLocationId.isEmpty())
        return;
    m_questDialogueLines = {};
    m_questDialogueQuestId.clear();
    m_questDialogueSubLocationId.clear();
    ++m_questDialogueCounter;
    touch(GameDomain::quests);
    // False suits callers that notify the listeners themselves afterwards.
    if (notify)
        notifyListeners();
}

// --- Events --------------------------------------------------------------------------------

void GameClient::handleQuestState(const Json &payload)
{
    m_questState = QuestStateModel::fromJson(payload);
    touch(GameDomain::quests);
}

void GameClient::handleQuestUpdated(const GameEventModel &event)
{
    const Json &payload = event.payload;
    // Asks for a fresh quest state but does not end the handler: the message and the dialogue of
    // this event are still applied.
    if (reader::trueTest(payload, "refresh_state"))
        syncQuests();
    setPayloadMessage(payload);
    const Json *dialogue = reader::find(payload, "dialogue");
    // Without a dialogue array the previous dialogue stays. An empty array does replace it, with
    // no lines.
    if (!dialogue || !dialogue->is_array())
        return;
    // Read before the dialogue changes, so that a wrongly typed id leaves it as it was.
    QString questId = reader::text(payload, "quest_id");
    QString subLocationId = reader::text(payload, "sub_location_id");
    QStringList lines;
    for (const Json &line : *dialogue) {
        // Entries of other types are skipped: from "a", 5, "b" the lines "a" and "b" remain, in
        // that order.
        if (line.is_string())
            lines.append(toQString(line));
    }
    m_questDialogueLines = std::move(lines);
    m_questDialogueQuestId = std::move(questId);
    m_questDialogueSubLocationId = std::move(subLocationId);
    // Counts each dialogue received, even one whose lines equal the previous ones.
    ++m_questDialogueCounter;
    touch(GameDomain::quests);
}
