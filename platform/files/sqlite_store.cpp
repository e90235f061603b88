// The SQLite store: the store itself, and a file's life in it (opened or
// created, closed, removed) and its other users' commits. sqlite_store.h
// lists the store's other files.
#include "platform/files/sqlite_store.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <vector>

namespace files {

using namespace detail;

namespace {

std::string errnoText(int e) { return std::generic_category().message(e); }

}  // namespace

// ---- the store ---------------------------------------------------------------

namespace {

class SqliteStore final : public Store {
 public:
  // Every file: the data folder's, and those at a path the user picked.
  bool takes(bool) const override { return true; }
  std::unique_ptr<StoreFile> file(KeyedFile& f) override { return std::make_unique<SqliteFile>(f); }
  std::string where() const override { return dataFolder().string(); }
  bool createTogether(const std::vector<KeyedFile*>& files, const std::function<bool()>& fill,
                      KeyedFile*& found) override {
    return createTogetherInFolder(files, fill, found);
  }
  bool begin(const std::vector<KeyedFile*>& files, int waitMs) override { return sqliteBegin(files, waitMs); }
  bool commit() override { return sqliteCommit(); }
  bool rollback() override { return sqliteRollback(); }
  bool inTransaction() const override { return sqliteInTransaction(); }
  void endAllReads() override { SqliteFile::endAllSteps(); }
  void stopTelling(int id) override { stopTellingSqlite(id); }
};

}  // namespace

Store& sqliteStore() {
  static SqliteStore store;
  return store;
}

SqliteFile::SqliteFile(KeyedFile& f) : StoreFile(sqliteStore(), f) {}

// At exit: tidy, without the rollback of a close.
SqliteFile::~SqliteFile() { closeDb(); }

SqliteFile* SqliteFile::of(const KeyedFile& f) { return dynamic_cast<SqliteFile*>(StoreFile::of(f)); }

// ---- files beside the database -----------------------------------------------------

namespace detail {

bool emptyFile(const std::filesystem::path& p) {
  std::error_code ec, journal;
  bool empty = std::filesystem::is_regular_file(p, ec) && std::filesystem::file_size(p, ec) == 0 && !ec;
  return empty && !std::filesystem::exists(p.string() + "-journal", journal);
}

}  // namespace detail

// ---- open, create, close, remove -------------------------------------------

bool SqliteFile::exists() {
  std::error_code ec;
  return std::filesystem::exists(path(), ec);
}

bool SqliteFile::open() {
  clearError();
  if (explicitPath_.empty() && !validFileName(name_)) return fail(ERR_ACCESS_DENIED);
  std::filesystem::path p = path();
  std::error_code ec;
  if (!std::filesystem::exists(p, ec) || emptyFile(p)) return fail(ERR_NOT_FOUND);
  if (knownDamage(p)) return false;
  sqlite3* d = nullptr;
  if (!openDb(p, SQLITE_OPEN_READWRITE, &d)) return false;
  auto bad = [&] {
    sqlite3_close_v2(d);
    return false;
  };
  if (!useRollbackJournal(d)) {
    // The first read of a file that is no database: not our file.
    if ((gError.driverCode & 0xFF) == SQLITE_NOTADB)
      failWith(ERR_INVALID_FILE, gError.driverCode, gError.driverText);
    return bad();
  }
  if (!upgradeKeys(d) || !validate(d, "main")) return bad();
  // After the first read, which rolled this file's hot journal back.
  removeStaleSuperJournals(p.parent_path());
  removeGoneReservations(d);
  conn_ = d;
  checkLater(p);
  return true;
}

bool SqliteFile::create() {
  clearError();
  if (explicitPath_.empty() && !validFileName(name_)) return fail(ERR_ACCESS_DENIED);
  std::filesystem::path p = path();
  std::error_code ec;
  if (std::filesystem::exists(p, ec) && !emptyFile(p)) return true;  // never overwrite a user's file
  std::filesystem::path folder = p.parent_path();
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, ec);
    if (ec) return failDriver(ec.value(), ec.message());
  }
  static std::atomic<unsigned> counter{0};
  std::filesystem::path tmp =
      folder / ("." + p.filename().string() + ".new-" + std::to_string(::getpid()) + "-" +
                std::to_string(counter++));
  sqlite3* d = nullptr;
  if (!openDb(tmp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &d)) return false;
  bool ok = exec(d, "PRAGMA journal_mode=DELETE") && exec(d, "BEGIN IMMEDIATE") &&
            buildSchema(d, true) && exec(d, "COMMIT");
  sqlite3_close_v2(d);
  // Linking never replaces: of two users creating at once, one links and the
  // other finds the file there (EEXIST), equally good. Only a file of no
  // bytes is replaced, as one. (Never in the middle of a set's linking.)
  FolderLock lock(folder);
  if (ok && emptyFile(p)) {
    if (::rename(tmp.c_str(), p.c_str()) != 0) ok = failDriver(errno, errnoText(errno));
  } else if (ok && ::link(tmp.c_str(), p.c_str()) != 0 && errno != EEXIST) {
    ok = failDriver(errno, errnoText(errno));
  }
  std::filesystem::remove(tmp, ec);
  std::filesystem::remove(tmp.string() + "-journal", ec);
  if (ok) madeAnew(p);
  return ok;
}

bool SqliteFile::readOnly() const {
  if (!conn_) return false;
  if (sqlite3_db_readonly(conn_, "main") == 1) return true;
  std::filesystem::path folder = path().parent_path();
  return ::access((folder.empty() ? std::filesystem::path(".") : folder).c_str(), W_OK | X_OK) != 0;
}

void SqliteFile::close() {
  if (txnConn_) rollback();  // a file cannot leave in the middle of a transaction
  closeDb();
}

// Ends the step, then the statements and the connection.
void SqliteFile::closeDb() {
  if (!conn_) return;
  endReads();
  finalizeStatements(false);
  sqlite3_close_v2(conn_);
  conn_ = nullptr;
  station_.reset();  // what it still reserves goes at the next open
}

bool SqliteFile::remove() {
  clearError();
  if (explicitPath_.empty() && !validFileName(name_)) return fail(ERR_ACCESS_DENIED);
  std::error_code ec;
  std::filesystem::path p = path();
  if (!std::filesystem::exists(p, ec)) return fail(ERR_NOT_FOUND);
  if (!std::filesystem::remove(p, ec)) return failDriver(ec.value(), ec.message());
  std::filesystem::remove(p.string() + "-journal", ec);
  return true;
}

// ---- other users' commits ------------------------------------------------------------

// SQLite's data version: moved by every commit of another connection to the
// file (the change counter in the file's header).
bool SqliteFile::changeCount(std::int64_t& now) {
  if (txnConn_ || reads_.wanted) return false;
  sqlite3_stmt* s = stmt("data-version", [] { return std::string("PRAGMA data_version"); });
  if (!s) return false;
  ResetOnExit reset(s);
  if (sqlite3_step(s) != SQLITE_ROW) return false;
  now = sqlite3_column_int64(s, 0);
  return true;
}

}  // namespace files
