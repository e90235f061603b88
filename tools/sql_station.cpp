// Another station for the tests: a separate process that writes to a data
// file with plain SQLite, as a user of the sqlite3 shell would, but waits for
// no lock. A reader that still holds its read lock makes it fail at once.
//
//   sql_station FILE SQL   runs SQL in one write transaction; prints "ok", or
//                          "busy" when a lock was in the way, or "error TEXT"
#include <sqlite3.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    std::printf("error %s\n", sqlite3_errmsg(db));
    return 1;
  }
  sqlite3_busy_timeout(db, 0);
  std::string sql = std::string("BEGIN IMMEDIATE; ") + argv[2] + "; COMMIT;";
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    std::printf("ok\n");
  } else if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) {
    std::printf("busy\n");
  } else {
    std::printf("error %s\n", sqlite3_errmsg(db));
  }
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return rc == SQLITE_OK ? 0 : 1;
}
