// The style lists of the graph types and the look-ups by code (the table of
// types, and what adding one takes: graph_types.h).
#include "platform/graph_model/graph_types.h"

#include <iterator>

#include "platform/graph_model/graph.h"

namespace graph {

namespace {

constexpr const char* kAreaStyles[] = {"Stacked Sets", "Absolute", "Percentage"};
constexpr const char* kBarStyles[] = {"Vertical Bars",      "Horizontal", "Stacked", "Horizontal Stacked",
                                      "Stacked %",          "Horizontal Stacked %",
                                      "Z-clustered",        "Horizontal Z-Clustered"};
constexpr const char* kGanttStyles[] = {"Adjacent Bars", "Spaced Bars"};
constexpr const char* kHighLowStyles[] = {"Bars", "No Close Bar", "No High-Low Bars", "No Bars"};
// Three flags (symbols 1, sticks 2, lines 4): no value is 0, and 0 reads as lines.
constexpr const char* kLineStyles[] = {"Symbols",         "Sticks",         "Sticks & Symbols",
                                       "Lines",           "Lines & Symbols", "Lines & Sticks",
                                       "Lines, Sticks & Symbols"};
constexpr const char* kPieStyles[] = {"Lines join labels to pie", "No Lines", "Color Labels",
                                      "Color Labels, No Lines",   "% Labels", "% Labels, No Lines",
                                      "% Color Labels",           "% Color Labels, No Lines"};
constexpr const char* kScatterStyles[] = {"Symbols Only", "Curve Only", "Symbols Only", "Curve and Symbols"};

// By STYLES_*. A 2D bar offers the first six bar styles; the 3D bar all eight.
const StyleList kStyleLists[] = {
    {"Area", kAreaStyles},
    {"Bar", std::span(kBarStyles).first(6)},
    {"Bar3D", kBarStyles},
    {"Gantt", kGanttStyles},
    {"HiLow", kHighLowStyles},
    {"Line", kLineStyles, 1, LINE_LINES},
    {"Pie", kPieStyles},
    {"Scatter", kScatterStyles},
};
static_assert(std::size(kStyleLists) == kStyleListCount);

}  // namespace

const StyleList& styleList(int index) { return kStyleLists[index]; }

const GraphType* typeOf(int code) {
  for (const GraphType& t : kGraphTypes)
    if (t.code == code) return &t;
  return nullptr;
}

const char* typeName(int type) {
  const GraphType* t = typeOf(type);
  return t ? t->name : "";
}

bool lineType(int type) {
  const GraphType* t = typeOf(type);
  return t && t->lines;
}

}  // namespace graph
