#pragma once
// OpenGL for the renderer: 3.3 core through libepoxy on the desktop, WebGL 2 (OpenGL ES 3.0) in a
// browser. The shaders are written for both; only their version line differs.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>

namespace bramble {

// A shader's source for the current context: the desktop's as written, WebGL 2's with the version
// line swapped for GLSL ES 3.00 (precision statements are already in the files).
inline std::string glslForContext(std::string source) {
#ifdef __EMSCRIPTEN__
    if (source.rfind("#version", 0) == 0) source.replace(0, source.find('\n'), "#version 300 es");
#endif
    return source;
}

} // namespace bramble
