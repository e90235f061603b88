// rt::runProgramAndWait: the program is waited for on an OS thread of its
// own, so the runtime thread that asked gives the baton back meanwhile and
// the other windows go on.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/runtime/backend.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/scheduler.h"

extern char** environ;

namespace rt {

namespace {

// Shared by the thread that waits for the program and the runtime thread
// that asked; `abandoned` once the asking thread stopped waiting (the
// program is shutting down), after which nothing may wake the backend.
struct ProgramEnd {
  std::mutex m;
  bool ended = false;
  int status = -1;
  bool abandoned = false;
};

int exitStatus(pid_t pid) {
  int st = 0;
  pid_t r;
  do r = waitpid(pid, &st, 0);
  while (r < 0 && errno == EINTR);
  return r == pid && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

}  // namespace

int runProgramAndWait(const std::string& program, const std::vector<std::string>& args) {
  if (Backend* b = backend()) return b->runProgramAndWait(program, args);
  return -1;
}

int Backend::runProgramAndWait(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  if (thread() == 0) return exitStatus(pid);  // nobody else to let run

  auto end = std::make_shared<ProgramEnd>();
  std::thread([pid, end] {
    int status = exitStatus(pid);
    std::lock_guard g(end->m);
    end->ended = true;
    end->status = status;
    if (!end->abandoned) detail::notifyReady();
  }).detach();
  struct Abandon {
    std::shared_ptr<ProgramEnd> end;
    ~Abandon() {
      std::lock_guard g(end->m);
      end->abandoned = true;
    }
  } abandon{end};
  detail::yieldUntil([end] {
    std::lock_guard g(end->m);
    return end->ended;
  });
  std::lock_guard g(end->m);
  return end->status;
}

}  // namespace rt
