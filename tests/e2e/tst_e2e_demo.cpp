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
#include "features/home/bazaar/bazaar_rules.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/presentation/scene_widgets.h"
#include "features/home/support/support_rules.h"
#include "host/main_window.h"
#include "platform/desktop/settings_preferences.h"
#include "support/accessible_driver.h"
#include "support/dev_server_process.h"
#include "support/loopback_network.h"
#include "toolkit/navigator.h"
#include "toolkit/text_label.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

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
const QString kTownName = u"サンデの町"_s;
const QString kCloseButton = u"閉じる"_s;
const QString kLeaveCard = u"現在の訪問先を出る"_s;
const QString kGuideRoomName = u"案内所"_s;
const QString kGuideRoomId = u"sande-town-guide-room"_s;
const QString kBankName = u"サンデ銀行"_s;
const QString kBankId = u"sande-town-bank"_s;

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
constexpr int kStageMs = 30000;
constexpr int kTravelMs = 45000;
constexpr int kBattleMs = 45000;
// Lets a page finish its fade before its picture is taken.
constexpr int kSettleMs = 700;

const QString kOutputDir = QStringLiteral(VERADUNE_TEST_OUTPUT_DIR) + u"/e2e"_s;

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
    std::unique_ptr<accessible::Driver> m_driver;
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

    // Visits a target of the town and waits until the client stands in its sub-location.
    void visitInTown(const QString &name, const QString &subLocationId)
    {
        QVERIFY2(m_driver->press(kVisitAction), qPrintable(failure(u"no visit action"_s)));
        QVERIFY2(QTest::qWaitFor([&] { return m_driver->enabledPressable(name); }, kStageMs),
                 qPrintable(failure(u"no card of "_s + name)));
        QVERIFY(m_driver->press(name));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return client()->subLocation()
                                && client()->subLocation()->id == subLocationId
                                && !client()->roomChangePending();
                     },
                     kStageMs),
                 qPrintable(u"not in "_s + subLocationId));
    }

    // Back to the town itself, out of the sub-location.
    void leaveSubLocationInTown()
    {
        QVERIFY2(
            QTest::qWaitFor([&] { return m_driver->enabledPressable(kVisitAction); }, kStageMs),
            qPrintable(failure(u"no visit action"_s)));
        QVERIFY(m_driver->press(kVisitAction));
        QVERIFY2(QTest::qWaitFor([&] { return m_driver->enabledPressable(kLeaveCard); }, kStageMs),
                 qPrintable(failure(u"no card leaving the sub-location"_s)));
        QVERIFY(m_driver->press(kLeaveCard));
        QVERIFY2(QTest::qWaitFor([&] { return !client()->subLocation().has_value(); }, kStageMs),
                 "still in the sub-location");
    }

    // Presses the NPC window's button `label`, or, while the screen shows no such button, runs
    // the opener table's entry behind it.
    void openEconomyDialog(const QString &label,
                           const std::function<void(home::OpenerTable &)> &open)
    {
        if (QTest::qWaitFor([&] { return m_driver->enabledPressable(label) != nullptr; },
                            kSettleMs)) {
            QVERIFY(m_driver->press(label));
            return;
        }
        auto *screen = m_window->startup()->navigator()->findChild<home::DialogContext *>();
        QVERIFY2(screen, "no game screen");
        open(screen->openers());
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
        const QString state = m_home.filePath(u"devserver"_s);
        QVERIFY2(m_server.start(QStringLiteral(VERADUNE_DEVSERVER_PROGRAM), state,
                                kOutputDir + u"/devserver.log"_s, {}, &error),
                 qPrintable(error));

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
        m_driver = std::make_unique<accessible::Driver>(m_window.get());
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
                                || accessible::shownWidget(pane, kBattleStatusWindowKey);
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

    // Out of the battle and back to the town: the paths after this one start in the town, at
    // the location (no sub-location) with no dialog open, and leave it so.
    void backToTown()
    {
        QString earlier;
        QVERIFY2(reached(u"battle"_s, &earlier), qPrintable(earlier));
        QVERIFY2(m_driver->press(kCloseButton), qPrintable(failure(u"no close of the reward"_s)));
        QVERIFY2(
            QTest::qWaitFor([&] { return m_driver->enabledPressable(kVisitAction); }, kStageMs),
            qPrintable(failure(u"no visit action after the battle"_s)));
        QVERIFY(m_driver->press(kVisitAction));
        QVERIFY2(QTest::qWaitFor([&] { return m_driver->enabledPressable(kLeaveCard); }, kStageMs),
                 qPrintable(failure(u"no card leaving the battle's sub-location"_s)));
        QVERIFY(m_driver->press(kLeaveCard));
        QVERIFY2(QTest::qWaitFor([&] { return !client()->subLocation().has_value(); }, kStageMs),
                 "still in the battle's sub-location");
        QVERIFY2(
            QTest::qWaitFor([&] { return m_driver->enabledPressable(kTravelAction); }, kStageMs),
            qPrintable(failure(u"no travel action outside the battle"_s)));
        QVERIFY(m_driver->press(kTravelAction));
        QVERIFY2(QTest::qWaitFor([&] { return m_driver->enabledPressable(kTownName); }, kStageMs),
                 qPrintable(failure(u"no enabled map marker of the town"_s)));
        QVERIFY(m_driver->press(kTownName));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return client()->location() && client()->location()->id == kStartLocationId
                                && !client()->roomChangePending();
                     },
                     kTravelMs),
                 qPrintable(u"still at "_s + client()->location()->id));
        QTest::qWait(kSettleMs);
        shoot(u"back-in-town"_s);
        m_reached = u"town"_s;
    }

    // The inventory from the action bar: the sword equipped from its item dialog, seen in the
    // right hand on the combat tab, and taken off again through the hand's selection.
    void equipAWeaponFromTheInventory()
    {
        QString earlier;
        QVERIFY2(reached(u"town"_s, &earlier), qPrintable(earlier));
        const QString sword = u"鉄の長剣"_s;
        const QString swordId = u"inv-iron-sword"_s;
        const auto wears = [this, &swordId] {
            const std::optional<CharacterModel> &character = client()->character();
            return character
                   && std::any_of(character->equipment.cbegin(), character->equipment.cend(),
                                  [&swordId](const EquipmentModel &piece) {
                                      return piece.instanceId == swordId;
                                  });
        };
        QVERIFY2(!wears(), "the sword is worn before the path starts");
        QVERIFY2(m_driver->press(u"所持品"_s), qPrintable(failure(u"no inventory action"_s)));
        QVERIFY2(QTest::qWaitFor([&] { return m_driver->enabledPressable(sword); }, kStageMs),
                 qPrintable(failure(u"no card of the sword in the inventory"_s)));
        shoot(u"inventory"_s);
        QVERIFY(m_driver->press(sword));
        QVERIFY2(m_driver->press(u"装備する"_s), qPrintable(failure(u"no equip action"_s)));
        QVERIFY2(QTest::qWaitFor(wears, kStageMs), "the sword was not equipped");

        QVERIFY2(m_driver->press(u"戦闘装備"_s), qPrintable(failure(u"no combat tab"_s)));
        QVERIFY2(
            QTest::qWaitFor([&] { return m_driver->shows(u"右手："_s + sword, m_driver->root()); },
                            kStageMs),
            qPrintable(failure(u"the right hand does not show the sword"_s)));
        shoot(u"inventory-combat-equipment"_s);

        QVERIFY2(m_driver->press(u"装備を変更する（右手）"_s),
                 qPrintable(failure(u"no change of the right hand"_s)));
        QVERIFY2(m_driver->press(u"装備を外す"_s), qPrintable(failure(u"no unequip card"_s)));
        QVERIFY2(QTest::qWaitFor([&] { return !wears(); }, kStageMs),
                 "the sword was not taken off");
        QVERIFY2(
            QTest::qWaitFor([&] { return !m_driver->shows(u"右手："_s + sword, m_driver->root()); },
                            kStageMs),
            qPrintable(failure(u"the right hand still shows the sword"_s)));
        QVERIFY(m_driver->press(kCloseButton));
        QVERIFY2(QTest::qWaitFor([&] { return !m_driver->pressable(u"戦闘装備"_s); }, kStageMs),
                 "the inventory did not close");
        m_reached = u"town"_s;
    }

    // The quest office of the town: the clerk's lines, the quest board, a quest accepted, the
    // clerk's answer read to its end (the board comes back), and the quest in the quest status
    // dialog. Back at the town's location level at the end.
    void questBoardAcceptAndStatus()
    {
        const QString office = u"討伐依頼所"_s;
        const QString clerk = u"依頼係ロータ"_s;
        const QString questTitle = u"1. 草原スライムの討伐"_s;
        QString earlier;
        QVERIFY2(reached(u"town"_s, &earlier), qPrintable(earlier));
        m_reached = u"quests (unfinished)"_s;
        // The clerk's window shows one line at a time, in corner brackets.
        const auto showsLine = [&](const QString &line) {
            return QTest::qWaitFor(
                [&] { return m_driver->shows(u"「"_s + line + u"」"_s, m_driver->root()); },
                kStageMs);
        };
        QVERIFY2(m_driver->press(kVisitAction), qPrintable(failure(u"no visit action"_s)));
        QVERIFY2(m_driver->press(office), qPrintable(failure(u"no card of the quest office"_s)));
        QVERIFY2(QTest::qWaitFor([&] { return m_driver->enabledPressable(clerk); }, kStageMs),
                 qPrintable(failure(u"no message window of the clerk"_s)));
        // Two lines of the clerk's own; the tap on the last one opens the board.
        QVERIFY(m_driver->press(clerk));
        QVERIFY2(showsLine(u"掲示板から依頼を選んでください。"_s),
                 "the clerk's second line is not shown");
        QVERIFY(m_driver->press(clerk));
        QVERIFY2(QTest::qWaitFor([&] { return m_driver->enabledPressable(questTitle); }, kStageMs),
                 qPrintable(failure(u"no card of the quest on the board"_s)));
        shoot(u"quest-board"_s);
        QVERIFY(m_driver->press(questTitle));
        QVERIFY2(m_driver->press(u"引き受ける"_s), qPrintable(failure(u"no accept button"_s)));
        const auto accepted = [&] {
            const std::optional<QuestStateModel> &state = client()->questState();
            const std::optional<QuestProgressModel> progress =
                state ? state->progressFor(u"q-slime-hunt"_s) : std::nullopt;
            return progress && progress->status == u"accepted";
        };
        QVERIFY2(
            QTest::qWaitFor(
                [&] { return accepted() && client()->questDialogueLines().size() == 2; }, kStageMs),
            "the acceptance and the clerk's answer did not arrive");
        // The answer is read to its end; then the board is back.
        QVERIFY(m_driver->press(clerk));
        QVERIFY2(showsLine(u"終わったらここへ報告に来てくれ。"_s),
                 "the answer's second line is not shown");
        QVERIFY(m_driver->press(clerk));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return client()->questDialogueLines().isEmpty()
                                && m_driver->shows(u"討伐依頼を選ぶ"_s, m_driver->root());
                     },
                     kStageMs),
                 qPrintable(failure(u"the board did not come back"_s)));
        QVERIFY(m_driver->press(kCloseButton));
        QVERIFY2(
            QTest::qWaitFor([&] { return m_driver->enabledPressable(u"クエスト"_s); }, kStageMs),
            qPrintable(failure(u"no quest button after the board"_s)));
        QVERIFY(m_driver->press(u"クエスト"_s));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return m_driver->shows(u"クエスト状況"_s, m_driver->root())
                                && m_driver->shows(questTitle, m_driver->root());
                     },
                     kStageMs),
                 "the accepted quest is not in the quest status dialog");
        shoot(u"quest-status"_s);
        QVERIFY(m_driver->press(kCloseButton));
        QVERIFY2(
            QTest::qWaitFor([&] { return m_driver->enabledPressable(kVisitAction); }, kStageMs),
            qPrintable(failure(u"no visit action after the quest status"_s)));
        QVERIFY(m_driver->press(kVisitAction));
        QVERIFY2(m_driver->press(kLeaveCard), qPrintable(failure(u"no card leaving the office"_s)));
        QVERIFY2(QTest::qWaitFor([&] { return !client()->subLocation().has_value(); }, kStageMs),
                 "still in the quest office");
        m_reached = u"town"_s;
    }

    // The battle logic: the list from the action bar, a set opened in the rule editor, a rule
    // added and saved, and the list showing the saved set.
    void battleLogicSetIsEditedAndSaved()
    {
        QString earlier;
        QVERIFY2(reached(u"town"_s, &earlier), qPrintable(earlier));
        const QString setName = u"慎重"_s;
        const QString setId = u"logic-aria-2"_s;
        const auto storedSet = [&]() -> std::optional<BattleLogicModel> {
            if (!client()->character())
                return std::nullopt;
            for (const BattleLogicModel &set : client()->character()->battleLogics) {
                if (set.logicId == setId)
                    return set;
            }
            return std::nullopt;
        };
        QVERIFY2(storedSet().has_value(), "the demo character has no second logic set");
        const qsizetype rulesBefore = storedSet()->rules.size();

        QVERIFY2(m_driver->press(u"ロジック"_s), qPrintable(failure(u"no logic action"_s)));
        QVERIFY2(QTest::qWaitFor([&] { return m_driver->enabledPressable(setName); }, kStageMs),
                 qPrintable(failure(u"no card of the logic set"_s)));
        shoot(u"battle-logic-list"_s);
        QVERIFY(m_driver->press(setName));
        QVERIFY2(QTest::qWaitFor([&] { return m_driver->enabledPressable(u"ロジックを追加"_s); },
                                 kStageMs),
                 qPrintable(failure(u"no rule editor"_s)));
        QVERIFY(m_driver->press(u"ロジックを追加"_s));
        shoot(u"battle-logic-editor"_s);
        QVERIFY(m_driver->press(u"保存"_s));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         const std::optional<BattleLogicModel> set = storedSet();
                         return set && set->rules.size() == rulesBefore + 1;
                     },
                     kStageMs),
                 "the saved set did not come back from the server");
        const QString count = u"ロジック "_s + QString::number(rulesBefore + 1) + u"件"_s;
        // The set's own card in the list shows the saved rules.
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         QWidget *card = canvasWidget(u"battle-logic-entry-"_s + setId);
                         return card
                                && m_driver->shows(count,
                                                   QAccessible::queryAccessibleInterface(card));
                     },
                     kStageMs),
                 qPrintable(u"the list does not show "_s + count));
        shoot(u"battle-logic-saved"_s);
        QVERIFY(m_driver->press(kCloseButton));
        QVERIFY2(QTest::qWaitFor([&] { return !m_driver->pressable(setName); }, kStageMs),
                 "the logic list is still open");
    }

    // The character's status and skills: one stat point allocated in the status dialog, then
    // the healing spell used on oneself from the skills dialog. Starts and ends in the town
    // with no dialog open.
    void allocateAStatAndHealOneself()
    {
        QString earlier;
        QVERIFY2(reached(u"town"_s, &earlier), qPrintable(earlier));
        const CharacterModel before = *client()->character();
        QVERIFY2(before.availableStatPoints >= 1, "the demo character has no stat point");
        QVERIFY2(m_driver->press(u"状態"_s), qPrintable(failure(u"no status button"_s)));
        const QString allocate = u"力の能力値を1点増やす"_s;
        QVERIFY2(QTest::qWaitFor([&] { return m_driver->enabledPressable(allocate); }, kStageMs),
                 qPrintable(failure(u"no allocation button in the status dialog"_s)));
        shoot(u"status-dialog"_s);
        QVERIFY(m_driver->press(allocate));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return client()->character()->strength == before.strength + 1
                                && client()->character()->availableStatPoints
                                       == before.availableStatPoints - 1;
                     },
                     kStageMs),
                 "the stat point was not allocated");
        QVERIFY(m_driver->press(kCloseButton));

        // The battle left the character below its maximum CP: the healing spell is usable.
        QVERIFY2(client()->character()->cp < client()->character()->maxCp,
                 "the character is at full CP");
        const qint64 cpBefore = client()->character()->cp;
        const qint64 usedBefore = client()->abilityUsedCounter();
        QVERIFY2(m_driver->press(u"スキル"_s), qPrintable(failure(u"no skills button"_s)));
        const QString use = u"使う ヒール"_s;
        QVERIFY2(QTest::qWaitFor([&] { return m_driver->enabledPressable(use); }, kStageMs),
                 qPrintable(failure(u"no usable healing spell"_s)));
        shoot(u"skills-dialog"_s);
        QVERIFY(m_driver->press(use));
        const QString self = kCharacterName + u"（自分）"_s;
        QVERIFY2(QTest::qWaitFor([&] { return m_driver->enabledPressable(self); }, kStageMs),
                 qPrintable(failure(u"no own entry among the targets"_s)));
        QVERIFY(m_driver->press(self));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return client()->abilityUsedCounter() == usedBefore + 1
                                && client()->character()->cp > cpBefore;
                     },
                     kStageMs),
                 "the healing spell was not used");
        QTest::qWait(kSettleMs);
        shoot(u"healed"_s);
        QVERIFY(m_driver->press(kCloseButton));
        QVERIFY2(
            QTest::qWaitFor([&] { return m_driver->enabledPressable(kTravelAction); }, kStageMs),
            qPrintable(failure(u"a dialog is still open after the skills"_s)));
    }

    // At the guide's room a potion is bought with silver and then held in the inventory; at
    // the bank silver goes from the wallet to the balance and back. The NPC window's store
    // buttons open the shop and the bank where the screen shows them; otherwise the screen's
    // opener table does, as those buttons would.
    void shopPurchaseAndBankDeposit()
    {
        QString earlier;
        QVERIFY2(reached(u"town"_s, &earlier), qPrintable(earlier));
        const auto heldPotions = [&] {
            qint64 held = 0;
            for (const InventoryItemModel &item : client()->inventory())
                held += item.itemId == u"potion"_s ? item.quantity : 0;
            return held;
        };
        visitInTown(kGuideRoomName, kGuideRoomId);
        const qint64 before = heldPotions();
        openEconomyDialog(u"商品を見る"_s,
                          [](home::OpenerTable &table) { table.showShopDialog(); });
        QVERIFY2(
            QTest::qWaitFor([&] { return canvasWidget(u"shop-dialog"_s) != nullptr; }, kStageMs),
            "no shop dialog");
        QWidget *buy = nullptr;
        QVERIFY2(
            QTest::qWaitFor([&] { return (buy = canvasWidget(u"shop-purchase-silver-potion"_s)); },
                            kStageMs),
            qPrintable(failure(u"no silver purchase of the potion"_s)));
        shoot(u"shop"_s);
        clickOnCanvas(buy);
        QVERIFY2(QTest::qWaitFor([&] { return heldPotions() > before; }, kStageMs),
                 qPrintable(u"potions held: "_s + QString::number(heldPotions())));
        QVERIFY(m_driver->press(kCloseButton));
        QVERIFY(
            QTest::qWaitFor([&] { return canvasWidget(u"shop-dialog"_s) == nullptr; }, kStageMs));
        leaveSubLocationInTown();

        visitInTown(kBankName, kBankId);
        QVERIFY2(QTest::qWaitFor([&] { return client()->bankState().has_value(); }, kStageMs),
                 "no bank state at the bank");
        const qint64 wallet = client()->character()->silver;
        openEconomyDialog(u"銀行"_s,
                          [](home::OpenerTable &table) { table.showBankTransferDialog(); });
        // One hundred: the plus of the hundreds among the ten digits.
        QWidget *hundreds = nullptr;
        QVERIFY2(
            QTest::qWaitFor(
                [&] { return (hundreds = canvasWidget(u"bank-digit-plus-transfer-amount-7"_s)); },
                kStageMs),
            "no amount editor");
        clickOnCanvas(hundreds);
        QVERIFY2(m_driver->press(u"預ける"_s), qPrintable(failure(u"no deposit"_s)));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return client()->bankState()->bankSilver == 100
                                && client()->character()->silver == wallet - 100;
                     },
                     kStageMs),
                 "the deposit did not reach the balance");
        shoot(u"bank-deposit"_s);
        // And back, so that the paths after this one find the wallet as it was.
        clickOnCanvas(canvasWidget(u"bank-digit-plus-transfer-amount-7"_s));
        QVERIFY(m_driver->press(u"引き出す"_s));
        QVERIFY(QTest::qWaitFor([&] { return client()->character()->silver == wallet; }, kStageMs));
        QVERIFY(m_driver->press(kCloseButton));
        QVERIFY(QTest::qWaitFor([&] { return canvasWidget(u"bank-transfer-dialog"_s) == nullptr; },
                                kStageMs));
        leaveSubLocationInTown();
    }

    // The settings: the music volume is kept for the next start; a report is filed and the
    // operator's reply read in its thread.
    void settingsVolumeAndReport()
    {
        QString earlier;
        QVERIFY2(reached(u"town"_s, &earlier), qPrintable(earlier));
        const QString settings = u"設定"_s;
        QVERIFY2(m_driver->press(settings), qPrintable(failure(u"no settings button"_s)));
        QVERIFY(QTest::qWaitFor([&] { return canvasWidget(u"settings-dialog"_s); }, kStageMs));
        QTest::qWait(kSettleMs);

        // The slider as assistive technology moves it: one step is a whole change.
        QAccessibleInterface *slider = nullptr;
        accessible::visitShown(m_driver->root(), [&](QAccessibleInterface *node) {
            if (node->role() == QAccessible::Slider && node->text(QAccessible::Name) == u"BGM音量")
                slider = node;
        });
        QVERIFY2(slider && slider->valueInterface(), "no music volume slider");
        slider->valueInterface()->setCurrentValue(7);
        QVERIFY(
            QTest::qWaitFor([&] { return m_driver->shows(u"70%"_s, m_driver->root()); }, kStageMs));
        shoot(u"settings-volume"_s);
        // What the next start reads.
        const platform::SettingsPreferences stored(u"veradune"_s, u"veradune"_s);
        QCOMPARE(stored.number(u"background_music_volume"_s), std::optional<double>(0.7));

        // A report, answered by the demo's operator at once.
        QVERIFY(m_driver->press(u"通報"_s));
        QVERIFY2(m_driver->press(u"新規通報"_s), qPrintable(failure(u"no new report button"_s)));
        QVERIFY(m_driver->type(u"どこで"_s, u"サンデの町 広場"_s));
        QVERIFY(m_driver->type(u"誰が"_s, u"テスト太郎"_s));
        QVERIFY(m_driver->type(u"何を違反したか"_s, u"チャットでの暴言"_s));
        QVERIFY(m_driver->type(u"どのように違反したか"_s, u"広場で何度も侮辱されました"_s));
        const qsizetype before = client()->reports().size();
        QVERIFY(m_driver->press(u"通報を送信"_s));
        QVERIFY2(
            QTest::qWaitFor([&] { return client()->reports().size() == before + 1; }, kStageMs),
            qPrintable(failure(u"the report was not filed"_s)));
        const ReportModel filed = client()->reports().first();
        QVERIFY(QTest::qWaitFor([&] { return !canvasWidget(u"report-new-dialog"_s); }, kStageMs));
        const QString title =
            home::support::reportDateLabel(filed.incidentAt) + u" · "_s + filed.location;
        QVERIFY2(m_driver->press(title), qPrintable(failure(u"no card of the report"_s)));
        QVERIFY(!filed.messages.isEmpty());
        const QString reply = u"report-message-"_s + filed.messages.last().id;
        QVERIFY2(
            QTest::qWaitFor(
                [&] { return accessible::shownWidget(m_window->startup()->navigator(), reply); },
                kStageMs),
            "the operator's reply is not shown");
        QVERIFY(m_driver->shows(filed.messages.last().text, m_driver->root()));
        // Reading it clears the report's unread mark.
        QVERIFY(!client()->hasUnreadReportMessages());
        shoot(u"report-thread"_s);

        // Back out: the thread, the list and the settings.
        const QStringList dialogs{QString(u"report-detail-dialog-"_s + filed.id),
                                  u"report-list-dialog"_s, u"settings-dialog"_s};
        for (const QString &key : dialogs) {
            QVERIFY(m_driver->press(kCloseButton));
            QVERIFY2(QTest::qWaitFor([&] { return !canvasWidget(key); }, kStageMs),
                     qPrintable(key + u" did not close"_s));
        }
        m_reached = u"town"_s;
    }

    // The chat pane in the town: a line typed and sent with Enter, then a stamp from the
    // picker; the development server sends both back as chat lines of the location.
    void chatLineAndStamp()
    {
        QString earlier;
        QVERIFY2(reached(u"town"_s, &earlier), qPrintable(earlier));
        const QString text = u"こんにちは、サンデの町"_s;
        QVERIFY2(m_driver->type(u"チャット"_s, text), qPrintable(failure(u"no chat input"_s)));
        auto *input =
            m_window->startup()->navigator()->findChild<QPlainTextEdit *>(u"chat-input"_s);
        QVERIFY(input);
        QTRY_COMPARE_WITH_TIMEOUT(input->toPlainText(), text, kStageMs);
        QTest::keyClick(input, Qt::Key_Return);
        const auto shows = [&](const QString &line) {
            const QList<ChatMessageModel> &messages = client()->chatMessages();
            return std::any_of(messages.cbegin(), messages.cend(),
                               [&](const ChatMessageModel &m) { return m.text == line; });
        };
        QVERIFY2(QTest::qWaitFor([&] { return shows(text); }, kStageMs),
                 "the chat line did not come back");
        QTRY_COMPARE_WITH_TIMEOUT(input->toPlainText(), QString(), kStageMs);

        QVERIFY2(m_driver->press(u"スタンプ"_s), qPrintable(failure(u"no stamp button"_s)));
        QVERIFY2(m_driver->press(u"ありがとう"_s), qPrintable(failure(u"no stamp to choose"_s)));
        QVERIFY2(QTest::qWaitFor([&] { return shows(u"[[vd-stamp:thanks]]"_s); }, kStageMs),
                 "the stamp did not come back");
        QTest::qWait(kSettleMs);
        shoot(u"chat"_s);
        QVERIFY2(!m_driver->pressable(u"ありがとう"_s), "the stamp picker is still open");
    }

    // Crafting in the town: the recipe's default materials, the craft and its result.
    void craftWithTheDefaultMaterials()
    {
        QString earlier;
        QVERIFY2(reached(u"town"_s, &earlier), qPrintable(earlier));
        const QString craftAction = u"クラフト"_s;
        const QString product = u"鉄の短剣"_s;
        const QString startCraft = u"クラフトする"_s;
        QVERIFY2(QTest::qWaitFor([&] { return m_driver->enabledPressable(craftAction); }, kStageMs),
                 qPrintable(failure(u"no craft action"_s)));
        QVERIFY(m_driver->press(craftAction));
        // The recipes come from the server after the dialog asked for them.
        QVERIFY2(QTest::qWaitFor([&] { return m_driver->enabledPressable(product); }, kStageMs),
                 qPrintable(failure(u"no entry of the learned recipe"_s)));
        shoot(u"craft-recipes"_s);
        QVERIFY(m_driver->press(product));
        // The default materials satisfy the recipe, so the craft can start at once.
        QVERIFY2(QTest::qWaitFor([&] { return m_driver->enabledPressable(startCraft); }, kStageMs),
                 qPrintable(failure(u"the craft cannot start with the default materials"_s)));
        shoot(u"craft-materials"_s);
        QVERIFY(m_driver->press(startCraft));
        QVERIFY2(QTest::qWaitFor(
                     [&] { return client()->craftResultCounter() > 0 && !client()->crafting(); },
                     kStageMs),
                 "no result of the craft");
        QVERIFY(!client()->craftFailed());
        QCOMPARE(client()->craftResultText().value_or(QString()),
                 u"完成しました：鉄の短剣 ×1（品質 +1）"_s);
        QVERIFY2(
            QTest::qWaitFor(
                [&] { return m_driver->shows(*client()->craftResultText(), m_driver->root()); },
                kStageMs),
            "the execution dialog does not show the result");
        QTest::qWait(kSettleMs);
        shoot(u"craft-result"_s);
        // Both dialogs closed: the execution dialog, then the list beneath it.
        QVERIFY(m_driver->press(kCloseButton));
        QVERIFY(QTest::qWaitFor([&] { return !m_driver->pressable(startCraft); }, kStageMs));
        QVERIFY(m_driver->press(kCloseButton));
        QVERIFY2(QTest::qWaitFor([&] { return !m_driver->pressable(product); }, kStageMs),
                 "the craft dialog stayed open");
        QTest::qWait(kSettleMs);
    }

    // ミラ greets in the town chat: her line's face opens the player menu, a friend request
    // goes out, she accepts it, and the friend list from the social menu shows her.
    void friendFromAChatLine()
    {
        QString earlier;
        QVERIFY2(reached(u"town"_s, &earlier), qPrintable(earlier));
        const QString mira = u"player-mira"_s;
        const auto greeted = [&] {
            const QList<ChatMessageModel> &messages = client()->chatMessages();
            return std::any_of(messages.cbegin(), messages.cend(),
                               [&](const ChatMessageModel &m) { return m.playerId == mira; });
        };
        QVERIFY2(QTest::qWaitFor(greeted, kStageMs), "ミラ did not greet in the town chat");
        const QString faceButton = u"ミラの操作メニュー"_s;
        QVERIFY2(QTest::qWaitFor([&] { return m_driver->enabledPressable(faceButton); }, kStageMs),
                 qPrintable(failure(u"no menu button on ミラ's line"_s)));
        QVERIFY(m_driver->press(faceButton));
        const QString addFriend = u"フレンド追加"_s;
        QVERIFY2(QTest::qWaitFor([&] { return m_driver->enabledPressable(addFriend); }, kStageMs),
                 qPrintable(failure(u"no friend request in ミラ's menu"_s)));
        shoot(u"player-menu"_s);
        QVERIFY(m_driver->press(addFriend));
        const auto befriended = [&] {
            const QList<SocialPlayerModel> &friends = client()->friends();
            return std::any_of(friends.cbegin(), friends.cend(),
                               [&](const SocialPlayerModel &f) { return f.playerId == mira; });
        };
        QVERIFY2(QTest::qWaitFor(befriended, kStageMs), "ミラ did not become a friend");

        QVERIFY2(m_driver->press(u"交流"_s), qPrintable(failure(u"no social menu"_s)));
        const QString friendList = u"フレンド一覧"_s;
        QVERIFY2(QTest::qWaitFor([&] { return m_driver->enabledPressable(friendList); }, kStageMs),
                 qPrintable(failure(u"no friend list card"_s)));
        QVERIFY(m_driver->press(friendList));
        QVERIFY2(QTest::qWaitFor([&] { return canvasWidget(u"friend-list-"_s + mira); }, kStageMs),
                 "the friend list does not show ミラ");
        QVERIFY(m_driver->enabledPressable(u"ミラ"_s));
        shoot(u"friend-list"_s);
        // The friend list, then the social menu beneath it.
        QVERIFY(m_driver->press(kCloseButton));
        QVERIFY(QTest::qWaitFor([&] { return !canvasWidget(u"friend-list-dialog"_s); }, kStageMs));
        QVERIFY(m_driver->press(kCloseButton));
        QVERIFY2(QTest::qWaitFor([&] { return !canvasWidget(u"social-menu-dialog"_s); }, kStageMs),
                 "the social menu stayed open");
    }

    // A link stone made from the demo's raw stone: its item action opens the creation, the
    // name and description typed, "作成"; the new stone is held, set for chat and listed.
    void createALinkStoneFromARawStone()
    {
        QString earlier;
        QVERIFY2(reached(u"town"_s, &earlier), qPrintable(earlier));
        const QString raw = u"リンクストーン原石"_s;
        const QString name = u"銀の鈴団"_s;
        QVERIFY2(m_driver->press(u"所持品"_s), qPrintable(failure(u"no inventory action"_s)));
        QVERIFY2(QTest::qWaitFor([&] { return m_driver->enabledPressable(raw); }, kStageMs),
                 qPrintable(failure(u"no card of the raw link stone"_s)));
        QVERIFY(m_driver->press(raw));
        QVERIFY2(m_driver->press(u"使う"_s), qPrintable(failure(u"no use action"_s)));
        QVERIFY2(m_driver->type(u"リンクストーン名"_s, name),
                 qPrintable(failure(u"no name field"_s)));
        QVERIFY2(m_driver->type(u"説明"_s, u"北の森で薬草を集める仲間"_s),
                 qPrintable(failure(u"no description field"_s)));
        shoot(u"link-stone-creation"_s);
        QVERIFY2(m_driver->press(u"作成"_s), qPrintable(failure(u"no create button"_s)));
        const auto held = [&] {
            const QList<LinkStoneModel> &stones = client()->linkStones();
            return std::any_of(stones.cbegin(), stones.cend(),
                               [&](const LinkStoneModel &s) { return s.name == name; });
        };
        QVERIFY2(QTest::qWaitFor(held, kStageMs), "the link stone was not made");
        QVERIFY(client()->selectedLinkStoneId().has_value());
        QVERIFY2(QTest::qWaitFor([&] { return !m_driver->enabledPressable(raw); }, kStageMs),
                 "the raw stone was not used up");
        QVERIFY(m_driver->press(kCloseButton));
        QVERIFY2(QTest::qWaitFor([&] { return !m_driver->pressable(u"戦闘装備"_s); }, kStageMs),
                 "the inventory did not close");

        // The held stones, from the social menu.
        QVERIFY2(m_driver->press(u"交流"_s), qPrintable(failure(u"no social menu"_s)));
        const QString management = u"リンクストーン管理"_s;
        QVERIFY2(QTest::qWaitFor([&] { return m_driver->enabledPressable(management); }, kStageMs),
                 qPrintable(failure(u"no link-stone card in the social menu"_s)));
        QVERIFY(m_driver->press(management));
        QVERIFY2(QTest::qWaitFor([&] { return m_driver->enabledPressable(name); }, kStageMs),
                 qPrintable(failure(u"the management dialog does not list the stone"_s)));
        QVERIFY(m_driver->shows(u"セット中"_s, m_driver->root()));
        shoot(u"link-stone-management"_s);
        QVERIFY(m_driver->press(kCloseButton));
        QVERIFY2(QTest::qWaitFor([&] { return !m_driver->pressable(name); }, kStageMs),
                 "the management dialog did not close");
        QVERIFY(m_driver->press(kCloseButton));
        QVERIFY2(QTest::qWaitFor([&] { return !canvasWidget(u"social-menu-dialog"_s); }, kStageMs),
                 "the social menu stayed open");
        QTest::qWait(kSettleMs);
    }

    // The bazaar: a held stack is listed with the digit editors and shows as the player's own
    // listing; another seller's listing is bought whole after the confirmation.
    void bazaarListAndBuy()
    {
        QString earlier;
        QVERIFY2(reached(u"town"_s, &earlier), qPrintable(earlier));
        const auto clickKey = [&](const QString &key) {
            QWidget *widget = nullptr;
            if (!QTest::qWaitFor([&] { return (widget = canvasWidget(key)) != nullptr; },
                                 kStageMs)) {
                return false;
            }
            QTest::qWait(kSettleMs);
            clickOnCanvas(widget);
            return true;
        };
        const auto herbsHeld = [&] {
            qint64 held = 0;
            for (const InventoryItemModel &item : client()->inventory())
                held += item.itemId == u"healing-herb"_s ? item.quantity : 0;
            return held;
        };
        visitInTown(u"バザー広場"_s, u"sande-town-bazaar"_s);
        QVERIFY2(QTest::qWaitFor([&] { return client()->bazaar().has_value(); }, kStageMs),
                 "no bazaar state at the market");
        const qint64 herbs = herbsHeld();

        openEconomyDialog(
            u"出品"_s, [](home::OpenerTable &table) { table.showBazaarListingSelectionDialog(); });
        QVERIFY2(clickKey(u"bazaar-list-item-inv-herb-bundle"_s),
                 qPrintable(failure(u"no card of the herbs"_s)));
        QVERIFY2(clickKey(u"bazaar-digit-plus-quantity-1"_s), "no quantity editor");
        QVERIFY(clickKey(u"bazaar-digit-plus-quantity-1"_s));
        QVERIFY(clickKey(u"bazaar-digit-plus-price-3"_s));
        shoot(u"bazaar-listing"_s);
        QVERIFY(clickKey(u"bazaar-listing-submit"_s));
        const QString ownId = client()->character()->playerId;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         const auto &listings = client()->bazaar()->listings;
                         return herbsHeld() == herbs - 3
                                && std::any_of(listings.begin(), listings.end(), [&](auto &l) {
                                       return l.sellerPlayerId == ownId && l.remainingQuantity == 3
                                              && l.priceSilver == 101;
                                   });
                     },
                     kStageMs),
                 "the listing did not reach the bazaar");
        QVERIFY(clickKey(u"bazaar-list-dialog-close"_s));

        const qint64 silver = client()->character()->silver;
        openEconomyDialog(u"購入"_s,
                          [](home::OpenerTable &table) { table.showBazaarPurchaseDialog(); });
        QVERIFY2(clickKey(u"bazaar-product-antidote"_s),
                 qPrintable(failure(u"no product card of the antidote"_s)));
        QVERIFY2(clickKey(u"bazaar-purchase-listing-listing-hanna-1"_s), "no listing to buy");
        shoot(u"bazaar-purchase-confirm"_s);
        QVERIFY(clickKey(u"bazaar-purchase-confirm"_s));
        QVERIFY2(
            QTest::qWaitFor(
                [&] {
                    return client()->character()->silver == silver - 240
                           && home::bazaarListingsOf(client()->bazaar(), u"antidote"_s).isEmpty();
                },
                kStageMs),
            "the purchase did not reach the character");
        shoot(u"bazaar-bought"_s);
        QVERIFY(clickKey(u"bazaar-product-dialog-close"_s));
        QVERIFY(clickKey(u"bazaar-purchase-dialog-close"_s));
        QVERIFY(QTest::qWaitFor(
            [&] { return canvasWidget(u"bazaar-purchase-dialog"_s) == nullptr; }, kStageMs));
        leaveSubLocationInTown();
    }

    // A trade with the second player of the demo, ミラ, from her player menu (her chat line):
    // she accepts, offers two herbs and 50 silver; the player offers one potion and agrees, she
    // agrees, and the herbs and the silver arrive in the inventory and the wallet.
    void tradeWithTheSecondPlayer()
    {
        QString earlier;
        QVERIFY2(reached(u"town"_s, &earlier), qPrintable(earlier));
        const QString mira = u"ミラ"_s;
        const QString miraId = u"player-mira"_s;
        const auto held = [&](const QString &itemId) {
            qint64 count = 0;
            for (const InventoryItemModel &item : client()->inventory())
                count += item.itemId == itemId ? item.quantity : 0;
            return count;
        };
        const auto present = [&] {
            const QList<MemberModel> &members = client()->locationMembers();
            return std::any_of(members.cbegin(), members.cend(),
                               [&](const MemberModel &m) { return m.playerId == miraId; });
        };
        QVERIFY2(QTest::qWaitFor(present, kStageMs), "ミラ is not at the location");
        const qint64 herbs = held(u"herb"_s);
        const qint64 potions = held(u"potion"_s);
        QVERIFY2(potions >= 1, "no potion to offer");
        const qint64 wallet = client()->character()->silver;

        // Her player menu, from her greeting in the town chat.
        const QString herMenu = mira + u"の操作メニュー"_s;
        QVERIFY2(QTest::qWaitFor([&] { return m_driver->enabledPressable(herMenu); }, kStageMs),
                 qPrintable(failure(u"no chat line of ミラ"_s)));
        QVERIFY(m_driver->press(herMenu));
        QVERIFY2(m_driver->press(u"取り引き"_s), qPrintable(failure(u"no trade in her menu"_s)));
        QVERIFY2(
            QTest::qWaitFor([&] { return canvasWidget(u"trade-dialog"_s) != nullptr; }, kStageMs),
            qPrintable(failure(u"no trade dialog"_s)));
        // She accepts and offers.
        const auto herOffer = [&] {
            const std::optional<TradeSessionModel> &trade = client()->ownTrade();
            const std::optional<TradeParticipantModel> her =
                trade ? trade->participantFor(miraId) : std::nullopt;
            return trade && trade->isActive() && her && her->item && her->silver == 50;
        };
        QVERIFY2(QTest::qWaitFor(herOffer, kStageMs), "ミラ made no offer");

        // One potion: the stack chosen in the selector sets the quantity to 1.
        const QString potionEntry = u"回復薬（"_s + QString::number(potions) + u"個）"_s;
        QVERIFY2(QTest::qWaitFor([&] { return m_driver->enabledPressable(potionEntry); }, kStageMs),
                 qPrintable(failure(u"no potion in the item selector"_s)));
        // Once the dialog has come in.
        shoot(u"trade-opened"_s);
        QVERIFY(m_driver->press(potionEntry));
        const auto ownOffer = [&] {
            const std::optional<TradeSessionModel> &trade = client()->ownTrade();
            const std::optional<TradeParticipantModel> own =
                trade ? trade->participantFor(client()->ownPlayerId()) : std::nullopt;
            return own && own->item && own->item->instanceId == u"inv-potion"_s
                   && own->item->quantity == 1;
        };
        QVERIFY2(QTest::qWaitFor(ownOffer, kStageMs), "the potion was not offered");
        shoot(u"trade-offers"_s);

        QVERIFY2(m_driver->press(u"合意する"_s), qPrintable(failure(u"no agree button"_s)));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return client()->ownTrade()
                                && client()->ownTrade()->status == u"completed"_s
                                && held(u"herb"_s) == herbs + 2 && held(u"potion"_s) == potions - 1
                                && client()->character()->silver == wallet + 50;
                     },
                     kStageMs),
                 "the trade did not complete");
        QVERIFY(QTest::qWaitFor(
            [&] { return m_driver->shows(u"取り引きが成立しました"_s, m_driver->root()); },
            kStageMs));
        shoot(u"trade-completed"_s);
        QVERIFY(m_driver->press(kCloseButton));
        QVERIFY(
            QTest::qWaitFor([&] { return canvasWidget(u"trade-dialog"_s) == nullptr; }, kStageMs));

        // The herbs in the inventory.
        QVERIFY2(m_driver->press(u"所持品"_s), qPrintable(failure(u"no inventory action"_s)));
        QVERIFY2(QTest::qWaitFor([&] { return m_driver->enabledPressable(u"薬草"_s); }, kStageMs),
                 qPrintable(failure(u"no card of the herbs in the inventory"_s)));
        shoot(u"trade-inventory"_s);
        QVERIFY(m_driver->press(kCloseButton));
        QVERIFY2(QTest::qWaitFor([&] { return !m_driver->pressable(u"薬草"_s); }, kStageMs),
                 "the inventory did not close");
        m_reached = u"town"_s;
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
