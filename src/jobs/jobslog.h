#ifndef JOBSLOG_H
#define JOBSLOG_H

#include <QLoggingCategory>

// The log of the program's jobs: runs that start, go on without their
// window, wait on a share and end: category "studio.jobs".
Q_DECLARE_LOGGING_CATEGORY(lcJobs)

#endif // JOBSLOG_H
