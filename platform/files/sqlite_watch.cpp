// Being told of other users' commits, rather than looking: the kernel's
// inotify reports every write to a database file (a commit, a journal rolled
// back), on one thread of the store's own that sleeps in read() until then.
// A file on a network file system hears nothing of other machines' writes:
// there the caller looks every so often instead.
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <map>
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
  int wd = -1;
  std::function<void()> changed;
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
      std::vector<int> wds;
      for (char* p = buf; p < buf + n;) {
        auto* e = reinterpret_cast<inotify_event*>(p);
        wds.push_back(e->wd);
        p += sizeof(inotify_event) + e->len;
      }
      std::lock_guard lk(m);
      for (auto& [id, t] : tellers)
        for (int wd : wds)
          if (t.wd == wd) {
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
  if (!n.started) {
    n.started = true;
    std::thread([&n] { n.run(); }).detach();
  }
  int id = ++n.nextId;
  n.tellers[id] = Teller{wd, std::move(changed)};
  return id;
}

void stopTellingSqlite(int id) {
  Notifier& n = N();
  std::lock_guard lk(n.m);
  auto it = n.tellers.find(id);
  if (it == n.tellers.end()) return;
  int wd = it->second.wd;
  n.tellers.erase(it);
  for (const auto& [other, t] : n.tellers)
    if (t.wd == wd) return;
  ::inotify_rm_watch(n.fd, wd);
}

}  // namespace files
