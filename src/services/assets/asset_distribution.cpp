/*
 * Brings a local asset directory into line with a manifest fetched over HTTPS: each listed file is
 * checked on disk, downloaded to a part file when it does not match, verified and moved into
 * place, and what was not kept is deleted. SyncRun carries one such run through network and digest
 * callbacks and finishes a promise at its end. Runs and clearing go through one chain, so they do
 * not overlap on the cache. The table that localPathFor() reads is replaced only when a whole run
 * has succeeded.
 */
#include "services/assets/asset_distribution.h"

#include "core/text/text_utils.h"
#include "core/timing/step_chain.h"
#include "services/assets/asset_distribution_p.h"
#include "services/assets/asset_file_check.h"
#include "services/assets/asset_image_cache.h"
#include "services/assets/sha256.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The same manifest is verified again, digests included, once its last verification is this old.
constexpr qint64 kIntegrityAuditPeriodMs = qint64(30) * 24 * 60 * 60 * 1000;

const QString kCacheDirectory = u"veradune"_s;
const QString kAssetDirectory = u"assets"_s;
const QString kDigestFileName = u".asset-manifest-sha256"_s;
const QString kPartSuffix = u".part"_s;

// --- Messages ---------------------------------------------------------------------------

const QString kManifestFormatInvalid = u"アセットmanifestの形式が不正です"_s;
const QString kManifestBaseInvalid = u"アセットmanifestの基本情報が不正です"_s;
const QString kManifestUrlInvalid = u"アセットmanifestのURLが不正です"_s;
const QString kManifestBaseSlash = u"アセットmanifestのbase_urlは末尾を/にしてください"_s;
const QString kManifestFilesInvalid = u"アセットmanifestのfilesが不正です"_s;
const QString kManifestFileInvalid = u"アセットmanifestのファイル情報が不正です"_s;
const QString kManifestSizeInvalid = u"アセットmanifestのサイズが不正です"_s;
const QString kHttpsRequired = u"リリース版のアセット配布URLにはHTTPSが必要です"_s;
const QString kUnsafePath = u"アセットパスが不正です"_s;
const QString kNoStorage = u"アセットの保存先を決められません"_s;

QString manifestStatusMessage(int status)
{
    return u"アセットmanifestを取得できませんでした（"_s + QString::number(status) + u"）"_s;
}

QString downloadStatusMessage(int status, const QUrl &address)
{
    return u"アセットを取得できませんでした（"_s + QString::number(status) + u"）: "_s
           + address.toString();
}

QString otherFailureMessage(const QString &underlying)
{
    return u"アセットを取得できませんでした: "_s + underlying;
}

// --- Process-wide state -------------------------------------------------------------------

std::chrono::milliseconds &transferTimeout()
{
    // Read anew for each request, so a change applies to the next request and not to one already
    // under way.
    static std::chrono::milliseconds timeout = AssetDistributionInternal::kTransferTimeout;
    return timeout;
}

// Asset path -> absolute path of the downloaded file, as kept by the last successful sync.
QHash<QString, QString> &localPaths()
{
    static QHash<QString, QString> paths;
    return paths;
}

// The operations that touch the cache run one after another, in call order.
StepChain &operationChain()
{
    // Built at the first call and not at program load, when there would be no application object
    // to pass.
    static StepChain chain(QCoreApplication::instance());
    return chain;
}

// --- Small rules ----------------------------------------------------------------------------

bool isDigestText(const QString &value)
{
    // The 32 bytes of a SHA-256 make 64 hexadecimal digits. Upper case is refused, so a caller
    // that wants to accept it must lower the text first.
    if (value.size() != 64)
        return false;
    return std::all_of(value.cbegin(), value.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

bool isSuccessStatus(int status)
{
    return status >= 200 && status <= 299;
}

// Gives 0 when there is no HTTP status, as when the connection failed before any response; callers
// then go by the reply's error.
int statusOf(const QNetworkReply *reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : 0;
}

// An expired transfer timeout can show up as a cancelled operation, just like an abort() made by
// this code. The callers therefore sort out their own aborts by their flags before they ask for
// this text.
QString transportFailureText(const QNetworkReply *reply)
{
    if (reply->error() == QNetworkReply::OperationCanceledError
        || reply->error() == QNetworkReply::TimeoutError)
        return u"通信がタイムアウトしました"_s;
    return reply->errorString();
}

// Sizes come from the manifest and may each lie near the 64-bit limit. The sum stops at the
// largest qint64, since signed overflow would be undefined.
qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    return qAddOverflow(a, b, &sum) ? std::numeric_limits<qint64>::max() : sum;
}

// The stored manifest digest, or nothing when the file is missing, unreadable or malformed.
std::optional<QString> readCachedManifestDigest(const QString &digestFile)
{
    QFile file(digestFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    // 4096 bytes are ample for 64 digits and some white space around them; the bound keeps a
    // wrongly large file from being loaded whole.
    const QString text = decoder.decode(file.read(4096));
    if (decoder.hasError())
        return std::nullopt;
    const QString digest = text::trim(text);
    return isDigestText(digest) ? std::optional<QString>(digest) : std::nullopt;
}

// Failures are ignored: the next run then verifies digests again.
void writeCachedManifestDigest(const QString &digestFile, const QString &digest)
{
    QDir().mkpath(QFileInfo(digestFile).absolutePath());
    // QSaveFile writes to a temporary file and renames it at commit(), so an interrupted write
    // leaves the old digest and not half of a new one. The new modification time also restarts the
    // audit period.
    QSaveFile file(digestFile);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(digest.toLatin1());
    file.commit();
}

// The digest file is written only after a run that verified digests, so its age is the age of that
// verification. It falls due at 2,592,000,000 ms (30 days). A negative age, from a clock set back,
// is due at once, as the audit could otherwise be put off for as long as the clock was wrong.
bool isIntegrityAuditDue(const QString &digestFile)
{
    const QDateTime modified = QFileInfo(digestFile).lastModified();
    if (!modified.isValid())
        return true;
    const qint64 age = modified.msecsTo(QDateTime::currentDateTime());
    return age < 0 || age >= kIntegrityAuditPeriodMs;
}

// Gives the path with forward slashes on every platform, the form in which a run fills its keep
// set, so that the two compare equal.
QString relativeKey(const QString &root, const QString &path)
{
    return QDir::fromNativeSeparators(QDir(root).relativeFilePath(path));
}

// Deletes every file and link below `root` whose relative path is not kept, then every
// directory left empty, deepest first; `root` itself stays. Throws AssetDistributionException
// when something cannot be deleted.
void cleanupUnusedFiles(const QString &root, const QSet<QString> &keep)
{
    QStringList directories;
    QStringList doomed;
    // Hidden and System bring in dot files and broken links, which a plain listing skips. Without
    // FollowSymlinks the walk does not descend through a link, so what a link leads to is not
    // listed.
    QDirIterator entries(root,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo info = entries.fileInfo();
        // The link test must come first, because isFile() and isDir() follow links: a link to a
        // directory is deleted as an entry of its own. Deletion waits until the walk is over, so
        // that the tree does not change under the iterator.
        if (info.isSymLink() || info.isFile()) {
            if (!keep.contains(relativeKey(root, info.filePath())))
                doomed.append(info.filePath());
        } else if (info.isDir()) {
            directories.append(info.filePath());
        }
    }
    for (const QString &path : std::as_const(doomed)) {
        if (!QFile::remove(path))
            throw AssetDistributionException(u"ファイルを削除できませんでした: "_s + path);
    }
    // A directory's path is longer than its parent's, so sorting by length puts children first:
    // "/r/a/b" (6) goes before "/r/a" (4), which may have become empty by its turn.
    std::stable_sort(directories.begin(), directories.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &path : std::as_const(directories)) {
        const QDir directory(path);
        if (!directory.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System
                               | QDir::NoDotAndDotDot))
            continue;
        if (!QDir().rmdir(path))
            throw AssetDistributionException(u"ディレクトリを削除できませんでした: "_s + path);
    }
}

// Creates the directories of `segments` below `root`. A link met on the way is removed and
// replaced by a real directory, so that nothing is ever written through a link.
void prepareDirectories(const QString &root, const QStringList &segments)
{
    QString current = root;
    for (const QString &segment : segments) {
        current += u'/' + segment;
        const QFileInfo info(current);
        if (info.isSymLink() && !QFile::remove(current))
            throw AssetDistributionException(u"ファイルを削除できませんでした: "_s + current);
        // Asked through a fresh QFileInfo, since `info` may have cached that the removed link led
        // to a directory. A plain file in the way is not removed; mkdir() then fails and the run
        // ends.
        if (QFileInfo(current).isDir())
            continue;
        if (!QDir().mkdir(current))
            throw AssetDistributionException(u"ディレクトリを作成できませんでした: "_s + current);
    }
}

// --- One synchronisation run --------------------------------------------------------------

class SyncRun : public QObject
{
public:
    // A run is made on the heap without a parent, lives across the callbacks of the event loop and
    // deletes itself in end(). The network manager is its child and goes with it, and the
    // connections end with it as their context.
    SyncRun(const QUrl &manifestUrl, AssetDistributionManager::AssetChanged onAssetChanged,
            AssetDistributionManager::ProgressCallback onProgress,
            std::shared_ptr<QPromise<void>> promise)
        : m_manifestUrl(manifestUrl),
          m_onAssetChanged(std::move(onAssetChanged)),
          m_onProgress(std::move(onProgress)),
          m_promise(std::move(promise)),
          m_network(new QNetworkAccessManager(this))
    {
    }

    void start()
    {
        // QUrl keeps schemes in lower case, so an address typed with "HTTPS" passes as well. The
        // refusal goes through the promise like later failures, so a caller has one place to look.
        if (m_manifestUrl.scheme() != u"https"_s) {
            fail(AssetDistributionException(kHttpsRequired));
            return;
        }
        QNetworkReply *reply = m_network->get(request(m_manifestUrl));
        connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
            if (m_manifestTooLarge)
                return;
            m_manifestBody += reply->readAll();
            if (m_manifestBody.size() > AssetDistributionInternal::kManifestMaxBytes) {
                // The flag must be set before abort(), which makes the reply emit finished(),
                // perhaps before it returns. Otherwise onManifestFinished() would report a broken
                // transfer instead of the size.
                m_manifestTooLarge = true;
                reply->abort();
            }
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            // Deleted later and not at once: the reply is still emitting this signal, and the
            // handler below reads its status and data.
            reply->deleteLater();
            onManifestFinished(reply);
        });
    }

private:
    // The file in work: its manifest entry, its checked path segments and its absolute place below
    // the root. It is a member because the digest and download callbacks come back to it after
    // nextFile() has returned.
    struct Entry
    {
        AssetManifestFile file;
        QStringList segments;
        QString localFile;
    };

    QNetworkRequest request(const QUrl &url) const
    {
        QNetworkRequest request(url);
        // Qt counts this timeout from the last progress and not over the whole transfer, so a slow
        // download that keeps moving is not cut off.
        request.setTransferTimeout(int(transferTimeout().count()));
        // HTTP/1.1 only, as the REST client: the version that the tests speak (resets, cuts
        // and stalls included); a few sequential downloads gain nothing from HTTP/2.
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        return request;
    }

    void onManifestFinished(QNetworkReply *reply)
    {
        // The order of the tests decides the message. The run's own abort comes first; then the
        // HTTP status, because an answer such as 404 sets the reply's error too and the status
        // says more; transport errors come last.
        if (m_manifestTooLarge) {
            fail(AssetDistributionException(
                otherFailureMessage(u"manifestのサイズが上限を超えています"_s)));
            return;
        }
        const int status = statusOf(reply);
        if (status != 0 && !isSuccessStatus(status)) {
            fail(AssetDistributionException(manifestStatusMessage(status)));
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            fail(AssetDistributionException(otherFailureMessage(transportFailureText(reply))));
            return;
        }
        // Whatever the last readyRead() left unread must be added before the digest is taken.
        m_manifestBody += reply->readAll();
        // An exception must not leave this handler: it would pass into Qt's event handling and the
        // promise would stay unfinished. Other standard exceptions are therefore turned into a
        // failed run as well.
        try {
            prepare(reply->rawHeader("Content-Type"));
        } catch (const AssetDistributionException &failure) {
            fail(failure);
            return;
        } catch (const std::exception &failure) {
            fail(
                AssetDistributionException(otherFailureMessage(QString::fromUtf8(failure.what()))));
            return;
        }
        nextFile();
    }

    // Steps 3 to 8: digest, parse and validate the manifest, choose whether digests are checked.
    void prepare(const QByteArray &contentType)
    {
        // Taken over the raw bytes and not the decoded text, so that any change to the manifest,
        // even in its white space, makes the run check digests again.
        m_manifestDigest = QString::fromLatin1(Sha256::hexDigest(m_manifestBody));
        const std::optional<QString> body = text::decodeHttpBody(m_manifestBody, contentType);
        const std::optional<Json> json = body ? parseJson(body->toStdString()) : std::nullopt;
        if (!json || !json->is_object())
            throw AssetDistributionException(kManifestFormatInvalid);
        const AssetManifest manifest = AssetManifest::fromJson(*json);
        // AssetManifest::fromJson() lets http through as a well-formed address; a run does not
        // accept it.
        if (manifest.baseUrl.scheme() != u"https"_s)
            throw AssetDistributionException(kHttpsRequired);
        m_baseUrl = manifest.baseUrl;

        m_root = AssetDistributionInternal::assetRoot();
        if (m_root.isEmpty())
            throw AssetDistributionException(otherFailureMessage(kNoStorage));
        if (!QDir().mkpath(m_root))
            throw AssetDistributionException(
                otherFailureMessage(u"ディレクトリを作成できませんでした: "_s + m_root));
        m_digestFile = AssetDistributionInternal::manifestDigestFile(m_root);

        const std::optional<QString> stored = readCachedManifestDigest(m_digestFile);
        // Digests are checked when the manifest has changed, when no digest was stored (an empty
        // optional equals no digest) or when the audit is due. Otherwise a start with an unchanged
        // manifest is spared the hashing of every file.
        m_verifyChecksum = stored != m_manifestDigest || isIntegrityAuditDue(m_digestFile);

        for (const AssetManifestFile &file : manifest.files)
            m_progress.totalBytes = saturatingAdd(m_progress.totalBytes, file.bytes);
        m_files = manifest.files;
    }

    // Walks the listed files from the current index; returns when a file needs asynchronous
    // work (a digest or a download), which calls back into nextFile when it is done.
    void nextFile()
    {
        try {
            while (m_index < m_files.size()) {
                beginEntry(m_files.at(m_index));
                // The answer has three values: true accepts the file, false has it downloaded, and
                // nothing means that only its digest can tell, which arrives later in
                // onLocalChecked(). Files that need no waiting are handled in the loop, so a long
                // list does not nest calls.
                const std::optional<bool> quick = AssetFileCheck::checkWithoutDigest(
                    m_entry.localFile, m_entry.file.bytes, m_verifyChecksum);
                if (!quick) {
                    AssetFileCheck::digestInSlices(
                        m_entry.localFile, this, [this](std::optional<QByteArray> digest) {
                            // A digest that could not be computed counts as a mismatch, so the
                            // file is downloaded again and the run goes on.
                            onLocalChecked(digest
                                           && QString::fromLatin1(*digest) == m_entry.file.sha256);
                        });
                    return;
                }
                if (!*quick) {
                    startDownload();
                    return;
                }
                acceptValidFile();
                endEntry();
            }
            // Reached at once when the manifest lists no files; the keep set is then empty and the
            // cleanup deletes all cached files.
            finishFiles();
        } catch (const AssetDistributionException &failure) {
            fail(failure);
        }
    }

    void beginEntry(const AssetManifestFile &file)
    {
        const QStringList segments = AssetDistributionInternal::safeRelativeSegments(file.path);
        const QString normalised = segments.join(u'/');
        // Listed twice, also as "a\b" and "a/b", which name one file.
        if (m_seenNormalised.contains(normalised))
            throw AssetDistributionException(u"アセットmanifestに重複したパスがあります: "_s
                                             + file.path);
        m_seenNormalised.insert(normalised);
        const QString localFile = m_root + u'/' + normalised;
        // A second check behind safeRelativeSegments(): the cleaned path must still lie below the
        // root. The slash belongs to the test, as with the root "/d/assets" a path "/d/assets2/x"
        // would otherwise pass.
        if (!QDir::cleanPath(localFile).startsWith(m_root + u'/'))
            throw AssetDistributionException(kUnsafePath);
        m_entry = Entry{file, segments, localFile};
    }

    // Runs from the digest callback, outside the try block of nextFile(), so it has to catch the
    // exceptions of the steps it calls and end the run by itself.
    void onLocalChecked(bool valid)
    {
        if (!valid) {
            try {
                startDownload();
            } catch (const AssetDistributionException &failure) {
                fail(failure);
            }
            return;
        }
        acceptValidFile();
        try {
            endEntry();
        } catch (const AssetDistributionException &failure) {
            fail(failure);
            return;
        }
        nextFile();
    }

    void acceptValidFile()
    {
        m_progress.completedBytes = saturatingAdd(m_progress.completedBytes, m_entry.file.bytes);
        // Silent until a transfer has ended, so a run that finds all its files valid never calls
        // the progress callback.
        if (m_downloadStarted)
            reportProgress(m_progress.completedBytes);
    }

    // Step 9.6: keep what exists; a required file must exist.
    void endEntry()
    {
        const QFileInfo local(m_entry.localFile);
        // isFile() follows links, hence the second test: a link to a file is not kept, and the
        // cleanup deletes it. An optional file that is missing is passed over and gets no entry in
        // the path table.
        if (local.isFile() && !local.isSymLink()) {
            m_keep.insert(m_entry.segments.join(u'/'));
            const QString &listed = m_entry.file.path;
            const QString absolute = local.absoluteFilePath();
            // Entered under the listed name and under that name with "assets/" in front:
            // "img/a.png" is found as "assets/img/a.png" too. A name that already has the prefix
            // yields a single entry.
            m_newPaths.insert(listed.startsWith(u"assets/"_s) ? listed : u"assets/"_s + listed,
                              absolute);
            m_newPaths.insert(listed, absolute);
        } else if (m_entry.file.required) {
            throw AssetDistributionException(u"必須アセットがありません: "_s + m_entry.file.path);
        }
        ++m_index;
    }

    void reportProgress(qint64 completed)
    {
        if (m_onProgress)
            m_onProgress(AssetDistributionProgress{completed, m_progress.totalBytes});
    }

    // --- Download ----------------------------------------------------------------------

    QUrl downloadAddress() const
    {
        QByteArray relative;
        // Each segment is encoded by itself, so the slashes stay separators while a "#" or "?" in
        // a file name becomes "%23" or "%3F" and does not start a fragment or query.
        for (const QString &segment : m_entry.segments) {
            if (!relative.isEmpty())
                relative += '/';
            relative += QUrl::toPercentEncoding(segment);
        }
        return m_baseUrl.resolved(QUrl::fromEncoded(relative, QUrl::StrictMode));
    }

    void startDownload()
    {
        // Tells the listener the bytes of the files already found valid, which gives the progress
        // its starting point before any data arrives.
        if (!m_downloadStarted)
            reportProgress(m_progress.completedBytes);
        // The last segment is the file's own name and is left out: "a/b/c.png" creates "a" and
        // "a/b".
        prepareDirectories(m_root, m_entry.segments.mid(0, m_entry.segments.size() - 1));
        const QString partPath = m_entry.localFile + kPartSuffix;
        // exists() follows links and is false for a broken one, hence the second test. A left-over
        // part is dropped and not resumed, since the hash and the byte count start from nothing.
        if (QFileInfo(partPath).exists() || QFileInfo(partPath).isSymLink()) {
            if (!QFile::remove(partPath))
                throw AssetDistributionException(
                    otherFailureMessage(u"ファイルを削除できませんでした: "_s + partPath));
        }
        m_part = std::make_unique<QFile>(partPath);
        m_partHash = std::make_unique<Sha256>();
        // Both reply handlers go by these values, so all must be reset for each transfer. An
        // oversized flag left from a skipped optional file, for instance, would discard all data
        // of the next one.
        m_received = 0;
        m_downloadStatus = 0;
        m_oversized = false;
        m_writeFailure.clear();
        m_address = downloadAddress();

        QNetworkReply *reply = m_network->get(request(m_address));
        connect(reply, &QNetworkReply::readyRead, this, [this, reply] { onDownloadData(reply); });
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            reply->deleteLater();
            onDownloadFinished(reply);
        });
    }

    // Called at the first chunk and not when the request is sent, so an answer with an error
    // status creates no file. finishDownload() calls it too, which creates the empty file for a
    // listed size of 0, where no chunk arrives.
    bool openPart()
    {
        if (m_part->isOpen())
            return true;
        // NewOnly: a link or file that appeared at this place since is never written through.
        if (m_part->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        m_writeFailure = m_part->errorString() + u": "_s + m_part->fileName();
        return false;
    }

    void onDownloadData(QNetworkReply *reply)
    {
        // The first fault stays the reported one: data that still arrives after an abort must
        // neither replace it nor reach the file.
        if (m_downloadStatus != 0 || m_oversized || !m_writeFailure.isEmpty())
            return;
        const int status = statusOf(reply);
        if (status != 0 && !isSuccessStatus(status)) {
            m_downloadStatus = status;
            reply->abort();
            return;
        }
        const QByteArray chunk = reply->readAll();
        // With 1000 bytes listed and 900 received, a chunk of 100 is still taken; one of 101 stops
        // the transfer before any of it is written.
        if (m_received + chunk.size() > m_entry.file.bytes) {
            // Larger than listed: it can never pass its check.
            m_oversized = true;
            reply->abort();
            return;
        }
        if (!openPart() || m_part->write(chunk) != chunk.size()) {
            // openPart() notes its own failure; after a short write, as on a full disk, the text
            // is still empty and is taken from the file here.
            if (m_writeFailure.isEmpty())
                m_writeFailure = m_part->errorString() + u": "_s + m_part->fileName();
            reply->abort();
            return;
        }
        // Hashed as it is written, so the finished file need not be read back for its digest.
        m_partHash->addData(chunk);
        m_received += chunk.size();
        // The bytes of the open transfer are added for this report alone; completedBytes itself
        // grows only when a file has been accepted.
        reportProgress(saturatingAdd(m_progress.completedBytes, m_received));
    }

    void onDownloadFinished(QNetworkReply *reply)
    {
        try {
            finishDownload(reply);
        } catch (const AssetDistributionException &failure) {
            fail(failure);
            return;
        }
        // The index has moved on by now: through endEntry() after a success, or in
        // finishDownload() itself when an optional file was skipped.
        nextFile();
    }

    void finishDownload(QNetworkReply *reply)
    {
        // The causes noted during the transfer are tested before the reply's error. Each of them
        // led to an abort(), which would otherwise be reported as a timeout. Too large a body is
        // no error by itself but makes the file invalid, so that an optional one can be skipped.
        const int status = m_downloadStatus != 0 ? m_downloadStatus : statusOf(reply);
        if (status != 0 && !isSuccessStatus(status)) {
            m_part->close();
            throw AssetDistributionException(downloadStatusMessage(status, m_address));
        }
        if (!m_writeFailure.isEmpty()) {
            m_part->close();
            throw AssetDistributionException(otherFailureMessage(m_writeFailure));
        }
        bool valid = false;
        if (!m_oversized) {
            if (reply->error() != QNetworkReply::NoError) {
                m_part->close();
                throw AssetDistributionException(otherFailureMessage(transportFailureText(reply)));
            }
            // flush() pushes the buffered bytes out, so a write that fails only now is still
            // noticed and reported as such.
            if (!openPart() || !m_part->flush())
                throw AssetDistributionException(otherFailureMessage(
                    m_writeFailure.isEmpty() ? m_part->errorString() : m_writeFailure));
            m_part->close();
            // The size is read from the file system and the digest covers the bytes as they came;
            // both must match before the part may replace anything.
            valid = QFileInfo(m_part->fileName()).size() == m_entry.file.bytes
                    && QString::fromLatin1(m_partHash->hexResult()) == m_entry.file.sha256;
        }
        m_part->close();
        if (!valid) {
            QFile::remove(m_part->fileName());
            if (m_entry.file.required)
                throw AssetDistributionException(u"必須アセットの検証に失敗しました: "_s
                                                 + m_entry.file.path);
            // Progress has been reported for this file, so files found valid from now on must be
            // reported too.
            m_downloadStarted = true;
            // Not kept: an old copy at its place goes with the cleanup.
            ++m_index;
            return;
        }
        const QFileInfo local(m_entry.localFile);
        // QFile::rename() refuses an existing target, so the old file or link must go first. It is
        // removed only now, when a verified part is ready to take its place.
        if ((local.exists() || local.isSymLink()) && !QFile::remove(m_entry.localFile))
            throw AssetDistributionException(
                otherFailureMessage(u"ファイルを削除できませんでした: "_s + m_entry.localFile));
        if (!QFile::rename(m_part->fileName(), m_entry.localFile))
            throw AssetDistributionException(
                otherFailureMessage(u"ファイルを置き換えられませんでした: "_s + m_entry.localFile));
        // The image cache may still hold a picture read from the old file. Its entry goes before
        // the listener is told, so that a listener which loads the asset again gets the new one.
        AssetImageCache::evict(QFileInfo(m_entry.localFile).absoluteFilePath());
        if (m_onAssetChanged)
            m_onAssetChanged(m_entry.file.path);
        m_progress.completedBytes = saturatingAdd(m_progress.completedBytes, m_entry.file.bytes);
        reportProgress(m_progress.completedBytes);
        m_downloadStarted = true;
        endEntry();
    }

    // --- End of the run ------------------------------------------------------------------

    void finishFiles()
    {
        // The order matters: the digest vouches for a complete run, so it is written only after
        // the cleanup has succeeded, and the paths are published after that. A run that fails
        // earlier leaves the old digest and path table as they were, while files it has already
        // replaced stay replaced.
        cleanupUnusedFilesOrFail();
        // A run that skipped the digests must not rewrite the file, as the new time stamp would
        // postpone the next audit.
        if (m_verifyChecksum)
            writeCachedManifestDigest(m_digestFile, m_manifestDigest);
        localPaths() = m_newPaths;
        end(nullptr);
    }

    void cleanupUnusedFilesOrFail()
    {
        // clearLocalAssets() passes on the bare text of the same cleanup; within a run the general
        // download message is put in front.
        try {
            cleanupUnusedFiles(m_root, m_keep);
        } catch (const AssetDistributionException &failure) {
            throw AssetDistributionException(otherFailureMessage(failure.message()));
        }
    }

    void fail(const AssetDistributionException &failure) { end(std::make_exception_ptr(failure)); }

    // A null pointer means success. The first call decides the outcome, and later ones return
    // without touching the finished promise.
    void end(std::exception_ptr failure)
    {
        if (m_ended)
            return;
        m_ended = true;
        if (failure)
            m_promise->setException(failure);
        m_promise->finish();
        // Deferred, because callers further up the stack are still inside methods of this object.
        deleteLater();
    }

    const QUrl m_manifestUrl;
    const AssetDistributionManager::AssetChanged m_onAssetChanged;
    const AssetDistributionManager::ProgressCallback m_onProgress;
    const std::shared_ptr<QPromise<void>> m_promise;
    QNetworkAccessManager *const m_network;

    QByteArray m_manifestBody;
    bool m_manifestTooLarge = false;
    QString m_manifestDigest;
    QUrl m_baseUrl;
    QString m_root;
    QString m_digestFile;
    bool m_verifyChecksum = true;
    QList<AssetManifestFile> m_files;
    AssetDistributionProgress m_progress;
    // Set when the first transfer has ended, whether its file was valid or skipped, and not when
    // it begins.
    bool m_downloadStarted = false;
    // Holds the joined path of every entry begun, to find repeats; m_keep holds only those whose
    // file was present when the entry ended.
    QSet<QString> m_seenNormalised;
    QSet<QString> m_keep;
    QHash<QString, QString> m_newPaths;
    qsizetype m_index = 0;
    Entry m_entry;

    std::unique_ptr<QFile> m_part;
    std::unique_ptr<Sha256> m_partHash;
    QUrl m_address;
    qint64 m_received = 0;
    // An error status noted while data arrived; it stays 0 for a successful one.
    int m_downloadStatus = 0;
    bool m_oversized = false;
    QString m_writeFailure;
    bool m_ended = false;
};

// Checks listed files one after another, digests included (the benchmark's path through the
// same checks as a run that verifies).
class CachedFilesWalk : public QObject
{
public:
    // The walk is a child of the context: if that is destroyed first, the walk goes with it and
    // `done` is not called.
    CachedFilesWalk(const QString &root, const QList<AssetManifestFile> &files, QObject *context,
                    std::function<void(qsizetype)> done)
        : QObject(context), m_root(root), m_files(files), m_done(std::move(done))
    {
    }

    void next()
    {
        while (m_index < m_files.size()) {
            // The index moves on before the check, so that next(), called again from the digest
            // callback, continues with the following file.
            const AssetManifestFile &file = m_files.at(m_index++);
            const QString path =
                m_root + u'/'
                + AssetDistributionInternal::safeRelativeSegments(file.path).join(u'/');
            const std::optional<bool> quick =
                AssetFileCheck::checkWithoutDigest(path, file.bytes, true);
            if (quick) {
                m_valid += *quick ? 1 : 0;
                continue;
            }
            AssetFileCheck::digestInSlices(
                path, this, [this, expected = file.sha256](std::optional<QByteArray> digest) {
                    if (digest && QString::fromLatin1(*digest) == expected)
                        ++m_valid;
                    next();
                });
            return;
        }
        // deleteLater() only schedules the deletion, so m_done is still there for the call that
        // follows.
        deleteLater();
        m_done(m_valid);
    }

private:
    const QString m_root;
    const QList<AssetManifestFile> m_files;
    const std::function<void(qsizetype)> m_done;
    qsizetype m_index = 0;
    qsizetype m_valid = 0;
};

}  // namespace

// --- Values -----------------------------------------------------------------------------------

double AssetDistributionProgress::fraction() const
{
    // Without a known total the answer is 0.0, which avoids a division by zero.
    if (totalBytes < 1)
        return 0.0;
    return std::clamp(double(completedBytes) / double(totalBytes), 0.0, 1.0);
}

int AssetDistributionProgress::percentage() const
{
    // Rounded to the nearest whole number: 994 of 1000 bytes give 99, and 996 already give 100.
    return int(std::round(fraction() * 100.0));
}

AssetDistributionException::AssetDistributionException(const QString &message)
    : m_message(message), m_utf8(message.toUtf8())
{
}

AssetManifestFile AssetManifestFile::fromJson(const Json &object)
{
    AssetManifestFile file;
    file.path = text::trim(reader::text(object, "path"));
    // Lowered here because isDigestText() and the later comparisons with computed digests know
    // lower case only.
    file.sha256 = text::trim(reader::text(object, "sha256")).toLower();
    // A fraction is dropped towards zero; a size beyond 64 bits is refused like a negative one.
    std::optional<qint64> bytes = 0;
    // When find() gives nothing the size stays 0, and a downloaded file then passes only if it is
    // empty.
    if (const Json *value = reader::find(object, "bytes")) {
        if (!value->is_number())
            reader::fail("bytes", "is not a number");
        bytes = reader::truncatedInteger(*value);
    }
    file.required = reader::trueTest(object, "required");
    if (file.path.isEmpty() || !isDigestText(file.sha256))
        throw AssetDistributionException(kManifestFileInvalid);
    if (!bytes || *bytes < 0)
        throw AssetDistributionException(kManifestSizeInvalid);
    file.bytes = *bytes;
    return file;
}

AssetManifest AssetManifest::fromJson(const Json &object)
{
    AssetManifest manifest;
    const QString base = text::trim(reader::text(object, "base_url"));
    // StrictMode refuses an address with stray characters, where the default mode would try to
    // repair it.
    const QUrl url(base, QUrl::StrictMode);
    if (base.isEmpty() || !url.isValid() || url.host().isEmpty())
        throw AssetDistributionException(kManifestBaseInvalid);
    if (url.scheme() != u"https"_s && url.scheme() != u"http"_s)
        throw AssetDistributionException(kManifestUrlInvalid);
    // Resolving a relative address drops what follows the last slash of the base path: "/v1/" with
    // "a.png" gives "/v1/a.png", but "/v1" would give "/a.png".
    if (!url.path().endsWith(u'/'))
        throw AssetDistributionException(kManifestBaseSlash);
    manifest.baseUrl = url;

    const auto files = object.find("files");
    if (files == object.end() || !files->is_array())
        throw AssetDistributionException(kManifestFilesInvalid);
    for (const Json &element : *files) {
        if (!element.is_object())
            throw AssetDistributionException(kManifestFileInvalid);
        manifest.files.append(AssetManifestFile::fromJson(element));
    }
    return manifest;
}

// --- Manager ----------------------------------------------------------------------------------

QFuture<void> AssetDistributionManager::sync(const QUrl &manifestUrl, AssetChanged onAssetChanged,
                                             ProgressCallback onProgress)
{
    // Made before the step is queued, so the caller has its future at once even while other
    // operations are ahead.
    auto promise = startedPromise();
    // Everything is captured by value, since the step may run long after sync() has returned. The
    // run deletes itself, hence the bare `new`; it may even finish within start(), and the shared
    // promise still yields the future.
    operationChain().enqueue([=] {
        (new SyncRun(manifestUrl, onAssetChanged, onProgress, promise))->start();
        return promise->future();
    });
    return promise->future();
}

QFuture<void> AssetDistributionManager::clearLocalAssets()
{
    auto promise = startedPromise();
    operationChain().enqueue([promise] {
        // The work is done in one go, without going back to the event loop, so the future handed
        // to the chain is already finished.
        try {
            const QString root = AssetDistributionInternal::assetRoot();
            if (root.isEmpty())
                throw AssetDistributionException(kNoStorage);
            // An empty keep set removes every file and link but leaves the root itself; a root
            // that does not exist yet counts as cleared.
            if (QFileInfo(root).isDir())
                cleanupUnusedFiles(root, {});
            // This file lies beside the root, out of the cleanup's reach. Were it left, the next
            // run could find its manifest unchanged and check files without their digests.
            const QString digestFile = AssetDistributionInternal::manifestDigestFile(root);
            const QFileInfo digest(digestFile);
            if ((digest.exists() || digest.isSymLink()) && !QFile::remove(digestFile))
                throw AssetDistributionException(u"ファイルを削除できませんでした: "_s
                                                 + digestFile);
            localPaths().clear();
        } catch (const AssetDistributionException &) {
            promise->setException(std::current_exception());
        }
        // Needed after setException() as well: the exception alone does not mark the computation
        // as finished.
        promise->finish();
        return promise->future();
    });
    return promise->future();
}

// Answers from the table alone, without a look at the disk. The table is empty until a sync has
// succeeded in this process, even if files from an earlier one are present.
std::optional<QString> AssetDistributionManager::localPathFor(const QString &assetPath)
{
    const auto it = localPaths().constFind(assetPath);
    if (it == localPaths().cend())
        return std::nullopt;
    return *it;
}

// --- Internal steps ---------------------------------------------------------------------------

namespace AssetDistributionInternal {

void setTransferTimeout(std::chrono::milliseconds timeout)
{
    transferTimeout() = timeout;
}

// Splits a listed path into names that stay below the root. Backslashes count as slashes, so
// "img\a.png" gives "img" and "a.png". An absolute path, a colon (as in a drive letter) and an
// empty, "." or ".." segment are refused: "img/../a.png" and "img//a.png" both throw.
QStringList safeRelativeSegments(const QString &listedPath)
{
    QString path = listedPath;
    path.replace(u'\\', u'/');
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(u':'))
        throw AssetDistributionException(kUnsafePath);
    const bool hasControl = std::any_of(path.cbegin(), path.cend(), [](QChar c) {
        // Refuses the control characters 0x00 to 0x1f and 0x7f to 0x9f; a space, 0x20, is allowed.
        return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f);
    });
    if (hasControl)
        throw AssetDistributionException(kUnsafePath);
    const QStringList segments = path.split(u'/');
    for (const QString &segment : segments) {
        // A name ending in ".part" could meet the temporary file of a download.
        if (segment.isEmpty() || segment == u"."_s || segment == u".."_s
            || segment.endsWith(kPartSuffix))
            throw AssetDistributionException(kUnsafePath);
    }
    return segments;
}

QString assetRoot()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Callers must test for the empty answer, since paths built on an empty root would start at
    // "/".
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        return {};
    // Must be in cleaned form, because beginEntry() compares cleaned file paths with it by prefix.
    return QDir::cleanPath(data + u'/' + kCacheDirectory + u'/' + kAssetDirectory);
}

QString manifestDigestFile(const QString &root)
{
    // Beside the root and not in it, where a cleanup would delete it as an unlisted file.
    return QFileInfo(root).absolutePath() + u'/' + kDigestFileName;
}

// The walk deletes itself after reporting. When no file needs its digest, as with an empty list,
// `done` runs before this function returns.
void verifyCachedFiles(const QString &root, const QList<AssetManifestFile> &files, QObject *context,
                       std::function<void(qsizetype)> done)
{
    (new CachedFilesWalk(root, files, context, std::move(done)))->next();
}

}  // namespace AssetDistributionInternal
