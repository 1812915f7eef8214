// A Japanese text set in a narrow box on the headless backend, in the face
// the language draws it in: it wraps between its characters into several
// lines, each within the box, none beginning with closing punctuation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/fonts.h"
#include "engine/engine.h"
#include "engine/line_breaks.h"
#include "engine/ui.h"
#include "platform/backend.h"

using namespace engine;

namespace {

TEST(WrappedLanguages, AJapaneseTextWrapsIntoLinesWithinItsBox) {
    platform::BackendOptions o;
    o.headless = true;
    o.width = 540;
    o.height = 960;
    std::unique_ptr<platform::Backend> backend = platform::Backend::create(o);
    ASSERT_TRUE(backend);
    Engine e(EngineConfig{TWINPATH_TEST_LANGUAGE_DIR, 1});
    e.setRenderDevice(backend->renderDevice());
    e.ui().setFontSubstitutes(app::fontSubstitutesFor("ja"));

    GameObject* canvas = e.createObject("Canvas");
    canvas->addComponent<RectTransform>();
    canvas->addComponent<Canvas>();
    GameObject* card = e.createObject("Card", canvas);
    RectTransform* rt = card->addComponent<RectTransform>();
    rt->sizeDelta = {420, 900}; // canvas units: 210 pixels wide on this screen
    Text* t = card->addComponent<Text>();
    t->fontSize = 48;
    t->text = "同じ種類の生き物を二つタップしてください。曲がり角が二つまでの道でつながれば、「消えます」。";
    for (int i = 0; i < 3; ++i) e.frame(platform::Backend::HeadlessFrame);

    ASSERT_EQ(e.ui().fontPathFor(t->font, t->text), "Fonts/NotoSansCJKjp");
    const std::vector<std::string>& lines = t->lines();
    ASSERT_GE(lines.size(), 3u);
    const float widthPx = 420 * canvas->getComponent<Canvas>()->scaleFactor();
    const int px = static_cast<int>(48 * canvas->getComponent<Canvas>()->scaleFactor());
    const FontId font = e.ui().fontFor(t->font, t->text);
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        EXPECT_LE(e.renderDevice()->measureText(font, px, line).x, widthPx) << line;
        // Filled: the next line's first piece would not have fitted (but
        // for the last two, which may share their characters out).
        if (i + 2 < lines.size()) {
            const std::string more = line + breakPieces(lines[i + 1])[0].text;
            EXPECT_GT(e.renderDevice()->measureText(font, px, more).x, widthPx) << line << ": lines are filled";
        }
        for (const char* closing : {"、", "。", "」"}) EXPECT_NE(line.rfind(closing, 0), 0u) << line;
        joined += line;
    }
    EXPECT_EQ(joined, t->text);
}

} // namespace
