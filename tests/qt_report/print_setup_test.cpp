// The print setup dialog of the Qt backend: Qt's printer dialog, opened on
// the current printer, whose choice becomes the current printer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QtTest/QTest>

#include "platform/qt/qt_backend.h"
#include "platform/runtime/printer.h"
#include "tests/qt_graph_output/sample_drawing.h"

namespace {

QPrintDialog* openDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QPrintDialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}

// The dialog's buttons as the user reads them ("&OK" reads "OK").
QStringList buttonTexts(QPrintDialog* d) {
  QStringList texts;
  for (QDialogButtonBox* box : d->findChildren<QDialogButtonBox*>())
    for (QAbstractButton* b : box->buttons()) texts << b->text().remove(QLatin1Char('&'));
  return texts;
}

struct Outcome {
  bool chosen = false;
  bool done = false;
};

// Print setup asked from a runtime thread, its answer kept in `out`; the
// dialog it shows.
QPrintDialog* askSetup(qtb::QtBackend& backend, Outcome& out) {
  rt::start([&out] {
    out.chosen = rt::printSetup();
    out.done = true;
  });
  backend.wake();
  backend.settle();
  return openDialog();
}

}  // namespace

TEST(PrintSetup, TheDialogOpensOnTheCurrentPrinterAndItsChoiceStays) {
  guiApp();
  qtb::QtBackend backend;
  rt::Printer pdf = rt::Backend::pdfPrinter();
  pdf.file = "/tmp/print-setup-test.pdf";
  pdf.orientation = rt::LANDSCAPE;
  rt::setCurrentPrinter(pdf);
  Outcome out;
  QPrintDialog* d = askSetup(backend, out);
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
  QPrintDialog* d = askSetup(backend, out);
  ASSERT_NE(d, nullptr);
  d->reject();
  backend.settle();
  EXPECT_TRUE(out.done);
  EXPECT_FALSE(out.chosen);
  EXPECT_EQ(rt::currentPrinter().file, "/tmp/print-setup-kept.pdf");
  rt::resetCurrentPrinter();
}

// Setting up prints nothing: the button that takes the choice says OK, and
// a click on it keeps the file chosen for printouts.
TEST(PrintSetup, TheButtonThatTakesTheChoiceSaysOKNotPrint) {
  guiApp();
  qtb::QtBackend backend;
  rt::Printer pdf = rt::Backend::pdfPrinter();
  pdf.file = "/tmp/print-setup-ok.pdf";
  rt::setCurrentPrinter(pdf);
  Outcome out;
  QPrintDialog* d = askSetup(backend, out);
  ASSERT_NE(d, nullptr);
  QStringList texts = buttonTexts(d);
  EXPECT_FALSE(texts.contains(QStringLiteral("Print"))) << texts.join(QStringLiteral(", ")).toStdString();
  QPushButton* ok = nullptr;
  for (QDialogButtonBox* box : d->findChildren<QDialogButtonBox*>())
    if (!ok) ok = box->button(QDialogButtonBox::Ok);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text().remove(QLatin1Char('&')).toStdString(), "OK");
  QTest::mouseClick(ok, Qt::LeftButton);
  backend.settle();
  EXPECT_TRUE(out.done);
  EXPECT_TRUE(out.chosen);
  EXPECT_EQ(rt::currentPrinter().file, "/tmp/print-setup-ok.pdf");
  rt::resetCurrentPrinter();
}
