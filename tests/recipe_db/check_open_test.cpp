// CheckOpen: how windows open, create, repair and release the files.
#include <fstream>

#include "app/sample_data.h"
#include "tests/recipe_db/recipe_fixture.h"

using namespace recipetest;

// A new data folder must not raise a question: openAll creates the four files, leaves each open
// and empty, and adds one use to each count.
TEST_F(RecipeDb, FirstStartCreatesEveryFileSilently) {
  openAll();
  for (files::KeyedFile* f : {&RECIPE, &INGREDIENT, &INSTRUCTION, &MENU}) {
    EXPECT_TRUE(f->exists()) << f->name();
    EXPECT_TRUE(f->isOpen());
    EXPECT_TRUE(f->empty());
    EXPECT_EQ(UseCount(*f), 1);
  }
  EXPECT_TRUE(desk.asked().empty());
}

// The count goes 1, 2, 1, 0 over two CheckOpen and two ReleaseFile calls. The file stays open at 1
// and closes at 0.
TEST_F(RecipeDb, UseCountsOpenOnceAndCloseAtZero) {
  CheckOpen(RECIPE);
  CheckOpen(RECIPE);
  EXPECT_EQ(RECIPE_USECOUNT, 2);
  ReleaseFile(RECIPE);
  EXPECT_TRUE(RECIPE.isOpen());
  ReleaseFile(RECIPE);
  EXPECT_EQ(RECIPE_USECOUNT, 0);
  EXPECT_FALSE(RECIPE.isOpen());
  CheckOpen(RECIPE);  // opening again finds the file made the first time
  EXPECT_TRUE(RECIPE.isOpen());
  EXPECT_TRUE(desk.asked().empty());
}

// Each case builds a sound two-row table, harms an index through userSql, then opens with the
// given answer. An empty halt means that CheckOpen returned normally.
TEST_F(RecipeDb, ADamagedKeyAsksToRebuild) {
  struct Case {
    const char* what;
    const char* damage;
    int answer;
    const char* halt;
  } cases[] = {
      {"missing index, Yes", "DROP INDEX \"RECIPE_KEY_NAME\"", rt::BUTTON_YES, ""},
      {"missing index, No", "DROP INDEX \"RECIPE_KEY_NAME\"", rt::BUTTON_NO, "Invalid Key!"},
      // The index's contents no longer match its table.
      {"damaged index, Yes",
       "PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql=replace(sql,'\"CODE\"','\"NAME\"') "
       "WHERE name='RECIPE_KEY_CODE'",
       rt::BUTTON_YES, ""},
      {"damaged index, No",
       "PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql=replace(sql,'\"CODE\"','\"NAME\"') "
       "WHERE name='RECIPE_KEY_CODE'",
       rt::BUTTON_NO, "Invalid Key!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The label picks the path: only cases with "damaged" in their text get the extra steps below,
    // so rewording one changes what is tested.
    bool damaged = std::string(c.what).find("damaged") != std::string::npos;
    if (damaged && onServer()) continue;  // SQLite's own index contents
    // Every case starts from a new table, since a No answer leaves the broken index of the case
    // before.
    closeAll();
    RECIPE.remove();
    CheckOpen(RECIPE);
    addRecipe(1, "Beef Stew", "BSTEW", 1);
    addRecipe(2, "Apple Pie", "APIE", 3);
    // The file has to be closed here so that the CheckOpen after the damage is a real open, not a
    // second use.
    ReleaseFile(RECIPE);
    userSql(RECIPE, c.damage);
    if (damaged) {
      // Change the rows under the wrong definition, then put it back.
      userSql(RECIPE, "UPDATE RECIPE SET CODE = CODE || 'x'");
      // The search text includes the opening parenthesis, so it changes the index's first column
      // and leaves the index name alone.
      userSql(RECIPE,
              "PRAGMA writable_schema=ON; UPDATE sqlite_master SET "
              "sql=replace(sql,'(\"NAME\"','(\"CODE\"') WHERE name='RECIPE_KEY_CODE'");
      // Opening does not read the index's contents: the file's check in the
      // background finds them damaged, and the next open says so.
      desk.clearAsked();
      EXPECT_EQ(haltOf([] { CheckOpen(RECIPE); }), "");
      EXPECT_TRUE(desk.asked().empty());
      // The background check must finish before the file is released and opened again; otherwise
      // the question expected below might not come yet.
      files::waitForChecks();
      ReleaseFile(RECIPE);
    }
    desk.clearAsked();
    desk.answers({c.answer});
    EXPECT_EQ(haltOf([] { CheckOpen(RECIPE); }), c.halt);
    // Stops the test before asked()[0] is read from an empty list; the exact count is checked
    // further down.
    ASSERT_GE(desk.asked().size(), 1u);
    EXPECT_EQ(desk.asked()[0].caption, "Invalid Key");
    EXPECT_EQ(desk.asked()[0].text, "RECIPE key file is invalid.  Do you want to rebuild the key?");
    EXPECT_EQ(desk.asked().size(), 1u);
    if (c.answer == rt::BUTTON_YES) {
      EXPECT_TRUE(RECIPE.isOpen());
      EXPECT_EQ(RECIPE.records(), 2);
      // By name, Apple Pie comes first although it was added second, so this order shows that the
      // rebuilt index is in use.
      ASSERT_TRUE(RECIPE.set(RCP_KEY_NAME));
      ASSERT_TRUE(RECIPE.next());
      EXPECT_EQ(RCP.NAME.str(), "Apple Pie");
      // next() left Apple Pie in RCP. Clearing it keeps those values out of the search that starts
      // from CODE.
      rt::clearRecord(RCP_LAYOUT, &RCP);
      // In the damaged cases the codes are now APIEx and BSTEWx. Starting at "b" passes the first
      // and lands on the second, whatever the case of the letters.
      RCP.CODE = "b";  // the rebuilt code key finds the changed codes
      ASSERT_TRUE(RECIPE.setAt(RCP_KEY_CODE));
      ASSERT_TRUE(RECIPE.next());
      EXPECT_EQ(RCP.NAME.str(), "Beef Stew");
    } else {
      EXPECT_FALSE(RECIPE.isOpen());
    }
  }
}

// The unique index is dropped too, so that SQLite accepts both rows. 'SAME' and 'same' count as
// one key value, so the rebuild fails with code 40 and a second message follows the rebuild
// question.
TEST_F(RecipeDb, AKeyThatCannotBeRebuiltEndsTheProgram) {
  CheckOpen(RECIPE);
  ReleaseFile(RECIPE);
  userSql(RECIPE,
          "DROP INDEX \"RECIPE_KEY_CODE\"; DROP INDEX \"RECIPE_KEY_CODE_UNIQUE\";"
          "INSERT INTO \"RECIPE\"(\"RECIPENO\",\"NAME\",\"CODE\",\"TYPE\") "
          "VALUES(1,'a','SAME',1),(2,'b','same',1)");
  EXPECT_EQ(haltOf([] { CheckOpen(RECIPE); }), "Error Rebuilding Key!");
  ASSERT_EQ(desk.asked().size(), 2u);
  EXPECT_EQ(desk.asked()[1].caption, "Key Rebuild Error");
  EXPECT_EQ(desk.asked()[1].text,
            "Error: (Creates Duplicate Key (40)) repairing key for RECIPE.  Press OK to end this "
            "application.");
}

// The table is made before the program first opens MENU, with a single column, so the file exists
// but its layout differs from the declared record.
TEST_F(RecipeDb, AFileThatDoesNotMatchEndsTheProgram) {
  userSql(MENU, "CREATE TABLE \"MENU\"(\"DATE\" text)");
  EXPECT_EQ(haltOf([] { CheckOpen(MENU); }), "Invalid File!");
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].caption, "Invalid File");
  EXPECT_EQ(desk.asked()[0].text,
            "Error: (Invalid Record Declaration (47)) accessing MENU.  Press OK to end this "
            "application.");
}

TEST_F(RecipeDb, AFileThatCannotBeOpenedHaltsWithDiskError) {
  if (onServer()) GTEST_SKIP() << "about SQLite's own files; the server's: server_test.cpp";
  std::filesystem::create_directory(fileOf(RECIPE));  // something that is no file
  EXPECT_EQ(haltOf([] { CheckOpen(RECIPE); }), "Disk Error");
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].caption, "File Access Error");
  EXPECT_EQ(desk.asked()[0].text,
            "File (RECIPE) could not be opened.  Error: unable to open database file (14).");
  // A failed open must not count as a use, or later releases would no longer reach zero at the
  // right time.
  EXPECT_EQ(RECIPE_USECOUNT, 0);
}

TEST_F(RecipeDb, AFileThatCannotBeCreatedEndsTheProgram) {
  if (onServer()) GTEST_SKIP() << "about SQLite's own files; the server's: server_test.cpp";
  // The temporary stream closes at the end of this statement, so "plain" is a finished regular
  // file before a folder is asked for beneath it, which gives error 20.
  std::ofstream(folder / "plain") << "a file where the data folder should be";
  files::setDataFolder(folder / "plain" / "data");
  EXPECT_EQ(haltOf([] { CheckOpen(RECIPE); }), "File Creation Error!");
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].caption, "File Creation Error");
  EXPECT_EQ(desk.asked()[0].text,
            "Error: (Not a directory (20)) creating RECIPE.  Press OK to end this application.");
}

// With false as second argument a missing file is reported and halts the program, and nothing is
// created.
TEST_F(RecipeDb, CreationNotAllowedShowsWarning22) {
  EXPECT_EQ(haltOf([] { CheckOpen(RECIPE, false); }), "File Creation Error!");
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].caption, "File Creation Not Allowed");
  EXPECT_FALSE(RECIPE.exists());
}

// The sample recipes go into empty files (or tables) once; a second time
// changes nothing.
TEST_F(RecipeDb, TheSampleDataLoadsIntoEmptyFilesOnce) {
  std::string report;
  ASSERT_TRUE(MakeSampleData(std::filesystem::path(TEST_SOURCE_DIR) / "resources" / "sampledata", report))
      << report;
  // These totals belong to the files in resources/sampledata and are repeated below as record
  // counts; a change to the samples must update both places.
  EXPECT_EQ(report, "created 33 recipes, 118 ingredients, 110 steps and 10 menus in " +
                        files::whereFilesLive());
  openAll();
  EXPECT_EQ(RECIPE.records(), 33);
  EXPECT_EQ(INGREDIENT.records(), 118);
  EXPECT_EQ(INSTRUCTION.records(), 110);
  EXPECT_EQ(MENU.records(), 10);
  closeAll();
  // Finding records already there still returns true; only the report tells the two outcomes
  // apart.
  ASSERT_TRUE(MakeSampleData(std::filesystem::path(TEST_SOURCE_DIR) / "resources" / "sampledata", report));
  EXPECT_EQ(report, files::whereFilesLive() + " already holds RECIPE; nothing changed");
  CheckOpen(RECIPE);
  // Still 33, not 66: the second load added no rows.
  EXPECT_EQ(RECIPE.records(), 33);
}

// Each error code of the file manager as CheckOpen meets it.
TEST_F(RecipeDb, ErrorCodesOnOpen) {
  struct Case {
    const char* what;
    std::function<void(RecipeDb&)> prepare;
    int code;
  } cases[] = {
      {"missing", [](RecipeDb&) {}, 2},
      {"already open", [](RecipeDb&) { CheckOpen(RECIPE); }, 52},
      {"index missing",
       [](RecipeDb& t) {
         // CheckOpen creates the table with its indexes, and closeAll lets go of it before one
         // index is dropped.
         CheckOpen(RECIPE);
         closeAll();
         t.userSql(RECIPE, "DROP INDEX \"RECIPE_KEY_RECIPENO\"");
       },
       46},
      {"not our table", [](RecipeDb& t) { t.userSql(RECIPE, "CREATE TABLE \"RECIPE\"(\"x\" text)"); }, 47},
      {"no file", [](RecipeDb& t) { std::filesystem::create_directory(t.fileOf(RECIPE)); }, 90},
  };
  for (const Case& c : cases) {
    if (onServer() && std::string(c.what) == "no file") continue;  // the server's: server_test.cpp
    closeAll();
    RECIPE.remove();
    // remove_all also clears a directory standing at the file's path, and does nothing when the
    // path is empty.
    std::filesystem::remove_all(fileOf(RECIPE));
    c.prepare(*this);
    // Opens directly, not through CheckOpen, so that the code is read straight after the open with
    // no message or repair in between.
    RECIPE.open();
    EXPECT_EQ(files::errorCode(), c.code) << c.what;
  }
}
