// The window model: controls and identifiers, bound variables, message
// boxes through the responder, menus, size events.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/headless/desk.h"
#include "platform/runtime/input.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/window.h"

using namespace rt;

namespace {

#pragma pack(push, 1)
// Members lie at 0 and 3, as kRec states them, and fill 23 bytes.
struct Rec {
  unsigned char no[3];
  char name[20];
};
#pragma pack(pop)
// Catches a change of the total size. Swapping the two members would pass, so the offsets in kRec
// have to be kept in step by hand.
static_assert(sizeof(Rec) == 23);

// The tests reach the fields in two ways: by place, where fields[0] is the number and fields[1]
// the name, and by label through Use::of().
const Layout kRec{"REC",
                  sizeof(Rec),
                  {{"REC:NO", FieldType::Decimal, 0, 3}, {"REC:NAME", FieldType::String, 3, 20}}};

// Gives a control a size but no position, which these tests do not look at. Whatever else a test
// needs, such as a variable, a picture or another height, it sets on the result.
ControlDef make(ControlKind k, const std::string& id, const std::string& text = "") {
  ControlDef c;
  c.kind = k;
  c.id = id;
  c.text = text;
  c.w = 50;
  c.h = 12;
  return c;
}

}  // namespace

// Controls count up from 1 and menu entries down from -1, a menu before its items, so the two
// never share a number. 0 is left to mean "not found", and has(0) is false for that reason.
TEST(WindowModel, ControlsAreNumberedInOrderAndFoundByIdentifier) {
  WindowDef d;
  d.controls = {make(ControlKind::Prompt, "?RCP:NAME:PROMPT", "&Name:"),
                make(ControlKind::Entry, "?RCP:NAME"), make(ControlKind::List, "?LIST"),
                make(ControlKind::Button, "?CLOSE:1", "&Close")};
  MenuItemDef file{MenuItemDef::Type::Menu, "&File", "?FILEMENU", "", "", false, STD_NONE,
                   {{MenuItemDef::Type::Item, "E&xit", "?EXIT", "Exit the demo", "", false, STD_CLOSE, {}}}};
  d.menus = {file};
  Window w(d);
  EXPECT_EQ(w.feq("?RCP:NAME:PROMPT"), 1);
  EXPECT_EQ(w.feq("?rcp:name"), 2) << "identifiers ignore case";
  EXPECT_EQ(w.feq("?LIST"), 3);
  EXPECT_EQ(w.feq("?CLOSE:1"), 4);
  EXPECT_EQ(w.feq("?FILEMENU"), -1);
  EXPECT_EQ(w.feq("?EXIT"), -2);
  EXPECT_EQ(w.control(-2).def.msg, "Exit the demo");
  // The item points to its menu by the menu's own negative number.
  EXPECT_EQ(w.control(-2).menuParent, -1);
  EXPECT_EQ(w.feq("?NOSUCH"), 0);
  EXPECT_FALSE(w.has(0));
  EXPECT_FALSE(w.has(5));
}

TEST(WindowModel, BoundFieldsAreShownAndWrittenBackWhenAccepted) {
  hl::Desk desk;
  Rec rec;
  // The record starts uninitialised, so it is cleared before single fields are set.
  clearRecord(kRec, &rec);
  setFieldNumber(kRec.fields[0], &rec, 42);
  setFieldText(kRec.fields[1], &rec, "Beef Stew");
  std::string acceptedName;
  std::int64_t acceptedNo = -1;
  desk.start([&] {
    WindowDef d;
    d.title = "Form";
    ControlDef no = make(ControlKind::Entry, "?NO");
    no.use = Use::of(&rec, kRec, "REC:NO");
    no.picture = "@N5";
    ControlDef name = make(ControlKind::Entry, "?NAME");
    name.use = Use::of(&rec, kRec, "REC:NAME");
    name.picture = "@S20";
    d.controls = {no, name};
    Window w(d);
    w.open();
    while (w.accept()) {
      // The record is copied at the moment field 2 is accepted, so the test can see what the
      // number was just then, before it is accepted itself.
      if (w.event() == EVENT_ACCEPTED && w.field() == 2) {
        acceptedName = fieldText(kRec.fields[1], &rec);
        acceptedNo = fieldNumber(kRec.fields[0], &rec);
      }
    }
  });
  Window* w = desk.window("Form");
  ASSERT_NE(w, nullptr);
  // The comparison ignores trailing blanks, and the number below is searched for and not compared,
  // because a picture may pad what is shown.
  EXPECT_EQ(trimRight(w->text(2)), "Beef Stew");
  EXPECT_NE(w->text(1).find("42"), std::string::npos);
  // Typing into a field changes the variable only when that field is accepted.
  rt::input::edit(*w, 1, "77");
  desk.type(w, "?NAME", "Chicken Pie");
  EXPECT_EQ(acceptedName, "Chicken Pie");
  EXPECT_EQ(acceptedNo, 42) << "field 1 was edited but never accepted";
  desk.type(w, "?NO", "77");
  EXPECT_EQ(fieldNumber(kRec.fields[0], &rec), 77);
}

// The values are copied inside the handler of the button. Seeing "new" and 1 there shows that
// acceptAll writes the controls to their variables before EVENT_ACCEPTED is delivered, not after.
TEST(WindowModel, AnOkButtonWritesBackEveryControlBeforeItIsAccepted) {
  hl::Desk desk;
  std::string name = "old";
  std::int32_t flag = 0;
  std::string seenName;
  std::int32_t seenFlag = -1;
  desk.start([&] {
    WindowDef d;
    d.title = "Ok";
    ControlDef e = make(ControlKind::Entry, "?NAME");
    e.use = Use::of(name);
    ControlDef c = make(ControlKind::Check, "?FLAG", "Flag");
    c.use = Use::of(flag);
    ControlDef ok = make(ControlKind::Button, "?OK", "OK");
    ok.acceptAll = true;
    d.controls = {e, c, ok};
    Window w(d);
    w.open();
    while (w.accept()) {
      if (w.event() == EVENT_ACCEPTED && w.field() == 3) {
        seenName = name;
        seenFlag = flag;
      }
    }
  });
  Window* w = desk.window("Ok");
  // Neither this edit nor the tick below is accepted by itself, so both variables wait for the
  // button.
  rt::input::edit(*w, 1, "new");
  w->setChecked(2, true);
  desk.click(w, "?OK");
  EXPECT_EQ(seenName, "new");
  EXPECT_EQ(seenFlag, 1);
}

TEST(Messages, TheResponderAnswersAndSeesWhatWasAsked) {
  struct Case {
    int buttons, defaultButton, answer;
  };
  for (Case c : {Case{BUTTON_YES | BUTTON_NO, BUTTON_NO, BUTTON_YES},
                 Case{BUTTON_RETRY | BUTTON_CANCEL, BUTTON_RETRY, BUTTON_CANCEL},
                 Case{BUTTON_OK, 0, BUTTON_OK}}) {
    hl::Desk desk;
    // Set before start(), because the body asks its question as soon as it runs.
    desk.respond([&](hl::Asked&) { return c.answer; });
    int got = 0;
    desk.start([&] {
      got = rt::message("First line|second line", "Caption", Icon::Question, c.buttons,
                        c.defaultButton);
    });
    EXPECT_EQ(got, c.answer);
    ASSERT_EQ(desk.asked().size(), 1u);
    EXPECT_EQ(desk.asked()[0].text, "First line|second line");
    EXPECT_EQ(desk.asked()[0].caption, "Caption");
    EXPECT_EQ(desk.asked()[0].icon, Icon::Question);
    EXPECT_EQ(desk.asked()[0].buttons, c.buttons);
    // A default of 0 means none was named, and the question then reports BUTTON_OK, as the third
    // case does.
    EXPECT_EQ(desk.asked()[0].defaultButton, c.defaultButton ? c.defaultButton : BUTTON_OK);
  }
}

// No responder is set on this desk, so the result can come from the default button alone.
// BUTTON_CANCEL is the last of the three, which rules out that the first one was simply taken.
TEST(Messages, WithoutAnAnswerTheDefaultButtonIsPressed) {
  hl::Desk desk;
  int got = 0;
  desk.start([&] { got = rt::message("Save?", "", Icon::Question, BUTTON_YES | BUTTON_NO | BUTTON_CANCEL, BUTTON_CANCEL); });
  EXPECT_EQ(got, BUTTON_CANCEL);
}

TEST(Messages, OtherThreadsRunWhileOneWaitsForAnAnswer) {
  hl::Desk desk;
  // Answer later, as a person would: the first thread waits, the second runs.
  int answered = 0;
  bool otherRan = false;
  desk.respond([&](hl::Asked&) { return BUTTON_NO; });
  desk.start([&] {
    // Started before the question, so there is a second thread to run while message() holds the
    // first.
    rt::start([&] { otherRan = true; });
    answered = rt::message("Question", "", Icon::Question, BUTTON_YES | BUTTON_NO);
  });
  EXPECT_TRUE(otherRan);
  EXPECT_EQ(answered, BUTTON_NO);
}

// The count goes 1 for the first resize, still 1 for the suspended one, 2 for maximizing and 3 for
// restoring. Suspending holds back the event, not the change: the normal size afterwards is 320 by
// 160.
TEST(WindowModel, SizeEventsCanBeSuspendedAndMaximizeKeepsTheNormalSize) {
  hl::Desk desk;
  int sized = 0;
  desk.start([&] {
    WindowDef d;
    d.title = "Sizable";
    d.resizable = true;
    d.w = 200;
    d.h = 100;
    Window w(d);
    w.open();
    while (w.accept())
      if (w.event() == EVENT_SIZED) ++sized;
  });
  Window* w = desk.window("Sizable");
  desk.resize(w, 300, 150);
  EXPECT_EQ(sized, 1);
  w->suspendSizeEvents(true);
  desk.resize(w, 320, 160);
  EXPECT_EQ(sized, 1);
  w->suspendSizeEvents(false);
  desk.maximize(w, true);
  EXPECT_TRUE(w->maximized());
  EXPECT_EQ(w->normalWidth(), 320);
  EXPECT_EQ(w->normalHeight(), 160);
  desk.maximize(w, false);
  EXPECT_EQ(w->width(), 320);
  EXPECT_EQ(w->height(), 160);
  EXPECT_EQ(sized, 3);
}

// The list with imm set hands its keys to the program as events and leaves the scrolling to it.
// The plain list has its rows in "a|b|c" and moves its highlight itself.
TEST(WindowModel, ListKeysScrollLocallyOrReachTheProgram) {
  hl::Desk desk;
  std::vector<std::pair<int, int>> events;  // event, key
  desk.start([&] {
    WindowDef d;
    d.title = "Lists";
    ControlDef imm = make(ControlKind::List, "?IMM");
    imm.imm = true;
    imm.h = 60;
    ControlDef plain = make(ControlKind::List, "?PLAIN");
    plain.from = "a|b|c";
    d.controls = {imm, plain};
    Window w(d);
    w.open();
    while (w.accept())
      if (w.field() != 0) events.emplace_back(w.event(), w.keyCode());
  });
  Window* w = desk.window("Lists");
  struct Case {
    int key, event;
  };
  // Movement keys become scroll and page events and Ctrl+F a locate event. A plain letter or
  // Insert, which has no such meaning, arrives as EVENT_PREALERTKEY, still with its key code.
  for (Case c : {Case{KEY_UP, EVENT_SCROLLUP}, Case{KEY_DOWN, EVENT_SCROLLDOWN},
                 Case{KEY_PGUP, EVENT_PAGEUP}, Case{KEY_PGDN, EVENT_PAGEDOWN},
                 Case{KEY_CTRL | KEY_HOME, EVENT_SCROLLTOP}, Case{KEY_CTRL | KEY_END, EVENT_SCROLLBOTTOM},
                 Case{KEY_CTRL | key('F'), EVENT_LOCATE}, Case{key('B'), EVENT_PREALERTKEY},
                 Case{KEY_INSERT, EVENT_PREALERTKEY}}) {
    events.clear();
    desk.press(w, "?IMM", c.key);
    ASSERT_FALSE(events.empty()) << c.key;
    // The last event is compared because a press that moves the focus may report the selection
    // first.
    EXPECT_EQ(events.back().first, c.event) << c.key;
    EXPECT_EQ(events.back().second, c.key);
  }
  events.clear();
  // Trace of the highlight: 1, then 2 after Down, 3 after End, and still 3 after another Down, as
  // there is no fourth row.
  desk.selectRow(w, "?PLAIN", 1);
  desk.press(w, "?PLAIN", KEY_DOWN);
  EXPECT_EQ(w->selected(2), 2) << "a list the runtime scrolls moves its own highlight";
  desk.press(w, "?PLAIN", KEY_END);
  desk.press(w, "?PLAIN", KEY_DOWN);
  EXPECT_EQ(w->selected(2), 3);
  desk.doubleClick(w, "?PLAIN", 1);
  ASSERT_FALSE(events.empty());
  // A double click is told from a single one by the key code that comes with the event.
  EXPECT_EQ(events.back().second, KEY_MOUSELEFT2);
}
