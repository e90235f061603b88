/*
 * Turns a graph model into a picture file. The caller gets a format from the path's ending and
 * passes it to the write step, which first makes sure a Qt GUI application exists, then takes the
 * picture from the model and hands a drawing callback to the graph writers. Failures come back as
 * false, with a reason stored if the caller gave a string for it.
 */
#include "platform/render/graph_picture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>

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

// The tail must be given in lower case, since only the characters of s are folded. For "a.PNG" and
// ".png" the comparison starts at index 5 - 4 = 1.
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

}  // namespace

// Trailing spaces are dropped first, so "a.png  " still counts as Png.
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
  // Held across test and creation, so two threads can't both construct an application; the second
  // finds the first's.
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
  // Must precede the constructor, which picks the platform plugin. Qt also keeps references to
  // argc and argv, hence the statics above.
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
  // Holds picture by reference, so it must not outlive this call.
  graph::DrawPicture draw = [&picture](QPainter& p, const QRect& r) { graph::drawGraph(picture, p, r); };
  // The graph control's own writers, so a picture drawn here is the one
  // Save as Image writes.
  graph::PictureFormat as = graph::PictureFormat::Unknown;
  switch (format) {
    case Format::Png: as = graph::PictureFormat::Png; break;
    case Format::Svg: as = graph::PictureFormat::Svg; break;
    case Format::Pdf: as = graph::PictureFormat::Pdf; break;
    case Format::Bmp: as = graph::PictureFormat::Bitmap; break;
    case Format::Wmf: as = graph::PictureFormat::Metafile; break;
    case Format::Unknown:
      if (why) *why = "no picture format by that name";
      return false;
  }
  bool ok;
  // A document's title is the graph's, as its reader shows it.
  if (as == graph::PictureFormat::Svg)
    ok = graph::writeFileBytes(path, graph::svgBytes(size, draw, kDpi, picture.title));
  else if (as == graph::PictureFormat::Pdf)
    ok = graph::writeFileBytes(path, graph::pdfBytes(size, draw, kDpi, picture.title));
  else
    ok = graph::writePicture(path, as, size, draw, kDpi);
  if (!ok && why) *why = fileError();
  return ok;
}

}  // namespace render
