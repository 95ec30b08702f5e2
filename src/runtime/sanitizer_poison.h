#pragma once
// sanitizer_poison.h: marks pooled storage usable or freed for AddressSanitizer.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace cm {

// Freed storage is poisoned, so a stale pointer into it still trips the sanitizer.
inline void set_usable(void* p, size_t n, bool usable) {
#if defined(__SANITIZE_ADDRESS__)
    if (usable)
        ASAN_UNPOISON_MEMORY_REGION(p, n);
    else
        ASAN_POISON_MEMORY_REGION(p, n);
#else
    (void)p, (void)n, (void)usable;
#endif
}

}  // namespace cm
