// The record actions between separate processes: another station changes or deletes a
// record, and a station killed in the middle of DeleteRecipe.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "tests/recipe_db/recipe_fixture.h"

using namespace recipetest;

namespace {

// The other station: recipe_db_helper on the same data folder.
struct Station {
  pid_t pid = -1;
  int out = -1;
  std::string buffered;

  Station(const std::filesystem::path& folder, std::vector<std::string> args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid = fork();
    if (pid == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      std::vector<std::string> all{RECIPE_DB_HELPER, folder.string()};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (auto& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(fds[1]);
    out = fds[0];
  }
  ~Station() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (out >= 0) close(out);
  }
  // Reads until a line starting with `prefix` (or the end); returns it.
  std::string waitFor(const std::string& prefix) {
    for (;;) {
      auto nl = buffered.find('\n');
      while (nl != std::string::npos) {
        std::string line = buffered.substr(0, nl);
        buffered.erase(0, nl + 1);
        if (line.rfind(prefix, 0) == 0) return line;
        nl = buffered.find('\n');
      }
      char buf[256];
      ssize_t n = read(out, buf, sizeof buf);
      if (n <= 0) return "";
      buffered.append(buf, static_cast<std::size_t>(n));
    }
  }
  int finish() {
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void killNow() {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

// Counts of the data files as a user of the sqlite3 shell sees them.
struct Census {
  std::map<long, int> recipes, ingredients, steps;
};

Census census(const std::filesystem::path& folder) {
  Census c;
  auto count = [&](const char* file, const char* sql, std::map<long, int>& into) {
    sqlite3* d = nullptr;
    ASSERT_EQ(sqlite3_open((folder / file).c_str(), &d), SQLITE_OK);
    sqlite3_busy_timeout(d, 5000);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(d, sql, -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(d);
    while (sqlite3_step(s) == SQLITE_ROW)
      into[static_cast<long>(sqlite3_column_int64(s, 0))] = sqlite3_column_int(s, 1);
    sqlite3_finalize(s);
    sqlite3_close(d);
  };
  count("RECIPE.db", "SELECT RECIPENO, count(*) FROM RECIPE GROUP BY RECIPENO", c.recipes);
  count("INGREDIENT.db", "SELECT RECIPENO, count(*) FROM INGREDIENT GROUP BY RECIPENO",
        c.ingredients);
  count("INSTRUCTION.db", "SELECT RECIPENO, count(*) FROM INSTRUCTION GROUP BY RECIPENO",
        c.steps);
  return c;
}

// Every recipe is whole (all `perRecipe` children) or gone with all of them.
void expectWholeOrGone(const Census& c, long recipes, int perRecipe) {
  for (long no = 1; no <= recipes; ++no) {
    bool has = c.recipes.count(no) != 0;
    int ing = c.ingredients.count(no) ? c.ingredients.at(no) : 0;
    int ins = c.steps.count(no) ? c.steps.at(no) : 0;
    if (has) {
      EXPECT_EQ(ing, perRecipe) << "recipe " << no;
      EXPECT_EQ(ins, perRecipe) << "recipe " << no;
    } else {
      EXPECT_EQ(ing, 0) << "recipe " << no << " is gone but some ingredients stayed";
      EXPECT_EQ(ins, 0) << "recipe " << no << " is gone but some steps stayed";
    }
  }
}

}  // namespace

TEST_F(RecipeDb, AnotherStationChangedTheRecipe) {
  seed();
  ASSERT_TRUE(readRecipe(2));
  RCP_RECORD before = RCP, edit = RCP;
  edit.NAME = "Chicken (mine)";
  Station other(folder, {"put-name", "2", "Chicken (theirs)"});
  EXPECT_EQ(other.waitFor("result"), "result 0");
  EXPECT_EQ(other.finish(), 0);
  RCP = edit;
  EXPECT_EQ(PutRecipe(before), 1);
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].text, "This record was changed by another station.");
  EXPECT_EQ(RCP.NAME.str(), "Chicken (theirs)");
}

TEST_F(RecipeDb, AnotherStationDeletedTheRecipe) {
  seed();
  ASSERT_TRUE(readRecipe(2));
  RCP_RECORD before = RCP, edit = RCP;
  edit.NAME = "Chicken (mine)";
  Station other(folder, {"delete", "2"});
  EXPECT_EQ(other.waitFor("result"), "result 0");
  EXPECT_EQ(other.finish(), 0);
  RCP = edit;
  EXPECT_EQ(PutRecipe(before), 1);
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].text,
            "An error (Record Not Found (35)) was experienced when attempting to update a record "
            "from the file.  Probable Cause: Record Changed/Deleted by Another Station.");
  EXPECT_EQ(ingredientsOf(2), "");
  EXPECT_EQ(ingredientsOf(3), "Apples,Sugar");
}

TEST_F(RecipeDb, AStationHoldingTheLockMakesTheOtherWaitThenFail) {
  seed();
  ASSERT_TRUE(readRecipe(1));
  RCP_RECORD before = RCP;
  RCP.NAME = "Beef Stew (mine)";
  // Another station is in the middle of a write on RECIPE.
  sqlite3* d = nullptr;
  ASSERT_EQ(sqlite3_open((folder / "RECIPE.db").c_str(), &d), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(d, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(PutRecipe(before), 1);
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1900));
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].text,
            "An error (database is locked (5)) was experienced when attempting to update a "
            "record from the file.  Probable Cause: RECIPE.");
  sqlite3_exec(d, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(d);
  EXPECT_EQ(PutRecipe(before), 0);
}

// The other station is killed in its commit: it has deleted the recipe and
// its children, and waits for the exclusive lock on INSTRUCTION, which this
// station is reading. Nothing of the delete may survive.
TEST_F(RecipeDb, AStationKilledInItsCommitLeavesTheWholeRecipe) {
  seed();
  closeAll();
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open((folder / "INSTRUCTION.db").c_str(), &reader), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM INSTRUCTION;", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  Station other(folder, {"delete", "2"});
  EXPECT_EQ(other.waitFor("deleting"), "deleting 2");
  // Its steps are deleted once INSTRUCTION has a journal; then it can only be
  // waiting for the lock (up to 2 seconds) in its commit.
  bool deleted = false;
  for (int i = 0; i < 2000 && !deleted; ++i) {
    deleted = std::filesystem::exists(folder / "INSTRUCTION.db-journal");
    if (!deleted) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(deleted) << "the other station never deleted the steps";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  other.killNow();
  sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(reader);

  Census c = census(folder);
  EXPECT_EQ(c.recipes.size(), 4u);
  EXPECT_EQ(c.ingredients[2], 3);
  EXPECT_EQ(c.steps[2], 3);
  // And the file manager opens the files as usual afterwards.
  openAll();
  EXPECT_TRUE(desk.asked().empty());
  EXPECT_EQ(ingredientsOf(2), "Chicken,Lemon,Thyme");
}

// Killed at arbitrary moments of a run of DeleteRecipe: every recipe is
// either whole or gone with all of its children.
TEST_F(RecipeDb, AStationKilledAtAnyMomentLeavesEachRecipeWholeOrGone) {
  const long kRecipes = 120;
  const int kChildren = 25;
  openAll();
  ASSERT_TRUE(files::begin({&RECIPE, &INGREDIENT, &INSTRUCTION}));
  for (long no = 1; no <= kRecipes; ++no) {
    addRecipe(no, "Recipe " + std::to_string(no), "R" + std::to_string(no), 1);
    for (int k = 1; k <= kChildren; ++k) {
      addIngredient(no, "Ingredient " + std::to_string(k), "each", k);
      addStep(no, k, "Step " + std::to_string(k));
    }
  }
  ASSERT_TRUE(files::commit());
  closeAll();

  std::mt19937 random(20240304);
  std::size_t left = kRecipes;
  for (int round = 0; round < 8 && left > 0; ++round) {
    Station other(folder, {"delete-all"});
    ASSERT_EQ(other.waitFor("started"), "started");
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
    other.killNow();
    Census c = census(folder);
    expectWholeOrGone(c, kRecipes, kChildren);
    EXPECT_LE(c.recipes.size(), left);
    left = c.recipes.size();
  }
  EXPECT_LT(left, static_cast<std::size_t>(kRecipes)) << "no delete happened before a kill";
  EXPECT_GT(left, 0u) << "the deletes ran to the end before any kill";
  openAll();
  EXPECT_TRUE(desk.asked().empty());
  EXPECT_EQ(static_cast<std::size_t>(RECIPE.records()), left);
}
