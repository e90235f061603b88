// The desktop clipboard as a runtime service. The clipboard belongs to the
// backend's thread, so a procedure hands over what to copy and goes on; the
// backend puts it on the clipboard once the procedure gives the baton back.
#pragma once

#include <string>
#include <vector>

namespace rt {

// One form of the copied thing: its MIME type ("image/png") and its bytes.
struct ClipboardFormat {
  std::string mimeType;
  std::string bytes;
};

// Replaces what the clipboard holds with these forms of one thing (a
// picture as PNG, BMP and metafile, say): a pasting program takes the form
// it reads best.
void setClipboard(std::vector<ClipboardFormat> formats);

}  // namespace rt
