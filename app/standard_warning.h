// The numbered standard warnings. Every file and record error and
// every usual confirmation of the program goes through this one table, so all
// windows word the same situation the same way.
#pragma once

#include <string>
#include <string_view>

// The warnings by name; the numbers are the system's.
enum : long {
  WARN_INVALID_FILE = 1,          // "Invalid File"
  WARN_INVALID_KEY = 2,           // "Invalid Key"
  WARN_KEY_REBUILD_ERROR = 3,     // "Key Rebuild Error"
  WARN_CREATE_ERROR = 4,          // "File Creation Error"
  WARN_OPEN_CREATED_ERROR = 5,    // "File Creation Error"
  WARN_PROCEDURE_UNDEFINED = 6,   // "Procedure not defined"
  WARN_MUST_BE_LOWER = 8,         // "Range Error"
  WARN_MUST_BE_HIGHER = 9,        // "Range Error"
  WARN_MUST_BE_BETWEEN = 10,      // "Range Error"
  WARN_NOT_IN_FILE = 11,          // "Field Contents Error"
  WARN_REFERENCED_UPDATE = 12,    // "Referential Integrity Update Error"
  WARN_REFERENCED_DELETE = 13,    // "Referential Integrity Delete Error"
  WARN_INSERT_ERROR = 14,         // "Record Insert Error"
  WARN_UPDATE_ERROR = 15,         // "Update Operation Error"
  WARN_CHANGE_RETRY = 16,         // "Record Update Error"
  WARN_DELETE_ERROR = 17,         // "Delete Operation Error"
  WARN_DELETE_RETRY = 18,         // "Record Update Error"
  WARN_INSERT_NOT_ALLOWED = 19,   // "Invalid Request"
  WARN_CHANGE_NOT_ALLOWED = 20,   // "Invalid Request"
  WARN_DELETE_NOT_ALLOWED = 21,   // "Invalid Request"
  WARN_CREATE_NOT_ALLOWED = 22,   // "File Creation Not Allowed"
  WARN_CONFIRM_CANCEL = 23,       // "Update Cancelled"
  WARN_DUPLICATE_KEY = 24,        // "Duplicate Key Error"
  WARN_AUTO_INCREMENT = 25,       // "Auto Increment Error"
  WARN_LOAD_ERROR = 26,           // "File Load Error"
  WARN_CONFIRM_STOP_LOADING = 27,  // "Cancel Request"
  WARN_NO_TEXT = 28,              // "File Load Error"
  WARN_END_OF_VIEWED_FILE = 29,   // "End/Beginning of File Error"
  WARN_ACCESS_ERROR = 30,         // "File Access Error"
  WARN_PROCESS_ERROR = 31,        // "Process PUT/DELETE Error"
  WARN_CONFIRM_DELETE = 32,       // "Confirm Delete"
  WARN_SAVE_CHANGES = 33,         // "Update Cancelled"
};

// Builds warning `number` from the texts P1..P4 (trailing blanks removed) and
// the file manager's last error, shows it, and returns the button pressed
// (OK 1, Yes 2, No 4, Retry 16, Cancel 64). The halting warnings end the
// program through rt::halt and do not return. A number outside the table
// shows nothing and returns 0.
long StandardWarning(long number, std::string_view p1 = "", std::string_view p2 = "",
                     std::string_view p3 = "", std::string_view p4 = "");

// The error text E of the table: the file manager's error text and code,
// "Creates Duplicate Key (40)", or for code 90 SQLite's own text and code,
// "database is locked (5)".
std::string StandardErrorText();

// Exit code of the program when a standard warning ends it.
inline constexpr int HALT_FILE_ERROR = 3;
