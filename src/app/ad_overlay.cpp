#include "app/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "game/ui/ui_kit.h"
#include "platform/ads/ad_simulation.h"

namespace app {

using namespace engine;
namespace ui = game::ui;

namespace {

const Color Backdrop = Color::rgb(24, 30, 52);
const Color Creative = Color::rgb(64, 86, 150);
const Color BannerFill = Color::rgb(250, 244, 226);
const Color Badge = Color::rgb(255, 214, 102);

std::string badgeText(const std::string& network) { return "Test ad \xC2\xB7 " + network; }

const char* titleOf(platform::SimAdFormat f) {
    switch (f) {
    case platform::SimAdFormat::Interstitial: return "Interstitial";
    case platform::SimAdFormat::Rewarded: return "Rewarded video";
    case platform::SimAdFormat::AppOpen: return "Welcome back";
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
    canvas->fullScreen = true;   // the banner lies in the strip the scenes leave free
    e.dontDestroyOnLoad(root);
    auto* overlay = root->addComponent<AdOverlay>();
    overlay->ads = &ads;
    overlay->_canvas = canvas;

    // The banner: a strip across the full width; a tap on it is a click.
    RectTransform* banner = ui::rect(e, "Banner", root, {0.5f, 0}, {0, 0}, {1080, 100});
    banner->anchorMin = {0, 0};
    banner->anchorMax = {1, 0};
    banner->pivot = {0.5f, 0};
    Image* strip = banner->gameObject()->addComponent<Image>();
    strip->color = BannerFill;
    Button* bannerTap = banner->gameObject()->addComponent<Button>();
    bannerTap->addListener([&ads] { ads.clickBanner(); });
    overlay->_banner = banner;
    overlay->_bannerLabel = ui::text(e, "Label", banner->gameObject(), "", 30, ui::Ink, true);
    overlay->_bannerLabel->wrap = false;

    // The full-screen ad: it covers the whole program while it shows.
    RectTransform* screen = ui::fill(e, "FullScreenAd", root);
    screen->gameObject()->addComponent<Image>()->color = Backdrop;
    overlay->_screen = screen->gameObject();
    overlay->_badge = plate(e, "Badge", screen->gameObject(), {0, 1}, {200, -70}, {340, 64}, Badge, 30);

    // The creative: a tap on it counts as a click.
    RectTransform* creative = ui::rect(e, "Creative", screen->gameObject(), {0.5f, 0.5f}, {0, 40}, {880, 1180});
    ui::rounded(e, creative->gameObject(), Creative, 1.8f);
    creative->gameObject()->addComponent<Button>()->addListener([&ads] { ads.click(); });
    overlay->_title = ui::text(e, "Title", creative->gameObject(), "", 76, ui::Cream, true);
    overlay->_title->rectTransform()->anchorMin = {0, 0.62f};
    overlay->_title->rectTransform()->anchorMax = {1, 0.8f};
    overlay->_body = ui::text(e, "Body", creative->gameObject(), "", 38, Color(1, 1, 1, 0.85f));
    overlay->_body->rectTransform()->anchorMin = {0.08f, 0.36f};
    overlay->_body->rectTransform()->anchorMax = {0.92f, 0.6f};

    // Rewarded video: the progress of the video.
    RectTransform* progress = ui::rect(e, "Progress", creative->gameObject(), {0.5f, 0}, {0, 200}, {720, 36});
    ui::rounded(e, progress->gameObject(), Color(1, 1, 1, 0.25f), 0.6f)->raycastTarget = false;
    RectTransform* fillRt = ui::fill(e, "Fill", progress->gameObject());
    Image* fillImg = fillRt->gameObject()->addComponent<Image>();
    fillImg->color = ui::Mint;
    fillImg->type = Image::Type::Filled;
    fillImg->fillMethod = Image::FillMethod::Horizontal;
    fillImg->raycastTarget = false;
    overlay->_progress = progress->gameObject();
    overlay->_progressFill = fillImg;
    overlay->_progressText = ui::text(e, "Caption", progress->gameObject(), "", 34, ui::Cream);
    overlay->_progressText->rectTransform()->anchoredPosition = {0, 60};

    // Interstitial: a countdown, then the close button.
    RectTransform* countdown = ui::rect(e, "Countdown", screen->gameObject(), {1, 1}, {-90, -70}, {96, 96});
    ui::rounded(e, countdown->gameObject(), Color(1, 1, 1, 0.2f), 3.f)->raycastTarget = false;
    overlay->_countdownText = ui::text(e, "Seconds", countdown->gameObject(), "", 44, ui::Cream, true);
    overlay->_countdown = countdown->gameObject();
    overlay->_close = ui::button(e, "CloseAd", screen->gameObject(), {1, 1}, {-90, -70}, {96, 96}, "\xC3\x97", ui::Cream,
                                 [&ads] { ads.requestClose(); })
                          ->gameObject();
    overlay->_continue = ui::button(e, "ContinueToApp", screen->gameObject(), {0.5f, 0}, {0, 150}, {560, 120},
                                    "Continue to app", ui::Mint, [&ads] { ads.close(); })
                             ->gameObject();

    // Closing a rewarded video before its end asks first.
    RectTransform* card = ui::popupCard(e, screen->gameObject(), "CloseVideo", {820, 520});
    overlay->_question = card->gameObject()->parent();
    Text* ask = ui::text(e, "Question", card->gameObject(), "Close the video?\nYou will lose your reward", 44, ui::Ink, true);
    ask->rectTransform()->anchorMin = {0.06f, 0.45f};
    ask->rectTransform()->anchorMax = {0.94f, 0.92f};
    ui::button(e, "KeepWatching", card->gameObject(), {0.5f, 0}, {-185, 100}, {330, 110}, "Keep watching", ui::Mint,
               [&ads] { ads.cancelClose(); });
    ui::button(e, "CloseVideo", card->gameObject(), {0.5f, 0}, {185, 100}, {330, 110}, "Close video", ui::Coral,
               [&ads] { ads.confirmClose(); });

    overlay->refresh();
    return overlay;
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
        _bannerLabel->text = badgeText(b->network) + "   Banner";
        _bannerLabel->fontSize = std::min(30.f, 0.4f * b->height / scale);
    }

    const platform::OnScreenAd* ad = ads->onScreen();
    _screen->setActive(ad != nullptr);
    if (!ad) return;
    _badge->text = badgeText(ad->network);
    _title->text = titleOf(ad->format);
    bool rewarded = ad->format == platform::SimAdFormat::Rewarded;
    bool interstitial = ad->format == platform::SimAdFormat::Interstitial;
    bool appOpen = ad->format == platform::SimAdFormat::AppOpen;
    if (rewarded) _body->text = "Watch to the end to get your reward.\nTap the video to count a click.";
    else if (appOpen) _body->text = "A simulated app-open ad.\nTap it to count a click.";
    else _body->text = "A simulated full-screen ad.\nTap it to count a click.";

    _progress->setActive(rewarded);
    if (rewarded) {
        float t = ad->videoLength > 0 ? static_cast<float>(std::min(1.0, ad->shownFor / ad->videoLength)) : 1.f;
        _progressFill->fillAmount = ad->rewardEarned ? 1.f : t;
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
