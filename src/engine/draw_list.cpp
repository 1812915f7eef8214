#include "engine/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
int32_t pixel(float v) {
    if (!(std::fabs(v) < 1e9f)) return v > 0 ? INT32_MAX : INT32_MIN; // far off, or not a number
    return static_cast<int32_t>(std::lround(v));
}

int32_t byte(float v) { return static_cast<int32_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

int32_t colour(const Color& c) { return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24; }

int32_t bits(float v) {
    int32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Tags in the key, so that calls of different kinds never read alike.
constexpr int32_t TrianglesTag = -1, ClipTag = -2;
} // namespace

void DrawList::beginFrame(Color clearColor) {
    _clear = clearColor;
    _calls.clear();
    _vertices.clear();
    _indices.clear();
    _key.clear();
    _key.push_back(_target ? _target->width() : 0);
    _key.push_back(_target ? _target->height() : 0);
    // The clear colour is drawn opaque: its alpha shows nowhere.
    _key.push_back(colour(Color(clearColor.r, clearColor.g, clearColor.b, 1)));
}

void DrawList::drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                             int indexCount) {
    if (vertexCount <= 0 || !vertices) return;
    if (indexCount < 0 || (indexCount > 0 && !indices)) indexCount = 0;
    Call c;
    c.kind = Call::Kind::Triangles;
    c.texture = texture;
    c.firstVertex = _vertices.size();
    c.vertexCount = static_cast<size_t>(vertexCount);
    c.firstIndex = _indices.size();
    c.indexCount = static_cast<size_t>(indexCount);
    _vertices.insert(_vertices.end(), vertices, vertices + vertexCount);
    if (indexCount > 0) _indices.insert(_indices.end(), indices, indices + indexCount);
    _calls.push_back(c);
    _key.insert(_key.end(), {TrianglesTag, texture, vertexCount, indexCount});
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        _key.insert(_key.end(), {pixel(v.position.x), pixel(v.position.y), colour(v.color), bits(v.uv.x), bits(v.uv.y)});
    }
    if (indexCount > 0) _key.insert(_key.end(), indices, indices + indexCount);
}

void DrawList::setClip(Rect screenRect) {
    Call c;
    c.kind = Call::Kind::Clip;
    c.clip = screenRect;
    _calls.push_back(c);
    bool none = screenRect.w < 0 || screenRect.h < 0;
    _key.insert(_key.end(), {ClipTag, none ? 0 : pixel(screenRect.x), none ? 0 : pixel(screenRect.y),
                             none ? -1 : pixel(screenRect.w), none ? -1 : pixel(screenRect.h)});
}

void DrawList::replay(RenderDevice& device) const {
    device.beginFrame(_clear);
    for (const Call& c : _calls) {
        if (c.kind == Call::Kind::Clip) {
            device.setClip(c.clip);
            continue;
        }
        device.drawTriangles(c.texture, _vertices.data() + c.firstVertex, static_cast<int>(c.vertexCount),
                             c.indexCount ? _indices.data() + c.firstIndex : nullptr, static_cast<int>(c.indexCount));
    }
    device.endFrame();
}

} // namespace engine
