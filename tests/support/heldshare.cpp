#include "heldshare.h"

#include "simulatedshare.h"

#include <QDeadlineTimer>
#include <QThread>

namespace {
// Far longer than any window may take to answer.
const int kGiveUpMs = 30000;
} // namespace

HeldShare::HeldShare(const QString &root)
{
    SimulatedShare::setRoot(root);
    SimulatedShare::markWindowThread();
    SimulatedShare::resetCounts();
    SimulatedShare::hold();
    m_watch = std::thread([this] {
        const QDeadlineTimer deadline(kGiveUpMs);
        while (!m_done && !deadline.hasExpired())
            QThread::msleep(20);
        if (!m_done) {
            m_gaveUp = true;
            SimulatedShare::release();
        }
    });
}

HeldShare::~HeldShare()
{
    m_done = true;
    m_watch.join();
    SimulatedShare::release();
    SimulatedShare::setRoot(QString());
}

bool HeldShare::stillHeld() const
{
    return !m_gaveUp && SimulatedShare::heldCalls() > 0;
}
