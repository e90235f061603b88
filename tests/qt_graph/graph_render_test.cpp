// The renderer with awkward data: every type, in each style, at sizes from a
// few pixels to a poster, draws without crashing and without a piece that
// is not a number, and fills the background.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/graph/graph_draw.h"
#include "platform/graph/graph_render.h"
#include "platform/graph_model/graph_model.h"
#include "tests/qt_common/qt_app.h"

namespace {

void needApp() { app(); }

using Fill = std::function<void(graph::GraphModel&)>;

// ThisSet and ThisPoint pick the element that the GraphData write then lands on, so they must go
// first. The choice stays in the model for later writes.
void data(graph::GraphModel& m, int s, int p, const std::string& v) {
  m.set("ThisSet", s);
  m.set("ThisPoint", p);
  m.set("GraphData", v);
}

// One awkward case: its name goes into the failure trace, and its fill writes into a new model
// that already has a type and a style.
struct Data {
  const char* what;
  Fill fill;
};

std::vector<Data> awkward() {
  return {
      {"no data", [](graph::GraphModel&) {}},
      {"one point", [](graph::GraphModel& m) { data(m, 1, 1, "7"); }},
      {"zero and negative",
       [](graph::GraphModel& m) {
         m.set("NumSets", 2);
         for (int p = 1; p <= 5; ++p) data(m, 1, p, std::to_string(p - 3));
         for (int p = 1; p <= 5; ++p) data(m, 2, p, "0");
       }},
      {"all equal",
       [](graph::GraphModel& m) {
         // Equal values leave a data range of zero width, where scaling by highest minus lowest
         // would divide by zero.
         m.set("NumSets", 3);
         for (int s = 1; s <= 3; ++s)
           for (int p = 1; p <= 5; ++p) data(m, s, p, "-4");
       }},
      {"huge and tiny",
       [](graph::GraphModel& m) {
         m.set("NumSets", 3);
         // The index (p + s) % 5 turns the list by one place for each set: set 1 gets 1e-300, 5,
         // 1e300, 1e308, -1e308. The span between the extremes is 2e308, more than a double holds,
         // so a plain subtraction gives infinity.
         const char* v[] = {"1e308", "-1e308", "1e-300", "5", "1e300"};
         for (int s = 1; s <= 3; ++s)
           for (int p = 1; p <= 5; ++p) data(m, s, p, v[(p + s) % 5]);
       }},
      // Six hundred decades: their ratio is no number (inf) on a log scale.
      {"a user axis from 1e-300 to 1e300",
       [](graph::GraphModel& m) {
         for (int p = 1; p <= 5; ++p) data(m, 1, p, std::to_string(p * 7));
         m.set("YAxisStyle", 2);
         m.set("YAxisMin", "1e-300");
         m.set("YAxisMax", "1e300");
       }},
      {"fifteen sets of 150 points",
       [](graph::GraphModel& m) {
         m.set("NumSets", 15);
         m.set("NumPoints", 150);
         // The remainder spreads the values over -20 to 76 and repeats on every run: set 1, point
         // 1 gives 48 % 97 - 20 = 28.
         for (int s = 1; s <= 15; ++s)
           for (int p = 1; p <= 150; ++p) data(m, s, p, std::to_string((s * 37 + p * 11) % 97 - 20));
       }},
      {"long labels and a user axis the wrong way round",
       [](graph::GraphModel& m) {
         m.set("NumSets", 2);
         for (int p = 1; p <= 5; ++p) {
           data(m, 1, p, std::to_string(p * 3));
           data(m, 2, p, std::to_string(20 - p));
           m.set("ThisPoint", p);
           m.set("LabelText", std::string(40, 'W'));
           m.set("LegendText", std::string(40, 'M'));
         }
         m.set("GraphTitle", std::string(40, 'T'));
         m.set("LeftTitle", std::string(40, 'L'));
         m.set("BottomTitle", std::string(40, 'B'));
         m.set("XAxisStyle", 2);
         m.set("XAxisMin", 10);
         m.set("XAxisMax", -10);
         m.set("YAxisStyle", 2);
         // The minimum stands above the maximum, and set 1's first value, 3, lies outside 5 to 50
         // whichever way the axis is read.
         m.set("YAxisMin", 50);
         m.set("YAxisMax", 5);
         m.set("YAxisTicks", 100000);
         // A step of -3 or 0 would keep a plain upward counting loop from reaching its end.
         m.set("LabelEvery", -3);
         m.set("TickEvery", 0);
         m.set("ExtraData", 1);
         m.set("PatternData", 31);
         m.set("SymbolData", 99);
         m.set("PatternedLines", 1);
       }},
  };
}

bool finite(const QRectF& r) {
  return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

TEST(GraphRender, EveryTypeAndStyleSurvivesAwkwardDataAtAnySize) {
  needApp();
  const QSize sizes[] = {{3, 3}, {40, 25}, {300, 200}, {1600, 1200}};
  for (const Data& d : awkward()) {
    // The loop counts through the type constants as integers, so a type numbered after TYPE_AREA3D
    // is tested only once this bound moves.
    for (int type = graph::TYPE_NONE; type <= graph::TYPE_AREA3D; ++type) {
      for (int style = 0; style <= 8; ++style) {
        graph::GraphModel m;
        m.set("GraphType", type);
        m.set("GraphStyle", style);
        m.set("GridStyle", 3);
        m.set("Background", 15);
        d.fill(m);
        // DrawMode comes after the case's own writes, because what is written shows only once
        // DrawMode follows.
        m.set("DrawMode", 3);
        for (QSize size : sizes) {
          if (size.width() > 1000 && style > 0) continue;  // one poster per type is enough
          SCOPED_TRACE(std::string(d.what) + ", type " + std::to_string(type) + ", style " +
                       std::to_string(style) + ", " + std::to_string(size.width()) + " wide");
          QImage img(size, QImage::Format_RGB32);
          // Black beforehand, so that a white corner can only come from the renderer.
          img.fill(Qt::black);
          QPainter p(&img);
          std::vector<graph::draw::Piece> pieces;
          graph::draw::render(m.picture(), p, QRectF(img.rect()), 96, &pieces);
          p.end();
          EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255)) << "the background is filled";
          // ASSERT ends the whole test at the first bad piece, while a failed background check is
          // recorded and the loop goes on.
          for (const auto& piece : pieces) ASSERT_TRUE(finite(piece.path.boundingRect()));
        }
      }
    }
  }
}

TEST(GraphRender, OneRoutineDrawsTheSamePictureAtAnyResolution) {
  needApp();
  graph::GraphModel m;
  m.set("GraphType", graph::TYPE_BAR2D);
  m.set("NumSets", 2);
  for (int p = 1; p <= 5; ++p) {
    data(m, 1, p, std::to_string(p));
    data(m, 2, p, std::to_string(6 - p));
  }
  m.set("GraphTitle", "Resolution");
  m.set("DrawMode", 3);
  // The same graph at 96 dpi and at 4 x 96 dpi, scaled back down, comes out
  // nearly the same: sizes follow the device's resolution.
  QImage small(400, 300, QImage::Format_RGB32), big(1600, 1200, QImage::Format_RGB32);
  // Four times the pixels at four times the dots per metre is the same physical size, so both
  // images ask for the same layout.
  big.setDotsPerMeterX(small.dotsPerMeterX() * 4);
  big.setDotsPerMeterY(small.dotsPerMeterY() * 4);
  // Neither image is filled beforehand, so the comparison relies on drawGraph painting every
  // pixel. Each painter ends with its pass, before the images are read.
  for (QImage* img : {&small, &big}) {
    QPainter p(img);
    graph::drawGraph(m.picture(), p, img->rect());
  }
  QImage down = big.scaled(small.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  long differ = 0;
  for (int y = 0; y < small.height(); ++y)
    for (int x = 0; x < small.width(); ++x) {
      QColor a = small.pixelColor(x, y), b = down.pixelColor(x, y);
      // The three channel differences are summed, at most 765. An edge pixel off by 40 in each
      // channel sums to 120 and passes; black against white counts.
      if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 150)
        ++differ;
    }
  EXPECT_LT(differ, small.width() * small.height() / 50) << "under 2 % of the pixels differ";
}

// The row (or column) with the most pixels of `colour`: which it is, and
// its first and last such pixel. (A symbol drawn over an axis breaks the
// line, so this counts rather than follows a run.)
struct Line { int at = -1, from = 0, to = -1, count = 0; };
// When the colour is nowhere, the result keeps at -1 and count 0, so callers check the count
// before they use the position.
Line fullestLine(const QImage& img, QRgb colour, bool rows) {
  Line best;
  int lines = rows ? img.height() : img.width(), along = rows ? img.width() : img.height();
  for (int l = 0; l < lines; ++l) {
    Line here{l, along, -1, 0};
    for (int i = 0; i < along; ++i)
      if ((rows ? img.pixel(i, l) : img.pixel(l, i)) == colour) {
        ++here.count;
        here.from = std::min(here.from, i);
        here.to = i;
      }
    // Strictly greater, so among equally full lines the topmost or leftmost wins.
    if (here.count > best.count) best = here;
  }
  return best;
}

TEST(GraphRender, SymbolsAtTheEndsOfTheDataStandWholeInsideTheAxes) {
  needApp();
  struct Case {
    const char* what;
    int type, style;
    std::vector<std::vector<const char*>> sets;  // a paired scatter's set 1 holds the x values
  };
  const Case cases[] = {
      {"scatter of x and y pairs whose extremes are round numbers", graph::TYPE_SCATTER, graph::SCATTER_SYMBOLS,
       {{"5", "8", "6"}, {"3", "6", "4"}}},
      {"scatter of one set against its point numbers", graph::TYPE_SCATTER, graph::SCATTER_SYMBOLS,
       {{"3", "6", "4", "5"}}},
      {"scatter of negative values", graph::TYPE_SCATTER, graph::SCATTER_SYMBOLS,
       {{"-8", "-5", "-6"}, {"-6", "-3", "-4"}}},
      {"line with symbols up to a round number", graph::TYPE_LINE, graph::LINE_SYMBOLS | graph::LINE_LINES,
       {{"5", "8", "6"}}},
  };
  const QRgb black = qRgb(0, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    graph::GraphModel m;
    m.set("GraphType", c.type);
    m.set("GraphStyle", c.style);
    m.set("Background", 15);
    int sets = static_cast<int>(c.sets.size()), points = static_cast<int>(c.sets[0].size());
    m.set("NumSets", sets);
    m.set("NumPoints", points);
    for (int s = 1; s <= sets; ++s)
      for (int p = 1; p <= points; ++p) data(m, s, p, c.sets[s - 1][p - 1]);
    // The drawn set's symbols are solid red.
    m.set("ThisSet", 1);
    // The colour and symbol that follow go to the entry whose point number equals the drawn set's
    // number. A paired scatter has two sets and draws the second, so entry 2; a single set uses
    // entry 1.
    m.set("ThisPoint", sets);
    m.set("ColorData", 12);
    m.set("SymbolData", 7);
    m.set("DrawMode", 3);
    QImage img(300, 200, QImage::Format_RGB32);
    QPainter p(&img);
    graph::drawGraph(m.picture(), p, img.rect());
    p.end();
    // The axes: the longest black lines down and across.
    Line left = fullestLine(img, black, false), bottom = fullestLine(img, black, true);
    // With no black line found, at would be -1 and the bounds checked below would mean nothing.
    ASSERT_GT(left.count, 50);
    ASSERT_GT(bottom.count, 100);
    int red = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        QRgb px = img.pixel(x, y);
        // Edge pixels blended at least half with red still count: on white, 255,127,127 is kept
        // and 255,128,128 is skipped.
        if (qRed(px) < 128 || qGreen(px) > 127 || qBlue(px) > 127) continue;
        // Counted before the legend is skipped, so its red key adds to the total. Red one to three
        // pixels right of the axis is not skipped and fails the check below.
        ++red;
        // (The legend's key stands right of the plot.)
        if (x > bottom.to + 3) continue;
        // The axis column and row themselves are out of bounds, while the far ends, bottom.to and
        // left.from, still count as inside.
        EXPECT_TRUE(x > left.at && x <= bottom.to && y >= left.from && y < bottom.at)
            << "a pixel of a symbol or its line at " << x << "," << y << " lies on or outside the axes running " << left.at
            << "-" << bottom.to << " across and " << left.from << "-" << bottom.at << " down";
      }
    EXPECT_GT(red, 3 * 20) << "the symbols are drawn";
  }
}

}  // namespace
