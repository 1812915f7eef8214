#include "engine/prefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "support/faulty_vfs.h"
#include "support/raw_store.h"

#include <sqlite3.h>

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#define TWINPATH_HAS_FORK 1
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::Prefs;
using testing_support::RawStore;

namespace {

// A fresh directory under the system's temp directory, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        _path = fs::temp_directory_path() / ("twinpath-prefs-test-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(_path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    const fs::path& path() const { return _path; }
    std::string file(const std::string& name = Prefs::FileName) const { return (_path / name).string(); }

private:
    fs::path _path;
};

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Files in dir whose name contains fragment.
std::vector<fs::path> filesWith(const fs::path& dir, const std::string& fragment) {
    std::vector<fs::path> found;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(fragment) != std::string::npos) found.push_back(e.path());
    return found;
}

// Quotes, SQL, an inner NUL and UTF-8: keys and values are bound, never spliced.
const char TrickyBytes[] = "quote ' \" ; DROP TABLE prefs; -- nul\0byte \xc3\xa9";
const std::string Tricky(TrickyBytes, sizeof TrickyBytes - 1);

TEST(PrefsTest, ValuesKeepTheirTypeAcrossReopen) {
    TempDir dir;
    {
        auto prefs = Prefs::open(dir.file());
        ASSERT_TRUE(prefs->isWritable());
        prefs->setInt("int.min", std::numeric_limits<int32_t>::min());
        prefs->setInt("int.max", std::numeric_limits<int32_t>::max());
        prefs->setFloat("float", 0.1f);
        prefs->setFloat("float.whole", 3.f);
        prefs->setString("string", Tricky);
        prefs->setString(Tricky, "tricky key");
        prefs->setInt("retyped", 7);
        prefs->setString("retyped", "now a string");
        ASSERT_TRUE(prefs->commit());
    }
    auto prefs = Prefs::open(dir.file());
    EXPECT_EQ(prefs->getInt("int.min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(prefs->getInt("int.max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(prefs->getFloat("float"), 0.1f);
    EXPECT_EQ(prefs->getFloat("float.whole"), 3.f);
    EXPECT_EQ(prefs->getString("string"), Tricky);
    EXPECT_EQ(prefs->getString(Tricky), "tricky key");
    EXPECT_EQ(prefs->getString("retyped"), "now a string");
    EXPECT_EQ(prefs->getInt("retyped", -1), -1);

    // A read of another type gives the default, never a conversion.
    EXPECT_EQ(prefs->getFloat("int.max", -1.f), -1.f);
    EXPECT_EQ(prefs->getString("int.max", "def"), "def");
    EXPECT_EQ(prefs->getInt("float.whole", -1), -1);
    EXPECT_EQ(prefs->getString("float.whole", "def"), "def");
    EXPECT_EQ(prefs->getInt("string", -1), -1);
    EXPECT_EQ(prefs->getFloat("string", -1.f), -1.f);
    EXPECT_EQ(prefs->getInt("absent", -1), -1);

    std::vector<std::string> keys;
    for (auto& e : prefs->entries()) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"float", "float.whole", "int.max", "int.min", Tricky, "retyped", "string"}));
}

// The board saves the level and a few flags that rarely change beside its
// cells: only what changed reaches the file.
TEST(PrefsTest, SettingTheValueAKeyHoldsLeavesNothingToWrite) {
    struct Case {
        const char* what;
        std::function<void(Prefs&)> before, after;
        bool written;
        std::function<bool(Prefs&)> holds;
    };
    const std::vector<Case> cases{
        {"the same int", [](Prefs& p) { p.setInt("k", 5); }, [](Prefs& p) { p.setInt("k", 5); }, false,
         [](Prefs& p) { return p.getInt("k") == 5; }},
        {"another int", [](Prefs& p) { p.setInt("k", 5); }, [](Prefs& p) { p.setInt("k", 6); }, true,
         [](Prefs& p) { return p.getInt("k") == 6; }},
        {"the same string", [](Prefs& p) { p.setString("k", Tricky); }, [](Prefs& p) { p.setString("k", Tricky); },
         false, [](Prefs& p) { return p.getString("k") == Tricky; }},
        {"the same float", [](Prefs& p) { p.setFloat("k", 0.1f); }, [](Prefs& p) { p.setFloat("k", 0.1f); }, false,
         [](Prefs& p) { return p.getFloat("k") == 0.1f; }},
        {"0 over -0", [](Prefs& p) { p.setFloat("k", -0.f); }, [](Prefs& p) { p.setFloat("k", 0.f); }, true,
         [](Prefs& p) { return p.hasKey("k") && !std::signbit(p.getFloat("k", -1.f)); }},
        {"the same number as a float", [](Prefs& p) { p.setInt("k", 1); }, [](Prefs& p) { p.setFloat("k", 1.f); },
         true, [](Prefs& p) { return p.getFloat("k") == 1.f && p.getInt("k", -1) == -1; }},
        {"a deleted key set again", [](Prefs& p) { p.setInt("k", 5); },
         [](Prefs& p) {
             p.deleteKey("k");
             p.setInt("k", 5);
         },
         true, [](Prefs& p) { return p.getInt("k") == 5; }},
        {"a key set after deleteAll",
         [](Prefs& p) {
             p.setInt("k", 5);
             p.setInt("other", 1);
         },
         [](Prefs& p) {
             p.deleteAll();
             p.setInt("k", 5);
         },
         true, [](Prefs& p) { return p.getInt("k") == 5 && !p.hasKey("other"); }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        auto prefs = Prefs::open(dir.file());
        c.before(*prefs);
        ASSERT_TRUE(prefs->commit()) << c.what;
        int commits = 0;
        prefs->afterCommit = [&commits] { ++commits; };
        c.after(*prefs);
        EXPECT_EQ(prefs->hasPendingChanges(), c.written) << c.what;
        ASSERT_TRUE(prefs->commit()) << c.what;
        EXPECT_EQ(commits, c.written ? 1 : 0) << c.what;
        EXPECT_TRUE(c.holds(*prefs)) << c.what << ": as set";
        prefs.reset();
        EXPECT_TRUE(c.holds(*Prefs::open(dir.file()))) << c.what << ": after reopening";
    }
}

TEST(PrefsTest, DeletesAreVisibleAtOnceAndPersist) {
    TempDir dir;
    {
        auto prefs = Prefs::open(dir.file());
        prefs->setInt("a", 1);
        prefs->setInt("b", 2);
        prefs->setInt("c", 3);
        ASSERT_TRUE(prefs->commit());
        prefs->deleteKey("a");
        EXPECT_FALSE(prefs->hasKey("a"));
        EXPECT_EQ(prefs->getInt("a", -1), -1);
        ASSERT_TRUE(prefs->commit());
    }
    {
        auto prefs = Prefs::open(dir.file());
        EXPECT_FALSE(prefs->hasKey("a"));
        EXPECT_EQ(prefs->getInt("b"), 2);
        prefs->deleteAll();
        EXPECT_FALSE(prefs->hasKey("b"));
        EXPECT_TRUE(prefs->entries().empty());
        prefs->setInt("c", 30);  // set after deleteAll, in the same commit
        ASSERT_TRUE(prefs->commit());
    }
    auto prefs = Prefs::open(dir.file());
    ASSERT_EQ(prefs->entries().size(), 1u);
    EXPECT_EQ(prefs->getInt("c"), 30);
}

TEST(PrefsTest, UncommittedChangesAreVisibleButNeverWritten) {
    TempDir dir;
    // A commit lands in the write-ahead log, which reaches the store file
    // when the store is closed; a twin holding a copy of both files, closed
    // the same way, shows what the file must then hold.
    const std::string twin = dir.file("twin.sqlite3");
    std::string before;
    {
        auto prefs = Prefs::open(dir.file());
        prefs->setInt("kept", 1);
        prefs->setString("doomed", "x");
        ASSERT_TRUE(prefs->commit());
        before = readBytes(dir.file()) + readBytes(dir.file() + "-wal");
        fs::copy_file(dir.file(), twin);
        fs::copy_file(dir.file() + "-wal", twin + "-wal");

        prefs->setInt("kept", 2);
        prefs->setFloat("new", 1.5f);
        prefs->deleteKey("doomed");
        EXPECT_EQ(prefs->getInt("kept"), 2);
        EXPECT_EQ(prefs->getFloat("new"), 1.5f);
        EXPECT_FALSE(prefs->hasKey("doomed"));
        EXPECT_TRUE(prefs->hasPendingChanges());
        prefs->deleteAll();
        prefs->setInt("after.all", 3);
        EXPECT_EQ(readBytes(dir.file()) + readBytes(dir.file() + "-wal"), before);
    }
    {
        RawStore closing(twin);
        EXPECT_EQ(closing.text("SELECT value FROM prefs WHERE key = 'kept'"), "1");
    }
    EXPECT_EQ(readBytes(dir.file()), readBytes(twin));
    EXPECT_EQ(filesWith(dir.path(), "-journal").size(), 0u);
    auto prefs = Prefs::open(dir.file());
    EXPECT_EQ(prefs->getInt("kept"), 1);
    EXPECT_EQ(prefs->getString("doomed"), "x");
    EXPECT_FALSE(prefs->hasKey("new"));
    EXPECT_FALSE(prefs->hasKey("after.all"));
}

// Commits only append to the write-ahead log, however many there are (more
// than SQLite's own checkpoint would let pass); a checkpoint brings the store
// file itself up to date.
// While alive, the default SQLite file system counts the syncs asked of it.
class SyncCounter {
public:
    // Syncs since the last call.
    int take() { return std::exchange(_vfs.syncs, 0); }

private:
    testing_support::FaultyVfs _vfs;
};

// A first start writes many defaults at once. Its commit is made durable with
// two syncs (the log's first one syncs the folder too: three in all), and
// closing the store needs none; every later commit still syncs, and all of it
// is read back.
TEST(PrefsDurabilityTest, ANewStoresFirstCommitAndCloseTakeTwoSyncs) {
    TempDir dir;
    SyncCounter syncs;
    {
        auto prefs = Prefs::open(dir.file());
        EXPECT_EQ(syncs.take(), 0) << "opening a new store";
        for (int i = 0; i < 20; ++i) prefs->setInt("num_item_type_" + std::to_string(i), i);
        prefs->setString("how_to_play_seen", "1");
        ASSERT_TRUE(prefs->commit());
        prefs.reset();
        EXPECT_LE(syncs.take(), 2) << "the first commit of a new store and its close";

        prefs = Prefs::open(dir.file());
        EXPECT_EQ(prefs->getInt("num_item_type_19"), 19);
        prefs->setInt("level_lock", 2);
        ASSERT_TRUE(prefs->commit());
        EXPECT_GE(syncs.take(), 1) << "a later commit was not synced";
        prefs->setInt("level_lock", 3);
        ASSERT_TRUE(prefs->commit());
        EXPECT_GE(syncs.take(), 1) << "a later commit was not synced";
    }
    {
        auto prefs = Prefs::open(dir.file());
        prefs->setInt("time_energy", 5);
        ASSERT_TRUE(prefs->commit());
        EXPECT_GE(syncs.take(), 1) << "a commit to a store that is not new was not synced";
    }
    auto prefs = Prefs::open(dir.file());
    EXPECT_EQ(prefs->getString("how_to_play_seen"), "1");
    EXPECT_EQ(prefs->getInt("level_lock"), 3);
    EXPECT_EQ(prefs->getInt("time_energy"), 5);
}

TEST(PrefsTest, CommitsLeaveTheFileToTheCheckpoint) {
    TempDir dir;
    auto prefs = Prefs::open(dir.file());
    prefs->setInt("level", 0);
    ASSERT_TRUE(prefs->commit());
    ASSERT_TRUE(prefs->checkpoint());
    const std::string settled = readBytes(dir.file());
    for (int i = 1; i <= 1200; ++i) {
        prefs->setInt("level", i);
        ASSERT_TRUE(prefs->commit());
    }
    EXPECT_EQ(readBytes(dir.file()), settled) << "a commit ran a checkpoint";

    ASSERT_TRUE(prefs->checkpoint());
    const std::string fileOnly = dir.file("file-only.sqlite3");
    writeBytes(fileOnly, readBytes(dir.file()));
    RawStore copy(fileOnly);
    EXPECT_EQ(copy.text("SELECT value FROM prefs WHERE key = 'level'"), "1200");
}

// The store's log goes into its file when the store is closed, whatever the
// commits before: a closed store is one file, readable on its own.
TEST(PrefsTest, ClosingAStoreLeavesItsWholeStateInTheFileAlone) {
    TempDir dir;
    {
        auto prefs = Prefs::open(dir.file());
        prefs->setInt("a", 1);
        prefs->setString("b", std::string(5000, 'b'));
        ASSERT_TRUE(prefs->commit());
        prefs->setInt("a", 2);
        prefs->deleteKey("b");
        ASSERT_TRUE(prefs->commit());
        ASSERT_TRUE(fs::exists(dir.file() + "-wal"));
    }
    EXPECT_FALSE(fs::exists(dir.file() + "-wal"));
    const std::string fileOnly = dir.file("file-only.sqlite3");
    writeBytes(fileOnly, readBytes(dir.file()));
    RawStore copy(fileOnly);
    EXPECT_EQ(copy.text("SELECT value FROM prefs WHERE key = 'a'"), "2");
    EXPECT_EQ(copy.text("SELECT count(*) FROM prefs WHERE key = 'b'"), "0");
}

// The engine commits the store when the application loses focus: an
// application sent to the background may be ended without another word.
TEST(PrefsTest, LosingFocusCommitsWhatWasWrittenWithoutACommit) {
    TempDir dir;
    auto prefs = Prefs::open(dir.file());
    engine::Engine engine{engine::EngineConfig{"assets", 1}};
    engine.setPrefs(prefs.get());
    prefs->setInt("sound", 0);
    engine.setApplicationFocus(true);
    engine.frame(1.0 / 60.0);
    EXPECT_FALSE(Prefs::open(dir.file())->hasKey("sound")) << "gaining focus writes nothing";
    engine.setApplicationFocus(false);
    engine.frame(1.0 / 60.0);
    EXPECT_FALSE(prefs->hasPendingChanges());
    EXPECT_EQ(Prefs::open(dir.file())->getInt("sound", 1), 0);
}

// A scene load and a focus loss are the quiet moments at which the engine
// moves the store's log into its file.
TEST(PrefsTest, SceneLoadsAndFocusLossBringTheFileUpToDate) {
    struct Case {
        const char* moment;
        std::function<void(engine::Engine&)> happen;
    };
    const Case cases[] = {
        {"a scene load", [](engine::Engine& e) { e.scenes().loadScene("Next"); }},
        {"a focus loss", [](engine::Engine& e) { e.setApplicationFocus(false); }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        auto prefs = Prefs::open(dir.file());
        engine::Engine engine{engine::EngineConfig{"assets", 1}};
        engine.setPrefs(prefs.get());
        engine.scenes().registerScene("Next", [](engine::Scene&) {});
        prefs->setInt("level", 1);
        ASSERT_TRUE(prefs->commit());
        ASSERT_TRUE(prefs->checkpoint());
        prefs->setInt("level", 7);
        ASSERT_TRUE(prefs->commit());
        engine.frame(1.0 / 60.0);
        const auto fileAlone = [&] {
            const std::string copy = dir.file("file-alone.sqlite3");
            writeBytes(copy, readBytes(dir.file()));
            RawStore raw(copy);
            return raw.text("SELECT value FROM prefs WHERE key = 'level'");
        };
        EXPECT_EQ(fileAlone(), "1") << c.moment << ": the last commit is only in the log so far";
        c.happen(engine);
        engine.frame(1.0 / 60.0);
        EXPECT_EQ(fileAlone(), "7") << c.moment;
    }
}

#ifdef TWINPATH_HAS_FORK

// Runs body in a child process that writes a byte to `ready` when it wants to
// be killed; the parent waits for that byte (plus extraDelayUs), then kills
// the child with SIGKILL. Returns false if the child never got ready.
bool killChildWhenReady(const std::function<void(int ready)>& body, useconds_t extraDelayUs = 0) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(fds[0]);
        body(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    char byte = 0;
    bool ready = read(fds[0], &byte, 1) == 1;
    close(fds[0]);
    if (extraDelayUs) usleep(extraDelayUs);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return ready && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void signalReady(int fd) {
    char byte = 1;
    if (write(fd, &byte, 1) != 1) _exit(3);
}

TEST(PrefsDurabilityTest, KilledProcessKeepsItsLastCommitOnly) {
    TempDir dir;
    std::string file = dir.file();
    ASSERT_TRUE(killChildWhenReady([&](int ready) {
        auto prefs = Prefs::open(file);
        prefs->setInt("score", 10);
        prefs->setString("name", "first");
        if (!prefs->commit()) _exit(4);
        prefs->setInt("score", 20);
        prefs->setInt("uncommitted", 1);
        signalReady(ready);
        for (;;) pause();
    }));
    LogCapture log;
    auto prefs = Prefs::open(file);
    EXPECT_EQ(prefs->getInt("score"), 10);
    EXPECT_EQ(prefs->getString("name"), "first");
    EXPECT_FALSE(prefs->hasKey("uncommitted"));
    EXPECT_TRUE(log.lines().empty());
}

TEST(PrefsDurabilityTest, KillDuringCommitsLeavesOneWholeCommit) {
    // The child commits round after round, each writing three keys that agree;
    // killed at some moment, possibly mid-commit, the file must hold one whole
    // round and still open cleanly.
    for (useconds_t delay = 0; delay <= 6000; delay += 750) {
        SCOPED_TRACE("killed " + std::to_string(delay) + "us after the first commit");
        TempDir dir;
        std::string file = dir.file();
        ASSERT_TRUE(killChildWhenReady(
            [&](int ready) {
                auto prefs = Prefs::open(file);
                for (int32_t round = 1;; ++round) {
                    prefs->setInt("a", round);
                    prefs->setString("b", std::to_string(round));
                    prefs->setInt("padding." + std::to_string(round % 50), round);
                    prefs->setInt("c", round);
                    if (!prefs->commit()) _exit(4);
                    if (round == 1) signalReady(ready);
                }
            },
            delay));
        LogCapture log;
        auto prefs = Prefs::open(file);
        int32_t round = prefs->getInt("a");
        EXPECT_GE(round, 1);
        EXPECT_EQ(prefs->getString("b"), std::to_string(round));
        EXPECT_EQ(prefs->getInt("c"), round);
        EXPECT_TRUE(log.lines().empty());
        EXPECT_TRUE(filesWith(dir.path(), ".corrupt-").empty());
    }
}

// A commit lives in the write-ahead log until a checkpoint, which a killed
// game never runs: the next start, and a tool reading the store meanwhile,
// must take the log with the file.
TEST(PrefsDurabilityTest, ACommitOnlyInTheLogIsReadBackWholeAfterAKill) {
    TempDir dir;
    std::string file = dir.file();
    const std::string last(300, 'n');
    ASSERT_TRUE(killChildWhenReady([&](int ready) {
        auto prefs = Prefs::open(file);
        for (int32_t round = 1; round <= 3; ++round) {
            prefs->setInt("round", round);
            prefs->setString("board", round == 3 ? last : std::string(300, 'o'));
            if (!prefs->commit()) _exit(4);
        }
        signalReady(ready);
        for (;;) pause();
    }));
    ASSERT_TRUE(fs::exists(file + "-wal"));
    ASSERT_EQ(readBytes(file).find(last), std::string::npos) << "the last commit is only in the log";
    const std::string storeBytes = readBytes(file), logBytes = readBytes(file + "-wal");
    const auto filesBefore = filesWith(dir.path(), Prefs::FileName);

    LogCapture log;
    auto snap = Prefs::readFile(file);
    ASSERT_EQ(snap.status, engine::PrefsSnapshot::Status::Ok) << snap.error;
    ASSERT_EQ(snap.entries.size(), 2u);
    EXPECT_EQ(std::get<std::string>(snap.entries[0].value), last);
    EXPECT_EQ(std::get<int32_t>(snap.entries[1].value), 3);
    EXPECT_EQ(readBytes(file), storeBytes);
    EXPECT_EQ(readBytes(file + "-wal"), logBytes);
    EXPECT_EQ(filesWith(dir.path(), Prefs::FileName), filesBefore);

    auto prefs = Prefs::open(file);
    EXPECT_EQ(prefs->getInt("round"), 3);
    EXPECT_EQ(prefs->getString("board"), last);
    EXPECT_TRUE(log.lines().empty());
}

#endif // TWINPATH_HAS_FORK

// A store holding enough to span several pages of the database file.
std::string validStoreBytes(const TempDir& dir) {
    std::string file = dir.file("source.sqlite3");
    {
        auto prefs = Prefs::open(file);
        for (int i = 0; i < 200; ++i) prefs->setString("key." + std::to_string(i), std::string(100, 'v'));
        EXPECT_TRUE(prefs->commit());
    }
    std::string bytes = readBytes(file);
    fs::remove(file);
    return bytes;
}

struct CorruptCase {
    const char* name;
    std::function<std::string(const TempDir&)> bytes;
    // Companion files left next to it. Only for files that are plainly not a
    // database: next to one that looks like a database, SQLite itself deals
    // with a journal before anything is judged.
    std::vector<std::string> companions;
};

TEST(PrefsTest, UnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
    const CorruptCase cases[] = {
        {"text", [](const TempDir&) { return std::string("these are not the bytes of a database\n"); },
         {"-journal", "-wal", "-shm"}},
        {"damaged pages",
         [](const TempDir& dir) {
             std::string b = validStoreBytes(dir);
             EXPECT_GT(b.size(), 3 * 4096u);
             for (size_t i = 4096; i < 3 * 4096 && i < b.size(); ++i) b[i] = '\xab';
             return b;
         },
         {}},
        {"prefs table of another shape",
         [](const TempDir& dir) {
             // Renames the value column in the stored schema text.
             std::string b = validStoreBytes(dir);
             size_t at = b.find("NOT NULL, value)");
             EXPECT_NE(at, std::string::npos);
             if (at != std::string::npos) b.replace(at, 16, "NOT NULL, worth)");
             return b;
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string bad = c.bytes(dir);
        writeBytes(dir.file(), bad);
        for (auto& companion : c.companions) writeBytes(dir.file() + companion, "bytes of " + companion);

        LogCapture log;
        auto prefs = Prefs::open(dir.file());
        EXPECT_TRUE(prefs->entries().empty());
        EXPECT_TRUE(prefs->isWritable());

        auto moved = filesWith(dir.path(), ".corrupt-");
        ASSERT_EQ(moved.size(), 1 + c.companions.size());
        std::string name = moved[0].string(), suffix = name.substr(name.find(".corrupt-"));
        std::string movedFile = dir.file() + suffix;
        EXPECT_EQ(readBytes(movedFile), bad);
        for (auto& companion : c.companions) {
            EXPECT_EQ(readBytes(dir.file() + companion + suffix), "bytes of " + companion);
            // The fresh store may have a log of its own, never the old one.
            if (fs::exists(dir.file() + companion)) {
                EXPECT_NE(readBytes(dir.file() + companion), "bytes of " + companion);
            }
        }
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.count(movedFile), 1);

        // The fresh store works and keeps what it is given.
        prefs->setInt("fresh", 1);
        ASSERT_TRUE(prefs->commit());
        prefs.reset();
        EXPECT_EQ(Prefs::open(dir.file())->getInt("fresh"), 1);
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

TEST(PrefsTest, MovingAsideNeverOverwritesAnEarlierCopy) {
    TempDir dir;
    LogCapture log;
    writeBytes(dir.file(), "first bad file");
    Prefs::open(dir.file());
    writeBytes(dir.file(), "second bad file");
    Prefs::open(dir.file());

    auto moved = filesWith(dir.path(), ".corrupt-");
    ASSERT_EQ(moved.size(), 2u);
    std::vector<std::string> contents{readBytes(moved[0]), readBytes(moved[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first bad file", "second bad file"}));
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST(PrefsTest, UnusableLocationWorksInMemoryOnly) {
    TempDir dir;
    writeBytes(dir.file("not-a-dir"), "x");
    std::string file = (dir.path() / "not-a-dir" / Prefs::FileName).string();

    LogCapture log;
    auto prefs = Prefs::open(file);
    ASSERT_NE(prefs, nullptr);
    EXPECT_FALSE(prefs->isWritable());
    EXPECT_EQ(log.count(file), 1);
    prefs->setString("name", "kept in memory");
    EXPECT_EQ(prefs->getString("name"), "kept in memory");
    log.clear();
    EXPECT_FALSE(prefs->commit());
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(prefs->getString("name"), "kept in memory");
    EXPECT_EQ(readBytes(dir.file("not-a-dir")), "x");
}

TEST(PrefsTest, InMemoryStoreCommits) {
    auto prefs = Prefs::openInMemory();
    prefs->setInt("a", 1);
    prefs->deleteAll();
    prefs->setFloat("b", 2.5f);
    EXPECT_TRUE(prefs->commit());
    EXPECT_FALSE(prefs->hasPendingChanges());
    EXPECT_FALSE(prefs->hasKey("a"));
    EXPECT_EQ(prefs->getFloat("b"), 2.5f);
}

TEST(PrefsTest, ReadFileChangesNothingOnDisk) {
    TempDir dir;
    LogCapture log;

    auto missing = Prefs::readFile(dir.file());
    EXPECT_EQ(missing.status, engine::PrefsSnapshot::Status::Missing);
    EXPECT_FALSE(fs::exists(dir.file()));

    writeBytes(dir.file(), "not a database");
    auto bad = Prefs::readFile(dir.file());
    EXPECT_EQ(bad.status, engine::PrefsSnapshot::Status::Corrupt);
    EXPECT_EQ(readBytes(dir.file()), "not a database");
    EXPECT_TRUE(filesWith(dir.path(), ".corrupt-").empty());
    fs::remove(dir.file());

    {
        auto prefs = Prefs::open(dir.file());
        prefs->setString("b", "two");
        prefs->setInt("a", 1);
        ASSERT_TRUE(prefs->commit());
    }
    auto good = Prefs::readFile(dir.file());
    ASSERT_EQ(good.status, engine::PrefsSnapshot::Status::Ok);
    ASSERT_EQ(good.entries.size(), 2u);
    EXPECT_EQ(good.entries[0].key, "a");
    EXPECT_EQ(std::get<int32_t>(good.entries[0].value), 1);
    EXPECT_EQ(std::get<std::string>(good.entries[1].value), "two");
    EXPECT_TRUE(log.lines().empty());
}


// The values of a game in progress, and of the new game that replaces it.
struct GameValues {
    int32_t level, score;
    std::string board;
};

void writeGame(Prefs& prefs, const GameValues& g) {
    prefs.setInt("current_level", g.level);
    prefs.setInt("current_score", g.score);
    prefs.setString("map_data", g.board);
}

// A file cut short keeps its first bytes but reads zeros at the end of its
// last page, where SQLite keeps a page's oldest cells. Whether such a store is
// still used or moved aside, what the next start reads is what was written last.
TEST(PrefsTest, AStoreCutShortNeverServesAnOlderValueAfterTheNextWrite) {
    const GameValues level7{7, 4200, "{\"current_level\":7,\"map_data\":{" + std::string(600, '1') + "}}"};
    const GameValues fresh{1, 0, "{\"current_level\":1,\"map_data\":{" + std::string(600, '2') + "}}"};
    for (uintmax_t cut = 1; cut <= 18; ++cut) {
        SCOPED_TRACE("cut by " + std::to_string(cut) + " bytes");
        TempDir dir;
        LogCapture log;  // a cut store may be moved aside, which is logged
        {
            auto prefs = Prefs::open(dir.file());
            prefs->setInt("sound", 1);
            writeGame(*prefs, level7);
            ASSERT_TRUE(prefs->commit());
        }
        fs::resize_file(dir.file(), fs::file_size(dir.file()) - cut);
        {
            auto prefs = Prefs::open(dir.file());
            writeGame(*prefs, fresh);
            ASSERT_TRUE(prefs->commit());
        }
        auto prefs = Prefs::open(dir.file());
        EXPECT_EQ(prefs->getInt("current_level"), fresh.level);
        EXPECT_EQ(prefs->getInt("current_score"), fresh.score);
        EXPECT_EQ(prefs->getString("map_data"), fresh.board);
    }
}

// Stores written before the key became the table's own key kept it in a
// separate index beside rows numbered in the order they were written. A cut
// that damaged that index let the next write of a key add a second row.
TEST(PrefsTest, AStoreInTheOldLayoutMovesToTheNewOneKeepingEachKeysNewestRow) {
    struct OldLayoutCase {
        const char* name;
        bool damagedIndex;  // cut short, then one key written again as the old game did
        int32_t level;      // what the next start must read
    };
    const OldLayoutCase cases[] = {
        {"as the old game left it", false, 7},
        {"with a second row for a key whose index entry was lost", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            RawStore old(dir.file());
            old.exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value);"
                     "INSERT INTO prefs VALUES ('current_level', 7), ('current_score', 4200), ('volume', 0.5),"
                     " ('name', 'Ann');");
        }
        if (c.damagedIndex) {
            // The index is the file's last page and its oldest entry is the first key's.
            fs::resize_file(dir.file(), fs::file_size(dir.file()) - 4);
            RawStore old(dir.file());
            old.exec("INSERT OR REPLACE INTO prefs (key, value) VALUES ('current_level', 1)");
            ASSERT_EQ(old.text("SELECT count(*) FROM prefs NOT INDEXED WHERE key = 'current_level'"), "2");
        }
        const std::string before = readBytes(dir.file());

        LogCapture log;
        auto snap = Prefs::readFile(dir.file());
        ASSERT_EQ(snap.status, engine::PrefsSnapshot::Status::Ok) << snap.error;
        ASSERT_EQ(snap.entries.size(), 4u);
        EXPECT_EQ(snap.entries[0].key, "current_level");
        EXPECT_EQ(std::get<int32_t>(snap.entries[0].value), c.level);
        EXPECT_EQ(readBytes(dir.file()), before) << "reading changes nothing";

        auto prefs = Prefs::open(dir.file());
        EXPECT_TRUE(prefs->isWritable());
        EXPECT_EQ(prefs->getInt("current_level"), c.level);
        EXPECT_EQ(prefs->getInt("current_score"), 4200);
        EXPECT_EQ(prefs->getFloat("volume"), 0.5f);
        EXPECT_EQ(prefs->getString("name"), "Ann");
        EXPECT_EQ(prefs->entries().size(), 4u);
        EXPECT_TRUE(log.lines().empty());
        EXPECT_TRUE(filesWith(dir.path(), ".corrupt-").empty());
        prefs->setInt("current_level", 9);
        ASSERT_TRUE(prefs->commit());
        prefs.reset();

        RawStore migrated(dir.file());
        EXPECT_EQ(migrated.text("PRAGMA integrity_check"), "ok");
        EXPECT_EQ(migrated.text("SELECT count(*) FROM prefs"), "4");
        EXPECT_EQ(migrated.text("SELECT value FROM prefs WHERE key = 'current_level'"), "9");
        EXPECT_EQ(migrated.text("SELECT rowid FROM prefs"), "error: no such column: rowid")
            << "the key is the table's own key";
    }
}

// Another program holding the store's write lock keeps the move from being
// written at the start (after waiting for the lock a while); the store is used
// as it is and the first commit that gets through moves it.
TEST(PrefsTest, AnOldLayoutStoreThatCannotBeWrittenAtOnceMovesAtTheFirstCommit) {
    TempDir dir;
    RawStore other(dir.file());
    other.exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value);"
               "INSERT INTO prefs VALUES ('current_level', 7), ('sound', 1);"
               "BEGIN IMMEDIATE;");
    LogCapture log;
    auto prefs = Prefs::open(dir.file());
    EXPECT_EQ(prefs->getInt("current_level"), 7);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_NE(other.text("SELECT rowid FROM prefs"), "error: no such column: rowid") << "not moved yet";
    other.exec("COMMIT");

    prefs->setInt("current_level", 8);
    ASSERT_TRUE(prefs->commit());
    EXPECT_EQ(other.text("SELECT rowid FROM prefs"), "error: no such column: rowid");
    EXPECT_EQ(other.text("SELECT value FROM prefs WHERE key = 'current_level'"), "8");
    EXPECT_EQ(other.text("SELECT value FROM prefs WHERE key = 'sound'"), "1");
    EXPECT_EQ(other.text("PRAGMA integrity_check"), "ok");
    EXPECT_TRUE(log.lines().empty());
}

// Another program holding the store's write lock costs a commit no more than
// a frame's worth of waiting; what it could not write goes with the next
// commit that gets the lock.
TEST(PrefsTest, ACommitThatCannotHaveTheWriteLockReturnsWithinAFrameAndTheNextOneWritesIt) {
    TempDir dir;
    auto prefs = Prefs::open(dir.file());
    prefs->setInt("level_lock", 4);
    ASSERT_TRUE(prefs->commit());

    auto other = std::make_unique<RawStore>(dir.file());
    other->exec("BEGIN IMMEDIATE");
    LogCapture log;
    prefs->setInt("level_lock", 5);
    auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(prefs->commit());
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
    EXPECT_LT(waited.count(), 500) << "a commit waited " << waited.count() << " ms for the lock";
    EXPECT_TRUE(prefs->hasPendingChanges());
    EXPECT_EQ(prefs->getInt("level_lock"), 5);
    EXPECT_EQ(other->text("SELECT value FROM prefs WHERE key = 'level_lock'"), "4");
    ASSERT_EQ(log.lines().size(), 1u) << "the busy commit is said once";

    other->exec("ROLLBACK");
    other.reset();
    prefs->setString("best", "3 stars");
    EXPECT_TRUE(prefs->commit());
    EXPECT_FALSE(prefs->hasPendingChanges());
    prefs.reset();
    auto reread = Prefs::open(dir.file());
    EXPECT_EQ(reread->getInt("level_lock"), 5);
    EXPECT_EQ(reread->getString("best"), "3 stars");
}

TEST(PrefsTest, AnEmptyFileIsAnEmptyStoreWithoutAWord) {
    TempDir dir;
    writeBytes(dir.file(), "");
    LogCapture log;
    auto snap = Prefs::readFile(dir.file());
    EXPECT_EQ(snap.status, engine::PrefsSnapshot::Status::Ok) << snap.error;
    EXPECT_TRUE(snap.entries.empty());
    EXPECT_EQ(fs::file_size(dir.file()), 0u);

    auto prefs = Prefs::open(dir.file());
    EXPECT_TRUE(prefs->isWritable());
    EXPECT_TRUE(prefs->entries().empty());
    prefs->setInt("sound", 0);
    ASSERT_TRUE(prefs->commit());
    prefs.reset();
    EXPECT_EQ(Prefs::open(dir.file())->getInt("sound", 1), 0);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(filesWith(dir.path(), ".corrupt-").empty());
}

#ifndef _WIN32
// SQLite refuses to write a store whose file is no longer at its path, and
// writes it again once it is back: a failure that comes and goes on demand.
TEST(PrefsTest, FailingCommitsLogTheFirstFailureAndTheRecoveryOnce) {
    TempDir dir;
    const std::string away = dir.file("away");
    auto prefs = Prefs::open(dir.file());
    prefs->setInt("level", 1);
    ASSERT_TRUE(prefs->commit());

    LogCapture log;
    for (int episode = 1; episode <= 2; ++episode) {
        SCOPED_TRACE("failure " + std::to_string(episode));
        fs::rename(dir.file(), away);
        for (int32_t i = 0; i < 20; ++i) {
            prefs->setInt("level", 100 * episode + i);
            EXPECT_FALSE(prefs->commit());
        }
        ASSERT_EQ(log.lines().size(), 2u * episode - 1);
        EXPECT_NE(log.lines().back().find(dir.file()), std::string::npos) << log.lines().back();
        EXPECT_TRUE(prefs->hasPendingChanges());
        EXPECT_EQ(prefs->getInt("level"), 100 * episode + 19);

        fs::rename(away, dir.file());
        prefs->setString("name", "episode " + std::to_string(episode));
        EXPECT_TRUE(prefs->commit());
        ASSERT_EQ(log.lines().size(), 2u * episode);
        EXPECT_NE(log.lines().back().find(dir.file()), std::string::npos) << log.lines().back();
        prefs->setInt("after", episode);
        EXPECT_TRUE(prefs->commit());
        EXPECT_EQ(log.lines().size(), 2u * episode);

        auto reread = Prefs::open(dir.file());
        EXPECT_EQ(reread->getInt("level"), 100 * episode + 19);
        EXPECT_EQ(reread->getString("name"), "episode " + std::to_string(episode));
    }

    // A store that works in memory only never recovers: it says so once.
    writeBytes(dir.file("not-a-dir"), "x");
    auto memoryOnly = Prefs::open((dir.path() / "not-a-dir" / Prefs::FileName).string());
    log.clear();
    for (int32_t i = 0; i < 20; ++i) {
        memoryOnly->setInt("level", i);
        EXPECT_FALSE(memoryOnly->commit());
    }
    EXPECT_EQ(log.lines().size(), 1u);
}
#endif

} // namespace
