// The print setup dialog of the Qt backend: Qt's printer dialog, opened on
// the current printer, whose choice becomes the current printer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/qt/qt_backend.h"
#include "platform/runtime/printer.h"
#include "tests/qt_graph_output/sample_drawing.h"

namespace {

QPrintDialog* openDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QPrintDialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}

struct Outcome {
  bool chosen = false;
  bool done = false;
};

}  // namespace

TEST(PrintSetup, TheDialogOpensOnTheCurrentPrinterAndItsChoiceStays) {
  guiApp();
  qtb::QtBackend backend;
  rt::Printer pdf = rt::Backend::pdfPrinter();
  pdf.file = "/tmp/print-setup-test.pdf";
  pdf.orientation = rt::LANDSCAPE;
  rt::setCurrentPrinter(pdf);
  Outcome out;
  rt::start([&] {
    out.chosen = rt::printSetup();
    out.done = true;
  });
  backend.wake();
  backend.settle();
  QPrintDialog* d = openDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), "Print Setup");
  EXPECT_EQ(d->printer()->outputFormat(), QPrinter::PdfFormat);
  EXPECT_EQ(d->printer()->pageLayout().orientation(), QPageLayout::Landscape);
  d->accept();
  backend.settle();
  EXPECT_TRUE(out.done);
  EXPECT_TRUE(out.chosen);
  EXPECT_TRUE(rt::currentPrinter().toFile);
  EXPECT_EQ(rt::currentPrinter().orientation, rt::LANDSCAPE);
  rt::resetCurrentPrinter();
}

TEST(PrintSetup, CancelKeepsThePrinter) {
  guiApp();
  qtb::QtBackend backend;
  rt::Printer pdf = rt::Backend::pdfPrinter();
  pdf.file = "/tmp/print-setup-kept.pdf";
  rt::setCurrentPrinter(pdf);
  Outcome out;
  out.chosen = true;
  rt::start([&] {
    out.chosen = rt::printSetup();
    out.done = true;
  });
  backend.wake();
  backend.settle();
  QPrintDialog* d = openDialog();
  ASSERT_NE(d, nullptr);
  d->reject();
  backend.settle();
  EXPECT_TRUE(out.done);
  EXPECT_FALSE(out.chosen);
  EXPECT_EQ(rt::currentPrinter().file, "/tmp/print-setup-kept.pdf");
  rt::resetCurrentPrinter();
}
