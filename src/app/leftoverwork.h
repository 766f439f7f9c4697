#ifndef LEFTOVERWORK_H
#define LEFTOVERWORK_H

#include <functional>

class QThread;
class QThreadPool;

// What a closed window or a dropped run leaves running. A job in the middle
// of a call on a share that stopped answering cannot be stopped, and waiting
// for it would freeze the window's thread until the network gives up; so a
// window that goes hands its pools and worker threads here and goes at once.
// Each is waited for on a thread of its own and freed when its last job has
// ended (the jobs of a closed window report nothing through its cut relay).
// The program's end waits a few seconds for them (waitForAll), then leaves;
// an application object that is destroyed waits for them as long, so that
// none is freed under the ending process.
namespace LeftoverWork {

// How long the program's end (and an application object that goes) gives
// the work still going before it leaves without it.
constexpr int kEndWaitMs = 5000;

// What becomes of the jobs a pool still has queued when it is taken.
enum class Queued { Dropped, Run };
// Takes `pool` (made with new, without a parent; null does nothing): its
// queued jobs dropped or run as `queued` says, then deleted once its running
// jobs have ended.
void adopt(QThreadPool *pool, Queued queued = Queued::Dropped);
// Takes `thread` (asked to stop already), out of its parent: counted as
// pending until it has finished (at once when it never started), then
// deleted.
void adopt(QThread *thread);
// Runs `release` (what waits for and frees the rest of a closed window's
// work) on a thread nobody waits for.
void release(std::function<void()> release);

// Waits until none is going, at most `milliseconds`; true when none is.
bool waitForAll(int milliseconds);

} // namespace LeftoverWork

#endif // LEFTOVERWORK_H
