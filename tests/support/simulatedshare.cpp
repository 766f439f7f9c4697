/*
 * Drives the simulated share from test code without linking to its library. The wrappers name a C
 * control function, which is looked up in the running process at the call and skipped when it is
 * not there, so setters then do nothing and counters give 0. Paths pass through folderName(),
 * which makes them absolute and clean before the library gets them. Scope sets up and takes down
 * the state of one test, and preloadOrReexec() restarts a program that lacks the library.
 */
#include "simulatedshare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

#if defined(Q_OS_LINUX)
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace {

// The library's control functions, looked up in the process: a program
// without the preload still links and simply finds none.
template<typename F>
F control(const char *name)
{
#if defined(Q_OS_LINUX)
    // The cast is unchecked: F has to match the C function's real signature, or the call through
    // it is undefined.
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
#else
    Q_UNUSED(name)
    return nullptr;
#endif
}

QByteArray folderName(const QString &folder)
{
    // Empty stays empty instead of being made absolute, since setRoot() uses it for "no root". The
    // callers' constData() then gives "", not a null pointer.
    if (folder.isEmpty())
        return QByteArray();
    // With /tmp as the current folder, "x/../share/" becomes "/tmp/share". Symbolic links are not
    // resolved.
    return QFile::encodeName(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
}

void callWithFolder(const char *name, const QString &folder)
{
    // The encoded name is a temporary, so its pointer is valid only until f returns.
    if (auto f = control<void (*)(const char *)>(name))
        f(folderName(folder).constData());
}

void callWithFolderAndError(const char *name, const QString &folder, int error)
{
    if (auto f = control<void (*)(const char *, int)>(name))
        f(folderName(folder).constData(), error);
}

void call(const char *name)
{
    if (auto f = control<void (*)()>(name))
        f();
}

// The hook afterLook() set; the library calls it through runHook.
std::function<void()> &lookHook()
{
    // One slot for the whole process: a second afterLook() replaces the first one's hook.
    static std::function<void()> hook;
    return hook;
}

void runHook(void *)
{
    // The slot is emptied before the hook runs, so a hook that looks at the path again does not
    // start itself anew, and one that calls afterLook() keeps the new hook it set.
    const std::function<void()> hook = std::exchange(lookHook(), {});
    if (hook)
        hook();
}

quint64 count(const char *name)
{
    auto f = control<unsigned long long (*)()>(name);
    // 0 also stands for a missing library, so a test that expects no calls should check
    // available() first.
    return f ? f() : 0;
}

} // namespace

namespace SimulatedShare {

bool available()
{
    return control<void (*)(const char *)>("simshare_set_root") != nullptr;
}

void setRoot(const QString &folder) { callWithFolder("simshare_set_root", folder); }

void setDelay(int microseconds)
{
    if (auto f = control<void (*)(int)>("simshare_set_delay"))
        f(microseconds);
}

void markWindowThread() { call("simshare_mark_window_thread"); }
quint64 windowThreadCalls() { return count("simshare_window_thread_calls"); }
quint64 otherThreadCalls() { return count("simshare_other_thread_calls"); }
quint64 delaysApplied() { return count("simshare_delays_applied"); }
quint64 delayedMicroseconds() { return count("simshare_delayed_microseconds"); }
void resetCounts() { call("simshare_reset_counts"); }
void hold() { call("simshare_hold"); }
void release() { call("simshare_release"); }
void holdPath(const QString &path) { callWithFolder("simshare_hold_path", path); }
void holdPathToo(const QString &path) { callWithFolder("simshare_hold_path_too", path); }

int heldCalls()
{
    auto f = control<int (*)()>("simshare_held_calls");
    return f ? f() : 0;
}

void failFlush(const QString &folder, int error) { callWithFolderAndError("simshare_fail_flush", folder, error); }
void failClose(const QString &folder, int error) { callWithFolderAndError("simshare_fail_close", folder, error); }
void refuseExclusiveRenames(const QString &folder) { callWithFolder("simshare_refuse_exclusive_renames", folder); }

void afterLook(const QString &path, std::function<void()> hook)
{
    // Without the library the hook is dropped here, not kept for later.
    auto f = control<void (*)(const char *, void (*)(void *), void *)>("simshare_after_look");
    if (!f)
        return;
    // Stored before the library learns of the path, because a look on another thread could call
    // runHook at once. An empty hook passes a null callback.
    lookHook() = std::move(hook);
    f(folderName(path).constData(), lookHook() ? &runHook : nullptr, nullptr);
}

void failRemove(const QString &folder, int error) { callWithFolderAndError("simshare_fail_remove", folder, error); }
void failLooks(const QString &folder, int error) { callWithFolderAndError("simshare_fail_look", folder, error); }
void failListings(const QString &folder, int afterEntries, int error)
{
    if (auto f = control<void (*)(const char *, int, int)>("simshare_fail_listings"))
        f(folderName(folder).constData(), afterEntries, error);
}
void clearFaults() { call("simshare_clear_faults"); }

void preloadOrReexec(int argc, char **argv)
{
    Q_UNUSED(argc)
#if defined(Q_OS_LINUX) && defined(SIMSHARE_LIBRARY)
    if (available())
        return;
    // Once only: a second start that still lacks the library goes on without it.
    static const char marker[] = "SIMSHARE_REEXEC";
    if (qEnvironmentVariableIsSet(marker))
        return;
    QByteArray preload = SIMSHARE_LIBRARY;
    const QByteArray before = qgetenv("LD_PRELOAD");
    // The share goes first in the list, so its functions are found ahead of those in libraries
    // already preloaded, which stay in effect behind it.
    if (!before.isEmpty())
        preload += ':' + before;
    ::setenv("LD_PRELOAD", preload.constData(), 1);
    ::setenv(marker, "1", 1);
    ::execv("/proc/self/exe", argv);
    ::unsetenv(marker);  // exec failed: run on without the share
#else
    Q_UNUSED(argv)
#endif
}

Scope::Scope(const QString &root, int delayMicroseconds)
{
    // The root comes last: counts, delay and thread mark are in place before a call can fall under
    // it.
    resetCounts();
    setDelay(delayMicroseconds);
    markWindowThread();
    setRoot(root);
}

Scope::~Scope()
{
    // Held threads are let go first, while the root and the faults are still as the test set them.
    release();
    clearFaults();
    setRoot(QString());
    setDelay(0);
}

} // namespace SimulatedShare
