#pragma once

// The state behind the game screen (internal to the home page and its companion files). It
// is the dialogs' context (DialogContext): the dialog groups see the screen through that
// narrow view only. Its members are declared here and defined in source files by concern:
//
//   home_page_state.cpp    construction, start-up, teardown, the page body and its refresh
//   home_page_sync.cpp     the change listener's steps in their fixed order, the scene
//                          transition, the scene message state, the battle keys and scene
//                          predicates
//   home_page_groups.cpp   the opener table: what each dialog group lends the screen
//   home_page_scene.cpp    the scene content, the scene pane, the action bar, the quick actions
//                          and the location travel screen
//   home_page_travel.cpp   the location travel
//   home_page_battle.cpp   the battle presentation: action effect, hit life cycle, flashes,
//                          shakes, sounds, the battle clock and the death flash
//   home_page_battle_windows.cpp
//                          the battle windows and the chest trap's feedback
//
// The dialog groups live in folders of their own under features/home and are reached through
// the opener table (home_page_groups.cpp); they add nothing to this class.

#include "features/game/application/game_client.h"
#include "features/home/kit/battle_display.h"
#include "features/home/kit/client_toast.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/session_revisions.h"
#include "features/home/presentation/battle_effect_painter.h"
#include "features/home/presentation/scene_widgets.h"
#include "toolkit/animator.h"
#include "toolkit/navigator.h"
#include "toolkit/refresh_scheduler.h"
#include "toolkit/ticker.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

class BackgroundMusicController;
class BattleSoundEffectsController;

namespace home {

class HomePage;
class SceneWindow;

class HomePageState : public DialogContext
{
    Q_OBJECT

public:
    explicit HomePageState(HomePage &page);
    ~HomePageState() override;

    // Start-up and teardown, in the steps of the page's life cycle.
    void initState();
    void dispose();
    bool isMounted() const { return m_mounted; }

    // The listener of the client: every notification runs the steps in their fixed order.
    void onClientChanged();
    // Tests follow the steps through this: each step reports its name before it runs.
    void setStepObserver(std::function<void(QStringView)> observer)
    {
        m_stepObserver = std::move(observer);
    }

    bool ownsClient() const { return m_ownsClient; }

    // ---- The dialogs' context (DialogContext) -----------------------------------------------
    GameClient &client() const override { return *m_client; }
    toolkit::Navigator &navigator() const override;
    toolkit::Ticker &ticker() const override { return m_ticker; }
    BackgroundMusicController *music() const override { return m_backgroundMusicController; }
    BattleSoundEffectsController *soundEffects() const override
    {
        return m_battleSoundEffectsController;
    }
    platform::PlatformRegistry *platform() const override;
    const HomePageParams &params() const override;
    OpenerTable &openers() override { return m_openers; }
    ScreenMemory &memory() override { return m_memory; }
    // Mounted, with its session still there (the root may discard it before the page goes).
    bool isShown() const override { return m_mounted && m_client != nullptr; }
    void showClientToast(const QString &message, GameMessageSeverity severity) override;
    bool isBattleScene() const override;
    bool isStoreScene() const override;
    bool isTavernRecoveryScene() const override;
    bool isBazaarScene() const override;
    bool isNpcScene() const override;
    QString battlePresentationStatus(const BattleModel &battle) const override;
    quint64 presentationRevision() const override { return m_presentationRevision; }
    toolkit::Animator *connectionRotationController() const override
    {
        return m_connectionRotationController;
    }
    void flashScreen(const QColor &color) override;
    // Closes `dialog` and runs the travel: the travel screen for 10 s, then the location change
    // (through `transitionTargetId` when a target leads there). Nothing while a travel runs.
    void startLocationTravel(
        QWidget *dialog, const LocationModel &location,
        const std::optional<QString> &transitionTargetId = std::nullopt) override;

    // ---- Scene transition -------------------------------------------------------------------
    // Location id | sub-location id | battle id | battle presentation status.
    QString currentSceneTransitionKey() const;
    void syncSceneTransition();
    static bool isSubLocationExitTransition(const QString &previous, const QString &next);
    static bool isSameBattleTransition(const QString &previous, const QString &next);
    QString lastSceneTransitionKey() const { return m_lastSceneTransitionKey; }

    // ---- Battle keys and scene predicates ---------------------------------------------------
    static std::optional<QString> battleActionKey(const std::optional<BattleActionModel> &action)
    {
        return home::battleActionKey(action);
    }
    std::optional<QString> battleVictorySoundKey(const std::optional<BattleModel> &battle) const;
    bool isBattleEnemyHitPending(const BattleModel &battle) const;
    bool hasPendingBattleDamageLogs(const BattleModel &battle) const;
    bool isBattleDisplayScene() const;

    // ---- The toast --------------------------------------------------------------------------
    void clearClientToast();
    ClientToast &clientToast() { return m_clientToast; }

    // ---- What the tests and the gallery read ------------------------------------------------
    toolkit::Animator *sceneTransitionController() const { return m_sceneTransitionController; }
    qint64 lastShownMessageCounter() const { return m_lastShownMessageCounter; }
    const std::optional<QString> &deferredMessage() const { return m_deferredMessage; }
    std::optional<GameMessageSeverity> deferredMessageSeverity() const
    {
        return m_deferredMessageSeverity;
    }
    bool isLocationTravelling() const override { return m_isLocationTravelling; }
    void holdMessage(const QString &message, GameMessageSeverity severity) override
    {
        m_deferredMessage = message;
        m_deferredMessageSeverity = severity;
    }
    bool wasConnected() const { return m_wasConnected; }
    QWidget *sceneContent() const { return m_sceneContent; }

    // The presentation markers seeded at start-up.
    struct Markers
    {
        std::optional<QString> lastFlashedBattleActionKey;
        std::optional<QString> lastSoundedBattleActionKey;
        std::optional<QString> lastVictorySoundKey;
        qint64 lastSoundBattleActionCounter = 0;
        qint64 lastEffectBattleActionCounter = 0;
        qint64 lastEffectBattleCompletedCounter = 0;
        std::optional<QString> lastEffectBattleActionKey;
        qint64 lastNonCombatAbilityCounter = 0;
        qint64 lastChestTrapCounter = 0;
        qint64 lastBazaarProceedsCounter = 0;
    };
    Markers markers() const;

    // While a location travel runs, the client's messages are held (the travel screen sets it).
    void setLocationTravelling(bool travelling) { m_isLocationTravelling = travelling; }

    // ---- Page-local presentation changes ----------------------------------------------------
    // The battle presentation changes the screen without a change of the client (a hit lands,
    // a flash ends, the battle clock ticks). It raises this revision and asks for a refresh;
    // the scene's parts compare it as they compare the client's domain revisions.
    void requestRebuild();

    // ---- Read by the scene pane (defined in home_page_battle.cpp) ---------------------------
    const std::optional<BattleActionVisual> &battleActionVisual() const
    {
        return m_battleActionVisual;
    }
    toolkit::Animator *battleActionEffectController() const
    {
        return m_battleActionEffectController;
    }
    // The monster's current shake offset (nothing while it stands still).
    QPointF monsterShakeOffset() const;
    // The monster shake: the monster layer repaints on its ticks.
    toolkit::Animator *battleMonsterShakeAnimator() const { return m_battleMonsterShakeController; }

    // ---- Scene pane (home_page_scene.cpp) ---------------------------------------------------
    // What decides the scene pane's layers now, and what the pane is given to show.
    SceneFacts sceneFacts() const;
    ScenePaneInputs scenePaneInputs() const;
    // The background: battle, then sub-location, then location; empty for the plain colour.
    QString locationBackgroundPath() const;
    SceneContent *sceneView() const { return m_sceneView; }
    ScenePane *scenePane() const { return m_scenePane; }
    LocationTravelOverlay *locationTravelView() const { return m_travelView; }

    // ---- Travel (home_page_travel.cpp) ------------------------------------------------------
    const std::optional<LocationModel> &locationTravelTarget() const
    {
        return m_locationTravelTarget;
    }
    QString locationTravelImagePath() const { return m_locationTravelImagePath; }
    const std::optional<QString> &locationTravelTargetId() const
    {
        return m_locationTravelTargetId;
    }

    // ---- Battle windows (home_page_battle_windows.cpp) --------------------------------------
    // The scene pane hosts these while a battle exists; each refreshes itself in place.
    SceneWindow *buildBattleCloseAction(QWidget *parent);
    SceneWindow *buildBattleStatusWindow(QWidget *parent);
    SceneWindow *buildBattleMessageWindow(QWidget *parent);
    // The battle log's lines as the presentation has caught up with them.
    BattleMessageLines battleMessageLines() const;
    // The names of the battle with their colours, and those of one action.
    BattleNameColors battleKnownNameColors() const;
    BattleNameColors battleLogNameColors(const BattleActionModel &action) const;
    QString battleRewardItemName(const BattleRewardItemModel &item) const;
    // The enemy CP the status window shows: the value from before a hit that has not landed,
    // else the battle's.
    qint64 shownEnemyCp(const BattleModel &battle) const;
    // The enemy's effects: those of the enemy named like the battle's, else of the first.
    static QList<BattleEffectModel> battleEnemyEffects(const BattleModel &battle);
    // For the status panel of the player's own status during a battle: the context row (logic
    // set, elapsed and maximum time, participants) and the effect badges.
    BattleContextInfo *buildBattleContextInfo(const BattleModel &battle,
                                              const std::optional<QString> &logicSetName,
                                              QWidget *parent = nullptr) const;
    void updateBattleContextInfo(BattleContextInfo *row, const BattleModel &battle,
                                 const std::optional<QString> &logicSetName) const override;
    BattleEffectBadges *buildBattleEffectBadges(const QList<BattleEffectModel> &effects,
                                                const QString &key,
                                                QWidget *parent = nullptr) const;
    // From the start to now while the battle runs on screen, else to its last action.
    qint64 elapsedBattleDuration(const BattleModel &battle, qint64 maxMs) const;
    static QString formatBattleDuration(qint64 ms) { return home::formatBattleDuration(ms); }
    std::optional<BattleParticipantModel> currentBattleParticipant() const override;
    // The clock the elapsed battle time is read from (tests set a fixed one).
    void setBattleClock(std::function<QDateTime()> clock) { m_battleClock = std::move(clock); }
    bool isChestTrapShakeActive() const { return m_chestTrapShakeActive; }

    // ---- Battle presentation (home_page_battle.cpp) -----------------------------------------
    // Damage of `action` to the player's character: its single target, or its entry among
    // several targets.
    bool isBattleDamageTakenByPlayer(const BattleActionModel &action) const;
    // The element colour of the player's own attack, skill or magic, or of an action that
    // hurts the player; none for anything else.
    std::optional<QColor> battleFlashColorForAction(const BattleActionModel &action) const;
    // What the tests and the gallery read of the presentation.
    const std::optional<QColor> &battleFlashColor() const { return m_battleFlashColor; }
    bool isDeathFlashActive() const { return m_deathFlashActive; }
    int deathFlashCycles() const { return m_deathFlashCycles; }
    qint64 battleHitSequence() const { return m_battleHitSequence; }
    const std::optional<QString> &pendingEnemyHitBattleId() const
    {
        return m_pendingEnemyHitBattleId;
    }
    std::optional<qint64> pendingEnemyHitSequence() const { return m_pendingEnemyHitSequence; }
    std::optional<qint64> heldEnemyCp() const { return m_heldEnemyCp; }
    const QStringList &heldBattleLogKeys() const { return m_heldBattleLogKeys; }
    bool isBattleDurationTimerRunning() const { return m_battleDurationTimer != nullptr; }
    toolkit::Animator *battleFlashController() const { return m_battleFlashController; }
    toolkit::Animator *deathFlashController() const { return m_deathFlashController; }
    toolkit::Animator *battleScreenShakeAnimator() const { return m_battleScreenShakeController; }

private:
    friend class HomePage;

    // One step of the change listener: its name (reported to the step observer) and its run.
    struct ListenerStep
    {
        QStringView name;
        std::function<void()> run;
    };
    // The steps of every notification, in their fixed order; the groups' steps run through
    // the opener table in their places.
    QList<ListenerStep> listenerSteps();
    // The groups' entries of the opener table (home_page_groups.cpp).
    void fillOpenerTable();

    void seedPresentationMarkers();
    void trackConnection();
    void handleMessage();
    void startMessageRefreshTimer();
    // The scene message key (sub-location | the NPC's quest dialogue phase | the dialogue
    // counter): when it moves, the dialogue memory starts afresh and the sub-location's
    // resource entry dialog may be offered again.
    void syncSceneMessageState();

    // The body: bottom to top, the scene, the scene fade, the travel overlay, the battle
    // flash and the death flash; translated by the screen shake.
    void buildBody();
    void layoutBody();
    QPointF screenShakeOffset() const;
    // The refresh of one frame turn: each part of the scene refreshes when a domain it shows
    // moved since it last showed it.
    void refresh();
    toolkit::Animator *battleMonsterShakeController();
    toolkit::Animator *battleScreenShakeController();

    // ---- Steps of the battle presentation (home_page_battle.cpp) ----------------------------
    QWidget *buildBattleFlashOverlay(QWidget *parent);
    QWidget *buildDeathFlashOverlay(QWidget *parent);
    void syncBattleActionEffect();
    void syncBattleMusicPresentation();
    void syncBattleDurationTimer();
    void syncBattleFlash();
    void syncBattleSoundEffects();
    void syncDeathFlash();
    void stopBattleDurationTimer();
    void handleBattleFlashStatus(toolkit::Animator::Status status);
    void handleBattleActionEffectStatus(toolkit::Animator::Status status);
    void handleBattleMonsterShakeStatus(toolkit::Animator::Status status);
    void handleBattleScreenShakeStatus(toolkit::Animator::Status status);
    void handleDeathFlashStatus(toolkit::Animator::Status status);
    void syncBattlePresentationAfterAnimation();
    void rememberBattleEnemyHit(const BattleActionModel &action, const BattleModel &battle,
                                qint64 sequence);
    void completeBattleEnemyHit(const QString &battleId, qint64 sequence);
    void clearPendingBattleEnemyHit();
    void shakeBattleMonsterAfterMagicImpactDelay(const QString &battleId, qint64 sequence);
    // The battle clock runs while the presented battle is active in the battle scene.
    bool battleClockWanted() const;
    void scheduleBattleDurationTick();
    // When the battle clock started and how many of its seconds have passed: each tick is
    // due a whole number of seconds after the start, so late ticks do not add up.
    qint64 m_battleDurationStartMs = 0;
    qint64 m_battleDurationTicks = 0;
    void syncChestTrapFeedback();
    // ---- The scene's parts (home_page_scene.cpp) --------------------------------------------
    QWidget *buildSceneContent(QWidget *parent);
    QWidget *buildLocationTravelOverlay(QWidget *parent);
    void refreshSceneContent();
    SceneMenuActions sceneMenuActions();
    void refreshLocationTravelView();

    // ---- The travel (home_page_travel.cpp) --------------------------------------------------
    // The end of the travel screen: the location change and the held message.
    void finishLocationTravel();

    std::function<QDateTime()> m_battleClock;

    // ---- Fields of the scene pane -----------------------------------------------------------
    SceneContent *m_sceneView = nullptr;
    ScenePane *m_scenePane = nullptr;
    SceneWindow *m_chatPane = nullptr;
    LocationTravelOverlay *m_travelView = nullptr;
    // The presentation revision the scene last showed.
    quint64 m_shownScenePresentation = std::numeric_limits<quint64>::max();

    HomePage &m_page;
    toolkit::Ticker &m_ticker;
    std::function<void(QStringView)> m_stepObserver;
    QList<ListenerStep> m_listenerSteps;
    bool m_mounted = false;
    bool m_disposed = false;

    // What the screen keeps for its dialogs.
    OpenerTable m_openers;
    ScreenMemory m_memory;

    // Client and lent services.
    // Guarded: the root state may discard its session before a deferred delete of the page.
    QPointer<GameClient> m_client;
    std::unique_ptr<GameClient> m_ownedClient;
    bool m_ownsClient = false;
    BackgroundMusicController *m_backgroundMusicController = nullptr;
    BattleSoundEffectsController *m_battleSoundEffectsController = nullptr;
    bool m_ownsBackgroundMusicController = false;
    bool m_ownsBattleSoundEffectsController = false;

    // Animation controllers, on the screen's ticker.
    toolkit::Animator *m_connectionRotationController = nullptr;
    toolkit::Animator *m_sceneTransitionController = nullptr;
    toolkit::Animator *m_battleFlashController = nullptr;
    toolkit::Animator *m_battleActionEffectController = nullptr;
    toolkit::Animator *m_battleMonsterShakeController = nullptr;  // made on first use
    toolkit::Animator *m_battleScreenShakeController = nullptr;   // made on first use
    toolkit::Animator *m_deathFlashController = nullptr;

    // Scene transition.
    QString m_lastSceneTransitionKey;

    // Location travel.
    bool m_isLocationTravelling = false;
    std::unique_ptr<toolkit::OneShotTimer> m_locationTravelTimer;
    std::optional<LocationModel> m_locationTravelTarget;
    QString m_locationTravelImagePath;
    std::optional<QString> m_locationTravelTargetId;

    // Messages.
    qint64 m_lastShownMessageCounter = 0;
    std::optional<QString> m_deferredMessage;
    std::optional<GameMessageSeverity> m_deferredMessageSeverity;

    // Connection.
    bool m_wasConnected = false;

    // Timers and the toast.
    toolkit::OneShotTimer m_messageRefreshTimer;
    ClientToast m_clientToast;
    std::unique_ptr<toolkit::OneShotTimer> m_battleDurationTimer;

    // Battle presentation memory.
    std::optional<QString> m_lastEffectBattleActionKey;
    qint64 m_lastEffectBattleActionCounter = 0;
    qint64 m_lastEffectBattleCompletedCounter = 0;
    qint64 m_battleHitSequence = 0;
    std::optional<QString> m_pendingEnemyHitBattleId;
    std::optional<qint64> m_pendingEnemyHitSequence;
    bool m_pendingEnemyHitIsMagic = false;
    std::optional<QString> m_heldEnemyCpBattleId;
    std::optional<qint64> m_heldEnemyCp;
    std::optional<QString> m_monsterShakeBattleId;
    std::optional<qint64> m_monsterShakeSequence;
    std::optional<QString> m_heldBattleLogBattleId;
    QStringList m_heldBattleLogKeys;  // ordered, without repeats
    std::optional<BattleActionVisual> m_battleActionVisual;
    std::optional<QString> m_lastFlashedBattleActionKey;
    std::optional<QColor> m_battleFlashColor;
    qint64 m_lastSoundBattleActionCounter = 0;
    std::optional<QString> m_lastSoundedBattleActionKey;
    std::optional<QString> m_lastVictorySoundKey;
    bool m_deathFlashActive = false;
    int m_deathFlashCycles = 0;
    bool m_chestTrapShakeActive = false;
    qint64 m_lastChestTrapCounter = 0;

    quint64 m_presentationRevision = 0;

    // The page body.
    QWidget *m_body = nullptr;
    QWidget *m_sceneContent = nullptr;
    QWidget *m_sceneTransitionOverlay = nullptr;
    QWidget *m_locationTravelOverlay = nullptr;
    QWidget *m_battleFlashOverlay = nullptr;
    QWidget *m_deathFlashOverlay = nullptr;

    // Refresh once per frame turn, skipping what was shown.
    ShownRevisions m_shownScene;
    std::unique_ptr<toolkit::RefreshScheduler> m_refresh;
};

}  // namespace home
