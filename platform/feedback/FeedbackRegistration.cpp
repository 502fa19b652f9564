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

void readStep(const FieldValue& j, FeedbackStep& st, LoadContext& ctx) {
    if (!j.isObject() || !j.has("kind") || !j["kind"].isString()) {
        ctx.error("expected a feedback step { \"at\": s, \"kind\": name, ... }");
        return;
    }
    const std::string kind = j["kind"].asString();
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
    static const std::set<std::string> keys = {
        "at",        "duration",  "kind",  "target", "component", "amount", "to",    "relative", "ease",
        "amplitude", "frequency", "color", "count",  "text",      "preset", "sound", "volume",   "pitch"};
    j.forEachMember([&](const std::string& key, const FieldValue&) {
        if (!keys.count(key)) ctx.error("unknown feedback step key \"" + key + "\"");
    });
    if (j.has("at")) FieldCodec<float>::read(j["at"], st.at, ctx);
    if (j.has("duration")) FieldCodec<float>::read(j["duration"], st.duration, ctx);
    if (st.at < 0.0f || st.duration < 0.0f) ctx.error("feedback step times must not be negative");
    if (j.has("target")) FieldCodec<Ref<GameObject>>::read(j["target"], st.target, ctx);
    if (j.has("component")) FieldCodec<std::string>::read(j["component"], st.component, ctx);
    if (j.has("relative")) FieldCodec<bool>::read(j["relative"], st.relative, ctx);
    if (j.has("amplitude")) FieldCodec<float>::read(j["amplitude"], st.amplitude, ctx);
    if (j.has("frequency")) FieldCodec<float>::read(j["frequency"], st.frequency, ctx);
    if (j.has("color")) FieldCodec<Color>::read(j["color"], st.color, ctx);
    if (j.has("count")) FieldCodec<int>::read(j["count"], st.count, ctx);
    if (j.has("text")) FieldCodec<std::string>::read(j["text"], st.text, ctx);
    if (j.has("preset")) FieldCodec<std::string>::read(j["preset"], st.text, ctx);
    if (j.has("sound")) FieldCodec<std::string>::read(j["sound"], st.text, ctx);
    if (j.has("volume")) FieldCodec<float>::read(j["volume"], st.volume, ctx);
    if (j.has("pitch")) FieldCodec<float>::read(j["pitch"], st.pitch, ctx);
    if (j.has("ease")) {
        std::string e;
        FieldCodec<std::string>::read(j["ease"], e, ctx);
        if (ctx.ok() && !easeFromName(e, st.ease)) ctx.error("unknown ease \"" + e + "\"");
    }
    const bool hasAmount = j.has("amount") || j.has("to");
    if (hasAmount) {
        const FieldValue amount = j.has("amount") ? j["amount"] : j["to"];
        if (amount.isNumber()) {
            float a = amount.asFloat();
            st.amount = {a, a, a};
        } else {
            FieldCodec<Vector3>::read(amount, st.amount, ctx);
        }
    }
    if (st.kind == Kind::Move && !hasAmount) ctx.error("a move step needs \"to\"");
    if (st.kind == Kind::Scale && !hasAmount) st.amount = {0.2f, 0.2f, 0.2f};
    if ((st.kind == Kind::Enable || st.kind == Kind::Disable) && st.component.empty())
        ctx.error("an " + kind + " step needs \"component\"");
    if (st.kind == Kind::Haptic) {
        HapticPreset p;
        if (!Haptics::presetFromName(st.text, p)) ctx.error("unknown haptic preset \"" + st.text + "\"");
    }
    if (st.kind == Kind::Sound && ctx.ok() && !SoundBank::instance().find(st.text))
        ctx.error("unknown sound \"" + st.text + "\" (no content/sounds/" + st.text + ".json)");
    if (st.kind == Kind::Emit) {
        // Bind the call now so a wrong type or method is a load error, not a silent no-op.
        const std::string type = st.component.empty() ? std::string("ParticleSystem") : st.component;
        const ComponentType* ct = ComponentRegistry::instance().find(type);
        const MethodInfo* m = ct ? ct->method("Emit") : nullptr;
        if (!m)
            ctx.error("emit step: " + type + " has no registered method \"Emit\"");
        else
            st.call = m->bind(FieldData(st.count).view(), ctx);
    }
}

}  // namespace

void FieldCodec<FeedbackPlayer>::read(const FieldValue& j, FeedbackPlayer& out, LoadContext& ctx) {
    out = FeedbackPlayer();
    out.setOwner(ctx.self);
    const FieldValue list = j.isObject() && j.has("steps") ? j["steps"] : j;
    if (list.isNull()) return;
    if (!list.isList()) {
        ctx.error(std::string("expected a list of feedback steps, got ") + j.kindText());
        return;
    }
    const std::string base = ctx.where;
    for (size_t i = 0; i < list.size(); ++i) {
        ctx.where = base + "[" + std::to_string(i) + "]";
        FeedbackStep st;
        readStep(list[i], st, ctx);
        out.addStep(std::move(st));
    }
    ctx.where = base;
}

FieldData FieldCodec<FeedbackPlayer>::write(const FeedbackPlayer& v) {
    FieldData::List a;
    for (const auto& st : v.steps()) {
        FieldData s(FieldData::Object{{"at", st.at}, {"duration", st.duration}, {"kind", kindName(st.kind)}});
        if (st.target) s["target"] = st.target->path();
        a.push_back(std::move(s));
    }
    return FieldData(std::move(a));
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
