// What the keyed file manager's source files share. Not for callers: they
// include keyed_file.h.
//
// One concern per file:
//   keyed_file.cpp          the last error, the data folder, the file object
//                           (paths, statements, rows); open, create, close, remove
//   keyed_schema.cpp        the table and its indexes: build, validate, rebuild
//   keyed_seek.cpp          positioning and reading in the order of one key
//   keyed_reads.cpp         a step of reads: one read transaction, a statement
//                           kept stepping
//   position_text.cpp       position texts as text, without SQLite
//   keyed_changes.cpp       add, put, erase, counting
//   keyed_transactions.cpp  begin, commit and rollback over several files
//   keyed_version.cpp       whether the file changed: this process's writes
//                           and other users' commits
//   keyed_together.cpp      files made together, all or none
//
// Every failure is one line that records the error and returns false:
// `return fail(ERR_NOT_OPEN);`.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/keyed_file.h"
#include "platform/files/position_text.h"
#include "platform/files/server_link.h"

namespace files {

struct KeyedFile::Conn {
  sqlite3* db = nullptr;
};

// Where the file stands in one key, between records. The seek that serves a
// read next (previous) depends on the mode:
//
//   mode         set by                  next reads              previous reads
//   Start        set                     the first record        the last record
//   BeforeFirst  previous finding none   the first record        nothing (33)
//   AfterLast    setEnd, next finding    nothing (33)            the last record
//                none
//   AtValue      setAt                   first key >= values     last key < values
//   AtRecord     reset                   first >= (values, id)   last <= (values, id)
//   OnRecord     a record read by next   first > (values, id)    last < (values, id)
//                or previous, add
//
// put takes the record's new key values when the cursor is on it; erase and
// the reads by position or identity (reget, get) leave the cursor alone, so
// the sequence goes on from where it stood.
struct KeyedFile::Cursor {
  enum Mode { Start, BeforeFirst, AfterLast, AtValue, AtRecord, OnRecord } mode = Start;
  int key = 1;
  std::vector<Value> values;
  RecordId id = 0;
};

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
struct KeyedFile::Reads {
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
};

namespace detail {

// Ends every file's step of reads: a change or a transaction of this
// process must not wait for its own readers.
void endAllReads();

// ---- the last error --------------------------------------------------------
// One for the process: procedures read it right after the operation that set
// it, and only one runtime thread runs at a time.
struct LastError {
  int code = 0;
  int driverCode = 0;
  std::string driverText;
  std::string key;
  std::string state;  // the server's SQLSTATE, when it was the server
};
extern LastError gError;

// Each records the error and returns false.
bool fail(int code);
bool failWith(int code, int driverCode, std::string driverText);  // ours, with the driver's detail
bool failDriver(int driverCode, std::string text);                // 90
bool failSqlite(sqlite3* db, int rc);                             // 90, from SQLite's state
// A statement stepped to its end without a row: `missing`; else the driver.
bool failStep(sqlite3* db, int rc, int missing);
// 47 when SQLite found no database in the file, else the driver's error.
bool failNotOurs(sqlite3* db);
// 40 from a refused record or index: SQLite's code and text, the key's label.
bool failDuplicate(int driverCode, std::string text, std::string key);

// Keeps the last error across clean-up work that may overwrite it.
class KeepError {
 public:
  KeepError() : kept_(gError) {}
  ~KeepError() { gError = kept_; }
  KeepError(const KeepError&) = delete;
  KeepError& operator=(const KeepError&) = delete;

 private:
  LastError kept_;
};

// ---- settings ----------------------------------------------------------------
inline constexpr int kBusyMs = 2000;
inline constexpr const char* kRecno = "_RECNO";
std::uint64_t integrityCheckLimit();

// ---- SQL text --------------------------------------------------------------
std::string quoteId(std::string_view id);
std::string upper(std::string_view s);
bool iequal(std::string_view a, std::string_view b);
const char* sqlType(rt::FieldType t);
// The column of a field: its name without the prefix (RCP:NAME -> NAME).
std::string columnName(const rt::Field& f);
// "_RECNO", then every field's column, in the order readRow expects.
std::string selectList(const rt::Layout& layout);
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
void removeStaleSuperJournals(const std::filesystem::path& folder);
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
Value fieldValue(const rt::Field& f, const void* rec);
Value columnValue(const rt::Field& f, sqlite3_stmt* s, int col);
void bindValue(sqlite3_stmt* s, int param, const Value& v);
Value::Kind valueKind(rt::FieldType t);

}  // namespace detail

// The statement `id` on the connection the file works through now (its own,
// or the transaction's), prepared from makeSql() the first time.
template <class MakeSql>
sqlite3_stmt* KeyedFile::stmt(const std::string& id, MakeSql makeSql) {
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
