#pragma once
// Draws a frame: the world through the main camera, then the canvases.
#include <cstdint>
#include <vector>

namespace engine {

class Engine;
class RenderDevice;
class Renderer;

class RenderWalker {
public:
    explicit RenderWalker(Engine& engine) : _engine(engine) {}
    void draw(RenderDevice& device);
    // The active renderers in tree order, found again only when the tree changed.
    const std::vector<Renderer*>& renderers();

private:
    Engine& _engine;
    std::vector<Renderer*> _renderers;
    uint64_t _renderersVersion = 0;
    std::vector<Renderer*> _sorted; // this frame's drawing order
};

} // namespace engine
