/*
 * Turns a JSON value into the constraint bit mask of a rigid body. Whatever form the value takes,
 * its bits are gathered in a local integer and stored only once the whole value has proved valid.
 * A bad value reports an error to the load context and leaves the caller's previous constraints in
 * place.
 */
#include "platform/physics/PhysicsCodecs.h"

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

// ORs the named flag into bits, so a list accumulates and a repeated name changes nothing. When it
// returns false, bits is unchanged and the error is already reported.
bool flagByName(const Json& j, int& bits, LoadContext& ctx) {
    if (!j.is_string()) {
        ctx.error(std::string("expected a constraint name, got ") + jsonKind(j));
        return false;
    }
    const std::string s = j.get<std::string>();
    for (const auto& f : kFlags)
        if (f.name == s) {
            bits |= static_cast<int>(f.value);
            return true;
        }
    ctx.error("unknown rigid body constraint \"" + s + "\"");
    return false;
}
}  // namespace

void FieldCodec<RigidbodyConstraints, void>::read(const Json& j, RigidbodyConstraints& out,
                                                  LoadContext& ctx) {
    int bits = 0;
    if (j.is_number_integer()) {
        bits = j.get<int>();
        // 126 is binary 1111110, so 6 passes and 1 is rejected; a negative number fails too,
        // through its sign bit.
        if (bits & ~static_cast<int>(RigidbodyConstraints::FreezeAll)) {
            ctx.error("rigid body constraints " + std::to_string(bits) + " has bits outside FreezeAll (126)");
            return;
        }
    } else if (j.is_string()) {
        if (!flagByName(j, bits, ctx)) return;
    } else if (j.is_array()) {
        // An empty list gives a mask of 0.
        for (const auto& e : j)
            if (!flagByName(e, bits, ctx)) return;
    } else {
        ctx.error(std::string("expected rigid body constraints (names or an integer), got ") + jsonKind(j));
        return;
    }
    out = static_cast<RigidbodyConstraints>(bits);
}

}  // namespace engine
