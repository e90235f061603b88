// The graph's picture on the desktop clipboard: as an image (PNG and BMP),
// as SVG (web pages and drawing programs keep it sharp) and as a Windows
// metafile, so a pasting program takes the form it reads best. Drawn on the calling thread; the backend owns the clipboard.
#pragma once

#include <QSize>

#include "platform/graph_output/picture_file.h"

namespace graph {

// The MIME types a copy offers, in that order.
inline constexpr const char* kPngType = "image/png";
inline constexpr const char* kBmpType = "image/bmp";
inline constexpr const char* kSvgType = "image/svg+xml";
inline constexpr const char* kWmfType = "image/x-wmf";
inline constexpr const char* kWmfTypeAlias = "image/wmf";

void copyPicture(QSize size, const DrawPicture& draw, double dpi = 96);

}  // namespace graph
