#ifndef WRITEWATCH_H
#define WRITEWATCH_H

#include <QMutex>
#include <QSemaphore>
#include <QString>
#include <QStringList>

// Sees every file write of the program while it lives (WholeFile's watcher):
// which files were written, and which of them on the window's thread, where
// no write belongs. It may also hold the writes of one file on the thread
// that makes them until the test lets them go, so that a test can act while
// a write is under way.
//
//     WriteWatch watch;
//     ... run the window ...
//     QVERIFY2(watch.onWindowThread().isEmpty(), qPrintable(watch.onWindowThread().join('\n')));
class WriteWatch
{
public:
    WriteWatch();
    ~WriteWatch();  // lets held writes go first
    WriteWatch(const WriteWatch &) = delete;
    WriteWatch &operator=(const WriteWatch &) = delete;

    // The paths written so far, in the order the writes started.
    QStringList written() const;
    // Those written on the window's thread.
    QStringList onWindowThread() const;

    // From now on a write of a file named `fileName`, made off the window's
    // thread, waits at its start until release(); a write on the window's
    // thread is never held (the test would wait for itself).
    void hold(const QString &fileName);
    // Waits, handling the window's events, until a held write has started
    // waiting; false after `timeoutMs`.
    bool waitForHeld(int timeoutMs = 30000);
    // Lets the held writes go, and those still to come.
    void release();

private:
    void seen(const QString &path);

    mutable QMutex m_mutex;
    QStringList m_written;
    QStringList m_onWindowThread;
    QString m_held;
    QSemaphore m_heldStarted;
    QSemaphore m_letGo;
    bool m_released = false;
};

#endif // WRITEWATCH_H
