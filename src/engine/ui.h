#pragma once
// UI: a canvas scaled from a reference resolution, anchored rectangles, and
// the widgets drawn on it. Canvas units are y-up with the origin at the
// canvas's bottom-left corner.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/render_device.h"
#include "engine/resources.h"

namespace engine {

class Canvas;
class UiDrawContext;
struct CanvasPlan;

class RectTransform : public Component {
public:
    Vec2f anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2f pivot{0.5f, 0.5f};
    Vec2f anchoredPosition{0, 0};
    Vec2f sizeDelta{100, 100};

    // Anchors both corners to the parent's corners with no margin.
    void stretchToParent();
    void setAnchors(Vec2f min, Vec2f max) { anchorMin = min; anchorMax = max; }
    // Width and height in canvas units.
    Vec2f size() const;
    // The rectangle in local units, relative to the pivot.
    Rect localRect() const;
    // Local units to canvas units (includes the object's scale and rotation).
    Affine2 canvasMatrix() const;
    // Canvas-space bounding rectangle.
    Rect canvasRect() const;
    Canvas* canvas() const;
    // Whether a screen point (pixels, bottom-left origin) falls inside.
    bool containsScreenPoint(Vec2f screen) const;
};

class Canvas : public Component {
public:
    Vec2f referenceResolution{1080, 1920};
    // Expand: the canvas is scaled so that the whole reference rectangle fits
    // on the screen, whatever its shape (the canvas grows the other way).
    // MatchWidthOrHeight: scaled by matchWidthOrHeight, 0 with the width, 1
    // with the height, between blends the two.
    enum class ScreenMatch { Expand, MatchWidthOrHeight };
    ScreenMatch screenMatch = ScreenMatch::Expand;
    float matchWidthOrHeight = 0.5f;
    // Drawing order among canvases; below 0 the canvas lies behind the world's sprites.
    int sortingOrder = 0;
    // Lays out over the whole screen, unsafe edges and strips included,
    // rather than over the engine's viewport (a backdrop that runs to the
    // screen's edges).
    bool fullScreen = false;
    // Lays out over the safe area, the strips included (the layer that
    // draws those strips).
    bool overStrips = false;

    float scaleFactor() const;
    Vec2f size() const; // canvas units
    Vec2f screenSize() const;
    // Where the canvas lies on the screen, in pixels from the bottom-left.
    Rect screenArea() const;
    // Canvas point to device pixels (top-left origin).
    Vec2f toDevice(Vec2f canvasPoint) const;
    Vec2f screenToCanvas(Vec2f screenBottomLeft) const;

    void awake() override;
};

// Fades everything drawn under its object together: its alpha multiplies
// into the colour of every graphic there (taps are not affected).
class CanvasGroup : public Component {
public:
    float alpha = 1.f;
};

// Where a graphic would draw as it stands, in its rectangle's local units.
struct DrawnExtent {
    bool known = false; // false: it cannot tell, so it is always drawn
    bool empty = true;  // known to draw nothing
    Rect area{};
    static DrawnExtent nothing() { return {true, true, {}}; }
    static DrawnExtent inside(Rect area) { return {true, false, area}; }
};

// Anything drawn on a canvas.
class Graphic : public Component {
public:
    Color color = Color::white();
    // A multiplier set by widgets (a pressed button darkens its image).
    Color stateTint = Color::white();
    bool raycastTarget = true;
    Color drawColor() const { return color * stateTint; }
    virtual void draw(UiDrawContext& ctx) = 0;
    // What draw would cover with the same context; the drawing walk passes
    // over whatever lies wholly outside the clip.
    virtual DrawnExtent drawnExtent(UiDrawContext& ctx) { (void)ctx; return {}; }
    RectTransform* rectTransform() const { return gameObject()->rectTransform(); }
};

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    const Sprite* sprite = nullptr;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 bottom, 1 top.
    // Radial: 0 starts at the bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.f;
    bool preserveAspect = false;
    // Scale of 9-slice borders (canvas units per sprite pixel).
    float pixelsPerUnitMultiplier = 1.f;

    void draw(UiDrawContext& ctx) override;
    DrawnExtent drawnExtent(UiDrawContext& ctx) override;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
public:
    std::string text;
    std::string font = "Fonts/DejaVuSans";
    float fontSize = 40; // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    float lineSpacing = 1.f;
    // The smallest size a text that does not fit its rectangle shrinks to
    // (canvas units); 0: FitFloor of fontSize.
    float minFontSize = 0;
    static constexpr float FitFloor = 0.7f;
    // A soft drop shadow, drawn when its alpha is above zero.
    Color shadowColor = Color::clear();
    Vec2f shadowOffset{2, -3};

    Text() { raycastTarget = false; }
    void draw(UiDrawContext& ctx) override;
    DrawnExtent drawnExtent(UiDrawContext& ctx) override;
    // Lines after wrapping to the rectangle's width, for the given pixel size.
    std::vector<std::string> layoutLines(RenderDevice& device, FontId font, int pixelSize, float widthPx) const;
    // The lines as the last frame that placed the text laid them out; none before that.
    const std::vector<std::string>& lines() const { return _layout.lines; }
    // The pixel size the last layout was set at (below the asked one when it
    // shrank to fit), the smallest it may shrink to, and whether its lines
    // fit the rectangle there.
    int laidOutPixelSize() const { return _layout.px; }
    int floorPixelSize() const { return _layout.floorPx; }
    bool fits() const { return _layout.fits; }
    bool shrunk() const { return _layout.px < _layout.basePx; }

private:
    // The lines of the last layout and what they were made from; laid out
    // again only when the text, the font, its pixel sizes, the rectangle's
    // size, the spacing or the wrapping changes.
    struct Layout {
        const RenderDevice* device = nullptr;
        std::string text;
        FontId font = 0;
        int basePx = 0, floorPx = 0;
        float widthPx = 0, heightPx = 0;
        float lineSpacing = 1.f;
        bool wrap = true;
        int px = 0; // the size it was set at
        bool fits = true;
        std::vector<std::string> lines;
        float lineHeightPx = 0;
        // Each line's picture size once it was drawn (a device draws the
        // same text at the same size alike); 0 wide: not drawn yet.
        std::vector<std::pair<int, int>> sizes;
    };
    // Where the lines go this frame: the font, the scale and the layout.
    struct Placement {
        FontId font = 0;
        int px = 0;
        float k = 0; // pixels per local unit
        Affine2 m;
        Rect r;
        float lineH = 0, top = 0;
        int col = 0;
    };
    bool place(UiDrawContext& ctx, Placement& p);
    const Layout& layout(RenderDevice& device, FontId font, int px, int floorPx, float widthPx, float heightPx);
    Layout _layout;
    bool _misfitLogged = false;
    std::string _fontPath; // the font last looked up, for which text and fonts, and its id
    std::string _fontText;
    uint64_t _fontsVersion = 0;
    FontId _fontId = 0;
    bool _fontLooked = false;
};

class Button : public Component {
public:
    bool interactable = true;
    Graphic* targetGraphic = nullptr; // the image on the same object when null
    Color normalColor = Color::white();
    Color pressedColor = Color(0.82f, 0.82f, 0.82f, 1);
    Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);

    void addListener(std::function<void()> action) { _listeners.push_back(std::move(action)); }
    void removeAllListeners() { _listeners.clear(); }
    // Runs the click actions, as a tap on the button would.
    void click();
    bool isPressed() const { return _pressed; }

    void lateUpdate() override;
    void onDisable() override;

private:
    friend class UiSystem;
    Graphic* target() const;
    void setPressed(bool pressed) { _pressed = pressed; }
    std::vector<std::function<void()>> _listeners;
    bool _pressed = false;
    // The graphic on the same object, found again when the tree changed.
    mutable Graphic* _ownGraphic = nullptr;
    mutable uint64_t _ownGraphicVersion = 0;
};

// A scrolling viewport over a larger content rectangle; children are clipped
// to the viewport.
class ScrollRect : public Component {
public:
    RectTransform* content = nullptr;
    bool horizontal = true, vertical = false;
    bool inertia = true;
    float decelerationRate = 0.135f; // share of the speed kept after one second
    float elasticity = 0.1f;
    // Canvas units the content moves for one wheel notch. A view that scrolls
    // only sideways takes the vertical wheel as sideways: down goes right.
    float scrollSensitivity = 100.f;

    // 0 shows the content's left (bottom) edge, 1 its right (top) edge.
    float horizontalNormalizedPosition() const;
    void setHorizontalNormalizedPosition(float v);
    void setVerticalNormalizedPosition(float v);
    bool isDragging() const { return _dragging; }
    Vec2f velocity() const { return _velocity; }

    void lateUpdate() override;

private:
    friend class UiSystem;
    void beginDrag();
    void drag(Vec2f canvasDelta);
    void endDrag();
    // Moves by wheel notches, stopping at the content's edges.
    void scroll(Vec2f notches);
    Vec2f overshoot() const; // how far the content sits outside its bounds
    bool _dragging = false;
    Vec2f _velocity{0, 0};
    Vec2f _lastDelta{0, 0};
    float _dragTime = 0;
};

class InputField : public Component {
public:
    Text* textComponent = nullptr;
    Graphic* placeholder = nullptr;
    int characterLimit = 0; // 0: no limit
    std::function<void(const std::string&)> onValueChanged;
    std::function<void(const std::string&)> onEndEdit;

    const std::string& text() const { return _text; }
    void setText(const std::string& text);
    bool isFocused() const { return _focused; }
    void focus();

    void lateUpdate() override;

private:
    friend class UiSystem;
    void type(const std::string& utf8);
    void backspace();
    std::string _text;
    bool _focused = false;
};

// Routes the pointer to buttons, scroll views and input fields; the wheel
// scrolls the nearest scroll view around what lies under the pointer.
class UiSystem {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem();
    void processInput();
    // Whether the last press landed on a UI element that catches the pointer.
    bool pointerOverUi() const { return _overUi; }
    // The topmost graphic under a screen point that catches the pointer.
    Graphic* raycast(Vec2f screen) const;
    InputField* focusedField() const { return _focused.get(); }
    void setFocused(InputField* field);
    // Screen pixels the pointer may move before a press becomes a drag.
    static constexpr float DragThreshold = 12.f;
    FontId font(const std::string& path);
    // Faces that stand in for others, by resource path ("Fonts/DejaVuSans"
    // drawn in another face in some language): a text asking for a key's
    // face is drawn in its value's, unless that lacks a character of the
    // text that the asked-for face has. Texts look their font up again. A
    // path ending in "+bold" is its face drawn heavier, a bold made from it.
    void setFontSubstitutes(std::map<std::string, std::string> substitutes);
    const std::map<std::string, std::string>& fontSubstitutes() const { return _substitutes; }
    // The face that draws `text` asked for in `path`, and its font.
    std::string fontPathFor(const std::string& path, const std::string& text);
    FontId fontFor(const std::string& path, const std::string& text) { return font(fontPathFor(path, text)); }
    // The fonts of substitutes not among the resources (yet), by resource
    // path: until they come, texts are drawn in the faces they ask for.
    std::vector<std::string> awaitedFonts() const;
    // Fonts that were missing are looked for again, and texts look theirs up again.
    void fontsArrived();
    // Counts the changes above, for what keeps a font it looked up.
    uint64_t fontsVersion() const { return _fontsVersion; }
    // The root canvases in tree order, worked out again when the tree changed.
    const std::vector<Canvas*>& rootCanvases();
    // What a root canvas's tree draws, in drawing order, worked out again
    // when the tree changed.
    CanvasPlan& plan(const Canvas& canvas);

private:
    std::vector<Canvas*> _rootCanvases;
    uint64_t _rootCanvasesVersion = 0;
    std::vector<std::unique_ptr<CanvasPlan>> _plans;
    uint64_t _plansVersion = 0;
    Engine& _engine;
    Ref<Button> _pressedButton;
    Ref<ScrollRect> _dragCandidate;
    Ref<ScrollRect> _dragging;
    Ref<InputField> _focused;
    Vec2f _pressPosition, _lastPosition;
    bool _overUi = false;
    std::map<std::string, FontId> _fonts;
    std::map<std::string, std::string> _substitutes;
    uint64_t _fontsVersion = 0;
};

// The root canvases of the loaded scenes, in drawing order.
std::vector<Canvas*> sortedCanvases(Engine& engine);
// Draws one canvas tree, clipping scroll views to their viewports.
void drawCanvas(Engine& engine, RenderDevice& device, Canvas& canvas);

// Where UI graphics draw to: canvas units in, device pixels out.
class UiDrawContext {
public:
    UiDrawContext(Engine& engine, RenderDevice& device, const Canvas& canvas);
    RenderDevice& device() const { return _device; }
    const Canvas& canvas() const { return _canvas; }
    Engine& engine() const { return _engine; }
    // A quad given by four canvas points (bottom-left, bottom-right, top-right, top-left).
    void quad(TextureId texture, const Vec2f corners[4], Rect uv, Color color);
    void triangles(TextureId texture, const std::vector<Vertex>& canvasVertices, const std::vector<int>& indices);
    float alpha = 1.f; // multiplied into every colour

    // The canvas's scale factor, read once for the whole drawing.
    float scaleFactor() const { return _scale; }
    Vec2f toDevice(Vec2f canvasPoint) const { return {_area.x + canvasPoint.x * _scale, _deviceH - (_area.y + canvasPoint.y * _scale)}; }
    // Device pixels (top-left origin) the device draws into; a negative size
    // means the whole device. Shapes wholly outside are not sent.
    void setClip(Rect deviceClip) { _clip = deviceClip; }
    // The layout of the rectangle being drawn, worked out once by the walk;
    // any other rectangle is asked.
    void setLayout(const RectTransform* rect, const Affine2& matrix, Rect local) {
        _layoutOf = rect;
        _matrix = matrix;
        _local = local;
    }
    Affine2 canvasMatrix(const RectTransform& rect) const;
    Rect localRect(const RectTransform& rect) const;
    // The rectangle of a graphic's object: the one being drawn, or asked for.
    const RectTransform* rectOf(const Graphic& graphic) const;
    // Whether a box of device pixels lies wholly outside a device clip (a
    // negative size: the whole device) by more than `slack` pixels.
    bool outside(Rect deviceClip, float x0, float y0, float x1, float y1, float slack) const;
    // Two pixels of slack for the device's rounding of its clip and of edges.
    static constexpr float Slack = 2.f;

private:
    bool outsideClip(const Vertex* v, int count) const;
    Engine& _engine;
    RenderDevice& _device;
    const Canvas& _canvas;
    float _scale = 1.f, _deviceH = 0;
    Rect _area{};
    Rect _clip{0, 0, -1, -1};
    const RectTransform* _layoutOf = nullptr;
    Affine2 _matrix{};
    Rect _local{};
};

} // namespace engine
