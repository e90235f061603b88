// Files made together, all or none (createTogether): built apart, then put
// in place only where none of them is yet, so two first users who fill the
// same files at once never undo or mix each other's.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/files/sqlite_store.h"

namespace files {

using namespace detail;

FolderLock::FolderLock(const std::filesystem::path& folder)
    : fd_(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {

bool failErrno(int e) { return failDriver(e, std::generic_category().message(e)); }

KeyedFile* firstThere(const std::vector<KeyedFile*>& files) {
  for (KeyedFile* f : files)
    if (f->exists()) return f;
  return nullptr;
}

// The files made in `folder` while it lives, closed and back in the data
// folder afterwards.
class BuiltApart {
 public:
  BuiltApart(const std::vector<KeyedFile*>& files, const std::filesystem::path& folder) : files_(files) {
    for (KeyedFile* f : files_) f->setPath(folder / (f->name() + std::string(kExtension)));
  }
  ~BuiltApart() {
    KeepError keep;
    for (KeyedFile* f : files_) {
      f->close();
      f->clearPath();
    }
  }
  BuiltApart(const BuiltApart&) = delete;
  BuiltApart& operator=(const BuiltApart&) = delete;

 private:
  const std::vector<KeyedFile*>& files_;
};

bool createAndFill(const std::vector<KeyedFile*>& files, const std::function<bool()>& fill) {
  for (KeyedFile* f : files)
    if (!f->create() || !f->open()) return false;
  if (!begin(files)) return false;
  if (fill() && commit()) return true;
  if (inTransaction()) rollback();
  return false;
}

constexpr char kApartPrefix[] = ".new-files-";

// Folders of builds that never finished (the builder was killed): no
// process of the builder's number runs here, and the folder is older than
// any build takes, so a build from another machine that shares the folder
// is left alone.
void removeAbandonedBuilds(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(10);
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(kApartPrefix, 0) != 0 || !e.is_directory(ec)) continue;
    const long pid = std::strtol(name.c_str() + sizeof kApartPrefix - 1, nullptr, 10);
    const bool builderHere = pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
    if (pid <= 0 || builderHere || e.last_write_time(ec) > old || ec) continue;
    fs::remove_all(e.path(), ec);
  }
}

// Links every file built in `apart` into `folder`, in the order given: every
// user links in that order, so the first link decides whose set it is.
bool linkInPlace(const std::vector<KeyedFile*>& files, const std::filesystem::path& apart,
                 const std::filesystem::path& folder, KeyedFile*& found) {
  for (KeyedFile* f : files) {
    std::string name = f->name() + std::string(kExtension);
    if (::link((apart / name).c_str(), (folder / name).c_str()) == 0) {
      madeAnew(folder / name);
      continue;
    }
    int e = errno;
    // A file made by a creator who took no lock: when it is the first, the
    // set is theirs; later, it is kept and the set stops there.
    if (e == EEXIST && f == files.front()) {
      found = f;
      return true;
    }
    return failErrno(e);
  }
  return true;
}

}  // namespace

bool createTogetherInFolder(const std::vector<KeyedFile*>& files, const std::function<bool()>& fill,
                            KeyedFile*& found) {
  namespace fs = std::filesystem;
  fs::path folder = dataFolder();
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return failDriver(ec.value(), ec.message());
  {
    FolderLock lock(folder);
    if ((found = firstThere(files))) return true;
    removeAbandonedBuilds(folder);
  }
  static std::atomic<unsigned> counter{0};
  fs::path apart =
      folder / (kApartPrefix + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  if (!fs::create_directory(apart, ec))
    return ec ? failDriver(ec.value(), ec.message()) : failErrno(EEXIST);
  bool ok;
  {
    BuiltApart built(files, apart);
    ok = createAndFill(files, fill);
  }
  if (ok) {
    FolderLock lock(folder);
    found = firstThere(files);
    if (!found) ok = linkInPlace(files, apart, folder, found);
  }
  KeepError keep;
  fs::remove_all(apart, ec);
  return ok;
}


}  // namespace files
