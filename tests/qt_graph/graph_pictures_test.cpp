// What the pictures show, read back from their pixels and the pieces the
// routines report: the legend names the sets its keys stand for, rear sets
// of a 3D graph stay in sight, points sit where their scale puts them,
// bubbles stay inside the axes, the chosen faces are the ones drawn.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/graph/graph_draw.h"
#include "platform/graph/graph_render.h"
#include "platform/graph_model/graph_model.h"
#include "tests/qt_common/qt_app.h"

namespace {

using graph::GraphModel;
using Pieces = std::vector<graph::draw::Piece>;

void data(GraphModel& m, int s, int p, double v) {
  m.set("ThisSet", s);
  m.set("ThisPoint", p);
  m.set("GraphData", v);
}

void legend(GraphModel& m, int e, const std::string& text) {
  m.set("ThisSet", 1);
  m.set("ThisPoint", e);
  m.set("LegendText", text);
}

GraphModel start(int type, int style, int sets, int points) {
  GraphModel m;
  m.set("NumSets", sets);
  m.set("NumPoints", points);
  m.set("GraphType", type);
  m.set("GraphStyle", style);
  m.set("Background", 15);
  m.set("Foreground", 0);
  return m;
}

QImage draw(GraphModel& m, Pieces* pieces = nullptr, QSize size = {640, 440}) {
  app();
  m.set("DrawMode", 3);
  QImage img(size, QImage::Format_RGB32);
  QPainter p(&img);
  graph::draw::render(m.picture(), p, QRectF(img.rect()), 96, pieces);
  p.end();
  return img;
}

QRgb colourOf(const graph::Graph& g, int element) { return graph::paletteColour(g.palette, g.colour(element)) | 0xFF000000u; }

int count(const QImage& img, QRgb c) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == c;
  return n;
}

QPointF centre(const graph::draw::Piece& piece) { return piece.path.boundingRect().center(); }

// The plot's rectangle as its axes draw it: the longest black column and
// the longest black row.
QRect plotOf(const QImage& img) {
  auto black = [&](int x, int y) { return qGray(img.pixel(x, y)) < 40; };
  int bestX = 0, bestTop = 0, bestLen = 0;
  for (int x = 0; x < img.width(); ++x)
    for (int y = 0, run = 0; y < img.height(); ++y) {
      run = black(x, y) ? run + 1 : 0;
      if (run > bestLen) bestLen = run, bestX = x, bestTop = y - run + 1;
    }
  int bestY = 0, bestRight = 0, rowLen = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0, run = 0; x < img.width(); ++x) {
      run = black(x, y) ? run + 1 : 0;
      if (run > rowLen) rowLen = run, bestY = y, bestRight = x;
    }
  return QRect(QPoint(bestX, bestTop), QPoint(bestRight, bestY));
}

TEST(GraphPictures, TheGanttLegendNamesTheSetWhoseBarsHaveItsColour) {
  // Set 1 holds the start times; sets 2 and 3 the stretches after them.
  GraphModel m = start(graph::TYPE_GANTT, 0, 3, 3);
  for (int p = 1; p <= 3; ++p) {
    data(m, 1, p, p * 2);
    data(m, 2, p, 4);
    data(m, 3, p, 3);
  }
  legend(m, 1, "Start");
  legend(m, 2, "South");
  legend(m, 3, "West");
  Pieces pieces;
  QImage img = draw(m, &pieces);
  const graph::Graph& g = m.picture();
  std::map<QRgb, QString> named;
  for (const auto& e : graph::draw::legendFor(g)) named[colourOf(g, e.element)] = e.text;
  ASSERT_FALSE(pieces.empty());
  for (const auto& piece : pieces) {
    QPoint at = centre(piece).toPoint();
    QRgb drawn = img.pixel(at);
    ASSERT_TRUE(named.count(drawn)) << "a bar of set " << piece.set << " in a colour the legend has no key of";
    EXPECT_EQ(named[drawn].toStdString(), g.legend(piece.set)) << "set " << piece.set << ", point " << piece.point;
  }
}

TEST(GraphPictures, EveryDepthRowOfA3DGraphShowsItsTopFaceAndFront) {
  struct Case {
    const char* what;
    int type, style;
    bool facesGrowWithValue;  // a horizontal bar's top face is as long as its value
  };
  const Case cases[] = {
      {"3D bar, Z-clustered", graph::TYPE_BAR3D, graph::BAR_Z_CLUSTERED, false},
      {"3D bar, horizontal Z-clustered", graph::TYPE_BAR3D, graph::BAR_HORIZONTAL_Z_CLUSTERED, true},
      {"3D area, absolute", graph::TYPE_AREA3D, graph::AREA_ABSOLUTE, false},
  };
  const double values[] = {90, 60, 30};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The front set the tallest: the rear ones lower, by steps.
    GraphModel m = start(k.type, k.style, 3, 4);
    for (int p = 1; p <= 4; ++p)
      for (int s = 1; s <= 3; ++s) data(m, s, p, values[s - 1]);
    QImage img = draw(m);
    const graph::Graph& g = m.picture();
    int most = 0;
    std::vector<int> tops, fronts;
    for (int s = 1; s <= 3; ++s) {
      QColor c = QColor::fromRgb(colourOf(g, s));
      int top = count(img, graph::draw::topFace(c).rgb());
      tops.push_back(k.facesGrowWithValue ? static_cast<int>(top * 90 / values[s - 1]) : top);
      fronts.push_back(count(img, c.rgb()));
      most = std::max(most, tops.back());
    }
    ASSERT_GT(most, 100);
    for (int s = 1; s <= 3; ++s) {
      EXPECT_GT(tops[static_cast<std::size_t>(s - 1)], most * 4 / 10) << "the top face of set " << s;
      EXPECT_GT(fronts[static_cast<std::size_t>(s - 1)], 400) << "the front of set " << s;
    }
  }
}

TEST(GraphPictures, AStacked3DBandsRoofShowsWhereTheBandOnItDipsBelowZero) {
  // A roof under a band of values from zero up is covered by that band
  // (and left out); where a value of the band on it is negative, the band
  // dips and the roof beneath shows.
  auto roofPixels = [](double dip) {
    GraphModel m = start(graph::TYPE_AREA3D, graph::AREA_STACKED, 2, 6);
    for (int p = 1; p <= 6; ++p) {
      data(m, 1, p, 40);
      data(m, 2, p, p == 3 || p == 4 ? dip : 20);
    }
    QImage img = draw(m);
    return count(img, graph::draw::topFace(QColor::fromRgb(colourOf(m.picture(), 1))).rgb());
  };
  EXPECT_GT(roofPixels(-30), 200) << "the roof shows where the band on it dips";
  EXPECT_LT(roofPixels(30), 20) << "the band on the roof covers it";
}

TEST(GraphPictures, PolarPointsSitOnTheirSpokesInEveryStyle) {
  for (int style = 1; style <= 7; ++style) {
    SCOPED_TRACE("style " + std::to_string(style));
    GraphModel m = start(graph::TYPE_POLAR, style, 3, 6);
    for (int p = 1; p <= 6; ++p)
      for (int s = 1; s <= 3; ++s) data(m, s, p, 20 * s + 3 * p);
    Pieces pieces;
    draw(m, &pieces);
    std::map<int, std::vector<QPointF>> byPoint;
    for (const auto& piece : pieces) byPoint[piece.point].push_back(centre(piece));
    ASSERT_EQ(byPoint.size(), 6u);
    for (auto& [p, at] : byPoint) {
      ASSERT_EQ(at.size(), 3u);
      // The three sets' points of one spoke lie on one line.
      QPointF a = at[1] - at[0], b = at[2] - at[0];
      double cross = a.x() * b.y() - a.y() * b.x();
      EXPECT_LT(std::fabs(cross) / (std::hypot(a.x(), a.y()) * std::hypot(b.x(), b.y())), 0.01) << "point " << p;
    }
  }
}

TEST(GraphPictures, SticksOfSeveralSetsStandApart) {
  struct Case {
    int type, style;
  };
  const Case cases[] = {{graph::TYPE_LOGLINE, graph::LINE_STICKS},
                        {graph::TYPE_LOGLINE, graph::LINE_LINES | graph::LINE_STICKS},
                        {graph::TYPE_LINE, graph::LINE_LINES | graph::LINE_STICKS | graph::LINE_SYMBOLS}};
  for (const Case& k : cases) {
    SCOPED_TRACE("type " + std::to_string(k.type) + ", style " + std::to_string(k.style));
    GraphModel m = start(k.type, k.style, 3, 5);
    for (int p = 1; p <= 5; ++p)
      for (int s = 1; s <= 3; ++s) data(m, s, p, std::pow(10.0, s) * p);
    Pieces pieces;
    draw(m, &pieces);
    std::map<int, std::vector<double>> xs;
    for (const auto& piece : pieces) xs[piece.point].push_back(centre(piece).x());
    for (auto& [p, x] : xs) {
      std::sort(x.begin(), x.end());
      for (std::size_t i = 1; i < x.size(); ++i) EXPECT_GE(x[i] - x[i - 1], 2) << "point " << p;
    }
  }
}

TEST(GraphPictures, ALogScaleHasMinorTicksBetweenItsDecades) {
  GraphModel m = start(graph::TYPE_LOGLINE, graph::LINE_LINES, 1, 4);
  for (int p = 1; p <= 4; ++p) data(m, 1, p, std::pow(10.0, p - 1));  // 1 to 1000: three decades
  m.set("Ticks", graph::AXES_BOTH);
  QImage img = draw(m);
  QRect plot = plotOf(img);
  // Tick marks are short dashes left of the axis.
  int x = plot.left() - 2, marks = 0;
  bool in = false;
  for (int y = plot.top() - 2; y <= plot.bottom() + 2; ++y) {
    bool dark = qGray(img.pixel(x, y)) < 100;
    if (dark && !in) ++marks;
    in = dark;
  }
  EXPECT_GE(marks, 4 + 3 * 8) << "the decades and 2 to 9 of each";
}

TEST(GraphPictures, BubblesStandWholeInsideThePlot) {
  GraphModel m = start(graph::TYPE_BUBBLE, 0, 4, 6);
  for (int p = 1; p <= 6; ++p) {
    data(m, 1, p, 20 + 6 * p);
    data(m, 2, p, 10 * p);  // the biggest bubble at the highest value
    data(m, 3, p, 50 - 7 * p);
    data(m, 4, p, 70 - 10 * p);
  }
  m.set("LegendStyle", 0);
  Pieces pieces;
  QImage img = draw(m, &pieces);
  QRect plot = plotOf(img);
  ASSERT_GT(plot.width(), 300);
  ASSERT_GT(plot.height(), 200);
  double biggest = 0;
  for (const auto& piece : pieces) {
    QRectF r = piece.path.boundingRect();
    biggest = std::max(biggest, r.width());
    EXPECT_GE(r.top(), plot.top() - 1) << "set " << piece.set << ", point " << piece.point;
    EXPECT_LE(r.bottom(), plot.bottom() + 1) << "set " << piece.set << ", point " << piece.point;
    EXPECT_GE(r.left(), plot.left() - 1) << "set " << piece.set << ", point " << piece.point;
    EXPECT_LE(r.right(), plot.right() + 1) << "set " << piece.set << ", point " << piece.point;
  }
  EXPECT_GT(biggest, plot.height() / 8.0) << "the bubbles still tell their sizes apart";
}

TEST(GraphPictures, AUserDefinedAxisHasAutomaticTicksUntilItsTickCountIsSet) {
  struct Case {
    double lo, hi;
    int ticks;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {0, 120, 0, {0, 25, 50, 75, 100, 120}},
      {0, 120, 1, {0, 25, 50, 75, 100, 120}},
      {5, 103, 1, {5, 20, 40, 60, 80, 100}},
      {20, 100, 8, {20, 30, 40, 50, 60, 70, 80, 90, 100}},
      {0, 100, 2, {0, 50, 100}},
      {-1e308, 1e308, 0, {-1e308, 1e308}},  // too wide for steps: its ends
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.lo) + " to " + std::to_string(k.hi) + ", " + std::to_string(k.ticks) + " ticks");
    graph::draw::Scale s = graph::draw::valueScale(0, 50, graph::AXIS_USER, k.lo, k.hi, k.ticks);
    EXPECT_EQ(s.lo, k.lo);
    EXPECT_EQ(s.hi, k.hi);
    ASSERT_EQ(s.ticks.size(), k.expected.size());
    for (std::size_t i = 0; i < s.ticks.size(); ++i) EXPECT_NEAR(s.ticks[i], k.expected[i], 1e-9);
  }
}

TEST(GraphPictures, WithoutALegendThePlotKeepsAMarginAtTheRight) {
  GraphModel m = start(graph::TYPE_BAR2D, 0, 3, 6);
  for (int p = 1; p <= 6; ++p)
    for (int s = 1; s <= 3; ++s) data(m, s, p, 10 * s + p);
  QImage img = draw(m);
  int rightmost = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) != qRgb(255, 255, 255)) rightmost = std::max(rightmost, x);
  EXPECT_LE(rightmost, img.width() - 15) << "the bars and the axis end short of the edge";
}

TEST(GraphPictures, AnXAxisOnTopOfA3DGraphRunsAboveTheBackWall) {
  GraphModel m = start(graph::TYPE_BAR3D, 0, 2, 4);
  for (int p = 1; p <= 4; ++p)
    for (int s = 1; s <= 2; ++s) data(m, s, p, 10 * s + p);
  m.set("XAxisPos", graph::AXIS_POS_TOP_LEFT);
  QImage img = draw(m);
  QRect plot = plotOf(img);  // its bottom: the longest black row, the X axis
  const QRgb wall = QColor(Qt::white).darker(104).rgb();
  int above = 0;
  for (int y = 0; y < plot.bottom(); ++y)
    for (int x = 0; x < img.width(); ++x) above += img.pixel(x, y) == wall;
  EXPECT_EQ(above, 0) << "no back wall above the axis, where its labels stand";
}

// The width of the ink in the title's band: the first rows from the top
// with ink, up to the first empty row after them.
int titleInkWidth(const QImage& img) {
  int left = img.width(), right = -1;
  bool started = false;
  for (int y = 0; y < img.height(); ++y) {
    bool any = false;
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < 128) {
        any = true;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    if (started && !any) break;
    started = started || any;
  }
  return right - left + 1;
}

TEST(GraphPictures, TheChosenFontFaceIsTheOneDrawn) {
  app();
  for (const char* face : {"DejaVu Sans Mono", "DejaVu Sans"})
    if (!QFontDatabase::hasFamily(face)) GTEST_SKIP() << face << " is not installed";
  // In a monospaced face a row of i is as wide as a row of M; in a
  // proportional one far narrower.
  auto ratio = [](const char* face) {
    std::vector<int> widths;
    for (const char* text : {"iiiiiiiiiiii", "MMMMMMMMMMMM"}) {
      GraphModel m = start(graph::TYPE_BAR2D, 0, 1, 3);
      for (int p = 1; p <= 3; ++p) data(m, 1, p, p);
      m.set("FontUse", 0);
      m.set("FontFamily", 0);
      m.set("FontName", face);
      m.set("FontSize", 160);
      m.set("GraphTitle", text);
      widths.push_back(titleInkWidth(draw(m)));
    }
    EXPECT_GT(widths[1], 100) << face;
    return static_cast<double>(widths[0]) / widths[1];
  };
  EXPECT_GT(ratio("DejaVu Sans Mono"), 0.8);
  EXPECT_LT(ratio("DejaVu Sans"), 0.6);
}

}  // namespace

namespace {

// A graph of many points: more than the plot has pixel columns.
GraphModel dense(int type, int style, int sets, int points) {
  GraphModel m = start(type, style, sets, points);
  for (int s = 1; s <= sets; ++s)
    for (int p = 1; p <= points; ++p)
      data(m, s, p, type == graph::TYPE_SCATTER && s == 1 ? p : 30 + 12 * std::sin(p * 0.05 + s) + 6 * std::sin(p * 1.7 * s));
  m.set("DrawMode", 3);
  return m;
}

// Share of the pixels whose colours differ by more than `tolerance` (the
// largest difference of a channel).
double differing(const QImage& a, const QImage& b, int tolerance) {
  long n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
      n += d > tolerance;
    }
  return static_cast<double>(n) / (a.width() * a.height());
}

}  // namespace

TEST(GraphPictures, ADenseGraphDrawnReducedLooksAsDrawnInFull) {
  app();
  struct Case {
    const char* what;
    int type, style, sets, points;
    double share;  // of the pixels that may differ
  };
  // Bars reduce exactly; a line's smoothing along the kept points, and a
  // symbol's smoothed edge stamped once instead of twice, differ by a shade
  // here and there.
  const Case cases[] = {
      {"bars", graph::TYPE_BAR2D, 0, 8, 2000, 0.0005},
      {"lines", graph::TYPE_LINE, graph::LINE_LINES, 4, 4096, 0.01},
      {"log lines", graph::TYPE_LOGLINE, graph::LINE_LINES, 3, 4096, 0.01},
      {"scatter", graph::TYPE_SCATTER, graph::SCATTER_SYMBOLS, 4, 4096, 0.005},
      {"3D bars", graph::TYPE_BAR3D, 0, 8, 1000, 0.05},
      // Areas keep each column's highest and lowest point of an edge; 3D
      // stacked areas also leave out the roofs the band above covers.
      {"stacked areas", graph::TYPE_AREA2D, graph::AREA_STACKED, 6, 4096, 0.01},
      {"areas from zero", graph::TYPE_AREA2D, graph::AREA_ABSOLUTE, 4, 4096, 0.01},
      {"stacked 3D areas", graph::TYPE_AREA3D, graph::AREA_STACKED, 6, 4096, 0.01},
      {"3D areas from zero", graph::TYPE_AREA3D, graph::AREA_ABSOLUTE, 4, 4096, 0.01},
      {"stacked 3D areas, a few points", graph::TYPE_AREA3D, graph::AREA_STACKED, 6, 40, 0.01},
      // Rows of roofs a pixel deep: each column's roof in the face of its
      // pieces.
      {"3D areas from zero, many sets", graph::TYPE_AREA3D, graph::AREA_ABSOLUTE, 100, 2000, 0.01},
      // A tape of many sets: pieces below a pixel, a top a pixel deep, each
      // column's top in the face of its pieces and its front from the
      // column's highest point (where the tape swings steeply within a
      // column, drawn in full a sliver of what lies behind shows there).
      // Of a few sets: the top deep enough to show each piece's folds, all
      // drawn.
      {"tape of many sets", graph::TYPE_TAPE, 0, 100, 2000, 0.03},
      {"tape of a few sets", graph::TYPE_TAPE, 0, 4, 4096, 0.01},
      // Pieces a few pixels wide: the front filled unsmoothed under its
      // outlines.
      {"tape of pieces a few pixels wide", graph::TYPE_TAPE, 0, 8, 120, 0.0005},
      // Hidden Gantt bars are left out: exact. Bubbles are stamped a
      // quarter pixel off at most; hi-low-close bars sharing a column are
      // one stretch, smoothed a little differently at its edges.
      {"Gantt", graph::TYPE_GANTT, graph::GANTT_SPACED, 6, 2000, 0},
      {"bubbles", graph::TYPE_BUBBLE, 0, 4, 2000, 0.001},
      {"hi-low-close", graph::TYPE_HLC, graph::HLC_BARS, 6, 2000, 0.03},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    GraphModel m = dense(k.type, k.style, k.sets, k.points);
    QImage full(800, 600, QImage::Format_RGB32), reduced(800, 600, QImage::Format_RGB32);
    for (auto [img, reduce] : {std::pair{&full, false}, std::pair{&reduced, true}}) {
      QPainter p(img);
      graph::draw::render(m.picture(), p, QRectF(img->rect()), 96, nullptr, reduce);
    }
    QImage blank(full.size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_GT(differing(full, blank, 100), 0.02) << "the graph is drawn";
    EXPECT_LE(differing(full, reduced, 100), k.share);

  }
}

// Bands from zero, reduced, are filled only where the nearer bands leave
// them in sight. Smooth edges close together (the dense table's swing
// within a column would hide a gap): a gap or a slip at a nearer band's
// edge would show along every band.
TEST(GraphPictures, BandsFromZeroFilledOnlyWhereTheyShowLookAsDrawnInFull) {
  app();
  // 3D: the roofs, reduced, differ a little of themselves.
  for (auto [type, share] : {std::pair{graph::TYPE_AREA2D, 0.002}, std::pair{graph::TYPE_AREA3D, 0.006}}) {
    SCOPED_TRACE("type " + std::to_string(type));
    GraphModel m = start(type, graph::AREA_ABSOLUTE, 60, 2000);
    for (int s = 1; s <= 60; ++s)
      for (int p = 1; p <= 2000; ++p) data(m, s, p, 10 + 0.5 * s + 6 * std::sin(p * 0.004 + s));
    m.set("DrawMode", 3);
    QImage full(800, 600, QImage::Format_RGB32), reduced(800, 600, QImage::Format_RGB32);
    for (auto [img, reduce] : {std::pair{&full, false}, std::pair{&reduced, true}}) {
      QPainter p(img);
      graph::draw::render(m.picture(), p, QRectF(img->rect()), 96, nullptr, reduce);
    }
    EXPECT_LE(differing(full, reduced, 60), share);
  }
}

TEST(GraphPictures, APieOfMoreSlicesThanItsRimHasPixelsKeepsItsColoursWhenReduced) {
  app();
  // Thousands of slivers per pie are a texture, not slices: drawn in full
  // their edges alias into a pattern of their own, reduced they are one
  // slice per pixel of rim. What the eye takes in, the colour of each
  // small patch, stays.
  for (int type : {graph::TYPE_PIE2D, graph::TYPE_PIE3D}) {
    SCOPED_TRACE("type " + std::to_string(type));
    GraphModel m = dense(type, 0, 4, 4096);
    QImage full(800, 600, QImage::Format_RGB32), reduced(800, 600, QImage::Format_RGB32);
    for (auto [img, reduce] : {std::pair{&full, false}, std::pair{&reduced, true}}) {
      QPainter p(img);
      graph::draw::render(m.picture(), p, QRectF(img->rect()), 96, nullptr, reduce);
    }
    constexpr int kPatch = 16;
    QImage a = full.scaled(full.width() / kPatch, full.height() / kPatch, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage b = reduced.scaled(a.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LE(differing(a, b, 40), 0.05) << "patches of " << kPatch << " pixels";
  }
}

// A patterned bar's outline is a line of whole pixels wherever the bar
// stands: no pale column of its colour beside it, as a line smoothed
// between two columns would leave (and a reader that puts lines on whole
// pixels would not).
TEST(GraphPictures, APatternedBarsOutlineLiesOnWholePixels) {
  for (int points : {3, 4, 5, 7}) {
    SCOPED_TRACE(points);
    GraphModel m = start(3, 0, 1, points);
    for (int p = 1; p <= points; ++p) data(m, 1, p, 20 + 7 * p);
    m.set("ThisSet", 1);
    m.set("ThisPoint", 1);
    m.set("PatternData", "2");  // horizontal hatch
    QImage img = draw(m);
    const QRgb ink = colourOf(m.picture(), 1);
    const QRect plot = plotOf(img);
    const int y = plot.bottom() - 5;  // through every bar, above the axis
    int outlines = 0, pale = 0;
    for (int x = plot.left() + 2; x < plot.right(); ++x) {
      QRgb c = img.pixel(x, y);
      if (c == ink) ++outlines;
      // Between the ink and white: a tint of it.
      bool tint = c != ink && c != 0xFFFFFFFFu && qRed(c) >= qRed(ink) && qGreen(c) >= qGreen(ink) &&
                  qBlue(c) >= qBlue(ink) && (qRed(c) != 255 || qGreen(c) != 255 || qBlue(c) != 255);
      pale += tint && (img.pixel(x - 1, y) == ink || img.pixel(x + 1, y) == ink);
    }
    EXPECT_GE(outlines, 2) << "the patterned bar's two sides";
    EXPECT_EQ(pale, 0);
  }
}
