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
    engine::FontId loadEmboldenedFont(const std::string& filePath) override;
    bool hasGlyphs(engine::FontId font, const std::string& utf8) override;
    engine::Vec2f measureText(engine::FontId font, int pixelSize, const std::string& utf8) override;
    engine::TextureInfo textTexture(engine::FontId font, int pixelSize, const std::string& utf8) override;
    void beginFrame(engine::Color clearColor) override;
    void drawTriangles(engine::TextureId texture, const engine::Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount) override;
    void setClip(engine::Rect screenRect) override;
    void endFrame() override;
    bool beginPartialFrame(engine::Color clearColor, engine::Rect region) override;
    bool saveScreenshot(const std::string& filePath) override;
    bool screenshotPending() const override { return !_pendingShots.empty(); }
    std::string takeScreenshotFailure() override;

    bool isOffscreen() const { return _surface != nullptr; }

    // A font file is read once and each text size opened from the bytes
    // read, so no size holds a file open. The sizes opened are kept, the
    // least recently used let go past MostOpenFonts: a window dragged through
    // many sizes keeps a few. (A text already made keeps its picture.)
    static constexpr size_t MostOpenFonts = 32;
    size_t openFonts() const { return _fonts.size(); }
    // Sizes opened since the start, let go or not.
    int64_t fontsOpened() const { return _fontsOpened; }

    // An accelerated window's frames are drawn into a picture of the
    // window's size, which is then copied to the window and kept, so that a
    // frame may draw anew only what changed (beginPartialFrame). Not for the
    // software renderer, whose stretched draws take other pixels when a clip
    // cuts them, nor offscreen. On unless turned off.
    void setPartialFrames(bool on);
    bool partialFrames() const { return _partialFrames; }
    static constexpr bool PartialFramesByDefault = true; // the browser's too
    // The kept frame no longer stands for the window (uncovered, resized, the
    // renderer's pictures lost when `lost`): the next frame is drawn whole.
    void forgetFrame(bool lost = false);
    const char* rendererName() const;

    // The software renderer's scaled blend is far slower than its plain one,
    // so a piece drawn upright at the same new size frame after frame is
    // scaled once into a copy of that size and drawn from there, pixel for
    // pixel as the scaled draw would be. Its tinting blend is slower too, so a
    // piece drawn upright with the same tint frame after frame is drawn from a
    // copy with the tint in its pixels, each channel at most one step off the
    // tinted draw's. On by default for the software renderer; never used by an
    // accelerated one.
    void setScaledCopies(bool on) { _scaledCopies = on && _software; }
    struct ScaledCopyUse {
        size_t pieces = 0; // pieces remembered, with or without a copy
        size_t copies = 0;
        int64_t pixels = 0; // held by the copies
    };
    ScaledCopyUse scaledCopyUse() const;
    // The texts laid out into pictures and kept.
    size_t textsHeld() const { return _texts.size(); }
    // The copies together never hold more pixels than this.
    static constexpr int64_t ScaledCopyBudget = 8 << 20;
    // Texts and copies let go free many small blocks, which the C library
    // keeps for the program; once this many bytes are freed they are given
    // back to the system (a window dragged through many sizes frees hundreds
    // of megabytes).
    static constexpr int64_t GiveBackFreedBytes = 32 << 20;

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
    struct ScaledCopy {
        SDL_Texture* texture = nullptr; // null until the size has been drawn in two frames running
        int64_t pixels = 0;             // held by the copy and its core
        int64_t lastUsed = 0;
        int width = 0, height = 0;
        SDL_Texture* core = nullptr; // the opaque middle of a blended copy, in the target's format
        SDL_Rect coreRect{0, 0, 0, 0};
    };
    // The ready-scaled copy of `source` at w x h with `tint` in its pixels, once
    // that size and tint were drawn in the frame before too. A plain copy is
    // one only moved, never blended: an opaque picture at full alpha.
    const ScaledCopy* scaledCopy(const Texture& texture, const SDL_Rect& source, int w, int h, bool plain,
                                 SDL_Color tint);
    // Draws an untinted copy that has a core, its top-left corner at x, y.
    void drawWithCore(const ScaledCopy& copy, int x, int y);
    void freeScaledCopy(ScaledCopy& copy);
    void dropScaledCopies(SDL_Texture* of);
    void pruneScaledCopies();
    TTF_Font* fontAt(engine::FontId font, int pixelSize);
    // Why the picture could not be written, if it could not.
    std::optional<std::string> writePng(const std::string& filePath);
    void destroyTexture(engine::TextureId id);

    // The picture frames are drawn into, made for the window's size; false
    // to draw straight into the window.
    bool drawIntoCanvas();
    void dropCanvas();

    SDL_Renderer* _renderer;
    SDL_Surface* _surface; // offscreen target, or null
    bool _partialFrames = false;
    SDL_Texture* _canvas = nullptr; // the frame kept, of the window's size
    int _canvasWidth = 0, _canvasHeight = 0;
    bool _canvasKept = false;       // it holds the frame presented last
    bool _onCanvas = false;         // this frame draws into it
    std::optional<SDL_Rect> _region; // the part a partial frame draws
    bool _clippedAway = false;      // the clip and the region share no pixel
    std::map<engine::TextureId, Texture> _textures;
    engine::TextureId _nextTexture = 1;
    struct FontFile {
        std::string path;
        void* bytes = nullptr; // the whole file, SDL_free'd at the end
        size_t size = 0;
        bool emboldened = false; // drawn heavier than the face is
    };
    struct OpenFont {
        TTF_Font* font = nullptr;
        SDL_RWops* reader = nullptr; // over the file's bytes, closed after the font
        int64_t lastUsed = 0;
    };
    engine::FontId loadFontFile(const std::string& filePath, bool emboldened);
    OpenFont openFont(const FontFile& file, int px);
    void closeFont(OpenFont& f);
    std::vector<FontFile> _fontFiles; // FontId - 1 indexes this
    std::map<std::pair<engine::FontId, int>, OpenFont> _fonts;
    int64_t _fontUses = 0;
    int64_t _fontsOpened = 0;
    std::map<std::tuple<engine::FontId, int, std::string>, TextEntry> _texts;
    std::map<std::tuple<engine::FontId, int, std::string>, engine::Vec2f> _measured;
    std::map<std::tuple<SDL_Texture*, int, int, int, int>, std::optional<SDL_Color>> _uniform;
    // Keyed by texture, source rectangle, drawn size, whether it is plain and the tint (RGBA bytes).
    std::map<std::tuple<SDL_Texture*, int, int, int, int, int, int, bool, Uint32>, ScaledCopy> _scaled;
    int64_t _scaledPixels = 0;
    int64_t _freedBytes = 0; // of pictures let go since memory was last given back
    bool _software = false;
    bool _scaledCopies = false;
    std::optional<SDL_Rect> _clip; // as set on the renderer
    int _targetWidth = 0, _targetHeight = 0;
    Uint32 _targetFormat = SDL_PIXELFORMAT_UNKNOWN; // of the pixels drawn into
    std::vector<std::string> _pendingShots;
    std::string _shotFailure; // the first screenshot that failed since it was last asked
    std::vector<SDL_Vertex> _scratch;
    int64_t _frame = 0;
};

} // namespace platform
