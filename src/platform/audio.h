#pragma once

// Sound output: players for looping music and one-shot sounds, and pools that keep short
// sounds ready so that they start at once and may overlap.

#include <QObject>
#include <QString>

#include <memory>

namespace platform {

class AudioPlayer : public QObject
{
    Q_OBJECT

public:
    // What happens at the end of the sound.
    enum class ReleaseMode
    {
        Loop,
        Stop
    };

    using QObject::QObject;

    // 0.0 to 1.0; takes effect at once, also while playing.
    virtual void setVolume(double volume) = 0;
    virtual void setReleaseMode(ReleaseMode mode) = 0;
    // Loads the sound file at `filePath` (a downloaded asset, or a built-in one beside the
    // program) and starts playing it; started() or failed() follows.
    virtual void play(const QString &filePath) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Stops and forgets the position; the source stays loaded.
    virtual void stop() = 0;

Q_SIGNALS:
    void started();
    void failed(const QString &reason);
    // The sound reached its end while the release mode is Stop.
    void completed();
};

// One short sound kept ready: one player prepared ahead; a voice that ends goes back to the
// pool while fewer than three idle players are kept, otherwise it is released. Deleting the
// pool stops and releases every voice.
class AudioPool : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether the sound could be loaded (known once ready() or failed() was emitted).
    virtual bool isReady() const = 0;
    // Starts one voice at `volume`; voices of one pool may overlap.
    virtual void start(double volume) = 0;

Q_SIGNALS:
    void ready();
    void failed(const QString &reason);
};

class AudioService
{
public:
    virtual ~AudioService() = default;

    virtual std::unique_ptr<AudioPlayer> createPlayer() = 0;
    // Starts preparing a pool for the sound file at `filePath`; ready() or failed() follows.
    virtual std::unique_ptr<AudioPool> createPool(const QString &filePath) = 0;
};

}  // namespace platform
