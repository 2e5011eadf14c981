/*
 * Folds repeated change marks into one callback on the ticker, guarded by a flag that an early
 * flush clears.
 */
#include "toolkit/refresh_scheduler.h"

#include "toolkit/ticker.h"

namespace toolkit {

RefreshScheduler::RefreshScheduler(Ticker &ticker, QObject *owner, std::function<void()> refresh)
    : m_ticker(&ticker), m_owner(owner), m_refresh(std::move(refresh))
{
}

void RefreshScheduler::markDirty()
{
    if (m_dirty || !m_ticker || !m_owner) {
        return;
    }
    m_dirty = true;
    m_ticker->addPostFrameCallback(m_owner, [this] { flush(); });
}

void RefreshScheduler::flush()
{
    if (!m_dirty) {
        return;
    }
    // Cleared before the refresh runs, so a mark made during it queues another.
    m_dirty = false;
    if (m_owner) {
        m_refresh();
    }
}

}  // namespace toolkit
