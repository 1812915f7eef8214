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
#include <sstream>
#include <string>
#include <vector>

#include "app/ad_overlay.h"
#include "app/gallery_scene.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "platform/ads/ad_simulation.h"
#include "support/drawn_game.h"

namespace {

namespace fs = std::filesystem;

// The code points of a UTF-8 text; a byte that does not decode stands as itself.
std::vector<char32_t> codePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        size_t j = i + 1;
        for (int k = 0; k < extra && j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80; ++k, ++j)
            cp = (cp << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
        out.push_back(cp);
        i = j;
    }
    return out;
}

std::string hex(char32_t cp) {
    std::ostringstream o;
    o << "U+" << std::uppercase << std::hex << static_cast<uint32_t>(cp);
    return o.str();
}

// The shipped faces by resource path ("Fonts/DejaVuSans").
class ShippedFonts {
public:
    ShippedFonts() {
        _ok = FT_Init_FreeType(&_library) == 0;
        if (!_ok) return;
        for (const auto& entry : fs::directory_iterator(fs::path(TWINPATH_ASSET_DIR) / "Fonts")) {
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

    // What of `text` the font at `path` cannot draw, one line per character.
    std::string missing(const std::string& path, const std::string& text, const std::string& where) const {
        auto it = _faces.find(path);
        if (it == _faces.end()) return where + ": no shipped font \"" + path + "\"\n";
        std::string out;
        for (char32_t cp : codePoints(text))
            if (cp >= 0x20 && FT_Get_Char_Index(it->second, cp) == 0)
                out += where + ": " + path + " has no " + hex(cp) + " for \"" + text + "\"\n";
        return out;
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
        for (const engine::Text* t : texts) out += fonts.missing(t->font, t->text, where + " " + t->gameObject()->name());
        return out;
    }
};

TEST_F(FontCoverage, EveryTextTheScreensBuildHasItsGlyphs) {
    ASSERT_EQ(fonts.faces().size(), 2u);
    platform::AdSimulation ads(platform::AdSimSettings::defaults(), 5);
    struct Screen {
        const char* scene;
        bool newGame;
    };
    for (const Screen& screen : {Screen{"Main", false}, Screen{"GamePlay", true}, Screen{app::GallerySceneName, false}}) {
        const bool gallery = screen.scene == std::string(app::GallerySceneName);
        openDrawn(540, 960, 1, gallery ? "Main" : screen.scene, screen.newGame);
        if (gallery) {
            app::registerGalleryScene(*engine);
            engine->scenes().loadScene(screen.scene);
        }
        app::buildAdOverlay(*engine, ads);
        run(1);
        EXPECT_EQ(missingInScenes(screen.scene), "");
        closeDrawn();
    }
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
    ASSERT_EQ(fonts.faces().size(), 2u);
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
    for (const auto& [path, face] : fonts.faces())
        for (const auto& [where, text] : texts) out += fonts.missing(path, text, where);
    EXPECT_EQ(out, "");
}

} // namespace
