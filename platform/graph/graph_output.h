// DrawMode 4 (copy to the clipboard) and 6 (write ImageFile) of a graph
// control: the picture put out at the control's size. Plain header,
// implemented with Qt.
#pragma once

namespace rt {
class Window;
}

namespace graph {

class GraphModel;

// Carries out `mode` (4 or 6) for control `f` of window `w`. False, with the
// file manager's last error saying why, when nothing could be put out: the
// caller reports it as any file error.
bool putOut(int mode, const GraphModel& model, const rt::Window& w, int f);

}  // namespace graph
