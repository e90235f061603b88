// Modal messages and the other small services every procedure may call:
// message boxes, halt, beep, cursor, help topics and outside programs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/events.h"

namespace rt {

// Shows a modal message box and returns the value of the button pressed.
// `buttons` is a set of BUTTON_* flags; `defaultButton` one of them (0 = the
// first). A "|" in the text starts a new line. The calling thread waits;
// other threads go on.
int message(std::string_view text, std::string_view caption = "", Icon icon = Icon::None,
            int buttons = BUTTON_OK, int defaultButton = 0);

// `text` as a message may show it: valid UTF-8 of printable characters is
// kept, and each byte of anything else (a control character, a broken or
// overlong sequence, a damaged file's raw bytes) becomes '?'.
std::string printable(std::string_view text);

// Thrown by halt() so that every runtime thread unwinds; the backend ends the
// program (the Qt backend exits the process with the code).
struct Halted {
  int code;
  std::string text;
};

// Stops the program at once, after showing `text` (when not empty).
[[noreturn]] void halt(int code = 0, std::string_view text = "");

void beep();
void setBusyCursor(bool busy);

// Shows a help topic ("~BeginningExample") of a help file; an empty topic shows
// the contents. The caller does not wait.
enum class HelpAction { Topic, Contents, Search, HelpOnHelp };
void help(std::string_view file, std::string_view topic, HelpAction action = HelpAction::Topic);

// Starts an outside program without a shell and without waiting.
// Returns false when it could not be started.
bool runProgram(const std::string& program, const std::vector<std::string>& args);
// Starts an outside program without a shell and waits until it ends; the
// other threads run meanwhile. Returns its exit status, or -1 when it could
// not be started or was ended by a signal.
int runProgramAndWait(const std::string& program, const std::vector<std::string>& args);

}  // namespace rt
