#pragma once

// Plays the demo world for as long as the soak runs, the way a player would and by the
// accessible names of the controls: log in once, then on every connection of the game session
// a loop of the travel to the plains, the battle against the slime, a visit to the herbs and
// back out. The development server drops the connection every 30 s and starts each new one in
// town with the character it holds, which brings the player back: every reconnection is
// checked, the client must be back on the game screen, connected, in town outside any
// sub-location, without a battle, with the server's character. Each loop starts at the same
// point, once the screen has settled after a reconnection; a drop that comes early cuts the
// loop wherever it is.

#include "support/accessible_driver.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class GameClient;

namespace app {
class VeraduneApp;
}

namespace host {
class MainWindow;
}

namespace soak {

class SoakPlayer : public QObject
{
    Q_OBJECT

public:
    struct Totals
    {
        int loopsStarted = 0;
        int loopsCompleted = 0;
        // Reconnections that ended on the game screen with the server's state.
        int reconnections = 0;
        // Reconnections that did not, and steps that timed out while connected.
        int failures = 0;
        // The live QObjects of the UI thread at the start of the last loop (-1 before the
        // first).
        qint64 objectsAtLoopStart = -1;
    };

    explicit SoakPlayer(host::MainWindow &window, QObject *parent = nullptr);

    void start();
    const Totals &totals() const { return m_totals; }
    struct LoopStart
    {
        qint64 atMs = 0;  // since start()
        qint64 objects = 0;
    };
    // The live QObjects of the UI thread at the start of every loop so far, in order.
    const QList<LoopStart> &loopStarts() const { return m_loopStarts; }
    // How far each loop got: the name of the last step it reached.
    const QList<QString> &loopEnds() const { return m_loopEnds; }

Q_SIGNALS:
    // A failure, for the log.
    void failed(const QString &what);

private:
    struct Step
    {
        QString name;
        // Whether the step can act now.
        std::function<bool()> ready;
        // What it does then (may be empty).
        std::function<void()> act;
        int timeoutMs = 0;
        // The step needs the game session connected; a drop ends the loop.
        bool connected = true;
    };

    // login once, then arrival (a reconnection checked and settled), loop, and drop (waiting
    // for the server to drop the connection), arrival again, ...
    enum class Phase
    {
        login,
        arrival,
        loop,
        drop,
    };
    static Phase following(Phase phase);

    app::VeraduneApp *root() const;
    GameClient *client() const;
    bool onGameScreen() const;

    // `what` tells apart presses of one control in the loop.
    Step press(const QString &name, const QString &what = {}) const;
    Step type(const QString &field, const QString &text) const;
    Step waitFor(const QString &name, std::function<bool()> condition, int timeoutMs) const;
    Step pause(const QString &name, int ms);

    QList<Step> loginSteps();
    QList<Step> arrivalSteps();
    QList<Step> loopSteps();
    QList<Step> dropSteps();

    void run(Phase phase);
    void tick();
    void fail(const QString &what);
    // What the client holds that differs from what the server sends on a new connection.
    QString differenceFromServerStart() const;
    void loopCut(const QString &where);

    host::MainWindow &m_window;
    accessible::Driver m_driver;
    QTimer m_ticker;
    QList<Step> m_steps;
    qsizetype m_next = 0;
    QElapsedTimer m_stepClock;
    QElapsedTimer m_pauseClock;
    Phase m_phase = Phase::login;
    bool m_inLoop = false;
    Totals m_totals;
    QElapsedTimer m_started;
    QList<LoopStart> m_loopStarts;
    QList<QString> m_loopEnds;
};

}  // namespace soak
