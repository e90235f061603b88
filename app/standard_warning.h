// The numbered standard warnings. Every file and record error and
// every usual confirmation of the program goes through this one table, so all
// windows word the same situation the same way.
#pragma once

#include <string>
#include <string_view>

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
