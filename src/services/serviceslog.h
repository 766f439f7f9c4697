#ifndef SERVICESLOG_H
#define SERVICESLOG_H

#include <QLoggingCategory>

// The log of file, image and path services: copies, rotation, thumbnails, the
// photo store: category "studio.services", so that a studio can switch on one
// tool's log alone, e.g.
// QT_LOGGING_RULES="studio.*.debug=false;studio.services.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcServices)

#endif // SERVICESLOG_H
