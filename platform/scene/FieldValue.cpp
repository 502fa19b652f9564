#include "platform/scene/FieldValue.h"

#include "platform/math/IntCast.h"
#include "platform/scene/ShortestText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace engine {

std::optional<long long> FieldValue::integerIn(long long lo, long long hi) const {
    const Kind k = kind();
    if (k == Kind::Integer) {
        long long v = 0;
        if (!access_->integer(node_, v)) return std::nullopt;  // beyond long long: beyond any range
        return v >= lo && v <= hi ? std::optional<long long>(v) : std::nullopt;
    }
    if (k == Kind::Number) {
        const double d = asDouble();
        // Compared as doubles first: casting a double outside the target's range is undefined.
        if (!(d >= static_cast<double>(lo) && d <= static_cast<double>(hi)) || std::trunc(d) != d)
            return std::nullopt;
        if (d >= 9.2e18 || d <= -9.2e18) return std::nullopt;  // near the limits of long long
        const auto v = mathf::clampCast<long long>(d);
        return v >= lo && v <= hi ? std::optional<long long>(v) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<float> FieldValue::floatValue() const {
    if (!isNumber()) return std::nullopt;
    const double d = asDouble();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(d);
}

const char* FieldValue::kindText() const {
    switch (kind()) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "a bool";
        case Kind::Integer:
            return "an integer";
        case Kind::Number:
            return "a number";
        case Kind::String:
            return "a string";
        case Kind::List:
            return "a list";
        case Kind::Object:
            return "an object";
    }
    return "an unsupported value";
}

// ------------------------------------------------------------------ FieldData

namespace {

using Storage = FieldData::Storage;

const Storage& at(const void* n) {
    return static_cast<const FieldData*>(n)->storage();
}

void appendQuoted(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

void appendText(std::string& out, const FieldData& d) {
    const Storage& s = d.storage();
    if (std::holds_alternative<std::nullptr_t>(s)) {
        out += "null";
    } else if (auto* b = std::get_if<bool>(&s)) {
        out += *b ? "true" : "false";
    } else if (auto* i = std::get_if<long long>(&s)) {
        out += std::to_string(*i);
    } else if (auto* x = std::get_if<double>(&s)) {
        if (!std::isfinite(*x)) {
            out += "null";
        } else {
            char buf[32];
            std::string t(buf, shortest::write(buf, buf + sizeof buf, *x));
            // A whole number keeps a fraction so that it reads back as a number, not an integer.
            if (t.find_first_of(".e") == std::string::npos) t += ".0";
            out += t;
        }
    } else if (auto* str = std::get_if<std::string>(&s)) {
        appendQuoted(out, *str);
    } else if (auto* l = std::get_if<FieldData::List>(&s)) {
        out += '[';
        for (size_t k = 0; k < l->size(); ++k) {
            if (k) out += ',';
            appendText(out, (*l)[k]);
        }
        out += ']';
    } else if (auto* o = std::get_if<FieldData::Object>(&s)) {
        out += '{';
        bool first = true;
        for (const auto& [key, v] : *o) {
            if (!first) out += ',';
            first = false;
            appendQuoted(out, key);
            out += ':';
            appendText(out, v);
        }
        out += '}';
    }
}

const FieldValue::Access kDataAccess{
    [](const void* n) {
        switch (at(n).index()) {
            case 0:
                return FieldValue::Kind::Null;
            case 1:
                return FieldValue::Kind::Bool;
            case 2:
                return FieldValue::Kind::Integer;
            case 3:
                return FieldValue::Kind::Number;
            case 4:
                return FieldValue::Kind::String;
            case 5:
                return FieldValue::Kind::List;
            default:
                return FieldValue::Kind::Object;
        }
    },
    [](const void* n) { return std::get<bool>(at(n)); },
    [](const void* n) {
        if (auto* i = std::get_if<long long>(&at(n))) return static_cast<double>(*i);
        return std::get<double>(at(n));
    },
    [](const void* n, long long& out) {
        out = std::get<long long>(at(n));
        return true;
    },
    [](const void* n) -> const std::string& { return std::get<std::string>(at(n)); },
    [](const void* n) -> size_t {
        if (auto* l = std::get_if<FieldData::List>(&at(n))) return l->size();
        return std::get<FieldData::Object>(at(n)).size();
    },
    [](const void* n, size_t i) -> const void* {
        const auto& l = std::get<FieldData::List>(at(n));
        return i < l.size() ? &l[i] : nullptr;
    },
    [](const void* n, std::string_view key) -> const void* {
        const auto& o = std::get<FieldData::Object>(at(n));
        auto it = o.find(key);
        return it == o.end() ? nullptr : &it->second;
    },
    [](const void* n, void (*fn)(void*, const std::string&, const void*), void* user) {
        for (const auto& [key, v] : std::get<FieldData::Object>(at(n))) fn(user, key, &v);
    },
    [](const void* n) {
        std::string out;
        appendText(out, *static_cast<const FieldData*>(n));
        return out;
    },
};

}  // namespace

FieldData FieldData::copyOf(const FieldValue& v) {
    switch (v.kind()) {
        case FieldValue::Kind::Null:
            return FieldData();
        case FieldValue::Kind::Bool:
            return FieldData(v.asBool());
        case FieldValue::Kind::Integer:
            if (auto i =
                    v.integerIn(std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()))
                return FieldData(*i);
            return FieldData(v.asDouble());
        case FieldValue::Kind::Number:
            return FieldData(v.asDouble());
        case FieldValue::Kind::String:
            return FieldData(v.asString());
        case FieldValue::Kind::List: {
            List l;
            l.reserve(v.size());
            for (size_t i = 0; i < v.size(); ++i) l.push_back(copyOf(v[i]));
            return FieldData(std::move(l));
        }
        case FieldValue::Kind::Object: {
            Object o;
            v.forEachMember([&](const std::string& key, const FieldValue& m) { o.emplace(key, copyOf(m)); });
            return FieldData(std::move(o));
        }
    }
    return FieldData();
}

FieldData& FieldData::operator[](const std::string& key) {
    if (std::holds_alternative<std::nullptr_t>(v_)) v_ = Object{};
    return std::get<Object>(v_)[key];
}

void FieldData::erase(std::string_view key) {
    if (auto* o = std::get_if<Object>(&v_))
        if (auto it = o->find(key); it != o->end()) o->erase(it);
}

void FieldData::push(FieldData item) {
    if (std::holds_alternative<std::nullptr_t>(v_)) v_ = List{};
    std::get<List>(v_).push_back(std::move(item));
}

FieldValue FieldData::view() const {
    return FieldValue(&kDataAccess, this);
}

}  // namespace engine
