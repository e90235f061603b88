// One copy per user: the real program, twice, on a real X display with a
// window manager.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>

#include "real_desktop.h"

using namespace realdesk;
using namespace std::chrono_literals;

namespace {
// Runs the real program as separate processes and checks how a later start finds, or does not
// find, a running copy through a socket. The tests watch exit codes, visible frames and the files
// left in the private folders. A copy that the test has already reaped must be taken out of
// demos_, or TearDown would signal and wait for a process id that is no longer its child.
class SingleInstance : public RealDesktop {};

// Another user's process, as far as a test can play one: it listens on a
// path before the program starts and reports whether anyone connected.
class Listener {
 public:
  // The child reports through a pipe: "L" once it listens, "C" once someone connects. The
  // constructor waits for the first byte, so the socket is in place before the program starts.
  explicit Listener(const fs::path& socket) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      int s = socket_(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un a{};
      a.sun_family = AF_UNIX;
      std::strncpy(a.sun_path, socket.c_str(), sizeof a.sun_path - 1);
      if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 4) != 0) _exit(2);
      if (write(fds[1], "L", 1) != 1) _exit(3);  // listening
      int c = accept(s, nullptr, nullptr);
      if (c >= 0 && write(fds[1], "C", 1) != 1) _exit(3);  // someone connected
      // Stays alive with the socket open until the destructor kills it.
      pause();
      _exit(0);
    }
    // With the parent's copy of the write end closed, a child that fails before "L" makes the read
    // below end instead of blocking for good.
    close(fds[1]);
    out_ = fds[0];
    char c = 0;
    listening_ = read(out_, &c, 1) == 1 && c == 'L';
  }
  ~Listener() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  bool listening() const { return listening_; }
  // Does not wait, and takes the byte out of the pipe, so it reports a connection only once.
  bool connected() {
    pollfd p{out_, POLLIN, 0};
    char c = 0;
    return poll(&p, 1, 0) == 1 && read(out_, &c, 1) == 1 && c == 'C';
  }

 private:
  // The constructor's parameter is also called socket and hides the system call there.
  static int socket_(int d, int t, int p) { return ::socket(d, t, p); }
  pid_t pid_ = -1;
  int out_ = -1;
  bool listening_ = false;
};

std::string uid() { return std::to_string(getuid()); }
}  // namespace

TEST_F(SingleInstance, ASecondStartBringsTheRunningFrameBackAndEnds) {
  pid_t first = startDemo();
  ASSERT_TRUE(waitForFrames(1)) << "the first copy shows its frame";
  std::string frame = frames().front();
  x("xdotool windowminimize --sync " + frame);
  bool couldMinimize = waitUntil([&] { return minimized(frame); }, 5s);

  pid_t second = startDemo();
  EXPECT_EQ(waitExit(second, kLimit), 0) << "the second copy ends with exit code 0";
  demos_.back() = -1;
  EXPECT_EQ(waitExit(first, 300ms), -1) << "the first copy runs on";
  // The second copy may end before the first has read its message: the
  // frame comes back in the first copy's own time.
  if (couldMinimize) {
    EXPECT_TRUE(waitUntil([&] { return !minimized(frame); })) << "the running frame is restored";
  }
  EXPECT_TRUE(waitForFrames(1));
  EXPECT_EQ(frames(), std::vector<std::string>{frame}) << "no second frame";
  if (!couldMinimize) GTEST_SKIP() << "no window manager minimised the frame: only the hand-over was checked";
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

  // A copy that took the leftover for a running one would hand over and
  // end without a frame: once the frame shows, the copy must still run.
  pid_t next = startDemo();
  EXPECT_TRUE(waitForFrames(1));
  EXPECT_EQ(waitExit(next, 0ms), -1) << "the next start does not mistake the leftover for a running copy";
}

TEST_F(SingleInstance, WithoutARuntimeFolderTheSocketLivesInAFolderOnlyTheUserCanEnter) {
  runtimeFolder_ = false;
  pid_t first = startDemo();
  ASSERT_TRUE(waitForFrames(1));
  fs::path own = dir_ / "tmp" / ("vantor-demo-" + uid());
  struct stat st {};
  ASSERT_EQ(lstat(own.c_str(), &st), 0) << own;
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::exists(own / "vantor-demo.instance"));
  pid_t second = startDemo();
  EXPECT_EQ(waitExit(second, kLimit), 0) << "the second copy still hands over";
  demos_.back() = -1;
  EXPECT_EQ(waitExit(first, 300ms), -1);
  EXPECT_EQ(frames().size(), 1u);
}

TEST_F(SingleInstance, AnotherListenerOnTheSharedTemporaryFolderGetsNothing) {
  runtimeFolder_ = false;
  struct Case {
    const char* name;
    fs::path folder;  // made before the program starts, open to everyone; "" = none
    fs::path socket;
  };
  const fs::path tmp = dir_ / "tmp";
  const fs::path own = tmp / ("vantor-demo-" + uid());
  // The first case listens directly in the temporary folder; the second sits inside a folder with
  // the expected name but mode 0777 instead of 0700.
  for (const Case& c : {Case{"the old name in the temporary folder", "", tmp / ("vantor-demo-" + uid() + ".instance")},
                        Case{"a folder of the program's name that others may enter", own, own / "vantor-demo.instance"}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    if (!c.folder.empty()) {
      fs::create_directories(c.folder);
      fs::permissions(c.folder, fs::perms::all);
    }
    Listener other(c.socket);
    ASSERT_TRUE(other.listening());
    pid_t p = startDemo();
    EXPECT_TRUE(waitForFrames(1)) << "the program starts instead of handing over";
    // Asked only after the frame shows, when the program has already decided to start.
    EXPECT_FALSE(other.connected()) << "and hands nobody its activation token";
    stop(p);
    demos_.clear();
    // The old frame must be gone, or the next case would count it as its own.
    ASSERT_TRUE(waitForFrames(0));
  }
}
