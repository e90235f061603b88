// The save and pick windows as a user meets them: what they show, the file
// dialog, the extension a typed name gets, and what each button does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graph_file_fixture.h"

using namespace charttest;

namespace {

// Neither fixture adds anything of its own; they only group the tests. StartSave and StartPick
// hand the Sheet, and a pick's result, by reference to a call running on another thread, so a test
// that opens a window closes it with Ok or Cancel before those locals go.
class SaveWindow : public GraphFileTest {};
class PickWindow : public GraphFileTest {};

TEST_F(SaveWindow, OffersTheNamesOfTheFileAndTakesOneChosen) {
  const std::string file = at("a.gph");
  SaveNew(file, "beta");
  SaveNew(file, "Alpha");
  // A leftover id, so that the 0 checked below can only come from the save window clearing it. The
  // sheet's own id is 0, which makes this a new graph and opens the window.
  QN_GKW_GRAPHID = 7;
  Sheet s(file, 0, SampleGraph("Untitled"));
  rt::Window* w = StartSave(s);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->title(), "Save Graph");
  EXPECT_EQ(w->text(w->feq("?FILENAME")), file);
  EXPECT_EQ(w->text(w->feq("?GRAPHNAME")), "Untitled") << "the graph's own name to start with";
  EXPECT_EQ(ListOf(w, "?GRAPHNAME"), (Listing{{"Alpha", 2}, {"beta", 1}}));
  EXPECT_EQ(QN_GKW_GRAPHID, 0) << "while the window is shown";
  // Row 2 is beta, stored under id 1. Choosing it copies only the text: on Ok the highest id in
  // the file is 2, so the graph gets 3 and graph 1 is not overwritten.
  desk.choose(w, "?GRAPHNAME", 2);
  EXPECT_EQ(w->text(w->feq("?GRAPHNAME")), "beta");
  desk.click(w, "?OK");
  // A name taken from the list names a new graph; the other keeps its own.
  EXPECT_EQ(s.id, 3);
  EXPECT_EQ(QN_GKW_GRAPHID, 3);
  EXPECT_EQ(Listed(file), (Listing{{"Alpha", 2}, {"beta", 1}, {"beta", 3}}));
}

TEST_F(SaveWindow, TheTitleArgumentReplacesTheCaption) {
  Sheet s("Untitled", 0, {});
  // StartSave looks the window up by this title instead of the usual one, so a caption that was
  // not replaced would already give null here.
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
  // The extension added is the "gph" that the GraphFileTest constructor puts in
  // QN_GKW_DATAFILEEXT. A final dot counts as an extension already given, so "sales." stays as
  // typed.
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
    // Read before any button is pressed: the extension is added when the field is accepted, not
    // when the graph is saved.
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
  desk.clearAsked();
  Sheet s(at("first.gph"), 0, SampleGraph("Untitled"));
  rt::Window* w = StartSave(s);
  ASSERT_NE(w, nullptr);
  // Plays the user in the file dialog: the path goes into answerText and 1 accepts it. It has to
  // be in place before the lookup is clicked, and it is taken out afterwards so that the second
  // lookup counts as cancelled.
  desk.respond([&](hl::Asked& a) {
    a.answerText = chosen;
    return 1;
  });
  desk.click(w, "?LOOKUP");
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
  // Takes out the four data rows of set 2, leaving 12 of the 16 rows. Loading gives exactly these
  // back only if the save removes the stored rows that are no longer in the queue, rather than
  // just writing over those that are.
  std::erase_if(rows, [](const Row& r) { return r.type == 1 && r.set == 2; });
  Sheet s(file, 2, rows);
  StartSave(s);
  EXPECT_EQ(desk.window(kSaveWindow), nullptr) << "no window";
  EXPECT_EQ(Load(file, 2), rows);
  EXPECT_EQ(QN_GKW_GRAPHID, 2);
  EXPECT_EQ(GraphName(), "Two");
  // Graph 1 shares the file and has rows of the same types, sets and points, so this shows that
  // the removal kept to id 2.
  EXPECT_EQ(Load(file, 1), Named(SampleGraph("Untitled"), "One"));
}

TEST_F(SaveWindow, SaveAsAsksEvenForAStoredGraph) {
  const std::string file = at("a.gph");
  SaveNew(file, "One");
  Sheet s(file, 1, Load(file, 1));
  // The save-as flag alone opens the window here; with the same id and no flag the graph would be
  // stored at once.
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
  // QN_GKW_DATAFILEPATH is shared by all graph windows. Ok must go by the path in the window's own
  // field, and it then sets the shared path to that file, as the last check shows.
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
  // Saved in this order the ids are gamma 1, Alpha 2 and beta 3, so a row number never equals the
  // id listed there. The marker path is set last because saving changes the shared path.
  PickFromFile() {
    SaveNew(file, "gamma");
    SaveNew(file, "Alpha");
    SaveNew(file, "beta");
    SetPath("before.gph");
    desk.clearAsked();
  }
  // Initialised after the base class, whose temporary folder at() needs, and before the
  // constructor body that saves into it.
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
  // The caller's id follows the highlighted row while the window is still open: Alpha, in row 1,
  // has id 2.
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
  // Row 3 is gamma with id 1, so neither the starting row nor the row number itself could pass for
  // the right answer.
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
  // The id 5 must not survive: with nothing listed the window sets it to 0.
  Sheet s(at("missing.gph"), 5, {});
  std::uint8_t result = 9;
  // Counted before the window opens, since the message and its beep come during opening.
  int beeps = desk.beeps();
  rt::Window* w = StartPick(s, result);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(desk.asked().size(), 1u);
  const hl::Asked& a = desk.asked()[0];
  EXPECT_EQ(a.caption, "Error Opening Graph File");
  // The text is padded to 40 characters between the line breaks: 14 for "File Not Found" and 26
  // spaces.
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
  EXPECT_FALSE(desk.asked()[0].mayBeNew);
  EXPECT_EQ(desk.asked()[0].caption, "Select Graph File");
  EXPECT_EQ(w->text(w->feq("?FILENAME")), file);
  EXPECT_EQ(ListOf(w, "?GRAPHLIST").size(), 3u);
  // Filling the list selects its first row again, Alpha with id 2, and passes that id to the
  // caller before any button is pressed.
  EXPECT_EQ(s.id, 2);
  desk.click(w, "?CANCEL");
}

TEST_F(PickWindow, OkWithNothingListedPicksNothing) {
  Sheet s("", 0, {});
  std::uint8_t result = 9;
  rt::Window* w = StartPick(s, result);
  ASSERT_NE(w, nullptr);
  desk.click(w, "?OK");
  EXPECT_EQ(desk.window(kPickWindow), nullptr);
  EXPECT_EQ(result, 0);
}

TEST_F(PickWindow, AFileOfUnnamedGraphsListsNothingToPick) {
  const std::string file = at("a.gph");
  ASSERT_EQ(SaveNew(file, "A"), 1);
  // Saved under its existing id without the type 8 row that holds the name. The file still opens
  // and still holds a graph, so the list is empty without any message, unlike a missing file.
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
  for (const char* name : {"B1", "B2", "B3"}) SaveNew(at("b.gph"), name);
  Sheet picker(at("a.gph"), 0, {});
  std::uint8_t result = 9;
  rt::Window* pick = StartPick(picker, result);
  ASSERT_NE(pick, nullptr);
  // Opened second, so its list is filled last. The pick window's list is read after that, and the
  // differing sizes, two graphs against three, would show one list replacing the other.
  Sheet saver(at("b.gph"), 0, SampleGraph("Untitled"));
  rt::Window* save = StartSave(saver);
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(ListOf(save, "?GRAPHNAME").size(), 3u);
  EXPECT_EQ(ListOf(pick, "?GRAPHLIST"), (Listing{{"A1", 1}, {"A2", 2}}));
  desk.selectRow(pick, "?GRAPHLIST", 2);
  // The save window closes first, so the pick's Ok also has to hold its file and row after the
  // other window has gone.
  desk.click(save, "?CANCEL");
  desk.click(pick, "?OK");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(picker.file(), at("a.gph"));
  EXPECT_EQ(picker.id, 2);
}

}  // namespace
