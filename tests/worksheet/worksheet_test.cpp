// Graph worksheets from the frame, as a user meets them: a new graph, the
// toolbox editing it, saving, opening, deleting, the limit of fifteen, and
// which worksheet the toolbox and the library's file follow.
#include <gtest/gtest.h>

#include "worksheet_fixture.h"

using namespace wstest;
using charttest::Listing;
using charttest::RowsOf;

namespace {

// The rows a new graph from the frame holds, as the graph file keeps them.
const std::vector<Row> kNewGraph = {
    {8, 0, 0, "Untitled"},       {9, 0, 0, "0"},  {10, 0, 0, "0"}, {11, 0, 0, "0"}, {12, 0, 0, "1"},
    {13, 0, 0, "0"},             {14, 0, 0, "0"}, {15, 0, 0, "0"}, {16, 0, 0, "0"}, {17, 0, 0, "0"},
    {18, 0, 0, "0"},             {19, 0, 0, "0"}, {20, 0, 0, "0"}, {21, 0, 0, "0"}, {22, 0, 0, "0"},
    {23, 0, 0, "0"},             {24, 0, 0, "0"}, {25, 0, 0, "1"}, {26, 0, 0, "1"},
    // Font styles 2 (bold) and 0 (regular), as the library stores them.
    {27, 0, 0, "MS SANS SERIF"}, {28, 0, 0, "240"}, {29, 0, 0, "700"},
    {30, 0, 0, "MS SANS SERIF"}, {31, 0, 0, "140"}, {32, 0, 0, "400"},
    {33, 0, 0, "MS SANS SERIF"}, {34, 0, 0, "100"}, {35, 0, 0, "400"},
    {36, 0, 0, "MS SANS SERIF"}, {37, 0, 0, "100"}, {38, 0, 0, "400"},
    {39, 0, 0, "Test Title"},    {40, 0, 0, "Test Left Title"}, {41, 0, 0, "Test Bottom Title"},
    {42, 0, 0, "0"},             {43, 0, 0, "15"}, {44, 0, 0, "0"}, {45, 0, 0, "1"},
    // ThickLines 0 is no row: the library adds none for a 0 there.
    {47, 0, 0, "UNTITLED.BMP"},  {48, 0, 0, "0"},
};

// A pie of one set and a line graph of two, for telling worksheets apart.
const std::vector<Row> kPie = {{10, 0, 0, "1"}, {39, 0, 0, "Shares"}, {1, 1, 1, "5"}, {1, 1, 2, "7"}, {1, 1, 3, "2"}};
// Row 10 carries the graph type and row 39 the title. In the rows that begin with 1, the second
// number is the set and the third the point: {1, 2, 1, "9"} is the first point of the second set.
const std::vector<Row> kLines = {{10, 0, 0, "6"}, {9, 0, 0, "4"}, {39, 0, 0, "Temperatures"},
                                 {1, 1, 1, "21"}, {1, 1, 2, "22"}, {1, 2, 1, "9"},  {1, 2, 2, "13"}};

}  // namespace

// The fixture fills the extension with three blanks before each test, so "gph" can only come from
// the start-up.
TEST_F(WorksheetTest, StartUpSetsTheControlVariantAndTheGraphFileExtension) {
  ASSERT_NE(StartFrame(), nullptr);
  EXPECT_EQ(QN_GKW_VBXVERSION, 1);
  // The length is given because the comparison must take exactly three characters and not look for
  // a terminator.
  EXPECT_EQ(std::string(QN_GKW_DATAFILEEXT, 3), "gph");
}

// Follows one new graph from the frame's menu to its window, its drawn model, its entry in the
// thread table and finally the file. Comparing the complete stored rows catches a setting that the
// single checks on the model leave out.
TEST_F(WorksheetTest, NewGraphOpensAnUntitledWorksheetOfTypeZeroWithTheSampleSettings) {
  ASSERT_NE(StartFrame(), nullptr);
  QN_GKW_GRAPHID = 5;  // an earlier Open Graph's choice does not count
  rt::Window* w = NewGraph();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->title(), "Graph Worksheet - [Untitled]");
  EXPECT_NE(ThreadOf(w), ThreadOf(frame)) << "a thread of its own";
  EXPECT_TRUE(w->resizable());
  EXPECT_EQ(w->width(), 225);
  EXPECT_EQ(w->height(), 135);
  // The graph control, number 9, fills the window.
  EXPECT_EQ(w->feq("?GRAPH"), GRAPH);
  EXPECT_EQ(w->control(GRAPH).def.kind, rt::ControlKind::Graph);
  EXPECT_TRUE(w->shown(GRAPH));
  EXPECT_EQ(w->control(GRAPH).x, 0);
  EXPECT_EQ(w->control(GRAPH).y, 0);
  EXPECT_EQ(w->control(GRAPH).w, 225);
  EXPECT_EQ(w->control(GRAPH).h, 135);
  EXPECT_EQ(w->graphProperty(GRAPH, "ControlFile"), "GRAPH.CCX");
  const graph::Graph& g = Drawn(w);
  EXPECT_EQ(g.type, 0);
  EXPECT_EQ(g.title, "Test Title");
  EXPECT_EQ(g.leftTitle, "Test Left Title");
  EXPECT_EQ(g.bottomTitle, "Test Bottom Title");
  EXPECT_EQ(g.fonts[graph::TEXT_TITLE].size, 240);
  EXPECT_EQ(g.background, 15);
  // Registered once its window opened.
  EXPECT_EQ(QN_GKW_ACTIVETHREADS, 1);
  // Places in the thread table count from 1, so the only open worksheet is found at 1.
  EXPECT_EQ(GK_GETGRAPHTHREAD(1), ThreadOf(w));
  EXPECT_EQ(gk::StagingQueue.records(), 0) << "the staging data went into the worksheet";
  // Everything the worksheet holds, as it stores it.
  SaveThrough(w, "?SAVE", at("new.gph"), "Untitled");
  // The file is new, so the graph saved there has id 1. The comparison covers all rows and their
  // order, so a row too many fails as well as a missing one.
  EXPECT_EQ(Load(at("new.gph"), 1), kNewGraph);
}

TEST_F(WorksheetTest, TheMenuHasEveryItemOfThePlotwellMenu) {
  // Only the window definition is read; no frame or worksheet has to run for this.
  rt::WindowDef d = GraphWindowDef();
  ASSERT_EQ(d.menus.size(), 1u);
  EXPECT_EQ(d.menus[0].text, "&Plotwell");
  EXPECT_EQ(d.menus[0].id, "?GRAPHINGMENU");
  struct Item {
    std::string text, id;
    int stdAction;
    bool check;
  };
  std::vector<Item> items;
  for (const rt::MenuItemDef& m : d.menus[0].items)
    items.push_back({m.type == rt::MenuItemDef::Type::Separator ? "-" : m.text, m.id, m.stdAction, m.check});
  // Print Setup has no id, only a standard action, and Graph Settings is the one item that carries
  // a check mark.
  const std::vector<Item> expected = {
      {"&Save Graph", "?SAVE", rt::STD_NONE, false},
      {"Save &As...", "?SAVEAS", rt::STD_NONE, false},
      {"Save as &Image...", "?SAVEIMAGE", rt::STD_NONE, false},
      {"-", "", rt::STD_NONE, false},
      {"&Delete Graph...", "?DELETE", rt::STD_NONE, false},
      {"-", "", rt::STD_NONE, false},
      {"P&rint Setup...", "", rt::STD_PRINTSETUP, false},
      {"&Print Graph", "?PRINTCHART", rt::STD_NONE, false},
      {"Copy to &Clipboard", "?COPYTOCLIPBOARD", rt::STD_NONE, false},
      {"-", "", rt::STD_NONE, false},
      {"&Graph Settings", "?GRAPHTOOLBOX", rt::STD_NONE, true},
  };
  // Stops the test on a difference in length, since the loop below indexes both lists with the
  // same i.
  ASSERT_EQ(items.size(), expected.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ(items[i].text, expected[i].text);
    EXPECT_EQ(items[i].id, expected[i].id);
    EXPECT_EQ(items[i].stdAction, expected[i].stdAction);
    EXPECT_EQ(items[i].check, expected[i].check);
  }
}

// The one menu item works as a switch: the first choice opens the toolbox and the second closes
// it. The check mark and QN_GKW_TOOLSTHREAD must follow both times.
TEST_F(WorksheetTest, TheToolboxFromItsMenuChangesTheGraphAndClosesFromItAgain) {
  ASSERT_NE(StartFrame(), nullptr);
  rt::Window* w = NewGraph();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(ToolboxChecked(w));
  rt::Window* tb = OpenToolbox(w);
  ASSERT_NE(tb, nullptr);
  // 0 stands for no toolbox, as the end of this test shows; while one is open the variable holds
  // its thread.
  EXPECT_NE(QN_GKW_TOOLSTHREAD, 0);
  EXPECT_EQ(QN_GKW_TOOLSTHREAD, ThreadOf(tb));
  EXPECT_TRUE(ToolboxChecked(w)) << "the toolbox told the worksheet it is open";
  EXPECT_EQ(QN_GKW_GRAPHTHREAD, ThreadOf(w));

  desk.choose(tb, "?GraphType", 3);  // 2D Bar
  EXPECT_EQ(Drawn(w).type, 3);
  // The title entry is on the text page, so that page is brought up before typing.
  desk.click(tb, "?TextPage");
  desk.type(tb, "?GraphTitle", "Quarterly Sales");
  EXPECT_EQ(Drawn(w).title, "Quarterly Sales");
  // The worksheet's own graph changed with its picture.
  SaveThrough(w, "?SAVE", at("edited.gph"), "Edited");
  // Drawn() showed only the picture's model. Loading the saved file checks the worksheet's own
  // data, which has to receive each toolbox change too.
  std::vector<Row> rows = Load(at("edited.gph"), 1);
  EXPECT_NE(std::find(rows.begin(), rows.end(), Row{10, 0, 0, "3"}), rows.end());
  EXPECT_NE(std::find(rows.begin(), rows.end(), Row{39, 0, 0, "Quarterly Sales"}), rows.end());

  desk.menu(w, "?GRAPHTOOLBOX");
  EXPECT_EQ(Toolbox(), nullptr);
  EXPECT_EQ(QN_GKW_TOOLSTHREAD, 0);
  EXPECT_FALSE(ToolboxChecked(w));
  EXPECT_NE(Newest(), nullptr) << "the worksheet stays";
}

TEST_F(WorksheetTest, SavingUnderANameShowsItAndOpenGraphPicksItIntoASecondWorksheet) {
  ASSERT_NE(StartFrame(), nullptr);
  rt::Window* first = NewGraph();
  ASSERT_NE(first, nullptr);
  rt::Window* tb = OpenToolbox(first);
  ASSERT_NE(tb, nullptr);
  // Places in the list are not graph types: entry 7 is type 6, as checked below, while entry 3 is
  // type 3.
  desk.choose(tb, "?GraphType", 7);  // Line
  // The name is typed without an extension and the file is found as sales.gph below, so the save
  // has to add it.
  SaveThrough(first, "?SAVE", at("sales"), "Sales");
  EXPECT_EQ(first->title(), "Graph Worksheet - [Sales]");

  rt::Window* second = OpenGraph(at("sales.gph"));
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->title(), "Graph Worksheet - [Sales]");
  EXPECT_EQ(Drawn(second).type, 6);
  EXPECT_EQ(Drawn(second).type, Drawn(first).type);
  EXPECT_EQ(Drawn(second).title, Drawn(first).title);
  EXPECT_EQ(Drawn(second).fonts[graph::TEXT_TITLE].face, Drawn(first).fonts[graph::TEXT_TITLE].face);
  EXPECT_EQ(QN_GKW_ACTIVETHREADS, 2);

  // Saving again writes in place, without a window, under the same id.
  desk.click(tb, "?TextPage");
  // The toolbox was opened from the first worksheet, but OpenGraph brought the second to the
  // front, so this title goes to the second one.
  desk.type(tb, "?GraphTitle", "Sales Again");
  desk.menu(second, "?SAVE");
  EXPECT_EQ(desk.window(kSaveWindow), nullptr);
  // Still a single entry with id 1: the second save replaced the graph and did not add another
  // "Sales".
  EXPECT_EQ(Listed(at("sales.gph")), (Listing{{"Sales", 1}}));
  std::vector<Row> rows = Load(at("sales.gph"), 1);
  EXPECT_NE(std::find(rows.begin(), rows.end(), Row{39, 0, 0, "Sales Again"}), rows.end());
  // "Save As..." asks again; into another file it stores a graph there.
  SaveThrough(second, "?SAVEAS", at("copy.gph"), "Sales Copy");
  EXPECT_EQ(second->title(), "Graph Worksheet - [Sales Copy]");
  EXPECT_EQ(Listed(at("copy.gph")), (Listing{{"Sales Copy", 1}}));
  // Saving under another name leaves the first file's list as it was.
  EXPECT_EQ(Listed(at("sales.gph")), (Listing{{"Sales", 1}}));
}

// Cancelling must leave the library's path alone. The pick window is opened twice because the
// second opening has to offer the same file as the first.
TEST_F(WorksheetTest, OpenGraphCancelledOpensNothingAndOffersTheLibrarysPathAgain) {
  Store(at("kept.gph"), "Kept", charttest::SampleGraph("Untitled"));
  ASSERT_NE(StartFrame(), nullptr);
  SetPath(at("kept.gph"));
  QN_GKW_GRAPHID = 1;
  desk.menu(frame, "?OPENGRAPH");
  rt::Window* pick = desk.window(kPickWindow);
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->text(pick->feq("?FILENAME")), at("kept.gph"));
  // The list is already filled although nothing was typed: the offered file is read when the
  // window opens.
  EXPECT_EQ(ListOf(pick, "?GRAPHLIST"), (Listing{{"Kept", 1}}));
  desk.click(pick, "?CANCEL");
  EXPECT_TRUE(Worksheets().empty());
  EXPECT_EQ(Path(), at("kept.gph"));
  desk.menu(frame, "?OPENGRAPH");
  pick = desk.window(kPickWindow);
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->text(pick->feq("?FILENAME")), at("kept.gph"));
  desk.click(pick, "?CANCEL");
}

TEST_F(WorksheetTest, AGraphInNoFileYetHandsOverNoFileUntilItIsSaved) {
  ASSERT_NE(StartFrame(), nullptr);
  SetPath(at("elsewhere.gph"));
  rt::Window* w = NewGraph();
  ASSERT_NE(w, nullptr);
  // The path was set to elsewhere.gph just before; the new worksheet in front replaces it with an
  // empty one, as it belongs to no file.
  EXPECT_EQ(Path(), "");
  // Open Graph then starts from no file, without an error about one.
  desk.clearAsked();
  desk.menu(frame, "?OPENGRAPH");
  rt::Window* pick = desk.window(kPickWindow);
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->text(pick->feq("?FILENAME")), "");
  EXPECT_TRUE(Boxes().empty());
  desk.click(pick, "?CANCEL");
  // Deleting it deletes nothing and makes no file of its "Untitled".
  desk.activate(w);
  desk.menu(w, "?DELETE");
  EXPECT_EQ(Newest(), w);
  EXPECT_FALSE(std::filesystem::exists(at("Untitled")));
  // A bare "Untitled" would be created relative to the working directory, so that place is checked
  // as well as the test's own folder.
  EXPECT_FALSE(std::filesystem::exists("Untitled"));
  // Saved, it hands over its file.
  SaveThrough(w, "?SAVE", at("saved.gph"), "Saved");
  // Going to the frame first makes the return to w a real change of the window in front, and with
  // that change the worksheet hands over its path.
  desk.activate(frame);
  desk.activate(w);
  EXPECT_EQ(Path(), at("saved.gph"));
}

TEST_F(WorksheetTest, DeletingTheGraphClosesItsWorksheetAndNoKeepsIt) {
  // Two graphs in one file get ids 1 and 2. Deleting the second must leave "One" with its id.
  Store(at("two.gph"), "One", charttest::SampleGraph("Untitled", 1));
  Store(at("two.gph"), "Two", charttest::SampleGraph("Untitled", 2));
  ASSERT_NE(StartFrame(), nullptr);
  rt::Window* w = OpenGraph(at("two.gph"), 2);  // "Two"
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->title(), "Graph Worksheet - [Two]");

  // The answer is queued before the menu choice, because the question comes up while that choice
  // is being handled.
  desk.answers({rt::BUTTON_NO});
  desk.menu(w, "?DELETE");
  ASSERT_FALSE(desk.asked().empty());
  EXPECT_EQ(desk.asked().back().caption, "Delete Graph");
  EXPECT_NE(desk.asked().back().text.find("Graph Name:  Two"), std::string::npos);
  EXPECT_EQ(Newest(), w);
  EXPECT_EQ(Listed(at("two.gph")), (Listing{{"One", 1}, {"Two", 2}}));

  desk.answers({rt::BUTTON_YES});
  desk.menu(w, "?DELETE");
  EXPECT_TRUE(Worksheets().empty());
  EXPECT_EQ(QN_GKW_ACTIVETHREADS, 0) << "it unregistered on its way out";
  EXPECT_EQ(Listed(at("two.gph")), (Listing{{"One", 1}}));
}

TEST_F(WorksheetTest, TheSixteenthWorksheetIsRefusedUntilOneCloses) {
  ASSERT_NE(StartFrame(), nullptr);
  for (int n = 1; n <= 15; ++n) ASSERT_NE(NewGraph(), nullptr) << n;
  EXPECT_EQ(QN_GKW_ACTIVETHREADS, 15);
  desk.clearAsked();
  // NewGraph returns nullptr when the number of worksheets has not grown, which is how a refusal
  // shows here.
  EXPECT_EQ(NewGraph(), nullptr);
  ASSERT_EQ(desk.asked().size(), 1u);
  const hl::Asked& a = desk.asked()[0];
  EXPECT_EQ(a.text, "ERROR: CAN NOT OPEN GRAPH!|Too Many Open Graph Windows");
  EXPECT_EQ(a.caption, "");
  EXPECT_EQ(a.icon, rt::Icon::None);
  EXPECT_EQ(a.buttons, rt::BUTTON_OK);
  EXPECT_EQ(Worksheets().size(), 15u);
  EXPECT_EQ(gk::StagingQueue.records(), 0) << "the refused graph's staging data is cleared";

  // One close takes the count from 15 to 14 and makes room for exactly one more; the next new
  // graph brings it back to 15.
  desk.close(Worksheets().front());
  EXPECT_EQ(QN_GKW_ACTIVETHREADS, 14);
  rt::Window* again = NewGraph();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->title(), "Graph Worksheet - [Untitled]");
  EXPECT_EQ(QN_GKW_ACTIVETHREADS, 15);
}

TEST_F(WorksheetTest, TheWorksheetInFrontHasTheToolboxAndTheLibrarysFile) {
  Store(at("pie.gph"), "Pie", kPie);
  Store(at("lines.gph"), "Lines", kLines);
  ASSERT_NE(StartFrame(), nullptr);
  // OpenGraph brings each worksheet to the front as it opens, so "Lines" is in front when the
  // toolbox comes up.
  rt::Window* pie = OpenGraph(at("pie.gph"));
  rt::Window* lines = OpenGraph(at("lines.gph"));
  ASSERT_NE(pie, nullptr);
  ASSERT_NE(lines, nullptr);
  rt::Window* tb = OpenToolbox(lines);
  ASSERT_NE(tb, nullptr);
  const int typeList = tb->feq("?GraphType");
  // The stored type is 6 and the list shows it as entry 7. For the pie below, type 1 is also entry
  // 1.
  EXPECT_EQ(tb->selected(typeList), 7) << "Line";

  desk.activate(pie);
  EXPECT_EQ(QN_GKW_GRAPHTHREAD, ThreadOf(pie));
  EXPECT_EQ(Path(), at("pie.gph"));
  EXPECT_EQ(tb->selected(typeList), 1) << "2D Pie";
  desk.click(tb, "?TextPage");
  EXPECT_EQ(tb->text(tb->feq("?GraphTitle")), "Shares");
  desk.type(tb, "?GraphTitle", "Market Shares");
  EXPECT_EQ(Drawn(pie).title, "Market Shares");
  EXPECT_EQ(Drawn(lines).title, "Temperatures") << "only the worksheet in front changes";

  // The toolbox still shows its text page with "Market Shares" typed in. Changing worksheets has
  // to refill the field with "Temperatures" and must not carry the typed title over.
  desk.activate(lines);
  EXPECT_EQ(QN_GKW_GRAPHTHREAD, ThreadOf(lines));
  EXPECT_EQ(Path(), at("lines.gph"));
  EXPECT_EQ(tb->text(tb->feq("?GraphTitle")), "Temperatures");
  // Back to the type page before its list is read again.
  desk.click(tb, "?TypePage");
  EXPECT_EQ(tb->selected(typeList), 7);
}

// The toolbox belongs to all worksheets together and not to the one that opened it. It was opened
// from b, yet it outlives b while a is open, and goes only when the count falls from 1 to 0.
TEST_F(WorksheetTest, TheLastWorksheetToCloseClosesTheToolbox) {
  ASSERT_NE(StartFrame(), nullptr);
  rt::Window* a = NewGraph();
  rt::Window* b = NewGraph();
  ASSERT_NE(b, nullptr);
  ASSERT_NE(OpenToolbox(b), nullptr);
  EXPECT_TRUE(ToolboxChecked(a)) << "every worksheet shows the toolbox open";
  desk.close(b);
  EXPECT_NE(Toolbox(), nullptr);
  EXPECT_EQ(QN_GKW_ACTIVETHREADS, 1);
  desk.close(a);
  EXPECT_EQ(Toolbox(), nullptr);
  EXPECT_EQ(QN_GKW_TOOLSTHREAD, 0);
  EXPECT_EQ(QN_GKW_ACTIVETHREADS, 0);
}

// At the exit, two worksheets, the toolbox and a save window are open together. The empty window
// list shows that none stays behind, and the counters at 0 that worksheets and toolbox also
// cleared their shared state.
TEST_F(WorksheetTest, ClosingTheFrameClosesEveryWorksheetAndTheToolboxFirst) {
  ASSERT_NE(StartFrame(), nullptr);
  rt::Window* a = NewGraph();
  ASSERT_NE(a, nullptr);
  rt::Window* b = NewGraph();
  ASSERT_NE(b, nullptr);
  ASSERT_NE(OpenToolbox(b), nullptr);
  // One worksheet is in the middle of saving: its save window is asked first.
  desk.menu(a, "?SAVEAS");
  ASSERT_NE(desk.window(kSaveWindow), nullptr);
  desk.menu(frame, "?EXIT");
  EXPECT_TRUE(desk.finished());
  EXPECT_TRUE(rt::openWindows().empty());
  EXPECT_EQ(QN_GKW_ACTIVETHREADS, 0) << "each worksheet went its own way out";
  EXPECT_EQ(QN_GKW_TOOLSTHREAD, 0);
  EXPECT_EQ(QN_GKW_TOOLBOXSW, 0);
}

TEST_F(WorksheetTest, TheGraphControlFollowsTheWindowsSize) {
  ASSERT_NE(StartFrame(), nullptr);
  rt::Window* w = NewGraph();
  ASSERT_NE(w, nullptr);
  desk.resize(w, 300, 180);
  EXPECT_EQ(w->control(GRAPH).w, 300);
  EXPECT_EQ(w->control(GRAPH).h, 180);
  desk.maximize(w, true);
  // The maximized size depends on the desktop, so the control is compared with the window and not
  // with fixed numbers. Afterwards the earlier 300 x 180 must return.
  EXPECT_EQ(w->control(GRAPH).w, w->width());
  EXPECT_EQ(w->control(GRAPH).h, w->height());
  desk.maximize(w, false);
  EXPECT_EQ(w->control(GRAPH).w, 300);
  EXPECT_EQ(w->control(GRAPH).h, 180);
}

TEST_F(WorksheetTest, SaveAsImageAndPrintSetupOpenTheirWindows) {
  ASSERT_NE(StartFrame(), nullptr);
  rt::Window* w = NewGraph();
  ASSERT_NE(w, nullptr);
  desk.menu(w, "?SAVEIMAGE");
  rt::Window* image = desk.window("Save Graph as Image");
  ASSERT_NE(image, nullptr);
  // The image window is closed before the worksheet's menu is used again.
  desk.click(image, "?CANCEL");

  int setup = 0;
  // Print Setup has no id to look up, so its control number is found by its text; 0 means that no
  // item matched.
  for (int n : rt::menuItems(*w))
    if (w->control(n).def.text == "P&rint Setup...") setup = n;
  ASSERT_NE(setup, 0);
  desk.clearAsked();
  desk.click(w, setup);
  ASSERT_EQ(desk.asked().size(), 1u);
  // The kind tells the printer set-up dialog from an ordinary message box, which would be recorded
  // in the same list.
  EXPECT_EQ(desk.asked()[0].kind, rt::ModalRequest::Kind::PrintSetup);
}

TEST_F(WorksheetTest, AGraphThatCannotBeReadClosesItsWorksheet) {
  ASSERT_NE(StartFrame(), nullptr);
  // The worksheet is started directly with a path at which the test stored nothing, without going
  // through the pick window. After the error box no worksheet may stay open or counted.
  desk.start([&] { STARTGRAPHWINDOW(0, 1, at("missing.gph")); });
  ASSERT_FALSE(desk.asked().empty());
  EXPECT_EQ(desk.asked().back().caption, "Error Opening File");
  EXPECT_TRUE(Worksheets().empty());
  EXPECT_EQ(QN_GKW_ACTIVETHREADS, 0);
}

// F6 goes from the worksheet to the toolbox and back, with the keyboard:
// each asks the other to come to the front (activateRequests); without a
// toolbox it only beeps.
TEST_F(WorksheetTest, F6MovesBetweenTheWorksheetAndTheToolbox) {
  ASSERT_NE(StartFrame(), nullptr);
  rt::Window* w = NewGraph();
  ASSERT_NE(w, nullptr);
  // Beeps and activation requests are running counts, so the test notes them first and checks only
  // how much they grow.
  const int beeps = desk.beeps();
  desk.press(w, GRAPH, rt::KEY_F6);
  EXPECT_EQ(desk.beeps(), beeps + 1) << "no toolbox to go to";
  rt::Window* tb = OpenToolbox(w);
  ASSERT_NE(tb, nullptr);
  const auto toolbox = rt::activateRequests(*tb), worksheet = rt::activateRequests(*w);
  desk.press(w, GRAPH, rt::KEY_F6);
  EXPECT_EQ(rt::activateRequests(*tb), toolbox + 1);
  // From any control of the toolbox, the grid's cell editor too.
  desk.click(tb, "?DataPage");
  desk.press(tb, "?DataGrid", rt::KEY_F6);
  EXPECT_EQ(rt::activateRequests(*w), worksheet + 1);
  // F2 opens the cell editor, a control made at run time. It has no "?" name in the definition, so
  // its number is taken from createdControls().
  desk.press(tb, "?DataGrid", rt::KEY_F2);
  ASSERT_FALSE(tb->createdControls().empty());
  const int editor = tb->createdControls().at(0);
  ASSERT_FALSE(tb->hidden(editor));
  desk.press(tb, editor, rt::KEY_F6);
  // Two more than at the start: one request from the grid and one from its editor.
  EXPECT_EQ(rt::activateRequests(*w), worksheet + 2);
}
