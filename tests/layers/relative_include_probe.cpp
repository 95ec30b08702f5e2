// Reaches a runtime header by a path relative to this file, past every include root.
#include "../../src/runtime/id_table.h"
