// The installed game: an install into a prefix, the prefix moved as a whole,
// and the uninstall that takes away exactly what the install added.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "engine/prefs.h"
#include "support/app_run.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

// The install writes its lists into the build folder, where a player's own
// `make install` keeps them too: they are put back as they were afterwards.
class KeptFile {
public:
    explicit KeptFile(fs::path path) : _path(std::move(path)) {
        if (std::ifstream in{_path}) {
            std::ostringstream text;
            text << in.rdbuf();
            _text = text.str();
        }
    }
    ~KeptFile() {
        if (_text) std::ofstream(_path, std::ios::binary) << *_text;
        else fs::remove(_path);
    }
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;

private:
    fs::path _path;
    std::optional<std::string> _text;
};

// Everything under root, as paths relative to it.
std::set<std::string> treeOf(const fs::path& root) {
    std::set<std::string> entries;
    for (auto& e : fs::recursive_directory_iterator(root)) entries.insert(fs::relative(e.path(), root).string());
    return entries;
}

int colourCount(const Picture& p) {
    std::set<uint32_t> colours;
    for (int y = 0; y < p.s->h; y += 4)
        for (int x = 0; x < p.s->w; x += 4) colours.insert(p.at(x, y));
    return static_cast<int>(colours.size());
}

} // namespace

class InstallRun : public AppRunTest {};

TEST_F(InstallRun, AMovedInstallDrawsTheMenuAndUninstallTakesAwayOnlyWhatItAdded) {
    const fs::path build = TWINPATH_BUILD_DIR;
    KeptFile manifest(build / "install_files.txt"), dirs(build / "install_dirs.txt"),
        cmakeManifest(build / "install_manifest.txt");
    const std::string scripts = std::string(TWINPATH_SOURCE_DIR) + "/scripts/";

    // A player's store where the data directory and the installed assets share a folder.
    const fs::path prefix = dir / "prefix";
    const std::string store = std::string("share/twinpath/") + engine::Prefs::FileName;
    fs::create_directories(prefix / "share" / "twinpath");
    std::ofstream(prefix / store) << "the player's progress";

    RunResult install = runCommand("\"" + scripts + "install\" \"" + build.string() + "\" \"" + prefix.string() + "\" 2>&1");
    ASSERT_EQ(install.exitCode, 0) << install.output;
    for (const char* f : {"bin/twinpath", "bin/twinpath-lab", "share/twinpath/Fonts/DejaVuSans.ttf",
                          "share/doc/twinpath/LICENSE.DejaVu", "share/doc/twinpath/LICENSE.NotoColorEmoji",
                          "share/doc/twinpath/LICENSE.NotoSansCJK"})
        EXPECT_TRUE(fs::is_regular_file(prefix / f)) << f;

    // Moved as a whole, the program finds its assets at ../share/twinpath and
    // draws the same menu as the build's own.
    const fs::path moved = dir / "moved";
    fs::rename(prefix, moved);
    const std::string shot = path("installed.png"), built = path("built.png");
    RunResult r = runApp("--headless --frames 60 --screenshot \"" + shot + "\" --data-dir \"" + path("data1") + "\"", "",
                         (moved / "bin" / "twinpath").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    RunResult b = runApp("--headless --frames 60 --screenshot \"" + built + "\" --data-dir \"" + path("data2") + "\"");
    ASSERT_EQ(b.exitCode, 0) << b.output;
    Picture installed(shot), reference(built);
    ASSERT_TRUE(installed.s && reference.s);
    EXPECT_GT(colourCount(installed), 16) << "not a blank picture";
    ASSERT_EQ(installed.s->w, reference.s->w);
    ASSERT_EQ(installed.s->h, reference.s->h);
    EXPECT_EQ(differingPixels(installed, reference, 0, 0, installed.s->w, installed.s->h), 0);

    // --assets names the one folder looked in, even beside a complete one.
    const std::string nowhere = path("nowhere");
    for (const std::string& program : {(moved / "bin" / "twinpath").string(), std::string(TWINPATH_APP_PATH)}) {
        RunResult wrong = runApp("--headless --frames 5 --assets \"" + nowhere + "\" --data-dir \"" + path("data3") + "\"", "", program);
        EXPECT_EQ(wrong.exitCode, 1) << program;
        EXPECT_EQ(wrong.output, "twinpath: the game's assets are missing: no \"" + nowhere + "\"\n") << program;
    }

    fs::rename(moved, prefix);
    // An install elsewhere from the same build, as `make package` runs one,
    // rewrites cmake's own manifest but not what uninstall takes away.
    RunResult staged = runCommand("DESTDIR=\"" + path("stage") + "\" cmake --install \"" + build.string() + "\" --prefix /usr >/dev/null 2>&1");
    ASSERT_EQ(staged.exitCode, 0) << staged.output;
    RunResult uninstall = runCommand("\"" + scripts + "uninstall\" \"" + build.string() + "\" 2>&1");
    ASSERT_EQ(uninstall.exitCode, 0) << uninstall.output;
    EXPECT_EQ(treeOf(prefix), (std::set<std::string>{"share", "share/twinpath", store}));
    fs::remove(prefix / store);
    fs::remove(prefix / "share" / "twinpath");
    fs::remove(prefix / "share");
    // Without the player's store, nothing of the install is left either.
    RunResult again = runCommand("\"" + scripts + "install\" \"" + build.string() + "\" \"" + prefix.string() + "\" >/dev/null 2>&1 && \"" +
                                 scripts + "uninstall\" \"" + build.string() + "\" 2>&1");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_TRUE(treeOf(prefix).empty());
}
