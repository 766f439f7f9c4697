#ifndef N8LOG_H
#define N8LOG_H

#include <QLoggingCategory>

// The log of the N8 shares: store check, staff and product sync, the export
// copy: category "studio.n8", so that a studio can switch on one tool's log
// alone, e.g. QT_LOGGING_RULES="studio.*.debug=false;studio.n8.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcN8)

#endif // N8LOG_H
