/*
 * What the simulated share's bookkeeping (simshare.c) offers its
 * interposers (interposers.c).
 */
#ifndef SIMSHARE_H
#define SIMSHARE_H

#include <dlfcn.h>
#include <errno.h>

#define EXPORT __attribute__((visibility("default")))

/* The function the C library (or whatever stands next in line) holds under `name`. */
#define REAL(name) \
    static __typeof__(&name) real_##name; \
    if (!real_##name) real_##name = (__typeof__(&name))dlsym(RTLD_NEXT, #name)

#define FORWARD(name, ...) \
    REAL(name); \
    if (!real_##name) { \
        errno = ENOSYS; \
        return -1; \
    } \
    return real_##name(__VA_ARGS__)

#define FORWARD_PTR(name, ...) \
    REAL(name); \
    if (!real_##name) { \
        errno = ENOSYS; \
        return NULL; \
    } \
    return real_##name(__VA_ARGS__)

/* open's mode is there only when the flags ask for one. */
#define MODE_ARG(flags) \
    mode_t mode = 0; \
    if ((flags) & (O_CREAT | O_TMPFILE)) { \
        va_list args; \
        va_start(args, flags); \
        mode = va_arg(args, mode_t); \
        va_end(args); \
    }

/* A call on one or two paths, each relative to its descriptor (AT_FDCWD
 * for the current folder): one round trip when either lies under the root.
 * Keeps errno. */
void simshare_on_paths(int dirfd1, const char *path1, int dirfd2, const char *path2);
void simshare_on_path(const char *path);

/* The error a flush (`flush` true) or a close of `fd` is to give, or 0. */
int simshare_fault_for(int fd, int flush);

/* True when `path` (relative to `dirfd`) lies where the exclusive renames
 * are refused: no RENAME_NOREPLACE, no hard links, as on some shares. */
int simshare_refuses_exclusive(int dirfd, const char *path);

/* A look at `path` (an open or a stat, relative to `dirfd`) has returned:
 * runs the hook set for that path, once. Keeps errno. */
void simshare_looked(int dirfd, const char *path);

/* The error a look at `path` (relative to `dirfd`: an open, a stat, a
 * folder's listing) is to give, or 0. */
int simshare_look_fault(int dirfd, const char *path);

/* The call, then the report of the look (see simshare_looked); a look the
 * share is made to fail fails after its round trip. */
#define FORWARD_LOOK(dirfd, path, name, ...) \
    REAL(name); \
    if (!real_##name) { \
        errno = ENOSYS; \
        return -1; \
    } \
    const int refusedLook = simshare_look_fault(dirfd, path); \
    if (refusedLook) { \
        errno = refusedLook; \
        return -1; \
    } \
    const int answer = real_##name(__VA_ARGS__); \
    simshare_looked(dirfd, path); \
    return answer
/* A folder's listing: opened on `path`, the error its next entry is to
 * give (0: none), an entry `name` given, closed. */
void simshare_listing_opened(const char *path, void *dir);
int simshare_listing_fault(void *dir);
void simshare_listing_gave(void *dir, const char *name);
void simshare_listing_closed(void *dir);

/* The error a removal of `path` (relative to `dirfd`) is to give, or 0. */
int simshare_removal_fault(int dirfd, const char *path);

#endif
