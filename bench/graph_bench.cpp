// The graph control's renderer against Qt Charts: fifteen sets of 150 points
// drawn as bars, lines and pies into a 1600 x 1200 image, both in the same
// run on the same data.
//
// Ours: one drawGraph from the control's picture (layout, scales, labels,
// legend and every piece, each time). Qt Charts: the chart built once, then
// each iteration renders its scene into the image ("render"); "build+render"
// also builds the chart each time, as a program that shows new data does.
// Both paint with antialiasing on a white image of the same size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QValueAxis>

#include <cmath>
#include <memory>
#include <string>

#include "platform/graph/graph_render.h"
#include "platform/graph_model/graph_model.h"

namespace {

constexpr int kSets = 15, kPoints = 150, kWidth = 1600, kHeight = 1200;

void needApp() {
  static int argc = 1;
  static char name[] = "demo_bench";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

double value(int s, int p) { return 20 + 15 * std::sin(p * 0.07 + s) + s * 3; }

graph::GraphModel ourGraph(int type, int style) {
  graph::GraphModel m;
  m.set("NumSets", kSets);
  m.set("NumPoints", kPoints);
  m.set("DataReset", 9);
  m.set("GraphType", type);
  m.set("GraphStyle", style);
  m.set("GridStyle", 1);
  m.set("GraphTitle", "Fifteen sets of 150 points");
  for (int s = 1; s <= kSets; ++s) {
    for (int p = 1; p <= kPoints; ++p) {
      m.set("ThisSet", s);
      m.set("ThisPoint", p);
      m.set("GraphData", value(s, p));
    }
    m.set("ThisPoint", s);
    m.set("LegendText", "Set " + std::to_string(s));
  }
  for (int p = 1; p <= kPoints; ++p) {
    m.set("ThisSet", 0);
    m.set("ThisPoint", p);
    m.set("LabelText", "P" + std::to_string(p));
  }
  m.set("DrawMode", 3);
  return m;
}

void drawOurs(benchmark::State& state, int type, int style) {
  needApp();
  graph::GraphModel m = ourGraph(type, style);
  QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    img.fill(Qt::white);
    QPainter p(&img);
    graph::drawGraph(m.picture(), p, img.rect());
    p.end();
    benchmark::DoNotOptimize(img.constBits());
  }
}

// ---- Qt Charts ----------------------------------------------------------------

QChart* chartOf(int type) {
  auto* chart = new QChart;
  chart->setTitle("Fifteen sets of 150 points");
  chart->setAnimationOptions(QChart::NoAnimation);
  QStringList labels;
  for (int p = 1; p <= kPoints; ++p) labels << QStringLiteral("P%1").arg(p);
  if (type == graph::TYPE_BAR2D) {
    auto* series = new QBarSeries;
    for (int s = 1; s <= kSets; ++s) {
      auto* set = new QBarSet(QStringLiteral("Set %1").arg(s));
      for (int p = 1; p <= kPoints; ++p) *set << value(s, p);
      series->append(set);
    }
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(labels);
    auto* y = new QValueAxis;
    y->setRange(0, 80);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
  } else if (type == graph::TYPE_LINE) {
    auto* x = new QValueAxis;
    x->setRange(1, kPoints);
    auto* y = new QValueAxis;
    y->setRange(0, 80);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (int s = 1; s <= kSets; ++s) {
      auto* series = new QLineSeries;
      series->setName(QStringLiteral("Set %1").arg(s));
      for (int p = 1; p <= kPoints; ++p) series->append(p, value(s, p));
      chart->addSeries(series);
      series->attachAxis(x);
      series->attachAxis(y);
    }
  } else {
    // A pie per set in a grid, as the graph control lays them out.
    int cols = 4, rows = 4;
    for (int s = 1; s <= kSets; ++s) {
      auto* series = new QPieSeries;
      for (int p = 1; p <= kPoints; ++p) series->append(labels[p - 1], value(s, p));
      int i = s - 1;
      series->setHorizontalPosition((i % cols + 0.5) / cols);
      series->setVerticalPosition((i / cols + 0.5) / rows);
      series->setPieSize(0.22);
      chart->addSeries(series);
    }
    chart->legend()->hide();  // 2,250 slice markers would be no legend
  }
  chart->resize(kWidth, kHeight);
  return chart;
}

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
  scene.addItem(chartOf(type));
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
    scene.addItem(chartOf(type));
    renderChart(scene, img);
    benchmark::DoNotOptimize(img.constBits());
  }
}

void BM_GraphControl_Bar(benchmark::State& s) { drawOurs(s, graph::TYPE_BAR2D, graph::BAR_VERTICAL); }
void BM_GraphControl_Line(benchmark::State& s) { drawOurs(s, graph::TYPE_LINE, graph::LINE_LINES); }
void BM_GraphControl_Pie(benchmark::State& s) { drawOurs(s, graph::TYPE_PIE2D, 0); }
void BM_QtCharts_Bar_render(benchmark::State& s) { drawQtCharts(s, graph::TYPE_BAR2D); }
void BM_QtCharts_Line_render(benchmark::State& s) { drawQtCharts(s, graph::TYPE_LINE); }
void BM_QtCharts_Pie_render(benchmark::State& s) { drawQtCharts(s, graph::TYPE_PIE2D); }
void BM_QtCharts_Bar_buildAndRender(benchmark::State& s) { buildAndDrawQtCharts(s, graph::TYPE_BAR2D); }
void BM_QtCharts_Line_buildAndRender(benchmark::State& s) { buildAndDrawQtCharts(s, graph::TYPE_LINE); }
void BM_QtCharts_Pie_buildAndRender(benchmark::State& s) { buildAndDrawQtCharts(s, graph::TYPE_PIE2D); }

}  // namespace

BENCHMARK(BM_GraphControl_Bar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtCharts_Bar_render)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtCharts_Bar_buildAndRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphControl_Line)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtCharts_Line_render)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtCharts_Line_buildAndRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphControl_Pie)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtCharts_Pie_render)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtCharts_Pie_buildAndRender)->Unit(benchmark::kMillisecond);
