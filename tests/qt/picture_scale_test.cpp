// Pictures on screens of more pixels than a picture has: drawn in the
// screen's own pixels, from the picture drawn at twice the size where it is
// there (NAME@2x.png beside it).
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include "platform/qt/control_widgets.h"
#include "tests/qt_common/qt_app.h"

TEST(PictureScale, AScreenOfMorePixelsGetsThePictureAtTwiceTheSize) {
  app();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  auto make = [&](const QString& name, QSize size, Qt::GlobalColor colour) {
    QImage i(size, QImage::Format_RGB32);
    i.fill(colour);
    ASSERT_TRUE(i.save(dir.filePath(name)));
  };
  make("P.BMP", {10, 10}, Qt::red);
  make("P@2x.png", {20, 20}, Qt::blue);
  make("ALONE.BMP", {10, 10}, Qt::red);
  struct Case {
    const char* name;
    const char* file;
    qreal ratio;
    QSize device;
    QRgb colour;  // which of the two drawings
  };
  const Case cases[] = {
      {"scale 1: the picture itself", "P.BMP", 1.0, {10, 10}, qRgb(255, 0, 0)},
      {"scale 2: the larger drawing", "P.BMP", 2.0, {20, 20}, qRgb(0, 0, 255)},
      {"scale 1.5: the larger drawing reduced", "P.BMP", 1.5, {15, 15}, qRgb(0, 0, 255)},
      {"no larger drawing: the picture enlarged", "ALONE.BMP", 2.0, {20, 20}, qRgb(255, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QPixmap pm = qtb::pictureFor(dir.filePath(c.file), QSize(10, 10), c.ratio);
    ASSERT_FALSE(pm.isNull());
    EXPECT_EQ(pm.size(), c.device) << "in the screen's own pixels";
    EXPECT_EQ(pm.devicePixelRatio(), c.ratio);
    EXPECT_EQ(pm.toImage().pixel(pm.width() / 2, pm.height() / 2), c.colour);
  }
  EXPECT_TRUE(qtb::pictureFor(dir.filePath("MISSING.BMP"), QSize(10, 10), 2.0).isNull());
}
