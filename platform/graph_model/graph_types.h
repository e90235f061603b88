// The graph types, one row each in kGraphTypes below: the one place that
// says what a type is. The property model takes a GraphType only if it has
// a row (or is 0, no type); the renderer draws a row with its family's
// routine and names the legend by the family; the toolbox lists the rows in
// table order, shows the row's style list and, for pies and line types, the
// explode row and the line pickers; the gallery draws every row in every
// style.
//
// Adding a type takes:
//   1. its row in kGraphTypes, where the toolbox's list should show it (and,
//      for code that names it, a TYPE_ constant);
//   2. its drawing routine: a type drawn as an existing family is drawn by
//      that family's routine already. A type that draws unlike them adds a
//      Family and its routine to the renderer's list (kDrawings in
//      graph_render.cpp; the build fails while a row's family has none),
//      and the compiler asks for its legend (legendFor, beside it). The
//      routine reports what a click can hit (Canvas::piece): that is the
//      type's hit test.
// A new list of styles is a STYLES_ constant and its row in kStyleLists
// (graph_types.cpp); the toolbox makes a drop list of every row there.
//
// Plain data with no Qt: the drawing lives in platform/graph, above this.
#pragma once

#include <span>

namespace graph {

// GraphType: the toolbox's fourteen types by their property value.
enum : int {
  TYPE_NONE = 0,
  TYPE_PIE2D = 1,
  TYPE_PIE3D = 2,
  TYPE_BAR2D = 3,
  TYPE_BAR3D = 4,
  TYPE_GANTT = 5,
  TYPE_LINE = 6,
  TYPE_LOGLINE = 7,
  TYPE_AREA2D = 8,
  TYPE_SCATTER = 9,
  TYPE_POLAR = 10,
  TYPE_HLC = 11,
  TYPE_BUBBLE = 12,
  TYPE_TAPE = 13,
  TYPE_AREA3D = 14,
};

// How a type is drawn: one drawing routine per family, which tells a 2D
// from a 3D type (or a linear from a log scale) by the code.
enum class Family { Pie, Bar, Gantt, Line, Area, Scatter, Polar, HighLowClose, Bubble, Tape };

// A list of GraphStyle values by name, as the toolbox offers them.
struct StyleList {
  const char* key;                     // "Bar": the toolbox's "?BarStyle" list
  std::span<const char* const> names;  // by value, from `first` up
  int first = 0;                       // the value of the first name
  int zero = 0;                        // what a GraphStyle of 0 stands for (a list from 1 has no 0)
  int value(int position) const { return first + position - 1; }  // position 1 = the first name
  int position(int style) const { return (style == 0 ? zero : style) - first + 1; }
};

// The style lists, in the order the toolbox builds their drop lists.
enum : int {
  STYLES_NONE = -1, STYLES_AREA, STYLES_BAR2D, STYLES_BAR3D, STYLES_GANTT, STYLES_HLC, STYLES_LINE,
  STYLES_PIE, STYLES_SCATTER,
  STYLES_COUNT  // a new list goes before this, and its row in kStyleLists
};
inline constexpr int kStyleListCount = STYLES_COUNT;
const StyleList& styleList(int index);  // 0 .. kStyleListCount - 1

struct GraphType {
  int code;          // the GraphType property value
  const char* name;  // "2D Bar", as the toolbox lists it
  Family family;
  int styles;        // STYLES_*; STYLES_NONE: the type has no styles
  bool lines;        // sets are lines: PatternData is a line style, the toolbox shows "Lines"
};

// Every type, in the order the toolbox's list shows them. In the header so
// that the renderer's build can check each row's family has its routine.
inline constexpr GraphType kGraphTypes[] = {
    // code         name            family                 styles          lines
    {TYPE_PIE2D,   "2D Pie",       Family::Pie,           STYLES_PIE,     false},
    {TYPE_PIE3D,   "3D Pie",       Family::Pie,           STYLES_PIE,     false},
    {TYPE_BAR2D,   "2D Bar",       Family::Bar,           STYLES_BAR2D,   false},
    {TYPE_BAR3D,   "3D Bar",       Family::Bar,           STYLES_BAR3D,   false},
    {TYPE_AREA2D,  "2D Area",      Family::Area,          STYLES_AREA,    false},
    {TYPE_AREA3D,  "3D Area",      Family::Area,          STYLES_AREA,    false},
    {TYPE_LINE,    "Line",         Family::Line,          STYLES_LINE,    true},
    {TYPE_LOGLINE, "Log/Line",     Family::Line,          STYLES_LINE,    true},
    {TYPE_GANTT,   "Gantt",        Family::Gantt,         STYLES_GANTT,   false},
    {TYPE_SCATTER, "Scatter",      Family::Scatter,       STYLES_SCATTER, true},
    {TYPE_POLAR,   "Polar",        Family::Polar,         STYLES_LINE,    true},
    {TYPE_HLC,     "Hi-Low-Close", Family::HighLowClose,  STYLES_HLC,     true},
    {TYPE_BUBBLE,  "Bubble",       Family::Bubble,        STYLES_NONE,    false},
    {TYPE_TAPE,    "Tape",         Family::Tape,          STYLES_NONE,    false},
};

inline std::span<const GraphType> graphTypes() { return kGraphTypes; }
// The row of a code; nullptr for 0 and for codes no type has.
const GraphType* typeOf(int code);

const char* typeName(int type);  // "2D Bar", "" for no type
// Types whose sets are lines (their PatternData is a line style).
bool lineType(int type);

}  // namespace graph
