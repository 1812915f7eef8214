/*
 * Turns relative resource paths into files under the assets folder and hands out sprites, clips,
 * texts and template instances. Sprites and clips are stored by path once loaded, so the raw
 * pointers given out stay good as long as the Resources object lives, whereas a text is read
 * afresh on each call. A failed load is not stored, so the next call looks for the file again.
 * With a renderer present, a sprite usually gets its size first and its texture later, through the
 * first read of the texture, decodeWaiting or preload.
 */
#include "engine/resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
// Width and height from a PNG's header, for when no renderer decodes it.
bool pngSize(const std::string& file, int& w, int& h) {
    std::ifstream in(file, std::ios::binary);
    unsigned char head[24] = {};
    // The 24 bytes hold the signature (0 to 7), the first chunk's length (8 to 11) and type (12 to
    // 15), the width (16 to 19) and the height (20 to 23). A shorter file fails here.
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(signature, signature + 8, head) || std::string(reinterpret_cast<char*>(head + 12), 4) != "IHDR")
        return false;
    // Big-endian: bytes 0, 0, 1, 0 give 256. A first byte of 0x80 or more makes the result
    // negative, which the check below turns down along with zero.
    auto be = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
    w = be(16);
    h = be(20);
    return w > 0 && h > 0;
}
} // namespace

Resources::Resources(Engine& engine, std::string assetRoot) : _engine(engine), _root(std::move(assetRoot)) {}

std::string Resources::resolve(const std::string& path, const std::vector<std::string>& extensions) const {
    // Resource paths are relative and may not climb out of the assets folder.
    if (path.empty() || path[0] == '/' || path.find("..") != std::string::npos) return {};
    std::error_code ec;
    for (const auto& ext : extensions) {
        // The extension is appended, not substituted: "a.b" with ".png" gives "a.b.png". The first
        // extension in the list that names a regular file wins.
        fs::path p = fs::path(_root) / (path + ext);
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

void Resources::reportMissing(const std::string& kind, const std::string& path) {
    // The set is keyed by path alone, so a path already reported as one kind stays silent when it
    // is missing as another.
    if (_missing.insert(path).second) Log::warn("Resources", "missing " + kind + " \"" + path + "\"");
}

std::optional<std::string> Resources::loadText(const std::string& path) {
    std::string file = resolve(path, {".json", ".txt", ""});
    if (file.empty()) {
        reportMissing("text", path);
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        reportMissing("text", path);
        return std::nullopt;
    }
    // Read in one piece where the size is known (a packed text is read at every level start).
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size >= 0 && in) {
        std::string text(static_cast<size_t>(size), '\0');
        // The text counts only if as many bytes came as the size said and the file ends there;
        // otherwise it is streamed to its end below. An empty file passes with size 0 and gives an
        // empty string, not nullopt.
        if (in.read(text.data(), size) && in.gcount() == size && in.peek() == std::char_traits<char>::eof()) return text;
        in.clear();
        in.seekg(0, std::ios::beg);
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const Sprite* Resources::loadSprite(const std::string& path) {
    auto it = _sprites.find(path);
    if (it != _sprites.end()) return it->second.get();
    RenderDevice* device = _engine.renderDevice();
    std::string file = resolve(path, {".png"});
    TextureInfo info;
    bool found = false, waits = false;
    if (!file.empty()) {
        // The size comes from the header; the picture itself waits for its first use. A file
        // whose header does not read is decoded at once, for the renderer to judge. Without
        // a renderer (a tool) the sprite has no texture but keeps its true size.
        found = pngSize(file, info.width, info.height);
        waits = found && device;
        if (!found && device) found = (info = device->loadTexture(file)).id != 0;
    }
    if (!found) {
        reportMissing("sprite", path);
        return nullptr;
    }
    auto sprite = std::make_unique<Sprite>();
    sprite->name = fs::path(path).filename().string();
    // This assignment clears _source, so it has to come before the block that marks the texture as
    // waiting.
    sprite->texture = info.id;
    if (waits) {
        sprite->texture._source = this;
        sprite->texture._path = path;
        sprite->texture._file = file;
    }
    sprite->pixelWidth = info.width;
    sprite->pixelHeight = info.height;
    const Sprite* raw = sprite.get();
    _sprites[path] = std::move(sprite);
    return raw;
}

void SpriteTexture::decode() const { _source->decode(const_cast<SpriteTexture&>(*this)); }

void Resources::decode(SpriteTexture& texture) {
    RenderDevice* device = _engine.renderDevice();
    if (!device) return; // waits for a renderer
    texture._id = device->loadTexture(texture._file).id;
    // Cleared even when the load failed, so a broken picture is tried once and then reads as 0
    // instead of going back to the renderer at each draw.
    texture._source = nullptr;
    if (texture._id == 0) reportMissing("sprite", texture._path);
}

// `most` counts attempts, failed ones too. With five waiting and a `most` of 2, two are decoded
// and 3 is returned; a `most` of 0 only counts.
size_t Resources::decodeWaiting(size_t most) {
    if (!_engine.renderDevice()) return 0;
    size_t waiting = 0;
    for (auto& [path, sprite] : _sprites) {
        if (!sprite->texture._source) continue;
        if (most > 0) {
            decode(sprite->texture);
            --most;
        } else {
            ++waiting;
        }
    }
    return waiting;
}

void Resources::setSpriteBorder(const std::string& path, float left, float bottom, float right, float top) {
    loadSprite(path);
    // Looked up again because loadSprite gives a const pointer. A missing sprite has no entry, so
    // its border is not remembered.
    auto it = _sprites.find(path);
    if (it == _sprites.end()) return;
    it->second->borderLeft = left;
    it->second->borderBottom = bottom;
    it->second->borderRight = right;
    it->second->borderTop = top;
}

const AudioClip* Resources::loadClip(const std::string& path) {
    auto it = _clips.find(path);
    if (it != _clips.end()) return it->second.get();
    std::string file = resolve(path, {".wav", ".ogg"});
    ClipId id = 0;
    if (!file.empty()) id = _engine.audioDevice() ? _engine.audioDevice()->loadClip(file) : 0;
    // Id 0 means failure only when there is an audio device. Without one, a clip whose file exists
    // is kept with id 0.
    if (file.empty() || (_engine.audioDevice() && id == 0)) {
        reportMissing("audio clip", path);
        return nullptr;
    }
    auto clip = std::make_unique<AudioClip>();
    clip->name = fs::path(path).filename().string();
    clip->id = id;
    const AudioClip* raw = clip.get();
    _clips[path] = std::move(clip);
    return raw;
}

void Resources::registerTemplate(const std::string& path, TemplateFactory factory) {
    _templates[path] = std::move(factory);
}

GameObject* Resources::instantiate(const std::string& path, GameObject* parent) {
    auto it = _templates.find(path);
    if (it == _templates.end()) {
        reportMissing("template", path);
        return nullptr;
    }
    try {
        // Declared inside the try, so the scope has ended by the time the handler logs.
        Engine::ConstructionScope scope(_engine);
        return it->second(_engine, parent);
    } catch (const std::exception& ex) {
        Log::error("Resources", "template \"" + path + "\" failed: " + ex.what());
        return nullptr;
    }
}

bool Resources::preload(const std::string& path) {
    if (!resolve(path, {".png"}).empty()) {
        // The cast goes through the texture's conversion operator, which is what decodes a waiting
        // picture.
        const Sprite* sprite = loadSprite(path);
        // Read ahead means decoded now, not when first drawn.
        return sprite && (static_cast<TextureId>(sprite->texture) != 0 || !_engine.renderDevice());
    }
    if (!resolve(path, {".wav", ".ogg"}).empty()) return loadClip(path) != nullptr;
    if (hasTemplate(path)) return true;
    // The text is read and dropped, so this only tells whether it can be read.
    return loadText(path).has_value();
}

} // namespace engine
