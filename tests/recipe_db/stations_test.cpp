// The record actions between separate processes: another station changes or deletes a
// record, and a station killed in the middle of DeleteRecipe.
#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "app/entry_rule.h"
#include "exercises/update_recipe.h"
#include "tests/recipe_db/stations.h"

using namespace recipetest;

TEST_F(RecipeDb, RecipesWithoutANameOrCodeBlockNoInsert) {
  seed();
  // Another station has its insert form open (its number reserved with a
  // blank name and code); one more was killed with its form open.
  Station open(folder, {"reserve"});
  ASSERT_EQ(open.waitFor("reserved"), "reserved 5");
  {
    Station killed(folder, {"reserve"});
    ASSERT_EQ(killed.waitFor("reserved"), "reserved 6");
    killed.killNow();
  }
  struct Insert {
    const char* name;
    const char* code;
  };
  // Two recipes saved without a code, and one with.
  for (Insert in : {Insert{"No Code Soup", ""}, Insert{"Toast Soldiers", "SOLDR"}, Insert{"Also No Code", ""}}) {
    SCOPED_TRACE(in.name);
    closeAll();
    desk.clearAsked();
    rt::clearRecord(RCP_LAYOUT, &RCP);
    desk.start([] {
      REQUESTCODE = REQUEST_INSERT;
      UPDATERECIPE();
    });
    rt::Window* form = desk.window("Update Recipe Records");
    ASSERT_NE(form, nullptr) << (desk.asked().empty() ? "" : desk.asked()[0].text);
    desk.type(form, "?RCP:NAME", in.name);
    desk.type(form, "?RCP:CODE", in.code);
    desk.click(form, "?OK");
    EXPECT_EQ(desk.window("Update Recipe Records"), nullptr);
    EXPECT_TRUE(desk.asked().empty()) << desk.asked()[0].text;
    rt::shutdown();
  }
  Census c = census(*this);
  EXPECT_EQ(c.recipes.size(), 4u + 1u + 3u)
      << "the sample, the live station's reservation (the killed one's went at the next open), the three new recipes";
  // A name or code that is there already is still refused.
  openAll();
  rt::clearRecord(RCP_LAYOUT, &RCP);
  RCP.RECIPENO = 99;
  RCP.NAME = "no code soup";
  EXPECT_FALSE(RECIPE.add());
  EXPECT_EQ(files::errorKey(), "RCP:Key_Name");
  RCP.NAME = "Another Soup";
  RCP.CODE = "soldr";
  EXPECT_FALSE(RECIPE.add());
  EXPECT_EQ(files::errorKey(), "RCP:Key_Code");
}

TEST_F(RecipeDb, AnotherStationChangedTheRecipe) {
  seed();
  ASSERT_TRUE(readRecipe(2));
  const KeptRecord<RCP_RECORD> kept = KeepRecipe();
  RCP_RECORD edit = RCP;
  edit.NAME = "Chicken (mine)";
  Station other(folder, {"put-name", "2", "Chicken (theirs)"});
  EXPECT_EQ(other.waitFor("result"), "result 0");
  EXPECT_EQ(other.finish(), 0);
  RCP = edit;
  EXPECT_EQ(PutRecipe(kept), 1);
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].text, "This record was changed by another station.");
  EXPECT_EQ(RCP.NAME.str(), "Chicken (theirs)");
}

TEST_F(RecipeDb, AnotherStationDeletedTheRecipe) {
  seed();
  ASSERT_TRUE(readRecipe(2));
  const KeptRecord<RCP_RECORD> kept = KeepRecipe();
  RCP_RECORD edit = RCP;
  edit.NAME = "Chicken (mine)";
  Station other(folder, {"delete", "2"});
  EXPECT_EQ(other.waitFor("result"), "result 0");
  EXPECT_EQ(other.finish(), 0);
  RCP = edit;
  EXPECT_EQ(PutRecipe(kept), 1);
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].text,
            "An error (Record Not Found (35)) was experienced when attempting to update a record "
            "from the file.  Probable Cause: Record Changed/Deleted by Another Station.");
  EXPECT_EQ(ingredientsOf(2), "");
  EXPECT_EQ(ingredientsOf(3), "Apples,Sugar");
}

TEST_F(RecipeDb, AStationHoldingTheLockMakesTheOtherWaitThenFail) {
  if (onServer()) GTEST_SKIP() << "SQLite's lock; the server's: server_test.cpp";
  seed();
  ASSERT_TRUE(readRecipe(1));
  const KeptRecord<RCP_RECORD> kept = KeepRecipe();
  RCP.NAME = "Beef Stew (mine)";
  // Another station is in the middle of a write on RECIPE.
  sqlite3* d = nullptr;
  ASSERT_EQ(sqlite3_open((folder / "RECIPE.db").c_str(), &d), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(d, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(PutRecipe(kept), 1);
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1900));
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].text,
            "An error (database is locked (5)) was experienced when attempting to update a "
            "record from the file.  Probable Cause: RECIPE.");
  sqlite3_exec(d, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(d);
  EXPECT_EQ(PutRecipe(kept), 0);
}

// The other station is killed in its commit: it has deleted the recipe and
// its children, and waits for the exclusive lock on INSTRUCTION, which this
// station is reading. Nothing of the delete may survive.
TEST_F(RecipeDb, AStationKilledInItsCommitLeavesTheWholeRecipe) {
  if (onServer()) GTEST_SKIP() << "SQLite's journal; the server's: server_test.cpp";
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
  for (int i = 0; i < 60000 && !deleted; ++i) {
    deleted = std::filesystem::exists(folder / "INSTRUCTION.db-journal");
    if (!deleted) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(deleted) << "the other station never deleted the steps";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  other.killNow();
  sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(reader);

  expectRecipeTwoWhole(*this);
}

// Killed at arbitrary moments of a run of DeleteRecipe: every recipe is
// either whole or gone with all of its children.
TEST_F(RecipeDb, AStationKilledAtAnyMomentLeavesEachRecipeWholeOrGone) {
  const long kRecipes = 120;
  const int kChildren = 25;
  manyRecipes(*this, kRecipes, kChildren);

  std::mt19937 random(20240304);
  std::size_t left = kRecipes;
  // The kill comes at a random moment within a window that follows the
  // machine's pace: later when a round deleted nothing (a slow machine, or a
  // sanitizer build), sooner when the deletes ran to the end, with the
  // recipes filled again; it ends once a kill has landed among the deletes.
  long window = 40000;
  bool cutAmongDeletes = false;
  for (int round = 0; round < 24 && !cutAmongDeletes; ++round) {
    if (left == 0) {
      manyRecipes(*this, kRecipes, kChildren);
      left = kRecipes;
    }
    Station other(folder, {"delete-all"});
    ASSERT_EQ(other.waitFor("started"), "started");
    std::this_thread::sleep_for(std::chrono::microseconds(random() % window));
    other.killNow();
    Census c = census(*this);
    expectWholeOrGone(c, kRecipes, kChildren);
    EXPECT_LE(c.recipes.size(), left);
    if (c.recipes.size() == left) window = std::min(window * 2, 2000000L);
    else if (c.recipes.empty()) window = std::max(window / 2, 200L);
    else cutAmongDeletes = true;
    left = c.recipes.size();
  }
  EXPECT_TRUE(cutAmongDeletes) << "no kill landed among the deletes";
  openAll();
  EXPECT_TRUE(desk.asked().empty());
  EXPECT_EQ(static_cast<std::size_t>(RECIPE.records()), left);
}

// Stations changing one recipe at once, one of them killed at a random
// moment: every change a station was told was written is in the recipe (no
// lost update), and nothing beyond them but the one the killed station may
// have committed without saying so.
TEST_F(RecipeDb, StationsChangingOneRecipeLoseNoUpdate) {
  openAll();
  addRecipe(1, "0", "COUNT", 1);
  closeAll();
  std::mt19937 random(20260101);
  const int kStations = 4, kTimes = 30;
  std::vector<std::unique_ptr<Station>> stations;
  for (int i = 0; i < kStations; ++i)
    stations.push_back(std::make_unique<Station>(
        folder, std::vector<std::string>{"bump", "1", std::to_string(kTimes)}));
  for (auto& s : stations) ASSERT_EQ(s->waitFor("started"), "started");
  std::this_thread::sleep_for(std::chrono::milliseconds(random() % 60));
  stations[0]->killNow();
  int written = 0;
  for (auto& s : stations) written += s->countAll("bumped");
  for (std::size_t i = 1; i < stations.size(); ++i) EXPECT_EQ(stations[i]->finish(), 0);
  ASSERT_TRUE(readRecipeAfresh(1));
  long value = std::atol(RCP.NAME.str().c_str());
  EXPECT_GE(value, written) << "a change reported as written was lost";
  EXPECT_LE(value, written + 1);
  EXPECT_GT(written, kTimes / 2) << "the stations hardly wrote";
}

// On the server a station is its session: a reservation goes when the
// station's backend is killed, though its process still runs; one whose
// backend lives stays.
TEST_F(RecipeDb, AReservationGoesWithItsStationsBackend) {
  if (!onServer()) GTEST_SKIP() << "a server's backends; SQLite's stations: the test above";
  seed();
  closeAll();
  Station live(folder, {"reserve"});
  ASSERT_EQ(live.waitFor("reserved"), "reserved 5");
  Station cut(folder, {"reserve"});
  ASSERT_EQ(cut.waitFor("reserved"), "reserved 6");
  // The backend holding the second station's key (its reservation's).
  std::string killed = temp.server().value(
      "SELECT pg_terminate_backend(l.pid) FROM keyed_reservations r JOIN pg_locks l ON l.locktype = "
      "'advisory' AND l.granted AND l.classid = (r.station >> 32)::oid AND l.objid = (r.station & "
      "4294967295)::oid AND l.objsubid = 1 WHERE r.tbl = 'RECIPE' AND r.id = (SELECT \"_RECNO\" FROM "
      "\"RECIPE\" WHERE \"RECIPENO\" = 6)");
  ASSERT_EQ(killed, "t");
  Census c;
  for (int i = 0; i < 3000; ++i) {  // the server ends the backend soon after it is told
    openAll();  // an open by any station removes what the gone ones reserved
    closeAll();
    c = census(*this);
    if (c.recipes.size() == 5u) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(c.recipes.size(), 4u + 1u) << "the sample and the live station's reservation";
}
