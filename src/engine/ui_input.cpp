// The pointer, the wheel and typed text: what lies under the pointer, and
// which widget takes what.
#include "engine/ui.h"

#include "engine/engine.h"
#include "engine/ui_layout.h"

namespace engine {

// Turns a frame's pointer, wheel and text input into calls on widgets. processInput takes the
// topmost graphic from raycast, climbs its parents for the nearest button, scroll view and input
// field, and keeps the button and scroll view between frames until the release clears them. Once
// the pointer has moved past DragThreshold a drag replaces the press, so one gesture does not both
// drag and click. Focus changes go through setFocused, which runs the old field's onEndEdit before
// _focused moves on.
void UiSystem::setFocused(InputField* field) {
    InputField* old = _focused.get();
    if (old == field) return;
    if (old) {
        old->_focused = false;
        if (old->onEndEdit) old->onEndEdit(old->_text);
    }
    _focused = field ? field->refAs<InputField>() : Ref<InputField>();
    if (field) field->_focused = true;
}

namespace {
// Walks a canvas tree in drawing order; `visit` sees each active graphic
// with the screen clip rectangle of the scroll views around it.
template <class Fn>
void walkUi(GameObject* o, Rect clip, bool clipped, const Canvas& canvas, Fn&& visit) {
    if (!o->activeSelf()) return;
    for (size_t i = 0; i < o->componentCount(); ++i)
        if (auto* g = dynamic_cast<Graphic*>(o->component(i)); g && g->enabled()) visit(*g, clip, clipped);
    if (auto* s = o->getComponent<ScrollRect>(); s && s->enabled()) {
        Rect r = o->rectTransform()->canvasRect();
        float k = canvas.scaleFactor();
        Rect area = canvas.screenArea();
        Rect screen{area.x + r.x * k, area.y + r.y * k, r.w * k, r.h * k}; // bottom-left origin
        // Narrowed after this object's own graphics were visited, so those are tested against the
        // outer clip only. Both values are copies, so siblings of the view keep theirs.
        clipTo(screen, clip, clipped);
    }
    for (size_t i = 0; i < o->childCount(); ++i) walkUi(o->child(i), clip, clipped, canvas, visit);
}
} // namespace

Graphic* UiSystem::raycast(Vec2f screen) const {
    Graphic* hit = nullptr;
    for (Canvas* c : sortedCanvases(_engine)) {
        walkUi(c->gameObject(), Rect{}, false, *c, [&](Graphic& g, Rect clip, bool clipped) {
            if (!g.raycastTarget || !g.rectTransform()) return;
            if (clipped && !clip.contains(screen)) return;
            // Later matches overwrite earlier ones: canvases come in rising sortingOrder and each
            // tree in drawing order, so what is drawn on top wins.
            if (g.rectTransform()->containsScreenPoint(screen)) hit = &g;
        });
    }
    return hit;
}

void UiSystem::processInput() {
    Input& in = _engine.input();
    Vec2f p = in.pointerPosition();
    if (in.pointerPressedThisFrame()) {
        Graphic* g = raycast(p);
        _overUi = g != nullptr;
        _pressPosition = _lastPosition = p;
        _pressedButton = {};
        _dragCandidate = {};
        _dragging = {};
        InputField* field = nullptr;
        bool buttonSeen = false;
        for (GameObject* o = g ? g->gameObject() : nullptr; o; o = o->parent()) {
            if (!buttonSeen) {
                if (auto* b = o->getComponent<Button>(); b && b->isActiveAndEnabled()) {
                    buttonSeen = true; // the nearest button takes the press, even a disabled one
                    if (b->interactable) {
                        b->setPressed(true);
                        _pressedButton = b->refAs<Button>();
                    }
                }
            }
            if (!_dragCandidate)
                if (auto* s = o->getComponent<ScrollRect>(); s && s->isActiveAndEnabled()) _dragCandidate = s->refAs<ScrollRect>();
            if (!field)
                if (auto* f = o->getComponent<InputField>(); f && f->isActiveAndEnabled()) field = f;
        }
        // The field is null when the press hit nothing or found no input field on the way up, so
        // pressing elsewhere ends the edit.
        setFocused(field);
    } else if (in.pointerHeld()) {
        // Measured from the press, not from the last frame, so slow movement adds up.
        if (!_dragging && _dragCandidate && (p - _pressPosition).length() > DragThreshold) {
            _dragging = _dragCandidate;
            if (Button* b = _pressedButton.get()) b->setPressed(false);
            _pressedButton = {};
            _dragging->beginDrag();
            // Back to the press point, so the first drag step includes the distance covered before
            // the threshold was passed.
            _lastPosition = _pressPosition;
        }
        if (ScrollRect* s = _dragging.get()) {
            Canvas* c = s->gameObject()->rectTransform()->canvas();
            if (c) s->drag(c->screenToCanvas(p) - c->screenToCanvas(_lastPosition));
        }
        _lastPosition = p;
    }
    if (in.pointerReleasedThisFrame()) {
        if (ScrollRect* s = _dragging.get()) {
            Canvas* c = s->gameObject()->rectTransform()->canvas();
            // Delivers movement since the last held frame. A zero step is left out because
            // ScrollRect::drag would average it into the velocity and halve the throw.
            if (c && !(p == _lastPosition)) s->drag(c->screenToCanvas(p) - c->screenToCanvas(_lastPosition));
            s->endDrag();
        } else if (Button* b = _pressedButton.get()) {
            b->setPressed(false);
            // Sliding off the button before letting go cancels the click.
            if (b->gameObject()->rectTransform() && b->gameObject()->rectTransform()->containsScreenPoint(p)) b->click();
        }
        _pressedButton = {};
        _dragCandidate = {};
        _dragging = {};
    }
    if (Vec2f w = in.wheelDelta(); w.x != 0 || w.y != 0) {
        Graphic* g = raycast(in.wheelPosition());
        for (GameObject* o = g ? g->gameObject() : nullptr; o; o = o->parent())
            if (auto* s = o->getComponent<ScrollRect>(); s && s->isActiveAndEnabled()) {
                s->scroll(w);
                // The innermost view takes the wheel, even when it has no room left to scroll.
                break;
            }
    }
    if (InputField* f = _focused.get()) {
        if (!in.typedText().empty()) f->type(in.typedText());
        if (in.keyPressed("Backspace")) f->backspace();
        // Last, so onEndEdit receives what was typed in this same frame.
        if (in.keyPressed("Return") || in.keyPressed("Enter")) setFocused(nullptr);
    }
}

} // namespace engine

