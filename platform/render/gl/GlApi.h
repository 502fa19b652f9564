// The GL entry points of the backend, and what it needs to know about the context
// the window made current. Private to the render module: only gl/*.cpp include it.
//
// Natively the functions come from libepoxy and the context is OpenGL 3.3 core
// (GlContext.cpp); a browser build compiles against emscripten's OpenGL ES 3.0
// header and links its own GlContext implementation (WebGL2, GLSL ES 3.00).
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include "platform/render/gl/GlShaders.h"

#include <string>

namespace engine::gl {

// True when the current context runs the backend; otherwise logs "render: ..." and the reason.
bool checkContext();
// The shading language the context compiles.
Glsl shaderDialect();
// "renderer name, OpenGL version" for the start-up log line.
std::string describeContext();

}  // namespace engine::gl
