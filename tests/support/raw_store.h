#pragma once
// A store file opened straight through SQLite, past the engine's store: for
// tests that lay out files the way an older game wrote them, or hold a
// transaction open the way a game killed in the middle of a commit leaves it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace testing_support {

class RawStore {
public:
    explicit RawStore(const std::string& filePath) {
        EXPECT_EQ(sqlite3_open_v2(filePath.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                  SQLITE_OK);
    }
    ~RawStore() { sqlite3_close(_db); }
    RawStore(const RawStore&) = delete;
    RawStore& operator=(const RawStore&) = delete;

    // Runs sql (one or more statements) and expects it to succeed.
    void exec(const std::string& sql) {
        char* error = nullptr;
        int rc = sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }
    // The first column of the first row of a query as text; "" when no row.
    // A query that fails gives "error: " and SQLite's message.
    std::string text(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            return std::string("error: ") + sqlite3_errmsg(_db);
        std::string out;
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            if (p) out.assign(p, static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        } else if (rc != SQLITE_DONE) {
            out = std::string("error: ") + sqlite3_errmsg(_db);
        }
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* _db = nullptr;
};

} // namespace testing_support
