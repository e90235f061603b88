// The keyed file manager against real SQLite files in a temporary folder,
// and again against tables on the test's PostgreSQL cluster.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

#include "tests/files/file_fixture.h"

using namespace filetest;
using files::errorCode;

// ---- opening, creating, error codes ----------------------------------------

TEST(FileOpen, MissingFileIs2AndCreateMakesItEmpty) {
  // Makes the same file object go through missing, created and open. A failed open leaves it
  // usable, create does not open it, and a second open on an open file is refused with 52 instead
  // of being ignored.
  TempFolder folder;
  Item rec{};
  files::KeyedFile f("ITEMS", itemLayout(), &rec, itemKeys());
  EXPECT_FALSE(f.open());
  EXPECT_EQ(errorCode(), 2);
  EXPECT_EQ(files::errorText(), "File Not Found");
  EXPECT_FALSE(f.exists());
  EXPECT_TRUE(f.create());
  EXPECT_TRUE(f.exists());
  // On the server run the file is a table, so no ITEMS.db may appear in the folder. The comparison
  // with the negated flag checks both runs in one line.
  EXPECT_EQ(std::filesystem::exists(folder.path() / "ITEMS.db"), !folder.server().active());
  ASSERT_TRUE(f.open());
  EXPECT_EQ(errorCode(), 0);
  EXPECT_TRUE(f.empty());
  EXPECT_EQ(f.records(), 0);
  EXPECT_FALSE(f.open());
  EXPECT_EQ(errorCode(), 52);
  f.close();
}

// Checks the order of precedence for the data folder by taking away one source at a time. The
// process's environment is shared with the other tests in this program, so the three variables are
// saved first and put back at the end.
TEST(FileOpen, DataFolderComesFromTheEnvironment) {
  // The optional keeps an unset variable apart from one set to an empty text, so that restore can
  // unset the former and set the latter.
  auto saved = [](const char* n) {
    const char* v = std::getenv(n);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto restore = [](const char* n, const std::optional<std::string>& v) {
    if (v) setenv(n, v->c_str(), 1); else unsetenv(n);
  };
  auto data = saved("VANTOR_DATA_DIR"), xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
  // An empty folder takes back an explicit choice, and without this the variables below would not
  // be consulted. VANTOR_DATA_DIR is used as it stands, while XDG_DATA_HOME gets "vantor-demo"
  // appended and HOME gets ".local/share/vantor-demo".
  files::setDataFolder({});
  setenv("VANTOR_DATA_DIR", "/srv/vantor", 1);
  setenv("XDG_DATA_HOME", "/x/share", 1);
  setenv("HOME", "/home/cook", 1);
  EXPECT_EQ(files::dataFolder(), std::filesystem::path("/srv/vantor"));
  unsetenv("VANTOR_DATA_DIR");
  EXPECT_EQ(files::dataFolder(), std::filesystem::path("/x/share/vantor-demo"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(files::dataFolder(), std::filesystem::path("/home/cook/.local/share/vantor-demo"));
  // HOME is still set here, so this shows that an explicitly chosen folder goes before the
  // environment.
  files::setDataFolder("/tmp/chosen");
  EXPECT_EQ(files::dataFolder(), std::filesystem::path("/tmp/chosen"));
  restore("VANTOR_DATA_DIR", data);
  restore("XDG_DATA_HOME", xdg);
  restore("HOME", home);
}

// A name becomes part of a path, so separators of either kind, a lone "." or "..", two dots in a
// row and the empty name are refused. A single dot inside a name, as in "a.b", is allowed.
TEST(FileOpen, NamesCannotLeaveTheDataFolder) {
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {{"RECIPE", true},    {"GRAPH-1", true}, {"a.b", true},  {"../RECIPE", false},
               {"a/b", false},      {"..", false},     {".", false},   {"", false},
               {"/etc/passwd", false}, {"a..b", false}, {"x\\y", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(files::validFileName(c.name), c.valid) << c.name;
    // Valid names need no file made for them. The others must also be stopped by create and open
    // themselves, both with 5, and not just by the function that judges names.
    if (c.valid) continue;
    TempFolder folder;
    Item rec{};
    files::KeyedFile f(c.name, itemLayout(), &rec, itemKeys());
    EXPECT_FALSE(f.create()) << c.name;
    EXPECT_EQ(errorCode(), 5) << c.name;
    EXPECT_FALSE(f.open()) << c.name;
    EXPECT_EQ(errorCode(), 5) << c.name;
  }
}

// Create on a file that is already there reports success and leaves its records alone, so a
// program may call it before open without asking first whether the file exists.
TEST(FileOpen, CreateNeverOverwritesAnExistingFile) {
  TempFolder folder;
  Item rec{};
  files::KeyedFile f("ITEMS", itemLayout(), &rec, itemKeys());
  ASSERT_TRUE(f.create());
  ASSERT_TRUE(f.open());
  rec.NO = 1;
  rec.NAME = "kept";
  ASSERT_TRUE(f.add());
  f.close();
  EXPECT_TRUE(f.create());
  ASSERT_TRUE(f.open());
  EXPECT_EQ(f.records(), 1);
  f.close();
}

// The table is made by hand with a wrong shape, and open must refuse it by comparing its columns
// with the layout. An extra column counts as a mismatch just as a missing or differently typed one
// does.
TEST(FileOpen, TableNotMatchingTheRecordIs47) {
  struct Case {
    const char* what;
    const char* sqlite;
    const char* server;
  } cases[] = {
      {"other table", "CREATE TABLE OTHER(x)", nullptr},
      {"missing field", "CREATE TABLE ITEMS(_RECNO INTEGER PRIMARY KEY, NO INTEGER, NAME TEXT)",
       "CREATE TABLE \"ITEMS\"(\"_RECNO\" bigint PRIMARY KEY, \"NO\" bigint NOT NULL, "
       "\"NAME\" text COLLATE \"C\" NOT NULL)"},
      {"wrong type",
       "CREATE TABLE ITEMS(_RECNO INTEGER PRIMARY KEY, NO INTEGER, NAME INTEGER, QTY INTEGER)",
       "CREATE TABLE \"ITEMS\"(\"_RECNO\" bigint PRIMARY KEY, \"NO\" bigint NOT NULL, "
       "\"NAME\" bigint NOT NULL, \"QTY\" bigint NOT NULL)"},
      {"extra field",
       "CREATE TABLE ITEMS(_RECNO INTEGER PRIMARY KEY, NO INTEGER, NAME TEXT, QTY INTEGER, X)",
       "CREATE TABLE \"ITEMS\"(\"_RECNO\" bigint PRIMARY KEY, \"NO\" bigint NOT NULL, "
       "\"NAME\" text COLLATE \"C\" NOT NULL, \"QTY\" bigint NOT NULL, \"X\" text)"},
      // Texts that the server would order by a language's rules, not bytewise.
      {"text not compared bytewise", nullptr,
       "CREATE TABLE \"ITEMS\"(\"_RECNO\" bigint PRIMARY KEY, \"NO\" bigint NOT NULL, "
       "\"NAME\" text COLLATE \"POSIX\" NOT NULL, \"QTY\" bigint NOT NULL)"},
      {"no record number", nullptr,
       "CREATE TABLE \"ITEMS\"(\"NO\" bigint NOT NULL, \"NAME\" text COLLATE \"C\" NOT NULL, "
       "\"QTY\" bigint NOT NULL)"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    // A null statement means that the case does not apply to the store in use, and it is skipped
    // there.
    const char* sql = folder.server().active() ? c.server : c.sqlite;
    if (!sql) continue;
    userSql(folder, "ITEMS", sql);
    Item rec{};
    files::KeyedFile f("ITEMS", itemLayout(), &rec, itemKeys());
    EXPECT_FALSE(f.open()) << c.what;
    EXPECT_EQ(errorCode(), folder.server().active() && !std::strcmp(c.what, "other table") ? 2 : 47)
        << c.what;
  }
}

TEST(FileOpen, AFileThatIsNoDatabaseIs47) {
  SQLITE_FILES_ONLY();
  TempFolder folder;
  // SQLite's file header takes 100 bytes. The added 200 characters make the file longer than that,
  // so it is refused for what it contains and not for being too short.
  std::ofstream(folder.path() / "ITEMS.db") << "this is not a database file, just some text......"
                                            << std::string(200, 'x');
  Item rec{};
  files::KeyedFile f("ITEMS", itemLayout(), &rec, itemKeys());
  EXPECT_FALSE(f.open());
  EXPECT_EQ(errorCode(), 47);
}

// The table is whole and just one index is gone, which is why the code is 46 and not 47. An index
// is named after the file and the key without its prefix: ITM:KEY_NONAME of ITEMS is
// ITEMS_KEY_NONAME.
TEST(FileOpen, MissingIndexIs46AndRebuildRepairsIt) {
  TempFolder folder;
  Item rec{};
  files::KeyedFile f("ITEMS", itemLayout(), &rec, itemKeys());
  ASSERT_TRUE(f.create());
  userSql(folder, "ITEMS", "DROP INDEX \"ITEMS_KEY_NONAME\"");
  EXPECT_FALSE(f.open());
  EXPECT_EQ(errorCode(), 46);
  EXPECT_EQ(files::errorText(), "Invalid Key File");
  // The keys are rebuilt while the file is closed, since the open before it failed. Rebuilding
  // does not open the file, so an open has to follow.
  ASSERT_TRUE(f.rebuildKeys()) << errorCode();
  EXPECT_TRUE(f.open()) << errorCode();
  f.close();
}

// ---- a unique key whose blank values repeat ----------------------------------

namespace {
// ITM:KEY_NAME without a name counting: blank names repeat, filled ones not.
std::vector<files::KeyDef> blankNameKeys(bool blanksRepeat) {
  std::vector<files::KeyDef> keys = itemKeys();
  // Relies on the name key standing first in itemKeys(). Reordering the keys there would put the
  // flag on another key.
  keys[0].blanksRepeat = blanksRepeat;
  return keys;
}

// The keys' indexes of ITEMS as its user sees them: "name unique partial" each.
std::string indexesOf(const TempFolder& folder) {
  // Gives one entry for an index, with two digits for unique and partial: "ITEMS_KEY_NAME 10;" is
  // unique over all rows, "ITEMS_KEY_NAME_UNIQUE 11;" is unique over some of them. Both branches
  // sort by name, so one expected text serves for both stores.
  std::string out;
  auto add = [&](const std::string& name, const std::string& unique, const std::string& partial) {
    out += name + " " + unique + partial + ";";
  };
  // On the server a partial index is one with a predicate, so indpred is not null. The name
  // pattern leaves out indexes that belong to no key, such as the primary key's, and its backslash
  // makes the underscore stand for itself instead of any character.
  if (folder.server().active()) {
    for (const auto& row : folder.server().rows(
             "SELECT c.relname, CASE WHEN i.indisunique THEN 1 ELSE 0 END, "
             "CASE WHEN i.indpred IS NULL THEN 0 ELSE 1 END FROM pg_index i "
             "JOIN pg_class c ON c.oid = i.indexrelid WHERE i.indrelid = to_regclass('\"ITEMS\"') "
             "AND c.relname LIKE 'ITEMS\\_KEY%' ORDER BY c.relname"))
      add(row.at(0), row.at(1), row.at(2));
    return out;
  }
  sqlite3* d = nullptr;
  // "?" matches no expected text, so a file that can't be opened fails the comparison instead of
  // passing for one without indexes.
  if (sqlite3_open((folder.path() / "ITEMS.db").c_str(), &d) != SQLITE_OK) return "?";
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(d, "SELECT name, \"unique\", partial FROM pragma_index_list('ITEMS') ORDER BY name", -1, &s,
                     nullptr);
  // A statement that could not be prepared leaves s null. The loop is then skipped, finalizing
  // null does nothing, and the empty result fails the test's comparison.
  while (s && sqlite3_step(s) == SQLITE_ROW)
    add(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), std::to_string(sqlite3_column_int(s, 1)),
        std::to_string(sqlite3_column_int(s, 2)));
  sqlite3_finalize(s);
  sqlite3_close(d);
  return out;
}
}  // namespace

TEST(BlankValues, RepeatWhileFilledValuesStayUniqueAndAllAreReadInKeyOrder) {
  TempFolder folder;
  Item rec{};
  files::KeyedFile f("ITEMS", itemLayout(), &rec, blankNameKeys(true));
  // Keys are numbered from 1 in the order of itemKeys(), so 1 is the name key.
  files::Key byName{&f, 1};
  ASSERT_TRUE(f.create());
  ASSERT_TRUE(f.open()) << errorCode();
  auto add = [&](long no, const char* name) {
    rec.NO = no;
    rec.NAME = name;
    rec.QTY = 0;
    return f.add();
  };
  EXPECT_TRUE(add(1, "pear"));
  EXPECT_TRUE(add(2, ""));
  EXPECT_TRUE(add(3, "")) << "a second blank name";
  EXPECT_TRUE(add(4, "apple"));
  EXPECT_TRUE(add(5, ""));
  EXPECT_FALSE(add(6, "PEAR")) << "filled names are still unique, without case";
  EXPECT_EQ(errorCode(), 40);
  EXPECT_EQ(files::errorKey(), "ITM:Key_Name");
  // In name order: the blank ones first, in the order they came.
  auto numbers = [&](bool forward) {
    // Joins the numbers without a separator, which stays readable because they are single digits.
    // The loop runs until a read fails, so the sequence has to be set anew before the next call.
    std::string out;
    while (forward ? f.next() : f.previous()) out += std::to_string(static_cast<long>(rec.NO));
    return out;
  };
  ASSERT_TRUE(f.set(byName));
  // The blank names belong to 2, 3 and 5, then come apple (4) and pear (1), which gives 23541.
  // Record 6 was refused and must not appear.
  EXPECT_EQ(numbers(true), "23541");
  ASSERT_TRUE(f.set(byName));
  EXPECT_EQ(numbers(false), "14532");
  // From the middle of the blank ones, either way.
  ASSERT_TRUE(f.set(byName));
  // Two reads from the start reach 2 and then 3, the middle one of the three blank names. Its
  // position must tell it from 2 and 5, whose key value is the same.
  ASSERT_TRUE(f.next() && f.next());
  std::string at3 = f.position(byName);
  // Reset places the sequence so that the next read returns record 3 itself, whichever way it
  // goes: 3, 5, 4, 1 forwards and 3, 2 backwards.
  ASSERT_TRUE(f.reset(byName, at3));
  EXPECT_EQ(numbers(true), "3541");
  ASSERT_TRUE(f.reset(byName, at3));
  EXPECT_EQ(numbers(false), "32");
  // A blank record may take a name, and give it up again.
  ASSERT_TRUE(f.reget(byName, at3));
  rec.NAME = "fig";
  EXPECT_TRUE(f.put());
  rec.NAME = "";
  EXPECT_TRUE(f.put());
  f.close();
  // The one key is now held by two indexes: a plain one over all rows that can serve reading in
  // order, and a partial unique one that leaves out the blank names and keeps the filled ones
  // unique.
  EXPECT_EQ(indexesOf(folder),
            "ITEMS_KEY_NAME 00;ITEMS_KEY_NAME_UNIQUE 11;ITEMS_KEY_NO 00;ITEMS_KEY_NONAME 00;");
  // A damaged or missing uniqueness index is a key to rebuild, like any other.
  userSql(folder, "ITEMS", "DROP INDEX \"ITEMS_KEY_NAME_UNIQUE\"");
  EXPECT_FALSE(f.open());
  EXPECT_EQ(errorCode(), 46);
  ASSERT_TRUE(f.rebuildKeys()) << errorCode();
  EXPECT_TRUE(f.open()) << errorCode();
  f.close();
}

// The same file is opened with two definitions of the name key, first with blank names counting
// for uniqueness and then without. The change must happen inside open, with no call to rebuildKeys
// and no error 46.
TEST(BlankValues, AFileMadeWhileBlanksCountedIsBroughtToTheNewKeyWhenOpened) {
  TempFolder folder;
  Item rec{};
  {
    // The inner block ends the first file object before the second one opens. Both use the same
    // record buffer.
    files::KeyedFile before("ITEMS", itemLayout(), &rec, blankNameKeys(false));
    ASSERT_TRUE(before.create());
    ASSERT_TRUE(before.open());
    for (auto [no, name] : {std::pair{1L, "pear"}, {2L, ""}, {3L, "apple"}}) {
      rec.NO = no;
      rec.NAME = name;
      ASSERT_TRUE(before.add());
    }
    rec.NO = 4;
    rec.NAME = "";
    EXPECT_FALSE(before.add()) << "then a blank name counted";
    before.close();
  }
  EXPECT_EQ(indexesOf(folder), "ITEMS_KEY_NAME 10;ITEMS_KEY_NO 00;ITEMS_KEY_NONAME 00;");
  files::KeyedFile f("ITEMS", itemLayout(), &rec, blankNameKeys(true));
  ASSERT_TRUE(f.open()) << errorCode() << " " << files::driverErrorText();
  // The three records are pear, one blank name and apple. The refused fourth one left nothing
  // behind.
  EXPECT_EQ(f.records(), 3) << "every record stays";
  rec.NO = 4;
  rec.NAME = "";
  EXPECT_TRUE(f.add()) << "a second blank name now goes in";
  f.close();
  EXPECT_EQ(indexesOf(folder),
            "ITEMS_KEY_NAME 00;ITEMS_KEY_NAME_UNIQUE 11;ITEMS_KEY_NO 00;ITEMS_KEY_NONAME 00;");
  ASSERT_TRUE(f.open()) << "and opens as it is from then on";
  f.close();
}

// An index with the right name is not enough. Open compares its definition with the key's, and
// rebuildKeys must replace an index that exists, not just add those that are missing.
TEST(FileOpen, IndexWithOtherDefinitionIs46) {
  TempFolder folder;
  Item rec{};
  files::KeyedFile f("ITEMS", itemLayout(), &rec, itemKeys());
  ASSERT_TRUE(f.create());
  // The name key made case-sensitive and not unique by hand.
  userSql(folder, "ITEMS",
          "DROP INDEX \"ITEMS_KEY_NAME\"; CREATE INDEX \"ITEMS_KEY_NAME\" ON \"ITEMS\"(\"NAME\")");
  EXPECT_FALSE(f.open());
  EXPECT_EQ(errorCode(), 46);
  ASSERT_TRUE(f.rebuildKeys());
  EXPECT_TRUE(f.open());
  f.close();
}

// An index whose contents no longer match the table (its definition was
// changed under it without rebuilding): opening does not read the whole
// file, the check of the file in the background finds it, and the next open
// says so.
TEST(FileOpen, DamagedIndexContentsAre46AndRebuildRepairsThem) {
  SQLITE_FILES_ONLY();
  TempFolder folder;
  Item rec{};
  files::KeyedFile f("ITEMS", itemLayout(), &rec, itemKeys());
  ASSERT_TRUE(f.create());
  ASSERT_TRUE(f.open());
  for (int i = 1; i <= 20; ++i) {
    rec.NO = i;
    rec.NAME = "n" + std::to_string(i);
    rec.QTY = 100 - i;
    ASSERT_TRUE(f.add());
  }
  f.close();
  // Declare the index over another column, change the rows under that
  // declaration, then put the declared definition back: the index's contents
  // no longer match the table.
  auto setIndexColumn = [&](const char* column) {
    shell(folder.path() / "ITEMS.db",
          std::string("PRAGMA writable_schema=ON;"
                      "UPDATE sqlite_master SET sql='CREATE INDEX \"ITEMS_KEY_NO\" ON \"ITEMS\" (\"") +
              column + "\")' WHERE name='ITEMS_KEY_NO';");
  };
  setIndexColumn("QTY");
  // While the index is declared over QTY, changing NO does not touch it. The records 1 to 4 become
  // 101 to 104 in the table, but the index goes on holding 1 to 4 for them.
  shell(folder.path() / "ITEMS.db", "UPDATE ITEMS SET NO = NO + 100 WHERE NO < 5");
  setIndexColumn("NO");
  ASSERT_TRUE(f.open()) << "its definitions are ours";
  // The check runs in the background, so the test waits for it to finish. Without the wait the
  // next open could come before the damage is found and succeed.
  files::waitForChecks();
  f.close();
  EXPECT_FALSE(f.open());
  EXPECT_EQ(errorCode(), 46) << files::driverErrorText();
  ASSERT_TRUE(f.rebuildKeys()) << errorCode() << files::driverErrorText();
  ASSERT_TRUE(f.open()) << errorCode() << files::driverErrorText();
  EXPECT_EQ(f.records(), 20);
  f.close();
}

// A schema whose text was damaged (bytes flipped on the disk): SQLite quotes
// the broken text, and what the file manager passes on for a message is
// printable.
TEST(FileOpen, ADamagedSchemaIsReportedInPrintableText) {
  SQLITE_FILES_ONLY();
  TempFolder folder;
  Item rec{};
  files::KeyedFile f("ITEMS", itemLayout(), &rec, itemKeys());
  ASSERT_TRUE(f.create());
  shell(folder.path() / "ITEMS.db",
        "PRAGMA writable_schema=ON;"
        "UPDATE sqlite_master SET sql='CREATE INDEX \"ITEMS_KEY_NO\" ON \"ITEMS\" (\"NO\") KEYB' || "
        "CAST(X'FFFE' AS TEXT) WHERE name='ITEMS_KEY_NO';");
  EXPECT_FALSE(f.open());
  const std::string text = files::driverErrorText();
  EXPECT_NE(text.find("near \"KEYB??\""), std::string::npos) << text;
  // Printable here means from the space (0x20) to the tilde (0x7E). The unsigned type makes a
  // failing byte print as 0 to 255 and not as a negative number.
  for (unsigned char c : text) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << int(c) << " in " << text;
}

TEST(FileOpen, RebuildFailsWith40WhenRecordsBreakAUniqueKey) {
  TempFolder folder;
  Item rec{};
  files::KeyedFile f("ITEMS", itemLayout(), &rec, itemKeys());
  ASSERT_TRUE(f.create());
  // The unique index has to go first, or it would refuse the second row: "same" and "SAME" are
  // equal to a key that ignores case.
  userSql(folder, "ITEMS",
          "DROP INDEX \"ITEMS_KEY_NAME\";"
          "INSERT INTO \"ITEMS\"(\"NO\",\"NAME\",\"QTY\") VALUES(1,'same',0),(2,'SAME',0)");
  EXPECT_FALSE(f.open());
  EXPECT_EQ(errorCode(), 46);
  // The rebuild cannot choose between the two records, so it fails with the same code and key name
  // as an add that makes a duplicate would.
  EXPECT_FALSE(f.rebuildKeys());
  EXPECT_EQ(errorCode(), 40);
  EXPECT_EQ(files::errorKey(), "ITM:Key_Name");
}

TEST(FileOpen, AFileThatCannotBeOpenedIs90WithSqlitesText) {
  SQLITE_FILES_ONLY();
  TempFolder folder;
  // A directory with the file's name is something SQLite cannot open, whatever rights the user
  // running the tests has.
  std::filesystem::create_directory(folder.path() / "ITEMS.db");
  Item rec{};
  files::KeyedFile f("ITEMS", itemLayout(), &rec, itemKeys());
  EXPECT_FALSE(f.open());
  EXPECT_EQ(errorCode(), 90);
  EXPECT_EQ(files::errorText(), "File System Error");
  // The low byte of a SQLite result is its primary code and the higher bits add detail.
  // SQLITE_CANTOPEN_ISDIR, for example, is 526, and 526 & 0xFF is 14, SQLITE_CANTOPEN.
  EXPECT_EQ(files::driverErrorCode() & 0xFF, SQLITE_CANTOPEN);
  EXPECT_EQ(files::driverErrorText(), "unable to open database file");
}

TEST(FileOpen, FilesUseARollbackJournal) {
  SQLITE_FILES_ONLY();
  TempFolder folder;
  Item rec{};
  files::KeyedFile f("ITEMS", itemLayout(), &rec, itemKeys());
  ASSERT_TRUE(f.create());
  // WAL mode is recorded in the database file and outlasts the connection that set it, so open has
  // to change the file back and not rely on SQLite's default.
  shell(folder.path() / "ITEMS.db", "PRAGMA journal_mode=WAL");
  ASSERT_TRUE(f.open()) << errorCode() << " " << files::driverErrorText();
  f.close();
  // The mode is read over a new connection after the file is closed, which shows that the change
  // was stored in the file and was not just a setting of the manager's connection.
  sqlite3* d = nullptr;
  sqlite3_open((folder.path() / "ITEMS.db").c_str(), &d);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(d, "PRAGMA journal_mode", -1, &s, nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "delete");
  sqlite3_finalize(s);
  sqlite3_close(d);
}

// An explicit path replaces the data folder and the ".db" ending. The folder "sub" is not made by
// the test, so create has to make it. The checks on disk hold on the server run as well: such a
// file is stored at its path there too.
TEST(FileOpen, ExplicitPathKeepsTheTableName) {
  TempFolder folder;
  Item rec{};
  files::KeyedFile f("GKD", itemLayout(), &rec, itemKeys());
  f.setPath(folder.path() / "sub" / "sales.gph");
  ASSERT_TRUE(f.create());
  ASSERT_TRUE(f.open());
  f.close();
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "sub" / "sales.gph"));
  EXPECT_TRUE(f.remove());
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "sub" / "sales.gph"));
}

// The file was neither created nor opened, and both reading and adding must say that it is not
// open (37) and not that it is missing (2).
TEST(FileOpen, OperationsOnAClosedFileAre37) {
  TempFolder folder;
  Item rec{};
  files::KeyedFile f("ITEMS", itemLayout(), &rec, itemKeys());
  EXPECT_FALSE(f.next());
  EXPECT_EQ(errorCode(), 37);
  EXPECT_FALSE(f.add());
  EXPECT_EQ(errorCode(), 37);
}

// ---- reading in key order ---------------------------------------------------

TEST_F(ItemFile, NextAndPreviousFollowTheKey) {
  ASSERT_TRUE(add(3, "cherry"));
  ASSERT_TRUE(add(1, "Banana"));
  ASSERT_TRUE(add(2, "apple"));
  ASSERT_TRUE(file.set(byName));
  EXPECT_EQ(readAll(), "apple,Banana,cherry");  // without regard to case
  // A read past the last record returns false and sets 33, so this is how a loop over the key
  // normally ends.
  EXPECT_EQ(errorCode(), 33);
  ASSERT_TRUE(file.set(byName));
  EXPECT_EQ(readAll(false), "cherry,Banana,apple");  // from the start, previous reads the last
  ASSERT_TRUE(file.set(byNo));
  EXPECT_EQ(readAll(), "Banana,apple,cherry");
}

// The five names with number 7 are added in falling order, so that reading by number would show it
// if ties were sorted by name. Reading backwards must mirror the ties too: a, b, c, d, e.
TEST_F(ItemFile, EqualKeysComeInInsertionOrder) {
  for (const char* n : {"e", "d", "c", "b", "a"}) ASSERT_TRUE(add(7, n));
  ASSERT_TRUE(add(6, "z"));
  ASSERT_TRUE(add(8, "y"));
  ASSERT_TRUE(file.set(byNo));
  EXPECT_EQ(readAll(), "z,e,d,c,b,a,y");
  ASSERT_TRUE(file.setEnd(byNo));
  EXPECT_EQ(readAll(false), "y,a,b,c,d,e,z");
}

// After r3 is read, previous gives r2 and not r3 again, and next then returns to r3. A sequence
// stands on the record it last read, unlike one just placed by reset, which reads its record
// first.
TEST_F(ItemFile, DirectionChangesStepFromTheRecordLastRead) {
  for (int i = 1; i <= 5; ++i) ASSERT_TRUE(add(i, "r" + std::to_string(i)));
  ASSERT_TRUE(file.set(byNo));
  ASSERT_TRUE(file.next());
  ASSERT_TRUE(file.next());
  ASSERT_TRUE(file.next());
  EXPECT_EQ(rec.NAME.str(), "r3");
  ASSERT_TRUE(file.previous());
  EXPECT_EQ(rec.NAME.str(), "r2");
  ASSERT_TRUE(file.next());
  EXPECT_EQ(rec.NAME.str(), "r3");
}

TEST_F(ItemFile, EndsOfTheKey) {
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(add(i, "r" + std::to_string(i)));
  struct Case {
    const char* what;
    bool end;
    bool forward;
    const char* expect;
  } cases[] = {{"start, next", false, true, "r1"},
               {"start, previous", false, false, "r3"},
               {"end, next", true, true, ""},
               {"end, previous", true, false, "r3"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(c.end ? file.setEnd(byNo) : file.set(byNo));
    bool ok = c.forward ? file.next() : file.previous();
    // A failed read counts as an empty name, so "" in the table means that nothing may be read.
    // Just one of the four cases does that: next from the end.
    EXPECT_EQ(ok ? rec.NAME.str() : std::string(), c.expect) << c.what;
  }
  // Past the last record, previous reads the last one again.
  ASSERT_TRUE(file.set(byNo));
  EXPECT_EQ(readAll(), "r1,r2,r3");
  // The failed read at the end of readAll has moved the sequence beyond r3. Previous therefore
  // gives r3, where it would give r2 if the sequence still stood on r3.
  ASSERT_TRUE(file.previous());
  EXPECT_EQ(rec.NAME.str(), "r3");
}

TEST_F(ItemFile, PositionAtKeyValues) {
  // The suffix is the number of records before the add, which keeps the names unique: n10-0,
  // n20-1, n20-2, n30-3.
  for (int i : {10, 20, 20, 30}) ASSERT_TRUE(add(i, "n" + std::to_string(i) + "-" + std::to_string(file.records())));
  struct Case {
    long value;
    bool forward;
    const char* expect;
  } cases[] = {{20, true, "n20-1"},  {20, false, "n10-0"}, {15, true, "n20-1"},
               {15, false, "n10-0"}, {5, true, "n10-0"},   {5, false, ""},
               {31, true, ""},       {31, false, "n30-3"}, {30, true, "n30-3"}};
  for (const Case& c : cases) {
    // setAt takes the key value from the record buffer, which the read of the case before has
    // overwritten. It places the sequence before the first record not below that value: for 20,
    // next reads n20-1 and previous n10-0, skipping both records with 20.
    std::memset(&rec, 0, sizeof rec);
    rec.NO = c.value;
    ASSERT_TRUE(file.setAt(byNo));
    bool ok = c.forward ? file.next() : file.previous();
    EXPECT_EQ(ok ? rec.NAME.str() : std::string(), c.expect)
        << c.value << (c.forward ? " next" : " previous");
  }
}

TEST_F(ItemFile, PositionAtTextValueIgnoresCase) {
  for (const char* n : {"Beef Stew", "apple pie", "Chicken"}) ASSERT_TRUE(add(1, n));
  // No record is called "b". In the order apple pie, Beef Stew, Chicken, the value falls just
  // before Beef Stew. With capitals sorted ahead of small letters, it would fall after all three.
  rec.NAME = "b";
  ASSERT_TRUE(file.setAt(byName));
  ASSERT_TRUE(file.next());
  EXPECT_EQ(rec.NAME.str(), "Beef Stew");
  rec.NAME = "C";
  ASSERT_TRUE(file.setAt(byName));
  ASSERT_TRUE(file.previous());
  EXPECT_EQ(rec.NAME.str(), "Beef Stew");
}

TEST_F(ItemFile, LowestValuesPositionAtTheFirstRecordOfAGroup) {
  ASSERT_TRUE(add(1, "x"));
  ASSERT_TRUE(add(2, "b"));
  ASSERT_TRUE(add(2, "a"));
  ASSERT_TRUE(add(3, "c"));
  // The record is cleared before NO is filled in, as clearing would wipe the number. With NAME at
  // its lowest value, the position is ahead of (2, "a"), the first record of group 2.
  rt::clearRecord(file.layout(), &rec, -1);
  rec.NO = 2;
  ASSERT_TRUE(file.setAt(byNoName));
  EXPECT_EQ(readAll(), "a,b,c");
}

// The highest values (a record cleared upwards, as for the end of a browse
// range) stand beyond every record of their group, texts included.
TEST_F(ItemFile, HighestValuesPositionAfterTheLastRecordOfAGroup) {
  ASSERT_TRUE(add(1, "x"));
  ASSERT_TRUE(add(2, "b"));
  ASSERT_TRUE(add(2, "\xC3\xA9t\xC3\xA9"));  // "été": above every ASCII text
  ASSERT_TRUE(add(3, "c"));
  // Clearing with 1 sets the highest values, and NO is then put back to 2. The position lies after
  // (2, "été") and before (3, "c"), so reading backwards starts with the last record of group 2.
  rt::clearRecord(file.layout(), &rec, 1);
  rec.NO = 2;
  ASSERT_TRUE(file.setAt(byNoName));
  EXPECT_EQ(readAll(false), "\xC3\xA9t\xC3\xA9,b,x");
  // The backward read has filled the buffer with records, so it is cleared again. This time the
  // name stays at its highest value, and nothing may follow it in the name key.
  rt::clearRecord(file.layout(), &rec, 1);
  ASSERT_TRUE(file.setAt(byName));
  EXPECT_FALSE(file.next());
  EXPECT_EQ(errorCode(), 33);
}

// Texts compare by their bytes, those of a case-insensitive key with ASCII
// letters folded and no others: both stores read records in this order.
TEST_F(ItemFile, TextsCompareBytewiseFoldingOnlyAsciiLetters) {
  // The literal is split because a hex escape takes in all hex digits that follow it, and the "c"
  // of "clair" is one.
  const std::string eclair = "\xC3\x89" "clair", ete = "\xC3\xA9t\xC3\xA9";  // "Éclair", "été"
  for (const std::string& n : {std::string("b"), std::string("A"), std::string("_x"), std::string("a1"),
                               std::string("Z"), std::string("["), eclair, ete, std::string("~"),
                               std::string("B2")})
    ASSERT_TRUE(add(1, n)) << n;
  // The first bytes decide: "[" is 0x5B, "_" is 0x5F, folded letters are 0x61 to 0x7A and "~" is
  // 0x7E. The accented names start with 0xC3, and their second bytes 0x89 and 0xA9 put "Éclair"
  // before "été".
  ASSERT_TRUE(file.set(byName));
  // Letters fold to small ones, so "[" and "_" come before them.
  EXPECT_EQ(readAll(), "[,_x,A,a1,b,B2,Z,~," + eclair + "," + ete);
  // Folded letters are equal: no second "z"; but "éclair" is not "Éclair".
  EXPECT_FALSE(add(2, "z"));
  EXPECT_TRUE(add(2, "\xC3\xA9" "clair"));
}

// ---- position texts -----------------------------------------------------------

TEST_F(ItemFile, ResetToAPositionReadsThatRecordInEitherDirection) {
  for (int i = 1; i <= 5; ++i) ASSERT_TRUE(add(2, "r" + std::to_string(i)));
  ASSERT_TRUE(file.set(byNo));
  ASSERT_TRUE(file.next());
  ASSERT_TRUE(file.next());
  ASSERT_TRUE(file.next());
  std::string pos = file.position(byNo);
  EXPECT_LE(pos.size(), files::kPositionSize);
  for (bool forward : {true, false}) {
    ASSERT_TRUE(file.reset(byNo, pos));
    ASSERT_TRUE(forward ? file.next() : file.previous());
    EXPECT_EQ(rec.NAME.str(), "r3") << forward;
    ASSERT_TRUE(forward ? file.next() : file.previous());
    EXPECT_EQ(rec.NAME.str(), forward ? "r4" : "r2");
  }
}

TEST_F(ItemFile, TheSequenceStandsOnTheRecordItLastRead) {
  for (int i = 1; i <= 5; ++i) ASSERT_TRUE(add(i, "r" + std::to_string(i)));
  ASSERT_TRUE(file.set(byName));
  ASSERT_TRUE(file.next());
  ASSERT_TRUE(file.next());
  std::string r2 = file.position(byName);
  // standsOn asks about the sequence, while position describes the record in the buffer. They
  // agree after a next but part after a reget, which changes the buffer and leaves the sequence
  // where it was.
  EXPECT_TRUE(file.standsOn(byName, r2));
  EXPECT_FALSE(file.standsOn(byNo, file.position(byNo))) << "the sequence runs in the other key";
  ASSERT_TRUE(file.next());
  std::string r3 = file.position(byName);
  EXPECT_FALSE(file.standsOn(byName, r2));
  // A reget reads r2 without moving the sequence, which still stands on r3.
  ASSERT_TRUE(file.reget(byName, r2));
  EXPECT_EQ(file.position(byName), r2);
  EXPECT_FALSE(file.standsOn(byName, r2));
  EXPECT_TRUE(file.standsOn(byName, r3));
  ASSERT_TRUE(file.next());
  EXPECT_EQ(rec.NAME.str(), "r4");
  // A reset stands before a record, not on it.
  ASSERT_TRUE(file.reset(byName, r3));
  EXPECT_FALSE(file.standsOn(byName, r3));
  ASSERT_TRUE(file.set(byName));
  EXPECT_FALSE(file.standsOn(byName, r3));
  EXPECT_FALSE(file.standsOn(byName, "not a position"));
}

TEST_F(ItemFile, APositionOutlivesItsRecord) {
  for (int i = 1; i <= 5; ++i) ASSERT_TRUE(add(i, "r" + std::to_string(i)));
  ASSERT_TRUE(file.set(byName));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(file.next());
  std::string pos = file.position(byName);
  // The position was taken before the erase and still marks a place between r2 and r4. Reget needs
  // the record itself and fails with 35, while reset needs just the place and goes on to the
  // neighbour on either side.
  ASSERT_TRUE(file.erase());  // r3 is gone
  EXPECT_FALSE(file.reget(byName, pos));
  EXPECT_EQ(errorCode(), 35);
  ASSERT_TRUE(file.reset(byName, pos));
  ASSERT_TRUE(file.next());
  EXPECT_EQ(rec.NAME.str(), "r4");
  ASSERT_TRUE(file.reset(byName, pos));
  ASSERT_TRUE(file.previous());
  EXPECT_EQ(rec.NAME.str(), "r2");
}

TEST_F(ItemFile, RegetFailsWhenTheKeyChangedButNotForOtherFields) {
  ASSERT_TRUE(add(1, "one", 5));
  // An added record is the current one, so its positions can be taken and put can change it
  // without a read in between.
  std::string byNamePos = file.position(byName), byNoPos = file.position(byNo);
  rec.QTY = 6;
  ASSERT_TRUE(file.put());
  // The buffer is wiped so that the quantity 6 can come from nowhere but the file.
  std::memset(&rec, 0, sizeof rec);
  ASSERT_TRUE(file.reget(byName, byNamePos));
  EXPECT_EQ(int{rec.QTY}, 6);
  rec.NAME = "ONE";  // the same key value without regard to case
  ASSERT_TRUE(file.put());
  EXPECT_TRUE(file.reget(byName, byNamePos));
  rec.NAME = "uno";
  ASSERT_TRUE(file.put());
  EXPECT_FALSE(file.reget(byName, byNamePos));
  EXPECT_EQ(errorCode(), 35);
  EXPECT_TRUE(file.reget(byNo, byNoPos));  // that key did not change
  // A position belongs to the key it was taken for, so one from the name key is refused here
  // although its record still exists.
  EXPECT_FALSE(file.reget(byNo, byNamePos));  // a position of another key
  EXPECT_FALSE(file.reset(byName, "garbage"));
  EXPECT_EQ(errorCode(), 35);
}

TEST_F(ItemFile, PositionTextsSurviveBlankPaddingAndOddCharacters) {
  // The names contain a bar, a percent sign, a space and a tab. Characters like these must come
  // back unchanged from a position's text and not be mistaken for parts of its form.
  for (const char* n : {"a|b", "50%", "x y", "tab\tz"}) ASSERT_TRUE(add(1, n));
  ASSERT_TRUE(file.set(byName));
  while (file.next()) {
    std::string name = rec.NAME.str();
    std::string pos = file.position(byName);
    pos.resize(files::kPositionSize, ' ');  // as kept in a STRING(255)
    std::memset(&rec, 0, sizeof rec);
    ASSERT_TRUE(file.reget(byName, pos)) << name;
    EXPECT_EQ(rec.NAME.str(), name);
    // Reset and next read the same record once more, which leaves the sequence standing on it. The
    // loop's own next then goes on to the following name.
    ASSERT_TRUE(file.reset(byName, pos));
    ASSERT_TRUE(file.next());
    EXPECT_EQ(rec.NAME.str(), name);
  }
}

// ---- changes ------------------------------------------------------------------

TEST_F(ItemFile, DuplicateKeyIs40AndNamesTheKey) {
  ASSERT_TRUE(add(1, "Salt"));
  EXPECT_FALSE(add(2, "SALT"));
  EXPECT_EQ(errorCode(), 40);
  EXPECT_EQ(files::errorText(), "Creates Duplicate Key");
  EXPECT_EQ(files::errorKey(), "ITM:Key_Name");
  ASSERT_TRUE(add(1, "Pepper"));  // duplicates of ITM:KEY_NO are allowed
  // Pepper is the current record after its add, so this put tries to rename it to a name that Salt
  // already has. The count of 2 below shows that neither refused change left a record behind.
  rec.NAME = "salt";
  EXPECT_FALSE(file.put());
  EXPECT_EQ(errorCode(), 40);
  EXPECT_EQ(file.records(), 2);
}

TEST_F(ItemFile, EraseWhileReadingGoesOnWithTheNextRecord) {
  // The odd records get number 1 and the even ones 0, so the key runs r2, r4, r6, r1, r3, r5. The
  // last three are erased one after another while the sequence stands on them.
  for (int i = 1; i <= 6; ++i) ASSERT_TRUE(add(i % 2, "r" + std::to_string(i)));
  ASSERT_TRUE(file.set(byNo));
  std::string kept;
  while (file.next()) {
    if (rec.NO == 1)
      ASSERT_TRUE(file.erase());
    else
      kept += rec.NAME.str();
  }
  EXPECT_EQ(kept, "r2r4r6");
  EXPECT_EQ(file.records(), 3);
  // The loop ended with a failed read, so no record is current and erase has nothing to act on.
  EXPECT_FALSE(file.erase());  // no current record
  EXPECT_EQ(errorCode(), 33);
}

TEST_F(ItemFile, ChangesByAnotherUserShowUpBetweenReads) {
  // The second file has a record buffer of its own, so its reads do not overwrite the record of
  // the first.
  Item other{};
  files::KeyedFile second("ITEMS", itemLayout(), &other, itemKeys());
  ASSERT_TRUE(second.open());
  for (const char* n : {"a", "c", "e"}) ASSERT_TRUE(add(1, n));
  ASSERT_TRUE(file.set(byName));
  ASSERT_TRUE(file.next());  // a
  other.NO = 1;
  other.NAME = "b";
  ASSERT_TRUE(second.add());
  files::Key secondByName{&second, 1};
  // Erase removes the current record, so the other user first has to place itself before "c" and
  // read it.
  other.NAME = "c";
  ASSERT_TRUE(second.setAt(secondByName));
  ASSERT_TRUE(second.next());
  ASSERT_TRUE(second.erase());
  // The first file still stands on "a". Each step looks at the file as it is now: the new "b" is
  // met and the erased "c" is not, which a list of records fetched at set would get wrong.
  EXPECT_EQ(readAll(), "b,e");
  second.close();
}

TEST_F(ItemFile, CountAndEmpty) {
  EXPECT_TRUE(file.empty());
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(add(i, "n" + std::to_string(i)));
  EXPECT_FALSE(file.empty());
  EXPECT_EQ(file.records(), 7);
}

// ---- transactions -------------------------------------------------------------

class TwoFiles : public ::testing::Test {
 protected:
  // The folder is declared before the files, because members are built in this order and destroyed
  // in reverse: it exists before them and outlasts them.
  TempFolder folder;
  Item a{}, b{};
  files::KeyedFile A{"AFILE", itemLayout(), &a, itemKeys()};
  files::KeyedFile B{"BFILE", itemLayout(), &b, itemKeys()};
  void SetUp() override {
    ASSERT_TRUE(A.create());
    ASSERT_TRUE(B.create());
    ASSERT_TRUE(A.open());
    ASSERT_TRUE(B.open());
  }
  void TearDown() override {
    // A failed assertion can leave a test with its transaction open. Just one may run at a time,
    // so it is ended here, before the files close and the next test begins its own.
    if (files::inTransaction()) files::rollback();
    A.close();
    B.close();
  }
  void fill(Item& r, long no, std::string_view name) {
    r.NO = no;
    r.NAME = name;
    r.QTY = 0;
  }
};

// Both files are named when the transaction begins, and one rollback takes back the adds in both.
// The count of 1 before it shows that the add had really been made.
TEST_F(TwoFiles, RollbackUndoesEveryFile) {
  ASSERT_TRUE(files::begin({&A, &B}));
  fill(a, 1, "a1");
  ASSERT_TRUE(A.add());
  fill(b, 1, "b1");
  ASSERT_TRUE(B.add());
  EXPECT_EQ(B.records(), 1);  // the transaction sees its own writes
  ASSERT_TRUE(files::rollback());
  EXPECT_FALSE(files::inTransaction());
  EXPECT_EQ(A.records(), 0);
  EXPECT_EQ(B.records(), 0);
}

TEST_F(TwoFiles, CommitKeepsEveryFile) {
  ASSERT_TRUE(files::begin({&A, &B}));
  fill(a, 1, "a1");
  ASSERT_TRUE(A.add());
  fill(b, 1, "b1");
  ASSERT_TRUE(B.add());
  ASSERT_TRUE(files::commit());
  EXPECT_EQ(A.records(), 1);
  EXPECT_EQ(B.records(), 1);
  // Reading after the transaction goes through the file's own connection.
  ASSERT_TRUE(B.set(files::Key{&B, 1}));
  ASSERT_TRUE(B.next());
  EXPECT_EQ(b.NAME.str(), "b1");
}

// The limit holds for the process and not for a file: B takes no part in the first transaction,
// yet its own is refused. The refusal leaves the first one running, as the commit shows. Ending a
// transaction when none runs gives 56 too.
TEST_F(TwoFiles, OneTransactionAtATime) {
  ASSERT_TRUE(files::begin({&A}));
  EXPECT_FALSE(files::begin({&B}));
  EXPECT_EQ(errorCode(), 56);
  ASSERT_TRUE(files::commit());
  EXPECT_FALSE(files::commit());
  EXPECT_EQ(errorCode(), 56);
}

TEST_F(TwoFiles, RollbackKeepsTheErrorThatCausedIt) {
  fill(a, 1, "same");
  ASSERT_TRUE(A.add());
  ASSERT_TRUE(files::begin({&A, &B}));
  fill(a, 2, "same");
  EXPECT_FALSE(A.add());
  EXPECT_EQ(errorCode(), 40);
  // The rollback succeeds but does not reset the error to 0, so the code that undoes a failed
  // change can still report why it failed.
  ASSERT_TRUE(files::rollback());
  EXPECT_EQ(errorCode(), 40);
}

TEST_F(TwoFiles, ATransactionWaitsForAnotherUsersLockThenFailsWith90) {
  SQLITE_FILES_ONLY();  // the server's: server_file_test.cpp
  // Another user (its own SQLite connection) holds BFILE's write lock.
  sqlite3* d = nullptr;
  ASSERT_EQ(sqlite3_open((folder.path() / "BFILE.db").c_str(), &d), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
  // statement that needs it.
  ASSERT_EQ(sqlite3_exec(d, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  auto t0 = std::chrono::steady_clock::now();
  // Begin may wait up to 300 ms for the lock. The check below asks for just 250, which leaves room
  // for timing that is not exact.
  EXPECT_FALSE(files::begin({&A, &B}, 300));
  auto waited = std::chrono::steady_clock::now() - t0;
  EXPECT_EQ(errorCode(), 90);
  EXPECT_EQ(files::driverErrorCode() & 0xFF, SQLITE_BUSY);
  EXPECT_EQ(files::driverErrorText(), "database is locked");
  EXPECT_GE(waited, std::chrono::milliseconds(250));
  // Failing on B must not leave A held in half a transaction, or the begin with A alone would be
  // refused with 56.
  EXPECT_FALSE(files::inTransaction());
  // A only: not blocked by the lock on B.
  EXPECT_TRUE(files::begin({&A}, 300));
  EXPECT_TRUE(files::commit());
  // The lock on BFILE has to be given up before the last begin, which names both files again and
  // now succeeds.
  sqlite3_exec(d, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(d);
  EXPECT_TRUE(files::begin({&A, &B}, 300));
  EXPECT_TRUE(files::commit());
}

TEST_F(TwoFiles, FilesMustBeOpenToTakePart) {
  // One closed file is enough to refuse the whole transaction with 37, and A, which is open, is
  // not left inside one.
  B.close();
  EXPECT_FALSE(files::begin({&A, &B}));
  EXPECT_EQ(errorCode(), 37);
  EXPECT_FALSE(files::inTransaction());
}
