#ifndef HELDBYAJOB_H
#define HELDBYAJOB_H

#include <QSemaphore>

#include <atomic>
#include <memory>

// Held by a job; when the job lets go of it, it says so and waits until the
// test has looked whether the job's answer came already; then it is gone.
struct HeldByAJob
{
    HeldByAJob(std::atomic<bool> *letGo, QSemaphore *goOn, std::atomic<bool> *gone)
        : letGo(letGo), goOn(goOn), gone(gone)
    {
    }
    HeldByAJob(const HeldByAJob &) = delete;
    std::atomic<bool> *letGo;
    QSemaphore *goOn;
    std::atomic<bool> *gone;
    ~HeldByAJob()
    {
        *letGo = true;
        goOn->acquire();
        *gone = true;
    }
};

// What a test watches of the HeldByAJob it hands a job.
struct HeldByAJobWatch
{
    std::atomic<bool> letGo{false};
    std::atomic<bool> gone{false};
    QSemaphore goOn;
    std::shared_ptr<HeldByAJob> held() { return std::make_shared<HeldByAJob>(&letGo, &goOn, &gone); }
};

#endif // HELDBYAJOB_H
