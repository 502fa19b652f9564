#include "platform/scene/JsonView.h"

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::json;

namespace {

const Json& at(const void* n) {
    return *static_cast<const Json*>(n);
}

const FieldValue::Access kJsonAccess{
    [](const void* n) {
        switch (at(n).type()) {
            case Json::value_t::boolean:
                return FieldValue::Kind::Bool;
            case Json::value_t::number_integer:
            case Json::value_t::number_unsigned:
                return FieldValue::Kind::Integer;
            case Json::value_t::number_float:
                return FieldValue::Kind::Number;
            case Json::value_t::string:
                return FieldValue::Kind::String;
            case Json::value_t::array:
                return FieldValue::Kind::List;
            case Json::value_t::object:
                return FieldValue::Kind::Object;
            default:
                return FieldValue::Kind::Null;
        }
    },
    [](const void* n) { return at(n).get<bool>(); },
    [](const void* n) { return at(n).get<double>(); },
    [](const void* n, long long& out) {
        const Json& j = at(n);
        if (j.is_number_unsigned()) {
            const auto u = j.get<unsigned long long>();
            if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return false;
            out = static_cast<long long>(u);
            return true;
        }
        out = j.get<long long>();
        return true;
    },
    [](const void* n) -> const std::string& { return at(n).get_ref<const std::string&>(); },
    [](const void* n) -> size_t { return at(n).size(); },
    [](const void* n, size_t i) -> const void* { return i < at(n).size() ? &at(n)[i] : nullptr; },
    [](const void* n, std::string_view key) -> const void* {
        const Json& j = at(n);
        auto it = j.find(key);
        return it == j.end() ? nullptr : &*it;
    },
    [](const void* n, void (*fn)(void*, const std::string&, const void*), void* user) {
        const Json& j = at(n);
        for (auto it = j.begin(); it != j.end(); ++it) fn(user, it.key(), &*it);
    },
    [](const void* n) { return at(n).dump(); },
};

}  // namespace

FieldValue viewOf(const Json& j) {
    return FieldValue(&kJsonAccess, &j);
}

Json toJson(const FieldData& d) {
    const auto& s = d.storage();
    if (auto* b = std::get_if<bool>(&s)) return *b;
    if (auto* i = std::get_if<long long>(&s)) return *i;
    if (auto* x = std::get_if<double>(&s)) return std::isfinite(*x) ? Json(*x) : Json(nullptr);
    if (auto* str = std::get_if<std::string>(&s)) return *str;
    if (auto* l = std::get_if<FieldData::List>(&s)) {
        Json a = Json::array();
        for (const auto& e : *l) a.push_back(toJson(e));
        return a;
    }
    if (auto* o = std::get_if<FieldData::Object>(&s)) {
        Json obj = Json::object();
        for (const auto& [k, v] : *o) obj[k] = toJson(v);
        return obj;
    }
    return nullptr;
}

}  // namespace engine
