// Being told of other users' commits, rather than looking: the kernel's
// inotify reports every write to a database file and the removal of its
// journal, which ends a commit (a look at the first write may find the
// commit still under way), on one thread of the store's own that sleeps in
// read() until then.
// A file on a network file system hears nothing of other machines' writes:
// there the caller looks every so often instead.
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>
#include <mutex>
#include <thread>

#include "platform/files/sqlite_store.h"

namespace files {

namespace {

// File systems whose writes by other machines inotify never sees.
bool onNetwork(const std::filesystem::path& p) {
  struct statfs fs{};
  if (::statfs(p.c_str(), &fs) != 0) return true;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x65735546:  // FUSE (sshfs and the like)
    case 0x01021997:  // 9P
    case 0x00C36400:  // Ceph
    case 0x5346414F:  // AFS
    case 0x013111A8:  // IBRIX
    case 0x47504653:  // GPFS
    case 0x0BD00BD0:  // Lustre
      return true;
    default:
      return false;
  }
}

struct Teller {
  int wd = -1;     // the database file
  int dirWd = -1;  // its folder, where its journal comes and goes
  std::string journal;
  std::function<void()> changed;
};

struct Heard {
  int wd;
  std::string name;  // in a folder
};

struct Notifier {
  std::mutex m;
  int fd = -1;
  std::map<int, Teller> tellers;  // by id
  int nextId = 0;
  bool started = false;

  void run() {
    alignas(inotify_event) char buf[4096];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        return;
      }
      std::vector<Heard> heard;
      for (char* p = buf; p < buf + n;) {
        auto* e = reinterpret_cast<inotify_event*>(p);
        heard.push_back({e->wd, e->len ? std::string(e->name) : std::string()});
        p += sizeof(inotify_event) + e->len;
      }
      std::lock_guard lk(m);
      for (auto& [id, t] : tellers)
        for (const Heard& h : heard)
          if (h.wd == t.wd || (h.wd == t.dirWd && h.name == t.journal)) {
            t.changed();
            break;
          }
    }
  }
};

Notifier& N() {
  static Notifier* n = new Notifier;  // its thread lives as long as the process
  return *n;
}

}  // namespace

int SqliteFile::tellChanges(std::function<void()> changed) {
  const std::filesystem::path p = path();
  if (onNetwork(p)) return 0;
  Notifier& n = N();
  std::lock_guard lk(n.m);
  if (n.fd < 0) {
    n.fd = ::inotify_init1(IN_CLOEXEC);
    if (n.fd < 0) return 0;
  }
  // The same file watched twice is one watch of the kernel's.
  int wd = ::inotify_add_watch(n.fd, p.c_str(), IN_MODIFY | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF);
  if (wd < 0) return 0;
  std::filesystem::path folder = p.parent_path().empty() ? std::filesystem::path(".") : p.parent_path();
  int dirWd = ::inotify_add_watch(n.fd, folder.c_str(), IN_DELETE | IN_MOVED_FROM);
  if (!n.started) {
    n.started = true;
    std::thread([&n] { n.run(); }).detach();
  }
  int id = ++n.nextId;
  n.tellers[id] = Teller{wd, dirWd, p.filename().string() + "-journal", std::move(changed)};
  return id;
}

void stopTellingSqlite(int id) {
  Notifier& n = N();
  std::lock_guard lk(n.m);
  auto it = n.tellers.find(id);
  if (it == n.tellers.end()) return;
  const int wd = it->second.wd, dirWd = it->second.dirWd;
  n.tellers.erase(it);
  bool fileWatched = false, folderWatched = false;
  for (const auto& [other, t] : n.tellers) {
    fileWatched = fileWatched || t.wd == wd || t.dirWd == wd;
    folderWatched = folderWatched || t.dirWd == dirWd || t.wd == dirWd;
  }
  if (!fileWatched) ::inotify_rm_watch(n.fd, wd);
  if (dirWd >= 0 && !folderWatched) ::inotify_rm_watch(n.fd, dirWd);
}

}  // namespace files
