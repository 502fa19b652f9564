// The in-game readout of the renderer's counts (F3): draw calls, triangles of the
// scene and shadow passes and state changes, as text in the top-left corner over the UI.
#pragma once

#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiFont.h"

#include <string>
#include <vector>

namespace engine {
struct RenderStats;
class UiSystem;
}  // namespace engine

namespace app {

class StatsOverlay {
  public:
    void toggle() { shown_ = !shown_; }
    bool shown() const { return shown_; }
    // The UI's draw list for this frame with the readout of 'stats' on top.
    const engine::UiDrawList& compose(engine::UiSystem& ui, const engine::RenderStats& stats);
    // The readout's text for 'stats'.
    static std::string text(const engine::RenderStats& stats);

  private:
    bool shown_ = false;
    engine::UiDrawList list_;
    std::vector<engine::GlyphQuad> glyphs_;
};

}  // namespace app
