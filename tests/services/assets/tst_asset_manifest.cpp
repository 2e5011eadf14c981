/*
 * Feeds hand-written manifest JSON, listed paths and byte counts to the asset distribution code
 * and checks the accepted values or the exact refusal text. Small helpers assemble a manifest from
 * fragments, so that a row spells out only the part it is about; outcome() reduces the parse to
 * one text, while onlyFile() hands back the first parsed entry. Slots ending in _data fill a
 * table, and Qt Test runs the slot of the same name without that ending once per row. The tests
 * share nothing but constants, so rows can be added or moved freely.
 */
#include "services/assets/asset_distribution.h"
#include "services/assets/asset_distribution_p.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// JSON written with single quotes, for readability.
QByteArray q(const char *text)
{
    // The swap covers the whole text, so a fragment cannot hold an apostrophe as content. Double
    // quotes already present pass through unchanged.
    return QByteArray(text).replace('\'', '"');
}

// Exactly 64 lower-case digits. The rows derive wrong digests from it, and the parsed digest is
// compared with it, so both length and case matter.
const QByteArray kDigest = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
// A read failure (a value of the wrong JSON type), which the sync reports as a transport-like
// failure rather than with one of the manifest texts.
const QString kTypeFailure = u"<type failure>"_s;

// The list is inserted as it stands, without q(), so it must already be JSON with double quotes.
// The base address is a valid one, which leaves the list alone to decide the outcome.
QByteArray manifestWithFiles(const QByteArray &files)
{
    return q("{'base_url':'https://cdn.example/v1/','files':") + files + "}";
}

// Takes the members of one file object without the braces.
QByteArray manifestWithFile(const QByteArray &fields)
{
    return manifestWithFiles("[{" + fields + "}]");
}

// The extra members follow the size directly, so they must start with a comma. The size rows below
// replace the exact text "bytes":10; if its spelling changed here, the replacement would match
// nothing and those rows would test a valid file.
QByteArray validFile(const QByteArray &extra = {})
{
    return q("'path':'images/a.png','sha256':'") + kDigest + q("','bytes':10") + extra;
}

// The message of the failure, the empty text when the manifest is accepted.
QString outcome(const QByteArray &json)
{
    // The view borrows the bytes of the argument, which outlives the parse.
    const std::optional<Json> parsed = parseJson(std::string_view(json.constData(), json.size()));
    // Kept apart from the manifest texts, so a slip in a row's own JSON shows up as such rather
    // than as a refusal.
    if (!parsed)
        return u"<not JSON>"_s;
    // Only the two failure types below become a text; another exception leaves this function and
    // is not mistaken for an outcome.
    try {
        AssetManifest::fromJson(*parsed);
        return {};
    } catch (const AssetDistributionException &failure) {
        return failure.message();
    } catch (const ReadFailure &) {
        return kTypeFailure;
    }
}

// For fields that are known to be accepted: the parsed JSON is dereferenced without a check, and a
// refusal leaves as an exception.
AssetManifestFile onlyFile(const QByteArray &fields)
{
    // Held in a variable because the view passed to the parser only points into it.
    const QByteArray json = manifestWithFile(fields);
    return AssetManifest::fromJson(*parseJson(std::string_view(json.constData(), json.size())))
        .files.value(0);
}

}  // namespace

class TestAssetManifest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void validation_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");

        // The texts are compared in full, so a changed wording in the parser has to be changed
        // here too. Accepted manifests expect the empty text.
        const QString base = u"アセットmanifestの基本情報が不正です"_s;
        const QString scheme = u"アセットmanifestのURLが不正です"_s;
        const QString slash = u"アセットmanifestのbase_urlは末尾を/にしてください"_s;
        const QString files = u"アセットmanifestのfilesが不正です"_s;
        const QString file = u"アセットmanifestのファイル情報が不正です"_s;
        const QString size = u"アセットmanifestのサイズが不正です"_s;

        QTest::newRow("valid") << manifestWithFile(validFile()) << QString();
        QTest::newRow("empty list") << manifestWithFiles("[]") << QString();
        QTest::newRow("http base parses (the run refuses it later)")
            << QByteArray(q("{'base_url':'http://cdn.example/','files':[]}")) << QString();
        // The blank after the final slash does not count: the address still passes the check for a
        // slash at the end.
        QTest::newRow("base trimmed")
            << QByteArray(q("{'base_url':'  https://cdn.example/v1/ ','files':[]}")) << QString();
        QTest::newRow("other keys ignored")
            << QByteArray(q("{'base_url':'https://cdn.example/','files':[],'v':2}")) << QString();

        // Missing, null and blank all count as absent and share one text. A null is thus no type
        // failure, unlike the number 5 further down.
        QTest::newRow("base missing") << QByteArray(q("{'files':[]}")) << base;
        QTest::newRow("base null") << QByteArray(q("{'base_url':null,'files':[]}")) << base;
        QTest::newRow("base blank") << QByteArray(q("{'base_url':'  ','files':[]}")) << base;
        // A relative address parses as a URL but names no host.
        QTest::newRow("base without host")
            << QByteArray(q("{'base_url':'/assets/','files':[]}")) << base;
        QTest::newRow("base unparsable")
            << QByteArray(q("{'base_url':'https://[::1/','files':[]}")) << base;
        // Has a host and a final slash, so the scheme is the only thing left to refuse.
        QTest::newRow("base ftp") << QByteArray(q("{'base_url':'ftp://cdn.example/','files':[]}"))
                                  << scheme;
        // Without a path there is no final slash either, so this falls under the same text as /v1.
        QTest::newRow("base without path")
            << QByteArray(q("{'base_url':'https://cdn.example','files':[]}")) << slash;
        QTest::newRow("base path without final slash")
            << QByteArray(q("{'base_url':'https://cdn.example/v1','files':[]}")) << slash;
        QTest::newRow("base not a text")
            << QByteArray(q("{'base_url':5,'files':[]}")) << kTypeFailure;
        // Both members are wrong here; getting the scheme text shows that the base address is
        // judged first.
        QTest::newRow("base checked before files")
            << QByteArray(q("{'base_url':'ftp://cdn.example/','files':7}")) << scheme;

        QTest::newRow("files missing")
            << QByteArray(q("{'base_url':'https://cdn.example/'}")) << files;
        QTest::newRow("files an object") << manifestWithFiles("{}") << files;
        QTest::newRow("element not an object") << manifestWithFiles("[3]") << file;
        QTest::newRow("path missing")
            << manifestWithFile(q("'sha256':'") + kDigest + q("','bytes':1")) << file;
        QTest::newRow("path blank")
            << manifestWithFile(q("'path':'  ','sha256':'") + kDigest + q("'")) << file;
        QTest::newRow("path not a text")
            << manifestWithFile(q("'path':1,'sha256':'") + kDigest + q("'")) << kTypeFailure;
        QTest::newRow("digest missing") << manifestWithFile(q("'path':'a'")) << file;
        // One digit short: 63 of 64.
        QTest::newRow("digest short")
            << manifestWithFile(q("'path':'a','sha256':'") + kDigest.left(63) + q("'")) << file;
        // The g takes the place of the first digit, so the length stays 1 + 63 = 64 and only the
        // character is wrong.
        QTest::newRow("digest not hexadecimal")
            << manifestWithFile(q("'path':'a','sha256':'g") + kDigest.mid(1) + q("'")) << file;
        QTest::newRow("digest in capitals")
            << manifestWithFile(q("'path':'a','sha256':'") + kDigest.toUpper() + q("'"))
            << QString();
        QTest::newRow("digest not a text")
            << manifestWithFile(q("'path':'a','sha256':12")) << kTypeFailure;
        QTest::newRow("negative size")
            << manifestWithFile(validFile().replace("\"bytes\":10", "\"bytes\":-1")) << size;
        // 1e30 lies far above the largest signed 64-bit value, about 9.2e18, so it is refused
        // instead of being converted.
        QTest::newRow("size beyond 64 bits")
            << manifestWithFile(validFile().replace("\"bytes\":10", "\"bytes\":1e30")) << size;
        // Dropping the fraction of -0.5 leaves 0, which is not negative, so this passes where -1
        // fails.
        QTest::newRow("small negative fraction is 0")
            << manifestWithFile(validFile().replace("\"bytes\":10", "\"bytes\":-0.5")) << QString();
        // A number written as text is not converted, even when its digits are valid.
        QTest::newRow("size as text")
            << manifestWithFile(validFile().replace("\"bytes\":10", "\"bytes\":\"10\""))
            << kTypeFailure;
        QTest::newRow("bad path reported before bad size")
            << manifestWithFile(q("'path':'','sha256':'") + kDigest + q("','bytes':-4")) << file;
        // The first element is valid, so the refusal can only come from going on to the second.
        QTest::newRow("second element checked")
            << manifestWithFiles("[{" + validFile() + "},[]]") << file;
    }

    void validation()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QCOMPARE(outcome(json), expected);
    }

    void fileFields_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("required");

        QTest::newRow("plain") << validFile() << u"images/a.png"_s << qint64(10) << false;
        QTest::newRow("required true")
            << validFile(q(",'required':true")) << u"images/a.png"_s << qint64(10) << true;
        // Only the JSON value true makes a file required. Text and numbers read as false without a
        // failure, whereas a wrong type in path, sha256 or bytes is a type failure.
        QTest::newRow("required as text")
            << validFile(q(",'required':'true'")) << u"images/a.png"_s << qint64(10) << false;
        QTest::newRow("required as 1")
            << validFile(q(",'required':1")) << u"images/a.png"_s << qint64(10) << false;
        // 12.9 becomes 12, not 13, and the blanks around the path are dropped.
        QTest::newRow("fraction dropped")
            << QByteArray(q("'path':' sound/x.mp3 ','sha256':'") + kDigest + q("','bytes':12.9"))
            << u"sound/x.mp3"_s << qint64(12) << false;
        // An absent size is accepted and reads as 0.
        QTest::newRow("size absent") << QByteArray(q("'path':'a','sha256':'") + kDigest + q("'"))
                                     << u"a"_s << qint64(0) << false;
    }

    void fileFields()
    {
        QFETCH(QByteArray, fields);
        const AssetManifestFile file = onlyFile(fields);
        QTEST(file.path, "path");
        QTEST(file.bytes, "bytes");
        QTEST(file.required, "required");
        QCOMPARE(file.sha256, QString::fromLatin1(kDigest));
    }

    void digestIsLowerCased()
    {
        // With its two blanks the text has 66 characters, so it passes the length check only if
        // the blanks are dropped first.
        const AssetManifestFile file =
            onlyFile(q("'path':'a','sha256':' ") + kDigest.toUpper() + q(" '"));
        QCOMPARE(file.sha256, QString::fromLatin1(kDigest));
    }

    void safeRelativePath_data()
    {
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("expected");  // empty: refused

        QTest::newRow("plain") << u"images/ui/a.png"_s << u"images/ui/a.png"_s;
        QTest::newRow("backslashes read as slashes")
            << u"images\\ui\\a.png"_s << u"images/ui/a.png"_s;
        QTest::newRow("japanese and blanks") << u"画像/a b.png"_s << u"画像/a b.png"_s;
        // Two dots are refused only when they make up a whole segment, not inside a longer name.
        QTest::newRow("dots inside a name") << u"a..b/c.d"_s << u"a..b/c.d"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("absolute") << u"/etc/passwd"_s << QString();
        // Backslashes count as separators before the checks, so this is refused just like the form
        // with slashes. The parent segment through backslashes below relies on the same order.
        QTest::newRow("absolute through backslash") << u"\\etc\\passwd"_s << QString();
        QTest::newRow("drive") << u"c:/a.png"_s << QString();
        // A colon is refused wherever it stands, not only after a drive letter.
        QTest::newRow("colon") << u"a:b.png"_s << QString();
        // Two slashes in a row, or one at the end, would leave an empty segment.
        QTest::newRow("double slash") << u"a//b.png"_s << QString();
        QTest::newRow("trailing slash") << u"a/b/"_s << QString();
        QTest::newRow("dot segment") << u"a/./b.png"_s << QString();
        QTest::newRow("leading dot segment") << u"./b.png"_s << QString();
        QTest::newRow("parent segment") << u"a/../../b.png"_s << QString();
        QTest::newRow("parent through backslash") << u"a\\..\\..\\b.png"_s << QString();
        // The ending .part is refused in a directory name as well as in the file name.
        QTest::newRow("temporary name") << u"a/b.png.part"_s << QString();
        QTest::newRow("temporary directory name") << u"a.part/b.png"_s << QString();
        QTest::newRow("line break") << u"a/b\n.png"_s << QString();
        QTest::newRow("nul") << u"a/b"_s + QChar(0) + u".png"_s << QString();
        QTest::newRow("delete") << u"a/b\u007f.png"_s << QString();
        QTest::newRow("tab") << u"a\tb.png"_s << QString();
    }

    void safeRelativePath()
    {
        QFETCH(QString, listed);
        QFETCH(QString, expected);
        try {
            // A row that should be refused but is accepted fails at the comparison below, since a
            // joined path is not the empty text.
            const QString path = AssetDistributionInternal::safeRelativeSegments(listed).join(u'/');
            QCOMPARE(path, expected);
        } catch (const AssetDistributionException &failure) {
            // A refusal is right only where the row expects no path; otherwise the message is
            // printed to show why the path was turned down.
            QVERIFY2(expected.isEmpty(), qPrintable(failure.message()));
            QCOMPARE(failure.message(), u"アセットパスが不正です"_s);
        }
    }

    void progress_data()
    {
        QTest::addColumn<qint64>("completed");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<int>("percentage");

        // A total of 0 gives 0 rather than a division by zero, whatever the completed count is.
        QTest::newRow("nothing listed") << qint64(0) << qint64(0) << 0.0 << 0;
        QTest::newRow("bytes but no total") << qint64(5) << qint64(0) << 0.0 << 0;
        QTest::newRow("a third") << qint64(1) << qint64(3) << 1.0 / 3.0 << 33;
        QTest::newRow("half") << qint64(1) << qint64(2) << 0.5 << 50;
        // 1 / 200 is 0.5 percent, which rounds up to 1; the third above is 33.3 percent and rounds
        // down to 33.
        QTest::newRow("half a percent rounds up") << qint64(1) << qint64(200) << 0.005 << 1;
        // 3 / 2 would be 1.5; the fraction stops at 1 and the percentage at 100.
        QTest::newRow("more than listed") << qint64(3) << qint64(2) << 1.0 << 100;
        QTest::newRow("all") << qint64(7) << qint64(7) << 1.0 << 100;
    }

    void progress()
    {
        QFETCH(qint64, completed);
        QFETCH(qint64, total);
        const AssetDistributionProgress progress{completed, total};
        // Qt Test compares doubles with a small tolerance, so a third needs no exact bit pattern.
        QTEST(progress.fraction(), "fraction");
        QTEST(progress.percentage(), "percentage");
    }
};

QTEST_GUILESS_MAIN(TestAssetManifest)
#include "tst_asset_manifest.moc"
