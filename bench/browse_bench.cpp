// The browse engine against a naive pager, on files of 1,000, 100,000 and
// 1,000,000 records. The engine seeks from the rows it shows, so a step costs
// the same whatever the size of the file; a pager that counts its way in with
// LIMIT/OFFSET pays for every record before the page.
//
// Both read the same keyed file, 20 rows to a page, in name order. The engine
// runs its caller loop on this thread with a real list control in a window
// model; no backend is involved.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "browse/qnbrowse.h"
#include "platform/files/fields.h"
#include "platform/files/keyed_file.h"
#include "platform/runtime/queue.h"
#include "platform/runtime/window.h"

namespace {

constexpr int kPage = 20;
constexpr int kList = 1;

#pragma pack(push, 1)
struct Rec {
  std::int32_t NO;
  files::String<20> NAME;
};
struct Row {
  files::String<20> NAME;
  files::String<255> POSITION;
};
#pragma pack(pop)

const rt::Layout kRec{"BEN", sizeof(Rec),
                      {{"BEN:NO", rt::FieldType::Long, 0, 4}, {"BEN:NAME", rt::FieldType::String, 4, 20}}};
const rt::Layout kRow{"ROW", sizeof(Row),
                      {{"NAME", rt::FieldType::String, 0, 20}, {"POSITION", rt::FieldType::String, 20, 255}}};

std::string nameOf(long i) {
  char b[32];
  std::snprintf(b, sizeof b, "N%07ld", i);
  return b;
}

std::filesystem::path benchFolder() {
  static std::filesystem::path folder = [] {
    std::string t = (std::filesystem::temp_directory_path() / "vantor-browse-bench-XXXXXX").string();
    if (!mkdtemp(t.data())) throw std::runtime_error("no temporary folder");
    files::setDataFolder(t);
    return std::filesystem::path(t);
  }();
  return folder;
}

struct Cleanup {
  std::filesystem::path folder;
  ~Cleanup() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

// One file of n records, a list over it in a window, and a naive pager on the
// same database file.
struct Browse {
  long n;
  Rec rec{};
  std::unique_ptr<files::KeyedFile> file;
  files::Key key;
  rt::Queue<Row> queue{kRow};
  std::unique_ptr<rt::Window> win;
  std::uint8_t handle = 0;
  sqlite3* db = nullptr;
  sqlite3_stmt* page = nullptr;
  sqlite3_stmt* below = nullptr;
  sqlite3_stmt* count = nullptr;

  explicit Browse(long records) : n(records) {
    files::setDataFolder(benchFolder());  // other benchmarks may have moved it
    std::string name = "BENCH" + std::to_string(n);
    file = std::make_unique<files::KeyedFile>(
        name, kRec, &rec, std::vector<files::KeyDef>{{"BEN:KEY_NAME", "BEN:Key_Name", {"BEN:NAME"}, true, true}});
    key = files::Key{file.get(), 1};
    if (!file->create() || !file->open()) throw std::runtime_error("cannot create " + name);
    if (!files::begin({file.get()})) throw std::runtime_error(files::errorText());
    for (long i = 1; i <= n; ++i) {
      rec.NO = static_cast<std::int32_t>(i);
      rec.NAME = nameOf(i);
      if (!file->add()) throw std::runtime_error(files::errorText());
    }
    if (!files::commit()) throw std::runtime_error(files::errorText());

    rt::WindowDef d;
    d.title = name;
    rt::ControlDef list;
    list.kind = rt::ControlKind::List;
    list.id = "?LIST";
    list.w = 100;
    list.h = 10 * kPage + 2;
    list.imm = true;
    list.format = "80L(1)@S20@";
    d.controls = {list};
    win = std::make_unique<rt::Window>(d);
    win->bind(kList, &queue);
    win->open();
    win->accept();  // opened
    handle = QNB_OPEN(kList, static_cast<std::uint16_t>(win->id()), 0, 1);
    run();

    if (sqlite3_open_v2(file->path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      throw std::runtime_error("sqlite3_open");
    std::string t = "\"" + name + "\"";
    sqlite3_prepare_v2(db, ("SELECT NAME, _RECNO FROM " + t +
                            " ORDER BY NAME COLLATE NOCASE, _RECNO LIMIT ?1 OFFSET ?2").c_str(),
                       -1, &page, nullptr);
    sqlite3_prepare_v2(db, ("SELECT count(*) FROM " + t + " WHERE NAME < ?1 COLLATE NOCASE").c_str(), -1,
                       &below, nullptr);
    sqlite3_prepare_v2(db, ("SELECT count(*) FROM " + t).c_str(), -1, &count, nullptr);
    if (!page || !below || !count) throw std::runtime_error(sqlite3_errmsg(db));
  }
  ~Browse() {
    sqlite3_finalize(page);
    sqlite3_finalize(below);
    sqlite3_finalize(count);
    sqlite3_close(db);
    QNB_CLOSE(handle);
    win.reset();
    file->close();
  }

  qnb::Handle& h() { return qnb::handle(handle); }

  // The caller loop: format each row, stop at Idle.
  void run() {
    for (;;) {
      QNB_BROWSE(handle, *file, &rec, kRec, key, queue, queue.buffer.POSITION);
      if (h().State == qnb::FormatRow)
        queue.buffer.NAME = rec.NAME.str();
      else if (h().State == qnb::Idle)
        return;
    }
  }
  void event(int ev) {
    win->post(ev, kList);
    win->accept();
    run();
  }
  void locate(long i) {
    rec.NAME = nameOf(i);
    h().State = qnb::Reset;
    h().LocateMode = 1;
    queue.free();
    win->post(rt::EVENT_USER + 1, kList);
    win->accept();
    run();
  }
  int thumb() const { return win->control(kList).thumb; }

  // ---- the naive pager: rows [offset, offset + kPage)
  std::vector<std::string> rows;
  void naivePage(long offset) {
    rows.clear();
    sqlite3_bind_int64(page, 1, kPage);
    sqlite3_bind_int64(page, 2, offset);
    while (sqlite3_step(page) == SQLITE_ROW)
      rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(page, 0)));
    sqlite3_reset(page);
  }
  long naiveCount() {
    sqlite3_step(count);
    long c = sqlite3_column_int64(count, 0);
    sqlite3_reset(count);
    return c;
  }
  long naiveBelow(const std::string& name) {
    sqlite3_bind_text(below, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(below);
    long c = sqlite3_column_int64(below, 0);
    sqlite3_reset(below);
    return c;
  }
};

// Built once per size and kept to the end of the process: the runtime's
// window registry may already be gone when static objects are destroyed, so
// they are never destroyed; the folder is removed all the same.
Browse& browseOf(long n) {
  static Cleanup cleanup{benchFolder()};
  static std::map<long, Browse*> files;
  Browse*& b = files[n];
  if (!b) b = new Browse(n);
  return *b;
}

long middle(long n) { return n / 2; }

// Walks from the middle; when a walk reaches an end it starts again from the
// middle, outside the timing.
void walk(benchmark::State& state, int ev, int endThumb) {
  Browse& b = browseOf(state.range(0));
  b.locate(middle(b.n));
  if (ev == rt::EVENT_SCROLLDOWN || ev == rt::EVENT_PAGEDOWN) b.event(rt::EVENT_PAGEDOWN);  // last row
  qnb::resetReads();
  for (auto _ : state) {
    b.event(ev);
    if (b.thumb() == endThumb) {
      state.PauseTiming();
      b.locate(middle(b.n));
      if (ev == rt::EVENT_SCROLLDOWN || ev == rt::EVENT_PAGEDOWN) b.event(rt::EVENT_PAGEDOWN);
      state.ResumeTiming();
    }
  }
  state.counters["reads/step"] =
      benchmark::Counter(static_cast<double>(qnb::reads().sequential), benchmark::Counter::kAvgIterations);
}

void BM_Engine_Reset(benchmark::State& state) {
  Browse& b = browseOf(state.range(0));
  for (auto _ : state) {
    b.h().State = qnb::Reset;
    b.event(rt::EVENT_USER + 1);
  }
}
void BM_Engine_LineDown(benchmark::State& state) { walk(state, rt::EVENT_SCROLLDOWN, 100); }
void BM_Engine_PageDown(benchmark::State& state) { walk(state, rt::EVENT_PAGEDOWN, 100); }
void BM_Engine_PageUp(benchmark::State& state) { walk(state, rt::EVENT_PAGEUP, 0); }
void BM_Engine_Bottom(benchmark::State& state) {
  Browse& b = browseOf(state.range(0));
  for (auto _ : state) b.event(rt::EVENT_SCROLLBOTTOM);
}
void BM_Engine_Locate(benchmark::State& state) {
  Browse& b = browseOf(state.range(0));
  unsigned long x = 12345;
  for (auto _ : state) {
    x = x * 6364136223846793005ul + 1442695040888963407ul;
    b.locate(static_cast<long>((x >> 33) % static_cast<unsigned long>(b.n)) + 1);
  }
}

// The file manager alone: one page of reads forward from the start, the
// share of a reset that is not the engine's.
void BM_File_PageOfReads(benchmark::State& state) {
  Browse& b = browseOf(state.range(0));
  for (auto _ : state) {
    b.file->set(b.key);
    for (int i = 0; i < kPage; ++i) b.file->next();
  }
}

// The naive pager at the same places: the middle of the file for scrolling,
// the end for the bottom, a random key for the locate.
void BM_Naive_Reset(benchmark::State& state) {
  Browse& b = browseOf(state.range(0));
  for (auto _ : state) b.naivePage(0);
}
void BM_Naive_LineDown(benchmark::State& state) {
  Browse& b = browseOf(state.range(0));
  long offset = middle(b.n);
  for (auto _ : state) b.naivePage(++offset % (b.n - kPage));
}
void BM_Naive_PageDown(benchmark::State& state) {
  Browse& b = browseOf(state.range(0));
  long offset = middle(b.n);
  for (auto _ : state) {
    offset += kPage;
    if (offset > b.n - kPage) offset = middle(b.n);
    b.naivePage(offset);
  }
}
void BM_Naive_PageUp(benchmark::State& state) {
  Browse& b = browseOf(state.range(0));
  long offset = middle(b.n);
  for (auto _ : state) {
    offset -= kPage;
    if (offset < 0) offset = middle(b.n);
    b.naivePage(offset);
  }
}
void BM_Naive_Bottom(benchmark::State& state) {
  Browse& b = browseOf(state.range(0));
  for (auto _ : state) b.naivePage(b.naiveCount() - kPage);
}
void BM_Naive_Locate(benchmark::State& state) {
  Browse& b = browseOf(state.range(0));
  unsigned long x = 12345;
  for (auto _ : state) {
    x = x * 6364136223846793005ul + 1442695040888963407ul;
    long i = static_cast<long>((x >> 33) % static_cast<unsigned long>(b.n)) + 1;
    b.naivePage(b.naiveBelow(nameOf(i)));
  }
}

#define BROWSE_SIZES Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_Engine_Reset)->BROWSE_SIZES;
BENCHMARK(BM_File_PageOfReads)->BROWSE_SIZES;
BENCHMARK(BM_Naive_Reset)->BROWSE_SIZES;
BENCHMARK(BM_Engine_LineDown)->BROWSE_SIZES;
BENCHMARK(BM_Naive_LineDown)->BROWSE_SIZES;
BENCHMARK(BM_Engine_PageDown)->BROWSE_SIZES;
BENCHMARK(BM_Naive_PageDown)->BROWSE_SIZES;
BENCHMARK(BM_Engine_PageUp)->BROWSE_SIZES;
BENCHMARK(BM_Naive_PageUp)->BROWSE_SIZES;
BENCHMARK(BM_Engine_Bottom)->BROWSE_SIZES;
BENCHMARK(BM_Naive_Bottom)->BROWSE_SIZES;
BENCHMARK(BM_Engine_Locate)->BROWSE_SIZES;
BENCHMARK(BM_Naive_Locate)->BROWSE_SIZES;

}  // namespace
