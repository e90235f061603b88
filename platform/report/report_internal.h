// What the report's model and its printing share. Not for procedures.
#pragma once

#include <QByteArray>

#include <memory>
#include <string>
#include <vector>

#include "platform/graph_model/graph_model.h"
#include "platform/report/report.h"

namespace report {

struct Report::Item {
  ControlDef def;
  int band = 0;  // index into the definition's bands
  std::string file;
  int w = 0, h = 0;
  std::shared_ptr<graph::GraphModel> graph;
};

// The pages printed so far, and what each placed image showed when its band
// was printed.
struct Report::Pages {
  std::vector<PrintedPage> pages;
  std::vector<std::vector<QByteArray>> pictures;  // by page, by item
  std::vector<std::vector<graph::Graph>> graphs;  // by page, by item (graph items only)
  int cursor = 0;  // where the next band goes, in report units from the sheet's top
};

// Draws the job's pages on the current printer. False, with the file
// manager's error set, when the printer could not be opened.
bool printPages(PrintJob& job, const Report::Pages& pages, const ReportDef& def);
void recordJob(const PrintJob& job);

}  // namespace report
