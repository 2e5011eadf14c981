// The asset cache against a loopback HTTPS server whose certificate is signed by an authority
// made for this test run.

#include "services/assets/asset_distribution.h"
#include "services/assets/asset_distribution_p.h"
#include "services/assets/sha256.h"
#include "support/fake_rest_server.h"
#include "support/future_outcome.h"
#include "support/test_certificates.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One file of a test's manifest. publish() serves the content and manifestFor() lists its size and
// SHA-256 digest, so the two agree by default and a fresh entry downloads without error.
struct ServedFile
{
    QString path;
    QByteArray content;
    // manifestFor() writes the "required" key only when this is true, so an optional file is one
    // whose entry has no such key.
    bool required = true;
    // What the manifest lists; the served content's own size and digest when not given.
    std::optional<qint64> listedBytes = {};
    std::optional<QByteArray> listedDigest = {};
};

// What one run of sync() reported. The path and progress lists hold the callbacks' values in call
// order, which lets tests check the order of downloads as well as their number.
struct Outcome
{
    QString failure;  // empty on success
    QStringList changed;
    QList<AssetDistributionProgress> progress;
};

// Bodies of equal size but different letters, such as 'a' and 'z' at 3000 bytes, pass a size check
// and differ only in their digest. Many tests here rest on that.
QByteArray filled(char c, int size)
{
    return QByteArray(size, c);
}

// Creates missing parent folders and replaces earlier content. The file closes when the helper
// returns, so the bytes are on disk before the next sync. A failed QVERIFY leaves only this
// helper, not the test that called it.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// The marker text tells a missing file from an empty one, and a failed comparison then shows which
// it was.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Opens without Truncate, so the content stays. Call it after the last write to the file, because
// writing sets the modification time to now again.
void setModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

}  // namespace

// Each test scripts answers on a new server, usually through publish(), then calls runSync() and
// checks the outcome, the cache folder and the recorded requests. Tests share the data folder, the
// XDG_DATA_HOME variable, the transfer timeout and the manager's static state, which init()
// resets. A test that wants a bad download calls serve() or stall() after publish(), so that the
// manifest still describes the good content.
class TestAssetDistribution : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::optional<TestCertificates> m_certificates;
    // Replaced by init() for each test, so request counts and scripted answers start from nothing.
    FakeRestServer *m_server = nullptr;
    // The exact bytes last published. The stored digest is compared with the digest of these
    // bytes, so publish through publishManifest(), or this expectation goes stale.
    QByteArray m_manifestBody;

    QString dataHome() const { return m_dir.path() + u"/data"_s; }
    QString root() const { return dataHome() + u"/veradune/assets"_s; }
    // Lies beside the asset folder, not inside it, so it is not among the unlisted files that a
    // run removes from there.
    QString digestFile() const { return dataHome() + u"/veradune/.asset-manifest-sha256"_s; }
    QString cached(const QString &path) const { return root() + u'/' + path; }
    // setPath() takes decoded text by default, so pass plain paths here; a "%" would itself be
    // encoded.
    QUrl url(const QString &path) const
    {
        QUrl address = m_server->url();
        address.setPath(path);
        return address;
    }
    QUrl manifestUrl() const { return url(u"/manifest.json"_s); }

    void serve(const QString &path, const QByteArray &body, int status = 200)
    {
        ScriptedAnswer answer;
        answer.status = status;
        answer.body = body;
        m_server->script("GET", path.toUtf8(), answer);
    }

    // Headers and half of the body, then silence.
    void stall(const QString &path, const QByteArray &body)
    {
        ScriptedAnswer answer;
        // Announces the whole size while only half is sent: for 4000 bytes the client gets 2000
        // and keeps waiting. With the connection held open, the transfer timeout is what ends the
        // run.
        answer.headers = {{"Content-Length", QByteArray::number(body.size())}};
        answer.body = body.left(body.size() / 2);
        answer.keepOpen = true;
        m_server->script("GET", path.toUtf8(), answer);
    }

    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const RecordedRequest &request : m_server->requests())
            paths.append(QString::fromUtf8(request.path()));
        return paths;
    }

    static QString served(const QString &encodedPath) { return u"/files/"_s + encodedPath; }

    // The base address holds the current server's address, so a manifest fits only the server of
    // the test that built it. It ends in "/", and the listed paths are appended to it.
    QByteArray manifestFor(const QList<ServedFile> &files) const
    {
        Json list = Json::array();
        for (const ServedFile &file : files) {
            Json entry = Json::object();
            entry["path"] = file.path.toStdString();
            entry["sha256"] =
                file.listedDigest.value_or(Sha256::hexDigest(file.content)).toStdString();
            entry["bytes"] = file.listedBytes.value_or(file.content.size());
            if (file.required)
                entry["required"] = true;
            list.push_back(entry);
        }
        Json manifest = Json::object();
        manifest["base_url"] = url(u"/files/"_s).toString().toStdString();
        manifest["files"] = list;
        return QByteArray::fromStdString(manifest.dump());
    }

    void publishManifest(const QByteArray &body)
    {
        m_manifestBody = body;
        m_server->script("GET", "/manifest.json", ScriptedAnswer::json(200, body));
    }

    // Serves the files under /files/ and lists them in the manifest.
    void publish(const QList<ServedFile> &files)
    {
        for (const ServedFile &file : files) {
            // Only backslashes are changed here. Names with spaces, "#", "?" or non-ASCII letters
            // need percent-encoding, so their test scripts the encoded addresses by hand.
            QString encoded = file.path;
            encoded.replace(u'\\', u'/');
            serve(served(encoded), file.content);
        }
        publishManifest(manifestFor(files));
    }

    // Waits up to 20 seconds for the run. One that does not finish yields "<still running>", which
    // matches no expected text, so the test fails with a readable message instead of hanging.
    Outcome runSync(const QUrl &url)
    {
        Outcome outcome;
        QFuture<void> future = AssetDistributionManager::sync(
            url, [&outcome](const QString &path) { outcome.changed.append(path); },
            [&outcome](const AssetDistributionProgress &progress) {
                outcome.progress.append(progress);
            });
        if (!settle(future, std::chrono::seconds(20))) {
            outcome.failure = u"<still running>"_s;
            return outcome;
        }
        outcome.failure = failureOf<AssetDistributionException>(future);
        return outcome;
    }

    Outcome runSync() { return runSync(manifestUrl()); }

    // Counts downloads without the manifest request. Comparing the count before and after a run
    // shows whether any file was fetched again.
    int fileRequests() const
    {
        int count = 0;
        for (const QString &path : requestedPaths())
            count += path.startsWith(u"/files/"_s) ? 1 : 0;
        return count;
    }

    // Goes through the manager instead of deleting files, because the manager also answers
    // localPathFor() and has to forget the paths of the previous test.
    void clearCache()
    {
        QFuture<void> future = AssetDistributionManager::clearLocalAssets();
        QVERIFY(settle(future));
        QCOMPARE(failureOf<AssetDistributionException>(future), QString());
    }

    // Tests depend on the order and sizes: the entry at index 1 is the optional one, the third is
    // listed with its "assets/" prefix, and the sizes add up to 6500 bytes.
    const QList<ServedFile> m_standardSet = {
        {u"images/ui/a.png"_s, filled('a', 3000)},
        {u"sound/b.mp3"_s, filled('b', 2000), false},
        {u"assets/images/c.png"_s, filled('c', 1000)},
        {u"deep/x/y/d.bin"_s, filled('d', 500)},
    };

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QString error;
        m_certificates = TestCertificates::make(&error);
        QVERIFY2(m_certificates, qPrintable(error));
        // The cache's network trusts the test authority, and nothing else, through the
        // default configuration of this process.
        QSslConfiguration client = QSslConfiguration::defaultConfiguration();
        // Replaces the whole list of authorities instead of adding to it. This has to be in place
        // before the first connection, or the handshake with the test server fails.
        client.setCaCertificates({m_certificates->authority});
        QSslConfiguration::setDefaultConfiguration(client);
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
    }

    // Runs before each test function and each data row. The order matters: the data folder is set
    // first, because clearing works on the folder it names, and the cache is cleared before the
    // folder is removed.
    void init()
    {
        // failures() shortens the timeout to 300 ms for its stalling rows; without this reset
        // later tests would run with it too.
        AssetDistributionInternal::setTransferTimeout(AssetDistributionInternal::kTransferTimeout);
        // Set again although initTestCase() did so, because cacheRootMustBeAbsolute() leaves a
        // relative path behind.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
        clearCache();
        QDir(dataHome()).removeRecursively();
        delete m_server;
        m_server = new FakeRestServer(this);
        // Like a real server, it would speak HTTP/2 with a client that offers it.
        QSslConfiguration tls = m_certificates->serverConfiguration();
        tls.setAllowedNextProtocols(
            {QSslConfiguration::ALPNProtocolHTTP2, QSslConfiguration::NextProtocolHttp1_1});
        QVERIFY(m_server->listen(tls));
    }

    // The downloads speak HTTP/1.1, also to a server that offers HTTP/2.
    void downloadsSpeakHttp11()
    {
        publish(m_standardSet);
        QCOMPARE(runSync().failure, QString());
        // One manifest request and one for each of the four files, five in all. A repeated request
        // would break the count.
        QCOMPARE(m_server->requests().size(), 1 + m_standardSet.size());
        for (const RecordedRequest &request : m_server->requests())
            QCOMPARE(request.version, QByteArray("HTTP/1.1"));
    }

    // Starts from a cache with one file of each kind: valid, damaged, unlisted, left over and
    // missing. One run has to keep, replace, remove or fetch each accordingly.
    void firstRunBringsTheCacheIntoLine()
    {
        publish(m_standardSet);
        writeFile(cached(u"images/ui/a.png"_s), filled('a', 3000));       // valid
        writeFile(cached(u"sound/b.mp3"_s), filled('x', 2000));           // damaged, same size
        writeFile(cached(u"old/dir/stale.png"_s), "stale");               // no longer listed
        writeFile(cached(u"images/ui/a.png.part"_s), "interrupted run");  // left over
        QVERIFY(QDir().mkpath(cached(u"empty/nested"_s)));

        const Outcome outcome = runSync();
        QCOMPARE(outcome.failure, QString());
        // In manifest order, without a.png: its digest already matched, so it was neither fetched
        // nor reported. That leaves three downloads for four listed files.
        QCOMPARE(outcome.changed,
                 (QStringList{u"sound/b.mp3"_s, u"assets/images/c.png"_s, u"deep/x/y/d.bin"_s}));
        QCOMPARE(fileRequests(), 3);

        for (const ServedFile &file : m_standardSet)
            QCOMPARE(readFile(cached(file.path)), file.content);
        QVERIFY(!QFileInfo::exists(cached(u"old"_s)));
        QVERIFY(!QFileInfo::exists(cached(u"images/ui/a.png.part"_s)));
        QVERIFY(!QFileInfo::exists(cached(u"empty"_s)));
        // The sweep removes folders that are empty or become so, such as "old" once stale.png is
        // gone, but stops at the cache root.
        QVERIFY(QFileInfo(root()).isDir());
        QCOMPARE(readFile(digestFile()), Sha256::hexDigest(m_manifestBody));

        // Listed without "assets/": found with and without it; listed with it: only with it.
        const auto local = [](const QString &path) {
            return AssetDistributionManager::localPathFor(path).value_or(u"<none>"_s);
        };
        QCOMPARE(local(u"assets/images/ui/a.png"_s), cached(u"images/ui/a.png"_s));
        QCOMPARE(local(u"images/ui/a.png"_s), cached(u"images/ui/a.png"_s));
        QCOMPARE(local(u"assets/sound/b.mp3"_s), cached(u"sound/b.mp3"_s));
        QCOMPARE(local(u"sound/b.mp3"_s), cached(u"sound/b.mp3"_s));
        QCOMPARE(local(u"assets/images/c.png"_s), cached(u"assets/images/c.png"_s));
        QCOMPARE(local(u"images/c.png"_s), u"<none>"_s);

        // The first report comes just before the first download, with the valid bytes met so
        // far; the last one covers everything.
        const qint64 total = 6500;
        QVERIFY(!outcome.progress.isEmpty());
        QCOMPARE(outcome.progress.first().completedBytes, qint64(3000));
        QCOMPARE(outcome.progress.last().completedBytes, total);
        qint64 previous = 0;
        for (const AssetDistributionProgress &progress : outcome.progress) {
            QCOMPARE(progress.totalBytes, total);
            QVERIFY(progress.completedBytes >= previous);
            previous = progress.completedBytes;
        }
    }

    void unchangedManifestIsCheckedBySizeOnly()
    {
        publish(m_standardSet);
        QCOMPARE(runSync().failure, QString());
        // Same size, other bytes: only a digest could tell.
        writeFile(cached(u"images/ui/a.png"_s), filled('z', 3000));
        const QDateTime verified = QDateTime::currentDateTime().addDays(-1);
        setModified(digestFile(), verified);
        const int before = fileRequests();

        const Outcome outcome = runSync();
        QCOMPARE(outcome.failure, QString());
        QCOMPARE(fileRequests(), before);
        QVERIFY(outcome.progress.isEmpty());
        QVERIFY(outcome.changed.isEmpty());
        QCOMPARE(readFile(cached(u"images/ui/a.png"_s)), filled('z', 3000));
        // A run that checks sizes only must not renew the date. If it did, frequent runs would
        // keep the verification young and the digests would never be checked again.
        QCOMPARE(QFileInfo(digestFile()).lastModified(), verified);
    }

    void digestsAreCheckedAgain_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("verified 30 days ago") << u"old"_s;
        QTest::newRow("verification dated in the future") << u"future"_s;
        QTest::newRow("stored digest malformed") << u"malformed"_s;
        QTest::newRow("manifest changed") << u"changed"_s;
    }

    // The damaged a.png keeps its listed size, so it is repaired only if the run computes digests.
    // Each row spoils one condition for skipping that work and leaves the others intact.
    void digestsAreCheckedAgain()
    {
        QFETCH(QString, situation);
        publish(m_standardSet);
        QCOMPARE(runSync().failure, QString());
        writeFile(cached(u"images/ui/a.png"_s), filled('z', 3000));
        // One day old is recent enough to skip the digests, as the test above shows. The malformed
        // and changed rows keep this date, so age cannot be what triggers their check.
        QDateTime stamp = QDateTime::currentDateTime().addDays(-1);
        if (situation == u"old"_s) {
            // A minute more than 30 days, so the stamp lies clearly beyond the limit and not on
            // it.
            stamp = QDateTime::currentDateTime().addDays(-30).addSecs(-60);
        } else if (situation == u"future"_s) {
            stamp = QDateTime::currentDateTime().addDays(1);
        } else if (situation == u"malformed"_s) {
            // The right digest, but in upper case and with white space around it. It must count as
            // no match, not be tidied up and accepted.
            writeFile(digestFile(), "  " + Sha256::hexDigest(m_manifestBody).toUpper() + "\n");
        } else {
            QList<ServedFile> files = m_standardSet;
            files.append({u"extra.bin"_s, "extra"});
            publish(files);
        }
        setModified(digestFile(), stamp);

        const Outcome outcome = runSync();
        QCOMPARE(outcome.failure, QString());
        QVERIFY(outcome.changed.contains(u"images/ui/a.png"_s));
        QCOMPARE(readFile(cached(u"images/ui/a.png"_s)), filled('a', 3000));
        QCOMPARE(readFile(digestFile()), Sha256::hexDigest(m_manifestBody));
        // The future row is exempt, since its renewed date is now and so earlier than the stamp of
        // tomorrow. The next check covers it: the date may no longer lie ahead.
        QVERIFY(QFileInfo(digestFile()).lastModified() > stamp || situation == u"future"_s);
        QVERIFY(QFileInfo(digestFile()).lastModified() <= QDateTime::currentDateTime());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("expected");  // "…" at the end: a prefix

        QTest::newRow("manifest 404")
            << u"manifest404"_s << u"アセットmanifestを取得できませんでした（404）"_s;
        QTest::newRow("manifest not JSON") << u"notJson"_s << u"アセットmanifestの形式が不正です"_s;
        QTest::newRow("manifest an array") << u"array"_s << u"アセットmanifestの形式が不正です"_s;
        QTest::newRow("manifest address over http")
            << u"httpAddress"_s << u"リリース版のアセット配布URLにはHTTPSが必要です"_s;
        QTest::newRow("base address over http")
            << u"httpBase"_s << u"リリース版のアセット配布URLにはHTTPSが必要です"_s;
        QTest::newRow("value of the wrong type")
            << u"wrongType"_s << u"アセットを取得できませんでした: …"_s;
        QTest::newRow("duplicate after trimming")
            << u"duplicate"_s << u"アセットmanifestに重複したパスがあります: images/a.png"_s;
        // The message shows the path as listed, with its backslash, although the comparison treats
        // it as "images/a.png". Surrounding spaces, in the row above, are gone from the message.
        QTest::newRow("duplicate after normalising")
            << u"duplicateNormalised"_s
            << u"アセットmanifestに重複したパスがあります: images\\a.png"_s;
        QTest::newRow("unsafe path") << u"unsafe"_s << u"アセットパスが不正です"_s;
        QTest::newRow("download refused")
            << u"download500"_s << u"アセットを取得できませんでした（500）: "_s + u"…"_s;
        QTest::newRow("required file damaged")
            << u"requiredDamaged"_s << u"必須アセットの検証に失敗しました: images/a.png"_s;
        QTest::newRow("required file larger than listed")
            << u"requiredOversized"_s << u"必須アセットの検証に失敗しました: images/a.png"_s;
        QTest::newRow("manifest too large")
            << u"hugeManifest"_s
            << u"アセットを取得できませんでした: manifestのサイズが上限を超えています"_s;
        QTest::newRow("manifest stalls")
            << u"manifestStalls"_s
            << u"アセットを取得できませんでした: 通信がタイムアウトしました"_s;
        // A transfer cut by the server fails its file, whether it closes the connection in
        // the middle of the body or resets it before answering.
        QTest::newRow("download cut mid-body")
            << u"downloadCut"_s << u"アセットを取得できませんでした: …"_s;
        QTest::newRow("download reset")
            << u"downloadReset"_s << u"アセットを取得できませんでした: …"_s;
        QTest::newRow("download stalls mid-body")
            << u"downloadStalls"_s
            << u"アセットを取得できませんでした: 通信がタイムアウトしました"_s;
    }

    // Publishes a valid set of one required file, then breaks a single thing for the row, so the
    // expected message can come from that change alone.
    void failures()
    {
        QFETCH(QString, situation);
        QFETCH(QString, expected);

        const ServedFile file{u"images/a.png"_s, filled('a', 4000)};
        publish({file});
        QUrl url = manifestUrl();
        if (situation == u"manifest404"_s) {
            url = this->url(u"/missing.json"_s);
        } else if (situation == u"notJson"_s) {
            publishManifest("{not json");
        } else if (situation == u"array"_s) {
            publishManifest("[]");
        } else if (situation == u"httpAddress"_s) {
            url.setScheme(u"http"_s);
        } else if (situation == u"httpBase"_s) {
            // Works on a copy because replace() edits in place. The manifest itself still arrives
            // over HTTPS; only the base address inside it is changed.
            publishManifest(QByteArray(m_manifestBody).replace("https:", "http:"));
        } else if (situation == u"wrongType"_s) {
            publishManifest(R"({"base_url":5,"files":[]})");
        } else if (situation == u"duplicate"_s) {
            publish({file, ServedFile{u" images/a.png "_s, file.content}});
        } else if (situation == u"duplicateNormalised"_s) {
            publish({file, ServedFile{u"images\\a.png"_s, file.content}});
        } else if (situation == u"unsafe"_s) {
            // Two steps up from "images" lead one level above the cache root.
            publish({ServedFile{u"images/../../escape.png"_s, "x"}});
        } else if (situation == u"download500"_s) {
            serve(served(file.path), "refused", 500);
        } else if (situation == u"requiredDamaged"_s) {
            serve(served(file.path), filled('z', 4000));
        } else if (situation == u"requiredOversized"_s) {
            // 4004 bytes arrive where 4000 are listed. The first 4000 are right, so accepting a
            // correct beginning would let this pass.
            serve(served(file.path), file.content + "tail");
        } else if (situation == u"hugeManifest"_s) {
            // One byte over the limit. The body is not JSON either, but the expected message is
            // the one about size, so the limit has to act before parsing.
            publishManifest(QByteArray(AssetDistributionInternal::kManifestMaxBytes + 1, ' '));
        } else if (situation == u"downloadCut"_s) {
            // Like stall(), but without keepOpen: the connection closes after 2000 of the 4000
            // announced bytes, so the failure comes from the cut and not from the timeout.
            ScriptedAnswer cut;
            cut.headers = {{"Content-Length", QByteArray::number(file.content.size())}};
            cut.body = file.content.left(file.content.size() / 2);
            m_server->script("GET", served(file.path).toUtf8(), cut);
        } else if (situation == u"downloadReset"_s) {
            m_server->script("GET", served(file.path).toUtf8(),
                             ScriptedAnswer::resetting(ScriptedAnswer::Reset::Always));
        } else if (situation == u"manifestStalls"_s || situation == u"downloadStalls"_s) {
            AssetDistributionInternal::setTransferTimeout(std::chrono::milliseconds(300));
            if (situation == u"manifestStalls"_s)
                stall(u"/manifest.json"_s, m_manifestBody);
            else
                stall(served(file.path), file.content);
        }

        const Outcome outcome = runSync(url);
        if (expected.endsWith(u'…'))
            QVERIFY2(outcome.failure.startsWith(expected.chopped(1)), qPrintable(outcome.failure));
        else
            QCOMPARE(outcome.failure, expected);
        // The full address is known only while the server runs, so the table holds a prefix and
        // the rest is compared here.
        if (situation == u"download500"_s)
            QCOMPARE(outcome.failure, u"アセットを取得できませんでした（500）: "_s
                                          + this->url(u"/files/images/a.png"_s).toString());
        // The scheme is refused before anything is sent, not after a failed connection.
        if (situation == u"httpAddress"_s)
            QVERIFY(requestedPaths().isEmpty());
        // A failed run writes no digest and keeps no path.
        QVERIFY(!QFileInfo::exists(digestFile()));
        QVERIFY(!AssetDistributionManager::localPathFor(u"images/a.png"_s));
    }

    // The first run caches the 'b' content, the new manifest lists 'B', and the server sends '?'.
    // The run still succeeds, but the old copy has to go too, since it no longer matches the
    // manifest.
    void optionalFileThatFailsItsCheckIsDropped()
    {
        publish(m_standardSet);
        QCOMPARE(runSync().failure, QString());
        QList<ServedFile> files = m_standardSet;
        files[1].content = filled('B', 2000);
        publish(files);
        // Must follow publish(), which scripts the correct 'B' body for the same address.
        serve(served(u"sound/b.mp3"_s), filled('?', 2000));

        const Outcome outcome = runSync();
        QCOMPARE(outcome.failure, QString());
        QVERIFY(!outcome.changed.contains(u"sound/b.mp3"_s));
        QVERIFY(!QFileInfo::exists(cached(u"sound/b.mp3"_s)));
        QVERIFY(!QFileInfo::exists(cached(u"sound/b.mp3.part"_s)));
        QVERIFY(!AssetDistributionManager::localPathFor(u"sound/b.mp3"_s));
        QVERIFY(AssetDistributionManager::localPathFor(u"images/ui/a.png"_s));
    }

    void downloadAddressesEncodeEachSegment()
    {
        // Publishes the manifest alone, so only the encoded addresses below have answers. Left
        // unencoded, "#" or "?" would end the path early; the "/" between segments stays as it is.
        publishManifest(manifestFor({{u"images/a b#1?.png"_s, "one"}, {u"画像/x.png"_s, "two"}}));
        serve(u"/files/images/a%20b%231%3F.png"_s, "one");
        serve(u"/files/%E7%94%BB%E5%83%8F/x.png"_s, "two");

        QCOMPARE(runSync().failure, QString());
        QCOMPARE(readFile(cached(u"images/a b#1?.png"_s)), QByteArray("one"));
        QCOMPARE(readFile(cached(u"画像/x.png"_s)), QByteArray("two"));
    }

    // Covers a linked folder and a linked file. Writing through either would change the files
    // outside the cache, so the run has to replace the links with a real folder and a real file.
    void linksInTheCacheAreNeverWrittenThrough()
    {
        const QString outside = m_dir.path() + u"/outside"_s;
        writeFile(outside + u"/victim.png"_s, "keep");
        writeFile(outside + u"/b.mp3"_s, "keep too");
        QVERIFY(QDir().mkpath(root() + u"/sound"_s));
        QVERIFY(QFile::link(outside, cached(u"images"_s)));
        QVERIFY(QFile::link(outside + u"/b.mp3"_s, cached(u"sound/b.mp3"_s)));
        publish({{u"images/victim.png"_s, "fresh"}, {u"sound/b.mp3"_s, "fresh too"}});

        QCOMPARE(runSync().failure, QString());
        QCOMPARE(readFile(outside + u"/victim.png"_s), QByteArray("keep"));
        QCOMPARE(readFile(outside + u"/b.mp3"_s), QByteArray("keep too"));
        QVERIFY(!QFileInfo(cached(u"images"_s)).isSymLink());
        QVERIFY(!QFileInfo(cached(u"sound/b.mp3"_s)).isSymLink());
        QCOMPARE(readFile(cached(u"images/victim.png"_s)), QByteArray("fresh"));
        QCOMPARE(readFile(cached(u"sound/b.mp3"_s)), QByteArray("fresh too"));
    }

    void runsAndClearsNeverOverlap()
    {
        QList<ServedFile> files;
        for (int i = 0; i < 8; ++i)
            files.append({u"f/%1.bin"_s.arg(i), filled(char('a' + i % 26), 20000)});
        publish(files);

        QStringList events;
        const auto allCached = [&] {
            for (const ServedFile &file : files) {
                if (readFile(cached(file.path)) != file.content)
                    return false;
            }
            return true;
        };
        // The three calls follow each other without waiting, so the manager has to queue them. A
        // clear that ran during a sync would show up as "synced partly" or "cleared partly".
        QFuture<void> first = AssetDistributionManager::sync(manifestUrl());
        QFuture<void> clear = AssetDistributionManager::clearLocalAssets();
        QFuture<void> second = AssetDistributionManager::sync(manifestUrl());
        first.then(this, [&] { events << (allCached() ? u"synced"_s : u"synced partly"_s); });
        clear.then(this, [&] {
            events << (QDir(root()).isEmpty() && !QFileInfo::exists(digestFile())
                               && !AssetDistributionManager::localPathFor(u"f/0.bin"_s)
                           ? u"cleared"_s
                           : u"cleared partly"_s);
        });
        second.then(this, [&] { events << (allCached() ? u"synced"_s : u"synced partly"_s); });

        // A continuation that takes no future is skipped when its run fails, so a failure leaves
        // fewer than three events and this wait times out.
        QVERIFY(QTest::qWaitFor([&] { return events.size() == 3; }, 20000));
        QCOMPARE(events, (QStringList{u"synced"_s, u"cleared"_s, u"synced"_s}));
        for (const QFuture<void> &future : {first, clear, second})
            QCOMPARE(failureOf<AssetDistributionException>(future), QString());
    }

    void cacheRootMustBeAbsolute()
    {
        qputenv("XDG_DATA_HOME", "relative/data");
        // An empty root means that no absolute folder could be determined, which is the case under
        // test. Where Qt falls back to another folder, there is nothing to check.
        if (!AssetDistributionInternal::assetRoot().isEmpty())
            QSKIP("this Qt ignores a relative XDG_DATA_HOME");
        publish(m_standardSet);
        // A sync puts its general prefix before the reason, while the clear below reports the bare
        // reason.
        QCOMPARE(runSync().failure,
                 u"アセットを取得できませんでした: アセットの保存先を決められません"_s);
        QFuture<void> clear = AssetDistributionManager::clearLocalAssets();
        QVERIFY(settle(clear));
        QCOMPARE(failureOf<AssetDistributionException>(clear),
                 u"アセットの保存先を決められません"_s);
        // Neither call may create the relative folder in the working directory.
        QVERIFY(!QFileInfo::exists(u"relative"_s));
    }
};

// Runs with a QCoreApplication: the futures and the loopback server need an event loop, but no
// display.
QTEST_GUILESS_MAIN(TestAssetDistribution)
#include "tst_asset_distribution.moc"
