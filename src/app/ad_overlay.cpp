#include "app/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/catalogue.h"
#include "engine/engine.h"
#include "engine/focus.h"
#include "engine/translated_text.h"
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

// TRANSLATORS: the plate on a simulated ad, then the ad network's name.
std::string badgeText(const std::string& network) { return fill(tr("Test ad \xC2\xB7 %s"), {network}); }

Text* label(GameObject* button) { return button->find("Label")->getComponent<Text>(); }

std::string kindOf(platform::SimAdFormat f) {
    switch (f) {
    // TRANSLATORS: the kind of a simulated ad, in capitals over its card.
    case platform::SimAdFormat::Interstitial: return tr("INTERSTITIAL");
    case platform::SimAdFormat::Rewarded: return tr("REWARDED VIDEO");
    case platform::SimAdFormat::AppOpen: return tr("APP OPEN");
    }
    return "";
}

std::string titleOf(platform::SimAdFormat f) {
    switch (f) {
    case platform::SimAdFormat::Interstitial: return tr("Match, clear, repeat!");
    case platform::SimAdFormat::Rewarded: return tr("Reward on its way");
    case platform::SimAdFormat::AppOpen: return tr("Welcome back!");
    }
    return "";
}

// A small label on a rounded plate.
Text* plate(Engine& e, const std::string& name, GameObject* parent, Vec2f anchor, Vec2f offset, Vec2f size, Color color,
            float fontSize) {
    // Returns the text and not the plate, because callers keep it to fill in later; it starts
    // empty. The plate gives up raycasts so that a tap on it goes to the button behind.
    RectTransform* rt = ui::rect(e, name, parent, anchor, offset, size);
    ui::rounded(e, rt->gameObject(), color, 1.2f)->raycastTarget = false;
    Text* t = ui::text(e, "Label", rt->gameObject(), "", fontSize, ui::Ink, true);
    t->wrap = false;
    return t;
}

// The banner: a strip across the full width, a hairline along its top edge,
// the network's badge on the left and a line of text beside it.
constexpr struct {
    float height = 168, edge = 4;
    Color edgeColor{0, 0, 0, 0.18f};
    Vec2f badgeAt{190, 0}, badgeSize{320, 64};
    float badgeFont = 28, textFont = 32;
    Vec2f textFrom{0.36f, 0}, textTo{0.98f, 1}; // anchors of the text's rectangle
} BannerLayout{};

// The full-screen ad: the badge top left, the creative card in the middle,
// and its ways out top right (the countdown, then ×) or at the foot.
constexpr struct {
    Vec2f badgeAt{210, -90}, badgeSize{360, 72};
    float badgeFont = 32;
    Vec2f cardAt{0, 10}, cardSize{900, 1240};
    float cardCorner = 1.8f;
    Vec2f kindAt{0, -90}, kindSize{520, 64};
    float kindFont = 30;
    float firstTileX = -230, tileStep = 230, tileY = -330, tileSide = 200, tileInset = 30;
    float titleFont = 66;
    Vec2f titleFrom{0.05f, 0.44f}, titleTo{0.95f, 0.56f};
    float bodyFont = 38;
    Vec2f bodyFrom{0.08f, 0.3f}, bodyTo{0.92f, 0.44f};
    Vec2f ctaAt{0, 150}, ctaSize{440, 120};
    Vec2f progressAt{0, 150}, progressSize{720, 40};
    float progressCorner = 0.6f, captionFont = 36, captionRise = 70;
    Vec2f cornerAt{-100, -90}, cornerSize{110, 110}; // the countdown and the close button
    float secondsFont = 48, crossFont = 64;
    Vec2f continueAt{0, 120}, continueSize{600, 130};
    Vec2f questionSize{900, 560};
    float answerFont = 40;
} ScreenLayout{};

// The overlay's own canvas, kept across scenes, over every other canvas.
AdOverlay* overlayCanvas(Engine& e, platform::AdSimulation& ads) {
    GameObject* root = e.createObject("AdOverlay");
    root->addComponent<RectTransform>();
    Canvas* canvas = root->addComponent<Canvas>();
    canvas->sortingOrder = 1000; // over every canvas of the game
    canvas->overStrips = true;   // the banner lies in the strip the scenes leave free
    e.dontDestroyOnLoad(root);
    auto* overlay = root->addComponent<AdOverlay>();
    overlay->ads = &ads;
    overlay->_canvas = canvas;
    return overlay;
}

// The banner: a strip across the full width; a tap on it is a click.
void bannerStrip(Engine& e, AdOverlay* overlay, platform::AdSimulation& ads) {
    const auto& t = BannerLayout;
    RectTransform* banner = ui::rect(e, "Banner", overlay->gameObject(), {0.5f, 0}, {0, 0}, {0, t.height});
    banner->anchorMin = {0, 0};
    banner->anchorMax = {1, 0};
    banner->pivot = {0.5f, 0};
    Image* strip = banner->gameObject()->addComponent<Image>();
    strip->color = BannerFill;
    banner->gameObject()->addComponent<Button>()->addListener([&ads] { ads.clickBanner(); });
    banner->gameObject()->addComponent<Unfocusable>(); // keys never click an ad
    RectTransform* hairline = ui::rect(e, "Edge", banner->gameObject(), {0.5f, 1}, {0, 0}, {0, t.edge});
    hairline->anchorMin = {0, 1};
    hairline->anchorMax = {1, 1};
    hairline->pivot = {0.5f, 1};
    Image* edge = hairline->gameObject()->addComponent<Image>();
    edge->color = t.edgeColor;
    edge->raycastTarget = false;
    overlay->_bannerLabel =
        plate(e, "Badge", banner->gameObject(), {0, 0.5f}, t.badgeAt, t.badgeSize, Badge, t.badgeFont);
    // The overlay outlives the scenes: its fixed texts follow the language.
    overlay->_bannerText = translated(ui::text(e, "Text", banner->gameObject(), "", t.textFont, ui::Ink),
                                      trMark("Your banner here \xC2\xB7 tap to count a click"));
    overlay->_bannerText->wrap = false;
    overlay->_bannerText->rectTransform()->anchorMin = t.textFrom;
    overlay->_bannerText->rectTransform()->anchorMax = t.textTo;
    overlay->_banner = banner;
}

// Three creatures, as a picture for the ad.
void creativeTiles(Engine& e, GameObject* card) {
    static const char* const Pictures[] = {"Images/item/h3", "Images/item/h12", "Images/item/h21"};
    const auto& t = ScreenLayout;
    for (int i = 0; i < 3; ++i) {
        RectTransform* tile = ui::rect(e, "Tile", card, {0.5f, 1}, {t.firstTileX + t.tileStep * i, t.tileY},
                                       {t.tileSide, t.tileSide});
        ui::rounded(e, tile->gameObject(), Color::white(), 1.4f)->raycastTarget = false;
        RectTransform* pic = ui::fill(e, "Picture", tile->gameObject());
        pic->sizeDelta = {-t.tileInset, -t.tileInset};
        Image* img = pic->gameObject()->addComponent<Image>();
        img->sprite = e.resources().loadSprite(Pictures[i]);
        img->preserveAspect = true;
        img->raycastTarget = false;
    }
}

// The creative: a card whose every tap counts as a click. Returns the card.
GameObject* creative(Engine& e, AdOverlay* overlay, GameObject* screen, platform::AdSimulation& ads) {
    const auto& t = ScreenLayout;
    RectTransform* creativeRt = ui::rect(e, "Creative", screen, {0.5f, 0.5f}, t.cardAt, t.cardSize);
    ui::rounded(e, creativeRt->gameObject(), ui::Cream, t.cardCorner);
    creativeRt->gameObject()->addComponent<Button>()->addListener([&ads] { ads.click(); });
    creativeRt->gameObject()->addComponent<Unfocusable>();
    GameObject* card = creativeRt->gameObject();
    RectTransform* kindRt = ui::rect(e, "Kind", card, {0.5f, 1}, t.kindAt, t.kindSize);
    ui::rounded(e, kindRt->gameObject(), ui::Sky, 1.2f)->raycastTarget = false;
    overlay->_kind = ui::text(e, "Text", kindRt->gameObject(), "", t.kindFont, ui::Ink, true);
    creativeTiles(e, card);
    overlay->_title = ui::text(e, "Title", card, "", t.titleFont, ui::Ink, true);
    overlay->_title->rectTransform()->anchorMin = t.titleFrom;
    overlay->_title->rectTransform()->anchorMax = t.titleTo;
    overlay->_body = ui::text(e, "Body", card, "", t.bodyFont, Color(ui::Ink.r, ui::Ink.g, ui::Ink.b, 0.75f));
    overlay->_body->rectTransform()->anchorMin = t.bodyFrom;
    overlay->_body->rectTransform()->anchorMax = t.bodyTo;
    overlay->_cta = ui::button(e, "LearnMore", card, {0.5f, 0}, t.ctaAt, t.ctaSize, "", ui::Mint,
                               [&ads] { ads.click(); })
                        ->gameObject();
    translated(label(overlay->_cta), trMark("Learn more"));
    overlay->_cta->addComponent<Unfocusable>(); // only the ways out: close, continue, the question's answers
    return card;
}

// Rewarded video: the video's progress, where the call to action would be.
void videoProgress(Engine& e, AdOverlay* overlay, GameObject* card) {
    const auto& t = ScreenLayout;
    RectTransform* progress = ui::rect(e, "Progress", card, {0.5f, 0}, t.progressAt, t.progressSize);
    ui::rounded(e, progress->gameObject(), Color(ui::Ink.r, ui::Ink.g, ui::Ink.b, 0.15f), t.progressCorner)
        ->raycastTarget = false;
    RectTransform* fillRt = ui::fill(e, "Fill", progress->gameObject());
    fillRt->pivot = {0, 0.5f};
    ui::rounded(e, fillRt->gameObject(), ui::Mint, t.progressCorner)->raycastTarget = false;
    overlay->_progress = progress->gameObject();
    overlay->_progressFill = fillRt;
    overlay->_progressText = ui::text(e, "Caption", progress->gameObject(), "", t.captionFont, ui::Ink, true);
    overlay->_progressText->rectTransform()->anchoredPosition = {0, t.captionRise};
}

// Interstitial: a countdown, then the close button; the others close at once.
void waysOut(Engine& e, AdOverlay* overlay, GameObject* screen, platform::AdSimulation& ads) {
    const auto& t = ScreenLayout;
    RectTransform* countdown = ui::rect(e, "Countdown", screen, {1, 1}, t.cornerAt, t.cornerSize);
    Image* ring = countdown->gameObject()->addComponent<Image>();
    ring->sprite = e.resources().loadSprite("Images/ui/circle");
    ring->color = Color(1, 1, 1, 0.2f);
    ring->raycastTarget = false;
    overlay->_countdownText = ui::text(e, "Seconds", countdown->gameObject(), "", t.secondsFont, ui::Cream, true);
    overlay->_countdown = countdown->gameObject();
    Button* close = ui::button(e, "CloseAd", screen, {1, 1}, t.cornerAt, t.cornerSize, "\xC3\x97", ui::Cream,
                               [&ads] { ads.requestClose(); });
    close->gameObject()->find("Label")->getComponent<Text>()->fontSize = t.crossFont;
    overlay->_close = close->gameObject();
    overlay->_continue = ui::button(e, "ContinueToApp", screen, {0.5f, 0}, t.continueAt, t.continueSize, "",
                                    ui::Mint, [&ads] { ads.close(); })
                             ->gameObject();
    translated(label(overlay->_continue), trMark("Continue to app"));
}

// Closing a rewarded video before its end asks first, on a card as wide as the ad's.
void closeQuestion(Engine& e, AdOverlay* overlay, GameObject* screen, platform::AdSimulation& ads) {
    RectTransform* ask = ui::questionCard(e, screen, "CloseVideo", ScreenLayout.questionSize, "", "");
    overlay->_question = ask->gameObject()->parent();
    translated(ask->gameObject()->find("Question")->find("Text")->getComponent<Text>(), trMark("Close the video?"));
    translated(ask->gameObject()->find("Detail")->find("Text")->getComponent<Text>(), trMark("You will lose your reward"));
    ui::answers(e, ask, {"KeepWatching", "", ui::Mint, [&ads] { ads.cancelClose(); }},
                {"CloseVideo", "", ui::Coral, [&ads] { ads.confirmClose(); }});
    translated(label(ask->gameObject()->find("KeepWatching")), trMark("Keep watching"));
    translated(label(ask->gameObject()->find("CloseVideo")), trMark("Close video"));
    // "Keep watching" is a long answer: both labels a little smaller, so it
    // keeps clear of its button's rounded ends.
    for (const char* answer : {"KeepWatching", "CloseVideo"})
        ask->gameObject()->find(answer)->find("Label")->getComponent<Text>()->fontSize = ScreenLayout.answerFont;
}

// The full-screen ad: it covers the whole program while it shows.
void fullScreenAd(Engine& e, AdOverlay* overlay, platform::AdSimulation& ads) {
    RectTransform* screen = ui::fill(e, "FullScreenAd", overlay->gameObject());
    screen->gameObject()->addComponent<Image>()->color = Backdrop;
    overlay->_screen = screen->gameObject();
    overlay->_badge = plate(e, "Badge", screen->gameObject(), {0, 1}, ScreenLayout.badgeAt, ScreenLayout.badgeSize, Badge,
                            ScreenLayout.badgeFont);
    GameObject* card = creative(e, overlay, screen->gameObject(), ads);
    videoProgress(e, overlay, card);
    waysOut(e, overlay, screen->gameObject(), ads);
    closeQuestion(e, overlay, screen->gameObject(), ads);
}

} // namespace

AdOverlay* buildAdOverlay(Engine& e, platform::AdSimulation& ads) {
    AdOverlay* overlay = overlayCanvas(e, ads);
    bannerStrip(e, overlay, ads);
    fullScreenAd(e, overlay, ads);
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
    if (rewarded) _body->text = tr("Watch to the end to get your reward.\nA tap on the video counts as a click.");
    else if (appOpen) _body->text = tr("A simulated ad, shown as you come back.\nA tap on it counts as a click.");
    // The game shows it between levels, on pause, after a lost level and from
    // the diagnostics screen, and a network never learns where: no place is named.
    else _body->text = tr("A simulated full-screen ad.\nA tap on it counts as a click.");
    _cta->setActive(!rewarded);

    _progress->setActive(rewarded);
    if (rewarded) {
        float t = ad->videoLength > 0 ? static_cast<float>(std::min(1.0, ad->shownFor / ad->videoLength)) : 1.f;
        _progressFill->anchorMax = {ad->rewardEarned ? 1.f : t, 1};
        int left = static_cast<int>(std::ceil(std::max(0.0, ad->videoLength - ad->shownFor)));
        // TRANSLATORS: under a rewarded video: the seconds left until its reward.
        _progressText->text =
            ad->rewardEarned ? tr("Reward earned") : fill(tr("Reward in %d s"), {std::to_string(left)});
    }
    bool waiting = interstitial && ad->closableIn > 0;
    _countdown->setActive(waiting);
    if (waiting) _countdownText->text = std::to_string(static_cast<int>(std::ceil(ad->closableIn)));
    _close->setActive(!appOpen && !waiting && !ad->confirmingClose);
    _continue->setActive(appOpen);
    _question->setActive(ad->confirmingClose);
}

} // namespace app
