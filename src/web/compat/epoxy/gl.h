#pragma once
// epoxy/gl.h in the web build: WebGL2 is OpenGL ES 3.0, whose entry points link directly.
#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() { return false; }
