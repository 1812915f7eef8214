// Runs the built program the way a player or a script would.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include <nlohmann/json.hpp>

#include "support/app_run.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

// Runs the built program as a separate process and judges it by what it leaves behind: its exit
// code, its output, its screenshots and its store. A test usually writes a script or picks
// options, runs the program, asserts the exit code, and only then opens pictures or the store,
// since a failed run may have written neither. Runs in one test that pass dataDir() share one
// store, so their order matters. The expected codes are 0 for a good run, 1 when a display, the
// assets or a screenshot fails, and 2 for bad options or scripts. The class adds nothing to its
// base but the suite's name.
class AppRun : public AppRunTest {};

TEST_F(AppRun, HeadlessScreenshotShowsTheCreatures) {
    fs::path shot = dir / "shot.png";
    RunResult r = runApp("--headless --scene Gallery --frames 5 --screenshot \"" + shot.string() + "\" " + dataDir());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Picture pic(shot);
    // Fatal on purpose: the lines below dereference the surface, which is null when the picture
    // could not be loaded.
    ASSERT_NE(pic.s, nullptr);
    EXPECT_EQ(pic.s->w, 540);
    EXPECT_EQ(pic.s->h, 960);
    // Seventy-two colourful pictures make for a great many distinct colours.
    std::set<uint32_t> colours;
    // Every second pixel both ways is enough: 270 x 480, or 129,600 samples, against a threshold
    // of 2000 distinct colours. A blank or single-colour frame would put one entry in the set.
    for (int y = 0; y < pic.s->h; y += 2)
        for (int x = 0; x < pic.s->w; x += 2) colours.insert(pic.at(x, y));
    EXPECT_GT(colours.size(), 2000u);
    EXPECT_TRUE(fs::exists(dir / "data" / "prefs.sqlite3"));
}

// Compares one pixel of the tile before and after the tap. The tap lands at (40, 190) while the
// sample is at (20, 232), away from the picture, so only the plate's tint can change it.
TEST_F(AppRun, AScriptedTapTintsTheCreature) {
    fs::path before = dir / "before.png", after = dir / "after.png";
    // The first tile's plate sits near the top-left; its lower-left corner is plain plate.
    std::string script = file("tap.txt", "wait 0.1\nscreenshot " + before.string() + "\ntap 40 190\nwait 0.5\nscreenshot " +
                                             after.string() + "\nquit\n");
    RunResult r = runApp("--headless --scene Gallery --script \"" + script + "\" " + dataDir());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Picture a(before), b(after);
    ASSERT_TRUE(a.s && b.s);
    // Green is the middle byte of the 0xRRGGBB value. The two limits leave a gap, below 150 before
    // and above 200 after, so a slight change of shade does not pass as a tint.
    auto green = [](uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); };
    EXPECT_LT(green(a.at(20, 232)), 150) << std::hex << a.at(20, 232);
    EXPECT_GT(green(b.at(20, 232)), 200) << std::hex << b.at(20, 232);
}

TEST_F(AppRun, TheBoardSceneShowsAFullBoardInEitherPictureSet) {
    fs::path bodies = dir / "board_h.png", faces = dir / "board_c.png";
    // Both runs use seed 4 and the same scene, and only the second adds --lang vi, which is what
    // selects the other picture set here.
    RunResult h = runApp("--headless --scene GamePlay --frames 30 --seed 4 --screenshot \"" + bodies.string() + "\" " + dataDir());
    RunResult c = runApp("--headless --scene GamePlay --frames 30 --seed 4 --lang vi --screenshot \"" + faces.string() + "\" " +
                         dataDir());
    ASSERT_EQ(h.exitCode, 0) << h.output;
    ASSERT_EQ(c.exitCode, 0) << c.output;
    Picture a(bodies), b(faces);
    ASSERT_TRUE(a.s && b.s);
    // 120 tiles on cream plates: the board's middle is mostly plate colour and picture.
    auto plateLike = [](uint32_t px) { return ((px >> 16) & 0xFF) > 200 && ((px >> 8) & 0xFF) > 180 && (px & 0xFF) > 120; };
    // The grid is 185 rows by 100 columns, 18,500 samples, so more than 4,625 must look like
    // plate. The inner loop's step counts the samples, which keeps the limit right if the area
    // changes.
    for (Picture* p : {&a, &b}) {
        int plates = 0, samples = 0;
        for (int y = 120; y < 860; y += 4)
            for (int x = 70; x < 470; x += 4, ++samples) plates += plateLike(p->at(x, y));
        EXPECT_GT(plates, samples / 4);
    }
    int differing = 0;
    // The comparison is evaluated before the +=, so each differing sample adds one. Over 1000 of
    // the 18,500 must differ, far more than a few changed edge pixels would give.
    for (int y = 120; y < 860; y += 4)
        for (int x = 70; x < 470; x += 4) differing += a.at(x, y) != b.at(x, y);
    EXPECT_GT(differing, 1000) << "the two picture sets look different";
}

// The player's language is chosen at start and logged; the tile pictures go
// on following the system's language, not the player's.
TEST_F(AppRun, ThePlayersLanguageIsChosenAtStartAndLeavesTheTilePicturesAlone) {
    struct Case { std::string args, env, language; };
    const Case cases[] = {
        {"", "-u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=de_DE.UTF-8", "de"},
        {"", "-u LC_ALL -u LC_MESSAGES LANGUAGE=pt_PT:en LANG=en_US.UTF-8", "pt-BR"},
        {"--ui-lang ja-JP,en", "-u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=de_DE.UTF-8", "ja"},
        {"--lang vi --ui-lang ja", "", "vi"},
        {"", "-u LANGUAGE -u LC_MESSAGES LC_ALL=C LANG=ru_RU.UTF-8", "en"},
    };
    for (const Case& c : cases) {
        RunResult r = runApp("--headless --frames 2 --verbose " + c.args + " " + dataDir(), c.env);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find("Language: the player reads " + c.language + "\n"), std::string::npos)
            << c.args << " " << c.env << "\n" << r.output;
    }
    fs::path system = dir / "system.png", player = dir / "player.png";
    const std::string board = "--headless --scene GamePlay --frames 30 --seed 4 ";
    RunResult a = runApp(board + "--screenshot \"" + system.string() + "\" " + dataDir(), "-u LC_ALL -u LANGUAGE LANG=en_US.UTF-8");
    RunResult b = runApp(board + "--ui-lang vi --screenshot \"" + player.string() + "\" " + dataDir(),
                         "-u LC_ALL -u LANGUAGE LANG=en_US.UTF-8");
    ASSERT_EQ(a.exitCode, 0) << a.output;
    ASSERT_EQ(b.exitCode, 0) << b.output;
    Picture pa(system), pb(player);
    ASSERT_TRUE(pa.s && pb.s);
    int differing = 0;
    for (int y = 120; y < 860; y += 4)
        for (int x = 70; x < 470; x += 4) differing += pa.at(x, y) != pb.at(x, y);
    EXPECT_EQ(differing, 0) << "a Vietnamese player on an English system sees the English system's pictures";
}

TEST_F(AppRun, FromTheMenuIntoALevelBackAndContinue) {
    std::string in = file("in.txt",
                          "wait 0.5\npress StartButton\nwait 0.3\npress PlayButton\nwait 2\n"
                          "key Escape\nwait 0.3\npress MenuButton\nwait 1\nquit\n");
    RunResult r = runApp("--headless --seed 3 --script \"" + in + "\" " + dataDir());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    nlohmann::json first = storeOf(dir / "data");
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["level_lock"], 2);
    EXPECT_EQ(first["current_level"], 1);
    EXPECT_EQ(first["can_continue"], 1);
    // The store holds the board as JSON text within JSON: the outer "map_data" is a string that
    // has to be parsed again, and the board is the "map_data" inside it.
    auto board = nlohmann::json::parse(first["map_data"].get<std::string>())["map_data"];
    // Without this check a missing key would read as null in both runs, and the comparison further
    // down would pass with no board at all.
    ASSERT_TRUE(board.is_object());

    // Continue is offered now, and it brings back the same board.
    std::string again = file("again.txt",
                             "wait 0.5\npress ContinueButton\nwait 2\nkey Escape\nwait 0.3\npress MenuButton\nwait 1\nquit\n");
    // The seed changes from 3 to 9 while the data folder stays the same, so an equal board has to
    // come from the store and not from dealing again with the same seed.
    r = runApp("--headless --seed 9 --script \"" + again + "\" " + dataDir());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    nlohmann::json second = storeOf(dir / "data");
    EXPECT_EQ(nlohmann::json::parse(second["map_data"].get<std::string>())["map_data"], board);
    EXPECT_EQ(second["current_level"], 1);
}

TEST_F(AppRun, TappingLevelOneInTheStripOpensItsPopupAndADragScrolls) {
    fs::path menu = dir / "menu.png", popup = dir / "popup.png", dragged = dir / "dragged.png";
    // At 540x960 level 1's button is the strip's first, its middle at (52, 505).
    std::string script = file("strip.txt", "wait 0.5\n" + std::string(PastHowToPlay) + "screenshot " + menu.string() +
                                               "\ntap 52 505\nwait 0.5\nscreenshot " + popup.string() +
                                               "\nkey Escape\nwait 0.5\ndrag 85 505 5 505\nwait 1\nscreenshot " +
                                               dragged.string() + "\nquit\n");
    RunResult r = runApp("--headless --script \"" + script + "\" " + dataDir());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Picture a(menu), b(popup), c(dragged);
    ASSERT_TRUE(a.s && b.s && c.s);
    // Each channel must exceed its own limit. A pixel of 0xFAF4E2 (250, 244, 226) counts as cream,
    // while a dark one such as 0x181E34 fails on red already.
    auto cream = [](uint32_t px) { return ((px >> 16) & 0xFF) > 240 && ((px >> 8) & 0xFF) > 235 && (px & 0xFF) > 215; };
    const int cardX = 120, cardY = 440;  // inside the popup's card, left of its Play button
    const int plateX = 30, plateY = 505; // level 1's plate, left of its number
    // The card's pixel must not be cream before the popup opens, or the later check that it is
    // cream would prove nothing. The plate's pixel works the other way round: cream now, and gone
    // after the drag.
    EXPECT_FALSE(cream(a.at(cardX, cardY))) << std::hex << a.at(cardX, cardY);
    EXPECT_TRUE(cream(a.at(plateX, plateY))) << std::hex << a.at(plateX, plateY);
    EXPECT_TRUE(cream(b.at(cardX, cardY))) << "the popup is open: " << std::hex << b.at(cardX, cardY);
    EXPECT_FALSE(cream(c.at(cardX, cardY))) << "closed, and the drag opened nothing: " << std::hex << c.at(cardX, cardY);
    EXPECT_FALSE(cream(c.at(plateX, plateY))) << "level 1 has moved off to the left: " << std::hex << c.at(plateX, plateY);
}

TEST_F(AppRun, TheSameSeedDealsTheSameFirstBoardWhicheverWayTheLevelStarts) {
    // Through the menu, whose walking creatures draw their looks at random first.
    std::string viaMenu = file("menu.txt", "wait 0.5\npress StartButton\nwait 0.3\npress PlayButton\nwait 2\nquit\n");
    // The two runs get data folders of their own, so neither can pick up a level the other has
    // stored.
    RunResult menu = runApp("--headless --seed 7 --script \"" + viaMenu + "\" --data-dir \"" + (dir / "menu").string() + "\"");
    RunResult direct = runApp("--headless --seed 7 --new-game --frames 30 --data-dir \"" + (dir / "direct").string() + "\"");
    ASSERT_EQ(menu.exitCode, 0) << menu.output;
    ASSERT_EQ(direct.exitCode, 0) << direct.output;
    nlohmann::json fromMenu = storeOf(dir / "menu"), straight = storeOf(dir / "direct");
    ASSERT_TRUE(fromMenu.is_object() && straight.is_object());
    ASSERT_EQ(fromMenu["current_level"], 1) << "a fresh store plays level 1";
    ASSERT_EQ(straight["current_level"], 1);
    auto board = [](const nlohmann::json& store) {
        return nlohmann::json::parse(store["map_data"].get<std::string>())["map_data"];
    };
    // Guards the comparisons below: two missing boards would both be null and compare equal.
    ASSERT_TRUE(board(straight).is_object());
    EXPECT_EQ(board(fromMenu), board(straight));
    // A third source for the same deal: the lab command prints the board directly under
    // "map_data", with no string to parse first.
    EXPECT_EQ(labJson("deal --level 1 --seed 7")["map_data"], board(straight));
}

TEST_F(AppRun, DebugLinesReachTheLogOnlyWhenAskedFor) {
    const std::string run = "--headless --new-game --frames 3 " + dataDir();
    // The trailing space is part of the match, so a line with "Temp 20" would not count.
    const std::string line = "DEBUG: Temp 2 "; // written when the board is dealt
    // The variable is removed for the first two runs, so a value set in the tester's own shell
    // cannot make the quiet run verbose, or make the --verbose run pass without its option.
    RunResult quiet = runApp(run, "-u TWINPATH_VERBOSE");
    RunResult verbose = runApp(run + " --verbose", "-u TWINPATH_VERBOSE");
    RunResult fromEnvironment = runApp(run, "TWINPATH_VERBOSE=1");
    ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
    ASSERT_EQ(verbose.exitCode, 0) << verbose.output;
    ASSERT_EQ(fromEnvironment.exitCode, 0) << fromEnvironment.output;
    EXPECT_EQ(quiet.output.find(line), std::string::npos) << quiet.output;
    EXPECT_NE(verbose.output.find(line), std::string::npos) << verbose.output;
    EXPECT_NE(fromEnvironment.output.find(line), std::string::npos) << fromEnvironment.output;
}

// A window run with no display, and a program copied away from its assets,
// stop before anything is stored, with one line that says what is missing.
TEST_F(AppRun, NoDisplayOrNoAssetsStopsAtOnceWithOneLine) {
    fs::path copied = dir / "elsewhere" / "twinpath";
    // copy_file does not create folders, so the parent has to exist first.
    fs::create_directories(copied.parent_path());
    fs::copy_file(TWINPATH_APP_PATH, copied);
    // Ends in an open assignment that each case completes: adding "dummy" gives
    // SDL_VIDEODRIVER=dummy. The -u options come first because env takes its options before any
    // assignments.
    const std::string noDisplay = "-u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=";
    struct Case { std::string env, program, args, line; };
    const Case cases[] = {
        {noDisplay + "offscreen", TWINPATH_APP_PATH, "--frames 30",
         "twinpath: no display: SDL found no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset, "
         "SDL_VIDEODRIVER is \"offscreen\"); use --headless to run without one"},
        {noDisplay + "dummy", TWINPATH_APP_PATH, "--frames 30",
         "twinpath: no display: SDL found no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset, "
         "SDL_VIDEODRIVER is \"dummy\"); use --headless to run without one"},
        {"", copied.string(), "--headless --frames 30",
         "twinpath: the game's assets are missing: no \"" + (copied.parent_path() / "assets").string() + "\" or \"" +
             (dir / "share" / "twinpath").string() + "\""},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // One folder per case, named by its index and never created by the test, so finding it
        // afterwards means that this very run stored something.
        fs::path data = dir / ("data" + std::to_string(i));
        RunResult r = runApp(c.args + " --data-dir \"" + data.string() + "\"", c.env, c.program);
        EXPECT_EQ(r.exitCode, 1) << c.line;
        // The whole output is compared, so an extra line before or after the message fails too.
        EXPECT_EQ(r.output, c.line + "\n");
        EXPECT_FALSE(fs::exists(data)) << "nothing is stored: " << c.line;
    }
}

// A picture that cannot be written, for whatever reason, is one line and exit
// code 1; what was at the target stays as it was, and no temporary file is left.
TEST_F(AppRun, AScreenshotThatCannotBeWrittenStopsWithOneLineAndExitCodeOne) {
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "kept.png") << "kept";
    // The temporary stream above is closed at the end of its statement, so the text is already on
    // disk when the file turns read-only.
    fs::permissions(dir / "kept.png", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::string missing = file("missing.txt", "wait 0.1\nscreenshot " + path("nowhere/shot.png") + "\nwait 1\n");
    // Writes past 100 blocks fail with "File too large" (the shell's file size limit, which binds the superuser too).
    const std::string fullDisk = "trap '' XFSZ; ulimit -f 100; exec ";
    // An empty reason, as in the file size case, matches just the message up to the colon, leaving
    // the system's wording open.
    struct Case { std::string prefix, args, target, reason; };
    const Case cases[] = {
        {"", "--frames 2 --screenshot \"" + path("folder") + "\"", path("folder"), "it is a folder"},
        {"", "--frames 2 --screenshot \"" + path("kept.png") + "\"", path("kept.png"), "it is read-only"},
        {"", "--frames 2 --screenshot /dev/full", "/dev/full", "it is not a regular file"},
        {fullDisk, "--scene Gallery --frames 2 --screenshot \"" + path("big.png") + "\"", path("big.png"), ""},
        {"", "--script \"" + missing + "\"", path("nowhere/shot.png"), "there is no folder \"" + path("nowhere") + "\""},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        RunResult r = runCommand(c.prefix + "\"" + TWINPATH_APP_PATH + "\" --headless " + c.args + " --data-dir \"" +
                                 path("data" + std::to_string(i)) + "\" 2>&1");
        EXPECT_EQ(r.exitCode, 1) << c.args << "\n" << r.output;
        std::string line = "twinpath: cannot write the screenshot \"" + c.target + "\": " + c.reason;
        size_t at = r.output.find(line);
        EXPECT_NE(at, std::string::npos) << line << "\n" << r.output;
        // Looks for the word "screenshot" again from the end of the matched line onwards, so a
        // second report of the same failure is caught while unrelated output is allowed.
        EXPECT_EQ(r.output.find("screenshot", r.output.find('\n', at)), std::string::npos) << "one line:\n" << r.output;
    }
    std::ifstream kept(dir / "kept.png");
    // On POSIX systems a rename can replace a read-only file, because it needs write permission on
    // the folder only. The mode alone therefore does not protect the content, and the bytes are
    // compared.
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(kept), {}) == "kept") << "the read-only file was replaced";
    // A picture moved into place over the device would have left a regular file here.
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_FALSE(fs::exists(dir / "big.png")) << "no cut-off picture";
    // Searches the data folders and "folder" as well, so a temporary file left anywhere under the
    // test's directory is found.
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

// A script is a regular file of at most a megabyte; anything else is refused
// before the run starts (a folder used to run as an empty script).
TEST_F(AppRun, AScriptThatIsNoFileOrTooLongStopsWithExitCodeTwo) {
    fs::create_directories(dir / "folder");
    // 1,048,576 characters plus the six of "\nquit\n" make 1,048,582 bytes, just over the limit.
    std::ofstream(dir / "long.txt") << std::string(1024 * 1024, '#') << "\nquit\n";
    struct Case { std::string script, reason; };
    const Case cases[] = {
        {path("folder"), "a folder, not a file"},
        {"/dev/zero", "not a regular file"},
        {path("long.txt"), "larger than 1 MB"},
    };
    for (const Case& c : cases) {
        // A run that would read /dev/zero to the end is stopped by the timeout rather than hang the suite.
        RunResult r = runCommand("timeout 60 \"" + std::string(TWINPATH_APP_PATH) + "\" --headless --script \"" + c.script +
                                 "\" " + dataDir() + " 2>&1");
        // A run ended by timeout gives 124, so hanging on the endless device fails here instead of
        // looking like a refusal.
        EXPECT_EQ(r.exitCode, 2) << c.script << "\n" << r.output;
        EXPECT_EQ(r.output, "twinpath: " + c.script + ": cannot read the script: " + c.reason + "\n");
    }
}

// Ad settings that would wait for a writer, never end or loop are one warning
// line, and the game starts on the menu with the simulated networks' defaults.
TEST_F(AppRun, AdSettingsThatArePipesDevicesOrLoopingLinksAreOneLineAndTheMenuOpens) {
    fs::create_directories(dir / "pipe");
    ASSERT_EQ(::mkfifo((dir / "pipe" / "ads-sim.json").c_str(), 0600), 0);
    fs::create_symlink("loop.json", dir / "loop.json");
    struct Case { std::string name, args, file; };
    const Case cases[] = {
        {"a pipe in the data folder", "--data-dir \"" + path("pipe") + "\"", path("pipe/ads-sim.json")},
        {"a link to itself", "--ads-sim \"" + path("loop.json") + "\" " + dataDir(), path("loop.json")},
        {"an endless device", "--ads-sim /dev/zero " + dataDir(), "/dev/zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path shot = dir / "menu.png";
        fs::remove(shot);
        // A start that would wait on the pipe or read the device to its end is stopped by the timeout.
        RunResult r = runCommand("timeout 60 \"" + std::string(TWINPATH_APP_PATH) + "\" --headless --frames 30 --screenshot \"" +
                                 shot.string() + "\" " + c.args + " 2>&1");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::string line = "AdSim: ad settings \"" + c.file + "\": cannot be read (";
        size_t at = r.output.find(line);
        EXPECT_NE(at, std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("ad settings", at + line.size()), std::string::npos) << "one line:\n" << r.output;
        EXPECT_TRUE(fs::is_regular_file(shot)) << "the menu was drawn";
    }
}

// A link where the analytics file goes is not followed: one line, the file
// it points to stays as it was (the menu's banner pays an impression, an
// event, within the run), and the game plays on.
TEST_F(AppRun, AnAnalyticsFileThatIsALinkIsNotWrittenThrough) {
    fs::create_directories(dir / "data");
    std::ofstream(dir / "elsewhere.txt") << "kept\n";
    fs::create_symlink(dir / "elsewhere.txt", dir / "data" / "analytics.jsonl");
    RunResult r = runApp("--headless --script \"" +
                         file("play.txt", std::string(PastHowToPlay) + "tap 270 860\nwait 3\nquit\n") +
                         "\" " + dataDir());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const std::string line = "Events: cannot open \"" + (dir / "data" / "analytics.jsonl").string() +
                             "\" (it is a link, which is not followed): events are not saved until it works again";
    size_t at = r.output.find(line);
    EXPECT_NE(at, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Events:", at + line.size()), std::string::npos) << "one line:\n" << r.output;
    std::ifstream kept(dir / "elsewhere.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept\n");
    EXPECT_TRUE(fs::is_symlink(dir / "data" / "analytics.jsonl"));
}

TEST_F(AppRun, BadOptionsAndScriptsStopWithExitCodeTwo) {
    RunResult r = runApp("--frobnicate");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("unknown option \"--frobnicate\""), std::string::npos) << r.output;

    // The first line is valid, so the expected "bad.txt:2" also shows that lines are counted from
    // one and that the faulty one is named.
    std::string bad = file("bad.txt", "wait 1\nhop 3 4\n");
    r = runApp("--headless --script \"" + bad + "\" " + dataDir());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("bad.txt:2: unknown command \"hop\""), std::string::npos) << r.output;

    // Here the command itself is well formed and only its target does not exist; that ends with
    // code 2 as well, and the message has to name the button.
    std::string press = file("press.txt", "press NoSuchButton\n");
    r = runApp("--headless --script \"" + press + "\" " + dataDir());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("NoSuchButton"), std::string::npos) << r.output;

    r = runApp("--headless --frames 1 --scene Nowhere " + dataDir());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("no scene named \"Nowhere\""), std::string::npos) << r.output;

    // Asking for help is no error: the code is 0, unlike the refusals above.
    r = runApp("--help");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.output.find("--screenshot FILE"), std::string::npos);
}

// The computer's clock set past 2262, where nanoseconds since 1970 no longer
// fit in 64 bits, and into the year 3000: the analytics events carry the date
// the clock shows, and energy counts from it.
TEST_F(AppRun, AClockPast2262DatesTheEventsAndTheEnergyTimeAsItShows) {
    // The address sanitizer's runtime must be the first library loaded.
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "not under the sanitizers";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "not under the sanitizers";
#endif
#endif
    struct Case {
        int64_t at;            // seconds since 1970
        const char* shownFrom; // the events' time, to the ten minutes
    } cases[] = {
        {9'223'372'400, "2262-04-11T23:5"}, // six minutes past the last nanosecond a 64-bit count holds
        {10'435'665'600, "2300-09-11T04:0"},
        {32'503'680'000, "3000-01-01T00:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownFrom);
        fs::remove_all(dir / "data");
        const int64_t shift = c.at - static_cast<int64_t>(std::time(nullptr));
        RunResult r = runApp("--headless --frames 240 " + dataDir(), std::string("LD_PRELOAD=") + TWINPATH_SHIFTED_CLOCK +
                                                                        " TWINPATH_CLOCK_SHIFT=" + std::to_string(shift));
        ASSERT_EQ(r.exitCode, 0) << r.output;
        std::ifstream in(dir / "data" / "analytics.jsonl");
        int events = 0;
        for (std::string line; std::getline(in, line); ++events) {
            nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
            EXPECT_EQ(e.value("time", "").substr(0, 15), c.shownFrom) << line;
        }
        EXPECT_GT(events, 0) << "the banner's impressions are events";
        nlohmann::json store = storeOf(dir / "data");
        ASSERT_TRUE(store.contains("time_energy")) << store.dump();
        double energyTime = store["time_energy"].get<double>();
        EXPECT_LE(energyTime, static_cast<double>(c.at + 600)) << "after the clock";
        EXPECT_GE(energyTime, static_cast<double>(c.at) - 4096) << "more than a float's step before the clock";
    }
}

} // namespace
