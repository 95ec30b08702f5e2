// One committed saved-state write on a file store.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/log.h"
#include "engine/saved_state.h"
#include "runtime/host.h"

namespace cm {
namespace {

void BM_SavedStateWrite(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "cm_bench_save_XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("cannot make a temp folder");
        return;
    }
    Log log;
    int errors = 0;
    log.add_sink([&](LogLevel level, std::string_view) { errors += level == LogLevel::Error; });
    {
        auto store = HostStore::open(dir + "/save.db", log);
        int i = 0;
        // Alternating keys so every write is an update of a row, as a game's autosave does.
        for (auto _ : state) {
            store->set_float((i & 1) ? "TotalCash" : "BestTime", static_cast<float>(i));
            ++i;
        }
        if (store->get_float("BestTime", -1) < 0) state.SkipWithError("writes did not land");
    }
    if (errors) state.SkipWithError("the store logged errors");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SavedStateWrite);

}  // namespace
}  // namespace cm
