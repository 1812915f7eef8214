#pragma once
// A recycling pool of cloned objects: an idle list and an in-use list.
#include <vector>

#include "engine/game_object.h"

namespace game {

class PoolGameObject {
public:
    // Registers an object its owner has just cloned, as in use.
    void cacheNew(engine::GameObject* obj) {
        if (obj) listInUse.push_back(obj->ref());
    }
    // An idle object, activated and now in use; null when none is left.
    engine::GameObject* getInCache() {
        while (!listAvai.empty()) {
            engine::Ref<engine::GameObject> r = listAvai.front();
            listAvai.erase(listAvai.begin());
            if (engine::GameObject* o = r.get(); o && !o->isDestroying()) {
                listInUse.push_back(r);
                o->setActive(true);
                return o;
            }
        }
        return nullptr;
    }
    // Back to the idle list; the caller deactivates it.
    void backToCache(engine::GameObject* obj) {
        if (!obj) return;
        std::erase_if(listInUse, [&](const engine::Ref<engine::GameObject>& r) { return r.get() == obj; });
        listAvai.push_back(obj->ref());
    }

    // Everything handed out goes back, deactivated, in the order it was given.
    void deleteAllCurrent() {
        for (auto& r : listInUse) {
            if (engine::GameObject* o = r.get()) o->setActive(false);
            listAvai.push_back(r);
        }
        listInUse.clear();
    }

    std::vector<engine::Ref<engine::GameObject>> listAvai, listInUse;
};

} // namespace game
