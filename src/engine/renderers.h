#pragma once
// World-space renderers: sprites, lines. Drawn by sorting order, lowest first.
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/resources.h"

namespace engine {

class Camera;
class RenderDevice;

// Turns world geometry into device triangles for one camera.
class DrawContext {
public:
    // Draws what the camera sees into `view`, a part of the screen (pixels, top-left origin).
    DrawContext(RenderDevice& device, const Camera& camera, Rect view);
    RenderDevice& device() const { return _device; }
    // World point to device pixels (top-left origin).
    Vec2f toDevice(Vec2f world) const;
    float pixelsPerUnit() const { return _pixelsPerUnit; }
    // A textured quad given by its four world corners: bottom-left, bottom-right, top-right, top-left.
    void quad(TextureId texture, const Vec2f corners[4], Rect uv, Color color);

private:
    RenderDevice& _device;
    Rect _view;
    Vec2f _center;
    float _pixelsPerUnit;
    float _halfW, _halfH;
};

class Renderer : public Component {
public:
    int sortingOrder = 0;
    virtual void draw(DrawContext& ctx) = 0;
};

class SpriteRenderer : public Renderer {
public:
    const Sprite* sprite = nullptr;
    Color color = Color::white();
    bool flipX = false, flipY = false;

    void draw(DrawContext& ctx) override;
};

// A polyline with a width, optionally textured along its length. The texture
// offset shifts the texture along the line; outside [0, 1] nothing is drawn.
class LineRenderer : public Renderer {
public:
    std::vector<Vec3> positions;
    bool useWorldSpace = true;
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor = Color::white(), endColor = Color::white();
    const Sprite* texture = nullptr;
    Vec2f textureOffset{0, 0};

    void setPositions(std::vector<Vec3> points) { positions = std::move(points); }
    void draw(DrawContext& ctx) override;
};

} // namespace engine
