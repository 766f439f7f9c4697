#ifndef APPLOG_H
#define APPLOG_H

#include <QLoggingCategory>

// The log of back-end requests and replies, of the windows' relays and of
// the deletion's code and the sorting report dialogs: category "studio.app"
// (the name studios' log rules know), so that a studio can switch on one
// tool's log alone, e.g.
// QT_LOGGING_RULES="studio.*.debug=false;studio.app.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcApp)

#endif // APPLOG_H
