// Clicks on a graph control: a piece reports "HotHit" with its set and
// point, empty space reports nothing. Through the headless desk, so the
// click takes the path a real one takes.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>
#include <string>
#include <vector>

#include "platform/graph/graph_hit.h"
#include "platform/graph/graph_render.h"
#include "platform/graph_model/graph_model.h"
#include "platform/headless/desk.h"
#include "platform/runtime/window.h"
#include "platform/runtime/window_backend.h"
#include "tests/qt_common/qt_app.h"

namespace {

// Clicks on graphs of many types and checks the event the program receives. The fixture opens a
// window whose accept loop notes each control event of the graph as text, and the tests compare
// those notes. Where to click comes either from the graph code's own pieceCentre or from the
// pixels of a picture drawn into an image, so hit testing is also held against what is really
// drawn. The last test needs no window and asks hitTest about a model without data.
void needApp() { app(); }

// The graph is the first and only control in graphWindow's list, hence number 1.
constexpr int kGraph = 1;

rt::WindowDef graphWindow() {
  rt::WindowDef d;
  d.title = "Hits";
  d.w = 300;
  d.h = 200;
  d.controls = {rt::control(rt::ControlKind::Graph, "?GRAPH", "", 0, 0, 300, 200)};
  return d;
}

// Three sets of four points with distinct colours, as the chart library
// would write them.
void writeGraph(rt::Window& w, int type, int style, bool hot = true) {
  w.setGraphProperty(kGraph, "NumSets", 3);
  w.setGraphProperty(kGraph, "NumPoints", 4);
  w.setGraphProperty(kGraph, "DataReset", 9);
  w.setGraphProperty(kGraph, "Hot", hot ? 1 : 0);
  w.setGraphProperty(kGraph, "GraphType", type);
  w.setGraphProperty(kGraph, "GraphStyle", style);
  w.setGraphProperty(kGraph, "GraphTitle", "Hits");
  const double values[3][4] = {{30, 45, 25, 60}, {20, 35, 50, 40}, {15, 25, 35, 30}};
  // ThisSet and ThisPoint act as a cursor and GraphData goes to the cell they name, so both are
  // set before each value. Set 2, point 3 receives values[1][2], which is 50.
  for (int s = 1; s <= 3; ++s)
    for (int p = 1; p <= 4; ++p) {
      w.setGraphProperty(kGraph, "ThisSet", s);
      w.setGraphProperty(kGraph, "ThisPoint", p);
      w.setGraphProperty(kGraph, "GraphData", values[s - 1][p - 1]);
    }
  const int colours[] = {9, 12, 2};
  // Colours and legend texts belong to whole sets but use the same cursor: the set stays at 1 and
  // the point carries the set's number. Point 2 thus gives set 2 the colour 12 and the text "Set
  // 2".
  for (int s = 1; s <= 3; ++s) {
    w.setGraphProperty(kGraph, "ThisSet", 1);
    w.setGraphProperty(kGraph, "ThisPoint", s);
    w.setGraphProperty(kGraph, "ColorData", colours[s - 1]);
    w.setGraphProperty(kGraph, "LegendText", "Set " + std::to_string(s));
  }
  // Written last, when all the data, colours and texts are in place.
  w.setGraphProperty(kGraph, "DrawMode", 3);
}

class GraphHits : public ::testing::Test {
 protected:
  void SetUp() override { needApp(); }

  // Opens the window with the graph `write` writes and records the graph's
  // events.
  rt::Window* open(std::function<void(rt::Window&)> write) {
    desk.start([this, write] {
      rt::Window w(graphWindow());
      write(w);
      w.open();
      while (w.accept())
        if (w.field() == kGraph && w.event() == rt::EVENT_CONTROLEVENT)
          seen.push_back(w.controlEventName(kGraph) + " " + w.controlEventArg(kGraph, 1) + "," +
                         w.controlEventArg(kGraph, 2));
    });
    return desk.window("Hits");
  }
  rt::Window* open(int type, int style, bool hot = true) {
    return open([=](rt::Window& w) { writeGraph(w, type, style, hot); });
  }

  // Refers into the window's own model, so it must not be used after the window has closed.
  const graph::Graph& picture(rt::Window* w) { return rt::graphModel(*w, kGraph)->picture(); }

  // The graph as the renderer draws it at the control's size.
  QImage drawn(rt::Window* w) {
    int width = 0, height = 0;
    desk.graphSize(w, "?GRAPH", width, height);
    QImage img(width, height, QImage::Format_RGB32);
    QPainter p(&img);
    graph::drawGraph(picture(w), p, img.rect());
    p.end();
    return img;
  }

  hl::Desk desk;
  // One entry for each event, in the form "HotHit 2,3": the event's name, then its two arguments.
  std::vector<std::string> seen;
};

struct Case {
  const char* what;
  int type, style;
  int set, point;  // the piece clicked
};

TEST_F(GraphHits, AClickOnAPieceReportsItsSetAndPoint) {
  // Nearly all cases click set 2, point 3. As the two numbers differ, a report with set and point
  // swapped would show up as "3,2".
  const Case cases[] = {
      {"2D pie", graph::TYPE_PIE2D, 0, 2, 3},
      {"3D pie", graph::TYPE_PIE3D, 4, 2, 3},
      {"2D bar", graph::TYPE_BAR2D, graph::BAR_VERTICAL, 2, 3},
      {"2D bar, horizontal", graph::TYPE_BAR2D, graph::BAR_HORIZONTAL, 2, 3},
      {"2D bar, stacked", graph::TYPE_BAR2D, graph::BAR_STACKED, 2, 3},
      {"2D bar, stacked %", graph::TYPE_BAR2D, graph::BAR_STACKED_PERCENT, 2, 3},
      {"3D bar", graph::TYPE_BAR3D, graph::BAR_VERTICAL, 2, 3},
      {"3D bar, Z-clustered", graph::TYPE_BAR3D, graph::BAR_Z_CLUSTERED, 2, 3},
      {"3D bar, horizontal stacked", graph::TYPE_BAR3D, graph::BAR_HORIZONTAL_STACKED, 2, 3},
      {"2D area, stacked", graph::TYPE_AREA2D, graph::AREA_STACKED, 2, 3},
      {"2D area, absolute", graph::TYPE_AREA2D, graph::AREA_ABSOLUTE, 2, 3},
      {"3D area", graph::TYPE_AREA3D, graph::AREA_STACKED, 2, 3},
      {"line, symbols", graph::TYPE_LINE, graph::LINE_SYMBOLS, 2, 3},
      {"line, lines", graph::TYPE_LINE, graph::LINE_LINES, 2, 3},
      {"log/line", graph::TYPE_LOGLINE, 5, 2, 3},
      {"Gantt", graph::TYPE_GANTT, graph::GANTT_SPACED, 2, 3},
      {"scatter", graph::TYPE_SCATTER, graph::SCATTER_SYMBOLS, 2, 3},
      {"polar", graph::TYPE_POLAR, 5, 2, 3},
      {"hi-low-close, the low end", graph::TYPE_HLC, graph::HLC_BARS, 2, 3},
      {"hi-low-close, no bars", graph::TYPE_HLC, graph::HLC_NO_BARS, 2, 3},
      {"bubble", graph::TYPE_BUBBLE, 0, 3, 3},
      {"tape", graph::TYPE_TAPE, 0, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seen.clear();
    rt::Window* w = open(c.type, c.style);
    ASSERT_NE(w, nullptr);
    int width = 0, height = 0, x = 0, y = 0;
    desk.graphSize(w, "?GRAPH", width, height);
    // Fails when the picture has no such piece, so a wrong set or point in the table does not turn
    // into a click on some random spot.
    ASSERT_TRUE(graph::pieceCentre(picture(w), width, height, c.set, c.point, x, y));
    desk.clickGraph(w, "?GRAPH", x, y);
    desk.clickGraph(w, "?GRAPH", 2, 2);  // the corner: outside the plot
    // Exactly one entry covers both clicks: the piece reported once and the corner added nothing.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "HotHit " + std::to_string(c.set) + "," + std::to_string(c.point));
    // Every window here has the title "Hits", so this one is closed before the next pass looks its
    // own up by that title.
    desk.close(w);
  }
}

// The centre of the k-th patch (left to right) of the pixels `is` accepts:
// found from the pixels drawn, not from the renderer's own geometry.
bool patchCentre(const QImage& img, const std::function<bool(QRgb)>& is, int k, int& x, int& y) {
  std::vector<int> columns;
  for (int cx = 0; cx < img.width(); ++cx)
    for (int cy = 0; cy < img.height(); ++cy)
      if (is(img.pixel(cx, cy))) {
        columns.push_back(cx);
        break;
      }
  // Runs of adjacent columns are the patches.
  int run = 0, start = -1, last = -2;
  for (std::size_t i = 0; i <= columns.size(); ++i) {
    bool breaks = i == columns.size() || columns[i] != last + 1;
    if (breaks && start >= 0) {
      if (++run == k) {
        x = (start + last) / 2;
        int top = -1, bottom = -1;
        for (int cy = 0; cy < img.height(); ++cy)
          if (is(img.pixel(x, cy))) {
            if (top < 0) top = cy;
            bottom = cy;
          }
        y = (top + bottom) / 2;
        return true;
      }
    }
    if (i == columns.size()) break;
    if (breaks) start = columns[i];
    last = columns[i];
  }
  return false;
}
bool patchCentre(const QImage& img, QRgb colour, int k, int& x, int& y) {
  return patchCentre(img, [colour](QRgb c) { return c == colour; }, k, x, y);
}

TEST_F(GraphHits, TheCentreOfTheBarAsDrawnIsThatBar) {
  rt::Window* w = open(graph::TYPE_BAR2D, graph::BAR_VERTICAL);
  QImage img = drawn(w);
  int x = 0, y = 0;
  // Set 2 is red (colour 12); its third bar is the third red patch, the
  // legend's key (the fourth) standing right of the plot.
  ASSERT_TRUE(patchCentre(img, qRgb(255, 0, 0), 3, x, y));
  desk.clickGraph(w, "?GRAPH", x, y);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "HotHit 2,3");
}

TEST_F(GraphHits, TheSliceAsDrawnIsThatSlice) {
  rt::Window* w = open(graph::TYPE_PIE2D, 1);
  QImage img = drawn(w);
  // Three pies side by side; in each, slice 3 has point 3's default colour.
  QRgb c3 = graph::paletteColour(0, picture(w).colour(3)) | 0xFF000000u;
  int x = 0, y = 0;
  ASSERT_TRUE(patchCentre(img, c3, 2, x, y));
  desk.clickGraph(w, "?GRAPH", x, y);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "HotHit 2,3");
}

// Where pieces overlap, a click hits the one on top: the one the user sees
// there. Each graph has a red piece over a blue one; the click point is the
// middle of the red piece as drawn, so the case does not take the hit
// test's own word for which piece is on top.
struct Overlap {
  const char* what;
  int type, style;
  std::vector<std::vector<double>> values;  // by set, then point
  std::vector<int> colours;                 // by set
  int set, point;                           // the red piece on top
  int patch;                                // which red patch it is, left to right
};

void writeOverlap(rt::Window& w, const Overlap& o) {
  const int sets = static_cast<int>(o.values.size()), points = static_cast<int>(o.values[0].size());
  w.setGraphProperty(kGraph, "NumSets", sets);
  w.setGraphProperty(kGraph, "NumPoints", points);
  w.setGraphProperty(kGraph, "DataReset", 9);
  w.setGraphProperty(kGraph, "Hot", 1);
  w.setGraphProperty(kGraph, "GraphType", o.type);
  w.setGraphProperty(kGraph, "GraphStyle", o.style);
  w.setGraphProperty(kGraph, "LegendStyle", -1);  // no red legend key among the pieces
  for (int s = 1; s <= sets; ++s)
    for (int p = 1; p <= points; ++p) {
      w.setGraphProperty(kGraph, "ThisSet", s);
      w.setGraphProperty(kGraph, "ThisPoint", p);
      w.setGraphProperty(kGraph, "GraphData", o.values[s - 1][p - 1]);
    }
  for (int s = 1; s <= sets; ++s) {
    w.setGraphProperty(kGraph, "ThisSet", 1);
    w.setGraphProperty(kGraph, "ThisPoint", s);
    w.setGraphProperty(kGraph, "ColorData", o.colours[s - 1]);
    // Solid squares: a marker on top hides the one under it whole.
    w.setGraphProperty(kGraph, "SymbolData", graph::SYMBOL_SOLID_SQUARE);
  }
  w.setGraphProperty(kGraph, "DrawMode", 3);
}

// Red, or red drawn see-through over white or blue (bubbles are).
bool reddish(QRgb c) { return qRed(c) > 150 && qGreen(c) < 100 && qBlue(c) < 100; }

TEST_F(GraphHits, WherePiecesOverlapTheClickHitsThePieceOnTop) {
  constexpr int kBlue = 9, kRed = 12;
  const Overlap cases[] = {
      // Sets in pairs (where, how big): set 3's small bubble stands in the
      // middle of set 1's big one at point 3.
      {"bubble inside a bubble", graph::TYPE_BUBBLE, 0,
       {{20, 30, 25, 35}, {10, 10, 100, 10}, {32, 18, 25, 22}, {10, 10, 10, 10}},
       {kBlue, 0, kRed, 0}, 3, 3, 3},
      // Set 1 is the x values; sets 2 and 3 meet at point 3.
      {"equal markers", graph::TYPE_SCATTER, graph::SCATTER_SYMBOLS,
       {{1, 2, 3, 4}, {10, 30, 20, 40}, {35, 15, 20, 5}}, {0, kBlue, kRed}, 3, 3, 3},
      // Each set from zero: the small one in front of the big one.
      {"areas from zero", graph::TYPE_AREA2D, graph::AREA_ABSOLUTE,
       {{60, 60, 60, 60, 60}, {20, 20, 20, 20, 20}}, {kBlue, kRed}, 2, 3, 1},
      // Stacked, a negative set runs back down over the one below it.
      {"stacked areas, a negative set", graph::TYPE_AREA2D, graph::AREA_STACKED,
       {{40, 40, 40, 40, 40}, {-15, -15, -15, -15, -15}}, {kBlue, kRed}, 2, 3, 1},
  };
  for (const Overlap& o : cases) {
    SCOPED_TRACE(o.what);
    seen.clear();
    rt::Window* w = open([&o](rt::Window& win) { writeOverlap(win, o); });
    ASSERT_NE(w, nullptr);
    QImage img = drawn(w);
    int x = 0, y = 0;
    ASSERT_TRUE(patchCentre(img, reddish, o.patch, x, y));
    ASSERT_TRUE(reddish(img.pixel(x, y))) << "the click point shows the red piece";
    desk.clickGraph(w, "?GRAPH", x, y);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "HotHit " + std::to_string(o.set) + "," + std::to_string(o.point));
    desk.close(w);
  }
}

TEST_F(GraphHits, NothingIsReportedWithoutHotOrOnEmptySpace) {
  rt::Window* w = open(graph::TYPE_BAR2D, 0, false);
  int width = 0, height = 0, x = 0, y = 0;
  desk.graphSize(w, "?GRAPH", width, height);
  ASSERT_TRUE(graph::pieceCentre(picture(w), width, height, 2, 3, x, y));
  desk.clickGraph(w, "?GRAPH", x, y);
  EXPECT_TRUE(seen.empty()) << "Hot is 0";

  // Switched on in the open window, so that the silence after the next clicks comes from empty
  // space and not from Hot being 0.
  w->setGraphProperty(kGraph, "Hot", 1);
  // Keeps the x of the bar's centre and moves up to y = 4, so only the height differs from a hit.
  graph::Hit above = graph::hitTest(picture(w), width, height, x, 4);
  EXPECT_FALSE(above.hit()) << "the title strip over the bar is no bar";
  desk.clickGraph(w, "?GRAPH", width - 3, height - 3);
  // Lies outside the control on both axes, left of its edge and far below it.
  desk.clickGraph(w, "?GRAPH", -10, 5000);
  EXPECT_TRUE(seen.empty());
}

TEST_F(GraphHits, AGraphWithoutDataHasNothingToHit) {
  needApp();
  graph::GraphModel m;
  m.set("GraphType", graph::TYPE_BAR2D);
  m.set("DrawMode", 3);
  // Samples the whole area every 7 pixels, up to x = 294 and y = 196. The model was given a type
  // and a draw mode but no sets or points.
  for (int x = 0; x < 300; x += 7)
    for (int y = 0; y < 200; y += 7) ASSERT_FALSE(graph::hitTest(m.picture(), 300, 200, x, y).hit());
}

}  // namespace
