// What the keyed file manager's source files share, whatever the store. Not
// for callers: they include keyed_file.h.
//
// One concern per file:
//   keyed_file.cpp          the last error, the data folder, the file object
//                           and its life: open, create, close, remove
//   keyed_records.cpp       positioning, reading, changing and counting
//                           records, following other users: the checks every
//                           store shares, then the file's store
//   position_text.cpp       position texts as text, without a store
//   store.h, store.cpp      the store interface, the list of stores and the
//                           operations over several files (transactions)
//   sqlite_*.cpp            the SQLite store (sqlite_store.h lists its files)
//   keyed_server*.cpp       the PostgreSQL store (keyed_server.h)
//
// Every failure is one line that records the error and returns false:
// `return fail(ERR_NOT_OPEN);`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/keyed_file.h"
#include "platform/files/position_text.h"

namespace files {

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

namespace detail {

// Ends every file's step of reads, in every store: a change or a
// transaction of this process must not wait for its own readers.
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
// 40 from a refused record or index: the driver's code and text, the key's label.
bool failDuplicate(int driverCode, std::string text, std::string key);
// A row's number that its field cannot hold (a row a user added with SQL):
// true when `v` fits; otherwise the error says where, and the row is not
// read (clamped, it would read as another record's number).
bool fitsOrFail(const std::string& file, RecordId id, const rt::Field& f, std::int64_t v);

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
inline constexpr const char* kRecno = "_RECNO";

// ---- SQL text, for both stores ------------------------------------------------
std::string quoteId(std::string_view id);
std::string upper(std::string_view s);
bool iequal(std::string_view a, std::string_view b);
// The column of a field: its name without the prefix (RCP:NAME -> NAME).
std::string columnName(const rt::Field& f);
// "_RECNO", then every field's column, in the order a row is read.
std::string selectList(const rt::Layout& layout);

// ---- values --------------------------------------------------------------------
Value fieldValue(const rt::Field& f, const void* rec);
Value::Kind valueKind(rt::FieldType t);
// The kinds of a key's values, as a position text holds them.
std::vector<Value::Kind> keyKinds(const rt::Layout& layout, const std::vector<int>& fields);
// A position text without the blanks and NULs of the field that held it.
std::string_view trimmedPosition(std::string_view text);

}  // namespace detail

}  // namespace files
