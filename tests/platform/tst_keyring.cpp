// The secure store against a real Secret Service: a private D-Bus session bus and a GNOME
// keyring daemon, both started by the suite in a temporary home and unlocked with an empty
// password, so that nothing of the user's desktop is touched. Skipped, with the reason, where
// they cannot be started (CI installs them: scripts/common.sh).

#include "platform/desktop/keychain_secure_store.h"

#include "support/wait_until.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using platform::SecureStoreRead;

namespace {

// Applies to each start step separately: once for the bus address, once for the Secret Service
// name.
constexpr auto kStartWait = std::chrono::seconds(15);
constexpr auto kAnswerWait = std::chrono::seconds(30);
const QString kService = u"veradune-test"_s;
// Holds ASCII and Japanese characters, so a wrong encoding on the way to the keyring or back would
// change it, and its UTF-8 and UTF-16 bytes differ for the search on disk.
const QString kSecret = u"veradune-secret-7f3a-パスワード"_s;

// A session bus that listens in `dir` only and activates nothing: every service on it is one
// the suite started.
QByteArray busConfiguration(const QString &dir)
{
    // With unix:dir the daemon picks the socket name inside the folder itself, so the address is
    // not known beforehand and has to be read from its output.
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:dir="
           + dir.toUtf8()
           + "</listen>\n"
             "  <auth>EXTERNAL</auth>\n"
             "  <policy context=\"default\">\n"
             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
             "    <allow eavesdrop=\"true\"/>\n"
             "    <allow own=\"*\"/>\n"
             "  </policy>\n"
             "</busconfig>\n";
}

// Whether a name has an owner on the bus at `address` (dbus-send, waited for: a fixture).
bool nameHasOwner(const QString &address, const QString &name)
{
    // The question is put by a separate process with its own environment, so the suite does not
    // use its own D-Bus client before the address is set.
    QProcess send;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, address);
    send.setProcessEnvironment(environment);
    send.start(u"dbus-send"_s, {u"--session"_s, u"--print-reply"_s,
                                u"--dest=org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                u"org.freedesktop.DBus.NameHasOwner"_s, u"string:"_s + name});
    // A timeout, an error exit and a "false" reply all count as not owned, so a caller that polls
    // simply asks again.
    return send.waitForFinished(5000) && send.exitCode() == 0
           && send.readAllStandardOutput().contains("boolean true");
}

}  // namespace

// Starts the two daemons once for the suite, then runs a full round of the store against them:
// nothing stored, written, read back, removed.
class TestKeyring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void writeReadAndDelete();

private:
    QString startServices();

    // Declared before the processes and so destroyed after them: the folder goes only when neither
    // daemon can still be using it.
    QTemporaryDir m_home;
    QProcess m_bus;
    QProcess m_keyring;
    // Empty when both services are up; otherwise the text shown with the skipped test.
    QString m_skipReason;
};

// Brings up the bus, then the keyring on it, and returns an empty string or the reason why it
// stopped. The order matters: the keyring needs the address that the bus prints. After an early
// return a daemon may still be running, which cleanupTestCase() handles.
QString TestKeyring::startServices()
{
    for (const QString &program : {u"dbus-daemon"_s, u"dbus-send"_s, u"gnome-keyring-daemon"_s}) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            return program + u" is not installed"_s;
    }
    if (!m_home.isValid())
        return u"no temporary directory"_s;
    const QDir home(m_home.path());
    // The runtime folder is for its owner alone, as the XDG rules demand of XDG_RUNTIME_DIR. It
    // also holds the socket of the bus.
    const QString runtime = home.filePath(u"run"_s);
    if (!home.mkpath(u"run"_s) || !home.mkpath(u"data"_s)
        || !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return u"the temporary home could not be prepared"_s;

    QFile configuration(home.filePath(u"bus.conf"_s));
    if (!configuration.open(QIODevice::WriteOnly)
        || configuration.write(busConfiguration(runtime)) < 0)
        return u"the bus configuration could not be written"_s;
    // Closing writes out the buffered text before the daemon reads the file.
    configuration.close();
    // Without --nofork the daemon would detach, and m_bus could no longer stop it. The address
    // goes to descriptor 1, standard output, where the next step reads it.
    m_bus.start(u"dbus-daemon"_s, {u"--nofork"_s, u"--print-address=1"_s,
                                   u"--config-file="_s + configuration.fileName()});
    // Waits for a complete line, so that readLine() cannot return half an address.
    if (!m_bus.waitForStarted() || !waitUntil([this] { return m_bus.canReadLine(); }, kStartWait))
        return u"dbus-daemon did not start: "_s
               + QString::fromLocal8Bit(m_bus.readAllStandardError());
    const QString address = QString::fromUtf8(m_bus.readLine().trimmed());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, address);
    environment.insert(u"HOME"_s, m_home.path());
    // Puts the keyring files under the temporary home, where the test later searches them for the
    // secret.
    environment.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    m_keyring.setProcessEnvironment(environment);
    m_keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Runs in the foreground for the same reason as the bus. With --unlock it takes the password
    // from its standard input, so the write below must follow and the channel must then be closed
    // to end the input.
    m_keyring.start(u"gnome-keyring-daemon"_s,
                    {u"--foreground"_s, u"--components=secrets"_s, u"--unlock"_s});
    if (!m_keyring.waitForStarted())
        return u"gnome-keyring-daemon did not start"_s;
    m_keyring.write("\n");  // the empty password of the new login keyring
    m_keyring.closeWriteChannel();
    // A started process is not yet a service: the store can reach it only once it owns this name
    // on the bus.
    if (!waitUntil([&] { return nameHasOwner(address, u"org.freedesktop.secrets"_s); }, kStartWait))
        return u"gnome-keyring-daemon did not offer the Secret Service"_s;

    // Only now: the client side of D-Bus reads the address once, at its first use.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    return {};
}

void TestKeyring::initTestCase()
{
    // A failed start is kept as a reason and not reported as an error, so machines without the
    // daemons skip the test instead of failing it.
    m_skipReason = startServices();
}

void TestKeyring::cleanupTestCase()
{
    // The keyring is stopped first, while the bus it is connected to still runs. A process that
    // never started is passed over, which covers a start that broke off halfway.
    for (QProcess *process : {&m_keyring, &m_bus}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        // Five seconds to end by itself, then it is killed and waited for, so that no daemon
        // outlives the suite.
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished();
        }
    }
}

void TestKeyring::writeReadAndDelete()
{
    if (!m_skipReason.isEmpty())
        QSKIP(qPrintable(u"no Secret Service: "_s + m_skipReason));

    platform::KeychainSecureStore store(kService);
    QObject context;
    // Turns the callback into a return value by waiting for it. With no answer in time it returns
    // Unavailable and a marker text, so the comparison fails with a readable value and the empty
    // optional is not dereferenced.
    const auto read = [&](const QString &key) {
        std::optional<SecureStoreRead> answer;
        store.read(key, &context, [&answer](const SecureStoreRead &a) { answer = a; });
        return waitUntil([&] { return answer.has_value(); }, kAnswerWait)
                   ? *answer
                   : SecureStoreRead{SecureStoreRead::Status::Unavailable, u"<no answer>"_s};
    };
    // The same for calls that answer with a bool. It takes the call as a function and hands it the
    // callback, so write and remove share it; true means that an answer came and that it was a
    // success.
    const auto done = [&](auto call) {
        std::optional<bool> ok;
        call([&ok](bool result) { ok = result; });
        return waitUntil([&] { return ok.has_value(); }, kAnswerWait) && *ok;
    };
    const QString key = u"remembered_login_password"_s;

    // The new keyring is reachable but empty, so the answer has to be NotStored. Unavailable here
    // would mean that the service was not reached at all.
    QCOMPARE(read(key).status, SecureStoreRead::Status::NotStored);
    QVERIFY(done([&](auto callback) { store.write(key, kSecret, &context, callback); }));
    const SecureStoreRead found = read(key);
    QCOMPARE(found.status, SecureStoreRead::Status::Found);
    QCOMPARE(found.value, kSecret);

    // The keyring keeps it on disk, but not in clear.
    QDirIterator files(m_home.path(), QDir::Files, QDirIterator::Subdirectories);
    // Counts the keyring files seen, because the search would also pass if nothing had been
    // written to disk.
    int keyringFiles = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY2(!bytes.contains(kSecret.toUtf8()), qPrintable(file.fileName()));
        // The secret is looked for a second time as UTF-16, the form QString holds in memory. Its
        // 26 characters take two bytes each, so 52 bytes are compared, against 36 in UTF-8.
        QVERIFY2(!bytes.contains(QByteArray(reinterpret_cast<const char *>(kSecret.utf16()),
                                            kSecret.size() * 2)),
                 qPrintable(file.fileName()));
        keyringFiles += file.fileName().endsWith(u".keyring"_s) ? 1 : 0;
    }
    QVERIFY(keyringFiles > 0);

    QVERIFY(done([&](auto callback) { store.remove(key, &context, callback); }));
    // After the removal the key reads as it did at the start, not as an empty value that was
    // found.
    QCOMPARE(read(key).status, SecureStoreRead::Status::NotStored);
    // Removing what is not there leaves the store as wanted.
    QVERIFY(done([&](auto callback) { store.remove(key, &context, callback); }));
}

// The store needs an event loop but no windows, so the suite runs without a display.
QTEST_GUILESS_MAIN(TestKeyring)
#include "tst_keyring.moc"
