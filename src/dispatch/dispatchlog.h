#ifndef DISPATCHLOG_H
#define DISPATCHLOG_H

#include <QLoggingCategory>

// The log of put-up and send-out, labels: category "studio.dispatch", so that
// a studio can switch on one tool's log alone, e.g.
// QT_LOGGING_RULES="studio.*.debug=false;studio.dispatch.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcDispatch)

#endif // DISPATCHLOG_H
