// The graph's picture out of the control: the save-image window
// (GK_SAVEIMAGE), the print image (GK_CREATEPRINTIMAGE) and the clipboard
// (GK_COPYTOCLIPBOARD). All three drive the control through ImageFile and
// DrawMode: DrawMode 6 writes a metafile after DrawMode 2 and a bitmap after
// DrawMode 3, whatever the name's extension, so the file type list decides.
// The list's PNG, SVG and PDF entries, for web pages and documents, are
// chosen by the control's ImageType around DrawMode 6 the same way.
//
// The current directory is never changed: the program's threads share it,
// and another window may open a file by a relative name at that moment. The
// folder of the typed name is checked instead (it must exist and take a new
// file), and the picture is written by its full path.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "chart/display.h"
#include "chart/graph_data.h"
#include "chart/qngkwrap.hpp"
#include "chart/serial.h"
#include "chart/state.h"
#include "platform/files/keyed_file.h"
#include "platform/report/report.h"
#include "platform/runtime/file_dialog.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/printer.h"
#include "platform/runtime/window.h"

namespace gk {

namespace {

enum : int { DRAW_ANEW = 2, DRAW_REPAINT = 3, DRAW_CLIPBOARD = 4, DRAW_FILE = 6 };
// Entries of the file type list; also the control's ImageType values.
enum : int { TYPE_BITMAP = 1, TYPE_METAFILE = 2, TYPE_PNG = 3, TYPE_SVG = 4, TYPE_PDF = 5 };

// Each entry's extension, as the name and the file dialog use it.
constexpr const char* kExtensions[] = {".BMP", ".WMF", ".PNG", ".SVG", ".PDF"};

constexpr const char* kFilter =
    "Metafile|*.wmf|Bitmap|*.bmp|PNG Image|*.png|SVG Image|*.svg|PDF Document|*.pdf";
constexpr int kPrintResolution = 600;

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The file manager's description of its last error.
std::string FileErrorText() {
  return files::errorCode() == files::ERR_DRIVER ? files::driverErrorText() : files::errorText();
}

void ErrorSavingFile(const std::string& text) {
  rt::message(text, "Error Saving File", rt::Icon::Exclamation, rt::BUTTON_OK);
}

// ---- the save-image window ---------------------------------------------------

rt::WindowDef SaveImageWindow() {
  rt::WindowDef d;
  d.title = "Save Graph as Image";
  d.w = 203;
  d.h = 44;
  d.center = true;
  d.modal = true;
  using rt::ControlKind;
  d.controls = {
      rt::control(ControlKind::Prompt, "?PROMPT:FILENAME", "File name:", 3, 9, 37, 10),
      rt::control(ControlKind::Entry, "?FILENAME", "", 42, 8, 99, 10),
      rt::control(ControlKind::Button, "?LOOKUP", "...", 143, 8, 10, 10),
      rt::control(ControlKind::Prompt, "?PROMPT:FILETYPE", "File Type:", 3, 23, 37, 10),
      rt::control(ControlKind::DropList, "?FILETYPE", "", 42, 23, 111, 10),
      rt::control(ControlKind::Button, "?OK", "Ok", 162, 6, 34, 14),
      rt::control(ControlKind::Button, "?CANCEL", "Cancel", 162, 23, 34, 14),
  };
  // The system's own texts, "Metatfile" as it always was; then the formats
  // a web page or a document takes.
  d.controls[4].from =
      "Bitmap (.BMP)|Windows Metatfile (.WMF)|PNG Image (.PNG)|SVG Image (.SVG)|PDF Document (.PDF)";
  d.controls[4].drop = 5;
  // Room for a path the file dialog gives, which is longer than the 50
  // characters a typed name had: cut, the picture would go elsewhere.
  d.controls[1].picture = "@S255";
  d.controls[5].defaultButton = true;
  return d;
}

// The value of the staging data's ImageFile row, blank when there is none.
std::string DefaultImageFile() {
  for (int n = 1; n <= StagingQueue.records(); ++n) {
    const auto& row = *static_cast<const GraphDataRow*>(StagingQueue.row(n));
    if (row.DATATYPE == dt::ImageFile) return Trimmed(row.DATAVALUE.str());
  }
  return {};
}

// The folder part of a typed name, split at its last "/" or "\" (the
// system writes paths with "\"); empty when it has none.
std::string FolderOf(const std::string& name) {
  std::size_t at = name.find_last_of("/\\");
  if (at == std::string::npos) return {};
  return at == 0 ? std::string("/") : name.substr(0, at);
}

std::string Slashed(std::string s) {
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

// Whether a new file can be made in the folder, tried for real: the only
// sure answer, for root and read-only file systems alike. 0, or the error.
int FolderRefuses(const std::string& folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return std::filesystem::exists(folder, ec) ? ENOTDIR : ENOENT;
  std::string probe = folder + "/.save-image-" + std::to_string(::getpid());
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  ::close(fd);
  ::unlink(probe.c_str());
  return 0;
}

// The list entry whose extension the name contains, 0 for none; the first
// one found in the list's order.
int TypeNamed(const std::string& name) {
  std::string upper = Upper(name);
  for (int t = TYPE_BITMAP; t <= TYPE_PDF; ++t)
    if (upper.find(kExtensions[t - 1]) != std::string::npos) return t;
  return 0;
}

// The checks at Ok; true when the name may be written.
bool NameAccepted(rt::Window& w, int entry, const std::string& name) {
  if (name.find('.') != std::string::npos && TypeNamed(name) == 0) {
    rt::beep();
    rt::message("File Name must have a .BMP, .WMF, .PNG, .SVG or .PDF Extension!", "Error - Invalid File Name",
                rt::Icon::Exclamation, rt::BUTTON_OK);
    w.select(entry);
    return false;
  }
  if (Blank(name)) {
    rt::beep();
    ErrorSavingFile("You must supply a file name!");
    return false;
  }
  std::string folder = FolderOf(name);
  if (!folder.empty()) {
    if (int err = FolderRefuses(Slashed(folder))) {
      rt::beep();
      ErrorSavingFile(std::generic_category().message(err));
      return false;
    }
  }
  return true;
}

// Runs the window; true with the name and the type when Ok passed.
bool AskImageFile(std::string& name, int& type) {
  rt::Window w(SaveImageWindow());
  const int entry = w.feq("?FILENAME"), lookup = w.feq("?LOOKUP"), list = w.feq("?FILETYPE");
  const int ok = w.feq("?OK"), cancel = w.feq("?CANCEL");
  w.use(entry, rt::Use::of(name));
  w.open();
  w.select(list, TYPE_BITMAP);
  type = TYPE_BITMAP;
  w.select(entry);
  bool passed = false;
  while (w.accept()) {
    if (w.event() != rt::EVENT_ACCEPTED) continue;
    if (w.field() == lookup) {
      w.update();
      std::string chosen = Trimmed(name);
      if (rt::fileDialog("Select Image File", chosen, kFilter, true)) {
        name = chosen;
        if (int named = TypeNamed(chosen)) {
          w.setSelected(list, named);
          type = named;
        }
        w.display();
        w.disable(ok, Blank(name));
      }
    } else if (w.field() == list) {
      int chosen = w.selected(list);
      type = chosen >= TYPE_BITMAP && chosen <= TYPE_PDF ? chosen : TYPE_BITMAP;
    } else if (w.field() == cancel) {
      break;
    } else if (w.field() == ok) {
      w.update();
      name = Trimmed(name);
      if (NameAccepted(w, entry, name)) {
        passed = true;
        break;
      }
    }
  }
  w.close();
  return passed;
}

void SaveImage(int control) {
  GraphControl c = CallersControl(control);  // before the window is ours
  std::string name = DefaultImageFile();
  int type = TYPE_BITMAP;
  if (!AskImageFile(name, type) || !c.window) return;
  std::string path = std::filesystem::absolute(Slashed(name)).string();
  Write(c, "ImageFile", path);
  // The two first entries as the control has always been driven; the others
  // name their format for this one DrawMode 6.
  const bool named = type >= TYPE_PNG;
  if (named) Write(c, "ImageType", type);
  Write(c, "DrawMode", type == TYPE_METAFILE ? DRAW_ANEW : DRAW_REPAINT);
  bool written = c.window->setGraphProperty(c.field, "DrawMode", DRAW_FILE);
  if (named) Write(c, "ImageType", 0);
  Write(c, "DrawMode", DRAW_REPAINT);
  // A picture that could not be written is said so, not passed over.
  if (!written) ErrorSavingFile(FileErrorText());
}

// ---- the print image -----------------------------------------------------------

report::ReportDef PrintImageReport() {
  report::ReportDef d;
  d.label = "GK_PRINTIMAGE";
  d.unit = report::Unit::Thousandths;
  d.width = d.height = 12000;
  d.font = "System";
  d.bands = {{"DETAIL", 5000, {{report::ControlKind::Graph, "?GRAPH", 0, 0, 9000, 5000, "Graph"}}}};
  return d;
}

void CreatePrintImage(GraphDataQueue& data, std::uint8_t printPalette, const std::string& imageFile,
                      const std::int32_t* width, const std::int32_t* height) {
  report::Report r(PrintImageReport());
  r.open();
  // The picture is made for a 600 dpi printer, whatever the printer's own
  // setting: the print image then keeps its detail on any page it is
  // printed on. The printer's own resolution comes back afterwards.
  rt::Printer saved = rt::currentPrinter();
  rt::Printer fine = saved;
  fine.xResolution = fine.yResolution = kPrintResolution;
  rt::setCurrentPrinter(fine);

  GraphControl c{nullptr, 1, &r};
  if (QN_GKW_VBXVERSION == 2) {
    Write(c, "ControlFile", "GRAPHX.CCX");
    Write(c, "True3D", 0);
  } else {
    Write(c, "ControlFile", "GRAPH.CCX");
  }
  if (width && *width != 0) r.setSize(1, *width, 0);
  if (height && *height != 0) r.setSize(1, 0, *height);
  const bool cut = WriteGraph(c, data, FixedProperties{0, 1});
  if (printPalette < 3) Write(c, "Palette", printPalette);
  Write(c, "ThisSet", 1);
  Write(c, "ThisPoint", 1);
  Write(c, "DrawMode", DRAW_ANEW);
  Write(c, "ImageFile", imageFile);
  bool written = r.setGraphProperty(1, "DrawMode", DRAW_FILE);
  r.close(false);
  rt::setCurrentPrinter(saved);
  // The host prints the file next: a picture missing there is said so.
  if (!written) ErrorSavingFile(FileErrorText());
  if (cut) Tell(kGraphTooLarge);
}

void CopyToClipboard(int control, const std::uint8_t* redraw) {
  GraphControl c = CallersControl(control);
  Write(c, "DrawMode", redraw && *redraw != 0 ? DRAW_ANEW : DRAW_REPAINT);
  Write(c, "DrawMode", DRAW_CLIPBOARD);
}

}  // namespace

}  // namespace gk

extern "C" void GK_SAVEIMAGE(std::int32_t control, const char*) {
  if (gk::NoWindowHere("GK_SAVEIMAGE", control)) return;
  gk::Serially([&] {
    if (!gk::NoWindowSaid("GK_SAVEIMAGE", control)) gk::SaveImage(control);
  });
}

extern "C" void GK_CREATEPRINTIMAGE(GraphDataQueue* data, std::uint8_t printPalette, const char* imageFile,
                                    const std::int32_t* width, const std::int32_t* height) {
  gk::Serially([&] {
    gk::CreatePrintImage(data ? *data : gk::StagingQueue, printPalette, gk::Trimmed(imageFile ? imageFile : ""),
                         width, height);
  });
}

extern "C" void GK_COPYTOCLIPBOARD(std::int32_t control, const std::uint8_t* redraw) {
  if (gk::NoWindowHere("GK_COPYTOCLIPBOARD", control)) return;
  gk::Serially([&] {
    if (!gk::NoWindowSaid("GK_COPYTOCLIPBOARD", control)) gk::CopyToClipboard(control, redraw);
  });
}
