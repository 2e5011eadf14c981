/*
 * Turns JSON text into a value and reads typed fields out of it. Text passes two checks before the
 * parser runs, and what it yields is then read key by key. The readers share one path: find
 * resolves the key, treating null as absent and trying the fallback name, then the reader tests
 * the type and converts. They differ in whether a missing, mistyped or unconvertible value gives a
 * fallback or goes to fail, which throws. Integers and times have shared converters that report
 * failure as an empty optional or an outcome, leaving the decision to the calling reader.
 */
#include "features/game/data/json_read.h"

#include <cmath>
#include <limits>

namespace {

// Deeper nesting is refused before parsing: copying, writing or destroying parts of a value
// recurses once per level, so a deep enough text would overflow the stack. No record of the
// server comes near this depth.
constexpr int kMaxNestingDepth = 512;

// Counts open brackets in one pass, without recursion or any syntax check. Unbalanced or
// mismatched brackets may skew the count, but the parser stops with an error at the first such
// bracket, so no deep value is built past it.
bool nestsTooDeep(std::string_view text)
{
    int depth = 0;
    bool inText = false;
    bool escaped = false;
    for (const char c : text) {
        // Brackets inside a string are not nesting. The escape state keeps \" from ending the
        // string, and a doubled backslash uses up its own escape, so a quote after it does end the
        // string.
        if (inText) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inText = false;
            continue;
        }
        switch (c) {
        case '"':
            inText = true;
            break;
        case '[':
        case '{':
            // The 512th open level passes and the 513th is refused.
            if (++depth > kMaxNestingDepth)
                return true;
            break;
        case ']':
        case '}':
            --depth;
            break;
        default:
            break;
        }
    }
    return false;
}

}  // namespace

std::optional<Json> parseJson(std::string_view text)
{
    // The JSON library ends its reading at a NUL byte as at the end of the text, so that
    // "123", a NUL and anything after it would read as 123. No JSON text holds a NUL byte (in
    // a string it must be escaped), so a text with one is refused whole.
    if (text.find('\0') != std::string_view::npos)
        return std::nullopt;
    if (nestsTooDeep(text))
        return std::nullopt;
    // With exceptions off, a syntax error comes back as a discarded value, which must be tested
    // for before use.
    Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

namespace reader {

namespace {

// The pointer leads into the given object, so it must not outlive that object or a change to it.
const Json *findOne(const Json &object, const char *name)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(name);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

}  // namespace

// A first key that holds null still leads to the fallback. One that holds a value of the wrong
// type does not: that value is returned, and the reader judges it.
const Json *find(const Json &object, const Key &key)
{
    if (const Json *value = findOne(object, key.name()))
        return value;
    // A key built from a single name has a null fallback, which must not reach the lookup.
    if (key.fallback())
        return findOne(object, key.fallback());
    return nullptr;
}

// Callers use the value straight after this call without a return of their own, so it must always
// throw. The message names the first key even when the value was found under the fallback.
void fail(const Key &key, const char *problem)
{
    std::string what = "\"";
    what += key.name();
    what += "\" ";
    what += problem;
    throw ReadFailure(what);
}

// --- Texts -----------------------------------------------------------------------------

QString requiredText(const Json &object, const Key &key)
{
    const Json *value = find(object, key);
    if (!value)
        fail(key, "is missing");
    if (!value->is_string())
        fail(key, "is not a text");
    return toQString(*value);
}

QString text(const Json &object, const Key &key, const QString &fallback)
{
    const Json *value = find(object, key);
    if (!value)
        return fallback;
    if (!value->is_string())
        fail(key, "is not a text");
    return toQString(*value);
}

// An empty text that was sent comes back as an empty QString, distinct from nothing.
std::optional<QString> optionalText(const Json &object, const Key &key)
{
    const Json *value = find(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        fail(key, "is not a text");
    return toQString(*value);
}

QString lenientText(const Json &object, const Key &key, const QString &fallback)
{
    const Json *value = find(object, key);
    if (!value || !value->is_string())
        return fallback;
    return toQString(*value);
}

QStringList textList(const Json &object, const Key &key)
{
    QStringList result;
    const Json *value = find(object, key);
    if (!value)
        return result;
    if (!value->is_array())
        fail(key, "is not a list");
    // Elements that are not texts, nulls included, are skipped, so the result can be shorter than
    // the array and its positions need not match.
    for (const Json &element : *value) {
        if (element.is_string())
            result.append(toQString(element));
    }
    return result;
}

// --- Numbers and flags ---------------------------------------------------------------------

std::optional<qint64> exactInteger(const Json &value)
{
    // The library counts unsigned values as integers too, so they are set apart here. Its parser
    // stores a number without a minus sign as unsigned: -5 is read here, 5 in the branch below.
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<qint64>();
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        // 9223372036854775807 passes; 9223372036854775808 would turn negative in the cast, so it
        // is refused.
        if (v > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(v);
    }
    return std::nullopt;
}

std::optional<qint64> truncatedInteger(const Json &value)
{
    if (!value.is_number_float())
        return exactInteger(value);
    // Cutting goes toward zero: 2.9 gives 2 and -2.9 gives -2.
    const double real = std::trunc(value.get<double>());
    // The range of qint64 as doubles: [-2^63, 2^63). Anything outside it (infinities
    // included) cannot be converted without undefined behaviour.
    constexpr double kLowest = -9223372036854775808.0;
    // The highest qint64, 2^63 - 1, has no exact double and would round up to 2^63, hence the
    // exclusive bound. The negated test below also refuses NaN, for which both comparisons are
    // false.
    constexpr double kBeyondHighest = 9223372036854775808.0;
    if (!(real >= kLowest && real < kBeyondHighest))
        return std::nullopt;
    return qint64(real);
}

qint64 integer(const Json &object, const Key &key, qint64 fallback)
{
    const Json *value = find(object, key);
    if (!value)
        return fallback;
    // The parser stores an integer too large for 64 unsigned bits as a real number, so it fails
    // here, while 2^63 passes this test and fails the next one.
    if (!value->is_number_integer())
        fail(key, "is not an integer");
    const auto result = exactInteger(*value);
    if (!result)
        fail(key, "does not fit in 64 bits");
    return *result;
}

qint64 numberAsInteger(const Json &object, const Key &key, qint64 fallback)
{
    const Json *value = find(object, key);
    if (!value)
        return fallback;
    if (!value->is_number())
        fail(key, "is not a number");
    const auto result = truncatedInteger(*value);
    if (!result)
        fail(key, "does not fit in 64 bits");
    return *result;
}

qint64 lenientInteger(const Json &object, const Key &key, qint64 fallback)
{
    const Json *value = find(object, key);
    if (!value || !value->is_number())
        return fallback;
    // A number outside the 64-bit range gives the fallback too, not just a value of another type.
    return truncatedInteger(*value).value_or(fallback);
}

double numberAsReal(const Json &object, const Key &key, double fallback)
{
    const Json *value = find(object, key);
    if (!value)
        return fallback;
    if (!value->is_number())
        fail(key, "is not a number");
    // An integer is accepted as well, but beyond 2^53 it may be rounded to the nearest double.
    return value->get<double>();
}

bool flag(const Json &object, const Key &key, bool fallback)
{
    const Json *value = find(object, key);
    if (!value)
        return fallback;
    if (!value->is_boolean())
        fail(key, "is not a flag");
    return value->get<bool>();
}

bool lenientFlag(const Json &object, const Key &key, bool fallback)
{
    const Json *value = find(object, key);
    if (!value || !value->is_boolean())
        return fallback;
    return value->get<bool>();
}

bool trueTest(const Json &object, const Key &key)
{
    const Json *value = find(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

QMap<QString, qint64> integerMap(const Json &object, const Key &key)
{
    QMap<QString, qint64> result;
    const Json *value = find(object, key);
    if (!value)
        return result;
    if (!value->is_object())
        fail(key, "is not an object");
    // One bad entry fails the whole map, and the failure names the map's key, not the entry's. The
    // QMap sorts by key, so the order of the JSON object is lost.
    for (auto it = value->begin(); it != value->end(); ++it) {
        qint64 number = 0;
        if (!it->is_null()) {
            if (!it->is_number())
                fail(key, "holds a value that is not a number");
            const auto converted = truncatedInteger(*it);
            if (!converted)
                fail(key, "holds a number that does not fit in 64 bits");
            number = *converted;
        }
        result.insert(QString::fromStdString(it.key()), number);
    }
    return result;
}

// --- Times ---------------------------------------------------------------------------------

QDateTime epoch()
{
    return QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
}

std::optional<QDateTime> parseTime(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    // For example, 12:00 at +02:00 becomes 10:00 UTC. A time without an offset stays local.
    if (parsed.timeSpec() != Qt::LocalTime)
        parsed = parsed.toUTC();
    return parsed;
}

namespace {

// The outcome of reading a time; each time kind maps the outcomes to a value or a failure.
enum class TimeRead
{
    Missing,
    WrongType,
    Unparsable,
    Parsed
};

// Writes to out only when the outcome is Parsed. WrongType and Unparsable are kept apart because
// optionalTime and timeOrEpoch fail on the number 5 but accept the text "soon" as no time.
TimeRead readTime(const Json &object, const Key &key, QDateTime *out)
{
    const Json *value = find(object, key);
    if (!value)
        return TimeRead::Missing;
    if (!value->is_string())
        return TimeRead::WrongType;
    const auto parsed = parseTime(toQString(*value));
    if (!parsed)
        return TimeRead::Unparsable;
    *out = *parsed;
    return TimeRead::Parsed;
}

}  // namespace

QDateTime requiredTime(const Json &object, const Key &key)
{
    QDateTime result;
    // The failing cases need no break, since fail does not return. An empty text counts as
    // unparsable and fails here.
    switch (readTime(object, key, &result)) {
    case TimeRead::Missing:
        fail(key, "is missing");
    case TimeRead::WrongType:
        fail(key, "is not a text");
    case TimeRead::Unparsable:
        fail(key, "is not a date and time");
    case TimeRead::Parsed:
        break;
    }
    return result;
}

std::optional<QDateTime> optionalTime(const Json &object, const Key &key)
{
    QDateTime result;
    switch (readTime(object, key, &result)) {
    case TimeRead::Missing:
    case TimeRead::Unparsable:
        return std::nullopt;
    case TimeRead::WrongType:
        fail(key, "is not a text");
    case TimeRead::Parsed:
        break;
    }
    return result;
}

QDateTime timeOrEpoch(const Json &object, const Key &key)
{
    QDateTime result;
    switch (readTime(object, key, &result)) {
    case TimeRead::Missing:
    case TimeRead::Unparsable:
        return epoch();
    case TimeRead::WrongType:
        fail(key, "is not a text");
    case TimeRead::Parsed:
        break;
    }
    return result;
}

QDateTime lenientTimeOrEpoch(const Json &object, const Key &key)
{
    QDateTime result;
    if (readTime(object, key, &result) != TimeRead::Parsed)
        return epoch();
    return result;
}

// --- Objects -------------------------------------------------------------------------------

const Json &object(const Json &object, const Key &key)
{
    // Static because a reference to it is returned. Reads from this empty object find every key
    // missing, so they give their fallbacks or, for required kinds, fail.
    static const Json kEmpty = Json::object();
    const Json *value = find(object, key);
    if (!value)
        return kEmpty;
    if (!value->is_object())
        fail(key, "is not an object");
    return *value;
}

const Json *lenientObject(const Json &object, const Key &key)
{
    const Json *value = find(object, key);
    return value && value->is_object() ? value : nullptr;
}

}  // namespace reader
