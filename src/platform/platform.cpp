#include "platform.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QThread>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {
QMutex s_mutex;
std::function<qint64(const QString &)> s_freeHook;
bool s_recording = false;
bool s_recordedOpenFolderResult = true;
QStringList s_recorded;

bool record(const QString &line)
{
    QMutexLocker lock(&s_mutex);
    if (!s_recording)
        return false;
    s_recorded.append(line);
    return true;
}
} // namespace

namespace Platform {

bool setHidden(const QString &path)
{
#ifdef Q_OS_WIN
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    const DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    return SetFileAttributesW(native.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN) != 0;
#else
    return QFileInfo::exists(path);
#endif
}

qint64 freeBytes(const QString &path)
{
    std::function<qint64(const QString &)> hook;
    {
        QMutexLocker lock(&s_mutex);
        hook = s_freeHook;
    }
    if (hook)
        return hook(path);
#ifdef Q_OS_WIN
    ULARGE_INTEGER available;
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    if (!GetDiskFreeSpaceExW(native.c_str(), &available, nullptr, nullptr))
        return -1;
    return qint64(available.QuadPart);
#else
    // The file system itself answers for the path: a mount table need not
    // list it (chroots and containers, where package builds run).
    const QByteArray native = QFile::encodeName(path);
    struct statvfs info;
    int result;
    do {
        result = ::statvfs(native.constData(), &info);
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        return -1;
    return qint64(info.f_bavail) * qint64(info.f_frsize);
#endif
}

void setFreeBytesHook(std::function<qint64(const QString &)> hook)
{
    QMutexLocker lock(&s_mutex);
    s_freeHook = std::move(hook);
}

int usableCores()
{
#if defined(Q_OS_LINUX)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
#endif
    return qMax(1, QThread::idealThreadCount());
}

void lowerThreadPriority()
{
#ifdef Q_OS_WIN
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
#elif defined(Q_OS_LINUX)
    // Linux keeps a nice value per thread; QThread's priorities do not
    // change it under the ordinary scheduler.
    setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 19);
#endif
}

#ifdef Q_OS_LINUX
namespace {

// Waits for the child `pid` until `deadline` (a QElapsedTimer's
// milliseconds on `clock`); kills it when the time is up. Its exit code,
// -1 after a crash; `finished` false when it was killed.
int reap(pid_t pid, const QElapsedTimer &clock, qint64 deadline, bool *finished)
{
    int status = 0;
    *finished = true;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            return -1;
        if (clock.elapsed() >= deadline) {
            *finished = false;
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return -1;
        }
        ::usleep(1000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace
#endif

ProgramResult runProgram(const QString &program, const QStringList &arguments, int timeoutMs)
{
    ProgramResult result;
#ifdef Q_OS_LINUX
    // posix_spawn starts the program without copying this process (see the header).
    int errors[2];
    if (::pipe2(errors, O_CLOEXEC) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
    QList<QByteArray> words{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        words << QFile::encodeName(argument);
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(errors[1]);
    if (spawned != 0) {
        ::close(errors[0]);
        return result;
    }
    result.started = true;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        pollfd wait{errors[0], POLLIN, 0};
        const qint64 left = timeoutMs - clock.elapsed();
        const int ready = left > 0 ? ::poll(&wait, 1, int(left)) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[4096];
        const ssize_t got = ::read(errors[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        result.errors.append(buffer, int(got));
    }
    ::close(errors[0]);
    result.exitCode = reap(pid, clock, timeoutMs, &result.finished);
#else
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return result;
    }
    result.started = true;
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished(1000);
    }
    result.exitCode = result.finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.errors = process.readAllStandardError();
#endif
    return result;
}

bool syncFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && syncFile(file);
}

bool syncFile(QFileDevice &file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_WIN
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()))) != 0;
#else
    return ::fdatasync(file.handle()) == 0;
#endif
}

bool renameNoReplace(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken.
    return MoveFileExW(QDir::toNativeSeparators(from).toStdWString().c_str(),
                       QDir::toNativeSeparators(to).toStdWString().c_str(), MOVEFILE_WRITE_THROUGH)
           != 0;
#else
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#if defined(Q_OS_LINUX) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    // The file system does not know the flag: a hard link is just as exclusive.
#endif
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return true;
    }
    if (errno == EEXIST)
        return false;
    // No hard links either (some shares): the name is claimed by an exclusive
    // create, and the file is renamed over that claim only while it is still
    // this call's empty file. Another writer that creates the name
    // exclusively meets the claim; one that writes into it or renames its own
    // file onto it keeps its file, and this call places nothing. (A writer
    // that replaces whatever is there could still replace the claim in the
    // instant between the last look and the rename.) A program that ends
    // between the create and the rename leaves the empty claim under the
    // name, beside the file it never renamed: removeEmptyFile() takes it.
    const int claim = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (claim < 0)
        return false;
    struct stat claimed;
    const bool known = ::fstat(claim, &claimed) == 0;
    ::close(claim);
    const auto stillClaimed = [&] {
        struct stat there;
        return known && ::lstat(target.constData(), &there) == 0 && there.st_dev == claimed.st_dev
               && there.st_ino == claimed.st_ino && there.st_size == 0;
    };
    if (!stillClaimed())
        return false;
    if (::rename(source.constData(), target.constData()) == 0)
        return true;
    if (stillClaimed())
        ::unlink(target.constData());
    return false;
#endif
}

bool processRunning(qint64 pid)
{
    if (pid <= 0)
        return false;
#ifdef Q_OS_WIN
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
#else
    if (pid > std::numeric_limits<pid_t>::max())
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#endif
}

bool replaceFile(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    return MoveFileExW(QDir::toNativeSeparators(from).toStdWString().c_str(),
                       QDir::toNativeSeparators(to).toStdWString().c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
           != 0;
#else
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

namespace {

// How much one step of a copy that can be stopped moves: small enough that
// a stop waits well under a second even on a slow share.
constexpr qint64 kCopyStep = 4 << 20;

// The copy turns to `side` (or goes on there with its next piece).
bool goOn(const CopySteps &steps, CopySide side)
{
    return !steps || steps(side);
}

} // namespace

#ifdef Q_OS_LINUX
namespace {

// All of `in` from its start into `out`: in the kernel where the file system
// allows (which side holds it up is not known then), else through a buffer,
// read from the source and written to the target in turn. With `steps`, in
// pieces they are told of.
bool copyData(int in, int out, qint64 size, const CopySteps &steps)
{
    const qint64 step = steps ? kCopyStep : size;
    qint64 left = size;
    while (left > 0) {
        if (!goOn(steps, CopySide::Both))
            return false;
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(qMin(left, step)), 0);
        if (n > 0) {
            left -= n;
            continue;
        }
        if (n == 0 || (errno != ENOSYS && errno != EXDEV && errno != EINVAL && errno != EOPNOTSUPP))
            return false;
        // No kernel copy between these two files: the rest through a buffer.
        QByteArray buffer(1 << 20, Qt::Uninitialized);
        if (::lseek(in, size - left, SEEK_SET) < 0 || ::lseek(out, size - left, SEEK_SET) < 0)
            return false;
        for (;;) {
            if (!goOn(steps, CopySide::Source))
                return false;
            const ssize_t got = ::read(in, buffer.data(), size_t(buffer.size()));
            if (got < 0)
                return false;
            if (got == 0)
                return true;
            if (!goOn(steps, CopySide::Target))
                return false;
            for (ssize_t done = 0; done < got;) {
                const ssize_t put = ::write(out, buffer.constData() + done, size_t(got - done));
                if (put <= 0)
                    return false;
                done += put;
            }
        }
    }
    return true;
}

} // namespace
#endif

#ifdef Q_OS_WIN
namespace {

// Asked by the system's copy after each piece it copied: a stop cancels
// the copy, and the system removes what it wrote. The system reads and
// writes the pieces itself: which side holds it up is not known.
DWORD CALLBACK copyGoesOn(LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, DWORD, DWORD, HANDLE, HANDLE,
                          LPVOID steps)
{
    return goOn(*static_cast<const CopySteps *>(steps), CopySide::Both) ? PROGRESS_CONTINUE : PROGRESS_CANCEL;
}

// The system's own copy (on a share the server copies, and the copy keeps
// its source's time), into a temporary beside `dst` that takes the name
// only when whole and only while it is free: QFile::copy, like CopyFile
// onto the name, leaves half a file under it when the program ends or the
// share fails midway. With `steps`, told of each side and each piece.
bool copyWhole(const QString &src, const QString &dst, const CopySteps &steps)
{
    if (!QFileInfo(src).isFile() || !goOn(steps, CopySide::Target) || QFileInfo::exists(dst))
        return false;
    const QString temporary =
            dst + QStringLiteral(".%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    const std::wstring through = QDir::toNativeSeparators(temporary).toStdWString();
    if (!goOn(steps, CopySide::Both))
        return false;
    if (!CopyFileExW(QDir::toNativeSeparators(src).toStdWString().c_str(), through.c_str(),
                     steps ? copyGoesOn : nullptr, steps ? const_cast<CopySteps *>(&steps) : nullptr, nullptr,
                     COPY_FILE_FAIL_IF_EXISTS)) {
        // A temporary of that name taken by chance is another writer's.
        if (GetLastError() != ERROR_FILE_EXISTS)
            DeleteFileW(through.c_str());
        return false;
    }
    if (goOn(steps, CopySide::Target) && renameNoReplace(temporary, dst))
        return true;
    DeleteFileW(through.c_str());
    return false;
}

} // namespace
#endif

bool copyFile(const QString &src, const QString &dst, const CopySteps &steps)
{
    if (!goOn(steps, CopySide::Source))
        return false;
#ifdef Q_OS_LINUX
    const int in = ::open(QFile::encodeName(src).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat info;
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode) || !goOn(steps, CopySide::Target)
        || QFileInfo::exists(dst)) {
        ::close(in);
        return false;
    }
    const QByteArray target = QFile::encodeName(dst);
    QByteArray temporary = target + ".XXXXXX";
    const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = ::fchmod(out, info.st_mode & 07777) == 0 && copyData(in, out, info.st_size, steps);
    // The copy keeps its source's time, as a Windows copy does (a share that
    // keeps no times still holds the data: not a failed copy).
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    ok = ok && goOn(steps, CopySide::Target);
    if (ok)
        ::futimens(out, times);
    ok = ::close(out) == 0 && ok;
    ::close(in);
    ok = ok && renameNoReplace(QFile::decodeName(temporary), dst);
    if (!ok)
        ::unlink(temporary.constData());
    return ok;
#elif defined(Q_OS_WIN)
    return copyWhole(src, dst, steps);
#else
    QFile in(src);
    if (!QFileInfo(src).isFile() || !in.open(QIODevice::ReadOnly) || !goOn(steps, CopySide::Target)
        || QFileInfo::exists(dst))
        return false;
    QTemporaryFile out(dst + QStringLiteral(".XXXXXX"));
    if (!out.open())
        return false;
    bool ok = true;
    while (ok && !in.atEnd()) {
        ok = goOn(steps, CopySide::Source);
        const QByteArray piece = ok ? in.read(kCopyStep) : QByteArray();
        ok = ok && goOn(steps, CopySide::Target) && !piece.isEmpty() && out.write(piece) == piece.size();
    }
    ok = ok && in.error() == QFile::NoError && out.flush();
    // The copy keeps its source's time, as QFile::copy does here.
    if (ok)
        out.setFileTime(in.fileTime(QFileDevice::FileModificationTime), QFileDevice::FileModificationTime);
    out.close();
    // A share reports a write it could not complete at the close too.
    if (!ok || out.error() != QFileDevice::NoError)
        return false;   // the temporary file goes with `out`
    out.setAutoRemove(false);
    if (renameNoReplace(out.fileName(), dst))
        return true;
    QFile::remove(out.fileName());
    return false;
#endif
}

bool openFolder(const QString &path)
{
    if (record(QStringLiteral("openFolder ") + path)) {
        QMutexLocker lock(&s_mutex);
        return s_recordedOpenFolderResult;
    }
#ifdef Q_OS_WIN
    // The folder is one argument: order folder names hold blanks.
    return QProcess::startDetached(QStringLiteral("explorer"), {QDir::toNativeSeparators(path)});
#else
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#endif
}

bool startUpdater(const QString &program, const QStringList &arguments)
{
    if (record(QStringLiteral("startUpdater ") + program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '))))
        return true;
    return QProcess::startDetached(program, arguments);
}

void terminateSelf()
{
    if (record(QStringLiteral("terminateSelf")))
        return;
#ifdef Q_OS_WIN
    // Runs and waits: TASKKILL ends this very process image.
    QProcess::execute(QStringLiteral("TASKKILL"),
                      {QStringLiteral("/IM"), QStringLiteral("Vantor软件Kelvo-Quorvel.EXE"), QStringLiteral("/F")});
#endif
    // The updater replaces the program's files: leave now, whatever happened above.
    ::exit(0);
}

void exitNow()
{
    if (record(QStringLiteral("exitNow")))
        return;
    ::exit(0);
}

void leaveNow(int exitCode)
{
    std::fflush(nullptr);
#ifdef Q_OS_WIN
    // Ends every thread at once, one blocked in network I/O too.
    TerminateProcess(GetCurrentProcess(), UINT(exitCode));
#endif
    std::_Exit(exitCode);
}

void setRecording(bool on)
{
    QMutexLocker lock(&s_mutex);
    s_recording = on;
}

void setRecordedOpenFolderResult(bool opens)
{
    QMutexLocker lock(&s_mutex);
    s_recordedOpenFolderResult = opens;
}

QStringList recorded()
{
    QMutexLocker lock(&s_mutex);
    return s_recorded;
}

void clearRecorded()
{
    QMutexLocker lock(&s_mutex);
    s_recorded.clear();
}

} // namespace Platform
