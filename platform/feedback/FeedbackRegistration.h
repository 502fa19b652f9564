// The FeedbackPlayer field codec and the feedback component types
// (FeedbackSequence) for the registry.
#pragma once

#include "platform/feedback/FeedbackPlayer.h"
#include "platform/scene/FieldCodec.h"

namespace engine {

class ComponentRegistry;
void registerFeedbackComponents(ComponentRegistry& r);

// "field": [ steps ] or { "steps": [ steps ] }; see FeedbackPlayer.h for the step keys.
template <>
struct FieldCodec<FeedbackPlayer> {
    static constexpr const char* kName = "FeedbackPlayer";
    static void read(const FieldValue& j, FeedbackPlayer& out, LoadContext& ctx);
    static FieldData write(const FeedbackPlayer& v);
};

}  // namespace engine
