// Queues: the buffer and pointer rules the engines depend on, sorting and
// keyed look-up.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/runtime/queue.h"

using namespace rt;

namespace {

#pragma pack(push, 1)
// The record the queue stores, packed so that its bytes match the offsets in kRow: 8 + 4 + 2 = 14.
struct Row {
  char name[8];
  std::int32_t no;
  unsigned char qty[2];  // packed decimal, 3 digits
};
#pragma pack(pop)
// Fails the build if the packing is lost, since aligning the integer would pad the record to 16
// bytes.
static_assert(sizeof(Row) == 14);

const Layout kRow{"ROW",
                  sizeof(Row),
                  {{"ROW:NAME", FieldType::String, 0, 8},
                   {"ROW:NO", FieldType::Long, 8, 4},
                   {"ROW:QTY", FieldType::Decimal, 12, 2}}};

// Field numbers as cells and sort keys use them, counted from 1; a negated number asks for
// descending order. The index into kRow.fields is one less, so QTY is fields[2].
enum { NAME = 1, NO = 2, QTY = 3 };

struct QueueTest : ::testing::Test {
  Queue<Row> q{kRow};

  // Clearing first keeps values of the previous row out of the new one. Afterwards the buffer
  // still holds the pushed row and the pointer stands on it, which several tests rely on.
  void push(const char* name, int no, int qty = 0) {
    q.clear();
    setString(q.buffer.name, sizeof q.buffer.name, name);
    q.buffer.no = no;
    setFieldNumber(kRow.fields[2], &q.buffer, qty);
    q.add();
  }
  // "name/no" of every row, in order.
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    // Reads through cell, not get, so listing the rows moves neither the pointer nor the buffer
    // and can be done between a change and a check of the pointer.
    for (int i = 1; i <= q.records(); ++i) out.push_back(q.cell(i, NAME) + "/" + q.cell(i, NO));
    return out;
  }
  std::string bufferName() const { return getString(q.buffer.name, sizeof q.buffer.name); }
};

using Rows = std::vector<std::string>;

}  // namespace

TEST_F(QueueTest, ANewQueueIsEmptyWithABlankBuffer) {
  EXPECT_EQ(q.records(), 0);
  EXPECT_EQ(q.pointer(), 0);
  // The length is given because the field has no terminating zero; all eight bytes are blanks.
  EXPECT_EQ(std::string(q.buffer.name, 8), std::string(8, ' ')) << "strings clear to blanks, not zeros";
  EXPECT_FALSE(q.get(1));
  EXPECT_FALSE(q.put());
  EXPECT_FALSE(q.remove());
  EXPECT_EQ(q.row(1), nullptr);
}

TEST_F(QueueTest, GetLoadsTheBufferAndOutOfRangeLeavesEverythingAlone) {
  push("a", 1);
  push("b", 2);
  push("c", 3);
  ASSERT_TRUE(q.get(2));
  EXPECT_EQ(bufferName(), "b");
  EXPECT_EQ(q.pointer(), 2);
  // These are the values just outside the range 1 to 3, plus a negative one.
  for (int n : {0, -1, 4}) {
    EXPECT_FALSE(q.get(n)) << n;
    EXPECT_EQ(bufferName(), "b") << n;
    EXPECT_EQ(q.pointer(), 2) << n;
  }
}

TEST_F(QueueTest, PutWritesBackTheRowLastReadOrAdded) {
  push("a", 1);
  push("b", 2);
  // No get is needed before the put below: adding "b" left the pointer on row 2.
  q.buffer.no = 20;
  ASSERT_TRUE(q.put()) << "after add the pointer is the added row";
  ASSERT_TRUE(q.get(1));
  q.buffer.no = 10;
  ASSERT_TRUE(q.put());
  EXPECT_EQ(rows(), (Rows{"a/10", "b/20"}));
}

TEST_F(QueueTest, AddAtClampsAndPointsAtTheNewRow) {
  struct Case {
    int at;
    Rows expect;
    int pointer;
  };
  // Positions below 1 count as 1 and positions past the end as one after the last row, so with two
  // rows 99 becomes 3.
  const Case cases[] = {
      {1, {"x/9", "a/1", "b/2"}, 1},   {2, {"a/1", "x/9", "b/2"}, 2}, {3, {"a/1", "b/2", "x/9"}, 3},
      {0, {"x/9", "a/1", "b/2"}, 1},   {-5, {"x/9", "a/1", "b/2"}, 1}, {99, {"a/1", "b/2", "x/9"}, 3},
  };
  for (const Case& c : cases) {
    // Empties the queue so that each case starts from the same two rows.
    q.free();
    push("a", 1);
    push("b", 2);
    q.clear();
    setString(q.buffer.name, 8, "x");
    q.buffer.no = 9;
    q.add(c.at);
    EXPECT_EQ(rows(), c.expect) << "add at " << c.at;
    EXPECT_EQ(q.pointer(), c.pointer) << "add at " << c.at;
  }
}

TEST_F(QueueTest, RemoveDeletesThePointedRowOnceAndPutCannotHitItsNeighbour) {
  push("a", 1);
  push("b", 2);
  push("c", 3);
  ASSERT_TRUE(q.get(2));
  ASSERT_TRUE(q.remove());
  EXPECT_EQ(rows(), (Rows{"a/1", "c/3"}));
  // Zero means no current row, which is why the remove and put that follow are refused. Had the
  // pointer stayed at 2, they would have hit "c", which moved up into that place.
  EXPECT_EQ(q.pointer(), 0);
  EXPECT_FALSE(q.remove()) << "a second delete must not take the row that moved up";
  q.buffer.no = 99;
  EXPECT_FALSE(q.put());
  EXPECT_EQ(rows(), (Rows{"a/1", "c/3"}));
}

TEST_F(QueueTest, DeletingWhileWalkingBackwardsKeepsTheOthers) {
  for (int i = 1; i <= 6; ++i) push("r", i);
  // Going backwards, a removal shifts only rows already visited. Removing row 4 moves row 5 down
  // to 4, and the walk goes on with 3; a forward walk would step over the row that moved.
  for (int i = q.records(); i >= 1; --i) {
    ASSERT_TRUE(q.get(i));
    if (q.buffer.no % 2 == 0) {
      ASSERT_TRUE(q.remove());
    }
  }
  EXPECT_EQ(rows(), (Rows{"r/1", "r/3", "r/5"}));
}

TEST_F(QueueTest, FreeEmptiesButKeepsTheBuffer) {
  push("a", 1);
  push("b", 2);
  q.free();
  EXPECT_EQ(q.records(), 0);
  EXPECT_EQ(q.pointer(), 0);
  EXPECT_EQ(bufferName(), "b");
  EXPECT_FALSE(q.put());
}

TEST_F(QueueTest, VersionChangesWithTheRowsOnly) {
  push("a", 1);
  std::uint64_t v = q.version();
  q.get(1);
  q.buffer.no = 5;
  EXPECT_EQ(q.version(), v) << "reading and touching the buffer change no row";
  q.put();
  EXPECT_NE(q.version(), v);
  // Collects the version after each change, so that every stamp can be compared with the one
  // before it.
  std::vector<std::uint64_t> seen{q.version()};
  q.add(1);
  seen.push_back(q.version());
  // Both rows are a/5 at this point, so sorting alters no visible order, yet the version is still
  // expected to change.
  q.sort({NO});
  seen.push_back(q.version());
  q.get(1);
  // One of the two rows remains, so the free below really has something to empty.
  q.remove();
  seen.push_back(q.version());
  q.free();
  seen.push_back(q.version());
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i], seen[i - 1]) << i;
  Queue<Row> other{kRow};
  EXPECT_NE(other.version(), q.version()) << "stamps are unique across queues";
}

TEST_F(QueueTest, CellsShowFieldTextAndNothingOutOfRange) {
  push("Beef", 42, 7);
  EXPECT_EQ(q.cell(1, NAME), "Beef");
  EXPECT_EQ(q.cell(1, NO), "42");
  EXPECT_EQ(q.cell(1, QTY), "7");
  // Fields are numbered 1 to 3 here and only row 1 exists; a number outside either range gives
  // empty text, not an error.
  EXPECT_EQ(q.cell(1, 0), "");
  EXPECT_EQ(q.cell(1, 4), "");
  EXPECT_EQ(q.cell(2, 1), "");
  EXPECT_EQ(q.cell(0, 1), "");
}

TEST_F(QueueTest, SortIsStableAscendingAndDescending) {
  push("b", 1);
  push("a", 2);
  push("b", 3);
  push("a", 4);
  push("c", 5);
  // Sets a pointer so that the check after the sort can show it is reset; the row it named may now
  // be elsewhere.
  q.get(2);
  q.sort({NAME});
  EXPECT_EQ(rows(), (Rows{"a/2", "a/4", "b/1", "b/3", "c/5"})) << "equal names keep their order";
  EXPECT_EQ(q.pointer(), 0);
  // Equal names keep the order they had, a/2 before a/4. Reversing an ascending result would have
  // put a/4 first.
  q.sort({-NAME});
  EXPECT_EQ(rows(), (Rows{"c/5", "b/1", "b/3", "a/2", "a/4"})) << "descending is stable too";
  // The second key decides only among equal names, so the numbers fall within "a" and within "b"
  // while the names still rise.
  q.sort({NAME, -NO});
  EXPECT_EQ(rows(), (Rows{"a/4", "a/2", "b/3", "b/1", "c/5"}));
}

TEST_F(QueueTest, SortIsStableOnQueuesLargerThanAFewRows) {
  // Short runs are sorted by insertion even by an unstable sort; this is not short.
  const int n = 200;
  // Names arrive as c, b, a over and over, so each name has more than sixty equal rows spread
  // across the queue.
  for (int i = 1; i <= n; ++i) push(i % 3 == 0 ? "a" : (i % 3 == 1 ? "c" : "b"), i);
  // NAME is written as an int because a braced list in a range-for needs elements of one type, and
  // -NAME is already an int.
  for (int direction : {int{NAME}, -NAME}) {
    q.sort({direction});
    for (int i = 2; i <= n; ++i) {
      Row prev = *static_cast<const Row*>(q.row(i - 1)), cur = *static_cast<const Row*>(q.row(i));
      int c = compareField(kRow.fields[0], &prev, &cur);
      // The comparison is negated for the descending pass, so one assertion covers both
      // directions.
      ASSERT_LE(direction < 0 ? -c : c, 0) << "row " << i;
      if (c == 0) {
        ASSERT_LT(prev.no, cur.no) << "equal names out of arrival order at row " << i;
      }
    }
    // Put arrival order back for the next direction.
    q.sort({NO});
  }
}

TEST_F(QueueTest, SortComparesNumbersByValueNotText) {
  // Ordered as text these would come out as -3, 0, 10, 100, 2.
  for (int n : {10, -3, 2, 100, 0}) push("n", 0, n);
  q.sort({QTY});
  std::vector<std::string> qty;
  for (int i = 1; i <= q.records(); ++i) qty.push_back(q.cell(i, QTY));
  EXPECT_EQ(qty, (Rows{"-3", "0", "2", "10", "100"}));
}

TEST_F(QueueTest, AddSortedKeepsOrderAndPutsEqualsAfterEarlierOnes) {
  for (int n : {5, 1, 3, 3, 9, 1}) {
    q.clear();
    q.buffer.no = n;
    // The number of rows before the add serves as the name, so the six rows are called 0 to 5 in
    // the order they came.
    setString(q.buffer.name, 8, std::to_string(q.records()));  // arrival order
    q.addSorted({NO});
    EXPECT_EQ(q.cell(q.pointer(), NO), std::to_string(n)) << "the pointer names the new row";
  }
  // The two 1s arrived second and last, as "1" and "5", and stand in that order; so do "2" and "3"
  // for the two 3s.
  EXPECT_EQ(rows(), (Rows{"1/1", "5/1", "2/3", "3/3", "0/5", "4/9"}));
}

TEST_F(QueueTest, AddSortedDescending) {
  for (int n : {2, 7, 4}) {
    q.clear();
    q.buffer.no = n;
    q.addSorted({-NO});
  }
  // The names were never set, so a cleared name shows as empty text before the slash.
  EXPECT_EQ(rows(), (Rows{"/7", "/4", "/2"}));
}

TEST_F(QueueTest, GetByFindsTheFirstMatchOrLeavesTheBufferAlone) {
  push("a", 1, 10);
  push("b", 2, 20);
  push("a", 3, 20);
  push("a", 4, 20);
  q.clear();
  setString(q.buffer.name, 8, "a");
  setFieldNumber(kRow.fields[2], &q.buffer, 20);
  // The buffer supplies the values to look for, and every listed field must match. Row 1 has the
  // name but quantity 10, row 2 has the quantity but name "b", so row 3 is the first match.
  ASSERT_TRUE(q.getBy({NAME, QTY}));
  EXPECT_EQ(q.pointer(), 3);
  EXPECT_EQ(q.buffer.no, 3);

  q.buffer.no = 2;
  ASSERT_TRUE(q.getBy({-NO})) << "a sign means nothing to a look-up";
  EXPECT_EQ(bufferName(), "b");

  q.clear();
  setString(q.buffer.name, 8, "z");
  q.buffer.no = 77;
  EXPECT_FALSE(q.getBy({NAME}));
  EXPECT_EQ(q.buffer.no, 77);
  // The pointer still stands where the previous successful look-up left it.
  EXPECT_EQ(q.pointer(), 2);
}

TEST(QueueLayout, AFieldlessLayoutIsOneStringOfTheWholeRecord) {
  struct Line {
    char text[500];
  };
  // The layout names no fields, so the queue supplies a single one that covers all 500 bytes,
  // reached as field 1.
  Queue<Line> lines{Layout{"", sizeof(Line), {}}};
  setString(lines.buffer.text, sizeof lines.buffer.text, "int main() {");
  lines.add();
  ASSERT_EQ(lines.layout().fields.size(), 1u);
  EXPECT_EQ(lines.cell(1, 1), "int main() {");
}

TEST(QueueLayout, ASizeOfZeroMeansTheRecordSize) {
  Queue<Row> q{Layout{"ROW", 0, kRow.fields}};
  EXPECT_EQ(q.layout().size, sizeof(Row));
}

TEST(QueueLayout, ALayoutThatDoesNotFitItsRecordIsRefused) {
  // The layout claims 20 bytes while the record has 14.
  EXPECT_THROW(Queue<Row>(Layout{"ROW", 20, kRow.fields}), std::invalid_argument);
  Layout outside = kRow;
  // The field starts at offset 12, so 3 bytes would end at 15 in a record of 14, although the
  // layout's total size is still right.
  outside.fields[2].size = 3;  // runs one byte past the end
  EXPECT_THROW(Queue<Row>{outside}, std::invalid_argument);
}
