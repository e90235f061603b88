// Inside the renderer: what the drawing routines of each graph type share.
// Not for callers outside platform/graph (they use graph_render.h).
//
// Index of the renderer's files:
//   graph_render.cpp   the one entry: background, frame, the routine of the
//                      type's family (the table of types: graph_types.h)
//   graph_canvas.cpp   colours, fonts, fill patterns, line styles, symbols
//   graph_frame.cpp    titles, legend, value scales, axes, grid, ticks, labels
//   graph_bars.cpp     2D and 3D bars, Gantt
//   graph_lines.cpp    line, log/line, polar, scatter, hi-low-close, bubble, tape
//   graph_areas.cpp    2D and 3D areas
//   graph_pies.cpp     2D and 3D pies
//   graph_hit.cpp      the hit test over the pieces the routines report
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/graph_model/graph.h"

namespace graph::draw {

// A piece of the graph that a click can hit, in device pixels.
struct Piece {
  int set = 0, point = 0;
  QPainterPath path;
};

struct Canvas {
  const Graph& g;
  QPainter& p;
  QRectF area;                  // the whole control
  double u = 1;                 // device pixels per pixel at 96 dpi
  double text = 1;              // text scale: small graphs get smaller text
  std::vector<Piece>* pieces;   // for the hit test, else nullptr
  // Where more points fall on a pixel column than can be told apart, lines
  // and symbols draw only what shows (min and max per column); off, every
  // point is drawn (the tests compare the two).
  bool reduce = true;

  Canvas(const Graph& graph, QPainter& painter, const QRectF& r, double dpi, std::vector<Piece>* out);

  // Colours: palette colour n; the graph's background and foreground; the
  // colour of an element (monochrome draws every element in the foreground).
  QColor colour(int n) const;
  QColor background() const;
  QColor foreground() const;
  QColor element(int e) const;
  // The font of a text element (TEXT_*), scaled for the device and size.
  QFont font(int which) const;

  // Fills a shape of element e in colour c with the element's fill pattern,
  // outlined (unless it is too thin for an outline to leave any colour).
  void fillShape(const QPainterPath& shape, int e, const QColor& c, bool outline = true);
  // Whether fillShape fills element e in plain colour (no pattern).
  bool solidFill(int e) const;
  // Fills the region between two edges (points in order of x, over the
  // same stretch of x) without an outline.
  void fillBetween(const std::vector<QPointF>& top, const std::vector<QPointF>& bottom, const QColor& c);
  // The same in colours by stretch of x: each from its x (a whole pixel)
  // on to the next.
  void fillBetween(const std::vector<QPointF>& top, const std::vector<QPointF>& bottom,
                   const std::vector<std::pair<double, QColor>>& colours);
  void fillRect(const QRectF& r, int e, const QColor& c);
  // The pen of a line of element e: its line style, patterned or thick.
  QPen linePen(int e, const QColor& c) const;
  QPen thin(const QColor& c, double width = 1) const;
  void strokeOutline(const QPainterPath& shape, QPen pen);
  // A point symbol (SYMBOL_*) centred at `at`, `size` pixels across.
  void symbol(QPointF at, int code, const QColor& c, double size);
  void drawSymbol(QPointF at, int code, const QColor& c, double size);
  QImage symbolSprite(int code, const QColor& c, double size);
  // The symbol an element's points get: written, else one per element.
  int symbolOf(int e) const;

  // Text in a box, cut with "..." when it does not fit.
  void textIn(const QRectF& box, const QString& s, int flags);
  double textWidth(const QFont& f, const QString& s) const;
  double lineHeight(const QFont& f) const;

  // Pieces for the hit test.
  void piece(int set, int point, const QPainterPath& path);
  void piece(int set, int point, const QRectF& r);
  bool hitting() const { return pieces != nullptr; }
};

// The element whose colour, pattern and symbol a value uses: in a graph of
// one set, its point; otherwise its set.
int elementOf(const Graph& g, int set, int point);

// A set's values read straight from its row, as Graph::value gives them
// (NaN: none): the loops that run over every value of a big graph.
struct SetRow {
  const Graph& g;
  int set;
  const std::vector<double>* row;
  SetRow(const Graph& graph, int s)
      : g(graph), set(s),
        row(!graph.randomData && s >= 1 && s <= graph.numSets && s <= static_cast<int>(graph.values.size())
                ? &graph.values[static_cast<std::size_t>(s - 1)]
                : nullptr) {}
  double operator()(int p) const {
    if (!row) return g.value(set, p);
    return p >= 1 && p <= g.numPoints && p <= static_cast<int>(row->size()) ? (*row)[static_cast<std::size_t>(p - 1)]
                                                                             : std::numeric_limits<double>::quiet_NaN();
  }
};
// Element colours looked up once per draw (each lookup of a default colour
// works out the palette anew).
struct ElementColours {
  const Canvas& c;
  std::vector<QColor> known;
  explicit ElementColours(const Canvas& canvas) : c(canvas) {}
  QColor operator()(int e) {
    if (e < 0 || e > 4096) return c.element(e);
    auto i = static_cast<std::size_t>(e);
    if (known.size() <= i) known.resize(i + 1);
    if (!known[i].isValid()) known[i] = c.element(e);
    return known[i];
  }
};
// Lighter and darker faces of a 3D shape.
QColor topFace(const QColor& c);
QColor sideFace(const QColor& c);

// ---- the frame -----------------------------------------------------------------

struct LegendEntry {
  QString text;
  int element = 0;
};
// Legend entries: elements 1..count with a text.
std::vector<LegendEntry> legendEntries(const Graph& g, int count);
// Draws the title, the legend and the axis titles; returns what is left.
QRectF drawFrame(Canvas& c, const std::vector<LegendEntry>& legend, bool axisTitles);

// A value axis (or a category axis: lo 0.5, hi n + 0.5, ticks at points).
struct Scale {
  double lo = 0, hi = 1;
  bool log = false;
  bool category = false;
  bool percent = false;
  std::vector<double> ticks;  // where labels, ticks and grid lines go
  std::vector<double> minor;  // short ticks between them (a log scale's 2 to 9)
  std::vector<QString> names; // a category scale's labels, by point
  int decimals = 0;
  // Where v lies between lo (0) and hi (1); log scales take log10.
  double frac(double v) const;
  QString label(double v) const;
};
// A scale over [lo, hi] by an axis style (AXIS_*), with the user's minimum,
// maximum and tick count for AXIS_USER. `log` makes a decade scale.
Scale valueScale(double lo, double hi, int style, double userMin, double userMax, int userTicks,
                 bool log = false);
// Points 1..numPoints named by their LabelText, or by number when the graph
// has no labels at all.
Scale categoryScale(const Graph& g);

// The plot: a front rectangle and, in 3D, the depth offset of the back
// plane (right and up). Maps (x, y) in scale units to device pixels; with
// `horizontal` the x scale runs down the left side and y along the bottom.
struct Plot {
  QRectF rect;
  QPointF depth;
  Scale x, y;
  bool horizontal = false;
  QPointF at(double xv, double yv) const;
  double xPos(double xv) const;  // along the x scale's axis
  double yPos(double yv) const;  // along the y scale's axis
  double slot() const;           // pixels of one category along the x axis
  double baseline() const;       // y of value 0 (or the low end) in scale units
};
// Lays out the plot in `region`: room for labels, then grid, axes, ticks
// and labels drawn. depth: share of the plot given to 3D depth (0 = 2D).
Plot drawAxes(Canvas& c, const QRectF& region, const Scale& x, const Scale& y, bool horizontal,
              double depth = 0);

// ---- the types ---------------------------------------------------------------

// One routine per family of graph types (graph_types.h), each drawing into
// the region the frame left; graph_render.cpp lists which draws which.
void drawBars(Canvas& c, const QRectF& region);   // 2D and 3D bars
void drawGantt(Canvas& c, const QRectF& region);
void drawLines(Canvas& c, const QRectF& region);  // line and log/line
void drawPolar(Canvas& c, const QRectF& region);
void drawScatter(Canvas& c, const QRectF& region);
void drawHighLowClose(Canvas& c, const QRectF& region);
void drawBubbles(Canvas& c, const QRectF& region);
void drawTape(Canvas& c, const QRectF& region);
void drawAreas(Canvas& c, const QRectF& region);  // 2D and 3D areas
void drawPies(Canvas& c, const QRectF& region);   // 2D and 3D pies

// Legend entries each type shows.
std::vector<LegendEntry> legendFor(const Graph& g);

// The whole graph onto a painter; pieces collected when `pieces` is given.
void render(const Graph& g, QPainter& p, const QRectF& r, double dpi, std::vector<Piece>* pieces,
            bool reduce = true);

// The pieces of `g` laid out at a size, as the hit test and the keyboard's
// highlight both see them (graph_hit.cpp).
std::vector<Piece> piecesOf(const Graph& g, int width, int height, double dpi);

}  // namespace graph::draw
