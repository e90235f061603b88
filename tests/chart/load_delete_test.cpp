// GK_LOADGRAPH from the staging data and from the file, and GK_DELETEGRAPH
// with its question.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graph_file_fixture.h"
#include "chart/queue_rows.h"
#include "graph_window.h"

using namespace charttest;

namespace {

// Loads graphs into a caller's queue or the staging queue, and deletes graphs from files, checking
// after each call what the caller and user would see. SaveNew writes a sample graph to a file and
// gives back the id that GK_LOADGRAPH or GK_DELETEGRAPH then takes; id 0 means the staging data
// instead. The tests share gk::StagingQueue, the current name and path, and the desk's record of
// message boxes. So staging rows are put in anew before each load that needs them, and the record
// is cleared before boxes are counted wherever setup might have added some.
class LoadGraph : public GraphFileTest {};
class DeleteGraph : public GraphFileTest {};

// A row is type, set, point and value. The order is mixed on purpose, because a load must sort by
// type, then set, then point: (1,1,1) comes before (1,1,2), and both before types 8 and 10. The
// type 8 row carries the graph's name.
const std::vector<Row> kStaged = {{10, 0, 0, "0"}, {1, 1, 2, "7"}, {8, 0, 0, "Staged"}, {1, 1, 1, "5"}};
const std::vector<Row> kStagedSorted = {{1, 1, 1, "5"}, {1, 1, 2, "7"}, {8, 0, 0, "Staged"}, {10, 0, 0, "0"}};

TEST_F(LoadGraph, IdZeroHandsTheStagingDataToTheCallersQueue) {
  Fill(gk::StagingQueue, kStaged);
  SetPath("kept.gph");
  GraphDataQueue q;
  // The old row proves that the load replaces the queue's contents and does not append to them.
  Fill(q, {{39, 0, 0, "old"}});
  // With id 0 no file is read, so the file argument must leave the path at "kept.gph".
  GK_LOADGRAPH(0, &q, "ignored.gph");
  EXPECT_EQ(RowsOf(q), kStagedSorted);
  EXPECT_EQ(GraphName(), "Staged");
  EXPECT_EQ(gk::StagingQueue.records(), 0);
  EXPECT_EQ(Path(), "kept.gph");
  // Without a name row the name is blank.
  Fill(gk::StagingQueue, {{10, 0, 0, "1"}});
  GK_LOADGRAPH(0, &q, "");
  EXPECT_EQ(GraphName(), "");
}

TEST_F(LoadGraph, WithoutAQueueTheStagingDataIsEmptiedThenLoaded) {
  const std::string file = at("a.gph");
  ASSERT_EQ(SaveNew(file, "Stored"), 1);
  Fill(gk::StagingQueue, kStaged);
  // With id 0 and no queue there is nowhere to hand the rows, so the staging data is just emptied.
  GK_LOADGRAPH(0, nullptr, "");
  EXPECT_EQ(gk::StagingQueue.records(), 0);
  // Filled again so that the stored rows must replace something: here the staging queue is itself
  // the destination.
  Fill(gk::StagingQueue, kStaged);
  GK_LOADGRAPH(1, nullptr, file.c_str());
  EXPECT_EQ(RowsOf(gk::StagingQueue), Named(SampleGraph("Untitled"), "Stored"));
  EXPECT_EQ(GraphName(), "Stored");
  EXPECT_EQ(Path(), file);
}

TEST_F(LoadGraph, AStoredGraphReplacesTheQueueAndEmptiesTheStagingData) {
  const std::string file = at("a.gph");
  ASSERT_EQ(SaveNew(file, "Stored"), 1);
  // The staging data is not the destination this time, yet a load from a file must still empty it.
  Fill(gk::StagingQueue, kStaged);
  GraphDataQueue q;
  Fill(q, {{39, 0, 0, "old"}});
  GK_LOADGRAPH(1, &q, file.c_str());
  EXPECT_EQ(RowsOf(q), Named(SampleGraph("Untitled"), "Stored"));
  EXPECT_EQ(gk::StagingQueue.records(), 0);
  // An id with no rows gives an empty graph and a blank name.
  GK_LOADGRAPH(9, &q, file.c_str());
  // The queue and the name still hold the graph loaded before, so both checks fail if the load
  // leaves its outputs alone when it finds no rows.
  EXPECT_TRUE(RowsOf(q).empty());
  EXPECT_EQ(GraphName(), "");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(LoadGraph, AGraphThatDoesNotFitInMemoryIsSaidSoAndReadNoFurther) {
  const std::string file = at("a.gph");
  ASSERT_EQ(SaveNew(file, "Big"), 1);
  desk.clearAsked();
  // Three queue adds succeed and the fourth fails. It is set after the save, so the load alone
  // uses up the count.
  gk::gAddsBeforeFailure = 3;
  GraphDataQueue q;
  GK_LOADGRAPH(1, &q, file.c_str());
  const std::vector<Row> all = Named(SampleGraph("Untitled"), "Big");
  // The rows read before the failure stay in the queue; nothing is rolled back.
  EXPECT_EQ(RowsOf(q), std::vector<Row>(all.begin(), all.begin() + 3));
  EXPECT_EQ(Boxes(), (std::vector<std::pair<std::string, std::string>>{{"Error Reading File", "Insufficient Memory"}}));
  // The list of the pick window stops the same way, with the same words.
  gk::gAddsBeforeFailure = 0;
  EXPECT_EQ(Listed(file), Listing{});
  EXPECT_EQ(Boxes(), (std::vector<std::pair<std::string, std::string>>{{"", "Insufficient Memory"}}));
}

// The failed load asks the calling window to close.
class LoadIntoWindow : public GraphWindowTest {
 protected:
  // The load must run on a graph window's thread, so the fixture builds on GraphWindowTest and
  // brings a folder of its own.
  TempFolder folder{"graph-load"};
};

TEST_F(LoadIntoWindow, AFileThatCannotBeOpenedClosesTheWindowAndKeepsTheQueue) {
  GraphDataQueue q;
  Fill(q, {{39, 0, 0, "kept"}});
  const std::string missing = (folder.path() / "missing.gph").string();
  // The request to close goes to the window of the calling thread, so the call has to be made from
  // there.
  OnGraphThread([&] { GK_LOADGRAPH(1, &q, missing.c_str()); });
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].caption, "Error Opening File");
  EXPECT_EQ(desk.asked()[0].text, "File Not Found");
  EXPECT_EQ(desk.asked()[0].icon, rt::Icon::Exclamation);
  // The queue may be emptied only once the file is open; otherwise a wrong file name would cost
  // the caller the graph on show.
  EXPECT_EQ(RowsOf(q), (std::vector<Row>{{39, 0, 0, "kept"}}));
  EXPECT_EQ(desk.window("Graph"), nullptr) << "the window was asked to close";
}

// ---- deleting --------------------------------------------------------------------

TEST_F(DeleteGraph, AsksFirstAndDeletesOnlyThatGraph) {
  const std::string file = at("a.gph");
  SaveNew(file, "Keep");
  SaveNew(file, "Drop");
  desk.clearAsked();
  int beeps = desk.beeps();
  // The trailing blanks imitate a padded file name. The file must still be found, and the question
  // must show the name without them.
  EXPECT_EQ(Delete(file + "   ", 2, rt::BUTTON_YES), 1);
  ASSERT_EQ(desk.asked().size(), 1u);
  const hl::Asked& a = desk.asked()[0];
  EXPECT_EQ(a.caption, "Delete Graph");
  // The question quotes the graph's name, so the record has to be read before the user is asked.
  EXPECT_EQ(a.text, "|Are you sure you want to delete this graph from the file?||File Name:  " + file +
                        "||Graph Name:  Drop|");
  EXPECT_EQ(a.icon, rt::Icon::Question);
  EXPECT_EQ(a.buttons, rt::BUTTON_YES | rt::BUTTON_NO);
  // No is the default, so accepting the box without choosing deletes nothing.
  EXPECT_EQ(a.defaultButton, rt::BUTTON_NO);
  EXPECT_EQ(desk.beeps(), beeps + 1);
  EXPECT_EQ(Listed(file), (Listing{{"Keep", 1}}));
  EXPECT_TRUE(Load(file, 2).empty());
  EXPECT_EQ(Load(file, 1), Named(SampleGraph("Untitled"), "Keep"));
}

TEST_F(DeleteGraph, TheCaptionArgumentReplacesTheQuestionsOne) {
  const std::string file = at("a.gph");
  SaveNew(file, "A");
  SetPath(file);
  desk.clearAsked();
  desk.answers({rt::BUTTON_NO});
  // Neither 0 nor 1, so the value checked below must have come from the call.
  std::uint8_t result = 9;
  desk.start([&] { result = GK_DELETEGRAPH(1, file.c_str(), "Remove"); });
  EXPECT_EQ(result, 0);
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].caption, "Remove");
}

TEST_F(DeleteGraph, TheLastGraphTakesTheFileWithIt) {
  const std::string file = at("a.gph");
  SaveNew(file, "Only");
  EXPECT_EQ(Delete(file, 1, rt::BUTTON_YES), 1);
  EXPECT_FALSE(std::filesystem::exists(file));
  // Path and name are blanked with the file, so neither goes on pointing at a graph that is gone.
  EXPECT_EQ(Path(), "");
  EXPECT_EQ(GraphName(), "");
}

TEST_F(DeleteGraph, AGraphNotInTheFileIsNotAskedAbout) {
  const std::string file = at("a.gph");
  SaveNew(file, "A");
  desk.clearAsked();
  EXPECT_EQ(Delete(file, 2, rt::BUTTON_YES), 0);
  // The error is the sole box: the Yes given to Delete was never needed, since the lookup fails
  // before the question.
  EXPECT_EQ(Boxes(), (std::vector<std::pair<std::string, std::string>>{{"Error Reading File", "Record Not Found"}}));
  EXPECT_EQ(Listed(file), (Listing{{"A", 1}}));
}

TEST_F(DeleteGraph, AMissingFileIsSaidSoAndNotMade) {
  const std::string file = at("missing.gph");
  EXPECT_EQ(Delete(file, 1, rt::BUTTON_YES), 0);
  EXPECT_EQ(Boxes(), (std::vector<std::pair<std::string, std::string>>{{"Error Opening File", "File Not Found"}}));
  EXPECT_FALSE(std::filesystem::exists(file));
}

// While the user answers, another graph window gains the focus and points
// $QN:GKW:DATAFILEPATH at its own file: the graph asked about goes.
TEST_F(DeleteGraph, DeletesFromTheFileItAskedAbout) {
  const std::string mine = at("mine.gph"), theirs = at("theirs.gph");
  SaveNew(mine, "Mine");
  SaveNew(mine, "Mine too");
  SaveNew(theirs, "Theirs");
  SetPath(mine);
  // This runs while the question is open, so the path changes between the asking and the deleting.
  desk.respond([&](hl::Asked&) {
    SetPath(theirs);
    return rt::BUTTON_YES;
  });
  std::uint8_t result = 9;
  desk.start([&] { result = GK_DELETEGRAPH(1, mine.c_str(), nullptr); });
  desk.respond(nullptr);
  EXPECT_EQ(result, 1);
  // The remaining graph keeps id 2; a deletion does not renumber the others.
  EXPECT_EQ(Listed(mine), (Listing{{"Mine too", 2}}));
  // Both files hold a graph with id 1, so a deletion that read the path again after the answer
  // would remove this one.
  EXPECT_EQ(Listed(theirs), (Listing{{"Theirs", 1}}));
}

}  // namespace
