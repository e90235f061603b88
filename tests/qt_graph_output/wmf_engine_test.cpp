// What the metafile engine makes of each kind of QPainter drawing: the
// record it chooses, and what it does with what a metafile cannot hold.
#include <gtest/gtest.h>

#include <QLinearGradient>
#include <QTextLayout>

#include <cmath>
#include <fstream>

#include "platform/graph_output/picture_file.h"
#include "platform/graph_output/wmf_device.h"
#include "tests/common/temp_folder.h"
#include "tests/qt_graph_output/picture_fixture.h"

using namespace graph;

namespace {

// Records QPainter drawings as metafiles in memory and checks the records that come out. draw()
// runs a lambda through metafileBytes, splits the bytes with wmfRecords, and keeps both in a
// Drawn, together with the scale k that turns pixels into metafile units. The tests then pick
// records by function number through all() and compare their parameter words; the first one also
// sends the file through libwmf. The pointers all() returns lead into the Drawn's own records, so
// the Drawn must stay alive and unchanged while they are used.
struct Drawn {
  QByteArray bytes;
  std::vector<WmfRecord> records;
  // Metafile units per pixel. Expected coordinates, pen widths and text advances are given in
  // pixels and multiplied by this before they are compared with record words.
  int k = 1;
  std::vector<const WmfRecord*> all(uint16_t function) const {
    std::vector<const WmfRecord*> out;
    for (const WmfRecord& r : records)
      if (r.function == function) out.push_back(&r);
    return out;
  }
};

// Drawn as the picture writers draw: on white paper first.
Drawn draw(QSize size, const std::function<void(QPainter&)>& f) {
  // The application has to exist before the painter touches fonts, so it is created here and not
  // in each test.
  guiApp();
  QByteArray bytes = metafileBytes(size, [&](QPainter& p, const QRect&) { f(p); });
  // The scale comes from a second device of the same size, since metafileBytes hands back only the
  // bytes.
  return Drawn{bytes, wmfRecords(bytes), WmfDevice(size).unitsPerPixel()};
}

// A colour as CREATEBRUSHINDIRECT and CREATEPENINDIRECT keep it.
uint32_t rgbOf(uint16_t low, uint16_t high) { return low | (uint32_t(high) << 16); }
uint32_t colorref(int r, int g, int b) { return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16); }

enum : uint16_t { META_CREATEBRUSHINDIRECT = 0x02FC, META_CREATEPENINDIRECT = 0x02FA };

std::vector<uint32_t> brushColors(const Drawn& d) {
  std::vector<uint32_t> out;
  // A null brush paints nothing, so its colour words would only add a false entry to the list.
  for (const WmfRecord* r : d.all(META_CREATEBRUSHINDIRECT))
    if (r->words[0] != 1) out.push_back(rgbOf(r->words[1], r->words[2]));  // 1 = null brush
  return out;
}

bool has(const std::vector<uint32_t>& v, uint32_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }

}  // namespace

TEST(WmfEngine, EveryDrawingMakesAWellFormedStreamLibwmfReads) {
  struct Case {
    const char* what;
    std::function<void(QPainter&)> draw;
    // Zero doubles as "no particular record". It is also META_EOF, but that one is checked for
    // each case anyway.
    uint16_t record = 0;  // a record the drawing must make
  } cases[] = {
      {"nothing", [](QPainter&) {}},
      {"a clip", [](QPainter& p) { p.setClipRect(10, 10, 50, 50); p.fillRect(0, 0, 100, 100, Qt::red); }, META_INTERSECTCLIPRECT},
      {"an image", [](QPainter& p) { QImage i(8, 8, QImage::Format_ARGB32); i.fill(QColor(0, 0, 255, 128)); p.drawImage(QRect(5, 5, 40, 40), i); }, META_STRETCHDIB},
      {"a path with a hole", [](QPainter& p) {
         QPainterPath path; path.addRect(10, 10, 80, 80); path.addEllipse(30, 30, 40, 40);
         p.setBrush(Qt::green); p.drawPath(path); }, META_POLYPOLYGON},
      {"points", [](QPainter& p) { p.setPen(QPen(Qt::blue, 5, Qt::SolidLine, Qt::RoundCap)); p.drawPoint(20, 20); p.drawPoint(40, 20); }, META_ELLIPSE},
      {"a long line", [](QPainter& p) {
         // 2250 points, running from x = 0 to x = 112.45 and so a little past the right edge of
         // the 100 pixel picture.
         QPolygonF l; for (int i = 0; i < 15 * 150; ++i) l << QPointF(i * 0.05, 50 + 40 * std::sin(i / 10.0));
         p.drawPolyline(l); }, META_POLYLINE},
      {"hatches", [](QPainter& p) {
         Qt::BrushStyle s[] = {Qt::HorPattern, Qt::VerPattern, Qt::CrossPattern, Qt::BDiagPattern, Qt::FDiagPattern, Qt::DiagCrossPattern, Qt::Dense4Pattern};
         for (int i = 0; i < 7; ++i) p.fillRect(i * 14, 0, 12, 100, QBrush(Qt::black, s[i])); }},
      {"many colours", [](QPainter& p) {
         // 20 cells to a row and 10 rows fill the 100 by 100 picture, each cell with a hue of its
         // own, which puts pressure on the object table checked below.
         for (int i = 0; i < 200; ++i) p.fillRect(i % 20 * 5, i / 20 * 10, 5, 10, QColor::fromHsv(i, 200, 200)); }},
      {"turned and scaled", [](QPainter& p) {
         p.translate(50, 50); p.rotate(30); p.scale(2, 1); p.setBrush(Qt::yellow);
         p.drawRect(-10, -10, 20, 20); p.drawEllipse(QPointF(0, 0), 5, 5); p.drawText(0, 0, "turned"); }, META_POLYGON},
  };
  TempFolder folder("wmf-engine");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drawn d = draw(QSize(100, 100), c.draw);
    ASSERT_FALSE(d.bytes.isEmpty());
    // The records add up to the file exactly and end with EOF.
    qsizetype total = 22 + 18;
    // A record's size (4 bytes) and function (2 bytes) are not kept in words, hence the 6.
    // wmfRecords stops at a record with an impossible size, so a broken stream leaves the total
    // short of the file size.
    for (const WmfRecord& r : d.records) total += 6 + 2 * qsizetype(r.words.size());
    EXPECT_EQ(total, d.bytes.size());
    ASSERT_FALSE(d.records.empty());
    EXPECT_EQ(d.records.back().function, META_EOF);
    // An unmatched save or restore would leave the player's clip or state out of step with the
    // painter's.
    EXPECT_EQ(d.all(META_SAVEDC).size(), d.all(META_RESTOREDC).size());
    if (c.record) {
      EXPECT_FALSE(d.all(c.record).empty());
    }
    // The standard header starts at byte 22, and its word at offset 10 gives the size of the
    // object table. A handle selected below must be an index into that table.
    uint16_t objects = word(d.bytes, 22 + 10);
    for (const WmfRecord* r : d.all(META_SELECTOBJECT)) EXPECT_LT(r->words[0], objects);
    std::filesystem::path wmf = folder.path() / "case.wmf";
    // The stream is a temporary, closed and flushed at the end of this statement, so the converter
    // started next finds the complete file.
    std::ofstream(wmf, std::ios::binary).write(d.bytes.constData(), d.bytes.size());
    QString error;
    EXPECT_FALSE(metafileAsSeenByLibwmf(wmf, QSize(100, 100), &error).isNull()) << error.toStdString();
  }
}

TEST(WmfEngine, AClipFollowsThePaintersTransformAndEndsWithIt) {
  Drawn d = draw(QSize(200, 100), [](QPainter& p) {
    p.save();
    p.translate(100, 0);
    p.setClipRect(0, 10, 50, 40);
    p.fillRect(0, 0, 200, 100, Qt::red);
    p.restore();
    p.fillRect(0, 0, 10, 10, Qt::blue);
  });
  auto clips = d.all(META_INTERSECTCLIPRECT);
  ASSERT_EQ(clips.size(), 1u);
  // Parameters bottom, right, top, left.
  const std::vector<uint16_t>& w = clips[0]->words;
  // The clip starts at x = 0 in the translated system, which is 0 + 100 = 100 pixels on paper; its
  // right edge is 100 + 50 = 150. The vertical edges, 10 and 10 + 40 = 50, are not moved.
  EXPECT_EQ(int16_t(w[3]), 100 * d.k);
  EXPECT_EQ(int16_t(w[2]), 10 * d.k);
  EXPECT_EQ(int16_t(w[1]), 150 * d.k);
  EXPECT_EQ(int16_t(w[0]), 50 * d.k);
  // The clip is undone before the blue square, which lies outside it.
  int restoreAt = -1, blueAt = -1;
  for (int i = 0; i < int(d.records.size()); ++i) {
    const WmfRecord& r = d.records[i];
    // Keeps the first restore only, while the next line keeps the last blue brush. The brush
    // stands in for the blue square, as it must be created before the square can be filled.
    if (r.function == META_RESTOREDC && restoreAt < 0) restoreAt = i;
    if (r.function == META_CREATEBRUSHINDIRECT && rgbOf(r.words[1], r.words[2]) == colorref(0, 0, 255)) blueAt = i;
  }
  // Without this check a missing blue brush would leave -1 and make the order comparison
  // meaningless.
  ASSERT_GE(blueAt, 0);
  EXPECT_LT(restoreAt, blueAt);
}

TEST(WmfEngine, WhatAMetafileCannotHoldIsApproximated) {
  Drawn d = draw(QSize(100, 100), [](QPainter& p) {
    p.fillRect(0, 0, 10, 10, QColor(255, 0, 0, 102));  // 40% red over white
    QLinearGradient g(0, 0, 10, 0);
    g.setColorAt(0, QColor(0, 0, 0));
    g.setColorAt(1, QColor(0, 200, 100));
    p.fillRect(20, 0, 10, 10, g);                     // its average
    p.setOpacity(0.5);
    p.fillRect(40, 0, 10, 10, QColor(0, 0, 255));      // half blue
  });
  std::vector<uint32_t> colors = brushColors(d);
  // Alpha 102 of 255 is 0.4, so green and blue become 255 * 0.6 = 153 while red stays 255.
  EXPECT_TRUE(has(colors, colorref(255, 153, 153)));
  // Halfway between (0, 0, 0) and (0, 200, 100).
  EXPECT_TRUE(has(colors, colorref(0, 100, 50)));
  // Opacity 0.5 over white gives 127.5 for red and green, rounded up to 128.
  EXPECT_TRUE(has(colors, colorref(128, 128, 255)));
  // The three fills must come out as plain brushes in a blended colour, not as bitmaps.
  EXPECT_EQ(d.all(META_STRETCHDIB).size(), 0u);
}

TEST(WmfEngine, PensKeepTheirWidth) {
  for (qreal width : {1.0, 3.0}) {
    Drawn d = draw(QSize(100, 100), [&](QPainter& p) {
      p.setPen(QPen(Qt::black, width));
      p.drawLine(0, 50, 100, 50);
    });
    auto pens = d.all(META_CREATEPENINDIRECT);
    ASSERT_FALSE(pens.empty());
    const std::vector<uint16_t>& w = pens.back()->words;
    EXPECT_EQ(w[0] & 0xFF, 0) << width;  // solid
    EXPECT_EQ(w[1], width * d.k) << width;
  }
}

// Players draw a dashed pen wider than a unit solid (as the format has it),
// and each its own dashes: a dashed line comes as its dashes, each a line
// in a solid pen, where the painter lays them.
TEST(WmfEngine, ADashedLineIsItsDashesAsThePainterLaysThem) {
  struct Case {
    Qt::PenStyle style;
    std::vector<double> starts;  // of the dashes along the line, in pixels
    double dash;                 // each dash's length
  } cases[] = {{Qt::DashLine, {10, 22, 34, 46, 58}, 8}, {Qt::DotLine, {10, 16, 22}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    const double length = c.style == Qt::DotLine ? 14 : 60;
    Drawn d = draw(QSize(100, 60), [&](QPainter& p) {
      p.setPen(QPen(Qt::black, 2, c.style, Qt::FlatCap));
      p.drawLine(QPointF(10, 20.5), QPointF(10 + length, 20.5));
    });
    auto lines = d.all(META_POLYLINE);
    ASSERT_EQ(lines.size(), c.starts.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::vector<uint16_t>& w = lines[i]->words;
      ASSERT_EQ(w[0], 2);
      EXPECT_NEAR(int16_t(w[1]) / double(d.k), c.starts[i] - 0.5, 0.1) << i;  // a pen's points
      EXPECT_NEAR((int16_t(w[3]) - int16_t(w[1])) / double(d.k), c.dash, 0.1) << i;
      EXPECT_EQ(int16_t(w[2]), int16_t(w[4]));
    }
    for (const WmfRecord* pen : d.all(META_CREATEPENINDIRECT)) {
      const int style = pen->words[0] & 0xFF;
      EXPECT_TRUE(style == 0 || style == 5) << style;  // solid, or the fills' null pen
    }
  }
}

TEST(WmfEngine, TextIsWrittenInTheWindowsCodePage) {
  Drawn d = draw(QSize(200, 50), [](QPainter& p) { p.drawText(10, 30, QString::fromUtf8("Größe 5 € – ok")); });
  auto texts = d.all(META_EXTTEXTOUT);
  ASSERT_EQ(texts.size(), 1u);
  // One byte per character: ö is F6, ß is DF, the euro sign 80 and the en dash 96. The literal is
  // split after DF because the following "e" is a hex digit and would be read as part of the
  // escape.
  EXPECT_EQ(extTextOut(*texts[0]), "Gr\xF6\xDF" "e 5 \x80 \x96 ok");
}

// Each character starts where Qt's layout puts it, on the nearest whole
// pixel; the run's reference point is the first one's.
TEST(WmfEngine, EachCharacterStartsOnTheWholePixelOfTheLayout) {
  QFont f("DejaVu Sans");
  f.setPixelSize(20);
  const QString text = "Quarterly Sales";
  const QPointF at(10.3, 30.6);
  Drawn d = draw(QSize(300, 50), [&](QPainter& p) { p.setFont(f); p.drawText(at, text); });
  auto texts = d.all(META_EXTTEXTOUT);
  ASSERT_EQ(texts.size(), 1u);
  const std::vector<uint16_t>& w = texts[0]->words;
  EXPECT_EQ(int16_t(w[0]), 31 * d.k);  // y, then x
  EXPECT_EQ(int16_t(w[1]), 10 * d.k);
  int n = w[2];
  ASSERT_EQ(n, text.size());
  WmfDevice device(QSize(300, 50));
  QTextLayout layout(text, f, &device);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  int x = int16_t(w[1]);
  for (int i = 0; i < n; ++i) {
    x += int16_t(w[4 + (n + 1) / 2 + i]);
    EXPECT_EQ(x, std::floor(at.x() + line.cursorToX(i + 1) + 0.5) * d.k) << "after " << i;
  }
}

// A metafile's pen draws the pixels its points name, so a pen's points are
// half a pixel up and to the left of the painter's; a fill's edges are the
// painter's. Unsmoothed, as Qt draws them: a thin line in the row its
// points fall in, a fill's edges rounded to whole pixels.
TEST(WmfEngine, PensDrawThePixelsTheirPointsNameAndFillsKeepTheirEdges) {
  struct Case {
    const char* what;
    bool smooth;
    std::function<void(QPainter&)> draw;
    uint16_t record;
    QRectF box;  // of the last such record's points, in pixels
  };
  const Case cases[] = {
      {"a smoothed line", true, [](QPainter& p) { p.setPen(QPen(Qt::black, 1.5)); p.drawLine(QPointF(10.3, 20.3), QPointF(50.3, 20.3)); },
       META_POLYLINE, QRectF(QPointF(9.8, 19.8), QPointF(49.8, 19.8))},
      {"an unsmoothed thin line", false, [](QPainter& p) { p.setPen(QPen(Qt::black, 1)); p.drawLine(QPointF(10.3, 20.7), QPointF(50.3, 20.7)); },
       META_POLYLINE, QRectF(QPointF(10, 20), QPointF(50, 20))},
      {"a smoothed fill", true, [](QPainter& p) { p.fillRect(QRectF(10.3, 20.4, 30, 10), Qt::red); },
       META_POLYGON, QRectF(QPointF(10.3, 20.4), QPointF(40.3, 30.4))},
      {"an unsmoothed fill", false, [](QPainter& p) { p.fillRect(QRectF(10.3, 20.6, 30, 10), Qt::red); },
       META_POLYGON, QRectF(QPointF(10, 21), QPointF(40, 31))},
      {"an outline over a fill", true, [](QPainter& p) { p.setPen(QPen(Qt::black, 1)); p.setBrush(Qt::red); p.drawRect(QRectF(10, 20, 30, 10)); },
       META_POLYGON, QRectF(QPointF(9.5, 19.5), QPointF(39.5, 29.5))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drawn d = draw(QSize(100, 60), [&](QPainter& p) {
      p.setRenderHint(QPainter::Antialiasing, c.smooth);
      c.draw(p);
    });
    auto found = d.all(c.record);
    ASSERT_FALSE(found.empty());
    const std::vector<uint16_t>& w = found.back()->words;
    QRectF got;
    if (c.record == META_RECTANGLE) {  // bottom, right, top, left
      got = QRectF(QPointF(int16_t(w[3]), int16_t(w[2])), QPointF(int16_t(w[1]), int16_t(w[0])));
    } else {  // a count, then x and y
      QPolygonF poly;
      for (int i = 0; i < w[0]; ++i) poly << QPointF(int16_t(w[1 + 2 * i]), int16_t(w[2 + 2 * i]));
      got = poly.boundingRect();
    }
    got = QRectF(got.topLeft() / d.k, got.bottomRight() / d.k);
    EXPECT_NEAR(got.left(), c.box.left(), 0.5 / d.k);
    EXPECT_NEAR(got.top(), c.box.top(), 0.5 / d.k);
    EXPECT_NEAR(got.right(), c.box.right(), 0.5 / d.k);
    EXPECT_NEAR(got.bottom(), c.box.bottom(), 0.5 / d.k);
  }
  // The fill of an outlined shape is its own record, at the painter's edges.
  Drawn both = draw(QSize(100, 60), [](QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::red);
    p.drawRect(QRectF(10, 20, 30, 10));
  });
  auto shapes = both.all(META_POLYGON);
  ASSERT_EQ(shapes.size(), 3u);  // the paper, the fill, the outline
  EXPECT_EQ(int16_t(shapes[1]->words[1]), 10 * both.k);
  EXPECT_EQ(int16_t(shapes[2]->words[1]), 10 * both.k - both.k / 2);
}
