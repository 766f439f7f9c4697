/*
 * Defines the lcN8 logging category under the name studio.n8.
 */
#include "n8log.h"

Q_LOGGING_CATEGORY(lcN8, "studio.n8")
