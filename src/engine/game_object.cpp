/*
 * Keeps a tree of objects in which parents own children through unique_ptr and a scene owns the
 * roots. World transforms and effective activity are worked out on demand by walking up the
 * parents, so no cached value has to be refreshed when an ancestor changes. Structural changes are
 * reported to the engine through treeChanged, and components are told when their object's
 * effective activity flips. Reparenting takes the owning pointer from the old owner and hands it
 * to the new one, while teardown tells the engine about a subtree's components before they are
 * freed.
 */
#include "engine/game_object.h"

#include <algorithm>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace engine {

GameObject::GameObject(Engine& engine, Scene* scene, std::string name)
    : _engine(&engine), _scene(scene), _name(std::move(name)) {}

// Teardown runs while the whole subtree still exists; children are then freed before this object's
// own components.
GameObject::~GameObject() {
    if (!_tornDown) teardown();
    _children.clear();
    _components.clear();
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->_parent)
        if (!o->_activeSelf) return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (active == _activeSelf) return;
    _engine->treeChanged();
    bool was = activeInHierarchy();
    _activeSelf = active;
    bool now = activeInHierarchy();
    // Under an inactive parent both values are false: the flag changes, but no component is told.
    if (was != now) activationChanged(now);
}

void GameObject::activationChanged(bool nowActive) {
    // An index stays usable if a callback adds a component and the vector reallocates; an iterator
    // would not.
    for (size_t i = 0; i < _components.size(); ++i) {
        Component& c = *_components[i];
        if (nowActive) _engine->componentActivated(c);
        else _engine->componentDeactivated(c);
    }
    // A child switched off by its own flag was inactive before and stays so, and its subtree with
    // it.
    for (size_t i = 0; i < _children.size(); ++i)
        if (_children[i]->_activeSelf) _children[i]->activationChanged(nowActive);
}

std::unique_ptr<GameObject> GameObject::releaseFromOwner() {
    _engine->treeChanged();
    if (_parent) {
        auto& siblings = _parent->_children;
        auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& p) { return p.get() == this; });
        if (it == siblings.end()) return nullptr;
        // The pointer is moved out before the erase, which would otherwise destroy this object.
        std::unique_ptr<GameObject> self = std::move(*it);
        siblings.erase(it);
        _parent = nullptr;
        return self;
    }
    return _scene ? _scene->releaseRoot(this) : nullptr;
}

// Room for a few children and components from the first one on: most
// objects have one to three, and the room costs no more than one.
constexpr size_t FirstRoom = 3;

void GameObject::adopt(std::unique_ptr<GameObject> child) {
    _engine->treeChanged();
    child->_parent = this;
    child->setSceneRecursive(_scene);
    if (_children.empty()) _children.reserve(FirstRoom);
    _children.push_back(std::move(child));
}

void GameObject::setSceneRecursive(Scene* scene) {
    _scene = scene;
    for (auto& c : _children) c->setSceneRecursive(scene);
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    for (GameObject* p = parent; p; p = p->_parent)
        if (p == this) return; // never under itself
    // World values and activity are read before the release, which clears the parent they depend
    // on.
    Vec3 worldPos = position();
    float worldRot = rotation();
    Vec3 worldScale = lossyScale();
    bool was = activeInHierarchy();
    Scene* scene = parent ? parent->_scene : _scene;
    std::unique_ptr<GameObject> self = releaseFromOwner();
    if (!self) return;
    if (parent) {
        parent->adopt(std::move(self));
    } else {
        scene->adoptRoot(std::move(self));
    }
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        Vec3 ps = parent ? parent->lossyScale() : Vec3{1, 1, 1};
        // A zero parent scale cannot be divided out, so the world value is stored as it is.
        // Otherwise world scale 6 under a parent of scale 2 gives local scale 3.
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        _localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    bool now = activeInHierarchy();
    // Comes last, so components are told once the object has its new parent and transform.
    if (was != now) activationChanged(now);
}

// Each pass matches one name among direct children: "a/b" finds child "a", then its child "b". The
// first of equal names wins, and a missing part ends the search with null.
GameObject* GameObject::find(const std::string& path) const {
    const GameObject* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const GameObject* next = nullptr;
        for (auto& c : cur->_children)
            if (c->_name == part) { next = c.get(); break; }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

GameObject* GameObject::findInDescendants(const std::string& name) {
    if (_name == name) return this;
    for (auto& c : _children)
        if (auto* f = c->findInDescendants(name)) return f;
    return nullptr;
}

int GameObject::siblingIndex() const {
    if (!_parent) return 0;
    for (size_t i = 0; i < _parent->_children.size(); ++i)
        if (_parent->_children[i].get() == this) return static_cast<int>(i);
    return 0;
}

void GameObject::setAsLastSibling() {
    if (!_parent) return;
    auto& s = _parent->_children;
    auto it = std::find_if(s.begin(), s.end(), [this](auto& p) { return p.get() == this; });
    if (it == s.end()) return;
    _engine->treeChanged();
    // Moves this object to the end and keeps the others in order: b in a, b, c, d gives a, c, d,
    // b.
    std::rotate(it, it + 1, s.end());
}

void GameObject::setSiblingIndex(size_t index) {
    if (!_parent) return;
    auto& s = _parent->_children;
    auto it = std::find_if(s.begin(), s.end(), [this](auto& p) { return p.get() == this; });
    if (it == s.end()) return;
    auto to = s.begin() + static_cast<long>(std::min(index, s.size() - 1));
    if (to == it) return;
    _engine->treeChanged();
    // Only the span between the two places shifts. In a, b, c, d, moving d to 1 gives a, d, b, c;
    // moving a to 2 gives b, c, a, d.
    if (to < it) std::rotate(to, it, it + 1);
    else std::rotate(it, it + 1, to + 1);
}

Affine2 GameObject::localMatrix() const {
    return Affine2::trs(_localPosition.xy(), _localRotation, {_localScale.x, _localScale.y});
}

Affine2 GameObject::worldMatrix() const {
    return _parent ? _parent->worldMatrix() * localMatrix() : localMatrix();
}

Vec3 GameObject::position() const {
    if (!_parent) return _localPosition;
    Vec2f p = _parent->worldMatrix().apply(_localPosition.xy());
    // Depth only adds up, untouched by scale or rotation: parent z 5 and local z 2 give 7.
    return {p.x, p.y, _parent->position().z + _localPosition.z};
}

void GameObject::setPosition(Vec3 world) {
    if (!_parent) {
        _localPosition = world;
        return;
    }
    Vec2f p = _parent->worldMatrix().inverse().apply(world.xy());
    _localPosition = {p.x, p.y, world.z - _parent->position().z};
}

float GameObject::rotation() const { return _parent ? _parent->rotation() + _localRotation : _localRotation; }

void GameObject::setRotation(float worldDegrees) {
    _localRotation = _parent ? worldDegrees - _parent->rotation() : worldDegrees;
}

// Multiplies the scales axis by axis and leaves rotation out of account.
Vec3 GameObject::lossyScale() const {
    if (!_parent) return _localScale;
    Vec3 p = _parent->lossyScale();
    return {p.x * _localScale.x, p.y * _localScale.y, p.z * _localScale.z};
}

RectTransform* GameObject::rectTransform() const { return getComponent<RectTransform>(); }

void GameObject::attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->_gameObject = this;
    _engine->treeChanged();
    if (_components.empty()) _components.reserve(FirstRoom);
    _components.push_back(std::move(component));
    // The owner is set and the component stored before the engine hears of it. An object on its
    // way out still takes the component but does not activate it.
    if (activeInHierarchy() && !_destroying) _engine->componentActivated(*raw);
}

void GameObject::detachComponent(Component* component) {
    auto it = std::find_if(_components.begin(), _components.end(), [&](auto& c) { return c.get() == component; });
    if (it != _components.end()) _components.erase(it);
    _engine->treeChanged();
}

void GameObject::markDestroying() {
    _engine->treeChanged();
    _destroying = true;
    for (auto& c : _children) c->markDestroying();
}

void GameObject::teardown() {
    if (_tornDown) return;
    // Set first, so a repeated call, such as the one from the destructor, does nothing.
    _tornDown = true;
    _engine->treeChanged();
    _destroying = true;
    // Children go first, so the engine hears of the deepest components before those of their
    // parents.
    for (auto& c : _children) c->teardown();
    for (size_t i = 0; i < _components.size(); ++i) _engine->componentRemoved(*_components[i]);
}

} // namespace engine
