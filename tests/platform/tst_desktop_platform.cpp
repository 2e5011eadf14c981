#include "platform/desktop/desktop_audio.h"
#include "platform/desktop/desktop_services.h"
#include "platform/desktop/keychain_secure_store.h"
#include "platform/desktop/settings_preferences.h"
#include "platform/desktop/window_lifecycle.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;
using platform::AppLifecycleState;

// Stands in for the browser: records what QDesktopServices was asked to open.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Kept in the order of arrival; the test reads only how many there are.
    QList<QUrl> urls;

public Q_SLOTS:
    // Has to remain a slot with this name and a QUrl argument, since setUrlHandler finds it by the
    // string "open".
    void open(const QUrl &url) { urls << url; }
};

class TestDesktopPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests and moves the standard locations to separate test folders, so the
    // file scan in the secure store test stays out of the user's own configuration and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void urlOpenerOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << u"https://example.com/update"_s << true;
        QTest::newRow("http") << u"http://example.com/"_s << true;
        // QUrl turns the scheme into lower case when it parses the address, so this row counts as
        // https.
        QTest::newRow("upper-case scheme") << u"HTTPS://example.com/"_s << true;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
        QTest::newRow("custom scheme") << u"steam://run/1"_s << false;
        // The scheme alone is not enough: the three slashes leave the host empty, and the address
        // is refused.
        QTest::newRow("no host") << u"https:///path"_s << false;
        QTest::newRow("relative") << u"/update"_s << false;
    }

    void urlOpenerOpensOnlyWebAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        UrlCatcher catcher;
        // The refused schemes are caught too. If the opener let one through, it would land in the
        // catcher and fail the count below instead of starting a program on the machine.
        for (const QString &scheme :
             {u"https"_s, u"http"_s, u"file"_s, u"javascript"_s, u"steam"_s}) {
            QDesktopServices::setUrlHandler(scheme, &catcher, "open");
        }
        platform::DesktopUrlOpener opener;
        QCOMPARE(opener.open(QUrl(address)), opened);
        // The return value is not taken on trust: an opened address must have reached the handler
        // exactly once, a refused one not at all.
        QCOMPARE(catcher.urls.size(), opened ? 1 : 0);
        // The catcher is local to this row, so its handlers are withdrawn here; the next row
        // registers its own.
        for (const QString &scheme :
             {u"https"_s, u"http"_s, u"file"_s, u"javascript"_s, u"steam"_s}) {
            QDesktopServices::unsetUrlHandler(scheme);
        }
    }

    void preferencesKeepNumbersAndTexts()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"preferences.ini"_s);
        {
            // The inner scope destroys this object before the file is opened again, so the values
            // below have to come from the file and not from this object's memory.
            platform::SettingsPreferences preferences(file);
            QVERIFY(preferences.setNumber(u"background_music_volume"_s, 0.3));
            // Quotes, braces and a colon have to survive the escaping of the INI format, as does
            // the non-ASCII text on the next line.
            QVERIFY(preferences.setText(u"game_notification_read_state_v1_p1"_s, u"{\"a\":1}"_s));
            QVERIFY(preferences.setText(u"name"_s, u"名前"_s));
        }
        platform::SettingsPreferences reopened(file);
        QCOMPARE(reopened.number(u"background_music_volume"_s), 0.3);
        QCOMPARE(reopened.text(u"game_notification_read_state_v1_p1"_s), u"{\"a\":1}"_s);
        QCOMPARE(reopened.text(u"name"_s), u"名前"_s);
        QCOMPARE(reopened.number(u"name"_s), std::nullopt);  // a text is no number
        QCOMPARE(reopened.number(u"missing"_s), std::nullopt);
        // Removal is checked through the same object: the key reads as missing at once, without
        // opening the file again.
        QVERIFY(reopened.remove(u"name"_s));
        QCOMPARE(reopened.text(u"name"_s), std::nullopt);
    }

    void preferencesReportAFailedWrite()
    {
        // The file's folder cannot exist: a file stands where it should be.
        QTemporaryDir dir;
        QFile blocker(dir.filePath(u"blocker"_s));
        // Opening for writing creates the file, which then takes the place of the folder in the
        // path below.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        platform::SettingsPreferences preferences(dir.filePath(u"blocker/preferences.ini"_s));
        // Building the object gives no result to test, so the failure has to show in what the
        // write returns.
        QVERIFY(!preferences.setNumber(u"background_music_volume"_s, 0.3));
    }

    void preferencesTellAFailedReadFromAMissingKey()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"preferences.ini"_s);
        {
            platform::SettingsPreferences missing(file);
            // A file that does not exist yet is an ordinary first start: no text, but no failure
            // either.
            const auto read = missing.readText(u"name"_s);
            QVERIFY(!read.failed);
            QCOMPARE(read.text, std::nullopt);
            QVERIFY(missing.setText(u"name"_s, u"名前"_s));
        }
        platform::SettingsPreferences reopened(file);
        QCOMPARE(reopened.readText(u"name"_s).text, u"名前"_s);
        QVERIFY(!reopened.readText(u"name"_s).failed);

        // A folder where the file should be cannot be read.
        QVERIFY(QDir(dir.path()).mkdir(u"folder.ini"_s));
        platform::SettingsPreferences unreadable(dir.filePath(u"folder.ini"_s));
        const auto read = unreadable.readText(u"name"_s);
        // The text is empty here just as for a missing key; only the failed flag tells the two
        // apart, so callers have to look at it before they treat a value as absent.
        QVERIFY(read.failed);
        QCOMPARE(read.text, std::nullopt);
    }

    void secureStoreWithoutKeyringKeepsNothing()
    {
        // No session bus: no keyring can be reached.
        const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/veradune-test-bus");
        platform::KeychainSecureStore store(u"veradune-test"_s);
        QObject context;
        // Empty until the callback runs, which keeps "no answer yet" apart from an answer of
        // false. The wait below looks at the first, the comparison after it at the second.
        std::optional<bool> written;
        store.write(u"remembered_login_password"_s, u"hunter2"_s, &context,
                    [&written](bool ok) { written = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(written.has_value(), 30000);
        QCOMPARE(*written, false);

        // A read tells that there is no keyring, not that nothing was saved.
        std::optional<platform::SecureStoreRead> read;
        store.read(u"remembered_login_password"_s, &context,
                   [&read](const platform::SecureStoreRead &answer) { read = answer; });
        QTRY_VERIFY_WITH_TIMEOUT(read.has_value(), 30000);
        QCOMPARE(read->status, platform::SecureStoreRead::Status::Unavailable);
        QCOMPARE(read->value, QString());

        // Nothing fell back to a file anywhere under the configuration or data folders.
        for (const auto location :
             {QStandardPaths::GenericConfigLocation, QStandardPaths::AppConfigLocation,
              QStandardPaths::GenericDataLocation, QStandardPaths::AppDataLocation}) {
            // The search goes through subfolders, since a fallback could use a file name and
            // folder that this test does not know. A folder that does not exist yields no files
            // and passes.
            QDirIterator files(QStandardPaths::writableLocation(location), QDir::Files,
                               QDirIterator::Subdirectories);
            while (files.hasNext()) {
                QFile file(files.next());
                QVERIFY(file.open(QIODevice::ReadOnly));
                QVERIFY2(!file.readAll().contains("hunter2"), qPrintable(file.fileName()));
            }
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    }

    void lifecycleFollowsTheWindowNotTheFocus()
    {
        QWidget window;
        platform::WindowLifecycle lifecycle(&window);
        QList<AppLifecycleState> states;
        // Records each change in order, so that the comparison at the end also catches extra
        // signals that the state checks in between would miss.
        connect(&lifecycle, &platform::AppLifecycle::stateChanged, this,
                [&states](AppLifecycleState s) { states << s; });
        QVERIFY(lifecycle.isResumed());  // starting, not yet shown

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget other;
        other.show();
        other.activateWindow();
        // Without this wait the next check could run before the focus has moved, and would prove
        // nothing.
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(lifecycle.isResumed());  // another window took the focus

        window.showMinimized();
        // Minimizing and restoring go through the window system and may take effect later, so
        // these states are polled; hide() acts at once and is compared directly.
        QTRY_COMPARE(lifecycle.state(), AppLifecycleState::Hidden);
        window.showNormal();
        QTRY_COMPARE(lifecycle.state(), AppLifecycleState::Resumed);
        window.hide();
        QCOMPARE(lifecycle.state(), AppLifecycleState::Hidden);
        // Exactly three changes: minimized, restored, hidden. Neither the first show nor the loss
        // of focus may add one, so the list does not begin with Resumed.
        QCOMPARE(states,
                 (QList<AppLifecycleState>{AppLifecycleState::Hidden, AppLifecycleState::Resumed,
                                           AppLifecycleState::Hidden}));
    }

    void audioReportsAMissingSound()
    {
        platform::DesktopAudioService audio;
        auto player = audio.createPlayer();
        // The spy is attached before play(), so a failure reported at once would be recorded as
        // well.
        QSignalSpy failed(player.get(), &platform::AudioPlayer::failed);
        player->play(u"/nonexistent/assets/sound/opening.mp3"_s);
        QVERIFY(failed.wait(5000));

        // No voice is started: the pool loads its sound on its own and has to report the failure
        // unasked.
        auto pool = audio.createPool(u"/nonexistent/attack.mp3"_s);
        QSignalSpy poolFailed(pool.get(), &platform::AudioPool::failed);
        QVERIFY(poolFailed.wait(5000));
        QVERIFY(!pool->isReady());
    }
};

// Widgets need a QApplication, which this macro sets up.
QTEST_MAIN(TestDesktopPlatform)
#include "tst_desktop_platform.moc"
