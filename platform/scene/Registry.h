// The component registry: for each component type its scene-file name, factory,
// execution order, fields (by the game's own names) and the methods that hooks,
// buttons and the headless runner may call.
//
//   void registerPlayerComponents(ComponentRegistry& r) {
//       r.add<Status_Player>("Status_Player")
//           .order(-50)                               // runs before order-0 types
//           .field("Gas", &Status_Player::Gas)
//           .property("CurrentGas", &Status_Player::getCurrentGas, &Status_Player::setCurrentGas)
//           .method("AddPoints", &Status_Player::AddPoints);
//   }
//
// Execution orders that the game's start-up relies on are set here, each with a
// comment saying why.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/World.h"
#include "platform/scene/FieldCodec.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace engine {

struct FieldInfo {
    std::string name;
    // Other names the same value answers to (an older casing that scenes or runs still use).
    std::vector<std::string> aliases;
    std::string typeName;
    std::function<void(Component&, const FieldValue&, LoadContext&)> read;  // null for read-only properties
    std::function<FieldData(const Component&)> write;
};

struct MethodInfo {
    std::string name;
    std::string argType;  // "" for no argument
    // Parses the argument now and returns the call to make later.
    std::function<std::function<void(Component&)>(const FieldValue& arg, LoadContext& ctx)> bind;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    int executionOrder = 0;
    std::vector<std::string> hooks;  // the engine calls the type overrides (onStart, onFrame, ...)
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    // The field called n, by its name or one of its aliases.
    const FieldInfo* field(std::string_view n) const;
    const MethodInfo* method(std::string_view n) const;
};

namespace registry_detail {
template <class M>
struct MethodTraits;
template <class C, class R>
struct MethodTraits<R (C::*)()> {
    using Arg = void;
};
template <class C, class R, class A>
struct MethodTraits<R (C::*)(A)> {
    using Arg = std::decay_t<A>;
};

// The engine calls T (or a base between it and Component) overrides: an inherited hook's
// member pointer still names Component.
template <class T>
std::vector<std::string> hooksOf() {
    std::vector<std::string> out;
    auto note = [&out](bool overridden, const char* name) {
        if (overridden) out.emplace_back(name);
    };
    using Plain = void (Component::*)();
    using Zone = void (Component::*)(Collider&);
    using Contact = void (Component::*)(const Collision&);
    note(!std::is_same_v<decltype(&T::onCreate), Plain>, "onCreate");
    note(!std::is_same_v<decltype(&T::onActivate), Plain>, "onActivate");
    note(!std::is_same_v<decltype(&T::onDeactivate), Plain>, "onDeactivate");
    note(!std::is_same_v<decltype(&T::onStart), Plain>, "onStart");
    note(!std::is_same_v<decltype(&T::onFrame), Plain>, "onFrame");
    note(!std::is_same_v<decltype(&T::onLateFrame), Plain>, "onLateFrame");
    note(!std::is_same_v<decltype(&T::onPhysicsStep), Plain>, "onPhysicsStep");
    note(!std::is_same_v<decltype(&T::onZoneEnter), Zone>, "onZoneEnter");
    note(!std::is_same_v<decltype(&T::onZoneStay), Zone>, "onZoneStay");
    note(!std::is_same_v<decltype(&T::onZoneExit), Zone>, "onZoneExit");
    note(!std::is_same_v<decltype(&T::onContactBegin), Contact>, "onContactBegin");
    note(!std::is_same_v<decltype(&T::onContactStay), Contact>, "onContactStay");
    note(!std::is_same_v<decltype(&T::onContactEnd), Contact>, "onContactEnd");
    note(!std::is_same_v<decltype(&T::onDestroy), Plain>, "onDestroy");
    return out;
}
}  // namespace registry_detail

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(ComponentType& t) : t_(t) {}

    TypeBuilder& order(int o) {
        t_.executionOrder = o;
        World::setExecutionOrder(typeid(T), o);
        return *this;
    }

    template <class F, class C>
    TypeBuilder& field(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<F>::kName;
        f.read = [member](Component& c, const FieldValue& j, LoadContext& ctx) {
            FieldCodec<F>::read(j, static_cast<T&>(c).*member, ctx);
        };
        f.write = [member](const Component& c) {
            return FieldCodec<F>::write(static_cast<const T&>(c).*member);
        };
        t_.fields.push_back(std::move(f));
        return *this;
    }

    // A field whose value read from scene data is also checked: check(value, ctx) reports a
    // value the codec accepts but the game cannot use (an unknown sound name) as a load error.
    template <class F, class C, class Check>
    TypeBuilder& field(std::string name, F C::*member, Check check) {
        field(name, member);
        FieldInfo& f = t_.fields.back();
        // Read into a copy: a refused value never reaches the component (a runner's "set" keeps the old one).
        f.read = [member, check](Component& c, const FieldValue& j, LoadContext& ctx) {
            F v = static_cast<T&>(c).*member;
            FieldCodec<F>::read(j, v, ctx);
            if (ctx.ok()) check(static_cast<const F&>(v), ctx);
            if (ctx.ok()) static_cast<T&>(c).*member = std::move(v);
        };
        return *this;
    }

    // A value read and written through accessors (a public property over a private field).
    template <class G, class S>
    TypeBuilder& property(std::string name, G getter, S setter) {
        using V = std::decay_t<decltype((std::declval<const T&>().*getter)())>;
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<V>::kName;
        f.read = [setter](Component& c, const FieldValue& j, LoadContext& ctx) {
            V v{};
            FieldCodec<V>::read(j, v, ctx);
            if (ctx.ok()) (static_cast<T&>(c).*setter)(v);
        };
        f.write = [getter](const Component& c) {
            return FieldCodec<V>::write((static_cast<const T&>(c).*getter)());
        };
        t_.fields.push_back(std::move(f));
        return *this;
    }

    // A property whose value read from scene data is checked before it is set (see the checked field).
    template <class G, class S, class Check>
    TypeBuilder& property(std::string name, G getter, S setter, Check check) {
        property(name, getter, setter);
        using V = std::decay_t<decltype((std::declval<const T&>().*getter)())>;
        t_.fields.back().read = [setter, check](Component& c, const FieldValue& j, LoadContext& ctx) {
            V v{};
            FieldCodec<V>::read(j, v, ctx);
            if (ctx.ok()) check(static_cast<const V&>(v), ctx);
            if (ctx.ok()) (static_cast<T&>(c).*setter)(v);
        };
        return *this;
    }

    // A value that can be watched but not set from scene data.
    template <class G>
    TypeBuilder& readonly(std::string name, G getter) {
        using V = std::decay_t<decltype((std::declval<const T&>().*getter)())>;
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<V>::kName;
        f.write = [getter](const Component& c) {
            return FieldCodec<V>::write((static_cast<const T&>(c).*getter)());
        };
        t_.fields.push_back(std::move(f));
        return *this;
    }

    // Another name for the field registered last: scene data and watches may use either, and
    // the value is one (a scene that sets both is read in the order name, aliases).
    TypeBuilder& alias(std::string other) {
        t_.fields.back().aliases.push_back(std::move(other));
        return *this;
    }

    // A method callable from hooks, buttons and the runner: no argument or one argument of a codec type.
    template <class M>
    TypeBuilder& method(std::string name, M m) {
        using Arg = typename registry_detail::MethodTraits<M>::Arg;
        MethodInfo mi;
        mi.name = std::move(name);
        if constexpr (std::is_void_v<Arg>) {
            mi.bind = [m](const FieldValue&, LoadContext&) -> std::function<void(Component&)> {
                return [m](Component& c) { (static_cast<T&>(c).*m)(); };
            };
        } else {
            mi.argType = FieldCodec<Arg>::kName;
            mi.bind = [m](const FieldValue& arg, LoadContext& ctx) -> std::function<void(Component&)> {
                Arg a{};
                FieldCodec<Arg>::read(arg, a, ctx);
                return [m, a](Component& c) { (static_cast<T&>(c).*m)(a); };
            };
        }
        t_.methods.push_back(std::move(mi));
        return *this;
    }

    // A method with one argument that is checked when a hook binds it (see the checked field).
    template <class M, class Check>
    TypeBuilder& method(std::string name, M m, Check check) {
        using Arg = typename registry_detail::MethodTraits<M>::Arg;
        static_assert(!std::is_void_v<Arg>, "only an argument can be checked");
        method(name, m);
        MethodInfo& mi = t_.methods.back();
        mi.bind = [m, check](const FieldValue& arg, LoadContext& ctx) -> std::function<void(Component&)> {
            Arg a{};
            FieldCodec<Arg>::read(arg, a, ctx);
            if (ctx.ok()) check(static_cast<const Arg&>(a), ctx);
            return [m, a](Component& c) { (static_cast<T&>(c).*m)(a); };
        };
        return *this;
    }

  private:
    ComponentType& t_;
};

class ComponentRegistry {
  public:
    static ComponentRegistry& instance();

    template <class T>
    TypeBuilder<T> add(std::string name) {
        auto t = std::make_unique<ComponentType>();
        t->name = name;
        t->type = typeid(T);
        t->create = [] { return std::make_unique<T>(); };
        t->executionOrder = World::executionOrder(typeid(T));
        t->hooks = registry_detail::hooksOf<T>();
        World::setTypeName(typeid(T), name);
        ComponentType& ref = *t;
        byType_[typeid(T)] = t.get();
        byName_[name] = std::move(t);
        return TypeBuilder<T>(ref);
    }

    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index type) const;
    const ComponentType* typeOf(const Component& c) const { return find(std::type_index(typeid(c))); }
    std::vector<std::string> names() const;

  private:
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
    std::map<std::type_index, ComponentType*> byType_;
};

}  // namespace engine
