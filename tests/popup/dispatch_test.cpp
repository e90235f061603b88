// Right clicks, choices, sharing, releasing and subclassing, driven headless
// through a small window of one control of each sort the tests need.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/headless/desk.h"
#include "platform/runtime/input.h"
#include "platform/win/cursor.h"
#include "platform/win/handles.h"
#include "platform/win/menus.h"
#include "popup/qnpopup.h"

using rt::ControlKind;

namespace {

// Drives the popup engine by right clicks on a headless desk and checks which menu appears, which
// control gets the choice, and what the engine keeps afterwards. Each window's loop runs a setup
// on opening, releases its popups on closing and logs every QNP_EVENT. A responder plays the user,
// choosing by label or by a fixed number, and run executes code inside a window's own loop. The
// popup, link and subclass tables are shared by all windows, so the tests search them by handle or
// owner and do not assume they hold nothing else.
enum : int { LIST = 1, CHECK, REGION, BUTTON, ENTRY, STRING, OTHER };

rt::WindowDef testDef(const std::string& title) {
  rt::WindowDef d;
  d.title = title;
  d.w = 200;
  d.h = 120;
  auto add = [&](ControlKind k, const char* id, int x, int y, int w, int h) {
    rt::ControlDef c;
    c.kind = k;
    c.id = id;
    // Skips the question mark, so ?LIST gets the text LIST.
    c.text = id + 1;
    c.x = x;
    c.y = y;
    c.w = w;
    c.h = h;
    d.controls.push_back(c);
  };
  // The order must match the enum above: a field number is the position in this list, counted from
  // 1, so LIST is 1 and OTHER is 7. The string sits between the entry and the last button so that
  // a range shared across them has a control to pass over.
  add(ControlKind::List, "?LIST", 5, 5, 80, 50);
  add(ControlKind::Check, "?CHECK", 100, 10, 40, 10);
  // Spans 95 to 145 by 5 to 25 and so surrounds the check box at 100 to 140 by 10 to 20.
  add(ControlKind::Region, "?REGION", 95, 5, 50, 20);
  add(ControlKind::Button, "?BUTTON", 100, 40, 40, 14);
  add(ControlKind::Entry, "?ENTRY", 100, 60, 60, 12);
  add(ControlKind::String, "?STRING", 5, 60, 60, 10);
  add(ControlKind::Button, "?OTHER", 100, 80, 40, 14);
  return d;
}

// One logged event: the control it arrived at and the item number chosen. The comparison operator
// lets whole lists be checked at once.
struct Choice {
  int field, choice;
  bool operator==(const Choice&) const = default;
};

// The menu entry with this label anywhere in the menu; nullptr when none.
const rt::MenuEntry* entry(const std::vector<rt::MenuEntry>& menu, const std::string& text) {
  // Searches depth first and returns the first match, so a label that occurs at several levels
  // finds the one met first. The pointer is into the given menu and is good only while that menu
  // lives.
  for (const rt::MenuEntry& e : menu) {
    if (e.text == text) return &e;
    if (const rt::MenuEntry* inner = entry(e.items, text)) return inner;
  }
  return nullptr;
}

std::vector<std::string> texts(const std::vector<rt::MenuEntry>& menu) {
  std::vector<std::string> out;
  // Looks at the top level only; a separator is written as a dash, as in the text a popup is
  // created from.
  for (const rt::MenuEntry& e : menu) out.push_back(e.flags & rt::MenuEntry::SEPARATOR ? "-" : e.text);
  return out;
}

// A desk whose responder chooses the entry labelled `choose` in each popup
// (or answers `answer` when set), and windows that log the choices they get.
class Popups : public ::testing::Test {
 protected:
  Popups() {
    // Thread 1 stands for the frame: its end would end the program.
    desk.start([] {
      rt::WindowDef d;
      d.title = "Frame";
      rt::Window w(d);
      w.open();
      while (w.accept()) {
      }
    });
    // A message box is simply answered with OK. Each popup is recorded before it is answered, so a
    // dismissed one also counts as shown.
    desk.respond([this](hl::Asked& a) -> int {
      if (a.kind != rt::ModalRequest::Kind::PopupMenu) return rt::BUTTON_OK;
      shown.push_back(a.popup);
      // Zero is a real answer, the dismissal, which is why the unset state is -1. A label that is
      // not found also ends in 0.
      if (answer >= 0) return answer;
      const rt::MenuEntry* e = entry(a.popup, choose);
      return e ? e->id : 0;
    });
  }

  rt::Window* open(const std::string& title, std::function<void()> setup, std::size_t stack = 0) {
    // Title and setup are captured by value because the window's loop goes on using them after
    // this function has returned.
    desk.start([this, title, setup] {
      rt::Window w(testDef(title));
      w.open();
      while (w.accept()) {
        // The setup waits for the opening event, so it runs inside the window's loop, where the
        // engine can find the controls by field number.
        if (w.event() == rt::EVENT_OPENWINDOW) setup();
        if (w.event() == rt::EVENT_CLOSEWINDOW) QNP_RELEASE(0, 1);
        if (w.event() == rt::EVENT_USER && action) action();
        // The choice is read while its event is being handled, because QNP_CHOICE is one value for
        // the whole program and the next popup overwrites it. The field tells which control the
        // event was posted to.
        if (w.event() == QNP_EVENT) choices[title].push_back({w.field(), QNP_CHOICE});
      }
    }, stack);
    return desk.window(title);
  }

  // Runs `f` on the window's own thread, as its procedure would.
  void run(rt::Window* w, std::function<void()> f) {
    action = std::move(f);
    // This relies on post returning only after the window has handled the event: the action is
    // cleared on the next line, and a later delivery would find nothing to run.
    desk.post(w, rt::EVENT_USER);
    action = nullptr;
  }

  // Right-clicks and chooses the entry with this label.
  void pick(rt::Window* w, const char* id, const std::string& label) {
    // The label stays set afterwards, so a plain right click would choose it again; tests that
    // only want to look clear it first.
    choose = label;
    desk.rightClick(w, id);
  }

  std::vector<rt::MenuEntry> lastShown() const { return shown.empty() ? std::vector<rt::MenuEntry>{} : shown.back(); }

  hl::Desk desk;
  std::string choose;
  // Once set to 0 or more it overrides the label for every later popup of the test.
  int answer = -1;
  std::vector<std::vector<rt::MenuEntry>> shown;
  std::map<std::string, std::vector<Choice>> choices;
  std::function<void()> action;
};

TEST_F(Popups, ACheckableItemTogglesOnEachChoiceAndEachChoicePosts) {
  rt::Window* w = open("Toggle", [] {
    // Separators take a number too: the dash is item 3, Buttom&3 is item 4 and Button&4 is item 5.
    // That is why the next line checks item 4, and why the choices below are 4, 4, 5 and 2.
    QNP_CREATE(BUTTON, "Button&1|Button&2|-|Buttom&3%chk|Button&4%chk");
    QNP_SETCHECK(BUTTON, 4, 1);
  });
  // Counted before the first right click, so the comparison at the end covers looks and choices
  // alike.
  int menus = win::menusAlive();
  auto checked = [&](const char* label) {
    choose.clear();  // dismissed: only looked at
    desk.rightClick(w, "?BUTTON");
    // The entry found points into the temporary copy that lastShown returns, which lasts until the
    // end of this expression, so the flag must be read here.
    return (entry(lastShown(), label)->flags & rt::MenuEntry::CHECKED) != 0;
  };
  EXPECT_TRUE(checked("Buttom&3"));
  EXPECT_FALSE(checked("Button&4"));
  pick(w, "?BUTTON", "Buttom&3");
  EXPECT_FALSE(checked("Buttom&3"));
  pick(w, "?BUTTON", "Buttom&3");
  EXPECT_TRUE(checked("Buttom&3"));
  pick(w, "?BUTTON", "Button&4");
  EXPECT_TRUE(checked("Button&4"));
  pick(w, "?BUTTON", "Button&2");  // not checkable: posts, toggles nothing
  EXPECT_FALSE(entry(lastShown(), "Button&2")->flags & rt::MenuEntry::CHECKED);
  // Only the four picks are listed; the looks in between were dismissed and posted nothing.
  EXPECT_EQ(choices["Toggle"], (std::vector<Choice>{{BUTTON, 4}, {BUTTON, 4}, {BUTTON, 5}, {BUTTON, 2}}));
  EXPECT_EQ(QNP_CHOICE, 2);
  EXPECT_EQ(win::menusAlive(), menus) << "every right click destroys the menus it built";
}

TEST_F(Popups, ABorrowedPopupsChoiceArrivesAtTheOwnersControl) {
  rt::Window* w = open("Borrow", [] {
    QNP_CREATE(REGION, "Check&1|Check&2|Check&3");
    QNP_SHARE(REGION, CHECK, 0, 1, 0);
  });
  choose = "Check&2";
  desk.rightClick(w, "?CHECK", 321, 123);
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].x, 321) << "the popup opens at the cursor";
  EXPECT_EQ(desk.asked()[0].y, 123);
  EXPECT_EQ(texts(lastShown()), (std::vector<std::string>{"Check&1", "Check&2", "Check&3"}));
  // The click was on the check box, yet the event arrives at the region, which owns the popup.
  EXPECT_EQ(choices["Borrow"], (std::vector<Choice>{{REGION, 2}}));
  EXPECT_FALSE(w->checked(CHECK)) << "the right button does not work the check box";
}

TEST_F(Popups, DismissedOrUnchoosableAnswersPostNothing) {
  rt::Window* w = open("Nothing", [] {
    QNP_CREATE(LIST, "One|Two%CHK|-|Four");
    QNP_DISABLE(LIST, 2, 0, 1);
  });
  desk.rightClick(w, "?LIST");  // a first choice so QNP_CHOICE has a value of its own
  // Item 4 is Four, as the separator counts as 3. It leaves one logged choice and QNP_CHOICE at 4,
  // the state that every case below must leave untouched.
  answer = 4;
  desk.rightClick(w, "?LIST");
  ASSERT_EQ(choices["Nothing"], (std::vector<Choice>{{LIST, 4}}));
  struct Case {
    const char* what;
    int answer;
  };
  for (Case c : {Case{"escape", 0}, Case{"a grayed item", 2}, Case{"a separator", 3}, Case{"no such item", 99}}) {
    SCOPED_TRACE(c.what);
    answer = c.answer;
    desk.rightClick(w, "?LIST");
    EXPECT_EQ(choices["Nothing"].size(), 1u);
    EXPECT_EQ(QNP_CHOICE, 4);
  }
  // Item 2 is both checkable and grayed, and its number was answered above, so a toggle made
  // before the gray state is tested would show here.
  EXPECT_FALSE(QNP_FINDITEM(win::controlHandle(*w, LIST), 2)->Flags & win::MF_CHECKED)
      << "an item that was never chosen did not toggle";
}

TEST_F(Popups, ReleasingOneWindowLeavesAnothersPopupsWorking) {
  rt::Window* a = open("First", [] { QNP_CREATE(LIST, "First &Insert|First &Delete"); });
  rt::Window* b = open("Second", [] {
    QNP_CREATE(LIST, "Second &Insert|Second &Delete");
    QNP_CREATE(REGION, "R1|R2");
    QNP_SHARE(REGION, CHECK, 0, 1, 0);
  });
  // Both handles are taken before the release, so that the tables can be searched for them
  // afterwards.
  win::HWND aList = win::controlHandle(*a, LIST);
  win::HWND aWindow = win::windowHandle(*a);
  // The arguments name no window, so the call has to run in the first window's own loop to release
  // that window's popups.
  run(a, [] { QNP_RELEASE(0, 1); });
  EXPECT_EQ(QNP_FINDITEM(aList, 1), nullptr);
  EXPECT_TRUE(std::none_of(QNP_POPUPS.begin(), QNP_POPUPS.end(),
                           [&](const QNP_POPUP& p) { return p.Window == aWindow; }));
  desk.rightClick(a, "?LIST");
  EXPECT_TRUE(desk.asked().empty()) << "a released control shows no popup";
  pick(b, "?LIST", "Second &Delete");
  pick(b, "?CHECK", "R2");
  EXPECT_EQ(choices["Second"], (std::vector<Choice>{{LIST, 2}, {REGION, 2}}));
  // Closing makes the loop call QNP_RELEASE a second time for this window; the other window's
  // popups must survive that as well.
  desk.close(a);
  pick(b, "?LIST", "Second &Insert");
  EXPECT_EQ(choices["Second"].back(), (Choice{LIST, 1}));
  EXPECT_TRUE(choices["First"].empty());
}

// ---- subclassing ------------------------------------------------------------

struct Received {
  win::HWND h;
  win::UINT msg;
};
// Global because a window procedure is a plain function and cannot capture anything. It outlives a
// test, so a test that counts messages clears it first.
std::vector<Received> gReceived;

win::LRESULT recorder(win::HWND h, win::UINT msg, win::WPARAM, win::LPARAM) {
  gReceived.push_back({h, msg});
  // A value easy to recognise: when SendMessage returns 7, the message has passed through the
  // engine and reached this procedure.
  return 7;
}

int received(win::HWND h, win::UINT msg) {
  return static_cast<int>(std::count_if(gReceived.begin(), gReceived.end(),
                                        [&](const Received& r) { return r.h == h && r.msg == msg; }));
}

TEST_F(Popups, AControlIsSubclassedOnceAndItsOwnProcedureStillRuns) {
  gReceived.clear();
  const win::LONG mine = win::procAddress(recorder);
  rt::Window* w = open("Subclass", [mine] {
    rt::Window& self = *rt::currentWindow();
    // Installed before any engine call on this control, so the engine must find this recorder as
    // the previous procedure.
    win::SetWindowLong(win::controlHandle(self, OTHER), win::GWL_WNDPROC, mine);
    QNP_CREATE(LIST, "a|b");
    QNP_SHARE(LIST, OTHER, 0, 1, 0);  // linked,
    QNP_SHARE(LIST, OTHER, 0, 1, 0);  // linked again,
    QNP_CREATE(OTHER, "own");         // given its own popup,
    QNP_CREATE(OTHER, "own again");   // and that re-created
  });
  win::HWND h = win::controlHandle(*w, OTHER);
  EXPECT_EQ(win::GetWindowLong(h, win::GWL_WNDPROC), win::procAddress(QNP_WNDPROC));
  auto subclassed = std::count_if(QNP_SUBCLASSES.begin(), QNP_SUBCLASSES.end(),
                                  [h](const QNP_SUBCLASS& s) { return s.Handle == h; });
  EXPECT_EQ(subclassed, 1);
  auto link = std::find_if(QNP_LINKS.begin(), QNP_LINKS.end(), [h](const QNP_LINK& l) { return l.Linked == h; });
  ASSERT_NE(link, QNP_LINKS.end());
  // Subclassing twice would store the engine's own procedure here, and a message passed on would
  // then come back to the engine again and again.
  EXPECT_EQ(link->PrevProc, mine) << "the real previous procedure, not the engine's";
  auto own = std::find_if(QNP_POPUPS.begin(), QNP_POPUPS.end(), [h](const QNP_POPUP& p) { return p.Handle == h; });
  ASSERT_NE(own, QNP_POPUPS.end());
  EXPECT_EQ(own->PrevProc, mine);

  EXPECT_EQ(win::SendMessage(h, win::WM_USER), 7) << "other messages reach the control's own procedure";
  EXPECT_EQ(received(h, win::WM_USER), 1);
  desk.rightClick(w, "?OTHER");
  EXPECT_EQ(texts(lastShown()), (std::vector<std::string>{"a", "b"})) << "the link is looked at first";
  EXPECT_EQ(received(h, win::WM_RBUTTONDOWN), 0) << "the engine keeps the right button";

  run(w, [] { QNP_RELEASE(0, 1); });
  desk.rightClick(w, "?OTHER");
  // The one menu shown is from the right click before the release.
  EXPECT_EQ(shown.size(), 1u) << "no popup once released";
  EXPECT_EQ(received(h, win::WM_RBUTTONDOWN), 1) << "the control has its right button back";
  EXPECT_EQ(win::SendMessage(h, win::WM_USER), 7);

  desk.close(w);
  EXPECT_EQ(received(h, win::WM_DESTROY), 1) << "destroyed through the chain";
  EXPECT_EQ(received(h, win::WM_NCDESTROY), 1);
  // Checked after the close, since the chain is still needed while the destroy messages are passed
  // to the recorder.
  EXPECT_TRUE(std::none_of(QNP_SUBCLASSES.begin(), QNP_SUBCLASSES.end(),
                           [h](const QNP_SUBCLASS& s) { return s.Handle == h; }));
  EXPECT_FALSE(win::IsWindow(h));
}

TEST_F(Popups, AfterAPopupTheFirstCursorMessageShowsTheArrow) {
  QNP_CURSORRESET = 0;  // program-wide: an earlier popup may have left it set
  rt::Window* w = open("Cursor", [] { QNP_CREATE(ENTRY, "e1|e2"); });
  desk.hover(w, "?ENTRY");
  EXPECT_EQ(win::currentCursor(), win::IDC_IBEAM) << "an entry shows the text cursor";
  // No label is set, so the popup is dismissed; showing it is enough to arm the cursor reset.
  desk.rightClick(w, "?ENTRY");
  // A third cursor, neither arrow nor text cursor, so that the arrow seen next must have been set
  // by the cursor message itself.
  win::SetCursor(win::LoadCursor(0, win::IDC_WAIT));  // whatever the menu left
  desk.hover(w, "?ENTRY");
  EXPECT_EQ(win::currentCursor(), win::IDC_ARROW);
  desk.hover(w, "?ENTRY");
  EXPECT_EQ(win::currentCursor(), win::IDC_IBEAM) << "then the control sets its own again";
}

// ---- creating and sharing -------------------------------------------------

TEST_F(Popups, OnlyControlsThatCanCarryAPopupGetOne) {
  struct Kind {
    ControlKind kind;
    bool accepted;
  };
  const std::vector<Kind> kinds = {
      {ControlKind::Image, true},     {ControlKind::Region, true},   {ControlKind::Entry, true},
      {ControlKind::Button, true},    {ControlKind::Option, true},   {ControlKind::Check, true},
      {ControlKind::List, true},      {ControlKind::Combo, true},    {ControlKind::Spin, true},
      {ControlKind::Text, true},      {ControlKind::Custom, true},   {ControlKind::Radio, true},
      {ControlKind::DropList, true},  {ControlKind::DropCombo, true}, {ControlKind::String, false},
      {ControlKind::Prompt, false},   {ControlKind::Line, false},    {ControlKind::Box, false},
      {ControlKind::Group, false},    {ControlKind::Tab, false},     {ControlKind::Graph, true},
  };
  std::vector<win::HWND> handles;
  desk.start([&] {
    rt::WindowDef d;
    d.title = "Kinds";
    for (const Kind& k : kinds) {
      rt::ControlDef c;
      c.kind = k.kind;
      c.w = c.h = 10;
      d.controls.push_back(c);
    }
    rt::Window w(d);
    w.open();
    while (w.accept()) {
      if (w.event() != rt::EVENT_OPENWINDOW) continue;
      for (int f = 1; f <= w.controlCount(); ++f) {
        // Collected in field order, so handles[i] belongs to kinds[i], which is field i + 1.
        handles.push_back(win::controlHandle(w, f));
        QNP_CREATE(f, "x|y");
        // The owner is field 1, the image, whose popup was made in the first round. Each control
        // is offered the link by itself, including the owner.
        QNP_SHARE(1, f, 0, 1, 0);
      }
    }
  });
  int refused = 0;
  for (const hl::Asked& a : desk.asked()) {
    EXPECT_EQ(a.text, "INVALID CONTROL TYPE FOR POPUP");
    EXPECT_EQ(a.caption, "");
    EXPECT_EQ(a.buttons, rt::BUTTON_OK);
    ++refused;
  }
  // Six kinds are refused: String, Prompt, Line, Box, Group and Tab. Each had a create and a share
  // call but gives one message, so sharing passes over an unsuitable control in silence.
  EXPECT_EQ(refused, 6);
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    SCOPED_TRACE(rt::kindName(kinds[i].kind));
    EXPECT_EQ(QNP_FINDITEM(handles[i], 1) != nullptr, kinds[i].accepted);
    bool linked = std::any_of(QNP_LINKS.begin(), QNP_LINKS.end(),
                              [&](const QNP_LINK& l) { return l.Linked == handles[i]; });
    EXPECT_EQ(linked, kinds[i].accepted && i != 0) << "shared with the same kinds, the owner skipped";
  }
}

TEST_F(Popups, SharingSkipsTheOwnerAndOtherKindsAndNeedsTheOwnersPopup) {
  rt::Window* w = open("Share", [] { QNP_SHARE(LIST, CHECK, OTHER, 0, 0); });  // too early
  desk.rightClick(w, "?CHECK");
  EXPECT_TRUE(shown.empty());
  run(w, [] {
    QNP_CREATE(LIST, "l1|l2");
    QNP_SHARE(LIST, LIST, OTHER, 0, 0);  // the owner and the text inside the range
  });
  win::HWND owner = win::controlHandle(*w, LIST);
  auto links = [&] {
    return std::count_if(QNP_LINKS.begin(), QNP_LINKS.end(), [&](const QNP_LINK& l) { return l.Owner == owner; });
  };
  // The range from LIST to OTHER covers 7 controls; without the owner and the string, 5 links
  // remain.
  EXPECT_EQ(links(), 5);
  for (const char* id : {"?CHECK", "?REGION", "?BUTTON", "?ENTRY", "?OTHER"}) {
    pick(w, id, "l2");
    EXPECT_EQ(texts(lastShown()), (std::vector<std::string>{"l1", "l2"})) << id;
  }
  EXPECT_EQ(choices["Share"], std::vector<Choice>(5, Choice{LIST, 2}));
  std::size_t seen = shown.size();
  desk.rightClick(w, "?STRING");
  EXPECT_EQ(shown.size(), seen);

  // The last argument turns the call into unlinking, and with no range given it drops all links of
  // this owner.
  run(w, [] { QNP_SHARE(LIST, 0, 0, 0, 1); });
  EXPECT_EQ(links(), 0);
  desk.rightClick(w, "?CHECK");
  EXPECT_EQ(shown.size(), seen) << "unlinked";
  pick(w, "?LIST", "l1");
  EXPECT_EQ(choices["Share"].back(), (Choice{LIST, 1})) << "the owner keeps its popup";
}

TEST_F(Popups, ItemOperationsChangeTheNextMenu) {
  rt::Window* w = open("Items", [] { QNP_CREATE(LIST, "i1|i2|i3|i4|i5|i6%CHK|i7"); });
  win::HWND h = win::controlHandle(*w, LIST);
  auto grayed = [&] {
    std::vector<int> out;
    for (int n = 1; n <= 7; ++n)
      if (QNP_FINDITEM(h, n)->Flags & win::MF_GRAYED) out.push_back(n);
    return out;
  };
  struct Disable {
    int first, last, onlyFirst;
    std::vector<int> grayed;
  };
  // An end below the start means the first item alone, so 5 to 3 grays 5. An end past the menu
  // stops at the last item, so 7 to 9 grays 7, and a start of 0 grays from item 1. With onlyFirst
  // set, 3 to 6 grays just 3.
  for (Disable c : {Disable{2, 4, 0, {2, 3, 4}}, Disable{5, 3, 0, {5}}, Disable{3, 6, 1, {3}},
                    Disable{7, 9, 0, {7}}, Disable{0, 1, 0, {1}}}) {
    SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
    run(w, [c] {
      // Creating the popup again drops the gray flags of the previous case, so each result stands
      // alone.
      QNP_CREATE(LIST, "i1|i2|i3|i4|i5|i6%CHK|i7");
      QNP_DISABLE(LIST, c.first, c.last, c.onlyFirst);
    });
    EXPECT_EQ(grayed(), c.grayed);
  }
  // Nothing hides an item but the records themselves; QNP_SHOWITEMS brings
  // them back over its range.
  struct Show {
    int first, fromOne, last, onlyFirst;
    std::vector<int> shown;
  };
  // With fromOne set the range starts at item 1 instead of first, so 3 to 5 brings back 1 to 5. An
  // end below the start again means the first item alone. With fromOne and onlyFirst both set,
  // nothing comes back.
  for (Show c : {Show{3, 0, 5, 0, {3, 4, 5}}, Show{3, 1, 5, 0, {1, 2, 3, 4, 5}}, Show{4, 0, 2, 0, {4}},
                 Show{4, 0, 6, 1, {4}}, Show{4, 1, 6, 1, {}}}) {
    SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
    // Every item is hidden again before each case, because the popup is not re-created in this
    // loop.
    for (int n = 1; n <= 7; ++n) QNP_FINDITEM(h, n)->Hidden = 1;
    run(w, [c] { QNP_SHOWITEMS(LIST, c.first, c.fromOne, c.last, c.onlyFirst); });
    std::vector<int> visible;
    for (int n = 1; n <= 7; ++n)
      if (!QNP_FINDITEM(h, n)->Hidden) visible.push_back(n);
    EXPECT_EQ(visible, c.shown);
  }
  // Hides item 1 and brings back the others, whatever the last case left.
  for (int n = 1; n <= 7; ++n) QNP_FINDITEM(h, n)->Hidden = n == 1;
  // 60 + 4 + 56 = 120 characters, with a check mark code in the middle that QNP_SETTEXT must leave
  // as plain text.
  const std::string long120 = std::string(60, 'a') + "%CHK" + std::string(56, 'b');
  run(w, [long120] {
    QNP_SETTEXT(LIST, 3, long120);
    QNP_SETTEXT(LIST, 99, "no such item");
    QNP_SETCHECK(LIST, 2, 1);  // not checkable
    QNP_SETCHECK(LIST, 6, 7);  // any nonzero state checks
  });
  choose.clear();
  desk.rightClick(w, "?LIST");
  std::vector<rt::MenuEntry> menu = lastShown();
  // Seven items less the hidden one. The entries therefore shift by one: menu[0] is item 2,
  // menu[1] is item 3 and menu[4] is item 6.
  ASSERT_EQ(menu.size(), 6u) << "the hidden item is left out";
  EXPECT_EQ(menu[1].text, long120.substr(0, 99)) << "taken literally, cut to 99";
  EXPECT_FALSE(menu[0].flags & rt::MenuEntry::CHECKED);
  EXPECT_TRUE(menu[4].flags & rt::MenuEntry::CHECKED);
  run(w, [] { QNP_SETCHECK(LIST, 6, 0); });
  EXPECT_FALSE(QNP_FINDITEM(h, 6)->Flags & win::MF_CHECKED);
}

// The depth of a menu: 1 for a menu without sub-menus.
int depth(const std::vector<rt::MenuEntry>& menu) {
  int deepest = 0;
  // Level by level, so that measuring a deep menu needs no deep stack.
  std::vector<const std::vector<rt::MenuEntry>*> level{&menu}, next;
  while (!level.empty()) {
    // Each pass handles one whole level and gathers the sub-menus of the next, so the number of
    // passes is the depth.
    ++deepest;
    next.clear();
    for (const auto* m : level)
      for (const rt::MenuEntry& e : *m)
        if (!e.items.empty()) next.push_back(&e.items);
    level.swap(next);
  }
  return deepest;
}

TEST_F(Popups, AMenuNestedThousandsDeepOnAnExerciseStackShowsAtMostTheDeepestLevels) {
  // Every sub-menu has a heading, so every level would show: "Deeper|[Item|Deeper|[Item|...".
  std::string menu = "Top";
  // Each round adds two elements: a heading, and an item whose bracket opens a sub-menu under that
  // heading. With Top that makes 1 + 2 * 6000 = 12001 elements.
  for (int i = 0; i < 6000; ++i) menu += "|Deeper|[Item";
  // The small stack is the point of the test: code that needed a stack frame for each of the 6000
  // levels could use it up.
  rt::Window* w = open("Deep", [menu] { QNP_CREATE(BUTTON, menu); }, 25000);
  int menus = win::menusAlive();
  choose = "Top";
  desk.rightClick(w, "?BUTTON");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(depth(lastShown()), QNP_MAXDEPTH + 1) << "the top-level menu and its sub-menus";
  EXPECT_EQ(choices["Deep"], (std::vector<Choice>{{BUTTON, 1}}));
  EXPECT_EQ(win::menusAlive(), menus);
  // Below the cap the elements stay in the deepest menu, with their own numbers.
  std::vector<rt::MenuEntry> top = lastShown();
  // The sub-menu of a level hangs on its last entry, the heading, so following the last entries
  // leads to the bottom.
  const std::vector<rt::MenuEntry>* deepest = &top;
  while (!deepest->back().items.empty()) deepest = &deepest->back().items;
  // The deepest menu begins with the one item that opened it. Each round past the cap then adds
  // its heading and its item side by side, two per round.
  EXPECT_EQ(deepest->size(), 1u + 2 * (6000 - QNP_MAXDEPTH));
  choose.clear();
  // Chosen by number because the label repeats on every level and a search would stop at the first
  // one. Top is 1, so the last element is 12001.
  answer = 2 * 6000 + 1;  // the last "[Item"
  desk.rightClick(w, "?BUTTON");
  EXPECT_EQ(choices["Deep"].back(), (Choice{BUTTON, 2 * 6000 + 1}));
}

}  // namespace
