#include "platform/sdl/sdl_render_device.h"

#include <SDL_image.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/log.h"
#include "engine/utf8.h"

namespace platform {

using engine::Log;

namespace fs = std::filesystem;

namespace {
// Fonts at this pixel size and above are drawn without hinting.
constexpr int UnhintedFromPx = 28;

// Whether drawing with colour `c` changes a picture's pixels.
bool isTint(SDL_Color c) { return c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255; }

// A PNG is encoded into memory first, so a file is written only whole.
struct MemoryOut {
    std::vector<unsigned char> bytes;
    size_t at = 0;
};

MemoryOut* memoryOf(SDL_RWops* rw) { return static_cast<MemoryOut*>(rw->hidden.unknown.data1); }

Sint64 SDLCALL memorySize(SDL_RWops* rw) { return static_cast<Sint64>(memoryOf(rw)->bytes.size()); }

Sint64 SDLCALL memorySeek(SDL_RWops* rw, Sint64 offset, int whence) {
    MemoryOut* out = memoryOf(rw);
    Sint64 base = whence == RW_SEEK_SET   ? 0
                  : whence == RW_SEEK_CUR ? static_cast<Sint64>(out->at)
                                          : static_cast<Sint64>(out->bytes.size());
    if (base + offset < 0) return -1;
    out->at = static_cast<size_t>(base + offset);
    return static_cast<Sint64>(out->at);
}

size_t SDLCALL memoryRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t SDLCALL memoryWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    MemoryOut* out = memoryOf(rw);
    size_t n = size * count;
    if (out->bytes.size() < out->at + n) out->bytes.resize(out->at + n);
    std::memcpy(out->bytes.data() + out->at, data, n);
    out->at += n;
    return count;
}

int SDLCALL memoryClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

// What stands in the way of writing a picture at `path`, if anything.
std::optional<std::string> obstacle(const fs::path& path) {
    std::error_code ec;
    fs::path folder = path.parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec)) return "there is no folder \"" + folder.string() + "\"";
    fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) return std::nullopt;
    if (fs::is_directory(status)) return std::string("it is a folder");
    // A device (/dev/full) or pipe is never replaced by a file.
    if (!fs::is_regular_file(status)) return std::string("it is not a regular file");
    // No write permission for anyone holds even for the superuser, who passes access().
    constexpr fs::perms writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((status.permissions() & writable) == fs::perms::none || ::access(path.c_str(), W_OK) != 0)
        return std::string("it is read-only");
    return std::nullopt;
}

// Writes `bytes` to a temporary file next to `path`, then puts it in place:
// a failure leaves whatever was at `path` as it was. The reason, if any.
std::optional<std::string> replaceFile(const fs::path& path, const std::vector<unsigned char>& bytes) {
    if (auto why = obstacle(path)) return why;
    fs::path temp = path;
    temp += ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return std::string(std::strerror(errno));
    // A full disk may show only when the last bytes are flushed or the file is closed.
    std::string why;
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fflush(f) != 0)
        why = std::strerror(errno);
    if (std::fclose(f) != 0 && why.empty()) why = std::strerror(errno);
    std::error_code ec;
    if (why.empty()) {
        fs::rename(temp, path, ec);
        if (!ec) return std::nullopt;
        why = ec.message();
    }
    fs::remove(temp, ec);
    return why;
}

Uint8 toByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// Half-size copy with 2×2 box filtering, weighted by alpha so transparent
// pixels do not darken the edges.
SDL_Surface* halve(SDL_Surface* src) {
    int w = std::max(1, src->w / 2), h = std::max(1, src->h / 2);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!dst) return nullptr;
    SDL_LockSurface(src);
    SDL_LockSurface(dst);
    auto* in = static_cast<const Uint8*>(src->pixels);
    auto* out = static_cast<Uint8*>(dst->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int r = 0, g = 0, b = 0, a = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    int sx = std::min(src->w - 1, x * 2 + dx), sy = std::min(src->h - 1, y * 2 + dy);
                    const Uint8* p = in + sy * src->pitch + sx * 4;
                    r += p[0] * p[3]; g += p[1] * p[3]; b += p[2] * p[3]; a += p[3];
                }
            Uint8* q = out + y * dst->pitch + x * 4;
            q[0] = static_cast<Uint8>(a ? r / a : 0);
            q[1] = static_cast<Uint8>(a ? g / a : 0);
            q[2] = static_cast<Uint8>(a ? b / a : 0);
            q[3] = static_cast<Uint8>(a / 4);
        }
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(src);
    return dst;
}
} // namespace

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface) : _renderer(renderer), _surface(surface) {
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    _software = std::strcmp(rendererName(), "software") == 0;
    if (_surface) _targetFormat = _surface->format->format;
    else if (SDL_Window* window = SDL_RenderGetWindow(_renderer); window && _software)
        if (SDL_Surface* drawn = SDL_GetWindowSurface(window)) _targetFormat = drawn->format->format;
    _scaledCopies = _software;
    SDL_GetRendererOutputSize(_renderer, &_targetWidth, &_targetHeight);
    setPartialFrames(PartialFramesByDefault);
}

SdlRenderDevice* SdlRenderDevice::forWindow(SDL_Window* window, bool software) {
    SDL_Renderer* r = nullptr;
    if (!software) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        Log::error("Render", std::string("no renderer: ") + SDL_GetError());
        return nullptr;
    }
    return new SdlRenderDevice(r, nullptr);
}

SdlRenderDevice* SdlRenderDevice::offscreen(int width, int height) {
    // Zeroed pages from the system, which cost nothing until drawn on: a
    // headless run draws only the frames it saves (SDL's own surface would be
    // cleared, every page of it, when made).
    void* pixels = SDL_calloc(static_cast<size_t>(height), static_cast<size_t>(width) * 4);
    SDL_Surface* s =
        pixels ? SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    if (s) s->flags &= ~SDL_PREALLOC; // the pixels go with the surface
    else SDL_free(pixels);
    if (!s) {
        Log::error("Render", std::string("no offscreen surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        SDL_FreeSurface(s);
        Log::error("Render", std::string("no software renderer: ") + SDL_GetError());
        return nullptr;
    }
    return new SdlRenderDevice(r, s);
}

SdlRenderDevice::~SdlRenderDevice() {
    for (auto& [k, e] : _texts)
        if (e.info.id) destroyTexture(e.info.id);
    for (auto& [k, e] : _scaled) freeScaledCopy(e);
    for (auto& [id, t] : _textures) {
        if (t.texture) SDL_DestroyTexture(t.texture);
        if (t.pixels) SDL_FreeSurface(t.pixels);
    }
    for (auto& [k, f] : _fonts) closeFont(f);
    for (FontFile& f : _fontFiles) SDL_free(f.bytes);
    dropCanvas();
    SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
}

const char* SdlRenderDevice::rendererName() const {
    static SDL_RendererInfo info;
    return SDL_GetRendererInfo(_renderer, &info) == 0 ? info.name : "?";
}

int SdlRenderDevice::width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    return w;
}

int SdlRenderDevice::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    return h;
}

engine::TextureId SdlRenderDevice::addTexture(SDL_Surface* surface, bool keepPixels) {
    SDL_Texture* tex = SDL_CreateTextureFromSurface(_renderer, surface);
    if (!tex) {
        Log::error("Render", std::string("texture failed: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return 0;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    Texture t;
    t.texture = tex;
    t.width = surface->w;
    t.height = surface->h;
    if (keepPixels && surface->format->format == SDL_PIXELFORMAT_RGBA32) {
        t.opaque = true;
        SDL_LockSurface(surface);
        for (int y = 0; y < surface->h && t.opaque; ++y) {
            const Uint8* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
            for (int x = 0; x < surface->w; ++x)
                if (row[x * 4 + 3] != 255) {
                    t.opaque = false;
                    break;
                }
        }
        SDL_UnlockSurface(surface);
    }
    if (keepPixels) t.pixels = surface;
    else SDL_FreeSurface(surface);
    engine::TextureId id = _nextTexture++;
    _textures[id] = std::move(t);
    return id;
}

void SdlRenderDevice::destroyTexture(engine::TextureId id) {
    auto it = _textures.find(id);
    if (it == _textures.end()) return;
    for (auto level : it->second.levels) destroyTexture(level);
    std::erase_if(_uniform, [&](const auto& e) { return std::get<0>(e.first) == it->second.texture; });
    dropScaledCopies(it->second.texture);
    int64_t bytes = static_cast<int64_t>(it->second.width) * it->second.height * 4;
    if (it->second.texture) {
        SDL_DestroyTexture(it->second.texture);
        _freedBytes += bytes;
    }
    if (it->second.pixels) {
        SDL_FreeSurface(it->second.pixels);
        _freedBytes += bytes;
    }
    _textures.erase(it);
}

engine::TextureInfo SdlRenderDevice::loadTexture(const std::string& filePath) {
    SDL_Surface* raw = IMG_Load(filePath.c_str());
    if (!raw) {
        Log::warn("Render", "cannot read image \"" + filePath + "\": " + IMG_GetError());
        return {};
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!rgba) return {};
    int w = rgba->w, h = rgba->h;
    engine::TextureId id = addTexture(rgba, true);
    return {id, w, h};
}

engine::TextureId SdlRenderDevice::textureForScale(engine::TextureId texture, float scale) {
    auto it = _textures.find(texture);
    if (it == _textures.end() || !it->second.pixels || scale <= 0 || scale > 0.75f) return texture;
    // The smallest level still at least as large as the drawn size.
    int wanted = std::min(6, static_cast<int>(std::floor(std::log2(1.f / scale))));
    while (static_cast<int>(it->second.levels.size()) < wanted) {
        SDL_Surface* from = it->second.levels.empty() ? it->second.pixels : _textures[it->second.levels.back()].pixels;
        if (!from || from->w < 2 || from->h < 2) break;
        SDL_Surface* half = halve(from);
        if (!half) break;
        engine::TextureId level = addTexture(half, true);
        it = _textures.find(texture); // the map may have grown
        if (!level) break;
        it->second.levels.push_back(level);
    }
    if (wanted <= 0 || it->second.levels.empty()) return texture;
    return it->second.levels[std::min<size_t>(static_cast<size_t>(wanted), it->second.levels.size()) - 1];
}

engine::FontId SdlRenderDevice::loadFont(const std::string& filePath) { return loadFontFile(filePath, false); }

engine::FontId SdlRenderDevice::loadEmboldenedFont(const std::string& filePath) { return loadFontFile(filePath, true); }

engine::FontId SdlRenderDevice::loadFontFile(const std::string& filePath, bool emboldened) {
    for (size_t i = 0; i < _fontFiles.size(); ++i)
        if (_fontFiles[i].path == filePath && _fontFiles[i].emboldened == emboldened)
            return static_cast<engine::FontId>(i + 1);
    FontFile file{filePath};
    file.emboldened = emboldened;
    file.bytes = SDL_LoadFile(filePath.c_str(), &file.size);
    OpenFont probe = file.bytes ? openFont(file, 16) : OpenFont{};
    if (!probe.font) {
        closeFont(probe);
        Log::warn("Render", "cannot read font \"" + filePath + "\": " + (file.bytes ? TTF_GetError() : SDL_GetError()));
        SDL_free(file.bytes);
        return 0;
    }
    _fontFiles.push_back(file);
    engine::FontId id = static_cast<engine::FontId>(_fontFiles.size());
    probe.lastUsed = ++_fontUses;
    _fonts[{id, 16}] = probe;
    return id;
}

bool SdlRenderDevice::hasGlyphs(engine::FontId font, const std::string& utf8) {
    TTF_Font* f = fontAt(font, 16);
    if (!f) return false;
    for (char32_t cp : engine::codePoints(utf8))
        if (cp >= 0x20 && !TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp))) return false;
    return true;
}

SdlRenderDevice::OpenFont SdlRenderDevice::openFont(const FontFile& file, int px) {
    OpenFont f;
    f.reader = SDL_RWFromConstMem(file.bytes, static_cast<int>(file.size));
    if (f.reader) f.font = TTF_OpenFontRW(f.reader, 0, px);
    if (f.font && file.emboldened) TTF_SetFontStyle(f.font, TTF_STYLE_BOLD);
    ++_fontsOpened;
    return f;
}

void SdlRenderDevice::closeFont(OpenFont& f) {
    if (f.font) {
        TTF_CloseFont(f.font);
        _freedBytes += 1 << 20; // a face and its glyphs, about a megabyte at the sizes drawn
    }
    if (f.reader) SDL_RWclose(f.reader);
    f = {};
}

TTF_Font* SdlRenderDevice::fontAt(engine::FontId font, int px) {
    if (font < 1 || font > static_cast<engine::FontId>(_fontFiles.size())) return nullptr;
    px = std::clamp(px, 1, 512);
    auto key = std::make_pair(font, px);
    auto it = _fonts.find(key);
    if (it != _fonts.end()) {
        it->second.lastUsed = ++_fontUses;
        return it->second.font;
    }
    // A font is used only within the call that asks for it, so the one
    // least recently asked for can go.
    if (_fonts.size() >= MostOpenFonts) {
        auto oldest = std::min_element(_fonts.begin(), _fonts.end(),
                                       [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; });
        closeFont(oldest->second);
        _fonts.erase(oldest);
    }
    OpenFont f = openFont(_fontFiles[static_cast<size_t>(font - 1)], px);
    // Hinting sharpens small text on the pixel grid; large text (a phone's,
    // three pixels to the point) looks the same without, and its glyphs are
    // ready several times sooner.
    if (f.font) TTF_SetFontHinting(f.font, px < UnhintedFromPx ? TTF_HINTING_LIGHT : TTF_HINTING_NONE);
    f.lastUsed = ++_fontUses;
    _fonts[key] = f;
    return f.font;
}

engine::Vec2f SdlRenderDevice::measureText(engine::FontId font, int px, const std::string& utf8) {
    auto key = std::make_tuple(font, px, utf8);
    if (auto it = _measured.find(key); it != _measured.end()) return it->second;
    TTF_Font* f = fontAt(font, px);
    if (!f) return {};
    int w = 0, h = 0;
    if (utf8.empty()) h = TTF_FontHeight(f);
    else TTF_SizeUTF8(f, utf8.c_str(), &w, &h);
    if (_measured.size() > 4096) _measured.clear(); // texts that change every frame stay bounded
    return _measured[key] = {static_cast<float>(w), static_cast<float>(h)};
}

engine::TextureInfo SdlRenderDevice::textTexture(engine::FontId font, int px, const std::string& utf8) {
    auto key = std::make_tuple(font, px, utf8);
    auto it = _texts.find(key);
    if (it != _texts.end()) {
        it->second.lastUsed = _frame;
        return it->second.info;
    }
    TTF_Font* f = fontAt(font, px);
    if (!f || utf8.empty()) return {};
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return {};
    engine::TextureInfo info{0, s->w, s->h};
    info.id = addTexture(s, true); // its pixels make its tinted copies
    _texts[key] = {info, _frame};
    return info;
}

void SdlRenderDevice::setPartialFrames(bool on) {
    SDL_RendererInfo info;
    bool targets = SDL_GetRendererInfo(_renderer, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE);
    _partialFrames = on && !_surface && !_software && targets;
    if (!_partialFrames) dropCanvas();
}

void SdlRenderDevice::forgetFrame(bool lost) {
    _canvasKept = false;
    if (lost) dropCanvas();
}

void SdlRenderDevice::dropCanvas() {
    if (_canvas) SDL_DestroyTexture(_canvas);
    _canvas = nullptr;
    _canvasKept = false;
}

bool SdlRenderDevice::drawIntoCanvas() {
    // The first frame goes straight to the window, the sooner to be seen;
    // the picture to keep is made with the next.
    if (!_partialFrames || _frame <= 1) return false;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    if (_canvas && (w != _canvasWidth || h != _canvasHeight)) dropCanvas();
    if (!_canvas && w > 0 && h > 0) {
        // The window's own format, so that blending into it is blending into the window.
        Uint32 format = SDL_GetWindowPixelFormat(SDL_RenderGetWindow(_renderer));
        if (format != SDL_PIXELFORMAT_UNKNOWN) _canvas = SDL_CreateTexture(_renderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!_canvas) _canvas = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!_canvas) {
            Log::warn("Render", std::string("no picture to keep the frame in, every frame is drawn whole: ") + SDL_GetError());
            _partialFrames = false;
            return false;
        }
        SDL_SetTextureBlendMode(_canvas, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(_canvas, SDL_ScaleModeNearest);
        _canvasWidth = w;
        _canvasHeight = h;
        _canvasKept = false;
    }
    if (!_canvas || SDL_SetRenderTarget(_renderer, _canvas) != 0) {
        _canvasKept = false;
        return false;
    }
    _onCanvas = true;
    return true;
}

bool SdlRenderDevice::beginPartialFrame(engine::Color c, engine::Rect region) {
    if (!_region) {
        // The first region of the frame: over the kept frame, if it still fits the window.
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(_renderer, &w, &h);
        if (!_partialFrames || !_canvas || !_canvasKept || w != _canvasWidth || h != _canvasHeight) return false;
        if (!drawIntoCanvas()) return false;
        ++_frame;
        _targetWidth = w;
        _targetHeight = h;
    }
    SDL_Rect whole{0, 0, _canvasWidth, _canvasHeight};
    SDL_Rect r{static_cast<int>(std::floor(region.x)), static_cast<int>(std::floor(region.y)),
               static_cast<int>(std::ceil(region.w)), static_cast<int>(std::ceil(region.h))};
    if (!SDL_IntersectRect(&r, &whole, &r)) r = {0, 0, 0, 0};
    _region = r;
    _clippedAway = r.w <= 0 || r.h <= 0;
    SDL_RenderSetClipRect(_renderer, &r);
    _clip = r;
    // The clear colour, as it is and not blended: what beginFrame's clear leaves.
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, toByte(c.r), toByte(c.g), toByte(c.b), 255);
    if (!_clippedAway) SDL_RenderFillRect(_renderer, &r);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    return true;
}

void SdlRenderDevice::beginFrame(engine::Color c) {
    ++_frame;
    _region.reset();
    _clippedAway = false;
    drawIntoCanvas();
    SDL_RenderSetClipRect(_renderer, nullptr);
    _clip.reset();
    SDL_GetRendererOutputSize(_renderer, &_targetWidth, &_targetHeight);
    SDL_SetRenderDrawColor(_renderer, toByte(c.r), toByte(c.g), toByte(c.b), 255);
    SDL_RenderClear(_renderer);
}

bool SdlRenderDevice::drawQuad(const Texture* texture, const engine::Vertex* v) {
    SDL_Texture* tex = texture ? texture->texture : nullptr;
    // Corners come bottom-left, bottom-right, top-right, top-left with one colour.
    for (int i = 1; i < 4; ++i)
        if (!(v[i].color == v[0].color)) return false;
    engine::Vec2f e1 = v[1].position - v[0].position, e2 = v[3].position - v[0].position;
    engine::Vec2f diag = v[2].position - v[0].position;
    float w = e1.length(), h = e2.length();
    if (w < 1e-3f || h < 1e-3f) return true; // nothing to see
    if (std::fabs(e1.x * e2.x + e1.y * e2.y) > 1e-3f * w * h) return false; // not a rectangle
    if ((diag - e1 - e2).length() > 1e-2f) return false;
    const engine::Color& c = v[0].color;
    engine::Vec2f centre = v[0].position + diag * 0.5f;
    SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
    double angle = std::atan2(e1.y, e1.x) * 180.0 / M_PI;
    bool mirrored = e1.x * e2.y - e1.y * e2.x > 0; // top edge below the bottom one
    bool upright = std::fabs(std::remainder(angle, 180.0)) < 1e-3;
    if (upright) {
        // Whole-pixel edges, so neighbouring pieces (a 9-slice) neither overlap nor gap.
        float x0 = std::round(dst.x), y0 = std::round(dst.y);
        float x1 = std::round(dst.x + w), y1 = std::round(dst.y + h);
        dst = {x0, y0, x1 - x0, y1 - y0};
    }
    if (!tex) {
        if (std::fabs(angle) > 1e-3) return false;
        SDL_SetRenderDrawColor(_renderer, toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a));
        SDL_RenderFillRectF(_renderer, &dst);
        return true;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    float u0 = v[3].uv.x, u1 = v[1].uv.x, t0 = v[3].uv.y, t1 = v[1].uv.y;
    int flip = SDL_FLIP_NONE;
    if (u1 < u0) { std::swap(u0, u1); flip |= SDL_FLIP_HORIZONTAL; }
    if (t1 < t0) { std::swap(t0, t1); flip |= SDL_FLIP_VERTICAL; }
    if (mirrored) flip ^= SDL_FLIP_VERTICAL;
    SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(t0 * th)),
                 static_cast<int>(std::lround((u1 - u0) * tw)), static_cast<int>(std::lround((t1 - t0) * th))};
    if (src.w <= 0 || src.h <= 0) return true;
    // The software renderer's shortcut: a GPU draws a run of pieces of one
    // picture as one call, which a fill between them would break up.
    if (upright && !flip && _software) {
        // A piece of one colour (a 9-slice's middle and edges) is a plain fill: much cheaper.
        if (auto u = uniformColour(*texture, src)) {
            SDL_SetRenderDrawColor(_renderer, toByte(c.r * u->r / 255.f), toByte(c.g * u->g / 255.f),
                                   toByte(c.b * u->b / 255.f), toByte(c.a * u->a / 255.f));
            SDL_RenderFillRectF(_renderer, &dst);
            return true;
        }
    }
    // An upright, unflipped piece drawn at a new size: from its ready-scaled copy
    // when that gives the same pixels. The software renderer scales a piece that
    // reaches past its target into a copy of the whole and then clips that, as
    // here; one that only crosses the clip rectangle it scales from a trimmed
    // source, with other pixels, so that one keeps the scaled draw.
    // A tinted piece likewise, from a copy with the tint in its pixels: the
    // software renderer's tinting blit is far slower than its plain one.
    bool plain = texture->opaque && toByte(c.a) == 255;
    SDL_Color tint{toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
    bool tinted = isTint(tint);
    SDL_Texture* from = tex;
    const SDL_Rect* fromRect = &src;
    int x0 = static_cast<int>(dst.x), y0 = static_cast<int>(dst.y);
    int x1 = x0 + static_cast<int>(dst.w), y1 = y0 + static_cast<int>(dst.h);
    bool scaled = src.w != x1 - x0 || src.h != y1 - y0;
    if (_scaledCopies && angle == 0.0 && !flip && (scaled || tinted)) {
        bool inClip = !_clip || (x0 >= _clip->x && y0 >= _clip->y && x1 <= _clip->x + _clip->w &&
                                 y1 <= _clip->y + _clip->h);
        bool pastTarget = x0 < 0 || y0 < 0 || x1 > _targetWidth || y1 > _targetHeight;
        // A piece at its own size is clipped alike from either.
        if (inClip || pastTarget || !scaled) {
            if (const ScaledCopy* copy = scaledCopy(*texture, src, x1 - x0, y1 - y0, plain, tint)) {
                if (copy->core) {
                    drawWithCore(*copy, x0, y0);
                    return true;
                }
                from = copy->texture;
                fromRect = nullptr;
                if (tinted) tint = SDL_Color{255, 255, 255, 255};
            }
        }
    }
    SDL_SetTextureColorMod(from, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(from, tint.a);
    // An opaque picture drawn at full alpha needs no blending: the same pixels, far cheaper.
    SDL_SetTextureBlendMode(from, plain ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyExF(_renderer, from, fromRect, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
    return true;
}

std::optional<SDL_Color> SdlRenderDevice::uniformColour(const Texture& t, const SDL_Rect& r) {
    if (!t.pixels || t.pixels->format->format != SDL_PIXELFORMAT_RGBA32 || r.x < 0 || r.y < 0 ||
        r.x + r.w > t.pixels->w || r.y + r.h > t.pixels->h)
        return std::nullopt;
    auto key = std::make_tuple(t.texture, r.x, r.y, r.w, r.h);
    if (auto it = _uniform.find(key); it != _uniform.end()) return it->second;
    std::optional<SDL_Color> result;
    SDL_LockSurface(t.pixels);
    const auto* base = static_cast<const Uint8*>(t.pixels->pixels);
    const Uint8* first = base + r.y * t.pixels->pitch + r.x * 4;
    bool same = true;
    for (int y = 0; y < r.h && same; ++y) {
        const Uint8* row = base + (r.y + y) * t.pixels->pitch + r.x * 4;
        for (int x = 0; x < r.w && same; ++x) same = std::equal(row + x * 4, row + x * 4 + 4, first);
    }
    SDL_UnlockSurface(t.pixels);
    if (same) result = SDL_Color{first[0], first[1], first[2], first[3]}; // kept pixels are RGBA bytes
    return _uniform[key] = result;
}

namespace {
// The largest rectangle of fully opaque pixels in an RGBA32 picture.
SDL_Rect opaqueCore(const SDL_Surface* s) {
    SDL_Rect best{0, 0, 0, 0};
    // Per column, how many opaque pixels stand in a run ending on this row;
    // the column past the end stays 0 and closes every rectangle still open.
    std::vector<int> height(static_cast<size_t>(s->w) + 1, 0);
    std::vector<int> open; // columns of rising height, left to right
    for (int y = 0; y < s->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            int& hx = height[static_cast<size_t>(x)];
            hx = row[x * 4 + 3] == 255 ? hx + 1 : 0;
        }
        open.clear();
        for (int x = 0; x <= s->w; ++x) {
            int hx = height[static_cast<size_t>(x)];
            while (!open.empty() && height[static_cast<size_t>(open.back())] >= hx) {
                int h = height[static_cast<size_t>(open.back())];
                open.pop_back();
                int left = open.empty() ? 0 : open.back() + 1;
                if (h * (x - left) > best.w * best.h) best = {left, y - h + 1, x - left, h};
            }
            open.push_back(x);
        }
    }
    return best;
}

// The pixels of `r` in `from`, moved as they are into `to` of the same format and r's size.
bool copyPixels(SDL_Surface* from, const SDL_Rect& r, SDL_Surface* to) {
    if (SDL_LockSurface(from) != 0) return false;
    SDL_LockSurface(to);
    for (int y = 0; y < r.h; ++y)
        std::memcpy(static_cast<Uint8*>(to->pixels) + y * to->pitch,
                    static_cast<const Uint8*>(from->pixels) + (r.y + y) * from->pitch + r.x * 4, static_cast<size_t>(r.w) * 4);
    SDL_UnlockSurface(to);
    SDL_UnlockSurface(from);
    return true;
}

// Multiplies every pixel of a 32-bit picture by `c`, rounding down as the
// software renderer's tinting blit does. For a picture that is then blended,
// the colour of a partly clear pixel is set so that the plain blend, which
// divides by 256 once, comes within a step of the tinting blend, which
// premultiplies and then divides by 255 twice.
void modulate(SDL_Surface* s, SDL_Color c, bool blended) {
    const SDL_PixelFormat* f = s->format;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint32 p = row[x];
            Uint32 a = ((p & f->Amask) >> f->Ashift) * c.a / 255;
            auto channel = [&](Uint32 mask, Uint8 shift, Uint8 k) {
                Uint32 v = ((p & mask) >> shift) * k / 255;
                if (blended && a > 0 && a < 255) {
                    int premultiplied = static_cast<int>(v * a / 255);
                    v = static_cast<Uint32>(std::clamp((premultiplied * 256 - 1) / static_cast<int>(a), 0, 255));
                }
                return v << shift;
            };
            row[x] = channel(f->Rmask, f->Rshift, c.r) | channel(f->Gmask, f->Gshift, c.g) |
                     channel(f->Bmask, f->Bshift, c.b) | a << f->Ashift;
        }
    }
    SDL_UnlockSurface(s);
}
} // namespace

void SdlRenderDevice::drawWithCore(const ScaledCopy& copy, int x, int y) {
    // The opaque core is only moved; the frame around it is blended as the whole would be.
    const SDL_Rect& k = copy.coreRect;
    SDL_Rect at{x + k.x, y + k.y, k.w, k.h};
    SDL_RenderCopy(_renderer, copy.core, nullptr, &at);
    SDL_SetTextureColorMod(copy.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(copy.texture, 255);
    SDL_SetTextureBlendMode(copy.texture, SDL_BLENDMODE_BLEND);
    int w = copy.width, h = copy.height;
    const SDL_Rect frame[4] = {{0, 0, w, k.y},
                               {0, k.y + k.h, w, h - k.y - k.h},
                               {0, k.y, k.x, k.h},
                               {k.x + k.w, k.y, w - k.x - k.w, k.h}};
    for (const SDL_Rect& part : frame) {
        if (part.w <= 0 || part.h <= 0) continue;
        SDL_Rect to{x + part.x, y + part.y, part.w, part.h};
        SDL_RenderCopy(_renderer, copy.texture, &part, &to);
    }
}

void SdlRenderDevice::freeScaledCopy(ScaledCopy& e) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.core) SDL_DestroyTexture(e.core);
    _scaledPixels -= e.pixels;
    _freedBytes += e.pixels * 4;
    int64_t used = e.lastUsed;
    e = ScaledCopy{};
    e.lastUsed = used;
}

const SdlRenderDevice::ScaledCopy* SdlRenderDevice::scaledCopy(const Texture& t, const SDL_Rect& r, int w, int h,
                                                                bool plain, SDL_Color tint) {
    if (!t.pixels || t.pixels->format->BytesPerPixel != 4 || w <= 0 || h <= 0 || r.x < 0 || r.y < 0 ||
        r.x + r.w > t.pixels->w || r.y + r.h > t.pixels->h)
        return nullptr;
    int64_t pixels = static_cast<int64_t>(w) * h;
    int64_t room = plain ? pixels : 2 * pixels; // a blended copy may keep its core apart too
    if (room > ScaledCopyBudget / 2) return nullptr; // it would push out too much else
    Uint32 tintKey = static_cast<Uint32>(tint.r) << 24 | static_cast<Uint32>(tint.g) << 16 |
                     static_cast<Uint32>(tint.b) << 8 | tint.a;
    auto [it, fresh] = _scaled.try_emplace(std::make_tuple(t.texture, r.x, r.y, r.w, r.h, w, h, plain, tintKey));
    ScaledCopy& e = it->second;
    bool drawnLastFrame = !fresh && e.lastUsed == _frame - 1;
    e.lastUsed = _frame;
    // A size or a tint drawn in one frame only (a popup growing, a tween, a
    // fade) never pays for a copy.
    if (e.texture) return &e;
    if (!drawnLastFrame) return nullptr;

    // The least recently drawn copies make room.
    while (_scaledPixels + room > ScaledCopyBudget) {
        auto oldest = _scaled.end();
        for (auto i = _scaled.begin(); i != _scaled.end(); ++i)
            if (i->second.texture && (oldest == _scaled.end() || i->second.lastUsed < oldest->second.lastUsed))
                oldest = i;
        if (oldest == _scaled.end()) break;
        freeScaledCopy(oldest->second);
    }
    // The same linear stretch the software renderer makes for a scaled draw,
    // into a picture of the texture's own format, so the blit that follows is
    // the one it would make. A plain copy is only moved, so it may as well
    // take the target's format: moving it then is a copy of rows.
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, t.pixels->format->format);
    if (!scaled) return nullptr;
    SDL_Rect source = r;
    bool stretched = w == r.w && h == r.h ? copyPixels(t.pixels, r, scaled)
                                          : SDL_SoftStretchLinear(t.pixels, &source, scaled, nullptr) == 0;
    // The tint as the renderer's tinting blit applies it, after any stretch,
    // in the picture format whose plain blend the tint is made ready for.
    bool tinted = isTint(tint);
    if (stretched && tinted && !plain && scaled->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(scaled, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(scaled);
        scaled = converted;
        if (!scaled) return nullptr;
    }
    if (stretched && tinted) modulate(scaled, tint, !plain);
    if (stretched && plain && _targetFormat != SDL_PIXELFORMAT_UNKNOWN && _targetFormat != scaled->format->format) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(scaled, _targetFormat, 0);
        SDL_FreeSurface(scaled);
        scaled = converted;
        if (!scaled) return nullptr;
    }
    if (stretched) e.texture = SDL_CreateTextureFromSurface(_renderer, scaled);
    if (e.texture) {
        e.width = w;
        e.height = h;
        e.pixels = pixels;
        // Opaque pixels blend to themselves: where most of a blended piece is
        // opaque, that part is kept apart in the target's format and only moved.
        // On a small piece the four more draws of the frame around it cost more.
        constexpr int64_t CoreAtLeast = 1024;
        if (!plain && _targetFormat != SDL_PIXELFORMAT_UNKNOWN) {
            SDL_Rect k = opaqueCore(scaled);
            int64_t opaque = static_cast<int64_t>(k.w) * k.h;
            if (opaque >= CoreAtLeast && 2 * opaque >= pixels) {
                SDL_Surface* part = SDL_CreateRGBSurfaceWithFormatFrom(
                    static_cast<Uint8*>(scaled->pixels) + k.y * scaled->pitch + k.x * 4, k.w, k.h, 32, scaled->pitch,
                    scaled->format->format);
                SDL_Surface* moved = part ? SDL_ConvertSurfaceFormat(part, _targetFormat, 0) : nullptr;
                if (moved) e.core = SDL_CreateTextureFromSurface(_renderer, moved);
                if (e.core) {
                    SDL_SetTextureBlendMode(e.core, SDL_BLENDMODE_NONE);
                    e.coreRect = k;
                    e.pixels += opaque;
                }
                SDL_FreeSurface(moved);
                SDL_FreeSurface(part);
            }
        }
        _scaledPixels += e.pixels;
    }
    SDL_FreeSurface(scaled);
    return e.texture ? &e : nullptr;
}

void SdlRenderDevice::dropScaledCopies(SDL_Texture* of) {
    for (auto it = _scaled.begin(); it != _scaled.end();) {
        if (std::get<0>(it->first) != of) {
            ++it;
            continue;
        }
        freeScaledCopy(it->second);
        it = _scaled.erase(it);
    }
}

void SdlRenderDevice::pruneScaledCopies() {
    // Sizes seen once are forgotten; copies not drawn for two seconds are let go.
    for (auto it = _scaled.begin(); it != _scaled.end();) {
        ScaledCopy& e = it->second;
        if (e.texture ? _frame - e.lastUsed <= 120 : e.lastUsed >= _frame) {
            ++it;
            continue;
        }
        freeScaledCopy(e);
        it = _scaled.erase(it);
    }
}

SdlRenderDevice::ScaledCopyUse SdlRenderDevice::scaledCopyUse() const {
    ScaledCopyUse use;
    use.pieces = _scaled.size();
    for (const auto& [k, e] : _scaled)
        if (e.texture) ++use.copies;
    use.pixels = _scaledPixels;
    return use;
}

void SdlRenderDevice::drawTriangles(engine::TextureId texture, const engine::Vertex* v, int n, const int* idx, int ni) {
    if (_clippedAway) return;
    const Texture* record = nullptr;
    if (texture) {
        auto it = _textures.find(texture);
        if (it == _textures.end()) return;
        record = &it->second;
    }
    SDL_Texture* tex = record ? record->texture : nullptr;
    // Rectangles take the exact copy path: the triangle path blurs and drops texel rows.
    static const int quadIndices[6] = {0, 1, 2, 0, 2, 3};
    if (n == 4 && ni == 6 && std::equal(idx, idx + 6, quadIndices) && drawQuad(record, v)) return;
    if (tex) {
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    _scratch.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        SDL_Vertex& s = _scratch[static_cast<size_t>(i)];
        s.position = {v[i].position.x, v[i].position.y};
        s.color = {toByte(v[i].color.r), toByte(v[i].color.g), toByte(v[i].color.b), toByte(v[i].color.a)};
        s.tex_coord = {v[i].uv.x, v[i].uv.y};
    }
    SDL_RenderGeometry(_renderer, tex, _scratch.data(), n, idx, ni);
}

void SdlRenderDevice::setClip(engine::Rect r) {
    if (r.w < 0 || r.h < 0) {
        // In a partial frame, drawing stays in the region.
        SDL_RenderSetClipRect(_renderer, _region ? &*_region : nullptr);
        _clip = _region;
        _clippedAway = _region && (_region->w <= 0 || _region->h <= 0);
        return;
    }
    SDL_Rect clip{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                  std::max(0, static_cast<int>(std::ceil(r.w))), std::max(0, static_cast<int>(std::ceil(r.h)))};
    if (_region && !SDL_IntersectRect(&clip, &*_region, &clip)) clip = {_region->x, _region->y, 0, 0};
    if (_region) _clippedAway = clip.w <= 0 || clip.h <= 0;
    SDL_RenderSetClipRect(_renderer, &clip);
    _clip = clip;
}

void SdlRenderDevice::endFrame() {
    if (_onCanvas) {
        // The frame to the window, as it is.
        SDL_SetRenderTarget(_renderer, nullptr);
        SDL_RenderSetClipRect(_renderer, nullptr);
        _canvasKept = SDL_RenderCopy(_renderer, _canvas, nullptr, nullptr) == 0;
        _onCanvas = false;
        _clip.reset();
    }
    _region.reset();
    _clippedAway = false;
    for (auto& path : _pendingShots)
        if (auto why = writePng(path); why && _shotFailure.empty())
            _shotFailure = "cannot write the screenshot \"" + path + "\": " + *why;
    _pendingShots.clear();
    SDL_RenderPresent(_renderer);
    if (_frame % 60 == 0 || _scaled.size() > 1024) pruneScaledCopies();
    // Texts not drawn for a while are let go.
    if (_texts.size() > 256) {
        for (auto it = _texts.begin(); it != _texts.end();) {
            if (_frame - it->second.lastUsed > 120) {
                destroyTexture(it->second.info.id);
                it = _texts.erase(it);
            } else {
                ++it;
            }
        }
    }
#ifdef __GLIBC__
    if (_freedBytes >= GiveBackFreedBytes) {
        malloc_trim(0);
        _freedBytes = 0;
    }
#endif
}

std::optional<std::string> SdlRenderDevice::writePng(const std::string& filePath) {
    int w = width(), h = height();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) return "no memory for the picture: " + std::string(SDL_GetError());
    SDL_RenderFlush(_renderer);
    std::optional<std::string> why;
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) != 0) {
        why = "the frame could not be read: " + std::string(SDL_GetError());
    } else {
        // The frame is opaque; keep PNG viewers from showing stray alpha.
        SDL_SetSurfaceBlendMode(shot, SDL_BLENDMODE_NONE);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(shot->pixels) + y * shot->pitch);
            for (int x = 0; x < w; ++x) row[x] |= 0xFF000000u;
        }
        MemoryOut png;
        SDL_RWops* rw = SDL_AllocRW();
        if (!rw) {
            why = "no memory for the picture: " + std::string(SDL_GetError());
        } else {
            rw->type = SDL_RWOPS_UNKNOWN;
            rw->hidden.unknown.data1 = &png;
            rw->size = memorySize;
            rw->seek = memorySeek;
            rw->read = memoryRead;
            rw->write = memoryWrite;
            rw->close = memoryClose;
            if (IMG_SavePNG_RW(shot, rw, 1) != 0 || png.bytes.empty())
                why = "the picture could not be encoded: " + std::string(SDL_GetError());
            else
                why = replaceFile(filePath, png.bytes);
        }
    }
    SDL_FreeSurface(shot);
    return why;
}

bool SdlRenderDevice::saveScreenshot(const std::string& filePath) {
    if (filePath.empty()) return false;
    _pendingShots.push_back(filePath);
    return true;
}

std::string SdlRenderDevice::takeScreenshotFailure() { return std::exchange(_shotFailure, std::string()); }

} // namespace platform
