/*
 * Starts the client through app::appMain against a loopback server and fake platform services, and
 * checks how the start is decided: running, or blocked with a title, a message and perhaps an
 * update button. Each start goes through the Start helper, whose run() must succeed before its
 * other methods are used. After that a test waits with decided() and reads the outcome or the
 * blocking page found under the viewport. The last test only draws pictures of the screens.
 */
#include "app/app_main.h"
#include "app/fixed_aspect_ratio_viewport.h"
#include "app/onboarding_theme.h"
#include "app/startup_blocked_page.h"
#include "app/veradune_app.h"
#include "services/assets/built_in_assets.h"
#include "support/canvas_grab.h"
#include "support/fake_platform.h"
#include "support/fake_rest_server.h"
#include "support/loopback_network.h"
#include "support/manual_ticker.h"
#include "support/stepped_timer_source.h"
#include "support/wait_until.h"
#include "toolkit/button.h"
#include "toolkit/text_label.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// One start of the client in a view, against a fake server on loopback.
struct Start
{
    // Members are destroyed in reverse order, so the view goes first, while the network, timers,
    // ticker and platform handed to appMain still exist.
    FakeRestServer server;
    FakePlatform platform;
    ManualTicker ticker;
    SteppedTimerSource timers;
    std::unique_ptr<LoopbackNetwork> network;
    std::unique_ptr<QWidget> view = std::make_unique<QWidget>();
    // Borrowed and null until run() has succeeded; decided() and blockedPage() dereference it
    // without a check.
    app::Startup *startup = nullptr;

    // Returns false only when the server cannot listen, and then nothing else has been set up.
    // Scripts and platform values a test wants seen from the first request must be set before this
    // call.
    bool run(bool secure = true)
    {
        if (!server.listen())
            return false;
        // Built after listen(), so that the address it is given belongs to a listening server.
        network = std::make_unique<LoopbackNetwork>(server.url());
        view->resize(1280, 720);
        startup = app::appMain(view.get(), platform.registry,
                               {.secureTransportConfigured = [secure] { return secure; },
                                .network = network.get(),
                                .timers = &timers,
                                .ticker = &ticker});
        return true;
    }

    // Needed where the version check goes over the network: the outcome stays Running until the
    // answer has been handled. Returns false if the wait gives up.
    bool decided()
    {
        return waitUntil([this] { return startup->outcome() != app::Startup::Outcome::Running; });
    }

    // Null when the viewport shows something other than the blocking page, which the tests use as
    // proof that the client started.
    app::StartupBlockedPage *blockedPage() const
    {
        return startup->viewport()->child()->findChild<app::StartupBlockedPage *>();
    }

    QString text(const char *key) const
    {
        auto *label = blockedPage()->findChild<toolkit::TextLabel *>(QString::fromLatin1(key));
        return label ? label->text() : u"<none>"_s;
    }

    // Null stands for a page that offers no button.
    toolkit::Button *updateButton() const
    {
        return blockedPage()->findChild<toolkit::Button *>(u"startup-update-button"_s);
    }
};

}  // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        BuiltInAssets::setBaseDirectory(QString::fromUtf8(VERADUNE_SOURCE_ASSETS_BASE));
    }

    void insecureSettingsBlockWithoutARequest()
    {
        Start s;
        QVERIFY(s.run(false));
        // Checked straight after run() with no waiting: unlike the version check, this block is
        // decided within appMain.
        QCOMPARE(s.startup->outcome(), app::Startup::Outcome::Blocked);
        QTRY_VERIFY(s.blockedPage() != nullptr);
        QCOMPARE(s.text("startup-blocked-title"), u"安全な通信が必要です"_s);
        QCOMPARE(s.text("startup-blocked-message"),
                 u"Release builds require HTTPS API and promotion URLs"_s);
        QVERIFY(s.updateButton() == nullptr);
        // Give a request every chance to arrive: none does.
        QTest::qWait(50);
        // Looks at both ends: nothing reached the server, and the client's network was not even
        // asked.
        QVERIFY(s.server.requests().isEmpty());
        QVERIFY(s.network->requestedUrls().isEmpty());
    }

    void versionOutcomes_data()
    {
        QTest::addColumn<QString>("appVersion");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("title");  // empty: the client starts
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("button");  // the address behind the button, or empty

        const QString update = u"アプリのアップデートが必要です"_s;
        QTest::newRow("minimum equals current: starts")
            << u"1.2.3"_s << 200 << QByteArray("{\"minimum_version\":\"1.2.3\"}") << QString()
            << QString() << QString();
        QTest::newRow("build suffix: starts")
            << u"1.2.3+45"_s << 200 << QByteArray("{\"minimum_version\":\"1.2.3\"}") << QString()
            << QString() << QString();
        QTest::newRow("too old, https page: button")
            << u"1.2.3"_s << 200
            << QByteArray(
                   "{\"minimum_version\":\" 1.3.0 \",\"update_urls\":{\"linux\":"
                   "\"https:\\/\\/u.example\\/linux\"}}")
            << update
            << u"現在のバージョン 1.2.3 は利用できません。バージョン 1.3.0 以上へ更新してください。"_s
            << u"https://u.example/linux"_s;
        // An http address costs only the button; the client is still blocked as too old.
        QTest::newRow("too old, http page: no button")
            << u"1.2.3"_s << 200
            << QByteArray(
                   "{\"minimum_version\":\"2.0.0\",\"update_urls\":{\"default\":"
                   "\"http:\\/\\/u.example\\/\"}}")
            << update
            << u"現在のバージョン 1.2.3 は利用できません。バージョン 2.0.0 以上へ更新してください。"_s
            << QString();
        QTest::newRow("check failed: its message")
            << u"1.2.3"_s << 503 << QByteArray("{}") << u"起動できません"_s
            << u"バージョン情報を取得できませんでした（503）"_s << QString();
        // Two parts instead of three. The request is still sent, as versionOutcomes expects
        // exactly one for this row too, but the answer cannot be compared.
        QTest::newRow("application version unusable")
            << u"1.2"_s << 200 << QByteArray("{\"minimum_version\":\"1.2.3\"}")
            << u"起動できません"_s << u"アプリバージョンはmajor.minor.patch形式で指定してください"_s
            << QString();
    }
    // The splash needs no sound: the platform's audio, whose start takes longer than a frame,
    // starts once the first screen has been painted, and only then.
    void audioStartsOnceTheFirstScreenIsPainted()
    {
        Start s;
        s.server.script("GET", "/api/v1/client-version",
                        ScriptedAnswer::json(200, R"({"minimum_version":"0.0.1"})"));
        QVERIFY(s.run());
        QVERIFY(s.decided());
        QCOMPARE(s.startup->outcome(), app::Startup::Outcome::Started);
        QCOMPARE(s.startup->root()->stage(), app::AppStage::splash);
        QTest::qWait(20);
        QVERIFY(s.platform.audio->players.isEmpty());

        // Emitted by hand, because the view is never shown in these tests and so paints nothing
        // itself.
        Q_EMIT s.startup->viewport()->painted();
        QVERIFY(waitUntil([&] { return s.platform.audio->players.size() == 1; }));
        Q_EMIT s.startup->viewport()->painted();
        QTest::qWait(20);
        // A second frame must not start the audio again, so the count stays at one.
        QCOMPARE(s.platform.audio->players.size(), 1);
    }

    void versionOutcomes()
    {
        QFETCH(QString, appVersion);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, button);

        Start s;
        s.platform.applicationInfo->versionText = appVersion;
        s.server.script("GET", "/api/v1/client-version", ScriptedAnswer::json(status, body));
        QVERIFY(s.run());
        QVERIFY(s.decided());
        QCOMPARE(s.server.requests().size(), 1);
        QCOMPARE(s.server.requests().first().header("X-Client-Version"), appVersion.toUtf8());
        // An empty title marks the rows where the client starts. There is no page to read then, so
        // the rest is skipped.
        if (title.isEmpty()) {
            QCOMPARE(s.startup->outcome(), app::Startup::Outcome::Started);
            QVERIFY(s.blockedPage() == nullptr);
            return;
        }
        QCOMPARE(s.startup->outcome(), app::Startup::Outcome::Blocked);
        QCOMPARE(s.text("startup-blocked-title"), title);
        QCOMPARE(s.text("startup-blocked-message"), message);
        toolkit::Button *pressable = s.updateButton();
        // Checks both directions: a button without an expected address fails just as a missing one
        // does.
        QCOMPARE(pressable != nullptr, !button.isEmpty());
        if (pressable != nullptr) {
            QCOMPARE(pressable->label(), u"アップデートページを開く"_s);
            // The screen stays as it is and the button can be pressed again.
            s.platform.urlOpener->succeeds = false;
            pressable->click();
            pressable->click();
            QCOMPARE(s.platform.urlOpener->opened, QList<QUrl>({QUrl(button), QUrl(button)}));
            // The same pointer as before the clicks: the page was not rebuilt when opening the
            // address failed.
            QCOMPARE(s.updateButton(), pressable);
        }
    }

    // Pictures of the blocking screens and of the onboarding panel on the town background
    // (test-output/startup-*.png).
    void pictures()
    {
        // Only the last entry asks for a button. For the others the page gets nullopt in place of
        // an address.
        for (const auto &[name, title, message, button] :
             {std::tuple{u"insecure"_s, app::startuptext::kInsecureTitle,
                         app::startuptext::kInsecureMessage, false},
              std::tuple{u"failed"_s, app::startuptext::kFailedTitle,
                         u"バージョン情報を取得できませんでした（503）"_s, false},
              std::tuple{u"update"_s, app::startuptext::kUpdateTitle,
                         app::startuptext::updateMessage(u"1.2.3"_s, u"1.3.0"_s), true}}) {
            app::StartupBlockedPage page(
                title, message, button ? std::optional(QUrl(u"https://u.example"_s)) : std::nullopt,
                nullptr);
            page.resize(1280, 720);
            QVERIFY(!grabWidgetToPng(page, u"startup-"_s + name).isEmpty());
        }
        app::TownBackground town;
        town.resize(1280, 720);
        auto *holder = new QWidget;
        auto *panel = new app::OnboardingPanel(24, 18, holder);
        auto *text = new toolkit::TextLabel(u"ログインIDとパスワードを入力してください"_s, panel);
        text->setStyle(theme::onboarding::textStyle(theme::TextRole::bodyLarge));
        panel->contentLayout()->addWidget(text);
        auto *button =
            new toolkit::Button(u"ログイン"_s, theme::onboarding::primaryButtonStyle(), panel);
        panel->contentLayout()->addSpacing(18);
        panel->contentLayout()->addWidget(button, 0, Qt::AlignRight);
        // Centred across the width: 340 on the left and 600 for the panel leave 340 of the 1280 on
        // the right.
        panel->setGeometry(340, 200, 600, 260);
        town.setChild(holder);
        QVERIFY(!grabWidgetToPng(town, u"startup-onboarding-panel"_s).isEmpty());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
