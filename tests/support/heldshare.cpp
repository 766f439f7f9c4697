#include "heldshare.h"

#include <chrono>

namespace {
// Far longer than any window may take to answer.
constexpr std::chrono::milliseconds kGiveUp(30000);
} // namespace

HeldShare::HeldShare(const QString &root) : m_share(root)
{
    SimulatedShare::hold();
    m_watch = std::thread([this] {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_ended.wait_for(lock, kGiveUp, [this] { return m_done; })) {
            m_gaveUp = true;
            SimulatedShare::release();
        }
    });
}

HeldShare::~HeldShare()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
    }
    m_ended.notify_one();
    m_watch.join();
    // The share's scope then releases the calls and forgets the root.
}

bool HeldShare::stillHeld() const
{
    return !m_gaveUp && SimulatedShare::heldCalls() > 0;
}
