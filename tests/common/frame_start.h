// The real program started as a user starts it: the frame, its welcome box
// closed, then one of the frame's menu commands.
#pragma once

#include <string>

#include "app/frame.h"
#include "exercises/exercise_commands.h"
#include "platform/headless/desk.h"
#include "platform/runtime/window.h"

struct FrameStart {
  rt::Window* frame = nullptr;
  rt::Window* window = nullptr;  // the window the command opened, titled as asked
};

inline FrameStart StartFromFrame(hl::Desk& desk, const char* command, const std::string& title) {
  InstallExerciseCommands();
  desk.start(PROGRAM);
  FrameStart s;
  s.frame = desk.window("Vantor Templates Demonstration");
  if (!s.frame) return s;
  desk.click(desk.window("Vantor Templates Demo"), "?CLOSE:1");
  desk.menu(s.frame, command);
  s.window = desk.window(title);
  return s;
}
