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

struct Sprite {
    std::string name;        // the file name without extension, e.g. "c7"
    TextureId texture = 0;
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
    // Sprites are decoded once and kept. Null (logged once) when missing.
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
    // Whether a missing resource was already reported.
    bool reportedMissing(const std::string& path) const { return _missing.count(path) > 0; }

private:
    void reportMissing(const std::string& kind, const std::string& path);

    Engine& _engine;
    std::string _root;
    std::map<std::string, std::unique_ptr<Sprite>> _sprites;
    std::map<std::string, std::unique_ptr<AudioClip>> _clips;
    std::map<std::string, TemplateFactory> _templates;
    std::set<std::string> _missing;
};

} // namespace engine
