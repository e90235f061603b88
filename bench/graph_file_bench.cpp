// The graph file with 10,000 graphs of twenty rows each (some 13 MB): a save
// of one more graph (StoreGraph: open, one transaction, close) and the pick
// window's list (FillGraphList: every graph's name, sorted). Both open the
// file and close it again, as every graph file operation does.
//
// The file is kept in $VANTOR_BENCH_DIR (default: vantor-graph-bench in the
// temporary folder) and reused by later runs; building it takes a while.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "chart/graph_file.h"
#include "chart/qngkwrap.hpp"
#include "chart/state.h"

namespace {

constexpr int kGraphs = 10000;

std::filesystem::path graphFolder() {
  const char* d = std::getenv("VANTOR_BENCH_DIR");
  std::filesystem::path p = d && *d ? std::filesystem::path(d) / "graphs"
                                    : std::filesystem::temp_directory_path() / "vantor-graph-bench";
  std::filesystem::create_directories(p);
  return p;
}

// A graph of two sets of eight points, labels, its name and a title.
void fill(GraphDataQueue& q, int seed) {
  q.free();
  auto add = [&](int type, int set, int point, const std::string& value) {
    q.clear();
    q.buffer.DATATYPE = static_cast<std::uint8_t>(type);
    q.buffer.SETNUM = static_cast<std::int16_t>(set);
    q.buffer.POINTNUM = static_cast<std::int16_t>(point);
    q.buffer.DATAVALUE = value;
    q.add();
  };
  for (int set = 1; set <= 2; ++set)
    for (int point = 1; point <= 8; ++point) add(1, set, point, std::to_string(seed % 97 + set * point));
  add(2, 0, 1, "Jan");
  add(8, 0, 0, "Graph " + std::to_string(seed));
  add(10, 0, 0, "3");
  add(39, 0, 0, "Title " + std::to_string(seed));
}

// The file of 10,000 graphs, built once by StoreGraph and kept.
const std::string& graphFile() {
  static std::string path = [] {
    std::filesystem::path p = graphFolder() / "graphs10000.gph";
    GraphDataQueue q;
    gk::GraphListQueue list;
    if (std::filesystem::exists(p)) {
      gk::FillGraphList(list, p.string(), false);
      if (list.records() == kGraphs) return p.string();
      std::filesystem::remove(p);
    }
    std::fprintf(stderr, "building %s (%d graphs)\n", p.c_str(), kGraphs);
    for (int g = 1; g <= kGraphs; ++g) {
      fill(q, g);
      std::int32_t id = 0;
      if (!gk::StoreGraph(p.string(), id, q)) throw std::runtime_error("StoreGraph: " + gk::GraphFileError());
    }
    return p.string();
  }();
  return path;
}

// A save over a graph of the file (its rows replaced in one transaction),
// so that the file stays at 10,000 graphs from run to run.
void BM_GraphFile_Save(benchmark::State& state) {
  const std::string& path = graphFile();
  GraphDataQueue q;
  fill(q, kGraphs / 2);
  for (auto _ : state) {
    std::int32_t id = kGraphs / 2;
    if (!gk::StoreGraph(path, id, q)) {
      state.SkipWithError("StoreGraph failed");
      break;
    }
  }
}

// The floor of that save on this disk: the same transaction in the plain
// SQLite API (the graph's rows deleted, twenty inserted, one commit) on the
// same file, with SQLite's default syncs. Most of a save's time is the
// disk's: compare the wall time with the CPU time.
void BM_GraphFile_SaveFloor(benchmark::State& state) {
  const std::string& path = graphFile();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    state.SkipWithError("sqlite3_open");
    return;
  }
  sqlite3_busy_timeout(db, 2000);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO \"GRAPHDATA\" (\"GRAPHID\", \"DATATYPE\", \"SETNUM\", \"POINTNUM\", "
                     "\"DATAVALUE\") VALUES (?1, ?2, ?3, ?4, ?5)",
                     -1, &ins, nullptr);
  GraphDataQueue q;
  fill(q, kGraphs / 2);
  const int id = kGraphs / 2 + 1;
  for (auto _ : state) {
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_exec(db, ("DELETE FROM \"GRAPHDATA\" WHERE \"GRAPHID\" = " + std::to_string(id)).c_str(), nullptr,
                 nullptr, nullptr);
    for (int r = 1; r <= q.records(); ++r) {
      const auto& row = *static_cast<const GraphDataRow*>(q.row(r));
      sqlite3_reset(ins);
      sqlite3_bind_int(ins, 1, id);
      sqlite3_bind_int(ins, 2, row.DATATYPE);
      sqlite3_bind_int(ins, 3, row.SETNUM);
      sqlite3_bind_int(ins, 4, row.POINTNUM);
      std::string v = row.DATAVALUE.str();
      sqlite3_bind_text(ins, 5, v.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(ins);
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
      state.SkipWithError(sqlite3_errmsg(db));
      break;
    }
  }
  sqlite3_finalize(ins);
  sqlite3_close(db);
}

void BM_GraphFile_PickList(benchmark::State& state) {
  const std::string& path = graphFile();
  gk::GraphListQueue list;
  for (auto _ : state) {
    gk::FillGraphList(list, path, false);
    benchmark::DoNotOptimize(list.records());
  }
  if (list.records() != kGraphs) state.SkipWithError("not every graph listed");
}

BENCHMARK(BM_GraphFile_PickList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphFile_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphFile_SaveFloor)->Unit(benchmark::kMillisecond);

}  // namespace
