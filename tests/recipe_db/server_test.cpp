// The recipe database on a PostgreSQL server, where it meets what files do
// not: a server out of reach, a table that cannot be made, another user's
// lock on a record, stations killed or cut off from the server in the middle
// of DeleteRecipe. These run on the PostgreSQL run only.
#include <algorithm>
#include <csignal>
#include <functional>
#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "tests/recipe_db/stations.h"

using namespace recipetest;

namespace {

#define SERVER_ONLY() \
  if (!onServer()) GTEST_SKIP() << "the files on a server"

class ServerRecipeDb : public RecipeDb {
 protected:
  const testserver::Schema& server() const { return temp.server(); }
  // A station whose connection the test can tell from its own.
  std::unique_ptr<Station> station(std::vector<std::string> args) {
    std::string mine = server().conninfo();
    ::setenv("VANTOR_DATABASE", (mine + " application_name=" + stationName()).c_str(), 1);
    auto s = std::make_unique<Station>(folder, std::move(args));
    ::setenv("VANTOR_DATABASE", mine.c_str(), 1);
    return s;
  }
  std::string stationName() const { return server().name() + "_station"; }
  // What the station's server connection does now: "" when it has none.
  std::string stationWaits() const {
    return testserver::valueOn(testserver::cluster(),
                               "SELECT coalesce(wait_event_type, 'running') FROM pg_stat_activity "
                               "WHERE application_name = '" + stationName() + "'");
  }
  std::string stationState() const {
    return testserver::valueOn(testserver::cluster(),
                               "SELECT state FROM pg_stat_activity WHERE application_name = '" + stationName() + "'");
  }
  std::string killStationConnection() const {
    return testserver::valueOn(testserver::cluster(),
                               "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                               "WHERE application_name = '" + stationName() + "'");
  }
};

}  // namespace

TEST_F(ServerRecipeDb, AServerThatCannotBeReachedHaltsWithDiskError) {
  SERVER_ONLY();
  ::setenv("VANTOR_DATABASE", ("host=" + folder.string() + " dbname=none").c_str(), 1);
  EXPECT_EQ(haltOf([] { CheckOpen(RECIPE); }), "Disk Error");
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].caption, "File Access Error");
  const std::string& text = desk.asked()[0].text;
  EXPECT_EQ(text.rfind("File (RECIPE) could not be opened.  Error: connection to server on socket", 0), 0u)
      << text;
  EXPECT_NE(text.find("No such file or directory (08006)."), std::string::npos) << text;
  EXPECT_EQ(RECIPE_USECOUNT, 0);
}

TEST_F(ServerRecipeDb, ATableThatCannotBeMadeEndsTheProgram) {
  SERVER_ONLY();
  // A schema that does not exist: the server has nowhere to make the table.
  ::setenv("VANTOR_DATABASE", (testserver::cluster() + " options='-csearch_path=nowhere'").c_str(), 1);
  EXPECT_EQ(haltOf([] { CheckOpen(RECIPE); }), "File Creation Error!");
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].caption, "File Creation Error");
  EXPECT_EQ(desk.asked()[0].text,
            "Error: (no schema has been selected to create in (3F000)) creating RECIPE.  Press OK "
            "to end this application.");
}

TEST_F(ServerRecipeDb, AStationHoldingTheLockMakesTheOtherWaitThenFail) {
  SERVER_ONLY();
  seed();
  ASSERT_TRUE(readRecipe(1));
  const KeptRecord<RCP_RECORD> kept = KeepRecipe();
  RCP.NAME = "Beef Stew (mine)";
  // Another station is in the middle of a write of the same recipe: it
  // holds the record, as PutRecipe does once it has read it again.
  testserver::OtherUser other(server().conninfo());
  ASSERT_EQ(other.sql("BEGIN; SELECT * FROM \"RECIPE\" WHERE \"RECIPENO\" = 1 FOR UPDATE"), "");
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(PutRecipe(kept), 1);
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1900));
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].text,
            "An error (canceling statement due to lock timeout (55P03)) was experienced when "
            "attempting to update a record from the file.  Probable Cause: RECIPE.");
  ASSERT_EQ(other.sql("ROLLBACK"), "");
  EXPECT_EQ(PutRecipe(kept), 0);
}

// The other station is killed in the middle of DeleteRecipe: it has deleted
// the recipe's ingredients and waits for a step that another user holds.
// Nothing of its delete may survive.
TEST_F(ServerRecipeDb, AStationKilledInTheMiddleOfDeleteRecipeLeavesTheWholeRecipe) {
  SERVER_ONLY();
  seed();
  closeAll();
  testserver::OtherUser other(server().conninfo());
  ASSERT_EQ(other.sql("BEGIN; SELECT * FROM \"INSTRUCTION\" WHERE \"RECIPENO\" = 2 AND \"STEP\" = 2 "
                      "FOR UPDATE"),
            "");
  auto s = station({"delete", "2"});
  EXPECT_EQ(s->waitFor("deleting"), "deleting 2");
  bool waiting = false;
  for (int i = 0; i < 60000 && !waiting; ++i) {
    waiting = stationWaits() == "Lock";
    if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(waiting) << "the other station never came to the held step";
  EXPECT_EQ(userRows(INGREDIENT, "SELECT count(*) FROM \"INGREDIENT\" WHERE \"RECIPENO\" = 2")[0][0],
            "3")
      << "its deletes are not seen before it commits";
  s->killNow();
  ASSERT_EQ(other.sql("ROLLBACK"), "");
  expectRecipeTwoWhole(*this);
}

// A station in the middle of DeleteRecipe (stopped between two of its
// steps, its transaction open) keeps the others from its own recipe only:
// another recipe is changed, and the next one deleted, at once. A change of
// its recipe waits for it and then fails with the lock's error; once it
// goes on, its recipe is gone with all of its children.
TEST_F(ServerRecipeDb, AStationInTheMiddleOfDeleteRecipeHoldsOnlyItsRecipe) {
  SERVER_ONLY();
  seed();
  testserver::OtherUser other(server().conninfo());
  ASSERT_EQ(other.sql("BEGIN; SELECT * FROM \"INSTRUCTION\" WHERE \"RECIPENO\" = 2 AND \"STEP\" = 2 "
                      "FOR UPDATE"),
            "");
  auto s = station({"delete", "2"});
  EXPECT_EQ(s->waitFor("deleting"), "deleting 2");
  // The server's own state says where the station stands: waiting for the
  // held step, then (stopped, the step let go) idle in its transaction,
  // which it holds for as long as it is stopped.
  auto until = [](const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return done();
  };
  ASSERT_TRUE(until([&] { return stationWaits() == "Lock"; })) << "the station never came to the held step";
  ASSERT_EQ(kill(s->pid, SIGSTOP), 0);
  ASSERT_EQ(other.sql("ROLLBACK"), "");
  ASSERT_TRUE(until([&] { return stationState() == "idle in transaction"; })) << stationState();

  ASSERT_TRUE(readRecipe(1));
  KeptRecord<RCP_RECORD> kept = KeepRecipe();
  RCP.NAME = "Beef Stew (mine)";
  EXPECT_EQ(PutRecipe(kept), 0);
  ASSERT_TRUE(readRecipe(3));
  EXPECT_EQ(DeleteRecipe(KeepRecipe()), 0);
  EXPECT_TRUE(desk.asked().empty());

  ASSERT_TRUE(readRecipe(2));
  kept = KeepRecipe();
  RCP.NAME = "Roast Chicken (mine)";
  EXPECT_EQ(PutRecipe(kept), 1);
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].text,
            "An error (canceling statement due to lock timeout (55P03)) was experienced when "
            "attempting to update a record from the file.  Probable Cause: RECIPE.");

  ASSERT_EQ(kill(s->pid, SIGCONT), 0);
  EXPECT_EQ(s->waitFor("result"), "result 0");
  EXPECT_EQ(s->finish(), 0);
  Census c = census(*this);
  EXPECT_EQ(c.recipes, (std::map<long, int>{{1, 1}, {4, 1}}));
  EXPECT_EQ(c.ingredients.count(2) + c.steps.count(2) + c.ingredients.count(3) + c.steps.count(3), 0u);
  ASSERT_TRUE(readRecipeAfresh(1));
  EXPECT_EQ(RCP.NAME.str(), "Beef Stew (mine)");
}

// A station deleting every recipe whose server connection is killed at a
// random moment: it reports the failure and ends (it does not hang), and
// every recipe is whole or gone with all of its children. Where the loss
// meets a record action or a read it fails ("failed ..."); where it meets
// the opening of a child file, CheckOpen ends the program ("halted Disk
// Error"). A loss that meets no operation (the station was between steps,
// or done) costs nothing: the next operation connects again.
TEST_F(ServerRecipeDb, AStationCutOffFromTheServerReportsItAndEnds) {
  SERVER_ONLY();
  const long kRecipes = 60;
  const int kChildren = 10;
  manyRecipes(*this, kRecipes, kChildren);
  std::mt19937 random(20261224);
  std::size_t left = kRecipes;
  int reported = 0;
  bool deleted = false;
  // A cut that comes after the station is done meets nothing; then the next
  // cut comes sooner, and an emptied set of recipes is filled again, so that
  // some cut lands in the middle of the deletes however fast the machine is.
  long window = 20000;
  for (int round = 0; round < 24 && !(reported > 0 && deleted); ++round) {
    if (left == 0) {
      manyRecipes(*this, kRecipes, kChildren);
      left = kRecipes;
    }
    auto s = station({"delete-all"});
    ASSERT_EQ(s->waitFor("started"), "started");
    std::this_thread::sleep_for(std::chrono::microseconds(random() % window));
    killStationConnection();
    auto t0 = std::chrono::steady_clock::now();
    std::string line, last;
    while (!(line = s->waitFor("")).empty()) last = line;
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(30)) << "it hung";
    bool failed = last.rfind("failed ", 0) == 0, halted = last == "halted Disk Error";
    EXPECT_TRUE(failed || halted || last == "done") << last;
    EXPECT_EQ(s->finish(), failed ? 1 : halted ? 3 : 0) << last;
    reported += failed || halted;
    if (!(failed || halted)) window = std::max(window / 2, 200L);
    Census c = census(*this);
    expectWholeOrGone(c, kRecipes, kChildren);
    // A cut that met an operation before any delete: the machine is slower
    // than the window thought (a sanitizer build), so the next cut comes later.
    if ((failed || halted) && c.recipes.size() == left) window = std::min(window * 2, 2000000L);
    deleted |= c.recipes.size() < left;
    left = c.recipes.size();
  }
  EXPECT_TRUE(deleted) << "no delete happened before a kill";
  EXPECT_GT(reported, 0) << "no cut met an operation";
}

// A password in the connection string is never shown, whatever the string:
// libpq quotes a string it cannot read, password and all, in its message.
TEST_F(RecipeDb, NoMessageShowsThePasswordOfTheConnectionString) {
  const std::string nowhere = (folder / "no-server").string();
  const struct {
    const char* what;
    std::string conninfo;
  } cases[] = {
      {"a URI with a broken IPv6 host", "postgresql://cook:S3cret@[::1/kitchen"},
      {"a bad % code in the password", "postgresql://cook:S3cr%ZZet@localhost/kitchen"},
      {"a password with a % code", "postgresql://cook:S3%63ret@[::1/kitchen"},
      {"a password parameter", "postgresql://cook@[::1/kitchen?password=S3cret"},
      {"a quoted password never closed", "host=" + nowhere + " password='S3cret"},
      {"well formed, no server there", "postgresql://cook:S3cret@/kitchen?host=" + nowhere},
      {"keywords, no server there", "host=" + nowhere + " user=cook password=S3cret dbname=kitchen"},
  };
  const char* before = std::getenv("VANTOR_DATABASE");
  const std::string kept = before ? before : "";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    desk.clearAsked();
    ::setenv("VANTOR_DATABASE", c.conninfo.c_str(), 1);
    const std::string halt = haltOf([] { CheckOpen(RECIPE); });
    EXPECT_EQ(halt, "Disk Error");
    ASSERT_FALSE(desk.asked().empty()) << "the user is told why";
    EXPECT_EQ(halt.find("S3cret"), std::string::npos) << halt;
    for (const hl::Asked& a : desk.asked()) {
      EXPECT_EQ(a.caption.find("S3cret"), std::string::npos) << a.caption;
      EXPECT_EQ(a.text.find("S3cret"), std::string::npos) << a.text;
      EXPECT_EQ(a.text.find("S3cr"), std::string::npos) << "not a part of it either: " << a.text;
    }
    EXPECT_EQ(files::driverErrorText().find("S3cr"), std::string::npos) << files::driverErrorText();
  }
  if (before) ::setenv("VANTOR_DATABASE", kept.c_str(), 1);
  else ::unsetenv("VANTOR_DATABASE");
}
