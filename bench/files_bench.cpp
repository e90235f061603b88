// The keyed file manager: the cost of one read next, one read previous, one
// position-and-read and one reset by position text, on files of 1,000 and
// 1,000,000 records. Keyset seeking should make them independent of size.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "platform/files/fields.h"
#include "platform/files/keyed_file.h"

namespace {

#pragma pack(push, 1)
struct BenchRecord {
  files::Decimal<3> NO;     // duplicates: three numbers over the whole file
  files::String<20> NAME;   // unique, case-insensitive
  files::String<8> MEASURE;
};
#pragma pack(pop)

rt::Layout benchLayout() {
  return {"BEN",
          sizeof(BenchRecord),
          {{"BEN:NO", rt::FieldType::Decimal, offsetof(BenchRecord, NO), 3},
           {"BEN:NAME", rt::FieldType::String, offsetof(BenchRecord, NAME), 20},
           {"BEN:MEASURE", rt::FieldType::String, offsetof(BenchRecord, MEASURE), 8}}};
}

struct BenchFile {
  std::filesystem::path folder;
  BenchRecord rec{};
  std::unique_ptr<files::KeyedFile> file;
  files::Key byName, byNoName;
  long size = 0;

  explicit BenchFile(long records) : size(records) {
    std::string t = (std::filesystem::temp_directory_path() / "vantor-bench-XXXXXX").string();
    folder = mkdtemp(t.data());
    files::setDataFolder(folder);
    file = std::make_unique<files::KeyedFile>(
        "BENCH", benchLayout(), &rec,
        std::vector<files::KeyDef>{{"BEN:KEY_NAME", "", {"BEN:NAME"}, true, true},
                                   {"BEN:KEY_NONAME", "", {"BEN:NO", "BEN:NAME"}, false, true}});
    byName = {file.get(), 1};
    byNoName = {file.get(), 2};
    file->create();
    file->open();  // still empty: its integrity check costs nothing
    // One transaction, one prepared insert.
    files::begin({file.get()});
    for (long i = 0; i < records; ++i) {
      rec.NO = (i * 7919) % 3;  // a third of the file shares each number
      rec.NAME = "Name " + std::to_string((i * 104729) % 1000003) + "-" + std::to_string(i);
      rec.MEASURE = "cup";
      file->add();
    }
    files::commit();
  }
  ~BenchFile() {
    file->close();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

BenchFile& fileOf(long records) {
  static std::map<long, std::unique_ptr<BenchFile>> made;
  auto& f = made[records];
  if (!f) f = std::make_unique<BenchFile>(records);
  return *f;
}

// Positions taken from records spread over the whole file.
std::vector<std::string> samplePositions(BenchFile& b, files::Key key, int n) {
  std::vector<std::string> pos;
  std::mt19937 random(42);
  for (int i = 0; i < n; ++i) {
    long pick = static_cast<long>(random() % static_cast<unsigned>(b.size));
    b.rec.NAME = "Name " + std::to_string((pick * 104729) % 1000003) + "-" + std::to_string(pick);
    b.file->setAt(b.byName);
    b.file->next();
    pos.push_back(b.file->position(key));
  }
  return pos;
}

void BM_ReadNext(benchmark::State& state) {
  BenchFile& b = fileOf(state.range(0));
  b.file->set(b.byName);
  for (auto _ : state) {
    if (!b.file->next()) b.file->set(b.byName);
    benchmark::DoNotOptimize(b.rec);
  }
}

void BM_ReadPrevious(benchmark::State& state) {
  BenchFile& b = fileOf(state.range(0));
  b.file->setEnd(b.byName);
  for (auto _ : state) {
    if (!b.file->previous()) b.file->setEnd(b.byName);
    benchmark::DoNotOptimize(b.rec);
  }
}

// Duplicate key of two components: seeking past equal keys and rowids.
void BM_ReadNextDuplicateKey(benchmark::State& state) {
  BenchFile& b = fileOf(state.range(0));
  b.file->set(b.byNoName);
  for (auto _ : state) {
    if (!b.file->next()) b.file->set(b.byNoName);
    benchmark::DoNotOptimize(b.rec);
  }
}

// A locator: position at a key value and read the record there.
void BM_PositionAndRead(benchmark::State& state) {
  BenchFile& b = fileOf(state.range(0));
  std::mt19937 random(7);
  std::vector<std::string> names;
  for (int i = 0; i < 1024; ++i) names.push_back("Name " + std::to_string(random() % 1000003));
  std::size_t i = 0;
  for (auto _ : state) {
    b.rec.NAME = names[i++ & 1023];
    b.file->setAt(b.byName);
    b.file->next();
    benchmark::DoNotOptimize(b.rec);
  }
}

// The browse engine's restore: reset to a row's position text and read it.
void BM_ResetByPosition(benchmark::State& state) {
  BenchFile& b = fileOf(state.range(0));
  auto pos = samplePositions(b, b.byName, 1024);
  std::size_t i = 0;
  for (auto _ : state) {
    b.file->reset(b.byName, pos[i++ & 1023]);
    b.file->next();
    benchmark::DoNotOptimize(b.rec);
  }
}

// Re-reading a row's record by its position text (the engine's Finish step).
void BM_RegetByPosition(benchmark::State& state) {
  BenchFile& b = fileOf(state.range(0));
  auto pos = samplePositions(b, b.byName, 1024);
  std::size_t i = 0;
  for (auto _ : state) {
    b.file->reget(b.byName, pos[i++ & 1023]);
    benchmark::DoNotOptimize(b.rec);
  }
}

}  // namespace

BENCHMARK(BM_ReadNext)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_ReadPrevious)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_ReadNextDuplicateKey)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_PositionAndRead)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_ResetByPosition)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_RegetByPosition)->Arg(1000)->Arg(1000000);
