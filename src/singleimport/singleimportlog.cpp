#include "singleimportlog.h"

Q_LOGGING_CATEGORY(lcSingleImport, "studio.singleimport")
