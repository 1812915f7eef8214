/*
 * Takes the place of a real renderer so that a test can examine the geometry of the last frame.
 * beginFrame empties the list, drawTriangles appends to it and endFrame only counts, so the draws
 * stay readable until the next frame begins. Textures, fonts and text come back as empty values,
 * and indices and clips are not kept.
 */
#pragma once
// A render device that records what it was asked to draw.
#include <string>
#include <vector>

#include "engine/render_device.h"

namespace testing_support {

class CaptureDevice : public engine::RenderDevice {
public:
    struct Draw {
        engine::TextureId texture;
        std::vector<engine::Vertex> vertices;
        // Bounding box of the vertices in device pixels.
        float minX() const { return extreme(true, true); }
        float maxX() const { return extreme(true, false); }
        float minY() const { return extreme(false, true); }
        float maxY() const { return extreme(false, false); }
        // Starts from vertices[0], so it needs a draw with at least one vertex. For y values 10,
        // 40 and 25, minY() gives 10 and maxY() gives 40.
        float extreme(bool x, bool lowest) const {
            float best = x ? vertices[0].position.x : vertices[0].position.y;
            for (auto& v : vertices) {
                float c = x ? v.position.x : v.position.y;
                best = lowest ? std::min(best, c) : std::max(best, c);
            }
            return best;
        }
    };
    int w = 540, h = 960;
    std::vector<Draw> draws;
    int frames = 0;

    int width() const override { return w; }
    int height() const override { return h; }
    engine::TextureInfo loadTexture(const std::string&) override { return {}; }
    engine::FontId loadFont(const std::string&) override { return 0; }
    engine::Vec2f measureText(engine::FontId, int, const std::string&) override { return {}; }
    engine::TextureInfo textTexture(engine::FontId, int, const std::string&) override { return {}; }
    void beginFrame(engine::Color) override { draws.clear(); }
    void drawTriangles(engine::TextureId t, const engine::Vertex* v, int n, const int*, int) override {
        // Copies the n vertices, as the caller's array may be reused after the call.
        draws.push_back({t, std::vector<engine::Vertex>(v, v + n)});
    }
    void setClip(engine::Rect) override {}
    void endFrame() override { ++frames; }
    bool saveScreenshot(const std::string&) override { return false; }
    bool screenshotPending() const override { return false; }
};

} // namespace testing_support
