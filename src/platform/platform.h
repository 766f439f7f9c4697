#ifndef PLATFORM_H
#define PLATFORM_H

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <functional>

// The few operating-system calls the program makes. On Windows these are the
// real calls (file attributes, free disk space, the explorer, the external
// updater, TASKKILL); elsewhere a portable equivalent. Tests can replace the
// free-space query and record the updater and self-termination instead of
// performing them.
namespace Platform {

// Sets the hidden attribute. Off Windows there is no attribute: succeeds when
// the path exists.
bool setHidden(const QString &path);

// Bytes available to the user on the volume holding `path`, or -1 when the
// query fails.
qint64 freeBytes(const QString &path);
void setFreeBytesHook(std::function<qint64(const QString &)> hook);  // empty hook restores the real query

// The processor cores this process may run on (its CPU affinity where the
// system has one), at least 1. Worker pools size themselves by it.
int usableCores();

// The calling thread gives way to the program's other threads, the
// window's first, whenever they want a processor: for background work
// that takes every core, such as decoding photos for thumbnails (Windows:
// below normal priority; elsewhere the lowest nice value of the thread).
// It still has the cores the others leave.
void lowerThreadPriority();

// What a program run to its end by runProgram() gave.
struct ProgramResult
{
    bool started = false;   // it could be started
    bool finished = false;  // it ended in the time given (else it was killed)
    int exitCode = -1;      // its exit code; -1 when it crashed or was killed
    QByteArray errors;      // what it wrote to its error output
    bool succeeded() const { return started && finished && exitCode == 0; }
};
// Runs `program` with `arguments` to its end, without input and with its
// output dropped; kills it after `timeoutMs`. On Linux the program is
// started with posix_spawn: a fork (QProcess's way there) copies the page
// tables of this large, many-threaded process and makes each of its
// threads, the window's among them, take a page fault on its next write to
// every page. With an import's workers starting jpegtran for every turned
// photo, that fault storm cost the import several times its own work per
// such photo and held the window's thread up for as long as 100 ms at a
// time. The program runs at the program's own priority: a lower one only
// made the import slower when other programs kept the cores busy, and did
// not bring the window's gaps down.
ProgramResult runProgram(const QString &program, const QStringList &arguments, int timeoutMs);

// Waits until the file's bytes are on the disk (or the share); false when
// they cannot be written.
bool syncFile(const QString &path);
// The same for a file open for writing: what the program still buffers goes
// to the system first. A share reports a write it could not complete (its
// disk full, an I/O error) here or at the close, not at the write itself.
bool syncFile(QFileDevice &file);

// Renames a file to `to` only while nothing exists there, in one step: of
// two writers racing for one name exactly one wins, and no file is ever
// replaced. False when `to` exists or the rename fails. On a file system
// with neither a no-replace rename nor hard links (some shares) the name is
// first claimed by an exclusive create: an empty file stands under it until
// the rename, and is removed again when the rename fails. A program that
// ends in between (killed, a power cut) leaves that empty file under the
// name: no file of anybody's, which removeEmptyFile() takes.
bool renameNoReplace(const QString &from, const QString &to);

// Removes the file `path` only while it is empty (what a placement cut short
// between its claim and its rename leaves, see renameNoReplace): a file with
// bytes stays, and so does one another writer places or writes there
// meanwhile. On Windows the size is read and the file removed through one
// handle that lets no other program write, move or replace it in between.
// Elsewhere nothing locks a file: it is moved to `aside` (a free temporary
// name in its folder) and looked at there; anything but the empty file
// looked at before goes back under its name. (Only where the program ends,
// or a third writer takes the name, in the instant between that move and the
// way back does another writer's file stay under `aside`; a writer that
// already holds the empty file open and writes into it after the last look
// loses what it wrote.) True when the empty file is gone; then the name is
// free for a renameNoReplace().
bool removeEmptyFile(const QString &path, const QString &aside);

// Whether a process of this computer with the id `pid` is running now (one
// that ended, or an id no process has, is not; one this program may not look
// at counts as running).
bool processRunning(qint64 pid);

// Renames a file onto `to`, replacing a file there in one step: a reader
// sees the old file or the new one, never a part of either.
bool replaceFile(const QString &from, const QString &to);

// What a copy waits on at a moment: reading its source, writing its target,
// or both at once where the system moves the data from one to the other
// itself (Windows' copy call, the kernel's copy) and the program cannot tell
// which of the two holds it up. A copy on a share that stops answering is
// named by the side it waits on.
enum class CopySide { Source, Target, Both };
// Told by a copy each time it turns to a side and before each piece of its
// data, with the side it waits on next; when it says no, the copy ends.
using CopySteps = std::function<bool(CopySide side)>;

// Copies the file `src` to `dst`, which must not exist. The data goes into a
// temporary file beside `dst` that takes its name only when complete, so no
// one ever finds half a photo under that name, and an existing `dst` is
// never replaced. False, with nothing left behind, when `src` is no file,
// `dst` exists or anything fails. The copy keeps the source's modification
// time, as a Windows copy does. Windows copies with its own copy call (on a
// share, the server copies); on Linux the kernel copies the data without
// passing it through the program, several times faster than QFile::copy.
// With `steps`, the copy tells them each side it turns to and asks them
// between pieces of the data (a few megabytes here, the system's own pieces
// on Windows): when they say no, the copy ends at once, returns false and
// leaves nothing behind, so a stop never waits for the rest of a large file
// on a slow share.
bool copyFile(const QString &src, const QString &dst, const CopySteps &steps = {});

// What a look at a folder finds: a folder it can list, nothing under the
// name (the folder, or one above it, is not there), or no answer it can
// use (a share not connected or not answering, access refused, an I/O
// error): then nothing is known of what the folder holds.
enum class FolderLook { Listable, Missing, Unreadable };
FolderLook lookAtFolder(const QString &path);

// One listing of a folder, whole or not at all: every entry but "." and
// "..", in the order the system gives them, where the folder
// could be listed to its end (Listable); none where it is not there
// (Missing), or where the listing failed at its start or partway (a share
// that stops answering, a connection reset: Unreadable, with the system's
// error). Windows lists with FindFirstFileW and FindNextFileW, which end a
// whole listing with ERROR_NO_MORE_FILES only; elsewhere readdir() ends
// one without an error. A listing cut short is never taken for a folder
// that holds less.
struct FolderEntry
{
    QString name;
    // What the listing says the entry is, without a look at it of its own
    // (a round trip each on a share): Unknown where it does not say (a
    // link, a file system without types), then the entry must be asked.
    enum class Type { File, Folder, Other, Unknown };
    Type type = Type::Unknown;
    bool hidden = false;  // Windows' hidden attribute; elsewhere a name that starts with a dot
};
struct FolderListing
{
    FolderLook look = FolderLook::Unreadable;
    QList<FolderEntry> entries;
    int error = 0;  // errno, or Windows' GetLastError(), of a listing that failed
    bool isWhole() const { return look == FolderLook::Listable; }
    QStringList names() const;
};
FolderListing listFolder(const QString &path);

// What names a file (or folder) on its volume while it lives, whatever is
// written into it or whatever it is renamed to there: the volume (its
// device on Linux, its serial number on Windows) and the file's number on
// it (inode; Windows' file index). A file written over in place keeps it;
// a new file under the name has another (a number may be given again once
// its file has gone). Not known where the file cannot be looked at, or its
// file system numbers no files.
struct FileId
{
    quint64 volume = 0;
    quint64 file = 0;
    bool known = false;
    bool isValid() const { return known; }
    // "<volume>:<file>" in hexadecimal, empty when not known; and back.
    QString text() const;
    static FileId fromText(const QString &text);
    bool operator==(const FileId &other) const
    {
        return known == other.known && volume == other.volume && file == other.file;
    }
    bool operator!=(const FileId &other) const { return !(*this == other); }
};
FileId fileId(const QString &path);
// The same for a file open here, through its handle (no further look at
// its path).
FileId fileId(const QFileDevice &file);

// Opens a folder in the file manager (explorer with a backslash path on
// Windows). False when nothing opened it: elsewhere no file manager is set up
// for folders (the desktop's URL opener failed), on Windows explorer could not
// be started.
bool openFolder(const QString &path);

// Starts the external updater detached, with the given arguments.
bool startUpdater(const QString &program, const QStringList &arguments);

// Ends the program at once (TASKKILL of the program's own image on Windows).
void terminateSelf();

// Ends this process at once with exit code 0, leaving other copies running
// (recorded as "exitNow").
void exitNow();

// Ends this process at once with `exitCode`, waiting for nothing: no thread
// is joined and no destructor runs, so a worker stuck in a call on a share
// that stopped answering cannot hold the process. What the program wrote to
// its standard outputs is flushed first. Not recorded.
[[noreturn]] void leaveNow(int exitCode);

// Recording mode for tests: openFolder, startUpdater and terminateSelf only
// append a line to recorded() ("openFolder <path>", "startUpdater <program>
// <args...>", "terminateSelf").
void setRecording(bool on);
// In recording mode, what openFolder answers (true until set): false stands
// for a computer without a file manager.
void setRecordedOpenFolderResult(bool opens);
QStringList recorded();
void clearRecorded();

} // namespace Platform

#endif // PLATFORM_H
