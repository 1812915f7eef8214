// The shipped fonts hold only the characters the game writes. Every text the
// scenes, the gallery and the ad overlay build (shown or waiting inactive),
// every character of the string literals the game and the program are made
// of (toasts, popups and labels set later among them), and printable ASCII
// (numbers, times, scores and the other formatted values) must have a glyph
// in the font that draws it.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/ad_overlay.h"
#include "app/fonts.h"
#include "app/gallery_scene.h"
#include "engine/catalogue.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/language_choice.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/utf8.h"
#include "game/language/texts_language.h"
#include "platform/ads/ad_simulation.h"
#include "platform/backend.h"
#include "support/drawn_game.h"

namespace {

namespace fs = std::filesystem;

std::string hex(char32_t cp) {
    std::ostringstream o;
    o << "U+" << std::uppercase << std::hex << static_cast<uint32_t>(cp);
    return o.str();
}

// The shipped faces by resource path ("Fonts/DejaVuSans").
class ShippedFonts {
public:
    explicit ShippedFonts(const fs::path& assets = TWINPATH_ASSET_DIR) {
        _ok = FT_Init_FreeType(&_library) == 0;
        if (!_ok) return;
        for (const auto& entry : fs::directory_iterator(assets / "Fonts")) {
            FT_Face face = nullptr;
            if (FT_New_Face(_library, entry.path().c_str(), 0, &face) == 0)
                _faces["Fonts/" + entry.path().stem().string()] = face;
        }
    }
    ~ShippedFonts() {
        for (auto& [path, face] : _faces) FT_Done_Face(face);
        if (_ok) FT_Done_FreeType(_library);
    }
    const std::map<std::string, FT_Face>& faces() const { return _faces; }

    // What of `text` the font at `path` cannot draw, one line per text (a
    // face drawn heavier, "+bold", has the characters of its font).
    std::string missing(const std::string& path, const std::string& text, const std::string& where) const {
        const std::string heavier = "+bold";
        const bool drawnHeavier = path.size() > heavier.size() && path.compare(path.size() - heavier.size(), heavier.size(), heavier) == 0;
        auto it = _faces.find(drawnHeavier ? path.substr(0, path.size() - heavier.size()) : path);
        if (it == _faces.end()) return where + ": no shipped font \"" + path + "\"\n";
        std::string absent;
        for (char32_t cp : engine::codePoints(text))
            if (cp >= 0x20 && FT_Get_Char_Index(it->second, cp) == 0) absent += " " + hex(cp);
        return absent.empty() ? "" : where + ": " + path + " has no" + absent + " for \"" + text + "\"\n";
    }

private:
    bool _ok = false;
    FT_Library _library = nullptr;
    std::map<std::string, FT_Face> _faces;
};

// Every text under the roots of a scene, active or not.
void collectTexts(const engine::Scene* scene, std::vector<engine::Text*>& out) {
    if (!scene) return;
    for (size_t i = 0; i < scene->rootCount(); ++i) {
        scene->root(i)->getComponentsInChildren(out, true);
    }
}

class FontCoverage : public ::testing::Test, protected testing_support::DrawnGame {
protected:
    ShippedFonts fonts;

    void TearDown() override { closeDrawn(); }

    // What the texts of the active and the kept scene cannot draw.
    std::string missingInScenes(const std::string& where) {
        std::vector<engine::Text*> texts;
        collectTexts(engine->scenes().activeScene(), texts);
        collectTexts(&engine->scenes().persistentScene(), texts);
        EXPECT_FALSE(texts.empty()) << where;
        std::string out;
        for (const engine::Text* t : texts)
            out += fonts.missing(engine->ui().fontPathFor(t->font, t->text), t->text, where + " " + t->gameObject()->name());
        return out;
    }
};

// The languages the game ships a catalogue for, English first (no catalogue).
std::vector<std::pair<std::string, engine::Catalogue>> shippedLanguages() {
    std::vector<std::pair<std::string, engine::Catalogue>> out;
    out.emplace_back("en", engine::Catalogue());
    for (const auto& entry : fs::directory_iterator(fs::path(TWINPATH_ASSET_DIR) / "Locale")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        out.emplace_back(entry.path().stem().string(), engine::Catalogue::fromMo(bytes, entry.path().filename().string()));
    }
    return out;
}

// The game's own faces, which every language but a few is drawn in.
const char* const GameFaces[] = {"Fonts/DejaVuSans", "Fonts/DejaVuSans-Bold"};

// In every language the game ships, each text is drawn in a face that has its characters.
TEST_F(FontCoverage, EveryTextTheScreensBuildHasItsGlyphs) {
    for (const char* face : GameFaces) ASSERT_EQ(fonts.faces().count(face), 1u) << face;
    platform::AdSimulation ads(platform::AdSimSettings::defaults(), 5);
    struct Screen {
        const char* scene;
        bool newGame;
    };
    for (auto& [language, catalogue] : shippedLanguages()) {
        engine::setCurrentCatalogue(std::move(catalogue));
        for (const Screen& screen : {Screen{"Main", false}, Screen{"GamePlay", true}, Screen{app::GallerySceneName, false}}) {
            const bool gallery = screen.scene == std::string(app::GallerySceneName);
            openDrawn(540, 960, 1, gallery ? "Main" : screen.scene, screen.newGame);
            engine->ui().setFontSubstitutes(app::fontSubstitutesFor(language));
            if (gallery) {
                app::registerGalleryScene(*engine);
                engine->scenes().loadScene(screen.scene);
            }
            app::buildAdOverlay(*engine, ads);
            run(1);
            EXPECT_EQ(missingInScenes(language + " " + screen.scene), "");
            closeDrawn();
        }
    }
    engine::setCurrentCatalogue(engine::Catalogue());
}

// The characters of every string literal in a C++ source, escapes decoded.
std::vector<std::string> stringLiterals(const std::string& src) {
    std::vector<std::string> out;
    auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t i = 0; i < src.size(); ++i) {
        char c = src[i];
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            i = src.find('\n', i);
            if (i == std::string::npos) break;
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            i = src.find("*/", i + 2);
            if (i == std::string::npos) break;
            ++i;
        } else if (c == '\'' && (i == 0 || !isWord(src[i - 1]))) { // a character, not a digit separator
            for (++i; i < src.size() && src[i] != '\''; ++i)
                if (src[i] == '\\') ++i;
        } else if (c == '"' && i > 0 && src[i - 1] == 'R' && (i < 2 || !isWord(src[i - 2]))) {
            size_t open = src.find('(', i);
            std::string close = ")" + src.substr(i + 1, open - i - 1) + "\"";
            size_t end = src.find(close, open);
            out.push_back(src.substr(open + 1, end - open - 1));
            i = end + close.size() - 1;
        } else if (c == '"') {
            std::string s;
            for (++i; i < src.size() && src[i] != '"'; ++i) {
                if (src[i] != '\\') {
                    s += src[i];
                    continue;
                }
                char e = src[++i];
                if (e == 'x') {
                    size_t used = 0;
                    s += static_cast<char>(std::stoi(src.substr(i + 1, 2), &used, 16));
                    i += used;
                } else if (e >= '0' && e <= '7') {
                    size_t used = 0;
                    s += static_cast<char>(std::stoi(src.substr(i, 3), &used, 8));
                    i += used - 1;
                } else {
                    s += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                }
            }
            out.push_back(s);
        }
    }
    return out;
}

TEST_F(FontCoverage, EveryCharacterOfTheSourcesTextsAndOfPrintableAsciiHasItsGlyphs) {
    for (const char* face : GameFaces) ASSERT_EQ(fonts.faces().count(face), 1u) << face;
    std::vector<std::pair<std::string, std::string>> texts; // where, text
    std::string ascii;
    for (char c = 0x20; c < 0x7F; ++c) ascii += c;
    texts.emplace_back("printable ASCII", ascii);
    for (const char* dir : {"src/game", "src/app", "src/platform/ads"})
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(TWINPATH_SOURCE_DIR) / dir)) {
            if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::string src((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (std::string& s : stringLiterals(src))
                texts.emplace_back(fs::relative(entry.path(), TWINPATH_SOURCE_DIR).string(), std::move(s));
        }
    // Escaped characters are read as the compiler reads them.
    bool sawEscapedSymbol = false;
    for (const auto& [where, text] : texts) sawEscapedSymbol |= text.find("\xE2\x98\x85") != std::string::npos;
    EXPECT_TRUE(sawEscapedSymbol) << "the star of the result card, written as \\x escapes";
    // Any of them may be set in either face.
    std::string out;
    for (const char* path : GameFaces)
        for (const auto& [where, text] : texts) out += fonts.missing(path, text, where);
    EXPECT_EQ(out, "");
}

// The translations of a compiled catalogue, each plural form on its own.
std::vector<std::string> translations(const fs::path& mo) {
    std::ifstream in(mo, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto word = [&](size_t at) {
        uint32_t v = 0;
        for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(bytes.at(at + static_cast<size_t>(k)));
        return static_cast<size_t>(v);
    };
    std::vector<std::string> out;
    if (bytes.size() < 20 || word(0) != 0x950412de) return out;
    for (size_t i = 0, n = word(8); i < n; ++i) {
        if (word(word(12) + 8 * i) == 0) continue; // the header
        std::string forms = bytes.substr(word(word(16) + 8 * i + 4), word(word(16) + 8 * i));
        for (size_t start = 0;;) {
            size_t nul = forms.find('\0', start);
            out.push_back(forms.substr(start, nul == std::string::npos ? std::string::npos : nul - start));
            if (nul == std::string::npos) break;
            start = nul + 1;
        }
    }
    return out;
}

// In each language, whichever of the game's faces a text asks for, the face
// the engine draws it in has a glyph for every character: the game's
// catalogues with the fonts it ships, and a few texts of the tests in
// Japanese, Korean, Chinese, Russian and German with the fonts the same build
// rules cut for them.
TEST(FontCoverageByLanguage, EveryTranslationHasItsGlyphsInTheFaceThatDrawsItInItsLanguage) {
    platform::BackendOptions o;
    o.headless = true;
    std::unique_ptr<platform::Backend> backend = platform::Backend::create(o);
    ASSERT_TRUE(backend);
    std::set<std::string> languages;
    std::string out;
    for (const char* dir : {TWINPATH_ASSET_DIR, TWINPATH_TEST_LANGUAGE_DIR}) {
        const fs::path assets = dir;
        ShippedFonts fonts(assets);
        for (const auto& entry : fs::directory_iterator(assets / "Locale")) {
            const std::string language = entry.path().stem().string();
            const std::vector<std::string> texts = translations(entry.path());
            EXPECT_FALSE(texts.empty()) << entry.path().filename();
            languages.insert(language);
            engine::Engine e(engine::EngineConfig{assets.string(), 1});
            e.setRenderDevice(backend->renderDevice());
            e.ui().setFontSubstitutes(app::fontSubstitutesFor(language));
            for (const char* asked : GameFaces)
                for (const std::string& text : texts)
                    out += fonts.missing(e.ui().fontPathFor(asked, text), text, language + " (" + asked + ")");
        }
    }
    for (const char* language : {"ja", "ko", "zh-Hans", "ru", "de"}) EXPECT_EQ(languages.count(language), 1u) << language;
    EXPECT_EQ(out, "");
}

// The settings show each language by its own name, whatever language the
// rest is read in: 日本語 on an English screen as much as Tiếng Việt on a Japanese one.
TEST(FontCoverageByLanguage, EveryLanguagesOwnNameHasItsGlyphsInEveryLanguage) {
    platform::BackendOptions o;
    o.headless = true;
    std::unique_ptr<platform::Backend> backend = platform::Backend::create(o);
    ASSERT_TRUE(backend);
    ShippedFonts fonts;
    std::string out;
    for (const std::string& reading : engine::gameLanguages()) {
        engine::Engine e(engine::EngineConfig{TWINPATH_ASSET_DIR, 1});
        e.setRenderDevice(backend->renderDevice());
        e.ui().setFontSubstitutes(app::fontSubstitutesFor(reading));
        for (const std::string& code : engine::gameLanguages()) {
            const std::string name = engine::languageEndonym(code);
            EXPECT_FALSE(name.empty()) << code;
            out += fonts.missing(e.ui().fontPathFor(game::languageFace(code, true), name), name, reading + " screen, " + code);
        }
    }
    EXPECT_EQ(out, "");
}

// The Japanese face stands in for the game's, except for a text it cannot
// draw whole (the gear is DejaVu's only); one not among the assets yet is
// waited for, the game's face drawing meanwhile, and taken once it came.
TEST(FontSubstitutes, AFaceStandsInExceptForATextItCannotDrawAndIsTakenOnceItCame) {
    platform::BackendOptions o;
    o.headless = true;
    std::unique_ptr<platform::Backend> backend = platform::Backend::create(o);
    ASSERT_TRUE(backend);
    const fs::path fonts = fs::path(TWINPATH_TEST_LANGUAGE_DIR) / "Fonts";
    const fs::path assets = fs::temp_directory_path() / ("twinpath-substitutes-" + std::to_string(::getpid()));
    fs::remove_all(assets);
    fs::create_directories(assets / "Fonts");
    fs::copy_file(fonts / "DejaVuSans.ttf", assets / "Fonts" / "DejaVuSans.ttf");
    engine::Engine e(engine::EngineConfig{assets.string(), 1});
    e.setRenderDevice(backend->renderDevice());
    engine::UiSystem& ui = e.ui();
    const std::string game = "Fonts/DejaVuSans", japanese = "Fonts/NotoSansCJKjp";
    EXPECT_EQ(ui.fontPathFor(game, "\xE8\xA8\xAD\xE5\xAE\x9A"), game) << "none set: the face asked for";

    const uint64_t before = ui.fontsVersion();
    ui.setFontSubstitutes({{game, japanese}});
    EXPECT_NE(ui.fontsVersion(), before) << "texts look their font up again";
    EXPECT_EQ(ui.awaitedFonts(), std::vector<std::string>{japanese});
    EXPECT_EQ(ui.fontPathFor(game, "\xE8\xA8\xAD\xE5\xAE\x9A"), game) << "not there yet";

    fs::copy_file(fonts / "NotoSansCJKjp.ttf", assets / "Fonts" / "NotoSansCJKjp.ttf");
    const uint64_t waiting = ui.fontsVersion();
    ui.fontsArrived();
    EXPECT_NE(ui.fontsVersion(), waiting);
    EXPECT_TRUE(ui.awaitedFonts().empty());
    struct Case {
        const char* text;
        std::string face;
    };
    for (const Case& c : {Case{"\xE8\xA8\xAD\xE5\xAE\x9A", japanese},   // settings
                          Case{"12:30 Level 3", japanese},                 // what both have: the language's face
                          Case{"\xE2\x9A\x99", game},                      // the gear, which only DejaVu has
                          Case{"\xE2\x9A\x99 \xE8\xA8\xAD\xE5\xAE\x9A", japanese}}) // neither whole: the language's
        EXPECT_EQ(ui.fontPathFor(game, c.text), c.face) << c.text;
    EXPECT_EQ(ui.fontPathFor("Fonts/DejaVuSans-Bold", "\xE8\xA8\xAD\xE5\xAE\x9A"), "Fonts/DejaVuSans-Bold")
        << "only the faces named stand in";

    // A bold made from the regular face: the same characters, drawn heavier.
    const std::string bold = "Fonts/DejaVuSans-Bold";
    ui.setFontSubstitutes({{game, japanese}, {bold, japanese + "+bold"}});
    EXPECT_EQ(ui.fontPathFor(bold, "\xE8\xA8\xAD\xE5\xAE\x9A"), japanese + "+bold");
    const engine::FontId regular = ui.font(japanese), heavier = ui.font(japanese + "+bold");
    ASSERT_NE(heavier, 0);
    EXPECT_NE(heavier, regular);
    engine::RenderDevice& device = *backend->renderDevice();
    EXPECT_GT(device.measureText(heavier, 40, "\xE8\xA8\xAD\xE5\xAE\x9A").x, device.measureText(regular, 40, "\xE8\xA8\xAD\xE5\xAE\x9A").x);
    fs::remove_all(assets);
}

} // namespace
