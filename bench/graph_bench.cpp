// The graph control's renderer against Qt Charts and QCustomPlot: every
// graph type at two sizes (15 sets of 150 points, and 256 sets of 4,096
// points, the most the control takes) drawn into a 1600 x 1200 image, the
// peers drawing the same data into the same image in the same run.
//
// Ours: one drawGraph from the control's picture (layout, scales, labels,
// legend and every piece, each time). Qt Charts: the chart built once, then
// each iteration renders its scene into the image ("render"); "build+render"
// also builds the chart each time, as a program that shows new data does.
// QCustomPlot: the plot built once, each iteration replots into the image
// (its own data reduction on). All paint with antialiasing on a white image.
//
// Names: BM_<who>_<type>/<sets>/<points>; compare within one run.
//
// Qt Charts' bars and pies at the big size make an item per value (a
// million of them): building and laying out such a chart takes minutes, so
// those two run only with GRAPH_BENCH_SLOW_PEERS=1 in the environment, one
// render each (the chart built and laid out before it, not timed).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <QApplication>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#ifdef HAVE_QCUSTOMPLOT
#include <qcustomplot.h>
#endif

#include "platform/graph/graph_render.h"
#include "platform/graph_model/graph_model.h"
#include "platform/graph_model/graph_types.h"

namespace {

constexpr int kWidth = 1600, kHeight = 1200;

void needApp() {
  static int argc = 1;
  static char name[] = "demo_bench";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance()) return;
  // Without a display (a terminal, CI) the drawing benchmarks draw offscreen
  // rather than abort halfway through the run.
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!std::getenv("QT_QPA_PLATFORM") && (!x || !*x) && (!wayland || !*wayland))
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  new QApplication(argc, argv);
}

double value(int s, int p) { return 20 + 15 * std::sin(p * 0.07 + s) + s * 3 + 2 * std::sin(p * 1.3 + s * 0.7); }

// The same values for every drawer; a graph model per (type, size), built
// once: writing a million values through the properties takes a while.
// (style -1: the type's usual one.)
const graph::GraphModel& ourGraph(int type, int sets, int points, int style = -1) {
  static std::map<std::tuple<int, int, int, int>, std::unique_ptr<graph::GraphModel>> cache;
  auto& slot = cache[{type, sets, points, style}];
  if (slot) return *slot;
  slot = std::make_unique<graph::GraphModel>();
  graph::GraphModel& m = *slot;
  m.set("NumSets", sets);
  m.set("NumPoints", points);
  m.set("DataReset", 9);
  m.set("GraphType", type);
  m.set("GraphStyle", style >= 0                                                                      ? style
                      : type == graph::TYPE_LINE || type == graph::TYPE_LOGLINE || type == graph::TYPE_POLAR ? 4
                                                                                                             : 0);
  m.set("GridStyle", 1);
  m.set("GraphTitle", "Many sets of many points");
  for (int s = 1; s <= sets; ++s) {
    m.set("ThisSet", s);
    for (int p = 1; p <= points; ++p) {
      m.set("ThisPoint", p);
      // Scatter: set 1 holds the x values.
      m.set("GraphData", type == graph::TYPE_SCATTER && s == 1 ? p : value(s, p));
    }
    m.set("ThisPoint", s);
    m.set("LegendText", "Set " + std::to_string(s));
  }
  for (int p = 1; p <= points; ++p) {
    m.set("ThisSet", 0);
    m.set("ThisPoint", p);
    m.set("LabelText", "P" + std::to_string(p));
  }
  m.set("DrawMode", 3);
  return m;
}

// The control's own copies of the values (the properties as written and
// the picture drawn from them), in bytes.
double copyBytes(const graph::GraphModel& m) {
  double bytes = 0;
  for (const graph::Graph* g : {&m.live(), &m.picture()}) {
    bytes += static_cast<double>(g->values.capacity() * sizeof(std::vector<double>));
    for (const auto& row : g->values) bytes += static_cast<double>(row.capacity() * sizeof(double));
  }
  return bytes;
}

void drawOurs(benchmark::State& state, int type, int style = -1) {
  needApp();
  const graph::GraphModel& m =
      ourGraph(type, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), style);
  // The data's own size: a double per value.
  state.counters["copy_per_data"] =
      copyBytes(m) / (static_cast<double>(state.range(0)) * static_cast<double>(state.range(1)) * sizeof(double));
  QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    img.fill(Qt::white);
    QPainter p(&img);
    graph::drawGraph(m.picture(), p, img.rect());
    p.end();
    benchmark::DoNotOptimize(img.constBits());
  }
  // GRAPH_BENCH_SAVE=FOLDER keeps each picture, to compare a change's
  // pictures with those before it.
  if (const char* folder = std::getenv("GRAPH_BENCH_SAVE"))
    img.save(QString("%1/%2-%3-%4x%5.png").arg(folder).arg(type).arg(style).arg(state.range(0)).arg(state.range(1)));
}

// ---- Qt Charts ----------------------------------------------------------------

QChart* chartOf(int type, int sets, int points) {
  auto* chart = new QChart;
  chart->setTitle("Many sets of many points");
  chart->setAnimationOptions(QChart::NoAnimation);
  QStringList labels;
  for (int p = 1; p <= points; ++p) labels << QStringLiteral("P%1").arg(p);
  auto valueAxes = [&](double xlo, double xhi) {
    auto* x = new QValueAxis;
    x->setRange(xlo, xhi);
    auto* y = new QValueAxis;
    y->setRange(0, type == graph::TYPE_AREA2D ? 60.0 * sets : 80 + 3 * sets);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    return std::pair{x, y};
  };
  if (type == graph::TYPE_BAR2D) {
    auto* series = new QBarSeries;
    for (int s = 1; s <= sets; ++s) {
      auto* set = new QBarSet(QStringLiteral("Set %1").arg(s));
      for (int p = 1; p <= points; ++p) *set << value(s, p);
      series->append(set);
    }
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(labels);
    auto* y = new QValueAxis;
    y->setRange(0, 80 + 3 * sets);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
  } else if (type == graph::TYPE_LINE || type == graph::TYPE_SCATTER) {
    auto [x, y] = valueAxes(1, points);
    for (int s = type == graph::TYPE_SCATTER ? 2 : 1; s <= sets; ++s) {
      QXYSeries* series = type == graph::TYPE_LINE ? static_cast<QXYSeries*>(new QLineSeries)
                                                   : static_cast<QXYSeries*>(new QScatterSeries);
      if (auto* sc = qobject_cast<QScatterSeries*>(series)) sc->setMarkerSize(7);
      series->setName(QStringLiteral("Set %1").arg(s));
      QList<QPointF> pts;
      pts.reserve(points);
      for (int p = 1; p <= points; ++p) pts.append(QPointF(p, value(s, p)));
      series->replace(pts);
      chart->addSeries(series);
      series->attachAxis(x);
      series->attachAxis(y);
    }
  } else if (type == graph::TYPE_AREA2D) {
    // Stacked: each band between the running sums.
    auto [x, y] = valueAxes(1, points);
    std::vector<double> acc(static_cast<std::size_t>(points), 0);
    QLineSeries* below = nullptr;
    for (int s = 1; s <= sets; ++s) {
      auto* upper = new QLineSeries;
      QList<QPointF> pts;
      for (int p = 1; p <= points; ++p) {
        acc[static_cast<std::size_t>(p - 1)] += value(s, p);
        pts.append(QPointF(p, acc[static_cast<std::size_t>(p - 1)]));
      }
      upper->replace(pts);
      auto* area = new QAreaSeries(upper, below ? below : nullptr);
      area->setName(QStringLiteral("Set %1").arg(s));
      chart->addSeries(area);
      area->attachAxis(x);
      area->attachAxis(y);
      below = new QLineSeries;
      below->replace(pts);
    }
    delete below;
  } else {
    // A pie per set in a grid, as the graph control lays them out.
    int cols = static_cast<int>(std::ceil(std::sqrt(sets))), rows = (sets + cols - 1) / cols;
    for (int s = 1; s <= sets; ++s) {
      auto* series = new QPieSeries;
      for (int p = 1; p <= points; ++p) series->append(labels[p - 1], value(s, p));
      int i = s - 1;
      series->setHorizontalPosition((i % cols + 0.5) / cols);
      series->setVerticalPosition((i / cols + 0.5) / rows);
      series->setPieSize(0.9 / std::max(cols, rows));
      chart->addSeries(series);
    }
    chart->legend()->hide();  // thousands of slice markers would be no legend
  }
  chart->resize(kWidth, kHeight);
  return chart;
}

// Source and target rectangles are equal, so the scene is painted unscaled. The painter ends on
// return, before the callers read the pixels.
void renderChart(QGraphicsScene& scene, QImage& img) {
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  scene.render(&p, QRectF(0, 0, kWidth, kHeight), QRectF(0, 0, kWidth, kHeight));
}

void drawQtCharts(benchmark::State& state, int type) {
  needApp();
  QGraphicsScene scene;
  scene.setSceneRect(0, 0, kWidth, kHeight);
  scene.addItem(chartOf(type, static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
  QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  renderChart(scene, img);  // the first render lays the chart out
  for (auto _ : state) {
    renderChart(scene, img);
    benchmark::DoNotOptimize(img.constBits());
  }
}

void buildAndDrawQtCharts(benchmark::State& state, int type) {
  needApp();
  QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QGraphicsScene scene;
    scene.setSceneRect(0, 0, kWidth, kHeight);
    scene.addItem(chartOf(type, static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    renderChart(scene, img);
    benchmark::DoNotOptimize(img.constBits());
  }
}

// ---- QCustomPlot ---------------------------------------------------------------

#ifdef HAVE_QCUSTOMPLOT
std::unique_ptr<QCustomPlot> plotOf(int type, int sets, int points) {
  auto plot = std::make_unique<QCustomPlot>();
  plot->resize(kWidth, kHeight);
  plot->setAntialiasedElements(QCP::aeAll);
  plot->plotLayout()->insertRow(0);
  plot->plotLayout()->addElement(0, 0, new QCPTextElement(plot.get(), "Many sets of many points"));
  plot->legend->setVisible(sets <= 30);
  QVector<double> keys(points);
  for (int p = 1; p <= points; ++p) keys[p - 1] = p;
  const QColor colours[] = {Qt::blue, Qt::red, Qt::darkGreen, Qt::darkCyan, Qt::magenta, Qt::darkYellow};
  std::vector<double> acc(static_cast<std::size_t>(points), 0);
  auto* group = new QCPBarsGroup(plot.get());
  for (int s = type == graph::TYPE_SCATTER ? 2 : 1; s <= sets; ++s) {
    QVector<double> v(points);
    for (int p = 1; p <= points; ++p) v[p - 1] = value(s, p);
    QColor c = colours[(s - 1) % 6];
    if (type == graph::TYPE_BAR2D) {
      auto* bars = new QCPBars(plot->xAxis, plot->yAxis);
      bars->setData(keys, v, true);
      bars->setWidth(0.8 / sets);
      bars->setBarsGroup(group);
      bars->setBrush(c);
      bars->setName(QStringLiteral("Set %1").arg(s));
      continue;
    }
    if (type == graph::TYPE_HLC) {
      if (s % 3 != 1 || s + 2 > sets) continue;
      QVector<double> hi(points), lo(points), cl(points), op(points);
      for (int p = 1; p <= points; ++p) {
        hi[p - 1] = value(s, p) + 5;
        lo[p - 1] = value(s + 1, p) - 5;
        cl[p - 1] = op[p - 1] = value(s + 2, p);
      }
      auto* fin = new QCPFinancial(plot->xAxis, plot->yAxis);
      fin->setData(keys, op, hi, lo, cl, true);
      fin->setChartStyle(QCPFinancial::csOhlc);
      fin->setPen(QPen(c));
      continue;
    }
    auto* g = plot->addGraph();
    g->setName(QStringLiteral("Set %1").arg(s));
    g->setPen(QPen(c, 1.5));
    if (type == graph::TYPE_AREA2D) {
      for (int p = 1; p <= points; ++p) v[p - 1] = acc[static_cast<std::size_t>(p - 1)] += v[p - 1];
      g->setBrush(c);
      if (plot->graphCount() > 1) g->setChannelFillGraph(plot->graph(plot->graphCount() - 2));
    }
    if (type == graph::TYPE_SCATTER) {
      g->setLineStyle(QCPGraph::lsNone);
      g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, c, c, 7));
    }
    g->setData(keys, v, true);
  }
  plot->rescaleAxes();
  return plot;
}

void drawQCustomPlot(benchmark::State& state, int type) {
  needApp();
  auto plot = plotOf(type, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    img.fill(Qt::white);
    QCPPainter p(&img);
    plot->toPainter(&p, kWidth, kHeight);
    p.end();
    benchmark::DoNotOptimize(img.constBits());
  }
}
#endif

// ---- the runs ------------------------------------------------------------------

struct Size {
  int sets, points;
};
constexpr Size kSmall{15, 150}, kBig{256, 4096};

const char* shortName(int type) {
  switch (type) {
    case graph::TYPE_PIE2D: return "Pie2D";
    case graph::TYPE_PIE3D: return "Pie3D";
    case graph::TYPE_BAR2D: return "Bar2D";
    case graph::TYPE_BAR3D: return "Bar3D";
    case graph::TYPE_GANTT: return "Gantt";
    case graph::TYPE_LINE: return "Line";
    case graph::TYPE_LOGLINE: return "LogLine";
    case graph::TYPE_AREA2D: return "Area2D";
    case graph::TYPE_SCATTER: return "Scatter";
    case graph::TYPE_POLAR: return "Polar";
    case graph::TYPE_HLC: return "HiLowClose";
    case graph::TYPE_BUBBLE: return "Bubble";
    case graph::TYPE_TAPE: return "Tape";
    case graph::TYPE_AREA3D: return "Area3D";
  }
  return "None";
}

[[maybe_unused]] const bool registered = [] {
  for (const graph::GraphType& t : graph::graphTypes()) {
    int type = t.code;
    std::string name = shortName(type);
    benchmark::RegisterBenchmark(("BM_Ours_" + name).c_str(), [type](benchmark::State& s) { drawOurs(s, type); })
        ->Args({kSmall.sets, kSmall.points})
        ->Args({kBig.sets, kBig.points})
        ->Unit(benchmark::kMillisecond);
    // Areas also from zero: each set over the whole height, behind the
    // smaller ones; in 3D each in its own depth row (all roofs show).
    if (type == graph::TYPE_AREA2D || type == graph::TYPE_AREA3D)
      benchmark::RegisterBenchmark(("BM_Ours_" + name + "FromZero").c_str(),
                                   [type](benchmark::State& s) { drawOurs(s, type, graph::AREA_ABSOLUTE); })
          ->Args({kSmall.sets, kSmall.points})
          ->Args({kBig.sets, kBig.points})
          ->Unit(benchmark::kMillisecond);
    // Qt Charts: the types it draws; at the big size only where a render
    // ends within seconds (its bars and pies make an item per value).
    bool charts = type == graph::TYPE_BAR2D || type == graph::TYPE_LINE || type == graph::TYPE_SCATTER ||
                  type == graph::TYPE_AREA2D || type == graph::TYPE_PIE2D;
    bool chartsBig = type == graph::TYPE_LINE || type == graph::TYPE_SCATTER || type == graph::TYPE_AREA2D;
    bool chartsSlow = (type == graph::TYPE_BAR2D || type == graph::TYPE_PIE2D) && std::getenv("GRAPH_BENCH_SLOW_PEERS");
    if (charts) {
      benchmark::RegisterBenchmark(("BM_QtCharts_" + name + "_render").c_str(),
                                   [type](benchmark::State& s) { drawQtCharts(s, type); })
          ->Args({kSmall.sets, kSmall.points})
          ->Unit(benchmark::kMillisecond);
      if (chartsBig)
        benchmark::RegisterBenchmark(("BM_QtCharts_" + name + "_render").c_str(),
                                     [type](benchmark::State& s) { drawQtCharts(s, type); })
            ->Args({kBig.sets, kBig.points})
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
      if (chartsSlow)
        benchmark::RegisterBenchmark(("BM_QtCharts_" + name + "_render").c_str(),
                                     [type](benchmark::State& s) { drawQtCharts(s, type); })
            ->Args({kBig.sets, kBig.points})
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("BM_QtCharts_" + name + "_buildAndRender").c_str(),
                                   [type](benchmark::State& s) { buildAndDrawQtCharts(s, type); })
          ->Args({kSmall.sets, kSmall.points})
          ->Unit(benchmark::kMillisecond);
    }
#ifdef HAVE_QCUSTOMPLOT
    bool qcp = type == graph::TYPE_BAR2D || type == graph::TYPE_LINE || type == graph::TYPE_SCATTER ||
               type == graph::TYPE_AREA2D || type == graph::TYPE_HLC;
    if (qcp)
      benchmark::RegisterBenchmark(("BM_QCustomPlot_" + name).c_str(),
                                   [type](benchmark::State& s) { drawQCustomPlot(s, type); })
          ->Args({kSmall.sets, kSmall.points})
          ->Args({kBig.sets, kBig.points})
          ->Unit(benchmark::kMillisecond);
#endif
  }
  return true;
}();

}  // namespace
