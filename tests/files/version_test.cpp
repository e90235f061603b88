// A file's version: it moves when the records may have changed (this
// process's writes, another user's commits), and only then.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/files/file_fixture.h"

namespace {

using filetest::ItemFile;

// Checks when a file's version number moves and when it must stay. The fixture adds records
// through this process's own file and runs SQL as another user on the same ITEMS table. The tests
// take a version, act, and compare it with a later one. Where another user's change may arrive
// late, they poll version() until it moves or a minute has gone.
class FileVersion : public ItemFile {
 protected:
  void userSql(const std::string& sql) { filetest::userSql(folder, "ITEMS", sql); }
};

TEST_F(FileVersion, StaysWhileNothingChangesReadsIncluded) {
  ASSERT_TRUE(add(1, "Apple"));
  std::uint64_t v = file.version();
  EXPECT_EQ(file.version(), v);
  file.set(byName);
  file.next();
  file.beginReads();
  file.set(byName);
  file.next();
  file.endReads();
  EXPECT_EQ(file.version(), v) << "reading changes nothing";
}

TEST_F(FileVersion, MovesForEveryKindOfChange) {
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  ASSERT_TRUE(add(1, "Apple"));
  // The rows run in order on one file and build on each other: the put needs the Apple added
  // above, and the erase needs the Pear from the first row.
  for (const Case& c : std::vector<Case>{
           {"an add of ours", [&] { ASSERT_TRUE(add(2, "Pear")); }},
           {"a put of ours", [&] {
              rec.NAME = "Apple";
              // setAt() looks for the NAME just put in the buffer and next() loads that record, so
              // QTY is set only afterwards; set earlier, it would be overwritten by the load.
              ASSERT_TRUE(file.setAt(byName) && file.next());
              rec.QTY = 5;
              ASSERT_TRUE(file.put());
            }},
           {"an erase of ours", [&] {
              rec.NAME = "Pear";
              ASSERT_TRUE(file.setAt(byName) && file.next());
              ASSERT_TRUE(file.erase());
            }},
           {"our transaction's commit", [&] {
              ASSERT_TRUE(files::begin({&file}));
              ASSERT_TRUE(add(3, "Plum"));
              ASSERT_TRUE(files::commit());
            }},
           {"another user's commit", [&] { userSql("UPDATE \"ITEMS\" SET \"QTY\" = 9"); }},
           {"another user's insert", [&] {
              userSql("INSERT INTO \"ITEMS\" (\"NO\", \"NAME\", \"QTY\") VALUES (4, 'Fig', 1)");
            }},
           {"closed and opened again", [&] {
              file.close();
              ASSERT_TRUE(file.open());
            }},
       }) {
    // Taken afresh for each row, so a move caused by an earlier row cannot pass for this one.
    std::uint64_t before = file.version();
    c.change();
    // Another user's change reaches a file on the server as a notification,
    // a moment after its commit.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The loop ends as soon as the version moves; the full minute passes only when a row fails.
    while (file.version() == before && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_NE(file.version(), before) << c.what;
  }
}

// A browse's step ends just before its window waits for the user; another
// user's change must still reach the next look.
TEST_F(FileVersion, SeesAnotherUsersChangeAfterAStepOfReads) {
  ASSERT_TRUE(add(1, "Apple"));
  std::uint64_t v = file.version();
  file.beginReads();
  ASSERT_TRUE(file.set(byName));
  ASSERT_TRUE(file.next());
  file.endReads();
  // Nothing is read after this change, so version() alone has to notice it.
  userSql("UPDATE \"ITEMS\" SET \"QTY\" = 3");
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (file.version() == v && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_NE(file.version(), v);
}

TEST_F(FileVersion, InsideATransactionOrAStepOfReadsItWaits) {
  ASSERT_TRUE(add(1, "Apple"));
  std::uint64_t v = file.version();
  file.beginReads();
  file.set(byName);
  file.next();
  EXPECT_EQ(file.version(), v) << "in a step of reads: the file as the step found it";
  file.endReads();
  userSql("UPDATE \"ITEMS\" SET \"QTY\" = 2");
  // The other user's commit is already done here, but no version() call comes between it and
  // begin(), so the transaction must still report v.
  ASSERT_TRUE(files::begin({&file}));
  EXPECT_EQ(file.version(), v) << "inside a transaction: as it was";
  ASSERT_TRUE(files::rollback());
  // There is no polling here: the first call after the rollback must show the change.
  EXPECT_NE(file.version(), v) << "the other user's commit, seen once it is over";
}

TEST_F(FileVersion, LeavesTheLastErrorAlone) {
  // A code set by hand shows whether version() clears or replaces it.
  files::setError(files::ERR_NO_RECORD);
  file.version();
  EXPECT_EQ(files::errorCode(), files::ERR_NO_RECORD);
}

}  // namespace
