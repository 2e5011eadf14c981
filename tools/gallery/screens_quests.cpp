/*
 * Registers the gallery states of the quest board, the quest offer, the quest status dialog and
 * the NPC window, each over a game screen fed with sample data. The JSON builders come first;
 * guideRoom() and npcScene() feed their results into the fixture and then open the screen. The
 * dialog states go through guideRoom() and return the dialog on top, while the NPC window states
 * return the screen itself. What ties the data together is ids: the room, the quests and the title
 * are named in several places, and a change to one has to be made in the others.
 */
#include "features/home/kit/dialog_context.h"
#include "features/home/presentation/home_page.h"
#include "features/home/quests/npc_dialogue.h"
#include "features/home/quests/quest_dialogs.h"
#include "features/home/quests/quest_status_dialog.h"
#include "gallery/gallery.h"
#include "services/assets/asset_mappings.h"
#include "support/game_events.h"
#include "support/game_session_harness.h"

using namespace Qt::StringLiterals;
using namespace home;

namespace gallery {

namespace {

// Kept as a plain C string because it goes straight into the JSON builders and is turned into a
// QString where the fixture needs one. That conversion reads Latin-1, so the id has to stay ASCII.
const char *const kGuideRoom = "sande-town-guide-room";

Json objective(const char *id, const char *type, const char *description, qint64 required,
               Json extra = Json::object())
{
    Json o = {
        {"id", id}, {"type", type}, {"description", description}, {"required_count", required}};
    // Keys in `extra` win over the four set above, and new ones such as "target_id" are added.
    o.update(extra);
    return o;
}

// Builds a quest whose extras depend on `serial`. Above 2 it requires 20 fame and the wolf hunt;
// at exactly 1 it rewards the wolf title; otherwise it has neither. So the bear hunt (3) is
// restricted, the wolf hunt (1) gives the title, and the herb delivery (0) is plain. Objectives
// and the remaining rewards are the same for each quest, whatever its name says, and reporting
// requires the "kill" objective.
Json boardQuest(const char *id, qint64 serial, const char *name, const char *description,
                bool canDecline = true)
{
    return {
        {"id", id},
        {"name", name},
        {"serial_number", serial},
        {"description", description},
        {"npc_sub_location_id", kGuideRoom},
        {"can_decline", canDecline},
        {"required_fame", serial > 2 ? 20 : 0},
        {"required_quest_ids", serial > 2 ? Json::array({"wolf-hunt"}) : Json::array()},
        {"objectives",
         {objective("accept", "accept", "案内人から依頼を受ける", 1),
          objective("kill", "kill_monster", "灰色オオカミを倒す", 3, {{"target_id", "grey-wolf"}}),
          objective("report", "report", "", 1,
                    {{"target_id", "guide"},
                     {"npc_sub_location_id", kGuideRoom},
                     {"required_objective_ids", {"kill"}}})}},
        {"reward",
         {{"battle_experience", 120},
          {"silver", 300},
          {"fame", 12},
          {"items", {{{"item_id", "traveler-ration"}, {"quantity", 2}}}},
          {"title_ids", serial == 1 ? Json::array({"wolf-slayer"}) : Json::array()}}}};
}

// Three quests are on offer, two are known by definition, and progress refers to those two plus
// "lost-quest", which has neither an offer nor a definition, so it stands for a finished quest
// whose details are unknown. The accepted slime quest counts 2 kills of the 3 that boardQuest()
// requires, so it is under way but not ready to report.
Json questState()
{
    return {
        {"npc_sub_location_id", kGuideRoom},
        {"available",
         {boardQuest("wolf-hunt", 1, "灰色オオカミの討伐",
                     "町の北で家畜を襲う灰色オオカミを三頭退治してほしい。"),
          boardQuest("herb-delivery", 0, "薬草の納品", "宿の主人が薬草を探している。"),
          boardQuest("bear-hunt", 3, "大熊の討伐",
                     "森の奥に棲む大熊を倒し、その証を持ち帰れ。名声のある冒険者にしか頼めない。",
                     false)}},
        {"definitions",
         {boardQuest("slime-cleanup", 2, "スライムの掃除", "洞窟の入口のスライムを片付ける。"),
          boardQuest("old-letter", 0, "古い手紙", "港の倉庫で見つかった手紙を届ける。")}},
        {"progress",
         {{{"quest_id", "slime-cleanup"},
           {"status", "accepted"},
           {"objective_counts", {{"accept", 1}, {"kill", 2}}},
           {"completed_objective_ids", {"accept"}}},
          {{"quest_id", "old-letter"}, {"status", "completed"}, {"completion_count", 3}},
          {{"quest_id", "lost-quest"}, {"status", "completed"}, {"completion_count", 1}}}},
        {"title_definitions", {{{"id", "wolf-slayer"}, {"name", "狼狩り"}}}}};
}

// The double braces in the first line of dialogue are part of the text, a placeholder for the
// character's name, and not JSON structure.
Json guideNpc()
{
    return {{"id", "guide"},
            {"name", "案内人エルナ"},
            {"image_id", "guide"},
            {"dialogue",
             {"ようこそ、{{character_name}}さん。サンデの町の案内所です。",
              "討伐依頼はこちらの掲示板から選べますよ。"}},
            {"menu", {{{"id", "talk"}, {"enabled", true}}}}};
}

// The game screen in the guide room of the town, with the sample quests.
GameScreenFixture &guideRoom(Fixture &f, const Json &state = questState())
{
    // The asset mappings are awaited first, then location, character, room and quests are fed, and
    // the screen opens last. The room id equals the "npc_sub_location_id" of the sample quests,
    // which is how the guide and the quests belong together.
    AssetMappingCatalog::load().waitForFinished();
    GameScreenFixture &game = f.game();
    game.feedLocation();
    game.feedCharacter();
    game.enterSubLocation(QString::fromLatin1(kGuideRoom), u"dialogue"_s, {{"npc", guideNpc()}});
    game.feedQuests(state);
    game.open();
    return game;
}

QWidget *board(Fixture &f, const Json &state)
{
    GameScreenFixture &game = guideRoom(f, state);
    // Room and NPC are read back from the session rather than built again, so the board gets what
    // the client parsed. The dereferences rely on guideRoom() having entered a room with an NPC.
    const SubLocationModel &room = *game.client().subLocation();
    showQuestBoardDialog(game.dialogs(), *room.npc, room.id);
    return game.topContent();
}

// `questId` must be one of the quests in questState(), since the definition found is dereferenced.
// The wolf and bear hunts stand only under "available" and the slime quest only under
// "definitions", so the lookup has to cover both. `accepted` is passed on as given and isn't
// checked against the progress.
QWidget *offer(Fixture &f, const char *questId, bool accepted)
{
    GameScreenFixture &game = guideRoom(f);
    showQuestOfferDialog(game.dialogs(),
                         *game.client().questState()->definitionFor(QString::fromLatin1(questId)),
                         accepted);
    return game.topContent();
}

// Tab 0 shows the accepted quests and tab 1 the resolved ones. If the top content is of another
// type, the cast gives null and null is returned.
QWidget *status(Fixture &f, int tab)
{
    GameScreenFixture &game = guideRoom(f);
    showQuestDialog(game.dialogs());
    auto *dialog = qobject_cast<QuestStatusDialog *>(game.topContent());
    if (dialog != nullptr) {
        dialog->selectTab(tab);
    }
    return dialog;
}

// The whole game screen with the NPC window in the sub-location given.
QWidget *npcScene(Fixture &f, const char *subLocation, const char *activity, Json fields,
                  const Json &state = Json(), const Json &shop = Json())
{
    // Feeds the sub-location event itself instead of entering through the fixture as guideRoom()
    // does, so that a shop can travel in the same payload. A null `shop` or `state` means it is
    // left out altogether, which differs from feeding an empty one.
    AssetMappingCatalog::load().waitForFinished();
    GameScreenFixture &game = f.game();
    game.feedLocation();
    game.feedCharacter();
    const QString id = QString::fromLatin1(subLocation);
    Json payload = {{"sub_location", GameSessionHarness::subLocationJson(
                                         id, QString::fromLatin1(activity), fields)}};
    if (!shop.is_null()) {
        payload["shop"] = shop;
    }
    game.feed(u"sublocation.state"_s, payload, subLocationScope(id, u"harbor"_s));
    if (!state.is_null()) {
        game.feedQuests(state);
    }
    // open() returns the screen, and its address is the result: the NPC window belongs to the
    // whole scene, so no dialog is picked from the top.
    return &game.open();
}

Json innkeeper()
{
    return {{"id", "innkeeper"},
            {"name", "宿の主人"},
            {"image_id", "innkeeper"},
            {"dialogue", {"いらっしゃい。", "今日は冷えるね。"}}};
}

}  // namespace

void registerQuestsScreens(Gallery &gallery)
{
    gallery.add(u"quest-board"_s, u"offers"_s, [](Fixture &f) { return board(f, questState()); });
    // Only the room id is given, so the board opens for the right room with no quests to list.
    gallery.add(u"quest-board"_s, u"empty"_s, [](Fixture &f) {
        return board(f, {{"npc_sub_location_id", kGuideRoom}});
    });
    gallery.add(u"quest-offer"_s, u"declinable"_s,
                [](Fixture &f) { return offer(f, "wolf-hunt", false); });
    gallery.add(u"quest-offer"_s, u"not-declinable"_s,
                [](Fixture &f) { return offer(f, "bear-hunt", false); });
    gallery.add(u"quest-offer"_s, u"accepted"_s,
                [](Fixture &f) { return offer(f, "slime-cleanup", true); });
    gallery.add(u"quest-status"_s, u"accepted"_s, [](Fixture &f) { return status(f, 0); });
    gallery.add(u"quest-status"_s, u"resolved"_s, [](Fixture &f) { return status(f, 1); });
    gallery.add(u"npc-message-window"_s, u"talk"_s, [](Fixture &f) {
        return npcScene(f, kGuideRoom, "dialogue", {{"npc", guideNpc()}}, questState());
    });
    gallery.add(u"npc-message-window"_s, u"offer"_s, [](Fixture &f) {
        // Built by hand because boardQuest() gives its "accept" objective no dialogue, and here
        // the NPC speaks the line when offering. The id "inn" is repeated in the quest, its
        // objective, the quest state and the sub-location, and these have to agree.
        Json quest = {
            {"id", "herbs"},
            {"name", "薬草集め"},
            {"npc_sub_location_id", "inn"},
            {"objectives",
             {objective("accept", "accept", "", 1,
                        {{"npc_sub_location_id", "inn"},
                         {"dialogues",
                          {{"lines", {{{"lines", {"薬草を五つ集めてきてくれないか。"}}}}}}}})}}};
        return npcScene(f, "inn", "dialogue", {{"npc", innkeeper()}},
                        {{"npc_sub_location_id", "inn"}, {"available", {quest}}});
    });
    gallery.add(u"npc-message-window"_s, u"store-buttons"_s, [](Fixture &f) {
        // The shop sells nothing, as "products" is empty, but buys one item for 10, so the two
        // directions of trade differ in this state.
        Json shop = {{"location_id", "harbor"},
                     {"kind", "equipment"},
                     {"name", "武具屋"},
                     {"products", Json::array()},
                     {"buy_products", {{{"item_id", "starter-weapon"}, {"price", 10}}}}};
        // The null state in fifth place keeps quests from being fed, leaving the window with the
        // shop alone.
        return npcScene(f, "smithy", "shop", {{"npc", innkeeper()}}, Json(), shop);
    });
}

}  // namespace gallery
