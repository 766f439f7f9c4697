#ifndef SIMULATEDSHARE_H
#define SIMULATEDSHARE_H

#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <functional>

// A network share simulated under a folder of the test's own: every
// path-based file-system call of the process under the root is a round trip
// to the share, delayed, counted per thread and held while the share does
// not answer. The work is done by a library preloaded into the test programs
// (and into the benches, see preloadOrReexec); without it available() says
// false and the rest does nothing.
namespace SimulatedShare {
bool available();                         // the library is preloaded (QSKIP otherwise)
void setRoot(const QString &folder);      // calls under this folder are on the share; empty: none
void setDelay(int microseconds);          // per call on the share
void markWindowThread();                  // the calling thread is the window's thread
quint64 windowThreadCalls();              // calls on the share from that thread since resetCounts()
quint64 otherThreadCalls();               // from every other thread
quint64 delaysApplied();                  // calls that waited the delay, since resetCounts()
quint64 delayedMicroseconds();            // the delay they were given in all (asked, not measured)
void resetCounts();
void hold();                              // calls on the share from other threads wait until release();
void release();                           //   the window thread's calls are counted, never held, so a
int heldCalls();                          //   fault fails an assertion instead of hanging the test
// Only the calls on `path` (either path of a rename or a link) from other
// threads wait, until release(): one call that hangs while others answer.
void holdPath(const QString &path);
// These paths as well: held as one is, whichever call comes first.
void holdPathToo(const QString &path);
void failFlush(const QString &folder, int error = EIO);  // fsync/fdatasync of files there fail
void failClose(const QString &folder, int error = EIO);  // close of files there fails (the fd is closed)
// As on a share without the exclusive renames: under `folder` a rename that
// must not replace (RENAME_NOREPLACE) and a hard link are refused.
void refuseExclusiveRenames(const QString &folder);
// Another writer in between: `hook` runs once, on the calling thread, right
// after the next open or stat of `path` has returned.
void afterLook(const QString &path, std::function<void()> hook);
void failRemove(const QString &folder, int error = EIO); // removals of files and folders there fail
// As on a share not connected, or one that gives up on its calls: every look
// at a path under `folder` (an open, a stat, a listing) fails with `error`.
void failLooks(const QString &folder, int error = EHOSTDOWN);
// As on a share that stops answering in the middle of a listing: every
// listing of a folder under `folder` opened from now on breaks off after
// `afterEntries` entries ("." and ".." aside), its next readdir() failing
// with `error`.
void failListings(const QString &folder, int afterEntries, int error = EIO);
void clearFaults();                       // the flush, close, removal, look, listing and rename refusals and the hook

// For a bench's main() before anything else: when the library is not
// preloaded, starts the program again with it (same arguments); returns only
// when the library is there or cannot be had.
void preloadOrReexec(int argc, char **argv);

// RAII for a test: sets root and delay, marks the calling thread, and on
// leaving releases, clears faults and the root.
class Scope
{
public:
    Scope(const QString &root, int delayMicroseconds = 0);
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;
};
} // namespace SimulatedShare

#endif // SIMULATEDSHARE_H
