// The graphs graph_saver writes, so that a test can tell each one back: a
// graph of three sets of eight points whose every value names its saver and
// its number, under the name "<tag>-<n>".
#pragma once

#include <string>
#include <vector>

namespace saver {

struct Row {
  int type, set, point;
  std::string value;
};

inline std::string GraphName(const std::string& tag, int n) { return tag + "-" + std::to_string(n); }

// In the order the library keeps a graph: by type, set and point.
inline std::vector<Row> GraphRows(const std::string& tag, int n) {
  std::vector<Row> rows;
  for (int set = 1; set <= 3; ++set)
    for (int point = 1; point <= 8; ++point)
      rows.push_back({1, set, point, tag + ":" + std::to_string(n * 100 + set * 10 + point)});
  for (int point = 1; point <= 8; ++point) rows.push_back({2, 0, point, "P" + std::to_string(point)});
  rows.push_back({8, 0, 0, GraphName(tag, n)});
  rows.push_back({10, 0, 0, std::to_string(n % 12)});
  rows.push_back({39, 0, 0, "Saved by " + tag});
  return rows;
}

}  // namespace saver
