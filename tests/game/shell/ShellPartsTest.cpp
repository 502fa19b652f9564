// The shell's pieces on their own: settings read back from a store whatever it holds,
// written only when they change, reset keeps them; the hint's drag curve; the gate
// arrow's glyph per direction; the popup text.
#include "game/shell/FirstRunHint.h"
#include "game/shell/GameSettings.h"
#include "game/shell/GateBanner.h"
#include "game/shell/MoneyPopups.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/World.h"
#include "platform/feedback/Haptics.h"
#include "platform/prefs/PrefsStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace game {
namespace {

// Each case fills a store, reads it back and compares all three settings, so a bad value under one
// key must not disturb the others.
TEST(GameSettings, ReadKeepsDefaultsForAbsentOrForeignValuesAndClampsVolumes) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        void (*fill)(engine::PrefsStore&);
        float effects, music;
        bool vibration;
    } cases[] = {
        {"empty store", [](engine::PrefsStore&) {}, 1.0f, 1.0f, true},
        {"stored values",
         [](engine::PrefsStore& s) {
             s.setFloat("settings.effectsVolume", 0.3f);
             s.setFloat("settings.musicVolume", 0.0f);
             s.setInt("settings.vibration", 0);
         },
         0.3f, 0.0f, false},
        {"out of range",
         [](engine::PrefsStore& s) {
             // -2 is pulled up to 0 and 7.5 down to 1, while the stored 5 counts as vibration on.
             s.setFloat("settings.effectsVolume", -2.0f);
             s.setFloat("settings.musicVolume", 7.5f);
             s.setInt("settings.vibration", 5);
         },
         0.0f, 1.0f, true},
        {"wrong types are ignored",
         [](engine::PrefsStore& s) {
             // The zeros make a conversion visible: taken as numbers they would give volume 0 and
             // vibration off, while the defaults are 1 and on.
             s.setInt("settings.effectsVolume", 0);
             s.setString("settings.musicVolume", "loud");
             s.setFloat("settings.vibration", 0.0f);
         },
         1.0f, 1.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PrefsStore store;  // in memory
        c.fill(store);
        const GameSettings s = GameSettings::read(store);
        EXPECT_FLOAT_EQ(s.effectsVolume, c.effects);
        EXPECT_FLOAT_EQ(s.musicVolume, c.music);
        EXPECT_EQ(s.vibration, c.vibration);
    }
    // NaN compares false with both bounds, so range checks alone could let it through; it has to
    // come out as full volume.
    EXPECT_FLOAT_EQ(GameSettings::clampVolume(nan), 1.0f);
    EXPECT_FLOAT_EQ(GameSettings::clampVolume(inf), 1.0f);
    EXPECT_FLOAT_EQ(GameSettings::clampVolume(-inf), 0.0f);
    // Ten steps down from full land exactly on zero, not on a float's leftover.
    float v = 1.0f;
    for (int i = 0; i < 10; ++i) v = GameSettings::clampVolume(v - GameSettings::kVolumeStep);
    EXPECT_EQ(v, 0.0f);
}

TEST(GameSettings, WriteStoresEveryKeyOnceAndResetKeepsOnlyThem) {
    engine::PrefsStore store;
    GameSettings s;
    s.musicVolume = 0.4f;
    s.vibration = false;
    s.write(store);
    EXPECT_FLOAT_EQ(store.getFloat("settings.musicVolume"), 0.4f);
    EXPECT_EQ(store.getInt("settings.vibration"), 0);
    EXPECT_FLOAT_EQ(store.getFloat("settings.effectsVolume"), 1.0f);
    EXPECT_FLOAT_EQ(GameSettings::read(store).musicVolume, 0.4f);

    store.setFloat("playerMoney", 10.0f);
    store.setString("destroyed Van in Arena2", "car");
    store.setInt("shell.firstDrag", 1);
    // The count covers the removed keys only: three progress entries of three value types, not the
    // three settings that stay.
    EXPECT_EQ(resetProgress(store), 3);
    EXPECT_FALSE(store.hasKey("playerMoney"));
    EXPECT_FALSE(store.hasKey("destroyed Van in Arena2"));
    EXPECT_FALSE(store.hasKey("shell.firstDrag"));
    // Off was stored and the default is on, so a reset that lost the settings would read true
    // here.
    EXPECT_FALSE(GameSettings::read(store).vibration);
}

TEST(GameSettings, ApplyGatesTheVibrationAndSetsTheMixersBuses) {
    engine::World world;
    int sent = 0;
    // The backend is set on the class, not on this world, and holds a reference to the local
    // counter. It has to be cleared before the test returns, or a later play could write to a dead
    // variable.
    engine::Haptics::setDeviceBackend(
        [&sent](engine::HapticPreset, const engine::HapticPattern&) { ++sent; });
    auto& haptics = world.system<engine::Haptics>();
    GameSettings s;
    s.vibration = false;
    s.apply(world);
    haptics.play(engine::HapticPreset::Success);
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(haptics.playCount(engine::HapticPreset::Success), 1);  // still recorded
    s.vibration = true;
    s.apply(world);
    haptics.play(engine::HapticPreset::LightImpact);
    EXPECT_EQ(sent, 1);
    engine::Haptics::setDeviceBackend(nullptr);

    s.effectsVolume = 0.3f;
    s.musicVolume = 0.6f;
    s.apply(world);
    const auto& mixer = world.system<engine::AudioMixer>();
    EXPECT_FLOAT_EQ(mixer.effectsVolume(), 0.3f);
    EXPECT_FLOAT_EQ(mixer.musicVolume(), 0.6f);
    EXPECT_FLOAT_EQ(mixer.masterVolume(), 1.0f);  // the settings leave the master alone
}

TEST(FirstRunHint, TheHandPressesDragsSmoothlyAndLifts) {
    EXPECT_EQ(FirstRunHint::dragAt(0.0f), 0.0f);
    EXPECT_EQ(FirstRunHint::dragAt(0.9f), 1.0f);
    EXPECT_FALSE(FirstRunHint::pressedAt(0.05f));
    EXPECT_TRUE(FirstRunHint::pressedAt(0.4f));
    EXPECT_FALSE(FirstRunHint::pressedAt(0.95f));
    float last = 0.0f;
    // Samples 0.01 apart may rise by 0.05 at most, so the way from 0 to 1 takes at least 20 of
    // them. The drag may not fall back either: having reached 1 at 0.9, it has to stay there up to
    // 1.0.
    for (int i = 1; i <= 100; ++i) {
        const float d = FirstRunHint::dragAt(static_cast<float>(i) / 100.0f);
        EXPECT_GE(d, last) << i;
        EXPECT_LE(d - last, 0.05f) << "a jump at " << i;
        last = d;
    }
}

// Each glyph covers 22.5 degrees to either side of its direction, with y pointing up and the
// length ignored. (1, 0.3) lies at about 17 degrees and stays right; (0.3, 1) lies at about 73 and
// goes to up. (-1, -0.1) is just past the half turn and still left. The zero vector has no
// direction and gets the up arrow.
TEST(GateBanner, ArrowGlyphIsTheNearestOfEightDirections) {
    struct Case {
        engine::Vector2 dir;
        const char* glyph;
    } cases[] = {
        {{1, 0}, "\u2192"},    {{1, 1}, "\u2197"},    {{0, 3}, "\u2191"},      {{-1, 1}, "\u2196"},
        {{-2, 0}, "\u2190"},   {{-1, -1}, "\u2199"},  {{0, -1}, "\u2193"},     {{1, -1}, "\u2198"},
        {{1, 0.3f}, "\u2192"}, {{0.3f, 1}, "\u2191"}, {{-1, -0.1f}, "\u2190"}, {{0, 0}, "\u2191"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(GateBanner::glyphFor(c.dir), c.glyph) << c.dir.x << ", " << c.dir.y;
}

// Whole amounts carry no decimals, 12.5 keeps its one digit, and thousands get no separator.
TEST(MoneyPopups, TextShowsTheAmountAsTheHudShowsMoney) {
    EXPECT_EQ(MoneyPopups::text(13.0f), "+$13");
    EXPECT_EQ(MoneyPopups::text(12.5f), "+$12.5");
    EXPECT_EQ(MoneyPopups::text(1250.0f), "+$1250");
}

}  // namespace
}  // namespace game
