#pragma once
// Scene objects: a name, an active flag, a place in the tree, a transform and
// the components that give it behaviour.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class Component;
class Engine;
class Scene;
class RectTransform;

class GameObject {
public:
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }

    // Active flag of this object alone, and whether it and all its parents are active.
    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // The tree. Children are owned by their parent, roots by their scene.
    GameObject* parent() const { return _parent; }
    // Reparents; with worldPositionStays the world position, rotation and scale are kept.
    void setParent(GameObject* parent, bool worldPositionStays = true);
    size_t childCount() const { return _children.size(); }
    GameObject* child(size_t index) const { return _children[index].get(); }
    // A direct child by name, or a path of names separated by '/'.
    GameObject* find(const std::string& path) const;
    // The first object of this subtree (this one included) with that name.
    GameObject* findInDescendants(const std::string& name);
    int siblingIndex() const;
    void setAsLastSibling();
    // Moves this object to `index` among its siblings (the last place when past the end).
    void setSiblingIndex(size_t index);

    // Transform. Rotation is about the z axis in degrees.
    Vec3 localPosition() const { return _localPosition; }
    void setLocalPosition(Vec3 p) { _localPosition = p; }
    float localRotation() const { return _localRotation; }
    void setLocalRotation(float degrees) { _localRotation = degrees; }
    Vec3 localScale() const { return _localScale; }
    void setLocalScale(Vec3 s) { _localScale = s; }
    Vec3 position() const;
    void setPosition(Vec3 world);
    float rotation() const;
    void setRotation(float worldDegrees);
    Vec3 lossyScale() const;
    Affine2 localMatrix() const;
    Affine2 worldMatrix() const;
    void rotate(float degrees) { _localRotation += degrees; }

    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* getComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : _children) {
            if (!includeInactive && !ch->_activeSelf) continue;
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->_parent)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : _children)
            if (includeInactive || ch->_activeSelf) ch->getComponentsInChildren(out, includeInactive);
    }
    size_t componentCount() const { return _components.size(); }
    Component* component(size_t i) const { return _components[i].get(); }
    RectTransform* rectTransform() const;

    Engine& engine() const { return *_engine; }
    Scene* scene() const { return _scene; }
    Ref<GameObject> ref() {
        // Made with the first reference: most objects are never referred to.
        if (!_token) _token = std::make_shared<const bool>(true);
        return Ref<GameObject>(this, _token);
    }
    // True once Destroy was asked for (the object goes at the end of the frame).
    bool isDestroying() const { return _destroying; }

private:
    friend class Scene;
    friend class Engine;
    friend class Component;
    GameObject(Engine& engine, Scene* scene, std::string name);

    void attach(std::unique_ptr<Component> component);
    void detachComponent(Component* component);
    std::unique_ptr<GameObject> releaseFromOwner();
    void adopt(std::unique_ptr<GameObject> child);
    void setSceneRecursive(Scene* scene);
    // Propagates an activation change through the subtree.
    void activationChanged(bool nowActive);
    void markDestroying();
    void teardown();

    Engine* _engine;
    Scene* _scene;
    std::string _name;
    bool _activeSelf = true;
    bool _destroying = false;
    bool _tornDown = false;
    GameObject* _parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    Vec3 _localPosition{};
    float _localRotation = 0;
    Vec3 _localScale{1, 1, 1};
    LifeToken _token;
};

} // namespace engine
