/*
 * Runs a server program as a child process and learns from its log where it listens. start()
 * launches it, polls the log file until an address appears, then loads the certificate that the
 * server keeps in the state folder. Call it before url(), websocketUrl() or authority(), which
 * answer from what it stored. stop() ends the process and does nothing when none is running.
 */
#include "support/dev_server_process.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The server makes its authority on the first run, which takes a moment on a loaded machine.
constexpr int kServerStartMs = 20000;
constexpr int kServerStopMs = 5000;

}  // namespace

bool DevServerProcess::start(const QString &program, const QString &stateDir,
                             const QString &logFile, const QStringList &arguments, QString *error)
{
    m_log = logFile;
    // An address from an earlier run must not be in the log when the poll below reads it.
    QFile::remove(m_log);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(m_log);
    // Port 0 lets the system choose a free port, so the real address is known only from the log.
    m_process.start(program,
                    QStringList{u"--port"_s, u"0"_s, u"--state-dir"_s, stateDir} + arguments);
    if (!m_process.waitForStarted()) {
        *error = u"the development server did not start: "_s + m_process.errorString();
        return false;
    }
    const QRegularExpression listening(u"listening on (https://\\S+)"_s);
    const bool up = QTest::qWaitFor(
        [&] {
            // A server that has exited will log no address, so the wait ends early; this true only
            // stops the polling.
            if (m_process.state() != QProcess::Running)
                return true;
            QFile log(m_log);
            if (!log.open(QIODevice::ReadOnly))
                return false;
            const auto match = listening.match(QString::fromUtf8(log.readAll()));
            if (match.hasMatch())
                m_url = QUrl(match.captured(1));
            return m_url.isValid();
        },
        kServerStartMs);
    if (!up || !m_url.isValid()) {
        *error = u"the development server did not listen; see "_s + m_log;
        return false;
    }
    // Read only once the server listens, since on a first run the file is not there beforehand.
    QFile authority(QDir(stateDir).filePath(u"dev-authority.pem"_s));
    if (!authority.open(QIODevice::ReadOnly)) {
        *error = u"no development authority in "_s + stateDir;
        return false;
    }
    m_authority = QSslCertificate::fromData(authority.readAll(), QSsl::Pem);
    if (m_authority.isEmpty()) {
        *error = u"the development authority cannot be read"_s;
        return false;
    }
    return true;
}

void DevServerProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(kServerStopMs)) {
        m_process.kill();
        // Waits for the killed process to be gone, so that m_process is not destroyed while it
        // still runs.
        m_process.waitForFinished();
    }
}

QUrl DevServerProcess::websocketUrl() const
{
    QUrl url = m_url;
    url.setScheme(u"wss"_s);
    url.setPath(u"/ws"_s);
    return url;
}
