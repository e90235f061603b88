// The graph file through the library's exports: graphs saved, listed,
// picked, loaded and deleted as a graph window does it, and what stays in
// the file after each step.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "graph_file_fixture.h"
#include "tests/common/sql_query.h"

using namespace charttest;

namespace {

// One step of a graph window over the graph files of a case.
struct Op {
  enum Kind {
    New,         // a new graph saved through the save window into `file` as `name`
    Unname,      // graph `id` of `file` saved again without its name row
    SaveAs,      // graph `id` of `file` saved through "Save As" into `to` as `name`
    Delete,      // graph `id` of `file` deleted, answered Yes
    KeepOnNo,    // the same, answered No
    CancelSave,  // a new graph's save window with `file` and `name` typed, cancelled
    CancelPick,  // the pick window on `file`, row 2 selected, cancelled
  } kind;
  std::string file{};
  std::string name{};
  int id = 0;
  std::string to{};
  int expect = 0;  // New, Unname, SaveAs: the graph window's id afterwards
};

struct RoundTrip {
  const char* what;
  std::vector<Op> ops;
  std::map<std::string, Listing> listed;  // file: what the pick window lists
};

const std::vector<RoundTrip> kRoundTrips = {
    {"a new file gives 1, then 2",
     {{Op::New, "a", "Sales", 0, "", 1}, {Op::New, "a", "Costs", 0, "", 2}},
     {{"a", {{"Costs", 2}, {"Sales", 1}}}}},
    {"the highest id deleted is given out again",
     {{Op::New, "a", "A", 0, "", 1},
      {Op::New, "a", "B", 0, "", 2},
      {Op::New, "a", "C", 0, "", 3},
      {Op::Delete, "a", "", 3},
      {Op::New, "a", "D", 0, "", 3}},
     {{"a", {{"A", 1}, {"B", 2}, {"D", 3}}}}},
    {"a lower id deleted is never given out again",
     {{Op::New, "a", "A", 0, "", 1},
      {Op::New, "a", "B", 0, "", 2},
      {Op::New, "a", "C", 0, "", 3},
      {Op::Delete, "a", "", 2},
      {Op::New, "a", "D", 0, "", 4}},
     {{"a", {{"A", 1}, {"C", 3}, {"D", 4}}}}},
    {"a graph without a name row is stored and counted, never listed",
     {{Op::New, "a", "A", 0, "", 1},
      {Op::New, "a", "B", 0, "", 2},
      {Op::Unname, "a", "", 2, "", 2},
      {Op::New, "a", "C", 0, "", 3}},
     {{"a", {{"A", 1}, {"C", 3}}}}},
    {"names differing only in letter case are listed together, in the order saved",
     {{Op::New, "a", "beta", 0, "", 1},
      {Op::New, "a", "Alpha", 0, "", 2},
      {Op::New, "a", "gamma", 0, "", 3},
      {Op::New, "a", "BETA", 0, "", 4},
      {Op::New, "a", "alpha", 0, "", 5}},
     {{"a", {{"Alpha", 2}, {"alpha", 5}, {"beta", 1}, {"BETA", 4}, {"gamma", 3}}}}},
    {"save-as into another file gives a new id there and overwrites nothing",
     {{Op::New, "a", "A", 0, "", 1},
      {Op::New, "b", "X", 0, "", 1},
      {Op::New, "b", "Y", 0, "", 2},
      {Op::SaveAs, "a", "A copy", 1, "b", 3}},
     {{"a", {{"A", 1}}}, {"b", {{"A copy", 3}, {"X", 1}, {"Y", 2}}}}},
    {"save-as under a new name into the same file, however spelled, adds a graph and keeps the first",
     {{Op::New, "a", "A", 0, "", 1}, {Op::New, "a", "B", 0, "", 2}, {Op::SaveAs, "a", "A2", 1, "./a", 3}},
     {{"a", {{"A", 1}, {"A2", 3}, {"B", 2}}}}},
    {"save-as under its own name into the same file, however spelled, keeps the id",
     {{Op::New, "a", "A", 0, "", 1}, {Op::New, "a", "B", 0, "", 2}, {Op::SaveAs, "a", "A", 1, "./a", 1}},
     {{"a", {{"A", 1}, {"B", 2}}}}},
    {"cancel in each window changes nothing",
     {{Op::New, "a", "A", 0, "", 1},
      {Op::New, "a", "B", 0, "", 2},
      {Op::CancelSave, "a", "C"},
      {Op::KeepOnNo, "a", "", 1},
      {Op::CancelPick, "a"}},
     {{"a", {{"A", 1}, {"B", 2}}}}},
};

class RoundTrips : public GraphFileTest {
 protected:
  std::string File(const std::string& name) { return at(name + ".gph"); }

  // What each stored graph must load back as, by file and id.
  std::map<std::pair<std::string, int>, std::vector<Row>> stored_;
  int seed_ = 0;

  void Run(const Op& op) {
    const std::string file = File(op.file);
    switch (op.kind) {
      case Op::New: {
        Sheet s("Untitled", 0, SampleGraph("Untitled", ++seed_));
        SaveAs(s, file, op.name, false);
        EXPECT_EQ(s.id, op.expect) << op.name;
        EXPECT_EQ(s.file(), file);
        EXPECT_EQ(QN_GKW_GRAPHID, op.expect);
        EXPECT_EQ(GraphName(), op.name);
        stored_[{file, s.id}] = Named(SampleGraph("Untitled", seed_), op.name);
        break;
      }
      case Op::Unname: {
        Sheet s(file, op.id, WithoutName(stored_[{file, op.id}]));
        StartSave(s);
        EXPECT_EQ(desk.window(kSaveWindow), nullptr) << "a stored graph is saved again without asking";
        EXPECT_EQ(s.id, op.expect);
        stored_[{file, op.id}] = WithoutName(stored_[{file, op.id}]);
        break;
      }
      case Op::SaveAs: {
        Sheet s(file, op.id, stored_[{file, op.id}]);
        SaveAs(s, File(op.to), op.name);
        EXPECT_EQ(s.id, op.expect);
        EXPECT_EQ(s.file(), File(op.to));
        const std::string into = File(op.to.rfind("./", 0) == 0 ? op.to.substr(2) : op.to);
        stored_[{into, s.id}] = Named(stored_[{file, op.id}], op.name);
        break;
      }
      case Op::Delete:
        EXPECT_EQ(Delete(file, op.id, rt::BUTTON_YES), 1);
        stored_.erase({file, op.id});
        break;
      case Op::KeepOnNo:
        EXPECT_EQ(Delete(file, op.id, rt::BUTTON_NO), 0);
        break;
      case Op::CancelSave: {
        Sheet s("Untitled", 0, SampleGraph("Untitled"));
        rt::Window* w = StartSave(s);
        ASSERT_NE(w, nullptr);
        desk.type(w, "?FILENAME", file);
        desk.type(w, "?GRAPHNAME", op.name);
        desk.click(w, "?CANCEL");
        EXPECT_EQ(desk.window(kSaveWindow), nullptr);
        EXPECT_EQ(s.id, 0);
        EXPECT_EQ(s.file(), "Untitled");
        EXPECT_EQ(QN_GKW_GRAPHID, 0);
        break;
      }
      case Op::CancelPick: {
        SetPath("before.gph");
        Sheet s(file, 0, {});
        std::uint8_t result = 9;
        rt::Window* w = StartPick(s, result);
        ASSERT_NE(w, nullptr);
        desk.selectRow(w, "?GRAPHLIST", 2);
        const int second = ListOf(w, "?GRAPHLIST").at(1).second;
        desk.click(w, "?CANCEL");
        EXPECT_EQ(result, 0);
        // The caller keeps what the window last put there; the path is back.
        EXPECT_EQ(s.file(), file);
        EXPECT_EQ(s.id, second);
        EXPECT_EQ(Path(), "before.gph");
        break;
      }
    }
  }
};

TEST_F(RoundTrips, SaveListPickLoadAndDelete) {
  for (const RoundTrip& c : kRoundTrips) {
    SCOPED_TRACE(c.what);
    stored_.clear();
    for (const Op& op : c.ops) {
      Run(op);
      // Only the delete question is asked on the way.
      std::vector<std::string> captions;
      for (const auto& [caption, text] : Boxes()) captions.push_back(caption);
      const bool asks = op.kind == Op::Delete || op.kind == Op::KeepOnNo;
      EXPECT_EQ(captions, asks ? std::vector<std::string>{"Delete Graph"} : std::vector<std::string>{}) << op.name;
    }
    for (const auto& [file, listing] : c.listed) EXPECT_EQ(Listed(File(file)), listing) << file;
    for (const auto& [where, rows] : stored_) EXPECT_EQ(Load(where.first, where.second), rows) << where.second;
    for (const auto& [file, listing] : c.listed) std::filesystem::remove(File(file));
  }
}

}  // namespace

namespace {

class GraphIds : public GraphFileTest {
 protected:
  // GK_SAVEGRAPH with the file and id given and no save-as: written at once.
  void SaveAtOnce(Sheet& s) {
    desk.start([&s] { GK_SAVEGRAPH(s.path.data(), &s.id, &s.graph, nullptr, ""); });
    desk.settle();
  }
};

}  // namespace

// An empty graph saved as new keeps its id: the next new graph gets another,
// and saving the empty one again leaves the other's rows alone.
TEST_F(GraphIds, AnEmptyGraphSavedAsNewKeepsAnIdOfItsOwn) {
  const std::string file = at("ids.gph");
  Sheet empty(file, -1, {});
  SaveAtOnce(empty);
  ASSERT_EQ(empty.id, 1);
  Sheet next(file, -1, SampleGraph("Next"));
  SaveAtOnce(next);
  EXPECT_EQ(next.id, 2) << "the next new graph got the empty graph's id";
  SaveAtOnce(empty);
  EXPECT_EQ(empty.id, 1);
  EXPECT_EQ(Load(file, next.id), RowsOf(next.graph)) << "saving the empty graph again wiped another";
  EXPECT_TRUE(Load(file, 1).empty()) << "the empty graph loads as empty";
  EXPECT_EQ(Listed(file), (Listing{{"Next", 2}}));
  EXPECT_TRUE(Boxes().empty());
}

// Ids run out at the highest a graph id holds; a file written by another
// program may even hold one past it, which no read takes for another id.
// Either way a new graph is refused with a message, never given id 0 or one
// in use.
TEST_F(GraphIds, ANewGraphIsRefusedWhenNoIdIsLeft) {
  const std::pair<const char*, std::string> cases[] = {
      {"2147483647", "No Graph Id Left - The Graph File Holds the Highest Id There Is"},
      {"9223372036854775807", "The number 9223372036854775807 in GKD:GRAPHID of GRAPHDATA record 16 does not "
                              "fit its field (at most 2147483647)"},
  };
  for (const auto& [highest, message] : cases) {
    SCOPED_TRACE(highest);
    const std::string file = at(std::string("full-") + highest + ".gph");
    ASSERT_EQ(SaveNew(file, "Last"), 1);
    ASSERT_TRUE(sqlRun(file, std::string("UPDATE GRAPHDATA SET GRAPHID = ") + highest));
    Boxes();
    Sheet fresh(file, -1, SampleGraph("Fresh"));
    SaveAtOnce(fresh);
    EXPECT_EQ(fresh.id, -1) << "the caller's id stays as it was";
    using Boxes_ = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(Boxes(), (Boxes_{{"Error Writing Record", message}}));
    EXPECT_EQ(sqlNumber(file, "SELECT COUNT(*) FROM GRAPHDATA WHERE GRAPHID < 2147483647"), 0)
        << "nothing of the new graph was written";
  }
}
