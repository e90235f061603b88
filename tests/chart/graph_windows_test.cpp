// The save and pick windows as a user meets them: what they show, the file
// dialog, the extension a typed name gets, and what each button does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "graph_file_fixture.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/printer.h"

using namespace charttest;

namespace {

// An environment variable put back as it was.
struct SavedEnv {
  // The name is kept as a pointer, not copied, so it must outlive the object; the string literals
  // used below do. had_ tells a variable that was unset from one that was set to nothing, which
  // value_ alone could not.
  explicit SavedEnv(const char* name) : name_(name), had_(std::getenv(name) != nullptr) {
    // Copied into a string at once, because a later setenv of the same name may invalidate what
    // getenv returned.
    if (had_) value_ = std::getenv(name);
  }
  // A variable that was not there before is removed again rather than left as an empty one. As a
  // destructor this also runs when a failed ASSERT returns early from the test, so later tests in
  // the process see the old environment.
  ~SavedEnv() {
    if (had_)
      setenv(name_, value_.c_str(), 1);
    else
      unsetenv(name_);
  }
  // A copy would restore the variable a second time, whenever that copy happened to die, so
  // copying is ruled out.
  SavedEnv(const SavedEnv&) = delete;
  SavedEnv& operator=(const SavedEnv&) = delete;

 private:
  const char* name_;
  bool had_;
  std::string value_;
};

// Both suites use the shared fixture as it is; the two names just group the tests by the window
// they exercise.
class SaveWindow : public GraphFileTest {};
class PickWindow : public GraphFileTest {};

TEST_F(SaveWindow, OffersTheNamesOfTheFileAndTakesOneChosen) {
  const std::string file = at("a.gph");
  SaveNew(file, "beta");
  SaveNew(file, "Alpha");
  // A leftover value other than 0, so that the 0 expected while the window is open shows it was
  // really reset.
  QN_GKW_GRAPHID = 7;
  Sheet s(file, 0, SampleGraph("Untitled"));
  rt::Window* w = StartSave(s);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->title(), "Save Graph");
  EXPECT_EQ(w->text(w->feq("?FILENAME")), file);
  EXPECT_EQ(w->text(w->feq("?GRAPHNAME")), "Untitled") << "the graph's own name to start with";
  // A listing pairs each name with its graph id. Ids follow the order of saving and rows follow
  // the name: beta was saved first and is 1, yet Alpha, with id 2, is on top.
  EXPECT_EQ(ListOf(w, "?GRAPHNAME"), (Listing{{"Alpha", 2}, {"beta", 1}}));
  EXPECT_EQ(QN_GKW_GRAPHID, 0) << "while the window is shown";
  desk.choose(w, "?GRAPHNAME", 2);
  EXPECT_EQ(w->text(w->feq("?GRAPHNAME")), "beta");
  // The answer has to be queued before the click, since the question comes up while Ok is being
  // handled.
  desk.answers({rt::BUTTON_YES});
  desk.click(w, "?OK");
  // A name taken from the list is another graph's: replacing it was asked.
  EXPECT_EQ(s.id, 1);
  EXPECT_EQ(QN_GKW_GRAPHID, 1);
  EXPECT_EQ(Listed(file), (Listing{{"Alpha", 2}, {"beta", 1}}));
  // Graph 1 now has the sheet's rows under the name beta: the chosen name replaces "Untitled" in
  // what is stored, and the id stays that of the graph replaced.
  EXPECT_EQ(Load(file, 1), Named(SampleGraph("Untitled"), "beta"));
}

// Save and Save As with a name: a new name adds a graph and leaves the one
// the sheet came from; its own name saves it again; another graph's name
// asks first. The file holds "Regional 2024" (1) and "Other" (2), and the
// sheet shows graph 1, changed.
TEST_F(SaveWindow, ANewNameAddsAGraphAndAnotherGraphsNameAsksFirst) {
  // One way through the save window and the state it must leave behind. An empty `answers` also
  // means that no box at all may appear, and graphs not named in `changed` must load exactly as
  // before.
  struct Case {
    const char* what;
    std::int32_t sheetId;      // 0: a new graph, never saved
    std::string typed;
    std::vector<int> answers;  // to "Replace it?"; empty: not asked
    bool cancelled;            // Cancel in the save window at the end
    std::int32_t id;           // the sheet's id afterwards
    Listing listed;
    std::vector<std::int32_t> changed;  // graphs whose rows are the sheet's now
  };
  const std::string replace = "A graph named Other is already in this file. Replace it?";
  // Names are compared with their case: "REGIONAL 2024" does not match "Regional 2024", so it
  // becomes graph 3 without a question. The listing puts it after "Regional 2024", where plain
  // byte order would put it first.
  const std::vector<Case> cases = {
      {"a new name", 1, "Regional 2024 3D", {}, false, 3,
       {{"Other", 2}, {"Regional 2024", 1}, {"Regional 2024 3D", 3}}, {3}},
      {"its own name", 1, "Regional 2024", {}, false, 1, {{"Other", 2}, {"Regional 2024", 1}}, {1}},
      {"its own name in other letters is another name", 1, "REGIONAL 2024", {}, false, 3,
       {{"Other", 2}, {"Regional 2024", 1}, {"REGIONAL 2024", 3}}, {3}},
      {"another's name, replaced", 1, "Other", {rt::BUTTON_YES}, false, 2,
       {{"Other", 2}, {"Regional 2024", 1}}, {2}},
      {"another's name, not replaced, then cancelled", 1, "Other", {rt::BUTTON_NO}, true, 1,
       {{"Other", 2}, {"Regional 2024", 1}}, {}},
      {"another's name from a new graph", 0, "Other", {rt::BUTTON_YES}, false, 2,
       {{"Other", 2}, {"Regional 2024", 1}}, {2}},
      {"cancelled", 1, "Regional 2024 3D", {}, true, 1, {{"Other", 2}, {"Regional 2024", 1}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case's index, taken from its address, gives every case a file of its own (r0.gph, r1.gph
    // and so on), so ids start from 1 again. This works because c is a reference into the vector;
    // with a copy the subtraction would be meaningless.
    const std::string file = at(std::string("r") + std::to_string(&c - cases.data()) + ".gph");
    ASSERT_EQ(SaveNew(file, "Regional 2024"), 1);
    ASSERT_EQ(SaveNew(file, "Other", 2), 2);
    // Read back before the sheet is saved, as the yardstick for graphs that must stay untouched.
    const std::vector<Row> before1 = Load(file, 1), before2 = Load(file, 2);
    // The sheet's rows differ from those stored for graph 1, so a graph that was overwritten can
    // be told from one left alone. A new graph has id 0 and no real file yet, hence the path typed
    // further down.
    Sheet s(c.sheetId ? file : "Untitled", c.sheetId, Named(SampleGraph("x", 5), "Regional 2024"));
    // Drops what earlier cases were asked, so the boxes counted below belong to this case.
    desk.clearAsked();
    desk.answers(c.answers);
    // With true the window comes up even for a sheet that already has an id; a plain save would
    // write graph 1 without showing it.
    rt::Window* w = StartSave(s, true);
    ASSERT_NE(w, nullptr);
    if (!c.sheetId) desk.type(w, "?FILENAME", file);
    desk.type(w, "?GRAPHNAME", c.typed);
    // Ok, unless the user gives up without any question asked.
    if (!c.answers.empty() || !c.cancelled) desk.click(w, "?OK");
    const auto boxes = Boxes();
    if (c.answers.empty()) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], std::make_pair(std::string("Save Graph"), replace));
    }
    if (c.cancelled) {
      // Not replaced: the window is back, with what the user typed.
      w = desk.window(kSaveWindow);
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->text(w->feq("?GRAPHNAME")), c.typed);
      desk.click(w, "?CANCEL");
    }
    EXPECT_EQ(desk.window(kSaveWindow), nullptr);
    EXPECT_EQ(s.id, c.id);
    EXPECT_EQ(Listed(file), c.listed);
    // Id 3 is in the file just when a new name added a graph. In the other cases it has to load as
    // no rows, which catches a graph added by mistake.
    for (std::int32_t id : {1, 2, 3}) {
      const bool changed = std::find(c.changed.begin(), c.changed.end(), id) != c.changed.end();
      std::vector<Row> rows = Load(file, id);
      if (changed) {
        EXPECT_EQ(rows, Named(SampleGraph("x", 5), c.typed)) << "graph " << id;
      } else {
        // Graphs 1 and 2 are held against their rows from before the save, so replacing "Other"
        // must not touch the graph the sheet came from.
        EXPECT_EQ(rows, id == 1 ? before1 : id == 2 ? before2 : std::vector<Row>{}) << "graph " << id;
      }
    }
  }
}

// A file named without a folder goes into the documents folder, where
// printouts go, and both windows show where it is.
TEST_F(SaveWindow, AFileNamedWithoutAFolderGoesToTheDocumentsFolder) {
  const std::string home = at("home");
  std::filesystem::create_directory(home);
  // Both variables are saved before either is changed, and put back when the test ends.
  // XDG_CONFIG_HOME is moved too because the user-dirs settings found there can name another
  // documents folder than the one under HOME.
  SavedEnv savedHome{"HOME"}, savedConfig{"XDG_CONFIG_HOME"};
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  // Asked after the environment is set, since the answer depends on it. The test itself makes just
  // the home folder, not Documents inside it, and the save below must succeed all the same.
  const std::string documents = rt::documentsFolder();
  EXPECT_EQ(documents, home + "/Documents");
  Sheet s("Untitled", 0, SampleGraph("Untitled"));
  rt::Window* w = StartSave(s);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->text(w->feq("?FILENAME")), documents + "/Untitled.gph") << "a new graph's file, where it would go";
  // Folder and extension are both filled in: "sales" becomes the documents folder plus
  // "/sales.gph", and the field shows the full path before anything is saved.
  desk.type(w, "?FILENAME", "sales");
  EXPECT_EQ(w->text(w->feq("?FILENAME")), documents + "/sales.gph");
  desk.type(w, "?GRAPHNAME", "Sales");
  desk.click(w, "?OK");
  EXPECT_EQ(s.file(), documents + "/sales.gph");
  EXPECT_TRUE(std::filesystem::exists(documents + "/sales.gph"));
  // The pick window finds it by the same name.
  Sheet p("", 0, {});
  // Starts at 9, a value the tests expect from neither outcome: 1 stands for picked and 0 for
  // nothing picked, so a result that was not written would show.
  std::uint8_t result = 9;
  rt::Window* pick = StartPick(p, result);
  ASSERT_NE(pick, nullptr);
  desk.type(pick, "?FILENAME", "sales.gph");
  EXPECT_EQ(pick->text(pick->feq("?FILENAME")), documents + "/sales.gph");
  EXPECT_EQ(ListOf(pick, "?GRAPHLIST"), (Listing{{"Sales", 1}}));
  desk.click(pick, "?OK");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(p.file(), documents + "/sales.gph");
}

// No "save as" is requested here, but a sheet with id 0 has nowhere to be saved yet and gets the
// window anyway.
TEST_F(SaveWindow, TheTitleArgumentReplacesTheCaption) {
  Sheet s("Untitled", 0, {});
  rt::Window* w = StartSave(s, false, "Store the Graph");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->title(), "Store the Graph");
  desk.click(w, "?CANCEL");
}

TEST_F(SaveWindow, ATypedNameWithoutExtensionGetsTheGraphFilesOne) {
  std::filesystem::create_directory(at("j.doe"));
  struct Case {
    std::string typed, shown;
  };
  // A dot counts as an extension just in the last part of the path: "j.doe/sales" still gets
  // ".gph", while "sales." ends in a dot and is left as typed.
  const std::vector<Case> cases = {
      {at("sales"), at("sales.gph")},
      {at("sales.dat"), at("sales.dat")},
      {at("j.doe/sales"), at("j.doe/sales.gph")},  // a dot in a folder is no extension
      {at("sales."), at("sales.")},
      {"", ""},  // nothing typed stays nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Sheet s("Untitled", 0, SampleGraph("Untitled"));
    rt::Window* w = StartSave(s);
    ASSERT_NE(w, nullptr);
    desk.type(w, "?FILENAME", c.typed);
    EXPECT_EQ(w->text(w->feq("?FILENAME")), c.shown);
    desk.click(w, "?CANCEL");
  }
  // And the name the graph is written under.
  Sheet s("Untitled", 0, SampleGraph("Untitled"));
  SaveAs(s, at("sales"), "Sales", false);
  EXPECT_EQ(s.file(), at("sales.gph"));
  EXPECT_EQ(Listed(at("sales.gph")), (Listing{{"Sales", 1}}));
}

TEST_F(SaveWindow, TheFileDialogStartsAtThePathAndItsChoiceFillsTheList) {
  const std::string chosen = at("chosen.gph");
  SaveNew(chosen, "Kept");
  // SaveNew may have left requests behind; the count of one below is to be the file dialog alone.
  desk.clearAsked();
  Sheet s(at("first.gph"), 0, SampleGraph("Untitled"));
  rt::Window* w = StartSave(s);
  ASSERT_NE(w, nullptr);
  // Plays the user in the dialog: the path goes into the request and 1 accepts it. The lambda
  // refers to a local of this test, so it is taken out again after the click.
  desk.respond([&](hl::Asked& a) {
    a.answerText = chosen;
    return 1;
  });
  desk.click(w, "?LOOKUP");
  // With no responder left, the second lookup further down counts as a cancelled dialog.
  desk.respond(nullptr);
  ASSERT_EQ(desk.asked().size(), 1u);
  const hl::Asked& asked = desk.asked()[0];
  EXPECT_EQ(asked.kind, rt::ModalRequest::Kind::FileDialog);
  EXPECT_EQ(asked.caption, "Select Graph File");
  EXPECT_EQ(asked.text, at("first.gph"));
  EXPECT_EQ(asked.items, (std::vector<std::string>{"Graph Files (*.gph)", "All Files (*)"}));
  EXPECT_EQ(asked.defaultExtension, "gph");
  EXPECT_TRUE(asked.mayBeNew) << "a new graph file may be named";
  EXPECT_FALSE(asked.save) << "adding to a file replaces nothing: no question";
  EXPECT_EQ(w->text(w->feq("?FILENAME")), chosen);
  EXPECT_EQ(ListOf(w, "?GRAPHNAME"), (Listing{{"Kept", 1}}));
  // A cancelled dialog leaves the path.
  desk.click(w, "?LOOKUP");
  EXPECT_EQ(w->text(w->feq("?FILENAME")), chosen);
  desk.click(w, "?CANCEL");
}

TEST_F(SaveWindow, AStoredGraphIsSavedAgainAtOnceAndRowsTakenOutLeaveTheFile) {
  const std::string file = at("a.gph");
  SaveNew(file, "One");
  ASSERT_EQ(SaveNew(file, "Two"), 2);
  std::vector<Row> rows = Named(SampleGraph("x"), "Two");
  // Takes out the type 1 rows of set 2. Load must then return exactly the remaining rows, which
  // shows that saving replaces the stored graph instead of merging into it.
  std::erase_if(rows, [](const Row& r) { return r.type == 1 && r.set == 2; });
  Sheet s(file, 2, rows);
  // An id other than 0 and no request for "save as" means the graph is written straight back under
  // its id, with the name taken from its rows.
  StartSave(s);
  EXPECT_EQ(desk.window(kSaveWindow), nullptr) << "no window";
  EXPECT_EQ(Load(file, 2), rows);
  EXPECT_EQ(QN_GKW_GRAPHID, 2);
  EXPECT_EQ(GraphName(), "Two");
  EXPECT_EQ(Load(file, 1), Named(SampleGraph("Untitled"), "One"));
}

TEST_F(SaveWindow, SaveAsAsksEvenForAStoredGraph) {
  const std::string file = at("a.gph");
  SaveNew(file, "One");
  Sheet s(file, 1, Load(file, 1));
  rt::Window* w = StartSave(s, true);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->text(w->feq("?GRAPHNAME")), "One");
  desk.click(w, "?CANCEL");
}

TEST_F(SaveWindow, SavesIntoTheFileItShowsWhateverAnotherWindowDidMeanwhile) {
  Sheet s("Untitled", 0, SampleGraph("Untitled"));
  rt::Window* w = StartSave(s);
  ASSERT_NE(w, nullptr);
  desk.type(w, "?FILENAME", at("mine.gph"));
  desk.type(w, "?GRAPHNAME", "Mine");
  // The path is shared between windows, so it can change while this one is open. Ok must go by the
  // window's own field, and afterwards the shared path is mine.gph again.
  SetPath(at("theirs.gph"));  // another graph window gained the focus
  desk.click(w, "?OK");
  EXPECT_EQ(s.file(), at("mine.gph"));
  EXPECT_EQ(Listed(at("mine.gph")), (Listing{{"Mine", 1}}));
  EXPECT_FALSE(std::filesystem::exists(at("theirs.gph")));
  EXPECT_EQ(Path(), at("mine.gph"));
}

// ---- the pick window -------------------------------------------------------------

class PickFromFile : public PickWindow {
 protected:
  // Ids follow this order: gamma 1, Alpha 2, beta 3, so the list by name runs 2, 3, 1 and a row
  // number cannot pass for an id. The shared path is then set to a name no test expects, so
  // finding the picked file there proves it was set.
  PickFromFile() {
    SaveNew(file, "gamma");
    SaveNew(file, "Alpha");
    SaveNew(file, "beta");
    SetPath("before.gph");
    desk.clearAsked();
  }
  // Declared below the constructor but initialised before its body runs, so the saves there can
  // use it.
  const std::string file = at("three.gph");
};

TEST_F(PickFromFile, ListsByNameAndStartsOnTheFirst) {
  Sheet s(file, 0, {});
  std::uint8_t result = 9;
  rt::Window* w = StartPick(s, result);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->title(), kPickWindow);
  EXPECT_EQ(w->text(w->feq("?FILENAME")), file);
  EXPECT_EQ(ListOf(w, "?GRAPHLIST"), (Listing{{"Alpha", 2}, {"beta", 3}, {"gamma", 1}}));
  EXPECT_EQ(w->selected(w->feq("?GRAPHLIST")), 1);
  EXPECT_FALSE(w->disabled(w->feq("?OK")));
  // The sheet gets the selected graph's id as soon as the list is filled, before Ok: row 1 is
  // Alpha, id 2.
  EXPECT_EQ(s.id, 2);
  EXPECT_EQ(Path(), file);
  desk.click(w, "?OK");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(s.id, 2);
  EXPECT_EQ(s.file(), file);
  EXPECT_EQ(Path(), file) << "picked: the path stays the picked file's";
}

TEST_F(PickFromFile, PicksTheRowSelectedOrDoubleClicked) {
  struct Case {
    const char* what;
    bool doubleClick;
  };
  // Row 3 is gamma, saved first, so both ways must give id 1. The double click has to pick and
  // close the window without Ok.
  for (Case c : {Case{"selected, then Ok", false}, Case{"double-clicked", true}}) {
    SCOPED_TRACE(c.what);
    Sheet s(file, 0, {});
    std::uint8_t result = 9;
    rt::Window* w = StartPick(s, result);
    ASSERT_NE(w, nullptr);
    if (c.doubleClick) {
      desk.doubleClick(w, "?GRAPHLIST", 3);
    } else {
      desk.selectRow(w, "?GRAPHLIST", 3);
      desk.click(w, "?OK");
    }
    EXPECT_EQ(desk.window(kPickWindow), nullptr);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(s.id, 1);
  }
}

TEST_F(PickFromFile, AMissingFileIsSaidSoAndATypedFileFillsTheList) {
  // The id 5 belongs to no graph that can be listed; it must fall back to 0 instead of surviving
  // the failed open.
  Sheet s(at("missing.gph"), 5, {});
  std::uint8_t result = 9;
  // Beeps are compared with a count taken before the window starts, so earlier ones do not matter.
  int beeps = desk.beeps();
  rt::Window* w = StartPick(s, result);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(desk.asked().size(), 1u);
  const hl::Asked& a = desk.asked()[0];
  EXPECT_EQ(a.caption, "Error Opening Graph File");
  // The 14 characters of the message are padded with 26 blanks to 40, between line breaks.
  EXPECT_EQ(a.text, "\r\nFile Not Found" + std::string(26, ' ') + "\r\n");
  EXPECT_EQ(a.icon, rt::Icon::Exclamation);
  EXPECT_EQ(a.buttons, rt::BUTTON_OK);
  EXPECT_EQ(desk.beeps(), beeps + 1);
  EXPECT_TRUE(w->disabled(w->feq("?OK")));
  EXPECT_EQ(s.id, 0);
  desk.type(w, "?FILENAME", file);
  EXPECT_EQ(ListOf(w, "?GRAPHLIST").size(), 3u);
  EXPECT_FALSE(w->disabled(w->feq("?OK")));
  desk.click(w, "?OK");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(s.file(), file);
}

TEST_F(PickFromFile, TheFileDialogWantsAFileThatIsThere) {
  Sheet s("", 0, {});
  std::uint8_t result = 9;
  rt::Window* w = StartPick(s, result);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(desk.asked().empty()) << "a blank path lists nothing and says nothing";
  desk.respond([&](hl::Asked& a) {
    a.answerText = file;
    return 1;
  });
  desk.click(w, "?LOOKUP");
  desk.respond(nullptr);
  ASSERT_EQ(desk.asked().size(), 1u);
  // Picking needs an existing file, unlike the save window's dialog, which lets a new one be
  // named.
  EXPECT_FALSE(desk.asked()[0].mayBeNew);
  EXPECT_EQ(desk.asked()[0].caption, "Select Graph File");
  EXPECT_EQ(w->text(w->feq("?FILENAME")), file);
  EXPECT_EQ(ListOf(w, "?GRAPHLIST").size(), 3u);
  EXPECT_EQ(s.id, 2);
  desk.click(w, "?CANCEL");
}

TEST_F(PickWindow, OkWithNothingListedPicksNothing) {
  Sheet s("", 0, {});
  std::uint8_t result = 9;
  rt::Window* w = StartPick(s, result);
  ASSERT_NE(w, nullptr);
  // With a blank path Ok still closes the window, and the 0 in result is how the caller learns
  // that there is no graph to load.
  desk.click(w, "?OK");
  EXPECT_EQ(desk.window(kPickWindow), nullptr);
  EXPECT_EQ(result, 0);
}

TEST_F(PickWindow, AFileOfUnnamedGraphsListsNothingToPick) {
  const std::string file = at("a.gph");
  ASSERT_EQ(SaveNew(file, "A"), 1);
  // Since the sheet has id 1, this save goes through without a window and leaves a file whose
  // single graph has no name. The file can be opened, so the pick window shows an empty list and
  // no error box.
  Sheet unnamed(file, 1, WithoutName(Load(file, 1)));
  StartSave(unnamed);
  Sheet s(file, 0, {});
  std::uint8_t result = 9;
  rt::Window* w = StartPick(s, result);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(ListOf(w, "?GRAPHLIST").empty());
  EXPECT_TRUE(w->disabled(w->feq("?OK")));
  EXPECT_TRUE(desk.asked().empty());
  desk.click(w, "?CANCEL");
}

// A pick window and a save window of two graph windows open at once, each on
// a file of its own: each lists and picks its own file's graphs.
TEST_F(PickWindow, EachWindowKeepsItsOwnList) {
  SaveNew(at("a.gph"), "A1");
  SaveNew(at("a.gph"), "A2");
  // Three graphs here against two in a.gph, so a list filled from the wrong file already differs
  // in length.
  for (const char* name : {"B1", "B2", "B3"}) SaveNew(at("b.gph"), name);
  Sheet picker(at("a.gph"), 0, {});
  std::uint8_t result = 9;
  rt::Window* pick = StartPick(picker, result);
  ASSERT_NE(pick, nullptr);
  Sheet saver(at("b.gph"), 0, SampleGraph("Untitled"));
  rt::Window* save = StartSave(saver);
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(ListOf(save, "?GRAPHNAME").size(), 3u);
  // Read after the save window has filled its own list: one list shared by both windows would now
  // hold the B names.
  EXPECT_EQ(ListOf(pick, "?GRAPHLIST"), (Listing{{"A1", 1}, {"A2", 2}}));
  desk.selectRow(pick, "?GRAPHLIST", 2);
  // Closing the save window between selecting and Ok checks that its end does not disturb the pick
  // window's selection, A2 with id 2.
  desk.click(save, "?CANCEL");
  desk.click(pick, "?OK");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(picker.file(), at("a.gph"));
  EXPECT_EQ(picker.id, 2);
}

}  // namespace
