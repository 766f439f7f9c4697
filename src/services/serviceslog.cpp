/*
 * Defines the category the header declares; logging is filtered by its name.
 */
#include "serviceslog.h"

Q_LOGGING_CATEGORY(lcServices, "studio.services")
