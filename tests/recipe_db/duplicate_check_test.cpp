// A record a unique key refuses: the same error and key in both stores, and
// on a server no failed statement, which its log would keep as an ERROR
// (a team's duplicate checks buried the real errors there).
#include <fstream>
#include <sstream>

#include "tests/recipe_db/recipe_fixture.h"

using namespace recipetest;

namespace {

// The server's log (scripts/pg_cluster.sh writes it beside the socket).
std::string serverLogPath() {
  // Takes the value after "host=" up to the next space, or to the end if none follows:
  // "host=/tmp/pg port=5433" gives "/tmp/pg/server.log". The 5 skipped below is the length of
  // "host=".
  const std::string c = testserver::cluster();
  auto at = c.find("host=");
  if (at == std::string::npos) return "";
  auto end = c.find(' ', at);
  return c.substr(at + 5, end == std::string::npos ? std::string::npos : end - at - 5) + "/server.log";
}

// Reads from byte offset `from` to the end, so a caller that noted the log's size earlier gets
// just what was appended since.
std::string logFrom(const std::string& path, std::streamoff from) {
  std::ifstream in(path);
  in.seekg(from);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The log's ERROR lines of one server process ("... [pid] ERROR:  ...").
std::string errorsOf(const std::string& log, const std::string& pid) {
  std::istringstream in(log);
  std::string line, out;
  // The brackets are part of the match, so pid 12 does not pick up lines of pid 123.
  while (std::getline(in, line))
    if (line.find("[" + pid + "] ERROR:") != std::string::npos) out += line + "\n";
  return out;
}

}  // namespace

TEST_F(RecipeDb, RecordsAUniqueKeyRefusesFailWithTheKeyAndNoServerError) {
  seed();
  std::string log;
  std::streamoff from = 0;
  std::string pid;
  if (onServer()) {
    log = serverLogPath();
    // Opened at its end, so tellg gives the log's present size: errors logged before this point,
    // by seeding too, stay out of the final check.
    std::ifstream in(log, std::ios::ate);
    ASSERT_TRUE(in) << "no server log at " << log;
    from = in.tellg();
    // The log is shared by every session of the server; the pid, found by application name,
    // singles out this test's own.
    pid = temp.server().value("SELECT pid FROM pg_stat_activity WHERE application_name = '" +
                              temp.server().name() + "'");
    ASSERT_FALSE(pid.empty());
  }
  struct Case {
    const char* what;
    std::function<bool()> write;
    const char* key;  // "" when the write is taken
  };
  auto putRecipe = [&](long no, const char* name, const char* code) {
    // Captures by value, since the write runs in the loop below, after putRecipe's parameters are
    // gone.
    return [=, this] {
      if (!readRecipe(no)) return true;
      RCP.NAME = name;
      RCP.CODE = code;
      return RECIPE.put();
    };
  };
  // The cases run in order on the same tables, and a write that is taken stays for those after it.
  const Case cases[] = {
      {"a recipe number taken", [&] { addRecipeRaw(1, "Other", "OTHER"); return files::errorCode() == 0; },
       "RCP:Key_RecipeNo"},
      {"a name taken, in other letters", [&] { addRecipeRaw(7, "BEEF stew", "OTHER"); return files::errorCode() == 0; },
       "RCP:Key_Name"},
      {"a code taken", [&] { addRecipeRaw(7, "Other", "bstew"); return files::errorCode() == 0; }, "RCP:Key_Code"},
      {"a recipe number taken, reserving it", [&] {
         rt::clearRecord(RCP_LAYOUT, &RCP);
         RCP.RECIPENO = 2;
         return RECIPE.reserve();
       },
       "RCP:Key_RecipeNo"},
      {"blank codes repeat", [&] { addRecipeRaw(8, "No Code", ""); return files::errorCode() == 0; }, ""},
      {"another blank code", [&] { addRecipeRaw(9, "No Code Either", ""); return files::errorCode() == 0; }, ""},
      {"a step taken", [&] {
         rt::clearRecord(INS_LAYOUT, &INS);
         INS.RECIPENO = 1;
         INS.STEP = 2;
         INS.INSTRUCTION = "Again";
         return INSTRUCTION.add();
       },
       "INS:Key_Step"},
      {"a change onto another's name", putRecipe(2, "beef stew", "RCHIK"), "RCP:Key_Name"},
      {"a change keeping its own name", putRecipe(2, "ROAST chicken", "RCHIK"), ""},
      {"a change onto a blank code", putRecipe(3, "Apple Pie", ""), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Several writes report success as errorCode() == 0, so the error of the case before must not
    // linger.
    files::clearError();
    bool taken = c.write();
    if (*c.key == 0) {
      EXPECT_TRUE(taken) << files::errorCode() << " " << files::driverErrorText();
      continue;
    }
    EXPECT_FALSE(taken);
    EXPECT_EQ(files::errorCode(), files::ERR_DUPLICATE);
    EXPECT_EQ(files::errorKey(), c.key);
    if (onServer()) {
      // 23505 is PostgreSQL's code for a unique violation. Callers see it as if the server had
      // refused the row, though its log must show no such error.
      EXPECT_EQ(files::driverErrorCodeText(), "23505");
      EXPECT_EQ(files::driverErrorText().rfind("duplicate key value violates unique constraint \"", 0), 0u)
          << files::driverErrorText();
    }
  }
  // Just recipes 8 and 9 were added to the four seeded; refused writes leave no row, and changes
  // to 2 and 3 add none.
  EXPECT_EQ(RECIPE.records(), 6);
  if (onServer()) {
    EXPECT_EQ(errorsOf(logFrom(log, from), pid), "");
  }
}
