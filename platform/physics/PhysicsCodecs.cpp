#include "platform/physics/PhysicsCodecs.h"

#include <limits>
#include <string_view>

namespace engine {

namespace {
struct FlagName {
    std::string_view name;
    RigidbodyConstraints value;
};
constexpr FlagName kFlags[] = {
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
};

bool flagByName(const FieldValue& j, int& bits, LoadContext& ctx) {
    if (!j.isString()) {
        ctx.error(std::string("expected a constraint name, got ") + j.kindText());
        return false;
    }
    const std::string s = j.asString();
    for (const auto& f : kFlags)
        if (f.name == s) {
            bits |= static_cast<int>(f.value);
            return true;
        }
    ctx.error("unknown rigid body constraint \"" + s + "\"");
    return false;
}
}  // namespace

void FieldCodec<RigidbodyConstraints, void>::read(const FieldValue& j, RigidbodyConstraints& out,
                                                  LoadContext& ctx) {
    int bits = 0;
    if (j.isInteger()) {
        // Outside int range counts as every bit set, so the check below refuses it.
        const auto v = j.integerIn(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        bits = v ? static_cast<int>(*v) : -1;
        if (bits & ~static_cast<int>(RigidbodyConstraints::FreezeAll)) {
            ctx.error("rigid body constraints " + std::to_string(bits) + " has bits outside FreezeAll (126)");
            return;
        }
    } else if (j.isString()) {
        if (!flagByName(j, bits, ctx)) return;
    } else if (j.isList()) {
        for (size_t i = 0; i < j.size(); ++i)
            if (!flagByName(j[i], bits, ctx)) return;
    } else {
        ctx.error(std::string("expected rigid body constraints (names or an integer), got ") + j.kindText());
        return;
    }
    out = static_cast<RigidbodyConstraints>(bits);
}

}  // namespace engine
