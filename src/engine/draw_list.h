#pragma once
// A frame's drawing, kept instead of drawn: what the render walker asked for,
// to be drawn later into a device, and a key of it that tells whether the
// picture differs from another frame's by anything one could see.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render_device.h"

namespace engine {

// Records the drawing calls of a frame; everything else (textures, fonts,
// text, the size, screenshots) goes to the device it stands in front of.
class DrawList : public RenderDevice {
public:
    // The device the frame is for; set before a frame is recorded.
    void setTarget(RenderDevice* target) { _target = target; }
    RenderDevice* target() const { return _target; }

    int width() const override { return _target->width(); }
    int height() const override { return _target->height(); }
    TextureInfo loadTexture(const std::string& filePath) override { return _target->loadTexture(filePath); }
    TextureId textureForScale(TextureId texture, float scale) override { return _target->textureForScale(texture, scale); }
    FontId loadFont(const std::string& filePath) override { return _target->loadFont(filePath); }
    FontId loadEmboldenedFont(const std::string& filePath) override { return _target->loadEmboldenedFont(filePath); }
    bool hasGlyphs(FontId font, const std::string& utf8) override { return _target->hasGlyphs(font, utf8); }
    Vec2f measureText(FontId font, int pixelSize, const std::string& utf8) override {
        return _target->measureText(font, pixelSize, utf8);
    }
    TextureInfo textTexture(FontId font, int pixelSize, const std::string& utf8) override {
        return _target->textTexture(font, pixelSize, utf8);
    }
    bool saveScreenshot(const std::string& filePath) override { return _target->saveScreenshot(filePath); }
    bool screenshotPending() const override { return _target->screenshotPending(); }
    std::string takeScreenshotFailure() override { return _target->takeScreenshotFailure(); }

    void beginFrame(Color clearColor) override;
    void drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount) override;
    void setClip(Rect screenRect) override;
    void endFrame() override {}

    // Draws the recorded frame into `device`, call for call.
    void replay(RenderDevice& device) const;
    // Draws only the rectangles of `region` into `device`, over the frame it
    // keeps (see RenderDevice::beginPartialFrame), skipping the calls that
    // reach none of them; the whole frame when `region` is empty or covers
    // the screen, or when the device keeps no frame.
    void replay(RenderDevice& device, const std::vector<Rect>& region) const;

    // Where this frame's pixels may differ from those of `shown`, the frame
    // on screen: nothing when the two look alike; when they differ only in
    // some calls (the same calls in the same order, the same clips and clear
    // colour and screen size), the old and new bounds of each changed call in
    // whole pixels with a pixel of margin for filtering, as a few rectangles
    // inside the screen that do not overlap; otherwise the whole screen.
    std::vector<Rect> changedRegion(const DrawList& shown) const;
    // At most this many rectangles: nearer ones are joined.
    static constexpr size_t MaxRegionRects = 8;

    // The frame as one sees it: the screen's size, the clear colour, and
    // for each call its picture, its indices, its corners rounded to the
    // pixel, its colours in 8-bit steps, its texture coordinates and its
    // clip rounded to the pixel. Two frames with equal keys look the same
    // but for moves under a pixel and colour steps under 1/255.
    const std::vector<int32_t>& key() const { return _key; }

private:
    struct Call {
        enum class Kind { Triangles, Clip } kind = Kind::Triangles;
        TextureId texture = 0;
        size_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        Rect clip;
        size_t firstKey = 0, keyCount = 0; // its part of the key
        int32_t left = 0, top = 0, right = 0, bottom = 0; // its bounds in whole pixels, with the margin
    };
    bool reaches(const Call& c, const Rect& r) const;
    RenderDevice* _target = nullptr;
    Color _clear;
    std::vector<Call> _calls;
    std::vector<Vertex> _vertices;
    std::vector<int> _indices;
    std::vector<int32_t> _key;
};

} // namespace engine
