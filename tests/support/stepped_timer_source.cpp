/*
 * Keeps the pending timers in a shared state, keyed by start id. start() adds an entry and returns
 * a handle whose destruction removes it; advance() takes out the due entries one at a time and
 * runs them, moving the clock along.
 */
#include "support/stepped_timer_source.h"

namespace {

class SteppedTimer final : public OneShotTimer
{
public:
    // State is deduced because its name is private to SteppedTimerSource. It is held weakly, so a
    // handle may outlive the source, and erasing the id of a timer that has fired does nothing.
    template <typename State>
    SteppedTimer(const std::shared_ptr<State> &state, quint64 id)
        : m_cancel([weak = std::weak_ptr<State>(state), id] {
              if (const auto state = weak.lock())
                  state->entries.erase(id);
          })
    {
    }
    ~SteppedTimer() override { m_cancel(); }

private:
    std::function<void()> m_cancel;
};

}  // namespace

SteppedTimerSource::SteppedTimerSource() : m_state(std::make_shared<State>()) {}

std::unique_ptr<OneShotTimer> SteppedTimerSource::start(std::chrono::milliseconds delay,
                                                        std::function<void()> timeout)
{
    const quint64 id = m_state->nextId++;
    m_state->entries.emplace(id, Entry{m_state->now + delay, std::move(timeout)});
    return std::make_unique<SteppedTimer>(m_state, id);
}

void SteppedTimerSource::advance(std::chrono::milliseconds step)
{
    const auto target = m_state->now + step;
    for (;;) {
        auto next = m_state->entries.end();
        for (auto it = m_state->entries.begin(); it != m_state->entries.end(); ++it) {
            // The strict comparison keeps the lower id when two timers are due together.
            if (it->second.due <= target
                && (next == m_state->entries.end() || it->second.due < next->second.due))
                next = it;
        }
        if (next == m_state->entries.end())
            break;
        m_state->now = next->second.due;
        // Taken out before the call, as the callback may start or cancel timers. The search then
        // begins afresh: in advance(100), a timer due at 30 that starts one of 50 ms sees that one
        // fire too, at 80.
        const auto timeout = std::move(next->second.timeout);
        m_state->entries.erase(next);
        timeout();
    }
    m_state->now = target;
}

int SteppedTimerSource::pendingCount() const
{
    return int(m_state->entries.size());
}
