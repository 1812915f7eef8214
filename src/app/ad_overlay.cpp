#include "app/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/focus.h"
#include "engine/input.h"
#include "game/ui/ui_kit.h"
#include "platform/ads/ad_simulation.h"

namespace app {

using namespace engine;
namespace ui = game::ui;

namespace {

const Color Backdrop = Color::rgb(24, 30, 52);
const Color BannerFill = Color::rgb(250, 244, 226);
const Color Badge = Color::rgb(255, 214, 102);

std::string badgeText(const std::string& network) { return "Test ad \xC2\xB7 " + network; }

const char* kindOf(platform::SimAdFormat f) {
    switch (f) {
    case platform::SimAdFormat::Interstitial: return "INTERSTITIAL";
    case platform::SimAdFormat::Rewarded: return "REWARDED VIDEO";
    case platform::SimAdFormat::AppOpen: return "APP OPEN";
    }
    return "";
}

const char* titleOf(platform::SimAdFormat f) {
    switch (f) {
    case platform::SimAdFormat::Interstitial: return "Match, clear, repeat!";
    case platform::SimAdFormat::Rewarded: return "Reward on its way";
    case platform::SimAdFormat::AppOpen: return "Welcome back!";
    }
    return "";
}

// A small label on a rounded plate.
Text* plate(Engine& e, const std::string& name, GameObject* parent, Vec2f anchor, Vec2f offset, Vec2f size, Color color,
            float fontSize) {
    RectTransform* rt = ui::rect(e, name, parent, anchor, offset, size);
    ui::rounded(e, rt->gameObject(), color, 1.2f)->raycastTarget = false;
    Text* t = ui::text(e, "Label", rt->gameObject(), "", fontSize, ui::Ink, true);
    t->wrap = false;
    return t;
}

} // namespace

AdOverlay* buildAdOverlay(Engine& e, platform::AdSimulation& ads) {
    GameObject* root = e.createObject("AdOverlay");
    root->addComponent<RectTransform>();
    Canvas* canvas = root->addComponent<Canvas>();
    canvas->sortingOrder = 1000; // over every canvas of the game
    canvas->overStrips = true;   // the banner lies in the strip the scenes leave free
    e.dontDestroyOnLoad(root);
    auto* overlay = root->addComponent<AdOverlay>();
    overlay->ads = &ads;
    overlay->_canvas = canvas;

    // The banner: a strip across the full width; a tap on it is a click.
    RectTransform* banner = ui::rect(e, "Banner", root, {0.5f, 0}, {0, 0}, {0, 168});
    banner->anchorMin = {0, 0};
    banner->anchorMax = {1, 0};
    banner->pivot = {0.5f, 0};
    Image* strip = banner->gameObject()->addComponent<Image>();
    strip->color = BannerFill;
    banner->gameObject()->addComponent<Button>()->addListener([&ads] { ads.clickBanner(); });
    banner->gameObject()->addComponent<Unfocusable>(); // keys never click an ad
    RectTransform* hairline = ui::rect(e, "Edge", banner->gameObject(), {0.5f, 1}, {0, 0}, {0, 4});
    hairline->anchorMin = {0, 1};
    hairline->anchorMax = {1, 1};
    hairline->pivot = {0.5f, 1};
    Image* edge = hairline->gameObject()->addComponent<Image>();
    edge->color = Color(0, 0, 0, 0.18f);
    edge->raycastTarget = false;
    overlay->_bannerLabel = plate(e, "Badge", banner->gameObject(), {0, 0.5f}, {190, 0}, {320, 64}, Badge, 28);
    overlay->_bannerText = ui::text(e, "Text", banner->gameObject(), "Your banner here \xC2\xB7 tap to count a click", 32, ui::Ink);
    overlay->_bannerText->wrap = false;
    overlay->_bannerText->rectTransform()->anchorMin = {0.36f, 0};
    overlay->_bannerText->rectTransform()->anchorMax = {0.98f, 1};
    overlay->_banner = banner;

    // The full-screen ad: it covers the whole program while it shows.
    RectTransform* screen = ui::fill(e, "FullScreenAd", root);
    screen->gameObject()->addComponent<Image>()->color = Backdrop;
    overlay->_screen = screen->gameObject();
    overlay->_badge = plate(e, "Badge", screen->gameObject(), {0, 1}, {210, -90}, {360, 72}, Badge, 32);

    // The creative: a card whose every tap counts as a click.
    RectTransform* creative = ui::rect(e, "Creative", screen->gameObject(), {0.5f, 0.5f}, {0, 10}, {900, 1240});
    ui::rounded(e, creative->gameObject(), ui::Cream, 1.8f);
    creative->gameObject()->addComponent<Button>()->addListener([&ads] { ads.click(); });
    creative->gameObject()->addComponent<Unfocusable>();
    GameObject* card = creative->gameObject();
    RectTransform* kindRt = ui::rect(e, "Kind", card, {0.5f, 1}, {0, -90}, {520, 64});
    ui::rounded(e, kindRt->gameObject(), ui::Sky, 1.2f)->raycastTarget = false;
    overlay->_kind = ui::text(e, "Text", kindRt->gameObject(), "", 30, ui::Ink, true);
    // Three creatures, as a picture for the ad.
    for (int i = 0; i < 3; ++i) {
        static const char* const Pictures[] = {"Images/item/h3", "Images/item/h12", "Images/item/h21"};
        RectTransform* tile = ui::rect(e, "Tile", card, {0.5f, 1}, {-230.f + 230.f * i, -330}, {200, 200});
        ui::rounded(e, tile->gameObject(), Color::white(), 1.4f)->raycastTarget = false;
        RectTransform* pic = ui::fill(e, "Picture", tile->gameObject());
        pic->sizeDelta = {-30, -30};
        Image* img = pic->gameObject()->addComponent<Image>();
        img->sprite = e.resources().loadSprite(Pictures[i]);
        img->preserveAspect = true;
        img->raycastTarget = false;
    }
    overlay->_title = ui::text(e, "Title", card, "", 66, ui::Ink, true);
    overlay->_title->rectTransform()->anchorMin = {0.05f, 0.44f};
    overlay->_title->rectTransform()->anchorMax = {0.95f, 0.56f};
    overlay->_body = ui::text(e, "Body", card, "", 38, Color(ui::Ink.r, ui::Ink.g, ui::Ink.b, 0.75f));
    overlay->_body->rectTransform()->anchorMin = {0.08f, 0.3f};
    overlay->_body->rectTransform()->anchorMax = {0.92f, 0.44f};
    overlay->_cta = ui::button(e, "LearnMore", card, {0.5f, 0}, {0, 150}, {440, 120}, "Learn more", ui::Mint,
                               [&ads] { ads.click(); })
                        ->gameObject();
    overlay->_cta->addComponent<Unfocusable>(); // only the ways out: close, continue, the question's answers

    // Rewarded video: the video's progress, where the call to action would be.
    RectTransform* progress = ui::rect(e, "Progress", card, {0.5f, 0}, {0, 150}, {720, 40});
    ui::rounded(e, progress->gameObject(), Color(ui::Ink.r, ui::Ink.g, ui::Ink.b, 0.15f), 0.6f)->raycastTarget = false;
    RectTransform* fillRt = ui::fill(e, "Fill", progress->gameObject());
    fillRt->pivot = {0, 0.5f};
    ui::rounded(e, fillRt->gameObject(), ui::Mint, 0.6f)->raycastTarget = false;
    overlay->_progress = progress->gameObject();
    overlay->_progressFill = fillRt;
    overlay->_progressText = ui::text(e, "Caption", progress->gameObject(), "", 36, ui::Ink, true);
    overlay->_progressText->rectTransform()->anchoredPosition = {0, 70};

    // Interstitial: a countdown, then the close button; the others close at once.
    RectTransform* countdown = ui::rect(e, "Countdown", screen->gameObject(), {1, 1}, {-100, -90}, {110, 110});
    Image* ring = countdown->gameObject()->addComponent<Image>();
    ring->sprite = e.resources().loadSprite("Images/ui/circle");
    ring->color = Color(1, 1, 1, 0.2f);
    ring->raycastTarget = false;
    overlay->_countdownText = ui::text(e, "Seconds", countdown->gameObject(), "", 48, ui::Cream, true);
    overlay->_countdown = countdown->gameObject();
    Button* close = ui::button(e, "CloseAd", screen->gameObject(), {1, 1}, {-100, -90}, {110, 110}, "\xC3\x97", ui::Cream,
                               [&ads] { ads.requestClose(); });
    close->gameObject()->find("Label")->getComponent<Text>()->fontSize = 64;
    overlay->_close = close->gameObject();
    overlay->_continue = ui::button(e, "ContinueToApp", screen->gameObject(), {0.5f, 0}, {0, 120}, {600, 130},
                                    "Continue to app", ui::Mint, [&ads] { ads.close(); })
                             ->gameObject();

    // Closing a rewarded video before its end asks first, on a card as wide as the ad's.
    RectTransform* ask =
        ui::questionCard(e, screen->gameObject(), "CloseVideo", {900, 560}, "Close the video?", "You will lose your reward");
    overlay->_question = ask->gameObject()->parent();
    ui::answers(e, ask, {"KeepWatching", "Keep watching", ui::Mint, [&ads] { ads.cancelClose(); }},
                {"CloseVideo", "Close video", ui::Coral, [&ads] { ads.confirmClose(); }});
    // "Keep watching" is a long answer: both labels a little smaller, so it
    // keeps clear of its button's rounded ends.
    for (const char* answer : {"KeepWatching", "CloseVideo"})
        ask->gameObject()->find(answer)->find("Label")->getComponent<Text>()->fontSize = 40;

    overlay->refresh();
    return overlay;
}

void AdOverlay::update() {
    if (ads && ads->onScreen() && engine().input().actionPressed(Action::Back)) ads->back();
}

void AdOverlay::lateUpdate() { refresh(); }

void AdOverlay::refresh() {
    if (!ads) return;
    // The banner, at its place and its height in pixels.
    std::optional<platform::SimBanner> b = ads->banner();
    bool bannerShown = b && b->loaded && b->shown;
    _banner->gameObject()->setActive(bannerShown);
    if (bannerShown) {
        float scale = _canvas->scaleFactor() > 0 ? _canvas->scaleFactor() : 1.f;
        bool top = b->position == AdPosition::Top;
        _banner->anchorMin = {0, top ? 1.f : 0.f};
        _banner->anchorMax = {1, top ? 1.f : 0.f};
        _banner->pivot = {0.5f, top ? 1.f : 0.f};
        _banner->sizeDelta = {0, static_cast<float>(b->height) / scale};
        _bannerLabel->text = badgeText(b->network);
    }

    const platform::OnScreenAd* ad = ads->onScreen();
    _screen->setActive(ad != nullptr);
    if (!ad) return;
    _badge->text = badgeText(ad->network);
    bool rewarded = ad->format == platform::SimAdFormat::Rewarded;
    bool interstitial = ad->format == platform::SimAdFormat::Interstitial;
    bool appOpen = ad->format == platform::SimAdFormat::AppOpen;
    _kind->text = kindOf(ad->format);
    _title->text = titleOf(ad->format);
    if (rewarded) _body->text = "Watch to the end to get your reward.\nA tap on the video counts as a click.";
    else if (appOpen) _body->text = "A simulated ad, shown as you come back.\nA tap on it counts as a click.";
    // The game shows it between levels, on pause, after a lost level and from
    // the diagnostics screen, and a network never learns where: no place is named.
    else _body->text = "A simulated full-screen ad.\nA tap on it counts as a click.";
    _cta->setActive(!rewarded);

    _progress->setActive(rewarded);
    if (rewarded) {
        float t = ad->videoLength > 0 ? static_cast<float>(std::min(1.0, ad->shownFor / ad->videoLength)) : 1.f;
        _progressFill->anchorMax = {ad->rewardEarned ? 1.f : t, 1};
        int left = static_cast<int>(std::ceil(std::max(0.0, ad->videoLength - ad->shownFor)));
        _progressText->text = ad->rewardEarned ? "Reward earned" : "Reward in " + std::to_string(left) + " s";
    }
    bool waiting = interstitial && ad->closableIn > 0;
    _countdown->setActive(waiting);
    if (waiting) _countdownText->text = std::to_string(static_cast<int>(std::ceil(ad->closableIn)));
    _close->setActive(!appOpen && !waiting && !ad->confirmingClose);
    _continue->setActive(appOpen);
    _question->setActive(ad->confirmingClose);
}

} // namespace app
