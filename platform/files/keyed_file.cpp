#include "platform/files/keyed_file.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace files {

// ---------------------------------------------------------------------------
// The last error, one for the process: procedures read it right after the
// operation that set it, and only one runtime thread runs at a time.
namespace {

struct LastError {
  int code = 0;
  int driverCode = 0;
  std::string driverText;
  std::string key;
};
LastError g_err;

std::filesystem::path g_folder;
bool g_folderSet = false;
std::uint64_t g_integrityLimit = 64ull << 20;
constexpr int kBusyMs = 2000;
constexpr const char* kRecno = "_RECNO";

void fail(int code) {
  g_err = LastError{};
  g_err.code = code;
}

void failDriver(int driverCode, std::string text) {
  g_err = LastError{};
  g_err.code = ERR_DRIVER;
  g_err.driverCode = driverCode;
  g_err.driverText = std::move(text);
}

void failSqlite(sqlite3* db, int rc) {
  if (db)
    failDriver(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
  else
    failDriver(rc, sqlite3_errstr(rc));
}

std::string quoteId(std::string_view id) {
  std::string q = "\"";
  for (char c : id) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

bool iequal(std::string_view a, std::string_view b) { return upper(a) == upper(b); }

// Runs SQL without results; false with the driver error set on failure.
bool exec(sqlite3* db, const std::string& sql) {
  char* msg = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
  if (msg) sqlite3_free(msg);
  if (rc != SQLITE_OK) {
    failSqlite(db, rc);
    return false;
  }
  return true;
}

// A statement used once (validation, schema work).
struct Once {
  sqlite3_stmt* s = nullptr;
  int rc = SQLITE_OK;
  Once(sqlite3* db, const std::string& sql) {
    rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
  }
  ~Once() { sqlite3_finalize(s); }
  bool ok() const { return rc == SQLITE_OK; }
  int step() { return sqlite3_step(s); }
  std::string text(int i) const {
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? reinterpret_cast<const char*>(t) : "";
  }
};

const char* sqlType(rt::FieldType t) {
  if (t == rt::FieldType::String) return "TEXT";
  if (t == rt::FieldType::Real) return "REAL";
  return "INTEGER";
}

std::string errnoText(int e) { return std::generic_category().message(e); }

}  // namespace

int errorCode() { return g_err.code; }

std::string errorText() {
  switch (g_err.code) {
    case ERR_NONE: return "";
    case ERR_NOT_FOUND: return "File Not Found";
    case ERR_ACCESS_DENIED: return "Access Denied";
    case ERR_NO_RECORD: return "Record Not Available";
    case ERR_RECORD_NOT_FOUND: return "Record Not Found";
    case ERR_NOT_OPEN: return "File Not Open";
    case ERR_DUPLICATE: return "Creates Duplicate Key";
    case ERR_INVALID_KEY: return "Invalid Key File";
    case ERR_INVALID_FILE: return "Invalid Record Declaration";
    case ERR_ALREADY_OPEN: return "File Already Open";
    case ERR_TRANSACTION: return "Transaction Error";
    case ERR_DRIVER: return "File System Error";
  }
  return "Unknown Error";
}

int driverErrorCode() { return g_err.driverCode; }
std::string driverErrorText() { return g_err.driverText; }
std::string errorKey() { return g_err.key; }
void clearError() { g_err = LastError{}; }

// ---------------------------------------------------------------------------
void setDataFolder(const std::filesystem::path& folder) {
  g_folder = folder;
  g_folderSet = !folder.empty();
}

std::filesystem::path dataFolder() {
  if (g_folderSet) return g_folder;
  if (const char* d = std::getenv("VANTOR_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
    return std::filesystem::path(x) / "vantor-demo";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "vantor-demo";
}

bool validFileName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  if (name.front() == '.' || name.back() == '.') return false;
  if (name.find("..") != std::string_view::npos) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
      return false;
  return true;
}

void setIntegrityCheckLimit(std::uint64_t bytes) { g_integrityLimit = bytes; }

// ---------------------------------------------------------------------------
struct KeyedFile::Conn {
  sqlite3* db = nullptr;
};

// A key value as SQLite compares it.
struct Value {
  enum Kind { Int, Real, Text } kind = Int;
  std::int64_t i = 0;
  double d = 0;
  std::string s;
};

// Where the file stands in one key, between records.
struct KeyedFile::Cursor {
  enum Mode {
    Start,        // next: first record; previous: last record
    BeforeFirst,  // next: first record; previous: nothing
    AfterLast,    // next: nothing; previous: last record
    AtValue,      // next: first with key >= values; previous: last with key < values
    AtRecord,     // next: first >= (values, id); previous: last <= (values, id)
    OnRecord,     // next: first > (values, id); previous: last < (values, id)
  } mode = Start;
  int key = 1;
  std::vector<Value> values;
  RecordId id = 0;
};

namespace {

// The active transaction of the process.
struct Txn {
  bool active = false;
  KeyedFile::Conn* conn = nullptr;
  std::vector<KeyedFile*> files;
  std::vector<std::string> aliases;  // attached schemas, files[1..]
};
Txn g_txn;

}  // namespace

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

KeyedFile::KeyedFile(std::string name, const rt::Layout& layout, void* record,
                     std::vector<KeyDef> keys)
    : name_(std::move(name)), layout_(layout), record_(record), keys_(std::move(keys)),
      cursor_(std::make_unique<Cursor>()) {
  for (const KeyDef& k : keys_) {
    std::vector<int> idx;
    for (const std::string& c : k.components) {
      int i = layout_.find(c);
      if (i < 0) throw std::invalid_argument("key " + k.name + ": no field " + c);
      idx.push_back(i);
    }
    keyFields_.push_back(std::move(idx));
  }
}

KeyedFile::~KeyedFile() {
  // Program-wide files are destroyed at exit; leave SQLite tidy.
  if (conn_) {
    finalizeStatements(false);
    sqlite3_close_v2(conn_->db);
    delete conn_;
    conn_ = nullptr;
  }
}

void KeyedFile::setPath(const std::filesystem::path& p) { explicitPath_ = p; }
void KeyedFile::clearPath() { explicitPath_.clear(); }

std::filesystem::path KeyedFile::path() const {
  if (!explicitPath_.empty()) return explicitPath_;
  return dataFolder() / (name_ + std::string(kExtension));
}

std::string KeyedFile::columnName(const rt::Field& f) const {
  auto colon = f.name.rfind(':');
  return colon == std::string::npos ? f.name : f.name.substr(colon + 1);
}

// "RCP:KEY_NAME" in RECIPE -> index "RECIPE_KEY_NAME".
std::string KeyedFile::indexName(const KeyDef& kd) const {
  auto colon = kd.name.rfind(':');
  return name_ + "_" + (colon == std::string::npos ? kd.name : kd.name.substr(colon + 1));
}

std::string KeyedFile::schema() const { return txnConn_ ? txnSchema_ : std::string("main"); }

sqlite3* KeyedFile::db() const { return txnConn_ ? txnConn_->db : conn_->db; }

template <class MakeSql>
sqlite3_stmt* KeyedFile::stmt(const std::string& id, MakeSql makeSql) {
  auto& cache = (txnConn_ && txnConn_ != conn_) ? txnStmts_ : ownStmts_;
  auto it = cache.find(id);
  if (it != cache.end()) return it->second;
  std::string sql = makeSql();
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v3(db(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
  if (rc != SQLITE_OK) {
    failSqlite(db(), rc);
    return nullptr;
  }
  cache.emplace(id, s);
  return s;
}

void KeyedFile::finalizeStatements(bool txnOnly) {
  for (auto& [id, s] : txnStmts_) sqlite3_finalize(s);
  txnStmts_.clear();
  if (txnOnly) return;
  for (auto& [id, s] : ownStmts_) sqlite3_finalize(s);
  ownStmts_.clear();
}

bool KeyedFile::checkKey(Key key) const {
  if (key.file != this || key.number < 1 || key.number > keyCount()) {
    fail(ERR_RECORD_NOT_FOUND);
    return false;
  }
  return true;
}

bool KeyedFile::ensureOpen() const {
  if (!conn_) {
    fail(ERR_NOT_OPEN);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Schema

bool KeyedFile::buildSchema(sqlite3* d, bool tableToo) {
  std::string table = quoteId(name_);
  if (tableToo) {
    std::string sql = "CREATE TABLE " + table + " (" + quoteId(kRecno) +
                      " INTEGER PRIMARY KEY AUTOINCREMENT";
    for (const rt::Field& f : layout_.fields)
      sql += ", " + quoteId(columnName(f)) + " " + sqlType(f.type) + " NOT NULL";
    sql += ")";
    if (!exec(d, sql)) return false;
  }
  for (int k = 0; k < keyCount(); ++k) {
    const KeyDef& kd = keys_[k];
    std::string idx = indexName(kd);
    std::string cols;
    for (int fi : keyFields_[k]) {
      const rt::Field& f = layout_.fields[fi];
      if (!cols.empty()) cols += ", ";
      cols += quoteId(columnName(f));
      if (kd.noCase && f.type == rt::FieldType::String) cols += " COLLATE NOCASE";
    }
    std::string sql = std::string("CREATE ") + (kd.unique ? "UNIQUE " : "") + "INDEX " +
                      quoteId(idx) + " ON " + table + " (" + cols + ")";
    char* msg = nullptr;
    int rc = sqlite3_exec(d, sql.c_str(), nullptr, nullptr, &msg);
    if (msg) sqlite3_free(msg);
    if (rc != SQLITE_OK) {
      if ((rc & 0xFF) == SQLITE_CONSTRAINT) {
        fail(ERR_DUPLICATE);
        g_err.driverCode = sqlite3_extended_errcode(d);
        g_err.driverText = sqlite3_errmsg(d);
        g_err.key = kd.label.empty() ? kd.name : kd.label;
      } else {
        failSqlite(d, rc);
      }
      return false;
    }
  }
  return true;
}

// Checks that the database holds our table and our indexes. Sets 47, 46 or 90.
bool KeyedFile::validate(sqlite3* d, const std::string& sch) {
  std::string s = quoteId(sch);
  {
    Once q(d, "PRAGMA " + s + ".table_info(" + quoteId(name_) + ")");
    if (!q.ok()) {
      int rc = sqlite3_extended_errcode(d);
      if ((rc & 0xFF) == SQLITE_NOTADB) {
        fail(ERR_INVALID_FILE);
        g_err.driverCode = rc;
        g_err.driverText = sqlite3_errmsg(d);
      } else {
        failSqlite(d, q.rc);
      }
      return false;
    }
    std::size_t n = 0;
    bool match = true;
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
      std::string col = q.text(1), type = q.text(2);
      int pk = sqlite3_column_int(q.s, 5);
      if (n == 0) {
        match = match && iequal(col, kRecno) && iequal(type, "INTEGER") && pk == 1;
      } else if (n <= layout_.fields.size()) {
        const rt::Field& f = layout_.fields[n - 1];
        match = match && iequal(col, columnName(f)) && iequal(type, sqlType(f.type)) && pk == 0;
      } else {
        match = false;
      }
      ++n;
    }
    if (rc != SQLITE_DONE) {
      int e = sqlite3_extended_errcode(d);
      if ((e & 0xFF) == SQLITE_NOTADB) {
        fail(ERR_INVALID_FILE);
        g_err.driverCode = e;
        g_err.driverText = sqlite3_errmsg(d);
      } else {
        failSqlite(d, rc);
      }
      return false;
    }
    if (!match || n != layout_.fields.size() + 1) {
      fail(ERR_INVALID_FILE);
      return false;
    }
  }
  // Each key's index: present, unique as declared, same columns and collation.
  for (int k = 0; k < keyCount(); ++k) {
    const KeyDef& kd = keys_[k];
    std::string idx = indexName(kd);
    bool found = false, good = false;
    {
      Once q(d, "PRAGMA " + s + ".index_list(" + quoteId(name_) + ")");
      if (!q.ok()) return failSqlite(d, q.rc), false;
      while (q.step() == SQLITE_ROW) {
        if (!iequal(q.text(1), idx)) continue;
        found = true;
        good = (sqlite3_column_int(q.s, 2) != 0) == kd.unique && sqlite3_column_int(q.s, 4) == 0;
      }
    }
    if (found && good) {
      Once q(d, "PRAGMA " + s + ".index_xinfo(" + quoteId(idx) + ")");
      if (!q.ok()) return failSqlite(d, q.rc), false;
      std::size_t n = 0;
      while (q.step() == SQLITE_ROW) {
        if (sqlite3_column_int(q.s, 5) == 0) continue;  // the rowid part
        if (n >= keyFields_[k].size()) {
          good = false;
          break;
        }
        const rt::Field& f = layout_.fields[keyFields_[k][n]];
        bool nocase = kd.noCase && f.type == rt::FieldType::String;
        good = good && iequal(q.text(2), columnName(f)) && sqlite3_column_int(q.s, 3) == 0 &&
               iequal(q.text(4), nocase ? "NOCASE" : "BINARY");
        ++n;
      }
      good = good && n == keyFields_[k].size();
    }
    if (!found || !good) {
      fail(ERR_INVALID_KEY);
      return false;
    }
  }
  // The contents of the indexes, on files small enough to read at each open.
  std::error_code ec;
  auto size = std::filesystem::file_size(path(), ec);
  if (!ec && size <= g_integrityLimit) {
    Once q(d, "PRAGMA " + s + ".integrity_check");
    if (!q.ok()) return failSqlite(d, q.rc), false;
    std::vector<std::string> problems;
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
      std::string line = q.text(0);
      if (line != "ok") problems.push_back(line);
    }
    if (rc != SQLITE_DONE) {
      failSqlite(d, rc);
      return false;
    }
    if (!problems.empty()) {
      // Damage confined to our indexes is repaired by rebuilding the keys;
      // anything else is the driver's matter.
      bool onlyIndexes = std::all_of(problems.begin(), problems.end(), [&](const std::string& p) {
        for (const KeyDef& kd : keys_) {
          std::string idx = indexName(kd);
          if (p.find(idx) != std::string::npos) return true;
        }
        return false;
      });
      if (onlyIndexes) {
        fail(ERR_INVALID_KEY);
        g_err.driverCode = SQLITE_CORRUPT;
        g_err.driverText = problems.front();
      } else {
        failDriver(SQLITE_CORRUPT, problems.front());
      }
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Open, create, rebuild, close

namespace {

bool openDb(const std::filesystem::path& p, int flags, sqlite3** out) {
  sqlite3* d = nullptr;
  int rc = sqlite3_open_v2(p.c_str(), &d, flags, nullptr);
  if (rc != SQLITE_OK) {
    failSqlite(d, rc);
    sqlite3_close_v2(d);
    return false;
  }
  sqlite3_extended_result_codes(d, 1);
  sqlite3_busy_timeout(d, kBusyMs);
  *out = d;
  return true;
}

// Rollback journal on every file: WAL commits are atomic per file only.
bool useRollbackJournal(sqlite3* d) {
  std::string mode;
  {
    Once q(d, "PRAGMA journal_mode");
    if (!q.ok()) return failSqlite(d, q.rc), false;
    int rc = q.step();
    if (rc != SQLITE_ROW) return failSqlite(d, rc), false;
    mode = upper(q.text(0));
  }
  if (mode == "DELETE" || mode == "TRUNCATE" || mode == "PERSIST") return true;
  return exec(d, "PRAGMA journal_mode=DELETE");
}

}  // namespace

bool KeyedFile::open() {
  clearError();
  if (conn_) return fail(ERR_ALREADY_OPEN), false;
  if (explicitPath_.empty() && !validFileName(name_)) return fail(ERR_ACCESS_DENIED), false;
  std::filesystem::path p = path();
  std::error_code ec;
  if (!std::filesystem::exists(p, ec)) return fail(ERR_NOT_FOUND), false;
  sqlite3* d = nullptr;
  if (!openDb(p, SQLITE_OPEN_READWRITE, &d)) return false;
  auto bad = [&] {
    sqlite3_close_v2(d);
    return false;
  };
  if (!useRollbackJournal(d)) {
    if ((g_err.driverCode & 0xFF) == SQLITE_NOTADB) {
      int c = g_err.driverCode;
      std::string t = g_err.driverText;
      fail(ERR_INVALID_FILE);
      g_err.driverCode = c;
      g_err.driverText = t;
    }
    return bad();
  }
  if (!validate(d, "main")) return bad();
  conn_ = new Conn{d};
  current_ = 0;
  image_.clear();
  imageId_ = 0;
  *cursor_ = Cursor{};
  return true;
}

bool KeyedFile::create() {
  clearError();
  if (explicitPath_.empty() && !validFileName(name_)) return fail(ERR_ACCESS_DENIED), false;
  std::filesystem::path p = path();
  std::error_code ec;
  if (std::filesystem::exists(p, ec)) return true;  // never overwrite a user's file
  std::filesystem::path folder = p.parent_path();
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, ec);
    if (ec) return failDriver(ec.value(), ec.message()), false;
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
  if (ok && ::link(tmp.c_str(), p.c_str()) != 0 && errno != EEXIST) {
    failDriver(errno, errnoText(errno));
    ok = false;
  }
  std::filesystem::remove(tmp, ec);
  std::filesystem::remove(tmp.string() + "-journal", ec);
  return ok;
}

bool KeyedFile::rebuildKeys() {
  clearError();
  if (txnConn_) return fail(ERR_TRANSACTION), false;
  sqlite3* d = nullptr;
  bool own = false;
  if (conn_) {
    d = conn_->db;
  } else {
    if (explicitPath_.empty() && !validFileName(name_)) return fail(ERR_ACCESS_DENIED), false;
    std::error_code ec;
    if (!std::filesystem::exists(path(), ec)) return fail(ERR_NOT_FOUND), false;
    if (!openDb(path(), SQLITE_OPEN_READWRITE, &d)) return false;
    own = true;
  }
  bool ok = useRollbackJournal(d) && exec(d, "BEGIN IMMEDIATE");
  if (ok) {
    // The table must be ours before its indexes are rebuilt.
    {
      Once q(d, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?1");
      sqlite3_bind_text(q.s, 1, name_.c_str(), -1, SQLITE_TRANSIENT);
      if (q.step() != SQLITE_ROW || sqlite3_column_int(q.s, 0) == 0) {
        fail(ERR_INVALID_FILE);
        ok = false;
      }
    }
    for (const KeyDef& kd : keys_) {
      if (!ok) break;
      std::string idx = indexName(kd);
      ok = exec(d, "DROP INDEX IF EXISTS " + quoteId(idx));
    }
    ok = ok && buildSchema(d, false) && exec(d, "COMMIT");
    if (!ok) {
      LastError keep = g_err;
      sqlite3_exec(d, "ROLLBACK", nullptr, nullptr, nullptr);
      g_err = keep;
    }
  }
  if (own) {
    sqlite3_close_v2(d);
  } else {
    finalizeStatements(false);
  }
  return ok;
}

void KeyedFile::close() {
  if (!conn_) return;
  if (txnConn_) rollback();  // a file cannot leave in the middle of a transaction
  finalizeStatements(false);
  sqlite3_close_v2(conn_->db);
  delete conn_;
  conn_ = nullptr;
  current_ = 0;
  image_.clear();
  imageId_ = 0;
  *cursor_ = Cursor{};
}

bool KeyedFile::remove() {
  close();
  clearError();
  if (explicitPath_.empty() && !validFileName(name_)) return fail(ERR_ACCESS_DENIED), false;
  std::error_code ec;
  std::filesystem::path p = path();
  if (!std::filesystem::exists(p, ec)) return fail(ERR_NOT_FOUND), false;
  if (!std::filesystem::remove(p, ec)) return failDriver(ec.value(), ec.message()), false;
  std::filesystem::remove(p.string() + "-journal", ec);
  return true;
}

// ---------------------------------------------------------------------------
// Values, binding, reading rows

namespace {

Value fieldValue(const rt::Field& f, const void* rec) {
  Value v;
  if (f.type == rt::FieldType::String) {
    v.kind = Value::Text;
    v.s = rt::fieldText(f, rec);
  } else if (f.type == rt::FieldType::Real) {
    v.kind = Value::Real;
    v.d = rt::fieldReal(f, rec);
  } else {
    v.kind = Value::Int;
    v.i = rt::fieldNumber(f, rec);
  }
  return v;
}

Value columnValue(const rt::Field& f, sqlite3_stmt* s, int col) {
  Value v;
  if (f.type == rt::FieldType::String) {
    v.kind = Value::Text;
    const unsigned char* t = sqlite3_column_text(s, col);
    v.s.assign(t ? reinterpret_cast<const char*>(t) : "", sqlite3_column_bytes(s, col));
  } else if (f.type == rt::FieldType::Real) {
    v.kind = Value::Real;
    v.d = sqlite3_column_double(s, col);
  } else {
    v.kind = Value::Int;
    v.i = sqlite3_column_int64(s, col);
  }
  return v;
}

void bindValue(sqlite3_stmt* s, int param, const Value& v) {
  switch (v.kind) {
    case Value::Int: sqlite3_bind_int64(s, param, v.i); break;
    case Value::Real: sqlite3_bind_double(s, param, v.d); break;
    case Value::Text:
      sqlite3_bind_text(s, param, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT);
      break;
  }
}

}  // namespace

void KeyedFile::bindRecord(sqlite3_stmt* s, int first) const {
  for (std::size_t i = 0; i < layout_.fields.size(); ++i)
    bindValue(s, first + static_cast<int>(i), fieldValue(layout_.fields[i], record_));
}

void KeyedFile::readRow(sqlite3_stmt* s) {
  // Column 0 is the record number, then the fields in order.
  current_ = sqlite3_column_int64(s, 0);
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
  keepImage();
}

void KeyedFile::keepImage() {
  const auto* b = static_cast<const unsigned char*>(record_);
  image_.assign(b, b + layout_.size);
  imageId_ = current_;
}

// Steps a row statement: true with the row read into the buffer and the
// cursor on it; false with 33 (none) or the driver error.
bool KeyedFile::fetch(sqlite3_stmt* s) {
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    readRow(s);
    Cursor& c = *cursor_;
    c.mode = Cursor::OnRecord;
    c.id = current_;
    c.values.clear();
    for (int fi : keyFields_[c.key - 1])
      c.values.push_back(columnValue(layout_.fields[fi], s, fi + 1));
    sqlite3_reset(s);
    return true;
  }
  if (rc == SQLITE_DONE)
    fail(ERR_NO_RECORD);
  else
    failSqlite(db(), rc);
  sqlite3_reset(s);
  return false;
}

// ---------------------------------------------------------------------------
// Keyset seeking

bool KeyedFile::seek(bool forward) {
  Cursor& c = *cursor_;
  const int k = c.key - 1;
  const KeyDef& kd = keys_[k];
  const std::string sch = schema();
  auto tableRef = [&] { return quoteId(sch) + "." + quoteId(name_); };
  auto selectList = [&] {
    std::string s = quoteId(kRecno);
    for (const rt::Field& f : layout_.fields) s += ", " + quoteId(columnName(f));
    return s;
  };
  auto expr = [&](int i) {
    const rt::Field& f = layout_.fields[keyFields_[k][i]];
    std::string e = quoteId(columnName(f));
    if (kd.noCase && f.type == rt::FieldType::String) e += " COLLATE NOCASE";
    return e;
  };
  const int n = static_cast<int>(keyFields_[k].size());
  auto orderBy = [&](bool desc) {
    std::string o;
    for (int i = 0; i < n; ++i) o += expr(i) + (desc ? " DESC, " : ", ");
    return o + quoteId(kRecno) + (desc ? " DESC" : "");
  };
  // The end of the key: first or last record.
  auto end = [&](bool first) {
    sqlite3_stmt* s = stmt(std::string(first ? "first" : "last") + std::to_string(k), [&] {
      return "SELECT " + selectList() + " FROM " + tableRef() + " ORDER BY " + orderBy(!first) +
             " LIMIT 1";
    });
    return s && fetch(s);
  };
  // Records with the cursor's key values and a record number beyond id.
  auto equalPart = [&](const char* op, bool desc) {
    std::string w;
    for (int i = 0; i < n; ++i) w += expr(i) + " = ?" + std::to_string(i + 1) + " AND ";
    return "SELECT " + selectList() + " FROM " + tableRef() + " WHERE " + w + quoteId(kRecno) +
           " " + op + " ?" + std::to_string(n + 1) + " ORDER BY " + quoteId(kRecno) +
           (desc ? " DESC" : "") + " LIMIT 1";
  };
  auto beyondPart = [&](const char* op, bool desc) {
    // The collation goes on the values: SQLite seeks an index with a row
    // value only when its left side is plain columns.
    std::string l, r;
    for (int i = 0; i < n; ++i) {
      const rt::Field& f = layout_.fields[keyFields_[k][i]];
      l += (i ? ", " : "") + quoteId(columnName(f));
      r += (i ? ", ?" : "?") + std::to_string(i + 1);
      if (kd.noCase && f.type == rt::FieldType::String) r += " COLLATE NOCASE";
    }
    return "SELECT " + selectList() + " FROM " + tableRef() + " WHERE (" + l + ") " + op + " (" +
           r + ") ORDER BY " + orderBy(desc) + " LIMIT 1";
  };
  // Records whose key values compare beyond the cursor's.
  auto beyond = [&](const char* op, bool desc) {
    sqlite3_stmt* s = stmt(std::string("cmp") + op + std::to_string(k),
                           [&] { return beyondPart(op, desc); });
    if (!s) return false;
    for (int i = 0; i < n; ++i) bindValue(s, i + 1, c.values[i]);
    return fetch(s);
  };
  // From a record: first the records with the same key values beyond its
  // record number, then those whose key values lie beyond. Two indexed
  // lookups in one statement, so one lock and one seek each.
  auto fromRecord = [&](const char* eqOp, const char* cmpOp, bool desc) {
    sqlite3_stmt* s = stmt(std::string("rec") + eqOp + std::to_string(k), [&] {
      return "SELECT * FROM (" + equalPart(eqOp, desc) + ") UNION ALL SELECT * FROM (" +
             beyondPart(cmpOp, desc) + ") LIMIT 1";
    });
    if (!s) return false;
    for (int i = 0; i < n; ++i) bindValue(s, i + 1, c.values[i]);
    sqlite3_bind_int64(s, n + 1, c.id);
    return fetch(s);
  };

  bool found = false;
  using M = Cursor::Mode;
  if (forward) {
    switch (c.mode) {
      case M::Start:
      case M::BeforeFirst: found = end(true); break;
      case M::AfterLast: fail(ERR_NO_RECORD); break;
      case M::AtValue: found = beyond(">=", false); break;
      case M::AtRecord:
      case M::OnRecord: found = fromRecord(c.mode == M::AtRecord ? ">=" : ">", ">", false); break;
    }
  } else {
    switch (c.mode) {
      case M::Start:
      case M::AfterLast: found = end(false); break;
      case M::BeforeFirst: fail(ERR_NO_RECORD); break;
      case M::AtValue: found = beyond("<", true); break;
      case M::AtRecord:
      case M::OnRecord: found = fromRecord(c.mode == M::AtRecord ? "<=" : "<", "<", true); break;
    }
  }
  if (!found && g_err.code == ERR_NO_RECORD) c.mode = forward ? M::AfterLast : M::BeforeFirst;
  return found;
}

bool KeyedFile::set(Key key) {
  clearError();
  if (!ensureOpen() || !checkKey(key)) return false;
  *cursor_ = Cursor{};
  cursor_->key = key.number;
  cursor_->mode = Cursor::Start;
  return true;
}

bool KeyedFile::setEnd(Key key) {
  if (!set(key)) return false;
  cursor_->mode = Cursor::AfterLast;
  return true;
}

bool KeyedFile::setAt(Key key) {
  if (!set(key)) return false;
  cursor_->mode = Cursor::AtValue;
  for (int fi : keyFields_[key.number - 1])
    cursor_->values.push_back(fieldValue(layout_.fields[fi], record_));
  return true;
}

bool KeyedFile::next() {
  clearError();
  if (!ensureOpen()) return false;
  return seek(true);
}

bool KeyedFile::previous() {
  clearError();
  if (!ensureOpen()) return false;
  return seek(false);
}

// ---------------------------------------------------------------------------
// Position texts: "K<key>|<recno>|<value>|<value>..." with '%', '|', control
// characters and trailing blanks escaped as %XX, so that the text survives a
// blank-padded STRING(255). When the key values would not fit, the text is
// "R<key>|<recno>": it still finds the record while the record exists.

namespace {

void escapeInto(std::string& out, std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned char ch = static_cast<unsigned char>(s[i]);
    bool trailingBlank = ch == ' ' && i + 1 == s.size();
    if (ch < 0x20 || ch == '%' || ch == '|' || ch == 0x7F || trailingBlank) {
      out += '%';
      out += hex[ch >> 4];
      out += hex[ch & 15];
    } else {
      out += static_cast<char>(ch);
    }
  }
}

bool unescape(std::string_view s, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    if (i + 2 >= s.size()) return false;
    unsigned v = 0;
    auto r = std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16);
    if (r.ec != std::errc() || r.ptr != s.data() + i + 3) return false;
    out += static_cast<char>(v);
    i += 2;
  }
  return true;
}

std::vector<std::string_view> splitBar(std::string_view s) {
  std::vector<std::string_view> parts;
  std::size_t b = 0;
  for (;;) {
    std::size_t e = s.find('|', b);
    parts.push_back(s.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b));
    if (e == std::string_view::npos) break;
    b = e + 1;
  }
  return parts;
}

template <class T>
bool parseNumber(std::string_view s, T& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

struct ParsedPosition {
  int key = 0;
  RecordId id = 0;
  bool withValues = false;
  std::vector<Value> values;
};

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string KeyedFile::position(Key key) const {
  if (!checkKey(key)) return "";
  const int k = key.number - 1;
  const void* rec = image_.empty() ? record_ : static_cast<const void*>(image_.data());
  RecordId id = image_.empty() ? 0 : imageId_;
  std::string head = std::to_string(key.number) + "|" + std::to_string(id);
  std::string text = "K" + head;
  for (int fi : keyFields_[k]) {
    Value v = fieldValue(layout_.fields[fi], rec);
    text += '|';
    if (v.kind == Value::Int) {
      text += std::to_string(v.i);
    } else if (v.kind == Value::Real) {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.17g", v.d);
      text += buf;
    } else {
      escapeInto(text, v.s);
    }
  }
  if (text.size() > kPositionSize) text = "R" + head;
  return text;
}

namespace {

bool parsePosition(std::string_view text, const std::vector<int>& fields,
                   const rt::Layout& layout, ParsedPosition& out) {
  text = trimBlanks(text);
  if (text.empty() || (text[0] != 'K' && text[0] != 'R')) return false;
  out.withValues = text[0] == 'K';
  auto parts = splitBar(text.substr(1));
  if (parts.size() < 2 || !parseNumber(parts[0], out.key) || !parseNumber(parts[1], out.id))
    return false;
  if (!out.withValues) return parts.size() == 2;
  if (parts.size() != fields.size() + 2) return false;
  out.values.clear();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const rt::Field& f = layout.fields[fields[i]];
    Value v;
    std::string_view p = parts[i + 2];
    if (f.type == rt::FieldType::String) {
      v.kind = Value::Text;
      if (!unescape(p, v.s)) return false;
    } else if (f.type == rt::FieldType::Real) {
      v.kind = Value::Real;
      std::string tmp(p);
      char* end = nullptr;
      v.d = std::strtod(tmp.c_str(), &end);
      if (end == tmp.c_str()) return false;
    } else {
      v.kind = Value::Int;
      if (!parseNumber(p, v.i)) return false;
    }
    out.values.push_back(std::move(v));
  }
  return true;
}

}  // namespace

bool KeyedFile::reset(Key key, std::string_view position) {
  clearError();
  if (!ensureOpen() || !checkKey(key)) return false;
  ParsedPosition pp;
  if (!parsePosition(position, keyFields_[key.number - 1], layout_, pp) || pp.key != key.number)
    return fail(ERR_RECORD_NOT_FOUND), false;
  Cursor c;
  c.key = key.number;
  c.mode = Cursor::AtRecord;
  c.id = pp.id;
  if (pp.withValues) {
    c.values = std::move(pp.values);
  } else {
    // Only the record number: take the key values from the record itself.
    sqlite3_stmt* s = stmt("get", [&] {
      std::string sel = quoteId(kRecno);
      for (const rt::Field& f : layout_.fields) sel += ", " + quoteId(columnName(f));
      return "SELECT " + sel + " FROM " + quoteId(schema()) + "." + quoteId(name_) + " WHERE " +
             quoteId(kRecno) + " = ?1";
    });
    if (!s) return false;
    sqlite3_bind_int64(s, 1, pp.id);
    int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW) {
      if (rc == SQLITE_DONE)
        fail(ERR_RECORD_NOT_FOUND);
      else
        failSqlite(db(), rc);
      sqlite3_reset(s);
      return false;
    }
    for (int fi : keyFields_[key.number - 1])
      c.values.push_back(columnValue(layout_.fields[fi], s, fi + 1));
    sqlite3_reset(s);
  }
  *cursor_ = std::move(c);
  return true;
}

bool KeyedFile::reget(Key key, std::string_view position) {
  clearError();
  if (!ensureOpen() || !checkKey(key)) return false;
  const int k = key.number - 1;
  ParsedPosition pp;
  if (!parsePosition(position, keyFields_[k], layout_, pp) || pp.key != key.number)
    return fail(ERR_RECORD_NOT_FOUND), false;
  if (!pp.withValues) return get(pp.id);
  const KeyDef& kd = keys_[k];
  const int n = static_cast<int>(keyFields_[k].size());
  sqlite3_stmt* s = stmt("reget" + std::to_string(k), [&] {
    std::string sel = quoteId(kRecno);
    for (const rt::Field& f : layout_.fields) sel += ", " + quoteId(columnName(f));
    std::string w = quoteId(kRecno) + " = ?1";
    for (int i = 0; i < n; ++i) {
      const rt::Field& f = layout_.fields[keyFields_[k][i]];
      w += " AND " + quoteId(columnName(f));
      if (kd.noCase && f.type == rt::FieldType::String) w += " COLLATE NOCASE";
      w += " = ?" + std::to_string(i + 2);
    }
    return "SELECT " + sel + " FROM " + quoteId(schema()) + "." + quoteId(name_) + " WHERE " + w;
  });
  if (!s) return false;
  sqlite3_bind_int64(s, 1, pp.id);
  for (int i = 0; i < n; ++i) bindValue(s, i + 2, pp.values[i]);
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    readRow(s);
    sqlite3_reset(s);
    return true;
  }
  if (rc == SQLITE_DONE)
    fail(ERR_RECORD_NOT_FOUND);
  else
    failSqlite(db(), rc);
  sqlite3_reset(s);
  return false;
}

bool KeyedFile::get(RecordId id) {
  clearError();
  if (!ensureOpen()) return false;
  sqlite3_stmt* s = stmt("get", [&] {
    std::string sel = quoteId(kRecno);
    for (const rt::Field& f : layout_.fields) sel += ", " + quoteId(columnName(f));
    return "SELECT " + sel + " FROM " + quoteId(schema()) + "." + quoteId(name_) + " WHERE " +
           quoteId(kRecno) + " = ?1";
  });
  if (!s) return false;
  sqlite3_bind_int64(s, 1, id);
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    readRow(s);
    sqlite3_reset(s);
    return true;
  }
  if (rc == SQLITE_DONE)
    fail(ERR_RECORD_NOT_FOUND);
  else
    failSqlite(db(), rc);
  sqlite3_reset(s);
  return false;
}

// ---------------------------------------------------------------------------
// Changes

namespace {

// Error 40 names the key whose index refused the record: SQLite's message
// lists the index's columns ("UNIQUE constraint failed: RECIPE.NAME").
std::string clashingKey(const std::string& msg, const std::string& table,
                        const std::vector<KeyDef>& keys,
                        const std::vector<std::vector<int>>& fields, const rt::Layout& layout) {
  auto colon = msg.find(": ");
  std::string cols = colon == std::string::npos ? "" : msg.substr(colon + 2);
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (!keys[k].unique) continue;
    std::string expect;
    for (int fi : fields[k]) {
      const std::string& fn = layout.fields[fi].name;
      auto c = fn.rfind(':');
      if (!expect.empty()) expect += ", ";
      expect += table + "." + (c == std::string::npos ? fn : fn.substr(c + 1));
    }
    if (iequal(expect, cols)) return keys[k].label.empty() ? keys[k].name : keys[k].label;
  }
  for (const KeyDef& kd : keys)
    if (kd.unique) return kd.label.empty() ? kd.name : kd.label;
  return "";
}

}  // namespace

bool KeyedFile::add() {
  clearError();
  if (!ensureOpen()) return false;
  const std::size_t n = layout_.fields.size();
  sqlite3_stmt* s = stmt("insert", [&] {
    std::string cols, vals;
    for (std::size_t i = 0; i < n; ++i) {
      cols += (i ? ", " : "") + quoteId(columnName(layout_.fields[i]));
      vals += (i ? ", ?" : "?") + std::to_string(i + 1);
    }
    return "INSERT INTO " + quoteId(schema()) + "." + quoteId(name_) + " (" + cols +
           ") VALUES (" + vals + ")";
  });
  if (!s) return false;
  bindRecord(s, 1);
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) {
    if ((rc & 0xFF) == SQLITE_CONSTRAINT) {
      std::string msg = sqlite3_errmsg(db());
      fail(ERR_DUPLICATE);
      g_err.driverCode = rc;
      g_err.driverText = msg;
      g_err.key = clashingKey(msg, name_, keys_, keyFields_, layout_);
    } else {
      failSqlite(db(), rc);
    }
    return false;
  }
  current_ = sqlite3_last_insert_rowid(db());
  keepImage();
  Cursor& c = *cursor_;
  c.mode = Cursor::OnRecord;
  c.id = current_;
  c.values.clear();
  for (int fi : keyFields_[c.key - 1]) c.values.push_back(fieldValue(layout_.fields[fi], record_));
  return true;
}

bool KeyedFile::put() {
  clearError();
  if (!ensureOpen()) return false;
  if (current_ == 0) return fail(ERR_NO_RECORD), false;
  const std::size_t n = layout_.fields.size();
  sqlite3_stmt* s = stmt("update", [&] {
    std::string set;
    for (std::size_t i = 0; i < n; ++i)
      set += (i ? ", " : "") + quoteId(columnName(layout_.fields[i])) + " = ?" +
             std::to_string(i + 1);
    return "UPDATE " + quoteId(schema()) + "." + quoteId(name_) + " SET " + set + " WHERE " +
           quoteId(kRecno) + " = ?" + std::to_string(n + 1);
  });
  if (!s) return false;
  bindRecord(s, 1);
  sqlite3_bind_int64(s, static_cast<int>(n) + 1, current_);
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) {
    if ((rc & 0xFF) == SQLITE_CONSTRAINT) {
      std::string msg = sqlite3_errmsg(db());
      fail(ERR_DUPLICATE);
      g_err.driverCode = rc;
      g_err.driverText = msg;
      g_err.key = clashingKey(msg, name_, keys_, keyFields_, layout_);
    } else {
      failSqlite(db(), rc);
    }
    return false;
  }
  if (sqlite3_changes(db()) == 0) return fail(ERR_NO_RECORD), false;
  keepImage();
  Cursor& c = *cursor_;
  if (c.mode == Cursor::OnRecord && c.id == current_) {
    c.values.clear();
    for (int fi : keyFields_[c.key - 1])
      c.values.push_back(fieldValue(layout_.fields[fi], record_));
  }
  return true;
}

bool KeyedFile::erase() {
  clearError();
  if (!ensureOpen()) return false;
  if (current_ == 0) return fail(ERR_NO_RECORD), false;
  sqlite3_stmt* s = stmt("delete", [&] {
    return "DELETE FROM " + quoteId(schema()) + "." + quoteId(name_) + " WHERE " +
           quoteId(kRecno) + " = ?1";
  });
  if (!s) return false;
  sqlite3_bind_int64(s, 1, current_);
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) return failSqlite(db(), rc), false;
  if (sqlite3_changes(db()) == 0) return fail(ERR_NO_RECORD), false;
  current_ = 0;  // the cursor still stands where the record was
  return true;
}

long KeyedFile::records() {
  clearError();
  if (!ensureOpen()) return 0;
  sqlite3_stmt* s = stmt("count", [&] {
    return "SELECT count(*) FROM " + quoteId(schema()) + "." + quoteId(name_);
  });
  if (!s) return 0;
  long n = 0;
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW)
    n = static_cast<long>(sqlite3_column_int64(s, 0));
  else
    failSqlite(db(), rc);
  sqlite3_reset(s);
  return n;
}

bool KeyedFile::empty() {
  clearError();
  if (!ensureOpen()) return true;
  sqlite3_stmt* s = stmt("any", [&] {
    return "SELECT 1 FROM " + quoteId(schema()) + "." + quoteId(name_) + " LIMIT 1";
  });
  if (!s) return true;
  int rc = sqlite3_step(s);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) failSqlite(db(), rc);
  sqlite3_reset(s);
  return rc != SQLITE_ROW;
}

// ---------------------------------------------------------------------------
// Transactions

namespace {

void endTransaction() {
  for (KeyedFile* f : g_txn.files) TxnAccess::leave(f);
  for (const std::string& a : g_txn.aliases)
    sqlite3_exec(g_txn.conn->db, ("DETACH DATABASE " + quoteId(a)).c_str(), nullptr, nullptr,
                 nullptr);
  sqlite3_busy_timeout(g_txn.conn->db, kBusyMs);
  g_txn = Txn{};
}

}  // namespace

bool begin(const std::vector<KeyedFile*>& list, int waitMs) {
  clearError();
  if (g_txn.active) return fail(ERR_TRANSACTION), false;
  std::vector<KeyedFile*> files;
  for (KeyedFile* f : list)
    if (f && std::find(files.begin(), files.end(), f) == files.end()) files.push_back(f);
  if (files.empty()) return fail(ERR_TRANSACTION), false;
  for (KeyedFile* f : files)
    if (!f->isOpen()) return fail(ERR_NOT_OPEN), false;
  KeyedFile::Conn* c = TxnAccess::conn(files[0]);
  Txn t;
  t.conn = c;
  t.files = files;
  for (std::size_t i = 1; i < files.size(); ++i) {
    std::string alias = "f" + std::to_string(i);
    sqlite3_stmt* s = nullptr;
    std::string sql = "ATTACH DATABASE ?1 AS " + quoteId(alias);
    int rc = sqlite3_prepare_v2(c->db, sql.c_str(), -1, &s, nullptr);
    if (rc == SQLITE_OK) {
      std::string p = TxnAccess::path(files[i]).string();
      sqlite3_bind_text(s, 1, p.c_str(), -1, SQLITE_TRANSIENT);
      rc = sqlite3_step(s);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) failSqlite(c->db, rc);
    sqlite3_finalize(s);
    if (rc != SQLITE_OK) {
      for (const std::string& a : t.aliases)
        sqlite3_exec(c->db, ("DETACH DATABASE " + quoteId(a)).c_str(), nullptr, nullptr, nullptr);
      return false;
    }
    t.aliases.push_back(alias);
  }
  sqlite3_busy_timeout(c->db, waitMs);
  if (!exec(c->db, "BEGIN IMMEDIATE")) {
    LastError keep = g_err;
    for (const std::string& a : t.aliases)
      sqlite3_exec(c->db, ("DETACH DATABASE " + quoteId(a)).c_str(), nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(c->db, kBusyMs);
    g_err = keep;
    return false;
  }
  t.active = true;
  g_txn = t;
  for (std::size_t i = 0; i < files.size(); ++i)
    TxnAccess::enter(files[i], c, i == 0 ? "main" : t.aliases[i - 1]);
  return true;
}

bool commit() {
  clearError();
  if (!g_txn.active) return fail(ERR_TRANSACTION), false;
  sqlite3* d = g_txn.conn->db;
  bool ok = exec(d, "COMMIT");
  if (!ok) {
    // A commit that could not get its locks leaves the transaction open.
    LastError keep = g_err;
    if (!sqlite3_get_autocommit(d)) sqlite3_exec(d, "ROLLBACK", nullptr, nullptr, nullptr);
    g_err = keep;
  }
  endTransaction();
  return ok;
}

bool rollback() {
  LastError keep = g_err;
  if (!g_txn.active) return fail(ERR_TRANSACTION), false;
  sqlite3* d = g_txn.conn->db;
  bool ok = true;
  if (!sqlite3_get_autocommit(d)) ok = exec(d, "ROLLBACK");
  LastError after = g_err;
  endTransaction();
  g_err = ok ? keep : after;
  return ok;
}

bool inTransaction() { return g_txn.active; }

}  // namespace files

namespace files {
void setError(int code, int driverCode, std::string driverText) {
  g_err = LastError{};
  g_err.code = code;
  g_err.driverCode = driverCode;
  g_err.driverText = std::move(driverText);
}
}  // namespace files
