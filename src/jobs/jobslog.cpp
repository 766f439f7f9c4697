/*
 * Defines the one lcJobs category that all users of the header share.
 */
#include "jobslog.h"

Q_LOGGING_CATEGORY(lcJobs, "studio.jobs")
