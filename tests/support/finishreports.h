#ifndef FINISHREPORTS_H
#define FINISHREPORTS_H

#include "backendfixture.h"

#include <QString>

// What the stand-in back end was told of one order by the batch import's
// finish reports ("importype" 1): the photos it adds up for the server and
// the backup, and how many reports came.
struct FinishReports
{
    int server = 0;
    int backup = 0;
    int reports = 0;
};

FinishReports finishReportsOf(BackendFixture &backend, const QString &orderPhotoId);

#endif // FINISHREPORTS_H
