// GameClient: where the player is and who else is there; travel, rooms, collection and
// treasure chests.

#include "features/game/application/game_client.h"

#include "core/text/text_utils.h"

#include <QDateTime>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The messages of startCollection and openChest stand in the order of the checks that show them,
// and the first check that fails decides which one the player sees.
const QString kNoCollectionPoint = u"収集地点が出現していません"_s;
const QString kCollectionDepleted = u"収集地点の資源が枯れています"_s;
const QString kCollectionToolMissing = u"対応する収集道具を装備してください"_s;
const QString kAlreadyCollecting = u"すでに収集中です"_s;
const QString kNoChest = u"宝箱が出現していません"_s;
const QString kChestOpened = u"宝箱は開錠済みです"_s;
const QString kAlreadyOpeningChest = u"すでに宝箱を開錠中です"_s;

// The sub-location with `point` in place of the one it holds under `field`, when the point
// has an id and is that one (true); otherwise it stays as it is.
template <typename Point>
bool replacePoint(std::optional<SubLocationModel> &subLocation,
                  std::optional<Point> SubLocationModel::*field, Point point)
{
    // An empty id never matches, so a payload without one cannot replace a held point whose id is
    // empty as well.
    if (!subLocation || point.id.isEmpty())
        return false;
    // `held` refers into the sub-location, so it may only be read before the assignment below
    // replaces the whole value.
    const std::optional<Point> &held = (*subLocation).*field;
    if (!held || point.id != held->id)
        return false;
    SubLocationModel changed = *subLocation;
    changed.*field = std::move(point);
    subLocation = std::move(changed);
    return true;
}

// The members of a payload's "members" list; any other value gives none.
QList<MemberModel> parseMembers(const Json &payload)
{
    return reader::lenientList<MemberModel>(payload, "members");
}

// "<skill>Lv.<level>が必要です"
QString skillLevelRequired(const QString &skillName, qint64 level)
{
    return skillName + u"Lv."_s + QString::number(level) + u"が必要です"_s;
}

}  // namespace

// --- Room-bound state ----------------------------------------------------------------------

void GameClient::dropSubLocation()
{
    // The domains are touched before the resets, since the tests look at what is still held. A
    // second call in a row finds nothing and touches nothing.
    if (m_subLocation || m_collecting || m_collectionResult || m_chestOpening || m_chestResult)
        touch(GameDomain::world);
    if (!m_subLocationMembers.isEmpty())
        touch(GameDomain::members);
    m_subLocation.reset();
    m_subLocationMembers = {};
    m_collecting = false;
    m_collectionResult.reset();
    m_chestOpening = false;
    m_chestResult.reset();
}

void GameClient::dropSubLocationShops()
{
    if (m_shop || m_bankState || m_bazaar)
        touch(GameDomain::market);
    m_shop.reset();
    m_bankState.reset();
    m_bazaar.reset();
}

// The held defeat counts as battle state, while both trades and the exchange offer count as trade
// state, so each domain is touched only when something of its own goes.
void GameClient::dropDefeatAndTrades()
{
    if (m_pendingDefeat)
        touch(GameDomain::battle);
    if (m_ownTrade || m_incomingTrade || m_exchangeOffer)
        touch(GameDomain::trade);
    m_pendingDefeat.reset();
    m_ownTrade.reset();
    m_incomingTrade.reset();
    m_exchangeOffer.reset();
}

// Battle, reward and last action go together. Callers that want to keep a battle on screen test
// m_battle themselves before they call this.
void GameClient::dropBattleState()
{
    if (m_battle || m_battleReward || m_lastBattleAction)
        touch(GameDomain::battle);
    m_battle.reset();
    m_battleReward.reset();
    m_lastBattleAction.reset();
}

// --- Commands ------------------------------------------------------------------------------

void GameClient::selectLocation(const LocationModel &location,
                                const std::optional<QString> &targetId)
{
    // The method changes the shown place before the server has answered, so every check that can
    // refuse the move has to run before the first assignment.
    if (!passesCpGuard() || !passesSendGuard())
        return;
    // Choosing the place already shown sends no room.join.
    if (m_location && location.id == m_location->id)
        return;
    // A target serves for the travel only when its id, its destination and its availability all
    // fit; a right id that leads elsewhere does not count.
    std::optional<TargetModel> travelTarget;
    if (m_location && targetId) {
        for (const TargetModel &target : m_location->targets) {
            if (target.id == *targetId && target.destinationLocationId == location.id
                && target.available) {
                travelTarget = target;
                break;
            }
        }
    }
    // A target id that leads to no usable target stops the travel, even when the location is a
    // neighbour and could be reached without one. It also stops it when no location is held, since
    // the search is then skipped.
    if (targetId && !travelTarget)
        return;
    // Without a target the location must be a neighbour of the held one. With no location held and
    // no target id, any location is accepted.
    if (m_location && !m_location->neighborLocationIds.contains(location.id) && !travelTarget)
        return;

    // Moved at once; location.state confirms the move.
    m_roomChangeOrigin = m_location ? m_location->id : QString();
    // The origin is read just before this because the assignment replaces the place being left;
    // handleLocationState later compares the confirmed place with it.
    m_location = location;
    dropSubLocation();
    // The member list stays empty until location.state or a presence event brings the members of
    // the new place.
    m_locationMembers = {};
    dropDefeatAndTrades();
    leaveDirectChatChannel();
    resetLocationChatSession();
    setShownChatMessages({});
    dropBattleState();
    setLastError(std::nullopt);
    // Set only after passesSendGuard has run above. handleLocationState reads this flag to
    // recognise the confirmation and then clears it.
    m_roomChangePending = true;
    touch({GameDomain::world, GameDomain::members});
    // When notifyListeners returns false, the method ends here and room.join is not sent.
    if (!notifyListeners())
        return;

    Json payload = Json::object();
    payload["location_id"] = toJsonText(location.id);
    if (targetId)
        payload["target_id"] = toJsonText(*targetId);
    send(u"room.join"_s, std::move(payload));
}

void GameClient::selectTarget(const TargetModel &target)
{
    if (passesCpGuard() && target.available && passesSendGuard())
        send(u"target.select"_s, {{"target_id", toJsonText(target.id)}});
}

void GameClient::leaveSubLocation()
{
    // The sub-location itself stays held here; handleRoomLeft drops it when the event of the leave
    // arrives. Only the finished results go at once.
    if (!m_subLocation || !passesSendGuard())
        return;
    // Listeners see it with the next notification.
    if (m_collectionResult || m_chestResult)
        touch(GameDomain::world);
    m_collectionResult.reset();
    m_chestResult.reset();
    send(u"room.leave"_s, Json{{"scope", "sublocation"}});
}

void GameClient::startCollection()
{
    if (!passesCpGuard())
        return;
    // This is a copy, and it is empty both without a sub-location and in one without a collection
    // point, so a single test below covers the two cases.
    const std::optional<CollectionPointModel> point =
        m_subLocation ? m_subLocation->collection : std::nullopt;
    if (!point || !point->available)
        return showError(kNoCollectionPoint);
    if (point->remainingQuantity <= 0)
        return showError(kCollectionDepleted);
    if (!m_character)
        return;

    // A skill that the character lacks counts as level 0: a point that asks for level 0 passes,
    // and one that asks for level 1 is refused. The first entry with the id decides.
    qint64 skillLevel = 0;
    for (const CollectionSkillModel &skill : m_character->collectionSkills) {
        if (skill.id == point->skillId) {
            skillLevel = skill.level;
            break;
        }
    }
    if (skillLevel < point->skillLevel)
        return showError(skillLevelRequired(point->skillName, point->skillLevel));

    // A point that names no tool skill of its own asks for a tool of its collection skill. When
    // both ids are empty, no tool is needed.
    const QString toolSkillId =
        point->requiredToolSkillId.isEmpty() ? point->skillId : point->requiredToolSkillId;
    if (!toolSkillId.isEmpty() && !m_character->wornCollectionTool(toolSkillId))
        return showError(kCollectionToolMissing);
    // The flag is set locally below, so a second start is refused even before the server has
    // answered the first.
    if (m_collecting)
        return showError(kAlreadyCollecting);
    if (!passesSendGuard())
        return;

    // Set ahead of the server's answer. The completed and cancelled events clear it, and so does
    // dropping or replacing the sub-location.
    m_collecting = true;
    m_collectionResult.reset();
    touch(GameDomain::world);
    setLastError(std::nullopt);
    send(u"collection.start"_s);
    notifyListeners();
}

void GameClient::openChest()
{
    if (!passesCpGuard())
        return;
    const std::optional<ChestPointModel> chest =
        m_subLocation ? m_subLocation->chest : std::nullopt;
    if (!chest || !chest->available)
        return showError(kNoChest);
    if (chest->remainingQuantity <= 0)
        return showError(kChestOpened);
    if (!m_character)
        return;

    // Here the highest level among the entries with the id counts: levels 2 and 5 for the same
    // skill give 5. No entry leaves it at 0.
    qint64 skillLevel = 0;
    for (const UnlockingSkillModel &skill : m_character->unlockingSkills) {
        if (skill.id == chest->unlockingSkillId)
            skillLevel = std::max(skillLevel, skill.level);
    }
    if (skillLevel < chest->unlockingSkillLevel)
        return showError(skillLevelRequired(chest->unlockingSkillName, chest->unlockingSkillLevel));
    // Checked after the skill level, so a player whose level is too low is told that first, even
    // while an opening is under way.
    if (m_chestOpening)
        return showError(kAlreadyOpeningChest);
    if (!passesSendGuard())
        return;

    // The last message stays as it is.
    m_chestOpening = true;
    // The old result goes now, so that it is not shown as the outcome of the new attempt.
    m_chestResult.reset();
    touch(GameDomain::world);
    send(u"chest.open"_s);
    notifyListeners();
}

// --- Events --------------------------------------------------------------------------------

void GameClient::handleLocationState(const GameEventModel &event)
{
    // A payload that yields no location changes nothing, not even the pending room change.
    std::optional<LocationModel> location =
        reader::nested<LocationModel>(event.payload, "location");
    if (!location)
        return;
    // Compared before m_location is replaced. After a travel from A to B the client already shows
    // B: a state for B gives `changed` false and `arrived` true, while a state for A gives
    // `changed` true and `arrived` false.
    const bool changed = !m_location || location->id != m_location->id;
    const bool roomChangeWasPending = m_roomChangePending;
    // A travel has already shown its destination, so its confirmation is no change of the
    // shown location; the quests still follow the arrival somewhere else than where it left.
    const bool arrived = roomChangeWasPending && location->id != m_roomChangeOrigin;
    const bool battleHeld = m_battle.has_value();

    // The entry with the same id is refreshed in a copy of the known locations, and a place not in
    // the list is not added. This has to happen before `location` is moved from below.
    QList<LocationModel> locations = m_locations;
    for (LocationModel &entry : locations) {
        if (entry.id == location->id)
            entry = *location;
    }
    m_location = std::move(location);
    // Cleared before passesSendGuard is asked for quest.sync below; `roomChangeWasPending` keeps
    // the old value for the tests that still need it.
    m_roomChangePending = false;
    m_locations = std::move(locations);
    m_locationMembers = parseMembers(event.payload);
    touch({GameDomain::world, GameDomain::members});

    // A repeated state for the same place, with no travel pending and a start time already set,
    // keeps the chat session and its start time.
    const bool chatRestarted = changed || roomChangeWasPending || !m_locationChatStartedAt;
    if (chatRestarted) {
        m_locationChatStartedAt = event.occurredAt;
        touch(GameDomain::chat);
    }

    if (changed) {
        dropSubLocation();
        dropSubLocationShops();
        dropDefeatAndTrades();
        leaveDirectChatChannel();
        setShownChatMessages({});
        // A battle that is still shown stays, with its reward and last action.
        if (!battleHeld)
            dropBattleState();
    }
    // One quest.sync covers both cases, and a mere refresh of the same place sends none.
    if ((changed || arrived) && passesSendGuard())
        send(u"quest.sync"_s);
    // This comes last, because the block above may have emptied the shown messages and would
    // otherwise wipe what is restored here.
    if (chatRestarted)
        restoreSelectedChatMessages();
}

void GameClient::handleSubLocationState(const Json &payload)
{
    // Without a sub-location object the rest of the payload is ignored too, including its shop,
    // members and quest.
    const Json *object = reader::lenientObject(payload, "sub_location");
    if (!object)
        return;
    // The points may stand beside the sub-location in the payload. They are written into a copy so
    // that fromJson finds them as its fields, and one standing beside it replaces one already
    // inside.
    Json subLocation = *object;
    if (const Json *collection = reader::lenientObject(payload, "collection"))
        subLocation["collection"] = *collection;
    if (const Json *chest = reader::lenientObject(payload, "chest"))
        subLocation["chest"] = *chest;
    m_subLocation = SubLocationModel::fromJson(subLocation);
    // The bank state is only cleared here, while the shop and the bazaar below are read anew from
    // the payload.
    m_bankState.reset();
    clearQuestObjectiveDialogue(false);
    m_shop = reader::nested<ShopModel>(payload, "shop");
    m_bazaar = reader::nested<BazaarModel>(payload, "bazaar");
    m_subLocationMembers = parseMembers(payload);
    // A new state ends any collection or chest opening on the client's side, even if it describes
    // the same sub-location again.
    m_collecting = false;
    m_collectionResult.reset();
    m_chestOpening = false;
    m_chestResult.reset();
    touch({GameDomain::world, GameDomain::market, GameDomain::members});
    // Runs after the objective dialogue has been cleared and the new sub-location is in place, so
    // the clearing cannot undo what the quest state sets.
    if (const Json *quest = reader::lenientObject(payload, "quest"))
        handleQuestState(*quest);
    restoreSelectedChatMessages();
    // Unlike handleLocationState and handleRoomLeft, this drops a battle even when one is still
    // held.
    dropBattleState();
}

void GameClient::handleSubLocationEntered(const GameEventModel &event)
{
    // Only a forced entry gives a message; an ordinary one leaves the last message as it is.
    if (reader::trueTest(event.payload, "forced"))
        setLastError(
            reader::text(event.payload, "message", u"アクティブなモンスターに襲われました"_s));
}

void GameClient::handleSubLocationUnavailable(const GameEventModel &event)
{
    // Calls handleRoomLeft directly, so a held defeat does not delay this leave as it does in
    // handleRoomLeftEvent.
    handleRoomLeft(event);
    if (reader::trueTest(event.payload, "exhausted"))
        setLastError(std::nullopt);
    else
        setLastError(reader::text(event.payload, "message", u"モンスターが姿を消した"_s));
}

void GameClient::handleRoomLeftEvent(const GameEventModel &event)
{
    // While a defeat is held, it stands for the server's leave of the sub-location; the
    // defeat transition applies it later.
    if (m_pendingDefeat && event.scopeType == u"sublocation")
        return;
    handleRoomLeft(event);
}

void GameClient::handleRoomLeft(const GameEventModel &event)
{
    // A leave of the sub-location keeps the location and its trades, while a leave of the location
    // drops both levels. Any other scope changes nothing.
    if (event.scopeType == u"sublocation") {
        // Worked out before dropSubLocation, since the second way to match needs the sub-location
        // still held. Only an active battle can end here; one that already has another status
        // keeps it.
        const bool endBattle = m_battle && m_battle->status == u"active"
                               && (m_battle->subLocationId == event.subLocationId
                                   || (m_subLocation && m_subLocation->activityType == u"battle"
                                       && m_subLocation->id == event.subLocationId));
        // CP of 0 is enough for a defeat. Otherwise the player's own entry in the battle decides,
        // which catches a defeat that the character's CP does not show.
        bool defeated = false;
        if (m_character && m_character->cp == 0) {
            defeated = true;
        } else if (m_battle) {
            const QString ownId = ownPlayerId();
            for (const BattleParticipantModel &participant : m_battle->participants) {
                if (participant.playerId == ownId && participant.status == u"defeated") {
                    defeated = true;
                    break;
                }
            }
        }
        const bool battleHeld = m_battle.has_value();
        dropSubLocation();
        clearQuestObjectiveDialogue(false);
        dropSubLocationShops();
        restoreSelectedChatMessages();
        // The battle is kept as a closed one rather than removed. With CP 0 its status becomes
        // "defeated"; with CP 12 and no defeated entry for the player it becomes "left".
        if (endBattle) {
            m_battle = m_battle->copyWith(defeated ? u"defeated"_s : u"left"_s,
                                          QDateTime::currentDateTimeUtc());
            touch(GameDomain::battle);
        }
        // With no battle held, a reward or last action may still be left over, and this clears
        // them. A held battle stays on screen with both.
        if (!battleHeld)
            dropBattleState();
    } else if (event.scopeType == u"location") {
        // Tested before the resets below, so that the trade domain is touched only when a trade or
        // an offer really goes.
        if (m_ownTrade || m_incomingTrade || m_exchangeOffer)
            touch(GameDomain::trade);
        m_location.reset();
        m_subLocation.reset();
        m_locationMembers = {};
        m_subLocationMembers = {};
        m_collectionResult.reset();
        m_chestResult.reset();
        m_ownTrade.reset();
        m_incomingTrade.reset();
        m_exchangeOffer.reset();
        touch({GameDomain::world, GameDomain::members});
        setShownChatMessages({});
        leaveDirectChatChannel();
        clearLocationChatHistory();
        dropBattleState();
    }
}

void GameClient::handlePresence(const GameEventModel &event)
{
    // The payload's list replaces the held one as a whole. It is used only when it names the place
    // still shown, so a late event about a place already left cannot put its members here.
    QList<MemberModel> members = parseMembers(event.payload);
    if (event.scopeType == u"sublocation") {
        if (m_subLocation && event.subLocationId == m_subLocation->id) {
            m_subLocationMembers = std::move(members);
            touch(GameDomain::members);
        }
    } else if (m_location && event.locationId == m_location->id) {
        m_locationMembers = std::move(members);
        touch(GameDomain::members);
    }
}

void GameClient::handleCollectionStarted(const GameEventModel &)
{
    // Sets the flag again after startCollection has set it, so the two may follow each other
    // without harm.
    m_collecting = true;
    m_collectionResult.reset();
    touch(GameDomain::world);
    setLastError(std::nullopt);
}

void GameClient::handleCollectionCompleted(const GameEventModel &event)
{
    m_collecting = false;
    // The quantity only decides between something and nothing; the message does not show the
    // amount.
    const qint64 quantity = reader::numberAsInteger(event.payload, "quantity");
    if (quantity < 1) {
        m_collectionResult = u"何も収集できなかった"_s;
    } else {
        // The name is trimmed, so one of blanks alone counts as missing and the general word below
        // takes its place.
        QString name;
        if (const Json *item = reader::lenientObject(event.payload, "item"))
            name = text::trim(reader::text(*item, "name"));
        if (name.isEmpty())
            name = u"素材"_s;
        m_collectionResult = name + u"を収集した"_s;
    }
    touch(GameDomain::world);
    setLastError(std::nullopt);
}

void GameClient::handleCollectionUpdated(const Json &payload)
{
    // The domain is touched only when the point was really replaced; an update about another
    // point, or one without an id, is dropped.
    if (m_subLocation
        && replacePoint(m_subLocation, &SubLocationModel::collection,
                        CollectionPointModel::fromJson(payload)))
        touch(GameDomain::world);
}

void GameClient::handleCollectionCancelled(const GameEventModel &event)
{
    m_collecting = false;
    m_collectionResult.reset();
    touch(GameDomain::world);
    setPayloadMessage(event.payload);
}

void GameClient::handleChestStarted(const GameEventModel &)
{
    m_chestOpening = true;
    m_chestResult.reset();
    touch(GameDomain::world);
    setLastError(std::nullopt);
}

void GameClient::handleChestCompleted(const GameEventModel &event)
{
    m_chestOpening = false;
    const Json &payload = event.payload;
    const qint64 quantity = reader::numberAsInteger(payload, "quantity");
    const qint64 silver = reader::numberAsInteger(payload, "silver");
    const qint64 cpDamage = reader::numberAsInteger(payload, "trap_cp_damage");
    const qint64 poisonDamage = reader::numberAsInteger(payload, "trap_poison_damage");
    // The general word serves when the payload has no item object, and it is also the default when
    // the object is read for its name.
    QString itemName = u"アイテム"_s;
    if (const Json *item = reader::lenientObject(payload, "item"))
        itemName = reader::text(*item, "name", u"アイテム"_s);

    // The first line always tells the find, and trap lines follow it. Quantity 1, silver 50 and CP
    // damage 10 give two lines: one with item and silver, one with the lost CP.
    QStringList lines;
    if (quantity >= 1 && silver >= 1)
        lines.append(itemName + u"と"_s + formatSilver(silver) + u"を宝箱から取得しました"_s);
    else if (quantity >= 1)
        lines.append(itemName + u"を宝箱から取得しました"_s);
    else if (silver >= 1)
        lines.append(formatSilver(silver) + u"を宝箱から取得しました"_s);
    else
        lines.append(u"宝箱からは何も見つかりませんでした"_s);
    // Counts chests whose trap did damage, not kinds of damage: CP damage 10 with poison damage 3
    // adds one, though both lines are written.
    if (cpDamage > 0 || poisonDamage > 0)
        ++m_chestTrapCounter;
    if (cpDamage > 0)
        lines.append(u"罠が発動し、CPが"_s + QString::number(cpDamage) + u"減少しました"_s);
    // The poison line gives no amount, unlike the CP line.
    if (poisonDamage > 0)
        lines.append(u"罠が発動し、毒を受けました"_s);
    m_chestResult = lines.join(u'\n');
    touch(GameDomain::world);
    setLastError(std::nullopt);
}

void GameClient::handleChestUpdated(const Json &payload)
{
    // As for the collection point, only the chest already held can be updated; this never adds one
    // to a sub-location without a chest.
    if (m_subLocation
        && replacePoint(m_subLocation, &SubLocationModel::chest,
                        ChestPointModel::fromJson(payload)))
        touch(GameDomain::world);
}

void GameClient::handleChestCancelled(const GameEventModel &event)
{
    m_chestOpening = false;
    m_chestResult.reset();
    touch(GameDomain::world);
    setPayloadMessage(event.payload);
}
