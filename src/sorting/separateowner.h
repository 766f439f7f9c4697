#ifndef SEPARATEOWNER_H
#define SEPARATEOWNER_H

#include <atomic>

// What the sorting and thumbnail jobs need of the object they report to,
// besides its slots: whether its window is still open. Set false when the
// window closes; jobs then do no further work and send no report. Atomic, as
// the jobs read it from pool threads.
class SeparateOwner
{
public:
    virtual ~SeparateOwner() = default;
    std::atomic_bool isWindowShow{true};
};

#endif // SEPARATEOWNER_H
