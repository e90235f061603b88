/*
 * Turns calls for user-facing services into requests to the current backend, and holds the default
 * way to start an outside program. message() fills a ModalRequest and blocks in waitModal until it
 * is answered. The smaller services do nothing when there is no backend, but halt() throws in
 * either case.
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

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = byte(i);
    // Length 0 marks a byte that cannot start a character.
    std::size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    char32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    // The length is checked before the loop, so a sequence cut off by the end of the text is never
    // read past it.
    bool ok = len > 0 && i + len <= text.size();
    for (std::size_t k = 1; ok && k < len; ++k) {
      ok = (byte(i + k) & 0xC0) == 0x80;
      cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // The smallest code point each length may carry, indexed by length: C0 80 decodes to 0, below
    // 0x80, and is refused as overlong.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    ok = ok && cp >= kLeast[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF) &&  // not overlong, no surrogate
         cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0);                        // no control character
    if (ok) {
      out.append(text.substr(i, len));
      i += len;
    } else {
      out += '?';
      ++i;
    }
  }
  return out;
}

int message(std::string_view text, std::string_view caption, Icon icon, int buttons,
            int defaultButton) {
  ModalRequest r;
  r.kind = ModalRequest::Kind::Message;
  r.text = std::string(text);
  r.caption = std::string(caption);
  r.icon = icon;
  r.buttons = buttons == 0 ? BUTTON_OK : buttons;
  // A default outside the set would name a button the box lacks, so the lowest flag present
  // replaces it.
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
  // The backend is told first, because the throw leaves this function at once.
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
    // _exit skips the exit handlers and stream buffers copied from the parent, which must run only
    // there.
    _exit(0);
  }
  // With our write end closed, read returns at end of file if the child dies before reporting; ok
  // then stays 0 and the start counts as failed.
  close(fds[1]);
  char ok = 0;
  (void)!read(fds[0], &ok, 1);
  close(fds[0]);
  // This waits for the middle child only, which exits right after the spawn.
  waitpid(mid, nullptr, 0);
  if (!ok) return false;
  return true;
}

}  // namespace rt
