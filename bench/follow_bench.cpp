// Following other users: what a browse list pays twice a second to learn
// whether its file changed (KeyedFile::version, SQLite's data version),
// against what re-reading its page would cost (a reset to the top row's
// position and twenty reads next), on files of 1,000 and 100,000 records.
// Also the look after another connection committed: the version moves.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/files/fields.h"
#include "platform/files/keyed_file.h"

namespace {

#pragma pack(push, 1)
struct FollowRecord {
  files::Decimal<3> NO;
  files::String<20> NAME;
};
#pragma pack(pop)

const rt::Layout kLayout{"FOL",
                         sizeof(FollowRecord),
                         {{"FOL:NO", rt::FieldType::Decimal, offsetof(FollowRecord, NO), 3},
                          {"FOL:NAME", rt::FieldType::String, offsetof(FollowRecord, NAME), 20}}};
const std::vector<files::KeyDef> kKeys{{"FOL:KEY_NAME", "", {"FOL:NAME"}, true, true}};

struct Followed {
  std::filesystem::path folder;
  FollowRecord rec{}, otherRec{};
  std::unique_ptr<files::KeyedFile> file, other;  // the browse's and another user's connection
  files::Key byName;

  explicit Followed(long records) {
    std::string t = (std::filesystem::temp_directory_path() / "vantor-follow-XXXXXX").string();
    folder = mkdtemp(t.data());
    files::setDataFolder(folder);
    file = std::make_unique<files::KeyedFile>("FOLLOW", kLayout, &rec, kKeys);
    other = std::make_unique<files::KeyedFile>("FOLLOW", kLayout, &otherRec, kKeys);
    byName = {file.get(), 1};
    file->create();
    file->open();
    files::begin({file.get()});
    for (long i = 0; i < records; ++i) {
      rec.NO = i;
      rec.NAME = "Name " + std::to_string(i * 7919 % 1000003) + "-" + std::to_string(i);
      file->add();
    }
    files::commit();
    other->open();
  }
  ~Followed() {
    file->close();
    other->close();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

Followed& followed(long records) {
  static std::map<long, std::unique_ptr<Followed>> made;
  auto& f = made[records];
  if (!f) f = std::make_unique<Followed>(records);
  return *f;
}

// The look while nothing changes.
void BM_VersionUnchanged(benchmark::State& state) {
  Followed& f = followed(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(f.file->version());
}

// What the look spares: reading a twenty-row page again.
void BM_PageReread(benchmark::State& state) {
  Followed& f = followed(state.range(0));
  f.file->set(f.byName);
  f.file->next();
  std::string top = f.file->position(f.byName);
  for (auto _ : state) {
    f.file->beginReads();
    f.file->reset(f.byName, top);
    for (int i = 0; i < 20; ++i) f.file->next();
    f.file->endReads();
    benchmark::DoNotOptimize(f.rec);
  }
}

// Another connection commits a change, the look sees it (the commit is
// paused out of the timing).
void BM_VersionAfterAnotherCommit(benchmark::State& state) {
  Followed& f = followed(state.range(0));
  files::Key otherByName{f.other.get(), 1};
  f.other->set(otherByName);
  f.other->next();
  std::uint64_t seen = f.file->version();
  long changed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.otherRec.NO = ++changed;
    f.other->put();
    state.ResumeTiming();
    std::uint64_t now = f.file->version();
    if (now == seen) state.SkipWithError("the change was not seen");
    seen = now;
  }
}

}  // namespace

BENCHMARK(BM_VersionUnchanged)->Arg(1000)->Arg(100000);
BENCHMARK(BM_PageReread)->Arg(1000)->Arg(100000);
BENCHMARK(BM_VersionAfterAnotherCommit)->Arg(1000)->Arg(100000);
