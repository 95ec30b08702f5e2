// Reads a third-party library's header, found in the system's own include folder.
#include <sqlite3.h>
