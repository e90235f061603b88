// Data files as crashes, copies and disks leave them: a file of no bytes, a
// file or folder the user cannot write, super-journals left by a crash, and
// a file whose records are partly damaged. Files of SQLite's own.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "tests/recipe_db/recipe_fixture.h"

using namespace recipetest;
namespace fs = std::filesystem;

namespace {

class DamagedFiles : public RecipeDb {
 protected:
  void SetUp() override {
    RecipeDb::SetUp();
    if (onServer()) GTEST_SKIP() << "about SQLite's own files";
  }
  // Messages shown, by their text.
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (const hl::Asked& a : desk.asked()) out.push_back(a.text);
    return out;
  }
  void fillRecipes(int n) {
    CheckOpen(RECIPE);
    for (int i = 1; i <= n; ++i) addRecipe(i, "Recipe number " + std::to_string(i), "C" + std::to_string(i), 1);
    ReleaseFile(RECIPE);
  }
  // What another program makes of the file with SQLite itself.
  std::string sqliteValue(const fs::path& db, const std::string& sql) {
    sqlite3* d = nullptr;
    std::string v;
    if (sqlite3_open_v2(db.c_str(), &d, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(d, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        v = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      sqlite3_finalize(s);
    }
    sqlite3_close(d);
    return v;
  }
  // A window on a thread of its own that holds RECIPE open until it closes.
  rt::Window* startHolder() {
    desk.start([] {
      CheckOpen(RECIPE);
      rt::WindowDef d;
      d.title = "Holder";
      rt::Window w(d);
      w.open();
      while (w.accept()) {
      }
      ReleaseFile(RECIPE);
    });
    return desk.window("Holder");
  }
  // Overwrites a leaf page of the RECIPE table in the middle of the file,
  // as a failing disk would; the number of records it held.
  long damageARecordPage() {
    fs::path db = fileOf(RECIPE);
    std::string pages = sqliteValue(db, "SELECT group_concat(pageno) FROM (SELECT pageno FROM dbstat "
                                        "WHERE name='RECIPE' AND pagetype='leaf' ORDER BY pageno)");
    EXPECT_FALSE(pages.empty()) << "dbstat";
    std::vector<long> leaves;
    for (std::size_t b = 0; b < pages.size();) {
      std::size_t e = pages.find(',', b);
      if (e == std::string::npos) e = pages.size();
      leaves.push_back(std::stol(pages.substr(b, e - b)));
      b = e + 1;
    }
    EXPECT_GE(leaves.size(), 3u);
    if (leaves.size() < 3) return 0;
    long pageSize = std::stol(sqliteValue(db, "PRAGMA page_size"));
    long page = leaves[leaves.size() / 2];
    long records = std::stol(sqliteValue(db, "SELECT ncell FROM dbstat WHERE name='RECIPE' AND pageno=" +
                                                 std::to_string(page)));
    std::fstream f(db, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp((page - 1) * pageSize);
    std::string garbage(static_cast<std::size_t>(pageSize), '\xA5');
    f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    return records;
  }
};

// Takes the length of each character from its first byte and requires every following byte to have
// the form 10xxxxxx. C3 A9 passes as one character of two bytes; a lone A5, the byte that fills
// the damaged page, gives length 0 and fails. An empty string is valid.
bool validUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

TEST_F(DamagedFiles, AFileOfNoBytesIsTakenAsMissing) {
  std::ofstream(fileOf(RECIPE)).flush();
  ASSERT_EQ(fs::file_size(fileOf(RECIPE)), 0u);
  EXPECT_EQ(haltOf([] { CheckOpen(RECIPE); }), "") << "no \"Invalid File!\"";
  EXPECT_TRUE(desk.asked().empty());
  ASSERT_TRUE(RECIPE.isOpen());
  EXPECT_EQ(RECIPE.records(), 0);
  addRecipe(1, "Beef Stew", "BSTEW", 1);
  ReleaseFile(RECIPE);
  EXPECT_GT(fs::file_size(fileOf(RECIPE)), 0u) << "a real file now";
}

TEST_F(DamagedFiles, AFileOrFolderThatCannotBeWrittenIsSaidOnceWhenOpened) {
  const std::string said = "RECIPE can be read but not changed: its file or its folder is read-only.|"
                           "Changes to it will not be saved.";
  // Permission bits do not stop root, so under root the helper program opens the file as an
  // unprivileged user.
  if (getuid() == 0) {
    // Root writes anything: another user's station meets the read-only file.
    CheckOpen(RECIPE);
    ReleaseFile(RECIPE);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t child = fork();
    if (child == 0) {
      dup2(out[1], 1);
      close(out[0]);
      // The group has to change first: once the user id is given up, the process may no longer
      // change its group.
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(126);
      execl(RECIPE_DB_HELPER, RECIPE_DB_HELPER, folder.c_str(), "open", nullptr);
      _exit(127);
    }
    // The parent must close its own writing end, or the read loop below would never see the end of
    // the output.
    close(out[1]);
    std::string printed;
    char buf[512];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) printed.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << printed;
    EXPECT_EQ(printed, "message " + said + "\nopened\n") << "once, though it was opened twice";
    return;
  }
  struct Case {
    files::KeyedFile* file;
    bool folderToo;
  };
  for (Case c : {Case{&RECIPE, false}, Case{&MENU, true}}) {
    SCOPED_TRACE(c.file->name());
    CheckOpen(*c.file);
    ReleaseFile(*c.file);
    fs::permissions(fileOf(*c.file), fs::perms::owner_read);
    // The execute bit stays, so the file can still be reached in a folder where nothing can be
    // created.
    if (c.folderToo) fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    desk.clearAsked();
    CheckOpen(*c.file);
    ReleaseFile(*c.file);
    CheckOpen(*c.file);
    ReleaseFile(*c.file);
    ASSERT_EQ(desk.asked().size(), 1u) << "once, though it was opened twice";
    std::string text = said;
    // Swaps the six letters of RECIPE at the start for the name of the file in this case.
    text.replace(0, 6, c.file->name());
    EXPECT_EQ(desk.asked()[0].text, text);
    // Gives the rights back so that the next case can create its file in the same folder.
    fs::permissions(folder, fs::perms::owner_all);
    fs::permissions(fileOf(*c.file), fs::perms::owner_read | fs::perms::owner_write);
  }
}

TEST_F(DamagedFiles, SuperJournalsThatNoJournalNamesAreRemovedWhenAFileIsOpened) {
  CheckOpen(RECIPE);
  ReleaseFile(RECIPE);
  CheckOpen(MENU);
  ReleaseFile(MENU);
  auto make = [&](const std::string& name, const std::string& text) {
    fs::path p = folder / name;
    std::ofstream(p) << text;
    return p;
  };
  // Just written: age tells nothing, only whether a commit can be writing it.
  fs::path left = make("RECIPE.db-mj0A1B2C3D", "INGREDIENT.db");
  fs::path named = make("RECIPE.db-mj44556677", "INGREDIENT.db");
  fs::path busy = make("MENU.db-mj89ABCDEF", "INGREDIENT.db");
  // A journal of a commit in progress names its super-journal.
  make("OTHER.db-journal", std::string(64, '\0') + (folder / "RECIPE.db-mj44556677").string());
  // A writer on MENU, whose commit may be writing its super-journal.
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open((folder / "MENU.db").c_str(), &writer), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  CheckOpen(RECIPE);
  ReleaseFile(RECIPE);
  EXPECT_FALSE(fs::exists(left)) << "left by a crash, named by no journal";
  EXPECT_TRUE(fs::exists(named)) << "a journal still names it";
  EXPECT_TRUE(fs::exists(busy)) << "a commit from its file may be writing it right now";
  sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(writer);
  CheckOpen(RECIPE);
  ReleaseFile(RECIPE);
  EXPECT_FALSE(fs::exists(busy)) << "its file's writer is done";
}

// A station killed in the middle of a commit over several files, after its
// journals named the super-journal: the next open of any file of the folder
// rolls every such journal back and the super-journal goes with them.
TEST_F(DamagedFiles, ACommitKilledHalfWayLeavesNoJournalAfterTheNextOpen) {
  CheckOpen(INGREDIENT);
  ReleaseFile(INGREDIENT);
  CheckOpen(INSTRUCTION);
  ReleaseFile(INSTRUCTION);
  CheckOpen(RECIPE);
  ReleaseFile(RECIPE);
  pid_t station = ::fork();
  ASSERT_GE(station, 0);
  if (station == 0) {
    // Dies where a kill hurts most: as the commit deletes its super-journal,
    // its commit point, with every file written and every journal hot.
    static sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    static sqlite3_vfs dying = *real;
    dying.zName = "dying";
    dying.xDelete = [](sqlite3_vfs* v, const char* name, int sync) {
      if (std::strstr(name, "-mj")) ::_exit(0);
      return real->xDelete(v, name, sync);
    };
    sqlite3_vfs_register(&dying, 1);
    sqlite3* d = nullptr;
    std::string sql = "ATTACH '" + (folder / "INSTRUCTION.db").string() + "' AS ins;"
                      "BEGIN IMMEDIATE;"
                      "INSERT INTO ins.INSTRUCTION (RECIPENO, STEP, INSTRUCTION) "
                      "VALUES (7, 1, 'Stir');"
                      "INSERT INTO main.INGREDIENT (RECIPENO, INGREDIENT, MEASURE, QUANTITY) "
                      "VALUES (7, 'Salt', 'g', 1);"
                      "COMMIT;";
    if (sqlite3_open((folder / "INGREDIENT.db").c_str(), &d) != SQLITE_OK) ::_exit(3);
    char* msg = nullptr;
    sqlite3_exec(d, sql.c_str(), nullptr, nullptr, &msg);
    if (msg) std::fprintf(stderr, "%s\n", msg);
    ::_exit(4);
  }
  int status = 0;
  ::waitpid(station, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the station died in its commit";
  auto left = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
      std::string n = e.path().filename().string();
      if (n.find("-mj") != std::string::npos || n.find("-journal") != std::string::npos) names.push_back(n);
    }
    return names;
  };
  ASSERT_GE(left().size(), 3u) << "a super-journal and two hot journals";
  CheckOpen(RECIPE);  // neither file of the commit
  ReleaseFile(RECIPE);
  EXPECT_EQ(left(), std::vector<std::string>{});
  CheckOpen(INGREDIENT);
  EXPECT_EQ(INGREDIENT.records(), 0) << "the half-made commit was rolled back";
  ReleaseFile(INGREDIENT);
}

// Opening does not read the whole file: the damage is found by the read
// that meets it, or by the file's check in the background, and the next
// open offers the copy.
TEST_F(DamagedFiles, DamagedRecordsAreCopiedOnRequestIntoANewFileAndTheDamagedOneIsKept) {
  struct Case {
    const char* name;
    bool readThrough;  // else the check in the background finds it
    int answer;
  };
  for (Case c : {Case{"read, copied", true, rt::BUTTON_YES}, Case{"read, not copied", true, rt::BUTTON_NO},
                 Case{"checked, copied", false, rt::BUTTON_YES}}) {
    SCOPED_TRACE(c.name);
    closeAll();
    for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
    fillRecipes(400);
    const long lost = damageARecordPage();
    ASSERT_GT(lost, 0);
    desk.clearAsked();
    EXPECT_EQ(haltOf([] { CheckOpen(RECIPE); }), "");
    EXPECT_TRUE(shown().empty()) << "the damage has not shown yet";
    ASSERT_TRUE(RECIPE.isOpen());
    if (c.readThrough) {
      rt::clearRecord(RCP_LAYOUT, &RCP);
      ASSERT_TRUE(RECIPE.setAt(RCP_KEY_NAME));
      while (RECIPE.next()) {
      }
      EXPECT_EQ(files::errorCode(), files::ERR_DAMAGED) << "where it shows";
    } else {
      files::waitForChecks();
    }
    ReleaseFile(RECIPE);
    desk.clearAsked();
    desk.answers({c.answer});
    std::string halt = haltOf([] { CheckOpen(RECIPE); });
    std::vector<std::string> texts = shown();
    ASSERT_GE(texts.size(), 1u);
    EXPECT_EQ(texts[0],
              "RECIPE is damaged: some of its records cannot be read.|Copy every record that can still be read "
              "into a new RECIPE file? The damaged file is kept beside it.");
    for (const std::string& t : texts) {
      EXPECT_TRUE(validUtf8(t)) << t;
      EXPECT_LT(t.size(), 250u) << "short: " << t;
      EXPECT_EQ(t.find("Page"), std::string::npos) << "no lines of the integrity check: " << t;
    }
    fs::path kept;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().rfind("RECIPE.damaged-", 0) == 0) kept = e.path();
    if (c.answer == rt::BUTTON_NO) {
      EXPECT_EQ(halt, "Disk Error");
      ASSERT_EQ(texts.size(), 2u);
      EXPECT_EQ(texts[1], "File (RECIPE) could not be opened.  Error: Damaged File (48).");
      EXPECT_TRUE(kept.empty()) << "nothing was moved";
      continue;
    }
    EXPECT_EQ(halt, "");
    ASSERT_TRUE(RECIPE.isOpen());
    long copied = RECIPE.records();
    EXPECT_EQ(copied, 400 - lost) << "every record of the other pages, none of the damaged one";
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], std::to_string(copied) + " records of RECIPE were copied into a new file.|"
                                                 "The damaged file is kept as " + kept.filename().string() + ".");
    ASSERT_FALSE(kept.empty()) << "the damaged file is kept beside";
    EXPECT_NE(sqliteValue(kept, "PRAGMA integrity_check"), "ok") << "as it was";
    // The copies are whole records with their numbers, in every key.
    rt::clearRecord(RCP_LAYOUT, &RCP);
    RCP.NAME = "Recipe number 400";
    ASSERT_TRUE(RECIPE.setAt(RCP_KEY_NAME) && RECIPE.next());
    EXPECT_EQ(RCP.NAME.str(), "Recipe number 400");
    EXPECT_EQ(static_cast<long>(RCP.RECIPENO), 400);
    EXPECT_EQ(RCP.CODE.str(), "C400");
    EXPECT_EQ(sqliteValue(fileOf(RECIPE), "PRAGMA integrity_check"), "ok");
    ReleaseFile(RECIPE);
  }
}

// Damage found while a window works with the file is offered at once, on
// that window's thread (the same offer the next open makes), and once.
TEST_F(DamagedFiles, DamageFoundWhileAWindowHoldsTheFileIsOfferedAtOnceAndOnce) {
  struct Case {
    const char* name;
    bool readThrough;  // an operation meets it; else the check in the background
    int answer;
  };
  for (Case c : {Case{"checked, copied", false, rt::BUTTON_YES}, Case{"read, copied", true, rt::BUTTON_YES},
                 Case{"read, not copied", true, rt::BUTTON_NO}}) {
    SCOPED_TRACE(c.name);
    closeAll();
    for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
    fillRecipes(400);
    // Checked whole before the damage: only the read can find it.
    if (c.readThrough) files::waitForChecks();
    const long lost = damageARecordPage();
    ASSERT_GT(lost, 0);
    desk.clearAsked();
    rt::Window* holder = startHolder();
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(shown().empty()) << "nothing found yet";
    auto readThrough = [] {
      rt::clearRecord(RCP_LAYOUT, &RCP);
      EXPECT_TRUE(RECIPE.setAt(RCP_KEY_NAME));
      while (RECIPE.next()) {
      }
      return files::errorCode();
    };
    if (c.readThrough) EXPECT_EQ(readThrough(), files::ERR_DAMAGED) << "where it shows";
    else files::waitForChecks();
    desk.answers({c.answer});
    // Other windows may run while the user reads the outcome: the file is
    // open again by then.
    bool openWhenTold = false;
    desk.respond([&](hl::Asked& a) {
      if (a.text.find("were copied") != std::string::npos) openWhenTold = RECIPE.isOpen();
      return rt::BUTTON_OK;
    });
    ASSERT_TRUE(desk.looksAsked()) << "told as it was found, not at the next open";
    std::vector<std::string> texts = shown();
    ASSERT_GE(texts.size(), 1u);
    EXPECT_EQ(texts[0],
              "RECIPE is damaged: some of its records cannot be read.|Copy every record that can still be read "
              "into a new RECIPE file? The damaged file is kept beside it.");
    EXPECT_FALSE(desk.halted()) << desk.haltText();
    ASSERT_TRUE(RECIPE.isOpen()) << "the window goes on with the file";
    if (c.answer == rt::BUTTON_YES) {
      ASSERT_EQ(texts.size(), 2u);
      EXPECT_EQ(texts[1].rfind(std::to_string(400 - lost) + " records of RECIPE were copied into a new file.|", 0),
                0u)
          << texts[1];
      EXPECT_TRUE(openWhenTold);
      EXPECT_EQ(RECIPE.records(), 400 - lost) << "the window reads the new file";
      EXPECT_EQ(readThrough(), files::ERR_NO_RECORD);
      EXPECT_EQ(sqliteValue(fileOf(RECIPE), "PRAGMA integrity_check"), "ok");
    } else {
      EXPECT_EQ(texts.size(), 1u);
      EXPECT_EQ(readThrough(), files::ERR_DAMAGED) << "left as it was";
      EXPECT_FALSE(desk.looksAsked(0)) << "the same damage met again is not offered again";
      EXPECT_EQ(shown().size(), 1u);
    }
    desk.close(holder);
    desk.respond(nullptr);
    EXPECT_EQ(UseCount(RECIPE), 0);
  }
}

TEST_F(DamagedFiles, DamagedKeysFoundWhileAWindowHoldsTheFileAskAtOnceToRebuildThem) {
  struct Case {
    int answer;
    const char* halt;
  };
  for (Case c : {Case{rt::BUTTON_YES, ""}, Case{rt::BUTTON_NO, "Invalid Key!"}}) {
    SCOPED_TRACE(c.answer == rt::BUTTON_YES ? "Yes" : "No");
    closeAll();
    for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
    fillRecipes(50);
    // The index's contents no longer match its table.
    userSql(RECIPE, "PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql=replace(sql,'\"CODE\"','\"NAME\"') "
                    "WHERE name='RECIPE_KEY_CODE'");
    userSql(RECIPE, "UPDATE RECIPE SET CODE = CODE || 'x'");
    userSql(RECIPE, "PRAGMA writable_schema=ON; UPDATE sqlite_master SET "
                    "sql=replace(sql,'(\"NAME\"','(\"CODE\"') WHERE name='RECIPE_KEY_CODE'");
    desk.clearAsked();
    rt::Window* holder = startHolder();
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(shown().empty());
    files::waitForChecks();
    desk.answers({c.answer});
    ASSERT_TRUE(desk.looksAsked()) << "told as it was found";
    ASSERT_GE(shown().size(), 1u);
    EXPECT_EQ(shown()[0], "RECIPE key file is invalid.  Do you want to rebuild the key?");
    EXPECT_EQ(desk.haltText(), c.halt);
    if (c.answer == rt::BUTTON_YES) {
      EXPECT_EQ(shown().size(), 1u);
      EXPECT_EQ(files::damageKnown(fileOf(RECIPE)), 0) << "rebuilt";
      EXPECT_EQ(sqliteValue(fileOf(RECIPE), "PRAGMA integrity_check"), "ok");
      ASSERT_TRUE(RECIPE.isOpen());
      EXPECT_EQ(RECIPE.records(), 50);
      desk.close(holder);
    }
    rt::shutdown();
  }
}
