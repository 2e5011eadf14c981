// GameClient: link stones, the player groups with a chat channel of their own: creating one
// from a raw stone, handing it over, removing holders, the manage right, the description,
// leaving, and the hand-over requests.

#include "features/game/application/game_client.h"

#include "core/text/text_utils.h"
#include "features/game/application/game_client_requests.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Lengths in code points, after trimming.
constexpr qsizetype kMaxLinkStoneNameLength = 32;
// Both creation and later edits of the description are checked against this limit.
constexpr qsizetype kMaxLinkStoneDescriptionLength = 200;

// The texts below reach the player through showError() when a command is refused, or through
// setLastError() when an event reports how something went.
const QString kSelectRawStone = u"リンクストーン原石を選択してください"_s;
const QString kNameAndDescriptionRule = u"リンクストーン名と説明を入力してください"_s;
const QString kCreateWhileMoving = u"移動中はリンクストーンを作成できません"_s;
const QString kCreateWhileOffline = u"サーバーへ接続してからリンクストーンを作成してください"_s;
const QString kInvalidReceiver = u"リンクストーンを渡す相手のIDが不正です"_s;
const QString kNoManageRight = u"リンクストーンの管理権限がありません"_s;
const QString kDescriptionRule = u"リンクストーンの説明を入力してください"_s;
const QString kCreated = u"リンクストーンを作成しました"_s;
const QString kRequestSent = u"リンクストーン譲渡申請を送信しました"_s;
const QString kRequestAccepted = u"リンクストーン譲渡申請が承認されました"_s;
const QString kRequestIgnoredByTarget = u"リンクストーン譲渡申請が無視されました"_s;
const QString kRequestIgnored = u"リンクストーン譲渡申請を無視しました"_s;
const QString kDescriptionSaved = u"リンクストーンの説明を保存しました"_s;

// Counts code points, not UTF-16 units: a character outside the basic plane counts as one here,
// where QString::size() would give two. Empty text fails, so callers trim first; otherwise a text
// of spaces alone would pass as filled in.
bool hasLength(const QString &text, qsizetype max)
{
    const qsizetype length = text::codePointLength(text);
    return length >= 1 && length <= max;
}

// The payload shared by grant, kick and both permission commands. The grant adds one more key to
// it before sending.
Json stoneAndPlayer(const QString &linkStoneId, const QString &playerId)
{
    return {{"link_stone_id", toJsonText(linkStoneId)}, {"player_id", toJsonText(playerId)}};
}

}  // namespace

// Answers a copy, so the result stays usable after an event replaces m_linkStones. An id that is
// not in the list gives nullopt.
std::optional<LinkStoneModel> GameClient::findLinkStone(const QString &id) const
{
    for (const LinkStoneModel &stone : m_linkStones) {
        if (stone.id == id)
            return stone;
    }
    return std::nullopt;
}

// =============================================================================================
// Commands
// =============================================================================================

bool GameClient::createLinkStoneFromItem(const InventoryItemModel &item, const QString &name,
                                         const QString &description)
{
    const QString trimmedName = text::trim(name);
    const QString trimmedDescription = text::trim(description);
    // Lets a refusal show its message and answer false in one statement. Every use comes before
    // send(), so false means that nothing went out.
    const auto refuse = [this](const QString &message) {
        showError(message);
        return false;
    };
    // Trimming serves only to find an instance id that is blank; the id itself is not changed.
    if (item.kind != itemKind::kLinkStoneRaw || text::trim(item.instanceId).isEmpty()
        || item.quantity < 1)
        return refuse(kSelectRawStone);
    // The limits apply to the trimmed texts: a name of 32 code points with spaces around it
    // passes, one of 33 does not. The description is required as well, with 1 to 200 code points.
    if (!hasLength(trimmedName, kMaxLinkStoneNameLength)
        || !hasLength(trimmedDescription, kMaxLinkStoneDescriptionLength))
        return refuse(kNameAndDescriptionRule);
    // Comes after the input checks, so a wrong stone or text is reported first. A pending room
    // change picks the message about moving, and any other refusal by the guard the one about the
    // connection.
    if (!passesSendGuard())
        return refuse(m_roomChangePending ? kCreateWhileMoving : kCreateWhileOffline);

    // The instance id goes as the inventory holds it.
    send(u"link_stone.create"_s, {{"item_instance_id", toJsonText(item.instanceId)},
                                  {"name", toJsonText(trimmedName)},
                                  {"description", toJsonText(trimmedDescription)}});
    // True says only that the command was handed to send(). The stone joins the list later, when
    // handleLinkStoneCreated or the next social.state brings it.
    return true;
}

// The gate for grant, kick, permission and description commands. It answers the stone to work
// with, or shows the missing right and answers nullopt, so callers just stop without a message of
// their own.
std::optional<LinkStoneModel> GameClient::linkStoneToManage(const LinkStoneModel &linkStone)
{
    // The held copy wins over the caller's, which may be older: if the caller's stone says
    // canManage but the list no longer does, the command is refused. The caller's copy decides
    // only when the list has no stone with that id.
    const LinkStoneModel stone = findLinkStone(linkStone.id).value_or(linkStone);
    if (stone.canManage)
        return stone;
    showError(kNoManageRight);
    return std::nullopt;
}

// Checks the receiver before the manage right, so a bad id is reported even for a stone that the
// player cannot manage. The stone itself does not move here; the answer comes back as request
// events.
void GameClient::grantLinkStone(const LinkStoneModel &linkStone, const QString &playerId)
{
    const QString id = text::trim(playerId);
    // The player cannot be the receiver. The comparison uses the trimmed id, so spaces around the
    // own id do not get it past this check.
    if (!hasLength(id, kMaxPlayerIdLength) || id == ownPlayerId())
        return showError(kInvalidReceiver);
    const std::optional<LinkStoneModel> stone = linkStoneToManage(linkStone);
    if (!stone || !passesSendGuard())
        return;
    // A hand-over never carries the manage right.
    Json payload = stoneAndPlayer(stone->id, id);
    payload["can_manage"] = false;
    send(u"link_stone.grant"_s, std::move(payload));
}

// The holder list stays as it is after sending; the changed stones arrive with the next
// social.state.
void GameClient::kickLinkStone(const LinkStoneModel &linkStone, const LinkStoneHolderModel &holder)
{
    const std::optional<LinkStoneModel> stone = linkStoneToManage(linkStone);
    if (stone && passesSendGuard())
        send(u"link_stone.kick"_s, stoneAndPlayer(stone->id, holder.playerId));
}

// Grant and revoke carry the same payload and differ only in the message type. The holder's right
// is not changed locally, so the lists show the old one until the server sends its state.
void GameClient::updateLinkStonePermission(const LinkStoneModel &linkStone,
                                           const LinkStoneHolderModel &holder, bool grant)
{
    const std::optional<LinkStoneModel> stone = linkStoneToManage(linkStone);
    if (stone && passesSendGuard()) {
        send(grant ? u"link_stone.permission.grant"_s : u"link_stone.permission.revoke"_s,
             stoneAndPlayer(stone->id, holder.playerId));
    }
}

void GameClient::updateLinkStoneDescription(const LinkStoneModel &linkStone,
                                            const QString &description)
{
    // The right is checked before the text, so a player without it sees that message even when the
    // description is wrong too.
    const std::optional<LinkStoneModel> stone = linkStoneToManage(linkStone);
    if (!stone)
        return;
    const QString trimmed = text::trim(description);
    if (!hasLength(trimmed, kMaxLinkStoneDescriptionLength))
        return showError(kDescriptionRule);
    if (passesSendGuard()) {
        send(u"link_stone.description.update"_s,
             {{"link_stone_id", toJsonText(stone->id)}, {"description", toJsonText(trimmed)}});
    }
}

void GameClient::leaveLinkStone(const LinkStoneModel &linkStone)
{
    // The stone as the caller knows it: one the player does not hold cannot be left.
    if (linkStone.isMember && passesSendGuard())
        send(u"link_stone.leave"_s, {{"link_stone_id", toJsonText(linkStone.id)}});
}

// The request stays in m_linkStoneRequests after sending; handleLinkStoneRequestAccepted removes
// it once the server confirms. If the guard refuses, it therefore remains there to be answered
// again.
void GameClient::acceptLinkStoneRequest(const LinkStoneRequestModel &request)
{
    if (passesSendGuard())
        send(u"link_stone.request.accept"_s, {{"request_id", toJsonText(request.id)}});
}

// As with accepting, the request leaves the list only when the matching event arrives.
void GameClient::ignoreLinkStoneRequest(const LinkStoneRequestModel &request)
{
    if (passesSendGuard())
        send(u"link_stone.request.ignore"_s, {{"request_id", toJsonText(request.id)}});
}

// =============================================================================================
// Events
// =============================================================================================

void GameClient::handleLinkStoneCreated(const GameEventModel &event)
{
    // A stone that does not read changes nothing, but the creation is still reported.
    std::optional<LinkStoneModel> stone;
    try {
        stone = LinkStoneModel::fromJson(event.payload);
    } catch (const ReadFailure &) {
    }
    if (stone) {
        // The change is made on a copy that then replaces the member. QList shares its data until
        // one side writes, so lists handed out earlier keep their content.
        QList<LinkStoneModel> linkStones = m_linkStones;
        const auto known = std::find_if(linkStones.begin(), linkStones.end(),
                                        [&](const LinkStoneModel &s) { return s.id == stone->id; });
        // A stone with a known id is overwritten in its place, so the order stays and no id is
        // added twice; a new one goes to the end.
        if (known != linkStones.end())
            *known = *stone;
        else
            linkStones.append(*stone);
        m_linkStones = std::move(linkStones);
        // The new stone becomes the selected one, whatever was selected before. The cleared flag
        // must fall with it, since it stands for a selection that is deliberately empty.
        m_selectedLinkStoneId = stone->id;
        m_linkStoneSelectionCleared = false;
        touch({GameDomain::linkStones, GameDomain::chat});
        if (m_selectedChatChannel == ChatChannel::linkStone)
            restoreSelectedChatMessages();
    }
    setLastError(kCreated);
}

// The request is read before anything changes, so a payload that fails to read leaves the list as
// it was.
void GameClient::handleLinkStoneRequested(const GameEventModel &event)
{
    const LinkStoneRequestModel request = LinkStoneRequestModel::fromJson(event.payload);
    // Comparing sizes tells whether the request joined. One already held, or one the player sent,
    // leaves the size alone and marks nothing as changed.
    const qsizetype held = m_linkStoneRequests.size();
    if (gameclient::receiveRequest(m_linkStoneRequests, request, ownPlayerId()))
        setLastError(kRequestSent);
    if (m_linkStoneRequests.size() != held)
        touch(GameDomain::linkStones);
}

// Runs for both sides: the request is dropped if held, but only the requester is told that it was
// accepted.
void GameClient::handleLinkStoneRequestAccepted(const GameEventModel &event)
{
    const LinkStoneRequestModel request = LinkStoneRequestModel::fromJson(event.payload);
    dropLinkStoneRequests(request.id);
    if (request.requesterPlayerId == ownPlayerId())
        setLastError(kRequestAccepted);
}

void GameClient::handleLinkStoneRequestIgnored(const GameEventModel &event)
{
    const LinkStoneRequestModel request = LinkStoneRequestModel::fromJson(event.payload);
    dropLinkStoneRequests(request.id);
    // The requester learns that the target ignored the request, and the target gets a confirmation
    // of the own choice. Anyone else sees no message.
    const QString ownId = ownPlayerId();
    if (request.requesterPlayerId == ownId)
        setLastError(kRequestIgnoredByTarget);
    else if (request.targetPlayerId == ownId)
        setLastError(kRequestIgnored);
}

// Dropping an id that is not held is harmless and does not mark the domain, so the handlers need
// not check first.
void GameClient::dropLinkStoneRequests(const QString &id)
{
    const qsizetype held = m_linkStoneRequests.size();
    gameclient::dropRequests(m_linkStoneRequests, id);
    if (m_linkStoneRequests.size() != held)
        touch(GameDomain::linkStones);
}

// Only reports the save. The description in m_linkStones stays the old one until a new list
// replaces it.
void GameClient::handleLinkStoneDescriptionUpdated(const GameEventModel &)
{
    setLastError(kDescriptionSaved);
}

void GameClient::handleLinkStoneMembershipChanged(const GameEventModel &)
{
    // Nothing to apply: the next social.state brings the changed stones.
}
