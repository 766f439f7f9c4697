#ifndef LEFTOVERWORK_H
#define LEFTOVERWORK_H

#include <functional>

class QThread;
class QThreadPool;

// What a closed sorting window leaves running. A job in the middle of a call
// on a share that stopped answering cannot be stopped, and waiting for it
// would freeze the window's thread until the network gives up; so a window
// that closes hands its pools and workers here and goes at once. Each is
// waited for on a thread of its own and freed when its last job has ended
// (the jobs of a closed window report nothing). Quitting the program does
// not wait for them.
namespace LeftoverWork {

// Takes `pool` (its queued jobs already cleared): deleted once its running
// jobs have ended.
void adopt(QThreadPool *pool);
// Takes the unparented `thread`: counted as pending until it has finished,
// then deleted.
void adopt(QThread *thread);
// Runs `release` (what waits for and frees the rest of a closed window's
// work) on a thread nobody waits for.
void release(std::function<void()> release);

// How many adopted pools and releases are still going.
int pending();
// Waits until none is going, at most `milliseconds`; true when none is.
bool waitForAll(int milliseconds);

} // namespace LeftoverWork

#endif // LEFTOVERWORK_H
