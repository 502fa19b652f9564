// Scene-file codecs for the physics field types. Included where the physics
// components are registered.
//
// RigidbodyConstraints: an integer bit mask, a flag name ("FreezeRotation") or a
// list of flag names (["FreezeRotationX", "FreezeRotationZ"]).
#pragma once

#include "platform/physics/Rigidbody.h"
#include "platform/scene/FieldCodec.h"

namespace engine {

template <>
struct FieldCodec<RigidbodyConstraints, void> {
    static constexpr const char* kName = "RigidbodyConstraints";
    static void read(const FieldValue& j, RigidbodyConstraints& out, LoadContext& ctx);
    static FieldData write(RigidbodyConstraints c) { return static_cast<int>(c); }
};

}  // namespace engine
