/*
 * Converts feedback sequences between JSON and FeedbackPlayer, and registers the FeedbackSequence
 * component. The codec's read() empties the player, sets its owner and passes each list entry to
 * readStep(), which fills a step and checks it. Problems are reported to the LoadContext, whose
 * where text is pointed at the current entry. write() gives just a summary of each step.
 */
#include "platform/feedback/FeedbackRegistration.h"

#include "platform/audio/SoundBank.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/feedback/Haptics.h"
#include "platform/scene/Registry.h"

#include <set>

namespace engine {

namespace {

using Kind = FeedbackStep::Kind;

struct KindName {
    Kind kind;
    const char* name;
};
// Used for reading and writing: a kind without a row is refused by readStep() and written as
// "log".
constexpr KindName kKinds[] = {
    {Kind::Scale, "scale"},       {Kind::Move, "move"},
    {Kind::Activate, "activate"}, {Kind::Deactivate, "deactivate"},
    {Kind::Enable, "enable"},     {Kind::Disable, "disable"},
    {Kind::Emit, "emit"},         {Kind::Shake, "shake"},
    {Kind::Flash, "flash"},       {Kind::Haptic, "haptic"},
    {Kind::Log, "log"},           {Kind::Sound, "sound"},
};

const char* kindName(Kind k) {
    for (const auto& n : kKinds)
        if (n.kind == k) return n.name;
    return "log";
}

// Stops early only when the kind is absent or unknown; later problems are reported one after
// another, so one load can show several. Keys that are absent leave the defaults of FeedbackStep
// in place.
void readStep(const Json& j, FeedbackStep& st, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("kind") || !j["kind"].is_string()) {
        ctx.error("expected a feedback step { \"at\": s, \"kind\": name, ... }");
        return;
    }
    const std::string kind = j["kind"].get<std::string>();
    bool known = false;
    for (const auto& n : kKinds)
        if (kind == n.name || (kind == "scalePunch" && n.kind == Kind::Scale)) {
            st.kind = n.kind;
            known = true;
        }
    if (!known) {
        ctx.error("unknown feedback step kind \"" + kind + "\"");
        return;
    }
    // One list for all kinds: a misspelt key is an error, but a known key that the kind doesn't
    // use, such as "volume" on a shake, passes unnoticed.
    static const std::set<std::string> keys = {
        "at",        "duration",  "kind",  "target", "component", "amount", "to",    "relative", "ease",
        "amplitude", "frequency", "color", "count",  "text",      "preset", "sound", "volume",   "pitch"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!keys.count(it.key())) ctx.error("unknown feedback step key \"" + it.key() + "\"");
    if (j.contains("at")) FieldCodec<float>::read(j["at"], st.at, ctx);
    if (j.contains("duration")) FieldCodec<float>::read(j["duration"], st.duration, ctx);
    if (st.at < 0.0f || st.duration < 0.0f) ctx.error("feedback step times must not be negative");
    if (j.contains("target")) FieldCodec<Ref<GameObject>>::read(j["target"], st.target, ctx);
    if (j.contains("component")) FieldCodec<std::string>::read(j["component"], st.component, ctx);
    if (j.contains("relative")) FieldCodec<bool>::read(j["relative"], st.relative, ctx);
    if (j.contains("amplitude")) FieldCodec<float>::read(j["amplitude"], st.amplitude, ctx);
    if (j.contains("frequency")) FieldCodec<float>::read(j["frequency"], st.frequency, ctx);
    if (j.contains("color")) FieldCodec<Color>::read(j["color"], st.color, ctx);
    if (j.contains("count")) FieldCodec<int>::read(j["count"], st.count, ctx);
    // "text", "preset" and "sound" share st.text, so if several are given the last one read wins:
    // sound over preset over text.
    if (j.contains("text")) FieldCodec<std::string>::read(j["text"], st.text, ctx);
    if (j.contains("preset")) FieldCodec<std::string>::read(j["preset"], st.text, ctx);
    if (j.contains("sound")) FieldCodec<std::string>::read(j["sound"], st.text, ctx);
    if (j.contains("volume")) FieldCodec<float>::read(j["volume"], st.volume, ctx);
    if (j.contains("pitch")) FieldCodec<float>::read(j["pitch"], st.pitch, ctx);
    if (j.contains("ease")) {
        std::string e;
        FieldCodec<std::string>::read(j["ease"], e, ctx);
        // Skipped after an error, so an ease that failed to read as a string isn't reported a
        // second time as unknown.
        if (ctx.ok() && !easeFromName(e, st.ease)) ctx.error("unknown ease \"" + e + "\"");
    }
    // "amount" and "to" fill the same field, and "amount" wins if both are present. A single
    // number goes to all three axes: 0.2 becomes (0.2, 0.2, 0.2).
    const Json* amount = j.contains("amount") ? &j["amount"] : (j.contains("to") ? &j["to"] : nullptr);
    if (amount) {
        if (amount->is_number()) {
            float a = amount->get<float>();
            st.amount = {a, a, a};
        } else {
            FieldCodec<Vector3>::read(*amount, st.amount, ctx);
        }
    }
    if (st.kind == Kind::Move && !amount) ctx.error("a move step needs \"to\"");
    // A punch without an amount peaks at 1.2 times the start scale on each axis.
    if (st.kind == Kind::Scale && !amount) st.amount = {0.2f, 0.2f, 0.2f};
    if ((st.kind == Kind::Enable || st.kind == Kind::Disable) && st.component.empty())
        ctx.error("an " + kind + " step needs \"component\"");
    if (st.kind == Kind::Haptic) {
        // p is only needed for the check: the step keeps the name, which is passed to Haptics when
        // it fires.
        HapticPreset p;
        if (!Haptics::presetFromName(st.text, p)) ctx.error("unknown haptic preset \"" + st.text + "\"");
    }
    if (st.kind == Kind::Sound && ctx.ok() && !SoundBank::instance().find(st.text))
        ctx.error("unknown sound \"" + st.text + "\" (no content/sounds/" + st.text + ".json)");
    // Has to follow the reading of "count" and "component", since both go into the bound call.
    // Changing st.count later has no effect on a step that already has its call.
    if (st.kind == Kind::Emit) {
        // Bind the call now so a wrong type or method is a load error, not a silent no-op.
        const std::string type = st.component.empty() ? std::string("ParticleSystem") : st.component;
        const ComponentType* ct = ComponentRegistry::instance().find(type);
        const MethodInfo* m = ct ? ct->method("Emit") : nullptr;
        if (!m)
            ctx.error("emit step: " + type + " has no registered method \"Emit\"");
        else
            st.call = m->bind(Json(st.count), ctx);
    }
}

}  // namespace

void FieldCodec<FeedbackPlayer>::read(const Json& j, FeedbackPlayer& out, LoadContext& ctx) {
    // The reset must come before setOwner(), because assignment copies the owner too. It also
    // stops a sequence that out was still playing.
    out = FeedbackPlayer();
    out.setOwner(ctx.self);
    const Json* list = &j;
    // Takes a bare list or an object with "steps"; null leaves an empty sequence, which is valid.
    if (j.is_object() && j.contains("steps")) list = &j["steps"];
    if (list->is_null()) return;
    if (!list->is_array()) {
        ctx.error(std::string("expected a list of feedback steps, got ") + jsonKind(j));
        return;
    }
    // Kept so that each entry gets its own position, such as "[2]" after the base for the third
    // step, and errors after the loop name the whole field again.
    const std::string base = ctx.where;
    for (size_t i = 0; i < list->size(); ++i) {
        ctx.where = base + "[" + std::to_string(i) + "]";
        FeedbackStep st;
        readStep((*list)[i], st, ctx);
        // A step with errors is added as well; the caller learns of them from ctx.
        out.addStep(std::move(st));
    }
    ctx.where = base;
}

// Leaves out the settings of each kind, so the result is not enough to rebuild a sequence: a move
// read back would lack its "to".
Json FieldCodec<FeedbackPlayer>::write(const FeedbackPlayer& v) {
    Json a = Json::array();
    for (const auto& st : v.steps()) {
        Json s = {{"at", st.at}, {"duration", st.duration}, {"kind", kindName(st.kind)}};
        if (st.target) s["target"] = st.target->path();
        a.push_back(std::move(s));
    }
    return a;
}

// The strings are the registered names, looked up as in method("Emit") above, so renaming a C++
// member doesn't change them.
void registerFeedbackComponents(ComponentRegistry& r) {
    r.add<FeedbackSequence>("FeedbackSequence")
        .field("feedback", &FeedbackSequence::feedback)
        .field("playOnStart", &FeedbackSequence::playOnStart)
        .readonly("isPlaying", &FeedbackSequence::isPlaying)
        .method("PlayFeedbacks", &FeedbackSequence::PlayFeedbacks)
        .method("StopFeedbacks", &FeedbackSequence::StopFeedbacks);
}

}  // namespace engine
