/*
 * Compares a cached file with its listed length, and digests its contents in an object that works
 * one slice at a time. That object keeps the open file, the buffer and the running hash between
 * slices, and each slice posts the next through the event loop. As a child of the caller's context
 * it dies with it, which also drops the queued slice and the callback.
 */
#include "services/assets/asset_file_check.h"

#include "services/assets/sha256.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Reads and digests one file, a slice per event-loop turn; deletes itself when done.
class SlicedDigest : public QObject
{
public:
    SlicedDigest(const QString &path, QObject *context,
                 std::function<void(std::optional<QByteArray>)> done)
        : QObject(context), m_file(path), m_done(std::move(done))
    {
    }

    void start() { scheduleSlice(); }

private:
    static constexpr qsizetype kReadBytes = 1024 * 1024;

    void scheduleSlice()
    {
        QMetaObject::invokeMethod(
            this, [this] { slice(); }, Qt::QueuedConnection);
    }

    void slice()
    {
        if (!m_file.isOpen()) {
            if (!m_file.open(QIODevice::ReadOnly)) {
                finish(std::nullopt);
                return;
            }
            m_buffer.resize(kReadBytes);
        }
        qint64 digested = 0;
        // A 10 MiB file takes three turns of 4, 4 and 2 MiB; the last turn ends at the read that
        // returns 0.
        while (digested < AssetFileCheck::kSliceBytes) {
            const qint64 read = m_file.read(m_buffer.data(), m_buffer.size());
            if (read < 0) {
                finish(std::nullopt);
                return;
            }
            if (read == 0) {
                finish(m_hash.hexResult());
                return;
            }
            m_hash.addData(QByteArrayView(m_buffer.constData(), read));
            digested += read;
        }
        scheduleSlice();
    }

    void finish(std::optional<QByteArray> digest)
    {
        m_file.close();
        // Moved to a local so that the function outlives this object if the call destroys the
        // context; no member is touched after the call.
        auto done = std::move(m_done);
        deleteLater();
        done(std::move(digest));
    }

    QFile m_file;
    QByteArray m_buffer;
    Sha256 m_hash;
    std::function<void(std::optional<QByteArray>)> m_done;
};

}  // namespace

namespace AssetFileCheck {

std::optional<bool> checkWithoutDigest(const QString &path, qint64 bytes, bool verifyChecksum)
{
    const QFileInfo info(path);
    // The link test is needed because isFile() and size() follow a link to its target.
    if (info.isSymLink() || !info.isFile() || info.size() != bytes)
        return false;
    if (!verifyChecksum)
        return true;
    return std::nullopt;
}

void digestInSlices(const QString &path, QObject *context,
                    std::function<void(std::optional<QByteArray>)> done)
{
    (new SlicedDigest(path, context, std::move(done)))->start();
}

}  // namespace AssetFileCheck
