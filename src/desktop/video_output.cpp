// video_output.cpp: the video module, opened once and kept for the process.
#include "desktop/video_output.h"

#include <dlfcn.h>

namespace cm {

std::unique_ptr<VideoOutput> load_video_output(std::string& error) {
    static void* module = dlopen(CM_VIDEO_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!module) return error = std::string("cannot load the video module: ") + dlerror(), nullptr;
    auto make = reinterpret_cast<VideoOutput* (*)()>(dlsym(module, "cm_new_video_output"));
    if (!make) return error = std::string("the video module is not ours: ") + CM_VIDEO_MODULE, nullptr;
    return std::unique_ptr<VideoOutput>(make());
}

}  // namespace cm
