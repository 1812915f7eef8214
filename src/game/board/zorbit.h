#pragma once
// The tile view: one creature picture over a plate, on the cell it stands on.
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/component.h"
#include "engine/renderers.h"
#include "game/board/vec2.h"

namespace game {

class Map;

class Zorbit : public engine::Component {
public:
    int32_t id = 0;
    Vec2 POS{0, 0};
    engine::GameObject* back = nullptr; // the plate, a child with its own sprite renderer
    engine::Vec3 _localScale{1, 1, 1};
    std::vector<const engine::Sprite*> sprites;

    // The picture cache shared by every tile view.
    static std::vector<const engine::Sprite*>& _spritesData;

    void start() override;
    void update() override;

    void setInfo(int32_t item, int32_t row, int32_t col, engine::Vec3 pos, float width, float height,
                 engine::GameObject* parent);
    const engine::Sprite* reloadUI();
    static const engine::Sprite* GetSprite(const std::string& spriteName);
    void SetOrder();
    void updateInfo(const Vec2& pos, engine::Vec3 worldPos, float timeMove);
    void setState(int32_t state) { _state = state; }
    int32_t getState() const { return _state; }
    void Select();
    void DeSelect();
    void Hint();
    void RemoveHint();
    void Eat();
    // A pair that cannot go: a short red flash and wobble of the tile.
    void showMiss();
    bool missShowing() const { return _missLeft > 0; }
    static constexpr float MissDuration = 0.25f;

    bool isHint() const { return _isHint; }
    engine::GameObject* selectParticle() const { return _selectParticle.get(); }
    // The bright ring around the plate while the tile is hinted.
    engine::GameObject* hintRing() const { return _hintRing.get(); }
    engine::Animator* animator() const { return _animator; }
    // "zorbit_clone_R_C"
    static std::string objectName(const Vec2& pos);

private:
    engine::SpriteRenderer* picture() const { return gameObject()->getComponent<engine::SpriteRenderer>(); }
    engine::SpriteRenderer* plate() const { return back ? back->getComponent<engine::SpriteRenderer>() : nullptr; }
    engine::Animator* _animator = nullptr;
    bool _isHint = false;
    int32_t _state = 0;
    Map* _map = nullptr;
    engine::Ref<engine::GameObject> _selectParticle;
    engine::Ref<engine::GameObject> _hintRing;
    float _missLeft = 0;
    void showMissAt(float elapsed);
    void endMiss();
};

} // namespace game
