#include "platform/render/graph_picture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <cctype>
#include <cstdlib>
#include <mutex>

#include "platform/files/keyed_file.h"
#include "platform/graph_model/graph_model.h"
#include "platform/graph/graph_render.h"
#include "platform/graph_output/picture_file.h"

namespace render {

namespace {

constexpr double kDpi = 96;

bool endsWithNoCase(std::string_view s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i]) return false;
  return true;
}

std::string fileError() {
  std::string text = files::driverErrorText();
  return text.empty() ? files::errorText() : text;
}

void paintOn(QPaintDevice& device, const QSize& size, const graph::Graph& g) {
  QPainter p(&device);
  QRect all(QPoint(0, 0), size);
  p.fillRect(all, Qt::white);
  p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  graph::drawGraph(g, p, all);
}

QByteArray svgBytes(const QSize& size, const graph::Graph& g) {
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&out);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setResolution(static_cast<int>(kDpi));
  svg.setTitle(QString::fromStdString(g.title));
  paintOn(svg, size, g);
  return out.data();
}

QByteArray pdfBytes(const QSize& size, const graph::Graph& g) {
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  QPdfWriter pdf(&out);
  pdf.setResolution(static_cast<int>(kDpi));
  // One page the picture's size: at 96 dpi a pixel is 0.75 point.
  pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(size.width() * 72.0 / kDpi, size.height() * 72.0 / kDpi),
                                          QPageSize::Point, QString(), QPageSize::ExactMatch),
                                QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  pdf.setTitle(QString::fromStdString(g.title));
  pdf.setCreator("QNGKWRAP");
  paintOn(pdf, size, g);
  return out.data();
}

}  // namespace

Format formatOf(std::string_view path) {
  while (!path.empty() && path.back() == ' ') path.remove_suffix(1);
  if (endsWithNoCase(path, ".png")) return Format::Png;
  if (endsWithNoCase(path, ".svg")) return Format::Svg;
  if (endsWithNoCase(path, ".pdf")) return Format::Pdf;
  if (endsWithNoCase(path, ".bmp")) return Format::Bmp;
  if (endsWithNoCase(path, ".wmf")) return Format::Wmf;
  return Format::Unknown;
}

bool canDraw(std::string* why) {
  static std::mutex once;
  std::lock_guard lock(once);
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return true;
  if (QCoreApplication::instance()) {
    if (why) *why = "the program's Qt application draws nothing (a QCoreApplication)";
    return false;
  }
  // Ours for the life of the process; pictures need no display, so the
  // offscreen platform serves wherever the program runs.
  static int argc = 1;
  static char name[] = "qngkwrap";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  new QGuiApplication(argc, argv);
  return true;
}

bool writeGraph(const graph::GraphModel& model, const std::string& path, Format format, int width, int height,
                std::string* why) {
  std::string reason;
  if (!canDraw(&reason)) {
    if (why) *why = reason;
    return false;
  }
  const graph::Graph picture = model.picture();
  const QSize size(width, height);
  graph::DrawPicture draw = [&picture](QPainter& p, const QRect& r) { graph::drawGraph(picture, p, r); };
  bool ok = false;
  switch (format) {
    case Format::Bmp: ok = graph::writePicture(path, graph::PictureFormat::Bitmap, size, draw); break;
    case Format::Wmf: ok = graph::writePicture(path, graph::PictureFormat::Metafile, size, draw); break;
    case Format::Png: {
      QByteArray bytes;
      QBuffer out(&bytes);
      out.open(QIODevice::WriteOnly);
      graph::pictureImage(size, draw).save(&out, "PNG");
      ok = graph::writeFileBytes(path, bytes);
      break;
    }
    case Format::Svg: ok = graph::writeFileBytes(path, svgBytes(size, picture)); break;
    case Format::Pdf: ok = graph::writeFileBytes(path, pdfBytes(size, picture)); break;
    case Format::Unknown:
      if (why) *why = "no picture format by that name";
      return false;
  }
  if (!ok && why) *why = fileError();
  return ok;
}

}  // namespace render
