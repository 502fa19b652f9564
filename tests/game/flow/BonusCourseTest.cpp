// The bonus courses after the main level, run by the game executable: each opens with
// its win panel hidden, driving through its finish flag shows the panel, and the panel's
// button goes on: from the first course to the next one in the build list, from the
// last one back to the main level.
#include "platform/prefs/PrefsStore.h"
#include "tests/support/GameRun.h"
#include "tests/support/ShippedLevels.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(BonusCourse, FinishFlagShowsTheWinPanelAndNextLevelLoadsTheFollowingCourse) {
    struct Case {
        const char* scene;
        const char* input;
        int index;  // the course's build index
        int next;   // where its win panel's button leads
    };
    for (const Case& c :
         {Case{"drive", "drive_finish.json", 1, 2}, Case{"pickups", "pickups_finish.json", 2, 0}}) {
        SCOPED_TRACE(c.scene);
        const std::string prefs = std::string(::testing::TempDir()) + "bonus_" + c.scene + ".db";
        std::remove(prefs.c_str());
        const testing_support::GameRun r =
            testing_support::runGame(SD_GAME_BIN, std::string("bonus_") + c.scene,
                                     std::string("--headless --scene ") + c.scene + " --frames 90 --prefs " +
                                         prefs + " --input " + SD_TEST_DIR + "/data/" + c.input,
                                     {"/WinPanel.active", "/Flow/GameManager.sceneNumber"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(r.at(1)["/WinPanel.active"].get<bool>());
        EXPECT_EQ(r.at(1)["/Flow/GameManager.sceneNumber"].get<int>(), c.index);
        EXPECT_TRUE(r.at(r.frameAt(0.9))["/WinPanel.active"].get<bool>()) << "the flag shows the win panel";
        EXPECT_EQ(r.at(r.frames.size())["/Flow/GameManager.sceneNumber"].get<int>(), c.next);
    }
}

// A car that falls off a bonus course is put back at the course's own start, not at the
// main level's stored spawn point (off the course's ground, where it would fall again).
TEST(BonusCourse, ACarOffTheGroundIsBackAtTheCourseStartWhateverTheStoredSpawnPoint) {
    const std::vector<std::string> courses = testsupport::shippedBonusCourses();
    ASSERT_FALSE(courses.empty());
    for (const std::string& scene : courses) {
        SCOPED_TRACE(scene);
        const std::string prefs = testing_support::freshTmpPath("bonus_fall", scene + ".db");
        {
            engine::PrefsStore store;
            ASSERT_TRUE(store.open(prefs));
            // The last arena's spawn point of the main level.
            store.setFloat("spawnPointX", 0.0f);
            store.setFloat("spawnPointY", 0.6f);
            store.setFloat("spawnPointZ", 438.0f);
        }
        const testing_support::GameRun r =
            testing_support::runGame(SD_GAME_BIN, "bonus_fall_" + scene,
                                     {.scene = scene,
                                      .frames = 240,
                                      .input = std::string(SD_TEST_DIR) + "/data/bonus_fall.json",
                                      .prefs = prefs},
                                     {"/Car.position", "/Car/FallRespawn.respawns"});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto& start = r.at(1)["/Car.position"];
        const auto& end = r.at(r.frames.size())["/Car.position"];
        EXPECT_EQ(r.at(r.frames.size())["/Car/FallRespawn.respawns"].get<int>(), 1);
        EXPECT_LT(std::hypot(end[0].get<double>() - start[0].get<double>(),
                             end[2].get<double>() - start[2].get<double>()),
                  0.5);
        EXPECT_NEAR(end[1].get<double>(), start[1].get<double>(), 0.3);
    }
}

}  // namespace
