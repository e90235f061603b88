/*
 * Draws the picture separately as an image, a metafile and an SVG, then hands all the encoded
 * forms to the clipboard in a single call.
 */
#include "platform/graph_output/picture_copy.h"

#include <QBuffer>

#include "platform/runtime/clipboard.h"

namespace graph {

namespace {
// The length is passed along because image bytes contain zeros, at which a plain C string would
// end.
std::string bytesOf(const QByteArray& a) { return std::string(a.constData(), static_cast<std::size_t>(a.size())); }

QByteArray encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}
}  // namespace

void copyPicture(QSize size, const DrawPicture& draw, double dpi) {
  QImage image = pictureImage(size, draw, dpi);
  std::string wmf = bytesOf(metafileBytes(size, draw, dpi));
  std::vector<rt::ClipboardFormat> formats;
  formats.push_back({kPngType, bytesOf(encoded(image, "PNG"))});
  formats.push_back({kBmpType, bytesOf(encoded(image, "BMP"))});
  formats.push_back({kSvgType, bytesOf(svgBytes(size, draw, dpi))});
  // An empty metafile is left out, and the other forms are still offered.
  if (!wmf.empty()) {
    formats.push_back({kWmfType, wmf});
    formats.push_back({kWmfTypeAlias, wmf});
  }
  rt::setClipboard(std::move(formats));
}

}  // namespace graph
