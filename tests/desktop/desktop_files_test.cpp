// The launcher entry, the metainfo, the icons and the screenshots as the
// build leaves them: the desktop's own validators accept them, and every
// picture is there at its size with something drawn on it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/app_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::runCommand;

const fs::path DesktopDir = TWINPATH_DESKTOP_DIR;
const fs::path DesktopEntry = DesktopDir / "app.twinpath.Twinpath.desktop";
const fs::path Metainfo = DesktopDir / "app.twinpath.Twinpath.metainfo.xml";

bool haveTool(const std::string& name) { return runCommand("command -v " + name + " >/dev/null 2>&1").exitCode == 0; }

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DesktopFiles, DesktopEntryPassesTheValidatorWithoutAWord) {
    if (!haveTool("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate is not installed";
    auto r = runCommand("desktop-file-validate \"" + DesktopEntry.string() + "\" 2>&1");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, ""); // hints and warnings are printed with a zero exit code too
}

TEST(DesktopFiles, MetainfoPassesTheValidator) {
    if (!haveTool("appstreamcli")) GTEST_SKIP() << "appstreamcli is not installed";
    auto r = runCommand("appstreamcli validate --no-net \"" + Metainfo.string() + "\" 2>&1");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// The validators check each file alone; these are the links between them.
TEST(DesktopFiles, EntryNamesTheIconAndMetainfoLaunchesTheEntry) {
    const std::string entry = readText(DesktopEntry), metainfo = readText(Metainfo);
    EXPECT_NE(entry.find("\nIcon=app.twinpath.Twinpath\n"), std::string::npos);
    EXPECT_NE(entry.find("\nExec=twinpath\n"), std::string::npos);
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">" + DesktopEntry.filename().string() + "</launchable>"),
              std::string::npos);
    EXPECT_EQ(metainfo.find('@'), std::string::npos) << "a placeholder was left unfilled";
}

// The languages the game ships, as po/LINGUAS lists them.
std::vector<std::string> shippedLanguages() {
    std::vector<std::string> out;
    std::istringstream in(readText(fs::path(TWINPATH_SOURCE_DIR) / "po" / "LINGUAS"));
    for (std::string word; in >> word;) {
        if (word[0] == '#') {
            std::getline(in, word);
            continue;
        }
        out.push_back(word);
    }
    return out;
}

// Every shipped language names and describes the game to the desktop in its
// own words, under the name the desktop gives that language.
TEST(DesktopFiles, EntryAndMetainfoCarryTheTextsOfEveryShippedLanguage) {
    const std::string entry = readText(DesktopEntry), metainfo = readText(Metainfo);
    const std::vector<std::string> languages = shippedLanguages();
    ASSERT_FALSE(languages.empty());
    for (const std::string& lang : languages) {
        SCOPED_TRACE(lang);
        std::string locale = lang == "zh-Hans" ? "zh_CN" : lang;
        std::replace(locale.begin(), locale.end(), '-', '_');
        for (const char* key : {"GenericName", "Comment", "Keywords"})
            EXPECT_NE(entry.find(std::string("\n") + key + "[" + locale + "]="), std::string::npos) << key << "\n" << entry;
        for (const char* element : {"summary", "p", "li", "caption"})
            EXPECT_NE(metainfo.find(std::string("<") + element + " xml:lang=\"" + lang + "\">"), std::string::npos) << element;
    }
}

// Size, and more than a flat fill: enough covered pixels in enough colours.
void expectDrawnPicture(const fs::path& path, int width, int height) {
    SCOPED_TRACE(path.string());
    SDL_Surface* raw = IMG_Load(path.string().c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, width);
    EXPECT_EQ(s->h, height);
    int opaque = 0;
    std::set<Uint32> colours;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const Uint8* p = row + x * 4;
            if (p[3] < 128) continue;
            ++opaque;
            colours.insert(static_cast<Uint32>(p[0] >> 3) << 10 | static_cast<Uint32>(p[1] >> 3) << 5 | (p[2] >> 3));
        }
    }
    SDL_FreeSurface(s);
    EXPECT_GT(opaque, width * height / 3);
    EXPECT_GT(colours.size(), 20u);
}

TEST(DesktopFiles, IconsAreDrawnAtEverySize) {
    for (int size : {16, 32, 48, 64, 128, 192, 256, 512}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        expectDrawnPicture(fs::path(TWINPATH_ICON_DIR) / "hicolor" / folder / "apps" / "app.twinpath.Twinpath.png", size,
                           size);
    }
    // The window's icon is among the assets, where the program finds it.
    expectDrawnPicture(fs::path(TWINPATH_ASSET_DIR) / "Images" / "icon.png", 128, 128);
}

TEST(DesktopFiles, ScreenshotsHaveTheSizeTheMetainfoGives) {
    const std::string metainfo = readText(Metainfo);
    const std::string size = "width=\"" + std::to_string(TWINPATH_SCREENSHOT_WIDTH) + "\" height=\"" +
                             std::to_string(TWINPATH_SCREENSHOT_HEIGHT) + "\"";
    EXPECT_NE(metainfo.find(size + ">"), std::string::npos);
    for (const char* name : {"menu.png", "board.png"}) {
        EXPECT_NE(metainfo.find(std::string("/") + name + "</image>"), std::string::npos) << name;
        expectDrawnPicture(DesktopDir / "screenshots" / name, TWINPATH_SCREENSHOT_WIDTH, TWINPATH_SCREENSHOT_HEIGHT);
    }
}

} // namespace
