// The settings toolbox on its own thread: opening and closing beside host
// graph windows, its pages, and the changes each page's controls hand the
// graph window.
#include <gtest/gtest.h>

#include "platform/graph_model/graph.h"
#include "toolbox_fixture.h"

using namespace charttest;
using Change = GraphHost::Change;
using Changes = std::vector<Change>;

// ---- opening, closing and the graph in front --------------------------------------

TEST_F(ToolboxTest, OpensOnItsOwnThreadAndTellsEveryGraphWindow) {
  GraphHost& a = OpenHost(kTwoByThree, "Graph A");
  // The fixture keeps its hosts in a std::deque, so the reference a stays valid when a second host
  // is added at the end. A vector could move the first one.
  GraphHost& b = OpenHost(kTwoByThree, "Graph B");
  // A has counted one toolbox state even though B has opened since. The 2 and the 3 further down
  // therefore come from the toolbox opening and closing, not from another graph window
  // registering.
  EXPECT_EQ(a.toolboxStates, 1);  // its registration
  rt::Window* t = OpenToolbox(b);
  ASSERT_NE(t, nullptr);
  EXPECT_NE(QN_GKW_TOOLSTHREAD, 0);
  EXPECT_NE(QN_GKW_TOOLSTHREAD, b.thread);
  EXPECT_EQ(rt::windowThread(*t), QN_GKW_TOOLSTHREAD);
  EXPECT_EQ(QN_GKW_TOOLBOXSW, 1);
  // Only B's menu opened the toolbox, yet both hosts are told. A's menu item gets its check mark
  // the same way, without A having been touched.
  EXPECT_EQ(a.toolboxStates, 2);
  EXPECT_EQ(b.toolboxStates, 2);
  EXPECT_TRUE(a.window()->checked(a.window()->feq("?GRAPHTOOLBOX")));

  // Closing by the window itself, not by the menu, must also clear both globals and tell the hosts
  // again. A thread number left in QN_GKW_TOOLSTHREAD would name a thread that has ended.
  desk.close(t);
  EXPECT_EQ(tb(), nullptr);
  EXPECT_EQ(QN_GKW_TOOLBOXSW, 0);
  EXPECT_EQ(QN_GKW_TOOLSTHREAD, 0);
  EXPECT_EQ(a.toolboxStates, 3);
  EXPECT_FALSE(a.window()->checked(a.window()->feq("?GRAPHTOOLBOX")));
}

TEST_F(ToolboxTest, TheMenuItemClosesItAgainAndTheLastGraphWindowClosesIt) {
  GraphHost& a = OpenHost(kTwoByThree, "Graph A");
  GraphHost& b = OpenHost(kTwoByThree, "Graph B");
  OpenToolbox(a);
  // The item works as a switch: the same menu choice that opened the toolbox closes it when it is
  // already open.
  desk.menu(a.window(), "?GRAPHTOOLBOX");
  EXPECT_EQ(tb(), nullptr) << "evToolboxClose from the graph window";
  OpenToolbox(a);
  // A opened the toolbox, but its lifetime hangs on there being a graph window, not on the window
  // that opened it. It outlives A because B remains, and goes with B.
  desk.close(a.window());
  EXPECT_NE(tb(), nullptr) << "one graph window is still open";
  desk.close(b.window());
  EXPECT_EQ(tb(), nullptr);
  EXPECT_EQ(QN_GKW_TOOLSTHREAD, 0);
  EXPECT_EQ(QN_GKW_TOOLBOXSW, 0);
}

TEST_F(ToolboxTest, TheCaptionComesFromTheHostWhenItGaveOne) {
  GraphHost& h = OpenHost(kTwoByThree);
  std::string caption = "Chart Options";
  // The copy below writes the whole fixed-size field, so the string is first padded with blanks to
  // exactly that size. A shorter one would leave old bytes behind it. The title read back at the
  // end has no trailing blanks.
  caption.resize(sizeof QN_GKW_TOOLBOXTITLEBAR, ' ');
  std::copy(caption.begin(), caption.end(), QN_GKW_TOOLBOXTITLEBAR);
  // OpenToolbox returns tb(), which looks for a window titled "Graph Settings". Null here means
  // the default caption is not in use, not that opening failed. The other helpers go through tb()
  // too, so this test must find the window by its own caption.
  EXPECT_EQ(OpenToolbox(h), nullptr);
  ASSERT_NE(desk.window("Chart Options"), nullptr);
  EXPECT_EQ(desk.window("Chart Options")->title(), "Chart Options");
}

TEST_F(ToolboxTest, ShowsTheGraphOfTheWindowInFront) {
  std::vector<Row> pie = {{10, 0, 0, "1"}, {39, 0, 0, "Pie Chart"}, {1, 1, 1, "5"}};
  GraphHost& bars = OpenHost(kTwoByThree, "Graph A");
  GraphHost& pies = OpenHost(pie, "Graph B");
  OpenToolbox(pies);
  EXPECT_EQ(Text("?GraphTitle"), "Pie Chart");
  // Selections count from 1. Types 1 and 3 happen to sit at entries 1 and 3, but entry and type
  // code differ further down the list: entry 7 is code 6.
  EXPECT_EQ(Selected("?GraphType"), 1);
  EXPECT_EQ(QN_GKW_GRAPHTHREAD, pies.thread);

  desk.activate(bars.window());
  EXPECT_EQ(QN_GKW_GRAPHTHREAD, bars.thread);
  EXPECT_EQ(Text("?GraphTitle"), "Sales");
  EXPECT_EQ(Selected("?GraphType"), 3);
  EXPECT_EQ(Selected("?DataGrid"), 2) << "the grid starts anew on set 1";

  // The edit goes to the graph in front, and only there.
  Page("?TextPage");
  // Typing needs the text page in front, since controls on a hidden page take no input. The title
  // could be read above without it because Text looks at the control directly.
  desk.type(tb(), "?GraphTitle", "Regions");
  EXPECT_EQ(Drawn(bars).title, "Regions");
  EXPECT_EQ(Drawn(pies).title, "Pie Chart");
  EXPECT_TRUE(pies.applied.empty());
}

TEST_F(ToolboxTest, ComesToTheFrontWithTheGraphWindowItShows) {
  GraphHost& bars = OpenHost(kTwoByThree, "Graph A");
  GraphHost& pies = OpenHost(kTwoByThree, "Graph B");
  OpenToolbox(pies);
  // The count of raise requests runs on, so the test compares it with a value taken just before
  // each step instead of with a fixed number.
  std::uint64_t raised = rt::raiseRequests(*tb());
  desk.activate(frame_);
  EXPECT_EQ(rt::raiseRequests(*tb()), raised) << "another window in front leaves the toolbox where it is";
  desk.activate(bars.window());
  EXPECT_GT(rt::raiseRequests(*tb()), raised) << "it comes up with the graph it now edits";
  // Taken again so that the last check is met only by the switch back to the second graph, not by
  // the raise already seen for the first.
  raised = rt::raiseRequests(*tb());
  desk.activate(pies.window());
  EXPECT_GT(rt::raiseRequests(*tb()), raised);
}

TEST_F(ToolboxTest, AGraphWindowComingToTheFrontLeavesTheKeyboardWhereTheUserPutIt) {
  GraphHost& bars = OpenHost(kTwoByThree, "Graph A");
  GraphHost& pies = OpenHost(kTwoByThree, "Graph B");
  OpenToolbox(pies);
  EXPECT_EQ(tb()->focus(), feq("?GraphType")) << "it opens on the graph type";
  // The focus is moved off the control the toolbox opens on. Otherwise a refresh that wrongly set
  // the focus back to ?GraphType would go unnoticed.
  desk.focus(tb(), "?GridStyle");
  desk.activate(bars.window());  // its refresh comes after the user moved on
  EXPECT_EQ(Text("?GraphTitle"), "Sales") << "the toolbox shows the graph in front";
  EXPECT_EQ(tb()->focus(), feq("?GridStyle"));
}

// ---- the window and its pages ------------------------------------------------------

TEST_F(ToolboxTest, TheWindowIsLaidOutAsItWasDrawn) {
  GraphHost& h = OpenHost(kTwoByThree);
  rt::Window* t = OpenToolbox(h);
  EXPECT_EQ(t->title(), "Graph Settings");
  EXPECT_EQ(std::make_tuple(t->x(), t->y(), t->width(), t->height()), std::make_tuple(5, 5, 145, 126));
  struct Radio { const char* id; const char* text; int x, y; };
  // Only the first entry names Radio. That fixes the element type of the initializer list, and the
  // remaining braces are then converted to it.
  for (Radio r : {Radio{"?TypePage", "Type", 6, 7}, {"?DataPage", "Data", 6, 18}, {"?TextPage", "Text", 38, 7},
                  {"?FontPage", "Font", 38, 18}, {"?AxisPage", "Axis", 69, 7}, {"?TickPage", "Tick", 69, 18},
                  {"?ColorPage", "Color", 101, 7}, {"?PatternPage", "Pattern", 101, 18}}) {
    const rt::Control& c = t->control(feq(r.id));
    EXPECT_EQ(c.text, r.text);
    EXPECT_EQ(std::make_pair(c.x, c.y), std::make_pair(r.x, r.y)) << r.id;
  }
  EXPECT_TRUE(t->checked(feq("?TypePage")));
  EXPECT_EQ(t->focus(), feq("?GraphType"));
  const rt::Control& grid = t->control(feq("?DataGrid"));
  EXPECT_EQ(std::make_tuple(grid.x, grid.y, grid.w, grid.h), std::make_tuple(4, 34, 136, 86));
  const rt::Control& patterns = t->control(feq("?Patterns"));
  EXPECT_EQ(std::make_tuple(patterns.x, patterns.y, patterns.w, patterns.h), std::make_tuple(5, 47, 136, 66));
  // The style lists lie on one another; the bar graph's shows.
  for (const char* id : {"?AreaStyle", "?BarStyle", "?Bar3DStyle", "?GanttStyle", "?HiLowStyle", "?LineStyle",
                         "?PieStyle", "?ScatterStyle"}) {
    EXPECT_EQ(std::make_pair(t->control(feq(id)).x, t->control(feq(id)).y), std::make_pair(51, 56)) << id;
    EXPECT_EQ(Shown(id), std::string(id) == "?BarStyle") << id;
  }
}

TEST_F(ToolboxTest, APageRadioShowsItsPageAloneAndFocusesItsControl) {
  GraphHost& h = OpenHost(kTwoByThree);
  OpenToolbox(h);
  struct Case { const char* radio; const char* group; const char* focus; };
  // The type page comes last because the toolbox opens on it: in this order each click really
  // changes the page. A null focus means the focus is not checked for that page.
  const Case pages[] = {{"?DataPage", "?DataGrid", "?DataGrid"},     {"?TextPage", "?TextGroup", "?GraphTitle"},
                        {"?FontPage", "?FontGroup", "?TitleFont"},   {"?AxisPage", "?AxisGroup", "?XAxis"},
                        {"?TickPage", "?TickGroup", "?Ticks"},       {"?ColorPage", "?ColorGroup", "?Palette"},
                        {"?PatternPage", "?PatternGroup", nullptr},  {"?TypePage", "?TypeGroup", "?GraphType"}};
  // ?LineGroup is in this list but is no page's group in the table above, so it must stay hidden
  // throughout: page 8 of a bar graph shows ?PatternGroup instead.
  const char* groups[] = {"?TypeGroup", "?DataGrid", "?TextGroup", "?FontGroup", "?AxisGroup",
                          "?TickGroup", "?ColorGroup", "?PatternGroup", "?LineGroup"};
  for (const Case& c : pages) {
    Page(c.radio);
    for (const char* g : groups) {
      EXPECT_EQ(Shown(g), std::string(g) == c.group) << c.radio << " " << g;
      // Hiding and disabling are checked apart, because a group that is hidden but still enabled
      // could go on taking input.
      EXPECT_EQ(tb()->enabled(feq(g)), std::string(g) == c.group) << c.radio << " " << g;
    }
    if (c.focus) {
      EXPECT_EQ(tb()->focus(), feq(c.focus)) << c.radio;
    }
  }
  // Inside a hidden page nothing answers the user.
  desk.choose(tb(), "?Ticks", 2);
  EXPECT_TRUE(Applied(h).empty());
}

// ---- page 1 --------------------------------------------------------------------------

TEST_F(ToolboxTest, AGraphTypeIsQueuedAndSetsTheExplodeRowAndThePatternPage) {
  // The entry is the position in the list, counted from 1, and the code is what the graph stores.
  // No fixed offset joins them: entry 6 gives 14, entry 11 gives 10 and entry 2 gives 2.
  struct Case { int entry; const char* name; int code; bool explode; const char* page8; };
  const Case cases[] = {{6, "3D Area", 14, false, "Pattern"}, {11, "Polar", 10, false, "Lines"},
                        {2, "3D Pie", 2, true, "Pattern"},    {7, "Line", 6, false, "Lines"},
                        {10, "Scatter", 9, false, "Lines"},   {9, "Gantt", 5, false, "Pattern"}};
  GraphHost& h = OpenHost(kTwoByThree);
  OpenToolbox(h);
  for (const Case& c : cases) {
    desk.choose(tb(), "?GraphType", c.entry);
    // One choice must arrive in three places: the toolbox's working record, the graph as drawn,
    // and the row of type 10 handed to the host.
    EXPECT_EQ(gk::ToolboxSettings.GraphType, c.code) << c.name;
    EXPECT_EQ(Drawn(h).type, c.code) << c.name;
    Changes a = Applied(h);
    // Only the first change is compared, since a new type may be followed by a row that resets the
    // style. The next test checks that second row.
    ASSERT_GE(a.size(), 1u) << c.name;
    EXPECT_EQ(a[0], (Change{10, 0, 0, std::to_string(c.code)})) << c.name;
    EXPECT_EQ(Shown("?Explode"), c.explode) << c.name;
    EXPECT_EQ(Shown("?ExplodeElement"), c.explode) << c.name;
    EXPECT_EQ(Text("?PatternPage"), c.page8) << c.name;
  }
}

TEST_F(ToolboxTest, AcceptingATypeResetsTheStyleOnTheGraphToo) {
  std::vector<Row> rows = kTwoByThree;
  rows.push_back({9, 0, 0, "2"});  // stacked bars
  GraphHost& h = OpenHost(rows);
  OpenToolbox(h);
  // Bar styles are stored one below their entry, so the stored 2 selects entry 3.
  EXPECT_EQ(Selected("?BarStyle"), 3);
  desk.choose(tb(), "?GraphType", 4);  // 3D Bar
  // The type goes out before the style, and the style row is sent although the user never touched
  // a style list. Without it the host would keep the stacked style 2 under the new type.
  EXPECT_EQ(Applied(h), (Changes{{10, 0, 0, "4"}, {9, 0, 0, "0"}}));
  EXPECT_TRUE(Shown("?Bar3DStyle"));
  EXPECT_EQ(Selected("?Bar3DStyle"), 1);
  EXPECT_EQ(Drawn(h).style, 0);

  // A line graph's list knows no 0: it shows "Lines", and so does the graph.
  desk.choose(tb(), "?GraphType", 7);
  EXPECT_EQ(Applied(h), (Changes{{10, 0, 0, "6"}, {9, 0, 0, "4"}}));
  EXPECT_EQ(Selected("?LineStyle"), 4);
  EXPECT_EQ(Drawn(h).style, 4);
}

TEST_F(ToolboxTest, StyleListsGiveTheirValues) {
  GraphHost& h = OpenHost({{10, 0, 0, "6"}, {9, 0, 0, "0"}, {1, 1, 1, "1"}});
  OpenToolbox(h);
  EXPECT_EQ(Selected("?LineStyle"), 4) << "style 0 of a line graph shows as Lines";
  desk.choose(tb(), "?LineStyle", 2);  // Sticks
  // Entry 2 of the line styles gives 2, so here entry and value agree. The grid styles below start
  // from 0: entry 4 gives 3.
  EXPECT_EQ(Applied(h), (Changes{{9, 0, 0, "2"}}));
  desk.choose(tb(), "?GridStyle", 4);
  EXPECT_EQ(Applied(h), (Changes{{11, 0, 0, "3"}}));
  EXPECT_EQ(Drawn(h).gridStyle, 3);
  desk.choose(tb(), "?GraphType", 13);  // Bubble: no style list
  EXPECT_FALSE(Shown("?StylePrompt"));
  for (const char* id : {"?AreaStyle", "?BarStyle", "?LineStyle", "?PieStyle"}) EXPECT_FALSE(Shown(id));
}

TEST_F(ToolboxTest, TheExplodeBoxExplodesTheSelectedSlice) {
  // The row {5, 2, 0, "1"} marks slice 2 as already exploded. The box starts unchecked on slice 1,
  // turns checked on slice 2 and is clicked on slice 3.
  GraphHost& h = OpenHost({{10, 0, 0, "1"}, {1, 1, 1, "5"}, {1, 1, 2, "6"}, {1, 1, 3, "7"}, {5, 2, 0, "1"}});
  OpenToolbox(h);
  EXPECT_TRUE(Shown("?Explode"));
  EXPECT_FALSE(tb()->checked(feq("?Explode")));
  desk.click(tb(), "?ExplodeElement");  // one set: the elements are points
  EXPECT_EQ(Text("?ExplodeElement"), "#2");
  EXPECT_TRUE(tb()->checked(feq("?Explode")));
  desk.click(tb(), "?ExplodeElement");
  desk.click(tb(), "?Explode");
  // Two steps of the element button and one click on the box leave a single row. Stepping only
  // changes what the toolbox shows; the change carries the number of the slice selected at the
  // click, 3.
  EXPECT_EQ(Applied(h), (Changes{{5, 3, 0, "1"}}));
  EXPECT_EQ(Drawn(h).extra(3), 1);
}

TEST_F(ToolboxTest, ElementButtonsStepThroughThePointsOfAOneSetGraph) {
  GraphHost& h = OpenHost({{10, 0, 0, "3"}, {1, 1, 1, "1"}, {1, 1, 2, "2"}, {1, 1, 3, "3"}, {1, 1, 4, "4"}});
  OpenToolbox(h);
  Page("?ColorPage");
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    desk.click(tb(), "?ColorElement");
    seen.push_back(Text("?ColorElement"));
  }
  // Stepping starts from #1, so the first click shows #2, and after the last of the four points it
  // wraps round to #1.
  EXPECT_EQ(seen, (std::vector<std::string>{"#2", "#3", "#4", "#1"}));
  // And through the sets of a graph of several.
  desk.activate(OpenHost(kTwoByThree, "Two Sets").window());
  for (int i = 0; i < 2; ++i) {
    desk.click(tb(), "?ColorElement");
    seen.push_back(Text("?ColorElement"));
  }
  EXPECT_EQ(seen.back(), "#1");
  // Index 4 is the first step on the new graph, after the four taken on the old one. With two sets
  // of three points the round is #2, #1: the sets are counted, not the points.
  EXPECT_EQ(seen[4], "#2");
}

// ---- page 3 --------------------------------------------------------------------------

TEST_F(ToolboxTest, TitlesAndTextStylesReachTheGraph) {
  GraphHost& h = OpenHost(kTwoByThree);
  OpenToolbox(h);
  Page("?TextPage");
  desk.type(tb(), "?GraphTitle", "Quarterly Sales");
  desk.type(tb(), "?LeftTitle", "Units");
  desk.type(tb(), "?BottomTitle", "Month");
  desk.choose(tb(), "?LabelStyle", 3);
  // Applied was not called before, so this exact list also proves that opening the toolbox and
  // changing the page sent nothing. The rows keep the order of the edits, and label style entry 3
  // is stored as 2.
  EXPECT_EQ(Applied(h), (Changes{{39, 0, 0, "Quarterly Sales"}, {40, 0, 0, "Units"}, {41, 0, 0, "Month"},
                                 {12, 0, 0, "2"}}));
  EXPECT_EQ(gk::ToolboxSettings.GraphTitle.str(), "Quarterly Sales");
  EXPECT_EQ(Drawn(h).leftTitle, "Units");
  EXPECT_EQ(Drawn(h).labels, 2);
}

TEST_F(ToolboxTest, LegendStyleNoneClearsTheLegendFirst) {
  GraphHost& h = OpenHost(kTwoByThree);
  OpenToolbox(h);
  Page("?TextPage");
  // Legend styles are stored two below their entry: entry 2 is 0, entry 1 is -1 and entry 3 is 1.
  EXPECT_EQ(Selected("?LegendStyle"), 2);
  desk.choose(tb(), "?LegendStyle", 1);
  // The row of type 51 must come ahead of the style row. Afterwards the graph draws no legend text
  // for set 1.
  EXPECT_EQ(Applied(h), (Changes{{51, 0, 0, "5"}, {14, 0, 0, "-1"}}));
  EXPECT_EQ(int{gk::ToolboxSettings.LegendStyle}, -1);
  EXPECT_EQ(Drawn(h).legend(1), "");
  desk.choose(tb(), "?LegendStyle", 3);
  // Only the style row is sent, no legend text. "North" can return to the drawing because the
  // host's own data still holds it.
  EXPECT_EQ(Applied(h), (Changes{{14, 0, 0, "1"}}));
  EXPECT_EQ(Drawn(h).legend(1), "North") << "the legend texts come back";
}

// ---- page 4 --------------------------------------------------------------------------

class FontPage : public ToolboxTest {
 protected:
  // The font dialog answers with this face and size, bold.
  void Answer(const std::string& face, int points, bool ok = true) {
    // The lambda captures by copy because it is called later, when Answer has returned and its
    // parameters are gone. Requests other than the font dialog get 0, and so does the font dialog
    // when ok is false, which stands for Cancel.
    desk.respond([=](hl::Asked& a) {
      if (a.kind != rt::ModalRequest::Kind::FontDialog) return 0;
      a.answerText = face + "|" + std::to_string(points) + "|" + std::to_string(rt::FONT_BOLD);
      return ok ? 1 : 0;
    });
  }
  GraphHost& Open() {
    std::vector<Row> rows = kTwoByThree;
    // Sizes are in tenths of a point: 240 is 24 points and 95 is 9.5. The style number holds the
    // weight with flags on top: 4496 is 400 plus 4096, which the dialog is given as FONT_ITALIC,
    // while a plain 400 is given as 0.
    for (Row r : std::vector<Row>{{27, 0, 0, "MS SANS SERIF"}, {28, 0, 0, "240"}, {29, 0, 0, "4496"},
                                  {33, 0, 0, "MS SANS SERIF"}, {34, 0, 0, "95"}, {35, 0, 0, "400"}})
      rows.push_back(r);
    GraphHost& h = OpenHost(rows);
    OpenToolbox(h);
    Page("?FontPage");
    return h;
  }
};

TEST_F(FontPage, TheDialogStartsFromTheGroupsFont) {
  Open();
  // The dialog is cancelled both times, so the second request starts from the font the graph came
  // with, not from an answer to the first.
  Answer("Serif", 10, false);
  desk.click(tb(), "?TitleFont");
  desk.click(tb(), "?LabelFont");
  ASSERT_EQ(desk.asked().size(), 2u);
  EXPECT_EQ(desk.asked()[0].caption, "Available Type Faces");
  EXPECT_EQ(desk.asked()[0].text, "MS SANS SERIF|24|" + std::to_string(rt::FONT_ITALIC));
  EXPECT_EQ(desk.asked()[1].text, "MS SANS SERIF|10|0") << "9.5 points show as 10";
}

TEST_F(FontPage, CancelChangesNothing) {
  GraphHost& h = Open();
  // The responder fills in an answer text even for Cancel, so this also shows that the text is
  // ignored when the dialog returns 0.
  Answer("Serif", 10, false);
  desk.click(tb(), "?TitleFont");
  EXPECT_TRUE(Applied(h).empty());
  EXPECT_EQ(gk::ToolboxSettings.TitleFont.FontSize, 240);
}

TEST_F(FontPage, SizesAreKeptInTenthsWithinLimits) {
  GraphHost& h = Open();
  // Points times ten, held between 50 and 500: 12 gives 120, 72 would be 720 and becomes 500, 4
  // would be 40 and becomes 50. The limits themselves, 5 and 50, pass unchanged.
  for (auto [points, stored] : {std::pair{12, 120}, {72, 500}, {4, 50}, {50, 500}, {5, 50}}) {
    Answer("Serif", points);
    desk.click(tb(), "?TitleFont");
    EXPECT_EQ(gk::ToolboxSettings.TitleFont.FontSize, stored) << points;
    // All three rows go out each time, even the face, which stays "Serif" from the second round
    // on. Bold comes back as weight 700.
    EXPECT_EQ(Applied(h), (Changes{{27, 0, 0, "Serif"}, {28, 0, 0, std::to_string(stored)}, {29, 0, 0, "700"}}))
        << points;
  }
  EXPECT_EQ(Drawn(h).fonts[graph::TEXT_TITLE].size, 50);
  EXPECT_EQ(Drawn(h).fonts[graph::TEXT_TITLE].style, graph::STYLE_BOLD);
}

TEST_F(FontPage, LabelsAndLegendsShareOneFace) {
  GraphHost& h = Open();
  Answer("Sans", 12);
  desk.click(tb(), "?LabelFont");
  // The group's own face, size and weight come first, then the face alone for the other group. The
  // legend keeps its own size and weight.
  EXPECT_EQ(Applied(h), (Changes{{33, 0, 0, "Sans"}, {34, 0, 0, "120"}, {35, 0, 0, "700"}, {36, 0, 0, "Sans"}}));
  EXPECT_EQ(gk::ToolboxSettings.LegendFont.FontName.str(), "Sans");
  Answer("Mono", 9);
  desk.click(tb(), "?LegendFont");
  EXPECT_EQ(Applied(h), (Changes{{36, 0, 0, "Mono"}, {37, 0, 0, "90"}, {38, 0, 0, "700"}, {33, 0, 0, "Mono"}}));
  EXPECT_EQ(gk::ToolboxSettings.LabelFont.FontName.str(), "Mono");
  EXPECT_EQ(h.updates, 2) << "one evApplyChanges per font";
  // Looks in the host's own queue, not in the drawing or the list of changes: the shared face must
  // also be in the data the graph is built from. The first row of the type wins.
  auto row = [&](int type) {
    for (const Row& r : RowsOf(h.queue))
      if (r.type == type) return r.value;
    return std::string();
  };
  EXPECT_EQ(row(33), "Mono");
  EXPECT_EQ(row(36), "Mono");
}

// ---- pages 5 and 6 -----------------------------------------------------------------------

TEST_F(ToolboxTest, AUserDefinedAxisShowsItsRangeAndTickRows) {
  GraphHost& h = OpenHost(kTwoByThree);
  OpenToolbox(h);
  Page("?AxisPage");
  const char* xRows[] = {"?MinimumPrompt", "?XAxisMin", "?MaximumPrompt", "?XAxisMax"};
  for (const char* id : xRows) EXPECT_FALSE(Shown(id)) << id;
  desk.choose(tb(), "?XAxisStyle", 3);  // User-Defined
  // Entry 3 is stored as 2, and that value is what brings up the range rows here and the tick row
  // on the next page. Only the X axis is changed, so the Y rows stay hidden.
  EXPECT_EQ(Applied(h), (Changes{{16, 0, 0, "2"}}));
  for (const char* id : xRows) EXPECT_TRUE(Shown(id)) << id;
  EXPECT_FALSE(Shown("?YAxisMin"));
  desk.type(tb(), "?XAxisMin", "-40");
  desk.type(tb(), "?XAxisMax", "250");
  EXPECT_EQ(Applied(h), (Changes{{17, 0, 0, "-40"}, {18, 0, 0, "250"}}));
  EXPECT_EQ(Drawn(h).xAxisMax, 250);

  Page("?TickPage");
  // The style was chosen on another page, so this page must follow it when it is shown. Going back
  // to Default later hides the row again by the same path.
  EXPECT_TRUE(Shown("?XAxisTicksPrompt"));
  EXPECT_TRUE(Shown("?XAxisTicks"));
  EXPECT_FALSE(Shown("?YAxisTicks"));
  desk.type(tb(), "?XAxisTicks", "8");
  EXPECT_EQ(Applied(h), (Changes{{25, 0, 0, "8"}}));

  Page("?AxisPage");
  desk.choose(tb(), "?XAxisStyle", 1);  // Default
  for (const char* id : xRows) EXPECT_FALSE(Shown(id)) << id;
  Page("?TickPage");
  EXPECT_FALSE(Shown("?XAxisTicks"));
}

TEST_F(ToolboxTest, TheAxisRadioShowsThatAxisAndWhatWasChosenForIt) {
  GraphHost& h = OpenHost(kTwoByThree);
  OpenToolbox(h);
  Page("?AxisPage");
  EXPECT_TRUE(Shown("?XAxisPos"));
  EXPECT_FALSE(Shown("?YAxisPos"));
  desk.choose(tb(), "?XAxisPos", 3);  // Bottom
  // The axis is picked by the control number of its radio button, where the lists take an entry
  // number.
  desk.choose(tb(), "?Axis", feq("?YAxis"));
  EXPECT_TRUE(Shown("?YAxisPos"));
  EXPECT_FALSE(Shown("?XAxisPos"));
  desk.choose(tb(), "?YAxisPos", 2);  // Left
  desk.choose(tb(), "?YAxisStyle", 3);
  EXPECT_TRUE(Shown("?YAxisMin"));
  EXPECT_FALSE(Shown("?XAxisMin"));
  desk.choose(tb(), "?Axis", feq("?XAxis"));
  EXPECT_EQ(Selected("?XAxisPos"), 3) << "the position chosen before";
  // Three choices give three rows. Switching the axis radio there and back sends nothing, as it
  // only decides which controls are shown.
  EXPECT_EQ(Applied(h), (Changes{{15, 0, 0, "2"}, {19, 0, 0, "1"}, {20, 0, 0, "2"}}));
  EXPECT_EQ(Drawn(h).xAxisPos, 2);
}

TEST_F(ToolboxTest, TickUsageAndSpacing) {
  GraphHost& h = OpenHost(kTwoByThree);
  OpenToolbox(h);
  Page("?TickPage");
  desk.choose(tb(), "?Ticks", 4);
  desk.type(tb(), "?TickEvery", "12");
  // The tick usage is a list entry and is stored one lower, 4 as 3. The spacing is a typed number
  // and goes out as it is.
  EXPECT_EQ(Applied(h), (Changes{{24, 0, 0, "3"}, {23, 0, 0, "12"}}));
  EXPECT_EQ(Drawn(h).tickEvery, 12);
}

// ---- page 7 --------------------------------------------------------------------------

TEST_F(ToolboxTest, ThePaletteChoosesTheColourListsAndTheSwatches) {
  GraphHost& h = OpenHost(kTwoByThree);
  OpenToolbox(h);
  Page("?ColorPage");
  EXPECT_TRUE(Shown("?BackgroundSolid"));
  // The graph's background is colour 15, which is entry 16 because colours count from 0 and
  // entries from 1. In this palette it is white.
  EXPECT_EQ(Selected("?BackgroundSolid"), 16);
  EXPECT_EQ(tb()->control(feq("?BackgroundSwatch")).background, 0xFFFFFF);
  desk.choose(tb(), "?Palette", 3);
  EXPECT_EQ(Applied(h), (Changes{{42, 0, 0, "2"}}));
  // Each of the three rows has one list per palette. Only the list of the palette in use may show,
  // or the user could pick an entry that means another colour.
  for (const char* row : {"Background", "Foreground", "Element"}) {
    for (const char* p : {"Solid", "Pastel"}) EXPECT_FALSE(Shown(std::string("?") + row + p)) << row << p;
    EXPECT_TRUE(Shown(std::string("?") + row + "Gray")) << row;
  }
  desk.choose(tb(), "?ForegroundGray", 4);  // "Gray 12"
  EXPECT_EQ(Applied(h), (Changes{{44, 0, 0, "3"}}));
  EXPECT_EQ(tb()->control(feq("?ForegroundSwatch")).background, 0x3F3F3F);
  EXPECT_EQ(Drawn(h).foreground, 3);
}

TEST_F(ToolboxTest, TheElementColourGoesToTheSelectedSet) {
  GraphHost& h = OpenHost(kTwoByThree);
  OpenToolbox(h);
  Page("?ColorPage");
  // The toolbox starts on set 1, so one click moves it to set 2. That number then appears as the
  // set in the row {4, 2, 0, "12"}.
  desk.click(tb(), "?ColorElement");
  desk.choose(tb(), "?ElementSolid", 13);  // Red
  EXPECT_EQ(Applied(h), (Changes{{4, 2, 0, "12"}}));
  EXPECT_EQ(tb()->control(feq("?ElementSwatch")).background, 0xFF0000);
  EXPECT_EQ(Drawn(h).colour(2), 12);
  desk.click(tb(), "?ColorElement");  // back to set 1, which has no colour row
  // Worked out instead of written down, because the colour of a set without its own row depends on
  // the background and the palette.
  const int drawn = graph::defaultColour(1, Drawn(h).background, Drawn(h).palette);
  EXPECT_EQ(Drawn(h).colour(1), drawn);
  EXPECT_EQ(Selected("?ElementSolid"), drawn + 1) << "the colour the graph draws set 1 in";
  desk.click(tb(), "?ColorElement");
  EXPECT_EQ(Selected("?ElementSolid"), 13) << "set 2 keeps its red";
}

// ---- the hand-over --------------------------------------------------------------------------

TEST_F(ToolboxTest, HandingOverAGraphFillsTheWorkingRecords) {
  // No toolbox is opened here: a graph window coming to the front is enough to fill the records.
  GraphHost& h = OpenHost({{10, 0, 0, "4"}, {9, 0, 0, "6"}, {14, 0, 0, "-1"}, {17, 0, 0, "-5"},
                           {28, 0, 0, "140"}, {30, 0, 0, "Arial"}, {40, 0, 0, "Left"}, {4, 2, 0, "9"},
                           {6, 1, 0, "3"}, {1, 1, 1, "1"}, {1, 2, 4, "8"}, {3, 3, 0, "Third"}});
  const gk::ToolboxRecord& s = gk::ToolboxSettings;
  EXPECT_EQ(QN_GKW_GRAPHTHREAD, h.thread);
  EXPECT_EQ(s.GraphType, 4);
  EXPECT_EQ(s.GraphStyle, 6);
  EXPECT_EQ(int{s.LegendStyle}, -1);
  EXPECT_EQ(int{s.XAxisMin}, -5);
  EXPECT_EQ(s.TitleFont.FontSize, 140);
  EXPECT_EQ(s.AxisTitleFont.FontName.str(), "Arial");
  EXPECT_EQ(s.LeftTitle.str(), "Left");
  EXPECT_EQ(s.LineMode.str(), "Pattern");
  // These three are highest numbers, not counts of rows. Two data rows, set 1 point 1 and set 2
  // point 4, give 2 sets and 4 points, and a single legend row for set 3 gives 3.
  EXPECT_EQ(gk::GraphNumSets, 2);
  EXPECT_EQ(gk::GraphNumPoints, 4);
  EXPECT_EQ(gk::LegendCount, 3);
  // Stops the test if a row is absent, since the next two lines read through the row pointers.
  // Rows count from 1 and hold the per-set styles in the order they were given, type 4 and then
  // type 6.
  ASSERT_EQ(gk::SetStyleList.records(), 2);
  EXPECT_EQ(static_cast<const gk::SetStyleRow*>(gk::SetStyleList.row(1))->DATATYPE, 4);
  EXPECT_EQ(static_cast<const gk::SetStyleRow*>(gk::SetStyleList.row(2))->DATAVALUE.str(), "3");
}

TEST_F(ToolboxTest, EditsWithNoGraphHandedOverGoNowhere) {
  rt::Window* t = nullptr;
  int toolbox = 0;
  // A toolbox that no graph window handed a graph.
  GraphHost& h = OpenHost(kTwoByThree);
  // The host is closed before the toolbox exists, so the toolbox has to be started directly, not
  // from a graph window's menu. desk.start gives back the thread number checked at the end.
  desk.close(h.window());
  toolbox = desk.start(GK_OPENTOOLBOX);
  t = tb();
  ASSERT_NE(t, nullptr);
  // Cleared by hand so that no earlier graph window is still named as the one to receive edits.
  QN_GKW_GRAPHTHREAD = 0;
  Page("?TextPage");
  desk.type(tb(), "?GraphTitle", "Lost");
  // The edit must not stay queued either: a change left waiting could be applied to the next graph
  // that comes to the front.
  EXPECT_EQ(gk::PendingChangeQueue.records(), 0);
  EXPECT_NE(toolbox, 0);
}
