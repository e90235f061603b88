/*
 * Puts the last drawn picture on the clipboard or into the image file. The window form of putOut
 * measures the control with shownSize and passes the pixels to the sized form, which hands a
 * drawing callback to copyPicture or writePicture. The file name comes from the live properties,
 * so an ImageFile written after the last draw still counts.
 */
#include "platform/graph_output/graph_output.h"

#include <QGuiApplication>

#include <cerrno>

#include "platform/files/keyed_file.h"
#include "platform/graph/graph_render.h"
#include "platform/graph_model/graph_model.h"
#include "platform/graph_output/picture_copy.h"
#include "platform/graph_output/picture_file.h"
#include "platform/runtime/window.h"
#include "platform/runtime/window_backend.h"
#include "platform/units/units.h"

namespace graph {

bool writesMetafile(const GraphModel& model) {
  switch (model.pictureMode()) {
    case DRAW_ANEW: return true;
    case DRAW_REPAINT: return false;
    default: return pictureFormatOf(model.live().imageFile) == PictureFormat::Metafile;
  }
}

namespace {
PictureFormat fileFormat(const GraphModel& model) {
  switch (model.imageType()) {
    case IMAGE_BMP: return PictureFormat::Bitmap;
    case IMAGE_WMF: return PictureFormat::Metafile;
    case IMAGE_PNG: return PictureFormat::Png;
    case IMAGE_SVG: return PictureFormat::Svg;
    case IMAGE_PDF: return PictureFormat::Pdf;
  }
  // ImageType 0 lands here: after DrawMode 3 it gives a bitmap even for a name ending in .WMF.
  return writesMetafile(model) ? PictureFormat::Metafile : PictureFormat::Bitmap;
}
}  // namespace

bool putOut(int mode, const GraphModel& model, int width, int height, double dpi) {
  // Drawing needs fonts, and fonts a GUI application: a program without one
  // (a headless test) cannot put a picture out.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    files::setError(files::ERR_DRIVER, ENOTSUP, "no drawing system to draw the graph with");
    return false;
  }
  // The picture as it stands now; a later write does not change this copy.
  Graph picture = model.picture();
  // The callback refers to the local copy, so it may run only until this function returns.
  DrawPicture draw = [&picture](QPainter& p, const QRect& r) { drawGraph(picture, p, r); };
  // A control measured as 0 by 40 goes out as 1 by 40.
  QSize size(std::max(width, 1), std::max(height, 1));
  switch (mode) {
    case DRAW_CLIPBOARD:
      copyPicture(size, draw, dpi);
      return true;
    case DRAW_FILE:
      if (model.live().imageFile.empty()) {
        files::setError(files::ERR_DRIVER, ENOENT, "no image file named");
        return false;
      }
      return writePicture(model.live().imageFile, fileFormat(model), size, draw, dpi);
  }
  // Any other mode, such as takeOutput's 0, puts out nothing and counts as success.
  return true;
}

void shownSize(const rt::Window& w, int f, int* width, int* height) {
  *width = *height = 0;
  // The size stays 0 by 0 here; the sized putOut makes the same check and sets the error.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  qtb::Units u = qtb::unitsOf(qtb::windowFont(rt::definition(w).font));
  const rt::Control& c = w.control(f);
  *width = u.px(c.w);
  *height = u.py(c.h);
}

bool putOut(int mode, const GraphModel& model, const rt::Window& w, int f) {
  int width, height;
  shownSize(w, f, &width, &height);
  return putOut(mode, model, width, height, 96);
}

}  // namespace graph
