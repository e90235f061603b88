// The standard warnings, as a table.
#include <gtest/gtest.h>

#include "app/standard_warning.h"
#include "platform/files/keyed_file.h"
#include "platform/headless/desk.h"
#include "platform/runtime/messages.h"

namespace {

using rt::Icon;
// Short names keep the table rows readable. The buttons are bit masks, so a row can offer several
// at once, as YES | NO | CANCEL does.
constexpr int OK = rt::BUTTON_OK, YES = rt::BUTTON_YES, NO = rt::BUTTON_NO,
              RETRY = rt::BUTTON_RETRY, CANCEL = rt::BUTTON_CANCEL;
constexpr Icon INFO = Icon::Asterisk, EXCL = Icon::Exclamation;

// One call of StandardWarning and everything it must produce. A number may have two rows when p1
// selects the wording, as "Down" and "Up" do for warning 29 and "Put" and "Delete" for warning 31.
struct Row {
  long number;
  // Unused parameters are "" and not nullptr: the test appends p1 to a std::string for its trace,
  // which a null pointer would break.
  const char *p1, *p2, *p3;
  const char* caption;
  const char* text;
  Icon icon;
  // Compared as a whole mask, so an extra button fails a row just as a lacking one does.
  int buttons;
  // Serves twice: the default the question must carry, and the value the call must return, since
  // the desk is given no other answer.
  int defaultButton;
  const char* halt;  // nullptr: returns
};

// E below is "Creates Duplicate Key (40)", set before each warning.
const Row kRows[] = {
    {1, "RECIPE", "", "", "Invalid File",
     "Error: (Creates Duplicate Key (40)) accessing RECIPE.  Press OK to end this application.",
     INFO, OK, OK, "Invalid File!"},
    {3, "RECIPE", "", "", "Key Rebuild Error",
     "Error: (Creates Duplicate Key (40)) repairing key for RECIPE.  Press OK to end this "
     "application.",
     INFO, OK, OK, "Error Rebuilding Key!"},
    {4, "MENU", "", "", "File Creation Error",
     "Error: (Creates Duplicate Key (40)) creating MENU.  Press OK to end this application.", INFO,
     OK, OK, "File Creation Error!"},
    {5, "MENU", "", "", "File Creation Error",
     "Error: (Creates Duplicate Key (40)) opening created file:MENU.  Press OK to end this "
     "application.",
     INFO, OK, OK, "File Creation Error!"},
    {6, "UPDATEX", "", "", "Procedure not defined", "The Procedure UPDATEX has not been defined.",
     INFO, OK, OK, nullptr},
    {8, "Qty", "10", "", "Range Error", "The value of Qty must be lower than 10.", INFO, OK, OK,
     nullptr},
    {9, "Qty", "1", "", "Range Error", "The value of Qty must be higher than 1.", INFO, OK, OK,
     nullptr},
    {10, "Qty", "1", "9", "Range Error", "The value of Qty must be between 1 and 9.", INFO, OK, OK,
     nullptr},
    {11, "Type", "RECIPE", "", "Field Contents Error",
     "The value for Type must be found in the RECIPE file.", INFO, OK, OK, nullptr},
    {12, "MENU", "", "", "Referential Integrity Update Error",
     "This record is referenced from the file MENU.  Linking field(s) have been restricted from "
     "change and have been reset to original values.",
     INFO, OK, OK, nullptr},
    {13, "MENU", "", "", "Referential Integrity Delete Error",
     "This record is referenced from the file MENU.  This record cannot be deleted while these "
     "references exist.",
     INFO, OK, OK, nullptr},
    {14, "", "", "", "Record Insert Error",
     "An error was experienced during the update of record.  Error: Creates Duplicate Key (40).",
     INFO, OK, OK, nullptr},
    {15, "RECIPE", "", "", "Update Operation Error",
     "An error (Creates Duplicate Key (40)) was experienced when attempting to update a record "
     "from the file.  Probable Cause: RECIPE.",
     INFO, OK, OK, nullptr},
    {16, "", "", "", "Record Update Error",
     "An error was experienced changing this record.  Do you want to try to save again?", INFO,
     YES | NO | CANCEL, CANCEL, nullptr},
    {17, "RECIPE", "", "", "Delete Operation Error",
     "An error (Creates Duplicate Key (40)) was experienced when attempting to delete a record "
     "from the file RECIPE.",
     INFO, OK, OK, nullptr},
    {18, "", "", "", "Record Update Error",
     "An error was experienced deleting this record.  Do you want to try to save again?", INFO,
     YES | NO | CANCEL, CANCEL, nullptr},
    {19, "", "", "", "Invalid Request",
     "This procedure was called to insert a record, however inserts are not allowed for this "
     "procedure.  Press OK to return to the calling procedure",
     INFO, OK, OK, nullptr},
    {20, "", "", "", "Invalid Request",
     "This procedure was called to change a record, however changes are not allowed for this "
     "procedure.  Press OK to return to the calling procedure",
     INFO, OK, OK, nullptr},
    {21, "", "", "", "Invalid Request",
     "This procedure was called to delete a record, however deletions are not allowed for this "
     "procedure.  Press OK to return to the calling procedure",
     INFO, OK, OK, nullptr},
    {22, "RECIPE", "", "", "File Creation Not Allowed",
     "The File RECIPE was not found, and creation of the file is not allowed.  Press OK to end "
     "this application.",
     INFO, OK, OK, "File Creation Error!"},
    {23, "", "", "", "Update Cancelled", "Are you sure you want to cancel?", EXCL, YES | NO, NO,
     nullptr},
    {24, "RCP:Key_Name", "", "", "Duplicate Key Error",
     "Adding this record creates a duplicate entry for the key:RCP:Key_Name", INFO, OK, OK,
     nullptr},
    {25, "", "", "", "Auto Increment Error",
     "Attempts to automatically number this record have failed.  Error: Creates Duplicate Key "
     "(40).",
     INFO, RETRY | CANCEL, CANCEL, nullptr},
    {26, "DEMO002", "", "", "File Load Error",
     "DEMO002 File Load Error.  Error: Creates Duplicate Key (40).", INFO, OK, OK, nullptr},
    {27, "DEMO002", "", "", "Cancel Request", "Are you certain you want to stop loading DEMO002?",
     EXCL, OK | CANCEL, CANCEL, nullptr},
    {28, "DEMO002", "", "", "File Load Error",
     "DEMO002 File Load Error.  The file you've requested contains no text.", INFO, OK, OK,
     nullptr},
    {29, "Down", "", "", "End of File Error",
     "The end of the viewed file was encountered.  Do you want to start again from the "
     "beginning?",
     EXCL, YES | NO, YES, nullptr},
    {29, "Up", "", "", "Beginning of File Error",
     "The beginning of the viewed file was encountered.  Do you want to start again from the end "
     "of the file?",
     EXCL, YES | NO, YES, nullptr},
    {30, "RECIPE", "", "", "File Access Error",
     "File (RECIPE) could not be opened.  Error: Creates Duplicate Key (40).", INFO, OK, OK,
     nullptr},
    {31, "Put", "MENU", "", "Process PUT Error",
     "An error was experienced when making changes to the MENU file.  Error: Creates Duplicate "
     "Key (40)",
     INFO, OK, OK, nullptr},
    {31, "Delete", "MENU", "", "Process DELETE Error",
     "An error was experienced when deleting a record from the MENU file.  Error: Creates "
     "Duplicate Key (40)",
     INFO, OK, OK, nullptr},
    {32, "", "", "", "Confirm Delete",
     "You've selected to delete the highlighted record.  Press OK to confirm deletion of this "
     "record.",
     EXCL, OK | CANCEL, CANCEL, nullptr},
    {33, "", "", "", "Update Cancelled", "Do you want to save the changes to this record?", EXCL,
     YES | NO | CANCEL, NO, nullptr},
};

}  // namespace

// Runs each row through StandardWarning and compares the one question the desk recorded, then how
// the call ended: by returning the default button or by throwing rt::Halted with the row's text.
TEST(StandardWarning, EveryWarningOfTheTable) {
  hl::Desk desk;
  for (const Row& r : kRows) {
    // Without this the questions of earlier rows would still be there, and the size check and
    // asked()[0] below would look at the wrong ones.
    desk.clearAsked();
    // The table's texts spell out this error, so another code here means rewriting each row that
    // quotes "Creates Duplicate Key (40)".
    files::setError(files::ERR_DUPLICATE);
    // Stays -1 when the call halts, because the assignment is then never reached.
    long answer = -1;
    std::string halted;
    // A halt arrives as an exception. Catching it per row lets the loop go on to check the
    // question that was asked before the halt, and then the rows after it.
    try {
      answer = StandardWarning(r.number, r.p1, r.p2, r.p3, "");
    } catch (const rt::Halted& h) {
      halted = h.text;
    }
    // The number alone would not tell the two rows of 29 or of 31 apart in a failure message, so
    // p1 is added.
    SCOPED_TRACE("warning " + std::to_string(r.number) + " " + r.p1);
    // Fatal on purpose: asked()[0] on the next line needs an element. A failure here also leaves
    // the remaining rows unchecked.
    ASSERT_EQ(desk.asked().size(), 1u);
    const hl::Asked& a = desk.asked()[0];
    EXPECT_EQ(a.caption, r.caption);
    EXPECT_EQ(a.text, r.text);
    EXPECT_EQ(a.icon, r.icon);
    EXPECT_EQ(a.buttons, r.buttons);
    EXPECT_EQ(a.defaultButton, r.defaultButton);
    if (r.halt) {
      EXPECT_EQ(halted, r.halt);
    } else {
      EXPECT_EQ(halted, "");
      EXPECT_EQ(answer, r.defaultButton);  // the desk answers the default
    }
  }
}

// Calls 42 numbers, -1 to 40. Ten must stay silent (-1, 0, 7 and 34 to 40), which leaves 42 - 10 =
// 32 that must ask. The silent ones are checked one by one and the others by the total, so a newly
// added warning has to change both.
TEST(StandardWarning, ThirtyTwoWarningsAndNothingElse) {
  hl::Desk desk;
  int shown = 0;
  // The & is evaluated before the ?:, so this answers Yes wherever Yes is offered and the default
  // elsewhere: warning 23 gets Yes although its default is No, while warning 27, with OK and
  // Cancel, gets Cancel.
  desk.respond([](hl::Asked& a) { return a.buttons & rt::BUTTON_YES ? rt::BUTTON_YES : a.defaultButton; });
  for (long n = -1; n <= 40; ++n) {
    desk.clearAsked();
    // Warnings that halt, such as 1 and 22, have asked their question by the time they throw, so
    // they still count as shown.
    try {
      // Warning 29 words its question by direction, and "Down" is one of the two it has rows for.
      // The wording itself is not looked at here.
      StandardWarning(n, "Down");
    } catch (const rt::Halted&) {
    }
    // Counts numbers that asked something, not questions, so a warning asking twice would still
    // add one.
    if (!desk.asked().empty()) ++shown;
    if (n == 7 || n < 1 || n > 33) {
      EXPECT_TRUE(desk.asked().empty()) << n;
    }
  }
  EXPECT_EQ(shown, 32);
  desk.clearAsked();
  // The loop above drops the return values; this pins the 0 that a number without a warning gives.
  EXPECT_EQ(StandardWarning(7), 0);
  EXPECT_TRUE(desk.asked().empty());
}

// Checks how the stored error becomes the text that the warnings quote. An ordinary code gives its
// own message and number and ignores the driver's details: the duplicate with driver code 2067
// still reads "Creates Duplicate Key (40)". ERR_DRIVER gives the driver's text without trailing
// blanks and the driver's code, so "database is locked   " with 5 becomes "database is locked
// (5)".
TEST(StandardWarning, ErrorTextE) {
  struct Case {
    int code, driverCode;
    const char* driverText;
    const char* e;
  } cases[] = {
      {files::ERR_NOT_FOUND, 0, "", "File Not Found (2)"},
      {files::ERR_DUPLICATE, 2067, "UNIQUE constraint failed: RECIPE.NAME",
       "Creates Duplicate Key (40)"},
      {files::ERR_INVALID_KEY, 0, "", "Invalid Key File (46)"},
      {files::ERR_INVALID_FILE, 0, "", "Invalid Record Declaration (47)"},
      {files::ERR_ALREADY_OPEN, 0, "", "File Already Open (52)"},
      {files::ERR_DRIVER, 5, "database is locked   ", "database is locked (5)"},
      {files::ERR_DRIVER, 14, "unable to open database file", "unable to open database file (14)"},
  };
  for (const Case& c : cases) {
    files::setError(c.code, c.driverCode, c.driverText);
    EXPECT_EQ(StandardErrorText(), c.e);
  }
}

// The driver's text and code must reach the finished warning, not only StandardErrorText.
TEST(StandardWarning, Warning17AfterADriverError) {
  hl::Desk desk;
  files::setError(files::ERR_DRIVER, 5, "database is locked");
  EXPECT_EQ(StandardWarning(17, "RECIPE"), rt::BUTTON_OK);
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].text,
            "An error (database is locked (5)) was experienced when attempting to delete a record "
            "from the file RECIPE.");
}

// Warning 15 has two wordings. With an error stored it quotes the error and p1, as in the table;
// with none it says that another station changed the record, and p1 does not appear.
TEST(StandardWarning, Warning15WithoutAnErrorIgnoresP1) {
  hl::Desk desk;
  // The stored error outlives a test in the same process, and one left over would bring up the
  // other wording.
  files::clearError();
  StandardWarning(15, "Record Changed by Another Station");
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].text, "This record was changed by another station.");
}

// Padding would show inside the sentences, for example as blanks before the full stop after
// RECIPE. Warning 10 covers all three parameters at once.
TEST(StandardWarning, TrailingBlanksAreRemovedFromParameters) {
  hl::Desk desk;
  files::setError(files::ERR_NOT_FOUND);
  StandardWarning(17, "RECIPE     ");
  StandardWarning(10, "Qty  ", "1 ", "9   ");
  // Nothing is cleared between the two calls, so the questions are kept in call order: 17 first,
  // then 10.
  ASSERT_EQ(desk.asked().size(), 2u);
  EXPECT_EQ(desk.asked()[0].text,
            "An error (File Not Found (2)) was experienced when attempting to delete a record "
            "from the file RECIPE.");
  EXPECT_EQ(desk.asked()[1].text, "The value of Qty must be between 1 and 9.");
}

// Warning 2 is tested apart from the table because its outcome depends on the answer: Yes returns
// to the caller, No halts.
TEST(StandardWarning, Warning2YesReturnsNoEndsTheProgram) {
  hl::Desk desk;
  // Taken in order, one per question: the first call below gets Yes, the second No.
  desk.answers({rt::BUTTON_YES, rt::BUTTON_NO});
  EXPECT_EQ(StandardWarning(2, "RECIPE"), rt::BUTTON_YES);
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].caption, "Invalid Key");
  EXPECT_EQ(desk.asked()[0].text, "RECIPE key file is invalid.  Do you want to rebuild the key?");
  EXPECT_EQ(desk.asked()[0].icon, rt::Icon::Exclamation);
  EXPECT_EQ(desk.asked()[0].defaultButton, rt::BUTTON_YES);
  // If the second call returns, FAIL records a fatal failure and leaves the test. If it throws,
  // the handler checks the halt code as well as the text, which the table test does not do.
  try {
    StandardWarning(2, "RECIPE");
    FAIL() << "warning 2 answered No returned";
  } catch (const rt::Halted& h) {
    EXPECT_EQ(h.text, "Invalid Key!");
    EXPECT_EQ(h.code, HALT_FILE_ERROR);
  }
}
