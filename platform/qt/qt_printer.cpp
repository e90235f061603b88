// The printer services of the Qt backend: the system's default printer from
// the print system (CUPS), and the print setup dialog (Qt's printer dialog),
// whose choice becomes the current printer of the run.
#include <QDialogButtonBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include <cmath>

#include "platform/qt/printer_setup.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/window_view.h"
#include "platform/runtime/printer.h"
#include "platform/units/units.h"

namespace qtb {

namespace {
int thousandths(qreal inches) { return static_cast<int>(std::lround(inches * 1000)); }
}  // namespace

rt::Printer printerOf(QPrinter& q) {
  rt::Printer p;
  p.toFile = q.outputFormat() == QPrinter::PdfFormat;
  if (p.toFile) {
    p = rt::Backend::pdfPrinter();
    p.file = q.outputFileName().toStdString();
  } else {
    p.name = q.printerName().toStdString();
    QPrinterInfo info(q);
    p.port = info.location().isEmpty() ? "CUPS" : info.location().toStdString();
  }
  p.orientation = q.pageLayout().orientation() == QPageLayout::Landscape ? rt::LANDSCAPE : rt::PORTRAIT;
  p.color = q.colorMode() == QPrinter::Color;
  p.xResolution = p.yResolution = q.resolution();
  QSizeF paper = q.pageLayout().pageSize().size(QPageSize::Inch);
  p.paperWidth = thousandths(paper.width());
  p.paperHeight = thousandths(paper.height());
  return p;
}

rt::Printer QtBackend::defaultPrinter() {
  QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) {
    // No printer configured: printouts become PDF files, on the paper the
    // user's locale takes.
    QPrinter q(QPrinter::HighResolution);
    q.setOutputFormat(QPrinter::PdfFormat);
    return printerOf(q);
  }
  QPrinter q(info, QPrinter::HighResolution);
  rt::Printer p = printerOf(q);
  p.color = info.supportedColorModes().contains(QPrinter::Color);
  return p;
}

void configurePrinter(QPrinter& q, const rt::Printer& p) {
  if (p.toFile) {
    q.setOutputFormat(QPrinter::PdfFormat);
    if (!p.file.empty()) q.setOutputFileName(qs(p.file));
  } else {
    q.setPrinterName(qs(p.name));
  }
  q.setPageOrientation(p.orientation == rt::LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait);
  q.setColorMode(p.color ? QPrinter::Color : QPrinter::GrayScale);
  if (p.paperWidth > 0 && p.paperHeight > 0)
    q.setPageSize(QPageSize(QSizeF(p.paperWidth / 1000.0, p.paperHeight / 1000.0), QPageSize::Inch));
}

void QtBackend::showPrintSetup(const rt::ModalRequest& r) {
  auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
  rt::Printer current = rt::printerFromText(r.text);
  configurePrinter(*printer, current);
  auto* d = new QPrintDialog(printer.get(), view(r.window));
  d->setAttribute(Qt::WA_DeleteOnClose);
  d->setObjectName(QStringLiteral("printSetup"));
  d->setWindowTitle(qs(r.caption.empty() ? std::string("Print Setup") : r.caption));
  // Setting up, not printing: which pages is not asked, and the button
  // that takes the choice does not say "Print".
  d->setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
  for (QDialogButtonBox* box : d->findChildren<QDialogButtonBox*>())
    if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
  int thread = r.thread;
  connect(d, &QPrintDialog::finished, this, [printer, thread](int result) {
    if (result != QDialog::Accepted) {
      rt::answer(thread, 0);
      return;
    }
    rt::Printer chosen = printerOf(*printer);
    rt::setCurrentPrinter(chosen);
    rt::answer(thread, 1, rt::printerText(chosen));
  });
  d->setWindowModality(Qt::WindowModal);
  if (thread == 0) d->exec();
  else d->open();
}

}  // namespace qtb
