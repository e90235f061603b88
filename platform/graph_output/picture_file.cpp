/*
 * Runs one drawing routine against different paint devices and returns the encoded bytes. The
 * bitmap forms paint straight on a QImage, while SVG, PDF and metafile go through a PatternDevice
 * laid over the real device. Writing to disk is a separate last step: the picture is encoded in
 * memory first, so a failure to encode leaves the file system untouched. Errors go through fail,
 * which records them for the files error calls.
 */
#include "platform/graph_output/picture_file.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/files/keyed_file.h"
#include "platform/graph_output/pattern_device.h"
#include "platform/graph_output/wmf_device.h"

namespace graph {

namespace {

// Always returns false, so that a caller can record the error and leave in one statement.
bool fail(int err) {
  int code = (err == EACCES || err == EPERM || err == EROFS) ? files::ERR_ACCESS_DENIED
                                                             : files::ERR_DRIVER;
  files::setError(code, err, std::generic_category().message(err));
  return false;
}

// Only s is raised to upper case, so tail must be given in capitals. The cast is needed because
// toupper is undefined for negative char values.
bool endsWithNoCase(std::string_view s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i])
      return false;
  return true;
}

void paintOn(QPaintDevice& device, QSize size, const DrawPicture& draw) {
  QPainter p(&device);
  QRect all(QPoint(0, 0), size);
  p.fillRect(all, Qt::white);
  p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  draw(p, all);
}

// Vector pictures: through PatternDevice, which turns fill patterns into
// geometry and places lines and text as the screen shows them.
void paintVectors(QPaintDevice& device, QSize size, const DrawPicture& draw, unsigned changes) {
  // The painter is declared before the device that draws through it, so it is destroyed after it.
  QPainter target(&device);
  PatternDevice patterns(target, changes);
  // The rectangle comes from the device's own measures, not from size: on a target finer than a
  // screen it is counted in screen pixels.
  paintOn(patterns, QSize(patterns.width(), patterns.height()), draw);
}

}  // namespace

PictureFormat pictureFormatOf(std::string_view name) {
  // Trailing blanks are the padding of the system's fixed-length texts.
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (endsWithNoCase(name, ".BMP")) return PictureFormat::Bitmap;
  if (endsWithNoCase(name, ".WMF")) return PictureFormat::Metafile;
  if (endsWithNoCase(name, ".PNG")) return PictureFormat::Png;
  if (endsWithNoCase(name, ".SVG")) return PictureFormat::Svg;
  if (endsWithNoCase(name, ".PDF")) return PictureFormat::Pdf;
  return PictureFormat::Unknown;
}

QImage pictureImage(QSize size, const DrawPicture& draw, double dpi) {
  // At least one pixel each way, since a QImage without area is null and cannot be painted on.
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  // Dots per inch to dots per metre: 96 / 0.0254 is 3779.5, stored as 3780.
  int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  paintOn(image, image.size(), draw);
  return image;
}

namespace {
QByteArray encoded(QSize size, const DrawPicture& draw, double dpi, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  pictureImage(size, draw, dpi).save(&buffer, format);
  return bytes;
}
}  // namespace

QByteArray bitmapBytes(QSize size, const DrawPicture& draw, double dpi) { return encoded(size, draw, dpi, "BMP"); }

QByteArray pngBytes(QSize size, const DrawPicture& draw, double dpi) { return encoded(size, draw, dpi, "PNG"); }

QByteArray svgBytes(QSize size, const DrawPicture& draw, double dpi, const std::string& title) {
  size = size.expandedTo(QSize(1, 1));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setResolution(static_cast<int>(std::lround(dpi)));
  svg.setTitle(QString::fromStdString(title));
  // Smoothed lines stay lines here; the PDF below asks for their outlines as well.
  paintVectors(svg, size, draw, PatternDevice::kAll & ~PatternDevice::kOutlines);
  // The generator gives the size in millimetres, rounded to six digits,
  // and readers round 382.002 pixels up to 383: at a screen's resolution
  // the size goes in CSS pixels, which are exact.
  if (std::lround(dpi) == 96) {
    static const QRegularExpression mm(R"(<svg width="[\d.]+mm" height="[\d.]+mm")");
    // Only the start of the document is searched, where the root element stands. If the
    // generator's text does not match, the bytes stay as they are, with the size in millimetres.
    const QByteArray given = mm.match(QString::fromLatin1(bytes.left(400))).captured(0).toLatin1();
    if (!given.isEmpty())
      bytes.replace(bytes.indexOf(given), given.size(),
                    QStringLiteral("<svg width=\"%1\" height=\"%2\"").arg(size.width()).arg(size.height()).toLatin1());
  }
  return bytes;
}

QByteArray pdfBytes(QSize size, const DrawPicture& draw, double dpi, const std::string& title) {
  size = size.expandedTo(QSize(1, 1));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter pdf(&buffer);
    pdf.setResolution(static_cast<int>(std::lround(dpi)));
    // A point is 1/72 inch: 1200 pixels at 300 dpi make 288 points.
    const QSizeF points(size.width() * 72.0 / dpi, size.height() * 72.0 / dpi);
    // ExactMatch keeps Qt from swapping the size for a standard paper size close to it.
    pdf.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                  QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    pdf.setTitle(QString::fromStdString(title));
    paintVectors(pdf, size, draw, PatternDevice::kAll);
  }  // the writer finishes the document when it goes
  return bytes;
}

QByteArray pictureBytes(PictureFormat format, QSize size, const DrawPicture& draw, double dpi) {
  switch (format) {
    case PictureFormat::Bitmap: return bitmapBytes(size, draw, dpi);
    case PictureFormat::Metafile: return metafileBytes(size, draw, dpi);
    case PictureFormat::Png: return pngBytes(size, draw, dpi);
    case PictureFormat::Svg: return svgBytes(size, draw, dpi);
    case PictureFormat::Pdf: return pdfBytes(size, draw, dpi);
    case PictureFormat::Unknown: break;
  }
  return {};
}

QByteArray metafileBytes(QSize size, const DrawPicture& draw, double dpi) {
  WmfDevice device(size, dpi);
  {
    // What the screen draws unsmoothed goes where a smoothing reader fills
    // its pixels (the device then puts pens on the pixels they name).
    // Patterns and text are the metafile writer's own.
    QPainter target(&device);
    PatternDevice placed(target, PatternDevice::kPixels);
    paintOn(placed, QSize(placed.width(), placed.height()).expandedTo(QSize(1, 1)), draw);
  }
  // Read only after the block above has ended both painters' work on the device.
  return device.data();
}

bool writePicture(const std::string& path, QSize size, const DrawPicture& draw) {
  return writePicture(path, pictureFormatOf(path), size, draw);
}

bool writePicture(const std::string& path, PictureFormat format, QSize size,
                  const DrawPicture& draw, double dpi) {
  files::clearError();
  if (format == PictureFormat::Unknown) return fail(EINVAL);
  QByteArray bytes = pictureBytes(format, size, draw, dpi);
  // No bytes means that the encoding failed, and an existing file of that name is left alone.
  if (bytes.isEmpty()) return fail(EIO);
  return writeFileBytes(path, bytes);
}

bool writeFileBytes(const std::string& path, const QByteArray& bytes) {
  files::clearError();
  std::filesystem::path target(path);
  // A path that ends in a slash has no file name part and is reported as a directory.
  if (target.filename().empty()) return fail(path.empty() ? ENOENT : EISDIR);
  std::error_code ec;
  if (std::filesystem::is_directory(target, ec)) return fail(EISDIR);
  // Replacing by rename would pass over a read-only file's protection, and
  // a file nobody may write stays read-only for root too.
  struct stat st;
  // If stat fails, usually because the file does not exist yet, there is no protection to respect
  // and the checks are skipped.
  if (::stat(target.c_str(), &st) == 0) {
    if ((st.st_mode & 0222) == 0) return fail(EACCES);
    if (::access(target.c_str(), W_OK) != 0) return fail(errno);
  }

  // The process id and this counter together keep the temporary names of concurrent writers apart,
  // in other processes and in other threads.
  static std::atomic<unsigned> serial{0};
  // The temporary file must be in the target's own folder, because rename cannot move a file
  // between file systems.
  std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  std::filesystem::path temp =
      folder / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "-" +
                std::to_string(serial++) + ".part");
  // O_EXCL makes an existing file of the temporary name an error instead of overwriting it.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return fail(errno);
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  // write may take only part of the bytes, so the loop goes on from where it stopped; a call
  // interrupted by a signal is repeated.
  while (left > 0) {
    ssize_t n = ::write(fd, p, static_cast<std::size_t>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // errno is saved first, as close and unlink may change it.
      int e = n < 0 ? errno : EIO;
      ::close(fd);
      ::unlink(temp.c_str());
      return fail(e);
    }
    p += n;
    left -= n;
  }
  // close can still report a failed write, so the rename is tried only after it succeeds. The
  // rename replaces the old file in one step, and a reader sees either the old picture or the new
  // one.
  if (::close(fd) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
    int e = errno;
    ::unlink(temp.c_str());
    return fail(e);
  }
  return true;
}

}  // namespace graph
