/*
 * Turns a report definition into controls the program can change, lays bands out on pages and
 * sends the finished pages to the printer. The caller opens the report, sets images, sizes and
 * graph properties by control number, prints bands by label, then closes it. Pages exist only
 * between open and close, and each printed band captures the controls as they stand at that
 * moment. Closing with send hands the pages to printPages and adds the job to a process-wide list
 * guarded by a mutex.
 */
#include "platform/report/report.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/files/keyed_file.h"
#include "platform/graph_output/graph_output.h"
#include "platform/report/report_internal.h"

namespace report {

namespace {
std::mutex gJobsLock;
std::vector<PrintJob> gJobs;

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
}  // namespace

double inches(int length, Unit unit) {
  switch (unit) {
    case Unit::Thousandths: return length / 1000.0;
    case Unit::HundredthsMm: return length / 2540.0;
    case Unit::Points: return length / 72.0;
  }
  return 0;
}

std::vector<PrintJob> printJobs() {
  std::lock_guard g(gJobsLock);
  // The copy is made while the lock is held, so the caller can walk it while other threads record
  // jobs.
  return gJobs;
}

void clearPrintJobs() {
  std::lock_guard g(gJobsLock);
  gJobs.clear();
}

void recordJob(const PrintJob& job) {
  std::lock_guard g(gJobsLock);
  gJobs.push_back(job);
}

// Controls are numbered across all bands in definition order. Size and file are kept per item, so
// later changes leave def_ as it was.
Report::Report(ReportDef def) : def_(std::move(def)), landscape_(def_.landscape) {
  for (std::size_t b = 0; b < def_.bands.size(); ++b)
    for (const ControlDef& c : def_.bands[b].controls) {
      auto item = std::make_unique<Item>();
      item->def = c;
      item->band = static_cast<int>(b);
      item->w = c.w;
      item->h = c.h;
      if (c.kind == ControlKind::Image) item->file = c.text;
      if (c.kind == ControlKind::Graph) item->graph = std::make_shared<graph::GraphModel>();
      controls_.push_back(std::move(item));
    }
}

Report::~Report() {
  // A report destroyed while open drops its pages unprinted.
  if (open_) close(false);
}

void Report::open() {
  open_ = true;
  // Opening again without a close discards the pages laid out so far.
  pages_ = std::make_unique<Pages>();
}

int Report::feq(std::string_view id) const {
  // Numbers start at 1 and 0 means not found, which item() turns into null; with duplicate ids the
  // first wins.
  for (std::size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i]->def.id == id) return static_cast<int>(i) + 1;
  return 0;
}

Report::Item* Report::item(int f) const {
  if (f < 1 || f > controls()) return nullptr;
  return controls_[static_cast<std::size_t>(f - 1)].get();
}

void Report::setImage(int f, std::string file) {
  if (Item* i = item(f); i && i->def.kind == ControlKind::Image) i->file = std::move(file);
}

std::string Report::image(int f) const {
  Item* i = item(f);
  return i ? i->file : std::string();
}

void Report::setSize(int f, int w, int h) {
  Item* i = item(f);
  if (!i) return;
  // Zero or a negative value keeps that dimension.
  if (w > 0) i->w = w;
  if (h > 0) i->h = h;
}

int Report::width(int f) const {
  Item* i = item(f);
  return i ? i->w : 0;
}

int Report::height(int f) const {
  Item* i = item(f);
  return i ? i->h : 0;
}

graph::GraphModel* Report::graph(int f) const {
  Item* i = item(f);
  return i ? i->graph.get() : nullptr;
}

bool Report::setGraphProperty(int f, std::string_view name, std::string_view value) {
  graph::GraphModel* g = graph(f);
  if (!g || !g->set(name, value)) return false;
  return drawn(f);
}

bool Report::setGraphProperty(int f, std::string_view name, double value) {
  graph::GraphModel* g = graph(f);
  if (!g || !g->set(name, value)) return false;
  return drawn(f);
}

std::string Report::graphProperty(int f, std::string_view name) const {
  graph::GraphModel* g = graph(f);
  if (!g) return {};
  return g->get(name).value_or(std::string());
}

// After a write: DrawMode 4 and 6 put the picture out, at the control's size
// in the current printer's resolution, as it would print.
bool Report::drawn(int f) {
  // Callers have already checked that f is a graph, so neither pointer is tested here.
  graph::GraphModel* g = graph(f);
  int mode = g->takeOutput();
  if (!mode) return true;
  rt::Printer printer = rt::currentPrinter();
  Item* i = item(f);
  // A control 216 points wide is 3 inches, so 1800 pixels at 600 dots per inch.
  int width = static_cast<int>(std::lround(inches(i->w, def_.unit) * printer.xResolution));
  int height = static_cast<int>(std::lround(inches(i->h, def_.unit) * printer.yResolution));
  return graph::putOut(mode, *g, width, height, printer.yResolution);
}

bool Report::print(std::string_view label) {
  if (!open_) return false;
  // The search runs to the end, so of bands sharing a label the last is printed.
  int band = -1;
  for (std::size_t b = 0; b < def_.bands.size(); ++b)
    if (def_.bands[b].label == label) band = static_cast<int>(b);
  if (band < 0) return false;
  const BandDef& bd = def_.bands[static_cast<std::size_t>(band)];
  Pages& p = *pages_;
  // A band that does not fit under the last one starts a page; one taller
  // than the page area prints on a page of its own all the same.
  if (p.pages.empty() || p.cursor + bd.height > def_.y + def_.height) {
    // The three lists grow together: one index finds a page, its pictures and its graphs.
    p.pages.emplace_back();
    p.pictures.emplace_back();
    p.graphs.emplace_back();
    p.cursor = def_.y;
  }
  PrintedPage& page = p.pages.back();
  page.bands.push_back(bd.label);
  for (const auto& it : controls_) {
    if (it->band != band) continue;
    Placed placed{it->def.kind, it->def.id, it->file, def_.x + it->def.x, p.cursor + it->def.y, it->w, it->h};
    page.items.push_back(placed);
    // Every item gets an entry in both lists, empty if need be, to keep their indexes in step with
    // page.items.
    p.pictures.back().push_back(it->def.kind == ControlKind::Image ? readFile(it->file) : QByteArray());
    p.graphs.back().push_back(it->graph ? it->graph->picture() : graph::Graph());
  }
  // With y 100, height 1000 and bands of 400, the cursor goes 100, 500, 900; a third band would
  // end at 1300, past 1100, so it starts a new page.
  p.cursor += bd.height;
  return true;
}

bool Report::close(bool send) {
  if (!open_) return true;
  open_ = false;
  std::unique_ptr<Pages> pages = std::move(pages_);
  if (!send || !pages || pages->pages.empty()) return true;
  PrintJob job;
  job.report = def_.label;
  job.printer = rt::currentPrinter();
  job.landscape = landscape_;
  job.unit = def_.unit;
  job.pages = pages->pages;
  bool ok = printPages(job, *pages, def_);
  // The job is recorded even when printing failed; only the return value tells.
  recordJob(job);
  return ok;
}

}  // namespace report
