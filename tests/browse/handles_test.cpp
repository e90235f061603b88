// The handle table: opening, closing, running out, and handles out of range.
#include <gtest/gtest.h>

#include <vector>

#include "browse/qnbrowse.h"
#include "tests/browse/browse_driver.h"

using namespace bt;

// The calls run inside desk.start(); their results are kept in locals and checked once it returns.
TEST_F(BrowseTest, SixtyFifthHandleIsRefusedWithItsMessage) {
  std::vector<int> got;
  int reopened = 0;
  qnb::Handle reopenedSlot{};
  desk.start([&] {
    for (int i = 0; i < 65; ++i) got.push_back(QNB_OPEN(1, 7, 10, 0));
    QNB_CLOSE(65);
    QNB_CLOSE(0);
    // Slot 12 is given values on purpose, so that the zero TargetRow and the Reset state after
    // reopening prove that QNB_OPEN starts the slot afresh.
    qnb::handle(12).State = qnb::Idle;
    qnb::handle(12).TargetRow = 5;
    QNB_CLOSE(12);
    // Slot 30 is free as well, so getting 12 back shows that the search starts from the low end
    // rather than taking the slot freed last.
    QNB_CLOSE(30);
    reopened = QNB_OPEN(2, 8, 4, 0);
    reopenedSlot = qnb::handle(reopened);
  });
  ASSERT_EQ(got.size(), 65u);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(got[static_cast<std::size_t>(i)], i + 1);
  // The refused open still returns a number, 65, one past the last slot. QNB_CLOSE(65) then gives
  // the second message.
  EXPECT_EQ(got[64], 65);
  ASSERT_EQ(desk.asked().size(), 2u) << "closing 0 says nothing";
  EXPECT_EQ(desk.asked()[0].text, "OUT OF BROWSE HANDLES");
  EXPECT_EQ(desk.asked()[0].caption, "");
  EXPECT_EQ(desk.asked()[1].text, "BROWSE HANDLE OUT OF RANGE");
  EXPECT_EQ(reopened, 12) << "the lowest free slot";
  EXPECT_EQ(reopenedSlot.InUse, 1);
  EXPECT_EQ(reopenedSlot.ListControl, 2);
  EXPECT_EQ(reopenedSlot.Window, 8);
  EXPECT_EQ(reopenedSlot.PageSize, 4);
  EXPECT_EQ(reopenedSlot.State, qnb::Reset);
  EXPECT_EQ(reopenedSlot.TargetRow, 0) << "every field starts at zero";
}

TEST_F(BrowseTest, BrowseWithAnOutOfRangeHandleOnlyComplains) {
  fill(3);
  rt::Queue<Row> q{rowLayout()};
  desk.start([&] {
    QNB_BROWSE(65, ITEMS, &ITM, itemLayout(), files::Key{&ITEMS, KEY_NAME}, q, q.buffer.POSITION);
  });
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].text, "BROWSE HANDLE OUT OF RANGE");
  EXPECT_EQ(q.records(), 0);
  qnb::handle(65).State = qnb::Idle;  // a window without a browse may still write its fields
}

TEST_F(BrowseTest, PageSizeFollowsTheListsVisibleRows) {
  fill(20);
  // The file has more records than one page, so the queue's count of 7 comes from the page size.
  browser.pageSize = 7;
  open();
  EXPECT_EQ(browser.h().PageSize, 7);
  EXPECT_EQ(browser.queue.records(), 7);
  EXPECT_EQ(qnb::ActiveList, LIST) << "the reset made this browse the active one";
  EXPECT_EQ(qnb::ActiveWindow, browser.w->id());
}

TEST_F(BrowseTest, ClosingTheWindowFreesItsHandle) {
  fill(3);
  open();
  // Kept in a local because the slot is looked at again after the window has closed.
  std::uint8_t h = browser.handle;
  ASSERT_EQ(qnb::handle(h).InUse, 1);
  desk.close(browser.w);
  EXPECT_EQ(qnb::handle(h).InUse, 0);
  EXPECT_EQ(qnb::ActiveList, 0);
}
