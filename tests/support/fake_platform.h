#pragma once

// Fakes of every platform service, for tests of the client: they record what the client
// asks and answer as the test says. makeFakePlatform() fills a registry with them.

#include "platform/platform_registry.h"
#include "platform/voice_pool.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <memory>

class FakeAudioPlayer final : public platform::AudioPlayer
{
    Q_OBJECT

public:
    void setVolume(double volume) override { calls << QStringLiteral("volume %1").arg(volume); }
    void setReleaseMode(ReleaseMode mode) override
    {
        calls << (mode == ReleaseMode::Loop ? QStringLiteral("loop")
                                            : QStringLiteral("stop-at-end"));
    }
    void play(const QString &filePath) override { calls << QStringLiteral("play ") + filePath; }
    void pause() override { calls << QStringLiteral("pause"); }
    void resume() override { calls << QStringLiteral("resume"); }
    void stop() override { calls << QStringLiteral("stop"); }

    // What the client asked, in order ("volume 0.25", "play /path/x.mp3", "pause", ...).
    QStringList calls;

    void emitStarted() { Q_EMIT started(); }
    void emitFailed() { Q_EMIT failed(QStringLiteral("failed")); }
    void emitCompleted() { Q_EMIT completed(); }
};

class FakeAudioPool final : public platform::AudioPool
{
    Q_OBJECT

public:
    explicit FakeAudioPool(QString filePath) : filePath(std::move(filePath)) {}
    bool isReady() const override { return m_ready; }
    void start(double volume) override { voices << volume; }

    void makeReady()
    {
        m_ready = true;
        Q_EMIT ready();
    }
    void makeFail() { Q_EMIT failed(QStringLiteral("failed")); }

    QString filePath;
    QList<double> voices;  // the volume of every voice started

private:
    bool m_ready = false;
};

// A voice of a VoicePool that reports nothing by itself: the test moves its position, loads,
// ends or fails it. A voice that is never ended stands for one that stalled.
class FakePoolVoice final : public platform::PoolVoice
{
    Q_OBJECT

public:
    using PoolVoice::PoolVoice;

    void play(double volume) override
    {
        playing = true;
        volumes << volume;
    }
    void stop() override
    {
        playing = false;
        position = 0;
        ++stops;
    }
    qint64 positionMs() const override { return position; }
    qint64 durationMs() const override { return duration; }

    void emitLoaded() { Q_EMIT loaded(); }
    void emitEnded() { Q_EMIT ended(); }
    void emitFailed() { Q_EMIT failed(QStringLiteral("failed")); }

    bool playing = false;
    qint64 position = 0;
    qint64 duration = 0;
    QList<double> volumes;  // of every play
    int stops = 0;
};

class FakeAudioService final : public platform::AudioService
{
public:
    std::unique_ptr<platform::AudioPlayer> createPlayer() override;
    std::unique_ptr<platform::AudioPool> createPool(const QString &filePath) override;

    // Every player and pool made so far that still exists.
    QList<QPointer<FakeAudioPlayer>> players;
    QList<QPointer<FakeAudioPool>> pools;
};

// Answers when the test calls answerAll(); with `available` false it behaves as a desktop
// without a keyring: reads answer Unavailable and writes fail. Single keys can be made to
// fail (failingReads, failingWrites).
class FakeSecureStore final : public platform::SecureStore
{
public:
    void read(const QString &key, const QObject *context, ReadCallback done) override;
    void write(const QString &key, const QString &value, const QObject *context,
               DoneCallback done) override;
    void remove(const QString &key, const QObject *context, DoneCallback done) override;

    void answerAll();
    int pending() const { return int(m_pending.size()); }

    bool available = true;
    QHash<QString, QString> entries;
    QSet<QString> failingReads;
    QSet<QString> failingWrites;
    // Every answered operation in order: "read <key>", "write <key>", "remove <key>".
    QStringList log;

private:
    struct Pending
    {
        QPointer<const QObject> context;
        bool hasContext;
        std::function<void()> answer;
    };
    QList<Pending> m_pending;
};

class FakePreferences final : public platform::Preferences
{
public:
    std::optional<double> number(const QString &key) const override;
    std::optional<QString> text(const QString &key) const override;
    bool setNumber(const QString &key, double value) override;
    bool setText(const QString &key, const QString &value) override;
    bool remove(const QString &key) override;
    TextRead readText(const QString &key) const override;

    QHash<QString, QVariant> values;  // doubles and QStrings
    bool writable = true;
    // False: the store cannot be read; reads find nothing and readText reports the failure.
    bool readable = true;
    mutable int reads = 0;  // readText calls
    int writes = 0;         // successful setText calls
};

class FakeApplicationInfo final : public platform::ApplicationInfo
{
public:
    QString version() const override { return versionText; }
    QString versionText = QStringLiteral("1.0.0");
};

class FakeUrlOpener final : public platform::UrlOpener
{
public:
    bool open(const QUrl &url) override
    {
        opened << url;
        return succeeds;
    }
    QList<QUrl> opened;
    bool succeeds = true;
};

class FakeLifecycle final : public platform::AppLifecycle
{
    Q_OBJECT

public:
    platform::AppLifecycleState state() const override { return m_state; }
    void setState(platform::AppLifecycleState state)
    {
        if (state != m_state) {
            m_state = state;
            Q_EMIT stateChanged(state);
        }
    }

private:
    platform::AppLifecycleState m_state = platform::AppLifecycleState::Resumed;
};

class FakeHaptics final : public platform::Haptics
{
public:
    void heavyImpact() override { ++pulses; }
    int pulses = 0;
};

class FakeDisplaySleepBlocker final : public platform::DisplaySleepBlocker
{
public:
    bool setBlocked(bool blocked) override
    {
        requests << blocked;
        return answers.isEmpty() ? true : answers.takeFirst();
    }
    QList<bool> requests;
    // The answers, in order; true once they are used up.
    QList<bool> answers;
};

// A registry with one fake of every kind, and typed access to them.
struct FakePlatform
{
    FakePlatform();

    platform::PlatformRegistry registry;
    FakeAudioService *audio;
    FakeSecureStore *secureStore;
    FakeApplicationInfo *applicationInfo;
    FakePreferences *preferences;
    FakeUrlOpener *urlOpener;
    FakeDisplaySleepBlocker *displaySleepBlocker;
    FakeLifecycle *lifecycle;
    FakeHaptics *haptics;
};
