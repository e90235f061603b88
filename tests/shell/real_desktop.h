// The real program on a real X display with a window manager: Xvfb and
// openbox of the test's own, the program started as a process with a
// private home, configuration, runtime, temporary and data folder (and
// nothing of the runner's environment that would change what is tested),
// and the X tools that drive it as a user would (xdotool) and read what the
// desktop shows.
#pragma once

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
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace realdesk {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline const char* kFrame = "Vantor Templates Demonstration - sample programs";

inline bool onPath(const char* program) {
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
inline pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int fd3 = -1) {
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
inline int waitExit(pid_t pid, std::chrono::milliseconds limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  do {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(50ms);
  } while (std::chrono::steady_clock::now() < until);
  return -1;
}

inline void stop(pid_t& pid, int sig = SIGTERM) {
  if (pid <= 0) return;
  kill(pid, sig);
  if (waitExit(pid, 3s) < 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  pid = -1;
}

class RealDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!onPath("xdotool") || !onPath("xprop")) GTEST_SKIP() << "xdotool and xprop are needed";
    // Always a display of its own: the test counts the program's windows,
    // which another test (or the user's desktop) must not add to.
    {
      if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb is needed";
      // Xvfb picks a free display itself and tells its number once it is
      // ready, so parallel tests never fight over one. It never resets: a
      // server resets when its last client leaves, and drops a client still
      // connecting then (a look at the screen that ends before openbox has
      // connected left a desktop without a window manager).
      int fds[2];
      ASSERT_EQ(pipe(fds), 0);
      xvfb_ = spawn({"Xvfb", "-displayfd", "3", "-noreset", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                    runnerBase(), fds[1]);
      close(fds[1]);
      std::string number;
      char c;
      while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
      close(fds[0]);
      ASSERT_FALSE(number.empty()) << "Xvfb did not start";
      display_ = ":" + number;
      if (onPath("openbox")) {
        wm_ = spawn({"openbox"}, env());
        // The window manager is up once it names its check window on the
        // root: a window mapped before that is never framed or focused.
        int ended = -1;
        bool up = false;
        waitUntil([&] {
          ended = waitExit(wm_, 0ms);
          up = ended == -1 && x("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
          return up || ended != -1;
        });
        if (ended != -1) wm_ = -1;
        ASSERT_TRUE(up && ended == -1) << "openbox did not start on " << display_
                                       << (ended != -1 ? " (it ended with " + std::to_string(ended) + ")" : "");
      }
    }
    dir_ = fs::temp_directory_path() / ("real-desktop-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "home");
    fs::create_directories(dir_ / "config");
    fs::create_directories(dir_ / "data");
    fs::create_directories(dir_ / "tmp");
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

  // Of the runner's environment only what finds programs and reports a
  // sanitizer's findings: anything else of the runner's (its TMPDIR, data
  // folder or database, session bus, Qt or locale settings) would change
  // what is tested.
  static std::vector<std::string> runnerBase() {
    std::vector<std::string> e;
    for (const char* name : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"})
      if (const char* v = std::getenv(name)) e.push_back(std::string(name) + "=" + v);
    return e;
  }
  // The environment the test means: its display, and once the test's folder
  // is made, a user whose home, configuration, data, temporary and (unless
  // the test takes it away) runtime folders are all the test's own.
  std::vector<std::string> env() const {
    std::vector<std::string> e = runnerBase();
    e.push_back("DISPLAY=" + display_);
    e.push_back("QT_QPA_PLATFORM=xcb");
    e.push_back("LANG=C.UTF-8");
    if (!dir_.empty()) {
      e.push_back("HOME=" + (dir_ / "home").string());
      e.push_back("XDG_CONFIG_HOME=" + (dir_ / "config").string());
      if (runtimeFolder_) e.push_back("XDG_RUNTIME_DIR=" + (dir_ / "run").string());
      e.push_back("TMPDIR=" + (dir_ / "tmp").string());
      e.push_back("VANTOR_DATA_DIR=" + (dir_ / "data").string());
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
  // Visible windows whose title is exactly `title`, oldest first.
  std::vector<std::string> windows(const std::string& title) const {
    std::vector<std::string> ids;
    std::string out = x("xdotool search --onlyvisible --name '^" + title + "$'");
    std::size_t b = 0;
    while (b < out.size()) {
      std::size_t e = out.find('\n', b);
      if (e == std::string::npos) e = out.size();
      if (e > b) ids.push_back(out.substr(b, e - b));
      b = e + 1;
    }
    return ids;
  }
  std::vector<std::string> frames() const { return windows(kFrame); }
  // Polls until `done` holds; false when it still does not by the limit,
  // which only bounds a failure (a sanitizer build on a busy machine takes
  // its time to start and to draw).
  template <class Done>
  static bool waitUntil(Done done, std::chrono::milliseconds limit = kLimit) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      if (done()) return true;
      std::this_thread::sleep_for(100ms);
    }
    return done();
  }
  static constexpr std::chrono::milliseconds kLimit = 60s;
  bool waitForWindows(const std::string& title, std::size_t n, std::chrono::milliseconds limit = kLimit) const {
    return waitUntil([&] { return windows(title).size() == n; }, limit);
  }
  // The window that keys typed now go to: the focus, or with none set (no
  // window manager, the server's pointer-root focus) the one under the
  // pointer.
  std::string keyboardWindow() const {
    std::string focus = x("xdotool getwindowfocus");
    if (focus.empty()) {
      std::string at = x("xdotool getmouselocation");
      std::size_t w = at.find("window:");
      if (w != std::string::npos) focus = at.substr(w + 7);
    }
    while (!focus.empty() && (focus.back() == '\n' || focus.back() == ' ')) focus.pop_back();
    return focus;
  }
  // Until the window with this title has the keyboard: keys typed before
  // that go to whichever window had it.
  bool waitForFocus(const std::string& title, std::chrono::milliseconds limit = kLimit) const {
    return waitUntil(
        [&] {
          std::string id = window(title);
          return !id.empty() && keyboardWindow() == id;
        },
        limit);
  }
  bool waitForFrames(std::size_t n, std::chrono::milliseconds limit = kLimit) const {
    return waitForWindows(kFrame, n, limit);
  }
  // The one visible window with this title, "" when there is none.
  std::string window(const std::string& title) const {
    std::vector<std::string> ids = windows(title);
    return ids.empty() ? std::string() : ids.back();
  }
  // Where a window's client area stands on the screen, in pixels.
  struct Geometry {
    int x = 0, y = 0, w = 0, h = 0;
  };
  Geometry geometry(const std::string& id) const {
    Geometry g;
    std::string out = x("xwininfo -id " + id);
    auto field = [&](const char* label) {
      std::size_t at = out.find(label);
      return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + std::strlen(label));
    };
    g.x = field("Absolute upper-left X:");
    g.y = field("Absolute upper-left Y:");
    g.w = field("Width:");
    g.h = field("Height:");
    return g;
  }
  // Keys typed into whichever window has the focus, with a pause for the
  // program to answer each.
  void keys(const std::string& keys) const {
    x("xdotool key --delay 150 " + keys);
    std::this_thread::sleep_for(300ms);
  }
  // Keys for the window with this title, once it has the keyboard.
  void keysTo(const std::string& title, const std::string& keys) const {
    EXPECT_TRUE(waitForFocus(title)) << "\"" << title << "\" never got the keyboard";
    this->keys(keys);
  }
  // The value of a key in the program's RKDEMO.INI, "" when it is missing.
  std::string ini(const std::string& section, const std::string& key) const {
    std::ifstream in(dir_ / "config" / "vantor-demo" / "RKDEMO.INI");
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line.front() == '[') inSection = line == "[" + section + "]";
      else if (inSection && line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return "";
  }
  bool minimized(const std::string& id) const {
    return x("xprop -id " + id + " _NET_WM_STATE").find("_NET_WM_STATE_HIDDEN") != std::string::npos;
  }

  std::string display_, program_;
  fs::path dir_;
  bool runtimeFolder_ = true;  // the program gets an XDG_RUNTIME_DIR
  pid_t xvfb_ = -1, wm_ = -1;
  std::vector<pid_t> demos_;
};

}  // namespace realdesk
