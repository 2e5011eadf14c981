/*
 * Pins down the exact behavior of the JSON field readers and of the parser beneath them. A table
 * maps the name of a read kind to a function that reads key "v" and turns the result into text, so
 * one test can compare results of many types as strings. A data row names a kind, gives an object
 * and states the expected text, with FAIL standing for a thrown ReadFailure. Separate tests cover
 * what the parser itself refuses, its nesting limit and the difference between integers and reals.
 */
#include "features/game/data/json_read.h"

#include <QTest>

#include <cstdlib>
#include <ctime>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A small record for the nested and list kinds: {"n": integer}.
struct Probe
{
    qint64 n = 0;
    // Reading n with the strict integer kind gives the nested tests a simple inner failure:
    // {"n":"x"} or {"n":1.5} throws, while {} gives 0.
    static Probe fromJson(const Json &object) { return Probe{reader::integer(object, "n")}; }
};

// The quotes keep an empty text, shown as '', apart from an absent one, shown as nothing.
QString show(const QString &value)
{
    return u"'"_s + value + u"'"_s;
}
QString show(qint64 value)
{
    return QString::number(value);
}
QString show(double value)
{
    // 17 significant digits are enough to tell any two doubles apart, and the 'g' format drops
    // trailing zeros, so 5.0 shows as 5.
    return QString::number(value, 'g', 17);
}
// Without this overload a bool argument would be ambiguous between the integer and the real one.
QString show(bool value)
{
    return value ? u"true"_s : u"false"_s;
}
QString show(const QDateTime &value)
{
    // Times that are not in UTC get a suffix, so a row also checks whether the offset was applied
    // or the time was left local.
    return value.toString(Qt::ISODateWithMs) + (value.timeSpec() == Qt::UTC ? u""_s : u" local"_s);
}
QString show(const QStringList &value)
{
    return u"["_s + value.join(u',') + u"]"_s;
}
QString show(const QMap<QString, qint64> &value)
{
    QStringList parts;
    // QMap iterates in key order, so the text does not depend on the order in the JSON.
    for (auto it = value.begin(); it != value.end(); ++it)
        parts.append(it.key() + u"="_s + QString::number(it.value()));
    return u"{"_s + parts.join(u',') + u"}"_s;
}
QString show(const Probe &value)
{
    return u"n"_s + QString::number(value.n);
}
QString show(const QList<Probe> &value)
{
    QStringList parts;
    for (const Probe &p : value)
        parts.append(show(p));
    return u"["_s + parts.join(u',') + u"]"_s;
}
// Shows an optional through the overload for its contents. Overloads for built-in types such as
// qint64 must stay above this template, because a later declaration would not be found for them.
template <typename T>
QString show(const std::optional<T> &value)
{
    return value ? show(*value) : u"nothing"_s;
}

// Every read kind, applied to the key "v", its result shown as text ("FAIL" for a read
// failure).
const QMap<QString, std::function<QString(const Json &)>> &kinds()
{
    // Built once, on the first call. The fallbacks passed here ("D", -1, true) differ from what a
    // type would give by default, so a row shows that the fallback itself was used.
    static const QMap<QString, std::function<QString(const Json &)>> table = {
        {u"requiredText"_s, [](const Json &o) { return show(reader::requiredText(o, "v")); }},
        {u"text"_s, [](const Json &o) { return show(reader::text(o, "v", u"D"_s)); }},
        {u"optionalText"_s, [](const Json &o) { return show(reader::optionalText(o, "v")); }},
        {u"lenientText"_s, [](const Json &o) { return show(reader::lenientText(o, "v", u"D"_s)); }},
        {u"integer"_s, [](const Json &o) { return show(reader::integer(o, "v", -1)); }},
        {u"numberAsInteger"_s,
         [](const Json &o) { return show(reader::numberAsInteger(o, "v", -1)); }},
        {u"lenientInteger"_s,
         [](const Json &o) { return show(reader::lenientInteger(o, "v", -1)); }},
        {u"numberAsReal"_s, [](const Json &o) { return show(reader::numberAsReal(o, "v", -1)); }},
        {u"flag"_s, [](const Json &o) { return show(reader::flag(o, "v", true)); }},
        {u"lenientFlag"_s, [](const Json &o) { return show(reader::lenientFlag(o, "v", true)); }},
        {u"trueTest"_s, [](const Json &o) { return show(reader::trueTest(o, "v")); }},
        {u"requiredTime"_s, [](const Json &o) { return show(reader::requiredTime(o, "v")); }},
        {u"optionalTime"_s, [](const Json &o) { return show(reader::optionalTime(o, "v")); }},
        {u"timeOrEpoch"_s, [](const Json &o) { return show(reader::timeOrEpoch(o, "v")); }},
        {u"lenientTimeOrEpoch"_s,
         [](const Json &o) { return show(reader::lenientTimeOrEpoch(o, "v")); }},
        {u"lenientObject"_s,
         [](const Json &o) {
             // The result is a pointer that is null when there is no object, so it is tested
             // before it is dumped.
             const Json *value = reader::lenientObject(o, "v");
             return value ? QString::fromStdString(value->dump()) : u"nothing"_s;
         }},
        {u"nested"_s, [](const Json &o) { return show(reader::nested<Probe>(o, "v")); }},
        {u"guardedNested"_s,
         [](const Json &o) { return show(reader::guardedNested<Probe>(o, "v")); }},
        {u"nestedOrEmpty"_s,
         [](const Json &o) { return show(reader::nestedOrEmpty<Probe>(o, "v")); }},
        {u"requiredNested"_s,
         [](const Json &o) { return show(reader::requiredNested<Probe>(o, "v")); }},
        {u"list"_s, [](const Json &o) { return show(reader::list<Probe>(o, "v")); }},
        {u"lenientList"_s, [](const Json &o) { return show(reader::lenientList<Probe>(o, "v")); }},
        {u"strictList"_s, [](const Json &o) { return show(reader::strictList<Probe>(o, "v")); }},
        {u"textList"_s, [](const Json &o) { return show(reader::textList(o, "v")); }},
        {u"integerMap"_s, [](const Json &o) { return show(reader::integerMap(o, "v")); }},
        {u"fallbackText"_s,
         [](const Json &o) {
             // Keys are tried in order. A missing or null "v" leads on to "w", but a "v" of the
             // wrong type fails at once and "w" does not rescue it.
             return show(reader::text(o, {"v", "w"}, u"D"_s));
         }},
    };
    return table;
}

}  // namespace

class TestJsonRead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Times without an offset are local: pin the zone so the table means the same
        // everywhere.
        qputenv("TZ", "Asia/Tokyo");
        // Makes the C library take up the changed TZ value. Qt Test runs initTestCase before the
        // other tests, so the zone is set before any time is read.
        tzset();
    }

    void readKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("expected");
        const QString fail = u"FAIL"_s;
        // Adds one row. The object is decoded as UTF-8 because some literals hold Japanese text.
        auto row = [](const char *name, const QString &kind, const char *object,
                      const QString &expected) {
            QTest::newRow(name) << kind << QString::fromUtf8(object) << expected;
        };

        // A required text has no fallback: missing, null and wrong type all fail.
        row("requiredText present", u"requiredText"_s, R"({"v":"a"})", u"'a'"_s);
        row("requiredText missing", u"requiredText"_s, R"({})", fail);
        row("requiredText null", u"requiredText"_s, R"({"v":null})", fail);
        row("requiredText number", u"requiredText"_s, R"({"v":7})", fail);
        row("text present", u"text"_s, R"({"v":"日本"})", u"'日本'"_s);
        // Missing and null count as the same and give the fallback, while a value of the wrong
        // type is an error.
        row("text missing", u"text"_s, R"({})", u"'D'"_s);
        row("text null", u"text"_s, R"({"v":null})", u"'D'"_s);
        row("text number", u"text"_s, R"({"v":7})", fail);
        row("optionalText missing", u"optionalText"_s, R"({})", u"nothing"_s);
        row("optionalText empty", u"optionalText"_s, R"({"v":""})", u"''"_s);
        row("optionalText list", u"optionalText"_s, R"({"v":[]})", fail);
        // The lenient kind also gives the fallback for a wrong type and does not convert 7 to "7".
        row("lenientText number", u"lenientText"_s, R"({"v":7})", u"'D'"_s);
        row("lenientText null", u"lenientText"_s, R"({"v":null})", u"'D'"_s);
        row("fallback first", u"fallbackText"_s, R"({"v":"a","w":"b"})", u"'a'"_s);
        row("fallback second", u"fallbackText"_s, R"({"w":"b"})", u"'b'"_s);
        row("fallback after null", u"fallbackText"_s, R"({"v":null,"w":"b"})", u"'b'"_s);
        row("fallback wrong first", u"fallbackText"_s, R"({"v":1,"w":"b"})", fail);
        row("fallback both missing", u"fallbackText"_s, R"({})", u"'D'"_s);

        row("integer 5", u"integer"_s, R"({"v":5})", u"5"_s);
        // The strict integer goes by how the number is written: 5 passes, but 5.0 and 5e0 are
        // reals and fail despite their whole value.
        row("integer 5.0", u"integer"_s, R"({"v":5.0})", fail);
        row("integer 5e0", u"integer"_s, R"({"v":5e0})", fail);
        row("integer negative", u"integer"_s, R"({"v":-12})", u"-12"_s);
        row("integer missing", u"integer"_s, R"({})", u"-1"_s);
        row("integer text", u"integer"_s, R"({"v":"5"})", fail);
        // Both ends of the qint64 range must come through exactly; a detour through double would
        // round the maximum.
        row("integer max", u"integer"_s, R"({"v":9223372036854775807})", u"9223372036854775807"_s);
        row("integer min", u"integer"_s, R"({"v":-9223372036854775808})",
            u"-9223372036854775808"_s);
        // One above the maximum must fail and not wrap round to a negative number.
        row("integer 2^63", u"integer"_s, R"({"v":9223372036854775808})", fail);
        row("integer 2^64", u"integer"_s, R"({"v":18446744073709551616})", fail);
        row("numberAsInteger 5.0", u"numberAsInteger"_s, R"({"v":5.0})", u"5"_s);
        // Truncation goes towards zero: 2.9 gives 2 and -2.9 gives -2, where rounding down would
        // give -3.
        row("numberAsInteger 2.9", u"numberAsInteger"_s, R"({"v":2.9})", u"2"_s);
        row("numberAsInteger -2.9", u"numberAsInteger"_s, R"({"v":-2.9})", u"-2"_s);
        row("numberAsInteger flag", u"numberAsInteger"_s, R"({"v":true})", fail);
        // 1e19 lies above the qint64 maximum of about 9.22e18. Converting such a double is
        // undefined in C++, so the range has to be checked before the cast.
        row("numberAsInteger 1e19", u"numberAsInteger"_s, R"({"v":1e19})", fail);
        row("numberAsInteger -1e300", u"numberAsInteger"_s, R"({"v":-1e300})", fail);
        row("numberAsInteger 2^63 literal", u"numberAsInteger"_s, R"({"v":9223372036854775808})",
            fail);
        // -2^63 is the lowest qint64 and exact as a double, so the lower bound belongs to the
        // allowed range.
        row("numberAsInteger -2^63 real", u"numberAsInteger"_s, R"({"v":-9223372036854775808.0})",
            u"-9223372036854775808"_s);
        row("lenientInteger 5.7", u"lenientInteger"_s, R"({"v":5.7})", u"5"_s);
        row("lenientInteger text", u"lenientInteger"_s, R"({"v":"5"})", u"-1"_s);
        // The lenient kind treats a number out of range like a wrong type: it gives the fallback,
        // not the nearest limit.
        row("lenientInteger 1e19", u"lenientInteger"_s, R"({"v":1e19})", u"-1"_s);
        row("lenientInteger 2^64 literal", u"lenientInteger"_s, R"({"v":18446744073709551616})",
            u"-1"_s);
        // An integer literal is accepted where a real is wanted; text still fails.
        row("numberAsReal 5", u"numberAsReal"_s, R"({"v":5})", u"5"_s);
        row("numberAsReal 0.25", u"numberAsReal"_s, R"({"v":0.25})", u"0.25"_s);
        row("numberAsReal text", u"numberAsReal"_s, R"({"v":"1"})", fail);

        // The stored value is the opposite of the fallback true, which shows that the value was
        // read.
        row("flag true", u"flag"_s, R"({"v":false})", u"false"_s);
        row("flag missing", u"flag"_s, R"({})", u"true"_s);
        row("flag number", u"flag"_s, R"({"v":1})", fail);
        row("lenientFlag number", u"lenientFlag"_s, R"({"v":0})", u"true"_s);
        // Needs no fallback: the JSON value true gives true, while 1 and "true" count as false
        // without failing.
        row("trueTest true", u"trueTest"_s, R"({"v":true})", u"true"_s);
        row("trueTest 1", u"trueTest"_s, R"({"v":1})", u"false"_s);
        row("trueTest text", u"trueTest"_s, R"({"v":"true"})", u"false"_s);

        row("requiredTime Z", u"requiredTime"_s, R"({"v":"2025-01-02T03:04:05Z"})",
            u"2025-01-02T03:04:05.000Z"_s);
        // The offset is taken off: 12:04:05 at +09:00 is 03:04:05 in UTC.
        row("requiredTime offset", u"requiredTime"_s, R"({"v":"2025-01-02T12:04:05+09:00"})",
            u"2025-01-02T03:04:05.000Z"_s);
        row("requiredTime fraction", u"requiredTime"_s, R"({"v":"2025-01-02T03:04:05.250Z"})",
            u"2025-01-02T03:04:05.250Z"_s);
        // Text without an offset is not taken as UTC; it keeps its clock time and stays local.
        row("requiredTime local", u"requiredTime"_s, R"({"v":"2025-01-02T03:04:05"})",
            u"2025-01-02T03:04:05.000 local"_s);
        row("requiredTime word", u"requiredTime"_s, R"({"v":"yesterday"})", fail);
        row("requiredTime missing", u"requiredTime"_s, R"({})", fail);
        row("requiredTime number", u"requiredTime"_s, R"({"v":1})", fail);
        // Text that is no time gives nothing here, while a number is a wrong type and still fails.
        row("optionalTime word", u"optionalTime"_s, R"({"v":"soon"})", u"nothing"_s);
        row("optionalTime number", u"optionalTime"_s, R"({"v":1})", fail);
        // The same split as for optionalTime, with the start of 1970 in UTC in place of nothing;
        // the lenient form below accepts the number as well.
        row("timeOrEpoch word", u"timeOrEpoch"_s, R"({"v":"soon"})", u"1970-01-01T00:00:00.000Z"_s);
        row("timeOrEpoch missing", u"timeOrEpoch"_s, R"({})", u"1970-01-01T00:00:00.000Z"_s);
        row("timeOrEpoch number", u"timeOrEpoch"_s, R"({"v":1})", fail);
        row("lenientTimeOrEpoch number", u"lenientTimeOrEpoch"_s, R"({"v":1})",
            u"1970-01-01T00:00:00.000Z"_s);

        row("lenientObject present", u"lenientObject"_s, R"({"v":{"n":3}})", uR"({"n":3})"_s);
        row("lenientObject missing", u"lenientObject"_s, R"({"v":null})", u"nothing"_s);
        // A list is not searched for an object inside it; it counts as absent.
        row("lenientObject list", u"lenientObject"_s, R"({"v":[{"n":3}]})", u"nothing"_s);
        row("nested present", u"nested"_s, R"({"v":{"n":3}})", u"n3"_s);
        // nested forgives a value that is no object, but an object that is there must be readable,
        // as the next row shows.
        row("nested text", u"nested"_s, R"({"v":"x"})", u"nothing"_s);
        row("nested inner failure", u"nested"_s, R"({"v":{"n":"x"}})", fail);
        // guardedNested swallows the inner failure too, so a broken object looks the same as a
        // missing one.
        row("guardedNested inner failure", u"guardedNested"_s, R"({"v":{"n":"x"}})", u"nothing"_s);
        // A missing value is read as an empty object, so Probe supplies its own default, n0. A
        // text is still refused.
        row("nestedOrEmpty missing", u"nestedOrEmpty"_s, R"({})", u"n0"_s);
        row("nestedOrEmpty text", u"nestedOrEmpty"_s, R"({"v":"x"})", fail);
        row("requiredNested present", u"requiredNested"_s, R"({"v":{"n":3}})", u"n3"_s);
        row("requiredNested missing", u"requiredNested"_s, R"({"v":null})", fail);
        row("requiredNested text", u"requiredNested"_s, R"({"v":"x"})", fail);
        // Entries that are no objects are dropped and the rest keep their order, so the result can
        // be shorter than the JSON list.
        row("list skips non-objects", u"list"_s, R"({"v":[{"n":1},"x",3,{"n":2}]})", u"[n1,n2]"_s);
        row("list not a list", u"list"_s, R"({"v":{}})", fail);
        // Skipping covers entries of another type only: an object that cannot be read fails the
        // whole list.
        row("list element failure", u"list"_s, R"({"v":[{"n":1.5}]})", fail);
        row("lenientList not a list", u"lenientList"_s, R"({"v":"x"})", u"[]"_s);
        // Unlike list, one entry that is no object fails everything, so a result has as many
        // elements as the JSON list.
        row("strictList non-object", u"strictList"_s, R"({"v":[{"n":1},"x",{"n":2}]})", fail);
        row("strictList objects", u"strictList"_s, R"({"v":[{"n":1},{"n":2}]})", u"[n1,n2]"_s);
        row("textList mixed", u"textList"_s, R"({"v":["a",3,null,"b"]})", u"[a,b]"_s);
        row("textList object", u"textList"_s, R"({"v":{}})", fail);
        // Map values follow the truncating read, 2.7 to 2, and null counts as 0 with its key kept.
        row("integerMap", u"integerMap"_s, R"({"v":{"a":1,"b":2.7,"c":null}})", u"{a=1,b=2,c=0}"_s);
        row("integerMap text value", u"integerMap"_s, R"({"v":{"a":"1"}})", fail);
        row("integerMap list", u"integerMap"_s, R"({"v":[]})", fail);
    }

    void readKinds()
    {
        QFETCH(QString, kind);
        QFETCH(QString, object);
        QFETCH(QString, expected);
        const auto parsed = parseJson(object.toStdString());
        QVERIFY(parsed);
        QString actual;
        try {
            // The kind in a row must match a table key exactly. For an unknown name value()
            // returns an empty function, and calling that throws std::bad_function_call.
            actual = kinds().value(kind)(*parsed);
        } catch (const ReadFailure &) {
            actual = u"FAIL"_s;
        }
        QCOMPARE(actual, expected);
    }

    void parseJsonRejectsBrokenText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated") << QByteArray(R"({"a":)");
        // The bytes FF and FE cannot occur in UTF-8, so the text is refused even though its quotes
        // are balanced.
        QTest::newRow("invalid UTF-8") << QByteArray("\"\xff\xfe\"");
        QTest::newRow("NaN") << QByteArray(R"({"a":NaN})");
        // One value whole, whatever byte follows it.
        QTest::newRow("number, NUL, more") << QByteArray("123\0{\"a\":1}", 12);
        // The size 4 counts the NUL. Without a size, QByteArray would stop at the NUL and leave
        // 123, which is valid.
        QTest::newRow("number, NUL") << QByteArray("123\0", 4);
        QTest::newRow("object, NUL, more") << QByteArray("{}\0garbage", 10);
        QTest::newRow("NUL inside a string") << QByteArray("\"a\0b\"", 5);
        QTest::newRow("NUL alone") << QByteArray("\0", 1);
        QTest::newRow("number, text") << QByteArray("123 x");
        // A complete first value is not enough: anything but white space after it makes the text
        // invalid.
        QTest::newRow("two values") << QByteArray("{} {}");
    }

    void parseJsonRejectsBrokenText()
    {
        QFETCH(QByteArray, text);
        // The view is built from pointer and size, so that bytes after a NUL reach the parser.
        QVERIFY(!parseJson(std::string_view(text.constData(), std::size_t(text.size()))));
    }

    void parseJsonTakesWhiteSpaceAroundTheValue()
    {
        // Space, tab, carriage return and line feed are the four white space characters of JSON,
        // and they are allowed on both sides.
        const auto parsed = parseJson(" \t\r\n123 \n");
        QVERIFY(parsed);
        QCOMPARE(parsed->get<int>(), 123);
    }

    void parseJsonLimitsNesting()
    {
        // Builds balanced brackets: depth 2 gives [[]]. The texts are well-formed, so a refusal
        // comes from the depth.
        const auto nested = [](int depth, char open, char close) {
            return std::string(std::size_t(depth), open) + std::string(std::size_t(depth), close);
        };
        // 512 levels are the deepest accepted, 513 the first refused.
        QVERIFY(parseJson(nested(512, '[', ']')));
        QVERIFY(!parseJson(nested(513, '[', ']')));
        // Objects and lists share one count: the outer object plus 512 lists makes 513.
        QVERIFY(!parseJson(R"({"a":)" + nested(512, '[', ']') + "}"));
        // Brackets inside texts, escaped quotes included, do not nest.
        const std::string escapes = "[\"\\\"\\\\\", \"";  // ["\"\\", "
        // The 600 brackets exceed the limit but lie inside a text. A scan that misread the escaped
        // quote or backslash before them would lose track of where texts end and count them.
        QVERIFY(parseJson(escapes + std::string(600, '[') + "\"]"));
    }

    void parseKeepsIntegerAndRealApart()
    {
        // "b" is written before "a" so that a parser that sorts its keys would be noticed in the
        // dump.
        const auto parsed = parseJson(R"({"b":5,"a":5.0})");
        QVERIFY(parsed);
        // The strict readers rely on this difference: if 5.0 were stored as an integer, the
        // integer kind could not refuse it.
        QVERIFY(parsed->at("b").is_number_integer());
        QVERIFY(parsed->at("a").is_number_float());
        // Key order is kept as written.
        QCOMPARE(parsed->dump(), std::string(R"({"b":5,"a":5.0})"));
    }
};

QTEST_GUILESS_MAIN(TestJsonRead)
#include "tst_json_read.moc"
