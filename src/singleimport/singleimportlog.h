#ifndef SINGLEIMPORTLOG_H
#define SINGLEIMPORTLOG_H

#include <QLoggingCategory>

// The log of the single-order import and the RAW download: category
// "studio.singleimport", so that a studio can switch on one tool's log alone,
// e.g. QT_LOGGING_RULES="studio.*.debug=false;studio.singleimport.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcSingleImport)

#endif // SINGLEIMPORTLOG_H
