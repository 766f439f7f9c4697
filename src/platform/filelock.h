#ifndef FILELOCK_H
#define FILELOCK_H

#include <QString>

#include <memory>

// An exclusive lock on a file of the local disk, held by the operating
// system for the open file: it goes when the holder lets go of it or closes
// the file, and when its process ends in any way (killed, a power cut), so a
// lock never outlives its holder. Nothing is read back from the file: a
// process id written there would be taken for alive once another process
// has it again (Windows reuses ids quickly). Two holders in one process
// exclude each other as two processes do (flock() on Linux, LockFileEx() on
// Windows; never fcntl()'s record locks, which a process shares with itself).
//
// The file is made where it is missing and stays when the lock goes; a
// holder may remove it while it holds the lock (remove()), and a holder
// that finds the file it locked removed meanwhile tries again on the new one.
class FileLock
{
public:
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // The lock on `path`, taken now without waiting; null when another
    // holder has it (`busy` set) or the file cannot be made or opened.
    static std::unique_ptr<FileLock> tryLock(const QString &path, bool *busy = nullptr);

    QString path() const { return m_path; }
    // Removes the file while the lock is held; the lock goes with it.
    // False when the file stays.
    bool remove();

private:
    struct Handle;
    FileLock(QString path, std::unique_ptr<Handle> handle);

    const QString m_path;
    std::unique_ptr<Handle> m_handle;
};

#endif // FILELOCK_H
