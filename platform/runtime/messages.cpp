/*
 * Passes requests from program code to the backend, and holds the default way of starting an
 * outside program. A message is packed into a ModalRequest and given to waitModal, whose result is
 * the answer. Without a backend the beep, cursor and help calls do nothing, runProgram reports
 * false, and halt throws all the same.
 */
#include "platform/runtime/messages.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>


#include "platform/runtime/backend.h"
#include "platform/runtime/scheduler.h"
#include "platform/runtime/window.h"

extern char** environ;

namespace rt {

int message(std::string_view text, std::string_view caption, Icon icon, int buttons,
            int defaultButton) {
  ModalRequest r;
  r.kind = ModalRequest::Kind::Message;
  r.text = std::string(text);
  r.caption = std::string(caption);
  r.icon = icon;
  r.buttons = buttons == 0 ? BUTTON_OK : buttons;
  // A default that is not in the set counts as none given. The loop doubles b from 1, so the
  // lowest flag present wins.
  if (defaultButton == 0 || !(r.buttons & defaultButton)) {
    // The first button of the set is the default.
    for (int b = 1; b <= BUTTON_HELP; b <<= 1)
      if (r.buttons & b) {
        defaultButton = b;
        break;
      }
  }
  r.defaultButton = defaultButton;
  if (Window* w = currentWindow()) r.window = w->id();
  return waitModal(r);
}

void halt(int code, std::string_view text) {
  if (Backend* b = backend()) b->halted(code, std::string(text));
  throw Halted{code, std::string(text)};
}

void beep() {
  if (Backend* b = backend()) b->beep();
}

void setBusyCursor(bool busy) {
  if (Backend* b = backend()) b->busyCursor(busy);
}

void help(std::string_view file, std::string_view topic, HelpAction action) {
  if (Backend* b = backend()) b->help(std::string(file), std::string(topic), action);
}

bool runProgram(const std::string& program, const std::vector<std::string>& args) {
  if (Backend* b = backend()) return b->runProgram(program, args);
  return false;
}

bool Backend::runProgram(const std::string& program, const std::vector<std::string>& args) {
  // No shell: the arguments go to the program exactly as given.
  std::vector<char*> argv;
  // argv only borrows the strings of program and args, and the null pointer at the end marks where
  // the list stops.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Spawn through a short-lived child, so the program is reparented and no
  // zombie stays behind while we never wait for it.
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_t mid = fork();
  if (mid < 0) return false;
  if (mid == 0) {
    close(fds[0]);
    pid_t pid = 0;
    char ok = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
    (void)!write(fds[1], &ok, 1);
    // _exit skips the exit handlers and buffered output copied from the parent.
    _exit(0);
  }
  // With the parent's write end closed, a child that dies before writing gives end of file, and ok
  // stays 0.
  close(fds[1]);
  char ok = 0;
  (void)!read(fds[0], &ok, 1);
  close(fds[0]);
  waitpid(mid, nullptr, 0);
  if (!ok) return false;
  return true;
}

}  // namespace rt
