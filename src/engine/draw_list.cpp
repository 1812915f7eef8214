/*
 * Records a frame's clips and triangles, replays them on a render device, and finds which parts of
 * the screen differ from another recorded frame. beginFrame must come first: it empties the lists
 * and writes the screen size and clear colour at the head of _key. Each recorded call then appends
 * its own stretch to _key, with positions rounded to pixels, and triangles also keep offsets into
 * the shared vertex and index arrays. changedRegion compares two keys call by call and returns
 * rectangles that replay can take to redraw just those parts.
 */
#include "engine/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
// Rounding makes small moves within a pixel read as no change: 10.2 and 10.4 both give 10. The
// negated test also catches NaN, for which the comparison is false, and keeps lround's result
// within an int32_t.
int32_t pixel(float v) {
    if (!(std::fabs(v) < 1e9f)) return v > 0 ? INT32_MAX : INT32_MIN; // far off, or not a number
    return static_cast<int32_t>(std::lround(v));
}

int32_t byte(float v) { return static_cast<int32_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

int32_t colour(const Color& c) { return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24; }

// Texture coordinates are compared by their exact bits, because rounding them as pixel() does
// would lose the differences between 0 and 1.
int32_t bits(float v) {
    int32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Tags in the key, so that calls of different kinds never read alike.
constexpr int32_t TrianglesTag = -1, ClipTag = -2;

// Far beyond any screen, yet far from overflowing when a margin is added.
constexpr float Far = 1 << 24;

// A rectangle of whole pixels, right and bottom exclusive.
struct Box {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int64_t area() const { return static_cast<int64_t>(right - left) * (bottom - top); }
    bool empty() const { return right <= left || bottom <= top; }
    Box join(const Box& o) const {
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
    }
    // Sharing area or an edge: one rectangle covers both for no more pixels than the two.
    bool touches(const Box& o) const { return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom; }
};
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
    // Offsets and not pointers, since the vectors may move their contents as later calls append.
    c.firstVertex = _vertices.size();
    c.vertexCount = static_cast<size_t>(vertexCount);
    c.firstIndex = _indices.size();
    c.indexCount = static_cast<size_t>(indexCount);
    _vertices.insert(_vertices.end(), vertices, vertices + vertexCount);
    if (indexCount > 0) _indices.insert(_indices.end(), indices, indices + indexCount);
    c.firstKey = _key.size();
    _key.insert(_key.end(), {TrianglesTag, texture, vertexCount, indexCount});
    // Starts inside out, so that the first near corner sets all four sides. Corners from x = 10.2
    // to 19.6 end up as 9 to 21 with the margin below.
    float left = Far, top = Far, right = -Far, bottom = -Far;
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        _key.insert(_key.end(), {pixel(v.position.x), pixel(v.position.y), colour(v.color), bits(v.uv.x), bits(v.uv.y)});
        // A corner far off or not a number reaches everywhere.
        bool far = !(std::fabs(v.position.x) < Far && std::fabs(v.position.y) < Far);
        left = far ? -Far : std::min(left, v.position.x);
        top = far ? -Far : std::min(top, v.position.y);
        right = far ? Far : std::max(right, v.position.x);
        bottom = far ? Far : std::max(bottom, v.position.y);
    }
    if (indexCount > 0) _key.insert(_key.end(), indices, indices + indexCount);
    c.keyCount = _key.size() - c.firstKey;
    // A pixel of margin: filtering may tint the pixels just outside the corners.
    c.left = static_cast<int32_t>(std::floor(left)) - 1;
    c.top = static_cast<int32_t>(std::floor(top)) - 1;
    c.right = static_cast<int32_t>(std::ceil(right)) + 1;
    c.bottom = static_cast<int32_t>(std::ceil(bottom)) + 1;
    _calls.push_back(c);
}

void DrawList::setClip(Rect screenRect) {
    Call c;
    c.kind = Call::Kind::Clip;
    c.clip = screenRect;
    c.firstKey = _key.size();
    // A negative width or height gives the same key whatever x and y are, so two such clips
    // compare equal. Replay still passes on the rectangle as it was given.
    bool none = screenRect.w < 0 || screenRect.h < 0;
    _key.insert(_key.end(), {ClipTag, none ? 0 : pixel(screenRect.x), none ? 0 : pixel(screenRect.y),
                             none ? -1 : pixel(screenRect.w), none ? -1 : pixel(screenRect.h)});
    c.keyCount = _key.size() - c.firstKey;
    _calls.push_back(c);
}

void DrawList::replay(RenderDevice& device) const { replay(device, {}); }

// Edges that only meet do not count: a call whose right is 21 does not reach a rectangle starting
// at x = 21.
bool DrawList::reaches(const Call& c, const Rect& r) const {
    return c.left < r.x + r.w && r.x < c.right && c.top < r.y + r.h && r.y < c.bottom;
}

void DrawList::replay(RenderDevice& device, const std::vector<Rect>& region) const {
    int w = _key.size() > 1 ? _key[0] : 0, h = _key.size() > 1 ? _key[1] : 0;
    // An empty region means the whole screen here, while changedRegion returns an empty one when
    // nothing visible changed; the caller has to tell these apart before replaying.
    bool whole = region.empty() || (region.size() == 1 && region[0] == Rect{0, 0, static_cast<float>(w), static_cast<float>(h)});
    // The first partial pass is opened here, which is why the loop below opens one only for i > 0.
    // If the device returns false, the whole frame is drawn instead.
    if (!whole && device.beginPartialFrame(_clear, region[0])) {
        for (size_t i = 0; i < region.size(); ++i) {
            if (i > 0) device.beginPartialFrame(_clear, region[i]);
            for (const Call& c : _calls) {
                // Clips are passed on in each pass, even when the triangles around them are
                // skipped, because they govern the calls that follow.
                if (c.kind == Call::Kind::Clip) device.setClip(c.clip);
                else if (reaches(c, region[i]))
                    device.drawTriangles(c.texture, _vertices.data() + c.firstVertex, static_cast<int>(c.vertexCount),
                                         c.indexCount ? _indices.data() + c.firstIndex : nullptr,
                                         static_cast<int>(c.indexCount));
            }
        }
        device.endFrame();
        return;
    }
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

std::vector<Rect> DrawList::changedRegion(const DrawList& shown) const {
    if (_key == shown._key) return {};
    int32_t w = _key.size() > 1 ? _key[0] : 0, h = _key.size() > 1 ? _key[1] : 0;
    const std::vector<Rect> whole{{0, 0, static_cast<float>(w), static_cast<float>(h)}};
    // The screen's size and the clear colour lead the key.
    constexpr size_t Head = 3;
    if (_key.size() < Head || shown._key.size() < Head || !std::equal(_key.begin(), _key.begin() + Head, shown._key.begin()) ||
        _calls.size() != shown._calls.size())
        return whole;
    const Box screen{0, 0, w, h};
    std::vector<Box> boxes;
    auto add = [&](const Call& c) {
        Box b{std::max(c.left, screen.left), std::max(c.top, screen.top), std::min(c.right, screen.right),
              std::min(c.bottom, screen.bottom)};
        if (!b.empty()) boxes.push_back(b);
    };
    for (size_t i = 0; i < _calls.size(); ++i) {
        const Call &now = _calls[i], &before = shown._calls[i];
        // Lengths are compared first, or std::equal could read past the older call's stretch of
        // its key.
        bool same = now.keyCount == before.keyCount &&
                    std::equal(_key.begin() + static_cast<std::ptrdiff_t>(now.firstKey),
                               _key.begin() + static_cast<std::ptrdiff_t>(now.firstKey + now.keyCount),
                               shown._key.begin() + static_cast<std::ptrdiff_t>(before.firstKey));
        if (same) continue;
        // A clip that moves, or a call of another kind, changes what every call after it shows.
        if (now.kind != Call::Kind::Triangles || before.kind != Call::Kind::Triangles) return whole;
        // Both places need redrawing: the old one to show what lay beneath, the new one to show
        // the call itself.
        add(before);
        add(now);
    }
    // Rectangles that share pixels or an edge become one; then, while there
    // are too many, the two whose joint rectangle adds the fewest pixels.
    auto joinTouching = [&] {
        // The search starts over after each join, because the grown rectangle may now touch one
        // already passed over. Each join removes a rectangle, so this ends, and those left share
        // no pixel.
        for (bool joined = true; joined;) {
            joined = false;
            for (size_t i = 0; i < boxes.size() && !joined; ++i)
                for (size_t j = i + 1; j < boxes.size() && !joined; ++j)
                    if (boxes[i].touches(boxes[j])) {
                        boxes[i] = boxes[i].join(boxes[j]);
                        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                        joined = true;
                    }
        }
    };
    joinTouching();
    while (boxes.size() > MaxRegionRects) {
        size_t bi = 0, bj = 1;
        int64_t least = INT64_MAX;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                // Two 10 by 10 squares in one row, at x = 0 and x = 20, join into 300 pixels, so
                // 100 of them are extra.
                int64_t extra = boxes[i].join(boxes[j]).area() - boxes[i].area() - boxes[j].area();
                if (extra < least) least = extra, bi = i, bj = j;
            }
        boxes[bi] = boxes[bi].join(boxes[bj]);
        // bj is greater than bi, so erasing it leaves the joined rectangle at its index.
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bj));
        joinTouching();
    }
    if (boxes.empty()) return {}; // what changed lies off the screen
    int64_t area = 0;
    // The rectangles are disjoint by now, so the sum counts no pixel twice. On a screen of 540 by
    // 960, or 518400 pixels, a sum above 259200 redraws the whole.
    for (const Box& b : boxes) area += b.area();
    // Past half the screen, the passes cost more than they save.
    if (2 * area > screen.area()) return whole;
    std::vector<Rect> out;
    for (const Box& b : boxes)
        out.push_back({static_cast<float>(b.left), static_cast<float>(b.top), static_cast<float>(b.right - b.left),
                       static_cast<float>(b.bottom - b.top)});
    return out;
}

} // namespace engine
