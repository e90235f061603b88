/*
 * Builds the frame's window definition and runs the event loop that turns menu choices into
 * windows, help topics and threads. PROGRAM calls MAIN, which opens the window from MainFrameDef
 * and handles its events until accept() ends the loop. A chosen item is recognised by the id
 * string given to it in makeFrame, so an id changed there must change in MAIN too. The exercises
 * and graph commands are reached through FRAMECOMMANDS, whose entries have to be filled before the
 * user can choose them.
 */
#include "app/frame.h"

#include <unistd.h>

#include "app/entry_rule.h"
#include "app/splash.h"
#include "app/viewfile.h"
#include "app/window_position.h"
#include "platform/runtime/events.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"

FrameCommands FRAMECOMMANDS;

namespace {

const char* HELPFILE = "RKDEMO.HLP";
const char* INIFILE = "RKDEMO.INI";

using T = rt::MenuItemDef::Type;

// The initialiser is positional and follows the member order of MenuItemDef. Items with a standard
// action (Exit and the first three under Help) have no branch in MAIN.
rt::MenuItemDef item(const char* text, const char* id, const char* msg = "", const char* help = "",
                     int stdAction = rt::STD_NONE) {
  return {T::Item, text, id, msg, help, false, stdAction, {}};
}
rt::MenuItemDef separator() { return {T::Separator, "", "", "", "", false, rt::STD_NONE, {}}; }
rt::MenuItemDef menu(const char* text, const char* id, const char* msg, std::vector<rt::MenuItemDef> items) {
  return {T::Menu, text, id, msg, "", false, rt::STD_NONE, std::move(items)};
}

rt::WindowDef makeFrame() {
  rt::WindowDef d;
  d.title = "Vantor Templates Demonstration - sample programs";
  d.x = 0;
  d.y = 0;
  d.w = 310;
  d.h = 190;
  d.frame = true;
  d.resizable = true;
  d.maxBox = true;
  d.statusBar = true;
  d.helpFile = HELPFILE;
  d.icon = "DEMO.ICO";
  d.font = {"MS Sans Serif", 8, 0};
  d.menus = {
      menu("&File", "?FILEMENU", "", {item("E&xit", "?EXIT", "Exit the demo", "", rt::STD_CLOSE)}),
      menu("Vantor &Browse", "?VANTORBROWSE", "Vantor Browse Examples",
           {item("Product Information", "?PRODUCTINFORMATION"), separator(),
            item("&Beginning", "?BEGINNING", "Beginning Level Features", "~BeginningExample"),
            item("&Intermediate", "?INTERMEDIATE", "Intermediate Level Features", "~IntermediateExample"),
            item("&Advanced", "?ADVANCED", "Advanced Level Features", "~AdvancedExample"), separator(),
            menu("&View Generated Source Code", "?VIEWSOURCE", "",
                 {item("&Beginning", "?BEGSOURCE", "View the source code for the Beginning example"),
                  item("&Intermediate", "?INTSOURCE", "View the source code for the Intermediate example"),
                  item("&Advanced", "?ADVSOURCE", "View the source code for the Advanced example")})}),
      menu("Vantor &Popup", "?VANTORPOPUP", "",
           {item("Product Information", "?POPUPINFORMATION"), separator(),
            item("&Example", "?POPUPEXAMPLE", "Example using a Popup Menu to Update and Filter Records ",
                 "~VantorPopupInfo"),
            separator(),
            item("Supported &Controls", "?POPUPCONTROLS",
                 "Example Showing All Available Controls for use with Vantor Popup"),
            item("&View Source Code", "?VIEWPOPCTRLS")}),
      menu("&Plotwell", "?PLOTWELL", "",
           {item("Product Information", "?CHARTINFO"), separator(), item("&New Graph", "?NEWGRAPH"),
            item("&Open Graph", "?OPENGRAPH")}),
      menu("Ordering &Information", "?ORDERINFO", "Ordering Information",
           {item("&How to Order", "?HOWTOORDER", "How to Order Vantor Template Modules"),
            item("Order &Form", "?ORDERFORM", "Vantor Templates Order Form")}),
      menu("&Help", "", "Windows Help",
           {item("&Contents", "?HELPINDEX", "View the contents of the help file", "", rt::STD_HELPINDEX),
            item("&Search for Help On...", "?HELPSEARCH", "Search for help on a subject", "", rt::STD_HELPSEARCH),
            item("&How to Use Help", "?HELPONHELP", "How to use Windows Help", "", rt::STD_HELPONHELP),
            separator(), item("About Vantor Templates Demo", "?ABOUT", "About Vantor Templates Demo")}),
  };
  return d;
}

// Redraws the frame and gives the focus back where it was.
void refresh(rt::Window& w) {
  // Read before display(), which may move the focus. A value of 0 is taken as no focus, so nothing
  // is selected again.
  int focused = w.focus();
  w.display();
  if (focused != 0 && w.focus() != focused) w.select(focused);
}

// The order form in the desktop's own program for the document, on a thread
// of its own so that the frame does not wait. Where no program opens it the
// user is told, rather than nothing happening.
void OpenOrderForm() {
  std::string form = DemoResource("orderfrm.rtf");
  // Blocks this thread until the launcher ends; only a result of 0 counts as opened, and every
  // other result leads to the message.
  if (rt::runProgramAndWait("xdg-open", {form}) == 0) return;
  rt::message("The order form could not be opened: no program on this computer opens RTF "
              "documents, or the one that does reported an error.||The form is " + form +
              "; a word processor opens and prints it.",
              "Order Form", rt::Icon::Exclamation);
}

// An entry nobody filled in tests false and starts nothing; MAIN still redraws the frame
// afterwards, as it does for a started exercise.
void startExercise(const rt::Procedure& proc) {
  // The result of the start is not used: a failed start shows nothing.
  if (proc) rt::start(proc, EXERCISE_STACK);
}

}  // namespace

// The definition is built on the first call and kept for the rest of the run, so the reference
// stays valid and later calls return the same object.
const rt::WindowDef& MainFrameDef() {
  static const rt::WindowDef d = makeFrame();
  return d;
}

std::string DemoResource(std::string_view name) { return rt::resourcePath(name); }

// "DEMO002" becomes the resource path of "source/DEMO002.cpp"; pass the base name without folder
// or extension.
std::string DemoSourceFile(std::string_view base) {
  return DemoResource("source/" + std::string(base) + ".cpp");
}

// BeforeMain runs before the frame's window object exists, whereas BeforeHelpFile runs inside MAIN
// once it exists but is not yet open. Either may be empty.
void PROGRAM() {
  if (FRAMECOMMANDS.BeforeMain) FRAMECOMMANDS.BeforeMain();
  MAIN();
}

void MAIN() {
  // Declared before entry and therefore destroyed after it: RESPONSECODE is written first, then
  // the window goes. MAIN sets no response of its own, so it leaves RESPONSE_CANCELLED.
  rt::Window w(MainFrameDef());
  EntryRule entry;
  if (FRAMECOMMANDS.BeforeHelpFile) FRAMECOMMANDS.BeforeHelpFile();
  // The help file is the definition's, RKDEMO.HLP.
  w.open();
  bool opened = true;
  // Comes after open() and before the first accept(). The file and the "Main" section must match
  // those in the save on closing, or the saved position is not found again.
  RestoreWindowPosition(INIFILE, "Main");
  // Becomes 1 at the first display, whichever of the open and focus events gets there first, so
  // the other does not repeat it. Later focus events go through refresh, which keeps the focused
  // control.
  int initialised = 0;

  // Looks the id up in the window and compares it with the field of the current event, so it is
  // only meaningful inside the loop.
  auto is = [&](const char* id) { return w.field() == w.feq(id); };
  while (w.accept()) {
    switch (w.event()) {
      case rt::EVENT_OPENWINDOW:
        // The splash call returns before the frame is first displayed from this branch.
        SPLASH();
        if (initialised == 0) {
          w.display();
          initialised = 1;
        }
        break;
      case rt::EVENT_GAINFOCUS:
        if (initialised == 0) {
          initialised = 1;
          w.display();
        } else {
          refresh(w);
        }
        break;
      case rt::EVENT_CLOSEWINDOW:
        if (opened) SaveWindowPosition(INIFILE, "Main");
        break;
      default:
        break;
    }
    // Only accepted menu choices go further: the items carry negative field numbers, and
    // everything from 0 up is left alone here.
    if (w.event() != rt::EVENT_ACCEPTED || w.field() >= 0) continue;

    // Assumed true, then cleared by the branches that show a help topic or start the order form,
    // and by the final else. A new branch that opens a window needs no extra line; one that does
    // not must clear it.
    bool startsWindow = true;
    if (is("?PRODUCTINFORMATION")) {
      rt::help(HELPFILE, "~VantorBrowseInfo");
      startsWindow = false;
    } else if (is("?BEGINNING")) {
      startExercise(FRAMECOMMANDS.BROWSEBEGINNING);
    } else if (is("?INTERMEDIATE")) {
      startExercise(FRAMECOMMANDS.BROWSEINTERMEDIATE);
    } else if (is("?ADVANCED")) {
      startExercise(FRAMECOMMANDS.BROWSEADVANCED);
    } else if (is("?BEGSOURCE")) {
      // Called directly on the frame's thread, unlike the exercises, so the loop takes no further
      // event until VIEWFILE returns.
      VIEWFILE(DemoSourceFile("DEMO002"));
    } else if (is("?INTSOURCE")) {
      VIEWFILE(DemoSourceFile("DEMO003"));
    } else if (is("?ADVSOURCE")) {
      VIEWFILE(DemoSourceFile("DEMO004"));
    } else if (is("?POPUPINFORMATION")) {
      rt::help(HELPFILE, "~VantorPopupInfo");
      startsWindow = false;
    } else if (is("?POPUPEXAMPLE")) {
      startExercise(FRAMECOMMANDS.POPUPEXAMPLE);
    } else if (is("?POPUPCONTROLS")) {
      startExercise(FRAMECOMMANDS.POPUPCONTROLS);
    } else if (is("?VIEWPOPCTRLS")) {
      VIEWFILE(DemoSourceFile("POPCTRLS"));
    } else if (is("?CHARTINFO")) {
      rt::help(HELPFILE, "~PlotwellInfo");
      startsWindow = false;
    } else if (is("?NEWGRAPH")) {
      if (FRAMECOMMANDS.NewGraph) FRAMECOMMANDS.NewGraph();
    } else if (is("?OPENGRAPH")) {
      if (FRAMECOMMANDS.OpenGraph) FRAMECOMMANDS.OpenGraph();
    } else if (is("?HOWTOORDER")) {
      rt::help(HELPFILE, "~OrderInfo");
      startsWindow = false;
    } else if (is("?ORDERFORM")) {
      rt::start(OpenOrderForm);
      startsWindow = false;
    } else if (is("?ABOUT")) {
      SPLASH();
    } else {
      startsWindow = false;
    }
    if (startsWindow) {
      // Sets only entry.requested back to the action MAIN was entered with; the global REQUESTCODE
      // stays as the called window left it. Exercises run on their own threads, so for them this
      // redraw does not wait until they close.
      entry.restore();
      refresh(w);
    }
  }
}
