#ifndef IMPORTLOG_H
#define IMPORTLOG_H

#include <QLoggingCategory>

// The log of the batch import: category "studio.import", so that a studio can
// switch on one tool's log alone, e.g.
// QT_LOGGING_RULES="studio.*.debug=false;studio.import.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcImport)

#endif // IMPORTLOG_H
