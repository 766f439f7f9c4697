/*
 * Defines the one logging category that the import code writes to.
 */
#include "importlog.h"

Q_LOGGING_CATEGORY(lcImport, "studio.import")
