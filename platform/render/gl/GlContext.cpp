// The desktop context: OpenGL 3.3 core through libepoxy, GLSL 3.30.
#include "platform/core/Log.h"
#include "platform/render/gl/GlApi.h"

namespace engine::gl {

bool checkContext() {
    if (epoxy_gl_version() < 33) {
        log::error("render: OpenGL ", epoxy_gl_version() / 10, ".", epoxy_gl_version() % 10,
                   " found, 3.3 needed");
        return false;
    }
    return true;
}

Glsl shaderDialect() {
    return Glsl::Core330;
}

std::string describeContext() {
    return std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + ", OpenGL " +
           reinterpret_cast<const char*>(glGetString(GL_VERSION));
}

}  // namespace engine::gl
