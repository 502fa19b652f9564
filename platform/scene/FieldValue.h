// Scene data as field readers and writers see it, with no JSON type in sight.
//
// FieldValue is a read-only view of one value: a value of a scene or template file (the
// loader makes those views over its parsed documents) or of a FieldData built in code.
// A view is two pointers, copied freely, and lives no longer than the data it views.
//
// FieldData is an owned value: what a field writer returns (watches, traces) and what
// code builds when it needs to hand a reader a value of its own (a hook argument).
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

class FieldData;

class FieldValue {
  public:
    enum class Kind { Null, Bool, Integer, Number, String, List, Object };

    // The operations behind a view, one table per kind of storage (the loader's JSON,
    // FieldData). 'node' is the storage's own pointer to one value.
    struct Access {
        Kind (*kind)(const void* node);
        bool (*boolean)(const void* node);
        double (*number)(const void* node);
        // An integer's value; false when it does not fit a long long (a huge unsigned).
        bool (*integer)(const void* node, long long& out);
        const std::string& (*string)(const void* node);
        size_t (*size)(const void* node);
        const void* (*item)(const void* node, size_t i);
        const void* (*member)(const void* node, std::string_view key);  // null when absent
        void (*members)(const void* node, void (*fn)(void* user, const std::string& key, const void* value),
                        void* user);
        std::string (*text)(const void* node);
    };

    FieldValue() = default;  // null
    FieldValue(const Access* access, const void* node) : access_(node ? access : nullptr), node_(node) {}

    Kind kind() const { return access_ ? access_->kind(node_) : Kind::Null; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isInteger() const { return kind() == Kind::Integer; }
    bool isNumber() const { return kind() == Kind::Integer || kind() == Kind::Number; }
    bool isString() const { return kind() == Kind::String; }
    bool isList() const { return kind() == Kind::List; }
    bool isObject() const { return kind() == Kind::Object; }

    // Accessors of the matching kind only (check first).
    bool asBool() const { return access_->boolean(node_); }
    double asDouble() const { return access_->number(node_); }
    float asFloat() const { return static_cast<float>(asDouble()); }
    const std::string& asString() const { return access_->string(node_); }

    // The value of an integer, or of a number with no fraction ("3.0"), when it lies in
    // lo..hi; nullopt otherwise. Ranges are checked before any cast.
    std::optional<long long> integerIn(long long lo, long long hi) const;
    // The float nearest to a number, or nullopt beyond float range (or not a number).
    std::optional<float> floatValue() const;

    // Lists and objects: the number of items or members (0 for anything else).
    size_t size() const { return isList() || isObject() ? access_->size(node_) : 0; }
    FieldValue operator[](size_t i) const { return {access_, access_->item(node_, i)}; }
    // An object's member (a null view when absent or not an object).
    bool has(std::string_view key) const { return isObject() && access_->member(node_, key); }
    FieldValue operator[](std::string_view key) const {
        return isObject() ? FieldValue(access_, access_->member(node_, key)) : FieldValue();
    }
    // Calls fn(key, value) for each member of an object, in key order.
    template <class F>
    void forEachMember(F&& fn) const {
        if (!isObject()) return;
        struct Call {
            F* fn;
            const Access* access;
        } call{&fn, access_};
        access_->members(
            node_,
            [](void* user, const std::string& key, const void* value) {
                auto* c = static_cast<Call*>(user);
                (*c->fn)(key, FieldValue(c->access, value));
            },
            &call);
    }

    // The value as compact JSON text (messages, cache keys).
    std::string text() const { return access_ ? access_->text(node_) : "null"; }
    // Short description of the value's kind, for messages ("a list", "an integer"...).
    const char* kindText() const;

  private:
    const Access* access_ = nullptr;
    const void* node_ = nullptr;
};

class FieldData {
  public:
    using List = std::vector<FieldData>;
    using Object = std::map<std::string, FieldData, std::less<>>;

    FieldData() = default;  // null
    FieldData(std::nullptr_t) {}
    FieldData(bool v) : v_(v) {}
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    FieldData(I v) : v_(static_cast<long long>(v)) {}
    // A float is kept as the double of the same value (0.1f stays 0.10000000149011612).
    template <class F, std::enable_if_t<std::is_floating_point_v<F>, int> = 0>
    FieldData(F v) : v_(static_cast<double>(v)) {}
    FieldData(const char* s) : v_(std::string(s)) {}
    FieldData(std::string s) : v_(std::move(s)) {}
    FieldData(List l) : v_(std::move(l)) {}
    FieldData(Object o) : v_(std::move(o)) {}

    static FieldData list(std::initializer_list<FieldData> items) { return FieldData(List(items)); }
    // A deep copy of what a view shows.
    static FieldData copyOf(const FieldValue& v);

    // Makes this an object (when null) and returns its member 'key'.
    FieldData& operator[](const std::string& key);
    // Removes an object's member (nothing for anything else).
    void erase(std::string_view key);
    // Makes this a list (when null) and appends.
    void push(FieldData item);

    FieldValue view() const;
    std::string text() const { return view().text(); }

    using Storage = std::variant<std::nullptr_t, bool, long long, double, std::string, List, Object>;
    const Storage& storage() const { return v_; }

  private:
    Storage v_ = nullptr;
};

}  // namespace engine
