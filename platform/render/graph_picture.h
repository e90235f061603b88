// A graph's picture into a file of any of the five formats, without a
// window, through the graph control's own writers
// (platform/graph_output/picture_file.h: PNG, SVG, PDF, BMP, WMF), so it is
// the picture Save as Image writes. The chart library's GK_DRAWIMAGE and the
// qngkwrap-render command draw through here. Plain header, implemented
// with Qt.
#pragma once

#include <string>
#include <string_view>

namespace graph {
class GraphModel;
}

namespace render {

enum class Format { Unknown, Png, Svg, Pdf, Bmp, Wmf };

// The format a file name asks for by its extension, in any letter case.
Format formatOf(std::string_view path);

// Makes sure the process can draw (fonts need a GUI application): a program
// without a Qt application gets one of its own on Qt's offscreen platform,
// which needs no display. False, with `why`, when that cannot be.
bool canDraw(std::string* why);

// Writes the picture the model last took (DrawMode 2 or 3) to `path`,
// `width` x `height` pixels at 96 dots per inch, on white. The file is
// written whole or not at all. False with `why` when nothing was written.
bool writeGraph(const graph::GraphModel& model, const std::string& path, Format format, int width, int height,
                std::string* why);

}  // namespace render
