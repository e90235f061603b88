// A small keyed file for the file manager's tests, in a temporary data folder
// (on the PostgreSQL run, a schema of the test's own).
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/files/fields.h"
#include "platform/files/keyed_file.h"
#include "tests/common/sql_station.h"
#include "tests/common/temp_folder.h"

namespace filetest {

using ::TempFolder;

#pragma pack(push, 1)
struct Item {
  files::Decimal<3> NO;    // duplicates allowed
  files::String<10> NAME;  // unique, case-insensitive
  std::int32_t QTY;
};
#pragma pack(pop)
static_assert(sizeof(Item) == 17);

inline rt::Layout itemLayout() {
  return rt::Layout{"ITM",
                    sizeof(Item),
                    {{"ITM:NO", rt::FieldType::Decimal, offsetof(Item, NO), 3},
                     {"ITM:NAME", rt::FieldType::String, offsetof(Item, NAME), 10},
                     {"ITM:QTY", rt::FieldType::Long, offsetof(Item, QTY), 4}}};
}

inline std::vector<files::KeyDef> itemKeys() {
  return {{"ITM:KEY_NAME", "ITM:Key_Name", {"ITM:NAME"}, true, true},
          {"ITM:KEY_NO", "ITM:Key_No", {"ITM:NO"}, false, false},
          {"ITM:KEY_NONAME", "ITM:Key_NoName", {"ITM:NO", "ITM:NAME"}, false, true}};
}


// Runs SQL on a file the way a user of the sqlite3 shell would.
inline void shell(const std::filesystem::path& db, const std::string& sql) {
  sqlite3* d = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &d), SQLITE_OK);
  char* msg = nullptr;
  int rc = sqlite3_exec(d, sql.c_str(), nullptr, nullptr, &msg);
  EXPECT_EQ(rc, SQLITE_OK) << (msg ? msg : "") << " in " << sql;
  sqlite3_free(msg);
  sqlite3_close(d);
}

// Runs SQL on a test's file as another user would: the sqlite3 shell on its
// file, or a client of the server on its table. Quoted names ("ITEMS")
// read alike in both.
inline void userSql(const TempFolder& folder, const std::string& file, const std::string& sql) {
  if (folder.server().active()) {
    EXPECT_EQ(folder.server().sql(sql), "") << " in " << sql;
    return;
  }
  shell(folder.path() / (file + ".db"), sql);
}

// Another station's write, refused ("busy") while this process holds a
// transaction that would keep a writer waiting: on SQLite the station waits
// for no lock; on the server, where readers keep no writer waiting, it
// refuses while this process's connection is inside a transaction at all.
inline std::string stationWrites(const TempFolder& folder, const std::string& file,
                                 const std::string& sql) {
  if (folder.server().active()) return folder.server().stationWrites(sql);
  return otherStationWrites(folder.path() / (file + ".db"), sql);
}

// A test about SQLite's own files (their format, journal, locks).
#define SQLITE_FILES_ONLY() \
  if (testserver::wanted()) GTEST_SKIP() << "about SQLite's own files"

class ItemFile : public ::testing::Test {
 protected:
  TempFolder folder;
  Item rec{};
  files::KeyedFile file{"ITEMS", itemLayout(), &rec, itemKeys()};
  files::Key byName{&file, 1}, byNo{&file, 2}, byNoName{&file, 3};

  void SetUp() override {
    ASSERT_TRUE(file.create()) << files::errorCode();
    ASSERT_TRUE(file.open()) << files::errorCode() << " " << files::driverErrorText();
  }
  void TearDown() override { file.close(); }

  bool add(long no, std::string_view name, int qty = 0) {
    rec.NO = no;
    rec.NAME = name;
    rec.QTY = qty;
    return file.add();
  }
  // Names read by repeated next (or previous) from the current position.
  std::string readAll(bool forward = true, int max = 100) {
    std::string out;
    while (max-- > 0 && (forward ? file.next() : file.previous())) {
      if (!out.empty()) out += ",";
      out += rec.NAME.str();
    }
    return out;
  }
};

}  // namespace filetest
