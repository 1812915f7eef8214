#pragma once
// Draws a frame: the world through the main camera, then the canvases.
namespace engine {

class Engine;
class RenderDevice;

class RenderWalker {
public:
    RenderWalker(Engine& engine, RenderDevice& device) : _engine(engine), _device(device) {}
    void draw();

private:
    Engine& _engine;
    RenderDevice& _device;
};

} // namespace engine
