// The life cycle of the game screen's state: construction, start-up in its fixed steps,
// teardown, the page body and its refresh.

#include "features/home/presentation/home_page_state.h"

#include "features/home/presentation/home_page.h"
#include "features/home/presentation/page_theme.h"
#include "toolkit/navigator.h"

#include <QPainter>

namespace home {

namespace {

namespace p = theme::home::page;

// The black layer over the scene that fades a scene change out.
class SceneFadeOverlay final : public QWidget
{
public:
    SceneFadeOverlay(toolkit::Animator &controller, QWidget *parent)
        : QWidget(parent), m_controller(controller)
    {
        setObjectName(QStringLiteral("scene-fade-overlay"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QObject::connect(&controller, &toolkit::Animator::valueChanged, this, [this](double value) {
            setVisible(value > 0.0);
            update();
        });
        setVisible(false);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, qBound(0, int(m_controller.value() * 255), 255)));
    }

private:
    toolkit::Animator &m_controller;
};

}  // namespace

HomePageState::HomePageState(HomePage &page)
    : DialogContext(&page),
      m_page(page),
      m_ticker(*page.context().ticker),
      m_messageRefreshTimer(m_ticker),
      m_clientToast(
          m_ticker, this,
          [this]() -> QWidget * {
              toolkit::Navigator *navigator = toolkit::Navigator::of(&m_page);
              return navigator != nullptr ? navigator->overlay() : nullptr;
          },
          [this] { return m_mounted; })
{
}

HomePageState::~HomePageState()
{
    dispose();
}

void HomePageState::initState()
{
    const ScreenContext &context = m_page.context();
    // 1. The client: the one given, or one of the page's own that is never started.
    m_ownsClient = context.gameClient == nullptr;
    if (m_ownsClient) {
        m_ownedClient = std::make_unique<GameClient>([this] {
            if (const auto &logout = m_page.params().logout) {
                logout();
            }
        });
        m_client = m_ownedClient.get();
    } else {
        m_client = context.gameClient;
    }
    // 2. The lent audio controllers; never disposed here.
    m_backgroundMusicController = context.music;
    m_battleSoundEffectsController = context.soundEffects;
    m_ownsBackgroundMusicController = false;
    m_ownsBattleSoundEffectsController = false;
    // 3. The connection indicator turns for as long as the screen lives.
    m_connectionRotationController =
        new toolkit::Animator(m_ticker, p::kConnectionRotationMs, this);
    connect(m_connectionRotationController, &toolkit::Animator::statusChanged, this,
            [this](toolkit::Animator::Status status) {
                if (status == toolkit::Animator::Status::Completed && !m_disposed) {
                    m_connectionRotationController->forward(0.0);
                }
            });
    m_connectionRotationController->forward(0.0);
    // 4. The first scene does not fade.
    m_lastSceneTransitionKey = currentSceneTransitionKey();
    // 5.-9. The scene fade, the flashes, the action effect and the shakes.
    m_sceneTransitionController = new toolkit::Animator(m_ticker, p::kSceneTransitionMs, this);
    m_battleFlashController = new toolkit::Animator(m_ticker, p::kBattleFlashMs, this);
    connect(m_battleFlashController, &toolkit::Animator::statusChanged, this,
            &HomePageState::handleBattleFlashStatus);
    m_battleActionEffectController =
        new toolkit::Animator(m_ticker, p::kBattleActionEffectMs, this);
    connect(m_battleActionEffectController, &toolkit::Animator::statusChanged, this,
            &HomePageState::handleBattleActionEffectStatus);
    connect(battleMonsterShakeController(), &toolkit::Animator::statusChanged, this,
            &HomePageState::handleBattleMonsterShakeStatus);
    connect(battleScreenShakeController(), &toolkit::Animator::statusChanged, this,
            &HomePageState::handleBattleScreenShakeStatus);
    m_deathFlashController = new toolkit::Animator(m_ticker, p::kDeathFlashMs, this);
    connect(m_deathFlashController, &toolkit::Animator::statusChanged, this,
            &HomePageState::handleDeathFlashStatus);
    // 10. Nothing that happened before the screen opened is presented.
    seedPresentationMarkers();
    // 11. The groups' entries of the opener table, and the listener's steps; listen to the
    // client.
    fillOpenerTable();
    m_listenerSteps = listenerSteps();
    connect(m_client, &GameClient::changed, this, &HomePageState::onClientChanged);
    m_refresh = std::make_unique<toolkit::RefreshScheduler>(m_ticker, this, [this] { refresh(); });
    buildBody();
    m_mounted = true;
    // 12. Reports and inquiries are reloaded every 30 s.
    startMessageRefreshTimer();
    // 13. The battle music and clock and the scene message state start from the present.
    syncBattleMusicPresentation();
    syncBattleDurationTimer();
    syncSceneMessageState();
    // 14. After the first frame, the start-up announcement check.
    m_ticker.addPostFrameCallback(this, [this] {
        if (m_mounted) {
            m_openers.maybeShowStartupAnnouncementToast();
        }
    });
    // The first refresh runs now, before any change of the session.
    m_refresh->markDirty();
    m_refresh->flush();
}

void HomePageState::seedPresentationMarkers()
{
    const GameClient &client = *m_client;
    const std::optional<QString> actionKey = battleActionKey(client.lastBattleAction());
    m_lastFlashedBattleActionKey = actionKey;
    m_lastSoundedBattleActionKey = actionKey;
    m_lastVictorySoundKey = battleVictorySoundKey(client.battle());
    m_lastSoundBattleActionCounter = client.battleActionCounter();
    m_lastEffectBattleActionCounter = client.battleActionCounter();
    m_lastEffectBattleCompletedCounter = client.battleCompletedCounter();
    m_lastEffectBattleActionKey = actionKey;
    m_memory.lastNonCombatAbilityCounter = client.abilityUsedCounter();
    m_lastChestTrapCounter = client.chestTrapCounter();
    m_memory.bazaarProceeds.lastCounter = client.bazaarProceedsCounter();
    // The message counter is not seeded: a message the client holds now is shown by the
    // first notification.
}

HomePageState::Markers HomePageState::markers() const
{
    return Markers{
        .lastFlashedBattleActionKey = m_lastFlashedBattleActionKey,
        .lastSoundedBattleActionKey = m_lastSoundedBattleActionKey,
        .lastVictorySoundKey = m_lastVictorySoundKey,
        .lastSoundBattleActionCounter = m_lastSoundBattleActionCounter,
        .lastEffectBattleActionCounter = m_lastEffectBattleActionCounter,
        .lastEffectBattleCompletedCounter = m_lastEffectBattleCompletedCounter,
        .lastEffectBattleActionKey = m_lastEffectBattleActionKey,
        .lastNonCombatAbilityCounter = m_memory.lastNonCombatAbilityCounter,
        .lastChestTrapCounter = m_lastChestTrapCounter,
        .lastBazaarProceedsCounter = m_memory.bazaarProceeds.lastCounter,
    };
}

void HomePageState::startMessageRefreshTimer()
{
    m_messageRefreshTimer.start(p::kMessageRefreshMs, this, [this] {
        if (!m_mounted) {
            return;
        }
        m_openers.refreshMessageNotifications();
        startMessageRefreshTimer();
    });
}

toolkit::Animator *HomePageState::battleMonsterShakeController()
{
    if (m_battleMonsterShakeController == nullptr) {
        m_battleMonsterShakeController = new toolkit::Animator(m_ticker, p::kBattleShakeMs, this);
    }
    return m_battleMonsterShakeController;
}

toolkit::Animator *HomePageState::battleScreenShakeController()
{
    if (m_battleScreenShakeController == nullptr) {
        m_battleScreenShakeController = new toolkit::Animator(m_ticker, p::kBattleShakeMs, this);
        connect(m_battleScreenShakeController, &toolkit::Animator::valueChanged, this,
                [this] { layoutBody(); });
    }
    return m_battleScreenShakeController;
}

void HomePageState::dispose()
{
    if (m_disposed || m_client == nullptr) {
        m_disposed = true;
        return;
    }
    m_disposed = true;
    m_mounted = false;
    // 1. Stop listening.
    disconnect(m_client, &GameClient::changed, this, nullptr);
    // 2. The text controllers of the chat input and the bazaar search.
    m_memory.chatInput = {};
    m_memory.bazaarSearch = {};
    // 3. The travel and refresh timers.
    m_locationTravelTimer.reset();
    m_messageRefreshTimer.cancel();
    // 4. The battle clock.
    stopBattleDurationTimer();
    // 5. The toast, visible or pending.
    clearClientToast();
    // 6. The seven animation controllers.
    for (toolkit::Animator *controller :
         {m_connectionRotationController, m_sceneTransitionController, m_battleFlashController,
          m_battleActionEffectController, m_battleMonsterShakeController,
          m_battleScreenShakeController, m_deathFlashController}) {
        if (controller != nullptr) {
            controller->stop();
            controller->disconnect(this);
            delete controller;
        }
    }
    m_connectionRotationController = nullptr;
    m_sceneTransitionController = nullptr;
    m_battleFlashController = nullptr;
    m_battleActionEffectController = nullptr;
    m_battleMonsterShakeController = nullptr;
    m_battleScreenShakeController = nullptr;
    m_deathFlashController = nullptr;
    // 7. Only a client the state made itself; a client lent by the root stays open.
    if (m_ownsClient && m_ownedClient) {
        m_ownedClient->dispose();
        m_ownedClient.reset();
    }
}

// ---------------------------------------------------------------------------------------------
// The dialogs' context
// ---------------------------------------------------------------------------------------------

toolkit::Navigator &HomePageState::navigator() const
{
    return *m_page.context().navigator;
}

platform::PlatformRegistry *HomePageState::platform() const
{
    return m_page.context().platform;
}

const HomePageParams &HomePageState::params() const
{
    return m_page.params();
}

void HomePageState::showClientToast(const QString &message, GameMessageSeverity severity)
{
    m_clientToast.show(message, severity);
}

void HomePageState::clearClientToast()
{
    m_clientToast.clear();
}

// ---------------------------------------------------------------------------------------------
// The body
// ---------------------------------------------------------------------------------------------

void HomePageState::buildBody()
{
    m_body = new QWidget(&m_page);
    m_body->setObjectName(QStringLiteral("battle-screen-shake"));
    m_sceneContent = buildSceneContent(m_body);
    m_sceneContent->setObjectName(QStringLiteral("scene-content"));
    m_sceneTransitionOverlay = new SceneFadeOverlay(*m_sceneTransitionController, m_body);
    m_locationTravelOverlay = buildLocationTravelOverlay(m_body);
    m_battleFlashOverlay = buildBattleFlashOverlay(m_body);
    m_deathFlashOverlay = buildDeathFlashOverlay(m_body);
    layoutBody();
}

void HomePageState::layoutBody()
{
    if (m_body == nullptr) {
        return;
    }
    const bool shaking = isBattleScene() || m_chestTrapShakeActive;
    const QPoint offset = shaking ? screenShakeOffset().toPoint() : QPoint();
    m_body->setGeometry(QRect(offset, m_page.size()));
    const QRect whole(QPoint(), m_page.size());
    for (QWidget *layer : {m_sceneContent, m_sceneTransitionOverlay, m_locationTravelOverlay,
                           m_battleFlashOverlay, m_deathFlashOverlay}) {
        if (layer != nullptr) {
            layer->setGeometry(whole);
        }
    }
    if (m_locationTravelOverlay != nullptr) {
        m_locationTravelOverlay->setVisible(m_isLocationTravelling);
        m_locationTravelOverlay->raise();
    }
    if (m_battleFlashOverlay != nullptr) {
        m_battleFlashOverlay->setVisible(m_battleFlashColor.has_value());
        m_battleFlashOverlay->raise();
    }
    if (m_deathFlashOverlay != nullptr) {
        m_deathFlashOverlay->setVisible(m_deathFlashActive);
        m_deathFlashOverlay->raise();
    }
}

void HomePageState::refresh()
{
    if (!m_mounted) {
        return;
    }
    refreshSceneContent();
    layoutBody();
}

}  // namespace home
