#pragma once
// idb_storage.h: the page's copy of its file system's /save folder to IndexedDB (emscripten's
// IDBFS), started and followed from C++.
#include <string>

#include "web/storage_sync.h"

namespace cm::web {

class IdbStorage : public StorageSync::Backend {
public:
    void start() override;
    StorageSync::State poll(std::string& error) override;
};

}  // namespace cm::web
