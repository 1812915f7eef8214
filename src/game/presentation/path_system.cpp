/*
 * Draws a removed pair's path as separate line pieces that slide their texture in and then remove
 * themselves. draw compares each cell with its neighbours to choose a PathType, and drawPath makes
 * a piece from the "Prefab/Line" template, places its points and starts both its texture routine
 * and its PathItem countdown. registerLineTemplate has to run before the first piece is drawn.
 * mapCS supplies the cell centres, and without its grid nothing is drawn.
 */
#include "game/presentation/path_system.h"

#include <stdexcept>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/renderers.h"
#include "game/board/map.h"
#include "game/board/zorbit.h"
#include "game/level/game_config.h"

namespace game {

using engine::Vec3;

// The countdown runs only after live() was called. The flag is cleared before destroy, so a
// further update cannot ask for it twice.
void PathItem::update() {
    if (!_isLive) return;
    _timeToLive -= time().deltaTime();
    if (_timeToLive <= 0) {
        _isLive = false;
        engine().destroy(gameObject());
    }
}

Vec2 PathSystem::getSameRow(const Vec2& cur, const Vec2& v1, const Vec2& v2) {
    if (v1.R == cur.R) return v1;
    if (v2.R == cur.R) return v2;
    // Stands for "no such neighbour": it is so far off the board that the one-step comparisons in
    // draw cannot match it.
    return Vec2(-1000, -1000);
}

Vec2 PathSystem::getSameCol(const Vec2& cur, const Vec2& v1, const Vec2& v2) {
    if (v1.C == cur.C) return v1;
    if (v2.C == cur.C) return v2;
    return Vec2(-1000, -1000);
}

const char* PathSystem::objectName(PathType type) {
    // Indexed by the enum's value, so the order must follow PathType. There is no range check
    // here; drawPath makes one before it asks for a name.
    static const char* names[] = {"Short_V", "Short_H", "Long_V", "Long_H", "Left_Down", "Left_Up", "Right_Down", "Right_Up"};
    return names[static_cast<int>(type)];
}

// Expects neighbouring cells in path order. With three or more, only the inner cells get a piece,
// each chosen from the cells before and after it; a list of two gets one piece midway, and a
// shorter list draws nothing.
void PathSystem::draw(const std::vector<Vec2>& list, bool) {
    if (!mapCS || !mapCS->hasGrid()) return;
    auto centre = [&](const Vec2& c) { return mapCS->POS(c.R, c.C); };
    if (list.size() >= 3) {
        for (size_t i = 1; i + 1 < list.size(); ++i) {
            const Vec2 &prev = list[i - 1], &cur = list[i], &next = list[i + 1];
            if (prev.R == cur.R && next.R == cur.R) drawPath(centre(cur), PathType::long_h);
            if (prev.C == cur.C && next.C == cur.C) drawPath(centre(cur), PathType::long_v);
            // At a corner s is the neighbour in the same row and t the one in the same column. For
            // (2,3), (2,4), (3,4) the middle cell has s = (2,3) and t = (3,4), so 4 == 3 + 1 and 2
            // == 3 - 1 give left_up. On a straight run one of them is the far-off cell and no
            // corner matches.
            Vec2 s = getSameRow(cur, next, prev), t = getSameCol(cur, next, prev);
            if (cur.C == s.C + 1 && cur.R == t.R + 1) drawPath(centre(cur), PathType::left_down);
            if (cur.C == s.C + 1 && cur.R == t.R - 1) drawPath(centre(cur), PathType::left_up);
            if (cur.C == s.C - 1 && cur.R == t.R - 1) drawPath(centre(cur), PathType::right_up);
            if (cur.C == s.C - 1 && cur.R == t.R + 1) drawPath(centre(cur), PathType::right_down);
        }
    } else if (list.size() == 2) {
        Vec3 a = centre(list[0]), b = centre(list[1]);
        Vec3 mid{0.5f * a.x + 0.5f * b.x, 0.5f * a.y + 0.5f * b.y, 0.5f * a.z + 0.5f * b.z};
        drawPath(mid, list[0].R == list[1].R ? PathType::short_h : PathType::short_v);
    }
}

engine::GameObject* PathSystem::drawPath(Vec3 pos, PathType type) {
    int kind = static_cast<int>(type);
    // Checked before anything is created, so a bad value leaves no half-made piece behind and
    // cannot index past the name table.
    if (kind < 0 || kind > 7) throw std::out_of_range("type");
    engine::GameObject* piece = engine().resources().instantiate("Prefab/Line");
    auto* line = piece ? piece->getComponent<engine::LineRenderer>() : nullptr;
    if (!line) {
        // A piece without a line renderer is of no use and has no running countdown to remove it,
        // so it goes at once.
        if (piece) engine().destroyImmediate(piece);
        return nullptr;
    }
    piece->setName(objectName(type));
    line->textureOffset = {1, 0};
    DelayDrawPath(line);
    // o shifts every point vertically by the same amount. Short pieces reach 9 units either side
    // of the centre and long ones 18; a bend runs 18 in from one side to the centre and 18 out
    // along the other axis.
    float x = pos.x, y = pos.y, z = pos.z, o = GameConfig::ValuePositionYBottom;
    switch (type) {
    case PathType::short_v:
        engine::Log::debug([&] { return "Pos Draw " + std::to_string(x); });
        line->setPositions({{x, y - 9 + o, z}, {x, y + 9 + o, z}});
        break;
    case PathType::short_h: line->setPositions({{x - 9, y + o, z}, {x + 9, y + o, z}}); break;
    case PathType::long_v: line->setPositions({{x, y - 18 + o, z}, {x, y + 18 + o, z}}); break;
    case PathType::long_h: line->setPositions({{x - 18, y + o, z}, {x + 18, y + o, z}}); break;
    case PathType::left_down: line->setPositions({{x - 18, y + o, z}, {x, y + o, z}, {x, y - 18 + o, z}}); break;
    case PathType::left_up: line->setPositions({{x - 18, y + o, z}, {x, y + o, z}, {x, y + 18 + o, z}}); break;
    case PathType::right_down: line->setPositions({{x + 18, y + o, z}, {x, y + o, z}, {x, y - 18 + o, z}}); break;
    case PathType::right_up: line->setPositions({{x + 18, y + o, z}, {x, y + o, z}, {x, y + 18 + o, z}}); break;
    }
    if (type == PathType::short_v || type == PathType::long_v) piece->setLocalRotation(90);
    // Without this call the piece's PathItem stays idle and the line would remain on the board.
    if (auto* item = piece->getComponent<PathItem>()) item->live(timeLive);
    Vec3 s = piece->localScale();
    piece->setLocalScale({s.x * scaleByItem, s.y * scaleByItem, s.z * scaleByItem});
    if (map) piece->setParent(map, true);
    return piece;
}

// Slides the texture offset from 1 to 0. The first call only waits; the next five, 0.05 seconds
// apart, set 0.8, 0.6, 0.4, 0.2 and 0, so it ends after about a quarter of a second.
engine::RoutineHandle PathSystem::DelayDrawPath(engine::LineRenderer* linePath) {
    // The routine is started on the PathSystem, not on the piece, so the line may be destroyed
    // while it runs; the reference is asked again at each step.
    engine::Ref<engine::LineRenderer> line = linePath->refAs<engine::LineRenderer>();
    return startRoutine([line, counter = 4, first = true]() mutable -> engine::Wait {
        if (!first) {
            if (engine::LineRenderer* l = line.get()) l->textureOffset = {static_cast<float>(counter) * 0.2f, 0};
            if (--counter < 0) return engine::Wait::done();
        }
        first = false;
        return engine::Wait::seconds(0.05);
    });
}

// Pressing P draws a path through the tiles in listObj, in list order. Null entries and objects
// without a Zorbit are passed over.
void PathSystem::update() {
    if (!engine().input().keyPressed("P")) return;
    std::vector<Vec2> list;
    for (engine::GameObject* o : listObj)
        if (auto* z = o ? o->getComponent<Zorbit>() : nullptr) list.push_back(z->POS);
    draw(list, false);
}

void registerLineTemplate(engine::Engine& engine) {
    engine.resources().registerTemplate("Prefab/Line", [](engine::Engine& e, engine::GameObject* parent) {
        engine::GameObject* o = e.createObject("Line", parent);
        auto* line = o->addComponent<engine::LineRenderer>();
        line->texture = e.resources().loadSprite("Images/ui/line");
        line->useWorldSpace = true; // the points are world positions; the piece's own rotation and scale leave them be
        line->startWidth = line->endWidth = 3.2f; // the stroke is solid across this width
        line->startColor = line->endColor = engine::Color(1.f, 0.93f, 0.55f, 1.f);
        line->sortingOrder = 1000; // over every tile
        // Added idle; drawPath sets its lifetime once the points are in place.
        o->addComponent<PathItem>();
        return o;
    });
}

} // namespace game
