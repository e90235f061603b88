// Graph files that cannot be used as asked: each operation says why in its
// own words, and nothing already stored is lost.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graph_file_fixture.h"
#include "platform/files/keyed_file.h"

#include <sqlite3.h>

using namespace charttest;

namespace {

using Box = std::pair<std::string, std::string>;  // caption, text; "" caption: no message
using Boxes_ = std::vector<Box>;

std::string Padded(const std::string& text) { return "\r\n" + text + std::string(40 - text.size(), ' ') + "\r\n"; }

enum class Kind { TextFile, OtherTable, ReadOnly, NoFolder, NoName };

struct BadInput {
  const char* what;
  Kind kind;
  Boxes_ save;    // a new graph saved into it through the save window
  Box saveAgain;  // graph 1 saved again at once
  Box pick;       // the pick window on it
  Box load;       // graph 1 loaded
  Box erase;      // graph 1 deleted, answered Yes
};

const char* const kNotGraph = "File is not a Graph File";
const char* const kReadOnly = "attempt to write a readonly database";
const char* const kNoFolder = "No such file or directory";
const char* const kNotFound = "File Not Found";

const std::vector<BadInput> kBadInputs = {
    // The save window's list says so first, then Ok.
    {"a text file", Kind::TextFile,
     {{"Error Opening Graph File", Padded(kNotGraph)}, {"Error Opening File", kNotGraph}},
     {"Error Opening File", kNotGraph},
     {"Error Opening Graph File", Padded(kNotGraph)}, {"Error Opening File", kNotGraph},
     {"Error Opening File", kNotGraph}},
    {"a keyed file of another record", Kind::OtherTable,
     {{"Error Opening Graph File", Padded(kNotGraph)}, {"Error Opening File", kNotGraph}},
     {"Error Opening File", kNotGraph}, {"Error Opening Graph File", Padded(kNotGraph)},
     {"Error Opening File", kNotGraph}, {"Error Opening File", kNotGraph}},
    // Read, listed and picked as ever; only writing is refused.
    {"a read-only graph file", Kind::ReadOnly, {{"Error Writing Record", kReadOnly}},
     {"Error Writing Record", kReadOnly}, {}, {}, {"Error Writing Record", kReadOnly}},
    {"a folder that does not exist", Kind::NoFolder, {{"Error Opening File", kNoFolder}},
     {"Error Opening File", kNoFolder}, {"Error Opening Graph File", Padded(kNotFound)},
     {"Error Opening File", kNotFound}, {"Error Opening File", kNotFound}},
    {"an empty file name", Kind::NoName, {{"Error Opening File", kNotFound}}, {},
     {"Error Opening Graph File", Padded(kNotFound)}, {"Error Opening File", kNotFound},
     {"Error Opening File", kNotFound}},
};

std::string BytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class BadGraphFiles : public GraphFileTest {
 protected:
  // Makes the file of a case; its path ("" for the empty name).
  std::string Make(Kind kind) {
    switch (kind) {
      case Kind::TextFile: {
        std::ofstream(at("notes.gph")) << "Not a graph at all.\n";
        return at("notes.gph");
      }
      case Kind::OtherTable: {
        struct Other {
          char TEXT[10];
        } rec{};
        files::KeyedFile other("OTHER", rt::Layout{"OTH", 10, {{"OTH:TEXT", rt::FieldType::String, 0, 10}}}, &rec,
                               {{"OTH:KEY_TEXT", "OTH:Key_Text", {"OTH:TEXT"}}});
        other.setPath(at("other.gph"));
        EXPECT_TRUE(other.create());
        return at("other.gph");
      }
      case Kind::ReadOnly: {
        const std::string file = at("kept.gph");
        EXPECT_EQ(SaveNew(file, "Kept"), 1);
        // Others may read the folder and the file, and write neither.
        ::chmod(folder.path().c_str(), 0755);
        ::chmod(file.c_str(), 0444);
        return file;
      }
      case Kind::NoFolder: return at("missing/sales.gph");
      case Kind::NoName: return "";
    }
    return "";
  }

  Boxes_ Expected(const Box& b) { return b.first.empty() ? Boxes_{} : Boxes_{b}; }
};

TEST_F(BadGraphFiles, EachOperationSaysWhyAndLosesNothing) {
  for (const BadInput& c : kBadInputs) {
    SCOPED_TRACE(c.what);
    const std::string file = Make(c.kind);
    const bool readOnly = c.kind == Kind::ReadOnly;
    const std::string before = BytesOf(file);
    const auto stored = readOnly ? Load(file, 1) : std::vector<Row>{};
    desk.clearAsked();

    Sheet fresh("Untitled", 0, SampleGraph("Untitled"));
    SaveAs(fresh, file, "New", false, readOnly);
    EXPECT_EQ(Boxes(), c.save) << "saving a new graph";
    EXPECT_EQ(fresh.id, 0);
    EXPECT_EQ(fresh.file(), "Untitled") << "the graph window still has it where it was";
    EXPECT_EQ(QN_GKW_GRAPHID, 0);

    if (c.kind != Kind::NoName) {
      Sheet again(file, 1, Named(SampleGraph("x", 5), "Again"));
      StartSave(again, false, "", readOnly);
      EXPECT_EQ(desk.window(kSaveWindow), nullptr);
      EXPECT_EQ(Boxes(), Expected(c.saveAgain)) << "saving graph 1 again";
    }

    Sheet picker(file, 0, {});
    std::uint8_t result = 9;
    rt::Window* w = StartPick(picker, result, readOnly);
    ASSERT_NE(w, nullptr);
    if (c.kind == Kind::NoName) desk.type(w, "?FILENAME", "");  // a blank path is listed once accepted
    EXPECT_EQ(Boxes(), Expected(c.pick)) << "listing in the pick window";
    EXPECT_EQ(ListOf(w, "?GRAPHLIST").size(), readOnly ? 1u : 0u);
    desk.click(w, "?CANCEL");

    {
      AsOtherUser user(readOnly);
      EXPECT_EQ(Load(file, 1), stored);
    }
    EXPECT_EQ(Boxes(), Expected(c.load)) << "loading graph 1";

    EXPECT_EQ(Delete(file, 1, rt::BUTTON_YES, readOnly), 0);
    Boxes_ asked = Boxes();
    if (readOnly && !asked.empty() && asked.front().first == "Delete Graph") asked.erase(asked.begin());
    EXPECT_EQ(asked, Expected(c.erase)) << "deleting graph 1";

    EXPECT_EQ(BytesOf(file), before) << "the file is as it was";
    if (readOnly) {
      EXPECT_EQ(Load(file, 1), stored);
    }
    if (c.kind == Kind::NoFolder) {
      EXPECT_FALSE(std::filesystem::exists(at("missing")));
    }
    if (c.kind == Kind::NoName) {
      EXPECT_FALSE(std::filesystem::exists(files::dataFolder() / "GRAPHDATA.db")) << "no file of the file manager's own";
    }
    std::filesystem::remove(file);
  }
}

}  // namespace

namespace {

// A row the file refuses halfway through a graph (a trigger put in with the
// sqlite3 shell, say): the whole save is undone.
TEST_F(BadGraphFiles, AWriteThatFailsHalfwayLeavesTheGraphThatWasThere) {
  const std::string file = at("a.gph");
  ASSERT_EQ(SaveNew(file, "Whole"), 1);
  const std::vector<Row> whole = Load(file, 1);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TRIGGER refuse BEFORE INSERT ON GRAPHDATA WHEN NEW.DATATYPE = 39 "
                         "BEGIN SELECT RAISE(ABORT, 'titles refused'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  desk.clearAsked();

  Sheet again(file, 1, Named(SampleGraph("x", 7), "Changed"));
  StartSave(again);
  // (The file manager names every refused row a duplicate key.)
  EXPECT_EQ(Boxes(), (Boxes_{{"Error Writing Record", "Creates Duplicate Key"}}));
  EXPECT_EQ(Load(file, 1), whole);

  Sheet fresh("Untitled", 0, SampleGraph("Untitled"));
  SaveAs(fresh, file, "New", false);
  EXPECT_EQ(fresh.id, 0);
  EXPECT_EQ(Listed(file), (Listing{{"Whole", 1}}));
  EXPECT_TRUE(Load(file, 2).empty()) << "no half of a new graph";
}

}  // namespace

namespace {

// A file of no bytes (made by `touch`, or by a copy that failed) is no graph
// file; the user is told it is empty rather than that it is not there. A
// save into it makes it one.
TEST_F(BadGraphFiles, AFileOfNoBytesIsSaidToBeEmpty) {
  const std::string file = at("empty.gph");
  std::ofstream{file};
  const std::string kEmpty = "File is Empty: not a Graph File";
  desk.clearAsked();

  Sheet picker(file, 0, {});
  std::uint8_t result = 9;
  rt::Window* w = StartPick(picker, result);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Boxes(), (Boxes_{{"Error Opening Graph File", Padded(kEmpty)}}));
  desk.click(w, "?CANCEL");

  EXPECT_TRUE(Load(file, 1).empty());
  EXPECT_EQ(Boxes(), (Boxes_{{"Error Opening File", kEmpty}}));
  EXPECT_EQ(std::filesystem::file_size(file), 0u) << "reading leaves it as it was";

  Sheet fresh("Untitled", 0, SampleGraph("Untitled"));
  SaveAs(fresh, file, "New", false);
  EXPECT_EQ(Boxes(), Boxes_{}) << "the save window lists nothing and the save makes it a graph file";
  EXPECT_EQ(Listed(file), (Listing{{"New", 1}}));
}

}  // namespace
