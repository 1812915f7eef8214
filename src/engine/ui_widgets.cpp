// Widgets: buttons, scroll views and input fields.
#include "engine/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

namespace {
// Number of bytes of the UTF-8 sequence that starts with this byte.
size_t utf8Length(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xE) return 3;
    if ((c >> 3) == 0x1E) return 4;
    // Stray continuation bytes count as one, so loops stepping by this length keep advancing.
    return 1;
}

size_t codePoints(const std::string& s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i += utf8Length(static_cast<unsigned char>(s[i]))) ++n;
    return n;
}
} // namespace

// ---------------------------------------------------------------- Button

Graphic* Button::target() const {
    if (targetGraphic) return targetGraphic;
    // The search is repeated only after the object tree has changed; an explicit targetGraphic
    // bypasses this cache.
    if (_ownGraphicVersion != engine().treeVersion()) {
        _ownGraphic = gameObject()->getComponent<Graphic>();
        _ownGraphicVersion = engine().treeVersion();
    }
    return _ownGraphic;
}

void Button::click() {
    // Tested again here because the button's state may have changed since the press.
    if (!interactable || !isActiveAndEnabled()) return;
    auto listeners = _listeners; // an action may change the list
    for (auto& l : listeners) {
        try {
            if (l) l();
        } catch (const std::exception& ex) {
            Log::error("Button", "\"" + gameObject()->name() + "\" click failed: " + ex.what());
        }
    }
}

void Button::lateUpdate() {
    if (Graphic* g = target()) g->stateTint = !interactable ? disabledColor : _pressed ? pressedColor : normalColor;
}

void Button::onDisable() {
    // Cleared so that a button disabled while held does not come back looking pressed.
    _pressed = false;
    if (Graphic* g = target()) g->stateTint = normalColor;
}

// ---------------------------------------------------------------- ScrollRect

namespace {
struct Bounds {
    Rect view, content;
};
Bounds boundsOf(const ScrollRect& s) {
    return {s.gameObject()->rectTransform()->canvasRect(), s.content->canvasRect()};
}
float normalized(float viewMin, float viewLen, float contentMin, float contentLen) {
    float range = contentLen - viewLen;
    // A view at 0, 100 long, over content at -50, 300 long, gives 50 / 200 = 0.25. The result is
    // not clamped, so pulled content can read below 0 or above 1.
    return range > 0 ? (viewMin - contentMin) / range : 0.f;
}
} // namespace

float ScrollRect::horizontalNormalizedPosition() const {
    if (!content || !gameObject()->rectTransform()) return 0;
    Bounds b = boundsOf(*this);
    return normalized(b.view.x, b.view.w, b.content.x, b.content.w);
}

void ScrollRect::setHorizontalNormalizedPosition(float v) {
    if (!content || !gameObject()->rectTransform()) return;
    Bounds b = boundsOf(*this);
    float range = std::max(0.f, b.content.w - b.view.w);
    float wantedX = b.view.x - clamp01(v) * range;
    // Moving by the difference works whatever the content's anchors and pivot are.
    content->anchoredPosition.x += wantedX - b.content.x;
    // Otherwise leftover inertia would carry the content away from the requested place.
    _velocity.x = 0;
}

void ScrollRect::setVerticalNormalizedPosition(float v) {
    if (!content || !gameObject()->rectTransform()) return;
    Bounds b = boundsOf(*this);
    float range = std::max(0.f, b.content.h - b.view.h);
    // With y pointing up, 0 lines up the bottom edges and 1 the top edges.
    float wantedY = b.view.y - clamp01(v) * range;
    content->anchoredPosition.y += wantedY - b.content.y;
    _velocity.y = 0;
}

// Gives the signed distance from the nearest resting place, so subtracting it brings the content
// back. For a view from 0 to 100, content from 20 to 220 gives 20 and content from -150 to 50
// gives -50.
Vec2f ScrollRect::overshoot() const {
    Bounds b = boundsOf(*this);
    auto axis = [](float vMin, float vLen, float cMin, float cLen) {
        if (cLen <= vLen) return cMin - vMin; // short content rests at the start
        if (cMin > vMin) return cMin - vMin;
        if (cMin + cLen < vMin + vLen) return (cMin + cLen) - (vMin + vLen);
        return 0.f;
    };
    return {horizontal ? axis(b.view.x, b.view.w, b.content.x, b.content.w) : 0.f,
            vertical ? axis(b.view.y, b.view.h, b.content.y, b.content.h) : 0.f};
}

void ScrollRect::beginDrag() {
    _dragging = true;
    // Taking hold of moving content stops it.
    _velocity = {0, 0};
}

void ScrollRect::drag(Vec2f d) {
    if (!content) return;
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    Vec2f over = overshoot();
    // Past the edge the content follows the pointer reluctantly.
    Rect view = gameObject()->rectTransform()->canvasRect();
    auto damp = [](float delta, float over, float viewLen) {
        // Only a pull further out is damped; the way back runs at full speed.
        if (over == 0 || (delta > 0) != (over > 0)) return delta;
        // An overshoot of 50 in a view 150 long halves the step.
        return delta * (1.f / (1.f + std::fabs(over) * 3.f / std::max(1.f, viewLen)));
    };
    d.x = damp(d.x, over.x, view.w);
    d.y = damp(d.y, over.y, view.h);
    content->anchoredPosition += d;
    // The floor keeps a very short or zero frame time from producing a huge velocity.
    float dt = std::max(time().unscaledDeltaTime(), 1.f / 240.f);
    Vec2f v = d / dt;
    // Averaging evens out jerky steps; lateUpdate uses this velocity once the drag ends.
    _velocity = _velocity * 0.5f + v * 0.5f;
}

void ScrollRect::endDrag() { _dragging = false; }

void ScrollRect::scroll(Vec2f notches) {
    if (!content || _dragging || !gameObject()->rectTransform()) return;
    // Notches towards what comes into view: up shows what lies above (on a
    // sideways-only view, what lies to the left), right what lies to the right.
    Vec2f along{horizontal ? notches.x - (vertical ? 0.f : notches.y) : 0.f, vertical ? notches.y : 0.f};
    Bounds b = boundsOf(*this);
    // The content's near edge stays between its two resting places; one that
    // already sits past them (pulled by a drag) is not pushed further out.
    auto step = [](float amount, float vMin, float vLen, float cMin, float cLen) {
        // A view from 0 to 100 with content 300 long lets the near edge range from -200 to 0.
        // Content shorter than the view gets 0 for both ends and stays put.
        float lo = std::min(vMin + vLen - cLen, vMin), hi = vMin;
        lo = std::min(lo, cMin);
        hi = std::max(hi, cMin);
        return std::clamp(cMin + amount, lo, hi) - cMin;
    };
    Vec2f move{0, 0};
    if (along.x != 0) {
        // Negated because the content moves left to show what lies to the right.
        move.x = step(-along.x * scrollSensitivity, b.view.x, b.view.w, b.content.x, b.content.w);
        _velocity.x = 0;
    }
    if (along.y != 0) {
        move.y = step(-along.y * scrollSensitivity, b.view.y, b.view.h, b.content.y, b.content.h);
        _velocity.y = 0;
    }
    content->anchoredPosition += move;
}

void ScrollRect::lateUpdate() {
    if (!content || _dragging || !gameObject()->rectTransform()) return;
    float dt = time().unscaledDeltaTime();
    if (dt <= 0) return;
    Vec2f over = overshoot();
    Vec2f move{0, 0};
    // The share of the remaining overshoot to remove this frame. The exponential makes the return
    // independent of frame rate: about a tenth is left after elasticity seconds.
    float spring = 1.f - std::exp(-dt * 2.3f / std::max(0.01f, elasticity));
    for (int axis = 0; axis < 2; ++axis) {
        float o = axis == 0 ? over.x : over.y;
        float& v = axis == 0 ? _velocity.x : _velocity.y;
        float& mv = axis == 0 ? move.x : move.y;
        if (o != 0) {
            v = 0;
            // A share of the distance would never quite reach the edge, so the last half unit is
            // closed in one step.
            mv = std::fabs(o) < 0.5f ? -o : -o * spring;
        } else if (inertia) {
            // decelerationRate is the part of the velocity left after one second, whatever the
            // frame rate.
            v *= std::pow(decelerationRate, dt);
            if (std::fabs(v) < 1.f) v = 0;
            mv = v * dt;
        } else {
            v = 0;
        }
    }
    content->anchoredPosition += move;
}

// ---------------------------------------------------------------- InputField

void InputField::setText(const std::string& text) {
    // characterLimit is not applied here, only in type.
    _text = text;
    if (onValueChanged) onValueChanged(_text);
}

void InputField::focus() { engine().ui().setFocused(this); }

void InputField::type(const std::string& utf8) {
    for (size_t i = 0; i < utf8.size();) {
        size_t n = utf8Length(static_cast<unsigned char>(utf8[i]));
        // Counts code points, not bytes, before each append: with a limit of 5, four letters of
        // which one takes two bytes still leave room for one more. Zero or less means no limit.
        if (characterLimit > 0 && static_cast<int>(codePoints(_text)) >= characterLimit) break;
        _text += utf8.substr(i, n);
        i += n;
    }
    // Called once for the whole input, even when the limit kept all of it out.
    if (onValueChanged) onValueChanged(_text);
}

void InputField::backspace() {
    if (_text.empty()) return;
    // Steps back over continuation bytes to the lead byte, so a whole code point goes and no
    // broken sequence stays behind.
    size_t i = _text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(_text[i]) & 0xC0) == 0x80) --i;
    _text.erase(i);
    if (onValueChanged) onValueChanged(_text);
}

void InputField::lateUpdate() {
    if (textComponent) {
        bool caret = _focused && std::fmod(time().realtimeSinceStartup(), 1.0) < 0.5;
        // The blinking caret is added to the shown text only; _text and the callbacks never
        // contain it.
        textComponent->text = _text + (caret ? "|" : "");
    }
    if (placeholder) placeholder->setEnabled(_text.empty() && !_focused);
}

} // namespace engine
