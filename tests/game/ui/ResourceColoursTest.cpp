// Money, fuel and boost each read by one colour wherever the shipped content shows them:
// every vivid colour (text, bar fill, particles, material) on an object named for a
// resource ("Money", "Coin", "Fuel", "Gas", "Boost" in its file's name, its own name or its
// parent's: the HUD's money sign, a prop's coin burst, the gas canister's glint) is that
// resource's one colour, and the three colours are far apart. Dark
// backgrounds, shadows, white text and the warning red are not a resource's colour.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

std::optional<Rgba> colourOf(const json& v) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s.size() != 7 || s[0] != '#') return std::nullopt;
        unsigned r = 0, g = 0, b = 0;
        if (std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) != 3) return std::nullopt;
        return Rgba{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4) &&
        std::all_of(v.begin(), v.end(), [](const json& x) { return x.is_number(); })) {
        return Rgba{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                    v.size() == 4 ? v[3].get<float>() : 1.0f};
    }
    return std::nullopt;
}

// Hue in degrees, saturation and value, 0..1.
void hsv(const Rgba& c, float& h, float& s, float& v) {
    const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    v = mx;
    s = mx > 0.0f ? (mx - mn) / mx : 0.0f;
    const float d = mx - mn;
    if (d <= 0.0f) {
        h = 0.0f;
    } else if (mx == c.r) {
        h = 60.0f * std::fmod((c.g - c.b) / d + 6.0f, 6.0f);
    } else if (mx == c.g) {
        h = 60.0f * ((c.b - c.r) / d + 2.0f);
    } else {
        h = 60.0f * ((c.r - c.g) / d + 4.0f);
    }
}

bool resourceLike(const Rgba& c) {
    float h = 0, s = 0, v = 0;
    hsv(c, h, s, v);
    const bool warning = h < 15.0f || h > 345.0f;
    return c.a >= 0.9f && s >= 0.35f && v >= 0.45f && !warning;
}

std::string hex(const Rgba& c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", static_cast<unsigned>(std::lround(c.r * 255)),
                  static_cast<unsigned>(std::lround(c.g * 255)),
                  static_cast<unsigned>(std::lround(c.b * 255)));
    return buf;
}

std::string lower(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// The resource a place's path names, or "" for none or more than one.
std::string resourceOf(const std::string& path) {
    const std::string p = lower(path);
    const std::map<std::string, std::vector<std::string>> words = {
        {"money", {"money", "coin"}}, {"fuel", {"fuel", "gas"}}, {"boost", {"boost"}}};
    std::string found;
    for (const auto& [resource, names] : words)
        for (const std::string& w : names)
            if (p.find(w) != std::string::npos) {
                if (!found.empty() && found != resource) return "";
                found = resource;
            }
    return found;
}

struct Place {
    std::string where;
    std::string colour;
};

void collect(const json& obj, const std::string& file, const std::string& path, const std::string& parent,
             std::map<std::string, std::vector<Place>>& out) {
    if (!obj.is_object()) return;
    const std::string name =
        obj.contains("name") && obj["name"].is_string() ? obj["name"].get<std::string>() : "";
    const std::string here = path + "/" + name;
    auto note = [&](const std::string& field, const json& v) {
        const std::optional<Rgba> c = colourOf(v);
        if (!c || !resourceLike(*c)) return;
        const std::string resource = resourceOf(file + "/" + parent + "/" + name);
        if (!resource.empty()) out[resource].push_back({file + ":" + here + " " + field, hex(*c)});
    };
    if (obj.contains("components") && obj["components"].is_array()) {
        for (const json& comp : obj["components"]) {
            if (!comp.is_object()) continue;
            const std::string type = comp.value("type", std::string("?"));
            for (const char* key : {"color", "fillColor", "endColor"})
                if (comp.contains(key)) note(type + "." + key, comp[key]);
            if (comp.contains("materials") && comp["materials"].is_array())
                for (const json& m : comp["materials"])
                    if (m.is_object() && m.contains("color")) note(type + ".materials.color", m["color"]);
        }
    }
    for (const char* list : {"children", "objects"})
        if (obj.contains(list) && obj[list].is_array())
            for (const json& child : obj[list]) collect(child, file, here, name, out);
}

TEST(ResourceColours, EachResourceHasOneColourInEveryPlaceOfTheShippedContent) {
    std::map<std::string, std::vector<Place>> places;
    for (const char* dir : {"templates", "scenes"}) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(SD_CONTENT_DIR) / dir)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            const json doc = json::parse(in, nullptr, false);
            ASSERT_FALSE(doc.is_discarded()) << entry.path();
            const std::string file = fs::relative(entry.path(), SD_CONTENT_DIR).string();
            std::map<std::string, std::vector<Place>> found;
            collect(doc, file, "", "", found);
            for (auto& [resource, list] : found)
                places[resource].insert(places[resource].end(), list.begin(), list.end());
        }
    }
    std::map<std::string, Rgba> colour;
    for (const char* resource : {"money", "fuel", "boost"}) {
        const std::vector<Place>& list = places[resource];
        ASSERT_FALSE(list.empty()) << "no place shows " << resource;
        std::map<std::string, std::vector<std::string>> byColour;
        for (const Place& p : list) byColour[p.colour].push_back(p.where);
        std::string report;
        for (const auto& [c, where] : byColour) {
            report += "\n  " + c + ":";
            for (const std::string& w : where) report += "\n    " + w;
        }
        EXPECT_EQ(byColour.size(), 1u) << resource << " shows in more than one colour:" << report;
        colour[resource] = *colourOf(json(byColour.begin()->first));
    }
    // The three read apart at a glance: their hues at least 40 degrees from each other.
    const std::vector<std::string> names = {"money", "fuel", "boost"};
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j) {
            float hi = 0, hj = 0, s = 0, v = 0;
            hsv(colour[names[i]], hi, s, v);
            hsv(colour[names[j]], hj, s, v);
            const float d = std::fabs(hi - hj);
            EXPECT_GE(std::min(d, 360.0f - d), 40.0f) << names[i] << " and " << names[j];
        }
}

}  // namespace
