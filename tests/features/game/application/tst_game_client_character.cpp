// The game session's character and inventory: their events, the item and equipment commands
// with every local refusal, the repair checks and commands, and the profile commands.

#include "features/game/application/game_client.h"

#include "character_session_fixtures.h"
#include "support/wait_until.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace fixtures;

using ClientCommand = std::function<void(GameClient &)>;
// QVariant carries the values of a test table, so the types used in columns are declared to Qt's
// meta-type system. The macro has to stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(ClientCommand)
Q_DECLARE_METATYPE(InventoryItemModel)
Q_DECLARE_METATYPE(QList<CraftMaterialModel>)

namespace {

// The text the session shows when an event's payload can't be read; rows compare it with
// lastError().
const QString kUnreadable = u"イベントを読み込めませんでした"_s;
// A marker, not a message: a row with it expects messageCounter() to stand still. Comparing the
// counter catches even a message that repeats the text already shown.
const QString kUnchanged = u"<unchanged>"_s;

// "<instance id>:<quantity>" of each entry, joined by ",".
QString inventoryText(const GameClient &client)
{
    // The client's own order is kept, so a comparison also checks the order of the entries. An
    // empty inventory gives an empty string.
    QStringList entries;
    for (const InventoryItemModel &item : client.inventory())
        entries.append(item.instanceId + u':' + QString::number(item.quantity));
    return entries.join(u',');
}

// The category is derived from both arguments, so a row may pass a slot alone. The piece's
// instance id is "eq-1" while its inventory entry is "it-1", which shows in the expected commands
// which of the two was sent.
EquipmentModel piece(const QString &slot, const QString &category = {})
{
    return EquipmentModel{.instanceId = u"eq-1"_s,
                          .id = u"gear"_s,
                          .name = u"装備"_s,
                          .slot = slot,
                          .category = normalizeEquipmentCategory(category, slot)};
}

// Wraps a piece in an inventory entry with an instance id of its own. An empty equippedSlot means
// that the piece is not worn.
InventoryItemModel equipmentItem(const EquipmentModel &equipment, const QString &equippedSlot = {})
{
    return InventoryItemModel{.instanceId = u"it-1"_s,
                              .itemId = equipment.id,
                              .kind = u"equipment"_s,
                              .quantity = 1,
                              .equippedSlot = equippedSlot,
                              .equipment = equipment};
}

// The piece under repair: a sword at 50 % with two repairs left.
InventoryItemModel swordToRepair(const QList<CraftMaterialModel> &materials, double durability = 50,
                                 qint64 repairsLeft = 2)
{
    // The entry gets the id "it-1" from equipmentItem(). The rows about the sword as its own
    // material rely on that id to match the entry in their inventory.
    return equipmentItem(EquipmentModel{.instanceId = u"eq-sword"_s,
                                        .id = u"iron-sword"_s,
                                        .name = u"鉄の剣"_s,
                                        .slot = u"right_hand"_s,
                                        .durabilityPercent = durability,
                                        .repairCount = repairsLeft,
                                        .repairMaterials = materials});
}

// The ids are alternatives: a stack of any of them counts towards the quantity. Without names, the
// summary has to take them from the inventory or fall back to the ids.
CraftMaterialModel material(const QStringList &itemIds, qint64 quantity,
                            const QStringList &names = {})
{
    return CraftMaterialModel{.itemIds = itemIds, .itemNames = names, .quantity = quantity};
}

}  // namespace

// Qt Test runs each slot once per row of the "_data" slot with the same name. Event tests feed
// payloads straight into a FedClient, command tests connect a GameSessionHarness and compare what
// a call sent or showed. Each row builds its own client, so rows do not depend on one another.
class tst_GameClientCharacter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void inventoryEvents_data();
    void inventoryEvents();
    void characterUpdated_data();
    void characterUpdated();
    void learnedAbilitiesAreKept();
    void equipmentEvents();
    void itemUsed_data();
    void itemUsed();
    void equipItem_data();
    void equipItem();
    void unequipItem_data();
    void unequipItem();
    void useItem_data();
    void useItem();
    void deleteItem_data();
    void deleteItem();
    void repairWithMaterials_data();
    void repairWithMaterials();
    void equipmentItemsForRepair();
    void repairCommands_data();
    void repairCommands();
    void changeCharacterAppearance_data();
    void changeCharacterAppearance();
    void updateCharacterComment_data();
    void updateCharacterComment();
    void allocateStatPoint_data();
    void allocateStatPoint();
    void loadCharacterOptions();
};

// --- Character and inventory events --------------------------------------------------------

void tst_GameClientCharacter::inventoryEvents_data()
{
    // Each row is one event applied to the state that inventoryEvents() feeds first: two entries
    // and a capacity of 40. The last three columns are the state and message expected afterwards.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("inventory");
    QTest::addColumn<qint64>("capacity");
    QTest::addColumn<QString>("message");

    // The starting entries as inventoryText() writes them. It has to match the state fed in
    // inventoryEvents(); a row that expects it shows that the event left the items alone.
    const QString held = u"a:2,b:5"_s;
    // This entry is not among the starting ones, so "c:1" alone proves that the list was replaced,
    // not merged.
    const QByteArray c = R"({"instance_id":"c","item_id":"c","quantity":1})";
    // A state event without a capacity sets the default of 30; the earlier 40 is not kept.
    QTest::newRow("state without capacity")
        << u"inventory.state"_s << QByteArray(R"({"items":[)" + c + "]}") << u"c:1"_s << 30LL
        << kUnchanged;
    // The link stone and the number 7, which is no object, are both left out, so one entry remains
    // although used_slots says 2.
    QTest::newRow("state with a link stone")
        << u"inventory.state"_s
        << QByteArray(R"({"capacity":45,"used_slots":2,"items":[)" + c
                      + R"(,{"instance_id":"ls","item_id":"ls","kind":"link_stone"},7]})")
        << u"c:1"_s << 45LL << kUnchanged;
    // Absent items differ from an empty list: the held entries stay, while the capacity is still
    // taken from the payload.
    QTest::newRow("state without items")
        << u"inventory.state"_s << QByteArray(R"({"capacity":50})") << held << 50LL << kUnchanged;
    // A capacity of the wrong type rejects the payload as a whole: the readable item "c" is not
    // applied either, and the capacity stays at 40.
    QTest::newRow("state with a text capacity")
        << u"inventory.state"_s << QByteArray(R"({"capacity":"50","items":[)" + c + "]}") << held
        << 40LL << kUnreadable;
    // A bare list has no place for a capacity, so the current 40 stays.
    QTest::newRow("received, a bare list")
        << u"item.received"_s << QByteArray(R"({"inventory":[)" + c + "]}") << u"c:1"_s << 40LL
        << kUnchanged;
    // In the object form the inventory is read like a full state, so its missing capacity becomes
    // 30, unlike in the bare list above.
    QTest::newRow("transferred, an object")
        << u"item.transferred"_s << QByteArray(R"({"inventory":{"items":[)" + c + "]}}") << u"c:1"_s
        << 30LL << kUnchanged;
    QTest::newRow("received nothing")
        << u"item.received"_s << QByteArray("{}") << held << 40LL << kUnchanged;
    // 2 - 2 leaves nothing, and an entry with nothing left is removed, not kept with a quantity of
    // 0.
    QTest::newRow("deleted the stack")
        << u"item.deleted"_s << QByteArray(R"({"instance_id":"a","quantity":2})") << u"b:5"_s
        << 40LL << kUnchanged;
    QTest::newRow("deleted one") << u"item.deleted"_s
                                 << QByteArray(R"({"instance_id":"a","quantity":1})")
                                 << u"a:1,b:5"_s << 40LL << kUnchanged;
    // The quantity is the largest qint64 while 5 are held. The entry goes, and no negative or
    // wrapped quantity remains.
    QTest::newRow("deleted more than held")
        << u"item.deleted"_s << QByteArray(R"({"instance_id":"b","quantity":9223372036854775807})")
        << u"a:2"_s << 40LL << kUnchanged;
    // A quantity of 0 is taken literally: it neither removes the entry nor counts as one unit.
    QTest::newRow("deleted none") << u"item.deleted"_s
                                  << QByteArray(R"({"instance_id":"a","quantity":0})") << held
                                  << 40LL << kUnchanged;
    QTest::newRow("deleted without an id")
        << u"item.deleted"_s << QByteArray(R"({"quantity":1})") << held << 40LL << kUnchanged;
    // An inventory in the payload is the state after the deletion. It replaces the list, and the
    // deletion is not worked out locally on top of it.
    QTest::newRow("deleted with the inventory")
        << u"item.deleted"_s
        << QByteArray(R"({"instance_id":"a","quantity":1,"inventory":[)" + c + "]}") << u"c:1"_s
        << 40LL << kUnchanged;
}

// Feeds the starting state, then the row's event, and compares the entries, the capacity and the
// message.
void tst_GameClientCharacter::inventoryEvents()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, payload);
    QFETCH(QString, inventory);
    QFETCH(qint64, capacity);
    QFETCH(QString, message);

    FedClient fed;
    fed.feed(u"inventory.state"_s, {{"capacity", 40},
                                    {"items",
                                     {itemJson("a", "ore", "material", {{"quantity", 2}}),
                                      itemJson("b", "wood", "material", {{"quantity", 5}})}}});
    // Read after the starting state, so only what the event under test shows can move it.
    const qint64 counter = fed.client.messageCounter();
    fed.feed(type, jsonOf(payload));
    QCOMPARE(inventoryText(fed.client), inventory);
    QCOMPARE(fed.client.inventoryCapacity(), capacity);
    // The count comes from the entries kept, not from the used_slots that a payload may claim.
    QCOMPARE(fed.client.inventoryItemCount(), fed.client.inventory().size());
    if (message == kUnchanged)
        QCOMPARE(fed.client.messageCounter(), counter);
    else
        QCOMPARE(textOrNone(fed.client.lastError()), message);
}

void tst_GameClientCharacter::characterUpdated_data()
{
    // The levels are merged into a character whose battle and craft level are both 2 before the
    // update.
    QTest::addColumn<QByteArray>("levels");
    QTest::addColumn<QString>("message");

    // The points are the levels gained in both kinds together: (4 - 2) + (3 - 2) = 3.
    QTest::newRow("three levels") << QByteArray(R"({"battle_level":4,"craft_level":3})")
                                  << u"レベルが上がりました。能力値ポイントを3点獲得しました"_s;
    // A gain of 1 and a loss of 1 announce nothing. Ignoring the loss would wrongly report one
    // point.
    QTest::newRow("one up, one down")
        << QByteArray(R"({"battle_level":3,"craft_level":1})") << kUnchanged;
    QTest::newRow("same levels") << QByteArray(R"({"battle_level":2,"craft_level":2})")
                                 << kUnchanged;
    // The difference -9223372036854775807 - 2 does not fit in a qint64, so the comparison of
    // levels has to cope with values this far apart without announcing a gain.
    QTest::newRow("far apart") << QByteArray(
        R"({"battle_level":-9223372036854775807,"craft_level":2})")
                               << kUnchanged;
}

void tst_GameClientCharacter::characterUpdated()
{
    QFETCH(QByteArray, levels);
    QFETCH(QString, message);

    FedClient fed;
    fed.feed(u"character.updated"_s, characterJson({{"battle_level", 2}, {"craft_level", 2}}));
    // The first character is taken as it is.
    QVERIFY(!fed.client.lastError());
    // The first character has been taken by now, so the counter isolates the message of the second
    // update.
    const qint64 counter = fed.client.messageCounter();
    Json update = characterJson(jsonOf(levels));
    // A CP value other than the fixture's 50 proves that the update was applied, also in the rows
    // that expect no message.
    update["cp"] = 31;
    fed.feed(u"character.updated"_s, update);
    QCOMPARE(fed.client.character()->cp, 31);
    if (message == kUnchanged)
        QCOMPARE(fed.client.messageCounter(), counter);
    else
        QCOMPARE(textOrNone(fed.client.lastError()), message);
}

// Checks that abilities learned earlier survive an update that lists only some of them, both in
// the list and in the battle stats.
void tst_GameClientCharacter::learnedAbilitiesAreKept()
{
    FedClient fed;
    // A passive ability that raises attack power, so its presence can be seen in the computed
    // stats and not only in the list.
    const Json might = {{"id", "might"},
                        {"name", "剛力"},
                        {"skill_type", "passive"},
                        {"effect_type", "attack_power_up"},
                        {"effect_power", 5}};
    fed.feed(u"character.updated"_s,
             characterJson({{"strength", 10},
                            {"learned_abilities", {might, {{"id", "heal"}, {"name", "ヒール"}}}}}));

    // An update that omits an ability still shows it, at the end, with its effect applied.
    const Json update = characterJson(
        {{"strength", 10}, {"learned_abilities", {{{"id", "fire"}, {"name", "ファイア"}}}}});
    fed.feed(u"character.updated"_s, update);
    QStringList ids;
    for (const AbilityModel &ability : fed.client.character()->learnedAbilities)
        ids.append(ability.id);
    // The abilities of the update come first; the ones it omitted follow in their earlier order.
    QCOMPARE(ids, (QStringList{u"fire"_s, u"might"_s, u"heal"_s}));
    // The reference is built from the update alone, without what the session remembers, so it
    // lacks "might". Strength is 10 on both sides, which leaves the passive effect to explain the
    // higher attack power.
    const CharacterModel withoutMight = CharacterModel::fromJson(update).withEquipment({});
    QVERIFY(fed.client.character()->battleStats.attackPower > withoutMight.battleStats.attackPower);
}

// The three events are handled alike: each may carry a whole character or nothing at all.
void tst_GameClientCharacter::equipmentEvents()
{
    FedClient fed;
    fed.feed(u"character.updated"_s, characterJson());
    for (const QString &type :
         {u"equipment.equipped"_s, u"equipment.unequipped"_s, u"equipment.repaired"_s}) {
        // Taken anew for each type, because the feeds of the previous round have notified too.
        const qsizetype changes = fed.changes.count();
        // An empty payload changes nothing, but notifies.
        fed.feed(type, Json::object());
        QCOMPARE(fed.changes.count(), changes + 1);
        QCOMPARE(fed.client.character()->cp, 50);
        // Otherwise the payload is the character.
        fed.feed(type, characterJson({{"cp", 12}}));
        QCOMPARE(fed.client.character()->cp, 12);
        // Puts the CP back to 50, which the next round expects after its empty payload.
        fed.feed(u"character.updated"_s, characterJson());
    }
}

void tst_GameClientCharacter::itemUsed_data()
{
    // The last column joins four lists with "|", in the order given beside it. "|||" means that
    // the character has learned nothing.
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>(
        "learned");  // abilities | recipes | unlocking skills | collection skills

    const QString nothing = u"|||"_s;
    // The payload holds only an instance id. The message depends on the inventory entry with that
    // id, here "an-1" with cure_poison set, whereas "ore-1" in the next row has no such flag.
    QTest::newRow("poison cure") << QByteArray(R"({"item_instance_id":"an-1"})")
                                 << u"解毒アイテムを使いました"_s << nothing;
    QTest::newRow("another item") << QByteArray(R"({"item_instance_id":"ore-1"})") << kUnchanged
                                  << nothing;
    // The last message set is the one shown.
    QTest::newRow("poison cure teaching a recipe")
        << QByteArray(R"({"item_instance_id":"an-1","recipe":{"id":"bread","name":"パン"}})")
        << u"パンのレシピを習得しました"_s << u"|bread||"_s;
    // The ability is added to the character from the event itself; no character needs to come with
    // it.
    QTest::newRow("ability") << QByteArray(R"({"ability":{"id":"heal","name":"ヒール"}})")
                             << u"ヒールを習得しました"_s << u"heal|||"_s;
    // The name is a single full-width space, which counts as blank. Such an ability is neither
    // announced nor added, just like one without an id.
    QTest::newRow("ability without a name")
        << QByteArray(R"({"ability":{"id":"heal","name":"　"}})") << kUnchanged << nothing;
    QTest::newRow("ability without an id")
        << QByteArray(R"({"ability":{"name":"ヒール"}})") << kUnchanged << nothing;
    // A collection skill is announced but not added to the character from this field, so the
    // fourth list stays empty.
    QTest::newRow("collection skill")
        << QByteArray(R"({"collection_skill":{"id":"mining","name":"採掘","level":2}})")
        << u"採掘Lv.2を習得しました"_s << nothing;
    // Here the skill does reach the character, but through the collection_skills of the character
    // in the same payload.
    QTest::newRow("collection skill with the character")
        << QByteArray(
               R"({"collection_skill":{"id":"mining","name":"採掘","level":2},)"
               R"("character":{"id":"c-1","player_id":"p-1","name":"ミナ","cp":50,"max_cp":100,)"
               R"("collection_skills":[{"id":"mining","level":2}]}})")
        << u"採掘Lv.2を習得しました"_s << u"|||mining2"_s;
    // An unlocking skill, unlike a collection skill, is added from its own field, with its level:
    // "lockpick3".
    QTest::newRow("unlocking skill")
        << QByteArray(R"({"unlocking_skill":{"id":"lockpick","name":"開錠","level":3}})")
        << u"開錠Lv.3を習得しました"_s << u"||lockpick3|"_s;
    // What came before the unreadable part stays applied.
    QTest::newRow("character, then an unreadable recipe") << QByteArray(
        R"({"character":{"id":"c-1","player_id":"p-1","name":"ミナ","cp":7,"max_cp":100,)"
        R"("learned_recipe_ids":["stew"]},"recipe":{"id":5}})")
                                                          << kUnreadable << u"|stew||"_s;
}

// Feeds a character and two items, applies the row's event, then checks the notification, the
// message and the four lists of learned things.
void tst_GameClientCharacter::itemUsed()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, message);
    QFETCH(QString, learned);

    FedClient fed;
    fed.feed(u"character.updated"_s, characterJson());
    // The inventory has to be known before the event, since the payload names the used item only
    // by its instance id.
    fed.feed(u"inventory.state"_s,
             {{"items",
               {itemJson("an-1", "antidote", "consumable", {{"cure_poison", true}}),
                itemJson("ore-1", "ore", "material")}}});
    const qint64 counter = fed.client.messageCounter();
    const qsizetype changes = fed.changes.count();
    fed.feed(u"item.used"_s, jsonOf(payload));
    // One notification per event, even when several parts of the payload are applied or a later
    // part is unreadable.
    QCOMPARE(fed.changes.count(), changes + 1);
    if (message == kUnchanged)
        QCOMPARE(fed.client.messageCounter(), counter);
    else
        QCOMPARE(textOrNone(fed.client.lastError()), message);

    const CharacterModel &character = *fed.client.character();
    QStringList abilities, unlocking, collection;
    for (const AbilityModel &ability : character.learnedAbilities)
        abilities.append(ability.id);
    for (const UnlockingSkillModel &skill : character.unlockingSkills)
        unlocking.append(skill.id + QString::number(skill.level));
    for (const CollectionSkillModel &skill : character.collectionSkills)
        collection.append(skill.id + QString::number(skill.level));
    // Builds the same four-part text as the table, so one comparison also shows that nothing was
    // added to a list the row does not mention.
    QCOMPARE(QStringList({abilities.join(u','), character.learnedRecipeIds.join(u','),
                          unlocking.join(u','), collection.join(u',')})
                 .join(u'|'),
             learned);
}

// --- Item and equipment commands -----------------------------------------------------------

void tst_GameClientCharacter::equipItem_data()
{
    // The outcome is the sent command with its payload, the refusal shown, or silent() when
    // nothing is sent and nothing is shown.
    QTest::addColumn<InventoryItemModel>("item");
    QTest::addColumn<QString>("slot");  // "<none>" when the caller passes none
    QTest::addColumn<qint64>("cp");
    QTest::addColumn<QString>("outcome");

    const QString none = u"<none>"_s;
    // A null slot stands for a command without the "slot" key, which is not the same as an empty
    // slot.
    const auto sent = [](const char *slot) {
        return slot ? uR"(equipment.equip {"item_instance_id":"it-1","slot":"%1"})"_s.arg(
                   QLatin1StringView(slot))
                    : uR"(equipment.equip {"item_instance_id":"it-1"})"_s;
    };
    // A tool has an artisan slot but no ordinary one, so there is no ordinary slot to derive for
    // it.
    EquipmentModel tool{.instanceId = u"ar-1"_s,
                        .id = u"hammer"_s,
                        .name = u"金槌"_s,
                        .artisanSlot = u"artisan_work_tool"_s};
    // Ammunition belongs to the accessory slot by itself. Whether it goes to a hand depends on the
    // weapon held, which is why arrows and bolts differ only in their ammunition type.
    EquipmentModel arrows = piece(u"accessory"_s, u"ammunition"_s);
    arrows.ammunitionType = u"arrow"_s;
    EquipmentModel bolts = arrows;
    bolts.ammunitionType = u"bolt"_s;

    // The general slot names are turned into real ones before sending: "weapon" becomes
    // "right_hand" and "armor" becomes "body".
    QTest::newRow("weapon") << equipmentItem(piece(u"weapon"_s)) << none << 50LL
                            << sent("right_hand");
    QTest::newRow("armour") << equipmentItem(piece(u"armor"_s)) << none << 50LL << sent("body");
    // The slot "hand" with the category "weapon" also goes to the right hand.
    QTest::newRow("two-handed") << equipmentItem(piece(u"hand"_s, u"weapon"_s)) << none << 50LL
                                << sent("right_hand");
    QTest::newRow("head") << equipmentItem(piece(u"head"_s)) << none << 50LL << sent("head");
    // The caller's choice wins over the piece's own "left_hand", and is turned into a real slot in
    // the same way.
    QTest::newRow("chosen weapon slot")
        << equipmentItem(piece(u"left_hand"_s)) << u"weapon"_s << 50LL << sent("right_hand");
    QTest::newRow("chosen armour slot")
        << equipmentItem(piece(u"head"_s)) << u"armor"_s << 50LL << sent("body");
    QTest::newRow("chosen left hand")
        << equipmentItem(piece(u"weapon"_s)) << u"left_hand"_s << 50LL << sent("left_hand");
    // Without a choice the command names no slot for a tool. A chosen artisan slot, as in the next
    // row, is passed on unchanged.
    QTest::newRow("artisan tool") << equipmentItem(tool) << none << 50LL << sent(nullptr);
    QTest::newRow("artisan tool, chosen slot")
        << equipmentItem(tool) << u"artisan_work_tool"_s << 50LL << sent("artisan_work_tool");
    // The character's bow, which shoots arrows, is in the left hand.
    QTest::newRow("arrows") << equipmentItem(arrows) << none << 50LL << sent("right_hand");
    // The crossbow that shoots bolts is worn as an accessory, not in a hand, so it does not count
    // and the bolts keep their own slot.
    QTest::newRow("bolts") << equipmentItem(bolts) << none << 50LL << sent("accessory");
    // The kind says equipment, but the entry carries no piece. The kind alone is not enough to
    // equip it.
    QTest::newRow("not equipment")
        << InventoryItemModel{.instanceId = u"it-1"_s, .kind = u"equipment"_s} << none << 50LL
        << silent();
    QTest::newRow("no CP") << equipmentItem(piece(u"weapon"_s)) << none << 0LL << silent();
}

void tst_GameClientCharacter::equipItem()
{
    QFETCH(InventoryItemModel, item);
    QFETCH(QString, slot);
    QFETCH(qint64, cp);
    QFETCH(QString, outcome);

    GameSessionHarness h;
    const Json bow = {{"instance_id", "bow-1"}, {"id", "bow"},
                      {"name", "弓"},           {"slot", "left_hand"},
                      {"category", "weapon"},   {"ammunition_type", "arrow"}};
    // Listed before the bow on purpose: taking the first weapon that uses ammunition, whatever its
    // slot, would pair the bolts with it and fail the rows for both kinds.
    const Json crossbowAside = {{"instance_id", "cb-1"}, {"id", "crossbow"},
                                {"name", "弩"},          {"slot", "accessory"},
                                {"category", "weapon"},  {"ammunition_type", "bolt"}};
    QVERIFY(connectAs(h, {{"cp", cp}, {"equipment", {crossbowAside, bow}}}));
    // The column holds a plain QString, so the marker is turned into an empty optional here. An
    // empty string would be a chosen slot, not a missing one.
    const std::optional<QString> chosen = slot == u"<none>" ? std::nullopt : std::optional(slot);
    QCOMPARE(h.outcome([&] { h.client->equipItem(item, chosen); }), outcome);
}

void tst_GameClientCharacter::unequipItem_data()
{
    QTest::addColumn<InventoryItemModel>("item");
    QTest::addColumn<qint64>("cp");
    QTest::addColumn<QString>("outcome");

    // Without an instance id of its own, the piece has to be named by its inventory entry.
    EquipmentModel withoutInstance = piece(u"head"_s);
    withoutInstance.instanceId.clear();
    // The piece's id "eq-1" is preferred to the entry's "it-1", although equipping sends the
    // entry's id.
    QTest::newRow("worn") << equipmentItem(piece(u"head"_s), u"head"_s) << 50LL
                          << uR"(equipment.unequip {"item_instance_id":"eq-1"})"_s;
    QTest::newRow("worn, no piece instance")
        << equipmentItem(withoutInstance, u"head"_s) << 50LL
        << uR"(equipment.unequip {"item_instance_id":"it-1"})"_s;
    // An empty equippedSlot is enough to refuse; nothing is sent and no message is shown.
    QTest::newRow("not worn") << equipmentItem(piece(u"head"_s)) << 50LL << silent();
    QTest::newRow("no CP") << equipmentItem(piece(u"head"_s), u"head"_s) << 0LL << silent();
}

void tst_GameClientCharacter::unequipItem()
{
    QFETCH(InventoryItemModel, item);
    QFETCH(qint64, cp);
    QFETCH(QString, outcome);

    GameSessionHarness h;
    QVERIFY(connectAs(h, {{"cp", cp}}));
    QCOMPARE(h.outcome([&] { h.client->unequipItem(item); }), outcome);
}

void tst_GameClientCharacter::useItem_data()
{
    // Each row is checked against the character set up in useItem(); the middle column overrides
    // single fields of it.
    QTest::addColumn<InventoryItemModel>("item");
    QTest::addColumn<QByteArray>("character");  // fields of the character below
    QTest::addColumn<QString>("outcome");

    const auto item = [](const QString &kind) {
        return InventoryItemModel{
            .instanceId = u"it-1"_s, .itemId = kind, .kind = kind, .quantity = 1};
    };
    // Three consumables: the potion restores CP, the antidote cures poison, and the elixir, a copy
    // of the potion, does both. The rows at full CP tell them apart.
    InventoryItemModel potion = item(u"consumable"_s);
    potion.cpRecovery = 30;
    InventoryItemModel elixir = potion;
    elixir.curePoison = true;
    InventoryItemModel antidote = item(u"consumable"_s);
    antidote.curePoison = true;
    // Each of these helpers fills one kind of teaching content and the one requirement that its
    // rows vary.
    const auto recipe = [&](const QString &id, qint64 craftLevel) {
        InventoryItemModel entry = item(u"recipe"_s);
        entry.recipe = CraftRecipeModel{.id = id, .requirements = {.craftLevel = craftLevel}};
        return entry;
    };
    const auto guide = [&](const QString &skill, qint64 level, qint64 strength) {
        InventoryItemModel entry = item(u"guidebook"_s);
        entry.collectionLearning = CollectionLearningModel{
            .id = skill, .level = level, .requirements = {.strength = strength}};
        return entry;
    };
    const auto lockGuide = [&](qint64 level, qint64 battleLevel) {
        InventoryItemModel entry = item(u"guidebook"_s);
        entry.unlockingLearning = UnlockingLearningModel{
            .id = u"lockpick"_s, .level = level, .requirements = {.battleLevel = battleLevel}};
        return entry;
    };
    const auto book = [&](const QString &id, qint64 intelligence) {
        InventoryItemModel entry = item(u"spellbook"_s);
        entry.learning = AbilityModel{.id = id, .requirements = {.intelligence = intelligence}};
        return entry;
    };
    // Apart from its quantity this recipe could be used: it is not known and needs only craft
    // level 1. The refusal can therefore come only from the quantity of 0.
    InventoryItemModel emptyRecipe = recipe(u"stew"_s, 1);
    emptyRecipe.quantity = 0;

    const QString sent = uR"(item.use {"item_instance_id":"it-1"})"_s;
    const QString guideShort = u"能力値またはレベルが不足しているため、この指南書は使えません"_s;
    const QByteArray base = "{}";
    // 100 is the character's maximum CP, so a potion has nothing to restore.
    const QByteArray full = R"({"cp":100})";

    QTest::newRow("raw link stone")
        << item(u"link_stone_raw"_s) << base << u"リンクストーン原石は作成画面から使ってください"_s;
    // The CP check comes before the look at the kind of item: at CP 0 even the hint about the raw
    // stone is left out.
    QTest::newRow("raw link stone at CP 0")
        << item(u"link_stone_raw"_s) << QByteArray(R"({"cp":0})") << silent();
    QTest::newRow("material") << item(u"material"_s) << base
                              << u"使用できる指南書、魔法書、またはレシピを選択してください"_s;
    QTest::newRow("none left") << emptyRecipe << base
                               << u"使用できる指南書、魔法書、またはレシピを選択してください"_s;
    QTest::newRow("potion") << potion << base << sent;
    QTest::newRow("potion at full CP") << potion << full << u"CPが満タンです"_s;
    // The poison gives the elixir a use although the CP is full. Without poison, two rows on, it
    // is refused like a plain potion.
    QTest::newRow("elixir at full CP, poisoned")
        << elixir << QByteArray(R"({"cp":100,"poison_damage":2})") << sent;
    QTest::newRow("elixir at full CP") << elixir << full << u"CPが満タンです"_s;
    // An item that only cures is not held back locally, neither by full CP nor by the lack of
    // poison.
    QTest::newRow("antidote without poison") << antidote << full << sent;
    // Requirements are inclusive: craft level 2 is enough for a recipe that needs 2, and the row
    // with 3 is refused.
    QTest::newRow("recipe") << recipe(u"stew"_s, 2) << base << sent;
    QTest::newRow("recipe known") << recipe(u"bread"_s, 1) << base
                                  << u"このレシピはすでに習得しています"_s;
    QTest::newRow("recipe beyond the level") << recipe(
        u"stew"_s, 3) << base << u"能力値またはレベルが不足しているため、このレシピは使えません"_s;
    // The best gathering level is 3.
    QTest::newRow("gathering level known")
        << guide(u"gathering"_s, 3, 0) << base << u"この収集技能レベルはすでに習得しています"_s;
    // Level 4 is above the known 3, and the strength of 10 just meets the requirement. The next
    // row asks for 11 and is refused.
    QTest::newRow("next gathering level") << guide(u"gathering"_s, 4, 10) << base << sent;
    QTest::newRow("gathering beyond strength")
        << guide(u"gathering"_s, 4, 11) << base << guideShort;
    // The character has no mining skill at all, which leaves level 1 still to be learned.
    QTest::newRow("first mining level") << guide(u"mining"_s, 1, 0) << base << sent;
    // Level 1 is what the character already has. A guide has to teach a higher level than the
    // known one.
    QTest::newRow("lock level known")
        << lockGuide(1, 1) << base << u"この開錠技能レベルはすでに習得しています"_s;
    // The level taught is new, so the refusal comes from the required battle level of 2. With 1,
    // in the next row, the same guide is sent.
    QTest::newRow("lock beyond the level") << lockGuide(2, 2) << base << guideShort;
    QTest::newRow("next lock level") << lockGuide(2, 1) << base << sent;
    QTest::newRow("ability known")
        << book(u"heal"_s, 0) << base << u"この能力はすでに習得しています"_s;
    // The character's intelligence is 8: a book that needs 9 is refused, and one that needs 8 is
    // sent.
    QTest::newRow("ability beyond intelligence") << book(
        u"fire"_s, 9) << base << u"能力値またはレベルが不足しているため、この書物は使えません"_s;
    QTest::newRow("ability") << book(u"fire"_s, 8) << base << sent;
}

void tst_GameClientCharacter::useItem()
{
    QFETCH(InventoryItemModel, item);
    QFETCH(QByteArray, character);
    QFETCH(QString, outcome);

    GameSessionHarness h;
    // Gathering is listed twice, with the lower level first, so a lookup that stopped at the first
    // entry would take level 2 and let the level 3 guide through.
    Json fields = {{"strength", 10},
                   {"intelligence", 8},
                   {"craft_level", 2},
                   {"learned_recipe_ids", {"bread"}},
                   {"collection_skills",
                    {{{"id", "gathering"}, {"level", 2}}, {{"id", "gathering"}, {"level", 3}}}},
                   {"unlocking_skills", {{{"id", "lockpick"}, {"level", 1}}}},
                   {"learned_abilities", {{{"id", "heal"}, {"name", "ヒール"}}}}};
    // Fields of the row replace those above; "{}" leaves the character as it is.
    fields.update(jsonOf(character));
    QVERIFY(connectAs(h, fields));
    QCOMPARE(h.outcome([&] { h.client->useItem(item); }), outcome);
}

void tst_GameClientCharacter::deleteItem_data()
{
    QTest::addColumn<InventoryItemModel>("item");
    QTest::addColumn<qint64>("cp");
    QTest::addColumn<QString>("outcome");

    // The item can be deleted unless told otherwise, so each copy below changes exactly one
    // property that leads to a refusal.
    const InventoryItemModel stack{.instanceId = u"ore-1"_s, .itemId = u"ore"_s, .quantity = 5};
    InventoryItemModel kept = stack;
    kept.deletable = false;
    InventoryItemModel worn = stack;
    worn.equippedSlot = u"head"_s;
    InventoryItemModel empty = stack;
    empty.quantity = 0;
    const QString refused = u"このアイテムは削除できません"_s;

    // One unit per command, whatever the stack holds.
    QTest::newRow("stack") << stack << 50LL
                           << uR"(item.delete {"item_instance_id":"ore-1","quantity":1})"_s;
    QTest::newRow("not deletable") << kept << 50LL << refused;
    QTest::newRow("worn") << worn << 50LL << refused;
    // A stack with nothing left gets the same message as one that is worn or protected.
    QTest::newRow("none left") << empty << 50LL << refused;
    // Unlike the other commands, no CP is refused with a message.
    QTest::newRow("no CP") << stack << 0LL << refused;
}

void tst_GameClientCharacter::deleteItem()
{
    QFETCH(InventoryItemModel, item);
    QFETCH(qint64, cp);
    QFETCH(QString, outcome);

    GameSessionHarness h;
    QVERIFY(connectAs(h, {{"cp", cp}}));
    QCOMPARE(h.outcome([&] { h.client->deleteItem(item); }), outcome);
}

// --- Repair --------------------------------------------------------------------------------

void tst_GameClientCharacter::repairWithMaterials_data()
{
    // The check and the text are expected separately, because the text lists the materials even
    // when the repair is not possible.
    QTest::addColumn<QByteArray>("inventory");
    QTest::addColumn<InventoryItemModel>("item");
    QTest::addColumn<bool>("repairable");
    QTest::addColumn<QString>("summary");

    // No names are given, so the rows with ore in the inventory show that the name is taken from
    // there.
    const CraftMaterialModel ore = material({u"ore"_s}, 3);
    const QByteArray twoStacks =
        R"([{"instance_id":"o1","item_id":"ore","name":"鉄鉱石","quantity":2},)"
        R"({"instance_id":"o2","item_id":"ore","name":"鉄鉱石","quantity":2}])";
    // Stacks of the same item add up: 2 + 2 = 4 covers the 3 needed, though neither stack does
    // alone.
    QTest::newRow("two stacks") << twoStacks << swordToRepair({ore}) << true
                                << u"修復素材：鉄鉱石 ×3（所持 4）"_s;
    // Each material has to be covered. No wood is in the inventory, so its name comes from the
    // material itself and the owned count is 0.
    QTest::newRow("one material short")
        << twoStacks
        << swordToRepair({material({u"ore"_s}, 1), material({u"wood"_s}, 1, {u"木材"_s})}) << false
        << u"修復素材：鉄鉱石 ×1（所持 4）、木材 ×1（所持 0）"_s;
    // With neither names nor matching entries, the ids are shown, joined by " / " because either
    // would do.
    QTest::newRow("names from the ids")
        << QByteArray("[]") << swordToRepair({material({u"ore"_s, u"coal"_s}, 1)}) << false
        << u"修復素材：ore / coal ×1（所持 0）"_s;
    // A worn entry is not owned, but it names the material.
    QTest::newRow("worn ore") << QByteArray(
        R"([{"instance_id":"o1","item_id":"ore","name":"鉄鉱石","quantity":5,"equipped_slot":"accessory"}])")
                              << swordToRepair({ore}) << false
                              << u"修復素材：鉄鉱石 ×3（所持 0）"_s;
    // The piece does not repair itself.
    QTest::newRow("only itself") << QByteArray(
        R"([{"instance_id":"it-1","item_id":"iron-sword","name":"鉄の剣","quantity":1}])")
                                 << swordToRepair({material({u"iron-sword"_s}, 1)}) << false
                                 << u"修復素材：鉄の剣 ×1（所持 0）"_s;
    // Of the two swords, "it-1" is the one under repair and is left out. "it-2" remains, so 1 is
    // owned and the repair is possible.
    QTest::newRow("another sword") << QByteArray(
        R"([{"instance_id":"it-1","item_id":"iron-sword","name":"鉄の剣","quantity":1},)"
        R"({"instance_id":"it-2","item_id":"iron-sword","name":"鉄の剣","quantity":1}])")
                                   << swordToRepair({material({u"iron-sword"_s}, 1)}) << true
                                   << u"修復素材：鉄の剣 ×1（所持 1）"_s;
    // There is nothing to repair at 100 %, though the materials would suffice. The summary does
    // not depend on that.
    QTest::newRow("full durability")
        << twoStacks << swordToRepair({ore}, 100) << false << u"修復素材：鉄鉱石 ×3（所持 4）"_s;
    QTest::newRow("no repairs left")
        << twoStacks << swordToRepair({ore}, 50, 0) << false << u"修復素材：鉄鉱石 ×3（所持 4）"_s;
    // A piece that lists no materials can't be repaired with them. An empty list does not count as
    // a requirement already met.
    QTest::newRow("no materials") << twoStacks << swordToRepair({}) << false << QString();
    // A stack that two materials accept covers them together only as far as it goes.
    QTest::newRow("one stack for two materials")
        << QByteArray(R"([{"instance_id":"o1","item_id":"ore","name":"鉄鉱石","quantity":3}])")
        << swordToRepair({material({u"ore"_s}, 2), material({u"ore"_s, u"coal"_s}, 2)}) << false
        << u"修復素材：鉄鉱石 ×2（所持 3）、鉄鉱石 ×2（所持 3）"_s;
    // 2 + 2 uses up the stack of 4 exactly. The summary counts for each material on its own, so 4
    // is shown twice.
    QTest::newRow("one stack, enough for both")
        << QByteArray(R"([{"instance_id":"o1","item_id":"ore","name":"鉄鉱石","quantity":4}])")
        << swordToRepair({material({u"ore"_s}, 2), material({u"ore"_s, u"coal"_s}, 2)}) << true
        << u"修復素材：鉄鉱石 ×2（所持 4）、鉄鉱石 ×2（所持 4）"_s;
    // The first material takes 2 of the 3 ore; the second takes the last ore and the one coal. Its
    // owned count is 3 + 1 = 4, and it is named after the ore.
    QTest::newRow("the rest from another stack")
        << QByteArray(R"([{"instance_id":"o1","item_id":"ore","name":"鉄鉱石","quantity":3},)"
                      R"({"instance_id":"c1","item_id":"coal","name":"石炭","quantity":1}])")
        << swordToRepair({material({u"ore"_s}, 2), material({u"ore"_s, u"coal"_s}, 2)}) << true
        << u"修復素材：鉄鉱石 ×2（所持 3）、鉄鉱石 ×2（所持 4）"_s;
}

// Only an inventory is fed: neither the check nor the summary needs a character.
void tst_GameClientCharacter::repairWithMaterials()
{
    QFETCH(QByteArray, inventory);
    QFETCH(InventoryItemModel, item);
    QFETCH(bool, repairable);
    QFETCH(QString, summary);

    FedClient fed;
    fed.feed(u"inventory.state"_s, {{"items", jsonOf(inventory)}});
    QCOMPARE(fed.client.canRepairEquipmentWithMaterials(item), repairable);
    QCOMPARE(fed.client.repairMaterialSummary(item), summary);
}

void tst_GameClientCharacter::equipmentItemsForRepair()
{
    FedClient fed;
    // The same piece is used in the inventory and on the character, and its instance id "eq-sword"
    // is what ties the two together.
    const Json sword = {
        {"instance_id", "eq-sword"}, {"id", "iron-sword"}, {"name", "鉄の剣"}, {"slot", "weapon"}};
    // "it-broken" has the kind of equipment but no piece, so it must not appear in the list.
    fed.feed(u"inventory.state"_s,
             {{"items",
               {itemJson("it-ore", "ore", "material"),
                itemJson("it-sword", "iron-sword", "equipment", {{"equipment", sword}}),
                itemJson("it-broken", "broken", "equipment")}}});
    // Writes "<instance id>@<slot>", so a comparison covers the order, the ids and the slots at
    // once.
    const auto listed = [&] {
        QStringList entries;
        for (const InventoryItemModel &item : fed.client.equipmentItemsForRepair())
            entries.append(item.instanceId + u'@' + item.equippedSlot);
        return entries;
    };
    // Without a character, the inventory's equipment only.
    QCOMPARE(listed(), QStringList{u"it-sword@"_s});

    // The cap has no instance id and is listed under its id, with "armor" turned into "body". The
    // rod's general collection slot becomes the fishing slot because its skill is fishing.
    fed.feed(
        u"character.updated"_s,
        characterJson({{"equipment", {sword, {{"id", "cap"}, {"name", "帽子"}, {"slot", "armor"}}}},
                       {"artisan_equipment",
                        {{{"instance_id", "ar-rod"},
                          {"id", "rod"},
                          {"name", "釣り竿"},
                          {"artisan_slot", "artisan_collection_tool"},
                          {"collection_skill_id", "fishing"}}}}}));
    // The worn sword is listed once, as its inventory entry; worn pieces that the inventory
    // does not list come after it.
    QCOMPARE(listed(),
             (QStringList{u"it-sword@"_s, u"cap@body"_s, u"ar-rod@artisan_fishing_tool"_s}));
    // This entry has no counterpart in the inventory; it is built from the worn tool, so its
    // fields have to be filled in for it to pass as an item.
    const InventoryItemModel rod = fed.client.equipmentItemsForRepair().at(2);
    QCOMPARE(rod.itemId, u"rod"_s);
    QCOMPARE(rod.name, u"釣り竿"_s);
    QCOMPARE(rod.quantity, 1);
    QVERIFY(rod.isEquipment());
    QVERIFY(rod.deletable);
    QVERIFY(!rod.tradable);
}

void tst_GameClientCharacter::repairCommands_data()
{
    // The command is a column too, so both kinds of repair share one test and one set of checks.
    QTest::addColumn<ClientCommand>("command");
    QTest::addColumn<qint64>("cp");
    QTest::addColumn<QString>("outcome");

    const ClientCommand withMaterials = [](GameClient &c) {
        c.repairEquipmentWithMaterials(u"eq-sword"_s);
    };
    // The argument is the same as for a repair with materials; only the name of the command sent
    // differs.
    const ClientCommand atShop = [](GameClient &c) { c.repairEquipment(u"eq-sword"_s); };
    QTest::newRow("with materials")
        << withMaterials << 50LL << uR"(equipment.repair {"equipment_id":"eq-sword"})"_s;
    QTest::newRow("at a shop") << atShop << 50LL << uR"(shop.repair {"equipment_id":"eq-sword"})"_s;
    QTest::newRow("with materials, no CP") << withMaterials << 0LL << silent();
    QTest::newRow("at a shop, no CP") << atShop << 0LL << silent();
    // An empty id is refused even with enough CP, so no command with a blank target goes out.
    QTest::newRow("no id") << ClientCommand([](GameClient &c) { c.repairEquipment(QString()); })
                           << 50LL << silent();
}

void tst_GameClientCharacter::repairCommands()
{
    QFETCH(ClientCommand, command);
    QFETCH(qint64, cp);
    QFETCH(QString, outcome);

    GameSessionHarness h;
    QVERIFY(connectAs(h, {{"cp", cp}}));
    QCOMPARE(h.outcome([&] { command(*h.client); }), outcome);
}

// --- Profile -------------------------------------------------------------------------------

void tst_GameClientCharacter::changeCharacterAppearance_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("background");
    QTest::addColumn<QString>("outcome");

    // The id goes into both image fields, since a change is only sent when the two agree.
    const auto sent = [](const QString &id, const QString &background) {
        return uR"(character.appearance.update {"character_image_id":"%1","icon_image_id":"%1","icon_background_color":"%2"})"_s
            .arg(id, background);
    };
    // The appearance and, below, the background that the connected character already has; sending
    // them again would change nothing.
    const QString current = u"male-starter-warrior"_s;
    const QString dark = u"#263238"_s;
    QTest::newRow("unchanged") << current << current << dark << silent();
    // A new colour alone is enough for a command, which still carries the unchanged image ids.
    QTest::newRow("background only")
        << current << current << u"#4A148C"_s << sent(current, u"#4A148C"_s);
    QTest::newRow("another starter") << u"male-starter-mage"_s << u"male-starter-mage"_s << dark
                                     << sent(u"male-starter-mage"_s, dark);
    // Both ids would be accepted on their own, but the image and the icon have to belong together.
    QTest::newRow("image and icon differ") << u"male-starter-mage"_s << current << dark << silent();
    // A starter appearance is offered only to characters of its gender.
    QTest::newRow("other gender") << u"female-starter-mage"_s << u"female-starter-mage"_s << dark
                                  << silent();
    QTest::newRow("unknown") << u"male-prime"_s << u"male-prime"_s << dark << silent();
    // This is no starter appearance; it is allowed because the fashion item "f-1" in the inventory
    // offers it.
    QTest::newRow("owned fashion")
        << u"male-knight"_s << u"male-knight"_s << dark << sent(u"male-knight"_s, dark);
    // The same item also offers this one, so owning the fashion is not enough: the gender has to
    // match as well.
    QTest::newRow("fashion of the other gender")
        << u"female-knight"_s << u"female-knight"_s << dark << silent();
    // The item "f-2" is still listed, but with a quantity of 0, and so no longer grants its
    // appearance.
    QTest::newRow("fashion no longer held")
        << u"male-sailor"_s << u"male-sailor"_s << dark << silent();
}

void tst_GameClientCharacter::changeCharacterAppearance()
{
    QFETCH(QString, image);
    QFETCH(QString, icon);
    QFETCH(QString, background);
    QFETCH(QString, outcome);

    GameSessionHarness h;
    QVERIFY(connectAs(h));
    const auto fashion = [](const char *id, const char *gender) {
        return Json{{"character_image_id", id}, {"icon_image_id", id}, {"gender", gender}};
    };
    // The fashion items have to arrive before the command, because the permitted appearances are
    // worked out from the inventory held at that moment.
    QVERIFY(h.deliver(
        u"inventory.state"_s,
        {{"items",
          {itemJson("f-1", "knight", "fashion",
                    {{"fashion",
                      {{"appearances",
                        {fashion("male-knight", "male"), fashion("female-knight", "female")}}}}}),
           itemJson("f-2", "sailor", "fashion",
                    {{"quantity", 0},
                     {"fashion", {{"appearances", {fashion("male-sailor", "male")}}}}})}}}));
    QCOMPARE(h.outcome([&] { h.client->changeCharacterAppearance(image, icon, background); }),
             outcome);
}

void tst_GameClientCharacter::updateCharacterComment_data()
{
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("outcome");

    // The emoji lies outside the Basic Multilingual Plane and takes two UTF-16 units. A limit
    // checked with QString::size() would see 201 and refuse this text.
    const QString longest = QString(u'あ').repeated(199) + u"😀"_s;  // 200 code points, 201 units
    // Trimming covers the full-width space and the line break too, not only ASCII spaces.
    QTest::newRow("trimmed") << u"　よろしく \n"_s
                             << uR"(character.profile.update {"comment":"よろしく"})"_s;
    // Trimming comes before counting: with its four spaces the text has 204 code points, without
    // them exactly the 200 allowed.
    QTest::newRow("200 code points")
        << u"  "_s + longest + u"  "_s
        << uR"(character.profile.update {"comment":"%1"})"_s.arg(longest);
    QTest::newRow("201 code points") << longest + u'い' << silent();
    // The trimmed text is compared with the current comment, so added spaces alone do not cause a
    // command.
    QTest::newRow("unchanged") << u" 旅の途中 "_s << silent();
    // An empty comment is a valid value that removes the current one, so it is sent.
    QTest::newRow("cleared") << QString() << uR"(character.profile.update {"comment":""})"_s;
}

void tst_GameClientCharacter::updateCharacterComment()
{
    QFETCH(QString, comment);
    QFETCH(QString, outcome);

    GameSessionHarness h;
    // No CP is needed to write a comment.
    QVERIFY(connectAs(h, {{"comment", "旅の途中"}, {"cp", 0}}));
    QCOMPARE(h.outcome([&] { h.client->updateCharacterComment(comment); }), outcome);
}

void tst_GameClientCharacter::allocateStatPoint_data()
{
    QTest::addColumn<qint64>("points");
    QTest::addColumn<qint64>("cp");
    QTest::addColumn<QString>("outcome");

    // Sending needs both an unspent point and some CP; each of the other rows takes away one of
    // the two.
    QTest::newRow("point available")
        << 2LL << 50LL << uR"(character.stat.allocate {"stat":"agility"})"_s;
    QTest::newRow("no point") << 0LL << 50LL << silent();
    QTest::newRow("no CP") << 2LL << 0LL << silent();
}

void tst_GameClientCharacter::allocateStatPoint()
{
    QFETCH(qint64, points);
    QFETCH(qint64, cp);
    QFETCH(QString, outcome);

    GameSessionHarness h;
    QVERIFY(connectAs(h, {{"available_stat_points", points}, {"cp", cp}}));
    QCOMPARE(h.outcome([&] { h.client->allocateStatPoint(u"agility"_s); }), outcome);
}

// Follows one client through a failed load, a successful one, the use of the kept answer, a caller
// that has gone, and dispose(). The steps build on one another, so their order matters.
void tst_GameClientCharacter::loadCharacterOptions()
{
    GameSessionHarness h;
    QVERIFY(connectAs(h));
    // Counts the requests recorded for this path, which tells an answer from the server apart from
    // a kept one.
    const auto requests = [&] {
        return int(std::count_if(h.rest.requests().cbegin(), h.rest.requests().cend(),
                                 [](const RecordedRequest &request) {
                                     return request.path() == "/api/v1/character-options";
                                 }));
    };
    const auto load = [&] {
        // The outer optional says whether the callback ran, the inner one is its answer. A timeout
        // and an answer of none both make load() return none, so the request count is checked
        // beside it.
        std::optional<std::optional<CharacterCreationOptionsModel>> answer;
        QObject context;
        h.client->loadCharacterOptions(&context, [&](const auto &options) { answer = options; });
        return waitUntil([&] { return answer.has_value(); }) ? *answer : std::nullopt;
    };

    // A failure answers none, keeps nothing, shows nothing.
    h.rest.script("GET", "/api/v1/character-options", ScriptedAnswer::json(500, "{}"));
    // Taken before the failed load and compared after both loads: the options reach their caller
    // through the callback, not through a change notification.
    const int changes = h.changeCount();
    QVERIFY(!load());
    QCOMPARE(requests(), 1);
    QVERIFY(!h.client->characterOptions());
    QCOMPARE(h.changeCount(), changes);

    // The next call asks again; the answer is kept for good.
    const Json knight = {
        {"id", "male-knight"}, {"name", "騎士"}, {"gender", "male"}, {"role", "戦士"}};
    const Json options = {{"character_images", {knight}}, {"icon_images", {knight}}};
    h.rest.script("GET", "/api/v1/character-options",
                  ScriptedAnswer::json(200, QByteArray::fromStdString(options.dump())));
    // The first round fetches the options, the second is answered from the kept ones.
    for (int call = 0; call < 2; ++call) {
        const std::optional<CharacterCreationOptionsModel> loaded = load();
        QVERIFY(loaded);
        QCOMPARE(loaded->characterImages.constFirst().id, u"male-knight"_s);
    }
    // One failed request and one successful request; the second round of the loop added none.
    QCOMPARE(requests(), 2);
    QCOMPARE(h.changeCount(), changes);

    // The server's options replace the starter appearances.
    QCOMPARE(
        h.outcome([&] {
            // No fashion was delivered in this test, so the knight can only be allowed by the
            // loaded options.
            h.client->changeCharacterAppearance(u"male-knight"_s, u"male-knight"_s, u"#263238"_s);
        }),
        uR"(character.appearance.update {"character_image_id":"male-knight","icon_image_id":"male-knight","icon_background_color":"#263238"})"_s);
    // The mage is a starter that the table above accepts. It is refused here because the loaded
    // list does not contain it.
    QCOMPARE(h.outcome([&] {
        h.client->changeCharacterAppearance(u"male-starter-mage"_s, u"male-starter-mage"_s,
                                            u"#263238"_s);
    }),
             silent());

    // A caller that has gone is not answered.
    bool answered = false;
    {
        // The context is destroyed at the end of this block, before the event loop runs again. The
        // answer must therefore not arrive during the call, even though the options are already
        // kept.
        QObject context;
        h.client->loadCharacterOptions(&context, [&](const auto &) { answered = true; });
    }
    // Gives a queued answer the chance to arrive, without which the check below would prove
    // nothing.
    QCoreApplication::processEvents();
    QVERIFY(!answered);

    // After dispose() the caller is still answered, with none, as every answer of the session.
    h.client->dispose();
    std::optional<std::optional<CharacterCreationOptionsModel>> afterDispose;
    // With no context object, nothing but the session's own rule decides whether the callback
    // runs.
    h.client->loadCharacterOptions(nullptr, [&](const auto &options) { afterDispose = options; });
    // The answer may not come from within the call itself: a caller can rely on it arriving later,
    // through the event loop.
    QVERIFY(!afterDispose);
    QVERIFY(waitUntil([&] { return afterDispose.has_value(); }));
    // The options loaded earlier are not handed out any more once the session is disposed of.
    QVERIFY(!*afterDispose);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_GameClientCharacter)
#include "tst_game_client_character.moc"
