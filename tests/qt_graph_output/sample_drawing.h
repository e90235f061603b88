// A drawing with every kind of record a graph uses, and the one
// QApplication of a test program that draws it.
#pragma once

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

// A QApplication, as the Qt backend's widgets need one.
inline QApplication& guiApp() {
  static int argc = 1;
  static char name[] = "test_qt_graph_output";
  static char* argv[] = {name, nullptr};
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

inline const QColor kBarColors[] = {QColor(200, 30, 30), QColor(30, 140, 40), QColor(40, 60, 200)};

// A small bar chart: white paper, a title, axes, three bars, a line with
// dots, a pie slice, a dashed grid line and a turned axis title.
inline void sampleDrawing(QPainter& p, const QRect& r) {
  p.fillRect(r, QColor(250, 250, 235));
  QFont title("DejaVu Sans");
  title.setPixelSize(r.height() / 12);
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::black);
  p.drawText(QRect(r.left(), r.top() + 4, r.width(), r.height() / 8), Qt::AlignCenter, "Sales 1994");

  QRect plot(r.left() + r.width() / 8, r.top() + r.height() / 5, r.width() * 5 / 8, r.height() * 3 / 5);
  p.setPen(QPen(Qt::black, 2));
  p.drawLine(plot.bottomLeft(), plot.bottomRight());
  p.drawLine(plot.bottomLeft(), plot.topLeft());
  p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
  p.drawLine(QPoint(plot.left(), plot.center().y()), QPoint(plot.right(), plot.center().y()));

  const double values[] = {0.55, 0.9, 0.35};
  int slot = plot.width() / 3;
  for (int i = 0; i < 3; ++i) {
    int h = static_cast<int>(plot.height() * values[i]);
    QRect bar(plot.left() + i * slot + slot / 5, plot.bottom() - h, slot * 3 / 5, h);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(kBarColors[i]);
    p.drawRect(bar);
  }
  QPolygonF line;
  for (int i = 0; i < 3; ++i)
    line << QPointF(plot.left() + i * slot + slot / 2.0, plot.bottom() - plot.height() * values[i] * 0.5);
  p.setPen(QPen(QColor(240, 160, 0), 3));
  p.drawPolyline(line);
  p.setBrush(QColor(240, 160, 0));
  for (const QPointF& c : line) p.drawEllipse(c, 4, 4);

  QRectF pie(r.left() + r.width() * 0.78, r.top() + r.height() * 0.3, r.width() * 0.18, r.width() * 0.18);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(120, 0, 160));
  p.drawPie(pie, 30 * 16, 120 * 16);
  p.setBrush(QColor(0, 150, 150));
  p.drawPie(pie, 150 * 16, 240 * 16);

  QFont axis("DejaVu Sans");
  axis.setPixelSize(r.height() / 20);
  p.setFont(axis);
  p.setPen(Qt::darkBlue);
  p.save();
  p.translate(r.left() + r.width() / 16, plot.center().y());
  p.rotate(-90);
  p.drawText(QRect(-plot.height() / 2, -r.height() / 20, plot.height(), r.height() / 10), Qt::AlignCenter, "Units");
  p.restore();
}

