#pragma once

// How the client reads the JSON that the server sends.
//
// Every server record is an immutable value built by a static `fromJson(const Json &object)`.
// A factory reads each of its keys with one of the read kinds below; the kind fixes what a
// missing key, a JSON null and a value of the wrong type give. A key that is absent and a key
// whose value is null are treated alike ("missing"). A read that cannot be satisfied throws
// ReadFailure, which leaves the outermost factory whole: no partly built record escapes.
//
// JSON is decoded with nlohmann::ordered_json: it keeps 5 and 5.0 apart (an integer and a real
// number), keeps the key order of what the client writes, and holds 64-bit integers exactly.

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

using Json = nlohmann::ordered_json;

// A value of a server record could not be read. The text names the key for developers; the
// user never sees it (the caller chooses what to show).
class ReadFailure : public std::runtime_error
{
public:
    explicit ReadFailure(const std::string &what) : std::runtime_error(what) {}
};

// Decodes one JSON text. Gives nothing when the text is not one JSON value whole (anything
// but white space after the value, a NUL byte included, refuses it), not valid UTF-8, or when
// it nests lists and objects more than 512 levels deep.
std::optional<Json> parseJson(std::string_view text);

namespace reader {

// The key of a field, with an optional fallback key that is read, by the same kind, only
// when the first key is missing.
class Key
{
public:
    Key(const char *name) : m_name(name) {}  // NOLINT: keys are written as plain literals
    Key(const char *name, const char *fallback) : m_name(name), m_fallback(fallback) {}

    const char *name() const { return m_name; }
    const char *fallback() const { return m_fallback; }

private:
    const char *m_name;
    const char *m_fallback = nullptr;
};

// The value of a key, or nullptr when it is missing (absent or null) under both names, or
// when `object` is not an object.
const Json *find(const Json &object, const Key &key);

[[noreturn]] void fail(const Key &key, const char *problem);

// A validated key is read by its kind and the value dropped: the read still fails the record
// when the kind fails.

// --- Texts -----------------------------------------------------------------------------

QString requiredText(const Json &object, const Key &key);
QString text(const Json &object, const Key &key, const QString &fallback = {});
std::optional<QString> optionalText(const Json &object, const Key &key);
QString lenientText(const Json &object, const Key &key, const QString &fallback = {});
QStringList textList(const Json &object, const Key &key);

// --- Numbers and flags ---------------------------------------------------------------------

// A JSON integer; a real number (3.0 included) is a read failure.
qint64 integer(const Json &object, const Key &key, qint64 fallback = 0);
// Any JSON number; a real number is cut toward zero.
qint64 numberAsInteger(const Json &object, const Key &key, qint64 fallback = 0);
// As numberAsInteger, but a value of another type gives the fallback.
qint64 lenientInteger(const Json &object, const Key &key, qint64 fallback = 0);
double numberAsReal(const Json &object, const Key &key, double fallback = 0);
bool flag(const Json &object, const Key &key, bool fallback = false);
bool lenientFlag(const Json &object, const Key &key, bool fallback);
// True only when the value is the JSON true.
bool trueTest(const Json &object, const Key &key);
// An object whose every value is read as a number as integer (null gives 0).
QMap<QString, qint64> integerMap(const Json &object, const Key &key);

// The integer held by a JSON value when it is a JSON integer that fits in 64 bits.
std::optional<qint64> exactInteger(const Json &value);
// Any JSON number cut toward zero, when the result fits in 64 bits.
std::optional<qint64> truncatedInteger(const Json &value);

// --- Times ---------------------------------------------------------------------------------

// 1970-01-01 00:00:00 UTC, the fallback of the "or epoch" kinds.
QDateTime epoch();
// An ISO 8601 date and time: "Z" or an offset gives a UTC instant, no offset local time.
std::optional<QDateTime> parseTime(const QString &text);

QDateTime requiredTime(const Json &object, const Key &key);
std::optional<QDateTime> optionalTime(const Json &object, const Key &key);
QDateTime timeOrEpoch(const Json &object, const Key &key);
QDateTime lenientTimeOrEpoch(const Json &object, const Key &key);

// --- Objects, nested records and lists ------------------------------------------------------

// The object unchanged; missing gives an empty object, any other type is a read failure.
// The reference stays valid as long as `object` does.
const Json &object(const Json &object, const Key &key);
// As object, but missing or another type gives nullptr.
const Json *lenientObject(const Json &object, const Key &key);

// A nested record: the object read by `factory`; missing or another type gives nothing.
template <typename R, typename Factory>
std::optional<R> nested(const Json &object, const Key &key, Factory &&factory)
{
    const Json *value = lenientObject(object, key);
    if (!value)
        return std::nullopt;
    return factory(*value);
}
template <typename R>
std::optional<R> nested(const Json &object, const Key &key)
{
    return nested<R>(object, key, &R::fromJson);
}

// As nested, but a nested read failure gives nothing instead of failing the outer record.
template <typename R, typename Factory>
std::optional<R> guardedNested(const Json &object, const Key &key, Factory &&factory)
{
    try {
        return nested<R>(object, key, std::forward<Factory>(factory));
    } catch (const ReadFailure &) {
        return std::nullopt;
    }
}
template <typename R>
std::optional<R> guardedNested(const Json &object, const Key &key)
{
    return guardedNested<R>(object, key, &R::fromJson);
}

// The nested record; missing, and any other type, is a read failure.
template <typename R, typename Factory>
R requiredNested(const Json &object, const Key &key, Factory &&factory)
{
    const Json *value = find(object, key);
    if (!value)
        fail(key, "is missing");
    if (!value->is_object())
        fail(key, "is not an object");
    return factory(*value);
}
template <typename R>
R requiredNested(const Json &object, const Key &key)
{
    return requiredNested<R>(object, key, &R::fromJson);
}

// The nested record, or the record read from an empty object when missing; another type is
// a read failure.
template <typename R, typename Factory>
R nestedOrEmpty(const Json &object, const Key &key, Factory &&factory)
{
    const Json *value = find(object, key);
    if (!value)
        return factory(Json::object());
    if (!value->is_object())
        fail(key, "is not an object");
    return factory(*value);
}
template <typename R>
R nestedOrEmpty(const Json &object, const Key &key)
{
    return nestedOrEmpty<R>(object, key, &R::fromJson);
}

namespace detail {
enum class ListMode
{
    Plain,
    Lenient,
    Strict
};

template <typename R, typename Factory>
QList<R> readList(const Json &object, const Key &key, ListMode mode, Factory &&factory)
{
    QList<R> result;
    const Json *value = find(object, key);
    if (!value)
        return result;
    if (!value->is_array()) {
        if (mode == ListMode::Lenient)
            return result;
        fail(key, "is not a list");
    }
    result.reserve(qsizetype(value->size()));
    for (const Json &element : *value) {
        if (!element.is_object()) {
            if (mode == ListMode::Strict)
                fail(key, "holds an element that is not an object");
            continue;
        }
        result.append(factory(element));
    }
    return result;
}
}  // namespace detail

// Each element that is an object, read as the record, in order; other elements are skipped.
// Missing gives an empty list, another type is a read failure.
template <typename R, typename Factory>
QList<R> list(const Json &object, const Key &key, Factory &&factory)
{
    return detail::readList<R>(object, key, detail::ListMode::Plain, factory);
}
template <typename R>
QList<R> list(const Json &object, const Key &key)
{
    return list<R>(object, key, &R::fromJson);
}

// As list, but a value of another type gives an empty list.
template <typename R, typename Factory>
QList<R> lenientList(const Json &object, const Key &key, Factory &&factory)
{
    return detail::readList<R>(object, key, detail::ListMode::Lenient, factory);
}
template <typename R>
QList<R> lenientList(const Json &object, const Key &key)
{
    return lenientList<R>(object, key, &R::fromJson);
}

// As list, but an element that is not an object is a read failure.
template <typename R, typename Factory>
QList<R> strictList(const Json &object, const Key &key, Factory &&factory)
{
    return detail::readList<R>(object, key, detail::ListMode::Strict, factory);
}
template <typename R>
QList<R> strictList(const Json &object, const Key &key)
{
    return strictList<R>(object, key, &R::fromJson);
}

}  // namespace reader

// Text of a JSON string value as a QString (UTF-8).
inline QString toQString(const Json &value)
{
    const auto &s = value.get_ref<const std::string &>();
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// A QString as a JSON string value.
inline Json toJsonText(const QString &text)
{
    return Json(text.toStdString());
}
