// The whole program against the development server, as a player goes through the demo: the
// splash, the title with the asset download, login with the demo account, a second character
// made with the mouse, character select, the game screen, travel on the region map and the
// scripted battle up to its victory.
//
// The program runs in this process as the host starts it (the main window, the desktop
// platform services, the client's start-up and the game screen); only its network is routed
// to the development server, which the test starts on a free port, and the server's
// development authority is trusted as a `dev` build trusts it. Controls are found by their
// accessible names in the QAccessible tree from the main window down and pressed through
// their press actions, as assistive technology would. A picture of the canvas is saved at
// every stage into test-output/e2e/ of the build tree.
//
// Run on an X server (ctest starts it under xvfb-run); the client's data, settings and
// downloads go to a temporary home, and no session bus is used (no keyring is touched).

#include "app/fixed_aspect_ratio_viewport.h"
#include "app/startup.h"
#include "app/veradune_app.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/scene_widgets.h"
#include "host/main_window.h"
#include "support/loopback_network.h"
#include "toolkit/navigator.h"
#include "toolkit/text_label.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The demo world of the development server (tools/devserver/data/world.json).
const QString kLoginId = u"demo"_s;
const QString kPassword = u"demo1234"_s;
const QString kCharacterName = u"アリア"_s;
const QString kStartLocationId = u"sande-town"_s;
const QString kDestinationId = u"south-mai-plains"_s;
const QString kDestinationName = u"南マイ平原"_s;
const QString kMonsterTargetName = u"草原スライム"_s;

// The accessible names of the controls the player uses.
const QString kTitleLogin = u"ログイン"_s;
const QString kLoginIdField = u"ログインID"_s;
const QString kPasswordField = u"パスワード"_s;
const QString kLoginButton = u"ログイン"_s;
const QString kStartButton = u"このキャラクターで開始"_s;
const QString kCreateCharacter = u"新しいキャラクターを作成"_s;
const QString kNext = u"次へ"_s;
const QString kCreate = u"この内容で作成"_s;
const QString kMoreStrength = u"力を増やす"_s;
// The character the player creates beside the demo's own.
const QString kNewCharacterName = u"ミナト"_s;
// More than a creation ever hands out.
constexpr int kMaxAbilityPoints = 100;
const QString kTravelAction = u"移動する"_s;
const QString kVisitAction = u"訪問する"_s;

// The key of the game screen's scene pane: while it is missing, the travel and battle steps
// have nothing to press and are skipped.
const QString kScenePaneKey = u"battle-scene-pane"_s;
// The battle status window, which names the enemy.
const QString kBattleStatusWindowKey = u"battle-status-window"_s;

// Time limits of the stages (the travel alone takes 10 s, the scripted battle about 5 s).
constexpr int kServerStartMs = 20000;
constexpr int kStageMs = 30000;
constexpr int kTravelMs = 45000;
constexpr int kBattleMs = 45000;
// Lets a page finish its fade before its picture is taken.
constexpr int kSettleMs = 700;

const QString kOutputDir = QStringLiteral(VERADUNE_TEST_OUTPUT_DIR) + u"/e2e"_s;

// --- The accessibility tree ------------------------------------------------------------------

bool isShown(QAccessibleInterface *node)
{
    const QAccessible::State state = node->state();
    return !state.invisible && !state.offscreen;
}

// Every shown interface from `root` down, depth first; a hidden node hides its subtree.
void visitShown(QAccessibleInterface *root,
                const std::function<void(QAccessibleInterface *)> &visit, int depth = 0)
{
    constexpr int kMaxDepth = 64;
    if (root == nullptr || depth > kMaxDepth || !isShown(root))
        return;
    visit(root);
    for (int i = 0; i < root->childCount(); ++i)
        visitShown(root->child(i), visit, depth + 1);
}

bool hasPressAction(QAccessibleInterface *node)
{
    QAccessibleActionInterface *actions = node->actionInterface();
    return actions != nullptr
           && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
}

// Named `name`: exactly, or a name that begins with it and goes on after a separator (a card
// may announce its subtitle after its title).
bool isNamed(QAccessibleInterface *node, const QString &name)
{
    const QString text = node->text(QAccessible::Name);
    if (text == name)
        return true;
    static const QString kSeparators = u" \n\u3000、,，:：(（-"_s;
    return text.size() > name.size() && text.startsWith(name)
           && kSeparators.contains(text.at(name.size()));
}

QString describe(QAccessibleInterface *node)
{
    return u"%1 (role 0x%2%3)"_s.arg(node->text(QAccessible::Name))
        .arg(int(node->role()), 0, 16)
        .arg(node->state().disabled ? u", disabled"_s : QString());
}

// A shown widget keyed `key` below `parent`.
bool shownWidget(QWidget *parent, const QString &key)
{
    const QList<QWidget *> found = parent->findChildren<QWidget *>(key);
    return std::any_of(found.begin(), found.end(), [](QWidget *w) { return w->isVisible(); });
}

// Drives the program's window through its accessible interfaces.
class Driver
{
public:
    explicit Driver(QWidget *window) : m_window(window) {}

    QAccessibleInterface *root() const
    {
        return m_window ? QAccessible::queryAccessibleInterface(m_window.data()) : nullptr;
    }

    // The topmost shown control named `name` that can be pressed (enabled or not).
    QAccessibleInterface *pressable(const QString &name,
                                    QAccessibleInterface *under = nullptr) const
    {
        QAccessibleInterface *found = nullptr;
        visitShown(under ? under : root(), [&](QAccessibleInterface *node) {
            if (isNamed(node, name) && hasPressAction(node))
                found = node;  // later in the tree is drawn above
        });
        return found;
    }

    QAccessibleInterface *enabledPressable(const QString &name) const
    {
        QAccessibleInterface *node = pressable(name);
        return node && !node->state().disabled ? node : nullptr;
    }

    QAccessibleInterface *textField(const QString &name) const
    {
        QAccessibleInterface *found = nullptr;
        visitShown(root(), [&](QAccessibleInterface *node) {
            if (node->role() == QAccessible::EditableText && node->text(QAccessible::Name) == name
                && node->editableTextInterface())
                found = node;
        });
        return found;
    }

    // Any shown node named `name` below `under`.
    bool shows(const QString &name, QAccessibleInterface *under) const
    {
        bool found = false;
        visitShown(under,
                   [&](QAccessibleInterface *node) { found = found || isNamed(node, name); });
        return found;
    }

    // What can be pressed on screen now, for failure messages.
    QString pressableNames() const
    {
        QStringList names;
        visitShown(root(), [&](QAccessibleInterface *node) {
            if (hasPressAction(node))
                names.append(describe(node));
        });
        return names.join(u"; "_s);
    }

    // Waits until an enabled control named `name` is shown, then presses it.
    bool press(const QString &name, int timeoutMs = kStageMs) const
    {
        if (!QTest::qWaitFor([&] { return enabledPressable(name) != nullptr; }, timeoutMs))
            return false;
        enabledPressable(name)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        return true;
    }

    // Replaces the text of the field named `name`, as an assistive technology types.
    bool type(const QString &name, const QString &text, int timeoutMs = kStageMs) const
    {
        if (!QTest::qWaitFor([&] { return textField(name) != nullptr; }, timeoutMs))
            return false;
        QAccessibleInterface *field = textField(name);
        const int length = field->textInterface() ? field->textInterface()->characterCount() : 0;
        field->editableTextInterface()->replaceText(0, length, text);
        return true;
    }

private:
    QPointer<QWidget> m_window;
};

// --- The development server --------------------------------------------------------------------

// veradune-devserver on a free port of 127.0.0.1, its authority made into a temporary folder
// and its log kept in the build tree.
class DevServerProcess
{
public:
    ~DevServerProcess() { stop(); }

    bool start(const QString &stateDir, QString *error)
    {
        m_log = kOutputDir + u"/devserver.log"_s;
        QFile::remove(m_log);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(m_log);
        m_process.start(QStringLiteral(VERADUNE_DEVSERVER_PROGRAM),
                        {u"--port"_s, u"0"_s, u"--state-dir"_s, stateDir});
        if (!m_process.waitForStarted()) {
            *error = u"the development server did not start: "_s + m_process.errorString();
            return false;
        }
        const QRegularExpression listening(u"listening on (https://\\S+)"_s);
        const bool up = QTest::qWaitFor(
            [&] {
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

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    const QUrl &url() const { return m_url; }
    QUrl websocketUrl() const
    {
        QUrl url = m_url;
        url.setScheme(u"wss"_s);
        url.setPath(u"/ws"_s);
        return url;
    }
    const QList<QSslCertificate> &authority() const { return m_authority; }
    const QString &log() const { return m_log; }

private:
    QProcess m_process;
    QString m_log;
    QUrl m_url;
    QList<QSslCertificate> m_authority;
};

}  // namespace

class TestEndToEndDemo : public QObject
{
    Q_OBJECT

public:
    explicit TestEndToEndDemo(QTemporaryDir &home) : m_home(home) {}

private:
    QTemporaryDir &m_home;
    DevServerProcess m_server;
    std::unique_ptr<LoopbackNetwork> m_network;
    std::unique_ptr<host::MainWindow> m_window;
    std::unique_ptr<Driver> m_driver;
    // Set by each stage that reached its end; a later stage needs the one before it.
    QString m_reached;
    int m_shot = 0;

    app::VeraduneApp *root() const
    {
        return m_window && m_window->startup() ? m_window->startup()->root() : nullptr;
    }
    GameClient *client() const { return root() ? root()->gameClient() : nullptr; }
    std::optional<app::AppStage> stage() const
    {
        return root() ? std::optional(root()->stage()) : std::nullopt;
    }

    // Saves the canvas as drawn now as test-output/e2e/<nn>-<name>.png.
    void shoot(const QString &name)
    {
        QTest::qWait(kSettleMs);
        FixedAspectRatioViewport *viewport = m_window->startup()->viewport();
        const QString path =
            u"%1/%2-%3.png"_s.arg(kOutputDir).arg(++m_shot, 2, 10, QChar(u'0')).arg(name);
        if (!viewport->grabCanvas().save(path))
            qWarning("could not save %s", qPrintable(path));
        else
            qInfo("picture: %s", qPrintable(path));
    }

    // Whether the stage before the one that calls ended; the message says which one did.
    bool reached(const QString &stage, QString *message) const
    {
        *message = u"an earlier stage did not end (the last that did: "_s
                   + (m_reached.isEmpty() ? u"none"_s : m_reached) + u")"_s;
        return m_reached == stage;
    }

    // The travel and battle steps press controls of the scene pane; without it on the game
    // screen there is nothing to press yet.
    QWidget *scenePane() const
    {
        return m_window->startup()->navigator()->findChild<QWidget *>(kScenePaneKey);
    }

    QString failure(const QString &what) const
    {
        return what + u"; pressable now: "_s + m_driver->pressableNames();
    }

    // The widget keyed `key` on the canvas.
    QWidget *canvasWidget(const QString &key) const
    {
        return m_window->startup()->navigator()->findChild<QWidget *>(key);
    }

    // A click of the pointer at the centre of `widget`, delivered to the window's view where
    // the scaled canvas draws it, as the window receives a click.
    void clickOnCanvas(const QWidget *widget) const
    {
        FixedAspectRatioViewport *viewport = m_window->startup()->viewport();
        const QPoint onCanvas = widget->mapTo(viewport->canvas(), widget->rect().center());
        QTest::mouseClick(viewport->viewport(), Qt::LeftButton, {},
                          viewport->mapFromScene(QPointF(onCanvas)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(QDir().mkpath(kOutputDir));
        for (const QString &old : QDir(kOutputDir).entryList({u"*.png"_s}))
            QFile::remove(QDir(kOutputDir).filePath(old));

        QString error;
        QVERIFY2(m_server.start(m_home.filePath(u"devserver"_s), &error), qPrintable(error));

        // As a `dev` build trusts the development authority: beside the system's, for the
        // asset downloads and the game socket; the REST client's connections start from the
        // same configuration.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(m_server.authority());
        QSslConfiguration::setDefaultConfiguration(tls);
        m_network = std::make_unique<LoopbackNetwork>(m_server.url());

        app::StartupEnvironment environment;
        environment.network = m_network.get();
        environment.websocketUri = m_server.websocketUrl();
        m_window = std::make_unique<host::MainWindow>(std::move(environment));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // The player's window is the active one: it has the keyboard.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_driver = std::make_unique<Driver>(m_window.get());
    }

    void splashThenTitle()
    {
        QVERIFY2(
            QTest::qWaitFor(
                [&] { return m_window->startup()->outcome() != app::Startup::Outcome::Running; },
                kStageMs),
            "start-up did not decide");
        QVERIFY2(m_window->startup()->outcome() == app::Startup::Outcome::Started,
                 "start-up shows a blocking screen");
        if (stage() == app::AppStage::splash)
            shoot(u"splash"_s);
        // The title offers login once the asset download from the server has ended.
        QVERIFY2(QTest::qWaitFor([&] { return m_driver->enabledPressable(kTitleLogin); }, kStageMs),
                 qPrintable(failure(u"the title offers no login"_s)));
        QCOMPARE(stage(), app::AppStage::title);
        shoot(u"title"_s);
        m_reached = u"title"_s;
    }

    void loginWithTheDemoAccount()
    {
        QString earlier;
        QVERIFY2(reached(u"title"_s, &earlier), qPrintable(earlier));
        QVERIFY(m_driver->press(kTitleLogin));
        QVERIFY2(m_driver->type(kLoginIdField, kLoginId),
                 qPrintable(failure(u"no login id field"_s)));
        QVERIFY2(m_driver->type(kPasswordField, kPassword),
                 qPrintable(failure(u"no password field"_s)));
        shoot(u"login"_s);
        QVERIFY2(m_driver->press(kLoginButton), qPrintable(failure(u"no login button"_s)));
        QVERIFY2(
            QTest::qWaitFor([&] { return stage() == app::AppStage::characterSelect; }, kStageMs),
            qPrintable(u"not on character select; error: "_s
                       + root()->inlineError().value_or(u"none"_s)));
        m_reached = u"login"_s;
    }

    // A second character, made as a player who uses the mouse makes it: a click into the
    // name field, the name typed, a click on the page's title (outside the field) that starts
    // the name check, then the three steps.
    void createACharacterWithThePointer()
    {
        QString earlier;
        QVERIFY2(reached(u"login"_s, &earlier), qPrintable(earlier));
        QVERIFY2(m_driver->press(kCreateCharacter),
                 qPrintable(failure(u"no button to create a character"_s)));
        QVERIFY2(QTest::qWaitFor(
                     [&] { return canvasWidget(u"character-create-name-field"_s) != nullptr; },
                     kStageMs),
                 "no character creation page");
        QTest::qWait(kSettleMs);
        auto *field = canvasWidget(u"character-create-name-field"_s)->findChild<QLineEdit *>();
        QVERIFY(field);
        clickOnCanvas(field);
        QVERIFY2(field->hasFocus(), "a click into the name field does not focus it");
        QVERIFY(m_driver->type(u"キャラクター名"_s, kNewCharacterName));
        QVERIFY(!m_driver->enabledPressable(kNext));
        clickOnCanvas(canvasWidget(u"character-create-title"_s));
        QVERIFY2(!field->hasFocus(), "a click beside the name field leaves the focus in it");
        QVERIFY2(QTest::qWaitFor([&] { return m_driver->enabledPressable(kNext); }, kStageMs),
                 qPrintable(failure(u"the name check did not enable the next step"_s)));
        shoot(u"character-create"_s);
        QVERIFY(m_driver->press(kNext));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return canvasWidget(u"character-create-appearance-step"_s) != nullptr
                                && m_driver->enabledPressable(kNext);
                     },
                     kStageMs),
                 qPrintable(failure(u"no appearance step"_s)));
        QVERIFY(m_driver->press(kNext));
        // Every ability point into strength.
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return m_driver->enabledPressable(kMoreStrength)
                                || m_driver->enabledPressable(kCreate);
                     },
                     kStageMs),
                 qPrintable(failure(u"no abilities step"_s)));
        const auto allocated = [&] {
            const auto *shown = m_window->startup()->navigator()->findChild<toolkit::TextLabel *>(
                u"character-creation-ability-points-text"_s);
            return shown != nullptr ? shown->text() : QString();
        };
        for (int i = 0; i < kMaxAbilityPoints; ++i) {
            QAccessibleInterface *plus = m_driver->enabledPressable(kMoreStrength);
            if (plus == nullptr)
                break;
            const QString before = allocated();
            plus->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QVERIFY(QTest::qWaitFor([&] { return allocated() != before; }, kStageMs));
        }
        QVERIFY2(QTest::qWaitFor([&] { return m_driver->enabledPressable(kCreate); }, kStageMs),
                 qPrintable(failure(u"no enabled creation on the abilities step"_s)));
        QVERIFY(m_driver->press(kCreate));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return stage() == app::AppStage::characterSelect
                                && m_driver->pressable(kNewCharacterName);
                     },
                     kStageMs),
                 qPrintable(failure(u"the new character is not listed on character select"_s)));
        m_reached = u"created"_s;
    }

    void selectTheCharacter()
    {
        QString earlier;
        QVERIFY2(reached(u"created"_s, &earlier), qPrintable(earlier));
        QVERIFY2(m_driver->press(kCharacterName),
                 qPrintable(failure(u"no card of the character"_s)));
        QVERIFY2(
            QTest::qWaitFor([&] { return m_driver->enabledPressable(kStartButton); }, kStageMs),
            qPrintable(failure(u"no start button"_s)));
        shoot(u"character-select"_s);
        QVERIFY(m_driver->press(kStartButton));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return stage() == app::AppStage::game && client()
                                && client()->connectionStatus() == ConnectionStatus::connected
                                && client()->location();
                     },
                     kStageMs),
                 "the game screen did not start on a connected session");
        QCOMPARE(client()->character()->name, kCharacterName);
        QCOMPARE(client()->location()->id, kStartLocationId);
        shoot(u"game"_s);
        m_reached = u"game"_s;
    }

    void travelOnTheRegionMap()
    {
        QString earlier;
        QVERIFY2(reached(u"game"_s, &earlier), qPrintable(earlier));
        if (!scenePane() && !m_driver->pressable(kTravelAction))
            QSKIP(
                "the game screen has no scene pane yet (no widget \"battle-scene-pane\"): "
                "nothing to travel with");
        QVERIFY2(m_driver->press(kTravelAction), qPrintable(failure(u"no travel action"_s)));
        QVERIFY2(
            QTest::qWaitFor([&] { return m_driver->enabledPressable(kDestinationName); }, kStageMs),
            qPrintable(failure(u"no enabled map marker of the destination"_s)));
        shoot(u"region-map"_s);
        QVERIFY(m_driver->press(kDestinationName));
        // The travel screen names the destination while the 10 s pass.
        if (!QTest::qWaitFor(
                [&] { return m_driver->shows(kDestinationName + u"に移動中"_s, m_driver->root()); },
                kStageMs / 3))
            qWarning("no travel screen naming the destination was seen");
        shoot(u"travelling"_s);
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return client()->location() && client()->location()->id == kDestinationId
                                && !client()->roomChangePending();
                     },
                     kTravelMs),
                 qPrintable(u"still at "_s + client()->location()->id));
        QTest::qWait(kSettleMs);
        shoot(u"arrived"_s);
        m_reached = u"travel"_s;
    }

    void scriptedBattleEndsInVictory()
    {
        if (!scenePane() && !m_driver->pressable(kVisitAction))
            QSKIP(
                "the game screen has no scene pane yet (no widget \"battle-scene-pane\"): "
                "nothing to visit the monster with");
        QString earlier;
        QVERIFY2(reached(u"travel"_s, &earlier), qPrintable(earlier));
        QVERIFY2(m_driver->press(kVisitAction), qPrintable(failure(u"no visit action"_s)));
        QVERIFY2(QTest::qWaitFor([&] { return m_driver->enabledPressable(kMonsterTargetName); },
                                 kStageMs),
                 qPrintable(failure(u"no enabled card of the monster target"_s)));
        shoot(u"targets"_s);
        QVERIFY(m_driver->press(kMonsterTargetName));

        // The battle windows show the enemy on the scene pane.
        QVERIFY2(QTest::qWaitFor([&] { return client()->battle().has_value(); }, kBattleMs),
                 "no battle started");
        QWidget *pane = scenePane();
        QVERIFY(pane);
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return m_driver->shows(kMonsterTargetName,
                                                QAccessible::queryAccessibleInterface(pane))
                                || shownWidget(pane, kBattleStatusWindowKey);
                     },
                     kStageMs),
                 "the battle windows do not show the enemy");
        // The enemy's picture comes from the built-in set by the battle's enemy image id.
        const auto *scene = qobject_cast<home::ScenePane *>(pane);
        QVERIFY(scene);
        QVERIFY2(QTest::qWaitFor(
                     [&] { return scene->paintedLayers().contains(u"battle-monster-image"_s); },
                     kStageMs),
                 "the scene pane shows no picture of the enemy");
        shoot(u"battle"_s);

        QVERIFY2(
            QTest::qWaitFor(
                [&] { return client()->battle() && client()->battle()->status == u"victory"_s; },
                kBattleMs),
            qPrintable(u"the battle ended as "_s
                       + (client()->battle() ? client()->battle()->status : u"nothing"_s)));
        QVERIFY(client()->battleReward().has_value());
        QTest::qWait(2 * kSettleMs);
        shoot(u"victory"_s);
        m_reached = u"battle"_s;
    }

    void cleanupTestCase()
    {
        if (m_window) {
            // Closing asks the client first, which closes the game session.
            m_window->close();
            if (!QTest::qWaitFor([&] { return !m_window->isVisible(); }, kStageMs))
                qWarning("the window did not close after the game session");
            m_window.reset();
        }
        m_server.stop();
    }
};

int main(int argc, char *argv[])
{
    // The client's data, settings and downloads go to a temporary home, and no session bus is
    // used: the player's keyring and settings stay untouched.
    QTemporaryDir home;
    for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString path = home.filePath(QString::fromLatin1(variable));
        QDir().mkpath(path);
        qputenv(variable, path.toLocal8Bit());
    }
    // A bus address where nothing listens: every client of the session bus fails at once,
    // instead of finding the player's bus or launching one of its own.
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            "unix:path=" + home.filePath(u"no-session-bus"_s).toLocal8Bit());
    // Sound as the program plays it.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");

    QApplication application(argc, argv);
    QApplication::setOrganizationName(u"veradune"_s);
    QApplication::setApplicationName(u"veradune"_s);
    QApplication::setApplicationVersion(QString::fromUtf8(VERADUNE_VERSION));
    QTEST_SET_MAIN_SOURCE_PATH
    TestEndToEndDemo test(home);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_e2e_demo.moc"
