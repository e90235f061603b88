// The MAIN application frame: its menu bar starts every other window of the
// program.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/runtime/scheduler.h"
#include "platform/runtime/window.h"

// What the frame's commands start. The exercise windows and the graph
// commands belong to later parts of the program; each fills in its entry
// (from main, before the program starts). An empty entry starts nothing.
struct FrameCommands {
  rt::Procedure BROWSEBEGINNING;     // "&Beginning", new thread, 25,000-byte stack
  rt::Procedure BROWSEINTERMEDIATE;  // "&Intermediate"
  rt::Procedure BROWSEADVANCED;      // "&Advanced"
  rt::Procedure POPUPEXAMPLE;        // "&Example"
  rt::Procedure POPUPCONTROLS;       // "Supported &Controls"
  std::function<void()> NewGraph;    // "&New Graph", on the frame's thread
  std::function<void()> OpenGraph;   // "&Open Graph", on the frame's thread
  // The chart library's settings: one before MAIN, one as MAIN opens.
  std::function<void()> BeforeMain;
  std::function<void()> BeforeHelpFile;
};
extern FrameCommands FRAMECOMMANDS;

// Stack of the exercise threads, as the program always asked for it.
constexpr std::size_t EXERCISE_STACK = 25000;

const rt::WindowDef& MainFrameDef();

// The main program body (thread 1): the start-up settings, then MAIN.
void PROGRAM();
// The frame; returns when it is closed.
void MAIN();

// A file that ships beside the program (resources/...): its absolute path.
std::string DemoResource(std::string_view name);
// The shipped source texts the "View ... Source" items show.
std::string DemoSourceFile(std::string_view base);  // "DEMO002"
