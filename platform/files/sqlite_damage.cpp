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
// Damage found either way is kept for the file (by its inode) and told to the
// program's listener as it is found; the file's next open says 48 or 46 too,
// so the user is offered the copy of its readable records or the rebuild of
// its keys.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <condition_variable>
#include <functional>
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

std::mutex gTellLock;
std::function<void(const std::filesystem::path&)>* gTell = nullptr;

void remember(const std::filesystem::path& p, const Found& f) {
  Identity id;
  if (!identityOf(p, id)) return;
  {
    std::lock_guard lk(R().m);
    Found& known = R().damaged[id];
    bool news = known.code != f.code;
    known = f;
    // Every read that meets the same damage finds it again: told once.
    if (!news) return;
  }
  // Told at once, so the user hears of it while working with the file.
  std::lock_guard lk(gTellLock);
  if (gTell) (*gTell)(p);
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

// The checks read a file through a descriptor that stays open for the rest
// of the process: closing any descriptor of a file drops every POSIX lock
// the process holds on it, those of SQLite's own connections too. One per
// file checked, and a file is checked once.
int keptFd(const std::filesystem::path& p) {
  static std::mutex m;
  static std::map<Identity, int>* fds = new std::map<Identity, int>;
  Identity id;
  if (!identityOf(p, id)) return -1;
  std::lock_guard lk(m);
  auto it = fds->find(id);
  if (it != fds->end()) return it->second;
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st{};
  (*fds)[::fstat(fd, &st) == 0 ? Identity{st.st_dev, st.st_ino} : id] = fd;  // the file it opened
  return fd;
}

// A read-only file system of those descriptors for SQLite, that takes no
// lock and sees no journal: the check never makes a writer wait.
struct KeptFile {
  sqlite3_file base;
  int fd;
};

int kfClose(sqlite3_file*) { return SQLITE_OK; }
int kfRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
  auto* k = reinterpret_cast<KeptFile*>(f);
  ssize_t got = ::pread(k->fd, buf, static_cast<std::size_t>(n), off);
  if (got < 0) return SQLITE_IOERR_READ;
  if (got < n) {
    std::memset(static_cast<char*>(buf) + got, 0, static_cast<std::size_t>(n - got));
    return SQLITE_IOERR_SHORT_READ;
  }
  return SQLITE_OK;
}
int kfWrite(sqlite3_file*, const void*, int, sqlite3_int64) { return SQLITE_READONLY; }
int kfTruncate(sqlite3_file*, sqlite3_int64) { return SQLITE_READONLY; }
int kfSync(sqlite3_file*, int) { return SQLITE_OK; }
int kfSize(sqlite3_file* f, sqlite3_int64* size) {
  struct stat st{};
  if (::fstat(reinterpret_cast<KeptFile*>(f)->fd, &st) != 0) return SQLITE_IOERR_FSTAT;
  *size = st.st_size;
  return SQLITE_OK;
}
int kfLock(sqlite3_file*, int) { return SQLITE_OK; }
int kfReserved(sqlite3_file*, int* out) {
  *out = 0;
  return SQLITE_OK;
}
int kfControl(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int kfSector(sqlite3_file*) { return 4096; }
int kfCharacteristics(sqlite3_file*) { return SQLITE_IOCAP_IMMUTABLE; }

const sqlite3_io_methods kKeptMethods = {1,       kfClose, kfRead,    kfWrite,  kfTruncate,        kfSync,
                                         kfSize,  kfLock,  kfLock,    kfReserved, kfControl, kfSector,
                                         kfCharacteristics};

int kvOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  f->pMethods = nullptr;
  if (!name || !(flags & SQLITE_OPEN_MAIN_DB)) return SQLITE_CANTOPEN;
  int fd = keptFd(name);
  if (fd < 0) return SQLITE_CANTOPEN;
  auto* k = reinterpret_cast<KeptFile*>(f);
  k->fd = fd;
  f->pMethods = &kKeptMethods;
  if (outFlags) *outFlags = SQLITE_OPEN_READONLY;
  return SQLITE_OK;
}
int kvDelete(sqlite3_vfs*, const char*, int) { return SQLITE_IOERR_DELETE; }
int kvAccess(sqlite3_vfs*, const char*, int, int* out) {
  *out = 0;  // no journal, no WAL: the file as it stands
  return SQLITE_OK;
}
int kvFullPath(sqlite3_vfs* v, const char* name, int n, char* out) {
  auto* unix = static_cast<sqlite3_vfs*>(v->pAppData);
  return unix->xFullPathname(unix, name, n, out);
}
int kvRandom(sqlite3_vfs* v, int n, char* out) {
  auto* unix = static_cast<sqlite3_vfs*>(v->pAppData);
  return unix->xRandomness(unix, n, out);
}
int kvSleep(sqlite3_vfs* v, int us) {
  auto* unix = static_cast<sqlite3_vfs*>(v->pAppData);
  return unix->xSleep(unix, us);
}
int kvTime(sqlite3_vfs* v, double* out) {
  auto* unix = static_cast<sqlite3_vfs*>(v->pAppData);
  return unix->xCurrentTime(unix, out);
}
int kvLastError(sqlite3_vfs*, int, char*) { return 0; }

constexpr const char* kKeptVfs = "files-kept-readonly";

bool registerKeptVfs() {
  static bool ok = [] {
    sqlite3_vfs* unix = sqlite3_vfs_find(nullptr);
    if (!unix) return false;
    static sqlite3_vfs v{};
    v.iVersion = 1;
    v.szOsFile = sizeof(KeptFile);
    v.mxPathname = unix->mxPathname;
    v.zName = kKeptVfs;
    v.pAppData = unix;
    v.xOpen = kvOpen;
    v.xDelete = kvDelete;
    v.xAccess = kvAccess;
    v.xFullPathname = kvFullPath;
    v.xRandomness = kvRandom;
    v.xSleep = kvSleep;
    v.xCurrentTime = kvTime;
    v.xGetLastError = kvLastError;
    return sqlite3_vfs_register(&v, 0) == SQLITE_OK;
  }();
  return ok;
}

// The change counter in a database file's header.
bool changeCounter(const std::filesystem::path& p, std::uint32_t& counter) {
  int fd = keptFd(p);
  unsigned char b[4];
  if (fd < 0 || ::pread(fd, b, 4, 24) != 4) return false;
  counter = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
  return true;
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
  if (!registerKeptVfs() || !identityOf(p, id0) || journalThere(p) || !changeCounter(p, before)) return false;
  sqlite3* d = nullptr;
  bool ran = false;
  // (Nothing here may touch the last error: it is the runtime thread's.)
  if (sqlite3_open_v2(p.c_str(), &d, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, kKeptVfs) == SQLITE_OK)
    ran = checkSchema(d, "main", out);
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

void tellDamage(std::function<void(const std::filesystem::path&)> found) {
  std::lock_guard lk(gTellLock);
  delete gTell;
  gTell = found ? new std::function<void(const std::filesystem::path&)>(std::move(found)) : nullptr;
}

int damageKnown(const std::filesystem::path& p) {
  Identity id;
  if (!identityOf(p, id)) return 0;
  std::lock_guard lk(R().m);
  auto it = R().damaged.find(id);
  return it == R().damaged.end() ? 0 : it->second.code;
}

void waitForChecks() {
  startQueued();
  std::unique_lock lk(R().m);
  R().idle.wait(lk, [] { return R().running == 0; });
}

}  // namespace files
