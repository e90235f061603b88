// The program reaches the library through its ordinal table.
#include <gtest/gtest.h>

#include "app/chart_library.h"
#include "chart_fixture.h"

using namespace charttest;

// Compares entries of QNGKWRAP with the library's own addresses, functions and variables alike,
// then calls and writes through the table to show that both sides share one state.
TEST(ProgramBinding, EveryEntryIsBoundToTheLibrarysOwn) {
  EXPECT_EQ(ChartLibraryMissing(), 0);
  EXPECT_EQ(QNGKWRAP.GK_ADDDATA, &GK_ADDDATA);
  EXPECT_EQ(QNGKWRAP.GK_COPYTOCLIPBOARD, &GK_COPYTOCLIPBOARD);
  EXPECT_EQ(QNGKWRAP.QN_GKW_VBXVERSION, &QN_GKW_VBXVERSION);
  EXPECT_EQ(QNGKWRAP.QN_GKW_DATAFILEPATH, QN_GKW_DATAFILEPATH);
}

TEST_F(ChartTest, ACallThroughTheProgramsBindingReachesTheLibrarysState) {
  std::int32_t set = 2;
  // With no point given, "4|5" is split into points 1 and 2.
  QNGKWRAP.GK_ADDDATA(1, &set, nullptr, "4|5");
  EXPECT_EQ(RowsOf(gk::StagingQueue), (std::vector<Row>{{1, 2, 1, "4"}, {1, 2, 2, "5"}}));
  *QNGKWRAP.QN_GKW_GRAPHID = 12;
  EXPECT_EQ(QN_GKW_GRAPHID, 12);
}
