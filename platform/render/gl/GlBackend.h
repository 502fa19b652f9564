// The GL backend: GPU copies of meshes and textures, the frame buffer, the shadow
// map, the programs, and the passes that walk a DrawList. Private to the render
// module; this header names no GL type, so only gl/*.cpp see GL.
//
// Every call needs the window's context current (the render system makes it so).
#pragma once

#include "platform/math/Color.h"
#include "platform/render/DrawList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct RenderStats;

class GlBackend final : public MeshSource {
  public:
    GlBackend();
    ~GlBackend() override;
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    struct Options {
        int shadowMapSize = 1024;  // texels per side
        // The earlier mesh program: one for every case, switched by uniforms, with the
        // shadow map's bounds tested per pixel; softShadows takes four shadow taps there.
        bool classicProgram = false;
        bool softShadows = false;
        bool shadowDepth16 = true;  // else 24-bit
        bool flatLighting = true;   // a program for one-sided meshes of one normal (RenderSettings)
        bool mergeFlatGrids = true;
    };
    // Checks the context, compiles the programs and makes a width x height frame buffer and
    // a shadow map (drawn without shadows when that fails). Logs and returns false on failure.
    bool init(int width, int height, const Options& options, const std::string& videoDriver);
    bool resize(int width, int height);  // the frame buffer; false (logged) when incomplete
    int width() const;
    int height() const;
    // Texels per side the light's box is drawn into (the mesh programs keep a cleared
    // border of one texel around them); 0 without a shadow map.
    int shadowMapSize() const;

    // Frees GPU copies of meshes and textures nobody holds any more.
    void collectGarbage();
    MeshHandle prepare(const std::shared_ptr<Mesh>& mesh) override;
    // Counts uploads into these stats until the next call.
    void setStats(RenderStats* stats);

    // The passes into the frame buffer: shadow map, opaque, transparent and particles,
    // then (once the UI is gathered) the UI.
    void drawScene(const DrawList& list, RenderStats& stats);
    void drawUi(const DrawList& list, RenderStats& stats);
    // Copies the frame to the default framebuffer of the given size (a visible window).
    void blitToScreen(int width, int height);
    // Offscreen frames are only read back; finishing here keeps timings honest.
    void flush();

    bool readPixels(std::vector<uint8_t>& rgba) const;
    Color pixel(int x, int y) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
