// The graph's picture as files and bytes, all from one drawing routine: a
// Windows bitmap (.BMP) through QImage, a Windows metafile (.WMF) through
// WmfDevice (vector records, see wmf_device.h), and for web pages and
// documents a PNG image (QImage), an SVG image (QSvgGenerator) and a PDF
// document (QPdfWriter, one page the picture's size).
//
// Every picture starts on white paper; the routine is called once with a
// painter and the rectangle to fill, (0, 0) to `size`, in pixels of `dpi`
// dots per inch (96 when not said: a screen's).
//
// A file that cannot be written is reported as the file manager reports its
// errors: false, with files::errorCode() 5 (access denied) or 90 (the
// system's error, its number and text in driverErrorCode() and
// driverErrorText()). A file is written whole or not at all: the picture
// goes to a new file beside it that then takes its name.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>

#include <functional>
#include <string>
#include <string_view>

class QPainter;

namespace graph {

using DrawPicture = std::function<void(QPainter&, const QRect&)>;

enum class PictureFormat { Unknown, Bitmap, Metafile, Png, Svg, Pdf };

// The format a file name asks for by its extension, in any letter case:
// ".BMP", ".WMF", ".PNG", ".SVG", ".PDF"; anything else Unknown.
PictureFormat pictureFormatOf(std::string_view name);

QImage pictureImage(QSize size, const DrawPicture& draw, double dpi = 96);
QByteArray bitmapBytes(QSize size, const DrawPicture& draw, double dpi = 96);
QByteArray metafileBytes(QSize size, const DrawPicture& draw, double dpi = 96);
QByteArray pngBytes(QSize size, const DrawPicture& draw, double dpi = 96);
// Vector pictures: `size` pixels of `dpi` are the SVG's view box and the
// PDF page's size (at 96 dpi a pixel is 0.75 point). `title` is the
// document's title.
QByteArray svgBytes(QSize size, const DrawPicture& draw, double dpi = 96, const std::string& title = {});
QByteArray pdfBytes(QSize size, const DrawPicture& draw, double dpi = 96, const std::string& title = {});
// The bytes of a picture in a format; empty for Unknown.
QByteArray pictureBytes(PictureFormat format, QSize size, const DrawPicture& draw, double dpi = 96);

// Writes the picture in the format its name asks for. A name of no picture
// format is refused (error 90, EINVAL) and nothing is written.
bool writePicture(const std::string& path, QSize size, const DrawPicture& draw);
// Writes the picture in the given format whatever the name says.
bool writePicture(const std::string& path, PictureFormat format, QSize size,
                  const DrawPicture& draw, double dpi = 96);

// Writes bytes to a file whole or not at all, reporting as above.
bool writeFileBytes(const std::string& path, const QByteArray& bytes);

}  // namespace graph
