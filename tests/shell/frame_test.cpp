// The frame: start-up, its menu commands, the entry rule and its position.
#include <algorithm>

#include "app/splash.h"
#include "app/viewfile.h"
#include "platform/runtime/input.h"
#include "platform/runtime/queue.h"
#include "shell_fixture.h"

using namespace rt;

// Plays a user on a headless desk and checks what the frame does in answer. The ShellTest cases
// start the program on an hl::Desk, get past the welcome box (by hand here, through startFrame
// elsewhere), send menu commands or clicks, and then read the desk's records of helps, programs
// and messages and the runtime's list of open windows. FRAMECOMMANDS, REQUESTCODE and RESPONSECODE
// are globals shared with the program, so a test sets its hooks or request before it starts the
// frame. The EntryRule test needs no desk and works on the two codes directly.
TEST_F(ShellTest, TheFrameOpensBehindTheWelcomeBoxAtItsDefinedPlace) {
  hl::Desk desk;
  desk.start(PROGRAM);
  Window* frame = titled(FRAME);
  Window* splash = titled(SPLASHBOX);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(rt::isHeld(*frame)) << "the box runs on the frame's thread and holds it";
  EXPECT_EQ(rt::windowThread(*splash), rt::windowThread(*frame));
  EXPECT_EQ(splash->focus(), 1) << "the first control has the focus";
  // The box holds the frame's loop: a menu command waits until it closes.
  desk.click(frame, "?ABOUT");
  // Two means the frame and the box: had the command run at once, a second box would have made it
  // three.
  EXPECT_EQ(rt::openWindows().size(), 2u);
  desk.click(splash, "?CLOSE:1");
  // This also shows that the click made while the frame was held is not replayed, since that would
  // have opened a box with this title.
  EXPECT_EQ(titled(SPLASHBOX), nullptr);
  EXPECT_FALSE(rt::isHeld(*frame));
  EXPECT_EQ(frame->x(), 0);
  EXPECT_EQ(frame->y(), 0);
  EXPECT_EQ(frame->width(), 310);
  EXPECT_EQ(frame->height(), 190);
  EXPECT_TRUE(frame->resizable());
  // "About" shows the same box again; "Continue" returns to the frame.
  desk.click(frame, "?ABOUT");
  Window* again = titled(SPLASHBOX);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->controlCount(), static_cast<int>(SplashDef().controls.size()));
  desk.click(again, "?CLOSE:1");
  EXPECT_EQ(titled(SPLASHBOX), nullptr);
  EXPECT_FALSE(rt::isHeld(*frame));
  desk.click(frame, "?EXIT");
  EXPECT_TRUE(desk.finished()) << "closing the frame ends the program";
  EXPECT_EQ(desk.exitCode(), 0);
}

TEST_F(ShellTest, MenuCommandsReachTheirActions) {
  hl::Desk desk;
  // Each hook adds only its own name, so the list tells which action ran and how often. The hooks
  // hold a reference to this local; the fixture's TearDown empties FRAMECOMMANDS so that no later
  // test can call them.
  std::vector<std::string> hooks;
  FRAMECOMMANDS.BROWSEBEGINNING = [&] { hooks.push_back("BROWSEBEGINNING"); };
  FRAMECOMMANDS.BROWSEINTERMEDIATE = [&] { hooks.push_back("BROWSEINTERMEDIATE"); };
  FRAMECOMMANDS.BROWSEADVANCED = [&] { hooks.push_back("BROWSEADVANCED"); };
  FRAMECOMMANDS.POPUPEXAMPLE = [&] { hooks.push_back("POPUPEXAMPLE"); };
  FRAMECOMMANDS.POPUPCONTROLS = [&] { hooks.push_back("POPUPCONTROLS"); };
  FRAMECOMMANDS.NewGraph = [&] { hooks.push_back("NewGraph"); };
  FRAMECOMMANDS.OpenGraph = [&] { hooks.push_back("OpenGraph"); };
  Window* frame = startFrame(desk);
  ASSERT_NE(frame, nullptr);

  enum class Does { Help, Hook, View, Program };
  struct Case {
    const char* item;
    Does does;
    std::string what;  // topic, hook, shown file or program
    // Defaults to Topic, so only the rows that open the help file without a topic have to name an
    // action.
    HelpAction action = HelpAction::Topic;
  };
  const Case cases[] = {
      {"?PRODUCTINFORMATION", Does::Help, "~VantorBrowseInfo"},
      {"?BEGINNING", Does::Hook, "BROWSEBEGINNING"},
      {"?INTERMEDIATE", Does::Hook, "BROWSEINTERMEDIATE"},
      {"?ADVANCED", Does::Hook, "BROWSEADVANCED"},
      {"?BEGSOURCE", Does::View, "DEMO002"},
      {"?INTSOURCE", Does::View, "DEMO003"},
      {"?ADVSOURCE", Does::View, "DEMO004"},
      {"?POPUPINFORMATION", Does::Help, "~VantorPopupInfo"},
      {"?POPUPEXAMPLE", Does::Hook, "POPUPEXAMPLE"},
      {"?POPUPCONTROLS", Does::Hook, "POPUPCONTROLS"},
      {"?VIEWPOPCTRLS", Does::View, "POPCTRLS"},
      {"?CHARTINFO", Does::Help, "~PlotwellInfo"},
      {"?NEWGRAPH", Does::Hook, "NewGraph"},
      {"?OPENGRAPH", Does::Hook, "OpenGraph"},
      {"?HOWTOORDER", Does::Help, "~OrderInfo"},
      {"?ORDERFORM", Does::Program, "xdg-open"},
      {"?HELPINDEX", Does::Help, "", HelpAction::Contents},
      {"?HELPSEARCH", Does::Help, "", HelpAction::Search},
      {"?HELPONHELP", Does::Help, "", HelpAction::HelpOnHelp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // The desk's records grow through the whole loop, so each row compares with the counts taken
    // just before its command: the first help goes from 0 to 1, the next from 1 to 2.
    std::size_t helps = desk.helps().size(), programs = desk.programs().size();
    hooks.clear();
    desk.menu(frame, c.item);
    switch (c.does) {
      case Does::Help:
        ASSERT_EQ(desk.helps().size(), helps + 1);
        EXPECT_EQ(desk.helps().back().file, "RKDEMO.HLP");
        EXPECT_EQ(desk.helps().back().topic, c.what);
        EXPECT_EQ(desk.helps().back().action, c.action);
        break;
      case Does::Hook:
        // Comparing the whole list also catches a hook called twice or a second hook called by the
        // same command.
        EXPECT_EQ(hooks, std::vector<std::string>{c.what});
        break;
      case Does::View: {
        // The viewer runs on the frame's thread and holds it until closed.
        Window* viewer = desk.window("Total # Lines in File: ");
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(rt::windowThread(*viewer), rt::windowThread(*frame));
        EXPECT_TRUE(rt::isHeld(*frame));
        EXPECT_EQ(VIEWEDFILENAME, DemoSourceFile(c.what));
        EXPECT_TRUE(std::filesystem::exists(VIEWEDFILENAME)) << "the source ships beside the program";
        // An open viewer alone would not show that the file was read; the list control must have
        // at least one record to show.
        EXPECT_GT(viewer->control(1).from->records(), 0);
        // The viewer has to go before the next row, because a held frame would not carry out the
        // next command.
        desk.close(viewer);
        EXPECT_FALSE(rt::isHeld(*frame));
        break;
      }
      case Does::Program:
        ASSERT_EQ(desk.programs().size(), programs + 1);
        EXPECT_EQ(desk.programs().back().program, c.what);
        ASSERT_EQ(desk.programs().back().args.size(), 1u);
        EXPECT_TRUE(std::filesystem::exists(desk.programs().back().args[0])) << "the order form ships with it";
        break;
    }
    EXPECT_EQ(rt::openWindows().size(), 1u) << "only the frame is left open";
  }
  // Checked once after the loop, as the record covers all the commands sent to this desk.
  EXPECT_TRUE(desk.asked().empty()) << "no command shows a message";
}

TEST_F(ShellTest, EachChoiceStartsAnIndependentExerciseThread) {
  hl::Desk desk;
  std::vector<int> threads;
  std::vector<std::int32_t> requestSeen;
  FRAMECOMMANDS.BROWSEBEGINNING = [&] {
    threads.push_back(rt::thread());
    requestSeen.push_back(REQUESTCODE);
    WindowDef d;
    d.title = "Exercise";
    Window w(d);
    w.open();
    // The empty loop keeps the hook, and with it its thread and the local window, alive until the
    // window is closed.
    while (w.accept()) {
    }
  };
  // Must come before the start, since the frame's entry rule takes the request over on entry. The
  // hooks then see 0, not 3.
  REQUESTCODE = 3;  // what the frame was asked for on entry
  Window* frame = startFrame(desk);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(REQUESTCODE, 0) << "the entry rule clears the request";
  desk.menu(frame, "?BEGINNING");
  desk.menu(frame, "?BEGINNING");
  ASSERT_EQ(threads.size(), 2u);
  EXPECT_EQ(requestSeen, (std::vector<std::int32_t>{0, 0})) << "the frame hands no request on";
  EXPECT_NE(threads[0], threads[1]);
  EXPECT_NE(threads[0], rt::windowThread(*frame));
  std::vector<Window*> exercises;
  for (Window* w : rt::openWindows())
    if (w->title() == "Exercise") exercises.push_back(w);
  ASSERT_EQ(exercises.size(), 2u);
  // The exercise windows live on while the frame goes on taking commands.
  desk.close(exercises[0]);
  // titled returns the first match, so this also proves that the closed window is gone from the
  // list and the other one was left alone.
  EXPECT_EQ(titled("Exercise"), exercises[1]);
  EXPECT_FALSE(rt::isHeld(*frame));
  desk.menu(frame, "?EXIT");
  EXPECT_EQ(RESPONSECODE, RESPONSE_CANCELLED) << "the frame never completes a request";
}

// SetUp leaves every hook in FRAMECOMMANDS empty and this test sets none. Choosing such a command
// must neither call the empty hook nor open a window or hold the frame.
TEST_F(ShellTest, CommandsWithoutAnExerciseYetStartNothing) {
  hl::Desk desk;
  Window* frame = startFrame(desk);
  ASSERT_NE(frame, nullptr);
  for (const char* item : {"?BEGINNING", "?INTERMEDIATE", "?ADVANCED", "?POPUPEXAMPLE", "?POPUPCONTROLS",
                           "?NEWGRAPH", "?OPENGRAPH"}) {
    desk.menu(frame, item);
    EXPECT_EQ(rt::openWindows().size(), 1u) << item;
    EXPECT_FALSE(rt::isHeld(*frame)) << item;
  }
  EXPECT_FALSE(desk.finished());
}

TEST_F(ShellTest, AFrameClosedMaximisedReopensMaximisedAndRestoresItsEarlierSize) {
  struct Case {
    const char* name;
    int x, y;  // where the frame was left before it was maximised
  };
  // The frame's own place is the top left: a position of 0 is no position,
  // but its size and state still come back.
  for (Case c : {Case{"moved", 30, 40}, Case{"at its own place", 0, 0}}) {
    SCOPED_TRACE(c.name);
    // Each case starts without stored settings; otherwise the second would open at the 30, 40 left
    // by the first.
    std::filesystem::remove(ini());
    {
      // The first desk lives in a block of its own, so it is gone before the second one starts and
      // the INI file is all that carries over.
      hl::Desk desk;
      Window* frame = startFrame(desk);
      ASSERT_NE(frame, nullptr);
      // Size and position are set before maximising because they are the normal values that must
      // survive it: 400 by 250 is what the file has to hold afterwards.
      desk.resize(frame, 400, 250);
      rt::input::moveTo(*frame, c.x, c.y);
      desk.maximize(frame, true);
      desk.menu(frame, "?EXIT");
      ASSERT_TRUE(desk.finished());
    }
    std::string text = readIni();
    EXPECT_NE(text.find("Maximize=Yes"), std::string::npos) << text;
    EXPECT_NE(text.find("Width=400"), std::string::npos) << "the normal size is stored, not the screen's";
    {
      hl::Desk desk;
      Window* frame = startFrame(desk);
      ASSERT_NE(frame, nullptr);
      EXPECT_TRUE(frame->maximized());
      // Leaving the maximised state reveals the normal place and size that the second run read
      // back.
      desk.maximize(frame, false);
      EXPECT_EQ(frame->x(), c.x);
      EXPECT_EQ(frame->y(), c.y);
      EXPECT_EQ(frame->width(), 400);
      EXPECT_EQ(frame->height(), 250);
      desk.close(frame);
    }
    text = readIni();
    EXPECT_NE(text.find("Maximize=No"), std::string::npos) << text;
    // The line end makes the match exact: without it "XPosit=30" would also be found in
    // "XPosit=300".
    EXPECT_NE(text.find("XPosit=" + std::to_string(c.x) + "\n"), std::string::npos) << text;
  }
}

// The rule moves REQUESTCODE into the object and clears both globals when it is made, and writes
// its response to RESPONSECODE when it goes out of scope. A response still at 0 by then leaves as
// RESPONSE_CANCELLED, as the second row shows.
TEST(EntryRule, HandsTheRequestOverAndLeavesTheResponse) {
  struct Case {
    std::int32_t request, response, expected;
  };
  for (Case c : {Case{REQUEST_CHANGE, RESPONSE_COMPLETED, RESPONSE_COMPLETED},
                 Case{REQUEST_SELECT, 0, RESPONSE_CANCELLED}, Case{0, RESPONSE_CANCELLED, RESPONSE_CANCELLED}}) {
    REQUESTCODE = c.request;
    // A leftover value that no row expects, so the 0 checked below can only come from the
    // constructor.
    RESPONSECODE = 7;
    {
      EntryRule entry;
      EXPECT_EQ(entry.requested, c.request);
      EXPECT_EQ(REQUESTCODE, 0);
      EXPECT_EQ(RESPONSECODE, 0);
      EXPECT_EQ(entry.response, RESPONSE_CANCELLED) << "a window is cancelled until it completes";
      {
        REQUESTCODE = REQUEST_INSERT;  // a call of its own
        EntryRule inner;
        inner.response = RESPONSE_COMPLETED;
      }
      // The inner rule has ended and left its result in the global, as a called window would. The
      // outer rule keeps its own response and overwrites the global when it ends.
      EXPECT_EQ(RESPONSECODE, RESPONSE_COMPLETED);
      entry.requested = 0;
      // Brings back the request saved on entry after the code in between has changed the member.
      entry.restore();
      EXPECT_EQ(entry.requested, c.request);
      entry.response = c.response;
    }
    EXPECT_EQ(RESPONSECODE, c.expected);
  }
  // This test has no fixture to reset the globals, so it clears them for whatever runs next.
  REQUESTCODE = RESPONSECODE = 0;
}

TEST_F(ShellTest, AnOrderFormThatNoProgramOpensIsReportedAndTheFrameGoesOn) {
  struct Case {
    const char* name;
    int status;  // of xdg-open
    bool told;
  };
  const Case cases[] = {
      {"opened", 0, false},
      {"no program for the document", 3, true},
      {"xdg-open missing", -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hl::Desk desk;
    // Set before the command runs, as it decides the result the program gets for xdg-open. Both 3
    // and -1 must lead to the message; 0 must not.
    desk.programStatus(c.status);
    Window* frame = startFrame(desk);
    ASSERT_NE(frame, nullptr);
    desk.menu(frame, "?ORDERFORM");
    // Each row has a new desk, so the counts start from zero and the form is tried once, even when
    // it fails.
    ASSERT_EQ(desk.programs().size(), 1u);
    EXPECT_EQ(desk.programs()[0].program, "xdg-open");
    ASSERT_EQ(desk.programs()[0].args.size(), 1u);
    std::string form = desk.programs()[0].args[0];
    EXPECT_EQ(form, DemoResource("orderfrm.rtf"));
    ASSERT_EQ(desk.asked().size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_EQ(desk.asked()[0].caption, "Order Form");
      EXPECT_EQ(desk.asked()[0].icon, Icon::Exclamation);
      EXPECT_NE(desk.asked()[0].text.find("could not be opened"), std::string::npos);
      EXPECT_NE(desk.asked()[0].text.find(form), std::string::npos) << "the message says where the form is";
      // A message on the frame's own thread would hold the frame, and the help command below could
      // not get through.
      EXPECT_NE(desk.asked()[0].thread, rt::windowThread(*frame)) << "the frame did not wait for it";
    }
    EXPECT_FALSE(rt::isHeld(*frame));
    desk.menu(frame, "?HOWTOORDER");
    EXPECT_EQ(desk.helps().size(), 1u) << "the frame goes on taking commands";
    desk.click(frame, "?EXIT");
    EXPECT_TRUE(desk.finished());
  }
}
