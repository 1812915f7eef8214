// Runs the built twinpath-lab binary, as a developer would.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#if defined(TWINPATH_LAB_PATH) && !defined(_WIN32) && !defined(__EMSCRIPTEN__)

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "app/options.h"
#include "engine/prefs.h"
#include "support/raw_store.h"

namespace fs = std::filesystem;

namespace {

// A folder of its own for each test, named with two random numbers so that runs side by side do
// not meet. The destructor deletes the folder and all it holds, so keep the object as a local,
// without copies, for as long as the paths are used.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        _path = fs::temp_directory_path() / ("twinpath-lab-test-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(_path);
    }
    ~TempDir() {
        // The error_code form reports a failed removal instead of throwing, which must not happen
        // in a destructor.
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    const fs::path& path() const { return _path; }

private:
    fs::path _path;
};

// An exitCode of -1 means there was no normal exit: the pipes could not be made, or a signal ended
// the process.
struct LabRun {
    int exitCode = -1;
    std::string out, err;
};

// Reads until end of file or an error, then closes fd, so the caller must not use it again. End of
// file comes only when every write end of the pipe is closed, which is why runLab() first closes
// its own copies.
std::string drain(int fd) {
    std::string s;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
    close(fd);
    return s;
}

// Runs the lab with args, no shell in between; `input` goes to its standard input.
LabRun runLab(const std::vector<std::string>& args, const std::string& input = {}) {
    // Each pipe is named for the lab's stream it serves; index 0 is the end to read from and index
    // 1 the end to write to.
    int out[2], err[2], in[2];
    if (pipe(out) != 0 || pipe(err) != 0 || pipe(in) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        // The child's standard streams become the pipe ends, after which the original descriptors
        // are closed. If the child kept in[1], it would itself hold its input open and never see
        // the end of it.
        dup2(out[1], 1);
        dup2(err[1], 2);
        dup2(in[0], 0);
        close(out[0]), close(out[1]), close(err[0]), close(err[1]), close(in[0]), close(in[1]);
        // The pointers refer to the strings in args, which stay alive in the child until execv()
        // replaces it. The list must end with a null pointer, and execv() wants pointers to
        // non-const char, hence the casts.
        std::vector<char*> argv{const_cast<char*>(TWINPATH_LAB_PATH)};
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv() failed. _exit() leaves out the exit handlers and buffered output
        // inherited from the test process, and 127 cannot be mistaken for the 0, 1 and 2 the tests
        // expect of the lab.
        _exit(127);
    }
    // The parent gives up the ends that belong to the child. With its own out[1] or err[1] open,
    // drain() would wait for an end of file that cannot come.
    close(out[1]), close(err[1]), close(in[0]);
    if (!input.empty()) {
        // A lab that stops at a bad argument never reads its input: the write
        // then finds the pipe closed, which must not kill the test.
        struct sigaction ignore {}, before {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ignore, &before);
        ssize_t written = write(in[1], input.data(), input.size()); // small: fits in the pipe
        // Saved at once, because the sigaction() call that restores the old handler may change
        // errno.
        int why = errno;
        sigaction(SIGPIPE, &before, nullptr);
        // Two outcomes are fine: all of the input was written, or the lab had already closed its
        // end. A partial write or another error fails the test.
        EXPECT_TRUE(written == static_cast<ssize_t>(input.size()) || (written < 0 && why == EPIPE)) << strerror(why);
    }
    // Closing the write end is what ends the lab's standard input. It happens without any input
    // too, so a command that reads "-" then gets an empty text instead of waiting.
    close(in[1]);
    LabRun r;
    // Standard output is read to its end before standard error is touched. A lab that filled the
    // error pipe meanwhile would block, and so would this read, so commands with large error
    // output do not suit this helper.
    r.out = drain(out[0]);  // the outputs here are far below a pipe's capacity
    r.err = drain(err[0]);
    int status = 0;
    // Collects the finished child, so no zombie stays behind, and turns its status into the exit
    // code, or -1 if a signal ended it.
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Stores an integer, two floats and a string, and checks that each keeps its type through the
// printed JSON.
TEST(LabTest, PrefsPrintsTheStoreAsTypedJson) {
    TempDir dir;
    {
        // The inner block closes the store before the lab opens it.
        auto prefs = engine::Prefs::open((dir.path() / engine::Prefs::FileName).string());
        prefs->setInt("level", 12);
        prefs->setFloat("volume", 0.1f);
        prefs->setFloat("speed", 2.f);
        // The quotation marks in the value have to be escaped in the output, or the parse below
        // throws.
        prefs->setString("name", "Ann \"the\" first");
        ASSERT_TRUE(prefs->commit());
    }
    LabRun r = runLab({"prefs", "--data-dir", dir.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.back(), '\n');
    // The ordered type keeps the members as printed. The values were set as level, volume, speed,
    // name, so the key list below shows that the lab sorts them; the plain json type would sort
    // them itself and hide the difference.
    auto json = nlohmann::ordered_json::parse(r.out);
    ASSERT_TRUE(json.is_object());
    std::vector<std::string> keys;
    for (auto& [k, v] : json.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"level", "name", "speed", "volume"}));
    EXPECT_TRUE(json["level"].is_number_integer());
    EXPECT_EQ(json["level"].get<int>(), 12);
    // A whole float has to be printed with a fraction, as 2.0; a bare 2 would be parsed as an
    // integer and the type would be lost.
    EXPECT_TRUE(json["speed"].is_number_float());
    EXPECT_EQ(json["speed"].get<double>(), 2.0);
    // 0.1f has no exact decimal of one digit, so the value is compared after going back to float,
    // where it must be the same number again.
    EXPECT_EQ(json["volume"].get<float>(), 0.1f);
    EXPECT_EQ(json["name"], "Ann \"the\" first");
}

TEST(LabTest, PrefsLeavesTheDataDirectoryAsItFoundIt) {
    TempDir dir;
    fs::path missing = dir.path() / "never-made";
    // A folder that does not exist counts as an empty store: exit code 0 and an empty object. The
    // lab must not create the folder while looking for it.
    LabRun none = runLab({"prefs", "--data-dir", missing.string()});
    EXPECT_EQ(none.exitCode, 0) << none.err;
    EXPECT_EQ(nlohmann::json::parse(none.out), nlohmann::json::object());
    EXPECT_FALSE(fs::exists(missing));

    fs::path file = dir.path() / engine::Prefs::FileName;
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the lab starts.
    std::ofstream(file) << "not a database";
    LabRun corrupt = runLab({"prefs", "--data-dir", dir.path().string()});
    // A store that cannot be read ends with 1, while mistakes on the command line end with 2.
    EXPECT_EQ(corrupt.exitCode, 1);
    EXPECT_NE(corrupt.err.find("corrupt"), std::string::npos) << corrupt.err;
    // The listing must hold just the one file, so a journal, a backup or a renamed store left by
    // the lab would fail the test.
    std::vector<fs::path> files(fs::directory_iterator(dir.path()), fs::directory_iterator{});
    EXPECT_EQ(files, std::vector<fs::path>{file});
}

// Binary mode keeps the bytes as they are, which the before and after comparisons need. A file
// that cannot be opened gives an empty string.
std::string fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A game killed in the middle of a commit leaves the store half written and
// its journal beside it; the game's next start rolls that back. A transaction
// held open with a cache too small for it writes into the store file early,
// so copying both files then gives the same pair, every time.
TEST(LabTest, PrefsReadsAStoreLeftInTheMiddleOfACommitAsTheGameWould) {
    TempDir work, data;
    const fs::path store = work.path() / engine::Prefs::FileName;
    const fs::path copy = data.path() / engine::Prefs::FileName;
    const std::string journal = "-journal";
    // Forty values of 500 characters come to about 20,000 bytes, far more than the writer's tiny
    // cache can hold further down, so changed pages spill into the store file before any commit.
    const std::string committed(500, 'a');
    {
        auto prefs = engine::Prefs::open(store.string());
        for (int i = 0; i < 40; ++i) prefs->setString("key." + std::to_string(i), committed);
        prefs->setInt("level", 7);
        ASSERT_TRUE(prefs->commit());
    }
    {
        // Stores written by earlier versions of the game kept a rollback journal.
        testing_support::RawStore older(store.string());
        // SQLite can leave write-ahead logging only when no other connection has the database
        // open, so the store above is closed by its block first.
        older.exec("PRAGMA journal_mode = DELETE");
    }
    const std::string before = fileBytes(store);
    {
        testing_support::RawStore writer(store.string());
        // BEGIN IMMEDIATE takes the write lock at once, and no COMMIT follows. Every 'a' becomes a
        // 'b' and level becomes 1, so a reader that ignored the journal would show values that
        // were never committed.
        writer.exec("PRAGMA cache_size = 1; BEGIN IMMEDIATE;"
                    "UPDATE prefs SET value = replace(value, 'a', 'b');"
                    "UPDATE prefs SET value = 1 WHERE key = 'level';");
        // Both copies are made while the transaction is open, since the rollback afterwards
        // removes the journal. The copied journal must be named after the copied store, because
        // that is where SQLite looks for it.
        fs::copy_file(store, copy);
        fs::copy_file(store.string() + journal, copy.string() + journal);
        writer.exec("ROLLBACK");
    }
    // If nothing had spilled, the copy would equal the committed store and the rest of the test
    // would pass without proving anything.
    ASSERT_NE(fileBytes(copy), before) << "the unfinished commit reached the store file";
    const std::string storeBytes = fileBytes(copy), journalBytes = fileBytes(copy.string() + journal);

    LabRun r = runLab({"prefs", "--data-dir", data.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto json = nlohmann::ordered_json::parse(r.out);
    // The forty keys and level. The checks that follow expect the committed values, 7 and the run
    // of 'a', not the 1 and the 'b' of the open transaction.
    ASSERT_EQ(json.size(), 41u);
    EXPECT_EQ(json["level"], 7);
    EXPECT_EQ(json["key.0"], committed);
    EXPECT_EQ(json["key.39"], committed);
    // The lab has to work out the rolled back values without writing them: the store keeps its
    // unfinished pages, and the journal still waits for the game.
    EXPECT_EQ(fileBytes(copy), storeBytes);
    EXPECT_EQ(fileBytes(copy.string() + journal), journalBytes);
    std::vector<fs::path> files(fs::directory_iterator(data.path()), fs::directory_iterator{});
    EXPECT_EQ(files.size(), 2u);

    // The game itself reads the same.
    auto prefs = engine::Prefs::open(copy.string());
    // Opening the store as the game does may roll it back on disk, so this part comes after all
    // the checks on the files' bytes.
    nlohmann::ordered_json game = nlohmann::ordered_json::object();
    for (auto& e : prefs->entries()) {
        // Only integers and strings were stored here, so whatever is not an int32_t is taken as a
        // string; std::get would throw on a float.
        if (auto i = std::get_if<int32_t>(&e.value)) game[e.key] = *i;
        else game[e.key] = std::get<std::string>(e.value);
    }
    EXPECT_EQ(game, json);
}

// While the game runs, its newest commits are only in the store's
// write-ahead log: the lab reads them there, and touches none of the files.
TEST(LabTest, PrefsReadsTheNewestValuesOfARunningGameFromItsLog) {
    TempDir data;
    const fs::path store = data.path() / engine::Prefs::FileName;
    const std::string newest = "newest " + std::string(200, 'z');
    // The store stays open until the test ends. Closing the last connection would make SQLite move
    // the log into the store file, and the case under test would be gone.
    auto game = engine::Prefs::open(store.string());
    game->setInt("level", 1);
    ASSERT_TRUE(game->commit());
    // The second commit replaces a level that was already saved, so a reader that missed the log
    // could still find the store readable but would not report 9.
    game->setInt("level", 9);
    game->setString("map_data", newest);
    ASSERT_TRUE(game->commit());
    // Confirms the setting: the long string is not in the store file yet, so the lab can have it
    // only from the log.
    ASSERT_EQ(fileBytes(store).find(newest), std::string::npos) << "the newest values are only in the log";
    std::vector<fs::path> before(fs::directory_iterator(data.path()), fs::directory_iterator{});
    // A directory iterator promises no order, so both listings are sorted before they are
    // compared.
    std::sort(before.begin(), before.end());
    const std::string storeBytes = fileBytes(store), logBytes = fileBytes(store.string() + "-wal");

    LabRun r = runLab({"prefs", "--data-dir", data.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto json = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(json, nlohmann::ordered_json({{"level", 9}, {"map_data", newest}}));
    EXPECT_EQ(fileBytes(store), storeBytes);
    EXPECT_EQ(fileBytes(store.string() + "-wal"), logBytes);
    std::vector<fs::path> after(fs::directory_iterator(data.path()), fs::directory_iterator{});
    std::sort(after.begin(), after.end());
    // The same set of files before and after: the lab neither adds side files nor clears away
    // those of the running game.
    EXPECT_EQ(after, before);

    // A lock left behind by the lab would make this commit fail.
    game->setInt("level", 10);
    EXPECT_TRUE(game->commit()) << "the game goes on saving";
}

TEST(LabTest, CommandLineMistakesExitWithTwo) {
    // The empty list stands for the lab called with no command at all, and the last entry for an
    // option whose value is missing.
    const std::vector<std::vector<std::string>> mistakes = {
        {}, {"no-such-command"}, {"--no-such-option"}, {"prefs", "--no-such-option"}, {"prefs", "--data-dir"}};
    for (auto& args : mistakes) {
        LabRun r = runLab(args);
        EXPECT_EQ(r.exitCode, 2) << testing::PrintToString(args);
        EXPECT_FALSE(r.err.empty()) << testing::PrintToString(args);
        // Nothing may reach standard output on a mistake, so a script that reads the JSON never
        // gets half a report.
        EXPECT_TRUE(r.out.empty()) << testing::PrintToString(args);
    }
    // Asking for help is no mistake: it ends with 0, and the text goes to standard output instead
    // of standard error.
    LabRun help = runLab({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("prefs"), std::string::npos);
}

// A saved board holding the given tiles ({row, col, kind}); other cells empty.
std::string boardText(std::initializer_list<std::array<int, 3>> tiles) {
    // Rows and columns become string keys and kinds become strings: {5, 4, 3} gives {"5": {"4":
    // "3"}}. Starting from an object instead of null makes a board without tiles print as {}.
    nlohmann::json rows = nlohmann::json::object();
    for (auto& t : tiles) rows[std::to_string(t[0])][std::to_string(t[1])] = std::to_string(t[2]);
    return nlohmann::json{{"map_data", rows}, {"current_time", "700"}}.dump();
}

TEST(LabBoard, PathAnswersWithShapeAndCells) {
    TempDir dir;
    fs::path board = dir.path() / "board.json";
    // The two tiles of kind 3 share column 4 with a 7 between them, so the straight way is blocked
    // and the path has to go round through column 3.
    std::ofstream(board) << boardText({{5, 4, 3}, {6, 4, 7}, {7, 4, 3}});
    LabRun r = runLab({"path", board.string(), "5", "4", "7", "4"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["found"], true);
    EXPECT_EQ(j["shape"], "checkU");
    // The path lists every cell it passes, ends included, and not only the corners: [6,3] is there
    // although the line does not turn in it.
    EXPECT_EQ(j["path"], nlohmann::json::parse("[[5,4],[5,3],[6,3],[7,3],[7,4]]"));

    // Walled in: not found, no path. Kinds may be numbers; the board may come on standard input.
    std::string walled = R"({"map_data": {"5": {"3": 1, "4": 3, "5": 2}, "6": {"4": 7}, "7": {"3": 4, "4": 3, "5": 5}}})";
    // Each 3 has neighbours on both sides and the 7 in between. The open cells (4,4) and (8,4) are
    // left, but joining the two tiles through them takes four turns, and the expected answer is
    // that there is no path.
    r = runLab({"path", "-", "5", "4", "7", "4"}, walled);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out), nlohmann::json::parse(R"({"found":false,"shape":"","path":[]})"));
}

TEST(LabBoard, MovesListsPairsWithTheirDoubles) {
    // The 3s at (2,5) and (5,2) can be joined round one corner over empty cells; the 8 has no
    // partner.
    LabRun r = runLab({"moves", "-"}, boardText({{2, 5, 3}, {5, 2, 3}, {9, 1, 8}}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    // Each pair is listed once from either end, so one possible match counts as 2. The remaining 3
    // are tiles, the 8 without a partner among them.
    EXPECT_EQ(j["count"], 2);
    EXPECT_EQ(j["remain"], 3);
    EXPECT_EQ(j["pairs"], nlohmann::json::parse("[[[2,5],[5,2]],[[5,2],[2,5]]]"));
}

TEST(LabBoard, DealIsASavedBoardAndTheSeedFixesIt) {
    // Two deals with one seed must agree to the byte, and the next seed must give something else.
    LabRun a = runLab({"deal", "--level", "5", "--seed", "42"});
    LabRun b = runLab({"deal", "--level", "5", "--seed", "42"});
    LabRun c = runLab({"deal", "--level", "5", "--seed", "43"});
    ASSERT_EQ(a.exitCode, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out, c.out);
    auto j = nlohmann::json::parse(a.out);
    EXPECT_EQ(j["current_time"], "720");
    int tiles = 0;
    for (int r = 1; r <= 16; ++r)
        for (int col = 1; col <= 9; ++col) {
            // The conversion to std::string throws if the kind was written as a number or the cell
            // is missing, so this line also checks the format.
            std::string kind = j["map_data"][std::to_string(r)][std::to_string(col)];
            if (r == 16 || col == 9) EXPECT_EQ(kind, "-1");
            else tiles += kind != "-1";
        }
    // The inner board is 15 rows of 8 columns, 120 cells, so this count means that the deal leaves
    // none of them empty. Row 16 and column 9 are written out, but hold only "-1".
    EXPECT_EQ(tiles, 120);
    // The dealt board reads back, and has moves.
    LabRun moves = runLab({"moves", "-"}, a.out);
    // The dealt text goes back in as printed, so deal and moves must agree on the format.
    ASSERT_EQ(moves.exitCode, 0) << moves.err;
    EXPECT_GT(nlohmann::json::parse(moves.out)["count"].get<int>(), 0);
}

TEST(LabBoard, BadBoardsAndCellsExitWithTwoAndOneLine) {
    TempDir dir;
    struct Case { std::vector<std::string> args; std::string input; std::string fragment; };
    // Each entry breaks one rule and names a piece of the message it should cause. Row 16 and
    // column 9 exist but may hold no tile, so "4" there is refused for the ring, while row 17 is
    // refused as a row. Kinds 36 and -2 lie just outside the range; -1 is the mark of an empty
    // cell.
    const Case cases[] = {
        {{"path", "-", "5", "4", "7", "4"}, "not json", "not JSON"},
        {{"moves", "-"}, R"({"map_data": {"16": {"2": "4"}}})", "ring"},
        {{"moves", "-"}, R"({"map_data": {"3": {"9": 4}}})", "ring"},
        {{"moves", "-"}, R"({"map_data": {"3": {"2": "36"}}})", "kind"},
        {{"moves", "-"}, R"({"map_data": {"3": {"2": "-2"}}})", "kind"},
        {{"moves", "-"}, R"({"map_data": {"17": {"2": "1"}}})", "row"},
        {{"moves", "-"}, R"({"map_data": {"3": {"x": "1"}}})", "column"},
        {{"moves", "-"}, R"({"board": {}})", "map_data"},
        {{"path", "-", "40", "-3", "1", "1"}, R"({"map_data": {}})", "off the board"},
        {{"path", "-", "1", "1", "2"}, R"({"map_data": {}})", "path needs"},
        {{"path", "-", "a", "1", "2", "2"}, R"({"map_data": {}})", "whole number"},
        {{"moves", (dir.path() / "missing.json").string()}, "", "cannot read"},
        {{"deal"}, "", "--level"},
        {{"deal", "--level", "0"}, "", "--level"},
        {{"deal", "--level", "301"}, "", "--level"},
        {{"deal", "--level", "5", "--seed", "-1"}, "", "--seed"},
        {{"deal", "--level", "x"}, "", "whole number"},
    };
    for (const Case& c : cases) {
        LabRun r = runLab(c.args, c.input);
        EXPECT_EQ(r.exitCode, 2) << testing::PrintToString(c.args) << " " << c.input;
        EXPECT_TRUE(r.out.empty()) << testing::PrintToString(c.args);
        EXPECT_NE(r.err.find(c.fragment), std::string::npos) << testing::PrintToString(c.args) << ": " << r.err;
        // Exactly one line break means one line of message, whatever the input held.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// The lab's standard error and exit code for a shell command line (for
// redirections), ended by a timeout should a read never end.
LabRun runLabInShell(const std::string& arguments) {
    // The LabRun starts with exit code -1, which is what the caller gets if the shell cannot be
    // started.
    LabRun r;
    // The order of the redirections matters: standard error goes to the pipe first, and only then
    // is standard output thrown away. The other way round both would be lost.
    FILE* p = popen(("timeout 60 \"" + std::string(TWINPATH_LAB_PATH) + "\" " + arguments + " 2>&1 >/dev/null").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.err.append(buf, n);
    // The status is that of the shell, which passes on the exit code of its command. A run cut off
    // by timeout ends with 124, so a read without end fails the check on the code and does not
    // hang the tests.
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Boards and level files are regular files, or standard input, of at most a
// megabyte: a device, a folder or a longer text is refused at once.
TEST(LabBoard, BoardInputIsARegularFileOfAtMostAMegabyte) {
    TempDir dir;
    const std::string board = boardText({{5, 1, 1}, {5, 2, 1}});
    // Valid boards but for their length: a megabyte of blanks after the board.
    std::ofstream(dir.path() / "long.json") << board << std::string(1024 * 1024, ' ');
    // Board and blanks together make exactly 1,048,576 bytes, which is still accepted; long.json
    // exceeds that by the length of the board. The pair checks both sides of the limit.
    std::ofstream(dir.path() / "fits.json") << board << std::string(1024 * 1024 - board.size(), ' ');
    const std::string folder = dir.path().string(), longBoard = (dir.path() / "long.json").string();
    // A megabyte is more than a pipe usually holds, so the text comes from a redirected file and
    // not through the input of runLab().
    LabRun fits = runLabInShell("moves - < \"" + (dir.path() / "fits.json").string() + "\"");
    EXPECT_EQ(fits.exitCode, 0) << fits.err;
    struct Case { std::string arguments, line; };
    // /dev/zero never ends. Named as a file it is refused for its type before it is read, while as
    // standard input it is refused once the limit is passed. The message calls standard input "-",
    // as the command line does.
    const Case cases[] = {
        {"moves /dev/zero", "cannot read the board file \"/dev/zero\": not a regular file"},
        {"moves - < /dev/zero", "cannot read the board file \"-\": larger than 1 MB"},
        {"moves \"" + folder + "\"", "cannot read the board file \"" + folder + "\": a folder, not a file"},
        {"moves \"" + longBoard + "\"", "cannot read the board file \"" + longBoard + "\": larger than 1 MB"},
        {"path - 5 1 5 2 < \"" + longBoard + "\"", "cannot read the board file \"-\": larger than 1 MB"},
        {"shift /dev/zero 7 5 1 5 2", "cannot read the board file \"/dev/zero\": not a regular file"},
        {"level \"" + folder + "\"", "cannot read the level file \"" + folder + "\": a folder, not a file"},
        {"ads /dev/zero", "cannot read the timeline \"/dev/zero\": not a regular file"},
    };
    for (const Case& c : cases) {
        LabRun r = runLabInShell(c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.arguments;
        // The whole text is compared, so the program's name, the reason, the hint about --help and
        // the single line break are all fixed.
        EXPECT_EQ(r.err, "twinpath-lab: " + c.line + " (see twinpath-lab --help)\n");
    }
}

// One reader of seeds for the game and the lab: whatever the game's --seed
// takes, deal and play take too, and the same mistakes are refused by both.
TEST(LabBoard, TheLabTakesEverySeedTheGameTakes) {
    struct Case { std::string seed; bool taken; };
    // 18446744073709551615 is the largest unsigned 64-bit number. One more must be refused and not
    // wrap round to 0. Signs, a leading blank, hexadecimal and a decimal point are refused as
    // well, although common number parsers accept some of them.
    const Case cases[] = {
        {"0", true}, {"42", true}, {"9223372036854775807", true}, {"18446744073709551615", true},
        {"18446744073709551616", false}, {"-1", false}, {"+7", false}, {" 7", false}, {"0x10", false}, {"7.0", false},
    };
    for (const Case& c : cases) {
        // The game's own parser is called in this process, where an empty error means that the
        // seed was taken; the lab's answer comes from running it.
        EXPECT_EQ(app::parseOptions({"--seed", c.seed}).error.empty(), c.taken) << c.seed;
        LabRun deal = runLab({"deal", "--level", "1", "--seed", c.seed});
        EXPECT_EQ(deal.exitCode, c.taken ? 0 : 2) << c.seed << ": " << deal.err;
        if (!c.taken) {
            EXPECT_NE(deal.err.find("--seed needs a whole number"), std::string::npos) << deal.err;
        }
    }
    // The largest seed goes through play as well, so the whole range is covered there too.
    LabRun play = runLab({"play", "--level", "1", "--seed", "18446744073709551615"});
    EXPECT_EQ(play.exitCode, 0) << play.err;
}

TEST(LabLevel, LevelPrintsTheRulesAsLoaded) {
    LabRun r = runLab({"level", "16"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The rule spans rows 1 to 15 and columns 1 to 8, the whole inner board.
    EXPECT_EQ(nlohmann::json::parse(r.out),
              nlohmann::json::parse(R"({"rules":[{"direction":1,"cell1":[1,1],"cell2":[15,8]}]})"));
    // A level without rules prints an empty list, not null, so a reader can loop over it
    // unchecked.
    EXPECT_EQ(nlohmann::json::parse(runLab({"level", "2"}).out)["rules"], nlohmann::json::array());
    // A file with a rule reaching into the ring: clipped, and said so on standard error.
    r = runLab({"level", "-"}, R"({"info":[{"direction":"2","cell1":{"row":0,"col":3},"cell2":{"row":"4","col":9}}]})");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Row 0 becomes 1 and column 9 becomes 8, the nearest cells inside the ring. The input mixes
    // numbers and strings, and both forms must come out as numbers.
    EXPECT_EQ(nlohmann::json::parse(r.out)["rules"], nlohmann::json::parse(R"([{"direction":2,"cell1":[1,3],"cell2":[4,8]}])"));
    // Clipping is only a warning: the exit code stays 0, and the note keeps off standard output so
    // that the JSON still parses.
    EXPECT_NE(r.err.find("clipped"), std::string::npos);
}

TEST(LabLevel, ShiftRemovesThePairAndPacks) {
    // Level 7 packs every row to the left.
    LabRun r = runLab({"shift", "-", "7", "5", "2", "5", "6"}, boardText({{5, 1, 1}, {5, 2, 2}, {5, 4, 4}, {5, 6, 2}, {5, 8, 8}}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    // Two tiles slide here, the 4 from column 4 to 2 and the 8 from column 8 to 3, yet a single
    // sound is counted for the move.
    EXPECT_EQ(j["drop_sounds"], 1);
    std::vector<std::string> row;
    for (int c = 1; c <= 8; ++c) row.push_back(j["map_data"]["5"][std::to_string(c)]);
    // With the 2s in columns 2 and 6 gone, the 1, 4 and 8 close up in their old order and the five
    // freed cells come last.
    EXPECT_EQ(row, (std::vector<std::string>{"1", "4", "8", "-1", "-1", "-1", "-1", "-1"}));
    // The clock of the saved board passes through unchanged.
    EXPECT_EQ(j["current_time"], "700");

    // On a dealt board: a level without rules moves nothing.
    LabRun deal = runLab({"deal", "--level", "3", "--seed", "8"});
    // Cells (1,1) and (15,8) are opposite corners of the inner board, so both hold a tile on a
    // fresh deal.
    LabRun still = runLab({"shift", "-", "3", "1", "1", "15", "8"}, deal.out);
    ASSERT_EQ(still.exitCode, 0) << still.err;
    auto after = nlohmann::json::parse(still.out);
    EXPECT_EQ(after["drop_sounds"], 0);
    // The cell of the removed tile stays empty, and the tile below it at (2,1) has not moved.
    EXPECT_EQ(after["map_data"]["1"]["1"], "-1");
    EXPECT_EQ(after["map_data"]["2"]["1"], nlohmann::json::parse(deal.out)["map_data"]["2"]["1"]);
}

TEST(LabLevel, BadLevelsAndCellsExitWithTwo) {
    struct Case { std::vector<std::string> args; std::string input; std::string fragment; };
    // Two equal tiles side by side, a valid move at level 7. Each shift below that uses this board
    // therefore fails for the one thing it changes.
    const std::string board = boardText({{5, 1, 1}, {5, 2, 1}});
    // The checks on cells cover an empty cell inside the board, the same cell given twice and a
    // cell in the ring, which counts as holding no tile. A level file that cannot be read ends
    // with 2, like any other wrong argument.
    const Case cases[] = {
        {{"level", "0"}, "", "not a level"},
        {{"level", "-"}, "{broken", "does not read"},
        {{"level", "/nonexistent/level.json"}, "", "cannot read"},
        {{"level"}, "", "level needs"},
        {{"shift", "-", "7", "5", "1", "5", "3"}, board, "holds no tile"},
        {{"shift", "-", "7", "5", "1", "5", "1"}, board, "same"},
        {{"shift", "-", "7", "0", "1", "5", "2"}, board, "holds no tile"},
        {{"shift", "-", "0", "5", "1", "5", "2"}, board, "not a level"},
        {{"shift", "-", "7", "5", "1"}, board, "shift needs"},
    };
    for (const Case& c : cases) {
        LabRun r = runLab(c.args, c.input);
        EXPECT_EQ(r.exitCode, 2) << testing::PrintToString(c.args);
        EXPECT_TRUE(r.out.empty()) << testing::PrintToString(c.args);
        EXPECT_NE(r.err.find(c.fragment), std::string::npos) << testing::PrintToString(c.args) << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST(LabPlay, TheBoardPlaysItselfLevelAfterLevel) {
    LabRun r = runLab({"play", "--level", "1", "--levels", "3", "--seed", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "") << "the game's own log lines stay out of the report";
    std::istringstream lines(r.out);
    std::vector<nlohmann::json> levels;
    // Each line must be a JSON object on its own; a stray line makes the parse throw and the test
    // fail.
    for (std::string line; std::getline(lines, line);) levels.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(levels.size(), 3u);
    // The score runs on from level to level, so each one is measured against the total before it
    // and not against zero.
    int lastScore = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i]["level"], static_cast<int>(i) + 1);
        EXPECT_EQ(levels[i]["result"], "won");
        // The 120 tiles of a full board make 60 pairs.
        EXPECT_EQ(levels[i]["pairs"], 60) << "every tile removed";
        EXPECT_GT(levels[i]["score"].get<int>(), lastScore + 600) << "600 for the pairs, and a time bonus";
        lastScore = levels[i]["score"].get<int>();
        EXPECT_GT(levels[i]["seconds"].get<int>(), 0);
        // The 720 seconds are the clock value a fresh deal carries, so a won level has to finish
        // with time left.
        EXPECT_LT(levels[i]["seconds"].get<int>(), 720);
    }
    EXPECT_EQ(runLab({"play", "--level", "1", "--seed", "2"}).out.substr(0, 12), r.out.substr(0, 12)) << "the seed fixes the run";
    // A missing level, level 0 and a count that is no number: all three end with 2 and print no
    // report.
    for (auto args : std::vector<std::vector<std::string>>{{"play"}, {"play", "--level", "0"}, {"play", "--level", "2", "--levels", "x"}}) {
        LabRun bad = runLab(args);
        EXPECT_EQ(bad.exitCode, 2) << testing::PrintToString(args);
        EXPECT_TRUE(bad.out.empty());
    }
}

TEST(LabDifficulty, ALineALevelTheSameOnEveryRunAndThePlot) {
    TempDir dir;
    const std::string svg = (dir.path() / "curve.svg").string();
    // The range includes both ends, so 5-7 gives three lines.
    LabRun r = runLab({"difficulty", "--levels", "5-7", "--runs", "3", "--plot", svg});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::istringstream lines(r.out);
    std::vector<nlohmann::json> levels;
    for (std::string line; std::getline(lines, line);) levels.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(levels.size(), 3u);
    for (size_t i = 0; i < levels.size(); ++i) {
        const auto& l = levels[i];
        EXPECT_EQ(l["level"], static_cast<int>(i) + 5);
        EXPECT_EQ(l["runs"], 3);
        // The two values of middle_seconds enclose the median, low one first, and lost is a share
        // of the runs between 0 and 1, not a count.
        double median = l["median_seconds"].get<double>();
        EXPECT_GT(median, 60) << "sixty pairs take a while to find";
        EXPECT_LE(median, 720);
        EXPECT_LE(l["middle_seconds"][0].get<double>(), median);
        EXPECT_GE(l["middle_seconds"][1].get<double>(), median);
        EXPECT_GE(l["reshuffles"].get<double>(), 0);
        EXPECT_GE(l["lost"].get<double>(), 0);
        EXPECT_LE(l["lost"].get<double>(), 1);
    }
    EXPECT_NE(levels[0]["median_seconds"], levels[1]["median_seconds"]) << "level 6 packs, level 5 does not";
    // This run leaves out --plot, so it also shows that drawing the curve changes nothing in the
    // report.
    EXPECT_EQ(runLab({"difficulty", "--levels", "5-7", "--runs", "3"}).out, r.out) << "the seeds fix the report";
    // levels[1] is the line for level 6 from the range 5-7. It must match a run of level 6 alone,
    // so a level's seeds may not depend on its place in the range.
    EXPECT_EQ(nlohmann::json::parse(runLab({"difficulty", "--levels", "6", "--runs", "3"}).out), levels[1])
        << "a level's line does not depend on the levels played with it";
    std::ifstream in(svg);
    // The extra parentheses keep this from being read as the declaration of a function.
    std::string picture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searching backwards from position 0 can match only there, so this asks whether the file
    // starts with the tag.
    EXPECT_EQ(picture.rfind("<svg ", 0), 0u);
    EXPECT_NE(picture.find("</svg>"), std::string::npos);
    EXPECT_NE(picture.find("seconds to clear"), std::string::npos);
    EXPECT_NE(picture.find("reshuffles"), std::string::npos);
}

TEST(LabDifficulty, TheShippedLevelsRiseWithoutSpikes) {
    // Without --levels every level is played, 300 in all, which makes this one of the longer
    // tests.
    LabRun r = runLab({"difficulty", "--runs", "16"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The unused first entry lets the level number serve as the index, and brings the size checked
    // below to 301. This relies on the report giving the levels in order from 1.
    std::vector<double> median(1, 0.0); // median[level]
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        // A lost share counts in sixteenths here: one lost run is 0.0625 and stays under 0.07, two
        // are 0.125 and fail.
        auto l = nlohmann::json::parse(line);
        // No run lost before level 150, and at most one in sixteen after it.
        EXPECT_LE(l["lost"].get<double>(), l["level"].get<int>() <= 150 ? 0.0 : 0.07) << "level " << l["level"] << " is a wall";
        median.push_back(l["median_seconds"].get<double>());
    }
    ASSERT_EQ(median.size(), 301u);
    // No level far harder or easier than the ten around it...
    for (int level = 6; level <= 300; ++level) {
        // The level itself is left out, and the window is cut at 6 and 300: level 100 is compared
        // with ten others, levels 6 and 300 with five each.
        std::vector<double> around;
        for (int k = std::max(6, level - 5); k <= std::min(300, level + 5); ++k)
            if (k != level) around.push_back(median[static_cast<size_t>(k)]);
        std::sort(around.begin(), around.end());
        // One formula for odd and even counts: with ten values it averages entries 4 and 5, with
        // five both indexes are 2 and the middle value comes out.
        double middle = (around[(around.size() - 1) / 2] + around[around.size() / 2]) / 2;
        EXPECT_LT(std::abs(median[static_cast<size_t>(level)] - middle), 100) << "level " << level;
    }
    // ...and the last levels take clearly longer than the first ones that shift.
    auto mean = [&](int from, int to) {
        // Both ends count, so mean(251, 300) covers 50 levels.
        double sum = 0;
        for (int k = from; k <= to; ++k) sum += median[static_cast<size_t>(k)];
        return sum / (to - from + 1);
    };
    EXPECT_GT(mean(251, 300), mean(6, 50) + 60);
    EXPECT_GT(mean(6, 50), mean(1, 5));
    // The rise holds all the way: every 25 levels take longer than the 25 before, with no plateau.
    for (int from = 26; from <= 276; from += 25)
        EXPECT_GT(mean(from, from + 24), mean(from - 25, from - 1) + 2) << "levels " << from << " to " << from + 24;
    // The loop above makes 11 comparisons of more than 2 seconds each, which alone would guarantee
    // only a rise of 22 seconds. This asks for 100 from the first 25 levels to the last 25.
    EXPECT_GT(mean(276, 300), mean(1, 25) + 100);
}

TEST(LabDifficulty, AssetsPlaysTheLevelPackOfAnotherFolder) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "Level");
    {
        // The inner block closes the stream, so the pack is completely written before the lab
        // reads it.
        std::ofstream pack(dir.path() / "Level" / "levels.txt");
        // A line of the pack is the level's path, a blank and its JSON. Only level 6 is given, and
        // only level 6 is asked for.
        pack << "Level/Data/6 {\"info\":[]}\n";
    }
    // Level 6 without its shifting plays as the shipped level 6 does not.
    LabRun other = runLab({"difficulty", "--levels", "6", "--runs", "3", "--assets", dir.path().string()});
    ASSERT_EQ(other.exitCode, 0) << other.err;
    LabRun shipped = runLab({"difficulty", "--levels", "6", "--runs", "3"});
    ASSERT_EQ(shipped.exitCode, 0) << shipped.err;
    // A level's line is the same on every run, so a different median can come only from the other
    // level pack.
    EXPECT_NE(nlohmann::json::parse(other.out)["median_seconds"], nlohmann::json::parse(shipped.out)["median_seconds"]);

    LabRun none = runLab({"difficulty", "--levels", "6", "--assets", (dir.path() / "nothing").string()});
    // A folder without the pack ends with 1, as a corrupt store does: the command line was well
    // formed, but the data was not there.
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.out.empty());
    EXPECT_NE(none.err.find("is missing from"), std::string::npos) << none.err;
}

TEST(LabDifficulty, BadRangesAndRunsExitWithTwoAndOneLine) {
    struct Case { std::vector<std::string> args; std::string fragment; };
    // Levels run from 1 to 300 and runs from 1 to 1000, so 301 and 1001 are the first values past
    // the end. A range must have both ends in rising order. This command has no --seed, so the
    // option is refused as unknown.
    const Case cases[] = {
        {{"difficulty", "--levels", "0-5"}, "--levels"},   {{"difficulty", "--levels", "9-3"}, "--levels"},
        {{"difficulty", "--levels", "1-301"}, "--levels"}, {{"difficulty", "--levels", "x"}, "--levels"},
        {{"difficulty", "--levels", "3-"}, "--levels"},    {{"difficulty", "--levels"}, "needs a value"},
        {{"difficulty", "--runs", "0"}, "--runs"},         {{"difficulty", "--runs", "-2"}, "--runs"},
        {{"difficulty", "--runs", "two"}, "--runs"},       {{"difficulty", "--runs", "1001"}, "--runs"},
        {{"difficulty", "--seed", "1"}, "unknown option"}, {{"difficulty", "--assets"}, "needs a value"},
    };
    for (const Case& c : cases) {
        LabRun r = runLab(c.args);
        EXPECT_EQ(r.exitCode, 2) << testing::PrintToString(c.args);
        EXPECT_TRUE(r.out.empty()) << testing::PrintToString(c.args);
        EXPECT_NE(r.err.find(c.fragment), std::string::npos) << testing::PrintToString(c.args) << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// ---------------------------------------------------------------- ads

// What `ads` prints for a timeline: one JSON object a line, members in the order printed.
std::vector<nlohmann::ordered_json> adsReport(const std::string& timeline) {
    // The checks here do not stop the caller: after a failed run it still gets whatever lines were
    // printed, and its own expectations then show what is missing.
    LabRun r = runLab({"ads", "-"}, timeline);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<nlohmann::ordered_json> lines;
    std::istringstream in(r.out);
    // With exceptions switched off, a line that is no JSON becomes a discarded value. It matches
    // no expected line and appears as such in the failure text, instead of ending the test with a
    // throw.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line, nullptr, false));
    return lines;
}

std::string dumpAll(const std::vector<nlohmann::ordered_json>& report) {
    std::string s;
    for (const auto& line : report) s += line.dump() + "\n";
    return s;
}

// Each expected line is in the report, after the one before it.
void expectInOrder(const std::vector<nlohmann::ordered_json>& report, const std::vector<std::string>& expected) {
    // The position only moves forward, and a matched line is used up. Lines in between are
    // skipped: for a report A, B, C the expectation A, C passes and C, A fails.
    size_t next = 0;
    for (const std::string& text : expected) {
        nlohmann::ordered_json want = nlohmann::ordered_json::parse(text);
        while (next < report.size() && report[next] != want) ++next;
        // The end of the report is reached, so the lines still expected would fail for the same
        // reason; one message with the whole report is enough.
        if (next == report.size()) {
            ADD_FAILURE() << "missing or out of order: " << text << "\nin:\n" << dumpAll(report);
            return;
        }
        ++next;
    }
}

// How many times the report logs `text`, at any time.
long timesLogged(const std::vector<nlohmann::ordered_json>& report, const std::string& text) {
    // contains() has to come first, because reading a missing key of a const JSON object is not
    // allowed.
    return std::count_if(report.begin(), report.end(), [&](const auto& l) { return l.contains("log") && l["log"]["text"] == text; });
}
long callbacks(const std::vector<nlohmann::ordered_json>& report) {
    return std::count_if(report.begin(), report.end(), [](const auto& l) { return l.contains("callback"); });
}

// The AdMob units of the full-screen formats, and fixed pay for each.
const std::string FullScreenUnits = R"("ids": {"interstitial": "unit/inter", "rewardedVideo": "unit/video", "appOpenAds": "unit/open"},
    "sim": {"admob": {"paidMicros": {"interstitial": [1500000, 1500000], "rewarded": [2500000, 2500000],
                                     "appOpen": [1000, 1000]}}})";

// params is a list of JSON members without braces, to which the network is added as the last one.
// std::to_string() writes 3 as 3.000000, which still equals the report's 3, since JSON numbers are
// compared by value. The caller must keep at and time in step: 101 seconds after 12:00:00 is
// 12:01:41.
std::string paidEvent(double at, const std::string& time, const std::string& params) {
    return R"({"at": )" + std::to_string(at) + R"(, "event": {"time": ")" + time +
           R"(", "event": "Ad_Impression_Revenue", "params": {)" + params +
           R"(, "network": "admob"}, "types": {"value_micro": "int64", "value": "double", "currency": "string",
           "precision": "int64", "ad_unit_id": "string", "network": "string"}}})";
}

TEST(LabAds, AnInterstitialItsPacingTwoRewardedVideosAndAFocusGain) {
    // The interstitial opens at 3 s. At 33 s exactly 30 seconds have passed and the answer is
    // still no; at 34 s it is 31 and the next one may show. Of the two videos, one plays to its
    // end and one is closed early.
    auto report = adsReport("{" + FullScreenUnits + R"(, "steps": [
        {"at": 3, "call": "IsInterstitialAvailable"},
        {"at": 3, "call": "ShowInterstitial", "callback": true},
        {"at": 9, "ad": "close"},
        {"at": 10, "call": "IsInterstitialAvailable"},
        {"at": 33, "call": "IsInterstitialAvailable"},
        {"at": 34, "call": "IsInterstitialAvailable"},
        {"at": 35, "call": "ShowRewardedVideo", "callback": true},
        {"at": 37, "ad": "finish"},
        {"at": 45, "call": "ShowRewardedVideo", "callback": true},
        {"at": 47, "ad": "close"},
        {"at": 100, "focus": false},
        {"at": 101, "focus": true}]})");
    expectInOrder(report, {
        // Loaded by 3 s; shown, paid for, closed with its callback.
        R"({"at": 3, "call": "IsInterstitialAvailable", "result": true})",
        R"({"at": 3, "call": "ShowInterstitial", "result": null})",
        R"({"at": 3, "log": {"tag": "Admob", "text": "Interstitial ad full screen content opened."}})",
        R"({"at": 3, "log": {"tag": "Admob", "text": "Interstitial ad received a paid event. (currency: USD, value: 1500000"}})",
        paidEvent(3, "2027-03-01T12:00:03Z", R"("value_micro": 1500000, "value": 1.5, "currency": "USD", "precision": 1,
                  "ad_unit_id": "unit/inter")"),
        R"({"at": 9, "log": {"tag": "Admob", "text": "Interstitial ad full screen content closed."}})",
        R"({"at": 9, "callback": "close"})",
        // A new one has loaded by 10 s, but the next may show only more than 30 s after the last.
        R"({"at": 10, "log": {"tag": "Admob", "text": "Interstitial ad loaded with response : {ResponseId: sim-4, AdUnitId: unit/inter, Adapter: SimulatedAdapter}"}})",
        R"({"at": 10, "call": "IsInterstitialAvailable", "result": false})",
        R"({"at": 33, "call": "IsInterstitialAvailable", "result": false})",
        R"({"at": 34, "call": "IsInterstitialAvailable", "result": true})",
        // Played to its end: the reward, then the close.
        R"({"at": 35, "log": {"tag": "Admob", "text": "Rewarded ad full screen content opened."}})",
        paidEvent(35, "2027-03-01T12:00:35Z", R"("value_micro": 2500000, "value": 2.5, "currency": "USD", "precision": 1,
                  "ad_unit_id": "unit/video")"),
        R"({"at": 37, "log": {"tag": "Admob", "text": "Rewarded ad granted a reward: 10"}})",
        R"({"at": 37, "callback": "reward"})",
        R"({"at": 37, "log": {"tag": "Admob", "text": "Rewarded ad full screen content closed."}})",
        // Closed early: no reward.
        R"({"at": 45, "log": {"tag": "Admob", "text": "Rewarded ad full screen content opened."}})",
        R"({"at": 47, "log": {"tag": "Admob", "text": "Rewarded ad full screen content closed."}})",
        // Back in the program long after: the app-open ad, its micros through a 32-bit float.
        R"({"at": 101, "log": {"tag": "Admob", "text": "App open ad full screen content opened."}})",
        paidEvent(101, "2027-03-01T12:01:41Z", R"("value_micro": 1000, "value": 0.0010000000474974513, "currency": "USD",
                  "precision": 1, "ad_unit_id": "unit/open")"),
    });
    // Three calls ask for a callback, but the video closed at 47 s earns no reward and so runs
    // none.
    EXPECT_EQ(callbacks(report), 2) << "the close and the first video's reward, no more:\n" << dumpAll(report);
    // Losing the focus at 100 s must show nothing, so the one app-open ad belongs to the gain at
    // 101 s.
    EXPECT_EQ(timesLogged(report, "App open ad full screen content opened."), 1) << "a loss of focus shows nothing";
}

TEST(LabAds, WithAdsRemovedTheInterstitialCallbackRunsAtOnceAndOnlyRewardedVideosShow) {
    auto report = adsReport("{\"removeAds\": true, " + FullScreenUnits + R"(, "steps": [
        {"at": 3, "call": "IsInterstitialAvailable"},
        {"at": 3, "call": "ShowInterstitial", "callback": true},
        {"at": 5, "focus": false},
        {"at": 6, "focus": true},
        {"at": 8, "call": "ShowRewardedVideo", "callback": true},
        {"at": 9, "ad": "finish"}]})");
    // The callback stands before the result line of its own call, because it runs inside
    // ShowInterstitial. When an ad is really shown, it comes only with the close.
    // IsInterstitialAvailable still answers true.
    expectInOrder(report, {
        R"({"at": 3, "call": "IsInterstitialAvailable", "result": true})",
        R"({"at": 3, "callback": "close"})",
        R"({"at": 3, "call": "ShowInterstitial", "result": null})",
        R"({"at": 8, "log": {"tag": "Admob", "text": "Rewarded ad full screen content opened."}})",
        R"({"at": 9, "callback": "reward"})",
    });
    // expectInOrder() passes over lines it was not told about, so the absence of the other ads has
    // to be counted separately.
    EXPECT_EQ(timesLogged(report, "Interstitial ad full screen content opened."), 0) << dumpAll(report);
    EXPECT_EQ(timesLogged(report, "App open ad full screen content opened."), 0) << dumpAll(report);
    EXPECT_EQ(callbacks(report), 2);
}
TEST(LabAds, BadTimelinesExitWithTwoAndOneLine) {
    struct Case { std::vector<std::string> args; std::string input; std::string fragment; };
    const std::vector<std::string> fromInput = {"ads", "-"};
    // Steps are numbered from 1 in the messages. In the raw string, "Show\nBanner" holds a JSON
    // escape for a line break, and the message has to print it escaped or it would take two lines.
    // The hundred thousand brackets must be refused for their depth instead of being followed
    // down.
    const Case cases[] = {
        {fromInput, "not json", "not a JSON object"},
        {fromInput, "[1, 2]", "not a JSON object"},
        {fromInput, R"({"step": []})", R"(unknown key "step")"},
        {fromInput, R"({"steps": [{"at": 1, "call": "ShowEverything"}]})", R"(step 1: no operation "ShowEverything")"},
        {fromInput, R"({"steps": [{"at": 1, "call": "Show\nBanner"}]})", R"(no operation "Show\nBanner")"},
        {fromInput, R"({"steps": [{"at": 5, "call": "IsDebug"}, {"at": 2, "call": "IsDebug"}]})",
         "step 2 comes before the step above it"},
        {fromInput, R"({"steps": [{"at": 1, "ad": "skip"}]})", R"("ad" must be "close", "finish" or "click")"},
        {fromInput, R"({"steps": [{"at": 1, "ad": 3}]})", R"("ad" must be)"},
        {fromInput, R"({"steps": [{"at": 1, "call": "IsDebug", "focus": true}]})", "needs one of"},
        {fromInput, R"({"steps": [{"at": 1, "call": "IsDebug", "callback": true}]})", "IsDebug takes no callback"},
        {fromInput, R"({"steps": [{"call": "IsDebug"}]})", R"(step 1 needs "at")"},
        {fromInput, R"({"steps": [{"at": -1, "call": "IsDebug"}]})", R"(step 1 needs "at")"},
        {fromInput, R"({"steps": [{"at": 1e300, "call": "IsDebug"}]})", R"(step 1 needs "at")"},
        {fromInput, R"({"until": 1e12})", R"("until" must be a time)"},
        {fromInput, R"({"sim": {"admob": {"fill": 2}}})", R"("sim": "admob.fill" must be a number from 0 to 1)"},
        {fromInput, R"({"sim": {"lumo": {"latency": -1}}})", R"("lumo.latency")"},
        {fromInput, R"({"sim": {"admob": {"paidMicros": {"banner": [5, 1]}}}})", "low above its high"},
        {fromInput, R"({"sim": {"unity": {}}})", R"(unknown key "unity")"},
        {fromInput, R"({"sim": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
         "the timeline is nested deeper than 32"},
        {fromInput, R"({"now": "yesterday"})", R"("now" is not a date)"},
        {fromInput, R"({"ids": {"bannerId": "x"}})", R"(unknown id "bannerId")"},
        {{"ads", "/nonexistent/timeline.json"}, "", "cannot read"},
        {{"ads"}, "", "ads needs FILE"},
    };
    for (const Case& c : cases) {
        LabRun r = runLab(c.args, c.input);
        EXPECT_EQ(r.exitCode, 2) << c.input;
        // A bad timeline is refused as a whole: even when the first step is valid, as in the entry
        // whose second step goes back in time, nothing of it is reported.
        EXPECT_TRUE(r.out.empty()) << c.input;
        EXPECT_NE(r.err.find(c.fragment), std::string::npos) << c.input << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

} // namespace

#endif
