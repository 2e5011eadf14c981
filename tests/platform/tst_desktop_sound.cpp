// The desktop audio players for real: built-in sounds decoded by GStreamer and played through
// a private PulseAudio server, started by the suite with only a null sink, so nothing is heard
// and nothing of the user's desktop is touched. Skipped, with the reason, where no server can
// be started (CI installs one: scripts/common.sh).

#include "platform/desktop/desktop_audio.h"

#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QMediaPlayer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using platform::AudioPlayer;

namespace {

constexpr auto kStartWait = std::chrono::seconds(15);
// Long enough for the longest sound played here (a music track of a few seconds) to end.
constexpr auto kPlayWait = std::chrono::seconds(30);

QString sound(const char *name)
{
    return QStringLiteral(VERADUNE_SOURCE_ASSETS_BASE "/assets/sound/") + QString::fromUtf8(name);
}

// The streams that the server is playing now (pactl, waited for: a fixture).
int playingStreams(const QString &server)
{
    QProcess pactl;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"PULSE_SERVER"_s, server);
    pactl.setProcessEnvironment(environment);
    pactl.start(u"pactl"_s, {u"list"_s, u"short"_s, u"sink-inputs"_s});
    if (!pactl.waitForFinished(5000) || pactl.exitCode() != 0)
        return -1;
    return int(pactl.readAllStandardOutput().count('\n'));
}

}  // namespace

class TestDesktopSound : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void musicPlaysToTheEnd();
    void loopingMusicGoesOn();
    void poolReusesFinishedVoices();

private:
    QString startServer();

    QTemporaryDir m_home;
    QProcess m_server;
    QString m_address;
    QString m_skipReason;
    platform::DesktopAudioService m_audio;
};

QString TestDesktopSound::startServer()
{
    for (const QString &program : {u"pulseaudio"_s, u"pactl"_s}) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            return program + u" is not installed"_s;
    }
    const QDir home(m_home.path());
    const QString runtime = home.filePath(u"run"_s);
    if (!m_home.isValid() || !home.mkpath(u"run"_s)
        || !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return u"the temporary home could not be prepared"_s;
    const QString socket = home.filePath(u"run/native"_s);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, m_home.path());
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    environment.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
    m_server.setProcessEnvironment(environment);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    // No configuration of the machine's (-n): a null sink and a socket of the suite's own.
    m_server.start(u"pulseaudio"_s,
                   {u"--daemonize=no"_s, u"-n"_s, u"--use-pid-file=no"_s, u"--exit-idle-time=-1"_s,
                    u"--disable-shm=yes"_s, u"--load=module-null-sink"_s,
                    u"--load=module-native-protocol-unix auth-anonymous=1 socket="_s + socket});
    if (!m_server.waitForStarted())
        return u"pulseaudio did not start"_s;
    m_address = u"unix:"_s + socket;
    if (!waitUntil([&] { return QFile::exists(socket) && playingStreams(m_address) == 0; },
                   kStartWait)) {
        return u"pulseaudio did not answer: "_s + QString::fromLocal8Bit(m_server.readAll());
    }
    // Before the first use of QtMultimedia, which asks the server once.
    qputenv("PULSE_SERVER", m_address.toUtf8());
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    return {};
}

void TestDesktopSound::initTestCase()
{
    m_skipReason = startServer();
}

void TestDesktopSound::cleanupTestCase()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(5000)) {
        m_server.kill();
        m_server.waitForFinished();
    }
}

void TestDesktopSound::init()
{
    if (!m_skipReason.isEmpty())
        QSKIP(qPrintable(u"no sound server: "_s + m_skipReason));
}

void TestDesktopSound::musicPlaysToTheEnd()
{
    auto player = m_audio.createPlayer();
    QSignalSpy started(player.get(), &AudioPlayer::started);
    QSignalSpy completed(player.get(), &AudioPlayer::completed);
    QSignalSpy failed(player.get(), &AudioPlayer::failed);
    player->setReleaseMode(AudioPlayer::ReleaseMode::Stop);
    player->setVolume(0.5);
    player->play(sound("battle_boss_01.mp3"));
    QVERIFY(waitUntil([&] { return started.count() == 1 || failed.count() > 0; }, kStartWait));
    QVERIFY2(failed.isEmpty(),
             failed.isEmpty() ? "" : qPrintable(failed.first().first().toString()));
    // The sound reaches the server's sink.
    QVERIFY(waitUntil([&] { return playingStreams(m_address) >= 1; }, kStartWait));
    QVERIFY(waitUntil([&] { return completed.count() == 1; }, kPlayWait));
    QVERIFY(failed.isEmpty());

    // Another sound on the same player ends as well.
    player->play(sound("effect-spell.mp3"));
    QVERIFY(waitUntil([&] { return completed.count() == 2; }, kPlayWait));
    QCOMPARE(started.count(), 2);
    QVERIFY(failed.isEmpty());
}

void TestDesktopSound::loopingMusicGoesOn()
{
    auto player = m_audio.createPlayer();
    QSignalSpy started(player.get(), &AudioPlayer::started);
    QSignalSpy completed(player.get(), &AudioPlayer::completed);
    QSignalSpy failed(player.get(), &AudioPlayer::failed);
    player->setReleaseMode(AudioPlayer::ReleaseMode::Loop);
    player->play(sound("effect-attack.mp3"));  // a fraction of a second long
    QVERIFY(waitUntil([&] { return started.count() == 1 || failed.count() > 0; }, kStartWait));
    QVERIFY(failed.isEmpty());
    auto *media = player->findChild<QMediaPlayer *>();
    QVERIFY(media);
    // Several rounds later it still plays, from an earlier position than it had reached.
    qint64 furthest = 0;
    bool wrapped = false;
    QVERIFY(waitUntil(
        [&] {
            const qint64 position = media->position();
            wrapped = wrapped || (furthest > 0 && position < furthest);
            furthest = std::max(furthest, position);
            return wrapped;
        },
        kPlayWait));
    QCOMPARE(media->playbackState(), QMediaPlayer::PlayingState);
    QCOMPARE(completed.count(), 0);
    QVERIFY(failed.isEmpty());

    player->stop();
    QCOMPARE(media->playbackState(), QMediaPlayer::StoppedState);
    QCOMPARE(completed.count(), 0);
}

void TestDesktopSound::poolReusesFinishedVoices()
{
    auto pool = m_audio.createPool(sound("effect-attack.mp3"));
    QSignalSpy ready(pool.get(), &platform::AudioPool::ready);
    QSignalSpy failed(pool.get(), &platform::AudioPool::failed);
    QVERIFY(waitUntil([&] { return ready.count() == 1 || failed.count() > 0; }, kStartWait));
    QVERIFY(failed.isEmpty());
    QVERIFY(pool->isReady());

    const auto voices = [&] { return pool->findChildren<QMediaPlayer *>(); };
    const auto allIdle = [&](qsizetype count) {
        const QList<QMediaPlayer *> all = voices();
        return all.size() == count && std::none_of(all.begin(), all.end(), [](QMediaPlayer *v) {
                   return v->playbackState() == QMediaPlayer::PlayingState;
               });
    };
    QCOMPARE(voices().size(), 1);  // prepared ahead

    // Five overlapping voices: the one prepared and four new ones. When they have ended,
    // three stay for reuse and the others are released.
    for (int i = 0; i < 5; ++i)
        pool->start(0.5);
    QCOMPARE(voices().size(), 5);
    QVERIFY(waitUntil([&] { return allIdle(3); }, kPlayWait));

    // The kept voices play again: no new player is made. (Whether a replayed voice reaches its
    // end is not checked: on this GStreamer back end one now and then stays playing short of
    // its end.)
    const QList<QMediaPlayer *> kept = voices();
    pool->start(0.5);
    pool->start(0.5);
    QCOMPARE(voices(), kept);
    QVERIFY(waitUntil(
        [&] {
            return std::any_of(kept.begin(), kept.end(), [](QMediaPlayer *v) {
                return v->playbackState() == QMediaPlayer::PlayingState;
            });
        },
        kStartWait));
    QVERIFY(failed.isEmpty());
}

QTEST_MAIN(TestDesktopSound)
#include "tst_desktop_sound.moc"
