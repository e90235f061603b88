// The frame's side of the graphs: the chart library's two start-up
// settings, "&New Graph" and "&Open Graph", and STARTGRAPHWINDOW, the one way
// the frame starts a worksheet.
#include "app/chart_library.h"
#include "app/frame.h"
#include "platform/files/fields.h"
#include "platform/runtime/scheduler.h"
#include "worksheet/worksheet.h"

namespace {

constexpr std::size_t kPathSize = 255, kExtensionSize = 3;

// The frame's working copies for "&Open Graph".
files::String<kPathSize> gOpenPath;
std::int32_t gOpenId = 0;

// Just before MAIN: the graph control every graph window of the program uses.
void SetControlVariant() { *QNGKWRAP.QN_GKW_VBXVERSION = 1; }

// As MAIN opens: the extension of the program's graph files.
void SetGraphFileExtension() { rt::setString(QNGKWRAP.QN_GKW_DATAFILEEXT, kExtensionSize, "gph"); }

}  // namespace

void STARTGRAPHWINDOW(std::int32_t newGraph, std::int32_t graphId, const std::string& filePath) {
  // The worksheet reads both when it opens, before the frame takes another
  // command.
  if (newGraph != 0) {
    *QNGKWRAP.QN_GKW_GRAPHID = 0;
  } else {
    rt::setString(QNGKWRAP.QN_GKW_DATAFILEPATH, kPathSize, filePath);
    *QNGKWRAP.QN_GKW_GRAPHID = graphId;
  }
  rt::start(GK_GRAPHWINDOW);
}

void NEWGRAPH() {
  QNGKWRAP.GK_CLEARDATA();
  // Without a set or a point it replaces any GraphType row.
  QNGKWRAP.GK_ADDDATA(10, nullptr, nullptr, "0");
  STARTGRAPHWINDOW(1, 0, "");
}

void OPENGRAPH() {
  gOpenPath = rt::getString(QNGKWRAP.QN_GKW_DATAFILEPATH, kPathSize);
  gOpenId = *QNGKWRAP.QN_GKW_GRAPHID;
  if (QNGKWRAP.GK_PICKGRAPH(gOpenPath.bytes, &gOpenId, "Open Graph") != 0)
    STARTGRAPHWINDOW(0, gOpenId, gOpenPath.str());
}

void InstallGraphCommands() {
  FRAMECOMMANDS.NewGraph = NEWGRAPH;
  FRAMECOMMANDS.OpenGraph = OPENGRAPH;
  FRAMECOMMANDS.BeforeMain = SetControlVariant;
  FRAMECOMMANDS.BeforeHelpFile = SetGraphFileExtension;
}
