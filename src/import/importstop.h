#ifndef IMPORTSTOP_H
#define IMPORTSTOP_H

#include <QSharedPointer>

#include <atomic>

// The stop request of one import run, shared by the run and the workers that
// store its files. Only the run that owns it lifts it, so one window starting
// a new order can never lift another window's stop (a full disk). Every
// request and release is also written into the process-wide g_importStopFlag
// ("no", "go") for whoever reads it.
//
// A stop made for a thread that runs on its own, outside a run, also obeys a
// "no" written into the process-wide value after the thread was built.
class ImportStop
{
public:
    static QSharedPointer<ImportStop> forRun();
    static QSharedPointer<ImportStop> followingProcessFlag();

    void request();
    void release();
    bool isRequested() const;

private:
    explicit ImportStop(bool followsProcessFlag);

    std::atomic<bool> m_requested{false};
    const bool m_followsProcessFlag;
    const quint64 m_writesAtStart;
};

#endif // IMPORTSTOP_H
