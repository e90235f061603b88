// The Qt backend under the offscreen platform: real widgets give the
// runtime the same events the headless driver's gestures give, and show
// what the model holds.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QTreeView>
#include <QWheelEvent>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/qt/help_window.h"
#include "platform/qt/list_view.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/window_view.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/queue.h"
#include "platform/runtime/window.h"
#include "platform/units/units.h"
#include "tests/qt_common/gestures.h"
#include "tests/qt_common/qt_app.h"

using namespace rt;

namespace {

// Most tests start a procedure that opens a window and waits in its accept loop, then act on the
// real widgets from outside. After each gesture backend.settle() lets the procedure take the
// resulting events, and only then are the widgets, the model or the recorded events compared. The
// Window is a local of the suspended procedure, so pointers to its view and model hold only while
// that procedure keeps it open. Fields and rows count from 1 in the runtime, whereas Qt's rows and
// columns count from 0. The QtUnits tests need no window and call the font and key conversions
// directly.
struct Seen {
  int event, field, key;
  // Lets a test compare the whole vector, so an extra, missing or reordered event fails as well as
  // a wrong one.
  bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Seen& s) {
  return o << "{" << s.event << "," << s.field << "," << s.key << "}";
}

#pragma pack(push, 1)
struct Row {
  char name[10];
  char course[6];
};
#pragma pack(pop)
// The offsets must follow Row: the name fills bytes 0 to 9 and the course bytes 10 to 15, 16 bytes
// in all. A change to one needs the same change to the other.
const Layout kRow{"ROW", sizeof(Row), {{"ROW:NAME", FieldType::String, 0, 10}, {"ROW:COURSE", FieldType::String, 10, 6}}};

class QtBackendTest : public ::testing::Test {
 protected:
  QtBackendTest() {
    if (missingDesktop().empty()) app();
  }
  void SetUp() override {
    if (std::string why = missingDesktop(); !why.empty()) GTEST_SKIP() << why;
  }
  // Runs `proc` as the program's first thread until it waits.
  void start(Procedure proc) {
    rt::start(std::move(proc));
    backend.settle();
  }
  qtb::WindowView* view(const char* title) { return backend.viewByTitle(title); }
  // Finds a child by its type and its object name, which is the control's identifier. A null view
  // gives a null widget, so the caller's one ASSERT_NE covers a missing window too.
  template <class T>
  T* widget(qtb::WindowView* v, const char* id) {
    return v ? v->findChild<T*>(id) : nullptr;
  }
  qtb::QtBackend backend;
  std::vector<Seen> seen;
};

}  // namespace

// A form with a button, an entry bound to a variable, a check box and a
// check item in a menu; the events the procedure takes are in `seen`.
class QtForm : public QtBackendTest {
 protected:
  void SetUp() override {
    start([this] {
      WindowDef d;
      d.title = "Form";
      d.w = 200;
      d.h = 80;
      ControlDef e = control(ControlKind::Entry, "?NAME", "", 10, 10, 80, 12);
      // The entry is bound to the fixture's own `name`, which lets the procedure read the text as
      // it stands when the event arrives.
      e.use = Use::of(name);
      // The order here gives the field numbers the tests use: button 1, entry 2, check box 3. The
      // menu item's number is looked up with feq() instead.
      d.controls = {control(ControlKind::Button, "?GO", "&Go", 10, 40, 40, 14), e,
                    control(ControlKind::Check, "?FLAG", "&Flag", 100, 10, 60, 12)};
      MenuItemDef item{MenuItemDef::Type::Item, "&Refresh", "?REFRESH", "Read again", "", true, STD_NONE, {}};
      d.menus = {{MenuItemDef::Type::Menu, "&File", "?FILEMENU", "", "", false, STD_NONE, {item}}};
      Window w(d);
      w.open();
      while (w.accept()) {
        // These come from opening, placing and focusing the window and not from the gesture under
        // test. Recording them would break the tests that compare `seen` with an exact list.
        if (w.event() == EVENT_OPENWINDOW || w.event() == EVENT_GAINFOCUS || w.event() == EVENT_SELECTED ||
            w.event() == EVENT_MOVED || w.event() == EVENT_SIZED)
          continue;
        seen.push_back({w.event(), w.field(), w.keyCode()});
        // Copied at the moment of the event, which shows that the variable already held the new
        // text when the procedure was told, and not just some time later.
        if (w.event() == EVENT_ACCEPTED && w.field() == 2) acceptedName = name;
      }
    });
    v = view("Form");
    ASSERT_NE(v, nullptr);
    w = v->model();
    ASSERT_NE(w, nullptr);
  }

  std::string name = "old";
  std::string acceptedName;  // the variable when the entry was accepted
  qtb::WindowView* v = nullptr;
  Window* w = nullptr;
};

TEST_F(QtForm, AClickedButtonIsAccepted) {
  auto* go = widget<QPushButton>(v, "?GO");
  ASSERT_NE(go, nullptr);
  QTest::mouseClick(go, Qt::LeftButton);
  backend.settle();
  EXPECT_EQ(seen, (std::vector<Seen>{{EVENT_ACCEPTED, 1, 0}}));
}

TEST_F(QtForm, AnEntryShowsItsVariableAndWritesTheTypedTextBack) {
  auto* entry = widget<QLineEdit>(v, "?NAME");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), "old") << "the bound variable is displayed";
  entry->setFocus();
  // The typed text has to replace "old"; without the selection it would be inserted beside it.
  entry->selectAll();
  QTest::keyClicks(entry, "Stew");
  QTest::keyClick(entry, Qt::Key_Return);
  backend.settle();
  EXPECT_EQ(seen, (std::vector<Seen>{{EVENT_ACCEPTED, 2, 0}}));
  EXPECT_EQ(acceptedName, "Stew");
}

TEST_F(QtForm, AClickedCheckBoxIsAcceptedAndChecked) {
  auto* flag = widget<QCheckBox>(v, "?FLAG");
  ASSERT_NE(flag, nullptr);
  // Clicks near the left edge, on the box itself. A check box reacts only on its indicator and
  // label, and the middle of this wide control could lie past the short label.
  QTest::mouseClick(flag, Qt::LeftButton, {}, QPoint(5, flag->height() / 2));
  backend.settle();
  EXPECT_EQ(seen, (std::vector<Seen>{{EVENT_ACCEPTED, 3, 0}}));
  EXPECT_TRUE(w->checked(3));
}

TEST_F(QtForm, AChosenMenuCheckItemIsAcceptedAndToggles) {
  QAction* refresh = v->action(w->feq("?REFRESH"));
  ASSERT_NE(refresh, nullptr);
  EXPECT_EQ(refresh->statusTip(), "Read again");
  refresh->trigger();
  backend.settle();
  EXPECT_EQ(seen, (std::vector<Seen>{{EVENT_ACCEPTED, w->feq("?REFRESH"), 0}}));
  EXPECT_TRUE(w->checked(w->feq("?REFRESH"))) << "a check item toggles in the model";
  EXPECT_TRUE(refresh->isChecked());
}

TEST_F(QtForm, AProceduresChangeReachesTheWidgets) {
  auto* go = widget<QPushButton>(v, "?GO");
  auto* flag = widget<QCheckBox>(v, "?FLAG");
  ASSERT_NE(go, nullptr);
  ASSERT_NE(flag, nullptr);
  // The model is changed here by the test and not in answer to a widget's event, so wake() comes
  // before settle() to have the change carried over to the widgets.
  w->setText(1, "&Run");
  w->disable(3);
  backend.wake();
  backend.settle();
  EXPECT_EQ(go->text(), "&Run");
  EXPECT_FALSE(flag->isEnabled());
}

// An imm list of three rows over a queue, its first row highlighted; the
// events the procedure takes on it are in `seen`.
class QtImmList : public QtBackendTest {
 protected:
  void SetUp() override {
    // The rows are queued before the procedure starts, so the list has all three when it is bound
    // and row 1 can be selected at once.
    for (const char* n : {"Beef", "Cake", "Duck"}) addRow(n);
    start([this] {
      WindowDef d;
      d.title = "Browse";
      d.w = 200;
      d.h = 120;
      ControlDef imm = control(ControlKind::List, "?LIST", "", 5, 5, 150, 80);
      imm.imm = true;
      imm.vscroll = true;
      // Two columns: "Name", 60 dialog units wide, and "Course", 40 wide. The first width is the
      // one the column test measures against.
      imm.format = "60L(2)|_~Name~@S10@40L~Course~@S6@";
      d.controls = {imm};
      Window w(d);
      w.open();
      w.bind(1, &rows);
      w.select(1, 1);
      // Keeps only what happens on the list, and drops the selection event that comes with focus,
      // so that one key or click can be compared with one recorded event.
      while (w.accept())
        if (w.field() == 1 && w.event() != EVENT_SELECTED) seen.push_back({w.event(), w.field(), w.keyCode()});
    });
    v = view("Browse");
    ASSERT_NE(v, nullptr);
    list = qobject_cast<qtb::ListWidget*>(v->widget(1));
    ASSERT_NE(list, nullptr);
    tree = list->view();
  }
  void addRow(const char* n) {
    // Empties the row buffer and not the queue, so no course from an earlier row is carried into
    // the new one; the queue still grows with each call.
    rows.clear();
    setString(rows.buffer.name, sizeof rows.buffer.name, n);
    rows.add();
  }

  Queue<Row> rows{kRow};
  qtb::WindowView* v = nullptr;
  qtb::ListWidget* list = nullptr;
  QTreeView* tree = nullptr;
};

TEST_F(QtImmList, ShowsTheQueueInTheListFormatsColumns) {
  EXPECT_EQ(tree->model()->rowCount(), 3);
  EXPECT_EQ(tree->model()->headerData(0, Qt::Horizontal).toString(), "Name");
  EXPECT_FALSE(tree->isHeaderHidden());
  EXPECT_EQ(tree->model()->index(1, 0).data().toString(), "Cake");
  EXPECT_EQ(tree->currentIndex().row(), 0) << "the highlight is the control's selected row";
  EXPECT_GE(tree->columnWidth(0), v->units().px(60) + qtb::kCellMargin)
      << "the format's width at least, more where the list has room (fit_text.h)";
}

TEST_F(QtImmList, ScrollingKeysAreReportedAndTheListItselfNeverMoves) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int event, code;
  };
  // Each key must give exactly one event, with its modifiers added to the code: Ctrl+Home arrives
  // as KEY_CTRL | KEY_HOME. Shift+B is no scrolling key and comes as a pre-alert instead. The
  // highlight stays on row 0 because moving it is left to the procedure.
  for (Case c : {Case{Qt::Key_Down, {}, EVENT_SCROLLDOWN, KEY_DOWN}, Case{Qt::Key_Up, {}, EVENT_SCROLLUP, KEY_UP},
                 Case{Qt::Key_PageDown, {}, EVENT_PAGEDOWN, KEY_PGDN},
                 Case{Qt::Key_Home, Qt::ControlModifier, EVENT_SCROLLTOP, KEY_CTRL | KEY_HOME},
                 Case{Qt::Key_End, Qt::ControlModifier, EVENT_SCROLLBOTTOM, KEY_CTRL | KEY_END},
                 Case{Qt::Key_B, Qt::ShiftModifier, EVENT_PREALERTKEY, KEY_SHIFT | 'B'}}) {
    seen.clear();
    QTest::keyClick(tree, c.key, c.mods);
    backend.settle();
    EXPECT_EQ(seen, (std::vector<Seen>{{c.event, 1, c.code}})) << c.code;
    EXPECT_EQ(tree->currentIndex().row(), 0) << "the list itself never moves";
  }
}

TEST_F(QtImmList, TheWheelIsReportedAsLinesUp) {
  // An angle delta of 120 is one notch of an ordinary wheel, and a positive value turns it away
  // from the user, which scrolls up.
  QWheelEvent wheel(QPointF(10, 10), tree->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(tree->viewport(), &wheel);
  backend.settle();
  // One notch gives one event for each line of the desktop's wheel setting, so with a setting of 3
  // there are three. The count is read from Qt, as it differs between desktops.
  ASSERT_EQ(seen.size(), static_cast<std::size_t>(QApplication::wheelScrollLines()));
  EXPECT_EQ(seen.front().event, EVENT_SCROLLUP);
}

TEST_F(QtImmList, TheProgramsOwnScrollBarReportsPagesAndEnds) {
  auto* bar = list->findChild<QScrollBar*>();
  ASSERT_NE(bar, nullptr) << "the program's own scroll bar";
  // Both actions are sent before the one settle(), so this also checks that they are queued in
  // order and that neither replaces the other. A key code of 0 marks them as not coming from the
  // keyboard.
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  backend.settle();
  EXPECT_EQ(seen, (std::vector<Seen>{{EVENT_PAGEDOWN, 1, 0}, {EVENT_SCROLLTOP, 1, 0}}));
}

TEST_F(QtImmList, AClickedRowIsANewSelection) {
  QRect second = tree->visualRect(tree->model()->index(1, 0));
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, second.center());
  backend.settle();
  EXPECT_EQ(seen, (std::vector<Seen>{{EVENT_NEWSELECTION, 1, 0}}));
  // The same row in both countings: 2 in the model, 1 in the tree.
  EXPECT_EQ(v->model()->selected(1), 2);
  EXPECT_EQ(tree->currentIndex().row(), 1);
}

TEST_F(QtImmList, NewRowsInTheQueueShowWithoutTheWindowChanging) {
  // Only the queue changes, with no call on the window, so the list has to notice the fourth row
  // by itself once the backend is woken.
  addRow("Eel");
  backend.wake();
  backend.settle();
  EXPECT_EQ(tree->model()->rowCount(), 4);
}

TEST_F(QtBackendTest, APlainListMovesItsHighlightThroughTheModel) {
  start([&] {
    WindowDef d;
    d.title = "Plain";
    ControlDef l = control(ControlKind::List, "?LIST", "", 5, 5, 100, 60);
    // The bars separate the rows, which makes three, with "Dessert" at Qt's index 2.
    l.from = "Main|Side|Dessert";
    d.controls = {l};
    Window w(d);
    w.open();
    w.select(1, 1);
    while (w.accept())
      if (w.field() == 1 && w.event() == EVENT_NEWSELECTION) seen.push_back({w.event(), w.field(), w.keyCode()});
  });
  qtb::WindowView* v = view("Plain");
  ASSERT_NE(v, nullptr);
  QTreeView* tree = qobject_cast<qtb::ListWidget*>(v->widget(1))->view();
  EXPECT_TRUE(tree->isHeaderHidden());
  EXPECT_EQ(tree->model()->index(2, 0).data().toString(), "Dessert");
  QTest::keyClick(tree, Qt::Key_Down);
  backend.settle();
  EXPECT_EQ(v->model()->selected(1), 2);
  EXPECT_EQ(tree->currentIndex().row(), 1);
  // Unlike the imm list, this one moves its own highlight and reports the result. The event
  // carries the key that caused it, where a click gives 0.
  EXPECT_EQ(seen, (std::vector<Seen>{{EVENT_NEWSELECTION, 1, KEY_DOWN}}));
}

TEST_F(QtBackendTest, AMessageBoxShowsWhatWasAskedAndAnswersTheButtonPressed) {
  int answer = 0;
  start([&] {
    WindowDef d;
    d.title = "Asking";
    Window w(d);
    w.open();
    // The call holds the procedure until a button is pressed, so `answer` keeps its initial 0
    // while the box is up. The bar in the text becomes a line break in the box.
    answer = message("Delete this recipe?|It cannot be undone.", "Delete", Icon::Question,
                     BUTTON_YES | BUTTON_NO | BUTTON_CANCEL, BUTTON_NO);
  });
  QMessageBox* box = qtgesture::visibleMessageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), "Delete this recipe?\nIt cannot be undone.");
  EXPECT_EQ(box->windowTitle(), "Delete");
  EXPECT_EQ(box->icon(), QMessageBox::Question);
  // Enter and Escape lead to different buttons: the default is the No passed as the last argument,
  // while Escape gives Cancel.
  EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
  EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::Cancel));
  EXPECT_EQ(box->buttons().size(), 3);
  EXPECT_EQ(box->windowModality(), Qt::WindowModal) << "the other threads' windows go on";
  EXPECT_EQ(answer, 0) << "the thread waits for the answer";
  QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
  backend.settle();
  EXPECT_EQ(answer, BUTTON_YES);
}

TEST_F(QtBackendTest, AMessageBoxWithAnEmptyCaptionShowsNoTitle) {
  int answer = 0;
  start([&] {
    WindowDef d;
    // The window has a title of its own, so a fallback to it for the empty caption would be
    // caught.
    d.title = "Control Types";
    Window w(d);
    w.open();
    answer = message("Check Option 2", "", Icon::None, BUTTON_OK);
  });
  QMessageBox* box = qtgesture::visibleMessageBox();
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->windowHandle(), nullptr);
  // Reads the title of the native window, which is what the desktop displays. Trimming lets a
  // caption made only of blanks count as empty.
  EXPECT_EQ(box->windowHandle()->title().trimmed(), "") << "neither the window's title nor the program's name";
  QTest::keyClick(box, Qt::Key_Return);
  backend.settle();
  EXPECT_EQ(answer, BUTTON_OK);
}

TEST_F(QtBackendTest, AHeldWindowIsDisabledAndTheCloseBoxAsksTheProcedure) {
  bool closeSeen = false;
  start([&] {
    WindowDef a;
    a.title = "Below";
    Window below(a);
    below.open();
    WindowDef b;
    b.title = "Above";
    b.w = 150;
    b.h = 60;
    Window above(b);
    above.open();
    // Both windows belong to one thread: the loop below runs only after this one has ended and
    // above.close() has released the window underneath.
    while (above.accept())
      if (above.event() == EVENT_CLOSEWINDOW) closeSeen = true;
    above.close();
    while (below.accept()) {
    }
  });
  qtb::WindowView* below = view("Below");
  qtb::WindowView* above = view("Above");
  ASSERT_NE(below, nullptr);
  ASSERT_NE(above, nullptr);
  EXPECT_FALSE(below->isEnabled());
  EXPECT_TRUE(above->isEnabled());
  EXPECT_EQ(above->canvas()->size(), QSize(above->units().px(150), above->units().py(60)))
      << "the client area is the window's size in dialog units";
  below->close();  // the held window ignores its close box
  backend.settle();
  EXPECT_NE(view("Below"), nullptr);
  // The close box only posts the request. During settle() the procedure takes it, leaves its loop
  // and closes the window, after which the lower one is enabled again.
  above->close();
  backend.settle();
  EXPECT_TRUE(closeSeen);
  EXPECT_EQ(view("Above"), nullptr);
  ASSERT_NE(view("Below"), nullptr);
  EXPECT_TRUE(view("Below")->isEnabled());
}

TEST_F(QtBackendTest, UserSizingAndMaximizingReachTheModelInDialogUnits) {
  start([&] {
    WindowDef d;
    d.title = "Sizable";
    d.resizable = true;
    d.w = 200;
    d.h = 100;
    d.controls = {control(ControlKind::Button, "?OK", "OK", 10, 20, 40, 14)};
    Window w(d);
    w.open();
    while (w.accept()) {
    }
  });
  qtb::WindowView* v = view("Sizable");
  ASSERT_NE(v, nullptr);
  Window* w = v->model();
  const qtb::Units& u = v->units();
  EXPECT_EQ(v->widget(1)->geometry(), QRect(u.px(10), u.py(20), u.px(40), u.py(14)));
  EXPECT_EQ(v->widget(1)->accessibleName(), "OK");
  EXPECT_EQ(v->widget(1)->objectName(), "?OK");
  // Growing the present size by a difference leaves out whatever surrounds the client area: 200 by
  // 100 units plus 50 by 30 must reach the model as 250 by 130.
  v->resize(v->size() + QSize(u.px(50), u.py(30)));
  backend.settle();
  EXPECT_EQ(w->width(), 250);
  EXPECT_EQ(w->height(), 130);
  // Taken after the resize, as the mark by which the wait below can tell that the window has
  // really changed its size.
  const QSize normal = v->size();
  v->showMaximized();
  backend.settle();
  // A compositor answers a change of state in its own time (Wayland's):
  // the user restores a window they saw maximized, at its maximised size.
  // (The widget and the model call it maximised as soon as it is asked.)
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        // Events must be handled inside the condition too, or the model would not follow the
        // window while the test waits.
        backend.settle();
        return w->maximized() && v->size() != normal;
      },
      60000));
  // It is the size the user gave, 250, and not the 200 of the definition.
  EXPECT_EQ(w->normalWidth(), 250) << "the size before maximizing is kept";
  // And the other way: the procedure restores it, the window follows.
  w->setMaximized(false);
  backend.wake();
  backend.settle();
  (void)QTest::qWaitFor(
      [&] {
        backend.settle();
        return !v->isMaximized();
      },
      60000);
  // The result of the wait is dropped, so this is the check that fails if the window is still
  // maximized after the minute.
  EXPECT_FALSE(v->isMaximized());
}

TEST_F(QtBackendTest, HelpTopicsComeFromTheHelpPages) {
  rt::help("RKDEMO.HLP", "~BeginningExample");
  backend.settle();
  qtb::HelpWindow* h = backend.helpWindow();
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(h->isVisible());
  // The topic's leading tilde is dropped and ".html" added to get the page's name.
  EXPECT_EQ(h->currentPage(), "BeginningExample.html");
  EXPECT_TRUE(h->browser()->toPlainText().contains("locator"));
  rt::help("RKDEMO.HLP", "", HelpAction::Search);
  h->searchField()->setText("right-click");
  // Must stop the test when nothing is found, since item(0) would then be null. Each result keeps
  // the name of its page under Qt::UserRole.
  ASSERT_GE(h->searchResults()->count(), 1);
  EXPECT_EQ(h->searchResults()->item(0)->data(Qt::UserRole).toString(), "VantorPopupInfo.html");
  rt::help("RKDEMO.HLP", "", HelpAction::HelpOnHelp);
  EXPECT_EQ(h->currentPage(), "using_help.html");
  rt::help("RKDEMO.HLP", "~NoSuchTopic");
  EXPECT_EQ(h->currentPage(), "contents.html") << "an unknown topic shows the contents";
}

TEST(QtUnits, FontsMapToInstalledFontsOfTheSameKind) {
  app();
  struct Case {
    const char* name;
    QFont::StyleHint hint;
    bool fixed;
  };
  for (Case c : {Case{"MS Sans Serif", QFont::SansSerif, false}, Case{"MS Serif", QFont::Serif, false},
                 Case{"Fixedsys", QFont::Monospace, true}, Case{"Small Fonts", QFont::SansSerif, false}}) {
    QFont f = qtb::mapFont({c.name, 0, FONT_BOLD});
    // The hint is what mapFont() asks for; fixedPitch() below goes through QFontInfo and so tells
    // what the installed font really is.
    EXPECT_EQ(f.styleHint(), c.hint) << c.name;
    EXPECT_TRUE(f.bold()) << c.name;
    EXPECT_EQ(QFontInfo(f).fixedPitch(), c.fixed) << c.name;
  }
  // A size of 0 leaves the choice to the mapping, which must keep "Small Fonts" the smaller of the
  // two.
  EXPECT_LT(qtb::mapFont({"Small Fonts", 0, 0}).pointSize(), qtb::mapFont({"MS Sans Serif", 0, 0}).pointSize());
  // Both the empty name and the size of 0 are taken from the second font, hence 10 points.
  EXPECT_EQ(qtb::mapFont({"", 0, 0}, {"MS Sans Serif", 10, 0}).pointSize(), 10) << "the window's font fills in";
}

// The user's text size is the desktop's default font (qt6ct, the desktop's
// font settings): windows' fonts and their dialog units grow with it, as
// with QT_FONT_DPI; a font picked by name and size (the font dialog's)
// keeps its size.
TEST(QtUnits, WindowsFollowTheDesktopsTextSize) {
  app();
  // The application font is shared by the whole process, so it is kept here and put back after the
  // loop; otherwise later tests would measure with the last size set.
  const QFont usual = QGuiApplication::font();
  std::printf("desktop font here: %s\n", usual.toString().toLocal8Bit().constData());
  const rt::Font box{"MS Sans Serif", 8, 0};
  const qtb::Units before = qtb::unitsOf(qtb::windowFont(box));
  const double beforePoints = qtb::windowFont(box).pointSizeF();
  struct Case {
    double points;  // the desktop's default font
    double scale;
  };
  // The scale is the desktop's size over 9 points. At 16 points it is 16/9, about 1.78, so the
  // 8-point window font becomes about 14.2 points; at 18 it doubles to 16.
  for (Case c : {Case{9, 1.0}, Case{16, 16.0 / 9}, Case{18, 2.0}, Case{7, 7.0 / 9}}) {
    SCOPED_TRACE(c.points);
    QFont desktop = usual;
    desktop.setPointSizeF(c.points);
    QGuiApplication::setFont(desktop);
    EXPECT_NEAR(qtb::desktopTextScale(), c.scale, 1e-9);
    QFont f = qtb::windowFont(box);
    EXPECT_NEAR(f.pointSizeF(), 8 * c.scale, 1e-6);
    qtb::Units u = qtb::unitsOf(f);
    // Glyphs round to whole pixels: within a tenth.
    EXPECT_NEAR(u.cx / qtb::unitsOf(qtb::mapFont(box)).cx, c.scale, 0.1 * c.scale);
    EXPECT_NEAR(u.cy / qtb::unitsOf(qtb::mapFont(box)).cy, c.scale, 0.1 * c.scale);
    EXPECT_EQ(qtb::mapFont(box).pointSizeF(), 8) << "a font asked for by its size keeps it";
  }
  QGuiApplication::setFont(usual);
  // Compared with the size measured at the start and not with 8, because the desktop's usual font
  // need not be 9 points.
  EXPECT_NEAR(qtb::windowFont(box).pointSizeF(), beforePoints, 1e-9);
  EXPECT_NEAR(qtb::unitsOf(qtb::windowFont(box)).cx, before.cx, 1e-9);
}

TEST(QtUnits, KeysBecomeTheRuntimesCodes) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    const char* text;
    int code;
  };
  // A letter gives its capital's code whatever its case, with Shift as a separate flag: "b" is 'B'
  // and "B" is KEY_SHIFT | 'B'. The keypad's 5 differs from the 5 above the letters. The shifted
  // digits follow the US layout, where "&" is on 7 and "#" on 3. A lone modifier and an accented
  // letter have no code and give 0.
  for (Case c : {Case{Qt::Key_B, {}, "b", 'B'}, Case{Qt::Key_B, Qt::ShiftModifier, "B", KEY_SHIFT | 'B'},
                 Case{Qt::Key_Return, Qt::ControlModifier, "", KEY_CTRLENTER},
                 Case{Qt::Key_Backtab, Qt::ShiftModifier, "", KEY_SHIFTTAB},
                 Case{Qt::Key_5, Qt::KeypadModifier, "5", KEY_PAD0 + 5}, Case{Qt::Key_5, {}, "5", '5'},
                 Case{Qt::Key_Escape, {}, "", KEY_ESC}, Case{Qt::Key_F1, {}, "", KEY_F1},
                 Case{Qt::Key_Home, Qt::ControlModifier, "", KEY_CTRL | KEY_HOME},
                 Case{Qt::Key_Shift, Qt::ShiftModifier, "", 0},
                 // Punctuation gives its key's code, never a character's.
                 Case{Qt::Key_Period, {}, ".", KEY_PERIOD}, Case{Qt::Key_Minus, {}, "-", KEY_MINUS},
                 Case{Qt::Key_Greater, Qt::ShiftModifier, ">", KEY_SHIFT | KEY_PERIOD},
                 Case{Qt::Key_Minus, Qt::KeypadModifier, "-", KEY_SUBTRACT},
                 Case{Qt::Key_Period, Qt::KeypadModifier, ".", KEY_DECIMAL},
                 // Shift on a digit is that digit with Shift.
                 Case{Qt::Key_Ampersand, Qt::ShiftModifier, "&", KEY_SHIFT | '7'},
                 Case{Qt::Key_NumberSign, Qt::ShiftModifier, "#", KEY_SHIFT | '3'},
                 Case{Qt::Key_ParenLeft, Qt::ShiftModifier, "(", KEY_SHIFT | '9'},
                 Case{Qt::Key_Exclam, Qt::ShiftModifier, "!", KEY_SHIFT | '1'},
                 Case{Qt::Key_Eacute, {}, "\u00e9", 0}}) {
    QKeyEvent e(QEvent::KeyPress, c.key, c.mods, QString::fromUtf8(c.text));
    EXPECT_EQ(qtb::keyCode(e), c.code) << c.key;
  }
}

TEST(QtUnits, NoCharacterSharesACodeWithAKeyThatActs) {
  const int acting[] = {KEY_BACKSPACE, KEY_TAB, KEY_ENTER, KEY_ESC, KEY_PGUP, KEY_PGDN, KEY_END, KEY_HOME,
                        KEY_LEFT, KEY_UP, KEY_RIGHT, KEY_DOWN, KEY_INSERT, KEY_DELETE};
  // Runs from '!' to '~', the printable ASCII characters without the blank.
  for (char c = 0x21; c < 0x7F; ++c) {
    bool letterOrDigit = std::isalnum(static_cast<unsigned char>(c));
    // Letters and digits carry their real Qt key, which equals the capital's character code. For
    // the rest the key is unknown, so keyCode() has nothing but the text to go by.
    QKeyEvent e(QEvent::KeyPress, letterOrDigit ? static_cast<int>(QChar(c).toUpper().unicode()) : int{Qt::Key_unknown},
                std::isupper(static_cast<unsigned char>(c)) ? Qt::ShiftModifier : Qt::NoModifier, QString(QChar(c)));
    int code = qtb::keyCode(e);
    EXPECT_NE(code, 0) << c;
    // Drops the modifier flags before comparing, so KEY_SHIFT | 'B' is judged as plain 'B'.
    int key = code & 0xFF;
    for (int a : acting) EXPECT_NE(key, a) << "'" << c << "' types the code of key " << a;
    // The bounds take in everything from the keypad's 0 to F12, which is 11 after F1; a character
    // in that range would be taken for one of those keys.
    EXPECT_FALSE(key >= KEY_PAD0 && key <= KEY_F1 + 11) << c;
  }
}
