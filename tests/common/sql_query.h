// The data files read and written as a user of the sqlite3 shell does it:
// through a connection of its own, outside the file manager.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>

// The first column of the first row the query gives; -1 when it fails.
inline long long sqlNumber(const std::filesystem::path& db, const std::string& sql) {
  sqlite3* c = nullptr;
  long long out = -1;
  if (sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(c, 2000);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(c, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      out = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
  }
  sqlite3_close(c);
  return out;
}

// Runs SQL that changes the file, as another station would; true when it did.
inline bool sqlRun(const std::filesystem::path& db, const std::string& sql) {
  sqlite3* c = nullptr;
  bool ok = sqlite3_open(db.c_str(), &c) == SQLITE_OK;
  if (ok) {
    sqlite3_busy_timeout(c, 2000);
    ok = sqlite3_exec(c, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  sqlite3_close(c);
  return ok;
}
