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
    rt::start([d, body] {
      Window w(d);
      w.open();
      while (w.accept())
        if (body) body(w);
    });
    backend.settle();
    return backend.viewByTitle(qs(d.title));
  }
  static QString qs(const std::string& s) { return QString::fromStdString(s); }
  QApplication& application = app();  // before the backend, which needs it
  qtb::QtBackend backend;
};

ControlDef at(ControlKind k, const char* id, const char* text, int x, int y, int w = 40, int h = 10) {
  return control(k, id, text, x, y, w, h);
}

TEST(AccessKeys, AreLeftOutOfNames) {
  struct Case {
    const char* text;
    const char* name;
  };
  for (Case c : {Case{"&Recipe#:", "Recipe#:"}, Case{"E&xit", "Exit"}, Case{"Fish && Chips", "Fish & Chips"},
                 Case{"Plain", "Plain"}, Case{"Trailing&", "Trailing&"}, Case{"", ""}})
    EXPECT_EQ(qtb::withoutAccessKeys(QString::fromUtf8(c.text)), QString::fromUtf8(c.name)) << c.text;
}

TEST_F(Accessibility, EveryKindOfControlIsNamedByTheWordsBesideIt) {
  WindowDef d;
  d.title = "Every Kind";
  d.w = 300;
  d.h = 200;
  ControlDef list = at(ControlKind::List, "?LIST", "", 5, 150, 100, 40);
  list.msg = "Browsing Records";
  ControlDef combo = at(ControlKind::Combo, "?COMBO", "", 200, 5, 60, 30);
  ControlDef headed = at(ControlKind::List, "?HEADED", "", 150, 150, 100, 40);
  headed.format = "60L~&Name~@S20@30L~Code~@S5@";
  headed.msg = "Browsing Records";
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
  for (auto& [n, name] : expected) {
    EXPECT_EQ(qtb::accessibleNameOf(w, n), name) << w.control(n).def.id;
    EXPECT_EQ(nameOf(v->widget(n)), name) << w.control(n).def.id;
    EXPECT_EQ(v->widget(n)->objectName(), qs(w.control(n).def.id)) << "the identifier stays the object name";
  }
  auto* l = qobject_cast<qtb::ListWidget*>(v->widget(12));
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(nameOf(l->view()), "Browsing Records") << "the list itself, which takes the focus";
  EXPECT_EQ(qtb::labelOf(w, 2), 1);
  EXPECT_EQ(qtb::labelOf(w, 5), 3);
  EXPECT_EQ(qtb::labelOf(w, 9), 0) << "a group names its fields without labelling them";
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
  EXPECT_EQ(v->model()->selected(1), 3);
  EXPECT_TRUE(side->state().checked);
  EXPECT_FALSE(iface(v->widget(2))->state().checked);
}

TEST_F(Accessibility, NamesFollowTheModelAsItChanges) {
  std::string shown = "Record will be Added";
  WindowDef d;
  d.title = "README";
  ControlDef message = at(ControlKind::String, "?MESSAGE", "", 5, 5, 120);
  message.use = Use::of(shown);
  d.controls = {message, at(ControlKind::Button, "?GO", "&Go", 5, 20)};
  qtb::WindowView* v = open(d);
  ASSERT_NE(v, nullptr);
  Window& w = *v->model();
  QAccessibleInterface* text = iface(v->widget(1));
  ASSERT_TRUE(text && text->textInterface());
  EXPECT_EQ(text->text(QAccessible::Name), "Record will be Added");
  EXPECT_EQ(text->textInterface()->text(0, text->textInterface()->characterCount()), "Record will be Added")
      << "a static text reads out its text";
  EXPECT_EQ(nameOf(v), "README");

  shown = "Record will be Changed";
  w.display();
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
  qtb::WindowView* v = open(d, [&](Window& w) {
    if (w.event() == EVENT_ACCEPTED && w.field() == 2) accepted = name;
  });
  ASSERT_NE(v, nullptr);
  QAccessibleInterface* entry = iface(v->widget(2));
  ASSERT_TRUE(entry && entry->editableTextInterface());
  EXPECT_EQ(entry->text(QAccessible::Value), "old");

  entry->editableTextInterface()->replaceText(0, 3, QStringLiteral("Beef Stew"));
  backend.settle();
  EXPECT_EQ(accepted, "Beef Stew") << "accepted as if typed and the field left";
  EXPECT_EQ(name, "Beef Stew");

  entry->setText(QAccessible::Value, QStringLiteral("Apple Pie"));
  backend.settle();
  EXPECT_EQ(name, "Apple Pie");

  // The program's own display is no input.
  accepted.clear();
  name = "Chili";
  v->model()->display();
  backend.wake();
  backend.settle();
  EXPECT_EQ(static_cast<QLineEdit*>(v->widget(2))->text(), "Chili");
  EXPECT_TRUE(accepted.empty());
}

}  // namespace
