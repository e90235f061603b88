/*
 * Turns a warning number into a message box and hands back the button pressed, or ends the
 * program. A table holds, for each number, functions that build caption and text, the icon, the
 * buttons and an optional halt text. A call finds its row, gathers the file manager's last error
 * and the trimmed parameters into one Texts value, and passes that to both functions. The error is
 * whatever the file manager holds at that moment, so a caller must warn before making another file
 * call that could replace it.
 */
#include "app/standard_warning.h"

#include <functional>

#include "platform/files/keyed_file.h"
#include "platform/runtime/layout.h"
#include "platform/runtime/messages.h"

namespace {

// What a row's functions can put into their wording: e is the text from StandardErrorText, p1 to
// p4 are the caller's parameters without trailing blanks. What each parameter means depends on the
// row; p1 is a file name in one and a direction or an operation in another.
struct Texts {
  std::string e, p1, p2, p3, p4;
};

// One row of the table. Caption and text are functions because some wordings depend on the
// parameters or on the error state at the time of the call.
struct Warning {
  long number;
  std::function<std::string(const Texts&)> caption;
  std::function<std::string(const Texts&)> text;
  rt::Icon icon;
  // A sum of button bits: YES | NO | CANCEL is 2 + 4 + 64 = 70. The default button is a single one
  // of these bits and has to be among them.
  int buttons;
  int defaultButton;
  const char* halt;  // halt text after the box, or nullptr
};

using T = const Texts&;
// Wraps a constant wording in the function form the table needs, ignoring the parameters. Only the
// pointer is captured, so the argument must outlive the table, as a string literal does.
auto fixed(const char* s) {
  return [s](T) { return std::string(s); };
}

constexpr rt::Icon INFO = rt::Icon::Asterisk;  // the system's information icon
constexpr rt::Icon EXCL = rt::Icon::Exclamation;
constexpr int OK = rt::BUTTON_OK, YES = rt::BUTTON_YES, NO = rt::BUTTON_NO,
              RETRY = rt::BUTTON_RETRY, CANCEL = rt::BUTTON_CANCEL;

// The table of warnings; texts assembled exactly as the program has always
// worded them.
const Warning kWarnings[] = {
    {WARN_INVALID_FILE, fixed("Invalid File"),
     [](T t) {
       return "Error: (" + t.e + ") accessing " + t.p1 + ".  Press OK to end this application.";
     },
     INFO, OK, OK, "Invalid File!"},
    {WARN_INVALID_KEY, fixed("Invalid Key"),
     [](T t) { return t.p1 + " key file is invalid.  Do you want to rebuild the key?"; }, EXCL,
     YES | NO, YES, nullptr},
    {WARN_KEY_REBUILD_ERROR, fixed("Key Rebuild Error"),
     [](T t) {
       // Reached after a rebuild was tried, so it offers no second attempt: the halt text on this
       // row ends the program once the box is answered.
       return "Error: (" + t.e + ") repairing key for " + t.p1 +
              ".  Press OK to end this application.";
     },
     INFO, OK, OK, "Error Rebuilding Key!"},
    {WARN_CREATE_ERROR, fixed("File Creation Error"),
     [](T t) {
       return "Error: (" + t.e + ") creating " + t.p1 + ".  Press OK to end this application.";
     },
     INFO, OK, OK, "File Creation Error!"},
    {WARN_OPEN_CREATED_ERROR, fixed("File Creation Error"),
     [](T t) {
       return "Error: (" + t.e + ") opening created file:" + t.p1 +
              ".  Press OK to end this application.";
     },
     INFO, OK, OK, "File Creation Error!"},
    {WARN_PROCEDURE_UNDEFINED, fixed("Procedure not defined"),
     [](T t) { return "The Procedure " + t.p1 + " has not " + "been defined."; }, INFO, OK, OK,
     nullptr},
    {WARN_MUST_BE_LOWER, fixed("Range Error"),
     [](T t) { return "The value of " + t.p1 + " must" + " be lower than " + t.p2 + "."; }, INFO,
     OK, OK, nullptr},
    {WARN_MUST_BE_HIGHER, fixed("Range Error"),
     [](T t) { return "The value of " + t.p1 + " must be" + " higher than " + t.p2 + "."; }, INFO,
     OK, OK, nullptr},
    {WARN_MUST_BE_BETWEEN, fixed("Range Error"),
     [](T t) {
       // The parameters are the field, the lower limit and the upper limit, in that order:
       // "Price", "1" and "99" give "The value of Price must be between 1 and 99."
       return "The value of " + t.p1 + " must be " + "between " + t.p2 + " and " + t.p3 + ".";
     },
     INFO, OK, OK, nullptr},
    {WARN_NOT_IN_FILE, fixed("Field Contents Error"),
     [](T t) { return "The value for " + t.p1 + " must be " + "found in the " + t.p2 + " file."; },
     INFO, OK, OK, nullptr},
    {WARN_REFERENCED_UPDATE, fixed("Referential Integrity Update Error"),
     [](T t) {
       // This only words the situation. The message tells the user that the linking fields are
       // back at their old values, so putting them back is up to the caller.
       return "This record is referenced from the file " + t.p1 +
              ".  Linking field(s) have been restricted from change and have been reset to "
              "original values.";
     },
     INFO, OK, OK, nullptr},
    {WARN_REFERENCED_DELETE, fixed("Referential Integrity Delete Error"),
     [](T t) {
       return "This record is referenced from the file " + t.p1 +
              ".  This record cannot be deleted while these references exist.";
     },
     INFO, OK, OK, nullptr},
    {WARN_INSERT_ERROR, fixed("Record Insert Error"),
     [](T t) {
       return "An error was experienced during the update of record.  Error: " + t.e + ".";
     },
     INFO, OK, OK, nullptr},
    {WARN_UPDATE_ERROR, fixed("Update Operation Error"),
     [](T t) {
       // Error code 0 means the file manager reported no failure, and the update is then explained
       // as a change made by another station; p1 is not used in that case. The code is read from
       // the file manager here because t.e is already formatted text.
       if (files::errorCode() == 0) return std::string("This record was changed by another station.");
       return "An error (" + t.e + ") was experienced" +
              " when attempting to update a record from the file.  Probable Cause: " + t.p1 + ".";
     },
     INFO, OK, OK, nullptr},
    {WARN_CHANGE_RETRY, fixed("Record Update Error"),
     fixed("An error was experienced changing this record.  Do you want to try to save again?"),
     INFO, YES | NO | CANCEL, CANCEL, nullptr},
    {WARN_DELETE_ERROR, fixed("Delete Operation Error"),
     [](T t) {
       return "An error (" + t.e + ") was experienced" +
              " when attempting to delete a record from the file " + t.p1 + ".";
     },
     INFO, OK, OK, nullptr},
    {WARN_DELETE_RETRY, fixed("Record Update Error"),
     fixed("An error was experienced deleting this record.  Do you want to try to save again?"),
     INFO, YES | NO | CANCEL, CANCEL, nullptr},
    {WARN_INSERT_NOT_ALLOWED, fixed("Invalid Request"),
     fixed("This procedure was called to insert a record, however inserts are not allowed for "
           "this procedure.  Press OK to return to the calling procedure"),
     INFO, OK, OK, nullptr},
    {WARN_CHANGE_NOT_ALLOWED, fixed("Invalid Request"),
     fixed("This procedure was called to change a record, however changes are not allowed for "
           "this procedure.  Press OK to return to the calling procedure"),
     INFO, OK, OK, nullptr},
    {WARN_DELETE_NOT_ALLOWED, fixed("Invalid Request"),
     fixed("This procedure was called to delete a record, however deletions are not allowed for "
           "this procedure.  Press OK to return to the calling procedure"),
     INFO, OK, OK, nullptr},
    {WARN_CREATE_NOT_ALLOWED, fixed("File Creation Not Allowed"),
     [](T t) {
       // The row has a halt text, so callers use this number only where a missing file must stop
       // the program.
       return "The File " + t.p1 + " " + "was not found, " +
              "and creation of the file is not allowed.  Press OK to end " + "this application.";
     },
     INFO, OK, OK, "File Creation Error!"},
    {WARN_CONFIRM_CANCEL, fixed("Update Cancelled"), fixed("Are you sure you want to cancel?"),
     EXCL, YES | NO, NO, nullptr},
    {WARN_DUPLICATE_KEY, fixed("Duplicate Key Error"),
     [](T t) { return "Adding this record creates a duplicate entry for the key:" + t.p1; }, INFO,
     OK, OK, nullptr},
    {WARN_AUTO_INCREMENT, fixed("Auto Increment Error"),
     [](T t) {
       // The one row that offers Retry. Nothing is retried here: the caller gets the button back
       // and has to repeat the numbering itself. Cancel is the default.
       return "Attempts to automatically number this record have failed.  Error: " + t.e + ".";
     },
     INFO, RETRY | CANCEL, CANCEL, nullptr},
    {WARN_LOAD_ERROR, fixed("File Load Error"),
     [](T t) { return t.p1 + " File Load Error.  " + "Error: " + t.e + "."; }, INFO, OK, OK,
     nullptr},
    {WARN_CONFIRM_STOP_LOADING, fixed("Cancel Request"),
     [](T t) { return "Are you certain you want to stop loading " + t.p1 + "?"; }, EXCL,
     OK | CANCEL, CANCEL, nullptr},
    {WARN_NO_TEXT, fixed("File Load Error"),
     [](T t) {
       return t.p1 + " File Load Error.  " + "The file you've requested contains no text.";
     },
     INFO, OK, OK, nullptr},
    {WARN_END_OF_VIEWED_FILE,
     [](T t) {
       // p1 is the direction of the search and must be exactly "Down", including case, for the
       // end-of-file wording. Any other value, an empty one included, gives the beginning-of-file
       // wording. The text below makes the same test, so the two agree.
       return std::string(t.p1 == "Down" ? "End of File Error" : "Beginning of File Error");
     },
     [](T t) {
       return std::string(t.p1 == "Down"
                              ? "The end of the viewed file was encountered.  Do you want to "
                                "start again from the beginning?"
                              : "The beginning of the viewed file was encountered.  Do you want "
                                "to start again from the end of the file?");
     },
     EXCL, YES | NO, YES, nullptr},
    {WARN_ACCESS_ERROR, fixed("File Access Error"),
     [](T t) { return "File (" + t.p1 + ") could not be " + "opened.  Error: " + t.e + "."; },
     INFO, OK, OK, nullptr},
    {WARN_PROCESS_ERROR,
     [](T t) {
       // Here p1 names the operation and p2 the file, unlike most file warnings, where p1 is the
       // file. Anything other than exactly "Put" is worded as a delete.
       return std::string(t.p1 == "Put" ? "Process PUT Error" : "Process DELETE Error");
     },
     [](T t) {
       if (t.p1 == "Put")
         return "An error was experienced when making changes to the " + t.p2 +
                " file.  Error: " + t.e;
       return "An error was experienced when deleting a record from the " + t.p2 +
              " file.  Error: " + t.e;
     },
     INFO, OK, OK, nullptr},
    {WARN_CONFIRM_DELETE, fixed("Confirm Delete"),
     fixed("You've selected to delete the highlighted record.  Press OK to confirm deletion of "
           "this record."),
     EXCL, OK | CANCEL, CANCEL, nullptr},
    {WARN_SAVE_CHANGES, fixed("Update Cancelled"),
     fixed("Do you want to save the changes to this record?"), EXCL, YES | NO | CANCEL, NO,
     nullptr},
};

}  // namespace

std::string StandardErrorText() {
  int code = files::errorCode();
  // For this code the file manager's own text would not name the cause, so text and code both come
  // from the database driver. The driver's code is already text and needs no conversion.
  if (code == files::ERR_DRIVER)
    return rt::trimRight(files::driverErrorText()) + " (" +
           files::driverErrorCodeText() + ")";
  return rt::trimRight(files::errorText()) + " (" + std::to_string(code) + ")";
}

long StandardWarning(long number, std::string_view p1, std::string_view p2, std::string_view p3,
                     std::string_view p4) {
  for (const Warning& w : kWarnings) {
    if (w.number != number) continue;
    // The error text is taken first, before the box opens, so nothing that happens while it is
    // shown can change the wording. Trimming lets values from fixed-length fields read well inside
    // a sentence, and lets a padded "Down  " still match "Down" in the rows that compare p1.
    Texts t{StandardErrorText(), rt::trimRight(p1), rt::trimRight(p2), rt::trimRight(p3),
            rt::trimRight(p4)};
    int answer = rt::message(w.text(t), w.caption(t), w.icon, w.buttons, w.defaultButton);
    // The rows with a halt text offer only OK, so the answer makes no difference and is not looked
    // at.
    if (w.halt) rt::halt(HALT_FILE_ERROR, w.halt);
    // Warning 2: only "Yes" goes on (to rebuild the key).
    if (number == 2 && answer != rt::BUTTON_YES) rt::halt(HALT_FILE_ERROR, "Invalid Key!");
    return answer;
  }
  // Reached for a number without a row, such as 7. No button has the value 0, so a caller can tell
  // this from an answer.
  return 0;
}
