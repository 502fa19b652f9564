// Field readers see scene data through two kinds of view: over the loader's parsed JSON
// and over a FieldData built in code. Both must read alike, or a hook argument built in
// code would behave unlike the same argument written in a scene file.
#include "platform/scene/FieldCodec.h"
#include "platform/scene/JsonView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>

namespace {

using engine::FieldCodec;
using engine::FieldData;
using engine::FieldValue;
using engine::LoadContext;
using Json = nlohmann::json;

// What the common codecs make of a value: the result or the error text.
struct Reading {
    std::string asInt, asFloat, asVector, asString, asMask;
    bool operator==(const Reading&) const = default;
};

template <class T, class Show>
std::string readOne(const FieldValue& v, Show show) {
    LoadContext ctx;
    T out{};
    FieldCodec<T>::read(v, out, ctx);
    return ctx.ok() ? show(out) : ctx.errors.front();
}

Reading readAll(const FieldValue& v) {
    Reading r;
    r.asInt = readOne<int>(v, [](int i) { return std::to_string(i); });
    r.asFloat = readOne<float>(v, [](float f) { return std::to_string(f); });
    r.asVector = readOne<engine::Vector3>(v, [](const engine::Vector3& p) {
        return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
    });
    r.asString = readOne<std::string>(v, [](const std::string& s) { return s; });
    r.asMask = readOne<engine::LayerMask>(v, [](engine::LayerMask m) { return std::to_string(m.bits); });
    return r;
}

TEST(FieldValue, DataBuiltInCodeReadsLikeTheSameJson) {
    const char* cases[] = {
        "null",
        "true",
        "7",
        "-2147483648",
        "2147483648",
        "3.0",
        "2.5",
        "-0.125",
        "1e39",
        "\"Default\"",
        "\"quote \\\" backslash \\\\ newline \\n tab \\t bell \\u0007 e\\u00e9\"",
        "[1, 2, 3]",
        "[1, \"a\", [true, null]]",
        "[\"Default\", \"Water\"]",
        "[]",
        "{}",
        "{\"b\": 1, \"a\": [2.5, {\"c\": \"d\"}]}",
    };
    for (const char* text : cases) {
        const Json j = Json::parse(text);
        const FieldValue fromJson = engine::viewOf(j);
        const FieldData data = FieldData::copyOf(fromJson);
        const FieldValue fromData = data.view();
        EXPECT_EQ(fromData.kind(), fromJson.kind()) << text;
        EXPECT_EQ(engine::toJson(data), j) << text;
        EXPECT_EQ(Json::parse(data.text()), j) << text << " written " << data.text();
        EXPECT_EQ(readAll(fromData), readAll(fromJson)) << text;
    }
}

TEST(FieldValue, ObjectsAndListsAnswerLookupsAndWalks) {
    const Json j = Json::parse(R"({"z": [10, 20], "a": {"inner": true}})");
    FieldData built;
    built["z"].push(10);
    built["z"].push(20);
    built["a"]["inner"] = true;
    for (const FieldValue& v : {engine::viewOf(j), built.view()}) {
        EXPECT_TRUE(v.has("z"));
        EXPECT_FALSE(v.has("missing"));
        EXPECT_TRUE(v["missing"].isNull());
        EXPECT_TRUE(v["z"]["not an object"].isNull());
        ASSERT_EQ(v["z"].size(), 2u);
        EXPECT_EQ(v["z"][1].integerIn(0, 100), 20);
        EXPECT_TRUE(v["a"]["inner"].asBool());
        std::vector<std::string> keys;
        v.forEachMember([&](const std::string& k, const FieldValue&) { keys.push_back(k); });
        EXPECT_EQ(keys, (std::vector<std::string>{"a", "z"}));
    }
}

TEST(FieldValue, IntegersOutsideTheRangeAreRefusedBeforeAnyCast) {
    const struct {
        const char* text;
        long long lo, hi;
        std::optional<long long> expect;
    } cases[] = {
        {"18446744073709551615", 0, std::numeric_limits<long long>::max(), std::nullopt},
        {"9223372036854775807", 0, std::numeric_limits<long long>::max(),
         std::numeric_limits<long long>::max()},
        {"-5", 0, 10, std::nullopt},
        {"4.0", 0, 10, 4},
        {"4.5", 0, 10, std::nullopt},
        {"1e300", 0, 10, std::nullopt},
        {"\"4\"", 0, 10, std::nullopt},
    };
    for (const auto& c : cases) {
        const Json j = Json::parse(c.text);
        EXPECT_EQ(engine::viewOf(j).integerIn(c.lo, c.hi), c.expect) << c.text;
    }
    LoadContext ctx;
    int out = 0;
    FieldCodec<int>::read(engine::viewOf(Json::parse("18446744073709551615")), out, ctx);
    ASSERT_FALSE(ctx.ok());
    EXPECT_NE(ctx.errors.front().find("integer 18446744073709551615 is out of range"), std::string::npos)
        << ctx.errors.front();
}

}  // namespace
