// gl_driver_leaks.cpp: what the GL driver and, under X, the desktop bus keep for the process's
// life is no leak of ours. render::keep_gl_driver_loaded() keeps the driver loaded so the check
// can name it; these tests pass over such stacks even without the project's suppression file.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:_dri.so\nleak:libdbus-1.so\n"; }
#endif
