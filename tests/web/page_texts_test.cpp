// The web page's own texts: it picks the language the program picks from the
// same tags, and shows the translations the site's build gathers from the
// compiled catalogues, English where there are none. The page's script runs
// in Node, with a document of the loading screen's elements.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/language_choice.h"
#include "support/app_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::runCommand;

bool haveTool(const std::string& name) { return runCommand("command -v " + name + " >/dev/null 2>&1").exitCode == 0; }

class PageTexts : public testing_support::AppRunTest {
protected:
    // What the page's script leaves, run at `search` with the browser's `languages`
    // and the table of translations `table`: the language it chose, the
    // texts it set, and what the tags of `cases` give.
    nlohmann::json runPage(const std::string& search, const nlohmann::json& languages, const std::string& table,
                           const std::vector<std::string>& cases = {}) {
        const std::string source = (fs::path(TWINPATH_SOURCE_DIR) / "web" / "page_texts.js").string();
        std::string driver = R"(
const fs = require('fs'), vm = require('vm');
const elements = {};
for (const id of ['tagline', 'progress', 'error-reload'])
  elements[id] = { textContent: '', attributes: {}, setAttribute(k, v) { this.attributes[k] = v; } };
const page = { location: { search: process.argv[3] }, navigator: { languages: JSON.parse(process.argv[4]) },
               document: { documentElement: {}, getElementById: (id) => elements[id] || null }, URLSearchParams };
let script = fs.readFileSync(process.argv[2], 'utf8');
script = script.replace('/* translations */ {}', fs.readFileSync(process.argv[5], 'utf8'));
vm.runInNewContext(script + '\n;this.picks = JSON.parse(cases).map((w) => twinpathChooseLanguage(w.split(",")));',
                   Object.assign(page, { cases: process.argv[6] }));
console.log(JSON.stringify({ language: page.document.documentElement.lang, elements, picks: page.picks }));
)";
        std::ofstream(dir / "driver.js") << driver;
        std::ofstream(dir / "table.json") << table;
        auto quote = [](const std::string& s) { return "'" + s + "'"; };
        testing_support::RunResult r =
            runCommand("node \"" + (dir / "driver.js").string() + "\" \"" + source + "\" " + quote(search) + " " +
                       quote(languages.dump()) + " \"" + (dir / "table.json").string() + "\" " +
                       quote(nlohmann::json(cases).dump()) + " 2>&1");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return nlohmann::json::parse(r.output, nullptr, false);
    }
};

TEST_F(PageTexts, ThePageChoosesTheProgramsLanguageForTheSameTags) {
    if (!haveTool("node")) GTEST_SKIP() << "node is not installed";
    const std::vector<std::string> cases = {"pt_PT.UTF-8", "zh-TW,ja", "zh-SG", "ZH_hans_cn", "zh-Hant-HK,zh",
                                            "nl,de-AT",    "en-GB,vi", "x y,fr",  "sv,pt-PT,en", "",
                                            "C,ru",        "ko-KR",    "tr",      "id-ID",       "es-419"};
    nlohmann::json page = runPage("", nlohmann::json::array(), "{}", cases);
    ASSERT_TRUE(page.is_object());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(page["picks"][i], engine::chooseLanguage(engine::splitLanguageList(cases[i]))) << cases[i];
}

TEST_F(PageTexts, TheLoadingScreenReadsTheTranslationsOfTheAddressOrTheBrowsersLanguage) {
    if (!haveTool("node") || !haveTool("python3")) GTEST_SKIP() << "node or python3 is not installed";
    // The table as the site's build gathers it from the compiled catalogues.
    const fs::path table = dir / "texts.json";
    const fs::path source = TWINPATH_SOURCE_DIR;
    testing_support::RunResult made = runCommand(
        "python3 \"" + (source / "tools" / "page_texts.py").string() + "\" \"" + table.string() + "\" \"" +
        (fs::path(TWINPATH_ASSET_DIR) / "Locale").string() + "\" \"" + (source / "web" / "page_texts.js").string() +
        "\" \"" + (source / "web" / "shell.js").string() + "\" 2>&1");
    ASSERT_EQ(made.exitCode, 0) << made.output;
    std::ifstream in(table);
    const std::string texts((std::istreambuf_iterator<char>(in)), {});
    struct Case {
        std::string search;
        nlohmann::json languages;
        std::string language, tagline, reload;
    };
    const Case cases[] = {
        {"", {"vi-VN", "en"}, "vi", "Nối cặp sinh đôi, dọn sạch bàn chơi", "Tải lại"},
        {"?lang=vi", {"de-DE"}, "vi", "Nối cặp sinh đôi, dọn sạch bàn chơi", "Tải lại"},
        {"?seed=3", {"en-US", "vi"}, "en", "Join the twins, clear the board", "Reload"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search + " " + c.languages.dump());
        nlohmann::json page = runPage(c.search, c.languages, texts);
        ASSERT_TRUE(page.is_object());
        EXPECT_EQ(page["language"], c.language);
        EXPECT_EQ(page["elements"]["tagline"]["textContent"], c.tagline);
        EXPECT_EQ(page["elements"]["error-reload"]["textContent"], c.reload);
        EXPECT_EQ(page["elements"]["progress"]["attributes"]["aria-label"], c.language == "vi" ? "Đang tải" : "Loading");
    }
    // A text its language leaves untranslated, and a language with no texts at all, read English.
    nlohmann::json page = runPage("?lang=ko", {"vi"}, R"({"vi": {"Reload": "Tải lại"}})");
    ASSERT_TRUE(page.is_object());
    EXPECT_EQ(page["language"], "ko");
    EXPECT_EQ(page["elements"]["error-reload"]["textContent"], "Reload");
    page = runPage("?lang=vi", nlohmann::json::array(), R"({"vi": {"Reload": "Tải lại"}})");
    ASSERT_TRUE(page.is_object());
    EXPECT_EQ(page["elements"]["error-reload"]["textContent"], "Tải lại");
    EXPECT_EQ(page["elements"]["tagline"]["textContent"], "Join the twins, clear the board");
}

} // namespace
