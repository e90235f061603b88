// Four graphs of the gallery (docs/graphs): fill patterns, a 3D bar, a pie
// and lines, written as the chart library writes a graph. What the tests
// of pictures read back through outside programs.
#pragma once

#include <string>
#include <vector>

#include "platform/graph_model/graph_model.h"

namespace pictures {

// The name is also a key: the reader tests build their file names from it and look up the
// LibreOffice limit with `at()`, which throws for a name the table lacks. Adding or renaming a
// graph means changing that table too.
struct GalleryGraph {
  std::string name;
  graph::GraphModel model;
};

// Use and family are set again before each of the three properties; the face name is the same for
// every use, only size and style differ.
inline void writeFont(graph::GraphModel& m, int use, int family, int size, int style) {
  for (const char* prop : {"FontName", "FontSize", "FontStyle"}) {
    m.set("FontUse", use);
    m.set("FontFamily", family);
    if (std::string(prop) == "FontName") m.set(prop, "MS SANS SERIF");
    else m.set(prop, std::string(prop) == "FontSize" ? size : style);
  }
}

// The worksheet's sample settings.
inline graph::GraphModel startGraph(int type, int style, int sets, int points) {
  graph::GraphModel m;
  m.set("NumSets", sets);
  m.set("NumPoints", points);
  m.set("DataReset", 9);
  m.set("DrawStyle", 1);
  m.set("GraphType", type);
  m.set("GraphStyle", style);
  m.set("GridStyle", 1);
  m.set("Labels", 1);
  m.set("Ticks", 1);
  writeFont(m, 0, 0, 160, 2);
  writeFont(m, 1, 1, 100, 0);
  writeFont(m, 2, 2, 85, 0);
  writeFont(m, 3, 2, 85, 0);
  m.set("Background", 15);
  m.set("Foreground", 0);
  m.set("PatternedLines", 1);
  return m;
}

// Stores a value belonging to element `e` at point `e` of set 1, whatever set the element stands
// for. It leaves ThisSet and ThisPoint moved, so set both again before writing data.
inline void element(graph::GraphModel& m, const char* name, int e, const std::string& v) {
  m.set("ThisSet", 1);
  m.set("ThisPoint", e);
  m.set(name, v);
}

inline void sales(graph::GraphModel& m, int sets, int points) {
  const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug"};
  const char* regions[] = {"North", "South", "East", "West", "Online", "Export"};
  const double base[] = {42, 35, 28, 18, 12};
  for (int s = 1; s <= sets; ++s)
    for (int p = 1; p <= points; ++p) {
      m.set("ThisSet", s);
      m.set("ThisPoint", p);
      // Set 2, point 3 gives 35 + 8 * (12 % 5) + 9 = 60. In set 3 the middle term is always 0, so
      // it climbs evenly: 31, 34, 37. Set 6 wraps round to the first base and repeats set 1
      // exactly.
      m.set("GraphData", base[(s - 1) % 5] + 8 * ((p * (s + 2)) % 5) + 3 * p);
    }
  for (int p = 1; p <= points; ++p) {
    // Point labels go under set 0, apart from the data of the numbered sets.
    m.set("ThisSet", 0);
    m.set("ThisPoint", p);
    m.set("LabelText", months[(p - 1) % 8]);
  }
  for (int s = 1; s <= sets; ++s) element(m, "LegendText", s, regions[(s - 1) % 6]);
}

inline std::vector<GalleryGraph> galleryGraphs() {
  std::vector<GalleryGraph> out;
  {
    graph::GraphModel m = startGraph(3, 0, 6, 4);
    sales(m, 6, 4);
    const int patterns[] = {0, 16, 18, 22, 27, 29};
    for (int s = 1; s <= 6; ++s) element(m, "PatternData", s, std::to_string(patterns[s - 1]));
    m.set("LegendStyle", 0);
    m.set("GraphTitle", "Fill patterns");
    out.push_back({"patterns", m});
  }
  {
    graph::GraphModel m = startGraph(4, 0, 3, 6);
    sales(m, 3, 6);
    // Hatches and bricks on the 3D bars: what a printout must keep.
    element(m, "PatternData", 1, "2");
    element(m, "PatternData", 2, "31");
    element(m, "PatternData", 3, "5");
    m.set("LeftTitle", "Sales");
    m.set("BottomTitle", "Month");
    m.set("GraphTitle", "3D Bar: Vertical Bars");
    // The LibreOffice test picks this graph by name and fails if it finds no hatched area on its
    // screen picture.
    out.push_back({"3d-bar", m});
  }
  {
    graph::GraphModel m = startGraph(1, 0, 1, 6);
    const double v[] = {32, 18, 24, 9, 12, 5};
    const char* names[] = {"Rent", "Food", "Travel", "Books", "Power", "Phone"};
    for (int p = 1; p <= 6; ++p) {
      m.set("ThisSet", 1);
      m.set("ThisPoint", p);
      m.set("GraphData", v[p - 1]);
      // The label moves the position to set 0, so each pass must select set 1 again before its
      // GraphData.
      m.set("ThisSet", 0);
      m.set("ThisPoint", p);
      m.set("LabelText", names[p - 1]);
      // With a single set, the legend names the points, not the sets as in `sales`.
      element(m, "LegendText", p, names[p - 1]);
    }
    element(m, "ExtraData", 3, "1");
    element(m, "PatternData", 4, "16");
    m.set("GraphTitle", "2D Pie: Lines join labels to pie");
    out.push_back({"pie", m});
  }
  {
    graph::GraphModel m = startGraph(6, 5, 3, 6);
    sales(m, 3, 6);
    m.set("LeftTitle", "Sales");
    m.set("BottomTitle", "Month");
    m.set("GraphTitle", "Line: Lines & Symbols");
    out.push_back({"line", m});
  }
  // Set last, after all other properties, and by reference, so that the stored graphs change and
  // not copies.
  for (GalleryGraph& g : out) g.model.set("DrawMode", 3);
  return out;
}

}  // namespace pictures
