// One copy per user: the real program, twice, on a real X display with a
// window manager (Xvfb and openbox of our own when there is no display).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char* kFrame = "Vantor Templates Demonstration - sample programs";

bool onPath(const char* program) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  std::size_t b = 0;
  while (b <= path.size()) {
    std::size_t e = path.find(':', b);
    if (e == std::string::npos) e = path.size();
    if (access((path.substr(b, e - b) + "/" + program).c_str(), X_OK) == 0) return true;
    b = e + 1;
  }
  return false;
}

// `fd3`: a descriptor the child gets as its descriptor 3 (-1 = none).
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int fd3 = -1) {
  std::vector<char*> a, e;
  for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  for (const auto& s : env) e.push_back(const_cast<char*>(s.c_str()));
  e.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  if (fd3 >= 0) posix_spawn_file_actions_adddup2(&fa, fd3, 3);
  pid_t pid = -1;
  if (posix_spawnp(&pid, a[0], &fa, nullptr, a.data(), e.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

// Waits for a child to end; its exit code, or -1 when it still runs.
int waitExit(pid_t pid, std::chrono::milliseconds limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  do {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(50ms);
  } while (std::chrono::steady_clock::now() < until);
  return -1;
}

void stop(pid_t& pid, int sig = SIGTERM) {
  if (pid <= 0) return;
  kill(pid, sig);
  if (waitExit(pid, 3s) < 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  pid = -1;
}

class SingleInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!onPath("xdotool") || !onPath("xprop")) GTEST_SKIP() << "xdotool and xprop are needed";
    // Always a display of its own: the test counts the program's windows,
    // which another test (or the user's desktop) must not add to.
    {
      if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb is needed";
      // Xvfb picks a free display itself and tells its number once it is
      // ready, so parallel tests never fight over one.
      int fds[2];
      ASSERT_EQ(pipe(fds), 0);
      xvfb_ = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, envBase(),
                    fds[1]);
      close(fds[1]);
      std::string number;
      char c;
      while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
      close(fds[0]);
      ASSERT_FALSE(number.empty()) << "Xvfb did not start";
      display_ = ":" + number;
      if (onPath("openbox")) wm_ = spawn({"openbox"}, env());
      std::this_thread::sleep_for(500ms);
    }
    dir_ = fs::temp_directory_path() / ("single-instance-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "config");
    fs::create_directories(dir_ / "run");
    fs::permissions(dir_ / "run", fs::perms::owner_all);
    program_ = (fs::read_symlink("/proc/self/exe").parent_path() / "demo").string();
    ASSERT_TRUE(fs::exists(program_)) << program_;
  }
  void TearDown() override {
    for (pid_t& p : demos_) stop(p);
    stop(wm_);
    stop(xvfb_);
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  std::vector<std::string> envBase() const {
    std::vector<std::string> e;
    for (char** p = environ; *p; ++p) {
      std::string s = *p;
      if (s.rfind("DISPLAY=", 0) == 0 || s.rfind("QT_QPA_PLATFORM=", 0) == 0 || s.rfind("XDG_", 0) == 0) continue;
      e.push_back(s);
    }
    return e;
  }
  std::vector<std::string> env() const {
    std::vector<std::string> e = envBase();
    e.push_back("DISPLAY=" + display_);
    e.push_back("QT_QPA_PLATFORM=xcb");
    if (!dir_.empty()) {
      e.push_back("XDG_CONFIG_HOME=" + (dir_ / "config").string());
      e.push_back("XDG_RUNTIME_DIR=" + (dir_ / "run").string());
    }
    return e;
  }
  pid_t startDemo() {
    pid_t p = spawn({program_}, env());
    demos_.push_back(p);
    return p;
  }
  // Output of a short X tool run on our display.
  std::string x(const std::string& command) const {
    std::string line = "DISPLAY=" + display_ + " " + command + " 2>/dev/null";
    std::string out;
    if (FILE* f = popen(line.c_str(), "r")) {
      char buf[512];
      while (fgets(buf, sizeof buf, f)) out += buf;
      pclose(f);
    }
    return out;
  }
  std::vector<std::string> frames() const {
    std::vector<std::string> ids;
    std::string out = x(std::string("xdotool search --onlyvisible --name '^") + kFrame + "$'");
    std::size_t b = 0;
    while (b < out.size()) {
      std::size_t e = out.find('\n', b);
      if (e == std::string::npos) e = out.size();
      if (e > b) ids.push_back(out.substr(b, e - b));
      b = e + 1;
    }
    return ids;
  }
  bool waitForFrames(std::size_t n, std::chrono::milliseconds limit = 10s) const {
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      if (frames().size() == n) return true;
      std::this_thread::sleep_for(100ms);
    }
    return frames().size() == n;
  }
  bool minimized(const std::string& id) const {
    return x("xprop -id " + id + " _NET_WM_STATE").find("_NET_WM_STATE_HIDDEN") != std::string::npos;
  }

  std::string display_, program_;
  fs::path dir_;
  pid_t xvfb_ = -1, wm_ = -1;
  std::vector<pid_t> demos_;
};

}  // namespace

TEST_F(SingleInstance, ASecondStartBringsTheRunningFrameBackAndEnds) {
  pid_t first = startDemo();
  ASSERT_TRUE(waitForFrames(1)) << "the first copy shows its frame";
  std::string frame = frames().front();
  x("xdotool windowminimize --sync " + frame);
  std::this_thread::sleep_for(300ms);
  bool couldMinimize = minimized(frame);

  pid_t second = startDemo();
  EXPECT_EQ(waitExit(second, 10s), 0) << "the second copy ends with exit code 0";
  demos_.back() = -1;
  EXPECT_EQ(waitExit(first, 300ms), -1) << "the first copy runs on";
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(frames().size(), 1u) << "no second frame";
  if (couldMinimize) EXPECT_FALSE(minimized(frame)) << "the running frame is restored";
  else std::printf("(no window manager to minimise with: only the hand-over was checked)\n");
}

TEST_F(SingleInstance, ACrashedCopyLeavesNothingThatStopsTheNextStart) {
  pid_t first = startDemo();
  ASSERT_TRUE(waitForFrames(1));
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  demos_.clear();
  ASSERT_TRUE(waitForFrames(0));
  bool leftover = false;
  for (const auto& e : fs::directory_iterator(dir_ / "run")) leftover |= e.path().extension() == ".instance";
  EXPECT_TRUE(leftover) << "the killed copy left its socket behind";

  pid_t next = startDemo();
  EXPECT_EQ(waitExit(next, 1500ms), -1) << "the next start does not mistake the leftover for a running copy";
  EXPECT_TRUE(waitForFrames(1));
}
