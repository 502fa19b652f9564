// An RGBA8 image kept on the CPU; the renderer uploads it when version() moves.
// Procedural patterns (stripes, checks) serve content that has no image files.
#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

enum class TextureFilter : uint8_t { Nearest, Linear };

class Texture {
  public:
    Texture(int width, int height, Color fill = Color::white());

    // One colour.
    static std::shared_ptr<Texture> solid(Color c);
    // 'count' bands alternating a, b; horizontal bands (they repeat along v) unless vertical.
    static std::shared_ptr<Texture> stripes(Color a, Color b, int count = 8, bool vertical = false);
    // One cell per colour along u (cell k spans u in [k/n, (k+1)/n)), one row: a mesh
    // whose UVs sit in the cell centres takes its colours from it (compound meshes).
    static std::shared_ptr<Texture> palette(const std::vector<Color>& colors);
    // A count × count chequerboard starting with a at the bottom-left cell.
    static std::shared_ptr<Texture> checks(Color a, Color b, int count = 8);

    int width() const { return width_; }
    int height() const { return height_; }
    // Rows bottom-up (row 0 is v = 0), 4 bytes per pixel.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    void setPixel(int x, int y, Color c);
    Color pixel(int x, int y) const;
    // Nearest sample with repeat wrapping, as the renderer samples a Nearest texture.
    Color sample(Vector2 uv) const;
    TextureFilter filter() const { return filter_; }
    void setFilter(TextureFilter f) {
        filter_ = f;
        ++version_;
    }
    uint64_t version() const { return version_; }

  private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
    TextureFilter filter_ = TextureFilter::Nearest;
    uint64_t version_ = 1;
};

}  // namespace engine
