// Other stations for the recipe database tests: recipe_db_helper in a
// process of its own on the same files, and what another user of the files
// counts in them.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "tests/recipe_db/recipe_fixture.h"

namespace recipetest {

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
  // Counts the lines starting with `prefix` until the station's output ends.
  int countAll(const std::string& prefix) {
    int n = 0;
    while (!waitFor(prefix).empty()) ++n;
    return n;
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

// Counts of the data files as another user (the sqlite3 shell, a client of
// the server) sees them.
struct Census {
  std::map<long, int> recipes, ingredients, steps;
};

inline Census census(RecipeDb& t) {
  Census c;
  auto count = [&](const files::KeyedFile& f, std::map<long, int>& into) {
    std::string table = "\"" + f.name() + "\"";
    for (const auto& row : t.userRows(f, "SELECT \"RECIPENO\", count(*) FROM " + table +
                                             " GROUP BY \"RECIPENO\""))
      into[std::stol(row.at(0))] = std::stoi(row.at(1));
  };
  count(RECIPE, c.recipes);
  count(INGREDIENT, c.ingredients);
  count(INSTRUCTION, c.steps);
  return c;
}

// Every recipe is whole (all `perRecipe` children) or gone with all of them.
inline void expectWholeOrGone(const Census& c, long recipes, int perRecipe) {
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


// `recipes` recipes of `children` ingredients and steps each, in one
// transaction; the files closed afterwards.
inline void manyRecipes(RecipeDb& t, long recipes, int children) {
  t.openAll();
  ASSERT_TRUE(files::begin({&RECIPE, &INGREDIENT, &INSTRUCTION}));
  for (long no = 1; no <= recipes; ++no) {
    t.addRecipe(no, "Recipe " + std::to_string(no), "R" + std::to_string(no), 1);
    for (int k = 1; k <= children; ++k) {
      t.addIngredient(no, "Ingredient " + std::to_string(k), "each", k);
      t.addStep(no, k, "Step " + std::to_string(k));
    }
  }
  ASSERT_TRUE(files::commit());
  closeAll();
}

// After a station was killed deleting recipe 2 of the seed: all of it is
// still there, and the files open as usual.
inline void expectRecipeTwoWhole(RecipeDb& t) {
  Census c = census(t);
  EXPECT_EQ(c.recipes.size(), 4u);
  EXPECT_EQ(c.ingredients[2], 3);
  EXPECT_EQ(c.steps[2], 3);
  t.openAll();
  EXPECT_TRUE(t.desk.asked().empty());
  EXPECT_EQ(t.ingredientsOf(2), "Chicken,Lemon,Thyme");
}

}  // namespace recipetest
