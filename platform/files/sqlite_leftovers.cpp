// What a station killed in the middle of its work leaves beside or in a
// SQLite file, and its removal at the next open by any station:
//
//   - super-journals ("<file>-mj…") of commits over several files that
//     never finished;
//   - reservations: records added by reserve() for a station that ended
//     before it wrote or erased them (an insert form reserving a number).
//
// Each is removed only when it is known to be dead, never on a guess from
// its age: a super-journal when no commit can be writing it (the lock of
// the file that names it is ours) and no journal names it; a reservation
// when its station no longer holds the lock on its station file. Both work
// through the file system's byte-range locks, the ones SQLite itself relies
// on, so they hold on a folder that several machines share.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <random>
#include <set>
#include <vector>

#include "platform/files/sqlite_store.h"

namespace files {

using namespace detail;

namespace {

namespace fs = std::filesystem;

constexpr const char* kReservations = "keyed_reservations";
constexpr const char* kStationInfix = "-station-";

// Whether a file holds `text` (a journal naming its super-journal). A file
// too big to read is taken to hold it.
bool mentions(const fs::path& file, const std::string& text) {
  constexpr std::uintmax_t kReadAtMost = 64u << 20;
  std::error_code ec;
  if (fs::file_size(file, ec) > kReadAtMost) return true;
  std::ifstream in(file, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return all.find(text) != std::string::npos;
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// An exclusive lock of the whole file, taken without waiting. Locks of the
// open file (OFD), not of the process: another handle of this process on
// the same file is refused as another process is, and closing some other
// descriptor of the file does not drop it.
bool lockWhole(int fd) {
  struct flock l {};
  l.l_type = F_WRLCK;
  l.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &l) == 0;
}

bool hasTable(sqlite3* db, const std::string& schema, const char* table) {
  return sqlite3_table_column_metadata(db, schema.c_str(), table, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr) == SQLITE_OK;
}

std::string newToken() {
  std::random_device rd;
  const char* hex = "0123456789abcdef";
  std::string t;
  for (int i = 0; i < 4; ++i) {
    unsigned v = rd();
    for (int j = 0; j < 8; ++j, v >>= 4) t += hex[v & 15];
  }
  return t;
}

}  // namespace

// ---- super-journals --------------------------------------------------------

namespace detail {

void removeStaleSuperJournals(const fs::path& folder) {
  // A commit over several files writes "<first file>-mj<hex>" beside them,
  // then names it in each file's journal, and deletes it to commit. Killed
  // before it named it, nothing will ever roll it back; killed after, the
  // journals that name it are hot and are rolled back by the first reader
  // of each file, and SQLite deletes it with the last one. So: roll back
  // the journals that name it, then delete it if none still does and no
  // commit is going on from its first file (whose write lock we then hold).
  std::error_code ec;
  std::vector<fs::path> supers, journals;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    std::string n = e.path().filename().string();
    if (n.find(std::string(kExtension) + "-mj") != std::string::npos) supers.push_back(e.path());
    else if (endsWith(n, "-journal")) journals.push_back(e.path());
  }
  if (supers.empty()) return;
  KeepError keep;
  auto quickDb = [](const fs::path& p) -> sqlite3* {
    sqlite3* d = nullptr;
    if (sqlite3_open_v2(p.c_str(), &d, SQLITE_OPEN_READWRITE | kOpenFlags, nullptr) != SQLITE_OK) {
      sqlite3_close_v2(d);
      return nullptr;
    }
    sqlite3_busy_timeout(d, 0);  // a file in use is left for a later open
    return d;
  };
  for (const fs::path& s : supers) {
    const std::string name = s.filename().string();
    for (const fs::path& j : journals) {
      if (!fs::exists(j, ec) || !mentions(j, name)) continue;
      std::string db = j.string();
      db.resize(db.size() - std::string("-journal").size());
      // Reading a file rolls its hot journal back (and locks it meanwhile).
      if (sqlite3* d = quickDb(db)) {
        exec(d, "SELECT count(*) FROM sqlite_master");
        sqlite3_close_v2(d);
      }
    }
    if (!fs::exists(s, ec)) continue;
    std::string owner = s.string();
    owner.resize(owner.rfind("-mj"));
    sqlite3* d = quickDb(owner);
    if (!d) {
      // Its first file is gone: nothing can commit through it any more.
      if (!fs::exists(owner, ec)) {
        bool named = false;
        for (const fs::path& j : journals) named = named || (fs::exists(j, ec) && mentions(j, name));
        if (!named) fs::remove(s, ec);
      }
      continue;
    }
    if (exec(d, "BEGIN IMMEDIATE")) {
      bool named = false;
      for (const fs::path& j : journals) named = named || (fs::exists(j, ec) && mentions(j, name));
      if (!named) fs::remove(s, ec);
      exec(d, "ROLLBACK");
    }
    sqlite3_close_v2(d);
  }
}

// ---- stations --------------------------------------------------------------

StationLock::StationLock(const fs::path& file) {
  // Made, then locked, then checked still to be at its path: a sweeper
  // deletes a station file only while it holds its lock, so a file locked
  // and still in place is ours for as long as we live.
  for (int attempt = 0; attempt < 8 && fd_ < 0; ++attempt) {
    std::string token = newToken();
    std::string p = file.string() + kStationInfix + token;
    int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return;
    }
    struct stat mine {}, there {};
    if (lockWhole(fd) && ::fstat(fd, &mine) == 0 && ::stat(p.c_str(), &there) == 0 &&
        mine.st_ino == there.st_ino && mine.st_dev == there.st_dev) {
      fd_ = fd;
      token_ = token;
      path_ = p;
      return;
    }
    ::close(fd);
  }
}

StationLock::~StationLock() {
  if (fd_ < 0) return;
  ::unlink(path_.c_str());  // still locked: no sweeper takes it meanwhile
  ::close(fd_);
}

bool StationLock::gone(const fs::path& file, const std::string& token, bool removeFile) {
  std::string p = file.string() + kStationInfix + token;
  int fd = ::open(p.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  bool dead = lockWhole(fd);
  if (dead && removeFile) ::unlink(p.c_str());
  ::close(fd);
  return dead;
}

}  // namespace detail

// ---- reservations ------------------------------------------------------------

bool SqliteFile::reserve() {
  if (!station_) station_ = std::make_unique<StationLock>(path());
  // Without a station file of ours nobody could tell when we are gone: a
  // plain record then, as before reservations were kept.
  if (!station_->held()) return add();
  const std::string table = quoteId(schema()) + "." + quoteId(kReservations);
  if (!exec(db(), "SAVEPOINT reserve")) return false;
  bool ok = exec(db(), "CREATE TABLE IF NOT EXISTS " + table +
                           " (id INTEGER PRIMARY KEY, station TEXT NOT NULL)") &&
            add();
  if (ok) {
    sqlite3_stmt* s = stmt("reserve", [&] { return "INSERT INTO " + table + " VALUES (?1, ?2)"; });
    ok = s != nullptr;
    if (ok) {
      sqlite3_bind_int64(s, 1, current_);
      sqlite3_bind_text(s, 2, station_->token().c_str(), -1, SQLITE_TRANSIENT);
      int rc = sqlite3_step(s);
      sqlite3_reset(s);
      if (rc != SQLITE_DONE) ok = failSqlite(db(), rc);
    }
  }
  if (ok) return exec(db(), "RELEASE reserve");
  KeepError keep;
  exec(db(), "ROLLBACK TO reserve");
  exec(db(), "RELEASE reserve");
  current_ = 0;
  return false;
}

// A record written or erased, by any station, stands for nothing else now.
void SqliteFile::endReservation(RecordId id) {
  if (!hasTable(db(), schema(), kReservations)) return;
  sqlite3_stmt* s = stmt("unreserve", [&] {
    return "DELETE FROM " + quoteId(schema()) + "." + quoteId(kReservations) + " WHERE id = ?1";
  });
  if (!s) return;
  sqlite3_bind_int64(s, 1, id);
  sqlite3_step(s);
  sqlite3_reset(s);
}

void SqliteFile::removeGoneReservations(sqlite3* d) {
  KeepError keep;
  const fs::path p = path();
  std::set<std::string> tokens;
  if (hasTable(d, "main", kReservations)) {
    Once q(d, std::string("SELECT DISTINCT station FROM ") + kReservations);
    while (q.ok() && q.step() == SQLITE_ROW) tokens.insert(q.text(0));
  }
  auto run = [&](const std::string& sql, const std::string& token) {
    Once q(d, sql);
    if (!q.ok()) return false;
    sqlite3_bind_text(q.s, 1, token.c_str(), -1, SQLITE_TRANSIENT);
    return q.step() == SQLITE_DONE;
  };
  const std::string ofStation = std::string(" FROM ") + kReservations + " WHERE station = ?1";
  for (const std::string& t : tokens) {
    if (!StationLock::gone(p, t, false)) continue;
    if (!exec(d, "BEGIN IMMEDIATE")) continue;
    if (run("DELETE FROM main." + quoteId(name_) + " WHERE " + quoteId(kRecno) + " IN (SELECT id" +
                ofStation + ")",
            t) &&
        run("DELETE" + ofStation, t) && exec(d, "COMMIT")) {
      StationLock::gone(p, t, true);
    } else {
      exec(d, "ROLLBACK");
    }
  }
  // Station files of stations that died holding no reservation.
  const std::string prefix = p.filename().string() + kStationInfix;
  std::error_code ec;
  std::vector<std::string> left;
  for (const fs::directory_entry& e : fs::directory_iterator(p.parent_path().empty() ? "." : p.parent_path(), ec)) {
    std::string n = e.path().filename().string();
    if (n.compare(0, prefix.size(), prefix) == 0 && !tokens.count(n.substr(prefix.size())))
      left.push_back(n.substr(prefix.size()));
  }
  for (const std::string& t : left) StationLock::gone(p, t, true);
}

}  // namespace files
