// A text too big for its rectangle shrinks step by step to the largest size
// that fits, wrapping where it may, but never below its floor; at the floor
// it says so once. A text that fits keeps its size, and frames that change
// nothing do not lay it out again.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "support/capture_device.h"

using namespace engine;

namespace {

// Every character is half the pixel size wide, every line the pixel size high.
class MeasuringDevice : public testing_support::CaptureDevice {
public:
    int measured = 0;
    FontId loadFont(const std::string&) override { return 1; }
    Vec2f measureText(FontId, int px, const std::string& s) override {
        ++measured;
        return {0.5f * static_cast<float>(px) * static_cast<float>(s.size()), static_cast<float>(px)};
    }
    TextureInfo textTexture(FontId f, int px, const std::string& s) override {
        Vec2f size = measureText(f, px, s);
        --measured;
        return {7, static_cast<int>(std::lround(size.x)), static_cast<int>(size.y)};
    }
};

struct FitCase {
    const char* name;
    std::string text;
    bool wrap;
    Vec2f box;
    float minFontSize; // 0: the usual floor
    int px;            // the size it is set at
    size_t lines;
    bool fits;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class TextFit : public ::testing::TestWithParam<FitCase> {
protected:
    MeasuringDevice device;
    Engine engine{EngineConfig{TWINPATH_ASSET_DIR, 1}};
    Text* text = nullptr;

    // The text alone on a canvas of one canvas unit to the pixel, at size 40.
    void SetUp() override {
        engine.setRenderDevice(&device);
        GameObject* canvas = engine.createObject("Canvas");
        canvas->addComponent<RectTransform>();
        canvas->addComponent<Canvas>()->referenceResolution = {540, 960};
        GameObject* o = engine.createObject("Label", canvas);
        RectTransform* rt = o->addComponent<RectTransform>();
        const FitCase& c = GetParam();
        rt->sizeDelta = c.box;
        text = o->addComponent<Text>();
        text->text = c.text;
        text->wrap = c.wrap;
        text->fontSize = 40;
        text->minFontSize = c.minFontSize;
    }
};

TEST_P(TextFit, ShrinksToTheLargestSizeThatFitsAndNoFurtherThanItsFloor) {
    const FitCase& c = GetParam();
    LogCapture log;
    engine.frame(1.0 / 60);
    EXPECT_EQ(text->laidOutPixelSize(), c.px);
    EXPECT_EQ(text->lines().size(), c.lines);
    EXPECT_EQ(text->fits(), c.fits);
    EXPECT_EQ(text->shrunk(), c.px < 40);
    EXPECT_EQ(log.count("does not fit its box"), c.fits ? 0 : 1);

    // Still frames measure nothing again and say nothing more.
    int measured = device.measured;
    for (int i = 0; i < 5; ++i) engine.frame(1.0 / 60);
    EXPECT_EQ(device.measured, measured);
    EXPECT_EQ(log.count("does not fit its box"), c.fits ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFit,
    ::testing::Values(
        // 10 characters are 200 pixels wide at 40.
        FitCase{"ALabelThatFitsKeepsItsSize", "ABCDEFGHIJ", false, {200, 60}, 0, 40, 1, true},
        FitCase{"ALabelTooWideShrinks", "ABCDEFGHIJ", false, {170, 60}, 0, 34, 1, true},
        FitCase{"ALabelStopsAtSeventyPercent", "ABCDEFGHIJ", false, {100, 60}, 0, 28, 1, false},
        FitCase{"ALabelShrinksToItsOwnMinimum", "ABCDEFGHIJ", false, {100, 60}, 15, 20, 1, true},
        // Two lines of "aaaa bbbb" are 80 pixels high at 40: 70 take size 35.
        FitCase{"AParagraphTooTallShrinks", "aaaa bbbb cccc dddd", true, {200, 70}, 0, 35, 2, true},
        // At 32 the long word is 208 pixels; at 30 it fits 200, on its own line.
        FitCase{"AParagraphWithAWordTooLongShrinksAndWraps", "a abcdefghijklm b", true, {200, 200}, 0, 30, 3, true},
        FitCase{"AParagraphThatFitsKeepsItsSize", "aaaa bbbb cccc dddd", true, {200, 80}, 0, 40, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
