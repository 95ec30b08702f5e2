// gl_driver_leaks.cpp: the GL driver's own allocations that it keeps for the process's life are
// no leak of ours. SDL unloads the driver before the leak check runs, which would leave its frames
// nameless, so the tests keep it loaded and the check passes over stacks through it.
#include "render_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>

extern "C" const char* __lsan_default_suppressions() { return "leak:_dri.so\n"; }

namespace cm::test {

void keep_gl_driver_loaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (std::strstr(info->dlpi_name, "_dri.so"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

}  // namespace cm::test
#else
namespace cm::test {
void keep_gl_driver_loaded() {}
}  // namespace cm::test
#endif
