/*
 * Drives the demo world through the window's accessible controls with a timer that polls a list of
 * steps, each with a readiness test, an optional action and a time limit. A phase supplies one
 * list; when it runs out the next phase begins, so login leads to arrival, loop and drop, and then
 * back to arrival. Steps that need the game session are tested only while the game screen is
 * connected, and losing it moves the player to the drop phase. Arrivals, loop starts and loop ends
 * update totals and lists that callers read through the class's accessors.
 */
#include "soak_player.h"

#include "app/startup.h"
#include "app/veradune_app.h"
#include "features/game/application/game_client.h"
#include "host/main_window.h"
#include "process_census.h"

using namespace Qt::StringLiterals;

namespace soak {

namespace {

// The demo world of the development server (tools/devserver/data/world.json): the account,
// and the character as the server holds it, which every new connection starts from.
const QString kLoginId = u"demo"_s;
const QString kPassword = u"demo1234"_s;
const QString kCharacterName = u"アリア"_s;
// differenceFromServerStart compares these values on arrival, so they must change together with
// the server's data, or matching arrivals turn into failures.
constexpr qint64 kServerCp = 120;
constexpr qint64 kServerSilver = 2500;
const QString kTownId = u"sande-town"_s;
const QString kPlainsId = u"south-mai-plains"_s;
const QString kPlainsName = u"南マイ平原"_s;
const QString kHerbsName = u"薬草の群生地"_s;
const QString kHerbsRoomId = u"south-mai-plains-herbs"_s;
const QString kMonsterName = u"草原スライム"_s;

// The accessible names of the controls the player uses.
const QString kTitleLogin = u"ログイン"_s;
const QString kLoginIdField = u"ログインID"_s;
const QString kPasswordField = u"パスワード"_s;
// The same text as kTitleLogin: only the order of the steps tells the two presses apart, with the
// field steps between them waiting for the login form.
const QString kLoginButton = u"ログイン"_s;
const QString kStartButton = u"このキャラクターで開始"_s;
const QString kTravelAction = u"移動する"_s;
const QString kVisitAction = u"訪問する"_s;
const QString kLeaveCard = u"現在の訪問先を出る"_s;
const QString kCloseButton = u"閉じる"_s;
const QString kLeaveEntry = u"退出する"_s;

// How often the player looks at the screen.
constexpr int kTickMs = 50;
// Time limits: the title waits for the asset download, a travel takes 10 s, the scripted
// battle about 5 s, a reconnection up to the session's 8 s back-off and its connection.
constexpr int kTitleMs = 60000;
constexpr int kStageMs = 30000;
constexpr int kTravelMs = 30000;
constexpr int kBattleMs = 30000;
constexpr int kReconnectMs = 60000;
// The server drops every connection after 30 s.
constexpr int kDropMs = 60000;
// Lets the game screen settle after a reconnection (its fades and the reconnection toast),
// so that every loop starts from the same point.
constexpr int kSettleMs = 1500;
// A short look at a sub-location or a victory before going on.
constexpr int kLookMs = 700;

}  // namespace

SoakPlayer::SoakPlayer(host::MainWindow &window, QObject *parent)
    : QObject(parent), m_window(window), m_driver(&window)
{
    m_ticker.setInterval(kTickMs);
    connect(&m_ticker, &QTimer::timeout, this, &SoakPlayer::tick);
}

app::VeraduneApp *SoakPlayer::root() const
{
    return m_window.startup() ? m_window.startup()->root() : nullptr;
}

// Looked up afresh on every call and null until the startup, its root and the client exist, so a
// step must not keep the pointer from one tick to the next.
GameClient *SoakPlayer::client() const
{
    return root() ? root()->gameClient() : nullptr;
}

bool SoakPlayer::onGameScreen() const
{
    return root() && root()->stage() == app::AppStage::game && client()
           && client()->connectionStatus() == ConnectionStatus::connected;
}

// m_started must run before the first arrival, whose action stamps the loop start with its elapsed
// time.
void SoakPlayer::start()
{
    m_started.start();
    run(Phase::login);
    m_ticker.start();
}

// The control is looked up at each tick, so it may appear or become enabled later. `what` changes
// only the step's name, as in "press 訪問する (to the herbs)", never which control is pressed.
SoakPlayer::Step SoakPlayer::press(const QString &name, const QString &what) const
{
    return {
        .name = u"press "_s + name + (what.isEmpty() ? QString() : u" ("_s + what + u")"_s),
        .ready = [this, name] { return m_driver.enabledPressable(name) != nullptr; },
        .act = [this, name] { m_driver.pressNow(name); },
        .timeoutMs = kStageMs,
    };
}

SoakPlayer::Step SoakPlayer::type(const QString &field, const QString &text) const
{
    return {
        .name = u"type into "_s + field,
        .ready = [this, field] { return m_driver.textField(field) != nullptr; },
        .act = [this, field, text] { m_driver.typeNow(field, text); },
        .timeoutMs = kStageMs,
        .connected = false,
    };
}

SoakPlayer::Step SoakPlayer::waitFor(const QString &name, std::function<bool()> condition,
                                     int timeoutMs) const
{
    return {.name = name, .ready = std::move(condition), .act = {}, .timeoutMs = timeoutMs};
}

// m_pauseClock restarts whenever a step becomes the current one, so the wait counts from the end
// of the step before. The limit lies kStageMs beyond the pause: 1500 ms gives 31500 ms, so the
// pause itself cannot run into it.
SoakPlayer::Step SoakPlayer::pause(const QString &name, int ms)
{
    return {
        .name = name,
        .ready = [this, ms] { return m_pauseClock.hasExpired(ms); },
        .act = {},
        .timeoutMs = ms + kStageMs,
    };
}

QList<SoakPlayer::Step> SoakPlayer::loginSteps()
{
    QList<Step> steps{
        waitFor(
            u"the title offers login"_s,
            [this] { return m_driver.enabledPressable(kTitleLogin) != nullptr; }, kTitleMs),
        press(kTitleLogin),
        type(kLoginIdField, kLoginId),
        type(kPasswordField, kPassword),
        press(kLoginButton),
        waitFor(
            u"character select"_s,
            [this] { return root() && root()->stage() == app::AppStage::characterSelect; },
            kStageMs),
        press(kCharacterName),
        press(kStartButton),
    };
    // There is no connected game screen before login ends; with the flag left on, the first tick
    // would take its absence for a drop and abandon the login.
    for (Step &step : steps)
        step.connected = false;
    return steps;
}

QList<SoakPlayer::Step> SoakPlayer::arrivalSteps()
{
    Step arrived = waitFor(
        u"back on the game screen in town"_s,
        [this] {
            // The location and the character must both be there, because differenceFromServerStart
            // reads them without a check.
            return onGameScreen() && client()->location() && !client()->roomChangePending()
                   && client()->character();
        },
        kReconnectMs);
    arrived.connected = false;
    Step settle = pause(u"settle"_s, kSettleMs);
    // The settle step keeps `connected` on, so a drop while settling goes back to the drop phase
    // without counting an arrival or a loop. A difference counts as a failure, but the loop starts
    // all the same.
    settle.act = [this] {
        const QString difference = differenceFromServerStart();
        if (difference.isEmpty())
            ++m_totals.reconnections;
        else
            fail(u"the reconnection does not show the server's state: "_s + difference);
        m_inLoop = true;
        ++m_totals.loopsStarted;
        m_totals.objectsAtLoopStart = liveObjectsIn(thread());
        m_loopStarts.append({.atMs = m_started.elapsed(), .objects = m_totals.objectsAtLoopStart});
    };
    return {arrived, settle};
}

// These conditions use client() without a null check. That holds because the steps leave
// `connected` on, and tick() tests onGameScreen() before it calls ready().
QList<SoakPlayer::Step> SoakPlayer::loopSteps()
{
    const auto at = [this](const QString &locationId) {
        return client()->location() && client()->location()->id == locationId
               && !client()->roomChangePending();
    };
    const auto inSubLocation = [this](const QString &id) {
        return client()->subLocation() && client()->subLocation()->id == id;
    };
    const auto outside = [this] { return !client()->subLocation().has_value(); };

    // Always ready, yet still subject to the connection test: a drop just before this step ends
    // the loop as "loop end", not "complete".
    Step loopEnd = waitFor(
        u"loop end"_s, [] { return true; }, kStageMs);
    loopEnd.act = [this] {
        ++m_totals.loopsCompleted;
        m_inLoop = false;
        m_loopEnds.append(u"complete"_s);
    };
    return {
        // The travel to the plains.
        press(kTravelAction),
        press(kPlainsName),
        waitFor(
            u"arrived on the plains"_s, [=] { return at(kPlainsId); }, kTravelMs),
        // The battle against the slime.
        press(kVisitAction, u"to the slime"_s),
        press(kMonsterName),
        waitFor(
            u"victory"_s,
            [this] { return client()->battle() && client()->battle()->status == u"victory"_s; },
            kBattleMs),
        pause(u"look at the victory"_s, kLookMs),
        press(kCloseButton, u"the reward"_s),
        press(kVisitAction, u"out of the battle"_s),
        press(kLeaveCard, u"the battle's sub-location"_s),
        waitFor(u"out of the battle's sub-location"_s, outside, kStageMs),
        // A visit to the herbs, and back out.
        press(kVisitAction, u"to the herbs"_s),
        press(kHerbsName),
        waitFor(
            u"at the herbs"_s, [=] { return inSubLocation(kHerbsRoomId); }, kStageMs),
        pause(u"look at the herbs"_s, kLookMs),
        // Their entry dialog's way out leaves them.
        press(kLeaveEntry, u"the herbs"_s),
        waitFor(u"back out of the herbs"_s, outside, kStageMs),
        loopEnd,
    };
}

QList<SoakPlayer::Step> SoakPlayer::dropSteps()
{
    Step dropped = waitFor(
        u"the server drops the connection"_s,
        [this] { return !client() || client()->connectionStatus() != ConnectionStatus::connected; },
        kDropMs);
    // Without this, tick() would see the lost connection as another cut and restart the drop phase
    // forever.
    dropped.connected = false;
    return {dropped};
}

// Empty when everything matches; otherwise the differing values joined, so a CP of 95 and 2530
// silver give "CP 95, silver 2530". Needs a client with a location and a character.
QString SoakPlayer::differenceFromServerStart() const
{
    const GameClient &game = *client();
    QStringList differences;
    if (game.location()->id != kTownId)
        differences << u"location "_s + game.location()->id;
    if (game.subLocation())
        differences << u"sub-location "_s + game.subLocation()->id;
    if (game.battle())
        differences << u"a battle ("_s + game.battle()->status + u")"_s;
    if (game.character()->name != kCharacterName)
        differences << u"character "_s + game.character()->name;
    if (game.character()->cp != kServerCp)
        differences << u"CP %1"_s.arg(game.character()->cp);
    if (game.character()->silver != kServerSilver)
        differences << u"silver %1"_s.arg(game.character()->silver);
    return differences.join(u", "_s);
}

// Replaces m_steps, so references to a step of the old list are invalid once this returns.
void SoakPlayer::run(Phase phase)
{
    m_phase = phase;
    switch (phase) {
    case Phase::login:
        m_steps = loginSteps();
        break;
    case Phase::arrival:
        m_steps = arrivalSteps();
        break;
    case Phase::loop:
        m_steps = loopSteps();
        break;
    case Phase::drop:
        m_steps = dropSteps();
        break;
    }
    m_next = 0;
    m_stepClock.start();
    m_pauseClock.start();
}

void SoakPlayer::tick()
{
    if (m_next >= m_steps.size())
        return;
    const Step &step = m_steps.at(m_next);
    // Tested before ready(), whose conditions may dereference the client.
    if (step.connected && !onGameScreen()) {
        // The drop cut the loop here; the next one starts after the reconnection.
        loopCut(step.name);
        return;
    }
    if (step.ready()) {
        // Copied: the action may replace the list.
        const std::function<void()> act = step.act;
        // Advanced before the action runs, so the next step's limit and pause include the time the
        // action takes. At most one step completes per tick.
        ++m_next;
        m_stepClock.start();
        m_pauseClock.start();
        if (act)
            act();
        if (m_next >= m_steps.size())
            run(following(m_phase));
        return;
    }
    // Reached only when the step is not ready, so one that becomes ready late still acts instead
    // of failing.
    if (m_stepClock.hasExpired(step.timeoutMs)) {
        fail(u"timed out at \""_s + step.name + u"\"; pressable now: "_s
             + m_driver.pressableNames());
        // A stuck loop waits for the next drop, since the new connection puts the player back at
        // the known start.
        if (m_inLoop) {
            loopCut(step.name);
        } else {
            // Before the game or at a reconnection: look again from the arrival.
            run(Phase::arrival);
        }
    }
}

void SoakPlayer::loopCut(const QString &where)
{
    // `where` may refer to a name inside m_steps, so it is stored before run() replaces that list.
    // Only a started loop gets an entry, which keeps loopEnds in step with loopStarts: entry 3 of
    // both is the same loop.
    if (m_inLoop)
        m_loopEnds.append(where);
    m_inLoop = false;
    run(Phase::drop);
}

// No phase leads back to login, so it runs once per start().
SoakPlayer::Phase SoakPlayer::following(Phase phase)
{
    switch (phase) {
    case Phase::login:
    case Phase::drop:
        return Phase::arrival;
    case Phase::arrival:
        return Phase::loop;
    case Phase::loop:
        return Phase::drop;
    }
    return Phase::arrival;
}

void SoakPlayer::fail(const QString &what)
{
    // Counted before the signal, so a directly connected slot that reads totals() finds this
    // failure included.
    ++m_totals.failures;
    Q_EMIT failed(what);
}

}  // namespace soak
