/*
 * Turns scenario JSON into an ordered list of checked rules, picks the rule for a game command and
 * fills in the references in its values. Loading reads a document and merges its includes
 * recursively into one `Scenario`, checking the steps on the way, so that a mistake shows up at
 * load time with a message and not in the middle of a run. Loading stops at the first problem,
 * which is written to `error`; that pointer must not be null. Picking a rule changes nothing in
 * the scenario: the caller keeps track of which rules a connection has used.
 */
#include "scenario.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace devserver {

namespace {

// Includes nest at most this deep (a file that includes itself stops here).
constexpr int kMaxIncludeDepth = 8;

// `error` is written only on failure. Any valid JSON value is accepted here; `merge` is what
// insists on an object.
std::optional<Json> readJsonFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"cannot read "_s + path;
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // With exceptions turned off, malformed text comes back as a discarded value, which is tested
    // next.
    Json document = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (document.is_discarded()) {
        *error = path + u": not JSON"_s;
        return std::nullopt;
    }
    return document;
}

// `where` (a command type or "on_connect") opens the message so that the author can find the step.
// An empty list is valid.
bool checkSteps(const Json &steps, const QString &where, QString *error)
{
    if (!steps.is_array()) {
        *error = where + u": \"steps\" must be a list"_s;
        return false;
    }
    for (const Json &step : steps) {
        if (const QString problem = stepProblem(step); !problem.isEmpty()) {
            *error = where + u": "_s + problem;
            return false;
        }
    }
    return true;
}

}  // namespace

// The first known key, in the order tested here, decides what the step is, and only that key's
// rules are checked. A step with both "event" and "delay_ms" is thus checked as an event.
QString stepProblem(const Json &step)
{
    if (!step.is_object())
        return u"a step must be an object"_s;
    if (const auto it = step.find("event"); it != step.end()) {
        if (!it->is_string() || it->get<std::string>().empty())
            return u"\"event\" must name an event type"_s;
        if (const auto scope = step.find("scope");
            scope != step.end() && !scope->is_string() && !scope->is_object())
            return u"\"scope\" must be a text or an object"_s;
        return {};
    }
    // For these two the key alone is enough; its value is not looked at.
    if (step.contains("builtin") || step.contains("drop"))
        return {};
    for (const char *key : {"delay_ms", "refuse_connections_ms"}) {
        if (const auto it = step.find(key); it != step.end())
            return it->is_number_unsigned()
                       ? QString()
                       : u"\"%1\" must be a whole number"_s.arg(QString::fromLatin1(key));
    }
    if (const auto it = step.find("refuse"); it != step.end())
        return it->is_object() ? QString() : u"\"refuse\" must be an object"_s;
    if (const auto it = step.find("character_patch"); it != step.end())
        return it->is_object() ? QString() : u"\"character_patch\" must be an object"_s;
    if (const auto it = step.find("inventory_item_patch"); it != step.end())
        return it->is_object() && it->contains("instance_id")
                   ? QString()
                   : u"\"inventory_item_patch\" must be an object with an \"instance_id\""_s;
    if (const auto it = step.find("keep"); it != step.end())
        return it->is_object() ? QString() : u"\"keep\" must be an object"_s;
    if (const auto it = step.find("inventory_add"); it != step.end())
        return it->is_object() && it->contains("item_id")
                   ? QString()
                   : u"\"inventory_add\" must be an item object with an \"item_id\""_s;
    return u"unknown step "_s + QString::fromStdString(step.dump());
}

std::optional<Scenario> Scenario::load(const QString &path, QString *error)
{
    const std::optional<Json> document = readJsonFile(path, error);
    if (!document)
        return std::nullopt;
    Scenario scenario;
    // The file's own folder is the base for its includes, so a scenario loads the same from any
    // working directory. After a failure the partly filled scenario is dropped.
    if (!scenario.merge(*document, QFileInfo(path).absolutePath(), 0, error)) {
        error->prepend(path + u": "_s);
        return std::nullopt;
    }
    return scenario;
}

std::optional<Scenario> Scenario::fromJson(const Json &document, const QString &baseDir,
                                           QString *error)
{
    Scenario scenario;
    if (!scenario.merge(document, baseDir, 0, error))
        return std::nullopt;
    return scenario;
}

// Runs once for each document, always on the same object, so rules, descriptions and rule ids
// build up across the includes.
bool Scenario::merge(const Json &document, const QString &baseDir, int depth, QString *error)
{
    if (!document.is_object()) {
        *error = u"a scenario must be a JSON object"_s;
        return false;
    }
    // The first document has depth 0, so depth 8 still loads and 9 is refused. This is what ends a
    // circle of includes.
    if (depth > kMaxIncludeDepth) {
        *error = u"includes nest too deep"_s;
        return false;
    }
    // Included files first: the rules of this file are put before theirs.
    if (const auto includes = document.find("include"); includes != document.end()) {
        if (!includes->is_array()) {
            *error = u"\"include\" must be a list of file names"_s;
            return false;
        }
        for (const Json &name : *includes) {
            if (!name.is_string()) {
                *error = u"\"include\" must be a list of file names"_s;
                return false;
            }
            // A relative name starts from the folder of the file that includes it, not of the
            // first file; an absolute name is used as it is.
            const QString path =
                QDir(baseDir).filePath(QString::fromStdString(name.get<std::string>()));
            const std::optional<Json> included = readJsonFile(path, error);
            if (!included || !merge(*included, QFileInfo(path).absolutePath(), depth + 1, error))
                return false;
        }
    }
    if (const auto description = document.find("description");
        description != document.end() && description->is_string()) {
        m_descriptions.append(QString::fromStdString(description->get<std::string>()));
    }
    if (const auto onConnect = document.find("on_connect"); onConnect != document.end()) {
        if (!checkSteps(*onConnect, u"on_connect"_s, error))
            return false;
        // Replaces the steps from included files instead of adding to them; without the key,
        // theirs stay in force.
        m_onConnect = *onConnect;
    }
    const auto commands = document.find("commands");
    if (commands == document.end())
        return true;
    if (!commands->is_object()) {
        *error = u"\"commands\" must be an object"_s;
        return false;
    }
    // Collected apart so that this file's rules keep their own order when they are put in front
    // together.
    QList<std::pair<QString, ScenarioRule>> rules;
    for (const auto &[type, list] : commands->items()) {
        const QString commandType = QString::fromStdString(type);
        if (!list.is_array()) {
            *error = commandType + u": the rules must be a list"_s;
            return false;
        }
        for (const Json &entry : list) {
            if (!entry.is_object()) {
                *error = commandType + u": a rule must be an object"_s;
                return false;
            }
            ScenarioRule rule;
            // The counter runs on through all includes: if an included file takes 1 and 2, this
            // file's first rule gets 3. `ruleFor` hands these ids to `used`, so they must not
            // repeat.
            rule.id = m_nextRuleId++;
            if (const auto match = entry.find("match"); match != entry.end()) {
                if (!match->is_object()) {
                    *error = commandType + u": \"match\" must be an object"_s;
                    return false;
                }
                rule.match = *match;
            }
            // Anything but a JSON true leaves the rule usable again and again.
            if (const auto once = entry.find("once"); once != entry.end())
                rule.once = once->is_boolean() && once->get<bool>();
            // A rule without "steps" is valid: it matches and has nothing to run.
            rule.steps = entry.value("steps", Json::array());
            if (!checkSteps(rule.steps, commandType, error))
                return false;
            rules.append({commandType, std::move(rule)});
        }
    }
    // The first match wins, so the front has precedence: own rules [C] before included [A, B] give
    // [C, A, B]. Of two included files, the later one's rules therefore also come before the
    // earlier one's.
    m_rules = rules + m_rules;
    return true;
}

// The result points into `m_rules` and is valid only while the scenario lives unchanged. `used` is
// asked only about "once" rules of this command type.
const ScenarioRule *Scenario::ruleFor(const QString &commandType, const Json &payload,
                                      const std::function<bool(int)> &used) const
{
    for (const auto &[type, rule] : m_rules) {
        if (type != commandType || (rule.once && used(rule.id)))
            continue;
        bool matches = true;
        // Every key in the match must be in the payload with an equal value; other payload keys do
        // not matter. {"item_id": "potion"} matches a payload that also has a count, and an empty
        // match fits any payload, even one that is not an object.
        for (const auto &[key, expected] : rule.match.items()) {
            const auto it = payload.is_object() ? payload.find(key) : payload.end();
            if (!payload.is_object() || it == payload.end() || *it != expected) {
                matches = false;
                break;
            }
        }
        if (matches)
            return &rule;
    }
    return nullptr;
}

// Builds a new value and leaves the input as it is, so the same rule can be resolved again with
// other data.
Json resolveReferences(const Json &value,
                       const std::function<std::optional<Json>(const QString &)> &lookup)
{
    if (value.is_string()) {
        const std::string &text = value.get_ref<const std::string &>();
        if (text.size() < 2 || text[0] != '$')
            return value;
        // Drops one of the two signs: "$$5" becomes the text "$5" and is not looked up.
        if (text[1] == '$')
            return Json(text.substr(1));
        const QString reference = QString::fromStdString(text.substr(1));
        const qsizetype dot = reference.indexOf(u'.');
        // Only the part before the first dot is looked up: "$kept.start" asks for "kept" and then
        // takes its key "start".
        std::optional<Json> found = lookup(dot < 0 ? reference : reference.left(dot));
        if (!found)
            return value;
        if (dot >= 0) {
            // "$name.key.key": keys of nested objects.
            for (const QString &key : reference.mid(dot + 1).split(u'.')) {
                const auto it = found->is_object() ? found->find(key.toStdString()) : found->end();
                // A known name with a missing key gives null, unlike an unknown name, which leaves
                // the text as written.
                if (!found->is_object() || it == found->end())
                    return Json();
                found = *it;
            }
        }
        // The value keeps its JSON type, so a reference can put in a number or a whole object.
        // References inside it are not resolved again.
        return *found;
    }
    // Only the values are resolved; keys are copied as they are, in the same order.
    if (value.is_object()) {
        Json result = Json::object();
        for (const auto &[key, item] : value.items())
            result[key] = resolveReferences(item, lookup);
        return result;
    }
    if (value.is_array()) {
        Json result = Json::array();
        for (const Json &item : value)
            result.push_back(resolveReferences(item, lookup));
        return result;
    }
    return value;
}

}  // namespace devserver
