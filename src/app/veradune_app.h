#pragma once

// The root application state: it lives as long as the client and owns everything that
// outlives one screen (the REST client, the account session, the one game session, the two
// audio controllers, the screen-awake controller and the asset synchronisation state). It
// runs the stage machine: the client is always in exactly one AppStage, and the page of that
// stage fills the canvas, cross-fading from the previous one. It also shows the
// application's error toast, reacts to the life cycle, plays the music of each stage and
// hands the game session to the pages.
//
// Pages hold no flow state of their own: they read the root state's fields and call its
// operations, and refresh on changed(). A stage change always builds the new page afresh;
// a change within the stage keeps the page and its own state.

#include "app/startup.h"
#include "features/game/application/game_api_client.h"
#include "features/game/data/account_models.h"
#include "features/game/data/character_creation.h"
#include "features/game/data/character_model.h"
#include "features/game/presentation/screen_context.h"
#include "services/assets/asset_distribution.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class BackgroundMusicController;
class PlatformBgmAudioPlayer;
class BattleSoundEffectsController;
class GameClient;
class MobileScreenAwakeController;
class HttpConnector;
class TimerSource;
struct ClientVersionCheckResult;

namespace platform {
class PlatformRegistry;
enum class AppLifecycleState;
}  // namespace platform

namespace toolkit {
class CrossFadeSwitcher;
class Navigator;
class Ticker;
}  // namespace toolkit

namespace app {

class AppErrorToast;
struct CharacterCreationData;

enum class AppStage
{
    splash,
    title,
    accountAuth,
    accountVerification,
    passwordResetRequest,
    passwordResetConfirm,
    loading,
    characterCreate,
    characterSelect,
    game,
    updateRequired,
};

// "title", "accountAuth", ...
QString stageName(AppStage stage);

// The title page's view of the asset synchronisation.
struct AssetSyncState
{
    // A visible synchronisation is under way (the title shows checking or downloading).
    bool running = false;
    // The running synchronisation has reported progress at least once.
    bool progressReported = false;
    std::optional<AssetDistributionProgress> progress;
    // A synchronisation has succeeded since the start (or since the last data clear).
    bool ready = false;
    // The text of the last failed synchronisation; the title then offers a retry.
    std::optional<QString> error;
};

class VeraduneApp : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kStageFadeMs = 420;
    static constexpr qint64 kSplashMs = 2700;
    static constexpr qint64 kToastMs = 6000;
    // How often a resume refresh looks whether a running synchronisation has ended.
    static constexpr qint64 kSyncPollMs = 100;

    // The asset cache operations (AssetDistributionManager unless a test replaces them).
    struct AssetOperations
    {
        std::function<QFuture<void>(const QUrl &, AssetDistributionManager::AssetChanged,
                                    AssetDistributionManager::ProgressCallback)>
            sync;
        std::function<QFuture<void>()> clear;
    };

    struct Options
    {
        QString clientVersion;
        std::optional<QUrl> assetManifestUri;
        ManifestRefresh refreshAssetManifestUri;
        platform::PlatformRegistry *platform = nullptr;
        toolkit::Ticker *ticker = nullptr;
        // The HTTP client of the REST client, the version checks and the game sessions (not
        // owned); none: their own.
        HttpConnector *network = nullptr;
        // Timers of the HTTP time limits, the game sessions and the sound effects; none: the
        // system's.
        TimerSource *timers = nullptr;
        // The game server's WebSocket address; empty: the compiled-in one.
        QUrl websocketUri;
        // Empty members: AssetDistributionManager.
        AssetOperations assets;
    };

    // Builds the page of the stage it is called for.
    using PageFactory = std::function<QWidget *(VeraduneApp &)>;

    // The stage pages fill `navigator`'s first route; the error toast lies over `window`, in
    // window coordinates, outside the scaled canvas.
    VeraduneApp(Options options, toolkit::Navigator *navigator, QWidget *window,
                QObject *parent = nullptr);
    ~VeraduneApp() override;

    // --- State the pages read -----------------------------------------------------------------

    AppStage stage() const { return m_stage; }
    QString clientVersion() const { return m_options.clientVersion; }
    const std::optional<QString> &inlineError() const { return m_inlineError; }
    bool busy() const { return m_busy; }
    bool registrationMode() const { return m_registrationMode; }
    bool additionalCharacterCreation() const { return m_additionalCharacterCreation; }
    const AssetSyncState &assetSync() const { return m_assets; }
    // A synchronisation of any kind runs, the silent resume one included.
    bool anyAssetSyncRunning() const { return m_assets.running || m_silentSyncRunning; }
    const std::optional<QUrl> &assetManifestUri() const { return m_manifestUri; }
    bool backgrounded() const { return m_backgrounded; }
    const std::optional<QString> &keptMinimumVersion() const { return m_keptMinimumVersion; }
    const std::optional<QUrl> &keptUpdateUri() const { return m_keptUpdateUri; }
    const std::optional<QString> &toastText() const { return m_toastText; }
    GameClient *gameClient() const;
    const std::optional<AccountSession> &accountSession() const { return m_session; }
    const QHash<QString, QString> &characterLocationNames() const
    {
        return m_characterLocationNames;
    }
    const std::optional<QString> &presentedBattleId() const { return m_presentedBattleId; }
    // What the login form offers: the remembered login, or the one last used in this run.
    const QString &loginPrefillId() const { return m_loginPrefillId; }
    const QString &loginPrefillPassword() const { return m_loginPrefillPassword; }
    // What the registration form sent last; offered again when it is shown.
    const QString &registrationLoginId() const { return m_registrationLoginId; }
    const QString &registrationEmail() const { return m_registrationEmail; }
    const QString &registrationPassword() const { return m_registrationPassword; }
    const QString &resetEmail() const { return m_resetEmail; }
    const std::optional<EmailVerificationRequest> &verificationRequest() const
    {
        return m_verificationRequest;
    }
    const std::optional<PasswordResetRequest> &resetRequest() const { return m_resetRequest; }
    const std::optional<CharacterCreationOptionsModel> &characterOptions() const
    {
        return m_characterOptions;
    }
    GameApiClient *apiClient() const { return m_api.get(); }
    BackgroundMusicController *music() const { return m_music.get(); }
    BattleSoundEffectsController *soundEffects() const { return m_soundEffects.get(); }
    toolkit::Ticker &ticker() const { return *m_options.ticker; }
    platform::PlatformRegistry *platform() const { return m_options.platform; }
    // What a page borrows.
    ScreenContext screenContext() const;
    // The page of the current stage.
    QWidget *currentPage() const;
    toolkit::CrossFadeSwitcher *switcher() const;
    AppErrorToast *toast() const;

    // Replaces the page of `stage` (the pages of later stages plug in here).
    void setPageFactory(AppStage stage, PageFactory factory);

    // --- Application error toast --------------------------------------------------------------

    // Shows `text`, trimmed, for 6 s, replacing a visible toast; a blank text changes nothing.
    void showAppErrorToast(const QString &text);
    void clearAppErrorToast();

    // --- Title actions and back actions -------------------------------------------------------

    // Opens the login form, or the registration form with its values emptied.
    void openAccountAuth(bool registration);
    // The first synchronisation, and the title's retry (which asks for the manifest address
    // again). Nothing while the assets are ready or a synchronisation runs.
    void prepareAssetDistribution(bool refreshManifestUri = false);
    // The title's data clear: asks for confirmation on the canvas, then deletes the downloaded
    // set and downloads it again.
    void clearAndRedownloadAssetDistribution();
    void backFromAccountAuth();
    void backFromAccountVerification();
    void backFromPasswordResetRequest();
    // The back and change-e-mail actions of the reset confirmation alike.
    void backFromPasswordResetConfirm();

    // --- Login, registration, e-mail verification, password reset -----------------------------

    // The login form's submit: a login (empty `email`) or, in registration mode, the start of
    // a registration. The stage passes through loading.
    void submitAccountAuth(const QString &loginId, const QString &email, const QString &password);
    // After a login or a verification: remembers the login, keeps the session, then starts the
    // game session (a selected character) or fetches the creation options and moves to
    // character creation. `email` and `loginId` stand in for what the session lacks;
    // `password` is the one remembered. `failed` runs with the text of a failed options fetch.
    void completeAccountSession(const AccountSession &session, const QString &email,
                                const QString &loginId, const QString &password,
                                std::function<void(const QString &failure)> failed);
    // Writes the remembered login to the secure store: the id (when not blank), the password,
    // the e-mail (when not blank, lower-cased), in this order; the first failure ends it and
    // deletes what could now pair this login with another account's entries. `done` runs
    // once, also after a failure.
    void rememberLoginCredentials(const QString &loginId, const QString &password,
                                  const std::optional<QString> &email,
                                  std::function<void()> done = {});
    // Deletes the three remembered entries; a failed delete does not stop the next.
    void clearRememberedLoginCredentials(std::function<void()> done = {});
    // The verification page's submit: the mailed code of the pending registration.
    void submitAccountVerification(const QString &code);
    // The login form's forgot-password action: the reset's request step.
    void openPasswordReset(const QString &email);
    void submitPasswordResetRequest(const QString &email);
    // Called after the page's own validation.
    void submitPasswordResetConfirmation(const QString &code, const QString &newPassword);

    // --- Game session hand-over --------------------------------------------------------------

    // Starts the one game session for `session` and `character`, then moves to character
    // select (or back to the title when the session could not start).
    // `started` runs once the session is running and character select is shown.
    void startAccountGame(const AccountSession &session, const CharacterModel &character,
                          std::function<void()> started = {});
    // Disposes and forgets the game session; nothing when there is none.
    void discardClient();
    // Back to the title: the game session ends; the remembered login stays.
    void logout();
    // Answers an exit request: the game session is closed first, then `done` runs. A second
    // request while one is handled answers at once.
    void requestExit(std::function<void()> done);
    // Starts the platform's audio ahead of the title's first track (making the music player
    // starts it, which takes longer than a frame); start-up calls it once the splash is on
    // screen, which needs no sound. Without the call the player is made at the first track.
    void prepareAudioAhead();
    // The game screen's and the creation page's way to character select.
    void openCharacterSelect();
    // Character select's choice of the character whose session runs: the game stage, with
    // the same, still open session.
    void enterGame();
    // Character select's choice: the running character enters the game; another one is
    // selected on the server, gets a new game session and then enters the game. A failure
    // keeps the running session and shows its text as the inline error.
    void selectCharacter(const CharacterModel &character);
    // Deletes the character on the server and ends the running session; then the session of
    // the account's selected character starts, or character creation opens when none is left.
    void deleteCharacter(const CharacterModel &character);
    // Deletes the account and the remembered login, ends the session and shows the title.
    void deleteAccount();

    // --- Character creation --------------------------------------------------------------------

    // Character select's create button: fetches the creation options and opens creation of an
    // additional character beside the running session; a failure is character select's
    // inline error.
    void openAdditionalCharacterCreation();
    // The creation page's back action on its first step: character select while a game
    // session with a character runs, else the title.
    void returnFromCharacterCreation();
    // Creates the character. The first character of an account starts its game session; an
    // additional one returns to character select beside the running session. A failure is
    // shown in the error toast and the page keeps what was entered.
    void submitCharacterCreation(const CharacterCreationData &data);
    // Asks the server whether `name` is forbidden; without an account session it fails.
    // `done` runs later from the event loop, unless `context` is gone first.
    void checkCharacterName(const QString &name, QObject *context, ApiCallback<bool> done);

    // The battle the game screen presents (none: no battle), which decides the battle music.
    void onBattlePresentationChanged(const std::optional<QString> &battleId);
    // The settings: applied to the controller, then stored as the controller's volume.
    void saveBackgroundMusicVolume(double volume);
    void saveBattleSoundEffectsVolume(double volume);
    void changeAccountPassword(const QString &currentPassword, const QString &newPassword,
                               QObject *context, ApiCallback<void> done);
    void startAccountEmailAddressChange(const QString &email, QObject *context,
                                        ApiCallback<EmailAddressChangeRequest> done);
    void completeAccountEmailAddressChange(const QString &verificationId, const QString &code,
                                           QObject *context, ApiCallback<QString> done);

    // After an e-mail change: the remembered e-mail follows, but only when it is the account's
    // previous address (another account's remembered login stays). Never fails.
    void updateRememberedAccountEmail(const QString &newAddress, const QString &loginId,
                                      const QString &previousAddress,
                                      std::function<void()> done = {});

    // Character id to the name of the location where it stands, for the session's characters
    // (or the client's own character when the session lists none).
    static QHash<QString, QString> loadCharacterSelectLocationNames(
        const GameClient &client, const std::optional<AccountSession> &session);

Q_SIGNALS:
    // Any field changed: pages refresh.
    void changed();
    // A game session was created (tests count them).
    void gameClientCreated(GameClient *client);

private:
    friend class VeraduneAppTestAccess;

    // Runs `change` and applies its new stage and fields in one rebuild.
    void apply(const std::function<void()> &change);
    void showStagePage();
    QWidget *buildPage(AppStage stage);

    void onLifecycleChanged(platform::AppLifecycleState state);
    void setAudioActive(bool active);
    void syncBackgroundMusic();
    void scheduleBackgroundMusicSyncAfterFrame();
    void loadVolumes();

    // Asset synchronisation.
    void prepareSplash();
    QFuture<void> runSync(const QUrl &address, AssetDistributionManager::AssetChanged onChanged,
                          bool reportProgress);
    void applyBegin(bool afterClear);
    void applySuccess();
    void applyFailure(const QString &text);
    void syncCheckedAddress(std::optional<QUrl> address);
    void runDataClear();
    void refreshClientVersionAndAssets();
    void resumeSyncWhenIdle(const QUrl &address);
    void failResumeRefresh(const QString &toastText, const QString &failureText, bool begun);

    void onClientChanged();
    void onSessionEnded(GameClient *client);

    // Reads the remembered login into the login prefill, while the login form is shown.
    void readRememberedLogin();

    Options m_options;
    QPointer<toolkit::Navigator> m_navigator;
    QPointer<QWidget> m_window;
    QPointer<toolkit::CrossFadeSwitcher> m_switcher;
    QPointer<AppErrorToast> m_toast;
    QHash<AppStage, PageFactory> m_pages;

    std::unique_ptr<GameApiClient> m_api;
    std::unique_ptr<BackgroundMusicController> m_music;
    PlatformBgmAudioPlayer *m_musicPlayer = nullptr;  // owned by m_music
    std::unique_ptr<BattleSoundEffectsController> m_soundEffects;
    std::unique_ptr<MobileScreenAwakeController> m_screenAwake;
    QPointer<GameClient> m_client;

    AppStage m_stage = AppStage::splash;
    AppStage m_shownStage = AppStage::splash;
    bool m_pageShown = false;
    std::optional<QString> m_inlineError;
    bool m_busy = false;
    bool m_registrationMode = false;
    bool m_additionalCharacterCreation = false;
    QString m_loginPrefillId;
    QString m_loginPrefillPassword;
    QString m_registrationLoginId;
    QString m_registrationEmail;
    QString m_registrationPassword;
    QString m_resetEmail;
    std::optional<EmailVerificationRequest> m_verificationRequest;
    std::optional<PasswordResetRequest> m_resetRequest;
    std::optional<CharacterCreationOptionsModel> m_characterOptions;

    AssetSyncState m_assets;
    std::optional<QUrl> m_manifestUri;
    bool m_silentSyncRunning = false;
    bool m_versionRefreshRunning = false;
    std::optional<QString> m_keptMinimumVersion;
    std::optional<QUrl> m_keptUpdateUri;
    bool m_backgrounded = false;

    std::optional<QString> m_toastText;
    quint64 m_toastTimer = 0;

    std::optional<AccountSession> m_session;
    QHash<QString, QString> m_characterLocationNames;
    std::optional<QString> m_presentedBattleId;
    bool m_exitRunning = false;
};

}  // namespace app
