// GameClient: the quest state, the quest dialogue of an NPC and the quest commands.

#include "features/game/application/game_client.h"

using namespace Qt::StringLiterals;

namespace {

Json questPayload(const QuestDefinitionModel &quest)
{
    Json payload = Json::object();
    payload["quest_id"] = toJsonText(quest.id);
    return payload;
}

}  // namespace

// --- Commands ------------------------------------------------------------------------------

void GameClient::syncQuests()
{
    if (passesSendGuard())
        send(u"quest.sync"_s);
}

void GameClient::talkToQuestNpc()
{
    if (passesCpGuard() && passesSendGuard())
        send(u"quest.talk"_s);
}

void GameClient::acceptQuest(const QuestDefinitionModel &quest)
{
    if (passesCpGuard() && passesSendGuard())
        send(u"quest.accept"_s, questPayload(quest));
}

void GameClient::declineQuest(const QuestDefinitionModel &quest)
{
    if (passesSendGuard())
        send(u"quest.decline"_s, questPayload(quest));
}

void GameClient::completeQuest(const QuestDefinitionModel &quest)
{
    if (passesCpGuard() && passesSendGuard())
        send(u"quest.complete"_s, questPayload(quest));
}

void GameClient::selectTitle(const QString &titleId)
{
    if (!passesSendGuard())
        return;
    Json payload = Json::object();
    payload["title_id"] = toJsonText(titleId);
    send(u"quest.select_title"_s, std::move(payload));
}

void GameClient::clearQuestObjectiveDialogue(bool notify)
{
    if (m_questDialogueLines.isEmpty() && m_questDialogueQuestId.isEmpty()
        && m_questDialogueSubLocationId.isEmpty())
        return;
    m_questDialogueLines = {};
    m_questDialogueQuestId.clear();
    m_questDialogueSubLocationId.clear();
    ++m_questDialogueCounter;
    if (notify)
        notifyListeners();
}

// --- Events --------------------------------------------------------------------------------

void GameClient::handleQuestState(const Json &payload)
{
    m_questState = QuestStateModel::fromJson(payload);
}

void GameClient::handleQuestUpdated(const GameEventModel &event)
{
    const Json &payload = event.payload;
    if (reader::trueTest(payload, "refresh_state"))
        syncQuests();
    if (const QString message = reader::text(payload, "message"); !message.isEmpty())
        setLastError(message);
    const Json *dialogue = reader::find(payload, "dialogue");
    if (!dialogue || !dialogue->is_array())
        return;
    // Read before the dialogue changes, so that a wrongly typed id leaves it as it was.
    QString questId = reader::text(payload, "quest_id");
    QString subLocationId = reader::text(payload, "sub_location_id");
    QStringList lines;
    for (const Json &line : *dialogue) {
        if (line.is_string())
            lines.append(toQString(line));
    }
    m_questDialogueLines = std::move(lines);
    m_questDialogueQuestId = std::move(questId);
    m_questDialogueSubLocationId = std::move(subLocationId);
    ++m_questDialogueCounter;
}
