// Damage found where it shows. Reading a whole file at every open made opens
// cost as much as the file is big, so a file is checked whole only:
//   - when SQLite reports damage (SQLITE_CORRUPT, SQLITE_NOTADB) on an
//     operation: the check runs there, on the operation's connection, and
//     the outcome is 46 (only indexes) or 48 (records);
//   - once per file per process, in the background: a file's first open
//     queues it, and the check starts when the opening thread next waits for
//     its user (its first page is shown by then). It reads on a connection of
//     its own without taking SQLite's locks, so no writer ever waits for it;
//     a commit during the check (the file's change counter moved, or a
//     journal was there) makes its outcome worthless, and it is dropped.
// Damage found either way is kept for the file (by its inode): its next open
// says 48 or 46, so the user is offered the copy of its readable records or
// the rebuild of its keys.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/files/sqlite_store.h"
#include "platform/runtime/scheduler.h"

namespace files {

using namespace detail;

namespace {

struct Identity {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator<(const Identity& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
};

bool identityOf(const std::filesystem::path& p, Identity& id) {
  struct stat st{};
  if (::stat(p.c_str(), &st) != 0) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

struct Found {
  int code = 0;
  std::string text;
};

// Shared with the checks' threads.
struct Registry {
  std::mutex m;
  std::condition_variable idle;
  std::map<Identity, Found> damaged;
  std::set<Identity> checked;              // queued or done, once per process
  std::vector<std::filesystem::path> queued;
  int running = 0;
};

Registry& R() {
  static Registry* r = new Registry;  // never destroyed: a check may outlive statics
  return *r;
}

void remember(const std::filesystem::path& p, const Found& f) {
  Identity id;
  if (!identityOf(p, id)) return;
  std::lock_guard lk(R().m);
  R().damaged[id] = f;
}

// What the check's lines say: 46 when every line is about an index's
// contents, which rebuilding the keys repairs; 48 when records are damaged
// (or the check stopped at a page it could not read). 0 when whole.
Found judge(const std::vector<std::string>& problems, bool stopped) {
  if (problems.empty() && !stopped) return {};
  bool onlyIndexes = !stopped && std::all_of(problems.begin(), problems.end(), [](const std::string& p) {
    return p.find(" index ") != std::string::npos;
  });
  if (onlyIndexes) return {ERR_INVALID_KEY, problems.front()};
  // The check's own lines name pages and may quote damaged bytes: the user
  // is told only that the records are damaged.
  return {ERR_DAMAGED, sqlite3_errstr(SQLITE_CORRUPT)};
}

// SQLite's integrity check of one database of the connection. False when
// the check itself could not run (the error is then not damage).
bool checkSchema(sqlite3* d, const std::string& schema, Found& out) {
  Once q(d, "PRAGMA " + quoteId(schema) + ".integrity_check");
  if (!q.ok()) return false;
  std::vector<std::string> problems;
  int rc;
  while ((rc = q.step()) == SQLITE_ROW) {
    std::string line = q.text(0);
    if (line != "ok") problems.push_back(line);
  }
  int primary = rc & 0xFF;
  bool stopped = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
  if (rc != SQLITE_DONE && !stopped) return false;
  out = judge(problems, stopped);
  return true;
}

// The change counter in a database file's header, read without SQLite.
bool changeCounter(const std::filesystem::path& p, std::uint32_t& counter) {
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char b[4];
  bool ok = ::pread(fd, b, 4, 24) == 4;
  ::close(fd);
  counter = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
  return ok;
}

bool journalThere(const std::filesystem::path& p) {
  std::error_code ec;
  auto size = std::filesystem::file_size(p.string() + "-journal", ec);
  return !ec && size > 0;
}

// The file as it stands, checked without locks; worthless (false) when a
// commit went on meanwhile.
bool checkQuietly(const std::filesystem::path& p, Found& out) {
  std::uint32_t before = 0, after = 0;
  Identity id0, id1;
  if (!identityOf(p, id0) || journalThere(p) || !changeCounter(p, before)) return false;
  std::string uri = "file:";
  for (char c : p.string()) {
    if (c == '%' || c == '?' || c == '#') {
      static const char hex[] = "0123456789ABCDEF";
      uri += '%';
      uri += hex[(static_cast<unsigned char>(c) >> 4) & 0xF];
      uri += hex[static_cast<unsigned char>(c) & 0xF];
    } else {
      uri += c;
    }
  }
  uri += "?nolock=1";
  sqlite3* d = nullptr;
  bool ran = false;
  if (sqlite3_open_v2(uri.c_str(), &d, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) ==
      SQLITE_OK) {
    KeepError keep;  // not the user's operation: the last error stays as it was
    ran = checkSchema(d, "main", out);
  }
  sqlite3_close_v2(d);
  return ran && !journalThere(p) && changeCounter(p, after) && after == before && identityOf(p, id1) &&
         !(id0 < id1) && !(id1 < id0);
}

void runCheck(std::filesystem::path p) {
  Found f;
  if (checkQuietly(p, f) && f.code != 0) remember(p, f);
  std::lock_guard lk(R().m);
  if (--R().running == 0) R().idle.notify_all();
}

// The queued checks start when a runtime thread waits for its user.
void startQueued() {
  Registry& r = R();
  std::vector<std::filesystem::path> now;
  {
    std::lock_guard lk(r.m);
    if (r.queued.empty()) return;
    now.swap(r.queued);
    r.running += static_cast<int>(now.size());
  }
  for (auto& p : now) std::thread(runCheck, std::move(p)).detach();
}

[[maybe_unused]] const bool gStartedAtEveryWait = (rt::detail::beforeEveryWait(&startQueued), true);

thread_local bool tChecking = false;

}  // namespace

namespace detail {

void checkLater(const std::filesystem::path& p) {
  Identity id;
  if (!identityOf(p, id)) return;
  std::lock_guard lk(R().m);
  if (R().checked.insert(id).second) R().queued.push_back(p);
}

bool knownDamage(const std::filesystem::path& p) {
  Identity id;
  if (!identityOf(p, id)) return false;
  Found f;
  {
    std::lock_guard lk(R().m);
    auto it = R().damaged.find(id);
    if (it == R().damaged.end()) return false;
    f = it->second;
  }
  return !failWith(f.code, SQLITE_CORRUPT, f.text);
}

void forgetDamage(const std::filesystem::path& p) {
  Identity id;
  if (!identityOf(p, id)) return;
  std::lock_guard lk(R().m);
  R().damaged.erase(id);
}

void madeAnew(const std::filesystem::path& p) {
  Identity id;
  if (!identityOf(p, id)) return;
  std::lock_guard lk(R().m);
  R().damaged.erase(id);  // an inode used again
  R().checked.erase(id);
}

bool damageShown(sqlite3* d, int rc) {
  int primary = rc & 0xFF;
  if (!d || tChecking || (primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB)) return false;
  tChecking = true;
  Found worst;
  {
    KeepError keep;
    std::vector<std::pair<std::string, std::string>> dbs;  // schema, file
    {
      Once q(d, "PRAGMA database_list");
      while (q.ok() && q.step() == SQLITE_ROW)
        if (q.text(1) != "temp") dbs.emplace_back(q.text(1), q.text(2));
    }
    for (const auto& [schema, file] : dbs) {
      Found f;
      if (!checkSchema(d, schema, f) || f.code == 0) continue;
      if (!file.empty()) remember(file, f);
      if (worst.code != ERR_DAMAGED) worst = f;
    }
  }
  tChecking = false;
  if (worst.code == 0) return false;
  failWith(worst.code, rc, worst.text);
  return true;
}

}  // namespace detail

void waitForChecks() {
  startQueued();
  std::unique_lock lk(R().m);
  R().idle.wait(lk, [] { return R().running == 0; });
}

}  // namespace files
