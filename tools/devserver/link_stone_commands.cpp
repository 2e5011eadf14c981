// The development server's own answers to the link-stone commands, over the stones the
// connection's player holds: making one from a raw stone (used up from the inventory), the
// description, giving and taking the manage right, taking a stone from a holder, offering one
// to another player (a transfer request) and leaving. Each answers with its event and the
// social state that carries the changed stones.

#include "game_session.h"

#include "dev_server.h"
#include "json_fields.h"

#include <QString>

using namespace Qt::StringLiterals;

namespace devserver {

namespace {

// Lengths in code points, as the client counts them.
constexpr qsizetype kMaxNameLength = 32;
constexpr qsizetype kMaxDescriptionLength = 200;

// Counts the UTF-16 units that are not low surrogates, so a character stored as a surrogate pair
// counts once: a letter followed by one emoji outside the basic plane is three units but two code
// points. Surrounding whitespace is not counted.
qsizetype codePoints(const std::string &text)
{
    const QString value = QString::fromStdString(text).trimmed();
    qsizetype count = 0;
    for (auto it = value.cbegin(); it != value.cend(); ++it) {
        if (!it->isLowSurrogate())
            ++count;
    }
    return count;
}

// The lower bound of 1 refuses text that is blank after trimming; a text of exactly max code
// points still passes.
bool hasLength(const std::string &text, qsizetype max)
{
    const qsizetype length = codePoints(text);
    return length >= 1 && length <= max;
}

// Used on text before it is stored, so what is kept is the same text that hasLength measured.
std::string trimmed(const std::string &text)
{
    return QString::fromStdString(text).trimmed().toStdString();
}

// The index of the entry of `list` whose `key` is `value`, or -1.
qsizetype indexIn(const Json &list, const char *key, const std::string &value)
{
    // A null list has size 0, so it gives -1 like a list without a match. The first match wins.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (textAt(list[i], key) == value)
            return qsizetype(i);
    }
    return -1;
}

// The pointer goes into the stone's own holders array, so changes through it are kept, and it is
// valid only until that array gains or loses an entry.
Json *holderIn(Json &stone, const std::string &playerId)
{
    Json &holders = stone["holders"];
    const qsizetype index = indexIn(holders, "player_id", playerId);
    return index < 0 ? nullptr : &holders[std::size_t(index)];
}

}  // namespace

// The checks run from loose to strict: create needs no stone, leave needs a held stone, and the
// rest also need the manage right. True means the command was answered, even with an error. An
// unknown "link_stone." type gives false only after it has passed the stone, right and member
// checks.
bool GameSession::runLinkStoneCommand(const QString &type, const Json &payload)
{
    if (!type.startsWith(u"link_stone."_s))
        return false;
    const std::string ownId = textAt(m_character, "player_id");
    const std::string stoneId = textAt(payload, "link_stone_id");
    const qsizetype stoneIndex = indexIn(m_linkStones, "id", stoneId);
    // Points into m_linkStones, so it must not be used once a stone has been added or erased; the
    // create and leave branches return right after doing so.
    Json *stone = stoneIndex < 0 ? nullptr : &m_linkStones[std::size_t(stoneIndex)];
    // Change the stones before calling this, because socialState() reads m_linkStones at the
    // moment of the call.
    const auto answer = [this](const QString &event, const Json &eventPayload) {
        sendEvent(event, eventPayload, Json::object());
        sendEvent(u"social.state"_s, socialState(), Json::object());
    };

    if (type == u"link_stone.create"_s) {
        const std::string name = trimmed(textAt(payload, "name"));
        const std::string description = trimmed(textAt(payload, "description"));
        if (!hasLength(name, kMaxNameLength) || !hasLength(description, kMaxDescriptionLength)) {
            sendError(u"invalid_link_stone"_s, u"リンクストーン名と説明を入力してください"_s);
            return true;
        }
        Json &items = m_inventory["items"];
        // The end iterator stands for "no usable raw stone". The item must match the id, be of the
        // raw kind and have at least one left.
        auto raw = items.end();
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (textAt(*it, "instance_id") == textAt(payload, "item_instance_id")
                && textAt(*it, "kind") == "link_stone_raw" && it->value("quantity", 0) >= 1)
                raw = it;
        }
        if (raw == items.end()) {
            sendError(u"raw_link_stone_required"_s, u"リンクストーン原石を選択してください"_s);
            return true;
        }
        // The raw stone is used up only after the text and the item have passed their checks. A
        // stack of 3 becomes 2, while a stack of 1 is removed so that no item with quantity 0
        // stays behind.
        const qint64 left = raw->value("quantity", qint64(0)) - 1;
        if (left > 0)
            (*raw)["quantity"] = left;
        else
            items.erase(raw);
        // The maker is the first holder, so member_count starts at 1 to agree with the holders
        // list, and the manage right is set both on the stone and on the holder entry.
        Json created = {
            {"id", "ls-" + std::to_string(++m_linkStoneCounter)},
            {"name", name},
            {"description", description},
            {"creator_player_id", ownId},
            {"member_count", 1},
            {"is_member", true},
            {"is_creator", true},
            {"can_manage", true},
            {"holders", Json::array({{{"player_id", ownId},
                                      {"display_name", textAt(m_character, "name")},
                                      {"can_manage", true},
                                      {"is_online", true}}})},
        };
        m_linkStones.push_back(created);
        sendEvent(u"inventory.state"_s, m_inventory, Json::object());
        answer(u"link_stone.created"_s, created);
        return true;
    }

    if (stone == nullptr) {
        sendError(u"link_stone_not_found"_s, u"リンクストーンが見つかりません"_s);
        return true;
    }
    // Stands before the manage check so that a holder without the right can still leave. The whole
    // stone goes, since the list holds only stones this player has.
    if (type == u"link_stone.leave"_s) {
        const Json left = {{"link_stone_id", stoneId}, {"player_id", ownId}};
        m_linkStones.erase(std::size_t(stoneIndex));
        answer(u"link_stone.left"_s, left);
        return true;
    }
    // A stone without the field counts as not manageable.
    if (!stone->value("can_manage", false)) {
        sendError(u"link_stone_forbidden"_s, u"リンクストーンの管理権限がありません"_s);
        return true;
    }
    const std::string playerId = textAt(payload, "player_id");
    if (type == u"link_stone.description.update"_s) {
        const std::string description = trimmed(textAt(payload, "description"));
        if (!hasLength(description, kMaxDescriptionLength)) {
            sendError(u"invalid_link_stone"_s, u"リンクストーンの説明を入力してください"_s);
            return true;
        }
        (*stone)["description"] = description;
        answer(u"link_stone.description.updated"_s, *stone);
        return true;
    }
    // Nothing is stored here, so only the request event goes out, without a social state. The
    // request id is built from stone and player, so repeating the offer gives the same id.
    if (type == u"link_stone.grant"_s) {
        if (playerId.empty() || playerId == ownId || holderIn(*stone, playerId) != nullptr) {
            sendError(u"invalid_target"_s, u"リンクストーンを渡す相手のIDが不正です"_s);
            return true;
        }
        // The offer waits for the other player; a hand-over never carries the manage right.
        sendEvent(u"link_stone.requested"_s,
                  {{"id", "lsr-" + stoneId + "-" + playerId},
                   {"link_stone_id", stoneId},
                   {"link_stone_name", textAt(*stone, "name")},
                   {"requester_player_id", ownId},
                   {"requester_display_name", textAt(m_character, "name")},
                   {"target_player_id", playerId},
                   {"can_manage", false}},
                  Json::object());
        return true;
    }
    // The commands from here on act on another holder; the player's own entry is refused, and
    // giving up a stone goes through leave.
    Json *holder = holderIn(*stone, playerId);
    if (holder == nullptr || playerId == ownId) {
        sendError(u"invalid_target"_s, u"リンクストーンのメンバーが見つかりません"_s);
        return true;
    }
    const Json change = {{"link_stone_id", stoneId}, {"player_id", playerId}};
    if (type == u"link_stone.permission.grant"_s || type == u"link_stone.permission.revoke"_s) {
        (*holder)["can_manage"] = type == u"link_stone.permission.grant"_s;
        // The payload carries only the two ids; the new value of the right reaches the client in
        // the social state that follows.
        answer(u"link_stone.permission.updated"_s, change);
        return true;
    }
    if (type == u"link_stone.kick"_s) {
        Json &holders = (*stone)["holders"];
        // The index cannot be -1, as the holder was found above. The erase leaves the holder
        // pointer unusable, and the count is then taken from the list so the two agree.
        holders.erase(std::size_t(indexIn(holders, "player_id", playerId)));
        (*stone)["member_count"] = holders.size();
        answer(u"link_stone.kicked"_s, change);
        return true;
    }
    return false;
}

}  // namespace devserver
