// The single-instance socket trusts only a process of the same user.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "platform/qt/single_instance.h"

namespace fs = std::filesystem;

TEST(SingleInstancePeer, OnlyAProcessOfTheSameUserIsTrusted) {
  // Both ends of the pair belong to this process, so the peer is certainly the same user.
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  EXPECT_TRUE(qtb::SingleInstance::peerIsUser(pair[0]));
  close(pair[0]);
  close(pair[1]);
  EXPECT_FALSE(qtb::SingleInstance::peerIsUser(-1));
  // The checks above run for every user; only the rest needs root, since the child must change its
  // user id.
  if (getuid() != 0) GTEST_SKIP() << "another user's process needs root to make";
  // A process of another user connects to us.
  fs::path dir = fs::temp_directory_path() / ("peer-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The other user must be able to enter the directory and write to the socket to connect, so both
  // are opened up. Otherwise the connection would fail before the peer check.
  fs::permissions(dir, fs::perms::all);
  fs::path path = dir / "s";
  int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  chmod(path.c_str(), 0777);
  ASSERT_EQ(listen(s, 1), 0);
  // Listening starts before the fork, so the child's connect cannot be refused for coming too
  // early.
  pid_t child = fork();
  if (child == 0) {
    // The group is dropped first, because after setuid the process may no longer change it.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    int c = socket(AF_UNIX, SOCK_STREAM, 0);
    if (connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) _exit(3);
    // The child stays alive, holding its end open, until the parent has checked it and kills it.
    pause();
    _exit(0);
  }
  int c = accept(s, nullptr, nullptr);
  ASSERT_GE(c, 0);
  EXPECT_FALSE(qtb::SingleInstance::peerIsUser(c)) << "the other user's process is not trusted";
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(c);
  close(s);
  fs::remove_all(dir);
}

