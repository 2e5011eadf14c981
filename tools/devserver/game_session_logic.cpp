// The development server's own answers to the battle-logic commands: the character's sets
// are kept on the connection's character and every change is answered with the whole state
// ("battle_logic" and "battle_logics"), as the real server does.

#include "game_session.h"

#include "json_fields.h"

using namespace Qt::StringLiterals;

namespace devserver {

namespace {

// Answers the "logic." commands by editing the set list inside m_character directly.
// runLogicBuiltin gets the list from logicSets, which builds it on first use, and looks sets up by
// id with findSet. A command that succeeds falls through to the common tail, which copies the
// active set out of the list again and sends the event with both. A refused command sends an error
// and returns before that tail, leaving the sets as they were.
constexpr std::size_t kMaxLogicSets = 4;

Json defaultLogic(const std::string &id, const std::string &name)
{
    return {{"logic_id", id},
            {"name", name},
            {"version", 1},
            {"rules", Json::array()},
            {"fallback_action",
             {{"action_id", "basic_attack"},
              {"action_name", "通常攻撃"},
              {"target_policy", "current_target"},
              {"power_rate", 100}}}};
}

// The character's sets, made from its active set when it has no list.
Json &logicSets(Json &character)
{
    // The index operator adds a null entry when the key is missing, and the array check below
    // turns that into a list of one set, so callers get at least one.
    Json &sets = character["battle_logics"];
    if (!sets.is_array() || sets.empty()) {
        const auto active = character.find("battle_logic");
        sets = Json::array({active != character.end() && active->is_object()
                                ? *active
                                : defaultLogic("character", "基本ロジック")});
    }
    return sets;
}

// The pointer goes into the array itself, so it holds only until a set is added or erased.
Json *findSet(Json &sets, const std::string &id)
{
    for (Json &set : sets) {
        if (textAt(set, "logic_id") == id)
            return &set;
    }
    return nullptr;
}

}  // namespace

bool GameSession::runLogicBuiltin(const QString &type, const Json &payload)
{
    if (!type.startsWith(u"logic."_s))
        return false;
    Json &sets = logicSets(m_character);
    const std::string id = textAt(payload, "logic_id");
    QString answer;
    if (type == u"logic.create"_s) {
        // Checked before the counter is raised, so a refused create uses up no id.
        if (sets.size() >= kMaxLogicSets) {
            sendError(u"logic_limit"_s, u"ロジックセットは4つまで登録できます"_s);
            return true;
        }
        const std::string newId = "logic-" + std::to_string(++m_logicCounter);
        Json set = defaultLogic(newId, "ロジックセット" + std::to_string(sets.size() + 1));
        // An unknown or missing source leaves the default set in place. The copy is finished
        // before push_back, which may move the sets and leave source dangling.
        if (const Json *source = findSet(sets, textAt(payload, "source_logic_id"))) {
            set = *source;
            set["logic_id"] = newId;
            set["name"] = textAt(*source, "name") + "のコピー";
            set["version"] = 1;
        }
        sets.push_back(std::move(set));
        answer = u"logic.created"_s;
    } else if (type == u"logic.update"_s) {
        Json *set = findSet(sets, id);
        if (set == nullptr) {
            sendError(u"logic_not_found"_s, u"ロジックセットが見つかりません"_s);
            return true;
        }
        // With a stored version of 3, an update expecting 3 is saved as 4, and a second one still
        // expecting 3 is refused. Fields missing from an accepted payload are reset to empty, not
        // kept.
        if (payload.value("expected_version", Json()) != set->value("version", Json())) {
            sendError(u"logic_version_conflict"_s,
                      u"ロジックセットが更新されています。開き直してください"_s);
            return true;
        }
        (*set)["name"] = payload.value("name", Json(""));
        (*set)["rules"] = payload.value("rules", Json::array());
        (*set)["fallback_action"] = payload.value("fallback_action", Json::object());
        (*set)["version"] = set->value("version", 1) + 1;
        answer = u"logic.updated"_s;
    } else if (type == u"logic.select"_s) {
        if (findSet(sets, id) == nullptr) {
            sendError(u"logic_not_found"_s, u"ロジックセットが見つかりません"_s);
            return true;
        }
        m_character["battle_logic"] = *findSet(sets, id);
        answer = u"logic.selected"_s;
    } else if (type == u"logic.delete"_s) {
        // Refusing to delete the last set keeps sets.at(0) below valid.
        if (sets.size() < 2 || findSet(sets, id) == nullptr) {
            sendError(u"logic_not_found"_s, u"ロジックセットは1つ以上必要です"_s);
            return true;
        }
        for (auto it = sets.begin(); it != sets.end(); ++it) {
            if (textAt(*it, "logic_id") == id) {
                // Erasing invalidates the iterator, so the loop must stop here.
                sets.erase(it);
                break;
            }
        }
        answer = u"logic.deleted"_s;
    } else {
        return false;
    }
    // The active set follows its stored copy; a deleted active set gives way to the first.
    const std::string activeId =
        textAt(m_character.value("battle_logic", Json::object()), "logic_id");
    const Json *active = findSet(sets, activeId);
    m_character["battle_logic"] = active != nullptr ? *active : sets.at(0);
    sendEvent(answer, {{"battle_logic", m_character["battle_logic"]}, {"battle_logics", sets}},
              Json::object());
    return true;
}

}  // namespace devserver
