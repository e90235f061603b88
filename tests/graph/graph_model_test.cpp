// The graph control's property model: writes by name in the chart library's
// order, array addressing, resets, counts, the picture and the window's API.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/files/keyed_file.h"
#include "platform/graph_model/graph_model.h"
#include "platform/headless/desk.h"
#include "platform/runtime/window_backend.h"

namespace {

using graph::Graph;
using graph::GraphModel;

// The chart library's display of a small graph: counts, reset, fixed
// properties, rows, DrawMode.
void displayTwoSets(GraphModel& m) {
  // The counts come before the reset and survive it. The data, labels and legends must come after,
  // or the reset would clear them.
  m.set("NumSets", 2);
  m.set("NumPoints", 3);
  m.set("DataReset", 9);
  m.set("Hot", 1);
  m.set("DrawStyle", 1);
  const char* values[2][3] = {{"10", "20", "30"}, {"5", "15", "25"}};
  for (int s = 1; s <= 2; ++s)
    for (int p = 1; p <= 3; ++p) {
      // GraphData carries no address, so both indexes are set before each write. They count from 1
      // and the C array from 0: set 2, point 3 takes values[1][2], which is "25".
      m.set("ThisSet", s);
      m.set("ThisPoint", p);
      m.set("GraphData", values[s - 1][p - 1]);
    }
  m.set("ThisSet", 0);
  m.set("ThisPoint", 2);
  // Padded like a fixed-length string; the model is expected to drop the blanks.
  m.set("LabelText", "Feb                                     ");
  m.set("ThisSet", 2);
  m.set("ThisPoint", 2);
  m.set("LegendText", "Costs");
  m.set("ThisSet", 1);
  m.set("ThisPoint", 2);
  m.set("ColorData", "4");
  m.set("GraphType", "3");
  // Copies all the writes above into the picture. Without this line picture() would show none of
  // them.
  m.set("DrawMode", 3);
}

TEST(GraphModel, ArrayWritesGoWhereThisSetAndThisPointPoint) {
  GraphModel m;
  displayTwoSets(m);
  const Graph& g = m.picture();
  EXPECT_EQ(g.numSets, 2);
  EXPECT_EQ(g.numPoints, 3);
  EXPECT_DOUBLE_EQ(g.value(1, 3), 30);
  EXPECT_DOUBLE_EQ(g.value(2, 1), 5);
  EXPECT_EQ(g.label(2), "Feb") << "trailing blanks go";
  EXPECT_EQ(g.label(1), "");
  EXPECT_EQ(g.legend(2), "Costs") << "legends are indexed by ThisPoint";
  EXPECT_EQ(g.colour(2), 4) << "ColorData goes to element ThisPoint (ThisSet is 1)";
  EXPECT_EQ(g.type, graph::TYPE_BAR2D);
}

// The model keeps two states: live() follows each write, while picture() changes only when
// DrawMode is written.
TEST(GraphModel, NothingShowsUntilDrawMode) {
  GraphModel m;
  displayTwoSets(m);
  // Taken after the helper's own DrawMode, so the later check for serial + 1 counts exactly one
  // new drawing.
  std::uint64_t serial = m.pictureSerial();
  m.set("ThisSet", 1);
  m.set("ThisPoint", 1);
  m.set("GraphData", 99);
  m.set("GraphTitle", "Sales");
  EXPECT_DOUBLE_EQ(m.picture().value(1, 1), 10) << "the picture keeps what was drawn";
  EXPECT_EQ(m.picture().title, "");
  EXPECT_DOUBLE_EQ(m.live().value(1, 1), 99);
  EXPECT_EQ(m.pictureSerial(), serial);
  m.set("DrawMode", 2);
  EXPECT_DOUBLE_EQ(m.picture().value(1, 1), 99);
  EXPECT_EQ(m.picture().title, "Sales");
  EXPECT_EQ(m.pictureSerial(), serial + 1);
}

// takeOutput() hands over the pending request and clears it; 0 means there is none. The model only
// records that output was asked for, and the caller has to carry it out.
TEST(GraphModel, DrawModesFourAndSixAreLeftToTheCaller) {
  GraphModel m;
  EXPECT_EQ(m.takeOutput(), 0);
  m.set("DrawMode", 4);
  EXPECT_EQ(m.takeOutput(), graph::DRAW_CLIPBOARD);
  EXPECT_EQ(m.takeOutput(), 0) << "taken once";
  m.set("DrawMode", "6");
  EXPECT_EQ(m.takeOutput(), graph::DRAW_FILE);
}

TEST(GraphModel, DataResetNineClearsEveryArrayAndFiveOnlyTheLegends) {
  GraphModel m;
  displayTwoSets(m);
  // The narrower reset has to be tried first, because after 9 there would be no data, label or
  // colour left to prove that 5 spares them.
  m.set("DataReset", 5);
  EXPECT_EQ(m.live().legend(2), "");
  EXPECT_DOUBLE_EQ(m.live().value(1, 1), 10) << "data stays";
  EXPECT_EQ(m.live().label(2), "Feb");
  EXPECT_EQ(m.live().colour(2), 4);

  m.set("DataReset", 9);
  const Graph& g = m.live();
  EXPECT_FALSE(g.hasData());
  EXPECT_EQ(g.label(2), "");
  EXPECT_TRUE(g.colours.empty()) << "back to the default colours";
  EXPECT_EQ(g.numSets, 2) << "the counts are no array";
}

// A count below its minimum is raised and one above its cap is lowered, and the write still
// succeeds. Text that is no number ends at the minimum: "seven" gives 2 points.
TEST(GraphModel, CountsHaveTheirMinimumsAndCaps) {
  struct Case {
    const char* name;
    const char* value;
    int sets, points;
  };
  const Case cases[] = {
      {"NumSets", "0", 1, 5},          {"NumSets", "-4", 1, 5},
      {"NumSets", "15", 15, 5},        {"NumSets", "100000", graph::kMaxSets, 5},
      {"NumPoints", "1", 1, 2},        {"NumPoints", "0", 1, 2},
      {"NumPoints", "150", 1, 150},    {"NumPoints", "1e9", 1, graph::kMaxPoints},
      {"NumPoints", "seven", 1, 2},
  };
  for (const Case& c : cases) {
    // A new model for each row, so the count that was not written shows its default: 1 set or 5
    // points.
    GraphModel m;
    ASSERT_TRUE(m.set(c.name, c.value));
    EXPECT_EQ(m.live().numSets, c.sets) << c.name << "=" << c.value;
    EXPECT_EQ(m.live().numPoints, c.points) << c.name << "=" << c.value;
    // get() returns the count in force and not the text written, so NumSets "-4" reads back as
    // "1".
    EXPECT_EQ(m.get(c.name), std::to_string(std::string(c.name) == "NumSets" ? c.sets : c.points));
  }
}

// The counts limit what can be seen and not what is stored. Point 5 is written while only 2 points
// count, so hasValue() denies it until NumPoints reaches 5; no second write is needed.
TEST(GraphModel, ValuesOutsideTheCountsAreKeptButNotShown) {
  GraphModel m;
  m.set("NumSets", 1);
  m.set("NumPoints", 2);
  m.set("ThisSet", 1);
  m.set("ThisPoint", 5);
  m.set("GraphData", 7);
  EXPECT_FALSE(m.live().hasValue(1, 5));
  m.set("NumPoints", 5);
  EXPECT_DOUBLE_EQ(m.live().value(1, 5), 7) << "the array outlives a smaller count";
}

// The whole text must be one finite number, with blanks allowed around it. "12abc" is not read as
// 12, and an empty text is no value rather than zero.
TEST(GraphModel, DataThatIsNoNumberIsNone) {
  struct Case {
    const char* text;
    bool has;
    double value;
  };
  const Case cases[] = {
      {"12.5", true, 12.5}, {"  -3 ", true, -3}, {"1e3", true, 1000}, {"", false, 0},
      {"   ", false, 0},    {"12abc", false, 0}, {"nan", false, 0},   {"inf", false, 0},
  };
  for (const Case& c : cases) {
    GraphModel m;
    // No index is set first: a new model points at set 1, point 1.
    m.set("GraphData", c.text);
    EXPECT_EQ(m.live().hasValue(1, 1), c.has) << '"' << c.text << '"';
    if (c.has) {
      EXPECT_DOUBLE_EQ(m.live().value(1, 1), c.value) << c.text;
    }
  }
}

TEST(GraphModel, WritesOutsideTheArraysAreDropped) {
  GraphModel m;
  // Data needs both indexes to be at least 1, so each is tried at 0 in turn. Legends go by
  // ThisPoint, so a zero there drops the legend as well.
  m.set("ThisSet", 0);
  m.set("ThisPoint", 1);
  m.set("GraphData", 4);  // set 0 holds no data
  m.set("ThisSet", 1);
  m.set("ThisPoint", 0);
  m.set("GraphData", 4);
  m.set("LegendText", "none");
  EXPECT_FALSE(m.live().hasData());
  EXPECT_TRUE(m.live().legends.empty());
  m.set("ThisPoint", 1);
  // Colours run from 0 to 15. A value outside is ignored and not limited to the nearest: element 1
  // keeps its default colour and the background stays 15.
  m.set("ColorData", 16);  // no colour 16
  m.set("Background", -1);
  EXPECT_EQ(m.live().colour(1), graph::defaultColour(1, 15));
  EXPECT_EQ(m.live().background, 15);
}

// The indexes are not limited the way the counts are. If they were, a write past the cap would
// silently replace the value of the last set or point.
TEST(GraphModel, WritesPastTheCapsNeverLandOnTheLastElement) {
  struct Case {
    int set, point;
  };
  const Case cases[] = {{graph::kMaxSets + 44, 1}, {1, graph::kMaxPoints + 1}, {100000, 100000}};
  for (const Case& c : cases) {
    GraphModel m;
    // With both counts at their caps the last element is within view, so a value that landed there
    // by mistake would make hasData() true.
    m.set("NumSets", graph::kMaxSets);
    m.set("NumPoints", graph::kMaxPoints);
    m.set("ThisSet", c.set);
    m.set("ThisPoint", c.point);
    m.set("GraphData", 9);
    m.set("LegendText", "past");
    m.set("ColorData", 4);
    EXPECT_FALSE(m.live().hasData()) << c.set << "," << c.point;
    // In the first case only the set is too high. ThisPoint is 1, so the legend and colour rightly
    // go to element 1 and must not be checked as dropped.
    if (c.point > graph::kMaxPoints) {  // the element (ThisPoint) is past the cap too
      EXPECT_TRUE(m.live().legends.empty());
      EXPECT_FALSE(m.live().colourWritten(graph::kMaxPoints));
    }
  }
  // AutoInc past the last set stops there.
  GraphModel m;
  // Starting at point 1 of the last set, "1" and "2" fill its two points. "3" and "4" have nowhere
  // to go: they must neither overwrite point 2 nor wrap round to set 1.
  m.set("NumSets", graph::kMaxSets);
  m.set("NumPoints", 2);
  m.set("AutoInc", 1);
  m.set("ThisSet", graph::kMaxSets);
  m.set("ThisPoint", 1);
  for (const char* v : {"1", "2", "3", "4"}) m.set("GraphData", v);
  EXPECT_DOUBLE_EQ(m.live().value(graph::kMaxSets, 2), 2) << "the values past the last set are dropped";
  EXPECT_FALSE(m.live().hasValue(1, 1));
}

// FontUse picks the text (title, labels, legend and so on) and FontFamily picks one of the shared
// faces. Size and style belong to the text, the name to the face.
TEST(GraphModel, FontUseAndFontFamilyChooseWhatAFontWriteChanges) {
  GraphModel m;
  // As the chart library writes the four groups.
  const struct {
    int use, family;
    const char* face;
    int size, style;
  } groups[] = {{0, 0, "Times New Roman", 240, 2}, {1, 1, "MS SANS SERIF", 140, 0},
                {2, 2, "Courier", 100, 1}, {3, 2, "Arial", 90, 5}};
  for (const auto& gr : groups) {
    m.set("FontUse", gr.use);
    m.set("FontFamily", gr.family);
    m.set("FontName", gr.face);
    m.set("FontUse", gr.use);
    m.set("FontFamily", gr.family);
    m.set("FontSize", gr.size);
    m.set("FontUse", gr.use);
    m.set("FontFamily", gr.family);
    m.set("FontStyle", gr.style);
  }
  const Graph& g = m.live();
  // Still 240 after three more groups were written, since each size went to its own text.
  EXPECT_EQ(g.fonts[graph::TEXT_TITLE].size, 240);
  // The style numbers written are not the model's flags: 2 comes out as bold, and 5 as italic with
  // underline.
  EXPECT_EQ(g.fonts[graph::TEXT_TITLE].style, graph::STYLE_BOLD);
  EXPECT_EQ(g.fonts[graph::TEXT_LEGEND].style, graph::STYLE_ITALIC | graph::STYLE_UNDERLINE);
  // The name is found in two steps: fontFace gives the face number for a text, and faces gives the
  // name under that number.
  EXPECT_EQ(g.faces[static_cast<std::size_t>(g.fontFace[graph::TEXT_TITLE])], "Times New Roman");
  // Labels and legend share face 2: the legend's name, written last, wins.
  EXPECT_EQ(g.faces[static_cast<std::size_t>(g.fontFace[graph::TEXT_LABELS])], "Arial");
  EXPECT_EQ(g.faces[static_cast<std::size_t>(g.fontFace[graph::TEXT_LEGEND])], "Arial");
}

// The point moves first, then the set. From (1,1) the four values land on (1,1), (1,2), (2,1) and
// (2,2).
TEST(GraphModel, AutoIncStepsThroughPointsAndSets) {
  GraphModel m;
  m.set("NumSets", 2);
  m.set("NumPoints", 2);
  m.set("AutoInc", 1);
  m.set("ThisSet", 1);
  m.set("ThisPoint", 1);
  for (const char* v : {"1", "2", "3", "4"}) m.set("GraphData", v);
  EXPECT_DOUBLE_EQ(m.live().value(1, 2), 2);
  EXPECT_DOUBLE_EQ(m.live().value(2, 1), 3);
  EXPECT_DOUBLE_EQ(m.live().value(2, 2), 4);
}

TEST(GraphModel, DeletingASetOrAPointMovesTheRestUp) {
  GraphModel m;
  displayTwoSets(m);
  // A column is a point, taken out of every set: 10, 20, 30 becomes 20, 30 in set 1, and 15, 25 is
  // left in set 2.
  m.set("DeleteCol", 1);
  EXPECT_EQ(m.live().numPoints, 2);
  EXPECT_DOUBLE_EQ(m.live().value(1, 1), 20);
  EXPECT_EQ(m.live().label(1), "Feb") << "labels move with their points";
  // A row is a set. The old set 2 becomes set 1, so its 15 is now at (1,1). Its legend stayed at 2
  // when the point went and moves to 1 only here.
  m.set("DeleteRow", 1);
  EXPECT_EQ(m.live().numSets, 1);
  EXPECT_DOUBLE_EQ(m.live().value(1, 1), 15);
  EXPECT_EQ(m.live().legend(1), "Costs") << "in a graph of sets the legends belong to the sets";
}

TEST(GraphModel, NamesAreKnownInAnyCaseAndUnknownOnesChangeNothing) {
  GraphModel m;
  EXPECT_TRUE(m.set("graphtitle", "Sales"));
  EXPECT_EQ(m.get("GRAPHTITLE"), "Sales");
  EXPECT_FALSE(m.set("GraphTitel", "x"));
  // An unknown name gives no value at all, which a caller can tell from a known property that is
  // empty.
  EXPECT_FALSE(m.get("GraphTitel").has_value());
  for (const char* n : {"GraphData", "DeleteCol", "True3D", "FontFamily", "SeeThru", "PrintStyle"})
    EXPECT_TRUE(graph::knownProperty(n)) << n;
}

TEST(GraphModel, TheLogKeepsEveryWriteInOrder) {
  GraphModel m;
  // Must be on before the first write that is to be kept.
  m.keepLog = true;
  m.set("NumSets", 2);
  m.set("LabelText", "Jan   ");
  m.set("Nonsense", 1);
  m.set("XAxisMax", 2.5);
  // Four writes but three entries: the unknown name is refused and leaves no trace. Values are
  // logged as text with trailing blanks already gone.
  ASSERT_EQ(m.log.size(), 3u);
  EXPECT_EQ(m.log[0].name, "NumSets");
  EXPECT_EQ(m.log[0].value, "2");
  EXPECT_EQ(m.log[1].value, "Jan");
  EXPECT_EQ(m.log[2].value, "2.5");
}

// ---- through the window -------------------------------------------------

rt::WindowDef graphWindow() {
  rt::WindowDef d;
  d.title = "Graph";
  d.w = 200;
  d.h = 120;
  // The order fixes the field numbers the tests below use: the prompt is 1 and the graph is 2.
  d.controls = {rt::control(rt::ControlKind::Prompt, "?P", "Text", 0, 0, 20, 10),
                rt::control(rt::ControlKind::Graph, "?GRAPH", "", 0, 10, 200, 110)};
  return d;
}

TEST(GraphWindow, PropertiesByNameReachTheControlsModel) {
  hl::Desk desk;
  desk.start([] {
    rt::Window w(graphWindow());
    int f = w.feq("?GRAPH");
    EXPECT_TRUE(w.setGraphProperty(f, "NumSets", 3));
    EXPECT_TRUE(w.setGraphProperty(f, "NumPoints", "12"));
    EXPECT_EQ(w.graphProperty(f, "NumSets"), "3");
    EXPECT_EQ(w.graphProperty(f, "NumPoints"), "12");
    EXPECT_FALSE(w.setGraphProperty(f, "NoSuchThing", 1));
    EXPECT_FALSE(w.setGraphProperty(1, "NumSets", 3)) << "a prompt is no graph";
    // The window answers with an empty text for a control that is no graph, where the model's own
    // get() would return an optional.
    EXPECT_EQ(w.graphProperty(1, "NumSets"), "");
    EXPECT_EQ(rt::graphModel(w, 1), nullptr);
    ASSERT_NE(rt::graphModel(w, f), nullptr);
    // Set through the window and read through the model, which shows that both reach the same
    // object.
    EXPECT_EQ(rt::graphModel(w, f)->live().numSets, 3);
  });
}

TEST(GraphWindow, EachGraphControlHasItsOwnModel) {
  hl::Desk desk;
  desk.start([] {
    rt::WindowDef d = graphWindow();
    // Added last, so it becomes field 3 and the first graph stays 2.
    d.controls.push_back(rt::control(rt::ControlKind::Graph, "?GRAPH2", "", 0, 0, 50, 50));
    rt::Window a(d);
    // Both windows come from one definition. If the model hung on the definition or the field
    // number alone, writing "B" would replace "A".
    rt::Window b(d);
    a.setGraphProperty(2, "GraphTitle", "A");
    b.setGraphProperty(2, "GraphTitle", "B");
    a.setGraphProperty(3, "GraphTitle", "A3");
    EXPECT_EQ(a.graphProperty(2, "GraphTitle"), "A");
    EXPECT_EQ(b.graphProperty(2, "GraphTitle"), "B");
    EXPECT_EQ(a.graphProperty(3, "GraphTitle"), "A3");
  });
}

TEST(GraphWindow, OutputThatIsNotThereFailsWithAFileError) {
  hl::Desk desk;
  desk.start([] {
    rt::Window w(graphWindow());
    int f = w.feq("?GRAPH");
    // The folder does not exist, so writing the picture there must fail. Setting the name does not
    // touch the disk, and DrawMode 3 still succeeds; the failure comes with DrawMode 6.
    w.setGraphProperty(f, "ImageFile", "/nonexistent-folder/x.bmp");
    EXPECT_TRUE(w.setGraphProperty(f, "DrawMode", 3));
    EXPECT_FALSE(w.setGraphProperty(f, "DrawMode", 6));
    // The reason is reported through the file manager's error code, as for a file that cannot be
    // opened.
    EXPECT_NE(files::errorCode(), 0);
    EXPECT_FALSE(files::errorText().empty());
  });
}

TEST(GraphWindow, TheEventBeingHandledNamesItsSetAndPoint) {
  hl::Desk desk;
  std::vector<std::string> seen;
  desk.start([&] {
    rt::Window w(graphWindow());
    int f = w.feq("?GRAPH");
    w.open();
    rt::Event hot;
    hot.event = rt::EVENT_CONTROLEVENT;
    hot.field = f;
    // px and py carry the set and the point; they come back as arguments 1 and 2 of the event.
    hot.px = 2;
    hot.py = 3;
    w.post(hot);
    // The same control gets a second event of another kind, to show that name and arguments follow
    // the event being handled and do not linger from the HotHit.
    w.post(rt::EVENT_GAINFOCUS, f);
    while (w.accept()) {
      // The window may deliver events of its own, which belong to other fields and must not be
      // counted.
      if (w.field() != f) continue;
      seen.push_back(w.controlEventName(f) + "(" + w.controlEventArg(f, 1) + "," + w.controlEventArg(f, 2) +
                     ")" + w.controlEventArg(f, 3));
      // Nothing here closes the window, so the loop has to be left once both events are seen.
      if (seen.size() == 2) break;
    }
  });
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "HotHit(2,3)");
  EXPECT_EQ(seen[1], "(,)") << "another event of the control is no HotHit";
}

}  // namespace
