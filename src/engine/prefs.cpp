#include "engine/prefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "engine/catalogue.h"
#include "engine/log.h"

#ifdef _WIN32
#include <io.h>
#define access _access
#define W_OK 2
#else
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr const char* Tag = "Prefs";

// The value column has no declared type, so SQLite keeps each value as it was
// bound: INTEGER for ints, REAL for floats, TEXT for strings. The key is the
// table's own key (no rowid): there is no separate index that damage could
// make disagree with the rows, so a key can never have two rows.
constexpr const char* CreateTableSql = "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

// How long opening or reading a store waits for a lock another connection holds.
constexpr int BusyTimeoutMs = 2000;
// How long a commit waits for one: a frame's worth. A commit that cannot have
// the lock by then fails, and its changes wait for the next commit.
constexpr int CommitBusyTimeoutMs = 15;

// A prepared statement, finalized when it goes out of scope. SQL text is
// always a constant here; outside data only ever goes in through bind calls.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { _rc = sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool prepared() const { return _rc == SQLITE_OK && _stmt != nullptr; }
    int prepareCode() const { return _rc; }
    sqlite3_stmt* get() const { return _stmt; }

    int step() { return sqlite3_step(_stmt); }
    // Runs to the end, ignoring any rows; SQLITE_DONE on success.
    int run() {
        if (!prepared()) return _rc == SQLITE_OK ? SQLITE_MISUSE : _rc;
        int rc;
        while ((rc = step()) == SQLITE_ROW) {}
        return rc;
    }
    void reset() {
        sqlite3_reset(_stmt);
        sqlite3_clear_bindings(_stmt);
    }

    // The text is read in place, not copied: it must outlive the next reset().
    bool bindText(int index, const std::string& s) {
        return sqlite3_bind_text(_stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_STATIC) == SQLITE_OK;
    }
    bool bindValue(int index, const PrefValue& v) {
        if (auto i = std::get_if<int32_t>(&v)) return sqlite3_bind_int(_stmt, index, *i) == SQLITE_OK;
        if (auto f = std::get_if<float>(&v)) return sqlite3_bind_double(_stmt, index, *f) == SQLITE_OK;
        return bindText(index, std::get<std::string>(v));
    }
    std::string columnText(int index) const {
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, index));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(_stmt, index))) : std::string();
    }

private:
    sqlite3_stmt* _stmt = nullptr;
    int _rc;
};

int runSql(sqlite3* db, const char* sql) {
    Statement s(db, sql);
    return s.run();
}

bool sameName(const std::string& a, const char* b) { return sqlite3_stricmp(a.c_str(), b) == 0; }

// The first column of a pragma's first row; empty when there is none.
std::string pragmaText(sqlite3* db, const char* sql) {
    Statement s(db, sql);
    if (!s.prepared() || s.step() != SQLITE_ROW) return {};
    return s.columnText(0);
}

// Pages in the store file; -1 when that cannot be read.
int64_t pageCount(sqlite3* db) {
    Statement s(db, "PRAGMA page_count");
    if (!s.prepared() || s.step() != SQLITE_ROW) return -1;
    return sqlite3_column_int64(s.get(), 0);
}

enum class LoadStatus { Ok, NoTable, Corrupt, Failed };

struct LoadResult {
    LoadStatus status = LoadStatus::Ok;
    std::string error;
    // The table is in the layout stores had before the key was the table's own
    // key: rows numbered in the order they were written, the key in an index.
    bool oldLayout = false;
    // A new store whose log has never been written: its first commit is
    // made durable by Prefs::commitFirst, with fewer syncs.
    bool freshLog = false;
    // For a failure: SQLite's extended result code and the system's error
    // number behind it (0 when none is known).
    int code = 0;
    int sysErrno = 0;
    bool opened = true;  // false: SQLite could not even open the file
    bool sharedIndex = false;  // the log's shared index may only be read, the store itself written
};

LoadResult failure(sqlite3* db, int rc, const std::string& doing) {
    int primary = rc & 0xff;
    bool corrupt = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    LoadResult r{corrupt ? LoadStatus::Corrupt : LoadStatus::Failed, doing + ": " + why};
    r.code = db ? sqlite3_extended_errcode(db) : rc;
    r.sysErrno = db ? sqlite3_system_errno(db) : 0;
    return r;
}

LoadResult corrupt(std::string why) { return {LoadStatus::Corrupt, std::move(why)}; }

// Runs an integrity pragma; Corrupt unless SQLite finds nothing wrong.
LoadResult checkFile(sqlite3* db, const char* pragma) {
    Statement check(db, pragma);
    if (!check.prepared()) return failure(db, check.prepareCode(), "checking");
    int rc = check.step();
    if (rc != SQLITE_ROW) return failure(db, rc, "checking");
    std::string verdict = check.columnText(0);
    if (verdict == "ok") return {};
    for (char& ch : verdict)
        if (ch == '\n') ch = ' ';
    return corrupt("integrity check: " + verdict);
}

// Moves an old-layout table into the current layout, inside the caller's
// transaction. The old key index may have lost entries (a file cut short), and
// each write of such a key added a row; rows were numbered in the order they
// were written, so each key's highest-numbered row is its newest value. The
// rows are read without the index, which goes away with the old table, and the
// whole file is checked once the move is done.
LoadResult migrateLayout(sqlite3* db) {
    const std::string create = CreateTableSql;
    const std::string steps[] = {
        "CREATE TABLE prefs_current" + create.substr(create.find(" (")),
        "INSERT INTO prefs_current (key, value) SELECT key, value FROM prefs NOT INDEXED WHERE rowid IN "
        "(SELECT max(rowid) FROM prefs NOT INDEXED WHERE key IS NOT NULL GROUP BY key)",
        "DROP TABLE prefs",
        "ALTER TABLE prefs_current RENAME TO prefs",
    };
    for (const auto& sql : steps) {
        int rc = runSql(db, sql.c_str());
        if (rc != SQLITE_DONE) return failure(db, rc, "moving to the current layout");
    }
    return checkFile(db, "PRAGMA integrity_check");
}

// Runs the move to the current layout in a transaction of its own.
LoadResult migrateNow(sqlite3* db) {
    int rc = runSql(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_DONE) return failure(db, rc, "moving to the current layout");
    LoadResult r = migrateLayout(db);
    if (r.status == LoadStatus::Ok && (rc = runSql(db, "COMMIT")) != SQLITE_DONE)
        r = failure(db, rc, "moving to the current layout");
    if (!sqlite3_get_autocommit(db)) runSql(db, "ROLLBACK");
    return r;
}

// A stored value as the store's type; nullopt for a value no setter could
// have written (NULL, a blob, an integer beyond 32 bits, ...).
std::optional<PrefValue> readValue(const Statement& rows, int column) {
    sqlite3_stmt* s = rows.get();
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER: {
        sqlite3_int64 v = sqlite3_column_int64(s, column);
        if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
        return PrefValue(static_cast<int32_t>(v));
    }
    case SQLITE_FLOAT: {
        double v = sqlite3_column_double(s, column);
        if (std::isnan(v) || (std::isfinite(v) && std::fabs(v) > FLT_MAX)) return std::nullopt;
        return PrefValue(static_cast<float>(v));
    }
    case SQLITE_TEXT: return PrefValue(rows.columnText(column));
    default: return std::nullopt;
    }
}

// Checks the database and reads the prefs table into out. Corrupt means the
// file is not a store we can trust: not a database, damaged, or a prefs table
// of some other shape. Rows holding values of no store type are skipped.
LoadResult loadTable(sqlite3* db, const std::string& filePath, std::unordered_map<std::string, PrefValue>& out, bool logSkipped) {
    bool oldLayout = false;
    {
        Statement info(db, "PRAGMA table_info(prefs)");
        if (!info.prepared()) return failure(db, info.prepareCode(), "reading the table's shape");
        int columns = 0;
        bool keyOk = false, valueOk = false;
        int rc;
        while ((rc = info.step()) == SQLITE_ROW) {
            ++columns;
            std::string name = info.columnText(1), type = info.columnText(2);
            int pk = sqlite3_column_int(info.get(), 5);
            if (sameName(name, "key")) keyOk = sameName(type, "TEXT") && pk == 1;
            else if (sameName(name, "value")) valueOk = (type.empty() || sameName(type, "BLOB")) && pk == 0;
        }
        if (rc != SQLITE_DONE) return failure(db, rc, "reading the table's shape");
        if (columns == 0) {
            LoadResult r = checkFile(db, "PRAGMA integrity_check");
            return r.status == LoadStatus::Ok ? LoadResult{LoadStatus::NoTable, {}} : r;
        }
        if (columns != 2 || !keyOk || !valueOk) return corrupt("the prefs table has an unexpected shape");
        // Only a table with rowids can name them.
        Statement probe(db, "SELECT rowid FROM prefs");
        if (probe.prepared()) oldLayout = true;
        else if (probe.prepareCode() != SQLITE_ERROR) return failure(db, probe.prepareCode(), "reading the table's shape");
    }
    // The full check also compares every index with its table. The old
    // layout's key index is not trusted (see migrateLayout): only the
    // structure of the file is checked here, all of it once the table moved.
    LoadResult checked = checkFile(db, oldLayout ? "PRAGMA quick_check" : "PRAGMA integrity_check");
    if (checked.status != LoadStatus::Ok) return checked;
    std::unordered_map<std::string, PrefValue> values;
    // In row order, so that in the old layout a key's newest row wins.
    Statement rows(db, oldLayout ? "SELECT key, value FROM prefs NOT INDEXED ORDER BY rowid" : "SELECT key, value FROM prefs");
    if (!rows.prepared()) return failure(db, rows.prepareCode(), "reading");
    int rc;
    while ((rc = rows.step()) == SQLITE_ROW) {
        if (sqlite3_column_type(rows.get(), 0) == SQLITE_NULL) continue;
        std::string key = rows.columnText(0);
        auto value = readValue(rows, 1);
        if (value) {
            values.insert_or_assign(std::move(key), std::move(*value));
        } else {
            values.erase(key);
            if (logSkipped) Log::warn(Tag, filePath + ": skipped key \"" + key + "\", its value is of no store type");
        }
    }
    if (rc != SQLITE_DONE) return failure(db, rc, "reading");
    out = std::move(values);
    LoadResult r;
    r.oldLayout = oldLayout;
    return r;
}

// A file that does not even start like a database is judged before SQLite
// opens it, so nothing (such as a stray journal next to it) is touched first.
// Empty files are fine: SQLite makes them a database.
bool lacksDatabaseHeader(const std::string& filePath) {
    static const char Magic[] = "SQLite format 3";  // 16 bytes with its NUL
    std::ifstream in(filePath, std::ios::binary);
    if (!in) return false;  // missing or unreadable: for SQLite to report
    char head[sizeof Magic] = {};
    in.read(head, sizeof head);
    auto got = in.gcount();
    return got > 0 && (got < static_cast<std::streamsize>(sizeof head) || std::memcmp(head, Magic, sizeof head) != 0);
}

const char* const NoHeader = "not an SQLite database";

void sortByKey(std::vector<PrefEntry>& entries) {
    std::sort(entries.begin(), entries.end(), [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
}

// Syncs the store file (SQLITE_FCNTL_FILE_POINTER) or its log
// (SQLITE_FCNTL_JOURNAL_POINTER) as SQLite's own commit would.
bool syncFile(sqlite3* db, int which) {
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(db, "main", which, &f) != SQLITE_OK || !f || !f->pMethods) return false;
    return f->pMethods->xSync(f, SQLITE_SYNC_NORMAL) == SQLITE_OK;
}

void closeDb(sqlite3*& db) {
    sqlite3_close(db);
    db = nullptr;
}

// Opens filePath read-write (creating it), loads its table into out and makes
// the connection ready for commits, moving an old-layout table to the current
// layout. On success db is the open connection, and oldLayout tells that the
// move could not be written yet; otherwise db is closed, and out is untouched
// unless the load went through.
// alone: the store is held by this connection alone from its first read to
// its close (SQLite's exclusive locking), so that a write-ahead log keeps its
// index in the program's own memory rather than in shared memory beside the store.
LoadResult openAndLoad(const std::string& filePath, sqlite3*& db, std::unordered_map<std::string, PrefValue>& out,
                       bool logSkipped, bool alone) {
    if (lacksDatabaseHeader(filePath)) return corrupt(NoHeader);
    int rc = sqlite3_open_v2(filePath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        LoadResult r = failure(db, rc, "opening");
        r.status = LoadStatus::Failed;  // the file was never read: nothing to judge it by
        r.opened = false;
        closeDb(db);
        return r;
    }
    sqlite3_busy_timeout(db, BusyTimeoutMs);
#ifdef __EMSCRIPTEN__
    // A browser's file system has no shared memory for the log's index. The
    // game is the store's only user there (one tab writes it).
    alone = true;
#endif
    if (alone) runSql(db, "PRAGMA locking_mode=EXCLUSIVE");
    LoadResult r = loadTable(db, filePath, out, logSkipped);
    if (r.status == LoadStatus::Corrupt || r.status == LoadStatus::Failed) {
        closeDb(db);
        return r;
    }
    bool needTable = r.status == LoadStatus::NoTable;
    // A new store (a file of no pages) has nothing to lose yet: its table, and
    // the switch to the log below, are written without a journal and without
    // a sync. Nothing of it needs to last before the first commit, which
    // syncs the file (see Prefs::commitFirst).
    bool fresh = needTable && pageCount(db) == 0;
    if (fresh) {
        runSql(db, "PRAGMA journal_mode=MEMORY");
        runSql(db, "PRAGMA synchronous=OFF");
        if ((rc = runSql(db, CreateTableSql)) != SQLITE_DONE) {
            r = failure(db, rc, "creating the table");
            r.status = LoadStatus::Failed;
            closeDb(db);
            return r;
        }
        needTable = false;
    }
    // A write-ahead log with FULL sync: a commit appends its pages to the log
    // and syncs the log once, and that sync is the commit point, so a commit
    // survives the program's death and the machine's alike. The pages reach
    // the store file at checkpoints, which SQLite runs when the log has grown
    // long and when the store is closed. A store that cannot switch (a file
    // that may only be read, a folder where the log cannot be made, a reader
    // in the way) keeps its rollback journal, with FULL sync too.
    std::string mode = pragmaText(db, "PRAGMA journal_mode=WAL");
    bool freshLog = fresh && sameName(mode, "wal");
    // A new store that cannot switch takes the rollback journal, not the memory one.
    if (fresh && !freshLog) runSql(db, "PRAGMA journal_mode=DELETE");
    // Commits only append to the log; the log is moved into the file by
    // checkpoint() at quiet moments (scene loads, focus loss, close), so that
    // no commit pays the checkpoint's extra syncs. SQLite's own checkpoint
    // stays only as a backstop for a session that never reaches such a moment.
    runSql(db, "PRAGMA wal_autocheckpoint=16384");
    if (!freshLog && (rc = runSql(db, "PRAGMA synchronous=FULL")) != SQLITE_DONE) {
        r = failure(db, rc, "setting up");
        r.status = LoadStatus::Failed;
        closeDb(db);
        return r;
    }
    if (needTable && (rc = runSql(db, CreateTableSql)) != SQLITE_DONE) {
        r = failure(db, rc, "creating the table");
        r.status = LoadStatus::Failed;
        closeDb(db);
        return r;
    }
    // A log that was just switched on reads its index at the next read:
    // where that index cannot be shared, this is where it shows. An index
    // that can only be read (its file may not be written, or is not a file)
    // shows at the first write: the write lock is taken and let go at once.
    if (!alone && sameName(mode, "wal")) {
        rc = runSql(db, "SELECT count(*) FROM prefs");
        if (rc == SQLITE_DONE && sqlite3_db_readonly(db, "main") == 0) {
            int lock = runSql(db, "BEGIN IMMEDIATE");
            if (lock == SQLITE_DONE) runSql(db, "ROLLBACK");
            else if ((lock & 0xff) == SQLITE_READONLY) rc = lock;
        }
        if (rc != SQLITE_DONE) {
            bool readOnlyIndex = (rc & 0xff) == SQLITE_READONLY;
            r = failure(db, rc, readOnlyIndex ? "taking the write lock" : "reading");
            r.status = LoadStatus::Failed;
            r.sharedIndex = readOnlyIndex;
            closeDb(db);
            return r;
        }
    }
    LoadResult done;
    done.freshLog = freshLog;
    if (r.oldLayout) {
        LoadResult moved = migrateNow(db);
        if (moved.status == LoadStatus::Corrupt) {
            closeDb(db);
            return moved;
        }
        // A store that cannot be written now (read-only, busy) is used as it
        // is; the first commit that gets through moves it.
        done.oldLayout = moved.status != LoadStatus::Ok;
    }
    return done;
}

// Whether a failure to read comes from the log's index in shared memory:
// its file could not be made or mapped, or only read, or the system has no
// shared memory for it.
bool sharedMemoryFailed(const LoadResult& r) {
    if (r.sharedIndex) return true;
    switch (r.code) {
    case SQLITE_IOERR_SHMOPEN:
    case SQLITE_IOERR_SHMSIZE:
    case SQLITE_IOERR_SHMLOCK:
    case SQLITE_IOERR_SHMMAP:
    case SQLITE_CANTOPEN: return r.status == LoadStatus::Failed && r.opened;
    default: return false;
    }
}

// Opens the store as openAndLoad does. Where the log's index cannot be kept
// in shared memory (some network and virtual file systems), the store is
// opened again held by this program alone, which keeps the index in its own
// memory: commits still go to the log, once each.
LoadResult openStore(const std::string& filePath, sqlite3*& db, std::unordered_map<std::string, PrefValue>& out,
                     bool logSkipped = true) {
    LoadResult r = openAndLoad(filePath, db, out, logSkipped, false);
    if (!sharedMemoryFailed(r)) return r;
    LoadResult alone = openAndLoad(filePath, db, out, logSkipped, true);
    if (logSkipped && alone.status == LoadStatus::Ok)
        Log::info(Tag, "no shared memory beside " + filePath + " (" + r.error + "); the store is held by this program alone");
    return alone;
}

// A link in place of the store or one of its companions: a write there
// would go wherever the link points. The names are looked at (without
// following links) before the store is opened and before every commit, so a
// link put there in the meantime is refused before SQLite opens anything
// through it. A link to the folder the store is in is the player's choice
// and is followed. The name of the first link found; empty when none.
std::string linkInPlace(const std::string& filePath) {
    for (const char* companion : {"", "-wal", "-shm", "-journal"}) {
        std::error_code ec;
        if (fs::is_symlink(fs::symlink_status(filePath + companion, ec))) return filePath + companion;
    }
    return {};
}

// SQLite takes paths of a bounded length (its file system's mxPathname),
// companions' names included: why a longer one cannot be used, or empty.
std::string pathTooLong(const std::string& filePath) {
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    std::error_code ec;
    fs::path full = fs::absolute(filePath, ec);
    size_t length = (ec ? filePath : full.string()).size() + std::strlen("-journal");
    if (!vfs || length < static_cast<size_t>(vfs->mxPathname)) return {};
    return "its path is " + std::to_string(length) + " characters with \"-journal\", SQLite takes fewer than " +
           std::to_string(vfs->mxPathname);
}

const char* const LinkWords = trMark("a link is in place of its file");
const char* const LongPathWords = trMark("the folder's path is too long");
const char* const GenericWords = trMark("its file cannot be written");

// What the system says of the disk and the folder the store is in, when
// SQLite's own failure does not tell (it keeps no error number for many
// failed writes): no room left, a disk mounted read-only, files that may not
// grow (a file size limit), no permission. Empty when nothing is wrong there.
std::string diagnoseDisk(const std::string& filePath) {
    fs::path dir = fs::path(filePath).parent_path();
    if (dir.empty()) dir = ".";
#if !defined(_WIN32)
    struct statvfs disk {};
    if (::statvfs(dir.c_str(), &disk) == 0) {
        if (disk.f_flag & ST_RDONLY) return trMark("the disk is read-only");
        if (disk.f_bavail == 0) return trMark("the disk is full");
    }
    struct rlimit size {};
    if (::getrlimit(RLIMIT_FSIZE, &size) == 0 && size.rlim_cur != RLIM_INFINITY) {
        std::error_code ec;
        uintmax_t biggest = 0;
        for (const char* companion : {"", "-wal", "-journal"}) {
            uintmax_t n = fs::file_size(filePath + companion, ec);
            if (!ec) biggest = std::max(biggest, n);
        }
        // A commit writes a few pages past the end of its file.
        if (static_cast<uintmax_t>(size.rlim_cur) < biggest + 65536) return trMark("the disk is full");
    }
#endif
    for (const std::string& p : {filePath, dir.string()}) {
        std::error_code ec;
        if (!fs::exists(p, ec)) continue;
        if (::access(p.c_str(), W_OK) != 0) {
            int err = errno;
            if (err == EROFS) return trMark("the disk is read-only");
            if (err == EACCES || err == EPERM) {
                bool file = p == filePath;
#if !defined(_WIN32)
                // Started once by another user (with sudo, say), the game left files of theirs.
                struct stat st {};
                if (::stat(p.c_str(), &st) == 0 && st.st_uid != ::geteuid())
                    return file ? trMark("its file belongs to another user") : trMark("its folder belongs to another user");
#endif
                return file ? trMark("its file is read-only") : trMark("the folder is read-only");
            }
        }
    }
    return {};
}

// Why writing failed, in a few plain words for the player, from SQLite's
// extended result code, the system's error number (0 when SQLite kept none)
// and the state of the disk.
std::string problemWords(int code, int sysErrno, const std::string& filePath) {
    const int primary = code & 0xff;
    if (primary == SQLITE_FULL) return trMark("the disk is full");
    // SQLite keeps the system's error number for these only.
    bool ioFailure = primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN;
    if (ioFailure) {
        switch (sysErrno) {
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
        case EFBIG: return trMark("the disk is full");
        case EROFS: return trMark("the disk is read-only");
        case EACCES:
        case EPERM: return trMark("no permission to write its folder");
        case ENAMETOOLONG: return LongPathWords;
        case ENOTDIR: return trMark("a file is in the way of its folder");
        case ELOOP: return LinkWords;
        default: break;
        }
    }
    if (ioFailure || primary == SQLITE_READONLY || primary == SQLITE_PERM) {
        if (std::string found = diagnoseDisk(filePath); !found.empty()) return found;
        std::error_code ec;
        fs::path dir = fs::path(filePath).parent_path();
        if (!dir.empty() && !fs::is_directory(dir, ec))
            return fs::exists(dir, ec) ? trMark("a file is in the way of its folder") : trMark("its folder is missing");
    }
    switch (primary) {
    case SQLITE_READONLY: return code == SQLITE_READONLY_DIRECTORY ? trMark("the folder is read-only") : trMark("its file is read-only");
    case SQLITE_PERM: return trMark("no permission to write its folder");
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return trMark("its file is in use");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return trMark("its file is damaged");
    default: return GenericWords;
    }
}

// Words for a store file that can be read but not written in place.
std::string readOnlyWords(const std::string& filePath) {
    std::string found = diagnoseDisk(filePath);
    return found.empty() ? trMark("its file is read-only") : found;
}

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    gmtime_s(&tm, &now);
#else
    gmtime_r(&now, &tm);
#endif
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

bool pathTaken(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

constexpr const char* Companions[] = {"-wal", "-shm", "-journal"};

// Renames filePath and its companion files to "<name>.corrupt-<UTC time>",
// adding a counter when that is taken. Returns the new name of filePath, empty
// when it could not be moved. Never overwrites or deletes anything. Trouble
// with companions is described in problems.
std::string moveAside(const std::string& filePath, std::string& problems) {
    const std::string stamp = ".corrupt-" + utcStamp();
    std::string suffix;
    for (int n = 1;; ++n) {
        suffix = n == 1 ? stamp : stamp + "-" + std::to_string(n);
        bool taken = pathTaken(filePath + suffix);
        for (auto c : Companions) taken = taken || pathTaken(filePath + c + suffix);
        if (!taken) break;
        if (n == 1000) {
            problems = "no free name for it";
            return {};
        }
    }
    std::error_code ec;
    fs::rename(filePath, filePath + suffix, ec);
    if (ec) {
        problems = ec.message();
        return {};
    }
    for (auto c : Companions) {
        std::string companion = filePath + c;
        if (!pathTaken(companion)) continue;
        fs::rename(companion, companion + suffix, ec);
        problems += (problems.empty() ? "" : "; ") + (ec ? "could not move " + companion + ": " + ec.message()
                                                         : "moved " + companion + " too");
    }
    return filePath + suffix;
}

// A folder of this process's own under the system's temporary folder, removed
// with everything in it when done.
class PrivateDir {
public:
    PrivateDir() {
        std::error_code ec;
        fs::path base = fs::temp_directory_path(ec);
        if (ec) {
            _error = "no temporary folder: " + ec.message();
            return;
        }
        std::random_device rd;
        for (int attempt = 0; attempt < 100; ++attempt) {
            fs::path p = base / ("twinpath-prefs-" + std::to_string(rd()) + "-" + std::to_string(rd()));
            if (fs::create_directory(p, ec)) {
                fs::permissions(p, fs::perms::owner_all, ec);
                _path = p;
                return;
            }
            if (ec) break;
        }
        _error = "cannot make a temporary folder" + (ec ? ": " + ec.message() : std::string());
    }
    ~PrivateDir() {
        std::error_code ec;
        if (!_path.empty()) fs::remove_all(_path, ec);
    }
    PrivateDir(const PrivateDir&) = delete;
    PrivateDir& operator=(const PrivateDir&) = delete;

    const fs::path& path() const { return _path; }
    const std::string& error() const { return _error; }

private:
    fs::path _path;
    std::string _error;
};

// The bytes of a whole file; false when it cannot be read.
bool readWhole(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Whether the store's header says it keeps a write-ahead log.
bool usesWriteAheadLog(const std::string& filePath) {
    std::ifstream in(filePath, std::ios::binary);
    char head[20] = {};
    in.read(head, sizeof head);
    return in.gcount() == static_cast<std::streamsize>(sizeof head) && head[18] == 2 && head[19] == 2;
}

// Copies a store that keeps a write-ahead log, and its log, into dir without
// opening either through SQLite: a reader there would make the log's index
// file, or take part in the writer's locking, beside the player's store. The
// log only grows between checkpoints, and a commit that was still being
// appended while it was copied fails its checksums and is left out when the
// copy is opened, as after a crash. Only a checkpoint writes the store file;
// so when the store file reads the same after the log was copied as before,
// the pair is one state of the store. Otherwise it is copied again. The log's
// index file is not copied: SQLite rebuilds it from the log.
std::string copyLoggedStore(const std::string& filePath, const fs::path& dir, std::string& error) {
    const std::string name = fs::path(filePath).filename().string();
    const fs::path to = dir / name, logTo = dir / (name + "-wal");
    std::error_code ec;
    for (int attempt = 0; attempt < 50; ++attempt) {
        std::string before, after;
        fs::remove(logTo, ec);
        if (!readWhole(filePath, before)) {
            error = "reading " + filePath + " failed";
            return {};
        }
        {
            std::ofstream out(to, std::ios::binary | std::ios::trunc);
            out << before;
            if (!out) {
                error = "writing the copy of " + filePath + " failed";
                return {};
            }
        }
        const std::string log = filePath + "-wal";
        if (pathTaken(log)) {
            fs::copy_file(log, logTo, ec);
            // The log may be gone by now, moved into the store at its close.
            if (ec && pathTaken(log)) {
                error = "copying " + log + ": " + ec.message();
                return {};
            }
            fs::permissions(logTo, fs::perms::owner_read | fs::perms::owner_write, ec);
        }
        if (readWhole(filePath, after) && after == before) return to.string();
    }
    error = filePath + " kept changing while it was copied";
    return {};
}

// Copies the store at filePath, and the journal or write-ahead log beside it,
// into dir (a logged store as copyLoggedStore says). For a store with a
// rollback journal a read lock on the store is held meanwhile, so a running
// game's commit cannot tear the copy. A store whose last commit never finished
// (a hot journal) cannot be locked by a reader that may not roll it back, but
// then nothing is writing it: its journal is copied first, before the store,
// so that even a game starting meanwhile and rolling it back leaves a copy
// that rolls back to the same values. Returns the copy's path, empty on failure.
std::string copyStore(const std::string& filePath, const fs::path& dir, std::string& error) {
    if (usesWriteAheadLog(filePath)) return copyLoggedStore(filePath, dir, error);
    sqlite3* lock = nullptr;
    int rc = sqlite3_open_v2(filePath.c_str(), &lock, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(lock, BusyTimeoutMs);
        rc = runSql(lock, "BEGIN");
        if (rc == SQLITE_DONE) rc = runSql(lock, "SELECT count(*) FROM sqlite_master");
    }
    std::string copy;
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
        error = "locking: " + std::string(sqlite3_errmsg(lock));
    } else {
        const std::string name = fs::path(filePath).filename().string();
        std::error_code ec;
        for (const char* companion : {"-journal", "-wal", ""}) {
            std::string from = filePath + companion;
            fs::path to = dir / (name + companion);
            if (*companion && !pathTaken(from)) continue;
            fs::copy_file(from, to, ec);
            // A journal may be gone by now, its commit or rollback done.
            if (ec && (!*companion || pathTaken(from))) {
                error = "copying " + from + ": " + ec.message();
                break;
            }
            // The copy is opened for writing, whatever the original allows.
            fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, ec);
            ec.clear();
        }
        if (error.empty()) copy = (dir / name).string();
    }
    sqlite3_close(lock);
    return copy;
}

} // namespace

std::unique_ptr<Prefs> Prefs::open(const std::string& filePath) {
    std::unique_ptr<Prefs> prefs(new Prefs(filePath));
    if (std::string link = linkInPlace(filePath); !link.empty()) {
        Log::error(Tag, "cannot use " + filePath + " (" + link + " is a link; links are not followed); working in memory only");
        prefs->_problem = LinkWords;
        prefs->_commitFailing = true;  // said here
        return prefs;
    }
    if (std::string tooLong = pathTooLong(filePath); !tooLong.empty()) {
        Log::error(Tag, "cannot use " + filePath + " (" + tooLong + "); working in memory only");
        prefs->_problem = LongPathWords;
        prefs->_commitFailing = true;  // said here
        return prefs;
    }
    sqlite3* db = nullptr;
    LoadResult r = openStore(filePath, db, prefs->_values);
    if (r.status == LoadStatus::Corrupt) {
        prefs->_values.clear();
        std::string problems;
        std::string moved = moveAside(filePath, problems);
        if (moved.empty()) {
            Log::error(Tag, filePath + " is not a readable store (" + r.error + ") and could not be moved aside (" +
                                problems + "); working in memory only");
            prefs->_problem = problemWords(SQLITE_CORRUPT, 0, filePath);
            return prefs;
        }
        Log::warn(Tag, filePath + " was not a readable store (" + r.error + "); moved it aside to " + moved +
                           (problems.empty() ? "" : " (" + problems + ")") + " and started empty");
        r = openStore(filePath, db, prefs->_values);
    }
    if (r.status != LoadStatus::Ok) {
        // A store that cannot be opened in place may still be read: one whose
        // log cannot be made beside it (a folder or file the player may not
        // write), say. Its progress is then played on, from memory.
        PrefsSnapshot copy;
        if (r.status == LoadStatus::Failed && pathTaken(filePath)) copy = readFile(filePath);
        if (copy.status == PrefsSnapshot::Status::Ok) {
            for (auto& entry : copy.entries) prefs->_values.insert_or_assign(entry.key, std::move(entry.value));
            prefs->_fileRead = true;
            std::string words = problemWords(r.code, r.sysErrno, filePath);
            prefs->_problem = words != GenericWords ? words : readOnlyWords(filePath);
            prefs->_commitFailing = true;  // said here
            Log::error(Tag, "cannot use " + filePath + " in place (" + r.error +
                                "); its progress is read from a copy, working in memory only");
            return prefs;
        }
        Log::error(Tag, "cannot use " + filePath + " (" + r.error + "); working in memory only");
        prefs->_problem = problemWords(r.code, r.sysErrno, filePath);
        return prefs;
    }
    sqlite3_busy_timeout(db, CommitBusyTimeoutMs);
    prefs->_db = db;
    prefs->_fileRead = true;
    prefs->_oldLayout = r.oldLayout;
    prefs->_freshLog = r.freshLog;
    if (!prefs->isWritable()) prefs->_problem = readOnlyWords(filePath);
    return prefs;
}

std::string Prefs::problemFor(int sysErrno, const std::string& filePath) {
    return problemWords(SQLITE_IOERR, sysErrno, filePath);
}

std::unique_ptr<Prefs> Prefs::unavailable(const std::string& filePath, const std::string& problem) {
    std::unique_ptr<Prefs> prefs(new Prefs(filePath));
    prefs->_problem = problem;
    prefs->_commitFailing = true;  // the caller said why
    return prefs;
}

std::unique_ptr<Prefs> Prefs::openInMemory() {
    std::unique_ptr<Prefs> prefs(new Prefs(std::string()));
    sqlite3* db = nullptr;
    LoadResult r = openAndLoad(":memory:", db, prefs->_values, true, false);
    if (r.status != LoadStatus::Ok) Log::error(Tag, "cannot open a store in memory (" + r.error + ")");
    else prefs->_db = db;
    return prefs;
}

PrefsSnapshot Prefs::readFile(const std::string& filePath) {
    PrefsSnapshot snap;
    std::error_code ec;
    auto status = fs::status(filePath, ec);
    if (status.type() == fs::file_type::not_found) {
        snap.status = PrefsSnapshot::Status::Missing;
        return snap;
    }
    if (ec || !fs::is_regular_file(status)) {
        snap.status = PrefsSnapshot::Status::Unreadable;
        snap.error = ec ? ec.message() : "not a regular file";
        return snap;
    }
    if (lacksDatabaseHeader(filePath)) {
        snap.status = PrefsSnapshot::Status::Corrupt;
        snap.error = NoHeader;
        return snap;
    }
    // The game's own way of opening a store is used on a private copy: a
    // commit that never finished is rolled back there, and an old layout
    // moved there, as the game would, while the player's files stay as
    // they are.
    LoadResult r;
    std::unordered_map<std::string, PrefValue> values;
    PrivateDir dir;
    std::string copy = dir.path().empty() ? std::string() : copyStore(filePath, dir.path(), r.error);
    if (dir.path().empty()) r.error = dir.error();
    if (copy.empty()) {
        r.status = LoadStatus::Failed;
    } else {
        sqlite3* db = nullptr;
        r = openStore(copy, db, values, false);
        sqlite3_close(db);
    }
    switch (r.status) {
    case LoadStatus::Ok: snap.status = PrefsSnapshot::Status::Ok; break;
    case LoadStatus::NoTable: snap.status = PrefsSnapshot::Status::Ok; break;
    case LoadStatus::Corrupt: snap.status = PrefsSnapshot::Status::Corrupt; break;
    case LoadStatus::Failed: snap.status = PrefsSnapshot::Status::Unreadable; break;
    }
    snap.error = r.error;
    for (auto& [k, v] : values) snap.entries.push_back({k, v});
    sortByKey(snap.entries);
    return snap;
}

Prefs::~Prefs() { sqlite3_close(_db); }

bool Prefs::isWritable() const { return _db != nullptr && sqlite3_db_readonly(_db, "main") == 0; }

bool Prefs::hasKey(const std::string& key) const { return _values.count(key) > 0; }

int32_t Prefs::getInt(const std::string& key, int32_t def) const {
    auto it = _values.find(key);
    if (it == _values.end()) return def;
    auto v = std::get_if<int32_t>(&it->second);
    return v ? *v : def;
}

float Prefs::getFloat(const std::string& key, float def) const {
    auto it = _values.find(key);
    if (it == _values.end()) return def;
    auto v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string Prefs::getString(const std::string& key, const std::string& def) const {
    auto it = _values.find(key);
    if (it == _values.end()) return def;
    auto v = std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

const std::string* Prefs::findString(const std::string& key) const {
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : std::get_if<std::string>(&it->second);
}

namespace {
// The same value as the store would keep it: a float by its bits, so that
// 0 and -0 stay apart.
bool sameValue(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (auto f = std::get_if<float>(&a)) return std::memcmp(f, &std::get<float>(b), sizeof(float)) == 0;
    return a == b;
}
} // namespace

void Prefs::set(const std::string& key, PrefValue value) {
    auto it = _values.find(key);
    // The value it holds already: in the file, or pending to be written there.
    if (it != _values.end() && sameValue(it->second, value)) return;
    _pending[key] = true;
    if (it != _values.end()) it->second = std::move(value);
    else _values.emplace(key, std::move(value));
}

void Prefs::setInt(const std::string& key, int32_t value) { set(key, value); }

void Prefs::setFloat(const std::string& key, float value) {
    if (std::isnan(value)) {
        Log::warn(Tag, "refused to store NaN under \"" + key + "\"");
        return;
    }
    set(key, value);
}

void Prefs::setString(const std::string& key, const std::string& value) { set(key, value); }

void Prefs::deleteKey(const std::string& key) {
    if (_values.erase(key) == 0 && _clearAll) return;
    _pending[key] = false;
}

void Prefs::deleteAll() {
    _values.clear();
    _pending.clear();
    _clearAll = true;
}

std::vector<PrefEntry> Prefs::entries() const {
    std::vector<PrefEntry> out;
    out.reserve(_values.size());
    for (auto& [k, v] : _values) out.push_back({k, v});
    sortByKey(out);
    return out;
}

bool Prefs::writePending() {
    if (_clearAll && runSql(_db, "DELETE FROM prefs") != SQLITE_DONE) return false;
    Statement put(_db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)");
    Statement remove(_db, "DELETE FROM prefs WHERE key = ?1");
    if (!put.prepared() || !remove.prepared()) return false;
    for (const auto& [key, write] : _pending) {
        auto value = write ? _values.find(key) : _values.end();
        if (write && value == _values.end()) return false; // cannot happen: every set keeps its value
        Statement& s = write ? put : remove;
        if (!s.bindText(1, key) || (write && !s.bindValue(2, value->second))) return false;
        int rc = s.step();
        s.reset();
        if (rc != SQLITE_DONE) return false;
    }
    return true;
}

// A new store's first commit was written with syncs off, into a log that had
// never been written. It is made durable here with three syncs where SQLite
// would take five for it and the checkpoint at close: the log once (SQLite
// syncs the folder with it, which also keeps the new store file's name), then,
// once the log's pages are copied into the store file, the store file once.
// Until the store file is synced it may be empty after a power loss, and
// SQLite drops the log of an empty store: the store is then as it was before
// this commit, which was not yet reported done. Once it is synced the commit
// lasts: in the file, and in the synced log too when a reader kept the copy
// from finishing. Left out: the sync of the log's header before its pages,
// which keeps a log that starts over from being read with older pages after
// its new header (a new log has none), and the syncs of the log and the file
// at close (nothing is left to copy). Every later commit syncs as usual.
bool Prefs::syncFirstCommit() {
    _freshLog = false;
    bool ok = syncFile(_db, SQLITE_FCNTL_JOURNAL_POINTER);
    if (ok) {
        sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        ok = syncFile(_db, SQLITE_FCNTL_FILE_POINTER);
    }
    if (runSql(_db, "PRAGMA synchronous=FULL") != SQLITE_DONE) {
        // Commits without syncs must never follow: the store gives up its file.
        Log::error(Tag, "cannot make commits to " + _filePath + " durable (" + sqlite3_errmsg(_db) +
                            "); working in memory only");
        closeDb(_db);
        _commitFailing = true;
        return false;
    }
    return ok;
}

// A store that could not write its file tries it again: not opened at all
// (its folder could not be used, a link was in the way, ...) or opened only
// for reading. A file this run has read is written over as any commit would.
// A file it never read is taken only while it holds no keys (it was missing,
// or is new): the whole store then goes into it at this commit. One that holds
// keys is progress this run knows nothing of, and is never written over.
void Prefs::reopen() {
    if (_filePath.empty() || !linkInPlace(_filePath).empty() || !pathTooLong(_filePath).empty()) return;
    std::unordered_map<std::string, PrefValue> found;
    sqlite3* db = nullptr;
    LoadResult r = openStore(_filePath, db, found, false);
    if (r.status != LoadStatus::Ok) {
        // A file that is not a store is moved aside only when the game starts.
        // A failure that says nothing new keeps the words found before.
        std::string words = r.status == LoadStatus::Failed ? problemWords(r.code, r.sysErrno, _filePath) : GenericWords;
        if (words != GenericWords || _problem.empty()) _problem = words;
        return;
    }
    if (sqlite3_db_readonly(db, "main") != 0) {
        _problem = readOnlyWords(_filePath);
        closeDb(db);
        return;
    }
    if (!_fileRead) {
        if (!found.empty()) {
            closeDb(db);
            if (!_otherProgressSaid)
                Log::warn(Tag, _filePath + " holds progress this run could not read at its start; it is left as it is");
            _otherProgressSaid = true;
            _problem = "its file could not be read at the start; restart the game";
            return;
        }
        for (const auto& entry : _values) _pending[entry.first] = true;
        _fileRead = true;
    }
    closeDb(_db);
    sqlite3_busy_timeout(db, CommitBusyTimeoutMs);
    _db = db;
    _oldLayout = r.oldLayout;
    _freshLog = r.freshLog;
}

bool Prefs::checkpoint() {
    if (!_db || !sqlite3_get_autocommit(_db)) return false;
    return sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK;
}

// A commit that fails is said once; the ones after it fail quietly until one
// gets through, which is said once too.
bool Prefs::commit() {
    if (!isWritable()) reopen();
    if (!_db) {
        if (!_commitFailing)
            Log::error(Tag, "cannot save: " + _filePath + " could not be opened; changes are kept in memory only");
        _commitFailing = true;
        return false;
    }
    if (!hasPendingChanges()) return true;
    std::string doing = "starting", why, words;
    // With a write-ahead log, SQLite would go on writing the log beside a
    // store file that was moved or removed, and a log that outlives its file
    // must never meet another one: a store no longer at its path is not written.
    int moved = 0;
    if (sqlite3_file_control(_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
        why = "the file is no longer at its path";
    if (std::string link = linkInPlace(_filePath); why.empty() && !link.empty()) {
        why = link + " is a link; links are not followed";
        words = LinkWords;
    }
    bool ok = why.empty() && runSql(_db, "BEGIN IMMEDIATE") == SQLITE_DONE;
    if (ok && _oldLayout) {
        doing = "moving to the current layout";
        LoadResult moved = migrateLayout(_db);
        ok = moved.status == LoadStatus::Ok;
        why = moved.error;
    }
    if (ok) {
        doing = "writing";
        ok = writePending();
    }
    if (ok) {
        doing = "finishing";
        ok = runSql(_db, "COMMIT") == SQLITE_DONE;
    }
    if (ok && _freshLog) {
        doing = "syncing";
        ok = syncFirstCommit();
        if (!_db) return false;
    }
    if (!ok) {
        if (why.empty()) why = sqlite3_errmsg(_db);
        _problem = !words.empty() ? words : problemWords(sqlite3_extended_errcode(_db), sqlite3_system_errno(_db), _filePath);
        if (!sqlite3_get_autocommit(_db)) runSql(_db, "ROLLBACK");
        if (!_commitFailing)
            Log::error(Tag, "commit to " + _filePath + " failed while " + doing + " (" + why +
                                "); changes kept pending, trying again at every commit");
        _commitFailing = true;
        return false;
    }
    if (_commitFailing) Log::info(Tag, "commit to " + _filePath + " works again; the pending changes are saved");
    _commitFailing = false;
    _problem.clear();
    _oldLayout = false;
    _pending.clear();
    _clearAll = false;
    if (afterCommit) afterCommit();
    return true;
}

} // namespace engine
