// The GL the renderer speaks: OpenGL 3.3 core through libepoxy on the
// desktop, OpenGL ES 3.0 (WebGL 2) in the browser. The renderer keeps to what
// both have (no glPolygonMode, no border clamping, no texture read-back, a
// vertex array bound for every draw), and its shaders are written once
// without a version line: kShaderPrefix goes in front of each.
#pragma once

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
// WebGL 2 reads buffers back (tests and tools use it); GLES 3.0's header does
// not declare it, emscripten's WebGL library has it.
extern "C" void glGetBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, void* data);
#else
#include <epoxy/gl.h>
#endif

namespace engine {

#if defined(__EMSCRIPTEN__)
// GLSL ES has no default precision for floats in fragment shaders nor for
// shadow samplers anywhere; highp everywhere keeps the desktop's results.
inline constexpr const char kShaderPrefix[] =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";
#else
inline constexpr const char kShaderPrefix[] = "#version 330 core\n";
#endif

}  // namespace engine
