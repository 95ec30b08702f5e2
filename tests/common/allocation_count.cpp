// allocation_count.cpp: the one counting operator new of a test binary, with its counters.
#include "common/allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Counts only while a test has switched counting on.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void note_allocation() {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// ASan owns operator new and every form of it must pair with its own delete, so count through
// the sanitizer allocator's hooks instead, which see each heap allocation.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));
namespace {
[[maybe_unused]] const int hooks_installed = __sanitizer_install_malloc_and_free_hooks(
    [](const volatile void*, std::size_t) { note_allocation(); }, [](const volatile void*) {});
}  // namespace
#else
// The library's array and nothrow forms forward to these. All out of line, so that g++ does not
// pair an inlined malloc() or free() with the other side of a caller and warn of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    note_allocation();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace cm::test {

AllocationCount::AllocationCount() {
    allocations = 0;
    counting = true;
}

AllocationCount::~AllocationCount() { counting = false; }

long AllocationCount::value() const { return allocations.load(); }

}  // namespace cm::test
