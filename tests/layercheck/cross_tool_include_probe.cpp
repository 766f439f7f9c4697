// Compiled as if it were a source of the sorting tool: the import tool's
// header is not on that folder's include path, so this must not compile.
#include "importorderthread.h"
