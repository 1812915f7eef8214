// The store on a troubled disk: what a commit that cannot be written tells,
// what it keeps, and what it writes once the disk works again.
#include "engine/prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "engine/log.h"
#include "support/faulty_vfs.h"
#include "support/raw_store.h"

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#define TWINPATH_HAS_FORK 1
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::Prefs;
using testing_support::FaultyVfs;

namespace {

class Folder {
public:
    Folder() {
        std::random_device rd;
        _path = fs::temp_directory_path() / ("twinpath-faults-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(_path);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    const fs::path& path() const { return _path; }
    std::string store() const { return (_path / Prefs::FileName).string(); }

private:
    fs::path _path;
};

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A returning player's progress, committed to the store at path.
void savedProgress(const std::string& path) {
    auto prefs = Prefs::open(path);
    prefs->setInt("level_lock", 7);
    prefs->setString("map_data", "{\"level\":6}");
    ASSERT_TRUE(prefs->commit());
}

// A disk that refuses writes and then takes them again: the commits in
// between fail and say why, keep every change visible, and the first one
// with room writes them all, and the reason goes.
struct FaultCase {
    const char* name;
    bool FaultyVfs::*fault;
    const char* words;
};

class PrefsFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(PrefsFaultTest, CommitsFailWithTheReasonAndTheFirstOneThatCanWritesEverything) {
    Folder dir;
    savedProgress(dir.store());
    FaultyVfs vfs;
    vfs.only = dir.path().string();
    vfs.*GetParam().fault = true;
    LogCapture log;
    auto prefs = Prefs::open(dir.store());
    EXPECT_EQ(prefs->getInt("level_lock"), 7);
    for (int32_t i = 1; i <= 5; ++i) {
        prefs->setInt("current_score", 10 * i);
        EXPECT_FALSE(prefs->commit());
        EXPECT_EQ(prefs->saveProblem(), GetParam().words);
    }
    EXPECT_EQ(prefs->getInt("current_score"), 50);
    EXPECT_EQ(log.count(dir.store()), 1) << "one line for the failures";

    vfs.*GetParam().fault = false;
    prefs->setInt("level_lock", 8);
    EXPECT_TRUE(prefs->commit());
    EXPECT_EQ(prefs->saveProblem(), "");
    prefs.reset();

    auto reread = Prefs::open(dir.store());
    EXPECT_EQ(reread->getInt("current_score"), 50);
    EXPECT_EQ(reread->getInt("level_lock"), 8);
    EXPECT_EQ(reread->getString("map_data"), "{\"level\":6}");
}

INSTANTIATE_TEST_SUITE_P(Disks, PrefsFaultTest,
                         ::testing::Values(FaultCase{"FullDisk", &FaultyVfs::fullDisk, "the disk is full"},
                                           FaultCase{"ReadOnlyFile", &FaultyVfs::readOnly, "its file is read-only"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that could be opened only for reading says so at once, before any commit.
TEST(PrefsFaults, AStoreOpenedForReadingOnlySaysSoAtTheStart) {
    Folder dir;
    savedProgress(dir.store());
    FaultyVfs vfs;
    vfs.only = dir.path().string();
    vfs.readOnly = true;
    auto prefs = Prefs::open(dir.store());
    EXPECT_EQ(prefs->getInt("level_lock"), 7);
    EXPECT_EQ(prefs->saveProblem(), "its file is read-only");
}

#ifdef TWINPATH_HAS_FORK
// The real thing: a process whose files may not grow (as on a full disk)
// fails its commits with the reason, and commits everything once they may.
TEST(PrefsFaults, AFileSizeLimitFailsCommitsUntilItIsLifted) {
    Folder dir;
    savedProgress(dir.store());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        auto prefs = Prefs::open(dir.store());
        rlimit lim{};
        getrlimit(RLIMIT_FSIZE, &lim);
        rlimit none = lim;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
        int failed = 0;
        for (int32_t i = 1; i <= 3; ++i) {
            prefs->setInt("current_score", i);
            failed += !prefs->commit() && prefs->saveProblem() == "the disk is full";
        }
        setrlimit(RLIMIT_FSIZE, &lim);
        prefs->setInt("level_lock", 9);
        bool recovered = prefs->commit() && prefs->saveProblem().empty();
        prefs.reset();
        _exit(failed == 3 && recovered ? 0 : 10 + failed);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 + the commits refused with the reason";
    auto reread = Prefs::open(dir.store());
    EXPECT_EQ(reread->getInt("current_score"), 3);
    EXPECT_EQ(reread->getInt("level_lock"), 9);
}
#endif

// Where the log's index cannot be kept in shared memory (it cannot be
// mapped, or a folder stands where its file would be made), a store with
// progress is still read whole (not taken for a fresh start), and it saves;
// so does a new one.
TEST(PrefsFaults, WithoutSharedMemoryTheStoreIsReadAndSaves) {
    for (bool mapping : {true, false}) {
        for (bool existing : {true, false}) {
            SCOPED_TRACE(std::string(mapping ? "no mapping" : "a folder in place of the index") + ", " +
                         (existing ? "a store with progress" : "a new store"));
            Folder dir;
            if (existing) savedProgress(dir.store());
            if (!mapping) fs::create_directory(dir.store() + "-shm");
            {
                FaultyVfs vfs;
                vfs.noSharedMemory = mapping;
                LogCapture log;
                auto prefs = Prefs::open(dir.store());
                EXPECT_EQ(prefs->getInt("level_lock", 2), existing ? 7 : 2);
                EXPECT_EQ(prefs->saveProblem(), "");
                for (int32_t i = 1; i <= 3; ++i) {
                    prefs->setInt("current_score", i);
                    EXPECT_TRUE(prefs->commit());
                }
                EXPECT_EQ(log.count("no shared memory"), 1) << "said once";
            }
            fs::remove(dir.store() + "-shm");
            auto reread = Prefs::open(dir.store());
            EXPECT_EQ(reread->getInt("current_score"), 3);
            EXPECT_EQ(reread->getInt("level_lock", 2), existing ? 7 : 2);
        }
    }
}

// A store that could not be opened at the start tries its file again at
// every commit: a file that is not there yet (the folder came back) takes
// everything this run holds; a file that holds progress this run never read
// is never written over.
TEST(PrefsFaults, AStoreThatCouldNotOpenTakesItsFileOnlyWhenItHoldsNothing) {
    for (bool progressThere : {false, true}) {
        SCOPED_TRACE(progressThere ? "a file with progress" : "no file yet");
        Folder dir;
        if (progressThere) savedProgress(dir.store());
        const std::string before = bytesOf(dir.store());
        FaultyVfs vfs;
        vfs.refuseOpen = true;
        LogCapture log;
        auto prefs = Prefs::open(dir.store());
        EXPECT_NE(prefs->saveProblem(), "");
        prefs->setInt("level_lock", 2);  // a default, as a new run writes it
        prefs->setInt("current_score", 40);
        EXPECT_FALSE(prefs->commit());

        vfs.refuseOpen = false;
        prefs->setInt("current_score", 50);
        EXPECT_EQ(prefs->commit(), !progressThere);
        EXPECT_EQ(prefs->saveProblem().empty(), !progressThere);
        prefs->setInt("current_score", 60);
        EXPECT_EQ(prefs->commit(), !progressThere);
        prefs.reset();

        if (progressThere) {
            EXPECT_EQ(bytesOf(dir.store()), before);
            EXPECT_EQ(log.count("holds progress this run could not read"), 1);
        } else {
            auto reread = Prefs::open(dir.store());
            EXPECT_EQ(reread->getInt("current_score"), 60);
            EXPECT_EQ(reread->getInt("level_lock"), 2);
        }
    }
}

#ifndef _WIN32
// A link in place of the store or one of its companions is never written
// through: the store works in memory with the reason, the link's target and
// its folder stay as they were, and once the link is gone commits save.
TEST(PrefsFaults, ALinkInPlaceOfAnyOfItsFilesIsRefused) {
    for (const char* companion : {"", "-wal", "-shm", "-journal"}) {
        // A store file taken from under a running store is refused as moved
        // (see FailingCommitsLogTheFirstFailureAndTheRecoveryOnce).
        for (bool atStart : {true, false}) {
            if (!atStart && !*companion) continue;
            SCOPED_TRACE(std::string("link at \"") + Prefs::FileName + companion + "\", " +
                         (atStart ? "before the start" : "put there while running"));
            Folder dir, elsewhere;
            const fs::path target = elsewhere.path() / "target";
            { std::ofstream(target) << ""; } // an empty file: SQLite would make a store of it
            const std::string link = dir.store() + companion;
            std::unique_ptr<Prefs> prefs;
            if (!atStart) {
                prefs = Prefs::open(dir.store());
                prefs->setInt("level_lock", 3);
                ASSERT_TRUE(prefs->commit());
                ASSERT_TRUE(prefs->checkpoint());
                fs::remove(link);
            }
            fs::create_symlink(target, link);
            LogCapture log;
            if (atStart) prefs = Prefs::open(dir.store());
            prefs->setInt("current_score", 30);
            EXPECT_FALSE(prefs->commit());
            prefs->setInt("current_score", 40);
            EXPECT_FALSE(prefs->commit());
            EXPECT_EQ(prefs->saveProblem(), "a link is in place of its file");
            EXPECT_EQ(log.count(link + " is a link"), 1) << (log.lines().empty() ? "" : log.lines().front());
            EXPECT_EQ(bytesOf(target), "");
            EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.path()), fs::directory_iterator()), 1);

            fs::remove(link);
            EXPECT_TRUE(prefs->commit());
            EXPECT_EQ(prefs->saveProblem(), "");
            prefs.reset();
            EXPECT_EQ(Prefs::open(dir.store())->getInt("current_score"), 40);
        }
    }
}
#endif

// A data folder whose path is longer than SQLite takes: one line, and the
// store works in memory with the reason.
TEST(PrefsFaults, APathTooLongForSqliteIsOneLine) {
    Folder dir;
    fs::path deep = dir.path();
    while (deep.string().size() < 520) deep /= std::string(60, 'd');
    fs::create_directories(deep);
    const std::string file = (deep / Prefs::FileName).string();
    LogCapture log;
    auto prefs = Prefs::open(file);
    prefs->setInt("current_score", 10);
    EXPECT_FALSE(prefs->commit());
    EXPECT_FALSE(prefs->commit());
    EXPECT_EQ(prefs->getInt("current_score"), 10);
    EXPECT_EQ(prefs->saveProblem(), "the folder's path is too long");
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count("path is"), 1);
}

} // namespace
