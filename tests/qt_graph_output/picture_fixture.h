// What the picture tests share: the sample drawing, a reader of metafile
// records, and the way back from a metafile to pixels through libwmf.
#pragma once

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graph_output/picture_file.h"
#include "tests/qt_graph_output/sample_drawing.h"

// ---- metafile records ------------------------------------------------------
struct WmfRecord {
  uint16_t function;
  std::vector<uint16_t> words;  // the parameters
};

inline uint16_t word(const QByteArray& b, qsizetype at) {
  uint16_t v;
  std::memcpy(&v, b.constData() + at, 2);
  return v;
}

// The records after the placeable and the standard header.
inline std::vector<WmfRecord> wmfRecords(const QByteArray& b) {
  std::vector<WmfRecord> out;
  qsizetype at = 22 + 2 * word(b, 22 + 2);  // the standard header counts its own words
  while (at + 6 <= b.size()) {
    uint32_t size = word(b, at) | (uint32_t(word(b, at + 2)) << 16);
    if (size < 3 || at + 2 * qsizetype(size) > b.size()) break;
    WmfRecord r{word(b, at + 4), {}};
    for (uint32_t i = 3; i < size; ++i) r.words.push_back(word(b, at + 2 * i));
    out.push_back(r);
    at += 2 * qsizetype(size);
  }
  return out;
}

enum : uint16_t {
  META_EOF = 0x0000,
  META_SAVEDC = 0x001E,
  META_SELECTOBJECT = 0x012D,
  META_RESTOREDC = 0x0127,
  META_POLYGON = 0x0324,
  META_POLYLINE = 0x0325,
  META_INTERSECTCLIPRECT = 0x0416,
  META_ELLIPSE = 0x0418,
  META_RECTANGLE = 0x041B,
  META_POLYPOLYGON = 0x0538,
  META_EXTTEXTOUT = 0x0A32,
  META_CREATEFONTINDIRECT = 0x02FB,
  META_DIBBITBLT = 0x0940,
  META_DIBSTRETCHBLT = 0x0B41,
  META_STRETCHDIB = 0x0F43,
};

// The text of an EXTTEXTOUT record (no clipping rectangle).
inline std::string extTextOut(const WmfRecord& r) {
  uint16_t n = r.words[2];
  std::string s;
  for (uint16_t i = 0; i < n; ++i) {
    uint16_t w = r.words[4 + i / 2];
    s += static_cast<char>(i % 2 ? w >> 8 : w & 0xFF);
  }
  return s;
}

// ---- back to pixels ------------------------------------------------------------
// libwmf's converter turns the metafile into SVG, which Qt draws at `size`.
inline QImage metafileAsSeenByLibwmf(const std::filesystem::path& wmf, QSize size, QString* error) {
  std::filesystem::path svg = wmf;
  svg.replace_extension(".svg");
  QProcess p;
  p.start(WMF2SVG, {"-o", QString::fromStdString(svg.string()), QString::fromStdString(wmf.string())});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) {
    *error = "wmf2svg failed: " + QString::fromLocal8Bit(p.readAllStandardError());
    return {};
  }
  QFile file(QString::fromStdString(svg.string()));
  if (!file.open(QIODevice::ReadOnly)) {
    *error = "no SVG written";
    return {};
  }
  // libwmf writes its polylines without a fill, which SVG takes as black:
  // a polyline has no inside.
  QString text = QString::fromUtf8(file.readAll());
  text.replace(QRegularExpression("(<polyline[^>]*style=\")"), "\\1fill:none; ");
  QSvgRenderer renderer(text.toUtf8());
  if (!renderer.isValid()) {
    *error = "the SVG does not load";
    return {};
  }
  QImage out(size, QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter painter(&out);
  renderer.render(&painter, QRectF(QPointF(0, 0), size));
  return out;
}

// Mean colour difference per cell of a grid, 0-255 per channel.
inline std::vector<double> cellDifferences(const QImage& a, const QImage& b, int cols, int rows) {
  std::vector<double> out;
  QImage sa = a.convertToFormat(QImage::Format_RGB32), sb = b.convertToFormat(QImage::Format_RGB32);
  for (int cy = 0; cy < rows; ++cy)
    for (int cx = 0; cx < cols; ++cx) {
      double sum[2][3] = {};
      int n = 0;
      for (int y = cy * a.height() / rows; y < (cy + 1) * a.height() / rows; ++y)
        for (int x = cx * a.width() / cols; x < (cx + 1) * a.width() / cols; ++x) {
          QRgb pa = sa.pixel(x, y), pb = sb.pixel(x, y);
          sum[0][0] += qRed(pa); sum[0][1] += qGreen(pa); sum[0][2] += qBlue(pa);
          sum[1][0] += qRed(pb); sum[1][1] += qGreen(pb); sum[1][2] += qBlue(pb);
          ++n;
        }
      double d = 0;
      for (int c = 0; c < 3; ++c) d += std::abs(sum[0][c] - sum[1][c]) / n;
      out.push_back(d / 3);
    }
  return out;
}
