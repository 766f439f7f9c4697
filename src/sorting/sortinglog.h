#ifndef SORTINGLOG_H
#define SORTINGLOG_H

#include <QLoggingCategory>

// The log of the design, after-sample and N8 export sorting: category
// "studio.sorting", so that a studio can switch on one tool's log alone, e.g.
// QT_LOGGING_RULES="studio.*.debug=false;studio.sorting.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcSorting)

#endif // SORTINGLOG_H
