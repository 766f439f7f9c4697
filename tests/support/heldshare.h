#ifndef HELDSHARE_H
#define HELDSHARE_H

#include "simulatedshare.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// The simulated share under `root` stops answering for as long as this
// lives: every call on it from a worker is held. A window thread that waits
// for such a worker would hang the test; after a long while the share
// answers again by itself, so that the test fails on its assertions instead
// (stillHeld() then says false).
class HeldShare
{
public:
    explicit HeldShare(const QString &root);
    ~HeldShare();
    HeldShare(const HeldShare &) = delete;
    HeldShare &operator=(const HeldShare &) = delete;

    // The share still holds its calls: it has not answered by itself, and
    // some worker waits on it.
    bool stillHeld() const;

private:
    SimulatedShare::Scope m_share;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::atomic_bool m_gaveUp{false};
    std::thread m_watch;
};

#endif // HELDSHARE_H
