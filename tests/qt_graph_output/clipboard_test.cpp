// A picture copied from a procedure's thread reaches the clipboard in every
// form: through the headless backend, which records it, and through the Qt
// backend, which puts it on the desktop's clipboard on the GUI thread.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QMimeData>
#include <QSvgRenderer>

#include "platform/graph_output/picture_copy.h"
#include "platform/graph_output/wmf_device.h"
#include "platform/headless/desk.h"
#include "platform/qt/qt_backend.h"
#include "tests/qt_graph_output/picture_fixture.h"

using namespace graph;

namespace {

// Copies a sample drawing from a procedure's thread and checks what arrives, first in the headless
// desk's record and then on Qt's clipboard. For the desk, the recorded formats are gathered in a
// map by MIME type, so that each form can be decoded and compared with the others and with a
// direct drawing.
std::map<std::string, QByteArray> byType(const std::vector<rt::ClipboardFormat>& formats) {
  std::map<std::string, QByteArray> out;
  for (const rt::ClipboardFormat& f : formats)
    out[f.mimeType] = QByteArray(f.bytes.data(), static_cast<qsizetype>(f.bytes.size()));
  return out;
}

}  // namespace

TEST(PictureCopy, OneCopyCarriesTheImageAndTheMetafile) {
  guiApp();
  hl::Desk desk;
  desk.start([] { copyPicture(QSize(320, 240), sampleDrawing); });
  ASSERT_EQ(desk.clipboardCopies().size(), 1u);
  auto forms = byType(desk.clipboardCopies()[0]);
  ASSERT_EQ(forms.size(), 5u);
  QImage png = QImage::fromData(forms[kPngType], "PNG");
  QImage bmp = QImage::fromData(forms[kBmpType], "BMP");
  EXPECT_EQ(png.size(), QSize(320, 240));
  EXPECT_EQ(bmp.convertToFormat(QImage::Format_RGB32), png.convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), pictureImage(QSize(320, 240), sampleDrawing));
  EXPECT_TRUE(forms[kWmfType].startsWith(QByteArray::fromHex("d7cdc69a")));
  EXPECT_EQ(forms[kWmfTypeAlias], forms[kWmfType]);
  // The SVG draws the same picture at the same size: text and shapes as
  // vectors, so only their anti-aliasing may differ.
  QSvgRenderer svg(forms[kSvgType]);
  ASSERT_TRUE(svg.isValid());
  EXPECT_EQ(svg.defaultSize(), QSize(320, 240));
  QImage drawn(320, 240, QImage::Format_RGB32);
  drawn.fill(Qt::white);
  {
    QPainter p(&drawn);
    svg.render(&p);
  }
  QImage want = png.convertToFormat(QImage::Format_RGB32);
  int off = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      QRgb a = want.pixel(x, y), b = drawn.pixel(x, y);
      off += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 60;
    }
  EXPECT_LT(off, 320 * 240 / 50) << "pixels of another colour";
  EXPECT_EQ(word(forms[kWmfType], 10), 320 * WmfDevice(QSize(320, 240)).unitsPerPixel());
}

TEST(PictureCopy, TheQtBackendPutsItOnTheClipboardFromItsOwnThread) {
  guiApp();
  QGuiApplication::clipboard()->clear();
  qtb::QtBackend backend;
  rt::start([] { copyPicture(QSize(200, 150), sampleDrawing); });
  backend.wake();
  backend.settle();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  for (const char* type : {kPngType, kBmpType, kSvgType, kWmfType, kWmfTypeAlias})
    EXPECT_TRUE(data->hasFormat(type)) << type;
  EXPECT_EQ(QImage::fromData(data->data(kPngType), "PNG").size(), QSize(200, 150));
  EXPECT_TRUE(data->hasImage());
}
