#pragma once

// Scenario files: what the development server answers to each game command, as canned steps,
// so that a demo or a test scripts a battle, a purchase or a chat without game rules in the
// server.
//
//     {
//       "description": "...",
//       "include": ["demo.json"],                  // read first; this file's rules win
//       "on_connect": [steps],                     // after the session is connected
//       "commands": {
//         "shop.purchase": [                       // the first rule that matches is used
//           {"match": {"item_id": "potion"},       // payload values that must be equal
//            "once": true,                         // used once per connection
//            "steps": [steps]}
//         ]
//       }
//     }
//
// Steps, run in order:
//   {"event": type, "payload": {...}, "scope": "location" | "sublocation" | "room" | {...}}
//   {"builtin": true}                 the server's own answer (session, room.join, target.select,
//                                     room.leave)
//   {"delay_ms": n}                   wait before the next step
//   {"refuse": {"code", "message"}}   an "error" event: the server refuses the command
//   {"drop": true}                    close the connection
//   {"refuse_connections_ms": n}      refuse new game connections for a while
//   {"character_patch": {...}}        merge into the connection's character (JSON merge patch,
//                                     references resolved first)
//   {"inventory_item_patch": {...}}   merge into the connection's inventory item with the
//                                     patch's "instance_id" (JSON merge patch, references
//                                     resolved first)
//   {"inventory_add": {item}}         add the item to the connection's inventory (to the stack
//                                     of its item id, else as a new stack)
//   {"keep": {"name": value, ...}}    keep values (references resolved now) for later steps of
//                                     the connection: "$kept.name" (a battle's start time, the
//                                     time of an action that later states repeat)
//
// A text value "$name" or "$name.key" in a payload is replaced when the step runs: character,
// inventory, location, sub_location, quest_state, social_state, craft_state, command (the
// command's payload), player_id, display_name, location_id, sub_location_id, now (the
// current time) and kept (the values of "keep" steps). "$$" starts a literal "$".

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

namespace devserver {

using Json = nlohmann::ordered_json;

struct ScenarioRule
{
    int id = 0;  // unique among the rules of one scenario
    Json match = Json::object();
    bool once = false;
    Json steps = Json::array();
};

class Scenario
{
public:
    // Reads a scenario file and the files it includes (relative to its folder).
    static std::optional<Scenario> load(const QString &path, QString *error);
    // Parses a scenario document; `baseDir` resolves its includes.
    static std::optional<Scenario> fromJson(const Json &document, const QString &baseDir,
                                            QString *error);

    // The first rule for the command whose match holds and that `used` does not exclude.
    const ScenarioRule *ruleFor(const QString &commandType, const Json &payload,
                                const std::function<bool(int ruleId)> &used) const;
    const Json &onConnect() const { return m_onConnect; }
    QStringList descriptions() const { return m_descriptions; }

private:
    bool merge(const Json &document, const QString &baseDir, int depth, QString *error);

    QList<std::pair<QString, ScenarioRule>> m_rules;  // in precedence order
    Json m_onConnect = Json::array();
    QStringList m_descriptions;
    int m_nextRuleId = 1;
};

// Replaces every "$..." text in `value` with what `lookup` answers for the reference (the text
// after "$"); a reference that `lookup` does not know stays as it is.
Json resolveReferences(const Json &value,
                       const std::function<std::optional<Json>(const QString &)> &lookup);

// Checks one step; the text of the problem, or an empty text.
QString stepProblem(const Json &step);

}  // namespace devserver
