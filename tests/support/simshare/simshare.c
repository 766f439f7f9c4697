/*
 * A network share simulated for the tests and the benches: preloaded into a
 * program, this library stands in front of the C library's path-based
 * file-system calls. Until the program names a root through the control
 * functions below (the test side's SimulatedShare namespace), every call
 * passes straight through, so programs that merely inherit the preload (the
 * stand-in back end, jpegtran) run as they always do.
 *
 * Once a root is set, each call on a path under it is one round trip to the
 * share: it is counted for the calling thread (the window's thread apart
 * from all others), delayed, and, while the share is held, waits until it is
 * released, as on a server gone from the network; or only the calls on one
 * path are held (a rename onto it among them), as one call that hangs while
 * the others are answered. The window's thread is counted but never held,
 * so a window that reaches the share fails a test's assertion instead of
 * hanging it.
 *
 * Independently of the root, the flush (fsync, fdatasync) or the close of a
 * file under a given folder can be made to fail, as a share reports a
 * delayed write error exactly there. The close still closes the descriptor.
 * Under a given folder the exclusive renames can be refused as on a share
 * that has neither (renameat2 with RENAME_NOREPLACE fails with EINVAL, a
 * hard link with EPERM), and a test can have a hook run right after the
 * next look (an open or a stat) at one path, as another writer that comes
 * in between a look and what follows it. So can the removal of a file or
 * folder there (rmdir, unlink, remove), as a call on a share that stopped
 * answering fails once the system gives up on it; nothing is removed then.
 * And every look at a path under a given folder (an open, a stat, the
 * opening of a folder's listing) can be made to fail, as on a share that is
 * not connected, or gives up on its calls: nothing there can be read. The
 * listings of folders there can be made to break off after a number of
 * entries (readdir() then fails with the error given), as a share that
 * stops answering in the middle of one.
 *
 * Every interposer is safe before any control call, from any thread, and
 * never reaches the share's bookkeeping twice on one thread: what the
 * bookkeeping itself calls goes to the real functions.
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>
#include <utime.h>


#include "simshare.h"


/* ---- state ------------------------------------------------------------ */

enum { PATH_CAP = PATH_MAX * 2 };

struct folder
{
    char given[PATH_MAX];      /* made absolute and cleaned */
    char resolved[PATH_MAX];   /* with links resolved, as /proc/self/fd names it */
    int set;
};

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t released = PTHREAD_COND_INITIALIZER;

/* Read without the lock on every call: the fast way through while inert. */
static atomic_int rootSet;
static atomic_int faultsSet;

static struct folder root;            /* under lock */
static struct folder flushFolder;     /* under lock */
static struct folder closeFolder;     /* under lock */
static struct folder exclusiveFolder; /* under lock */
static atomic_int exclusiveSet;
static char lookPath[PATH_MAX];       /* under lock */
static void (*lookHook)(void *);      /* under lock */
static void *lookArgument;            /* under lock */
static atomic_int lookSet;
static struct folder removeFolder;    /* under lock */
static struct folder lookFolder;      /* under lock */
static int lookError;
static struct folder listFolder;      /* under lock */
static int listAfter;                 /* under lock */
static int listError;                 /* under lock */
static atomic_int listSet;
/* The listings open on folders under listFolder, and the entries each gave. */
enum { LISTINGS = 64 };
static struct { void *dir; int given; } listings[LISTINGS]; /* under lock */
static int flushError;
static int closeError;
static int removeError;
static int holding;                   /* under lock */
enum { HELD_PATHS = 16 };
static char heldPaths[HELD_PATHS][PATH_MAX]; /* under lock; "" for none */
static int heldNow;                   /* under lock */

static atomic_int delayMicroseconds;
static atomic_ulong windowThread;
static atomic_int windowThreadMarked;
static atomic_ullong windowCalls;
static atomic_ullong otherCalls;
static atomic_ullong delaysApplied;        /* round trips that waited the delay */
static atomic_ullong delayedMicroseconds;  /* what they waited in all, as asked */

static __thread int inside __attribute__((tls_model("initial-exec")));

/* A child made by fork (QProcess) may call close() or open() before its
 * exec: it must not find the lock held by a thread the fork left behind. */
static void lockForFork(void) { pthread_mutex_lock(&lock); }
static void unlockAfterFork(void) { pthread_mutex_unlock(&lock); }

__attribute__((constructor)) static void setUp(void)
{
    pthread_atfork(lockForFork, unlockAfterFork, unlockAfterFork);
}

/* ---- the real functions ----------------------------------------------- */

/* The bookkeeping's own calls: never through the interposers. */
static ssize_t plainReadlink(const char *path, char *buf, size_t size)
{
    REAL(readlink);
    if (!real_readlink) {
        errno = ENOSYS;
        return -1;
    }
    return real_readlink(path, buf, size);
}

static char *plainRealpath(const char *path, char *resolved)
{
    REAL(realpath);
    if (!real_realpath) {
        errno = ENOSYS;
        return NULL;
    }
    return real_realpath(path, resolved);
}

/* ---- paths -------------------------------------------------------------- */

/* Removes "." and ".." and repeated separators from an absolute path, in place. */
static void cleanPath(char *path)
{
    char *out = path;
    const char *in = path;
    while (*in) {
        while (*in == '/')
            ++in;
        if (!*in)
            break;
        const char *end = strchr(in, '/');
        size_t len = end ? (size_t)(end - in) : strlen(in);
        if (len == 1 && in[0] == '.') {
            /* nothing */
        } else if (len == 2 && in[0] == '.' && in[1] == '.') {
            while (out > path && *(out - 1) != '/')
                --out;
            if (out > path)
                --out;
        } else {
            *out++ = '/';
            memmove(out, in, len);
            out += len;
        }
        in += len;
    }
    if (out == path)
        *out++ = '/';
    *out = '\0';
}

/* The folder a descriptor stands for, or the current folder for AT_FDCWD. */
static int folderOfDescriptor(int dirfd, char *out, size_t size)
{
    if (dirfd == AT_FDCWD)
        return getcwd(out, size) ? 0 : -1;
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
    ssize_t n = plainReadlink(link, out, size - 1);
    if (n <= 0)
        return -1;
    out[n] = '\0';
    return 0;
}

/* `path` made absolute against `dirfd` and cleaned; -1 when that cannot be told. */
static int absolutePath(int dirfd, const char *path, char *out)
{
    if (!path || !*path)
        return -1;
    size_t len = strlen(path);
    if (len >= PATH_MAX)
        return -1;
    if (path[0] == '/') {
        memcpy(out, path, len + 1);
    } else {
        if (folderOfDescriptor(dirfd, out, PATH_MAX) != 0)
            return -1;
        size_t base = strlen(out);
        out[base] = '/';
        memcpy(out + base + 1, path, len + 1);
    }
    cleanPath(out);
    return 0;
}

static int underPrefix(const char *path, const char *prefix)
{
    size_t n = strlen(prefix);
    if (n == 0)
        return 0;
    if (n == 1 && prefix[0] == '/')
        return 1;
    return strncmp(path, prefix, n) == 0 && (path[n] == '\0' || path[n] == '/');
}

static int underFolder(const char *absolute, const struct folder *f)
{
    return f->set && (underPrefix(absolute, f->given) || underPrefix(absolute, f->resolved));
}

static void setFolder(struct folder *f, const char *path)
{
    f->set = 0;
    f->given[0] = f->resolved[0] = '\0';
    if (!path || !*path)
        return;
    char absolute[PATH_CAP];
    if (absolutePath(AT_FDCWD, path, absolute) != 0 || strlen(absolute) >= PATH_MAX)
        return;
    strcpy(f->given, absolute);
    if (!plainRealpath(absolute, f->resolved))
        strcpy(f->resolved, absolute);
    f->set = 1;
}

/* ---- one round trip ------------------------------------------------------- */

static int isWindowThread(void)
{
    return atomic_load(&windowThreadMarked)
        && atomic_load(&windowThread) == (unsigned long)pthread_self();
}

/* `path`, when not NULL, is one of the call's paths made absolute. */
static int isHeldPath(const char *path)
{
    if (!path)
        return 0;
    for (int i = 0; i < HELD_PATHS && heldPaths[i][0]; ++i) {
        if (strcmp(path, heldPaths[i]) == 0)
            return 1;
    }
    return 0;
}

static void roundTrip(const char *path1, const char *path2)
{
    const int window = isWindowThread();
    atomic_fetch_add(window ? &windowCalls : &otherCalls, 1);
    if (!window) {
        pthread_mutex_lock(&lock);
        while (holding || isHeldPath(path1) || isHeldPath(path2)) {
            ++heldNow;
            pthread_cond_wait(&released, &lock);
            --heldNow;
        }
        pthread_mutex_unlock(&lock);
    }
    const int delay = atomic_load(&delayMicroseconds);
    if (delay > 0) {
        atomic_fetch_add(&delaysApplied, 1);
        atomic_fetch_add(&delayedMicroseconds, (unsigned long long)delay);
        struct timespec wait = {delay / 1000000, (long)(delay % 1000000) * 1000};
        while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
        }
    }
}

/* A call on one or two paths, each relative to its descriptor: a round trip
 * when either lies under the root. Keeps errno as the caller had it. */
void simshare_on_paths(int dirfd1, const char *path1, int dirfd2, const char *path2)
{
    if (!atomic_load(&rootSet) || inside)
        return;
    inside = 1;
    const int saved = errno;
    char absolute1[PATH_CAP];
    char absolute2[PATH_CAP];
    const int have1 = path1 && absolutePath(dirfd1, path1, absolute1) == 0;
    const int have2 = path2 && absolutePath(dirfd2, path2, absolute2) == 0;
    pthread_mutex_lock(&lock);
    const int onShare = (have1 && underFolder(absolute1, &root)) || (have2 && underFolder(absolute2, &root));
    pthread_mutex_unlock(&lock);
    if (onShare)
        roundTrip(have1 ? absolute1 : NULL, have2 ? absolute2 : NULL);
    errno = saved;
    inside = 0;
}

void simshare_on_path(const char *path)
{
    simshare_on_paths(AT_FDCWD, path, AT_FDCWD, NULL);
}

/* The error a flush or close of `fd` is to give, or 0. */
int simshare_fault_for(int fd, int flush)
{
    if (!atomic_load(&faultsSet) || inside)
        return 0;
    inside = 1;
    const int saved = errno;
    char link[64], target[PATH_CAP];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    int error = 0;
    ssize_t n = plainReadlink(link, target, PATH_MAX - 1);
    if (n > 0 && target[0] == '/') {
        target[n] = '\0';
        /* An unlinked file (a temporary made without a name) still names its folder. */
        static const char deleted[] = " (deleted)";
        const size_t d = sizeof deleted - 1;
        if ((size_t)n > d && strcmp(target + n - d, deleted) == 0)
            target[n - d] = '\0';
        cleanPath(target);
        pthread_mutex_lock(&lock);
        const struct folder *f = flush ? &flushFolder : &closeFolder;
        if (underFolder(target, f))
            error = flush ? flushError : closeError;
        pthread_mutex_unlock(&lock);
    }
    errno = saved;
    inside = 0;
    return error;
}

int simshare_refuses_exclusive(int dirfd, const char *path)
{
    if (!atomic_load(&exclusiveSet) || inside)
        return 0;
    inside = 1;
    const int saved = errno;
    char absolute[PATH_CAP];
    int refused = 0;
    if (absolutePath(dirfd, path, absolute) == 0) {
        pthread_mutex_lock(&lock);
        refused = underFolder(absolute, &exclusiveFolder);
        pthread_mutex_unlock(&lock);
    }
    errno = saved;
    inside = 0;
    return refused;
}

void simshare_looked(int dirfd, const char *path)
{
    if (!atomic_load(&lookSet) || inside)
        return;
    inside = 1;
    const int saved = errno;
    char absolute[PATH_CAP];
    void (*hook)(void *) = NULL;
    void *argument = NULL;
    if (absolutePath(dirfd, path, absolute) == 0) {
        pthread_mutex_lock(&lock);
        if (lookHook && strcmp(absolute, lookPath) == 0) {
            hook = lookHook;
            argument = lookArgument;
            lookHook = NULL;
            atomic_store(&lookSet, 0);
        }
        pthread_mutex_unlock(&lock);
    }
    inside = 0;
    /* The hook's own calls are the share's as any others. */
    if (hook)
        hook(argument);
    errno = saved;
}

/* The error a removal of `path` is to give, or 0. */
int simshare_removal_fault(int dirfd, const char *path)
{
    if (!atomic_load(&faultsSet) || inside)
        return 0;
    inside = 1;
    const int saved = errno;
    char absolute[PATH_CAP];
    int error = 0;
    if (path && absolutePath(dirfd, path, absolute) == 0) {
        pthread_mutex_lock(&lock);
        if (underFolder(absolute, &removeFolder))
            error = removeError;
        pthread_mutex_unlock(&lock);
    }
    errno = saved;
    inside = 0;
    return error;
}

/* The error a look at `path` is to give, or 0. */
int simshare_look_fault(int dirfd, const char *path)
{
    if (!atomic_load(&faultsSet) || inside || !path || !*path)
        return 0;
    inside = 1;
    const int saved = errno;
    char absolute[PATH_CAP];
    int error = 0;
    if (absolutePath(dirfd, path, absolute) == 0) {
        pthread_mutex_lock(&lock);
        if (underFolder(absolute, &lookFolder))
            error = lookError;
        pthread_mutex_unlock(&lock);
    }
    errno = saved;
    inside = 0;
    return error;
}

/* A folder's listing opened: counted when it lies where listings break off. */
void simshare_listing_opened(const char *path, void *dir)
{
    if (!atomic_load(&listSet) || inside || !dir || !path)
        return;
    inside = 1;
    const int saved = errno;
    char absolute[PATH_CAP];
    if (absolutePath(AT_FDCWD, path, absolute) == 0) {
        pthread_mutex_lock(&lock);
        if (underFolder(absolute, &listFolder)) {
            for (int i = 0; i < LISTINGS; ++i) {
                if (!listings[i].dir) {
                    listings[i].dir = dir;
                    listings[i].given = 0;
                    break;
                }
            }
        }
        pthread_mutex_unlock(&lock);
    }
    errno = saved;
    inside = 0;
}

int simshare_listing_fault(void *dir)
{
    if (!atomic_load(&listSet) || inside)
        return 0;
    int error = 0;
    pthread_mutex_lock(&lock);
    for (int i = 0; i < LISTINGS; ++i) {
        if (listings[i].dir == dir) {
            if (listings[i].given >= listAfter)
                error = listError;
            break;
        }
    }
    pthread_mutex_unlock(&lock);
    return error;
}

void simshare_listing_gave(void *dir, const char *name)
{
    if (!atomic_load(&listSet) || inside || !name || strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
        return;
    pthread_mutex_lock(&lock);
    for (int i = 0; i < LISTINGS; ++i) {
        if (listings[i].dir == dir) {
            ++listings[i].given;
            break;
        }
    }
    pthread_mutex_unlock(&lock);
}

void simshare_listing_closed(void *dir)
{
    if (!atomic_load(&listSet))
        return;
    pthread_mutex_lock(&lock);
    for (int i = 0; i < LISTINGS; ++i) {
        if (listings[i].dir == dir)
            listings[i].dir = NULL;
    }
    pthread_mutex_unlock(&lock);
}

/* ---- control, for the test side ------------------------------------------ */

EXPORT void simshare_set_root(const char *folder)
{
    pthread_mutex_lock(&lock);
    setFolder(&root, folder);
    atomic_store(&rootSet, root.set);
    pthread_mutex_unlock(&lock);
}

EXPORT void simshare_set_delay(int microseconds)
{
    atomic_store(&delayMicroseconds, microseconds > 0 ? microseconds : 0);
}

EXPORT void simshare_mark_window_thread(void)
{
    atomic_store(&windowThread, (unsigned long)pthread_self());
    atomic_store(&windowThreadMarked, 1);
}

EXPORT unsigned long long simshare_window_thread_calls(void) { return atomic_load(&windowCalls); }
EXPORT unsigned long long simshare_other_thread_calls(void) { return atomic_load(&otherCalls); }

EXPORT unsigned long long simshare_delays_applied(void) { return atomic_load(&delaysApplied); }
EXPORT unsigned long long simshare_delayed_microseconds(void) { return atomic_load(&delayedMicroseconds); }

EXPORT void simshare_reset_counts(void)
{
    atomic_store(&windowCalls, 0);
    atomic_store(&otherCalls, 0);
    atomic_store(&delaysApplied, 0);
    atomic_store(&delayedMicroseconds, 0);
}

EXPORT void simshare_hold(void)
{
    pthread_mutex_lock(&lock);
    holding = 1;
    pthread_mutex_unlock(&lock);
}

EXPORT void simshare_hold_path(const char *path)
{
    char absolute[PATH_CAP];
    pthread_mutex_lock(&lock);
    heldPaths[0][0] = '\0';
    if (path && absolutePath(AT_FDCWD, path, absolute) == 0 && strlen(absolute) < PATH_MAX)
        strcpy(heldPaths[0], absolute);
    heldPaths[1][0] = '\0';
    pthread_mutex_unlock(&lock);
}

/* One more path held beside those held already (up to HELD_PATHS). */
EXPORT void simshare_hold_path_too(const char *path)
{
    char absolute[PATH_CAP];
    pthread_mutex_lock(&lock);
    int i = 0;
    while (i < HELD_PATHS - 1 && heldPaths[i][0])
        ++i;
    if (i < HELD_PATHS - 1 && path && absolutePath(AT_FDCWD, path, absolute) == 0 && strlen(absolute) < PATH_MAX) {
        strcpy(heldPaths[i], absolute);
        heldPaths[i + 1][0] = '\0';
    }
    pthread_mutex_unlock(&lock);
}

EXPORT void simshare_release(void)
{
    pthread_mutex_lock(&lock);
    holding = 0;
    heldPaths[0][0] = '\0';
    pthread_cond_broadcast(&released);
    pthread_mutex_unlock(&lock);
}

EXPORT int simshare_held_calls(void)
{
    pthread_mutex_lock(&lock);
    const int n = heldNow;
    pthread_mutex_unlock(&lock);
    return n;
}

static void updateFaults(void)
{
    atomic_store(&faultsSet, flushFolder.set || closeFolder.set || removeFolder.set || lookFolder.set);
}

static void setFault(struct folder *f, int *errorOf, const char *folder, int error)
{
    pthread_mutex_lock(&lock);
    setFolder(f, folder);
    *errorOf = error;
    updateFaults();
    pthread_mutex_unlock(&lock);
}

EXPORT void simshare_fail_flush(const char *folder, int error) { setFault(&flushFolder, &flushError, folder, error); }
EXPORT void simshare_fail_close(const char *folder, int error) { setFault(&closeFolder, &closeError, folder, error); }
EXPORT void simshare_fail_remove(const char *folder, int error) { setFault(&removeFolder, &removeError, folder, error); }
EXPORT void simshare_fail_look(const char *folder, int error) { setFault(&lookFolder, &lookError, folder, error); }

EXPORT void simshare_fail_listings(const char *folder, int afterEntries, int error)
{
    pthread_mutex_lock(&lock);
    setFolder(&listFolder, folder);
    listAfter = afterEntries > 0 ? afterEntries : 0;
    listError = error;
    memset(listings, 0, sizeof listings);
    atomic_store(&listSet, listFolder.set);
    pthread_mutex_unlock(&lock);
}

EXPORT void simshare_refuse_exclusive_renames(const char *folder)
{
    pthread_mutex_lock(&lock);
    setFolder(&exclusiveFolder, folder);
    atomic_store(&exclusiveSet, exclusiveFolder.set);
    pthread_mutex_unlock(&lock);
}

EXPORT void simshare_after_look(const char *path, void (*hook)(void *), void *argument)
{
    char absolute[PATH_CAP];
    pthread_mutex_lock(&lock);
    lookHook = NULL;
    if (hook && path && absolutePath(AT_FDCWD, path, absolute) == 0 && strlen(absolute) < PATH_MAX) {
        strcpy(lookPath, absolute);
        lookHook = hook;
        lookArgument = argument;
    }
    atomic_store(&lookSet, lookHook != NULL);
    pthread_mutex_unlock(&lock);
}

EXPORT void simshare_clear_faults(void)
{
    pthread_mutex_lock(&lock);
    flushFolder.set = closeFolder.set = exclusiveFolder.set = removeFolder.set = lookFolder.set = 0;
    listFolder.set = 0;
    memset(listings, 0, sizeof listings);
    atomic_store(&listSet, 0);
    updateFaults();
    atomic_store(&exclusiveSet, 0);
    lookHook = NULL;
    atomic_store(&lookSet, 0);
    pthread_mutex_unlock(&lock);
}
