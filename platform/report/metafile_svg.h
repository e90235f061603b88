// A Windows metafile as SVG, converted by libwmf in memory, so that Qt's SVG
// renderer draws it as vectors (text stays text on a PDF page). Plain C++:
// libwmf's headers and Qt's do not mix in one file.
#pragma once

#include <string>
#include <string_view>

namespace report {

// True for the bytes of a metafile, placeable or not.
bool isMetafile(std::string_view bytes);
// The SVG of a metafile; empty when libwmf cannot read it.
std::string metafileSvg(std::string_view wmf);

}  // namespace report
