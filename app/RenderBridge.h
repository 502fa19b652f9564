// The executable's link to the renderer: window and offscreen start-up and screenshots.
#pragma once

#include <string>

namespace engine {
class World;
}

namespace app {

struct FrameSample;

// Opens a window (or an offscreen surface) of the given size; false when there is no renderer.
// classicShadows: the earlier, costlier shadow drawing (RenderSettings::classicShadows).
bool startRenderer(engine::World& world, bool window, int width, int height, bool classicShadows,
                   std::string& error);
// Writes the last rendered frame as PNG; false with a message when it cannot.
bool saveScreenshot(engine::World& world, const std::string& file, std::string& error);
// Draws the coming frames or not (headless runs draw only the frames they save).
void setDrawing(engine::World& world, bool on);
// Gives the UI the frame size and the current camera's view, as drawing a frame does.
void syncUiView(engine::World& world);
// Copies the last rendered frame's counts into 'sample'; false when nothing was rendered.
bool readRenderStats(engine::World& world, FrameSample& sample);
// Window mode: pumps window events into input; false when the window was closed.
bool pumpWindow(engine::World& world);

}  // namespace app
