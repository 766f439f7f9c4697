/*
 * The C library's path-based file-system calls, each first reported to the
 * simulated share (simshare.c), the exclusive renames, which it may refuse,
 * the looks (opens and stats), reported again once answered, and the flush
 * and close of a file, which it may refuse. Nothing here keeps state.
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

#ifndef RENAME_NOREPLACE
/* Some C library headers lack this flag; with the kernel's value given here, renameat2() below can
   still test for it. */
#define RENAME_NOREPLACE (1 << 0)
#endif

/* The round trip comes first, so a held or slow share stalls the caller before anything is opened
   or created. Callers pass a mode only when the flags can create a file, so it has to be fetched
   according to the flags. */
EXPORT int open(const char *path, int flags, ...)
{
    MODE_ARG(flags);
    simshare_on_path(path);
    FORWARD_LOOK(AT_FDCWD, path, open, path, flags, mode);
}

/* The names ending in 64 are symbols of their own, which large-file builds call, so each needs its
   own interposer. */
EXPORT int open64(const char *path, int flags, ...)
{
    MODE_ARG(flags);
    simshare_on_path(path);
    FORWARD_LOOK(AT_FDCWD, path, open64, path, flags, mode);
}

EXPORT int openat(int dirfd, const char *path, int flags, ...)
{
    MODE_ARG(flags);
    /* A relative path is resolved against dirfd, while an absolute one ignores it. The AT_FDCWD
       and NULL pair stands for "no second path"; only the renames and hard links pass two. */
    simshare_on_paths(dirfd, path, AT_FDCWD, NULL);
    FORWARD_LOOK(dirfd, path, openat, dirfd, path, flags, mode);
}

EXPORT int openat64(int dirfd, const char *path, int flags, ...)
{
    MODE_ARG(flags);
    simshare_on_paths(dirfd, path, AT_FDCWD, NULL);
    FORWARD_LOOK(dirfd, path, openat64, dirfd, path, flags, mode);
}

/* The checked forms a fortified build calls instead of open. */
int __open_2(const char *path, int flags);
int __open64_2(const char *path, int flags);
int __openat_2(int dirfd, const char *path, int flags);
int __openat64_2(int dirfd, const char *path, int flags);
/* There is no mode to fetch here: the library's own function aborts when the flags would need one. */
EXPORT int __open_2(const char *path, int flags) { simshare_on_path(path); FORWARD(__open_2, path, flags); }
EXPORT int __open64_2(const char *path, int flags) { simshare_on_path(path); FORWARD(__open64_2, path, flags); }
EXPORT int __openat_2(int dirfd, const char *path, int flags)
{
    simshare_on_paths(dirfd, path, AT_FDCWD, NULL);
    FORWARD(__openat_2, dirfd, path, flags);
}
EXPORT int __openat64_2(int dirfd, const char *path, int flags)
{
    simshare_on_paths(dirfd, path, AT_FDCWD, NULL);
    FORWARD(__openat64_2, dirfd, path, flags);
}

EXPORT int creat(const char *path, mode_t mode) { simshare_on_path(path); FORWARD(creat, path, mode); }
EXPORT int creat64(const char *path, mode_t mode) { simshare_on_path(path); FORWARD(creat64, path, mode); }
/* The library's fopen() opens its file by an internal call that does not come back through open()
   above, so the path is reported here. */
EXPORT FILE *fopen(const char *path, const char *how) { simshare_on_path(path); FORWARD_PTR(fopen, path, how); }
EXPORT FILE *fopen64(const char *path, const char *how) { simshare_on_path(path); FORWARD_PTR(fopen64, path, how); }
EXPORT DIR *opendir(const char *path)
{
    simshare_on_path(path);
    /* Asked after the round trip, so a refused listing is still counted, delayed and held like one
       that is answered. */
    const int refused = simshare_look_fault(AT_FDCWD, path);
    if (refused) {
        errno = refused;
        return NULL;
    }
    REAL(opendir);
    if (!real_opendir) {
        errno = ENOSYS;
        return NULL;
    }
    DIR *dir = real_opendir(path);
    /* Told after the real call because the DIR pointer is the key under which the entries are
       counted. A failed open passes NULL, which is ignored, and its errno survives for the caller. */
    simshare_listing_opened(path, dir);
    return dir;
}

/* A listing that is to break off fails with the error given, as readdir()
 * tells one: a null entry with errno set. */
#define READ_ENTRY(name, type) \
    EXPORT type *name(DIR *dir) \
    { \
        const int broken = simshare_listing_fault(dir); \
        if (broken) { \
            errno = broken; \
            return NULL; \
        } \
        FORWARD_PTR_KEEP(name, entry, dir); \
        if (entry) \
            simshare_listing_gave(dir, entry->d_name); \
        return entry; \
    }
/* Leaves the real function's answer in a local variable, so the entry can be counted before it is
   returned. It declares names and may return NULL, so it fits only at statement level in a
   function returning a pointer. The call inside __typeof__ is not evaluated: the real function
   runs once. */
#define FORWARD_PTR_KEEP(name, result, ...) \
    REAL(name); \
    if (!real_##name) { \
        errno = ENOSYS; \
        return NULL; \
    } \
    __typeof__(real_##name(__VA_ARGS__)) result = real_##name(__VA_ARGS__)
/* With a limit of 2, two names are given and the next call fails, even if the folder holds just
   those two; "." and ".." do not count towards the limit. With a limit of 0 the first call fails.
   Reading entries makes no round trip of its own, only opendir() does. */
READ_ENTRY(readdir, struct dirent)
READ_ENTRY(readdir64, struct dirent64)

EXPORT int closedir(DIR *dir)
{
    /* Forgotten before the real close: once the stream is freed, another thread's opendir() may
       get the same address, and clearing the slot afterwards would wipe that new listing's count. */
    simshare_listing_closed(dir);
    FORWARD(closedir, dir);
}

EXPORT int stat(const char *path, struct stat *buf) { simshare_on_path(path); FORWARD_LOOK(AT_FDCWD, path, stat, path, buf); }
EXPORT int stat64(const char *path, struct stat64 *buf)
{
    simshare_on_path(path);
    FORWARD_LOOK(AT_FDCWD, path, stat64, path, buf);
}
/* Paths are compared as text with links left unresolved, so a link lying under the root is a call
   on the share even when it points elsewhere. */
EXPORT int lstat(const char *path, struct stat *buf) { simshare_on_path(path); FORWARD_LOOK(AT_FDCWD, path, lstat, path, buf); }
EXPORT int lstat64(const char *path, struct stat64 *buf)
{
    simshare_on_path(path);
    FORWARD_LOOK(AT_FDCWD, path, lstat64, path, buf);
}
EXPORT int fstatat(int dirfd, const char *path, struct stat *buf, int flags)
{
    simshare_on_paths(dirfd, path, AT_FDCWD, NULL);
    FORWARD_LOOK(dirfd, path, fstatat, dirfd, path, buf, flags);
}
EXPORT int fstatat64(int dirfd, const char *path, struct stat64 *buf, int flags)
{
    simshare_on_paths(dirfd, path, AT_FDCWD, NULL);
    FORWARD_LOOK(dirfd, path, fstatat64, dirfd, path, buf, flags);
}
EXPORT int statx(int dirfd, const char *path, int flags, unsigned int mask, struct statx *buf)
{
    /* An empty path with AT_EMPTY_PATH asks about an open descriptor: no path. */
    simshare_on_paths(dirfd, path, AT_FDCWD, NULL);
    /* An empty path is passed over by the look fault and the look hook too, so a query about an
       open descriptor is neither refused nor taken for a look at a path. */
    FORWARD_LOOK(dirfd, path, statx, dirfd, path, flags, mask, buf);
}

/* The stat entry points of C libraries before 2.33, which programs built
 * against them still call. */
int __xstat(int ver, const char *path, struct stat *buf);
int __xstat64(int ver, const char *path, struct stat64 *buf);
int __lxstat(int ver, const char *path, struct stat *buf);
int __lxstat64(int ver, const char *path, struct stat64 *buf);
int __fxstatat(int ver, int dirfd, const char *path, struct stat *buf, int flags);
int __fxstatat64(int ver, int dirfd, const char *path, struct stat64 *buf, int flags);
/* The version tells the real function which layout of the stat buffer the caller was built with,
   so it is handed on untouched. */
EXPORT int __xstat(int ver, const char *path, struct stat *buf) { simshare_on_path(path); FORWARD(__xstat, ver, path, buf); }
EXPORT int __xstat64(int ver, const char *path, struct stat64 *buf) { simshare_on_path(path); FORWARD(__xstat64, ver, path, buf); }
EXPORT int __lxstat(int ver, const char *path, struct stat *buf) { simshare_on_path(path); FORWARD(__lxstat, ver, path, buf); }
EXPORT int __lxstat64(int ver, const char *path, struct stat64 *buf) { simshare_on_path(path); FORWARD(__lxstat64, ver, path, buf); }
EXPORT int __fxstatat(int ver, int dirfd, const char *path, struct stat *buf, int flags)
{
    simshare_on_paths(dirfd, path, AT_FDCWD, NULL);
    FORWARD(__fxstatat, ver, dirfd, path, buf, flags);
}
EXPORT int __fxstatat64(int ver, int dirfd, const char *path, struct stat64 *buf, int flags)
{
    simshare_on_paths(dirfd, path, AT_FDCWD, NULL);
    FORWARD(__fxstatat64, ver, dirfd, path, buf, flags);
}

EXPORT int access(const char *path, int how) { simshare_on_path(path); FORWARD(access, path, how); }
EXPORT int euidaccess(const char *path, int how) { simshare_on_path(path); FORWARD(euidaccess, path, how); }
EXPORT int faccessat(int dirfd, const char *path, int how, int flags)
{
    simshare_on_paths(dirfd, path, AT_FDCWD, NULL);
    FORWARD(faccessat, dirfd, path, how, flags);
}

/* The new folder need not exist to be recognised: with a root of /r, making /r/a/../b is a call on
   /r/b. */
EXPORT int mkdir(const char *path, mode_t mode) { simshare_on_path(path); FORWARD(mkdir, path, mode); }
EXPORT int mkdirat(int dirfd, const char *path, mode_t mode)
{
    simshare_on_paths(dirfd, path, AT_FDCWD, NULL);
    FORWARD(mkdirat, dirfd, path, mode);
}
/* A removal the share is made to fail: it fails after its round trip. */
#define REFUSE_REMOVAL(dirfd, path) \
    do { \
        const int refused = simshare_removal_fault(dirfd, path); \
        if (refused) { \
            errno = refused; \
            return -1; \
        } \
    } while (0)

EXPORT int rmdir(const char *path)
{
    simshare_on_path(path);
    /* Returns from this function when refused, so the folder stays. The folder given for the fault
       counts as under itself: with /a/b given, removing /a/b or /a/b/c is refused, but /a/bc is
       not. */
    REFUSE_REMOVAL(AT_FDCWD, path);
    FORWARD(rmdir, path);
}
EXPORT int unlink(const char *path)
{
    simshare_on_path(path);
    REFUSE_REMOVAL(AT_FDCWD, path);
    FORWARD(unlink, path);
}
/* The flags matter only to the real call: with AT_REMOVEDIR it removes a folder, and the refusal
   is the same either way. */
EXPORT int unlinkat(int dirfd, const char *path, int flags)
{
    simshare_on_paths(dirfd, path, AT_FDCWD, NULL);
    REFUSE_REMOVAL(dirfd, path);
    FORWARD(unlinkat, dirfd, path, flags);
}
/* Needs its own check, because the library's remove() reaches its unlink and rmdir internally,
   past the interposers above. */
EXPORT int remove(const char *path)
{
    simshare_on_path(path);
    REFUSE_REMOVAL(AT_FDCWD, path);
    FORWARD(remove, path);
}

EXPORT int rename(const char *from, const char *to)
{
    /* Both names go in one call, so this is one round trip even when both lie on the share. The
       target counts like the source: moving a local file onto a held path waits. */
    simshare_on_paths(AT_FDCWD, from, AT_FDCWD, to);
    FORWARD(rename, from, to);
}
EXPORT int renameat(int fromfd, const char *from, int tofd, const char *to)
{
    simshare_on_paths(fromfd, from, tofd, to);
    FORWARD(renameat, fromfd, from, tofd, to);
}
EXPORT int renameat2(int fromfd, const char *from, int tofd, const char *to, unsigned int flags)
{
    simshare_on_paths(fromfd, from, tofd, to);
    /* Without the flag the rename may replace its target and is let through even where exclusive
       ones are refused. Only the target's folder decides, not the source's. */
    if ((flags & RENAME_NOREPLACE) && simshare_refuses_exclusive(tofd, to)) {
        errno = EINVAL;
        return -1;
    }
    FORWARD(renameat2, fromfd, from, tofd, to, flags);
}
EXPORT int link(const char *from, const char *to)
{
    simshare_on_paths(AT_FDCWD, from, AT_FDCWD, to);
    /* A hard link never replaces an existing name, so link and then unlink is another way to an
       exclusive rename. That makes it subject to the same refusal, with no flag to test. */
    if (simshare_refuses_exclusive(AT_FDCWD, to)) {
        errno = EPERM;
        return -1;
    }
    FORWARD(link, from, to);
}
EXPORT int linkat(int fromfd, const char *from, int tofd, const char *to, int flags)
{
    simshare_on_paths(fromfd, from, tofd, to);
    if (simshare_refuses_exclusive(tofd, to)) {
        errno = EPERM;
        return -1;
    }
    FORWARD(linkat, fromfd, from, tofd, to, flags);
}
/* Only the place of the new link is reported. The target is just stored as text, so a link made
   outside the root that points into it costs no round trip. */
EXPORT int symlink(const char *target, const char *path) { simshare_on_path(path); FORWARD(symlink, target, path); }

EXPORT ssize_t readlink(const char *path, char *buf, size_t size)
{
    simshare_on_path(path);
    FORWARD(readlink, path, buf, size);
}
EXPORT ssize_t readlinkat(int dirfd, const char *path, char *buf, size_t size)
{
    simshare_on_paths(dirfd, path, AT_FDCWD, NULL);
    FORWARD(readlinkat, dirfd, path, buf, size);
}
/* Counts as one round trip however many folders and links the library walks to resolve the path. */
EXPORT char *realpath(const char *path, char *resolved) { simshare_on_path(path); FORWARD_PTR(realpath, path, resolved); }
EXPORT char *canonicalize_file_name(const char *path) { simshare_on_path(path); FORWARD_PTR(canonicalize_file_name, path); }

EXPORT int statvfs(const char *path, struct statvfs *buf) { simshare_on_path(path); FORWARD(statvfs, path, buf); }
EXPORT int statvfs64(const char *path, struct statvfs64 *buf) { simshare_on_path(path); FORWARD(statvfs64, path, buf); }
EXPORT int statfs(const char *path, struct statfs *buf) { simshare_on_path(path); FORWARD(statfs, path, buf); }
EXPORT int statfs64(const char *path, struct statfs64 *buf) { simshare_on_path(path); FORWARD(statfs64, path, buf); }

/* Nothing has to be noted about the new folder: relative paths are made absolute with getcwd() at
   each call, and the folders set for the share are kept absolute. */
EXPORT int chdir(const char *path) { simshare_on_path(path); FORWARD(chdir, path); }
/* Only setting the watch names a path; reading its events from the descriptor later is no round
   trip. */
EXPORT int inotify_add_watch(int fd, const char *path, uint32_t mask)
{
    simshare_on_path(path);
    FORWARD(inotify_add_watch, fd, path, mask);
}
EXPORT int chmod(const char *path, mode_t mode) { simshare_on_path(path); FORWARD(chmod, path, mode); }
EXPORT int fchmodat(int dirfd, const char *path, mode_t mode, int flags)
{
    simshare_on_paths(dirfd, path, AT_FDCWD, NULL);
    FORWARD(fchmodat, dirfd, path, mode, flags);
}
EXPORT int truncate(const char *path, off_t size) { simshare_on_path(path); FORWARD(truncate, path, size); }
EXPORT int truncate64(const char *path, off64_t size) { simshare_on_path(path); FORWARD(truncate64, path, size); }
EXPORT int utimensat(int dirfd, const char *path, const struct timespec times[2], int flags)
{
    /* A null path makes no round trip here and is left to the real call to judge. */
    simshare_on_paths(dirfd, path, AT_FDCWD, NULL);
    FORWARD(utimensat, dirfd, path, times, flags);
}
EXPORT int utime(const char *path, const struct utimbuf *times) { simshare_on_path(path); FORWARD(utime, path, times); }
EXPORT int utimes(const char *path, const struct timeval times[2]) { simshare_on_path(path); FORWARD(utimes, path, times); }

/* ---- refusals at the flush and the close ------------------------------------- */

/* True, with errno set, when the flush of `fd` is to be refused. */
static int refuseFlush(int fd)
{
    /* The 1 picks the folder and error set for flushes, the 0 in close() those set for closes. The
       file is found through its /proc/self/fd link, so sockets and pipes, whose links are not
       absolute paths, never match. */
    const int error = simshare_fault_for(fd, 1);
    if (error)
        errno = error;
    return error != 0;
}

EXPORT int fsync(int fd)
{
    /* A refused flush never reaches the real call, but what was written before stays in the file
       for readers to see. */
    if (refuseFlush(fd))
        return -1;
    FORWARD(fsync, fd);
}

EXPORT int fdatasync(int fd)
{
    if (refuseFlush(fd))
        return -1;
    FORWARD(fdatasync, fd);
}

EXPORT int close(int fd)
{
    /* Asked while the descriptor is still open: after the close its /proc link is gone, or the
       number may already stand for a file another thread opened. */
    const int error = simshare_fault_for(fd, 0);
    REAL(close);
    if (!real_close) {
        errno = ENOSYS;
        return -1;
    }
    const int result = real_close(fd);
    /* Only a success is turned into the set error; a close that really failed keeps its own. The
       caller gets -1 with the descriptor already gone, so closing it again could hit another file
       that took the number. */
    if (error && result == 0) {
        errno = error;
        return -1;
    }
    return result;
}
