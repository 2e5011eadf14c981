/*
 * Registers the start-up, splash, title, loading and update pages. The splash and title shots come
 * from a real VeraduneApp that rootState builds on the fixture's canvas, with its asset
 * synchronisations replaced by promises that stay open until a builder finishes them. titlePage
 * runs that root for the splash time and then calls a small state function, which may report
 * progress or finish or fail the synchronisation, and so picks the state shown. The other entries
 * build their widget directly from fixed texts.
 */
#include "app/onboarding_pages.h"
#include "app/onboarding_theme.h"
#include "app/startup_blocked_page.h"
#include "app/veradune_app.h"
#include "gallery/gallery.h"
#include "toolkit/button.h"
#include "toolkit/cross_fade_switcher.h"
#include "toolkit/text_label.h"

#include <QCoreApplication>
#include <QPromise>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace gallery {

namespace {

// The asset synchronisations of a root state in the gallery: they wait for the builder.
struct PendingSyncs
{
    // One promise per call of either asset callback, in the order of the calls. They are held by
    // shared pointer because a QPromise cannot be copied.
    QList<std::shared_ptr<QPromise<void>>> promises;
    // Only the callback that takes an address adds to this list, so an index here need not mean
    // the same call as that index in `promises`.
    QList<AssetDistributionManager::ProgressCallback> progress;
};

// The root state on the fixture's canvas, after `elapsedMs` of its run; its pages are the
// program's own.
app::VeraduneApp *rootState(Fixture &f, std::shared_ptr<PendingSyncs> syncs, qint64 elapsedMs)
{
    // A promise that is started but not finished keeps its future waiting. Destroying it would
    // cancel the future, so the callbacks below hold `syncs` by value and keep the promises alive
    // after the builder has returned.
    const auto pending = [] {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        return promise;
    };
    auto *root = new app::VeraduneApp(
        {
            .clientVersion = f.platform().applicationInfo->versionText,
            .assetManifestUri = QUrl(u"https://cdn.example/manifest.json"_s),
            .refreshAssetManifestUri = {},
            .platform = &f.platform().registry,
            .ticker = &f.ticker(),
            .network = nullptr,
            .timers = nullptr,
            .websocketUri = {},
            .assets = {
                [syncs, pending](const QUrl &, AssetDistributionManager::AssetChanged,
                                 AssetDistributionManager::ProgressCallback progress) {
                    syncs->promises.append(pending());
                    syncs->progress.append(std::move(progress));
                    return syncs->promises.last()->future();
                },
                [syncs, pending] {
                    syncs->promises.append(pending());
                    return syncs->promises.last()->future();
                },
            },
        },
        &f.navigator(), nullptr, &f.navigator());
    // The root runs on the fixture's ticker, so the time passes at once, without waiting. The
    // splash entry passes 0 and the title entries pass kSplashMs.
    f.ticker().advance(elapsedMs);
    return root;
}

// Finishes the first synchronisation: `error` fails it, otherwise it succeeds.
void finishFirstSync(PendingSyncs &syncs, const QString &error = {})
{
    // The list must not be empty, so the root has to have asked for its first synchronisation
    // before this is called.
    const auto &promise = syncs.promises.first();
    if (!error.isEmpty())
        promise->setException(std::make_exception_ptr(AssetDistributionException(error)));
    // Needed after setException as well, since the future counts as finished only from here. The
    // event loop then runs so that a reaction posted to it has happened before the builder goes
    // on.
    promise->finish();
    QCoreApplication::processEvents();
}

// `state` runs after the splash time and before the widget is handed to the gallery. One that does
// nothing leaves the synchronisation pending, as the "checking" entry does.
QWidget *titlePage(Fixture &f, const std::function<void(app::VeraduneApp &, PendingSyncs &)> &state)
{
    auto syncs = std::make_shared<PendingSyncs>();
    app::VeraduneApp *root = rootState(f, syncs, app::VeraduneApp::kSplashMs);
    state(*root, *syncs);
    return root->switcher();
}

// The panel is placed by hand on the 1280x720 canvas: 290 + 700 / 2 = 640 centres it across, and
// 210 + 260 / 2 = 340 puts its middle 20 above that of the canvas.
QWidget *onboardingPanelOnTown()
{
    namespace ob = theme::onboarding;
    auto *town = new app::TownBackground;
    auto *holder = new QWidget;
    auto *panel = new app::OnboardingPanel(24, 18, holder);
    auto *text = new toolkit::TextLabel(u"ログインIDとパスワードでログインしてください"_s, panel);
    text->setStyle(ob::textStyle(theme::TextRole::bodyLarge, ob::kFormFontFactor));
    text->setAlignment(Qt::AlignHCenter);
    panel->contentLayout()->addWidget(text);
    panel->contentLayout()->addSpacing(18);
    auto *row = new QHBoxLayout;
    // The stretch takes up the spare width, so both buttons sit at the right end of the row.
    row->addStretch(1);
    row->addWidget(new toolkit::Button(u"戻る"_s, ob::backButtonStyle(), panel));
    row->addSpacing(12);
    row->addWidget(new toolkit::Button(u"ログイン"_s, ob::primaryButtonStyle(), panel));
    panel->contentLayout()->addLayout(row);
    panel->setGeometry(290, 210, 700, 260);
    town->setChild(holder);
    return town;
}

}  // namespace

void registerAppScreens(Gallery &gallery)
{
    // Start-up's blocking screens.
    gallery.add(u"startup-blocked-page"_s, u"insecure"_s, [](Fixture &f) {
        // The missing address sets this state and the next apart from "update-required", which
        // passes a link to open.
        return new app::StartupBlockedPage(app::startuptext::kInsecureTitle,
                                           app::startuptext::kInsecureMessage, std::nullopt,
                                           f.platform().urlOpener);
    });
    gallery.add(u"startup-blocked-page"_s, u"check-failed"_s, [](Fixture &f) {
        return new app::StartupBlockedPage(app::startuptext::kFailedTitle,
                                           u"バージョン情報を取得できませんでした（503）"_s,
                                           std::nullopt, f.platform().urlOpener);
    });
    gallery.add(u"startup-blocked-page"_s, u"update-required"_s, [](Fixture &f) {
        return new app::StartupBlockedPage(
            app::startuptext::kUpdateTitle, app::startuptext::updateMessage(u"1.2.3"_s, u"1.3.0"_s),
            QUrl(u"https://www.veradune.example/update"_s), f.platform().urlOpener);
    });
    gallery.add(u"onboarding-panel"_s, u"town-background"_s,
                [](Fixture &) { return onboardingPanelOnTown(); });

    // The stage pages of the root state.
    gallery.add(u"splash-page"_s, u"shown"_s, [](Fixture &f) -> QWidget * {
        // No time passes, so the root is still at its splash page.
        return rootState(f, std::make_shared<PendingSyncs>(), 0)->switcher();
    });
    gallery.add(u"title-page"_s, u"checking"_s,
                [](Fixture &f) { return titlePage(f, [](auto &, auto &) {}); });
    gallery.add(u"title-page"_s, u"downloading"_s, [](Fixture &f) {
        return titlePage(f, [](app::VeraduneApp &, PendingSyncs &syncs) {
            // Calls the root's own progress callback with 6400 and 10000 and leaves the promise
            // open, so the synchronisation is still under way when the shot is taken.
            syncs.progress.first()({6400, 10000});
        });
    });
    gallery.add(u"title-page"_s, u"login"_s, [](Fixture &f) {
        return titlePage(f,
                         [](app::VeraduneApp &, PendingSyncs &syncs) { finishFirstSync(syncs); });
    });
    gallery.add(u"title-page"_s, u"retry"_s, [](Fixture &f) {
        return titlePage(f, [](app::VeraduneApp &, PendingSyncs &syncs) {
            // The text must not be empty, because finishFirstSync takes an empty one as success.
            finishFirstSync(syncs, u"マニフェストを取得できませんでした"_s);
        });
    });
    gallery.add(u"title-page"_s, u"data-clear-question"_s, [](Fixture &f) {
        return titlePage(f, [](app::VeraduneApp &root, PendingSyncs &syncs) {
            // The first synchronisation succeeds before the clearing is asked for, so the question
            // starts from the same state as the "login" entry and not from a running download.
            finishFirstSync(syncs);
            root.clearAndRedownloadAssetDistribution();
        });
    });
    gallery.add(u"loading-page"_s, u"shown"_s,
                [](Fixture &f) { return app::makeLoadingPage(f.ticker()); });
    gallery.add(u"client-update-required-page"_s, u"with-button"_s, [](Fixture &f) {
        return app::makeClientUpdateRequiredPage(u"1.2.3"_s, u"1.3.0"_s,
                                                 QUrl(u"https://www.veradune.example/update"_s),
                                                 f.platform().urlOpener);
    });
    gallery.add(u"client-update-required-page"_s, u"without-button"_s, [](Fixture &f) {
        // Both the second version text and the address are left out here, where the entry above
        // passes "1.3.0" and a link.
        return app::makeClientUpdateRequiredPage(u"1.2.3"_s, QString(), std::nullopt,
                                                 f.platform().urlOpener);
    });
}

}  // namespace gallery
