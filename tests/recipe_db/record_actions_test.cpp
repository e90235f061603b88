// The record actions in one process (two windows of one copy).
#include <cstring>

#include "tests/recipe_db/recipe_fixture.h"

using namespace recipetest;

// Recipe 2 sits between 1 and 3 in number, so a cascade that starts too early or runs too far
// shows up in a neighbour's children.
TEST_F(RecipeDb, DeleteRecipeTakesExactlyItsChildren) {
  seed();
  ASSERT_TRUE(readRecipe(2));
  EXPECT_EQ(DeleteRecipe(KeepRecipe()), 0);
  EXPECT_TRUE(desk.asked().empty());
  // After the delete the read may land on a later recipe. readRecipe compares the number it got
  // with the one asked for, so that counts as not found.
  EXPECT_FALSE(readRecipe(2));
  EXPECT_EQ(ingredientsOf(2), "");
  EXPECT_EQ(stepsOf(2), "");
  // The recipes on either side keep everything.
  EXPECT_EQ(ingredientsOf(1), "Beef,Carrots");
  EXPECT_EQ(ingredientsOf(3), "Apples,Sugar");
  EXPECT_EQ(stepsOf(1), "Brown the beef,Simmer");
  EXPECT_EQ(stepsOf(3), "Bake");
  // Seeded totals less recipe 2's share: 4 - 1 recipes, 7 - 3 ingredients and 6 - 3 steps.
  EXPECT_EQ(RECIPE.records(), 3);
  EXPECT_EQ(INGREDIENT.records(), 4);
  EXPECT_EQ(INSTRUCTION.records(), 3);
}

// Recipe 4 has no children and the highest number, so the search for its children finds nothing at
// or after it. That must count as success, with all 7 ingredients and 6 steps still there.
TEST_F(RecipeDb, DeleteRecipeWithoutChildrenDeletesOnlyTheRecipe) {
  seed();
  ASSERT_TRUE(readRecipe(4));
  EXPECT_EQ(DeleteRecipe(KeepRecipe()), 0);
  EXPECT_EQ(RECIPE.records(), 3);
  EXPECT_EQ(INGREDIENT.records(), 7);
  EXPECT_EQ(INSTRUCTION.records(), 6);
}

// The seeded menu names recipe 2 as its main dish. Deleting the recipe neither removes the menu
// nor clears the number, so code that follows a menu to its recipe has to cope with one that is
// gone.
TEST_F(RecipeDb, DeleteRecipeLeavesMenusAlone) {
  seed();
  ASSERT_TRUE(readRecipe(2));
  ASSERT_EQ(DeleteRecipe(KeepRecipe()), 0);
  ASSERT_TRUE(MENU.set(MEN_KEY_DATE));
  ASSERT_TRUE(MENU.next());
  EXPECT_EQ(static_cast<long>(MEN.MAINRCPNO), 2);
}

TEST_F(RecipeDb, DeleteRecipeOpensAndReleasesTheChildFiles) {
  seed();
  // seed() opened each file once, so one release brings the use count to 0 and closes the file.
  // RECIPE stays open for the read below.
  ReleaseFile(INGREDIENT);
  ReleaseFile(INSTRUCTION);
  ASSERT_FALSE(INGREDIENT.isOpen());
  ASSERT_TRUE(readRecipe(1));
  EXPECT_EQ(DeleteRecipe(KeepRecipe()), 0);
  // A count of 0 shows that the delete gave back exactly the opens it took; one left over would
  // keep the file open.
  EXPECT_EQ(INGREDIENT_USECOUNT, 0);
  EXPECT_EQ(INSTRUCTION_USECOUNT, 0);
  EXPECT_FALSE(INGREDIENT.isOpen());
  EXPECT_FALSE(INSTRUCTION.isOpen());
  // ingredientsOf() reads through the open file, so it has to be opened again first.
  CheckOpen(INGREDIENT);
  EXPECT_EQ(ingredientsOf(1), "");
  EXPECT_EQ(ingredientsOf(2), "Chicken,Lemon,Thyme");
}

TEST_F(RecipeDb, DeletingARecipeAnotherWindowDeletedFailsAndKeepsTheRest) {
  seed();
  ASSERT_TRUE(readRecipe(2));  // window 1
  // Both windows share the one RCP buffer, so each is represented by its own kept copy, taken
  // right after its read.
  const KeptRecord<RCP_RECORD> one = KeepRecipe();
  ASSERT_TRUE(readRecipe(2));  // window 2 deletes it first
  ASSERT_EQ(DeleteRecipe(KeepRecipe()), 0);
  EXPECT_EQ(DeleteRecipe(one), 1);  // window 1
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].text,
            "An error (Record Not Found (35)) was experienced when attempting to delete a record "
            "from the file RECIPE.");
  EXPECT_EQ(RECIPE.records(), 3);
  EXPECT_EQ(ingredientsOf(3), "Apples,Sugar");
  EXPECT_EQ(ingredientsOf(1), "Beef,Carrots");
  // The 1 is seed()'s own open: neither the delete that worked nor the one that failed changed the
  // balance.
  EXPECT_EQ(INGREDIENT_USECOUNT, 1);
}

// Each case runs read, delete, delete again, then lists what is left. The ingredient and the step
// are the middle ones of recipe 2's three, so the neighbours on both sides are checked.
TEST_F(RecipeDb, DeleteOneChild) {
  seed();
  struct Case {
    const char* what;
    std::function<void(RecipeDb&)> read;
    std::function<long()> del;
    std::function<std::string(RecipeDb&)> left;
    const char* expect;
  } cases[] = {
      {"ingredient",
       [](RecipeDb& t) {
         // Both parts of the key are filled in, so the read lands on Lemon itself and not on the
         // recipe's first ingredient.
         rt::clearRecord(ING_LAYOUT, &ING);
         ING.RECIPENO = 2;
         ING.INGREDIENT = "Lemon";
         ASSERT_TRUE(INGREDIENT.setAt(ING_KEY_INGREDIENT) && INGREDIENT.next());
         (void)t;
       },
       [] { return DeleteIngredient(KeepIngredient()); }, [](RecipeDb& t) { return t.ingredientsOf(2); }, "Chicken,Thyme"},
      {"instruction",
       [](RecipeDb&) {
         rt::clearRecord(INS_LAYOUT, &INS);
         INS.RECIPENO = 2;
         INS.STEP = 2;
         ASSERT_TRUE(INSTRUCTION.setAt(INS_KEY_STEP) && INSTRUCTION.next());
       },
       [] { return DeleteInstruction(KeepInstruction()); }, [](RecipeDb& t) { return t.stepsOf(2); }, "Heat the oven,Rest"},
      {"menu", [](RecipeDb&) { ASSERT_TRUE(MENU.set(MEN_KEY_DATE) && MENU.next()); },
       [] { return DeleteMenu(KeepMenu()); },
       [](RecipeDb&) { return std::to_string(MENU.records()); }, "0"},
  };
  for (const Case& c : cases) {
    c.read(*this);
    EXPECT_EQ(c.del(), 0) << c.what;
    // A second delete of the same record fails with warning 17.
    desk.clearAsked();
    // Nothing has been read since the first delete, so the kept copy made here describes the
    // record that is already gone.
    EXPECT_EQ(c.del(), 1) << c.what;
    ASSERT_EQ(desk.asked().size(), 1u) << c.what;
    EXPECT_EQ(desk.asked()[0].caption, "Delete Operation Error");
    EXPECT_EQ(c.left(*this), c.expect) << c.what;
  }
  // The list was last cleared before the final case's second delete, so it still holds the menu's
  // warning after the loop.
  EXPECT_EQ(desk.asked()[0].text,
            "An error (Record Not Found (35)) was experienced when attempting to delete a record "
            "from the file MENU.");
}

TEST_F(RecipeDb, PutRecipeWritesTheChange) {
  seed();
  ASSERT_TRUE(readRecipe(1));
  // The copy must be taken before the buffer is edited: PutRecipe gets the old values from it and
  // the new ones from RCP.
  const KeptRecord<RCP_RECORD> kept = KeepRecipe();
  RCP.NAME = "Hearty Beef Stew";
  EXPECT_EQ(PutRecipe(kept), 0);
  EXPECT_TRUE(desk.asked().empty());
  // Read again from the file, since RCP already holds the new name whether or not it was written.
  ASSERT_TRUE(readRecipe(1));
  EXPECT_EQ(RCP.NAME.str(), "Hearty Beef Stew");
}

TEST_F(RecipeDb, TwoWindowsChangeTheSameRecipe) {
  seed();
  // Window 1 reads the recipe and starts editing.
  ASSERT_TRUE(readRecipe(1));
  const KeptRecord<RCP_RECORD> kept1 = KeepRecipe();
  // Window 2 is about to read into the same buffer, so window 1's edit waits in a copy of its own.
  RCP_RECORD edit1 = RCP;
  edit1.NAME = "Beef Stew (one)";
  // Window 2 reads, edits and saves first.
  ASSERT_TRUE(readRecipe(1));
  const KeptRecord<RCP_RECORD> kept2 = KeepRecipe();
  RCP.NAME = "Beef Stew (two)";
  ASSERT_EQ(PutRecipe(kept2), 0);
  // Window 1 saves second: refused, and it now sees window 2's values.
  RCP = edit1;
  // kept1 still says "Beef Stew" while the file says "Beef Stew (two)"; that mismatch is what
  // refuses the write.
  EXPECT_EQ(PutRecipe(kept1), 1);
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].caption, "Update Operation Error");
  EXPECT_EQ(desk.asked()[0].text, "This record was changed by another station.");
  EXPECT_EQ(RCP.NAME.str(), "Beef Stew (two)");
  ASSERT_TRUE(readRecipe(1));
  EXPECT_EQ(RCP.NAME.str(), "Beef Stew (two)");
  // A refused write must end its transaction too. TearDown would roll back an open one without
  // reporting it, so it is checked here.
  EXPECT_FALSE(files::inTransaction());
}

TEST_F(RecipeDb, ARecipeDeletedByAnotherWindowIsNotWritten) {
  seed();
  ASSERT_TRUE(readRecipe(3));
  const KeptRecord<RCP_RECORD> kept = KeepRecipe();
  RCP_RECORD edit = RCP;
  edit.NAME = "Apple Tart";
  ASSERT_TRUE(readRecipe(3));
  ASSERT_EQ(DeleteRecipe(KeepRecipe()), 0);  // the other window
  RCP = edit;
  EXPECT_EQ(PutRecipe(kept), 1);
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].text,
            "An error (Record Not Found (35)) was experienced when attempting to update a record "
            "from the file.  Probable Cause: Record Changed/Deleted by Another Station.");
  // The refused write must not bring the recipe back as a new record: 4 seeded less 1 deleted
  // stays 3.
  EXPECT_FALSE(readRecipe(3));
  EXPECT_EQ(RECIPE.records(), 3);
}

TEST_F(RecipeDb, PutRecipeOntoAnotherRecipesNameIsRefused) {
  seed();
  ASSERT_TRUE(readRecipe(1));
  const KeptRecord<RCP_RECORD> kept = KeepRecipe();
  RCP.NAME = "APPLE PIE";  // recipe 3's name, without regard to case
  EXPECT_EQ(PutRecipe(kept), 1);
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].text,
            "An error (Creates Duplicate Key (40)) was experienced when attempting to update a "
            "record from the file.  Probable Cause: RECIPE.");
  EXPECT_EQ(files::errorKey(), "RCP:Key_Name");
  // Unlike a write refused for a stale copy, which reloads the buffer, a duplicate key leaves the
  // entry there to be corrected.
  EXPECT_EQ(RCP.NAME.str(), "APPLE PIE");  // the user's values stay in the buffer
  ASSERT_TRUE(readRecipe(1));
  EXPECT_EQ(RCP.NAME.str(), "Beef Stew");
}

TEST_F(RecipeDb, PutForEveryFile) {
  seed();
  // With only the recipe number set, the blank name sorts ahead of "Beef", so the read gives
  // recipe 1's first ingredient.
  rt::clearRecord(ING_LAYOUT, &ING);
  ING.RECIPENO = 1;
  ASSERT_TRUE(INGREDIENT.setAt(ING_KEY_INGREDIENT) && INGREDIENT.next());
  const KeptRecord<ING_RECORD> ib = KeepIngredient();
  ING.QUANTITY = 9;
  EXPECT_EQ(PutIngredient(ib), 0);
  rt::clearRecord(INS_LAYOUT, &INS);
  INS.RECIPENO = 1;
  ASSERT_TRUE(INSTRUCTION.setAt(INS_KEY_STEP) && INSTRUCTION.next());
  const KeptRecord<INS_RECORD> sb = KeepInstruction();
  INS.INSTRUCTION = "Brown it well";
  EXPECT_EQ(PutInstruction(sb), 0);
  ASSERT_TRUE(MENU.set(MEN_KEY_DATE) && MENU.next());
  const KeptRecord<MEN_RECORD> mb = KeepMenu();
  MEN.SIDERCPNO = 1;
  EXPECT_EQ(PutMenu(mb), 0);
  EXPECT_EQ(stepsOf(1), "Brown it well,Simmer");
  ASSERT_TRUE(MENU.set(MEN_KEY_DATE) && MENU.next());
  EXPECT_EQ(static_cast<long>(MEN.SIDERCPNO), 1);
  // A stale copy is refused for the other files too.
  ASSERT_TRUE(MENU.set(MEN_KEY_DATE) && MENU.next());
  // mb was kept while the side dish was 4, and the file now holds 1. Putting 4 back makes the
  // buffer agree with the stale copy, yet the write is refused and the buffer returns to 1.
  MEN.SIDERCPNO = 4;
  EXPECT_EQ(PutMenu(mb), 1);
  EXPECT_EQ(desk.asked().back().text, "This record was changed by another station.");
  EXPECT_EQ(static_cast<long>(MEN.SIDERCPNO), 1);
}

std::string recordText(const rt::Layout& layout, const void* record) {
  std::string out;
  for (const rt::Field& f : layout.fields) out += rt::fieldText(f, record) + "|";
  return out;
}

// The records of a file in the order of its first key, one text each.
std::vector<std::string> recordsOf(files::KeyedFile& file) {
  // Listing the file reads through its shared record buffer, so the bytes are saved here and put
  // back at the end. The file's position is not restored; callers must set it again before reading
  // on.
  const rt::Layout& layout = file.layout();
  std::vector<unsigned char> keep(static_cast<unsigned char*>(file.record()),
                                  static_cast<unsigned char*>(file.record()) + layout.size);
  std::vector<std::string> out;
  EXPECT_TRUE(file.set({&file, 1}));
  while (file.next()) out.push_back(recordText(layout, file.record()));
  std::memcpy(file.record(), keep.data(), keep.size());
  return out;
}

// Another window reads the file's last record between this window's read
// of the first and its write, then its delete: each acts on the first.
template <class Record>
void actOnTheKeptRecord(files::KeyedFile& file, Record& buffer, KeptRecord<Record> (*keep)(),
                        long (*put)(const KeptRecord<Record>&), long (*del)(const KeptRecord<Record>&),
                        void (*change)(Record&)) {
  SCOPED_TRACE(file.name());
  const files::Key first{&file, 1};
  std::vector<std::string> expected = recordsOf(file);
  // With a single record, first and last would be the same and acting on the wrong one would go
  // unnoticed.
  ASSERT_GE(expected.size(), 2u);
  auto readFirstThenAnother = [&](bool changing) {
    ASSERT_TRUE(file.set(first) && file.next());
    const KeptRecord<Record> kept = keep();
    if (changing) change(buffer);
    // The other window's read overwrites the buffer. Restoring this copy afterwards leaves the
    // buffer on the first record while the file is positioned on the last.
    const Record mine = buffer;
    ASSERT_TRUE(file.setEnd(first) && file.previous());  // the other window
    buffer = mine;
    if (changing) {
      EXPECT_EQ(put(kept), 0);
      // The changed record is expected to stay in front, so `change` must not touch a field that
      // would move it in the first key's order.
      expected.front() = recordText(file.layout(), &mine);
    } else {
      EXPECT_EQ(del(kept), 0);
      expected.erase(expected.begin());
    }
    // Comparing the whole file also proves that the last record, the one read most recently, was
    // left untouched.
    EXPECT_EQ(recordsOf(file), expected);
  };
  readFirstThenAnother(true);
  readFirstThenAnother(false);
}

TEST_F(RecipeDb, PutAndDeleteActOnTheKeptRecordWhateverWasReadSince) {
  seed();
  // seed() adds one menu, and the helper needs at least two records.
  addMenu(80001, 1, 4, 3);
  // This run also deletes recipe 1's children, leaving 5 ingredients and 4 steps for the runs
  // below.
  actOnTheKeptRecord<RCP_RECORD>(RECIPE, RCP, KeepRecipe, PutRecipe, DeleteRecipe,
                                 [](RCP_RECORD& r) { r.CODE = "CHNGD"; });
  EXPECT_EQ(ingredientsOf(1), "") << "the recipe went with its own ingredients";
  EXPECT_EQ(ingredientsOf(4), "");
  EXPECT_EQ(ingredientsOf(3), "Apples,Sugar");
  actOnTheKeptRecord<ING_RECORD>(INGREDIENT, ING, KeepIngredient, PutIngredient, DeleteIngredient,
                                 [](ING_RECORD& r) { r.QUANTITY = 7; });
  actOnTheKeptRecord<INS_RECORD>(INSTRUCTION, INS, KeepInstruction, PutInstruction, DeleteInstruction,
                                 [](INS_RECORD& r) { r.INSTRUCTION = "Changed"; });
  actOnTheKeptRecord<MEN_RECORD>(MENU, MEN, KeepMenu, PutMenu, DeleteMenu,
                                 [](MEN_RECORD& r) { r.SIDERCPNO = 1; });
  EXPECT_TRUE(desk.asked().empty());
}

// A refused write leaves the values it was to write in the buffer, even
// when another window read into it while the warning was up.
TEST_F(RecipeDb, ARefusedPutLeavesTheUsersValuesWhateverWasReadDuringTheWarning) {
  seed();
  ASSERT_TRUE(readRecipe(1));
  const KeptRecord<RCP_RECORD> kept = KeepRecipe();
  desk.respond([this](hl::Asked& a) {
    EXPECT_TRUE(readRecipe(4));  // the other window, while the box is up
    return a.defaultButton;
  });
  RCP.NAME = "APPLE PIE";  // recipe 3's name
  EXPECT_EQ(PutRecipe(kept), 1);
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(RCP.NAME.str(), "APPLE PIE");
  // The read during the warning put recipe 4 in the buffer, so the number is checked as well as
  // the name to show the whole record came back.
  EXPECT_EQ(static_cast<long>(RCP.RECIPENO), 1);
}
