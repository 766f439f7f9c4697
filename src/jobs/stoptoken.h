#ifndef STOPTOKEN_H
#define STOPTOKEN_H

#include <atomic>
#include <memory>

// The stop of one start of a job, shared by every piece of its work: a
// worker that goes file after file asks it between two files, a queued task
// asks it before it begins. Each start of a job has a token of its own, so a
// later start never lifts the stop of an earlier one's work, and one job's
// stop never reaches another's. Copies share the one flag; thread-safe.
class StopToken
{
public:
    StopToken() : m_flag(std::make_shared<std::atomic_bool>(false)) {}

    bool isStopped() const { return m_flag->load(); }
    // The job's stop; also a worker's that cannot go on for all of the start
    // (the server's disk is full).
    void stop() const { m_flag->store(true); }

private:
    std::shared_ptr<std::atomic_bool> m_flag;
};

#endif // STOPTOKEN_H
