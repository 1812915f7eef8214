#pragma once
// What the engine needs from a renderer. The platform implements it over SDL;
// everything the engine draws is textured triangles and text.
#include <cstdint>
#include <string>

#include "engine/math.h"

namespace engine {

using TextureId = int32_t; // 0 is no texture: plain colour
using FontId = int32_t;    // 0 is no font

struct Vertex {
    Vec2f position; // screen pixels, top-left origin
    Color color;
    Vec2f uv;       // normalised texture coordinates
};

struct TextureInfo {
    TextureId id = 0;
    int width = 0;
    int height = 0;
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // Size of the drawable area in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;

    // Decodes an image file into a texture; id 0 when it cannot be read.
    virtual TextureInfo loadTexture(const std::string& filePath) = 0;
    // The texture to sample when drawing at `scale` of its size (a smaller
    // copy for strong reductions, so small sprites stay smooth).
    virtual TextureId textureForScale(TextureId texture, float scale) { (void)scale; return texture; }

    virtual FontId loadFont(const std::string& filePath) = 0;
    // The font drawn heavier than it is, a bold made from a regular face (a
    // device that cannot, the font as it is).
    virtual FontId loadEmboldenedFont(const std::string& filePath) { return loadFont(filePath); }
    // Whether the font has a glyph for every character of `utf8` (a device
    // that cannot tell says yes).
    virtual bool hasGlyphs(FontId font, const std::string& utf8) {
        (void)font;
        (void)utf8;
        return true;
    }
    // Size in pixels of one line of text.
    virtual Vec2f measureText(FontId font, int pixelSize, const std::string& utf8) = 0;
    // A white texture of one line of text, cached by the device; colour it with vertex colours.
    virtual TextureInfo textTexture(FontId font, int pixelSize, const std::string& utf8) = 0;

    virtual void beginFrame(Color clearColor) = 0;
    virtual void drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount) = 0;
    // Restricts drawing to a screen rectangle (top-left origin); w or h < 0 clears it.
    virtual void setClip(Rect screenRect) = 0;
    virtual void endFrame() = 0;
    // Begins a frame that draws anew only `region` (whole pixels, inside the
    // screen) over the frame the device presented last, which it kept: the
    // region is cleared to `clearColor` and all drawing is held inside it,
    // setClip's rectangles cut to it, until endFrame or the next call, which
    // begins another region of the same frame. False when the device keeps no
    // frame to draw over (none yet, the window resized or its pictures lost,
    // or a device that never keeps one): then the whole frame is drawn after
    // beginFrame.
    virtual bool beginPartialFrame(Color clearColor, Rect region) {
        (void)clearColor;
        (void)region;
        return false;
    }

    // Writes the next frame drawn as a PNG; false when it cannot be taken.
    // A file that cannot be written shows in takeScreenshotFailure().
    virtual bool saveScreenshot(const std::string& filePath) = 0;
    // Whether a screenshot waits for the next frame to be drawn.
    virtual bool screenshotPending() const = 0;
    // The first screenshot that could not be written since the last call, as
    // one line ("cannot write the screenshot ...: reason"); empty when none failed.
    virtual std::string takeScreenshotFailure() { return {}; }
};

} // namespace engine
