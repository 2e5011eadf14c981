// The location travel: the travel screen for 10 s, then the location change, with the
// client's messages held meanwhile.

#include "features/home/kit/dialog_kit.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/presentation/page_theme.h"
#include "services/assets/asset_mappings.h"

namespace home {

namespace {

namespace tr = theme::home::travel;

// The start-up announcement notice; held during a travel, it is shown only while
// announcements are still unread.
const QString kAnnouncementNotice = QStringLiteral("お知らせがあります。設定から確認してください");

}  // namespace

// ---------------------------------------------------------------------------------------------
// The travel
// ---------------------------------------------------------------------------------------------

void HomePageState::startLocationTravel(QWidget *dialog, const LocationModel &location,
                                        const std::optional<QString> &transitionTargetId)
{
    if (m_isLocationTravelling || !m_mounted) {
        return;
    }
    removeGameDialogRoute(dialog);
    m_isLocationTravelling = true;
    m_locationTravelTarget = location;
    m_locationTravelImagePath = assetPathFor(QStringLiteral("location_backgrounds"), location.id);
    m_locationTravelTargetId = transitionTargetId;
    if (!m_locationTravelTimer) {
        m_locationTravelTimer = std::make_unique<toolkit::OneShotTimer>(m_ticker);
    }
    // Starting cancels a timer that still runs.
    m_locationTravelTimer->start(tr::kTravelMs, this, [this] { finishLocationTravel(); });
    layoutBody();
    requestRebuild();
}

void HomePageState::finishLocationTravel()
{
    m_locationTravelTimer.reset();
    if (!m_mounted || m_client == nullptr) {
        return;
    }
    m_isLocationTravelling = false;
    m_locationTravelImagePath.clear();
    layoutBody();
    requestRebuild();
    const std::optional<LocationModel> target = std::exchange(m_locationTravelTarget, std::nullopt);
    const std::optional<QString> targetId = std::exchange(m_locationTravelTargetId, std::nullopt);
    const std::optional<QString> message = std::exchange(m_deferredMessage, std::nullopt);
    const std::optional<GameMessageSeverity> severity =
        std::exchange(m_deferredMessageSeverity, std::nullopt);
    const QPointer<HomePageState> alive(this);
    if (target) {
        // Notifies at once; a listener may close the page meanwhile.
        m_client->selectLocation(*target, targetId);
    }
    if (!alive || !m_mounted || m_client == nullptr || !message) {
        return;
    }
    if (*message == kAnnouncementNotice && !m_client->hasUnreadAnnouncements()) {
        return;
    }
    showClientToast(*message, severity.value_or(GameMessageSeverity::error));
}

}  // namespace home
