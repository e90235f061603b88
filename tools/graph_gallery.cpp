// graph_gallery FOLDER: draws every graph type of the table in each of its
// styles from sample data, and the awkward cases, into FOLDER/*.png with an
// index page (docs/graphs/ in the source tree). Runs on any Qt platform
// (offscreen).
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/graph/graph_render.h"
#include "platform/graph_model/graph_types.h"
#include "platform/graph_model/graph_model.h"

namespace {

using graph::GraphModel;

// Writes as the chart library does: counts, reset, the rows, DrawMode.
struct Writer {
  // Each helper below writes into this model, and add() copies it into the finished picture.
  GraphModel m;
  void set(const char* name, const std::string& v) { m.set(name, v); }
  // Plain numbers, a literal 0 included, land here and not in the string overload, because int to
  // double is a standard conversion and ranks above building a std::string.
  void set(const char* name, double v) { m.set(name, v); }
  // ThisSet and ThisPoint choose the cell and GraphData fills it, so the value has to come last.
  // Both indexes are written on each call, so a call does not depend on where an earlier one left
  // them.
  void data(int s, int p, double v) {
    m.set("ThisSet", s);
    m.set("ThisPoint", p);
    m.set("GraphData", v);
  }
  // Labels go under set 0 with the point as index, whatever number of sets the picture has.
  void label(int p, const std::string& t) {
    m.set("ThisSet", 0);
    m.set("ThisPoint", p);
    m.set("LabelText", t);
  }
  // The element number goes into ThisPoint while ThisSet stays 1. What e counts depends on the
  // picture: a set for most legends, a slice for the single-set pies. Numbers are passed as text,
  // such as "16".
  void element(const char* name, int e, const std::string& v) {
    m.set("ThisSet", 1);
    m.set("ThisPoint", e);
    m.set(name, v);
  }
  // FontUse and FontFamily are written again before each of the three properties, so each property
  // write has its own address.
  void font(int use, int family, const char* face, int size, int style) {
    for (const char* prop : {"FontName", "FontSize", "FontStyle"}) {
      m.set("FontUse", use);
      m.set("FontFamily", family);
      // Wrapping prop in std::string compares the text; comparing two const char pointers would
      // compare addresses.
      if (std::string(prop) == "FontName") m.set(prop, face);
      else m.set(prop, std::string(prop) == "FontSize" ? size : style);
    }
  }
};

// The worksheet's sample settings, then the data of the picture.
Writer start(int type, int style, int sets, int points) {
  // The counts and the reset come before everything else. A reset drops what was written earlier,
  // as the legend-off picture relies on, so moving it below the settings or the data could lose
  // them.
  Writer w;
  w.set("NumSets", sets);
  w.set("NumPoints", points);
  w.set("DataReset", 9);
  w.set("Hot", 1);
  w.set("DrawStyle", 1);
  w.set("GraphType", type);
  w.set("GraphStyle", style);
  w.set("GridStyle", 1);
  w.set("Labels", 1);
  w.set("Ticks", 1);
  w.set("XAxisTicks", 1);
  w.set("YAxisTicks", 1);
  // Arguments are use, family, face, size and style. Uses 2 and 3 share family 2, and a picture
  // that wants other fonts calls font() again with the same pairs.
  w.font(0, 0, "MS SANS SERIF", 160, 2);
  w.font(1, 1, "MS SANS SERIF", 100, 0);
  w.font(2, 2, "MS SANS SERIF", 85, 0);
  w.font(3, 2, "MS SANS SERIF", 85, 0);
  w.set("Background", 15);
  w.set("Foreground", 0);
  w.set("PatternedLines", 1);
  return w;
}

// Twelve entries: sales() wraps its index round them, while direct uses must keep p at 12 or
// below.
const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Fills a picture with fixed, repeatable numbers. Set 1, point 1 is 42 + 8 * (3 % 5) + 3 = 69. In
// set 3 the middle term is zero, so it climbs evenly: 31, 34, 37. Set 6 wraps to the first base
// and the same remainders, so its values equal those of set 1.
void sales(Writer& w, int sets, int points) {
  const double base[] = {42, 35, 28, 18, 12};
  for (int s = 1; s <= sets; ++s)
    for (int p = 1; p <= points; ++p)
      w.data(s, p, base[(s - 1) % 5] + 8 * ((p * (s + 2)) % 5) + 3 * p);
  for (int p = 1; p <= points; ++p) w.label(p, kMonths[(p - 1) % 12]);
  const char* regions[] = {"North", "South", "East", "West", "Online", "Export"};
  // The element index is the set number here, so each set gets one region name; a seventh set
  // would be North again.
  for (int s = 1; s <= sets; ++s) w.element("LegendText", s, regions[(s - 1) % 6]);
}

// One finished drawing waiting to be rendered: the PNG's name inside the output folder, the
// heading for the index page, and its own copy of the model.
struct Picture {
  std::string file, caption;
  GraphModel model;
};

// Finishes a picture. The writer comes in by value, so the title and DrawMode change only this
// copy. DrawMode is written last, after all data, and the title replaces any set before. The
// caption goes to the index page, the title into the drawing.
void add(std::vector<Picture>& out, const std::string& file, const std::string& caption, Writer w,
         const std::string& title) {
  w.set("GraphTitle", title);
  w.set("DrawMode", 3);
  out.push_back({file, caption, w.m});
}

// Makes a file name part: letters and digits in lower case, each run of other characters one dash,
// none at either end. "2D Pie (%)" becomes "2d-pie-percent"; spelling out the percent sign keeps
// names apart that differ only by it. Text without letters, digits or percent signs gives an empty
// string.
std::string slug(std::string s) {
  std::string out;
  for (char c : s) {
    if (c == '%') {
      out += "percent";
      continue;
    }
    // The casts matter because isalnum and tolower are undefined for negative char values.
    if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    else if (!out.empty() && out.back() != '-') out += '-';
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out;
}

// Walks the type table and builds one picture for each style. Types whose sets have special roles
// get data shaped for them in the switch; the rest share sales().
std::vector<Picture> gallery() {
  std::vector<Picture> out;
  // A type without styles is drawn once, in style 0.
  static constexpr const char* kNoStyles[] = {"(no styles)"};
  // A list with a single name makes the inner loop run once for a type without styles.
  const graph::StyleList none{"", kNoStyles};
  for (const graph::GraphType& t : graph::graphTypes()) {
    const graph::StyleList& styles = t.styles == graph::STYLES_NONE ? none : graph::styleList(t.styles);
    for (std::size_t i = 0; i < styles.names.size(); ++i) {
      // value() is asked by a position counted from 1, while names is indexed from 0. The number
      // it returns is written as GraphStyle and also goes into the file name.
      int style = styles.value(static_cast<int>(i) + 1);
      Writer w;
      std::string title = std::string(t.name) + ": " + styles.names[i];
      switch (t.code) {
        case graph::TYPE_PIE2D:
        case graph::TYPE_PIE3D:
          w = start(t.code, style, 1, 6);
          for (int p = 1; p <= 6; ++p) {
            w.data(1, p, std::vector<double>{32, 18, 24, 9, 12, 5}[static_cast<std::size_t>(p - 1)]);
            w.label(p, std::vector<const char*>{"Rent", "Food", "Travel", "Books", "Power", "Phone"}[p - 1]);
          }
          // With one set, the element index is the slice, so this marks Travel alone and the
          // legend texts below name slices.
          w.element("ExtraData", 3, "1");
          w.element("LegendText", 1, "Rent");
          w.element("LegendText", 2, "Food");
          w.element("LegendText", 3, "Travel");
          w.element("LegendText", 4, "Books");
          w.element("LegendText", 5, "Power");
          w.element("LegendText", 6, "Phone");
          if (i == 0) w.element("PatternData", 4, "16");
          break;
        case graph::TYPE_GANTT:
          w = start(graph::TYPE_GANTT, style, 3, 5);
          for (int p = 1; p <= 5; ++p) {
            // Sets 2 and 3 hold lengths, not end times: Ship starts at 9 and has 3 of work and 1
            // of review.
            w.data(1, p, std::vector<double>{0, 2, 4, 7, 9}[static_cast<std::size_t>(p - 1)]);
            w.data(2, p, std::vector<double>{3, 3, 4, 2, 3}[static_cast<std::size_t>(p - 1)]);
            w.data(3, p, std::vector<double>{2, 1, 3, 2, 1}[static_cast<std::size_t>(p - 1)]);
            w.label(p, std::vector<const char*>{"Plan", "Design", "Build", "Test", "Ship"}[p - 1]);
          }
          // By set, as the data grid writes them: set 1 holds the start times.
          w.element("LegendText", 1, "Start");
          w.element("LegendText", 2, "Work");
          w.element("LegendText", 3, "Review");
          w.set("BottomTitle", "Weeks");
          break;
        case graph::TYPE_SCATTER:
          w = start(graph::TYPE_SCATTER, style, 3, 8);
          for (int p = 1; p <= 8; ++p) {
            // Set 1 holds the x values and sets 2 and 3 the y values, which is why only those two
            // get legend texts. The remainder term spaces x unevenly: 1.9, 3.8, 4.5, 6.4.
            double x = p * 1.5 + (p % 3) * 0.4;
            w.data(1, p, x);
            w.data(2, p, 8 + x * 2.1 + std::sin(x) * 2);
            w.data(3, p, 42 - x * 1.9 + std::cos(x) * 2);
          }
          w.element("LegendText", 2, "Heating");
          w.element("LegendText", 3, "Cooling");
          w.set("BottomTitle", "Outside temperature");
          w.set("LeftTitle", "kWh");
          break;
        case graph::TYPE_HLC:
          w = start(graph::TYPE_HLC, style, 3, 10);
          for (int p = 1; p <= 10; ++p) {
            // The three sets are high, low and close around mid. High is at least mid + 4, low at
            // most mid - 3, and close stays within 1.5 of mid, so close always lies between them.
            // Keep that order when changing the numbers.
            double mid = 50 + 6 * std::sin(p * 0.8) + p;
            w.data(1, p, mid + 4 + (p % 3));
            w.data(2, p, mid - 3 - (p % 2) * 2);
            w.data(3, p, mid + ((p % 4) - 1.5));
            w.label(p, "D" + std::to_string(p));
          }
          w.element("LegendText", 1, "Share price");
          break;
        case graph::TYPE_BUBBLE:
          w = start(graph::TYPE_BUBBLE, style, 4, 6);
          for (int p = 1; p <= 6; ++p) {
            // Sets go in pairs, 1 and 2 for Shop A, 3 and 4 for Shop B, so the legend texts sit on
            // sets 1 and 3. The remainder is taken before the sum: p = 4 gives 20 + 28 % 23 = 25.
            w.data(1, p, 20 + p * 7 % 23);
            w.data(2, p, 5 + (p * 13) % 30);
            w.data(3, p, 45 - p * 4);
            w.data(4, p, 8 + (p * 5) % 17);
            w.label(p, kMonths[p - 1]);
          }
          w.element("LegendText", 1, "Shop A");
          w.element("LegendText", 3, "Shop B");
          break;
        case graph::TYPE_LOGLINE:
          w = start(graph::TYPE_LOGLINE, style, 3, 8);
          for (int p = 1; p <= 8; ++p) {
            // All values are positive, as a logarithm needs. Sets 1 and 2 grow by a constant
            // factor, which a log axis shows as straight lines, set 1 from 2.6 to about 2088; set
            // 3 falls from 300 to 37.5.
            w.data(1, p, std::pow(2.6, p));
            w.data(2, p, 5 * std::pow(1.8, p));
            w.data(3, p, 300.0 / p);
            w.label(p, "Y" + std::to_string(p));
          }
          w.element("LegendText", 1, "Users");
          w.element("LegendText", 2, "Servers");
          w.element("LegendText", 3, "Cost");
          break;
        case graph::TYPE_POLAR:
          w = start(graph::TYPE_POLAR, style, 2, 8);
          sales(w, 2, 8);
          break;
        default:
          w = start(t.code, style, 3, 6);
          sales(w, 3, 6);
          w.set("LeftTitle", "Sales");
          w.set("BottomTitle", "Month");
          break;
      }
      // The style number keeps files apart even if two style names reduce to the same slug. A type
      // without styles ends in "-0-no-styles.png".
      std::string file = slug(t.name) + "-" + std::to_string(style) + "-" + slug(styles.names[i]) + ".png";
      add(out, file, title, w, title);
    }
  }
  return out;
}

// Each block builds one picture from a fresh writer, so no setting leaks from one case into the
// next.
std::vector<Picture> awkward() {
  std::vector<Picture> out;
  {
    // One set of five points is declared, but no value is written.
    Writer w = start(graph::TYPE_BAR2D, 0, 1, 5);
    add(out, "awkward-no-data.png", "No data at all", w, "No data");
  }
  {
    // Two points are declared and only the first gets a value.
    Writer w = start(graph::TYPE_LINE, 5, 1, 2);
    w.data(1, 1, 7);
    add(out, "awkward-one-point.png", "Line with one point", w, "One point");
  }
  {
    Writer w = start(graph::TYPE_PIE2D, 4, 1, 5);
    const double v[] = {10, 0, -5, 20, 0};
    for (int p = 1; p <= 5; ++p) {
      w.data(1, p, v[p - 1]);
      w.label(p, kMonths[p - 1]);
    }
    add(out, "awkward-pie-zero-negative.png", "Pie with zero and negative values (not drawn)", w,
        "Zero and negative slices");
  }
  {
    Writer w = start(graph::TYPE_PIE2D, 0, 1, 3);
    for (int p = 1; p <= 3; ++p) w.data(1, p, -p);
    add(out, "awkward-pie-all-negative.png", "Pie with only negative values", w, "Nothing to share");
  }
  {
    Writer w = start(graph::TYPE_LOGLINE, 5, 1, 6);
    // 0 and -3 have no logarithm. 0.5 does, but a negative one, so the axis also has to reach
    // below 1.
    const double v[] = {0, 10, -3, 1000, 0.5, 40};
    for (int p = 1; p <= 6; ++p) w.data(1, p, v[p - 1]);
    add(out, "awkward-log-zero-negative.png", "Log axis with zero and negative values (gaps)", w,
        "Zero and negative on a log axis");
  }
  {
    Writer w = start(graph::TYPE_BAR2D, 0, 2, 4);
    for (int s = 1; s <= 2; ++s)
      for (int p = 1; p <= 4; ++p) w.data(s, p, 25);
    add(out, "awkward-all-equal.png", "Every value the same", w, "All equal");
  }
  for (int type : {graph::TYPE_BAR2D, graph::TYPE_LINE, graph::TYPE_PIE2D}) {
    Writer w = start(type, type == graph::TYPE_LINE ? 4 : 0, 15, 150);
    for (int s = 1; s <= 15; ++s) {
      // Each set is a sine wave lifted by 3 per set, so the curves overlap; the values stay
      // between 8 and 80.
      for (int p = 1; p <= 150; ++p) w.data(s, p, 20 + 15 * std::sin(p * 0.07 + s) + s * 3);
      w.element("LegendText", s, "Set " + std::to_string(s));
    }
    for (int p = 1; p <= 150; ++p) w.label(p, "P" + std::to_string(p));
    std::string name = type == graph::TYPE_BAR2D ? "bar" : type == graph::TYPE_LINE ? "line" : "pie";
    add(out, "awkward-15x150-" + name + ".png", "Fifteen sets of 150 points as " + name, w,
        "Fifteen sets of 150 points");
  }
  {
    Writer w = start(graph::TYPE_BAR2D, 0, 2, 4);
    sales(w, 2, 4);
    const char* longer[] = {"A label far longer than the space there is for it", "Second very long point label",
                            "Third", "And a fourth label that runs on and on"};
    // Runs after sales() so that these texts replace the month labels.
    for (int p = 1; p <= 4; ++p) w.label(p, longer[p - 1]);
    w.element("LegendText", 1, "A legend text that is much too long to fit beside the graph");
    w.set("LeftTitle", "A left title longer than the whole height of the plot area");
    add(out, "awkward-long-labels.png", "Labels longer than the space for them", w,
        "A title that is much longer than the graph is wide, so it has to be cut somewhere");
  }
  {
    Writer w = start(graph::TYPE_BAR2D, 0, 2, 5);
    sales(w, 2, 5);
    // Overwrites two of the cells sales() filled; the others stay positive, so the axis has values
    // on both sides of zero.
    w.data(2, 3, -30);
    w.data(1, 5, -12);
    w.set("GridStyle", 3);
    add(out, "axis-negative-default.png", "Negative values: the X axis at zero (Default)", w, "Negative values");
  }
  {
    Writer w = start(graph::TYPE_LINE, 5, 2, 6);
    sales(w, 2, 6);
    w.set("YAxisStyle", 2);
    // The range of 80 over 8 ticks makes steps of 10. The sample values run from 50 to 85, well
    // inside it.
    w.set("YAxisMin", 20);
    w.set("YAxisMax", 100);
    w.set("YAxisTicks", 8);
    w.set("XAxisPos", 1);
    w.set("YAxisPos", 2);
    w.set("TickEvery", 2);
    w.set("LabelEvery", 2);
    w.set("LegendStyle", 1);
    w.set("GridStyle", 3);
    add(out, "axis-user-defined.png",
        "User-defined Y axis (20 to 100, 8 ticks), axes at top and right, every 2nd label and tick, colour legend",
        w, "User-defined axis");
  }
  {
    Writer w = start(graph::TYPE_LINE, 5, 2, 6);
    sales(w, 2, 6);
    // YAxisTicks keeps the 1 from start(), which here means automatic ticks and not a count of
    // one.
    w.set("YAxisStyle", 2);
    w.set("YAxisMin", 0);
    w.set("YAxisMax", 120);
    add(out, "axis-user-defined-auto-ticks.png",
        "User-defined Y axis (0 to 120) with no tick count of its own: automatic ticks and grid", w,
        "User-defined axis, automatic ticks");
  }
  {
    Writer w = start(graph::TYPE_BAR3D, 0, 3, 6);
    sales(w, 3, 6);
    w.set("XAxisPos", 1);
    add(out, "axis-top-3d.png", "3D bars with the X axis on top: its labels above the back wall", w,
        "X axis on top");
  }
  {
    Writer w = start(graph::TYPE_BAR2D, 0, 3, 6);
    // The legend texts must be written before the reset below; in the other order they would come
    // back.
    sales(w, 3, 6);
    // As the toolbox's "None" legend style: the legend texts are reset.
    w.set("DataReset", 5);
    add(out, "legend-off.png", "Legend off: the plot keeps its margin", w, "No legend");
  }
  {
    Writer w = start(graph::TYPE_LINE, 5, 3, 6);
    sales(w, 3, 6);
    w.font(0, 0, "DejaVu Serif", 160, 0);
    w.font(1, 1, "DejaVu Sans Mono", 100, 0);
    w.font(2, 2, "DejaVu Sans Mono", 85, 1);
    w.font(3, 2, "DejaVu Sans Mono", 85, 1);
    w.set("LeftTitle", "Sales");
    w.set("BottomTitle", "Month");
    add(out, "fonts-installed-faces.png", "Fonts chosen in the font dialog: DejaVu Serif title, DejaVu Sans Mono labels",
        w, "DejaVu Serif title");
  }
  {
    Writer w = start(graph::TYPE_BAR2D, 0, 4, 4);
    sales(w, 4, 4);
    w.set("Palette", 1);
    w.set("Background", 0);
    w.set("Foreground", 14);
    w.element("PatternData", 1, "2");
    w.element("PatternData", 2, "21");
    w.element("PatternData", 3, "30");
    w.element("PatternData", 4, "31");
    add(out, "colour-pastel-dark-patterns.png", "Pastel palette, black background, yellow text, fill patterns", w,
        "Pastel on black");
  }
  {
    Writer w = start(graph::TYPE_LINE, 5, 4, 6);
    sales(w, 4, 6);
    w.set("Palette", 2);
    // With patterned lines off and thick lines on, PatternData is read as a thickness, here 2 to
    // 5. The line-styles picture leaves patterned lines on, and there the same property picks the
    // dash style.
    w.set("PatternedLines", 0);
    w.set("ThickLines", 1);
    for (int s = 1; s <= 4; ++s) w.element("PatternData", s, std::to_string(s + 1));
    for (int s = 1; s <= 4; ++s) w.element("SymbolData", s, std::to_string(s * 2));
    add(out, "colour-grayscale-thick.png", "Grayscale palette, thick lines 2 to 5, symbols 2, 4, 6, 8", w,
        "Grayscale, thick lines");
  }
  {
    Writer w = start(graph::TYPE_BAR2D, 0, 6, 4);
    // Set 6 has the same values as set 1, so those bars differ by pattern and colour rather than
    // height.
    sales(w, 6, 4);
    const int patterns[] = {0, 16, 18, 22, 27, 29};
    for (int s = 1; s <= 6; ++s) w.element("PatternData", s, std::to_string(patterns[s - 1]));
    w.set("LegendStyle", 0);
    add(out, "patterns.png", "Fill patterns 0, 16, 18, 22, 27, 29", w, "Fill patterns");
  }
  {
    Writer w = start(graph::TYPE_LINE, 5, 5, 5);
    sales(w, 5, 5);
    for (int s = 1; s <= 5; ++s) w.element("PatternData", s, std::to_string(s - 1));
    // Gives the symbols 5, 1, 7, 3, 9, a different one for each line.
    for (int s = 1; s <= 5; ++s) w.element("SymbolData", s, std::to_string(s - 1 + 5 * (s % 2)));
    add(out, "line-styles.png", "Patterned lines 0 to 4 (solid, dashed, dotted, dash-dot, dash-dot-dot)", w,
        "Line styles");
  }
  {
    Writer w = start(graph::TYPE_PIE2D, 6, 3, 4);
    sales(w, 3, 4);
    w.element("ExtraData", 2, "1");
    add(out, "pie-three-sets.png", "Three sets: a pie each, named by the set's legend", w, "Three pies");
  }
  {
    Writer w = start(graph::TYPE_PIE3D, 0, 1, 5);
    sales(w, 1, 5);
    w.set("GraphTitle", "");
    w.font(0, 0, "Times New Roman", 200, 3);
    w.font(2, 2, "Courier New", 100, 1);
    // Marks points 1, 3 and 5 and writes an explicit 0 for the even ones.
    for (int p = 1; p <= 5; ++p) w.element("ExtraData", p, p % 2 ? "1" : "0");
    add(out, "fonts.png", "Title in Times New Roman 20 pt bold italic, labels in Courier 10 pt italic", w,
        "Fonts of their own");
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: graph_gallery FOLDER\n");
    return 2;
  }
  // Qt needs the application object before fonts can be used to paint text.
  QGuiApplication app(argc, argv);
  std::string folder = argv[1];
  // Neither the stream nor the image save creates directories, so FOLDER has to exist already.
  std::ofstream index(folder + "/README.md");
  index << "# Graph gallery\n\n"
           "Every graph type of the graph control in each of its styles, drawn from sample data by\n"
           "`tools/graph_gallery.cpp` (`build/bin/graph_gallery docs/graphs`), then the awkward cases.\n\n";
  // Renders one batch and adds a section for it to the index. It stops at the first picture that
  // cannot be saved.
  auto write = [&](const std::vector<Picture>& pictures, const char* heading) {
    index << "## " << heading << "\n\n";
    for (const Picture& p : pictures) {
      QImage img(640, 440, QImage::Format_RGB32);
      // A new QImage holds uninitialised pixels, so it is filled before painting.
      img.fill(Qt::white);
      QPainter painter(&img);
      graph::drawGraph(p.model.picture(), painter, img.rect());
      // Painting has to be finished before the image is saved.
      painter.end();
      std::string path = folder + "/" + p.file;
      if (!img.save(QString::fromStdString(path))) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
      }
      // Written only after the PNG is saved. The link is the bare file name because the page lies
      // in the same folder.
      index << "### " << p.caption << "\n\n![" << p.caption << "](" << p.file << ")\n\n";
    }
    return true;
  };
  // If the first batch fails, the awkward pictures are not even built and the exit code is 1.
  if (!write(gallery(), "Types and styles") || !write(awkward(), "Awkward data, axes, colours, lines and fonts"))
    return 1;
  return 0;
}
