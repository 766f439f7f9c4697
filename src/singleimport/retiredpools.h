#ifndef RETIREDPOOLS_H
#define RETIREDPOOLS_H

class QThreadPool;

// A window's pools whose work may wait on a share that stopped answering:
// the window that goes hands them over instead of waiting for them (its
// thread would freeze with the share). A retired pool finishes the work it
// holds, queued and running, and is then deleted; its work reaches no window
// (it reports through relays that the window cut when it went).
namespace RetiredPools {

// Takes `pool` (made with new, without a parent) over; null does nothing.
void retire(QThreadPool *pool);

} // namespace RetiredPools

#endif // RETIREDPOOLS_H
