// The recipe database in a temporary data folder, with a headless desk that
// answers the standard warnings.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/recipe_db.h"
#include "app/standard_warning.h"
#include "platform/files/keyed_file.h"
#include "platform/headless/desk.h"
#include "platform/runtime/messages.h"
#include "tests/common/temp_folder.h"

namespace recipetest {

inline void closeAll() {
  if (files::inTransaction()) files::rollback();
  for (files::KeyedFile* f : {&RECIPE, &INGREDIENT, &INSTRUCTION, &MENU}) {
    f->close();
    UseCount(*f) = 0;
  }
}

class RecipeDb : public ::testing::Test {
 public:
  TempFolder temp{"vantor-rcp"};
  const std::filesystem::path folder = temp.path();
  hl::Desk desk;

  void SetUp() override { closeAll(); }
  void TearDown() override { closeAll(); }
  bool onServer() const { return temp.server().active(); }

  // SQL on a file as another user would run it (the sqlite3 shell, or a
  // client of the server); quoted names read alike in both.
  void userSql(const files::KeyedFile& f, const std::string& text) {
    if (onServer()) {
      EXPECT_EQ(temp.server().sql(text), "") << " in " << text;
      return;
    }
    sqlite3* d = nullptr;
    ASSERT_EQ(sqlite3_open(fileOf(f).c_str(), &d), SQLITE_OK);
    sqlite3_busy_timeout(d, 5000);
    char* msg = nullptr;
    EXPECT_EQ(sqlite3_exec(d, text.c_str(), nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
    sqlite3_free(msg);
    sqlite3_close(d);
  }
  // The rows of a query on a file, as "a,b" texts.
  std::vector<std::vector<std::string>> userRows(const files::KeyedFile& f, const std::string& text) {
    if (onServer()) return temp.server().rows(text);
    std::vector<std::vector<std::string>> rows;
    sqlite3* d = nullptr;
    if (sqlite3_open(fileOf(f).c_str(), &d) != SQLITE_OK) return rows;
    sqlite3_busy_timeout(d, 5000);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(d, text.c_str(), -1, &s, nullptr) == SQLITE_OK)
      while (sqlite3_step(s) == SQLITE_ROW) {
        rows.emplace_back();
        for (int k = 0; k < sqlite3_column_count(s); ++k) {
          const unsigned char* t = sqlite3_column_text(s, k);
          rows.back().push_back(t ? reinterpret_cast<const char*>(t) : "");
        }
      }
    sqlite3_finalize(s);
    sqlite3_close(d);
    return rows;
  }

  std::filesystem::path fileOf(const files::KeyedFile& f) const { return folder / (f.name() + ".db"); }

  // The halt text of what `f` does, "" when it returns.
  static std::string haltOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const rt::Halted& h) {
      return h.text;
    }
    return "";
  }

  void openAll() {
    for (files::KeyedFile* f : {&RECIPE, &INGREDIENT, &INSTRUCTION, &MENU}) CheckOpen(*f);
  }

  void addRecipe(long no, std::string_view name, std::string_view code, int type) {
    rt::clearRecord(RCP_LAYOUT, &RCP);
    RCP.RECIPENO = no;
    RCP.NAME = name;
    RCP.CODE = code;
    RCP.TYPE = type;
    ASSERT_TRUE(RECIPE.add()) << files::errorCode();
  }
  // The same, leaving the outcome in the last error.
  void addRecipeRaw(long no, std::string_view name, std::string_view code) {
    rt::clearRecord(RCP_LAYOUT, &RCP);
    RCP.RECIPENO = no;
    RCP.NAME = name;
    RCP.CODE = code;
    RCP.TYPE = 1;
    RECIPE.add();
  }
  void addIngredient(long no, std::string_view name, std::string_view measure, int qty) {
    rt::clearRecord(ING_LAYOUT, &ING);
    ING.RECIPENO = no;
    ING.INGREDIENT = name;
    ING.MEASURE = measure;
    ING.QUANTITY = qty;
    ASSERT_TRUE(INGREDIENT.add()) << files::errorCode();
  }
  void addStep(long no, int step, std::string_view text) {
    rt::clearRecord(INS_LAYOUT, &INS);
    INS.RECIPENO = no;
    INS.STEP = step;
    INS.INSTRUCTION = text;
    ASSERT_TRUE(INSTRUCTION.add()) << files::errorCode();
  }
  void addMenu(std::int32_t date, long main, long side, long dessert) {
    rt::clearRecord(MEN_LAYOUT, &MEN);
    MEN.DATE = date;
    MEN.MAINRCPNO = main;
    MEN.SIDERCPNO = side;
    MEN.DESSERTRCPNO = dessert;
    ASSERT_TRUE(MENU.add()) << files::errorCode();
  }

  // Reads recipe `no` into RCP as a window does before it works on it.
  bool readRecipe(long no) {
    rt::clearRecord(RCP_LAYOUT, &RCP);
    RCP.RECIPENO = no;
    return RECIPE.setAt(RCP_KEY_RECIPENO) && RECIPE.next() &&
           static_cast<long>(RCP.RECIPENO) == no;
  }

  // The same after opening RECIPE anew (the test's own copy of it closed).
  bool readRecipeAfresh(long no) {
    closeAll();
    CheckOpen(RECIPE);
    return readRecipe(no);
  }

  // Children of recipe `no` in key order, as "name,name".
  std::string ingredientsOf(long no) {
    rt::clearRecord(ING_LAYOUT, &ING, -1);
    ING.RECIPENO = no;
    std::string out;
    if (!INGREDIENT.setAt(ING_KEY_INGREDIENT)) return "?";
    while (INGREDIENT.next() && static_cast<long>(ING.RECIPENO) == no)
      out += (out.empty() ? "" : ",") + ING.INGREDIENT.str();
    return out;
  }
  std::string stepsOf(long no) {
    rt::clearRecord(INS_LAYOUT, &INS, -1);
    INS.RECIPENO = no;
    std::string out;
    if (!INSTRUCTION.setAt(INS_KEY_STEP)) return "?";
    while (INSTRUCTION.next() && static_cast<long>(INS.RECIPENO) == no)
      out += (out.empty() ? "" : ",") + INS.INSTRUCTION.str();
    return out;
  }

  // Three recipes with children; recipe 3's first ingredient sorts before
  // every ingredient of recipe 2, so a cascade that ran past its recipe
  // would take it.
  void seed() {
    openAll();
    addRecipe(1, "Beef Stew", "BSTEW", 1);
    addRecipe(2, "Roast Chicken", "RCHIK", 1);
    addRecipe(3, "Apple Pie", "APIE", 3);
    addRecipe(4, "Plain Toast", "TOAST", 2);
    for (auto [no, name] : {std::pair{1L, "Beef"}, {1L, "Carrots"}, {2L, "Chicken"},
                            {2L, "Lemon"}, {2L, "Thyme"}, {3L, "Apples"}, {3L, "Sugar"}})
      addIngredient(no, name, "each", 1);
    for (auto [no, step, text] :
         {std::tuple{1L, 1, "Brown the beef"}, {1L, 2, "Simmer"}, {2L, 1, "Heat the oven"},
          {2L, 2, "Roast"}, {2L, 3, "Rest"}, {3L, 1, "Bake"}})
      addStep(no, step, text);
    addMenu(80000, 2, 4, 3);
  }
};

}  // namespace recipetest
