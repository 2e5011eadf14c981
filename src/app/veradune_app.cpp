/*
 * Runs the client after start-up as a state machine over stages. State changes go through one
 * function that runs the change, corrects an impossible stage, shows the matching page and emits
 * the change signal. Around it sit asynchronous chains: the asset synchronisation, the version
 * check on resume and the game session, each reporting back through continuations bound to this
 * object. They share the asset state, the running flags and the pointer to the current client,
 * which late callbacks compare before they act. Music follows the stage and is synchronised
 * separately after it changes.
 */
#include "app/veradune_app.h"
#include "app/future_continuation.h"

#include "app/app_error_toast.h"
#include "app/onboarding_pages.h"
#include "core/text/text_utils.h"
#include "features/game/application/client_version.h"
#include "features/game/application/game_client.h"
#include "platform/platform_registry.h"
#include "services/assets/asset_data.h"
#include "services/assets/asset_mappings.h"
#include "services/audio/background_music.h"
#include "services/audio/battle_sound_effects.h"
#include "services/audio/platform_audio_players.h"
#include "services/presentation/mobile_screen_awake.h"
#include "toolkit/cross_fade_switcher.h"
#include "toolkit/navigator.h"
#include "toolkit/ticker.h"

#include <QSet>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace app {

namespace {

// These two keys and the remembered-email key below name stored values; renaming one makes the
// client ignore what earlier runs saved under it.
const QString kMusicVolumeKey = u"background_music_volume"_s;
const QString kSoundEffectsVolumeKey = u"battle_sound_effects_volume"_s;
const QString kNoManifest = u"外部アセット配布設定を確認できませんでした"_s;
const QString kInsecureManifest = u"リリース版のアセット配布URLにはHTTPSが必要です"_s;
const QString kAssetsFailed = u"ゲームデータを取得できませんでした"_s;
const QString kGameConnectFailed = u"ゲームへの接続に失敗しました"_s;
const QString kNotLoggedIn = u"ログイン状態を確認できませんでした"_s;
const QString kRememberedEmail = u"remembered_login_email"_s;

// The manifest address a synchronisation may use: present and https.
QUrl checkedManifest(const std::optional<QUrl> &address)
{
    // Both refusals throw the same exception type, so textsOf passes their wording on unchanged to
    // the title as well as to the toast.
    if (!address)
        throw AssetDistributionException(kNoManifest);
    if (address->scheme().compare(u"https"_s, Qt::CaseInsensitive) != 0)
        throw AssetDistributionException(kInsecureManifest);
    return *address;
}

// The failure's text for the title (the asset error) and for the toast.
struct FailureTexts
{
    QString failure;  // an asset failure's message, else the fixed text
    QString toast;    // an asset or version-check failure's message, else the failure's text
};

// Rethrows the stored exception to sort it by type. The specific handlers have to stay ahead of
// the std::exception one, which would otherwise take any type derived from it. For example, a
// version check that failed with the message "x" gives the fixed asset text for the title and "x"
// for the toast.
FailureTexts textsOf(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AssetDistributionException &exception) {
        return {exception.message(), exception.message()};
    } catch (const ClientVersionCheckException &exception) {
        return {kAssetsFailed, exception.message()};
    } catch (const std::exception &exception) {
        return {kAssetsFailed, QString::fromUtf8(exception.what())};
    } catch (...) {
        return {kAssetsFailed, kAssetsFailed};
    }
}

// Turns a finished future into a null pointer for success or the exception it carries. The
// continuations here call it on the future they are handed; on one that is still running it would
// block the calling thread.
template <typename T>
std::exception_ptr failureOf(QFuture<T> &future)
{
    try {
        future.waitForFinished();
        if constexpr (!std::is_void_v<T>)
            (void)future.result();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

}  // namespace

// The names end up in the "stage" property of each page. The switch has no default, so a compiler
// can warn when a new stage lacks a name; a value outside the enumeration gives an empty string.
QString stageName(AppStage stage)
{
    switch (stage) {
    case AppStage::splash:
        return u"splash"_s;
    case AppStage::title:
        return u"title"_s;
    case AppStage::accountAuth:
        return u"accountAuth"_s;
    case AppStage::accountVerification:
        return u"accountVerification"_s;
    case AppStage::passwordResetRequest:
        return u"passwordResetRequest"_s;
    case AppStage::passwordResetConfirm:
        return u"passwordResetConfirm"_s;
    case AppStage::loading:
        return u"loading"_s;
    case AppStage::characterCreate:
        return u"characterCreate"_s;
    case AppStage::characterSelect:
        return u"characterSelect"_s;
    case AppStage::game:
        return u"game"_s;
    case AppStage::updateRequired:
        return u"updateRequired"_s;
    }
    return {};
}

// The ticker, the platform and its audio service are required; the navigator, the window and the
// life-cycle service may be missing. The members are built before the first page, because a page
// factory receives this object and may ask for its services.
VeraduneApp::VeraduneApp(Options options, toolkit::Navigator *navigator, QWidget *window,
                         QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_navigator(navigator), m_window(window)
{
    Q_ASSERT(m_options.ticker != nullptr && m_options.platform != nullptr);
    // Filling the empty hooks here lets the later code call them without a test.
    if (!m_options.assets.sync)
        m_options.assets.sync = &AssetDistributionManager::sync;
    if (!m_options.assets.clear)
        m_options.assets.clear = &AssetDistributionManager::clearLocalAssets;
    m_pages = standardPageFactories();

    platform::PlatformRegistry &services = *m_options.platform;
    platform::AppLifecycle *lifecycle = services.lifecycle();
    if (lifecycle != nullptr) {
        connect(lifecycle, &platform::AppLifecycle::stateChanged, this,
                &VeraduneApp::onLifecycleChanged);
    }
    m_screenAwake = std::make_unique<MobileScreenAwakeController>(services.displaySleepBlocker());
    m_screenAwake->update(lifecycle ? std::optional(lifecycle->state()) : std::nullopt);

    m_api = std::make_unique<GameApiClient>(GameApiClient::Options{
        .clientVersion = m_options.clientVersion,
        .network = m_options.network,
        .timers = m_options.timers,
    });
    // A client created while in the background counts as backgrounded, so its first resume already
    // triggers the version check. Without a life-cycle service it counts as being in the
    // foreground.
    m_backgrounded = lifecycle != nullptr && !lifecycle->isResumed();
    m_manifestUri = m_options.assetManifestUri;

    Q_ASSERT(services.audio() != nullptr);
    auto musicPlayer = std::make_unique<PlatformBgmAudioPlayer>(*services.audio());
    // The raw pointer is taken before ownership moves to the music controller; it may be used only
    // while that controller keeps the player.
    m_musicPlayer = musicPlayer.get();
    m_music = std::make_unique<BackgroundMusicController>(std::move(musicPlayer));
    m_soundEffects = std::make_unique<BattleSoundEffectsController>(
        std::make_unique<PlatformBattleSoundEffectsPlayer>(*services.audio()),
        m_options.timers ? *m_options.timers : TimerSource::system());

    if (m_window)
        m_toast = new AppErrorToast(m_window);
    m_switcher = new toolkit::CrossFadeSwitcher(*m_options.ticker, kStageFadeMs);
    m_switcher->setObjectName(u"stage-switcher"_s);
    if (m_navigator)
        m_navigator->push(toolkit::Route::page(m_switcher));

    // Set directly instead of through apply: the object is still under construction, so nothing
    // can be connected to its change signal yet.
    m_stage = AppStage::splash;
    showStagePage();

    // The stored volumes are queued on the controllers before any track, so no track starts
    // at the default volume.
    loadVolumes();
    // A catalog that is ready during the splash starts no music; the splash timer requests a
    // synchronisation itself when it moves on to the title.
    afterFuture(BackgroundMusicCatalog::load(), this, [this](QFuture<void>) {
        if (m_stage != AppStage::splash)
            syncBackgroundMusic();
    });
    // Start-up has loaded the catalog already; a load that failed there is shown here, and
    // the client goes on with the empty catalog.
    afterFuture(AssetMappingCatalog::load(), this, [this](QFuture<void> loaded) {
        try {
            loaded.waitForFinished();
            Q_EMIT changed();
        } catch (const AssetDataException &exception) {
            showAppErrorToast(exception.message());
        } catch (const std::exception &exception) {
            showAppErrorToast(QString::fromUtf8(exception.what()));
        }
    });
    // Comes last, since its timer leads to the title and to the first asset synchronisation, which
    // use the objects built above.
    prepareSplash();
}

// First cuts the ways by which others call in, then takes down what they would have reached. The
// life-cycle connection goes before the controllers it drives, and the game client goes while the
// REST client and the audio controllers still exist.
VeraduneApp::~VeraduneApp()
{
    if (platform::AppLifecycle *lifecycle = m_options.platform->lifecycle())
        disconnect(lifecycle, nullptr, this, nullptr);
    m_screenAwake->dispose();
    // Signals are cut before dispose, so nothing the client emits while closing runs a handler of
    // this half-destroyed object. It is deleted at once here, where discardClient defers the
    // deletion.
    if (m_client) {
        disconnect(m_client, nullptr, this, nullptr);
        m_client->dispose();
        delete m_client.data();
    }
    if (m_toastTimer != 0)
        m_options.ticker->cancelTimer(m_toastTimer);
    delete m_toast.data();
    m_music->dispose();
    m_soundEffects->dispose();
    m_api->close();
}

void VeraduneApp::prepareAudioAhead()
{
    // Goes straight to the player through the borrowed pointer, so the controller's requested
    // track and volume are not involved.
    m_musicPlayer->prepare();
}

GameClient *VeraduneApp::gameClient() const
{
    return m_client.data();
}

// The pointers are a snapshot: the game client is null outside a session, and a context taken
// earlier does not follow a client that is replaced later.
ScreenContext VeraduneApp::screenContext() const
{
    return {
        .ticker = m_options.ticker,
        .navigator = m_navigator,
        .api = m_api.get(),
        .gameClient = m_client.data(),
        .music = m_music.get(),
        .soundEffects = m_soundEffects.get(),
        .platform = m_options.platform,
    };
}

QWidget *VeraduneApp::currentPage() const
{
    return m_switcher ? m_switcher->page() : nullptr;
}

toolkit::CrossFadeSwitcher *VeraduneApp::switcher() const
{
    return m_switcher.data();
}

AppErrorToast *VeraduneApp::toast() const
{
    return m_toast.data();
}

void VeraduneApp::setPageFactory(AppStage stage, PageFactory factory)
{
    // Replaces any factory registered for the stage. If that stage is on screen, clearing the
    // shown flag gets past the same-stage test in showStagePage, so the page is rebuilt at once;
    // for other stages the new factory waits until they are shown.
    m_pages.insert(stage, std::move(factory));
    if (stage == m_stage) {
        m_pageShown = false;
        showStagePage();
    }
}

// --- Stage changes ----------------------------------------------------------------------------

void VeraduneApp::apply(const std::function<void()> &change)
{
    // The change runs first, so that the correction, the page and the listeners below all see the
    // finished state. A change must therefore leave the fields consistent by itself. The signal is
    // emitted even when the change altered nothing.
    change();
    // Character select needs a game session with a character; without one (a session that
    // ended while a creation request ran, say) the title is the way on.
    if (m_stage == AppStage::characterSelect && (!m_client || !m_client->character())) {
        m_stage = AppStage::title;
        m_additionalCharacterCreation = false;
    }
    showStagePage();
    Q_EMIT changed();
}

void VeraduneApp::showStagePage()
{
    // Rebuilds only when the stage differs from the one last shown. Progress reports call apply
    // many times while the title is up; without this test each would replace the page and start a
    // new cross-fade.
    if ((m_pageShown && m_shownStage == m_stage) || !m_switcher)
        return;
    m_shownStage = m_stage;
    m_pageShown = true;
    m_switcher->setPage(buildPage(m_stage));
}

QWidget *VeraduneApp::buildPage(AppStage stage)
{
    // A stage without a factory, or with an empty one, gets the placeholder, so the switcher
    // always has something to be handed.
    const auto factory = m_pages.constFind(stage);
    QWidget *page = factory != m_pages.constEnd() && *factory ? (*factory)(*this)
                                                              : makeStagePlaceholderPage(*this);
    page->setProperty("stage", stageName(stage));
    return page;
}

// --- Toast ------------------------------------------------------------------------------------

void VeraduneApp::showAppErrorToast(const QString &error)
{
    // Text that is blank after trimming is ignored and leaves a toast that is already showing,
    // with its timer, untouched.
    const QString text = text::trim(error);
    if (text.isEmpty())
        return;
    // The previous timer has to be cancelled before a new one starts, or it would remove the new
    // text too early. When a toast was showing, listeners hear of two changes: its removal and the
    // new text.
    clearAppErrorToast();
    m_toastText = text;
    if (m_toast)
        m_toast->setText(text);
    m_toastTimer = m_options.ticker->startTimer(kToastMs, this, [this] {
        m_toastTimer = 0;
        m_toastText.reset();
        if (m_toast)
            m_toast->setText({});
        Q_EMIT changed();
    });
    Q_EMIT changed();
}

void VeraduneApp::clearAppErrorToast()
{
    // The timer and the text are handled separately, and the change signal is emitted only if
    // there was a text. Callers can therefore clear at any time without causing needless updates.
    if (m_toastTimer != 0) {
        m_options.ticker->cancelTimer(m_toastTimer);
        m_toastTimer = 0;
    }
    if (m_toastText) {
        m_toastText.reset();
        if (m_toast)
            m_toast->setText({});
        Q_EMIT changed();
    }
}

// --- Life cycle and music ---------------------------------------------------------------------

void VeraduneApp::onLifecycleChanged(platform::AppLifecycleState state)
{
    // The sleep blocker, the game client and the audio follow each state change, while the version
    // check runs only on a real return from the background.
    m_screenAwake->update(state);
    const bool resumed = state == platform::AppLifecycleState::Resumed;
    if (m_client)
        m_client->setAppBackgrounded(!resumed);
    setAudioActive(resumed);
    // A second resumed state in a row finds the flag cleared and starts no further check.
    if (resumed && m_backgrounded) {
        m_backgrounded = false;
        refreshClientVersionAndAssets();
    } else if (!resumed && state != platform::AppLifecycleState::Detached) {
        // Detached silences the audio like other non-resumed states but does not mark the client
        // as backgrounded, so it alone does not cause a check on the next resume.
        m_backgrounded = true;
    }
}

void VeraduneApp::setAudioActive(bool active)
{
    m_music->setActive(active);
    m_soundEffects->setActive(active);
}

void VeraduneApp::loadVolumes()
{
    platform::Preferences *preferences = m_options.platform->preferences();
    if (preferences == nullptr)
        return;
    // A value that was never stored leaves the controller at its own default; the two volumes are
    // independent of each other.
    if (const auto music = preferences->number(kMusicVolumeKey))
        m_music->setVolume(*music);
    if (const auto effects = preferences->number(kSoundEffectsVolumeKey))
        m_soundEffects->setVolume(*effects);
}

void VeraduneApp::syncBackgroundMusic()
{
    // This initial track serves all stages without a case of their own, such as login, loading and
    // character select.
    BgmTrack track = BgmTrack::start;
    switch (m_stage) {
    case AppStage::splash:
        // Leaves the player as it is: the splash requests no track and stops none.
        return;
    case AppStage::title:
        track = BgmTrack::opening;
        break;
    case AppStage::game: {
        const GameClient *client = m_client;
        // The client may be absent, so each value falls back to none. The conditional yields a
        // temporary optional, and binding it to a const reference keeps it alive until the end of
        // the case.
        const auto &battle = client ? client->battle() : std::nullopt;
        const auto &subLocation = client ? client->subLocation() : std::nullopt;
        const auto &location = client ? client->location() : std::nullopt;
        // The client may know of a battle before the screen presents it. With "b2" in the client
        // and "b1" still presented this is false; it turns true once "b2" is reported as
        // presented.
        const bool inBattle =
            battle && m_presentedBattleId && *m_presentedBattleId == battle->battleId;
        track = GameBgmResolver::forGame(
            subLocation ? subLocation->activityType : QString(), battle && battle->enemyIsBoss,
            battle && battle->enemyIsHuge, battle ? battle->enemyRarity : QString(), inBattle,
            location ? location->id : QString(), location ? location->regionId : QString());
        break;
    }
    default:
        break;
    }
    m_music->play(track);
}

void VeraduneApp::scheduleBackgroundMusicSyncAfterFrame()
{
    // The stage is read when the callback runs, not when it is scheduled. After two stage changes
    // within one frame both callbacks ask for the track of the last stage.
    m_options.ticker->addPostFrameCallback(this, [this] { syncBackgroundMusic(); });
}

// --- Title and back actions -------------------------------------------------------------------

void VeraduneApp::openAccountAuth(bool registration)
{
    // While an account operation is busy the stage must not change beneath it, so the request is
    // dropped, not queued.
    if (m_busy)
        return;
    clearAppErrorToast();
    apply([&] {
        m_registrationMode = registration;
        // A registration starts from empty fields and without pending requests. Opening the login
        // keeps the prefilled name and password, so they survive a trip to the title and back.
        if (registration) {
            m_loginPrefillId.clear();
            m_loginPrefillPassword.clear();
            m_registrationLoginId.clear();
            m_registrationEmail.clear();
            m_registrationPassword.clear();
            m_verificationRequest.reset();
            m_resetRequest.reset();
        }
        m_inlineError.reset();
        m_stage = AppStage::accountAuth;
    });
    scheduleBackgroundMusicSyncAfterFrame();
    // Read only after the login stage is set, and only for a login: remembered credentials have no
    // place in a new registration.
    if (!registration)
        readRememberedLogin();
}

void VeraduneApp::backFromAccountAuth()
{
    clearAppErrorToast();
    apply([&] {
        m_inlineError.reset();
        // The prefilled login values are kept; only the error text goes.
        m_stage = AppStage::title;
    });
    scheduleBackgroundMusicSyncAfterFrame();
}

void VeraduneApp::backFromAccountVerification()
{
    clearAppErrorToast();
    apply([&] {
        // The pending verification is dropped with the step back, so returning to the form does
        // not leave a request behind that belongs to the abandoned attempt.
        m_verificationRequest.reset();
        m_inlineError.reset();
        m_stage = AppStage::accountAuth;
    });
    scheduleBackgroundMusicSyncAfterFrame();
}

void VeraduneApp::backFromPasswordResetRequest()
{
    clearAppErrorToast();
    apply([&] {
        m_resetRequest.reset();
        m_inlineError.reset();
        m_stage = AppStage::accountAuth;
    });
    scheduleBackgroundMusicSyncAfterFrame();
}

void VeraduneApp::backFromPasswordResetConfirm()
{
    clearAppErrorToast();
    apply([&] {
        m_resetRequest.reset();
        m_inlineError.reset();
        // Goes back one step, to the request form and not to the login, and drops the pending
        // request along the way.
        m_stage = AppStage::passwordResetRequest;
    });
    scheduleBackgroundMusicSyncAfterFrame();
}

// --- Asset synchronisation --------------------------------------------------------------------

void VeraduneApp::prepareSplash()
{
    // The title is shown before the synchronisation starts, so its progress appears on a page that
    // is already there. No refreshed address is asked for, since start-up has just supplied one.
    m_options.ticker->startTimer(kSplashMs, this, [this] {
        apply([&] { m_stage = AppStage::title; });
        prepareAssetDistribution(false);
        scheduleBackgroundMusicSyncAfterFrame();
    });
}

QFuture<void> VeraduneApp::runSync(const QUrl &address,
                                   AssetDistributionManager::AssetChanged onChanged,
                                   bool reportProgress)
{
    // Stays empty for a silent run, which is how the synchronisation learns that nobody wants
    // progress.
    AssetDistributionManager::ProgressCallback progress;
    if (reportProgress) {
        // The callback belongs to the synchronisation and may be called after this object is gone,
        // hence the guarded pointer instead of a plain this.
        progress = [guard = QPointer<VeraduneApp>(this)](const AssetDistributionProgress &value) {
            if (guard) {
                guard->apply([&] {
                    guard->m_assets.progressReported = true;
                    guard->m_assets.progress = value;
                });
            }
        };
    }
    return m_options.assets.sync(address, std::move(onChanged), std::move(progress));
}

// Clears what the previous attempt left, including its error. Before a data clear the ready flag
// falls here already, before any file is deleted, so a clear that fails halfway does not leave the
// assets marked as ready.
void VeraduneApp::applyBegin(bool afterClear)
{
    apply([&] {
        m_assets.running = true;
        m_assets.progressReported = false;
        m_assets.progress.reset();
        m_assets.error.reset();
        if (afterClear)
            m_assets.ready = false;
    });
}

void VeraduneApp::applySuccess()
{
    // Also ends a silent run, where the running flag was never set and the assets already counted
    // as ready.
    apply([&] {
        m_assets.running = false;
        m_assets.progressReported = false;
        m_assets.progress.reset();
        m_assets.ready = true;
        m_assets.error.reset();
    });
}

void VeraduneApp::applyFailure(const QString &text)
{
    // The ready flag is left alone: whether usable assets exist was settled when the run began,
    // not by its failure.
    apply([&] {
        m_assets.running = false;
        m_assets.progressReported = false;
        m_assets.progress.reset();
        m_assets.error = text;
    });
}

void VeraduneApp::prepareAssetDistribution(bool refreshManifestUri)
{
    // Never two synchronisations at once: the silent resume one counts too.
    if (m_assets.ready || anyAssetSyncRunning())
        return;
    // Set before the address is asked for, so the running state covers the repeated version check
    // as well as the download.
    applyBegin(false);
    if (!refreshManifestUri || !m_options.refreshAssetManifestUri) {
        syncCheckedAddress(m_manifestUri);
        return;
    }
    afterFuture(m_options.refreshAssetManifestUri(), this,
                [this](QFuture<std::optional<QUrl>> refreshed) {
                    if (const auto failure = failureOf(refreshed)) {
                        applyFailure(textsOf(failure).failure);
                        return;
                    }
                    // The answer replaces the stored address even when it names none; the check
                    // that follows then fails with the text for a missing address, and the old
                    // address is not used instead.
                    m_manifestUri = refreshed.result();
                    syncCheckedAddress(m_manifestUri);
                });
}

void VeraduneApp::syncCheckedAddress(std::optional<QUrl> address)
{
    // A bad address takes the same way out as a failed download. An http address, for example,
    // ends the run with the https text as the title's error, before any transfer starts.
    QUrl checked;
    try {
        checked = checkedManifest(address);
    } catch (...) {
        applyFailure(textsOf(std::current_exception()).failure);
        return;
    }
    afterFuture(runSync(checked, {}, true), this, [this](QFuture<void> synced) {
        if (const auto failure = failureOf(synced)) {
            applyFailure(textsOf(failure).failure);
            return;
        }
        applySuccess();
        // Passes false, whereas the data clear and a resume that changed files pass true.
        m_soundEffects->prepare(false);
    });
}

void VeraduneApp::clearAndRedownloadAssetDistribution()
{
    // Without a navigator there is no way to ask the question, so nothing is deleted. An answer
    // that does not convert to true, such as an empty one, counts as no.
    if (anyAssetSyncRunning() || !m_navigator)
        return;
    m_navigator->push(toolkit::Route::dialog(makeDataClearDialog(), {.barrierDismissible = true}),
                      this, [this](const QVariant &answer) {
                          // A synchronisation that began while the question was open keeps
                          // the cache to itself.
                          if (answer.toBool() && !anyAssetSyncRunning())
                              runDataClear();
                      });
}

void VeraduneApp::runDataClear()
{
    clearAppErrorToast();
    // Begins before the address is fetched, so the whole chain of version check, deletion and
    // download counts as one run.
    applyBegin(true);
    const auto fail = [this](std::exception_ptr failure) {
        applyFailure(textsOf(failure).failure);
    };
    // The address is checked before anything is deleted, so a missing or non-https one leaves the
    // cached files in place. The chain then runs strictly in order: a failed deletion ends it
    // before the download, and only a finished download makes the assets ready again.
    const auto clearThenSync = [this, fail](std::optional<QUrl> address) {
        m_manifestUri = address;
        QUrl checked;
        try {
            checked = checkedManifest(address);
        } catch (...) {
            fail(std::current_exception());
            return;
        }
        afterFuture(m_options.assets.clear(), this, [this, fail, checked](QFuture<void> cleared) {
            if (const auto failure = failureOf(cleared))
                return fail(failure);
            afterFuture(runSync(checked, {}, true), this, [this, fail](QFuture<void> synced) {
                if (const auto failure = failureOf(synced))
                    return fail(failure);
                applySuccess();
                m_soundEffects->prepare(true);
            });
        });
    };
    // Without a way to refresh, the last known address is used again.
    if (!m_options.refreshAssetManifestUri) {
        clearThenSync(m_manifestUri);
        return;
    }
    // Both helpers are captured by copy because this function has returned by the time the check
    // finishes.
    afterFuture(m_options.refreshAssetManifestUri(), this,
                [fail, clearThenSync](QFuture<std::optional<QUrl>> refreshed) {
                    if (const auto failure = failureOf(refreshed))
                        return fail(failure);
                    clearThenSync(refreshed.result());
                });
}

void VeraduneApp::refreshClientVersionAndAssets()
{
    // Allows one refresh at a time. The flag stays set through the check, the waiting and the
    // synchronisation, so each way out of this chain has to reset it; a path that forgets to do so
    // would block the check on later resumes.
    if (m_versionRefreshRunning)
        return;
    m_versionRefreshRunning = true;

    platform::ApplicationInfo *info = m_options.platform->applicationInfo();
    ClientVersionChecker checker(
        [info] {
            if (info == nullptr)
                throw std::runtime_error("no application information");
            return info->version();
        },
        {.network = m_options.network, .timers = m_options.timers});
    afterFuture(checker.check(), this, [this](QFuture<ClientVersionCheckResult> checked) {
        // Two texts are carried on, because a failed check names its own reason in a toast but the
        // fixed asset text in the title.
        if (const auto failure = failureOf(checked)) {
            const FailureTexts texts = textsOf(failure);
            failResumeRefresh(texts.toast, texts.failure, false);
            return;
        }
        const ClientVersionCheckResult result = checked.result();
        // Only a version below the minimum is refused; an equal one passes.
        if (compareClientVersions(result.currentVersion, result.minimumVersion) < 0) {
            // The session ends before the stage changes, so that no report of the old client can
            // move the stage on from the update screen.
            discardClient();
            clearAppErrorToast();
            apply([&] {
                m_stage = AppStage::updateRequired;
                m_assets.running = false;
                m_assets.progressReported = false;
                m_assets.progress.reset();
                m_keptMinimumVersion = result.minimumVersion;
                // Reset first, so an address kept from an earlier answer cannot remain when this
                // answer has none or one that is not https.
                m_keptUpdateUri.reset();
                if (result.updateUri
                    && result.updateUri->scheme().compare(u"https"_s, Qt::CaseInsensitive) == 0)
                    m_keptUpdateUri = result.updateUri;
            });
            scheduleBackgroundMusicSyncAfterFrame();
            m_versionRefreshRunning = false;
            return;
        }
        // A later check that passes lifts the update screen. The way on is the title, since the
        // game session was discarded when the screen came up.
        if (m_stage == AppStage::updateRequired) {
            apply([&] {
                m_stage = AppStage::title;
                m_keptMinimumVersion.reset();
                m_keptUpdateUri.reset();
            });
            scheduleBackgroundMusicSyncAfterFrame();
        }
        // With assets already in place a missing address is no failure: the refresh ends quietly
        // and the client keeps what it has.
        if (!result.assetManifestUri) {
            if (!m_assets.ready)
                failResumeRefresh(kNoManifest, kNoManifest, false);
            else
                m_versionRefreshRunning = false;
            return;
        }
        QUrl checkedAddress;
        try {
            checkedAddress = checkedManifest(result.assetManifestUri);
        } catch (...) {
            const FailureTexts texts = textsOf(std::current_exception());
            failResumeRefresh(texts.toast, texts.failure, false);
            return;
        }
        resumeSyncWhenIdle(checkedAddress);
    });
}

void VeraduneApp::resumeSyncWhenIdle(const QUrl &address)
{
    // Waits by asking again after each poll interval until the other run has ended. The refresh
    // flag remains set meanwhile, so further resumes do not add pollers of their own.
    if (anyAssetSyncRunning()) {
        m_options.ticker->startTimer(kSyncPollMs, this,
                                     [this, address] { resumeSyncWhenIdle(address); });
        return;
    }
    m_manifestUri = address;
    // Remembered now, because applySuccess sets the flag later. Assets that were ready stay
    // usable, so the run is silent and reports no progress; otherwise it is a normal visible run
    // with the title's running state.
    const bool wasReady = m_assets.ready;
    if (wasReady) {
        m_silentSyncRunning = true;
        Q_EMIT changed();
    } else {
        applyBegin(false);
    }
    // The synchronisation fills the set and the continuation reads it, both after this function
    // has returned, hence the shared ownership. A path reported twice counts once.
    auto changedPaths = std::make_shared<QSet<QString>>();
    afterFuture(runSync(
                    address, [changedPaths](const QString &path) { changedPaths->insert(path); },
                    !wasReady),
                this, [this, wasReady, changedPaths](QFuture<void> synced) {
                    // Cleared ahead of the failure test, so that either outcome lets the next
                    // synchronisation begin.
                    if (m_silentSyncRunning) {
                        m_silentSyncRunning = false;
                        Q_EMIT changed();
                    }
                    if (const auto failure = failureOf(synced)) {
                        const FailureTexts texts = textsOf(failure);
                        // The last argument says whether this refresh began a visible run, which
                        // then has to be ended as failed; a silent run has none to end.
                        failResumeRefresh(texts.toast, texts.failure, !wasReady);
                        return;
                    }
                    applySuccess();
                    m_versionRefreshRunning = false;
                    if (changedPaths->isEmpty())
                        return;
                    // The music is reloaded only if the file of the requested track is among the
                    // changed ones; otherwise it plays on undisturbed. The sound effects are
                    // prepared again after any change.
                    const std::optional<QString> track = m_music->requestedPath();
                    if (track && changedPaths->contains(*track))
                        m_music->refreshCurrentTrack();
                    m_soundEffects->prepare(true);
                });
}

void VeraduneApp::failResumeRefresh(const QString &toastText, const QString &failureText,
                                    bool begun)
{
    // Decides where a failure shows. With ready assets it is only a toast, as the client can go
    // on. Without them the title shows it as its own error state, and other stages show a toast.
    // For example, a refresh that began a visible run and failed during character select shows the
    // toast and also ends the running state.
    m_versionRefreshRunning = false;
    if (m_assets.ready) {
        showAppErrorToast(toastText);
        return;
    }
    // A synchronisation that this refresh did not begin is still running: its own outcome
    // decides the title's state, so the title never offers a retry beside it.
    if (m_assets.running && !begun) {
        showAppErrorToast(toastText);
        return;
    }
    if (m_stage == AppStage::title) {
        applyFailure(failureText);
        return;
    }
    showAppErrorToast(toastText);
    // The running state must end with the run that set it, even though the title is not on screen
    // to show the error.
    if (begun)
        applyFailure(failureText);
}

// --- Game session hand-over -------------------------------------------------------------------

void VeraduneApp::startAccountGame(const AccountSession &session, const CharacterModel &character,
                                   std::function<void()> started)
{
    // At most one game session: whatever ran before is gone first.
    discardClient();
    // The session-ended callback knows its own client, so that a replaced client's late
    // report cannot end a newer session.
    auto self = std::make_shared<QPointer<GameClient>>();
    // The callback needs the client's address before the constructor has returned it, so it holds
    // a shared pointer that is filled in right afterwards. A report during construction would
    // carry null, which onSessionEnded ignores.
    auto *client = new GameClient(
        [guard = QPointer<VeraduneApp>(this), self] {
            if (guard)
                guard->onSessionEnded(self->data());
        },
        GameClient::Options{
            .clientVersion = m_options.clientVersion,
            .initialSession = session,
            .initialCharacter = character,
            .websocketUri = m_options.websocketUri,
            .network = m_options.network,
            .timers = m_options.timers,
            .preferences = m_options.platform->preferences(),
        },
        this);
    *self = client;
    m_client = client;
    // Passed on before the start, so a session begun in the background knows it from the
    // beginning.
    client->setAppBackgrounded(m_backgrounded);
    connect(client, &GameClient::changed, this, &VeraduneApp::onClientChanged);
    // Emitted before the client starts, which gives listeners the chance to connect ahead of its
    // first change.
    Q_EMIT gameClientCreated(client);

    client->start([this, client, session, started = std::move(started)] {
        // The client may have been discarded or replaced while it was connecting; its late result
        // must not touch the stage then.
        if (m_client != client)
            return;
        // Success is judged by what the client holds: a start that leaves no session or no
        // character has failed, whatever error text it carries.
        if (!client->session() || !client->character()) {
            // Copied before the client is discarded, because it is needed afterwards for the
            // title's error.
            const std::optional<QString> message = client->lastError();
            discardClient();
            apply([&] {
                m_inlineError = message && !message->isEmpty() ? *message : kGameConnectFailed;
                m_stage = AppStage::title;
                m_busy = false;
            });
            scheduleBackgroundMusicSyncAfterFrame();
            return;
        }
        // Stored first, because the location names below are looked up for the characters of this
        // session.
        m_session = session;
        apply([&] {
            m_characterLocationNames = loadCharacterSelectLocationNames(*client, m_session);
            // A completed session ends any creation of an additional character.
            m_additionalCharacterCreation = false;
            m_stage = AppStage::characterSelect;
            m_busy = false;
        });
        syncBackgroundMusic();
        if (started)
            started();
    });
}

void VeraduneApp::discardClient()
{
    if (!m_client)
        return;
    GameClient *client = m_client;
    // The member is cleared before dispose, so a session-ended report made during closing no
    // longer matches the current client and cannot start a second logout. Deletion is deferred
    // because this may run inside one of the client's own callbacks.
    m_client.clear();
    disconnect(client, nullptr, this, nullptr);
    client->dispose();
    client->deleteLater();
}

void VeraduneApp::logout()
{
    clearAppErrorToast();
    // The client goes before the stage changes, so the title is built with no session behind it.
    discardClient();
    apply([&] {
        m_characterLocationNames.clear();
        m_inlineError.reset();
        // An additional character that was being created belongs to the account that left.
        m_additionalCharacterCreation = false;
        m_stage = AppStage::title;
    });
    scheduleBackgroundMusicSyncAfterFrame();
}

void VeraduneApp::requestExit(std::function<void()> done)
{
    // An exit requested again while the first is still closing the session answers at once and
    // does not log out a second time.
    if (m_exitRunning) {
        if (done)
            done();
        return;
    }
    m_exitRunning = true;
    logout();
    m_exitRunning = false;
    // The logout above has run to its end here, so the window closes only after the client has
    // been disposed of.
    if (done)
        done();
}

void VeraduneApp::openCharacterSelect()
{
    if (m_busy || !m_client || !m_client->character())
        return;
    clearAppErrorToast();
    apply([&] {
        // The session's copy of the character dates from the login. Merging in the client's
        // current one first makes the location names show where the character is now.
        if (m_session) {
            m_session = m_session->withCharacter(*m_client->character());
            m_characterLocationNames = loadCharacterSelectLocationNames(*m_client, m_session);
        }
        m_stage = AppStage::characterSelect;
        m_inlineError.reset();
        m_additionalCharacterCreation = false;
    });
    syncBackgroundMusic();
}

void VeraduneApp::enterGame()
{
    // Entering is possible only from character select with a character at hand; a repeated press
    // finds the stage already changed and does nothing.
    if (m_busy || m_stage != AppStage::characterSelect || !m_client || !m_client->character())
        return;
    apply([&] { m_stage = AppStage::game; });
    syncBackgroundMusic();
}

QHash<QString, QString> VeraduneApp::loadCharacterSelectLocationNames(
    const GameClient &client, const std::optional<AccountSession> &session)
{
    // Maps character ids to location names. If the session lists no characters, the client's own
    // one stands in. A character "c1" at "l1", with a location "l1" named "Harbour", gives "c1"
    // the name "Harbour"; a location the client does not know leaves the character out of the map.
    QList<CharacterModel> characters = session ? session->characters : QList<CharacterModel>();
    if (characters.isEmpty() && client.character())
        characters.append(*client.character());
    QHash<QString, QString> names;
    for (const CharacterModel &character : characters) {
        for (const LocationModel &location : client.locations()) {
            if (location.id == character.locationId) {
                names.insert(character.id, location.name);
                break;
            }
        }
    }
    return names;
}

void VeraduneApp::onClientChanged()
{
    GameClient *client = m_client;
    if (client == nullptr)
        return;
    // Keeps the name for the active character current while it moves, without rebuilding the map
    // for the others.
    if (client->character() && client->location())
        m_characterLocationNames.insert(client->character()->id, client->location()->name);
    // A client change may bring a new battle or location, so the track is chosen again each time,
    // even if it turns out to be the same.
    syncBackgroundMusic();
    Q_EMIT changed();
}

void VeraduneApp::onSessionEnded(GameClient *client)
{
    // Only the current client can end the session. Null, or a client that has been replaced, is
    // ignored.
    if (client != nullptr && client == m_client)
        logout();
}

void VeraduneApp::onBattlePresentationChanged(const std::optional<QString> &battleId)
{
    if (battleId == m_presentedBattleId)
        return;
    // The end of a battle takes effect only after the next frame. If "b1" ends and "b2" is
    // presented before that, the callback finds "b2" instead of the remembered "b1" and does
    // nothing, so the battle music does not drop out in between.
    if (!battleId) {
        const std::optional<QString> remembered = m_presentedBattleId;
        m_options.ticker->addPostFrameCallback(this, [this, remembered] {
            if (m_presentedBattleId == remembered) {
                m_presentedBattleId.reset();
                syncBackgroundMusic();
            }
        });
        return;
    }
    m_presentedBattleId = battleId;
    syncBackgroundMusic();
}

void VeraduneApp::saveBackgroundMusicVolume(double volume)
{
    m_music->setVolume(volume);
    // The value is read back from the controller, so what is stored is the volume it really uses,
    // in case it adjusted the one passed in.
    if (platform::Preferences *preferences = m_options.platform->preferences())
        preferences->setNumber(kMusicVolumeKey, m_music->volume());
}

void VeraduneApp::saveBattleSoundEffectsVolume(double volume)
{
    m_soundEffects->setVolume(volume);
    if (platform::Preferences *preferences = m_options.platform->preferences())
        preferences->setNumber(kSoundEffectsVolumeKey, m_soundEffects->volume());
}

namespace {

// Answers `done` from the event loop with a failure, as the REST client would.
template <typename T>
void failLater(QObject *context, ApiCallback<T> done, const QString &message)
{
    // Queuing means the caller's function has returned before its callback runs, as with a real
    // request. If the context is destroyed first, Qt drops the call.
    QMetaObject::invokeMethod(
        context,
        [done = std::move(done), message] {
            if (done)
                done(GameApiError{GameApiError::Kind::Api, message});
        },
        Qt::QueuedConnection);
}

}  // namespace

void VeraduneApp::changeAccountPassword(const QString &currentPassword, const QString &newPassword,
                                        QObject *context, ApiCallback<void> done)
{
    if (!m_session)
        return failLater(context, std::move(done), kNotLoggedIn);
    // Copied, so the request does not depend on the session staying the same while it runs.
    const QString token = m_session->token;
    m_api->changeAccountPassword(
        currentPassword, newPassword, token, context,
        [guard = QPointer<VeraduneApp>(this), newPassword, done](const ApiResult<void> &result) {
            // A refused change, or an app that is gone, hands the result on as it is and leaves
            // the remembered login alone.
            if (!result.ok() || !guard) {
                if (done)
                    done(result);
                return;
            }
            VeraduneApp &self = *guard;
            // The session's login id comes first; the prefilled one serves when the session has
            // none or has ended meanwhile.
            const QString loginId = self.m_session && self.m_session->loginId
                                        ? *self.m_session->loginId
                                        : self.m_loginPrefillId;
            const std::optional<QString> email =
                self.m_session ? self.m_session->email : std::nullopt;
            // The caller is answered only after the new password has been handed to the store and
            // the prefill updated, so a login opened from its callback already finds the new one.
            // The result is captured by copy, since the reference ends with this callback.
            self.rememberLoginCredentials(loginId, newPassword, email,
                                          [guard, loginId, newPassword, done, result] {
                                              if (guard) {
                                                  guard->m_loginPrefillId = loginId;
                                                  guard->m_loginPrefillPassword = newPassword;
                                              }
                                              if (done)
                                                  done(result);
                                          });
        });
}

void VeraduneApp::startAccountEmailAddressChange(const QString &email, QObject *context,
                                                 ApiCallback<EmailAddressChangeRequest> done)
{
    if (!m_session)
        return failLater(context, std::move(done), kNotLoggedIn);
    m_api->startEmailAddressChange(email, m_session->token, context, std::move(done));
}

void VeraduneApp::completeAccountEmailAddressChange(const QString &verificationId,
                                                    const QString &code, QObject *context,
                                                    ApiCallback<QString> done)
{
    if (!m_session)
        return failLater(context, std::move(done), kNotLoggedIn);
    const QString token = m_session->token;
    m_api->completeEmailAddressChange(
        code, token, verificationId, context,
        [guard = QPointer<VeraduneApp>(this), token, done](const ApiResult<QString> &result) {
            // Only the session that asked takes the new address: a new login meanwhile keeps
            // its own, and so does the remembered login.
            if (!result.ok() || !guard || !guard->m_session || guard->m_session->token != token) {
                if (done)
                    done(result);
                return;
            }
            VeraduneApp &self = *guard;
            // Read before the session takes the new address below, since the old one identifies
            // the remembered login.
            const QString previous = self.m_session->email.value_or(QString());
            const QString loginId = self.m_session->loginId.value_or(self.m_loginPrefillId);
            self.m_session = self.m_session->withEmail(result.value());
            self.updateRememberedAccountEmail(result.value(), loginId, previous, [done, result] {
                if (done)
                    done(result);
            });
        });
}

void VeraduneApp::updateRememberedAccountEmail(const QString &newAddress, const QString &loginId,
                                               const QString &previousAddress,
                                               std::function<void()> done)
{
    platform::SecureStore *store = m_options.platform->secureStore();
    const QString previous = text::trim(previousAddress).toLower();
    // An empty old address has to stop here: it would equal an empty stored value and write an
    // address where none was remembered.
    if (previous.isEmpty() || store == nullptr) {
        if (done)
            done();
        return;
    }
    store->read(kRememberedEmail, this,
                [this, store, newAddress, loginId, previous,
                 done](const platform::SecureStoreRead &stored) {
                    // A different stored address means that another account's login is remembered,
                    // which must stay as it is.
                    if (text::trim(stored.value).toLower() != previous) {
                        if (done)
                            done();
                        return;
                    }
                    // With name and password at hand the whole login is stored again under the new
                    // address; otherwise only the address is replaced.
                    if (!m_loginPrefillPassword.isEmpty() && !text::trim(loginId).isEmpty()) {
                        rememberLoginCredentials(loginId, m_loginPrefillPassword, newAddress, done);
                        return;
                    }
                    // The outcome of the write is ignored: the server has accepted the new address
                    // already, so the caller is told of success either way.
                    store->write(kRememberedEmail, text::trim(newAddress).toLower(), this,
                                 [done](bool) {
                                     if (done)
                                         done();
                                 });
                });
}

}  // namespace app
