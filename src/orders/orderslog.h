#ifndef ORDERSLOG_H
#define ORDERSLOG_H

#include <QLoggingCategory>

// The log of the order search and the deletion of order folders: category
// "studio.orders", so that a studio can switch on one tool's log alone, e.g.
// QT_LOGGING_RULES="studio.*.debug=false;studio.orders.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcOrders)

#endif // ORDERSLOG_H
