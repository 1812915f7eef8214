#pragma once
// The engine's render device over an SDL renderer: a window's (accelerated or
// software) or a software renderer drawing into an offscreen surface.
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render_device.h"

namespace platform {

class SdlRenderDevice : public engine::RenderDevice {
public:
    // Draws into the window; falls back to the software renderer when asked or needed.
    static SdlRenderDevice* forWindow(SDL_Window* window, bool software);
    // Draws into an offscreen surface of the given size.
    static SdlRenderDevice* offscreen(int width, int height);
    ~SdlRenderDevice() override;

    int width() const override;
    int height() const override;
    engine::TextureInfo loadTexture(const std::string& filePath) override;
    engine::TextureId textureForScale(engine::TextureId texture, float scale) override;
    engine::FontId loadFont(const std::string& filePath) override;
    engine::Vec2f measureText(engine::FontId font, int pixelSize, const std::string& utf8) override;
    engine::TextureInfo textTexture(engine::FontId font, int pixelSize, const std::string& utf8) override;
    void beginFrame(engine::Color clearColor) override;
    void drawTriangles(engine::TextureId texture, const engine::Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount) override;
    void setClip(engine::Rect screenRect) override;
    void endFrame() override;
    bool saveScreenshot(const std::string& filePath) override;
    bool screenshotPending() const override { return !_pendingShots.empty(); }
    std::string takeScreenshotFailure() override;

    bool isOffscreen() const { return _surface != nullptr; }
    const char* rendererName() const;

private:
    SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface);
    struct Texture {
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr; // kept to build smaller copies
        int width = 0, height = 0;
        bool opaque = false; // every pixel fully opaque: drawn untinted it is a plain copy
        std::vector<engine::TextureId> levels; // level 1 = half size, ...
    };
    struct TextEntry {
        engine::TextureInfo info;
        int64_t lastUsed = 0;
    };
    engine::TextureId addTexture(SDL_Surface* surface, bool keepPixels);
    bool drawQuad(const Texture* texture, const engine::Vertex* corners);
    std::optional<SDL_Color> uniformColour(const Texture& texture, const SDL_Rect& source);
    TTF_Font* fontAt(engine::FontId font, int pixelSize);
    // Why the picture could not be written, if it could not.
    std::optional<std::string> writePng(const std::string& filePath);
    void destroyTexture(engine::TextureId id);

    SDL_Renderer* _renderer;
    SDL_Surface* _surface; // offscreen target, or null
    std::map<engine::TextureId, Texture> _textures;
    engine::TextureId _nextTexture = 1;
    std::vector<std::string> _fontFiles; // FontId - 1 indexes this
    std::map<std::pair<engine::FontId, int>, TTF_Font*> _fonts;
    std::map<std::tuple<engine::FontId, int, std::string>, TextEntry> _texts;
    std::map<std::tuple<engine::FontId, int, std::string>, engine::Vec2f> _measured;
    std::map<std::tuple<SDL_Texture*, int, int, int, int>, std::optional<SDL_Color>> _uniform;
    std::vector<std::string> _pendingShots;
    std::string _shotFailure; // the first screenshot that failed since it was last asked
    std::vector<SDL_Vertex> _scratch;
    int64_t _frame = 0;
};

} // namespace platform
