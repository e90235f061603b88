// What only the files on a PostgreSQL server meet: a server that cannot be
// reached, another user's lock on a table, a connection killed under a
// reader or in the middle of a transaction, and the snapshot of a step of
// reads. These run on the PostgreSQL run only.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/files/file_fixture.h"

using namespace filetest;
using files::errorCode;

namespace {

#define SERVER_ONLY() \
  if (!testserver::wanted()) GTEST_SKIP() << "the files on a server"

// Ends the server connection of the test's own process, as an administrator
// (or a server restart) would.
void killOurConnection(const testserver::Schema& s) {
  EXPECT_EQ(testserver::valueOn(testserver::cluster(),
                                "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                "WHERE application_name = '" + s.name() + "'"),
            "1");
}

class ServerItems : public ItemFile {
 protected:
  void SetUp() override {
    SERVER_ONLY();
    ItemFile::SetUp();
    for (int i = 1; i <= 10; ++i) ASSERT_TRUE(add(i % 3, "N" + std::to_string(100 + i), i));
  }
};

}  // namespace

TEST(ServerFiles, AServerThatCannotBeReachedIs90WithItsText) {
  SERVER_ONLY();
  TempFolder folder;
  ::setenv("VANTOR_DATABASE", ("host=" + folder.path().string() + " dbname=none").c_str(), 1);
  Item rec{};
  files::KeyedFile f("ITEMS", itemLayout(), &rec, itemKeys());
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(f.open());
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(30)) << "it waited";
  EXPECT_EQ(errorCode(), 90);
  EXPECT_EQ(files::errorText(), "File System Error");
  EXPECT_NE(files::driverErrorText().find("No such file or directory"), std::string::npos)
      << files::driverErrorText();
  EXPECT_EQ(files::driverErrorCodeText(), "08006");
  EXPECT_FALSE(f.create());
  EXPECT_EQ(errorCode(), 90);
}

// The connection string is never shown: it may hold a password.
TEST(ServerFiles, ReportsNameTheDatabaseNotTheConnectionString) {
  SERVER_ONLY();
  TempFolder folder;
  std::string where = files::whereFilesLive();
  EXPECT_EQ(where, "the database postgres on this machine");
  EXPECT_EQ(where.find(testserver::cluster()), std::string::npos);
}

TEST(ServerFiles, AFileAtAnExplicitPathStaysAFile) {
  SERVER_ONLY();
  TempFolder folder;
  Item rec{};
  files::KeyedFile f("GRAPHDATA", itemLayout(), &rec, itemKeys());
  f.setPath(folder.path() / "sales.gph");
  ASSERT_TRUE(f.create());
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "sales.gph"));
  EXPECT_EQ(folder.server().value("SELECT count(*) FROM pg_tables WHERE tablename = 'GRAPHDATA'"), "0");
}

// One index per key: a unique key on its components, a case-insensitive one
// folded with lower(); a key with duplicates ends with the record number.
TEST(ServerFiles, EachKeyIsOneIndexOfItsTable) {
  SERVER_ONLY();
  TempFolder folder;
  Item rec{};
  files::KeyedFile f("ITEMS", itemLayout(), &rec, itemKeys());
  ASSERT_TRUE(f.create());
  auto defs = folder.server().rows(
      "SELECT indexname, regexp_replace(indexdef, '.* USING ', '') FROM pg_indexes "
      "WHERE schemaname = current_schema() AND tablename = 'ITEMS' ORDER BY indexname");
  ASSERT_EQ(defs.size(), 4u);  // and the primary key's
  EXPECT_EQ(defs[0][1], "btree (lower(\"NAME\"))");
  EXPECT_EQ(defs[1][1], "btree (\"NO\", \"_RECNO\")");
  EXPECT_EQ(defs[2][1], "btree (\"NO\", lower(\"NAME\"), \"_RECNO\")");
  EXPECT_EQ(defs[3][0], "ITEMS_pkey");
}

// The trigger that tells an open file of other users' changes is part of
// its keys: missing, the file asks to be rebuilt, and the rebuild makes it.
TEST_F(ServerItems, AMissingChangeTriggerIs46AndRebuildMakesIt) {
  file.close();
  ASSERT_EQ(folder.server().sql("DROP TRIGGER \"ITEMS_CHANGED\" ON \"ITEMS\""), "");
  EXPECT_FALSE(file.open());
  EXPECT_EQ(errorCode(), 46);
  ASSERT_TRUE(file.rebuildKeys()) << files::driverErrorText();
  ASSERT_TRUE(file.open());
  std::uint64_t v = file.version();
  ASSERT_EQ(folder.server().sql("UPDATE \"ITEMS\" SET \"QTY\" = 0 WHERE \"NAME\" = 'N101'"), "");
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (file.version() == v && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_NE(file.version(), v);
}

TEST_F(ServerItems, ATransactionWaitsForAnotherUsersRecordThenFailsWith90) {
  ASSERT_TRUE(file.set(byName));
  ASSERT_TRUE(file.next());
  ASSERT_EQ(rec.NAME.str(), "N101");
  const std::string position = file.position(byName);
  // Another user is in the middle of a write of N101.
  testserver::OtherUser other(folder.server().conninfo());
  ASSERT_EQ(other.sql("BEGIN; SELECT 1 FROM \"ITEMS\" WHERE \"NAME\" = 'N101' FOR UPDATE"), "");
  ASSERT_TRUE(files::begin({&file}, 300));
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(file.reget(byName, position));
  auto waited = std::chrono::steady_clock::now() - t0;
  EXPECT_EQ(errorCode(), 90);
  EXPECT_EQ(files::driverErrorText(), "canceling statement due to lock timeout");
  EXPECT_EQ(files::driverErrorCodeText(), "55P03");
  EXPECT_GE(waited, std::chrono::milliseconds(250));
  EXPECT_FALSE(files::commit()) << "a transaction whose statement failed commits nothing";
  EXPECT_FALSE(files::inTransaction());
  // Reading goes on meanwhile: only writers wait.
  ASSERT_TRUE(file.set(byName));
  ASSERT_TRUE(file.next());
  EXPECT_EQ(rec.NAME.str(), "N101");
  // A change outside a transaction waits as long as a record action does.
  rec.QTY = 5;
  t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(file.put());
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1900));
  EXPECT_EQ(files::driverErrorCodeText(), "55P03");
  ASSERT_EQ(other.sql("ROLLBACK"), "");
  EXPECT_TRUE(files::begin({&file}, 300));
  EXPECT_TRUE(file.reget(byName, position));
  rec.QTY = 5;
  EXPECT_TRUE(file.put());
  EXPECT_TRUE(files::commit());
}

// A write transaction locks no table, only each record it reads again at
// its position or by its identity (about to compare and change it), until
// it ends. A record it found by a key, and every other one, stay free for
// other users to change meanwhile.
TEST_F(ServerItems, ATransactionHoldsOnlyTheRecordsItReadsAgain) {
  ASSERT_TRUE(file.set(byName));
  ASSERT_TRUE(file.next());
  ASSERT_EQ(rec.NAME.str(), "N101");
  const std::string again = file.position(byName);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(file.next());
  ASSERT_EQ(rec.NAME.str(), "N104");
  const files::RecordId byIdentity = file.current();
  ASSERT_TRUE(files::begin({&file}));
  ASSERT_TRUE(file.reget(byName, again));
  ASSERT_TRUE(file.get(byIdentity));
  rt::clearRecord(itemLayout(), &rec);
  rec.NAME = "N102";
  ASSERT_TRUE(file.setAt(byName));
  ASSERT_TRUE(file.next());  // found by its key
  ASSERT_EQ(rec.NAME.str(), "N102");

  testserver::OtherUser other(folder.server().conninfo());
  auto held = [&](const std::string& name) {
    std::string r = other.sql("SELECT 1 FROM \"ITEMS\" WHERE \"NAME\" = '" + name + "' FOR UPDATE NOWAIT");
    EXPECT_TRUE(r.empty() || r.find("could not obtain lock") != std::string::npos) << r;
    return !r.empty();
  };
  const struct {
    const char* name;
    bool held;
  } cases[] = {{"N101", true}, {"N104", true}, {"N102", false}, {"N103", false}};
  for (const auto& c : cases) EXPECT_EQ(held(c.name), c.held) << c.name;
  // Another user writes a record the transaction does not hold without
  // waiting for it at all.
  EXPECT_EQ(other.sql("SET lock_timeout = 1; UPDATE \"ITEMS\" SET \"QTY\" = 7 WHERE \"NAME\" = 'N102'"), "");
  EXPECT_TRUE(files::commit());
  for (const auto& c : cases) EXPECT_FALSE(held(c.name)) << c.name << " after the commit";
}

TEST_F(ServerItems, AKilledConnectionIsReportedAndTheNextOperationConnectsAgain) {
  ASSERT_TRUE(file.set(byName));
  ASSERT_TRUE(file.next());
  killOurConnection(folder.server());
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(file.next());
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(30)) << "it hung";
  EXPECT_EQ(errorCode(), 90);
  EXPECT_FALSE(files::driverErrorText().empty());
  // The sequence goes on from where it stood, on a new connection.
  ASSERT_TRUE(file.next()) << files::driverErrorText();
  EXPECT_EQ(rec.NAME.str(), "N102");
}

TEST_F(ServerItems, AConnectionLostInATransactionLeavesNothingWritten) {
  Item b{};
  files::KeyedFile other("BFILE", itemLayout(), &b, itemKeys());
  ASSERT_TRUE(other.create());
  ASSERT_TRUE(other.open());
  ASSERT_TRUE(files::begin({&file, &other}));
  ASSERT_TRUE(add(7, "N999"));
  killOurConnection(folder.server());
  b.NO = 1;
  b.NAME = "B1";
  EXPECT_FALSE(other.add());
  EXPECT_EQ(errorCode(), 90);
  // Nothing runs outside the transaction it was meant for.
  EXPECT_FALSE(add(8, "N998"));
  EXPECT_EQ(errorCode(), 90);
  EXPECT_FALSE(files::commit());
  EXPECT_FALSE(files::inTransaction());
  EXPECT_EQ(file.records(), 10);
  EXPECT_EQ(other.records(), 0);
  EXPECT_EQ(folder.server().value("SELECT count(*) FROM \"ITEMS\" WHERE \"NAME\" LIKE 'N99%'"), "0");
  other.close();
}

// A record a unique key refuses is no failed statement (the server would
// log it): the transaction goes on, as a file's does. A statement the server
// fails (here a check another user added) leaves only the rollback.
TEST_F(ServerItems, AFailedChangeInATransactionLeavesOnlyTheRollback) {
  ASSERT_TRUE(files::begin({&file}));
  ASSERT_TRUE(add(7, "N900"));
  EXPECT_FALSE(add(7, "n101"));  // the name key ignores case
  EXPECT_EQ(errorCode(), 40);
  EXPECT_EQ(files::errorKey(), "ITM:Key_Name");
  EXPECT_TRUE(files::commit());
  EXPECT_EQ(file.records(), 11);

  EXPECT_EQ(folder.server().sql("ALTER TABLE \"ITEMS\" ADD CHECK (\"QTY\" < 1000)"), "");
  ASSERT_TRUE(files::begin({&file}));
  ASSERT_TRUE(add(8, "N901"));
  EXPECT_FALSE(add(9, "N902", 5000));
  EXPECT_EQ(errorCode(), 90);
  EXPECT_FALSE(files::commit());
  EXPECT_FALSE(files::inTransaction());
  EXPECT_EQ(file.records(), 11);
}

// A step of reads sees the file as it was when its first read began; the
// next step sees what others changed meanwhile.
TEST_F(ServerItems, AStepReadsOneSnapshot) {
  file.beginReads();
  ASSERT_TRUE(file.set(byName));
  ASSERT_TRUE(file.next());
  EXPECT_EQ(folder.server().sql("UPDATE \"ITEMS\" SET \"QTY\" = 500 WHERE \"NAME\" = 'N102'"), "");
  EXPECT_EQ(folder.server().sql("DELETE FROM \"ITEMS\" WHERE \"NAME\" = 'N103'"), "");
  ASSERT_TRUE(file.next());
  EXPECT_EQ(int{rec.QTY}, 2);
  ASSERT_TRUE(file.next());
  EXPECT_EQ(rec.NAME.str(), "N103");
  file.endReads();
  EXPECT_FALSE(folder.server().inTransaction());
  ASSERT_TRUE(file.previous());
  EXPECT_EQ(rec.NAME.str(), "N102");
  EXPECT_EQ(int{rec.QTY}, 500);
}

// The reads of a step fetch a few records ahead; a step reading on and on
// in one direction and back reads every record once, in order.
TEST_F(ServerItems, ReadsFetchedAheadGiveEveryRecordOnce) {
  for (int i = 11; i <= 120; ++i) ASSERT_TRUE(add(i % 3, "N" + std::to_string(100 + i), i));
  file.beginReads();
  ASSERT_TRUE(file.set(byNoName));
  std::string forward = readAll(true, 1000);
  ASSERT_TRUE(file.setEnd(byNoName));
  std::string backward = readAll(false, 1000);
  file.endReads();
  std::string one, back;
  ASSERT_TRUE(file.set(byNoName));
  while (file.next()) one += (one.empty() ? "" : ",") + rec.NAME.str();
  ASSERT_TRUE(file.setEnd(byNoName));
  while (file.previous()) back += (back.empty() ? "" : ",") + rec.NAME.str();
  EXPECT_EQ(forward, one);
  EXPECT_EQ(backward, back);
  EXPECT_EQ(std::count(one.begin(), one.end(), ','), 119);
}
