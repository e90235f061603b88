// QNGKWRAP for C++ programs: the C interface (qngkwrap.h) with the graph
// queue a graph window owns, its rows, and small conveniences. Needs C++20
// and the runtime's headers (platform/runtime) that are installed with it.
#pragma once

#include <cstdint>

#include "chart/qngkwrap.h"
#include "platform/files/fields.h"
#include "platform/runtime/queue.h"

// ---- the graph data -------------------------------------------------------
// One row of a graph. DATATYPE is a code 1 to 57 that names the control
// property the row feeds; SETNUM and POINTNUM are 0 where the type has none.
#pragma pack(push, 1)
struct GraphDataRow {
  std::uint8_t DATATYPE;
  std::int16_t SETNUM;
  std::int16_t POINTNUM;
  files::String<40> DATAVALUE;
};
#pragma pack(pop)
static_assert(sizeof(GraphDataRow) == 45);

// Field numbers of GraphDataRow, for sort() and getBy().
enum : int { GK_DATATYPE = 1, GK_SETNUM = 2, GK_POINTNUM = 3, GK_DATAVALUE = 4 };

inline rt::Layout GraphDataLayout() {
  return rt::Layout{"GKQ", sizeof(GraphDataRow),
                    {{"GKQ:DATATYPE", rt::FieldType::Byte, 0, 1},
                     {"GKQ:SETNUM", rt::FieldType::Short, 1, 2},
                     {"GKQ:POINTNUM", rt::FieldType::Short, 3, 2},
                     {"GKQ:DATAVALUE", rt::FieldType::String, 5, 40}}};
}

// A graph in memory. Each host graph window owns one and passes it by
// reference; the library sorts it by type, set and point after every change.
struct GraphDataQueue : rt::Queue<GraphDataRow> {
  GraphDataQueue() : rt::Queue<GraphDataRow>(GraphDataLayout()) {}
};

// An optional number given in place: GK_ADDDATA(1, GK_GIVEN(2), nullptr, "10").
// The temporary lives until the end of the call it is written in.
inline const std::int32_t* GK_GIVEN(const std::int32_t& value) { return &value; }
inline const std::uint8_t* GK_GIVEN8(const std::uint8_t& value) { return &value; }
