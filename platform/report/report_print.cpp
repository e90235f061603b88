// Printing a report's pages through Qt Print Support on the current printer.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QStandardPaths>

#include <cerrno>

#include "platform/files/keyed_file.h"
#include "platform/graph/graph_render.h"
#include "platform/qt/printer_setup.h"
#include "platform/report/metafile_player.h"
#include "platform/report/report_internal.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/printer.h"

namespace report {

namespace {

// A file of its own for a printout: `wanted` when nothing is there yet,
// else the first free "name (2).pdf", "name (3).pdf" beside it, so that no
// printout ever replaces an earlier one. The name is taken at once (an
// empty file), so two printouts at one moment cannot share it. A folder
// that cannot be written keeps `wanted`, and the printer then says why.
QString freePath(const QString& wanted) {
  const QFileInfo info(wanted);
  const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  QString path = wanted;
  for (int n = 2; n < 10000; ++n) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return path;
    if (!f.exists()) return wanted;
    path = info.dir().filePath(info.completeBaseName() + QStringLiteral(" (%1)").arg(n) + suffix);
  }
  return wanted;
}

// A new file in the user's documents folder, named after the job and the
// moment.
QString newPdfPath(const QString& job) {
  QString folder = QString::fromStdString(rt::documentsFolder());
  QString base = job + QLatin1Char(' ') + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
  return freePath(QDir(folder).filePath(base + QStringLiteral(".pdf")));
}

// The largest rectangle of the picture's proportions that the control's
// box holds, in its middle: a picture is never stretched out of shape.
QRectF fitted(const QRectF& box, QSizeF picture) {
  if (picture.isEmpty()) return box;
  QSizeF size = picture.scaled(box.size(), Qt::KeepAspectRatio);
  return QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

void drawPicture(QPainter& p, const QRectF& r, const QByteArray& bytes) {
  if (bytes.isEmpty() || r.isEmpty()) return;
  std::string_view raw(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  if (isMetafile(raw)) {
    drawMetafile(p, fitted(r, metafileInches(raw)), raw);
    return;
  }
  QImage image = QImage::fromData(bytes);
  if (!image.isNull()) p.drawImage(fitted(r, image.size()), image);
}

bool refused(const std::string& where, const QString& pdf) {
  if (!pdf.isEmpty() && QFileInfo(pdf).size() == 0) QFile::remove(pdf);  // the name taken for it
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
  QString pdf, chosen = QString::fromStdString(job.printer.file);
  if (job.printer.toFile) {
    pdf = chosen.isEmpty() ? newPdfPath(title) : freePath(chosen);
    printer.setOutputFileName(pdf);
  }
  std::string where = job.printer.toFile ? pdf.toStdString() : job.printer.name;

  QPainter p;
  if (!p.begin(&printer)) return refused(where, pdf);
  double dx = printer.logicalDpiX(), dy = printer.logicalDpiY();
  for (std::size_t i = 0; i < pages.pages.size(); ++i) {
    if (i > 0 && !printer.newPage()) {
      p.end();
      return refused(where, pdf);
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
  if (!p.end()) return refused(where, pdf);
  job.printed = true;
  job.output = where;
  if (job.printer.toFile) {
    std::string text = "The printout was saved as a PDF file:|" + where;
    if (!chosen.isEmpty() && pdf != chosen)
      text += "|" + QFileInfo(chosen).fileName().toStdString() + " was there already and is kept.";
    rt::message(text, "Print", rt::Icon::Asterisk, rt::BUTTON_OK);
  }
  return true;
}

}  // namespace report

std::string rt::documentsFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty()) folder = QDir::homePath();
  QDir().mkpath(folder);
  return folder.toStdString();
}
