#ifndef IMPORTSTOP_H
#define IMPORTSTOP_H

#include <QSharedPointer>

#include <atomic>

// The stop request of one import run, shared by the run and the workers that
// store its files. Each run has a stop of its own, made as it starts, so one
// window starting a new run can never lift another window's stop (a full
// disk).
class ImportStop
{
public:
    static QSharedPointer<ImportStop> forRun();

    void request();
    bool isRequested() const;

private:
    ImportStop() = default;

    std::atomic<bool> m_requested{false};
};

#endif // IMPORTSTOP_H
