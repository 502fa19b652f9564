/*
 * Walks an object path part by part, starting from the object being filled or from above the
 * roots, and gives null once a step finds nothing.
 */
#include "platform/scene/LoadContext.h"

#include "platform/core/World.h"

namespace engine {

namespace {
// Roots of the tree being built come before the world's; a world root already asked to be
// destroyed is passed over.
GameObject* rootNamed(const LoadContext& ctx, std::string_view name) {
    for (GameObject* r : ctx.roots)
        if (r->name() == name) return r;
    if (ctx.world)
        for (const auto& r : ctx.world->roots())
            if (r->name() == name && !r->destroyRequested()) return r.get();
    return nullptr;
}
}  // namespace

GameObject* LoadContext::resolve(std::string_view path) const {
    if (path.empty()) return nullptr;
    // 'atScene' means "above the roots": the next name is looked up among the scene's roots.
    bool atScene = path.front() == '/';
    GameObject* cur = atScene ? nullptr : self;
    if (!atScene && !cur) return nullptr;
    size_t start = atScene ? 1 : 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // Empty parts are skipped, so "/A//B" and "/A/B/" both reach "/A/B".
        if (part.empty() || part == ".") {
        } else if (part == "..") {
            if (atScene) return nullptr;
            cur = cur->parent();
            // Climbing past a root is allowed once: from root A, "../B" looks for B among the
            // roots.
            if (!cur) atScene = true;
        } else if (atScene) {
            cur = rootNamed(*this, part);
            atScene = false;
        } else {
            cur = cur->findChild(part);
        }
        if (!atScene && !cur) return nullptr;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return atScene ? nullptr : cur;
}

}  // namespace engine
