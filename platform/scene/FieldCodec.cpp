/*
 * Converts JSON values into typed fields and reports what does not fit through the LoadContext.
 * The number helpers test ranges before converting; the Quaternion and Color readers build on them
 * and assign their output after the whole value has parsed. The EventHook reader does its work in
 * two stages: while loading it resolves the target, chooses a component type and binds the
 * argument, and it stores a lambda that looks up the live component when the hook fires.
 */
#include "platform/scene/FieldCodec.h"

#include <cmath>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/Registry.h"

namespace engine {

// Drops the library's bracketed prefix: "[json.exception.type_error.302] type must be string"
// becomes "type must be string". Text without "] " is returned whole.
std::string jsonErrorText(const std::exception& e) {
    std::string w = e.what();
    size_t p = w.find("] ");
    return p == std::string::npos ? w : w.substr(p + 2);
}

const char* jsonKind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "an unsupported value";
    }
}

// Unsigned values are tested first because is_number_integer is true for them as well, and reading
// one above the signed maximum as long long would change its value. A negative hi is refused
// before the cast, which would turn it into a huge limit.
std::optional<long long> jsonIntegerIn(const Json& j, long long lo, long long hi) {
    if (j.is_number_unsigned()) {
        const auto u = j.get<unsigned long long>();
        if (hi < 0 || u > static_cast<unsigned long long>(hi)) return std::nullopt;
        const auto v = static_cast<long long>(u);
        return v >= lo ? std::optional<long long>(v) : std::nullopt;
    }
    if (j.is_number_integer()) {
        const auto v = j.get<long long>();
        return v >= lo && v <= hi ? std::optional<long long>(v) : std::nullopt;
    }
    // Whole-valued floats are accepted, so 3.0 passes and 3.5 does not. NaN fails the negated
    // range test.
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // Compared as doubles first: casting a double outside the target's range is undefined.
        if (!(d >= static_cast<double>(lo) && d <= static_cast<double>(hi)) || std::trunc(d) != d)
            return std::nullopt;
        // The largest long long rounds up to 2^63 as a double, so the comparison above can let
        // through a value that does not fit; this stops short of it.
        if (d >= 9.2e18 || d <= -9.2e18) return std::nullopt;  // near the limits of long long
        const auto v = static_cast<long long>(d);
        // Checks again in exact integers, since large bounds may have been rounded as doubles.
        return v >= lo && v <= hi ? std::optional<long long>(v) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<float> jsonFloat(const Json& j) {
    if (!j.is_number()) return std::nullopt;
    const double d = j.get<double>();
    // A finite double such as 1e39 has no float value, so it is refused before the narrowing cast.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(d);
}

// Items are stored as they parse, so a failure at item 2 leaves items 0 and 1 written. The callers
// here pass a scratch array and copy from it on success.
bool readNumbers(const Json& j, float* out, size_t n, LoadContext& ctx) {
    if (!j.is_array() || j.size() != n) {
        ctx.error("expected a list of " + std::to_string(n) + " numbers, got " + jsonKind(j));
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            ctx.error("expected a list of " + std::to_string(n) + " numbers, item " + std::to_string(i) + " is " +
                      jsonKind(j[i]));
            return false;
        }
        auto v = jsonFloat(j[i]);
        if (!v) {
            ctx.error("item " + std::to_string(i) + " (" + j[i].dump() + ") is out of range for a float");
            return false;
        }
        out[i] = *v;
    }
    return true;
}

void FieldCodec<Quaternion>::read(const Json& j, Quaternion& out, LoadContext& ctx) {
    // Four numbers are taken as quaternion components and normalised; any other value goes to the
    // three-number Euler form, whose error message then asks for 3 numbers.
    if (j.is_array() && j.size() == 4) {
        float q[4];
        if (readNumbers(j, q, 4, ctx)) out = Quaternion{q[0], q[1], q[2], q[3]}.normalized();
        return;
    }
    float e[3];
    if (readNumbers(j, e, 3, ctx)) out = Quaternion::euler(e[0], e[1], e[2]);
}

void FieldCodec<Color>::read(const Json& j, Color& out, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        bool ok = !s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9);
        char* end = nullptr;
        // strtoul stops at the first character that is not a hex digit, so "#12G456" leaves end on
        // the G and is refused below. When the length or the '#' is wrong, end stays null.
        unsigned long v = ok ? std::strtoul(s.c_str() + 1, &end, 16) : 0;
        if (!ok || !end || *end != '\0') {
            ctx.error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
            return;
        }
        out = Color::fromHex(static_cast<uint32_t>(v), s.size() == 9);
        return;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1, so a three-number colour is opaque.
        float c[4] = {1, 1, 1, 1};
        if (readNumbers(j, c, j.size(), ctx)) out = {c[0], c[1], c[2], c[3]};
        return;
    }
    ctx.error(std::string("expected a colour [r, g, b(, a)] or \"#RRGGBB\", got ") + jsonKind(j));
}

void FieldCodec<LayerMask>::read(const Json& j, LayerMask& out, LoadContext& ctx) {
    // Takes a raw mask from 0 to 4294967295; on a value outside that, out keeps its old bits.
    if (j.is_number_integer()) {
        if (auto v = jsonIntegerIn(j, 0, 0xFFFFFFFFLL))
            out.bits = static_cast<uint32_t>(*v);
        else
            ctx.error("layer mask " + j.dump() + " is not a 32-bit mask");
        return;
    }
    auto one = [&](const Json& n) -> bool {
        if (!n.is_string()) {
            ctx.error(std::string("expected a layer name, got ") + jsonKind(n));
            return false;
        }
        int idx = layers::indexOf(n.get<std::string>());
        if (idx < 0) {
            ctx.error("unknown layer \"" + n.get<std::string>() + "\"");
            return false;
        }
        // Names accumulate: layers at indices 0 and 3 give 1 | 8 = 9.
        out.bits |= 1u << idx;
        return true;
    };
    // Names are ORed in, so old bits must go first. A bad name in a list ends the read with the
    // bits of the names before it kept. "Everything" is special only as a lone string; inside a
    // list it is looked up like any other layer name.
    out.bits = 0;
    if (j.is_string()) {
        if (j.get<std::string>() == "Everything") {
            out = LayerMask::all();
            return;
        }
        one(j);
        return;
    }
    if (j.is_array()) {
        for (const auto& n : j)
            if (!one(n)) return;
        return;
    }
    ctx.error(std::string("expected a layer mask (names or an integer), got ") + jsonKind(j));
}

namespace {

std::string argText(const Json& arg) { return arg.is_null() ? std::string() : arg.dump(); }

}  // namespace

void FieldCodec<EventHook>::read(const Json& j, EventHook& out, LoadContext& ctx) {
    // Reading replaces the hook's calls instead of adding to them, and null means an empty hook.
    out.clearCalls();
    if (j.is_null()) return;
    if (!j.is_array()) {
        ctx.error(std::string("expected a list of hook calls, got ") + jsonKind(j));
        return;
    }
    const std::string base = ctx.where;
    for (size_t i = 0; i < j.size(); ++i) {
        // Errors name the entry, as in "base[2]". A faulty entry is skipped with continue, so the
        // ones after it still load.
        ctx.where = base + "[" + std::to_string(i) + "]";
        const Json& c = j[i];
        if (!c.is_object() || !c.contains("target") || !c.contains("call") || !c["target"].is_string() ||
            !c["call"].is_string()) {
            ctx.error("expected a hook call { \"target\": path, \"call\": method }");
            continue;
        }
        // An unknown key is reported, yet the call is still processed.
        for (auto it = c.begin(); it != c.end(); ++it)
            if (it.key() != "target" && it.key() != "call" && it.key() != "component" && it.key() != "arg")
                ctx.error("unknown hook call key \"" + it.key() + "\"");
        std::string targetPath = c["target"].get<std::string>();
        std::string call = c["call"].get<std::string>();
        Json arg = c.contains("arg") ? c["arg"] : Json();
        GameObject* target = ctx.resolve(targetPath);
        if (!target) {
            ctx.error("broken reference path \"" + targetPath + "\"");
            continue;
        }
        // The lambdas below outlive this load, so they capture a Ref they can test instead of the
        // raw pointer.
        Ref<GameObject> tref(target);
        std::string desc = targetPath;
        const ComponentType* type = nullptr;
        // SetActive and Destroy act on the object itself only when no component is named; with one
        // named, the same words are looked up as methods of that component type.
        if (c.contains("component")) {
            if (!c["component"].is_string()) {
                ctx.error("expected a component type name");
                continue;
            }
            type = ComponentRegistry::instance().find(c["component"].get<std::string>());
            if (!type) {
                ctx.error("unknown component type \"" + c["component"].get<std::string>() + "\"");
                continue;
            }
        } else if (call == "SetActive") {
            if (!arg.is_boolean()) {
                ctx.error("SetActive needs a bool \"arg\"");
                continue;
            }
            bool v = arg.get<bool>();
            out.addCall(desc + ".SetActive(" + argText(arg) + ")", [tref, v] {
                if (tref) tref->setActive(v);
            });
            continue;
        } else if (call == "Destroy") {
            float delay = 0.0f;
            if (arg.is_number())
                delay = arg.get<float>();
            else if (!arg.is_null()) {
                ctx.error("Destroy takes an optional delay in seconds");
                continue;
            }
            out.addCall(desc + ".Destroy(" + argText(arg) + ")", [tref, delay] {
                if (tref && tref->world()) tref->world()->destroy(tref.get(), delay);
            });
            continue;
        } else {
            // No component named: the first component on the target that has the method.
            for (const auto& comp : target->components()) {
                const ComponentType* t = ComponentRegistry::instance().typeOf(*comp);
                if (t && t->method(call)) {
                    type = t;
                    break;
                }
            }
            if (!type) {
                ctx.error("no component on \"" + targetPath + "\" has a method \"" + call + "\"");
                continue;
            }
        }
        // Needed for a named component, whose type has not yet been checked for this method.
        const MethodInfo* m = type->method(call);
        if (!m) {
            ctx.error(type->name + " has no method \"" + call + "\"");
            continue;
        }
        // Compares exact dynamic types, so a component of a derived class does not match. The
        // lambda below uses the same test when it runs.
        bool hasType = false;
        for (const auto& comp : target->components())
            if (std::type_index(typeid(*comp)) == type->type) hasType = true;
        if (!hasType) {
            ctx.error("object \"" + targetPath + "\" has no " + type->name);
            continue;
        }
        // bind reports a bad argument through ctx, so a longer error list is the sign that the
        // call must not be stored.
        size_t before = ctx.errors.size();
        auto bound = m->bind(arg, ctx);
        if (ctx.errors.size() != before) continue;
        std::type_index ti = type->type;
        std::string typeName = type->name;
        // Finds the component anew at each firing, so one removed and added again since loading is
        // still reached, and one already marked for destruction is passed over. The first match
        // alone is called, and returning straight after it means the component list is not walked
        // further once the method may have changed it.
        out.addCall(desc + "/" + typeName + "." + call + "(" + argText(arg) + ")", [tref, ti, bound, typeName, call] {
            if (!tref) return;  // the target is gone: nothing to call
            for (const auto& comp : tref->components())
                if (std::type_index(typeid(*comp)) == ti && !comp->destroyRequested()) {
                    bound(*comp);
                    return;
                }
            log::configFault(tref->path(), typeName, "hook call " + call + " found no component");
        });
    }
    // Puts back the caller's location, which the loop overwrote.
    ctx.where = base;
}

}  // namespace engine
