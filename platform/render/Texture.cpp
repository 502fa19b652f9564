#include "platform/render/Texture.h"

#include "platform/math/IntCast.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
uint8_t toByte(float v) {
    return mathf::clampCast<uint8_t>(std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Texture::Texture(int width, int height, Color fill)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4) {
    // One texel's bytes, copied over the whole image.
    const uint8_t texel[4] = {toByte(fill.r), toByte(fill.g), toByte(fill.b), toByte(fill.a)};
    for (size_t i = 0; i < pixels_.size(); i += 4)
        std::copy(texel, texel + 4, pixels_.begin() + static_cast<std::ptrdiff_t>(i));
}

std::shared_ptr<Texture> Texture::solid(Color c) {
    return std::make_shared<Texture>(1, 1, c);
}

std::shared_ptr<Texture> Texture::palette(const std::vector<Color>& colors) {
    // An empty list still yields one texel, left at the constructor's default white.
    const int n = std::max(1, static_cast<int>(colors.size()));
    auto t = std::make_shared<Texture>(n, 1);
    for (int i = 0; i < static_cast<int>(colors.size()); ++i)
        t->setPixel(i, 0, colors[static_cast<size_t>(i)]);
    return t;
}

std::shared_ptr<Texture> Texture::stripes(Color a, Color b, int count, bool vertical) {
    count = std::clamp(count, 1, 256);
    // 8 texels per band keeps the bands exact under nearest sampling.
    const int n = count * 2 * 8;
    auto t = std::make_shared<Texture>(vertical ? n : 1, vertical ? 1 : n);
    for (int i = 0; i < n; ++i) {
        // With count 2 there are 32 texels: a fills 0-7 and 16-23, b fills 8-15 and 24-31.
        Color c = (i / 8) % 2 == 0 ? a : b;
        if (vertical)
            t->setPixel(i, 0, c);
        else
            t->setPixel(0, i, c);
    }
    return t;
}

std::shared_ptr<Texture> Texture::checks(Color a, Color b, int count) {
    count = std::clamp(count, 1, 128);
    const int n = count * 8;
    auto t = std::make_shared<Texture>(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) t->setPixel(x, y, ((x / 8) + (y / 8)) % 2 == 0 ? a : b);
    return t;
}

void Texture::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    pixels_[i] = toByte(c.r);
    pixels_[i + 1] = toByte(c.g);
    pixels_[i + 2] = toByte(c.b);
    pixels_[i + 3] = toByte(c.a);
    ++version_;
}

Color Texture::pixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

Color Texture::sample(Vector2 uv) const {
    float u = uv.x - std::floor(uv.x), v = uv.y - std::floor(uv.y);
    return pixel(mathf::clampCast<int>(u * static_cast<float>(width_)),
                 mathf::clampCast<int>(v * static_cast<float>(height_)));
}

}  // namespace engine
