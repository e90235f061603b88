// toolbox_host: the settings toolbox beside real graph windows, for looking
// at it and trying it by hand until the demo's own graph windows come. A
// small frame starts graph windows of the host the toolbox tests use; each
// opens the toolbox from its "&Plotwell" menu ("&Graph Settings").
//   toolbox_host          a bar graph; the frame makes more
//   toolbox_host --open   the same, with the toolbox already open (also
//                         after --type N)
//   toolbox_host --type N a graph of type N, 3 sets of 6 points (the
//                         accessibility checks read it back)
#include <deque>
#include <string>
#include <vector>

#include "chart/qngkwrap.h"
#include "platform/qt/host.h"
#include "platform/runtime/window.h"
#include "tools/graph_host.h"

namespace {

// One queue row as literals; numbers are held as text too, because DATAVALUE is filled from a
// string.
struct Sample {
  int type, set, point;
  const char* value;
};

// Three sets of four points: {1, 2, 3, "14"} is the value of set 2 (South) at point 3 (Q3).
const std::vector<Sample> kBars = {
    {10, 0, 0, "3"},  {9, 0, 0, "0"},  {39, 0, 0, "Sales by Quarter"}, {40, 0, 0, "Units"},
    {41, 0, 0, "Quarter"}, {42, 0, 0, "0"}, {43, 0, 0, "15"}, {44, 0, 0, "0"}, {12, 0, 0, "1"},
    {14, 0, 0, "1"},  {2, 0, 1, "Q1"}, {2, 0, 2, "Q2"}, {2, 0, 3, "Q3"}, {2, 0, 4, "Q4"},
    {3, 1, 0, "North"}, {3, 2, 0, "South"}, {3, 3, 0, "West"},
    {1, 1, 1, "12"}, {1, 1, 2, "19"}, {1, 1, 3, "15"}, {1, 1, 4, "22"},
    {1, 2, 1, "8"},  {1, 2, 2, "11"}, {1, 2, 3, "14"}, {1, 2, 4, "9"},
    {1, 3, 1, "5"},  {1, 3, 2, "9"},  {1, 3, 3, "17"}, {1, 3, 4, "13"},
    {4, 1, 0, "12"}, {4, 2, 0, "9"}, {4, 3, 0, "2"}, {6, 2, 0, "16"},
};

const std::vector<Sample> kLines = {
    {10, 0, 0, "6"}, {9, 0, 0, "5"}, {39, 0, 0, "Temperatures"}, {45, 0, 0, "1"}, {43, 0, 0, "15"},
    {2, 0, 1, "Mon"}, {2, 0, 2, "Tue"}, {2, 0, 3, "Wed"}, {2, 0, 4, "Thu"}, {2, 0, 5, "Fri"},
    {3, 1, 0, "Inside"}, {3, 2, 0, "Outside"},
    {1, 1, 1, "21"}, {1, 1, 2, "22"}, {1, 1, 3, "20"}, {1, 1, 4, "23"}, {1, 1, 5, "22"},
    {1, 2, 1, "9"},  {1, 2, 2, "13"}, {1, 2, 3, "7"},  {1, 2, 4, "11"}, {1, 2, 5, "15"},
    {4, 1, 0, "12"}, {4, 2, 0, "9"}, {6, 2, 0, "1"}, {7, 1, 0, "3"}, {7, 2, 0, "7"},
};

// 3 sets of 6 points, values 12 to 97; the type row comes first.
std::vector<Sample> sixMonths(const char* type) {
  std::vector<Sample> rows = {
      {10, 0, 0, type},    {9, 0, 0, "0"},   {39, 0, 0, "Rainfall"}, {2, 0, 1, "Jan"}, {2, 0, 2, "Feb"},
      {2, 0, 3, "Mar"},  {2, 0, 4, "Apr"}, {2, 0, 5, "May"},       {2, 0, 6, "Jun"}, {3, 1, 0, "North"},
      {3, 2, 0, "South"}, {3, 3, 0, "West"},
  };
  static const char* values[3][6] = {{"12", "31", "42", "27", "55", "61"},
                                     {"47", "38", "97", "64", "20", "33"},
                                     {"70", "15", "29", "88", "51", "44"}};
  for (int s = 1; s <= 3; ++s)
    for (int p = 1; p <= 6; ++p) rows.push_back({1, s, p, values[s - 1][p - 1]});
  return rows;
}

// Appends to whatever q already holds, so it expects a fresh queue.
void Fill(GraphDataQueue& q, const std::vector<Sample>& rows) {
  for (const Sample& r : rows) {
    q.clear();
    q.buffer.DATATYPE = static_cast<std::uint8_t>(r.type);
    q.buffer.SETNUM = static_cast<std::int16_t>(r.set);
    q.buffer.POINTNUM = static_cast<std::int16_t>(r.point);
    q.buffer.DATAVALUE = r.value;
    q.add();
  }
  // The tables are written in a handy reading order (type 10 comes before 9 and 2), so the rows
  // are sorted by type, set and point here.
  q.sort({GK_DATATYPE, GK_SETNUM, GK_POINTNUM});
}

}  // namespace

int main(int argc, char** argv) {
  const bool open = argc > 1 && std::string(argv[argc - 1]) == "--open";
  const char* type = argc > 2 && std::string(argv[1]) == "--type" ? argv[2] : nullptr;
  std::deque<host::GraphHost> hosts;
  return qtb::runWithWindows([&] {
    auto start = [&](const std::string& title, const std::vector<Sample>& rows) {
      hosts.emplace_back();
      hosts.back().title = title;
      Fill(hosts.back().queue, rows);
      return rt::start(hosts.back().procedure());
    };
    rt::WindowDef def;
    def.title = "Toolbox Host";
    def.x = 5;
    def.y = 150;
    def.w = 150;
    def.h = 40;
    def.controls.push_back(rt::control(rt::ControlKind::Button, "?BARS", "&Bar Graph", 5, 5, 65, 14));
    def.controls.push_back(rt::control(rt::ControlKind::Button, "?LINES", "&Line Graph", 78, 5, 65, 14));
    def.controls.push_back(rt::control(rt::ControlKind::Button, "?CLOSE", "&Close", 78, 22, 65, 14));
    rt::Window frame(def);
    frame.open();
    if (type) start(std::string("Graph of Type ") + type, sixMonths(type));
    else start("Bar Graph", kBars);
    if (open) QN_GKW_TOOLSTHREAD = rt::start(GK_OPENTOOLBOX);
    while (frame.accept()) {
      if (frame.event() != rt::EVENT_ACCEPTED) continue;
      if (frame.field() == frame.feq("?BARS")) start("Bar Graph " + std::to_string(hosts.size() + 1), kBars);
      if (frame.field() == frame.feq("?LINES")) start("Line Graph " + std::to_string(hosts.size() + 1), kLines);
      if (frame.field() == frame.feq("?CLOSE")) frame.post(rt::EVENT_CLOSEWINDOW);
    }
  }, "toolbox_host");
}
