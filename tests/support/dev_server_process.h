#pragma once

// The development server (veradune-devserver) as a child process on a free port of 127.0.0.1,
// with its authority made into a folder of the caller's and its log in a file: what the
// end-to-end test and the soak play against.

#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>

class DevServerProcess
{
public:
    ~DevServerProcess() { stop(); }

    // Starts `program` with `arguments` added and waits (running the event loop) until it
    // listens; false with the reason in `error` when it does not.
    bool start(const QString &program, const QString &stateDir, const QString &logFile,
               const QStringList &arguments, QString *error);
    void stop();

    const QUrl &url() const { return m_url; }
    QUrl websocketUrl() const;
    // The development authority that the server's certificate chains to.
    const QList<QSslCertificate> &authority() const { return m_authority; }
    const QString &log() const { return m_log; }

private:
    QProcess m_process;
    QString m_log;
    QUrl m_url;
    QList<QSslCertificate> m_authority;
};
