// The graph control's property model: every property written by name, as a
// number or a text, in the order the chart library writes them. No Qt here:
// the runtime and the headless backend hold it, tests read it directly.
//
// How writes land:
//   - Counts first: NumSets (at least 1) and NumPoints (at least 2), capped
//     at kMaxSets / kMaxPoints.
//   - Array properties go to the element that ThisSet and ThisPoint name:
//       GraphData              (ThisSet, ThisPoint)
//       LabelText              point ThisPoint
//       LegendText, ColorData, ExtraData, PatternData, SymbolData
//                              element ThisPoint
//     A write outside 1..kMax is dropped. With AutoInc on, a GraphData write
//     steps ThisPoint, and past NumPoints goes on at point 1 of the next set.
//   - FontUse picks the text element (0 title, 1 axis titles, 2 labels,
//     3 legend) that FontSize and FontStyle (0..7: 1 italic, 2 bold,
//     4 underline) apply to; FontFamily picks which of three faces FontName
//     sets, and the element of FontUse uses that face from then on (labels
//     and legend share face 2).
//   - DataReset: 1 data, 2 colours, 3 extras, 4 labels, 5 legends,
//     6 patterns, 7 symbols, 9 everything.
//   - Nothing shows until DrawMode: 2 (draw anew) and 3 (repaint) take the
//     properties as they stand into the picture that the window, the image
//     files and the clipboard show. 4 (clipboard) and 6 (ImageFile) are
//     left for the caller to carry out (takeOutput).
//   - ImageType, the control's own: the format DrawMode 6 writes. 0 (at
//     first) leaves it to the DrawMode before (graph_output.h); 1 bitmap,
//     2 metafile, 3 PNG, 4 SVG, 5 PDF -- the save-image window's list.
//
// Values: numbers are read from text with blanks around them; a GraphData
// text that is no finite number is "none". Colours are 0..15 (others are
// dropped); texts lose their trailing blanks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graph_model/graph.h"

namespace graph {

// DrawMode commands.
enum : int { DRAW_ANEW = 2, DRAW_REPAINT = 3, DRAW_CLIPBOARD = 4, DRAW_FILE = 6 };
// ImageType values.
enum : int { IMAGE_BY_DRAW = 0, IMAGE_BMP = 1, IMAGE_WMF = 2, IMAGE_PNG = 3, IMAGE_SVG = 4, IMAGE_PDF = 5 };

// The property names of the chart library's table and the control's own.
// True for a name this control knows (any letter case).
bool knownProperty(std::string_view name);

class GraphModel {
 public:
  // Sets a property. False when the control has no property of that name;
  // nothing changes then.
  bool set(std::string_view name, std::string_view value);
  bool set(std::string_view name, double value);
  // Reads a property as text (numbers without needless decimals); array
  // properties at ThisSet / ThisPoint. Empty when the name is unknown.
  std::optional<std::string> get(std::string_view name) const;

  // The properties as written so far, and the picture last drawn from them.
  const Graph& live() const { return live_; }
  const Graph& picture() const { return picture_; }
  // Counts every DrawMode 2 and 3: a view repaints when it changes.
  std::uint64_t pictureSerial() const { return pictureSerial_; }

  // DrawMode 4 or 6 asked for since the last call (0 when none).
  int takeOutput();

  int thisSet() const { return thisSet_; }
  int thisPoint() const { return thisPoint_; }
  bool hot() const { return hot_; }
  int lastDrawMode() const { return drawMode_; }
  // The DrawMode (2 or 3) that took the picture; 0 before any. DrawMode 6
  // writes a metafile after 2 and a bitmap after 3 (graph_output.h).
  int pictureMode() const { return pictureMode_; }
  int imageType() const { return imageType_; }
  const std::string& controlFile() const { return controlFile_; }
  bool true3D() const { return true3D_; }
  int printStyle() const { return printStyle_; }

  // Every write in order, as (name, value text), while keepLog is on: the
  // tests of the chart library check the order it writes in.
  struct Write {
    std::string name, value;
  };
  bool keepLog = false;
  std::vector<Write> log;

  // The control's event being handled: its name ("HotHit") and numbered
  // arguments (1 = set, 2 = point); empty between events.
  std::string eventName;
  std::vector<std::string> eventArgs;

  // The element the keyboard has reached on screen ((0, 0) for none): the
  // view draws it over the picture; no property writes it and no file or
  // printout shows it.
  struct Element {
    int set = 0, point = 0;
  };
  Element highlight;

 private:
  bool apply(std::string_view name, std::string_view text, double number, bool numeric);
  void writeArray(int which, std::string_view text, double number, bool numeric);
  void reset(int what);
  void deleteSet(int set);
  void deletePoint(int point);

  Graph live_, picture_;
  std::uint64_t pictureSerial_ = 0;
  int thisSet_ = 1, thisPoint_ = 1;
  int fontUse_ = 0, fontFamily_ = 0;
  bool autoInc_ = false, hot_ = false, true3D_ = false;
  int drawMode_ = 0, printStyle_ = 0, output_ = 0, pictureMode_ = 0, imageType_ = IMAGE_BY_DRAW;
  std::string controlFile_;
};

}  // namespace graph
