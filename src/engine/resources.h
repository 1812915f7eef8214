#pragma once
// Read-only game resources by path, without extension: "Images/item/c7",
// "Level/Data/12", "Prefab/Line". Files come from the assets folder;
// templates are factories the game registers under a path.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio_device.h"
#include "engine/math.h"
#include "engine/render_device.h"

namespace engine {

class GameObject;
class Engine;
class Resources;

// A sprite's texture. A sprite loaded from a file is decoded the first time
// its texture is asked for (to draw it, or to read it ahead), so a picture
// that no frame shows costs only its size, read from the file's header.
class SpriteTexture {
public:
    SpriteTexture() = default;
    explicit SpriteTexture(TextureId id) : _id(id) {}
    SpriteTexture& operator=(TextureId id) {
        _id = id;
        _source = nullptr;
        return *this;
    }
    operator TextureId() const {
        if (_source) decode();
        return _id;
    }

private:
    friend class Resources;
    void decode() const;
    mutable TextureId _id = 0;
    mutable Resources* _source = nullptr; // while the file waits
    std::string _path, _file;
};

struct Sprite {
    Sprite() = default;
    Sprite(std::string name, TextureId texture, int pixelWidth, int pixelHeight)
        : name(std::move(name)), texture(texture), pixelWidth(pixelWidth), pixelHeight(pixelHeight) {}

    std::string name;        // the file name without extension, e.g. "c7"
    SpriteTexture texture;
    int pixelWidth = 0, pixelHeight = 0;
    Rect uv{0, 0, 1, 1};
    float pixelsPerUnit = 100.f;
    // 9-slice borders in pixels (left, bottom, right, top) for sliced images.
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    // Size in world units.
    Vec2f bounds() const { return {pixelWidth / pixelsPerUnit, pixelHeight / pixelsPerUnit}; }
};

struct AudioClip {
    std::string name;
    ClipId id = 0;
};

class Resources {
public:
    // Builds a template's object tree under `parent` (null: a root of the active scene).
    using TemplateFactory = std::function<GameObject*(Engine&, GameObject* parent)>;

    Resources(Engine& engine, std::string assetRoot);

    const std::string& assetRoot() const { return _root; }
    // The file for a resource path, trying the given extensions; empty when missing.
    std::string resolve(const std::string& path, const std::vector<std::string>& extensions) const;

    // Text resources: tries .json, .txt and the bare path.
    std::optional<std::string> loadText(const std::string& path);
    // Sprites are kept once loaded, and decoded when first drawn. Null
    // (logged once) when missing.
    const Sprite* loadSprite(const std::string& path);
    // Marks a sprite for 9-slicing (borders in pixels).
    void setSpriteBorder(const std::string& path, float left, float bottom, float right, float top);
    const AudioClip* loadClip(const std::string& path);

    void registerTemplate(const std::string& path, TemplateFactory factory);
    bool hasTemplate(const std::string& path) const { return _templates.count(path) > 0; }
    // Clones the template; null (logged once) when no template has that path.
    GameObject* instantiate(const std::string& path, GameObject* parent = nullptr);

    // Reads a resource ahead of use (sprites and clips); true when it exists.
    bool preload(const std::string& path);
    // Decodes up to `most` of the loaded sprites still waiting for their
    // first draw, ahead of it; how many wait after that (none without a renderer).
    size_t decodeWaiting(size_t most);
    // Whether a missing resource was already reported.
    bool reportedMissing(const std::string& path) const { return _missing.count(path) > 0; }

private:
    friend class SpriteTexture;
    void reportMissing(const std::string& kind, const std::string& path);
    // Decodes a waiting texture with the renderer of the moment.
    void decode(SpriteTexture& texture);

    Engine& _engine;
    std::string _root;
    std::map<std::string, std::unique_ptr<Sprite>> _sprites;
    std::map<std::string, std::unique_ptr<AudioClip>> _clips;
    std::map<std::string, TemplateFactory> _templates;
    std::set<std::string> _missing;
};

} // namespace engine
