// The library's state at load (see state.h).
#include "chart/state.h"

#include "chart/queue_rows.h"

#include <cstring>
#include <vector>

namespace gk {

using rt::FieldType;

// Holds the process-wide queues and records, the layouts that name and place their fields, and the
// reset that returns them to their load-time values. Each layout repeats the offsets and lengths
// of a packed struct in state.h, so a field added or widened there has to change here as well.
// ResetState assigns the starting values again and then runs the functions that other parts
// registered through ResetHook.
rt::Layout GraphThreadLayout() {
  return rt::Layout{"GKT", sizeof(GraphThreadRow), {{"GKT:THREAD", FieldType::Long, 0, 4}}};
}

rt::Layout PendingChangeLayout() {
  return rt::Layout{"GKP",
                    sizeof(PendingChangeRow),
                    {{"GKP:DATATYPE", FieldType::Byte, 0, 1},
                     {"GKP:SETNUM", FieldType::Short, 1, 2},
                     {"GKP:POINTNUM", FieldType::Short, 3, 2},
                     {"GKP:DATAVALUE", FieldType::String, 5, 100}}};
}

rt::Layout GraphListLayout() {
  return rt::Layout{"GKL",
                    sizeof(GraphListRow),
                    {{"GKL:NAME", FieldType::String, 0, 40},
                     {"GKL:GRAPHID", FieldType::Long, 40, 4},
                     {"GKL:UPPERNAME", FieldType::String, 44, 40}}};
}

rt::Layout GraphFileLayout() {
  return rt::Layout{"GKD",
                    sizeof(GraphFileRecord),
                    {{"GKD:GRAPHID", FieldType::Long, 0, 4},
                     {"GKD:DATATYPE", FieldType::Byte, 4, 1},
                     {"GKD:SETNUM", FieldType::Short, 5, 2},
                     {"GKD:POINTNUM", FieldType::Short, 7, 2},
                     {"GKD:DATAVALUE", FieldType::String, 9, 40}}};
}

ToolboxRecord ClearedToolbox() {
  // The braces zero the numbers; each text then gets an assignment of its own. A text field added
  // to ToolboxRecord needs one here too.
  ToolboxRecord t{};
  for (FontGroup* f : {&t.TitleFont, &t.AxisTitleFont, &t.LabelFont, &t.LegendFont}) f->FontName = "";
  t.GraphTitle = "";
  t.LeftTitle = "";
  t.BottomTitle = "";
  t.LineMode = "";
  return t;
}

GraphFileRecord ClearedGraphFileRecord() {
  GraphFileRecord r{};
  r.DATAVALUE = "";
  return r;
}

GraphDataQueue StagingQueue;
rt::Queue<GraphThreadRow> GraphThreadList(GraphThreadLayout());
rt::Queue<PendingChangeRow> PendingChangeQueue(PendingChangeLayout());
ToolboxRecord ToolboxSettings = ClearedToolbox();
std::int32_t GraphNumSets = 0;
std::int32_t GraphNumPoints = 0;
std::int32_t LegendCount = 0;
GraphFileRecord GKD = ClearedGraphFileRecord();
int gAddsBeforeFailure = -1;

namespace {

// A function-local static is built on first use, so a ResetHook in another source file can
// register during static initialisation, whose order between files is not fixed.
std::vector<void (*)()>& resetHooks() {
  static std::vector<void (*)()> hooks;
  return hooks;
}

template <class T>
void emptied(rt::Queue<T>& q) {
  q.free();
  q.clear();
}

// The exported texts carry no terminating NUL, so the whole buffer is filled, last byte included.
void blank(char* text, std::size_t n) { std::memset(text, ' ', n); }

}  // namespace

ResetHook::ResetHook(void (*reset)()) { resetHooks().push_back(reset); }

void ResetState() {
  QN_GKW_VBXVERSION = 0;
  QN_GKW_TOOLBOXSW = 0;
  blank(QN_GKW_TOOLBOXTITLEBAR, sizeof QN_GKW_TOOLBOXTITLEBAR);
  QN_GKW_TOOLSTHREAD = 0;
  QN_GKW_GRAPHID = 0;
  blank(QN_GKW_GRAPHNAME, sizeof QN_GKW_GRAPHNAME);
  QN_GKW_GRAPHTHREAD = 0;
  QN_GKW_ACTIVETHREADS = 0;
  blank(QN_GKW_DATAFILEEXT, sizeof QN_GKW_DATAFILEEXT);
  blank(QN_GKW_DATAFILEPATH, sizeof QN_GKW_DATAFILEPATH);
  emptied(StagingQueue);
  emptied(GraphThreadList);
  emptied(PendingChangeQueue);
  ToolboxSettings = ClearedToolbox();
  GraphNumSets = GraphNumPoints = LegendCount = 0;
  GKD = ClearedGraphFileRecord();
  gAddsBeforeFailure = -1;
  // Hooks run last, in the order they registered, and so find the state above already reset.
  for (auto reset : resetHooks()) reset();
}

}  // namespace gk
