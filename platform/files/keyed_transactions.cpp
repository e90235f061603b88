// Transactions over several files: the first file's connection attaches the
// others, so one BEGIN IMMEDIATE locks them all and one COMMIT is atomic
// over them (SQLite's super-journal, on rollback journals).
//
//   no transaction  -> active          [begin: attach, BEGIN IMMEDIATE, files enter]
//   active          -> no transaction  [commit, or rollback: files leave, detach]
//   active          -> no transaction  [close of a file in it: rollback]
#include <algorithm>

#include "platform/files/keyed_internal.h"
#include "platform/files/keyed_server.h"

namespace files {

using namespace detail;

namespace {

// The active transaction of the process.
struct Txn {
  bool active = false;
  KeyedFile::Conn* conn = nullptr;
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

// The transaction code's way into a file: its connection, and routing its
// statements through the transaction's connection while one is active.
struct TxnAccess {
  static void enter(KeyedFile* f, KeyedFile::Conn* c, const std::string& schema) {
    f->txnConn_ = c;
    f->txnSchema_ = schema;
  }
  static void leave(KeyedFile* f) {
    f->finalizeStatements(true);
    f->txnConn_ = nullptr;
    f->txnSchema_.clear();
  }
  static KeyedFile::Conn* conn(KeyedFile* f) { return f->conn_; }
  static std::filesystem::path path(KeyedFile* f) { return f->path(); }
};

namespace {

void endTransaction() {
  for (KeyedFile* f : gTxn.files) TxnAccess::leave(f);
  detachAll(gTxn.conn->db, gTxn.aliases);
  sqlite3_busy_timeout(gTxn.conn->db, kBusyMs);
  gTxn = Txn{};
}

}  // namespace

bool begin(const std::vector<KeyedFile*>& list, int waitMs) {
  if (ServerFile::anyOnServer(list)) return ServerFile::begin(list, waitMs);
  clearError();
  if (gTxn.active) return fail(ERR_TRANSACTION);
  std::vector<KeyedFile*> files = distinct(list);
  if (files.empty()) return fail(ERR_TRANSACTION);
  for (KeyedFile* f : files)
    if (!f->isOpen()) return fail(ERR_NOT_OPEN);
  endAllReads();  // BEGIN IMMEDIATE on a connection that reads would fail
  KeyedFile::Conn* c = TxnAccess::conn(files[0]);
  Txn t;
  t.conn = c;
  t.files = files;
  for (std::size_t i = 1; i < files.size(); ++i) {
    std::string alias = "f" + std::to_string(i);
    if (!attach(c->db, TxnAccess::path(files[i]), alias)) {
      detachAll(c->db, t.aliases);
      return false;
    }
    t.aliases.push_back(alias);
  }
  sqlite3_busy_timeout(c->db, waitMs);
  if (!exec(c->db, "BEGIN IMMEDIATE")) {
    KeepError keep;
    detachAll(c->db, t.aliases);
    sqlite3_busy_timeout(c->db, kBusyMs);
    return false;
  }
  t.active = true;
  gTxn = t;
  for (std::size_t i = 0; i < files.size(); ++i)
    TxnAccess::enter(files[i], c, i == 0 ? "main" : t.aliases[i - 1]);
  return true;
}

bool commit() {
  if (ServerFile::inTransaction()) return ServerFile::commit();
  clearError();
  if (!gTxn.active) return fail(ERR_TRANSACTION);
  sqlite3* d = gTxn.conn->db;
  bool ok = exec(d, "COMMIT");
  if (!ok) {
    // A commit that could not get its locks leaves the transaction open.
    KeepError keep;
    if (!sqlite3_get_autocommit(d)) sqlite3_exec(d, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  endTransaction();
  return ok;
}

bool rollback() {
  if (ServerFile::inTransaction()) return ServerFile::rollback();
  LastError before = gError;
  if (!gTxn.active) return fail(ERR_TRANSACTION);
  sqlite3* d = gTxn.conn->db;
  bool ok = true;
  if (!sqlite3_get_autocommit(d)) ok = exec(d, "ROLLBACK");
  LastError after = gError;
  endTransaction();
  // A reason for failing set before is kept for the caller to report.
  gError = ok ? before : after;
  return ok;
}

bool inTransaction() { return gTxn.active || ServerFile::inTransaction(); }

}  // namespace files
