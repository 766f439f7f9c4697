/*
 * Holds the one definition behind the log category lcOrders.
 */
#include "orderslog.h"

Q_LOGGING_CATEGORY(lcOrders, "studio.orders")
