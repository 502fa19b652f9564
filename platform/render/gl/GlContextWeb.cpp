// The browser's context: WebGL2, which is OpenGL ES 3.0 with GLSL ES 3.00.
#include "platform/core/Log.h"
#include "platform/render/gl/GlApi.h"

namespace engine::gl {

bool checkContext() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        log::error("render: no WebGL2 context is current");
        return false;
    }
    return true;
}

Glsl shaderDialect() {
    return Glsl::Es300;
}

std::string describeContext() {
    return std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + ", " +
           reinterpret_cast<const char*>(glGetString(GL_VERSION));
}

}  // namespace engine::gl
