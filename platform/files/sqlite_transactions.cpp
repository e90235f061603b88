// Transactions over several SQLite files: the first file's connection attaches the
// others, so one BEGIN IMMEDIATE locks them all and one COMMIT is atomic
// over them (SQLite's super-journal, on rollback journals).
//
//   no transaction  -> active          [begin: attach, BEGIN IMMEDIATE, files enter]
//   active          -> no transaction  [commit, or rollback: files leave, detach]
//   active          -> no transaction  [close of a file in it: rollback]
#include <algorithm>

#include "platform/files/sqlite_store.h"

namespace files {

using namespace detail;

namespace {

// The active transaction of the process.
struct Txn {
  bool active = false;
  sqlite3* conn = nullptr;
  std::vector<KeyedFile*> files;
  std::vector<std::string> aliases;  // attached schemas, files[1..]
};
Txn gTxn;

void detachAll(sqlite3* db, const std::vector<std::string>& aliases) {
  for (const std::string& a : aliases)
    sqlite3_exec(db, ("DETACH DATABASE " + quoteId(a)).c_str(), nullptr, nullptr, nullptr);
}

bool attach(sqlite3* db, const std::filesystem::path& path, const std::string& alias) {
  sqlite3_stmt* s = nullptr;
  std::string sql = "ATTACH DATABASE ?1 AS " + quoteId(alias);
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
  if (rc == SQLITE_OK) {
    std::string p = path.string();
    sqlite3_bind_text(s, 1, p.c_str(), -1, SQLITE_TRANSIENT);
    rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  if (rc != SQLITE_OK) failSqlite(db, rc);
  sqlite3_finalize(s);
  return rc == SQLITE_OK;
}

// Distinct files, in the order given.
std::vector<KeyedFile*> distinct(const std::vector<KeyedFile*>& list) {
  std::vector<KeyedFile*> files;
  for (KeyedFile* f : list)
    if (f && std::find(files.begin(), files.end(), f) == files.end()) files.push_back(f);
  return files;
}

}  // namespace

void SqliteFile::enter(sqlite3* txn, const std::string& schema) {
  txnConn_ = txn;
  txnSchema_ = schema;
}

void SqliteFile::leave() {
  finalizeStatements(true);
  txnConn_ = nullptr;
  txnSchema_.clear();
}

namespace {

void endTransaction() {
  for (KeyedFile* f : gTxn.files) SqliteFile::of(*f)->leave();
  detachAll(gTxn.conn, gTxn.aliases);
  sqlite3_busy_timeout(gTxn.conn, kBusyMs);
  gTxn = Txn{};
}

}  // namespace

bool sqliteBegin(const std::vector<KeyedFile*>& list, int waitMs) {
  clearError();
  if (gTxn.active) return fail(ERR_TRANSACTION);
  std::vector<KeyedFile*> files = distinct(list);
  if (files.empty()) return fail(ERR_TRANSACTION);
  for (KeyedFile* f : files) {
    if (!f->isOpen()) return fail(ERR_NOT_OPEN);
    if (!SqliteFile::of(*f)) return fail(ERR_TRANSACTION);  // a file of another store
  }
  endAllReads();  // BEGIN IMMEDIATE on a connection that reads would fail
  sqlite3* c = SqliteFile::of(*files[0])->ownDb();
  Txn t;
  t.conn = c;
  t.files = files;
  for (std::size_t i = 1; i < files.size(); ++i) {
    std::string alias = "f" + std::to_string(i);
    if (!attach(c, files[i]->path(), alias)) {
      detachAll(c, t.aliases);
      return false;
    }
    t.aliases.push_back(alias);
  }
  sqlite3_busy_timeout(c, waitMs);
  if (!exec(c, "BEGIN IMMEDIATE")) {
    KeepError keep;
    detachAll(c, t.aliases);
    sqlite3_busy_timeout(c, kBusyMs);
    return false;
  }
  t.active = true;
  gTxn = t;
  for (std::size_t i = 0; i < files.size(); ++i)
    SqliteFile::of(*files[i])->enter(c, i == 0 ? "main" : t.aliases[i - 1]);
  return true;
}

bool sqliteCommit() {
  clearError();
  if (!gTxn.active) return fail(ERR_TRANSACTION);
  sqlite3* d = gTxn.conn;
  bool ok = exec(d, "COMMIT");
  if (!ok) {
    // A commit that could not get its locks leaves the transaction open.
    KeepError keep;
    if (!sqlite3_get_autocommit(d)) sqlite3_exec(d, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  endTransaction();
  return ok;
}

bool sqliteRollback() {
  LastError before = gError;
  if (!gTxn.active) return fail(ERR_TRANSACTION);
  sqlite3* d = gTxn.conn;
  bool ok = true;
  if (!sqlite3_get_autocommit(d)) ok = exec(d, "ROLLBACK");
  LastError after = gError;
  endTransaction();
  // A reason for failing set before is kept for the caller to report.
  gError = ok ? before : after;
  return ok;
}

bool sqliteInTransaction() { return gTxn.active; }

}  // namespace files
