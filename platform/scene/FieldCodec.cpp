#include "platform/scene/FieldCodec.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/Registry.h"
#include "platform/scene/ShortestText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace engine {

FieldData floatData(float v) {
    if (!std::isfinite(v)) return FieldData();
    char buf[32];
    *shortest::write(buf, buf + sizeof buf - 1, v) = '\0';
    return std::strtod(buf, nullptr);
}

bool readNumbers(const FieldValue& j, float* out, size_t n, LoadContext& ctx) {
    if (!j.isList() || j.size() != n) {
        ctx.error("expected a list of " + std::to_string(n) + " numbers, got " + j.kindText());
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].isNumber()) {
            ctx.error("expected a list of " + std::to_string(n) + " numbers, item " + std::to_string(i) +
                      " is " + j[i].kindText());
            return false;
        }
        auto v = j[i].floatValue();
        if (!v) {
            ctx.error("item " + std::to_string(i) + " (" + j[i].text() + ") is out of range for a float");
            return false;
        }
        out[i] = *v;
    }
    return true;
}

void FieldCodec<Quaternion>::read(const FieldValue& j, Quaternion& out, LoadContext& ctx) {
    if (j.isList() && j.size() == 4) {
        float q[4];
        if (readNumbers(j, q, 4, ctx)) out = Quaternion{q[0], q[1], q[2], q[3]}.normalized();
        return;
    }
    float e[3];
    if (readNumbers(j, e, 3, ctx)) out = Quaternion::euler(e[0], e[1], e[2]);
}

void FieldCodec<Color>::read(const FieldValue& j, Color& out, LoadContext& ctx) {
    if (j.isString()) {
        std::string s = j.asString();
        bool ok = !s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9);
        char* end = nullptr;
        unsigned long v = ok ? std::strtoul(s.c_str() + 1, &end, 16) : 0;
        if (!ok || !end || *end != '\0') {
            ctx.error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
            return;
        }
        out = Color::fromHex(static_cast<uint32_t>(v), s.size() == 9);
        return;
    }
    if (j.isList() && (j.size() == 3 || j.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        if (readNumbers(j, c, j.size(), ctx)) out = {c[0], c[1], c[2], c[3]};
        return;
    }
    ctx.error(std::string("expected a colour [r, g, b(, a)] or \"#RRGGBB\", got ") + j.kindText());
}

void FieldCodec<LayerMask>::read(const FieldValue& j, LayerMask& out, LoadContext& ctx) {
    if (j.isInteger()) {
        if (auto v = j.integerIn(0, 0xFFFFFFFFLL))
            out.bits = static_cast<uint32_t>(*v);
        else
            ctx.error("layer mask " + j.text() + " is not a 32-bit mask");
        return;
    }
    auto one = [&](const FieldValue& n) -> bool {
        if (!n.isString()) {
            ctx.error(std::string("expected a layer name, got ") + n.kindText());
            return false;
        }
        int idx = layers::indexOf(n.asString());
        if (idx < 0) {
            ctx.error("unknown layer \"" + n.asString() + "\"");
            return false;
        }
        out.bits |= 1u << idx;
        return true;
    };
    out.bits = 0;
    if (j.isString()) {
        if (j.asString() == "Everything") {
            out = LayerMask::all();
            return;
        }
        one(j);
        return;
    }
    if (j.isList()) {
        for (size_t i = 0; i < j.size(); ++i)
            if (!one(j[i])) return;
        return;
    }
    ctx.error(std::string("expected a layer mask (names or an integer), got ") + j.kindText());
}

namespace {

std::string argText(const FieldValue& arg) {
    return arg.isNull() ? std::string() : arg.text();
}

}  // namespace

void FieldCodec<EventHook>::read(const FieldValue& j, EventHook& out, LoadContext& ctx) {
    out.clearCalls();
    if (j.isNull()) return;
    if (!j.isList()) {
        ctx.error(std::string("expected a list of hook calls, got ") + j.kindText());
        return;
    }
    const std::string base = ctx.where;
    for (size_t i = 0; i < j.size(); ++i) {
        ctx.where = base + "[" + std::to_string(i) + "]";
        const FieldValue c = j[i];
        if (!c.isObject() || !c.has("target") || !c.has("call") || !c["target"].isString() ||
            !c["call"].isString()) {
            ctx.error("expected a hook call { \"target\": path, \"call\": method }");
            continue;
        }
        c.forEachMember([&](const std::string& key, const FieldValue&) {
            if (key != "target" && key != "call" && key != "component" && key != "arg")
                ctx.error("unknown hook call key \"" + key + "\"");
        });
        std::string targetPath = c["target"].asString();
        std::string call = c["call"].asString();
        const FieldValue arg = c["arg"];
        GameObject* target = ctx.resolve(targetPath);
        if (!target) {
            ctx.error("broken reference path \"" + targetPath + "\"");
            continue;
        }
        Ref<GameObject> tref(target);
        std::string desc = targetPath;
        const ComponentType* type = nullptr;
        if (c.has("component")) {
            if (!c["component"].isString()) {
                ctx.error("expected a component type name");
                continue;
            }
            type = ComponentRegistry::instance().find(c["component"].asString());
            if (!type) {
                ctx.error("unknown component type \"" + c["component"].asString() + "\"");
                continue;
            }
        } else if (call == "SetActive") {
            if (!arg.isBool()) {
                ctx.error("SetActive needs a bool \"arg\"");
                continue;
            }
            bool v = arg.asBool();
            out.addCall(desc + ".SetActive(" + argText(arg) + ")", [tref, v] {
                if (tref) tref->setActive(v);
            });
            continue;
        } else if (call == "Destroy") {
            float delay = 0.0f;
            if (arg.isNumber())
                delay = arg.asFloat();
            else if (!arg.isNull()) {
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
        const MethodInfo* m = type->method(call);
        if (!m) {
            ctx.error(type->name + " has no method \"" + call + "\"");
            continue;
        }
        bool hasType = false;
        for (const auto& comp : target->components())
            if (std::type_index(typeid(*comp)) == type->type) hasType = true;
        if (!hasType) {
            ctx.error("object \"" + targetPath + "\" has no " + type->name);
            continue;
        }
        size_t before = ctx.errors.size();
        auto bound = m->bind(arg, ctx);
        if (ctx.errors.size() != before) continue;
        std::type_index ti = type->type;
        std::string typeName = type->name;
        out.addCall(desc + "/" + typeName + "." + call + "(" + argText(arg) + ")",
                    [tref, ti, bound, typeName, call] {
                        if (!tref) return;  // the target is gone: nothing to call
                        for (const auto& comp : tref->components())
                            if (std::type_index(typeid(*comp)) == ti && !comp->destroyRequested()) {
                                bound(*comp);
                                return;
                            }
                        log::configFault(tref->path(), typeName, "hook call " + call + " found no component");
                    });
    }
    ctx.where = base;
}

}  // namespace engine
