// Printing a report's pages through Qt Print Support on the current printer.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QStandardPaths>

#include <cerrno>

#include "platform/files/keyed_file.h"
#include "platform/graph/graph_render.h"
#include "platform/qt/printer_setup.h"
#include "platform/report/metafile_svg.h"
#include "platform/report/report_internal.h"
#include "platform/report/svg_picture.h"
#include "platform/runtime/messages.h"

namespace report {

namespace {

// A new file in the user's documents folder, named after the job and the
// moment, never one that is there already.
QString newPdfPath(const QString& job) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty()) folder = QDir::homePath();
  QDir().mkpath(folder);
  QString base = job + QLatin1Char(' ') + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
  QString path = QDir(folder).filePath(base + QStringLiteral(".pdf"));
  for (int n = 2; QFile::exists(path); ++n)
    path = QDir(folder).filePath(base + QStringLiteral(" (%1).pdf").arg(n));
  return path;
}

void drawPicture(QPainter& p, const QRectF& r, const QByteArray& bytes) {
  if (bytes.isEmpty() || r.isEmpty()) return;
  std::string_view raw(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  if (isMetafile(raw)) {
    std::string svg = metafileSvg(raw);
    drawSvg(p, r, QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
    return;
  }
  QImage image = QImage::fromData(bytes);
  if (!image.isNull()) p.drawImage(r, image);
}

bool refused(const std::string& where) {
  files::setError(files::ERR_DRIVER, EIO, "the printout could not be sent to " + where);
  rt::message("The printout could not be sent to " + where + ".", "Print", rt::Icon::Exclamation, rt::BUTTON_OK);
  return false;
}

}  // namespace

bool printPages(PrintJob& job, const Report::Pages& pages, const ReportDef& def) {
  // A headless program draws nothing: the job is only recorded.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return true;

  const QString title = QString::fromStdString(def.title.empty() ? def.label : def.title);
  QPrinter printer(QPrinter::HighResolution);
  qtb::configurePrinter(printer, job.printer);
  printer.setPageOrientation(job.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  // Positions count from the sheet's corner, as the report gives them.
  printer.setFullPage(true);
  printer.setDocName(title);
  QString pdf;
  if (job.printer.toFile) {
    pdf = job.printer.file.empty() ? newPdfPath(title) : QString::fromStdString(job.printer.file);
    printer.setOutputFileName(pdf);
  }
  std::string where = job.printer.toFile ? pdf.toStdString() : job.printer.name;

  QPainter p;
  if (!p.begin(&printer)) return refused(where);
  double dx = printer.logicalDpiX(), dy = printer.logicalDpiY();
  for (std::size_t i = 0; i < pages.pages.size(); ++i) {
    if (i > 0 && !printer.newPage()) {
      p.end();
      return refused(where);
    }
    const PrintedPage& page = pages.pages[i];
    for (std::size_t j = 0; j < page.items.size(); ++j) {
      const Placed& it = page.items[j];
      QRectF r(inches(it.x, job.unit) * dx, inches(it.y, job.unit) * dy, inches(it.w, job.unit) * dx,
               inches(it.h, job.unit) * dy);
      if (it.kind == ControlKind::Image) drawPicture(p, r, pages.pictures[i][j]);
      if (it.kind == ControlKind::Graph) graph::drawGraph(pages.graphs[i][j], p, r.toRect());
    }
  }
  if (!p.end()) return refused(where);
  job.printed = true;
  job.output = where;
  if (job.printer.toFile)
    rt::message("The printout was saved as a PDF file:|" + where, "Print", rt::Icon::Asterisk, rt::BUTTON_OK);
  return true;
}

}  // namespace report
