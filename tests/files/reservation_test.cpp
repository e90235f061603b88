// Reserved records (KeyedFile::reserve): a station that reserves a record
// and ends before it writes or erases it leaves nothing behind once the file
// is opened again, and a station that still runs keeps what it reserved.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "tests/files/file_fixture.h"

using namespace filetest;

namespace {

namespace fs = std::filesystem;

long recordsSeenByANewOpen() {
  Item rec{};
  files::KeyedFile f("ITEMS", itemLayout(), &rec, itemKeys());
  if (!f.open()) return -1;
  long n = f.records();
  f.close();
  return n;
}

int stationFiles(const fs::path& folder) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(folder))
    n += e.path().filename().string().find("-station-") != std::string::npos;
  return n;
}

}  // namespace

// Another process reserves (and perhaps fills in) a record, then waits to be
// killed; the file is opened while it runs and again after it was killed.
TEST(Reservations, AKilledStationsReservationGoesAtTheNextOpenAndALiveOnesStays) {
  SQLITE_FILES_ONLY();
  struct Case {
    const char* name;
    bool written;       // the station filled the record in before it was killed
    long afterTheKill;  // records then
  };
  for (Case c : {Case{"killed while reserved", false, 0}, Case{"written, then killed", true, 1}}) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    {
      Item rec{};
      files::KeyedFile f("ITEMS", itemLayout(), &rec, itemKeys());
      ASSERT_TRUE(f.create());
    }
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t station = ::fork();
    ASSERT_GE(station, 0);
    if (station == 0) {
      Item rec{};
      files::KeyedFile f("ITEMS", itemLayout(), &rec, itemKeys());
      bool ok = f.open() && f.reserve();
      if (ok && c.written) {
        rec.NAME = "soup";
        ok = f.put();
      }
      char b = ok ? '1' : '0';
      if (::write(ready[1], &b, 1) != 1) ::_exit(2);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char b = 0;
    ASSERT_EQ(::read(ready[0], &b, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(b, '1') << "the station reserved its record";
    EXPECT_EQ(recordsSeenByANewOpen(), 1) << "its station still runs";
    ::kill(station, SIGKILL);
    ::waitpid(station, nullptr, 0);
    EXPECT_EQ(recordsSeenByANewOpen(), c.afterTheKill);
    EXPECT_EQ(stationFiles(folder.path()), 0) << "the dead station's file goes too";
  }
}

// Two handles in one process are two stations: one's open never takes what
// the other reserved while it is open; closed, its reservation goes.
TEST(Reservations, AnotherHandleKeepsWhatAnOpenHandleReservedUntilItCloses) {
  SQLITE_FILES_ONLY();
  TempFolder folder;
  Item mine{};
  files::KeyedFile a("ITEMS", itemLayout(), &mine, itemKeys());
  ASSERT_TRUE(a.create());
  ASSERT_TRUE(a.open());
  ASSERT_TRUE(a.reserve());
  const files::RecordId reserved = a.current();
  mine.NAME = "kept";
  ASSERT_TRUE(a.add()) << "a plain add is no reservation";
  mine.NAME = "given up";
  ASSERT_TRUE(a.reserve());
  ASSERT_TRUE(a.erase()) << "an erased reservation is given up";
  EXPECT_EQ(recordsSeenByANewOpen(), 2);
  ASSERT_TRUE(a.get(reserved));
  EXPECT_EQ(a.current(), reserved);
  a.close();
  EXPECT_EQ(stationFiles(folder.path()), 0);
  EXPECT_EQ(recordsSeenByANewOpen(), 1) << "the closed station's reservation is gone, the added record stays";
}
