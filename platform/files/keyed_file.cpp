// The last error, the data folder, and a keyed file's life: declared, opened
// or created, closed, removed. keyed_internal.h lists the other concerns'
// files.
#include "platform/files/keyed_file.h"

#include <unistd.h>

#include <atomic>
#include <vector>
#include <fstream>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "platform/files/keyed_internal.h"
#include "platform/files/keyed_server.h"

namespace files {

using namespace detail;

// ---- the last error --------------------------------------------------------

namespace detail {

LastError gError;

bool fail(int code) { return failWith(code, 0, ""); }

bool failWith(int code, int driverCode, std::string driverText) {
  gError = LastError{code, driverCode, std::move(driverText), "", ""};
  return false;
}

bool failDriver(int driverCode, std::string text) {
  return failWith(ERR_DRIVER, driverCode, std::move(text));
}

bool failSqlite(sqlite3* db, int rc) {
  if (db) return failDriver(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
  return failDriver(rc, sqlite3_errstr(rc));
}

bool failStep(sqlite3* db, int rc, int missing) {
  return rc == SQLITE_DONE ? fail(missing) : failSqlite(db, rc);
}

bool failNotOurs(sqlite3* db) {
  int e = sqlite3_extended_errcode(db);
  if ((e & 0xFF) == SQLITE_NOTADB) return failWith(ERR_INVALID_FILE, e, sqlite3_errmsg(db));
  return failDriver(e, sqlite3_errmsg(db));
}

bool failDuplicate(int driverCode, std::string text, std::string key) {
  gError = LastError{ERR_DUPLICATE, driverCode, std::move(text), std::move(key), ""};
  return false;
}

}  // namespace detail

int errorCode() { return gError.code; }

std::string errorText() {
  switch (gError.code) {
    case ERR_NONE: return "";
    case ERR_NOT_FOUND: return "File Not Found";
    case ERR_ACCESS_DENIED: return "Access Denied";
    case ERR_NO_RECORD: return "Record Not Available";
    case ERR_RECORD_NOT_FOUND: return "Record Not Found";
    case ERR_NOT_OPEN: return "File Not Open";
    case ERR_DUPLICATE: return "Creates Duplicate Key";
    case ERR_INVALID_KEY: return "Invalid Key File";
    case ERR_INVALID_FILE: return "Invalid Record Declaration";
    case ERR_DAMAGED: return "Damaged File";
    case ERR_ALREADY_OPEN: return "File Already Open";
    case ERR_TRANSACTION: return "Transaction Error";
    case ERR_DRIVER: return "File System Error";
  }
  return "Unknown Error";
}

int driverErrorCode() { return gError.driverCode; }
std::string driverErrorCodeText() {
  return gError.state.empty() ? std::to_string(gError.driverCode) : gError.state;
}
std::string driverErrorText() { return gError.driverText; }
std::string errorKey() { return gError.key; }
void clearError() { gError = LastError{}; }

void setError(int code, int driverCode, std::string driverText) {
  failWith(code, driverCode, std::move(driverText));
}

// ---- where the files live --------------------------------------------------

namespace {

std::filesystem::path gFolder;
bool gFolderSet = false;
std::uint64_t gIntegrityLimit = 64ull << 20;

std::string errnoText(int e) { return std::generic_category().message(e); }

}  // namespace

namespace detail {

bool emptyFile(const std::filesystem::path& p) {
  std::error_code ec, journal;
  bool empty = std::filesystem::is_regular_file(p, ec) && std::filesystem::file_size(p, ec) == 0 && !ec;
  return empty && !std::filesystem::exists(p.string() + "-journal", journal);
}

namespace {

// Whether a file holds `text` (a journal naming its super-journal). A file
// too big to read is taken to hold it.
bool mentions(const std::filesystem::path& file, const std::string& text) {
  constexpr std::uintmax_t kReadAtMost = 64u << 20;
  std::error_code ec;
  if (std::filesystem::file_size(file, ec) > kReadAtMost) return true;
  std::ifstream in(file, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return all.find(text) != std::string::npos;
}

}  // namespace

void removeStaleSuperJournals(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  // A commit over several files writes "<first file>-mj<hex>" beside them
  // and names it in each file's journal until it is done; a crash can leave
  // it. One that no journal names, older than any commit lasts, is garbage.
  constexpr auto kOldEnough = std::chrono::minutes(1);
  std::error_code ec;
  std::vector<fs::path> supers, journals;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    std::string n = e.path().filename().string();
    if (n.find(std::string(kExtension) + "-mj") != std::string::npos) supers.push_back(e.path());
    else if (n.size() > 8 && n.compare(n.size() - 8, 8, "-journal") == 0) journals.push_back(e.path());
  }
  for (const fs::path& s : supers) {
    std::error_code age;
    auto written = fs::last_write_time(s, age);
    if (age || fs::file_time_type::clock::now() - written < kOldEnough) continue;
    bool named = false;
    for (const fs::path& j : journals) named = named || mentions(j, s.filename().string());
    if (!named) fs::remove(s, age);
  }
}

}  // namespace detail

void setDataFolder(const std::filesystem::path& folder) {
  gFolder = folder;
  gFolderSet = !folder.empty();
}

std::filesystem::path dataFolder() {
  if (gFolderSet) return gFolder;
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

std::string whereFilesLive() {
  if (!server::connectionString().empty()) return server::describe();
  return dataFolder().string();
}

void setIntegrityCheckLimit(std::uint64_t bytes) { gIntegrityLimit = bytes; }
std::uint64_t detail::integrityCheckLimit() { return gIntegrityLimit; }

// ---- the file object -------------------------------------------------------

KeyedFile::KeyedFile(std::string name, const rt::Layout& layout, void* record,
                     std::vector<KeyDef> keys)
    : name_(std::move(name)), layout_(layout), record_(record), keys_(std::move(keys)),
      cursor_(std::make_unique<Cursor>()), reads_(std::make_unique<Reads>()) {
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
  if (server_) ServerFile::endReads(*this);
  // Program-wide files are destroyed at exit; leave SQLite tidy.
  if (conn_) {
    endReads();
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

bool KeyedFile::checkKey(Key key) const {
  if (key.file != this || key.number < 1 || key.number > keyCount())
    return fail(ERR_RECORD_NOT_FOUND);
  return true;
}

bool KeyedFile::ensureOpen() const { return isOpen() ? true : fail(ERR_NOT_OPEN); }

// Open on the server, or (closed) to be opened there.
bool KeyedFile::onServer() const { return server_ || (!conn_ && ServerFile::chosen(*this)); }

bool KeyedFile::exists() {
  if (onServer()) return ServerFile::exists(*this);
  std::error_code ec;
  return std::filesystem::exists(path(), ec);
}

// ---- open, create, close, remove -------------------------------------------

bool KeyedFile::open() {
  if (onServer()) return ServerFile::open(*this);
  clearError();
  if (conn_) return fail(ERR_ALREADY_OPEN);
  if (explicitPath_.empty() && !validFileName(name_)) return fail(ERR_ACCESS_DENIED);
  std::filesystem::path p = path();
  std::error_code ec;
  if (!std::filesystem::exists(p, ec) || emptyFile(p)) return fail(ERR_NOT_FOUND);
  removeStaleSuperJournals(p.parent_path());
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
  conn_ = new Conn{d};
  current_ = 0;
  image_.clear();
  imageId_ = 0;
  *cursor_ = Cursor{};
  return true;
}

bool KeyedFile::create() {
  if (onServer()) return ServerFile::create(*this);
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
  return ok;
}

bool KeyedFile::readOnly() const {
  if (!conn_) return false;  // closed, or a table on the server
  if (sqlite3_db_readonly(conn_->db, "main") == 1) return true;
  std::filesystem::path folder = path().parent_path();
  return ::access((folder.empty() ? std::filesystem::path(".") : folder).c_str(), W_OK | X_OK) != 0;
}

void KeyedFile::close() {
  if (!server_ && !conn_) return;
  // The next connection counts other users' commits afresh; what happened
  // in between is not known, so it counts as a change.
  dataVersion_ = -1;
  ++version_;
  if (server_) return ServerFile::close(*this);
  if (txnConn_) rollback();  // a file cannot leave in the middle of a transaction
  endReads();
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
  if (onServer()) return ServerFile::remove(*this);
  close();
  clearError();
  if (explicitPath_.empty() && !validFileName(name_)) return fail(ERR_ACCESS_DENIED);
  std::error_code ec;
  std::filesystem::path p = path();
  if (!std::filesystem::exists(p, ec)) return fail(ERR_NOT_FOUND);
  if (!std::filesystem::remove(p, ec)) return failDriver(ec.value(), ec.message());
  std::filesystem::remove(p.string() + "-journal", ec);
  return true;
}

}  // namespace files
