// What a screen reader is told of a runtime window, read through Qt's
// accessibility interfaces (what the accessibility bus carries): names by
// rule from the definition, roles, texts, label relations, and text set
// through the interface reaching the program.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>

#include <map>
#include <string>
#include <vector>

#include "platform/qt/accessibility.h"
#include "platform/qt/list_view.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/window_view.h"
#include "platform/runtime/window.h"
#include "tests/qt_common/qt_app.h"

using namespace rt;

namespace {

QAccessibleInterface* iface(QObject* o) { return QAccessible::queryAccessibleInterface(o); }
QString nameOf(QObject* o) { return iface(o) ? iface(o)->text(QAccessible::Name) : QStringLiteral("<none>"); }

class Accessibility : public ::testing::Test {
 protected:
  // Opens a window of `d` on the program's first thread; `body` runs for
  // every event the window receives.
  qtb::WindowView* open(const WindowDef& d, std::function<void(Window&)> body = {}) {
    // The definition and the body are captured by copy because the event loop runs on after open()
    // has returned and the caller's definition may be gone.
    rt::start([d, body] {
      Window w(d);
      w.open();
      while (w.accept())
        if (body) body(w);
    });
    backend.settle();
    // The view is found by its title alone, so windows open at the same time within one test need
    // different titles. The callers check for null.
    return backend.viewByTitle(qs(d.title));
  }
  static QString qs(const std::string& s) { return QString::fromStdString(s); }
  QApplication& application = app();  // before the backend, which needs it
  qtb::QtBackend backend;
};

ControlDef at(ControlKind k, const char* id, const char* text, int x, int y, int w = 40, int h = 10) {
  return control(k, id, text, x, y, w, h);
}

// A single & goes and the letter after it stays, a doubled && becomes one &, and an & at the very
// end is kept because no letter follows it.
TEST(AccessKeys, AreLeftOutOfNames) {
  struct Case {
    const char* text;
    const char* name;
  };
  for (Case c : {Case{"&Recipe#:", "Recipe#:"}, Case{"E&xit", "Exit"}, Case{"Fish && Chips", "Fish & Chips"},
                 Case{"Plain", "Plain"}, Case{"Trailing&", "Trailing&"}, Case{"", ""}})
    EXPECT_EQ(qtb::withoutAccessKeys(QString::fromUtf8(c.text)), QString::fromUtf8(c.name)) << c.text;
}

// One window holds a case for each source a name can come from. Controls are known by their place
// in `d.controls`, counted from 1, and `expected` uses the same numbers, so a control put in the
// middle shifts all the later ones. Positions matter as much as order, since several names come
// from what lies left of, above, around or inside a control.
TEST_F(Accessibility, EveryKindOfControlIsNamedByTheWordsBesideIt) {
  WindowDef d;
  d.title = "Every Kind";
  d.w = 300;
  d.h = 200;
  ControlDef list = at(ControlKind::List, "?LIST", "", 5, 150, 100, 40);
  list.msg = "Browsing Records";
  ControlDef combo = at(ControlKind::Combo, "?COMBO", "", 200, 5, 60, 30);
  ControlDef headed = at(ControlKind::List, "?HEADED", "", 150, 150, 100, 40);
  // Headings stand between the tildes, so this format gives "Name, Code", with the access key
  // dropped. The control also has a status-bar text, which shows that headings go before it.
  headed.format = "60L~&Name~@S20@30L~Code~@S5@";
  headed.msg = "Browsing Records";
  // Some of the geometry, worked out: ?CODE follows the Insert button in the list but takes
  // "Code", the text on its own row at y 20. ?SERVES at (10, 55) lies inside the group that spans
  // x 5 to 105 and y 40 to 100. ?HOT covers y 65 to 85 and so holds the check box at y 70. ?ALL
  // reaches past all four edges of the 300 by 200 window and gets the window's title.
  d.controls = {
      at(ControlKind::Prompt, "?NAME:PROMPT", "&Name:", 5, 5, 30),  // 1
      at(ControlKind::Entry, "?NAME", "", 40, 5, 80),                // 2: the prompt before it
      at(ControlKind::String, "?CODE:TEXT", "Code", 5, 20, 30),      // 3
      at(ControlKind::Button, "?INSERT", "&Insert", 150, 20),        // 4
      at(ControlKind::Entry, "?CODE", "", 40, 20, 40),               // 5: the text left of it
      at(ControlKind::String, "?NOTE", "Notes below", 130, 40, 60),  // 6
      at(ControlKind::Text, "?NOTES", "", 130, 52, 60, 30),          // 7: the text above it
      at(ControlKind::Group, "?GROUP", "&Course", 5, 40, 100, 60),   // 8
      at(ControlKind::Spin, "?SERVES", "", 10, 55, 40),              // 9: the group around it
      at(ControlKind::Check, "?FLAG", "&Vegetarian", 10, 70, 60),    // 10
      at(ControlKind::Region, "?HOT", "", 5, 65, 90, 20),            // 11: the words inside it
      list,                                                          // 12: its status-bar text
      combo,                                                         // 13: the words for its kind
      at(ControlKind::Region, "?ALL", "", -2, -2, 305, 205),         // 14: the whole window
      at(ControlKind::Line, "?LINE", "", 5, 110, 200, 1),            // 15: nothing to say
      headed,                                                        // 16: its headings
  };
  qtb::WindowView* v = open(d);
  ASSERT_NE(v, nullptr);
  Window& w = *v->model();
  std::map<int, QString> expected = {
      {1, "Name:"},        {2, "Name:"},        {3, "Code"},      {4, "Insert"},
      {5, "Code"},         {6, "Notes below"},  {7, "Notes below"}, {8, "Course"},
      {9, "Course"},       {10, "Vegetarian"},  {11, "Vegetarian"}, {12, "Browsing Records"},
      {13, "Combo box"},   {14, "Every Kind"},  {15, ""},          {16, "Name, Code"},
  };
  // Checks the naming rule by itself and then what the widget reports, so a failure tells whether
  // the rule is wrong or the name did not reach the widget.
  for (auto& [n, name] : expected) {
    EXPECT_EQ(qtb::accessibleNameOf(w, n), name) << w.control(n).def.id;
    EXPECT_EQ(nameOf(v->widget(n)), name) << w.control(n).def.id;
    EXPECT_EQ(v->widget(n)->objectName(), qs(w.control(n).def.id)) << "the identifier stays the object name";
  }
  // The list widget wraps an inner view, and it is the view that has the keyboard, so a name on
  // the outer widget alone would not be read out.
  auto* l = qobject_cast<qtb::ListWidget*>(v->widget(12));
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(nameOf(l->view()), "Browsing Records") << "the list itself, which takes the focus";
  // labelOf gives the number of the labelling control, or 0 for none. Field 9 has a name,
  // "Course", but no label: the two are separate questions.
  EXPECT_EQ(qtb::labelOf(w, 2), 1);
  EXPECT_EQ(qtb::labelOf(w, 5), 3);
  EXPECT_EQ(qtb::labelOf(w, 9), 0) << "a group names its fields without labelling them";
}

// Controls that would share a name get the words a sighted user tells them
// apart by: their group, a list's headings, the list an entry serves; else
// their order. Labels keep the text they show, and hidden controls do not
// count.
TEST_F(Accessibility, AlikeControlsAreToldApartByTheWordsAroundThem) {
  // Every list gets the same status-bar text, so only format, place and surroundings can tell two
  // of them apart.
  auto list = [](const char* id, const char* format, int x, int y) {
    ControlDef l = at(ControlKind::List, id, "", x, y, 100, 40);
    l.format = format;
    l.msg = "Browsing Records";
    return l;
  };
  auto button = [](const char* id, int x, int y, bool hidden) {
    ControlDef b = at(ControlKind::Button, id, "&Mark", x, y);
    b.hidden = hidden;
    return b;
  };
  // `names` maps control numbers to expected names and may leave controls out; the first case does
  // not check its third prompt, number 7.
  struct Case {
    const char* what;
    std::vector<ControlDef> controls;
    std::map<int, const char*> names;
  };
  // A name is made of the shared words plus the first qualifier that differs, in brackets. Both
  // entries in the first case start as "Search:"; the one at y 5 over the list at y 19 becomes
  // "Search: (Name, Code)", while the prompts stay "Search:". Where two lists share the group
  // Recipes, the group cannot separate them and the headings do. Three lists without headings are
  // left with "(1 of 3)" to "(3 of 3)".
  const Case cases[] = {
      {"entries over their lists, by the lists' headings",
       {at(ControlKind::Prompt, "?S1:PROMPT", "Search:", 5, 5, 30), at(ControlKind::Entry, "?S1", "", 40, 5, 60),
        list("?L1", "60L~Name~@S20@30L~Code~@S5@", 5, 19),
        at(ControlKind::Prompt, "?S2:PROMPT", "Search:", 150, 5, 30), at(ControlKind::Entry, "?S2", "", 185, 5, 60),
        list("?L2", "60L~Step~@N2@30L~Instruction~@S20@", 150, 19),
        at(ControlKind::Prompt, "?S3:PROMPT", "Search:", 150, 125, 30),
        at(ControlKind::Entry, "?S3", "", 185, 125, 60), list("?L3", "60L~Date~@D1@30L~Main~@S5@", 150, 137)},
       {{1, "Search:"},
        {2, "Search: (Name, Code)"},
        {3, "Name, Code"},
        {4, "Search:"},
        {5, "Search: (Step, Instruction)"},
        {6, "Step, Instruction"},
        {8, "Search: (Date, Main)"},
        {9, "Date, Main"}}},
      {"lists of one label, by their headings",
       {at(ControlKind::Prompt, "?A:PROMPT", "&Items:", 5, 5, 30), list("?A", "60L~&Name~@S20@", 40, 5),
        at(ControlKind::Prompt, "?B:PROMPT", "&Items:", 5, 60, 30), list("?B", "60L~Step~@N2@", 40, 60)},
       {{2, "Items: (Name)"}, {4, "Items: (Step)"}}},
      {"fields of one prompt, by their groups",
       {at(ControlKind::Group, "?MAIN", "&Main", 5, 5, 100, 30),
        at(ControlKind::Prompt, "?QTY:PROMPT", "&Quantity:", 10, 15, 30),
        at(ControlKind::Spin, "?QTY", "", 45, 15, 40), at(ControlKind::Group, "?SIDE", "&Side", 5, 40, 100, 30),
        at(ControlKind::Prompt, "?QTY2:PROMPT", "&Quantity:", 10, 50, 30),
        at(ControlKind::Spin, "?QTY2", "", 45, 50, 40)},
       {{3, "Quantity: (Main)"}, {6, "Quantity: (Side)"}}},
      {"lists with nothing else to tell them apart, by their order",
       {list("?L1", "", 5, 5), list("?L2", "", 5, 60), list("?L3", "", 150, 5)},
       {{1, "Browsing Records (1 of 3)"}, {2, "Browsing Records (2 of 3)"}, {3, "Browsing Records (3 of 3)"}}},
      {"a qualifier two of them share is passed over",
       {at(ControlKind::Group, "?G", "Recipes", 0, 0, 300, 120), list("?L1", "60L~Name~@S20@", 5, 15),
        list("?L2", "60L~Code~@S5@", 150, 15)},
       {{2, "Recipes (Name)"}, {3, "Recipes (Code)"}}},
      {"an option box without a caption, by the choices in it",
       {at(ControlKind::Option, "?PAGE", "", 5, 5, 100, 30), at(ControlKind::Radio, "?TYPE", "&Type", 10, 10),
        at(ControlKind::Radio, "?DATA", "&Data", 55, 10)},
       {{1, "Type, Data"}, {2, "Type"}, {3, "Data"}}},
      {"hidden controls are not met",
       {button("?MARK", 5, 5, false), button("?MARK:1", 5, 20, true), button("?MARK:2", 5, 35, true)},
       {{1, "Mark"}, {2, "Mark"}, {3, "Mark"}}},
  };
  int window = 0;
  for (const Case& c : cases) {
    WindowDef d;
    // The windows of earlier rounds are still open and open() looks up by title, so each round
    // needs a title of its own.
    d.title = "Alike " + std::to_string(++window);
    d.w = 300;
    d.h = 200;
    d.controls = c.controls;
    qtb::WindowView* v = open(d);
    ASSERT_NE(v, nullptr) << c.what;
    Window& w = *v->model();
    for (auto& [n, name] : c.names) {
      EXPECT_EQ(qtb::accessibleNameOf(w, n).toStdString(), name) << c.what << ": " << w.control(n).def.id;
      EXPECT_EQ(nameOf(v->widget(n)).toStdString(), name) << c.what << ": " << w.control(n).def.id;
    }
  }
}

TEST_F(Accessibility, ADropListShowingAChoiceIsNamedByItsPromptAndTellsTheChoiceAsItsValue) {
  WindowDef d;
  d.title = "Colours";
  ControlDef back = at(ControlKind::DropList, "?BACK", "", 45, 5, 50, 60);
  back.from = "Black|White";
  // A copy of the first box with only identifier and height changed, so both offer the same
  // choices and just their prompts differ.
  ControlDef fore = back;
  fore.id = "?FORE";
  fore.y = 20;
  d.controls = {at(ControlKind::Prompt, "?BACK:PROMPT", "&Background:", 5, 5, 38), back,
                at(ControlKind::Prompt, "?FORE:PROMPT", "&Foreground:", 5, 20, 38), fore};
  qtb::WindowView* v = open(d);
  ASSERT_NE(v, nullptr);
  // Controls 2 and 4 are the boxes, 1 and 3 their prompts. Both are put on the first choice, so a
  // box named by what it shows would be "Black" twice.
  v->model()->select(2, 1);
  v->model()->select(4, 1);
  // A change made straight on the model needs wake() and then settle() before the widgets are
  // read; input that comes in through a widget needs settle() alone.
  backend.wake();
  backend.settle();
  for (auto [n, name] : {std::pair{2, "Background:"}, std::pair{4, "Foreground:"}}) {
    QAccessibleInterface* box = iface(v->widget(n));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->role(), QAccessible::ComboBox);
    EXPECT_EQ(box->text(QAccessible::Name).toStdString(), name);
    EXPECT_EQ(box->text(QAccessible::Value).toStdString(), "Black");
    ASSERT_EQ(box->childCount(), 1) << "the list of choices";
    EXPECT_EQ(box->child(0)->childCount() > 0, true);
  }
}

TEST_F(Accessibility, AControlShownBesideAnAlikeOneIsToldApartFromThen) {
  WindowDef d;
  d.title = "Marks";
  ControlDef hidden = at(ControlKind::Button, "?MARK:1", "&Mark", 5, 20);
  // Hidden before the window opens, so at first the other button is the only Mark a user can meet
  // and has no number.
  hidden.hidden = true;
  d.controls = {at(ControlKind::Button, "?MARK", "&Mark", 5, 5), hidden};
  qtb::WindowView* v = open(d);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(nameOf(v->widget(1)), "Mark");
  v->model()->unhide(2);
  backend.wake();
  backend.settle();
  // The first button was not touched itself; its name has to change because another control came
  // into view.
  EXPECT_EQ(nameOf(v->widget(1)), "Mark (1 of 2)");
  EXPECT_EQ(nameOf(v->widget(2)), "Mark (2 of 2)");
}

TEST_F(Accessibility, APromptLabelsTheFieldAfterIt) {
  WindowDef d;
  d.title = "Labels";
  d.controls = {at(ControlKind::Prompt, "?NAME:PROMPT", "&Name:", 5, 5, 30),
                at(ControlKind::Entry, "?NAME", "", 40, 5, 80)};
  qtb::WindowView* v = open(d);
  ASSERT_NE(v, nullptr);
  QAccessibleInterface* entry = iface(v->widget(2));
  QAccessibleInterface* prompt = iface(v->widget(1));
  ASSERT_TRUE(entry && prompt);
  // The relation is checked from both ends: the entry names the prompt as its label, and the
  // prompt names the entry as what it labels. Comparing the objects behind the interfaces makes
  // sure it is these two widgets.
  auto labelledBy = entry->relations(QAccessible::Label);
  ASSERT_EQ(labelledBy.size(), 1);
  EXPECT_EQ(labelledBy[0].first->object(), v->widget(1));
  auto labels = prompt->relations(QAccessible::Labelled);
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0].first->object(), v->widget(2));
}

TEST_F(Accessibility, RadioButtonsAreRadioButtonsAndFollowTheModel) {
  WindowDef d;
  d.title = "Radios";
  d.w = 120;
  d.h = 60;
  ControlDef a = at(ControlKind::Radio, "?OPTION:A", "&Main", 10, 12, 50);
  // The parent is a control number, so the option box must stay first in `d.controls`; the radio
  // buttons are then 2 and 3.
  a.parent = 1;
  ControlDef b = at(ControlKind::Radio, "?OPTION:B", "&Side", 10, 24, 50);
  b.parent = 1;
  d.controls = {at(ControlKind::Option, "?OPTION", "Course", 5, 2, 100, 40), a, b};
  qtb::WindowView* v = open(d);
  ASSERT_NE(v, nullptr);
  QAccessibleInterface* side = iface(v->widget(3));
  ASSERT_NE(side, nullptr);
  EXPECT_EQ(side->role(), QAccessible::RadioButton);
  EXPECT_EQ(side->text(QAccessible::Name), "Side");
  EXPECT_TRUE(side->state().checkable);
  EXPECT_FALSE(side->state().checked);
  // Pressed through the interface, as a screen reader's user presses it.
  ASSERT_NE(side->actionInterface(), nullptr);
  side->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  backend.settle();
  // The option's selection is the control number of the chosen button, 3 for Side, not its place
  // among the buttons, which would be 2.
  EXPECT_EQ(v->model()->selected(1), 3);
  EXPECT_TRUE(side->state().checked);
  EXPECT_FALSE(iface(v->widget(2))->state().checked);
}

TEST_F(Accessibility, NamesFollowTheModelAsItChanges) {
  std::string shown = "Record will be Added";
  WindowDef d;
  d.title = "README";
  ControlDef message = at(ControlKind::String, "?MESSAGE", "", 5, 5, 120);
  // Ties the text to the variable. A new value in `shown` is picked up at the next display(),
  // which is why the test calls it after the assignment.
  message.use = Use::of(shown);
  d.controls = {message, at(ControlKind::Button, "?GO", "&Go", 5, 20)};
  qtb::WindowView* v = open(d);
  ASSERT_NE(v, nullptr);
  Window& w = *v->model();
  // Fetched once and used again after the change, so the same interface must report the new text
  // and not one remembered from the first reading.
  QAccessibleInterface* text = iface(v->widget(1));
  ASSERT_TRUE(text && text->textInterface());
  EXPECT_EQ(text->text(QAccessible::Name), "Record will be Added");
  EXPECT_EQ(text->textInterface()->text(0, text->textInterface()->characterCount()), "Record will be Added")
      << "a static text reads out its text";
  EXPECT_EQ(nameOf(v), "README");

  shown = "Record will be Changed";
  w.display();
  // The new text carries an access key, which must be left out of a changed name just as from the
  // first one.
  w.setText(2, "&Stop");
  w.setTitle("DEMO002.cpp - 100 lines");
  backend.wake();
  backend.settle();
  EXPECT_EQ(text->text(QAccessible::Name), "Record will be Changed");
  EXPECT_EQ(nameOf(v->widget(2)), "Stop");
  EXPECT_EQ(nameOf(v), "DEMO002.cpp - 100 lines") << "the window's name is its title";
}

TEST_F(Accessibility, TextSetThroughTheInterfaceReachesTheVariableAsTypedTextDoes) {
  std::string name = "old";
  std::string accepted;
  WindowDef d;
  d.title = "Typed";
  ControlDef e = at(ControlKind::Entry, "?NAME", "", 40, 5, 80);
  e.use = Use::of(name);
  d.controls = {at(ControlKind::Prompt, "?NAME:PROMPT", "&Name:", 5, 5, 30), e,
                at(ControlKind::Button, "?OK", "OK", 5, 20)};
  // Copies the variable at the moment the entry, control 2, is accepted. That tells a value the
  // program was notified of from one that merely turned up in the variable.
  qtb::WindowView* v = open(d, [&](Window& w) {
    if (w.event() == EVENT_ACCEPTED && w.field() == 2) accepted = name;
  });
  ASSERT_NE(v, nullptr);
  QAccessibleInterface* entry = iface(v->widget(2));
  ASSERT_TRUE(entry && entry->editableTextInterface());
  EXPECT_EQ(entry->text(QAccessible::Value), "old");

  // Positions 0 to 3 cover all of "old", so the new text replaces it instead of being put in
  // front.
  entry->editableTextInterface()->replaceText(0, 3, QStringLiteral("Beef Stew"));
  backend.settle();
  EXPECT_EQ(accepted, "Beef Stew") << "accepted as if typed and the field left";
  EXPECT_EQ(name, "Beef Stew");

  // The second way in, setting the value as a whole, must end up in the variable too.
  entry->setText(QAccessible::Value, QStringLiteral("Apple Pie"));
  backend.settle();
  EXPECT_EQ(name, "Apple Pie");

  // The program's own display is no input.
  accepted.clear();
  // Goes the other way, from program to widget: the entry must show "Chili", while `accepted`,
  // just emptied, must stay empty because nobody typed anything.
  name = "Chili";
  v->model()->display();
  backend.wake();
  backend.settle();
  EXPECT_EQ(static_cast<QLineEdit*>(v->widget(2))->text(), "Chili");
  EXPECT_TRUE(accepted.empty());
}

}  // namespace
