// A host that loads the chart library with dlopen and binds every entry by
// number through its ordinal table. This program does not link the library,
// so what it sees is exactly what a host sees, starting from a fresh load.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "chart/qngkwrap_bind.h"

namespace {

// Loads the chart library once through Lib(), binds its ordinal table into a fresh record before
// each test, and compares table, lookups, exported symbols and record with one another. The
// expected list is the reference for names, kinds and order. The library's variables live as long
// as the process and are shared by all the tests, so the check of the values at load has to run
// first. Tests that register graph threads also take them out again, leaving the count at 0.
struct Expected {
  int ordinal;
  const char* name;
  const char* symbol;
  std::int32_t kind;
};

// Kept in ordinal order from 1 without gaps. Functions have the same name and symbol; a variable's
// symbol is its name without the dollar sign and with underscores for the colons, as a C symbol
// can hold neither.
const Expected kEntries[] = {
    {1, "GK_CLEARDATA", "GK_CLEARDATA", QNGKWRAP_FUNCTION},
    {2, "GK_ADDDATA", "GK_ADDDATA", QNGKWRAP_FUNCTION},
    {3, "GK_PICKGRAPH", "GK_PICKGRAPH", QNGKWRAP_FUNCTION},
    {4, "GK_LOADGRAPH", "GK_LOADGRAPH", QNGKWRAP_FUNCTION},
    {5, "GK_SAVEGRAPH", "GK_SAVEGRAPH", QNGKWRAP_FUNCTION},
    {6, "GK_DELETEGRAPH", "GK_DELETEGRAPH", QNGKWRAP_FUNCTION},
    {7, "GK_SAVEIMAGE", "GK_SAVEIMAGE", QNGKWRAP_FUNCTION},
    {8, "GK_CREATEPRINTIMAGE", "GK_CREATEPRINTIMAGE", QNGKWRAP_FUNCTION},
    {9, "GK_SETTOOLBOX", "GK_SETTOOLBOX", QNGKWRAP_FUNCTION},
    {10, "GK_DISPLAYGRAPH", "GK_DISPLAYGRAPH", QNGKWRAP_FUNCTION},
    {11, "GK_SETGRAPHTHREAD", "GK_SETGRAPHTHREAD", QNGKWRAP_FUNCTION},
    {12, "GK_GETGRAPHTHREAD", "GK_GETGRAPHTHREAD", QNGKWRAP_FUNCTION},
    {13, "GK_UPDATEGRAPH", "GK_UPDATEGRAPH", QNGKWRAP_FUNCTION},
    {14, "GK_STDVBXEVENTHANDLING", "GK_STDVBXEVENTHANDLING", QNGKWRAP_FUNCTION},
    {15, "GK_OPENTOOLBOX", "GK_OPENTOOLBOX", QNGKWRAP_FUNCTION},
    {16, "GK_COPYTOCLIPBOARD", "GK_COPYTOCLIPBOARD", QNGKWRAP_FUNCTION},
    {17, "$QN:GKW:VBXVERSION", "QN_GKW_VBXVERSION", QNGKWRAP_VARIABLE},
    {18, "$QN:GKW:TOOLBOXSW", "QN_GKW_TOOLBOXSW", QNGKWRAP_VARIABLE},
    {19, "$QN:GKW:TOOLBOXTITLEBAR", "QN_GKW_TOOLBOXTITLEBAR", QNGKWRAP_VARIABLE},
    {20, "$QN:GKW:TOOLSTHREAD", "QN_GKW_TOOLSTHREAD", QNGKWRAP_VARIABLE},
    {21, "$QN:GKW:GRAPHID", "QN_GKW_GRAPHID", QNGKWRAP_VARIABLE},
    {22, "$QN:GKW:GRAPHNAME", "QN_GKW_GRAPHNAME", QNGKWRAP_VARIABLE},
    {23, "$QN:GKW:GRAPHTHREAD", "QN_GKW_GRAPHTHREAD", QNGKWRAP_VARIABLE},
    {24, "$QN:GKW:ACTIVETHREADS", "QN_GKW_ACTIVETHREADS", QNGKWRAP_VARIABLE},
    {25, "$QN:GKW:DATAFILEEXT", "QN_GKW_DATAFILEEXT", QNGKWRAP_VARIABLE},
    {26, "$QN:GKW:DATAFILEPATH", "QN_GKW_DATAFILEPATH", QNGKWRAP_VARIABLE},
};

using OrdinalFn = const QNGKWRAP_ENTRY*(std::int32_t);
using NamedFn = const QNGKWRAP_ENTRY*(const char*);

// The library, loaded once for the whole program as a host would.
struct Library {
  // Stays null when loading fails, and so do the three pointers below. It is never closed, which
  // keeps the addresses taken from the library valid until the program ends.
  void* handle = nullptr;
  const QNGKWRAP_ENTRY* table = nullptr;
  OrdinalFn* ordinal = nullptr;
  NamedFn* named = nullptr;

  Library() {
    // RTLD_NOW resolves the library's function references at once, so a missing one fails here and
    // not in the middle of a test. RTLD_LOCAL keeps its symbols out of the global scope, leaving
    // the handle as the way to them.
    handle = dlopen(QNGKWRAP_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return;
    table = static_cast<const QNGKWRAP_ENTRY*>(dlsym(handle, "QNGKWRAP_ORDINALS"));
    // dlsym returns an object pointer, which static_cast cannot turn into a function pointer;
    // hence reinterpret_cast here and a plain static_cast for the table.
    ordinal = reinterpret_cast<OrdinalFn*>(dlsym(handle, "QNGKWRAP_ORDINAL"));
    named = reinterpret_cast<NamedFn*>(dlsym(handle, "QNGKWRAP_NAMED"));
  }
  void* symbol(const char* name) const { return dlsym(handle, name); }
};

const Library& Lib() {
  // Loaded at the first call and not before main, so a failure turns up as a failed SetUp with its
  // message.
  static Library lib;
  return lib;
}

// The text variables are blocks of fixed length filled up with blanks, so the whole length is
// compared and no end mark is looked for.
bool Blank(const char* text, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (text[i] != ' ') return false;
  return true;
}

class Bound : public ::testing::Test {
 protected:
  void SetUp() override {
    // Checked first because the other pointers are null as well without a handle, and only here is
    // there a dlerror text to show. A failed ASSERT in SetUp keeps the test body from running.
    ASSERT_NE(Lib().handle, nullptr) << dlerror();
    ASSERT_NE(Lib().table, nullptr);
    ASSERT_NE(Lib().ordinal, nullptr);
    ASSERT_NE(Lib().named, nullptr);
    // Zero means every entry was bound; otherwise the result is the ordinal of the first one that
    // could not be.
    ASSERT_EQ(QNGKWRAP_BIND(gk, Lib().table), 0);
  }
  // Each test has its own record, but the pointers in it lead to the same library variables.
  QNGKWRAP_BINDING gk;
};

}  // namespace

// First, before any call changes them: this program loaded the library
// afresh, so these are the values at load.
TEST_F(Bound, VariablesStartAtTheirValuesAtLoad) {
  EXPECT_EQ(*gk.QN_GKW_VBXVERSION, 0);
  EXPECT_EQ(*gk.QN_GKW_TOOLBOXSW, 0);
  EXPECT_TRUE(Blank(gk.QN_GKW_TOOLBOXTITLEBAR, 60));
  EXPECT_EQ(*gk.QN_GKW_TOOLSTHREAD, 0);
  EXPECT_EQ(*gk.QN_GKW_GRAPHID, 0);
  EXPECT_TRUE(Blank(gk.QN_GKW_GRAPHNAME, 40));
  EXPECT_EQ(*gk.QN_GKW_GRAPHTHREAD, 0);
  EXPECT_EQ(*gk.QN_GKW_ACTIVETHREADS, 0);
  EXPECT_TRUE(Blank(gk.QN_GKW_DATAFILEEXT, 3));
  EXPECT_TRUE(Blank(gk.QN_GKW_DATAFILEPATH, 255));
  EXPECT_EQ(gk.GK_GETGRAPHTHREAD(1), 0) << "no graph window is registered at load";
}

TEST_F(Bound, EveryOrdinalReachesItsNamedFunctionOrVariable) {
  for (const Expected& e : kEntries) {
    SCOPED_TRACE(e.name);
    // The table counts from 0 and ordinals from 1, so ordinal 17 is at index 16.
    const QNGKWRAP_ENTRY& entry = Lib().table[e.ordinal - 1];
    EXPECT_EQ(entry.ordinal, e.ordinal);
    EXPECT_STREQ(entry.name, e.name);
    EXPECT_STREQ(entry.symbol, e.symbol);
    EXPECT_EQ(entry.kind, e.kind);
    void* symbol = Lib().symbol(e.symbol);
    ASSERT_NE(symbol, nullptr) << "exported under its C name";
    EXPECT_EQ(entry.address, symbol);
    // Comparing addresses proves that the lookups return the table's own entry and not a copy with
    // equal contents. Both the name and the C symbol lead to it.
    EXPECT_EQ(Lib().ordinal(e.ordinal), &entry);
    EXPECT_EQ(Lib().named(e.name), &entry);
    EXPECT_EQ(Lib().named(e.symbol), &entry);
  }
}

TEST_F(Bound, TheBindingRecordHoldsTheSameAddresses) {
  // Listed in ordinal order so that ordinal - 1 is the index. This catches a field of the record
  // that was given its neighbour's address, which a check for null would not notice.
  void* const bound[] = {
      reinterpret_cast<void*>(gk.GK_CLEARDATA),      reinterpret_cast<void*>(gk.GK_ADDDATA),
      reinterpret_cast<void*>(gk.GK_PICKGRAPH),      reinterpret_cast<void*>(gk.GK_LOADGRAPH),
      reinterpret_cast<void*>(gk.GK_SAVEGRAPH),      reinterpret_cast<void*>(gk.GK_DELETEGRAPH),
      reinterpret_cast<void*>(gk.GK_SAVEIMAGE),      reinterpret_cast<void*>(gk.GK_CREATEPRINTIMAGE),
      reinterpret_cast<void*>(gk.GK_SETTOOLBOX),     reinterpret_cast<void*>(gk.GK_DISPLAYGRAPH),
      reinterpret_cast<void*>(gk.GK_SETGRAPHTHREAD), reinterpret_cast<void*>(gk.GK_GETGRAPHTHREAD),
      reinterpret_cast<void*>(gk.GK_UPDATEGRAPH),    reinterpret_cast<void*>(gk.GK_STDVBXEVENTHANDLING),
      reinterpret_cast<void*>(gk.GK_OPENTOOLBOX),    reinterpret_cast<void*>(gk.GK_COPYTOCLIPBOARD),
      gk.QN_GKW_VBXVERSION,                          gk.QN_GKW_TOOLBOXSW,
      gk.QN_GKW_TOOLBOXTITLEBAR,                     gk.QN_GKW_TOOLSTHREAD,
      gk.QN_GKW_GRAPHID,                             gk.QN_GKW_GRAPHNAME,
      gk.QN_GKW_GRAPHTHREAD,                         gk.QN_GKW_ACTIVETHREADS,
      gk.QN_GKW_DATAFILEEXT,                         gk.QN_GKW_DATAFILEPATH,
  };
  for (const Expected& e : kEntries) EXPECT_EQ(bound[e.ordinal - 1], Lib().symbol(e.symbol)) << e.name;
}

TEST_F(Bound, NamesAnswerInAnyCaseAndUnknownOnesDoNot) {
  EXPECT_EQ(Lib().named("$qn:gkw:graphid"), Lib().ordinal(21));
  EXPECT_EQ(Lib().named("$QN:GKW:GRAPHID   "), Lib().ordinal(21)) << "trailing blanks do not count";
  EXPECT_EQ(Lib().named("gk_adddata"), Lib().ordinal(2));
  // The start of several names, but the whole of none: a lookup must not settle for a prefix.
  EXPECT_EQ(Lib().named("$QN:GKW:GRAPH"), nullptr);
  EXPECT_EQ(Lib().named(""), nullptr);
  EXPECT_EQ(Lib().named(nullptr), nullptr);
  EXPECT_EQ(Lib().ordinal(0), nullptr);
  // One past the last of the 26 ordinals, as 0 is one before the first.
  EXPECT_EQ(Lib().ordinal(27), nullptr);
}

TEST_F(Bound, ATableWithAHoleIsReportedByItsOrdinal) {
  QNGKWRAP_ENTRY copy[QNGKWRAP_ENTRIES];
  // Works on a copy, since the library's own table is constant and is used by the other tests.
  std::memcpy(copy, Lib().table, sizeof copy);
  copy[12].address = nullptr;                // 13
  copy[20].kind = QNGKWRAP_FUNCTION;         // 21
  QNGKWRAP_BINDING b;
  // Two entries are spoiled, one without an address and one of the wrong kind; the lower ordinal,
  // 13, is reported. Both fields stay null, while the binding goes on to fill the intact ones.
  EXPECT_EQ(QNGKWRAP_BIND(b, copy), 13);
  EXPECT_EQ(b.GK_UPDATEGRAPH, nullptr);
  EXPECT_EQ(b.QN_GKW_GRAPHID, nullptr);
  EXPECT_NE(b.GK_DISPLAYGRAPH, nullptr);
}

TEST_F(Bound, CallsThroughTheBindingWork) {
  // A first argument of 1 registers a thread and -1 removes it. The threads are kept in ascending
  // order: 9 goes in before 2, yet position 1 gives 2 and position 2 gives 9.
  gk.GK_SETGRAPHTHREAD(1, 9);
  gk.GK_SETGRAPHTHREAD(1, 2);
  EXPECT_EQ(*gk.QN_GKW_ACTIVETHREADS, 2);
  EXPECT_EQ(gk.GK_GETGRAPHTHREAD(1), 2);
  EXPECT_EQ(gk.GK_GETGRAPHTHREAD(2), 9);
  gk.GK_SETGRAPHTHREAD(-1, 9);
  gk.GK_SETGRAPHTHREAD(-1, 2);
  EXPECT_EQ(*gk.QN_GKW_ACTIVETHREADS, 0);
}

// With no runtime backend in the process, host threads calling at once are
// kept apart by the library itself.
TEST_F(Bound, HostThreadsWithoutARuntimeAreKeptApart) {
  constexpr int kThreads = 4, kEach = 300;
  std::vector<std::thread> hosts;
  for (int h = 0; h < kThreads; ++h)
    hosts.emplace_back([&, h] {
      // Every call registers a different number: with 4 threads of 300 calls, i * 4 + h covers 0
      // to 1199 once each. h is captured by value because the loop goes on changing it while the
      // threads run.
      for (int i = 0; i < kEach; ++i) gk.GK_SETGRAPHTHREAD(1, 1000 + i * kThreads + h);
    });
  for (auto& t : hosts) t.join();
  // A registration lost between two threads would leave fewer than 1200.
  ASSERT_EQ(*gk.QN_GKW_ACTIVETHREADS, kThreads * kEach);
  // As the list is sorted and runs from 1000 to 2199 without gaps, position i must hold 999 + i. A
  // number lost, doubled or out of order shows at its position.
  for (int i = 1; i <= kThreads * kEach; ++i) ASSERT_EQ(gk.GK_GETGRAPHTHREAD(i), 999 + i) << i;
  for (int i = 0; i < kThreads * kEach; ++i) gk.GK_SETGRAPHTHREAD(-1, 1000 + i);
  EXPECT_EQ(*gk.QN_GKW_ACTIVETHREADS, 0);
}
