#include "sortinglog.h"

Q_LOGGING_CATEGORY(lcSorting, "studio.sorting")
