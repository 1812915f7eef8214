#pragma once
// Draws the path of a removed pair: one short line piece on every cell the
// path crosses, straight or bent, each living half a second.
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "game/board/vec2.h"

namespace engine {
class LineRenderer;
}

namespace game {

class Map;

enum class PathType : int32_t { short_v = 0, short_h = 1, long_v = 2, long_h = 3, left_down = 4, left_up = 5, right_down = 6, right_up = 7 };

class PathItem : public engine::Component {
public:
    float _timeToLive = 1.2f;
    bool _isLive = false;
    void live(float time) {
        _timeToLive = time;
        _isLive = true;
    }
    void update() override;
};

class PathSystem : public engine::Component {
public:
    float scaleByItem = 2.1f;
    float timeLive = 0.5f;
    engine::GameObject* map = nullptr;
    Map* mapCS = nullptr;
    std::vector<engine::GameObject*> listObj;

    void draw(const std::vector<Vec2>& list, bool isEnemy);
    // One piece of the kind centred on a world point; null when no piece was made.
    engine::GameObject* drawPath(engine::Vec3 pos, PathType type);
    static Vec2 getSameRow(const Vec2& cur, const Vec2& v1, const Vec2& v2);
    static Vec2 getSameCol(const Vec2& cur, const Vec2& v1, const Vec2& v2);
    engine::RoutineHandle DelayDrawPath(engine::LineRenderer* linePath);
    static const char* objectName(PathType type);

    void update() override;
};

// The line template "Prefab/Line".
void registerLineTemplate(engine::Engine& engine);

} // namespace game
