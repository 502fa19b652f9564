// How a field type is read from and written to scene JSON. Modules that define
// their own field types (meshes, feedback sequences, layer masks...) add a
// specialisation of FieldCodec next to the type.
//
//   template <> struct FieldCodec<MyType> {
//       static constexpr const char* kName = "MyType";
//       static void read(const Json& j, MyType& out, LoadContext& ctx);  // ctx.error(...) on bad input
//       static Json write(const MyType& v);
//   };
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/EventHook.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/scene/LoadContext.h"

namespace engine {

using Json = nlohmann::json;

template <class T, class Enable = void>
struct FieldCodec;

// A float as the JSON number with the shortest text that reads back as the same
// float (99.8f is written 99.8, not 99.80000305175781).
inline Json floatJson(float v) {
    if (!std::isfinite(v)) return nullptr;
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf - 1, v);
    *r.ptr = '\0';
    return std::strtod(buf, nullptr);
}

// A parse error's message without the library's tag: "parse error at line 3, column 5: ...".
std::string jsonErrorText(const std::exception& e);

// Short description of a JSON value's type, for messages.
const char* jsonKind(const Json& j);

template <>
struct FieldCodec<bool> {
    static constexpr const char* kName = "bool";
    static void read(const Json& j, bool& out, LoadContext& ctx) {
        if (j.is_boolean())
            out = j.get<bool>();
        else
            ctx.error(std::string("expected a bool, got ") + jsonKind(j));
    }
    static Json write(bool v) { return v; }
};

// The value of an integer, or of a number with no fraction ("3.0"), when it lies in
// lo..hi; nullopt otherwise. Ranges are checked before any cast.
std::optional<long long> jsonIntegerIn(const Json& j, long long lo, long long hi);

template <>
struct FieldCodec<int> {
    static constexpr const char* kName = "int";
    static void read(const Json& j, int& out, LoadContext& ctx) {
        if (auto v = jsonIntegerIn(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
            out = static_cast<int>(*v);
        else if (j.is_number() && (j.is_number_integer() || std::trunc(j.get<double>()) == j.get<double>()))
            ctx.error("integer " + j.dump() + " is out of range (a 32-bit integer)");
        else
            ctx.error(std::string("expected an integer, got ") + jsonKind(j));
    }
    static Json write(int v) { return v; }
};

// The float nearest to a JSON number, or nullopt beyond float range.
std::optional<float> jsonFloat(const Json& j);

template <>
struct FieldCodec<float> {
    static constexpr const char* kName = "float";
    static void read(const Json& j, float& out, LoadContext& ctx) {
        if (!j.is_number())
            ctx.error(std::string("expected a number, got ") + jsonKind(j));
        else if (auto v = jsonFloat(j))
            out = *v;
        else
            ctx.error("number " + j.dump() + " is out of range for a float");
    }
    static Json write(float v) { return floatJson(v); }
};

template <>
struct FieldCodec<std::string> {
    static constexpr const char* kName = "string";
    static void read(const Json& j, std::string& out, LoadContext& ctx) {
        if (j.is_string())
            out = j.get<std::string>();
        else
            ctx.error(std::string("expected a string, got ") + jsonKind(j));
    }
    static Json write(const std::string& v) { return v; }
};

// Reads a JSON array of exactly n numbers.
bool readNumbers(const Json& j, float* out, size_t n, LoadContext& ctx);

template <>
struct FieldCodec<Vector2> {
    static constexpr const char* kName = "Vector2";
    static void read(const Json& j, Vector2& out, LoadContext& ctx) { readNumbers(j, &out.x, 2, ctx); }
    static Json write(const Vector2& v) { return Json::array({floatJson(v.x), floatJson(v.y)}); }
};

template <>
struct FieldCodec<Vector3> {
    static constexpr const char* kName = "Vector3";
    static void read(const Json& j, Vector3& out, LoadContext& ctx) {
        float v[3] = {0, 0, 0};
        if (readNumbers(j, v, 3, ctx)) out = {v[0], v[1], v[2]};
    }
    static Json write(const Vector3& v) { return Json::array({floatJson(v.x), floatJson(v.y), floatJson(v.z)}); }
};

// Rotations are Euler degrees [x, y, z] in scene files (a 4-number array is x, y, z, w).
template <>
struct FieldCodec<Quaternion> {
    static constexpr const char* kName = "rotation";
    static void read(const Json& j, Quaternion& out, LoadContext& ctx);
    static Json write(const Quaternion& q) {
        Vector3 e = q.eulerAngles();
        return Json::array({floatJson(e.x), floatJson(e.y), floatJson(e.z)});
    }
};

// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static constexpr const char* kName = "Color";
    static void read(const Json& j, Color& out, LoadContext& ctx);
    static Json write(const Color& c) {
        return Json::array({floatJson(c.r), floatJson(c.g), floatJson(c.b), floatJson(c.a)});
    }
};

// A layer mask is a list of layer names, a single name, or an integer bit mask.
template <>
struct FieldCodec<LayerMask> {
    static constexpr const char* kName = "LayerMask";
    static void read(const Json& j, LayerMask& out, LoadContext& ctx);
    static Json write(const LayerMask& m) { return m.bits; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr const char* kName = "enum";
    static void read(const Json& j, E& out, LoadContext& ctx) {
        int v = 0;
        FieldCodec<int>::read(j, v, ctx);
        out = static_cast<E>(v);
    }
    static Json write(E v) { return static_cast<int>(v); }
};

// Object reference: a path ("/A/B", "./Child", "../Sibling") or null.
template <>
struct FieldCodec<Ref<GameObject>> {
    static constexpr const char* kName = "object";
    static void read(const Json& j, Ref<GameObject>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if (!j.is_string()) {
            ctx.error(std::string("expected an object path, got ") + jsonKind(j));
            return;
        }
        GameObject* o = ctx.resolve(j.get<std::string>());
        if (!o) {
            ctx.error("broken reference path \"" + j.get<std::string>() + "\"");
            return;
        }
        out = o;
    }
    static Json write(const Ref<GameObject>& r) { return r ? Json(r->path()) : Json(nullptr); }
};

// Component reference: the path of an object; its component of the field's type is taken.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static constexpr const char* kName = "component";
    static void read(const Json& j, Ref<T>& out, LoadContext& ctx) {
        Ref<GameObject> o;
        FieldCodec<Ref<GameObject>>::read(j, o, ctx);
        if (!o) {
            out = nullptr;
            return;
        }
        T* c = o->getComponent<T>();
        if (!c) {
            ctx.error("object \"" + j.get<std::string>() + "\" has no " + World::typeName(typeid(T)));
            return;
        }
        out = c;
    }
    static Json write(const Ref<T>& r) { return r ? Json(r->gameObject()->path()) : Json(nullptr); }
};

// Hook: a list of calls { "target": path, "component": type (optional), "call": method, "arg": value }.
template <>
struct FieldCodec<EventHook> {
    static constexpr const char* kName = "EventHook";
    static void read(const Json& j, EventHook& out, LoadContext& ctx);
    static Json write(const EventHook& h) {
        Json a = Json::array();
        for (const auto& c : h.calls()) a.push_back(c.description);
        return a;
    }
};

// A field naming a template file under content/ ("templates/coin.json"); checked when the scene loads.
struct TemplateRef {
    std::string path;
    bool empty() const { return path.empty(); }
};
template <>
struct FieldCodec<TemplateRef> {
    static constexpr const char* kName = "template";
    static void read(const Json& j, TemplateRef& out, LoadContext& ctx);
    static Json write(const TemplateRef& t);
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static constexpr const char* kName = "list";
    static void read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.error(std::string("expected a list, got ") + jsonKind(j));
            return;
        }
        out.clear();
        out.resize(j.size());
        std::string base = ctx.where;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.where = base + "[" + std::to_string(i) + "]";
            FieldCodec<T>::read(j[i], out[i], ctx);
        }
        ctx.where = base;
    }
    static Json write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(FieldCodec<T>::write(e));
        return a;
    }
};

}  // namespace engine
