// DrawMode 4 (copy to the clipboard) and 6 (write ImageFile) of a graph
// control: the picture put out at the control's size. Plain header,
// implemented with Qt.
//
// DrawMode 6 writes the picture in the form the draw command before it left
// it: after DrawMode 2 (drawn anew) a Windows metafile, after 3 (repainted)
// a Windows bitmap, whatever the name's extension -- so a caller chooses the
// format by the sequence 2, 6 or 3, 6. Before either, the name decides
// (".WMF" a metafile, anything else a bitmap). An ImageType other than 0
// (graph_model.h) chooses the format over both.
#pragma once

#include <string>

namespace rt {
class Window;
}

namespace graph {

class GraphModel;

// Carries out `mode` (4 or 6) for control `f` of window `w`, at the
// control's size on the screen. False, with the file manager's last error
// saying why, when nothing could be put out: the caller reports it as any
// file error.
bool putOut(int mode, const GraphModel& model, const rt::Window& w, int f);
// The same at a size in pixels of a resolution (a printer's).
bool putOut(int mode, const GraphModel& model, int width, int height, double dpi);

// The control's size on the screen in pixels, measured as the backend
// places it; 0 by 0 in a program that draws nothing.
void shownSize(const rt::Window& w, int f, int* width, int* height);

// Whether DrawMode 6 writes a metafile now, ImageType aside.
bool writesMetafile(const GraphModel& model);

}  // namespace graph
