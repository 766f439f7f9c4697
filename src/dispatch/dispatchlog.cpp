/*
 * Defines the logging category behind lcDispatch, once for its users.
 */
#include "dispatchlog.h"

Q_LOGGING_CATEGORY(lcDispatch, "studio.dispatch")
