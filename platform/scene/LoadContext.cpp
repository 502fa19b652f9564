#include "platform/scene/LoadContext.h"

#include "platform/core/World.h"

namespace engine {

GameObject* LoadContext::resolve(std::string_view path) const {
    if (path.empty()) return nullptr;
    if (path.front() == '/') {
        std::string_view rest = path.substr(1);
        size_t slash = rest.find('/');
        std::string_view first = rest.substr(0, slash);
        for (GameObject* r : roots)
            if (r->name() == first) return slash == std::string_view::npos ? r : r->findChild(rest.substr(slash + 1));
        return world ? world->find(path) : nullptr;
    }
    return self ? self->findChild(path) : nullptr;
}

}  // namespace engine
