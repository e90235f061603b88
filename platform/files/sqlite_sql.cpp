// Talking to SQLite: SQL text, connections, cached statements, and the
// record buffer's values bound to statements and read back from rows.
#include <cctype>

#include "platform/files/sqlite_store.h"

namespace files {

using namespace detail;

// ---- errors --------------------------------------------------------------

bool detail::failSqlite(sqlite3* db, int rc) {
  if (db) {
    // Both are copied out before anything else runs on db, since a further call on the connection
    // replaces its error code and the text behind sqlite3_errmsg.
    int code = sqlite3_extended_errcode(db);
    std::string text = sqlite3_errmsg(db);
    if (damageShown(db, code)) return false;
    return failDriver(code, std::move(text));
  }
  // Without a connection, as when an open could not even allocate one, rc is all there is to
  // report.
  return failDriver(rc, sqlite3_errstr(rc));
}

bool detail::failStep(sqlite3* db, int rc, int missing) {
  return rc == SQLITE_DONE ? fail(missing) : failSqlite(db, rc);
}

bool detail::failNotOurs(sqlite3* db) {
  int e = sqlite3_extended_errcode(db);
  // An extended code keeps its primary code in the low byte: SQLITE_IOERR_READ, 266, masks to 10,
  // SQLITE_IOERR.
  if ((e & 0xFF) == SQLITE_NOTADB) return failWith(ERR_INVALID_FILE, e, sqlite3_errmsg(db));
  return failDriver(e, sqlite3_errmsg(db));
}

// ---- SQL text --------------------------------------------------------------

const char* detail::sqlType(rt::FieldType t) {
  if (t == rt::FieldType::String) return "TEXT";
  if (t == rt::FieldType::Real) return "REAL";
  return "INTEGER";
}

std::string detail::keyColumn(const KeyDef& kd, const rt::Field& f) {
  std::string e = quoteId(columnName(f));
  // NOCASE folds ASCII letters only. SQLite uses an index for a comparison or an order only under
  // the same collation, so index and queries must agree on it.
  if (kd.noCase && f.type == rt::FieldType::String) e += " COLLATE NOCASE";
  return e;
}

// ---- connections and statements --------------------------------------------

bool detail::exec(sqlite3* db, const std::string& sql) {
  char* msg = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
  if (msg) sqlite3_free(msg);
  return rc == SQLITE_OK ? true : failSqlite(db, rc);
}

bool detail::openDb(const std::filesystem::path& p, int flags, sqlite3** out) {
  sqlite3* d = nullptr;
  int rc = sqlite3_open_v2(p.c_str(), &d, flags | kOpenFlags, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still leaves a handle, which holds the error and must be closed: read
    // first, then close. Closing null does nothing.
    failSqlite(d, rc);
    sqlite3_close_v2(d);
    return false;
  }
  // From here on calls return extended codes, so testing for a primary error code needs the & 0xFF
  // mask.
  sqlite3_extended_result_codes(d, 1);
  sqlite3_busy_timeout(d, kBusyMs);
  *out = d;
  return true;
}

std::string SqliteFile::schema() const { return txnConn_ ? txnSchema_ : std::string("main"); }

sqlite3* SqliteFile::db() const { return txnConn_ ? txnConn_ : conn_; }

void SqliteFile::finalizeStatements(bool txnOnly) {
  for (auto& [id, s] : txnStmts_) sqlite3_finalize(s);
  txnStmts_.clear();
  // Statements prepared while the transaction runs on conn_ itself are in ownStmts_ (see stmt), so
  // they stay cached here.
  if (txnOnly) return;
  for (auto& [id, s] : ownStmts_) sqlite3_finalize(s);
  ownStmts_.clear();
}

// ---- values ------------------------------------------------------------------

Value detail::columnValue(const rt::Field& f, sqlite3_stmt* s, int col) {
  Value v;
  v.kind = valueKind(f.type);
  if (v.kind == Value::Text) {
    const unsigned char* t = sqlite3_column_text(s, col);
    // The text call comes before the byte count, which then measures the UTF-8 form. NULL gives an
    // empty string, and zero bytes inside the text are kept.
    v.s.assign(t ? reinterpret_cast<const char*>(t) : "", sqlite3_column_bytes(s, col));
  } else if (v.kind == Value::Real) {
    v.d = sqlite3_column_double(s, col);
  } else {
    v.i = sqlite3_column_int64(s, col);
  }
  return v;
}

void detail::bindValue(sqlite3_stmt* s, int param, const Value& v) {
  switch (v.kind) {
    case Value::Int: sqlite3_bind_int64(s, param, v.i); break;
    case Value::Real: sqlite3_bind_double(s, param, v.d); break;
    case Value::Text:
      // SQLITE_TRANSIENT makes SQLite copy the bytes, so v may die before the step. An empty
      // string binds as '', not NULL, because data() is never null.
      sqlite3_bind_text(s, param, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT);
      break;
  }
}

// ---- the record buffer and rows --------------------------------------------

void SqliteFile::bindRecord(sqlite3_stmt* s, int first) const {
  // Fields take consecutive parameters: with first = 2, three fields bind to 2, 3 and 4.
  for (std::size_t i = 0; i < layout_.fields.size(); ++i)
    bindValue(s, first + static_cast<int>(i), fieldValue(layout_.fields[i], record_));
}

bool SqliteFile::readRow(sqlite3_stmt* s) {
  // Column 0 is the record number, then the fields in order (selectList).
  // Every number is checked before the buffer is touched: a refused row
  // leaves the record and the cursor as they were.
  const RecordId id = sqlite3_column_int64(s, 0);
  for (std::size_t i = 0; i < layout_.fields.size(); ++i) {
    const rt::Field& f = layout_.fields[i];
    if (f.type == rt::FieldType::String || f.type == rt::FieldType::Real) continue;
    // fitsOrFail is reached only for a number fitsField refuses; the row is refused when both say
    // no.
    if (!rt::fitsField(f, sqlite3_column_int64(s, static_cast<int>(i) + 1)) &&
        !fitsOrFail(name_, id, f, sqlite3_column_int64(s, static_cast<int>(i) + 1)))
      return false;
  }
  current_ = id;
  for (std::size_t i = 0; i < layout_.fields.size(); ++i) {
    const rt::Field& f = layout_.fields[i];
    int col = static_cast<int>(i) + 1;
    if (f.type == rt::FieldType::String) {
      const unsigned char* t = sqlite3_column_text(s, col);
      int n = sqlite3_column_bytes(s, col);
      rt::setString(static_cast<char*>(record_) + f.offset, f.size,
                    std::string_view(t ? reinterpret_cast<const char*>(t) : "",
                                     static_cast<std::size_t>(n)));
    } else if (f.type == rt::FieldType::Real) {
      rt::setFieldReal(f, record_, sqlite3_column_double(s, col));
    } else {
      rt::setFieldNumber(f, record_, sqlite3_column_int64(s, col));
    }
  }
  // Worked out before imageInStep is set below: reading 7 then 8 in a held step copies 7 to first,
  // and 8 leaves it alone.
  const bool firstOfStep = reads_.held && !reads_.imageInStep;
  keepImage();
  reads_.imageInStep = reads_.held;
  if (firstOfStep) {
    reads_.first = image_;
    reads_.firstId = imageId_;
  }
  return true;
}

}  // namespace files
