// Names scenes and runs use for the registered values: one value per name, whatever the case.
#include "game/registry/AllComponents.h"
#include "platform/scene/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

namespace {

std::string folded(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Two spellings that differ only in case are either aliases of one value or a fault: a scene
// writer who types "Speed" for "speed" must get the same value or an unknown-field error,
// never another value.
TEST(RegistryNames, NamesDifferingOnlyInCaseAreOneValue) {
    game::registerAllComponents();
    auto& r = engine::ComponentRegistry::instance();
    for (const std::string& typeName : r.names()) {
        const engine::ComponentType* t = r.find(typeName);
        ASSERT_NE(t, nullptr) << typeName;
        std::map<std::string, const engine::FieldInfo*> byFolded;
        for (const engine::FieldInfo& f : t->fields) {
            auto claim = [&](const std::string& name) {
                auto [it, fresh] = byFolded.emplace(folded(name), &f);
                EXPECT_TRUE(fresh || it->second == &f)
                    << typeName << "." << name << " and " << typeName << "." << it->second->name
                    << " are two values under one name";
                EXPECT_EQ(t->field(name), &f) << typeName << "." << name;
            };
            claim(f.name);
            for (const std::string& a : f.aliases) claim(a);
        }
    }
}

}  // namespace
