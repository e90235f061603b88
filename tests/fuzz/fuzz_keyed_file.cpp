// Damaged keyed files (a recipe file, a graph file): any bytes where the
// file should be are opened, repaired as the user would be offered (keys
// rebuilt, records salvaged) and read in the order of every key, without a
// crash and with an error code the file manager knows.
//
// VANTOR_FUZZ_SEEDS=<folder> writes a sound file of each kind there first, a
// start for the fuzzer to damage.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/files/fields.h"
#include "platform/files/keyed_file.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

#pragma pack(push, 1)
// Puts arbitrary bytes where a keyed file should be and drives opening, key rebuilding, salvage
// and reading through them. Recipe and GraphRow are the record buffers; each is bound to a static
// KeyedFile whose layout repeats the struct's byte offsets, so struct and layout must change
// together. The first input byte picks the declaration and the rest becomes the file, the same
// shape the seeds are written in. The two files live as long as the process, so each input closes
// what it opened before the next sets a new path.
struct Recipe {
  files::Decimal<3> RECIPENO;
  files::String<20> NAME;
  files::String<5> CODE;
  files::Decimal<1> TYPE;
};
// Packing gives the offsets 0, 4, 5, 7 and 9 that graphs() declares; with normal alignment SETNUM
// would move from 5 to 6.
struct GraphRow {
  std::int32_t GRAPHID;
  std::uint8_t DATATYPE;
  std::int16_t SETNUM;
  std::int16_t POINTNUM;
  files::String<40> DATAVALUE;
};
#pragma pack(pop)

Recipe RCP;
GraphRow GKD;

// Built on the first call and the same object ever after, which seed() relies on when it compares
// addresses.
files::KeyedFile& recipes() {
  static files::KeyedFile f(
      "RECIPE",
      rt::Layout{"RCP", sizeof(Recipe),
                 {{"RCP:RECIPENO", rt::FieldType::Decimal, 0, 3},
                  {"RCP:NAME", rt::FieldType::String, 3, 20},
                  {"RCP:CODE", rt::FieldType::String, 23, 5},
                  {"RCP:TYPE", rt::FieldType::Decimal, 28, 1}}},
      &RCP,
      {{"RCP:KEY_RECIPENO", "RCP:Key_RecipeNo", {"RCP:RECIPENO"}},
       {"RCP:KEY_NAME", "RCP:Key_Name", {"RCP:NAME"}, true, true, true},
       {"RCP:KEY_CODE", "RCP:Key_Code", {"RCP:CODE"}, true, true, true}});
  return f;
}

files::KeyedFile& graphs() {
  static files::KeyedFile f("GRAPHDATA",
                            rt::Layout{"GKD", sizeof(GraphRow),
                                       {{"GKD:GRAPHID", rt::FieldType::Long, 0, 4},
                                        {"GKD:DATATYPE", rt::FieldType::Byte, 4, 1},
                                        {"GKD:SETNUM", rt::FieldType::Short, 5, 2},
                                        {"GKD:POINTNUM", rt::FieldType::Short, 7, 2},
                                        {"GKD:DATAVALUE", rt::FieldType::String, 9, 40}}},
                            &GKD, {{"GKD:BY_GRAPHID", "GKD:By_GraphId", {"GKD:GRAPHID", "GKD:DATATYPE"}, false}});
  return f;
}

// ERR_NONE belongs here because the check also follows calls that may have succeeded.
const std::set<int> kKnown = {files::ERR_NONE,      files::ERR_NOT_FOUND,  files::ERR_NO_RECORD,
                              files::ERR_RECORD_NOT_FOUND, files::ERR_NOT_OPEN, files::ERR_DUPLICATE,
                              files::ERR_INVALID_KEY, files::ERR_INVALID_FILE, files::ERR_DAMAGED,
                              files::ERR_DRIVER};

void readAll(files::KeyedFile& f) {
  for (int k = 1; k <= f.keyCount(); ++k) {
    // Keys count from 1. One that cannot be set is passed over and the others are still read.
    if (!f.set(files::Key{&f, k})) continue;
    // The cap ends the pass even if damaged contents keep next() going round.
    for (int n = 0; n < 10000 && f.next(); ++n) {
    }
    FUZZ_CHECK(kKnown.count(files::errorCode()));
  }
  f.records();
}

// `record` and `size` must describe the buffer bound to `f`, since add() takes the record from
// there.
void seed(files::KeyedFile& f, void* record, std::size_t size, const std::filesystem::path& to) {
  f.setPath(to);
  if (!f.create() || !f.open()) abort();
  for (int i = 1; i <= 12; ++i) {
    std::memset(record, 0, size);
    if (&f == &recipes()) {
      RCP.RECIPENO = i;
      RCP.NAME = "Recipe " + std::to_string(i);
      RCP.CODE = "C" + std::to_string(i);
      RCP.TYPE = i % 3 + 1;
    } else {
      // Graph numbers repeat, giving the key runs of equal first parts: i = 4 to 7 all give 2,
      // with DATATYPE 12, 8, 9 and 10.
      GKD.GRAPHID = i / 4 + 1;
      GKD.DATATYPE = static_cast<std::uint8_t>(i % 5 + 8);
      GKD.SETNUM = static_cast<std::int16_t>(i);
      GKD.DATAVALUE = "value " + std::to_string(i);
    }
    f.add();
  }
  f.close();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* dir = std::getenv("VANTOR_FUZZ_SEEDS")) {
    std::filesystem::create_directories(dir);
    // The first byte chooses the declaration; a seed is that byte, then the file.
    for (int kind = 0; kind < 2; ++kind) {
      files::KeyedFile& f = kind == 0 ? recipes() : graphs();
      const auto made = fuzz::folder() / "seed.db";
      // Both kinds use the same path, so the first file must go before the second is created.
      std::filesystem::remove(made);
      seed(f, kind == 0 ? static_cast<void*>(&RCP) : &GKD, kind == 0 ? sizeof RCP : sizeof GKD, made);
      std::ifstream in(made, std::ios::binary);
      std::string bytes(1, static_cast<char>(kind));
      bytes.append(std::istreambuf_iterator<char>(in), {});
      fuzz::writeFile(std::filesystem::path(dir) / (kind == 0 ? "recipe" : "graph"), bytes);
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  // Even means recipes, odd means graphs. An empty input gives byte 0, so recipes with an empty
  // file.
  files::KeyedFile& f = in.byte() % 2 == 0 ? recipes() : graphs();
  const auto folder = fuzz::folder() / "data";
  std::error_code ec;
  // Clearing the whole folder keeps anything left beside the file by one input from affecting the
  // next.
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder);
  const auto path = folder / "FILE.db";
  fuzz::writeFile(path, in.rest());
  f.setPath(path);
  if (!f.open()) {
    FUZZ_CHECK(kKnown.count(files::errorCode()));
    // This comes before the salvage test because the rebuild, or the open after it, may itself end
    // in ERR_DAMAGED; the next test looks at the code again.
    if (files::errorCode() == files::ERR_INVALID_KEY && f.rebuildKeys()) f.open();
    if (files::errorCode() == files::ERR_DAMAGED) {
      files::KeyedFile::Salvaged kept;
      if (f.salvage(kept)) f.open();
    }
  }
  if (f.isOpen()) {
    readAll(f);
    f.close();
  }
  return 0;
}
