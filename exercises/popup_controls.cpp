/*
 * Shows one window with many kinds of control and gives most of them a right-click menu. makeDef
 * builds the window once; each run of POPUPCONTROLS works on its own copy, tied to its own
 * variables and to a queue of 50 sample rows. The open event fills the graph and creates the
 * menus, and later popup events are told apart by control number and then by the chosen item's
 * number. The control numbers are shared by the window definition, the menu setup and the event
 * loop, so the three have to change together.
 */
#include "exercises/popup_controls.h"

#include <string>

#include "platform/runtime/messages.h"
#include "platform/runtime/queue.h"
#include "popup/qnpopup.h"

namespace {

using rt::control;

using rt::ControlDef;
using rt::ControlKind;

// Controls of the window, by number.
enum : int {
  // Each number is the control's place, counted from 1, in the d.controls list of makeDef.
  // POPUPCONTROLS relies on it when it indexes controls[TEXT1 - 1], which is element 9, the tenth
  // control. A control added in the middle has to go into the same place in both lists.
  BUTTON1 = 1, STRING1, STRING3, DROPCOMBO, CUSTOM1, STRING4, DROPLIST, LIST, COMBO1, TEXT1,
  GROUP1, CHECK1, CHECK2, REGION3, ENTRY1, SPIN1, OPTION1, OPTION1_RADIO1, OPTION1_RADIO2,
  STRING2, REGION4, BOX1, REGION2, REGION1,
};

#pragma pack(push, 1)
struct TestEntry {
  char text[20];
};
#pragma pack(pop)
// kTestList writes the field length 20 out as a number, so this stops the build if the row's size
// changes without the layout being looked at.
static_assert(sizeof(TestEntry) == 20);

// One string field at offset 0 covers the whole row; the queue reads its rows through this
// description, not through the struct.
const rt::Layout kTestList{"TL", sizeof(TestEntry), {{"TL:TEXT", rt::FieldType::String, 0, 20}}};

const char* const kSpinLongText = "Spin Text Was &Changed at Runtime - Try Selecting this Option";


ControlDef blueText(const char* id, const char* text, int x, int y, int w, int h) {
  ControlDef c = control(ControlKind::String, id, text, x, y, w, h);
  c.color = 0x0000FF;
  c.font = rt::Font{"MS Sans Serif", 8, rt::FONT_BOLD};
  return c;
}

rt::WindowDef makeDef() {
  rt::WindowDef d;
  d.title = "Control Types Supported by Vantor Popup";
  d.w = 291;
  d.h = 228;
  d.font = rt::Font{"MS Sans Serif", 8, rt::FONT_BOLD};
  // Natural sizes of the controls that the window leaves at their default.
  constexpr int checkW = 40, checkH = 10, entryW = 84, entryH = 12, radioW = 38, radioH = 10;
  ControlDef dropCombo = control(ControlKind::DropCombo, "?DROPCOMBO", "", 159, 81, 126, 18);
  dropCombo.picture = "@s20";
  dropCombo.drop = 8;
  ControlDef custom = control(ControlKind::Graph, "?CUSTOM1", "Custom 1", 193, 106, 90, 58);
  ControlDef dropList = control(ControlKind::DropList, "?DROPLIST", "", 159, 60, 126, 18);
  dropList.drop = 8;
  ControlDef list = control(ControlKind::List, "?LIST", "", 14, 5, 116, 57);
  list.vscroll = true;
  ControlDef combo = control(ControlKind::Combo, "?COMBO1", "", 15, 68, 114, 49);
  combo.picture = "@s20";
  ControlDef text = control(ControlKind::Text, "?TEXT1", "", 158, 5, 125, 52);
  text.vscroll = true;
  ControlDef entry = control(ControlKind::Entry, "?ENTRY1", "", 81, 133, entryW, entryH);
  entry.picture = "@s20";
  ControlDef spin = control(ControlKind::Spin, "?SPIN1", "", 81, 151, entryW, entryH);
  spin.picture = "@s20";
  ControlDef radio1 = control(ControlKind::Radio, "?OPTION1:RADIO1", "Radio 1", 16, 181, radioW, radioH);
  // The parent is given as a control number, 17 here, so it stays right only while the Option
  // control keeps that place in the list below.
  radio1.parent = OPTION1;
  ControlDef radio2 = control(ControlKind::Radio, "?OPTION1:RADIO2", "Radio 2", 16, 191, radioW, radioH);
  radio2.parent = OPTION1;
  // The order here is what gives the controls their numbers, from BUTTON1 at 1 to REGION1 at 24.
  // REGION1 starts at -2,-2 and measures 295 by 230, so it reaches past every edge except the
  // bottom one, which it meets at 228.
  d.controls = {
      control(ControlKind::Button, "?BUTTON1", "Button 1", 216, 178, 61, 23),
      control(ControlKind::String, "?STRING1", "Right Click in here for", 83, 178, 115, 12),
      blueText("?STRING3", "Region Control 1 Covers the Whole Screen", 0, 209, 292, 12),
      dropCombo,
      custom,
      blueText("?STRING4", "Right Click on Blank Area of the Screen to Demonstrate", 0, 218, 292, 10),
      dropList,
      list,
      combo,
      text,
      control(ControlKind::Group, "?GROUP1", "Group 1", 10, 122, 54, 41),
      control(ControlKind::Check, "?CHECK1", "Check 1", 17, 135, checkW, checkH),
      control(ControlKind::Check, "?CHECK2", "Check 2", 17, 148, checkW, checkH),
      control(ControlKind::Region, "?REGION3", "", 10, 127, 51, 34),
      entry,
      spin,
      control(ControlKind::Option, "?OPTION1", "Option 1", 10, 167, 54, 39),
      radio1,
      radio2,
      control(ControlKind::String, "?STRING2", "Region Control 2", 83, 189, 115, 12),
      control(ControlKind::Region, "?REGION4", "", 12, 174, 50, 29),
      control(ControlKind::Box, "?BOX1", "", 81, 170, 120, 36),
      control(ControlKind::Region, "?REGION2", "", 81, 171, 120, 35),
      control(ControlKind::Region, "?REGION1", "", -2, -2, 295, 230),
  };
  return d;
}

void makePopups() {
  // Items are numbered from 1 in the order they are written, going down into each bracketed
  // sub-menu and counting separators too. Here List Insert is 1, its sub-items run from 2 to 7,
  // List Change is 8, List Delete is 9, and List Other comes out as 16, the item checked below.
  QNP_CREATE(LIST,
             "List &Insert|[Ins Sub1|Ins Sub2|[Ins Sub2-1|Ins Sub2-2|Ins Sub2-3]|Ins Sub3]|List &Change|"
             "List &Delete|[Del Sub1|Del Sub2|Del Sub3|-|DelSub4%CHK]|-|List &Other%CHK");
  QNP_SETCHECK(LIST, 16, 1);
  QNP_CREATE(DROPLIST, "DropList &Insert|DropList &Change|DropList &Delete|-|Re-Create this Menu");
  QNP_CREATE(COMBO1, "Combo &Insert|Combo &Delete");
  QNP_CREATE(DROPCOMBO, "DropCombo &Insert|DropCombo &Delete");
  QNP_CREATE(BUTTON1, "Button&1|Button&2|-|Buttom&3%chk|Button&4%chk");
  // The separator takes number 3, so item 4 is the third button label and not the fourth.
  QNP_SETCHECK(BUTTON1, 4, 1);
  QNP_CREATE(TEXT1, "Text&1|Text&2|Text&3");
  QNP_CREATE(SPIN1, "Spin&1|Spin&2|Spin&3");
  QNP_CREATE(ENTRY1, "Entry&1|Entry&2|Entry&3");
  QNP_CREATE(REGION3, "Check&1|Check&2|Check&3");
  // The check boxes use the region's menu instead of having menus of their own. The event loop has
  // a case for REGION3 and none for CHECK1 or CHECK2.
  QNP_SHARE(REGION3, CHECK1, 0, 1, 0);
  QNP_SHARE(REGION3, CHECK2, 0, 1, 0);
  QNP_CREATE(REGION4, "Radio&1|Radio&2|Radio&3");
  QNP_SHARE(REGION4, OPTION1_RADIO1, 0, 1, 0);
  QNP_SHARE(REGION4, OPTION1_RADIO2, 0, 1, 0);
  QNP_CREATE(CUSTOM1, "Custom&1|Custom&2|Custom&3");
  QNP_CREATE(REGION1,
             "Region1 &Insert|Region1 &Change|Region1 &Delete|-|Region1 &Sub Menu|"
             "[Reg Sub&1|Reg Sub&2|Reg Sub&3]");
  // By the same count item 2 is Region1 Change, the sub-menu title is 5, and item 7 is Reg Sub2.
  QNP_DISABLE(REGION1, 2, 3, 0);
  QNP_DISABLE(REGION1, 7, 0, 1);
  QNP_CREATE(REGION2, "Region2 &Insert|Region2 &Change|Region2 &Delete");
  // The menu has to exist before its label can be changed, so this follows the QNP_CREATE for
  // SPIN1. The long label is also the state that spinLabelFlag 0 stands for in the event loop.
  QNP_SETTEXT(SPIN1, 2, kSpinLongText);
}

void say(const char* text) { rt::message(text, "", rt::Icon::None, rt::BUTTON_OK); }

// The graph custom control shows a small sample graph: two sets of four
// points as 3D bars, written as the chart library writes a graph.
void sampleGraph(rt::Window& w) {
  // The value is taken as auto because the graph properties set below are partly numbers and
  // partly text.
  auto set = [&w](const char* name, auto value) { w.setGraphProperty(CUSTOM1, name, value); };
  set("NumSets", 2);
  set("NumPoints", 4);
  set("DataReset", 9);
  set("RandomData", 0);
  set("AutoInc", 0);
  set("Hot", 1);
  set("GraphCaption", "");
  set("PrintStyle", 0);
  set("DrawStyle", 1);
  set("SeeThru", 0);
  // ThisSet and ThisPoint choose the point that the next GraphData goes to, so they are set before
  // each value. Set 2, point 3 takes values[1][2], which is 14.
  const int values[2][4] = {{12, 18, 9, 15}, {7, 11, 14, 10}};
  for (int s = 1; s <= 2; ++s)
    for (int p = 1; p <= 4; ++p) {
      set("ThisSet", s);
      set("ThisPoint", p);
      set("GraphData", values[s - 1][p - 1]);
    }
  // The labels are written with ThisSet at 0, and ThisPoint alone picks the quarter: point 3 gets
  // Q3.
  const char* quarters[] = {"Q1", "Q2", "Q3", "Q4"};
  for (int p = 1; p <= 4; ++p) {
    set("ThisSet", 0);
    set("ThisPoint", p);
    set("LabelText", quarters[p - 1]);
  }
  set("GraphType", 4);
  set("GraphStyle", 0);
  set("GridStyle", 1);
  set("Labels", 2);
  set("FontUse", 0);
  set("FontFamily", 0);
  set("FontSize", 80);
  set("FontUse", 0);
  set("FontFamily", 0);
  set("FontStyle", 2);
  set("GraphTitle", "Custom 1");
  set("ThisSet", 1);
  set("ThisPoint", 1);
  set("DrawMode", 3);
}

}  // namespace

const rt::WindowDef& popupControlsDef() {
  // Built on the first call and kept for the life of the program; callers get a reference to the
  // one shared definition.
  static const rt::WindowDef def = makeDef();
  return def;
}

void POPUPCONTROLS() {
  // The queue and the two strings are declared before the window, so they are destroyed after it
  // and the window's references to them stay valid throughout.
  rt::Queue<TestEntry> testList(kTestList);
  std::string text500;  // the multi-line text, 500 characters
  std::string dropComboEntry;
  int spinLabelFlag = 0;

  testList.clear();
  text500.assign(500, ' ');
  // A copy is taken because the next lines store references to this run's local strings, which
  // must not end up in the shared definition.
  rt::WindowDef def = popupControlsDef();
  def.controls[TEXT1 - 1].use = rt::Use::of(text500);
  def.controls[DROPCOMBO - 1].use = rt::Use::of(dropComboEntry);
  rt::Window w(def);
  // All four list controls show the same queue, so a row added once appears in each of them.
  for (int f : {LIST, DROPLIST, COMBO1, DROPCOMBO}) w.bind(f, &testList);
  spinLabelFlag = 0;

  // Fills in Test#1 to Test#50; the longest text has 7 characters and fits the 20-byte field.
  for (int i = 1; i <= 50; ++i) {
    rt::setString(testList.buffer.text, sizeof testList.buffer.text, "Test#" + std::to_string(i));
    testList.add();
  }
  w.open();
  while (w.accept()) {
    switch (w.event()) {
      case rt::EVENT_OPENWINDOW:
        sampleGraph(w);
        // makePopups passes control numbers and no window, so it is called while this window is
        // the one being opened.
        makePopups();
        break;
      case rt::EVENT_CLOSEWINDOW: QNP_RELEASE(0, 1); break;
    }
    // Everything below reads QNP_CHOICE, which belongs to a popup event, so other events go back
    // to the top of the loop here.
    if (w.event() != QNP_EVENT) continue;
    // Menus without a case, such as those of LIST and BUTTON1, open and can be chosen from, but
    // the choice has no further effect here.
    switch (w.field()) {
      case SPIN1:
        if (QNP_CHOICE == 2) {
          // Choosing item 2 swaps its label each time. The first choice finds the flag at 0 and
          // puts in the short label, the second brings the long one back.
          if (spinLabelFlag) {
            spinLabelFlag = 0;
            QNP_SETTEXT(SPIN1, 2, kSpinLongText);
          } else {
            spinLabelFlag = 1;
            QNP_SETTEXT(SPIN1, 2, "Spin&2");
          }
        }
        break;
      case DROPLIST:
        switch (QNP_CHOICE) {
          case 1: say("DropList Insert"); break;
          case 2: say("DropList Change"); break;
          case 3: say("DropList Delete"); break;
          // The new menu replaces the one being used and has only three items, so choice 5 does
          // not come up again; its items 1 to 3 still lead to the messages above.
          case 5: QNP_CREATE(DROPLIST, "New DropList &Insert|New DropList &Change|New DropList &Delete"); break;
        }
        break;
      case REGION1:
        switch (QNP_CHOICE) {
          case 1: say("Region1 Insert"); break;
          case 2: say("Region1 Change"); break;
          case 3: QNP_SHOWITEMS(REGION1, 2, 0, 0, 1); break;
        }
        break;
      case REGION3:
        switch (QNP_CHOICE) {
          case 1: say("Check Option 1"); break;
          case 2: say("Check Option 2"); break;
          case 3: say("Check Option 3"); break;
        }
        break;
    }
  }
  w.close();
  testList.free();
}
