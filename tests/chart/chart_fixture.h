// A desk with the chart library back at its state at load, and the rows of
// a graph as comparable values.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "chart/qngkwrap.hpp"
#include "chart/state.h"
#include "platform/headless/desk.h"

namespace charttest {

struct Row {
  int type = 0, set = 0, point = 0;
  std::string value;
  bool operator==(const Row& o) const {
    return std::tie(type, set, point, value) == std::tie(o.type, o.set, o.point, o.value);
  }
};

inline std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << "(" << r.type << ", " << r.set << ", " << r.point << ", \"" << r.value << "\")";
}

inline std::vector<Row> RowsOf(const GraphDataQueue& q) {
  std::vector<Row> rows;
  for (int n = 1; n <= q.records(); ++n) {
    const auto* r = static_cast<const GraphDataRow*>(q.row(n));
    rows.push_back({r->DATATYPE, r->SETNUM, r->POINTNUM, r->DATAVALUE.str()});
  }
  return rows;
}

inline void Fill(GraphDataQueue& q, const std::vector<Row>& rows) {
  q.free();
  for (const Row& r : rows) {
    q.clear();
    q.buffer.DATATYPE = static_cast<std::uint8_t>(r.type);
    q.buffer.SETNUM = static_cast<std::int16_t>(r.set);
    q.buffer.POINTNUM = static_cast<std::int16_t>(r.point);
    q.buffer.DATAVALUE = r.value;
    q.add();
  }
}

class ChartTest : public ::testing::Test {
 protected:
  ChartTest() { gk::ResetState(); }
  ~ChartTest() override { gk::ResetState(); }

  // The message boxes asked since the last call, as their texts.
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const hl::Asked& a : desk.asked()) texts.push_back(a.text);
    desk.clearAsked();
    return texts;
  }

  hl::Desk desk;
};

}  // namespace charttest
