// idb_storage.cpp: FS.syncfs to IndexedDB, its outcome left on the module for the next poll.
#include "web/idb_storage.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>

namespace cm::web {

void IdbStorage::start() {
    // clang-format off
    EM_ASM({
        Module.cmSync = 1;
        FS.syncfs(
            false, function(e) {
                Module.cmSync = e ? 3 : 2;
                Module.cmSyncError = e ? String(e.name || e) : "";
            });
    });
    // clang-format on
}

StorageSync::State IdbStorage::poll(std::string& error) {
    const int state = EM_ASM_INT({ return Module.cmSync | 0; });
    if (state == 2) return StorageSync::State::Landed;
    if (state != 3) return StorageSync::State::Running;
    const auto at = static_cast<std::intptr_t>(EM_ASM_INT({ return allocateUTF8(Module.cmSyncError || "IndexedDB"); }));
    char* text = reinterpret_cast<char*>(at);
    error = text ? text : "IndexedDB";
    std::free(text);
    return StorageSync::State::Failed;
}

}  // namespace cm::web
