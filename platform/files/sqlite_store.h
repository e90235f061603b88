// The SQLite store: each keyed file one SQLite database in the data folder
// (keyed_file.h describes the format), the default store, and the one that
// takes a file at a path the user picked. Not for callers: they include
// keyed_file.h.
//
// Its files:
//   sqlite_store.cpp         the store, and a file's life: open, create,
//                            close, remove, following other users' commits
//   sqlite_schema.cpp        the table and its indexes: build, validate, rebuild
//   sqlite_seek.cpp          positioning and reading in the order of one key
//   sqlite_reads.cpp         a step of reads: one read transaction, a
//                            statement kept stepping
//   sqlite_changes.cpp       add, put, erase, counting
//   sqlite_transactions.cpp  begin, commit and rollback over several files
//   sqlite_together.cpp      files made together, all or none
//   sqlite_salvage.cpp       a damaged file's readable records into a new one
//   sqlite_watch.cpp         told of other users' commits (inotify)
//   sqlite_damage.cpp        damage found where it shows, and checked once in the background
//   sqlite_leftovers.cpp     what killed stations leave: super-journals and
//                            reservations, removed when known to be dead
//   sqlite_sql.cpp           SQL text, connections, statements, values and rows
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/files/store.h"

namespace files {

namespace detail {
class StationLock;
}

Store& sqliteStore();

// The store's transactions (sqlite_transactions.cpp).
bool sqliteBegin(const std::vector<KeyedFile*>& files, int waitMs);
bool sqliteCommit();
bool sqliteRollback();
bool sqliteInTransaction();
void stopTellingSqlite(int id);  // sqlite_watch.cpp
// Files made together in the data folder (sqlite_together.cpp).
bool createTogetherInFolder(const std::vector<KeyedFile*>& files, const std::function<bool()>& fill,
                            KeyedFile*& found);

class SqliteFile final : public StoreFile {
 public:
  using Cursor = KeyedFile::Cursor;

  explicit SqliteFile(KeyedFile& f);
  ~SqliteFile() override;

  // A file's handle in this store, null for a closed file or one of another.
  static SqliteFile* of(const KeyedFile& f);

  bool open() override;
  bool create() override;
  bool exists() override;
  bool remove() override;
  bool rebuildKeys() override;
  bool salvage(KeyedFile::Salvaged& out) override;
  void close() override;
  bool readOnly() const override;

  bool seek(bool forward) override;
  bool reset(Key key, std::string_view position) override;
  bool reget(Key key, std::string_view position) override;
  bool get(RecordId id) override;
  void beginReads() override;
  void holdReads() override;
  void endReads() override;
  bool readsHeld() const override { return reads_.wanted; }
  void stopStepping() override;
  void settleCursor() const override { settleValues(); }

  bool add() override;
  bool reserve() override;
  bool put() override;
  bool erase() override;
  long records() override;
  bool empty() override;

  bool changeCount(std::int64_t& now) override;
  int tellChanges(std::function<void()> changed) override;  // sqlite_watch.cpp

  // ---- for the transactions (sqlite_transactions.cpp) -------------------------
  sqlite3* ownDb() const { return conn_; }
  // The file's statements go through the transaction's connection, where
  // it is known as `schema` ("main" or an attached alias), until leave().
  void enter(sqlite3* txn, const std::string& schema);
  void leave();
  bool inTxn() const { return txnConn_ != nullptr; }
  // Ends the step of reads of every SQLite file.
  static void endAllSteps();

  // A step of reads (beginReads .. endReads) and the statement it keeps
  // stepping. A statement is kept only while the step's read transaction is
  // held, so none stays active once the step ends:
  //
  //   stepping     set by                    ends at
  //   none         -                         -
  //   a statement  a seek in a step          a positioning, the other
  //                (next or previous)        direction, the end of its rows,
  //                                          a change, endReads
  //
  // On a key that allows duplicates a seek from a record reads the records
  // with its key values first (Equal) and those beyond them next (Beyond); a
  // unique key has no equal part to read.
  struct Reads {
    bool wanted = false;  // beginReads was called: the first read begins the transaction
    bool held = false;    // the read transaction is open
    sqlite3_stmt* stepping = nullptr;
    bool forward = true;
    enum Phase { Beyond, Equal } phase = Beyond;
    // The cursor's key values are those of the statement's row, taken only
    // when the stepping stops (in the equal part they are the seek's own).
    bool valuesOnRow = false;
    // The record last read (image_) was read in this step's read transaction:
    // reading it again gives the same record, so it is copied.
    bool imageInStep = false;
    // The first record read in the step, kept as the last one is: a list
    // reads its highlighted row again at the end of a step, and that row is
    // often the first one read (a reset's top row, a bottom's last row).
    std::vector<unsigned char> first;
    RecordId firstId = 0;
  };

 private:
  bool upgradeKeys(sqlite3* db);
  std::string schema() const;
  sqlite3* db() const;
  template <class MakeSql>
  sqlite3_stmt* stmt(const std::string& id, MakeSql makeSql);
  void finalizeStatements(bool txnOnly);
  bool validate(sqlite3* db, const std::string& schemaName);
  bool buildSchema(sqlite3* db, bool tableToo);
  void bindRecord(sqlite3_stmt* s, int firstParam) const;
  // False, with nothing read, for a number its field cannot hold.
  [[nodiscard]] bool readRow(sqlite3_stmt* s);
  bool fetch(sqlite3_stmt* s, bool keep);
  [[nodiscard]] bool takeRow(sqlite3_stmt* s, bool keep);
  void takeColumnValues(sqlite3_stmt* s) const;
  void settleValues() const;
  bool failWrite(int rc);
  void closeDb();
  void endReservation(RecordId id);
  // Removes the records reserved by stations that are gone (at open).
  void removeGoneReservations(sqlite3* db);

  sqlite3* conn_ = nullptr;     // own connection while open
  sqlite3* txnConn_ = nullptr;  // the transaction's connection, when in one
  std::string txnSchema_;       // "main" or the alias attached to txnConn_
  mutable Reads reads_;
  std::unordered_map<std::string, sqlite3_stmt*> ownStmts_;  // on conn_
  std::unordered_map<std::string, sqlite3_stmt*> txnStmts_;  // on txnConn_
  // This handle as a station that reserves records, from its first reserve
  // until it closes.
  std::unique_ptr<detail::StationLock> station_;
};

namespace detail {

inline constexpr int kBusyMs = 2000;

bool failSqlite(sqlite3* db, int rc);  // 90, from SQLite's state; 46 or 48 where it shows damage
// ---- damage (sqlite_damage.cpp) -------------------------------------------------
// After SQLite reported damage (`rc`) on `db`: the databases of the connection
// checked whole; true with 46 or 48 set when one is damaged.
bool damageShown(sqlite3* db, int rc);
// The file is checked whole in the background, once per process.
void checkLater(const std::filesystem::path& p);
// True with 46 or 48 set when a check found the file damaged.
bool knownDamage(const std::filesystem::path& p);
void forgetDamage(const std::filesystem::path& p);
// A file made anew: nothing found or checked in another file at its inode holds.
void madeAnew(const std::filesystem::path& p);
// A statement stepped to its end without a row: `missing`; else the driver.
bool failStep(sqlite3* db, int rc, int missing);
// 47 when SQLite found no database in the file, else the driver's error.
bool failNotOurs(sqlite3* db);

// ---- SQL text --------------------------------------------------------------
const char* sqlType(rt::FieldType t);
// A key component's column, with NOCASE on text of a case-insensitive key.
std::string keyColumn(const KeyDef& kd, const rt::Field& f);

// ---- running SQL -------------------------------------------------------------
// Runs SQL without results; false with the driver error set.
bool exec(sqlite3* db, const std::string& sql);
// Added to every open: a connection is only ever used by the runtime thread
// that holds the baton, so SQLite need not lock it on every call.
inline constexpr int kOpenFlags = SQLITE_OPEN_NOMUTEX;
// Opens a database with extended result codes and the busy timeout.
bool openDb(const std::filesystem::path& p, int flags, sqlite3** out);
// A file of no bytes and no journal beside it: nothing to open, nothing lost.
bool emptyFile(const std::filesystem::path& p);
// Super-journals of commits that can no longer finish (after a file's
// first read, which has rolled its own hot journal back).
void removeStaleSuperJournals(const std::filesystem::path& folder);

// A station that reserves records in a file: it holds the lock of its own
// station file, "<file>-station-<token>", while it lives; its reservations
// name its token. Without a station file (a folder it cannot write) it
// holds nothing.
class StationLock {
 public:
  explicit StationLock(const std::filesystem::path& file);
  ~StationLock();
  StationLock(const StationLock&) = delete;
  StationLock& operator=(const StationLock&) = delete;
  bool held() const { return fd_ >= 0; }
  const std::string& token() const { return token_; }
  // Whether the station `token` of `file` is gone: its file missing, or
  // its lock free; then, with `removeFile`, its file goes too.
  static bool gone(const std::filesystem::path& file, const std::string& token, bool removeFile);

 private:
  int fd_ = -1;
  std::string token_;
  std::string path_;
};
// Rollback journal on every file: WAL commits are atomic per file only.
bool useRollbackJournal(sqlite3* db);

// A folder locked against other creators while one looks for files there or
// links its own into place (create, createTogether), so that a set of files
// is linked whole before anyone else looks or links. It is a lock of the
// folder itself (flock), so no lock file is left behind; where the folder
// cannot be locked (some network file systems) it goes on unlocked.
class FolderLock {
 public:
  explicit FolderLock(const std::filesystem::path& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

// A statement used once (validation, schema work).
struct Once {
  sqlite3_stmt* s = nullptr;
  int rc = SQLITE_OK;
  Once(sqlite3* db, const std::string& sql) {
    rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
  }
  ~Once() { sqlite3_finalize(s); }
  Once(const Once&) = delete;
  Once& operator=(const Once&) = delete;
  bool ok() const { return rc == SQLITE_OK; }
  int step() { return sqlite3_step(s); }
  std::string text(int i) const {
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? reinterpret_cast<const char*>(t) : "";
  }
};

// Resets a cached statement when the reading of its row is done.
class ResetOnExit {
 public:
  explicit ResetOnExit(sqlite3_stmt* s) : s_(s) {}
  ~ResetOnExit() { sqlite3_reset(s_); }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  sqlite3_stmt* s_;
};

// ---- values --------------------------------------------------------------------
Value columnValue(const rt::Field& f, sqlite3_stmt* s, int col);
void bindValue(sqlite3_stmt* s, int param, const Value& v);

}  // namespace detail

// The statement `id` on the connection the file works through now (its own,
// or the transaction's), prepared from makeSql() the first time.
template <class MakeSql>
sqlite3_stmt* SqliteFile::stmt(const std::string& id, MakeSql makeSql) {
  auto& cache = (txnConn_ && txnConn_ != conn_) ? txnStmts_ : ownStmts_;
  auto it = cache.find(id);
  if (it != cache.end()) return it->second;
  std::string sql = makeSql();
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v3(db(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
  if (rc != SQLITE_OK) return detail::failSqlite(db(), rc), nullptr;
  cache.emplace(id, s);
  return s;
}

}  // namespace files
