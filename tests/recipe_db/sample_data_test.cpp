// The sample recipes of a first start: several first starts at once (other
// processes on one empty data folder or schema) end with one whole set, and
// a folder that holds any of the files is left as it is.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/sample_data.h"
#include "tests/recipe_db/recipe_fixture.h"

extern char** environ;

using namespace recipetest;

namespace {

const std::filesystem::path kTexts = std::filesystem::path(TEST_SOURCE_DIR) / "resources" / "sampledata";
files::KeyedFile* const kAll[] = {&RECIPE, &INGREDIENT, &INSTRUCTION, &MENU};
const long kSampleCounts[] = {33, 118, 110, 10};

// A program started in a process of its own, its output kept in a file.
struct Process {
  pid_t pid = -1;
  std::filesystem::path out;

  Process(std::vector<std::string> args, std::filesystem::path output) : out(std::move(output)) {
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&io, 1, 2);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&io);
  }
  // The exit status (-1 when it did not start or end normally) and output.
  int finish(std::string& output) {
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    std::ifstream in(out);
    std::stringstream all;
    all << in.rdbuf();
    output = all.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

class SampleData : public RecipeDb {
 public:
  // Every file's record count; -1 for a file that cannot be opened (is
  // missing, or not whole).
  std::vector<long> counts() {
    std::vector<long> n;
    for (files::KeyedFile* f : kAll) {
      n.push_back(f->open() ? f->records() : -1);
      if (files::errorCode() != 0) n.back() = -1;
      f->close();
    }
    return n;
  }
  // What the store holds besides the four files (or tables): "" when nothing.
  std::string leftovers(const std::filesystem::path& dataFolder) {
    std::string extra;
    if (onServer()) {
      std::string n = temp.server().value(
          "SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
          "WHERE n.nspname = current_schema() AND c.relkind = 'r' AND c.relname NOT IN "
          "('RECIPE', 'INGREDIENT', 'INSTRUCTION', 'MENU')");
      return n == "0" ? "" : n + " other tables";
    }
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dataFolder, ec)) {
      std::string name = e.path().filename().string();
      bool ours = false;
      for (files::KeyedFile* f : kAll) ours = ours || name == f->name() + ".db";
      if (!ours) extra += name + " ";
    }
    return extra;
  }
  // An empty store again for the next round: a new folder, or no tables.
  std::filesystem::path emptyStore(int round) {
    closeAll();
    if (onServer()) {
      EXPECT_EQ(temp.server().sql("DROP TABLE IF EXISTS \"RECIPE\", \"INGREDIENT\", \"INSTRUCTION\", \"MENU\""),
                "");
    }
    std::filesystem::path data = folder / ("round-" + std::to_string(round));
    files::setDataFolder(data);
    return data;
  }
};

// Two users sharing one data folder (or one schema), or the run script and
// the program, make the sample data at the same moment, time and again.
// Afterwards there is one whole set, made by one of them; every other one
// found it and changed nothing.
TEST_F(SampleData, FirstStartsAtOnceLeaveOneWholeSet) {
  constexpr int kRounds = 15, kStarts = 6;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::filesystem::path data = emptyStore(round);
    std::vector<Process> starts;
    for (int i = 0; i < kStarts; ++i)
      starts.emplace_back(std::vector<std::string>{MAKE_SAMPLE_DATA, data.string(), kTexts.string()},
                          folder / ("out-" + std::to_string(i)));
    int created = 0;
    for (Process& p : starts) {
      std::string out;
      EXPECT_EQ(p.finish(out), 0) << out;
      if (out.find("make_sample_data: created 33 recipes") == 0) {
        ++created;
      } else {
        EXPECT_NE(out.find(" already holds "), std::string::npos) << out;
      }
    }
    EXPECT_EQ(created, 1);
    EXPECT_EQ(counts(), std::vector<long>(std::begin(kSampleCounts), std::end(kSampleCounts)));
    EXPECT_EQ(leftovers(data), "");
    if (HasFailure()) break;
  }
}

// A first start that fills the files while other copies open them (each
// missing file made empty): the four files hold the whole set or are all
// empty, never some of each.
TEST_F(SampleData, FirstStartsBesideOpeningWindowsNeverMixTheFiles) {
  constexpr int kRounds = 15;
  const std::vector<long> whole(std::begin(kSampleCounts), std::end(kSampleCounts)), empty(4, 0);
  int samples = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::filesystem::path data = emptyStore(round);
    std::vector<Process> starts;
    for (int i = 0; i < 6; ++i) {
      // The windows open a little later each round, so the rounds go from
      // windows first to sample data first through the moments between.
      if (i == 3) std::this_thread::sleep_for(std::chrono::milliseconds(round));
      std::vector<std::string> args{MAKE_SAMPLE_DATA, data.string(), kTexts.string()};
      if (i >= 3) args = {RECIPE_DB_HELPER, data.string(), "open-all"};
      starts.emplace_back(args, folder / ("out-" + std::to_string(i)));
    }
    for (Process& p : starts) {
      std::string out;
      EXPECT_EQ(p.finish(out), 0) << out;
      EXPECT_EQ(out.find("message"), std::string::npos) << out;
    }
    std::vector<long> n = counts();
    EXPECT_TRUE(n == whole || n == empty) << testing::PrintToString(n);
    samples += n == whole;
    EXPECT_EQ(leftovers(data), "");
    if (HasFailure()) break;
  }
  // Both outcomes happen; the interest is that nothing in between does.
  std::printf("sample sets: %d of %d rounds\n", samples, kRounds);
}

// The rule of first starts: only an entirely empty folder gets the samples.
// One file there, with a record of the user's, and nothing changes: the
// record stays, the others stay missing, and CheckOpen makes each empty.
TEST_F(SampleData, AFolderWithAnyOfTheFilesIsLeftAlone) {
  for (files::KeyedFile* present : kAll) {
    SCOPED_TRACE(present->name());
    closeAll();
    for (files::KeyedFile* f : kAll) f->remove();
    CheckOpen(*present);
    rt::clearRecord(present->layout(), present->record());
    ASSERT_TRUE(present->add());
    ReleaseFile(*present);
    std::string report;
    ASSERT_TRUE(MakeSampleData(kTexts, report)) << report;
    EXPECT_EQ(report, files::whereFilesLive() + " already holds " + present->name() + "; nothing changed");
    for (files::KeyedFile* f : kAll) EXPECT_EQ(f->exists(), f == present) << f->name();
    for (files::KeyedFile* f : kAll) CheckOpen(*f);
    for (files::KeyedFile* f : kAll) EXPECT_EQ(f->records(), f == present ? 1 : 0) << f->name();
    EXPECT_TRUE(desk.asked().empty());
  }
}

// A build that a killed first start left behind is cleared by the next
// first start; a build still young, or whose builder runs, is left alone.
TEST_F(SampleData, ABuildAKilledFirstStartLeftIsClearedByTheNext) {
  if (onServer()) GTEST_SKIP() << "builds apart are files of the data folder";
  std::filesystem::path data = folder / "data";
  files::setDataFolder(data);
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const auto hourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  struct Build {
    std::string name;
    bool old;
    bool cleared;
  };
  const Build builds[] = {
      {".new-files-" + std::to_string(gone) + "-0", true, true},
      {".new-files-" + std::to_string(gone) + "-1", false, false},
      {".new-files-" + std::to_string(getpid()) + "-7", true, false},
  };
  for (const Build& b : builds) {
    std::filesystem::create_directories(data / b.name);
    std::ofstream(data / b.name / "RECIPE.db") << "half";
    if (b.old) std::filesystem::last_write_time(data / b.name, hourAgo);
  }
  std::string report;
  ASSERT_TRUE(MakeSampleData(kTexts, report)) << report;
  for (const Build& b : builds) EXPECT_EQ(std::filesystem::exists(data / b.name), !b.cleared) << b.name;
  EXPECT_EQ(counts(), std::vector<long>(std::begin(kSampleCounts), std::end(kSampleCounts)));
}

// A load that fails half way (a recipe number twice in the texts) puts
// nothing in place, so the next start begins again from an empty folder.
TEST_F(SampleData, AFailedLoadLeavesNothing) {
  std::filesystem::path texts = folder / "texts", data = folder / "data";
  std::filesystem::copy(kTexts, texts);
  std::ofstream(texts / "menu.tsv", std::ios::app) << "2024-03-04\t1\t2\t3\n";  // a date twice
  files::setDataFolder(data);
  std::string report;
  EXPECT_FALSE(MakeSampleData(texts, report));
  EXPECT_EQ(report.rfind("MENU: error 40 Creates Duplicate Key", 0), 0u) << report;
  for (files::KeyedFile* f : kAll) EXPECT_FALSE(f->exists()) << f->name();
  EXPECT_EQ(leftovers(data), "");
  ASSERT_TRUE(MakeSampleData(kTexts, report)) << report;
  EXPECT_EQ(counts(), std::vector<long>(std::begin(kSampleCounts), std::end(kSampleCounts)));
}

}  // namespace
