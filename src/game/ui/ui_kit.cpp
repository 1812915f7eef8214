/*
 * Builds interface objects in code, so that screens share one look. rect() places a box of fixed
 * size at an anchor point and fill() stretches one over its parent; the text, button and card
 * helpers are put together from these two. A question popup is made in two calls: questionCard()
 * creates it hidden, then answers() adds its two buttons. Child names such as "Label" matter,
 * since other code finds objects by them.
 */
#include "game/ui/ui_kit.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/ui/small_behaviours.h"

namespace game::ui {

using namespace engine;

RectTransform* rect(Engine& e, const std::string& name, GameObject* parent, Vec2f anchor, Vec2f offset, Vec2f size) {
    auto* rt = e.createObject(name, parent)->addComponent<RectTransform>();
    // With both anchors on one point, sizeDelta is the box's real size and the offset counts from
    // that point. answers() relies on this when it reads a card's width.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = offset;
    rt->sizeDelta = size;
    return rt;
}

RectTransform* fill(Engine& e, const std::string& name, GameObject* parent) {
    auto* rt = e.createObject(name, parent)->addComponent<RectTransform>();
    rt->stretchToParent();
    return rt;
}

const Sprite* roundedSprite(Engine& e) {
    // The 24 on each side marks the edge that sliced drawing keeps unstretched, so corners stay
    // round at any box size.
    e.resources().setSpriteBorder("Images/ui/rounded", 24, 24, 24, 24);
    return e.resources().loadSprite("Images/ui/rounded");
}

Image* rounded(Engine& e, GameObject* on, Color color, float corner) {
    Image* img = on->addComponent<Image>();
    img->sprite = roundedSprite(e);
    img->type = Image::Type::Sliced;
    img->pixelsPerUnitMultiplier = corner;
    img->color = color;
    return img;
}

Text* text(Engine& e, const std::string& name, GameObject* parent, const std::string& value, float size, Color color,
           bool bold) {
    // The text takes its box from the parent; to place it freely, give it a rect() of its own, as
    // questionCard() does.
    RectTransform* rt = fill(e, name, parent);
    Text* t = rt->gameObject()->addComponent<Text>();
    t->text = value;
    t->fontSize = size;
    t->color = color;
    if (bold) t->font = BoldFont;
    return t;
}

Button* button(Engine& e, const std::string& name, GameObject* parent, Vec2f anchor, Vec2f offset, Vec2f size,
               const std::string& label, Color color, std::function<void()> onClick) {
    RectTransform* rt = rect(e, name, parent, anchor, offset, size);
    rounded(e, rt->gameObject(), color, 1.1f);
    // The font follows the height: a button 106 high gets a label of about 44.5. iconBesideLabel()
    // and soundSwitch() look this child up by its name.
    Text* t = text(e, "Label", rt->gameObject(), label, size.y * 0.42f, Ink, true);
    t->wrap = false;
    Button* b = rt->gameObject()->addComponent<Button>();
    // An empty action is allowed, for callers that add their listener once the button exists.
    if (onClick) b->addListener(std::move(onClick));
    rt->gameObject()->addComponent<ButtonController>();
    return b;
}

// Centres icon, gap and label as one group. Call it once per button, since each call moves and
// narrows the label further.
Image* iconBesideLabel(Engine& e, Button* button, const std::string& sprite, float side) {
    GameObject* o = button->gameObject();
    GameObject* labelObj = o->find("Label");
    Text* label = labelObj ? labelObj->getComponent<Text>() : nullptr;
    const float gap = side * 0.1f;
    // The label's width in canvas units: measured in its font where a device
    // can, else guessed from its length.
    float labelWidth = 0;
    if (label) {
        // The guess allows 0.62 of the font size per character: 10 characters at size 40 come to
        // 248. It stands when there is no render device or no font is found.
        labelWidth = 0.62f * label->fontSize * static_cast<float>(label->text.size());
        if (e.renderDevice())
            if (FontId font = e.ui().fontFor(label->font, label->text)) {
                constexpr int Px = 100;
                // Measured at 100 pixels and scaled: 500 pixels there mean 200 units at font size
                // 40.
                labelWidth = e.renderDevice()->measureText(font, Px, label->text).x * label->fontSize / Px;
            }
        // The label moves right by half the icon and the gap and keeps to
        // the rest of the button; the icon goes left of it.
        RectTransform* labelRt = labelObj->rectTransform();
        // With side 40 and gap 4 the centre moves 22 right and the width shrinks by 44, so the
        // right edge stays and the left one clears the icon.
        labelRt->anchoredPosition.x += (side + gap) / 2;
        labelRt->sizeDelta.x -= side + gap;
        labelWidth = std::min(labelWidth, o->rectTransform()->size().x - side - gap);
    }
    // For a label 200 wide, side 40 and gap 4, the group is 244 wide and starts at -122, which
    // puts the icon's centre at -102.
    RectTransform* iconRt = rect(e, "Icon", o, {0.5f, 0.5f}, {-(gap + labelWidth) / 2, 0}, {side, side});
    Image* icon = iconRt->gameObject()->addComponent<Image>();
    icon->sprite = e.resources().loadSprite(sprite);
    icon->color = label ? label->color : Ink;
    icon->raycastTarget = false;
    return icon;
}

Image* backdrop(Engine& e, const std::string& sprite) {
    GameObject* layer = e.createObject("Backdrop");
    layer->addComponent<RectTransform>();
    Canvas* canvas = layer->addComponent<Canvas>();
    // Below canvases of a higher order, so the picture stays behind the interface; its raycasts
    // are off to leave taps to others.
    canvas->sortingOrder = -3;
    canvas->fullScreen = true;
    Image* image = fill(e, "Background", layer)->gameObject()->addComponent<Image>();
    image->sprite = e.resources().loadSprite(sprite);
    image->raycastTarget = false;
    return image;
}

// Returns the card, but its parent, the cover called `name`, is what shows or hides the whole
// popup. The dimming is created before the card so that it lies behind it.
RectTransform* popupCard(Engine& e, GameObject* canvas, const std::string& name, Vec2f size) {
    RectTransform* cover = fill(e, name, canvas);
    cover->gameObject()->addComponent<Image>()->color = Color(0, 0, 0, 0); // takes the taps
    // The dimming runs on over the screen's unsafe edges.
    RectTransform* dimRt = fill(e, "Dim", cover->gameObject());
    dimRt->gameObject()->addComponent<ToScreenEdges>();
    Image* dim = dimRt->gameObject()->addComponent<Image>();
    dim->color = Color(0.02f, 0.03f, 0.1f, 0.6f);
    RectTransform* card = rect(e, name + "Popup", cover->gameObject(), {0.5f, 0.5f}, {0, 40}, size);
    rounded(e, card->gameObject(), Cream, 1.6f);
    return card;
}

RectTransform* questionCard(Engine& e, GameObject* canvas, const std::string& name, Vec2f size, const std::string& question,
                            const std::string& detail) {
    RectTransform* card = popupCard(e, canvas, name, size);
    RectTransform* titleRt = rect(e, "Question", card->gameObject(), {0.5f, 1}, {0, -115}, {size.x - 80, 100});
    text(e, "Text", titleRt->gameObject(), question, 60, Ink, true);
    RectTransform* detailRt = rect(e, "Detail", card->gameObject(), {0.5f, 1}, {0, -235}, {size.x - 80, 150});
    text(e, "Text", detailRt->gameObject(), detail, 40, Color(Ink.r, Ink.g, Ink.b, 0.8f));
    // Hides the cover, not just the card; to ask the question, activate the card's parent.
    card->gameObject()->parent()->setActive(false);
    return card;
}

void answers(Engine& e, RectTransform* card, Answer left, Answer right) {
    // A card 700 wide gives buttons of 300 with centres 165 either side of the middle: 30 between
    // them and 35 left at each edge.
    float w = (card->sizeDelta.x - 100) / 2;
    button(e, left.name, card->gameObject(), {0.5f, 0}, {-(w / 2 + 15), 105}, {w, 106}, left.label, left.color,
           std::move(left.onClick));
    button(e, right.name, card->gameObject(), {0.5f, 0}, {w / 2 + 15, 105}, {w, 106}, right.label, right.color,
           std::move(right.onClick));
}

} // namespace game::ui
