/*
 * Builds a draw list made of the UI's own items followed by a dark panel and the glyphs of a
 * two-line readout, so the readout lies on top. The text is laid out before the UI's list is
 * fetched, because loading its glyphs can change the font atlas both share. The list and glyph
 * buffers are members reused from frame to frame, so a returned list holds only until the next
 * compose.
 */
#include "app/StatsOverlay.h"

#include "platform/render/RenderSystem.h"
#include "platform/ui/UiFont.h"
#include "platform/ui/UiSystem.h"

#include <cstdio>

namespace app {

std::string StatsOverlay::text(const engine::RenderStats& s) {
    char buf[160];
    // The "tris" figure includes the shadow passes: 1000 scene and 400 shadow triangles show as
    // 1400, with 400 repeated under "shadow".
    std::snprintf(buf, sizeof buf, "draws %d  tris %d\nshadow %d  states %d", s.drawCalls,
                  s.triangles + s.shadowTriangles, s.shadowTriangles, s.stateChanges);
    return buf;
}

const engine::UiDrawList& StatsOverlay::compose(engine::UiSystem& ui, const engine::RenderStats& stats) {
    engine::UiFont& font = ui.font();
    // The readout's glyphs go into the UI's atlas first; when that grows it, the UI's own
    // list is rebuilt so its atlas coordinates match.
    glyphs_.clear();
    const engine::Vector2 screen = ui.screenSize();
    engine::TextStyle style;
    style.size = 22.0f;
    style.bold = true;
    style.align = engine::UiAlign::TopLeft;
    style.wrap = false;
    // The y axis points up, so the top edge is at screen.y. On a screen 960 high the box runs from
    // 896 to 952.
    const engine::LayoutRect box{{8.0f, screen.y - 64.0f}, {screen.x - 8.0f, screen.y - 8.0f}};
    const uint64_t version = font.atlas().version;
    if (font.ensureLoaded()) font.layout(text(stats), style, box, glyphs_);
    if (font.atlas().version != version) ui.markLayoutDirty();
    const engine::UiDrawList& base = ui.drawList();
    list_.items = base.items;
    list_.atlas = base.atlas;

    engine::UiDrawItem back;
    back.shape = engine::UiShape::Rect;
    back.min = {box.min.x - 4.0f, box.min.y - 4.0f};
    back.max = {box.min.x + 300.0f, box.max.y + 4.0f};
    back.color = {0.0f, 0.0f, 0.0f, 0.55f};
    // Added ahead of the glyphs so that it lies behind them.
    list_.items.push_back(back);
    const engine::UiAtlas& atlas = font.atlas();
    // An empty atlas has no size to divide by, so only the panel is shown.
    if (atlas.width <= 0 || atlas.height <= 0) return list_;
    const float iw = 1.0f / static_cast<float>(atlas.width), ih = 1.0f / static_cast<float>(atlas.height);
    for (const engine::GlyphQuad& q : glyphs_) {
        engine::UiDrawItem it;
        it.shape = engine::UiShape::Glyph;
        it.min = q.min;
        it.max = q.max;
        it.color = {1.0f, 0.95f, 0.4f, 1.0f};
        // Glyph quads hold atlas pixels while draw items take fractions: pixel 64 of a 256 wide
        // atlas becomes 0.25.
        it.uvMin = {q.uvMin.x * iw, q.uvMin.y * ih};
        it.uvMax = {q.uvMax.x * iw, q.uvMax.y * ih};
        list_.items.push_back(it);
    }
    return list_;
}

}  // namespace app
