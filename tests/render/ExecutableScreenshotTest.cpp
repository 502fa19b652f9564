// The game executable's --screenshot in a headless run writes the frame the
// renderer drew, top row first, as a PNG a person can open.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "game/registry/AllComponents.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiSystem.h"

#include "RenderFixture.h"

using namespace engine;

struct ExecutableScreenshot : RenderFixture {
    void SetUp() override {
        width = 540;
        height = 960;
        RenderFixture::SetUp();
    }
};

TEST_F(ExecutableScreenshot, HeadlessRunWritesTheRenderedFrameTopRowFirst) {
    const std::string scene = std::string(SD_TEST_DIR) + "/scenes/sample.json";
    const std::string png = outputPath("executable_sample.png");
    std::filesystem::remove(png);
    const std::string cmd = std::string("\"") + SD_GAME_BIN + "\" --headless --scene \"" + scene +
                            "\" --frames 3 --screenshot 2:\"" + png + "\" 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    int w = 0, h = 0, n = 0;
    unsigned char* img = stbi_load(png.c_str(), &w, &h, &n, 4);
    ASSERT_NE(img, nullptr) << png;
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);

    // The same scene drawn in this process, read back bottom-up.
    game::registerAllComponents();
    std::string error;
    ASSERT_TRUE(world->system<SceneManager>().loadFileNow(scene, error)) << error;
    auto& ui = world->system<UiSystem>();
    ui.setScreenSize({540, 960});
    rs->setUiProvider([&ui] { return &ui.drawList(); });
    frame();
    frame();
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(rs->readPixels(rgba));
    // PNG row r is frame row (h - 1 - r): the images agree pixel for pixel, give or take rounding.
    double diff = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                int a = img[(static_cast<size_t>(y) * w + x) * 4 + c];
                int b = rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4 + c];
                diff += std::abs(a - b);
            }
    EXPECT_LT(diff / (w * h * 3.0), 1.0) << "mean difference per channel";
    // Top of the image: the sky (clear colour), bottom: the ground.
    const unsigned char* top = img + (static_cast<size_t>(2) * w + 5) * 4;
    EXPECT_NEAR(top[2] / 255.0, 0.95, 0.02);
    const unsigned char* bottom = img + (static_cast<size_t>(h - 3) * w + 5) * 4;
    EXPECT_GT(bottom[1], bottom[2] + 40);
    stbi_image_free(img);
}
