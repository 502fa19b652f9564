// How a field type is read from scene data and written for watches and traces. Readers
// see the data through a FieldValue (no JSON type); writers return a FieldData. Modules
// that define their own field types (meshes, feedback sequences, layer masks...) add a
// specialisation of FieldCodec next to the type:
//
//   template <> struct FieldCodec<MyType> {
//       static constexpr const char* kName = "MyType";
//       static void read(const FieldValue& v, MyType& out, LoadContext& ctx);  // ctx.error(...) on bad input
//       static FieldData write(const MyType& v);
//   };
#pragma once

#include "platform/core/EventHook.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/scene/FieldValue.h"
#include "platform/scene/LoadContext.h"
#include "platform/scene/TemplateRef.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

template <class T, class Enable = void>
struct FieldCodec;

// A float as the number with the shortest text that reads back as the same float
// (99.8f is written 99.8, not 99.80000305175781); null when not finite.
FieldData floatData(float v);

template <>
struct FieldCodec<bool> {
    static constexpr const char* kName = "bool";
    static void read(const FieldValue& j, bool& out, LoadContext& ctx) {
        if (j.isBool())
            out = j.asBool();
        else
            ctx.error(std::string("expected a bool, got ") + j.kindText());
    }
    static FieldData write(bool v) { return v; }
};

template <>
struct FieldCodec<int> {
    static constexpr const char* kName = "int";
    static void read(const FieldValue& j, int& out, LoadContext& ctx) {
        if (auto v = j.integerIn(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
            out = static_cast<int>(*v);
        else if (j.isNumber() && (j.isInteger() || std::trunc(j.asDouble()) == j.asDouble()))
            ctx.error("integer " + j.text() + " is out of range (a 32-bit integer)");
        else
            ctx.error(std::string("expected an integer, got ") + j.kindText());
    }
    static FieldData write(int v) { return v; }
};

template <>
struct FieldCodec<float> {
    static constexpr const char* kName = "float";
    static void read(const FieldValue& j, float& out, LoadContext& ctx) {
        if (!j.isNumber())
            ctx.error(std::string("expected a number, got ") + j.kindText());
        else if (auto v = j.floatValue())
            out = *v;
        else
            ctx.error("number " + j.text() + " is out of range for a float");
    }
    static FieldData write(float v) { return floatData(v); }
};

template <>
struct FieldCodec<std::string> {
    static constexpr const char* kName = "string";
    static void read(const FieldValue& j, std::string& out, LoadContext& ctx) {
        if (j.isString())
            out = j.asString();
        else
            ctx.error(std::string("expected a string, got ") + j.kindText());
    }
    static FieldData write(const std::string& v) { return v; }
};

// Reads a JSON array of exactly n numbers.
bool readNumbers(const FieldValue& j, float* out, size_t n, LoadContext& ctx);

template <>
struct FieldCodec<Vector2> {
    static constexpr const char* kName = "Vector2";
    static void read(const FieldValue& j, Vector2& out, LoadContext& ctx) { readNumbers(j, &out.x, 2, ctx); }
    static FieldData write(const Vector2& v) { return FieldData::list({floatData(v.x), floatData(v.y)}); }
};

template <>
struct FieldCodec<Vector3> {
    static constexpr const char* kName = "Vector3";
    static void read(const FieldValue& j, Vector3& out, LoadContext& ctx) {
        float v[3] = {0, 0, 0};
        if (readNumbers(j, v, 3, ctx)) out = {v[0], v[1], v[2]};
    }
    static FieldData write(const Vector3& v) {
        return FieldData::list({floatData(v.x), floatData(v.y), floatData(v.z)});
    }
};

// Rotations are Euler degrees [x, y, z] in scene files (a 4-number array is x, y, z, w).
template <>
struct FieldCodec<Quaternion> {
    static constexpr const char* kName = "rotation";
    static void read(const FieldValue& j, Quaternion& out, LoadContext& ctx);
    static FieldData write(const Quaternion& q) {
        Vector3 e = q.eulerAngles();
        return FieldData::list({floatData(e.x), floatData(e.y), floatData(e.z)});
    }
};

// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static constexpr const char* kName = "Color";
    static void read(const FieldValue& j, Color& out, LoadContext& ctx);
    static FieldData write(const Color& c) {
        return FieldData::list({floatData(c.r), floatData(c.g), floatData(c.b), floatData(c.a)});
    }
};

// A layer mask is a list of layer names, a single name, or an integer bit mask.
template <>
struct FieldCodec<LayerMask> {
    static constexpr const char* kName = "LayerMask";
    static void read(const FieldValue& j, LayerMask& out, LoadContext& ctx);
    static FieldData write(const LayerMask& m) { return m.bits; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr const char* kName = "enum";
    static void read(const FieldValue& j, E& out, LoadContext& ctx) {
        int v = 0;
        FieldCodec<int>::read(j, v, ctx);
        out = static_cast<E>(v);
    }
    static FieldData write(E v) { return static_cast<int>(v); }
};

// Object reference: a path ("/A/B", "./Child", "../Sibling") or null.
template <>
struct FieldCodec<Ref<GameObject>> {
    static constexpr const char* kName = "object";
    static void read(const FieldValue& j, Ref<GameObject>& out, LoadContext& ctx) {
        if (j.isNull()) {
            out = nullptr;
            return;
        }
        if (!j.isString()) {
            ctx.error(std::string("expected an object path, got ") + j.kindText());
            return;
        }
        GameObject* o = ctx.resolve(j.asString());
        if (!o) {
            ctx.error("broken reference path \"" + j.asString() + "\"");
            return;
        }
        out = o;
    }
    static FieldData write(const Ref<GameObject>& r) { return r ? FieldData(r->path()) : FieldData(); }
};

// Component reference: the path of an object; its component of the field's type is taken.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static constexpr const char* kName = "component";
    static void read(const FieldValue& j, Ref<T>& out, LoadContext& ctx) {
        Ref<GameObject> o;
        FieldCodec<Ref<GameObject>>::read(j, o, ctx);
        if (!o) {
            out = nullptr;
            return;
        }
        T* c = o->getComponent<T>();
        if (!c) {
            ctx.error("object \"" + j.asString() + "\" has no " + World::typeName(typeid(T)));
            return;
        }
        out = c;
    }
    static FieldData write(const Ref<T>& r) { return r ? FieldData(r->gameObject()->path()) : FieldData(); }
};

// Hook: a list of calls { "target": path, "component": type (optional), "call": method, "arg": value }.
template <>
struct FieldCodec<EventHook> {
    static constexpr const char* kName = "EventHook";
    static void read(const FieldValue& j, EventHook& out, LoadContext& ctx);
    static FieldData write(const EventHook& h) {
        FieldData::List a;
        for (const auto& c : h.calls()) a.push_back(FieldData(c.description));
        return FieldData(std::move(a));
    }
};

// Checked when the scene loads: the loader defines its reader.
template <>
struct FieldCodec<TemplateRef> {
    static constexpr const char* kName = "template";
    static void read(const FieldValue& j, TemplateRef& out, LoadContext& ctx);
    static FieldData write(const TemplateRef& t);
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static constexpr const char* kName = "list";
    static void read(const FieldValue& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.isList()) {
            ctx.error(std::string("expected a list, got ") + j.kindText());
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
    static FieldData write(const std::vector<T>& v) {
        FieldData::List a;
        for (const auto& e : v) a.push_back(FieldCodec<T>::write(e));
        return FieldData(std::move(a));
    }
};

}  // namespace engine
