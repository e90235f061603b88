// Return presses a window's default button wherever the focus is, unless
// the control that has it is open (a drop list's list is down): then
// Return is the control's own, and picks.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "platform/qt/qt_backend.h"
#include "platform/qt/window_view.h"
#include "platform/runtime/window.h"
#include "tests/qt_common/qt_app.h"

using namespace rt;

namespace {

struct FocusCase {
  const char* name;
  const char* control;  // has the focus when the key is pressed
  bool keypad;          // Enter on the keypad rather than Return
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of the
// struct's raw bytes.
void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }

// The program started in SetUp and the test body share this object: the accept() loop counts
// presses in okPressed, and the body reads the count after settle() has let the program handle the
// keys.
class DefaultButton : public ::testing::TestWithParam<FocusCase> {
 protected:
  DefaultButton() { app(); }
  void SetUp() override {
    rt::start([this] {
      WindowDef d;
      d.title = "Recipe";
      d.w = 200;
      d.h = 90;
      ControlDef name = control(ControlKind::Entry, "?NAME", "", 10, 10, 80, 12);
      name.use = Use::of(text);
      ControlDef type = control(ControlKind::DropList, "?TYPE", "", 10, 26, 80, 12);
      type.from = "Main Course|Side Dish|Dessert";
      ControlDef combo = control(ControlKind::DropCombo, "?COURSE", "", 10, 42, 80, 12);
      combo.from = "Main Course|Side Dish|Dessert";
      ControlDef ok = control(ControlKind::Button, "?OK", "OK", 10, 60, 40, 14);
      ok.defaultButton = true;
      // The order sets the numbers the loop below tests: ?NAME is 1, ?TYPE 2, ?COURSE 3, ?OK 4 and
      // ?CANCEL 5.
      d.controls = {name, type, combo, ok, control(ControlKind::Button, "?CANCEL", "Cancel", 60, 60, 40, 14)};
      Window w(d);
      w.open();
      while (w.accept()) {
        // A count rather than a flag, so that one key handled twice shows up as 2.
        if (w.event() == EVENT_ACCEPTED && w.field() == 4) ++okPressed;
        if (w.event() == EVENT_ACCEPTED && w.field() == 2) chosen = w.selected(2);
      }
    });
    backend.settle();
    view = backend.viewByTitle("Recipe");
    ASSERT_NE(view, nullptr);
    // Qt gives keyboard focus only to widgets of the active window, so the tests' setFocus() calls
    // depend on this.
    view->activateWindow();
  }

  qtb::QtBackend backend;
  qtb::WindowView* view = nullptr;
  std::string text;
  int okPressed = 0, chosen = 0;
};

TEST_P(DefaultButton, ReturnPressesItWhereverTheFocusIs) {
  // The runtime's control names serve as the widgets' object names, which is what findChild
  // matches.
  QWidget* at = view->findChild<QWidget*>(GetParam().control);
  ASSERT_NE(at, nullptr);
  at->setFocus();
  backend.settle();
  // The key goes to whatever widget really has the focus, which need not be the one looked up if
  // that one passes its focus on.
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  // Qt has separate key codes for the two keys, so handling Key_Return alone would fail the keypad
  // cases.
  if (GetParam().keypad) QTest::keyClick(focused, Qt::Key_Enter, Qt::KeypadModifier);
  else QTest::keyClick(focused, Qt::Key_Return);
  backend.settle();
  // Exactly one press of ?OK is wanted, even when ?CANCEL, a button itself, has the focus.
  EXPECT_EQ(okPressed, 1);
}

// Each case's name becomes the end of the test's name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Windows, DefaultButton,
                         ::testing::Values(FocusCase{"Entry", "?NAME", false}, FocusCase{"DropList", "?TYPE", false},
                                           FocusCase{"DropCombo", "?COURSE", false},
                                           FocusCase{"OtherButton", "?CANCEL", false},
                                           FocusCase{"EntryKeypadEnter", "?NAME", true},
                                           FocusCase{"DropListKeypadEnter", "?TYPE", true},
                                           FocusCase{"DropComboKeypadEnter", "?COURSE", true}),
                         [](const ::testing::TestParamInfo<FocusCase>& i) { return std::string(i.param.name); });

using OpenDropList = DefaultButton;

// Being a TEST_F on a parameterized fixture, this runs once without a parameter, so neither it nor
// SetUp may call GetParam().
TEST_F(OpenDropList, ReturnPicksTheItemAndLeavesTheButtonAlone) {
  auto* type = view->findChild<QComboBox*>("?TYPE");
  ASSERT_NE(type, nullptr);
  type->setFocus();
  type->showPopup();
  backend.settle();
  ASSERT_TRUE(type->view()->isVisible());
  // The keys go to the open list's view, not to the combo box: Down moves from row 0, Main Course,
  // to row 1, Side Dish, and Return picks it.
  QTest::keyClick(type->view(), Qt::Key_Down);
  QTest::keyClick(type->view(), Qt::Key_Return);
  backend.settle();
  EXPECT_EQ(okPressed, 0);
  EXPECT_EQ(type->currentIndex(), 1) << "the item below was picked";
}

}  // namespace
