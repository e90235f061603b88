// Numbers a user put in a table with SQL that the record's fields cannot
// hold: an error that says so, never another record's number (the recipe
// number packs five digits; 100001 clamped reads as 99999).
#include "tests/recipe_db/recipe_fixture.h"

using namespace recipetest;

namespace {

bool refusedAsNotFitting(const std::string& number) {
  return files::errorCode() == files::ERR_DRIVER && files::driverErrorCodeText() == "22003" &&
         files::driverErrorText().find("The number " + number + " in ") != std::string::npos &&
         files::driverErrorText().find("does not fit its field") != std::string::npos;
}

}  // namespace

TEST_F(RecipeDb, DeletingTheHighestRecipeTakesNoChildOfANumberBeyondIt) {
  seed();
  addRecipe(99999, "Last Dish", "LAST", 1);
  addIngredient(99999, "Salt", "pinch", 1);
  userSql(INGREDIENT,
          "INSERT INTO \"INGREDIENT\"(\"RECIPENO\",\"INGREDIENT\",\"MEASURE\",\"QUANTITY\") "
          "VALUES(100000,'Pepper','each',1),(100001,'Oil','each',1)");
  ASSERT_TRUE(readRecipe(99999));
  EXPECT_EQ(DeleteRecipe(KeepRecipe()), 1);
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].caption, "Delete Operation Error");
  EXPECT_NE(desk.asked()[0].text.find("The number 100000 in ING:RECIPENO of INGREDIENT record"),
            std::string::npos)
      << desk.asked()[0].text;
  EXPECT_NE(desk.asked()[0].text.find("does not fit its field (at most 99999) (22003)"), std::string::npos)
      << desk.asked()[0].text;
  // Rolled back: the recipe, its own ingredient and the others' rows stay.
  EXPECT_EQ(userRows(INGREDIENT, "SELECT count(*) FROM \"INGREDIENT\"")[0][0], "10");
  EXPECT_EQ(userRows(RECIPE, "SELECT count(*) FROM \"RECIPE\" WHERE \"RECIPENO\" = 99999")[0][0], "1");
  EXPECT_FALSE(files::inTransaction());
}

TEST_F(RecipeDb, ARowWhoseNumberDoesNotFitIsAnErrorAtEveryRead) {
  struct Case {
    const char* what;
    files::KeyedFile& file;
    files::Key key;
    const char* insert;
    const char* number;
  };
  const Case cases[] = {
      {"recipe number past five digits", RECIPE, RCP_KEY_RECIPENO,
       "INSERT INTO \"RECIPE\"(\"RECIPENO\",\"NAME\",\"CODE\",\"TYPE\") VALUES(100001,'Big','BIG',1)", "100001"},
      {"course past one digit", RECIPE, RCP_KEY_RECIPENO,
       "INSERT INTO \"RECIPE\"(\"RECIPENO\",\"NAME\",\"CODE\",\"TYPE\") VALUES(5,'Odd','ODD',10)", "10"},
      {"step past three digits", INSTRUCTION, INS_KEY_STEP,
       "INSERT INTO \"INSTRUCTION\"(\"RECIPENO\",\"STEP\",\"INSTRUCTION\") VALUES(9,1000,'Wait')", "1000"},
      {"negative recipe number past five digits", INGREDIENT, ING_KEY_INGREDIENT,
       "INSERT INTO \"INGREDIENT\"(\"RECIPENO\",\"INGREDIENT\",\"MEASURE\",\"QUANTITY\") "
       "VALUES(-100000,'Ice','each',1)",
       "-100000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    closeAll();
    if (c.file.exists())
      for (files::KeyedFile* f : {&RECIPE, &INGREDIENT, &INSTRUCTION, &MENU})
        userSql(*f, "DELETE FROM \"" + f->name() + "\"");
    seed();
    const long before = c.file.records();
    userSql(c.file, c.insert);
    // Reads one by one, and in a step of reads (a browse's page): the row
    // is refused each time it is met, and the cursor stays before it.
    for (bool step : {false, true}) {
      SCOPED_TRACE(step ? "in a step of reads" : "one by one");
      if (step) c.file.beginReads();
      std::vector<std::string> positions;
      ASSERT_TRUE(c.file.set(c.key));
      while (c.file.next()) positions.push_back(c.file.position(c.key));
      const long read = static_cast<long>(positions.size());
      EXPECT_TRUE(refusedAsNotFitting(c.number)) << files::errorCode() << " " << files::driverErrorText();
      EXPECT_FALSE(c.file.next()) << "the row is not stepped over";
      EXPECT_TRUE(refusedAsNotFitting(c.number));
      if (read >= 2) {
        // The cursor stayed on the last record read, not on the refused row.
        ASSERT_TRUE(c.file.previous()) << files::driverErrorText();
        EXPECT_EQ(c.file.position(c.key), positions[static_cast<std::size_t>(read - 2)]);
      }
      ASSERT_TRUE(c.file.setEnd(c.key));
      long back = 0;
      while (c.file.previous()) ++back;
      EXPECT_EQ(read + back, before) << "every other record is read once from one side or the other";
      if (files::errorCode() != files::ERR_NO_RECORD) {
        EXPECT_TRUE(refusedAsNotFitting(c.number));
      }
      if (step) c.file.endReads();
    }
  }
}
