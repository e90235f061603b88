// Reports: printed pages built from bands of controls, sent to the current
// printer (rt::currentPrinter()). Plain C++ for the procedures that print;
// the drawing itself is done with Qt Print Support.
//
// A report definition gives the page area (where on the sheet the report
// prints, in the report's units), its bands and, in each band, its
// controls: image controls, which show a picture file (.BMP as an image, a
// Windows metafile as vectors), and graph controls, which take property
// writes like a window's graph control. Controls are numbered from 1 in the
// order of the bands and their controls, as a window numbers its own.
//
// Life of a report:
//   Report(def)  defined, closed
//   open()       opened without showing anything
//   print(band)  puts a band on the page below the last one (a new page
//                when it does not fit); image files are read at that moment
//   close()      the pages go to the current printer; close(false) drops
//                them. A report that is destroyed open closes without
//                printing.
// Printing to a PDF printer writes the printer's file, or else a new file in
// the user's documents folder, and tells the user in a message where it
// went.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/printer.h"

namespace graph {
class GraphModel;
}

namespace report {

// Units of a report's positions and sizes.
enum class Unit {
  Thousandths,   // of an inch
  HundredthsMm,  // of a millimetre
  Points,        // 1/72 of an inch
};
// A length in a unit, in inches.
double inches(int length, Unit unit);

enum class ControlKind { Image, Graph };

struct ControlDef {
  ControlKind kind = ControlKind::Image;
  std::string id;    // "?PORTRAITIMAGE"
  int x = 0, y = 0;  // within the band
  int w = 0, h = 0;
  std::string text;  // image: the file shown; graph: the control's class ("Graph")
};

struct BandDef {
  std::string label;  // how print() names it ("DETAIL", "PORTRAIT")
  int height = 0;
  std::vector<ControlDef> controls;
};

struct ReportDef {
  std::string label;  // "GK_PRINTGRAPH"
  std::string title;  // the print job's name; the label when empty
  Unit unit = Unit::Thousandths;
  int x = 0, y = 0;   // the page area: where on the sheet the report prints
  int width = 8000, height = 10000;
  std::string font = "System";  // for what the report's own controls write
  int fontSize = 10;
  bool landscape = false;
  std::vector<BandDef> bands;
};

// ---- what was printed ------------------------------------------------------
// Positions from the sheet's top left corner, in the report's units.
struct Placed {
  ControlKind kind = ControlKind::Image;
  std::string id;
  std::string file;  // an image control's file
  int x = 0, y = 0, w = 0, h = 0;
};
struct PrintedPage {
  std::vector<std::string> bands;
  std::vector<Placed> items;
};
struct PrintJob {
  std::string report;
  rt::Printer printer;  // the printer it went to
  bool landscape = false;
  Unit unit = Unit::Thousandths;
  std::vector<PrintedPage> pages;
  std::string output;  // the PDF file written, or the printer's name
  bool printed = false;
};
// Every job sent in this process, oldest first: what tests and a headless
// program (which has no drawing system and prints nothing) can see.
std::vector<PrintJob> printJobs();
void clearPrintJobs();

// ---- a report --------------------------------------------------------------
class Report {
 public:
  explicit Report(ReportDef def);
  ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  const ReportDef& def() const { return def_; }
  void open();
  bool isOpen() const { return open_; }

  // The number of a control (1 = the first of the first band); 0 when none.
  int feq(std::string_view id) const;
  int controls() const { return static_cast<int>(controls_.size()); }

  void setLandscape(bool on) { landscape_ = on; }
  bool landscape() const { return landscape_; }
  // An image control's file.
  void setImage(int f, std::string file);
  std::string image(int f) const;
  // A control's size; 0 keeps a value.
  void setSize(int f, int w, int h);
  int width(int f) const;
  int height(int f) const;

  // A graph control's properties, as rt::Window's. DrawMode 6 writes the
  // picture at the control's size in the current printer's resolution.
  bool setGraphProperty(int f, std::string_view name, std::string_view value);
  bool setGraphProperty(int f, std::string_view name, double value);
  std::string graphProperty(int f, std::string_view name) const;
  graph::GraphModel* graph(int f) const;

  // Puts the band of that label on the page; false when there is none or the
  // report is not open.
  bool print(std::string_view band);
  // Ends the report. With `send`, the pages printed go to the current
  // printer: false when they could not be printed, with the file manager's
  // last error saying why (the user has been told). Without, they are
  // dropped.
  bool close(bool send = true);

  // What the report keeps (report_internal.h).
  struct Item;
  struct Pages;

 private:
  bool drawn(int f);
  Item* item(int f) const;

  ReportDef def_;
  std::vector<std::unique_ptr<Item>> controls_;
  bool open_ = false;
  bool landscape_ = false;
  std::unique_ptr<Pages> pages_;
};

}  // namespace report
