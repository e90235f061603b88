// Two copies of a program saving new graphs into one graph file at the same
// moment (tools/graph_saver, each a process of its own): every graph gets an
// id of its own and loads back whole.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "graph_file_fixture.h"
#include "tools/graph_saver_rows.h"

// Spawns two saver processes on the same graph file, creates the go file once both have a pid,
// then drains each child's output pipe into one name-to-id map and collects its exit code. The map
// is compared with the file's own listing, and the loaded rows with rows computed in this process,
// so an id or a graph that either child lost shows up.
extern char** environ;

using namespace charttest;

namespace {

struct Saver {
  pid_t pid = -1;
  FILE* out = nullptr;
};

Saver StartSaver(const std::string& file, const std::string& tag, int count, const std::string& go) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::string program = GRAPH_SAVER, path = file, t = tag, n = std::to_string(count), g = go;
  char* argv[] = {program.data(), path.data(), t.data(), n.data(), g.data(), nullptr};
  Saver s;
  if (posix_spawn(&s.pid, argv[0], &actions, nullptr, argv, environ) != 0) s.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end has to go, or the fgets loop in Finish would never see end of file.
  // Closing it here also keeps the second saver from inheriting the first one's write end.
  close(fds[1]);
  s.out = fdopen(fds[0], "r");
  return s;
}

// "<id> <name>" lines, and the exit code.
int Finish(Saver& s, std::map<std::string, int>& ids) {
  char line[256];
  // Reads to end of file before waiting, because a child blocked on a full pipe would never exit.
  while (s.out && std::fgets(line, sizeof line, s.out)) {
    std::istringstream in(line);
    int id = 0;
    std::string name;
    in >> id >> name;
    ids[name] = id;
  }
  if (s.out) std::fclose(s.out);
  // Stays -1 when there is no child to wait for; that does not count as a normal exit, so the
  // result is -1 too.
  int status = -1;
  if (s.pid > 0) waitpid(s.pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<Row> Expected(const std::string& tag, int n) {
  std::vector<Row> rows;
  for (const saver::Row& r : saver::GraphRows(tag, n)) rows.push_back({r.type, r.set, r.point, r.value});
  return rows;
}

class TwoCopies : public GraphFileTest {};

TEST_F(TwoCopies, SavingIntoOneFileAtOnceNeverShareAnIdNorLoseAGraph) {
  constexpr int kEach = 100;
  const std::string file = at("shared.gph");
  const std::string go = at("go");
  Saver first = StartSaver(file, "first", kEach, go);
  Saver second = StartSaver(file, "second", kEach, go);
  ASSERT_GT(first.pid, 0);
  ASSERT_GT(second.pid, 0);
  std::ofstream{go};  // both start now
  std::map<std::string, int> ids;
  EXPECT_EQ(Finish(first, ids), 0);
  EXPECT_EQ(Finish(second, ids), 0);
  ASSERT_EQ(ids.size(), 2u * kEach);

  std::set<int> distinct;
  for (const auto& [name, id] : ids) distinct.insert(id);
  EXPECT_EQ(distinct.size(), 2u * kEach) << "two graphs share an id";
  EXPECT_EQ(*distinct.begin(), 1);
  // 200 distinct ids between 1 and 200 leave no gap.
  EXPECT_EQ(*distinct.rbegin(), 2 * kEach);

  const Listing listed = Listed(file);
  EXPECT_EQ(listed.size(), 2u * kEach);
  for (const auto& [name, id] : listed) EXPECT_EQ(ids[name], id) << name;
  for (const char* tag : {"first", "second"})
    for (int n = 1; n <= kEach; ++n) {
      const std::string name = saver::GraphName(tag, n);
      EXPECT_EQ(Load(file, ids[name]), Expected(tag, n)) << name;
    }
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
