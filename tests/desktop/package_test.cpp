// The Debian package as `make package` builds it: its control fields name the
// packages of every library the programs need, those the game opens when first
// used included, and the tree it unpacks to runs the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/app_run.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

// Drops empty lines, so "a\n\nb\n" gives {a, b} and a command's last newline adds no element.
// ownersOf relies on this when it cuts each line.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// A string of blanks comes out empty: the first erase removes everything, and the second then gets
// npos + 1, which is 0. Newlines are not stripped, so field() cuts them itself.
std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(" \t"));
    s.erase(s.find_last_not_of(" \t") + 1);
    return s;
}

// "Depends: a (>= 1), b | c" as {a: ">= 1", b: "", c: ""}.
std::map<std::string, std::string> dependsOf(const std::string& field) {
    std::map<std::string, std::string> deps;
    std::string item;
    std::istringstream in(field);
    while (std::getline(in, item, ',')) {
        std::istringstream alternatives(item);
        for (std::string alt; std::getline(alternatives, alt, '|');) {
            alt = trimmed(alt);
            auto paren = alt.find('(');
            std::string name = trimmed(alt.substr(0, paren));
            // For "a (>= 1)" paren is 2 and the closing bracket is at 7, so 7 - 2 - 1 = 4
            // characters from position 3 give ">= 1". Without a bracket the version is empty, and
            // substr(0, npos) above has already taken the whole text as the name.
            deps[name] = paren == std::string::npos ? "" : alt.substr(paren + 1, alt.find(')') - paren - 1);
        }
    }
    return deps;
}

// The packages holding a file of this name in a library folder, as dpkg knows them.
std::set<std::string> ownersOf(const std::string& soname) {
    std::set<std::string> owners;
    RunResult r = runCommand("dpkg-query -S '*/" + soname + "' 2>/dev/null");
    for (const std::string& line : linesOf(r.output)) {
        // A line reads "libc6:amd64: /path/libc.so.6". The colon before the architecture has no
        // space after it, so the first ": " is the one before the path. On a line without ": "
        // npos + 2 wraps round to 1, which is still in range because linesOf leaves no empty line.
        std::string path = trimmed(line.substr(line.find(": ") + 2));
        if (fs::path(path).filename() != soname || path.find("/lib") == std::string::npos) continue;
        std::istringstream packages(line.substr(0, line.find(": ")));
        // Several owners stand before the path with commas between them. Each loses its
        // architecture, "libc6:amd64" becoming "libc6", to match the bare names that dependsOf
        // uses as keys.
        for (std::string p; std::getline(packages, p, ',');) owners.insert(trimmed(p.substr(0, p.find(':'))));
    }
    return owners;
}

// Builds the package afresh for each test, as googletest makes a new fixture and calls SetUp every
// time. The tests then read the control fields through field() or unpack deb themselves.
class DebianPackage : public AppRunTest {
protected:
    fs::path deb;

    void SetUp() override {
        AppRunTest::SetUp();
        // Built as `make package` does, into a folder of the test's own.
        RunResult built = runCommand("cd \"" + dir.string() + "\" && \"" TWINPATH_CPACK_COMMAND "\" --config \"" TWINPATH_BUILD_DIR
                                     "/CPackConfig.cmake\" -B \"" + path("out") + "\" 2>&1");
        // A fatal failure in SetUp keeps the test body from running, so the tests can take deb to
        // be a real path.
        ASSERT_EQ(built.exitCode, 0) << built.output;
        for (auto& e : fs::directory_iterator(dir / "out"))
            if (e.path().extension() == ".deb") deb = e.path();
        ASSERT_FALSE(deb.empty()) << built.output;
    }

    // Returns one control field without its final newline. The command's error text is merged into
    // the output, so that a failure shows it. The check is an EXPECT because googletest's ASSERT
    // macros cannot be used in a function that returns a value.
    std::string field(const std::string& name) {
        RunResult r = runCommand("dpkg-deb -f \"" + deb.string() + "\" " + name + " 2>&1");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return trimmed(r.output.substr(0, r.output.find_last_not_of('\n') + 1));
    }
};

} // namespace

TEST_F(DebianPackage, NamesThePackageOfEveryLibraryTheProgramsNeedWithItsVersion) {
    // rfind with position 0 looks at the start alone, so this is a prefix test. The underscore
    // after the version keeps 1.2 from matching a file of version 1.20.
    EXPECT_EQ(deb.filename().string().rfind(std::string("twinpath_") + TWINPATH_VERSION + "_", 0), 0u) << deb;
    EXPECT_EQ(field("Package"), "twinpath");
    EXPECT_EQ(field("Version"), TWINPATH_VERSION);
    EXPECT_EQ(field("Section"), "games");
    EXPECT_NE(field("Maintainer").find('<'), std::string::npos) << "a maintainer with an address";
    EXPECT_FALSE(field("Description").empty());

    RunResult info = runCommand("dpkg-deb -I \"" + deb.string() + "\" 2>&1");
    ASSERT_EQ(info.exitCode, 0) << info.output;
    EXPECT_NE(info.output.find(" Depends: "), std::string::npos) << info.output;
    auto deps = dependsOf(field("Depends"));
    // Alternatives are checked like the rest. A bare name maps to an empty string, and that fails
    // here, as does a bound of another kind such as "= 1".
    for (auto& [name, version] : deps) EXPECT_EQ(version.rfind(">= ", 0), 0u) << name << " has no least version";

    // What the unpacked programs link, and the three the game opens when first used.
    const fs::path tree = dir / "tree";
    // Extracting with -x installs nothing and runs no package scripts, so the test needs no
    // special rights.
    RunResult x = runCommand("dpkg-deb -x \"" + deb.string() + "\" \"" + tree.string() + "\" 2>&1");
    ASSERT_EQ(x.exitCode, 0) << x.output;
    // A set, so a library that both programs link is looked up once.
    std::set<std::string> sonames{"libSDL2_image-2.0.so.0", "libSDL2_mixer-2.0.so.0", "libSDL2_ttf-2.0.so.0"};
    for (const char* program : {"twinpath", "twinpath-lab"}) {
        RunResult needed = runCommand("readelf -d \"" + (tree / "usr/bin" / program).string() + "\" 2>&1");
        ASSERT_EQ(needed.exitCode, 0) << needed.output;
        for (const std::string& line : linesOf(needed.output)) {
            auto open = line.find("(NEEDED)");
            if (open == std::string::npos) continue;
            // The name stands in square brackets, as in "Shared library: [libc.so.6]", and from is
            // the position just after the opening one.
            auto from = line.find('[') + 1;
            sonames.insert(line.substr(from, line.find(']') - from));
        }
    }
    // Three names were put in by hand, so at least four others must have come from readelf.
    // Without this, output that the loop failed to recognise would leave little to check and still
    // pass.
    EXPECT_GT(sonames.size(), 6u);
    for (const std::string& soname : sonames) {
        std::set<std::string> owners = ownersOf(soname);
        // Must stop the test when it fails, since the message below dereferences owners.begin().
        ASSERT_FALSE(owners.empty()) << "no package holds " << soname;
        bool listed = false;
        // One owner among the dependencies is enough when several packages hold the file.
        for (const std::string& p : owners) listed = listed || deps.count(p);
        EXPECT_TRUE(listed) << soname << " (from " << *owners.begin() << ") is not among the dependencies: "
                            << field("Depends");
    }
}

// Runs the unpacked programs without installing them, and holds their results against those of the
// build: the same menu picture, pixel for pixel, and the same dealt board.
TEST_F(DebianPackage, UnpacksIntoATreeWhoseProgramDrawsTheMenu) {
    const fs::path tree = dir / "tree";
    RunResult x = runCommand("dpkg-deb -x \"" + deb.string() + "\" \"" + tree.string() + "\" 2>&1");
    ASSERT_EQ(x.exitCode, 0) << x.output;
    for (const char* f : {"usr/bin/twinpath", "usr/bin/twinpath-lab", "usr/share/twinpath/Fonts/DejaVuSans.ttf",
                          "usr/share/applications/app.twinpath.Twinpath.desktop",
                          "usr/share/metainfo/app.twinpath.Twinpath.metainfo.xml",
                          "usr/share/icons/hicolor/48x48/apps/app.twinpath.Twinpath.png", "usr/share/man/man6/twinpath.6",
                          "usr/share/man/man1/twinpath-lab.1", "usr/share/doc/twinpath/copyright",
                          "usr/share/doc/twinpath/LICENSE.DejaVu", "usr/share/doc/twinpath/LICENSE.NotoColorEmoji",
                          "usr/share/doc/twinpath/LICENSE.NotoSansCJK"})
        EXPECT_TRUE(fs::is_regular_file(tree / f)) << f;

    // The programs are shipped without their debugging sections.
    RunResult sections = runCommand("readelf -S \"" + (tree / "usr/bin/twinpath").string() + "\" 2>&1");
    ASSERT_EQ(sections.exitCode, 0) << sections.output;
    EXPECT_EQ(sections.output.find(".debug_info"), std::string::npos);

    // Each run gets a data folder of its own, so nothing the first one saves can change what the
    // second draws.
    const std::string shot = path("packaged.png"), built = path("built.png");
    RunResult r = runApp("--headless --frames 60 --screenshot \"" + shot + "\" --data-dir \"" + path("data1") + "\"", "",
                         (tree / "usr/bin/twinpath").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    RunResult b = runApp("--headless --frames 60 --screenshot \"" + built + "\" --data-dir \"" + path("data2") + "\"");
    ASSERT_EQ(b.exitCode, 0) << b.output;
    Picture packaged(shot), reference(built);
    ASSERT_TRUE(packaged.s && reference.s);
    // The sizes are settled first because the comparison below takes its extent from the packaged
    // picture and applies it to both.
    ASSERT_EQ(packaged.s->w, reference.s->w);
    ASSERT_EQ(packaged.s->h, reference.s->h);
    EXPECT_EQ(differingPixels(packaged, reference, 0, 0, packaged.s->w, packaged.s->h), 0);

    // The lab finds the level files in the tree too, and deals the build's board.
    const std::string deal = "deal --level 1 --seed 3 2>&1";
    RunResult lab = runCommand("\"" + (tree / "usr/bin/twinpath-lab").string() + "\" " + deal);
    RunResult builtLab = runCommand("\"" TWINPATH_LAB_PATH "\" " + deal);
    EXPECT_EQ(lab.exitCode, 0) << lab.output;
    // Looks for board data before comparing, because two programs failing with the same message
    // would also give equal outputs.
    EXPECT_NE(lab.output.find("map_data"), std::string::npos) << lab.output;
    EXPECT_EQ(lab.output, builtLab.output);
}
