#pragma once
#include <sqlite3.h>

#include <string>

namespace bramble {

// A prepared statement, freed however the function leaves.
struct SqliteStatement {
    sqlite3_stmt* s = nullptr;
    SqliteStatement() = default;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement() { sqlite3_finalize(s); }

    bool prepare(sqlite3* db, const char* sql, std::string& error) {
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK) return true;
        error = sqlite3_errmsg(db);
        return false;
    }
    // A column's bytes, whatever their encoding.
    std::string text(int column) const {
        auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        return t ? std::string(t, size_t(sqlite3_column_bytes(s, column))) : std::string();
    }
};

} // namespace bramble
