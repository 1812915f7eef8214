#include "game/ui/toast.h"

#include "engine/engine.h"
#include "engine/ui.h"
#include "game/progress/game_static.h"

namespace game {

using namespace engine;

void Toast::MoveGuiElement(Vec2f position) {
    if (_rect) _rect->anchoredPosition = position;
}

void Toast::ShowToast(const std::string& info, float time) {
    infoText = info;
    engine().tweens().cancel(*gameObject());
    MoveGuiElement({0, -243});
    if (_text) _text->text = info;
    engine()
        .tweens()
        .value(*gameObject(), Vec3{0, -243, 0}, Vec3{0, -193, 0}, time)
        .setEase(Ease::OutQuart)
        .setOnUpdateVec3([this](Vec3 v) { MoveGuiElement({v.x, v.y}); })
        .setOnComplete([this] { OnComplete(); });
}

void Toast::OnComplete() {
    gameObject()->setActive(false);
    ToastManager::pool.backToCache(gameObject());
}

void ToastManager::ShowToast(Engine& engine, const std::string& info, bool useLastToast, float time) {
    if (!useLastToast) {
        Toast* last = instance.get();
        bool reuse = last && last->infoText == info && last->gameObject()->activeInHierarchy();
        if (!reuse) {
            GameObject* idle = pool.getInCache();
            instance = idle && idle->getComponent<Toast>() ? idle->getComponent<Toast>()->refAs<Toast>() : Ref<Toast>();
        }
    }
    if (!instance) {
        GameObject* clone = engine.resources().instantiate("Prefab/Toast");
        Toast* t = clone ? clone->getComponent<Toast>() : nullptr;
        if (!t) return; // a failed clone shows nothing
        instance = t->refAs<Toast>();
        pool.cacheNew(clone);
    }
    Toast* t = instance.get();
    if (GameObject* container = GameStatic::ToastPool.get()) t->gameObject()->setParent(container, true);
    t->gameObject()->setLocalScale({1, 1, 1});
    t->gameObject()->setActive(true);
    t->ShowToast(info, time);
}

void ToastManager::HideLastToast() {
    if (Toast* t = instance.get()) {
        t->gameObject()->setActive(false);
        pool.backToCache(t->gameObject());
    }
}

void registerToastTemplate(Engine& engine) {
    engine.resources().registerTemplate("Prefab/Toast", [](Engine& e, GameObject* parent) {
        GameObject* o = e.createObject("Toast", parent);
        auto* rt = o->addComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
        rt->sizeDelta = {900, 110};
        Image* back = o->addComponent<Image>();
        e.resources().setSpriteBorder("Images/ui/rounded", 24, 24, 24, 24);
        back->sprite = e.resources().loadSprite("Images/ui/rounded");
        back->type = Image::Type::Sliced;
        back->color = Color(0.08f, 0.1f, 0.2f, 0.88f);
        back->raycastTarget = false;
        auto* textRt = e.createObject("Text", o)->addComponent<RectTransform>();
        textRt->stretchToParent();
        textRt->sizeDelta = {-48, -16};
        Text* text = textRt->gameObject()->addComponent<Text>();
        text->fontSize = 32;
        text->color = Color::rgb(255, 250, 240);
        Toast* toast = o->addComponent<Toast>();
        toast->_text = text;
        toast->_rect = rt;
        return o;
    });
}

} // namespace game
