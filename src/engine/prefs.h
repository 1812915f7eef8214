#pragma once
// The player's settings and progress: a small persistent key-value store kept
// in one SQLite file (Prefs::FileName in the data directory).
//
// The whole table is held in memory, so gets never touch the disk. Sets and
// deletes are visible at once and reach the file only at commit(), all in one
// transaction: whenever the program dies, the file holds exactly what the last
// successful commit left there. A commit is appended to the store's
// write-ahead log ("<file>-wal") and synced once; the log is moved into the
// file by checkpoint() at quiet moments and when the store is closed. Uncommitted changes
// are dropped on destruction.
#include <cstdint>
#include <map>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;

namespace engine {

// A stored value keeps its type: an int is never read back as a float.
using PrefValue = std::variant<int32_t, float, std::string>;

struct PrefEntry {
    std::string key;
    PrefValue value;
};

// What Prefs::readFile found.
struct PrefsSnapshot {
    enum class Status {
        Ok,         // entries holds the store
        Missing,    // no file there: an empty store
        Corrupt,    // not a readable store (Prefs::open would move it aside)
        Unreadable  // could not be read right now (permissions, locked, ...)
    };
    Status status = Status::Missing;
    std::vector<PrefEntry> entries;  // in key order
    std::string error;               // why, for Corrupt and Unreadable
};

class Prefs {
public:
    static constexpr const char* FileName = "prefs.sqlite3";

    // Opens the store at filePath, creating the file and its table if absent.
    // Never null. A file that is not a readable store is renamed to
    // "<file>.corrupt-<UTC time>" (with its -wal/-shm/-journal files) and the
    // store starts empty in a fresh file; that is logged once. An empty file is
    // an empty store. A table in the layout of older stores is moved to the
    // current one in place, in one transaction, each key keeping its newest
    // value. When no file can be used at all (e.g. the directory is missing or
    // read-only, its path is longer than SQLite takes, a link is in its place)
    // the store works in memory only: everything but commit() behaves,
    // commit() fails and tries the file again. Where the write-ahead log's
    // index cannot be kept in shared memory, the store is held by this
    // program alone, which keeps the index in its own memory (logged once).
    static std::unique_ptr<Prefs> open(const std::string& filePath);
    // A store that lives in memory; commits succeed and go nowhere.
    static std::unique_ptr<Prefs> openInMemory();
    // A store that should be at filePath but cannot be there yet (its folder
    // could not be made, say): it works in memory, problem is its
    // saveProblem(), and its commits fail without a word (the caller told
    // why) until one finds the file usable.
    static std::unique_ptr<Prefs> unavailable(const std::string& filePath, const std::string& problem);
    // The words saveProblem() gives for a system error met while making a
    // place for the store at filePath (its folder, say).
    static std::string problemFor(int sysErrno, const std::string& filePath);

    // Told after every commit that reached the file (fault-injection tests use it).
    std::function<void()> afterCommit;

    // Reads a store file for tools as the game would read it, without changing
    // the player's files: a private copy is read (a journal left by a commit
    // that never finished is rolled back there; commits still in the store's
    // write-ahead log are read with it). Never creates a file beside the
    // store, never moves one aside, never logs.
    static PrefsSnapshot readFile(const std::string& filePath);

    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    bool hasKey(const std::string& key) const;
    // The value under key, or def when the key is absent or holds another type.
    int32_t getInt(const std::string& key, int32_t def = 0) const;
    float getFloat(const std::string& key, float def = 0.f) const;
    std::string getString(const std::string& key, const std::string& def = "") const;
    // The string under key, read in place: null when the key is absent or
    // holds another type. Good until the store next changes.
    const std::string* findString(const std::string& key) const;

    // Sets replace whatever was under key, whatever its type. Setting the
    // value a key already holds (of the same type; a float to the same bits)
    // leaves nothing for the next commit to write.
    void setInt(const std::string& key, int32_t value);
    // NaN cannot be stored: it is refused (logged) and the key keeps its value.
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);
    void deleteKey(const std::string& key);
    void deleteAll();

    // Writes every change since the last commit in one durable transaction.
    // False when that failed; the changes then stay pending and visible, and
    // the next commit tries again. The first failure is logged, and so is the
    // first commit that gets through after failures. A store whose file could
    // not be opened, or only for reading, tries to open it again first.
    //
    // Links are not followed: a link in place of the file or one of its
    // companions ("-wal", "-shm", "-journal") is refused when the store opens
    // and at every commit, as a file that cannot be used. The names are looked
    // at just before SQLite opens them; a link to the store's folder is followed.
    bool commit();
    // Why commits cannot reach the file now, in a few plain words for the
    // player ("the disk is full"): set when the file cannot be used at the
    // start or a commit fails, empty again once a commit gets through.
    const std::string& saveProblem() const { return _problem; }
    bool hasPendingChanges() const { return _clearAll || !_pending.empty(); }
    // Moves what the commits appended to the write-ahead log into the store
    // file, so that commits stay one sync each and the log stays short. For
    // quiet moments (a scene load, focus loss); committed data is durable
    // without it. False when the store has no file or the checkpoint failed;
    // a store without a log has nothing to move.
    bool checkpoint();

    // Every key with its value, in key order.
    std::vector<PrefEntry> entries() const;

    // The file behind the store; empty for openInMemory().
    const std::string& filePath() const { return _filePath; }
    // False when commits cannot succeed: the file could not be used (the store
    // works in memory only) or may only be read.
    bool isWritable() const;

private:
    explicit Prefs(std::string filePath) : _filePath(std::move(filePath)) {}
    void set(const std::string& key, PrefValue value);
    bool writePending();
    bool syncFirstCommit();
    void reopen();

    std::string _filePath;
    sqlite3* _db = nullptr;
    // Looked up by the board and the ads every few frames: hashed, so that
    // the keys of every level played do not make each lookup longer.
    std::unordered_map<std::string, PrefValue> _values;
    // The keys changed since the last commit: true to write the key's value
    // (read from _values at commit), false to delete the key.
    std::map<std::string, bool> _pending;
    bool _clearAll = false;  // deleteAll() since the last commit
    bool _oldLayout = false;  // the file's table still awaits its move to the current layout
    bool _freshLog = false;  // a new store whose first commit is still to come (see syncFirstCommit)
    bool _commitFailing = false;  // the last commit failed (and that was logged)
    std::string _problem;         // see saveProblem()
    bool _fileRead = false;       // _values started from the file's contents (or the file started empty)
    bool _otherProgressSaid = false;  // reopen() found progress it never read, and said so
};

} // namespace engine
