#ifndef SORTINGJOBRECEIVER_H
#define SORTINGJOBRECEIVER_H

#include "sortingstep.h"

// What the pool jobs of a sorting run (SeparateThread, ThumbnailThread) report
// to the one that started them: the run of a sorting window (design,
// after-sample or N8 export, which differ by their variant only), or a test's
// stand-in. Each job reports once, with its result, through the receiver's
// relay (RelayTo), so the call runs on the receiver's thread.
class SortingJobReceiver
{
public:
    virtual ~SortingJobReceiver() = default;

    virtual void stepAnswered(SortingStepResult result) = 0;
};

#endif // SORTINGJOBRECEIVER_H
