/*
 * Shows a text file in a resizable window whose single list is bound to a queue of fixed-length
 * rows. The whole file is read into the queue while the window's open event is handled, and the
 * title carries the line count and the file name.
 */
#include "app/viewfile.h"

#include <filesystem>
#include <system_error>

#include "app/entry_rule.h"
#include "platform/files/text_file.h"
#include "platform/runtime/events.h"
#include "platform/runtime/layout.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/queue.h"

std::string VIEWEDFILENAME;

namespace {

// The row size, the read limit and the S500 picture in the list's format must agree; the format
// spells the number out, so change both together.
constexpr std::size_t LINE_SIZE = 500;
constexpr int PROGRESS_EVERY = 100;

#pragma pack(push, 1)
struct LineRow {
  char line[LINE_SIZE];
};
#pragma pack(pop)
static_assert(sizeof(LineRow) == LINE_SIZE);

rt::WindowDef makeViewer() {
  rt::WindowDef d;
  d.title = "README";
  d.x = d.y = -1;
  d.w = 300;
  d.h = 175;
  d.resizable = true;
  d.maxBox = true;
  d.font = {"Fixedsys", 0, 0};
  rt::ControlDef list;
  list.kind = rt::ControlKind::List;
  list.id = "?LIST";
  list.x = 0;
  list.y = 0;
  list.w = 300;
  list.h = 175;
  list.format = "2000L(2)@S500@";
  list.hscroll = true;
  list.vscroll = true;
  d.controls.push_back(list);
  return d;
}

}  // namespace

const rt::WindowDef& ViewFileDef() {
  static const rt::WindowDef d = makeViewer();
  return d;
}

// With the current folder /demo, 12 lines of "README.TXT" are shown as file name /demo/README.TXT.
std::string ViewFileTitle(int lines, std::string_view name) {
  std::string file = rt::trimRight(name);
  std::string shown;
  if (!file.empty() && file.front() == '/') {
    shown = file;  // an absolute name says where it is by itself
  } else {
    std::error_code ec;
    shown = std::filesystem::current_path(ec).string() + "/" + file;
  }
  return "Total # Lines in File: " + std::to_string(lines) + "      File Name: " + shown;
}

void VIEWFILE(std::string_view name) {
  // Declared before the window so that it is destroyed after it: the list holds a pointer to this
  // queue.
  rt::Queue<LineRow> lines(rt::Layout{});
  rt::Window w(ViewFileDef());
  EntryRule entry;
  const int LIST = w.feq("?LIST");
  w.open();
  w.suspendSizeEvents(false);
  w.bind(LIST, &lines);
  auto showTitle = [&] { w.setTitle(ViewFileTitle(lines.records(), VIEWEDFILENAME)); };
  while (w.accept()) {
    switch (w.event()) {
      case rt::EVENT_SIZED:
        w.setPosition(LIST, -1, -1, w.width(), w.height());
        break;
      case rt::EVENT_OPENWINDOW: {
        showTitle();
        VIEWEDFILENAME = std::string(name);
        rt::setBusyCursor(true);
        // Read only: the viewer never writes the file, so it needs no more.
        files::TextFile file;
        // A file that can't be opened brings no message; the list stays empty and the title counts
        // 0 lines.
        if (file.open(rt::trimRight(VIEWEDFILENAME))) {
          std::string line;
          while (file.next(line, LINE_SIZE)) {
            rt::setString(lines.buffer.line, LINE_SIZE, line);
            lines.add();
            // A file of 250 lines refreshes the view at 100 and 200; the title set after the loop
            // brings the count to 250.
            if (lines.records() % PROGRESS_EVERY == 0) {
              showTitle();
              w.display(LIST);
            }
          }
          file.close();
        }
        rt::setBusyCursor(false);
        showTitle();
        w.display();
        break;
      }
      default:
        break;
    }
  }
  lines.free();
}
