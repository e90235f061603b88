// The toolbox in real widgets: a click on a picture reaches the region over
// its cell, and every control speaks to a screen reader by the words a user
// sees beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>
#include <QWindow>

#include <ostream>
#include <string>
#include <vector>

#include "chart/qngkwrap.hpp"
#include "chart/state.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/window_view.h"
#include "platform/runtime/input.h"
#include "platform/runtime/list_cells.h"
#include "platform/runtime/window_backend.h"
#include "tests/qt_common/qt_app.h"
#include "tools/graph_host.h"

namespace {

QString nameOf(QObject* o) {
  QAccessibleInterface* i = QAccessible::queryAccessibleInterface(o);
  return i ? i->text(QAccessible::Name) : QStringLiteral("<none>");
}

class ToolboxWidgets : public ::testing::Test {
 protected:
  ToolboxWidgets() {
    gk::ResetState();
    rt::start(GK_OPENTOOLBOX);
    backend.settle();
    view = backend.viewByTitle(QStringLiteral("Graph Settings"));
  }
  ~ToolboxWidgets() override {
    rt::shutdown();
    gk::ResetState();
  }
  rt::Window* model() const {
    for (rt::Window* w : rt::openWindows())
      if (w->title() == "Graph Settings") return w;
    return nullptr;
  }
  QWidget* widget(const char* id) const { return view->findChild<QWidget*>(QString::fromLatin1(id)); }
  // A press of the left button where a user would press it: Qt finds the
  // widget under the point.
  void clickAt(QWidget* target) {
    ASSERT_NE(target, nullptr);
    QPoint at = target->mapTo(view, target->rect().center());
    QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, at);
    backend.settle();
  }
  void page(const char* radio) {
    auto* r = view->findChild<QRadioButton*>(QString::fromLatin1(radio));
    ASSERT_NE(r, nullptr) << radio;
    QTest::mouseClick(r, Qt::LeftButton);
    backend.settle();
  }

  QApplication& application = app();
  qtb::QtBackend backend;
  qtb::WindowView* view = nullptr;
};

}  // namespace

TEST_F(ToolboxWidgets, AClickOnAPictureFramesTheCellUnderIt) {
  ASSERT_NE(view, nullptr);
  page("?PatternPage");
  rt::Window* w = model();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->shown(w->feq("?Pattern1Frame")));
  clickAt(widget("?Pattern9"));
  EXPECT_TRUE(w->shown(w->feq("?Pattern9Frame")));
  EXPECT_FALSE(w->shown(w->feq("?Pattern1Frame")));
  EXPECT_TRUE(widget("?Pattern9Frame")->isVisible());
  EXPECT_EQ(gk::ToolboxSettings.PatternCode, 16);
  // The frame lies over the picture, where the region is.
  EXPECT_EQ(widget("?Pattern9Frame")->geometry(), widget("?Pattern9")->geometry());
}

TEST_F(ToolboxWidgets, ControlsAreNamedByTheWordsBesideThem) {
  ASSERT_NE(view, nullptr);
  struct Case { const char* radio; const char* id; const char* name; };
  const Case cases[] = {
      {"?TypePage", "?GraphType", "Graph Type:"},       {"?TypePage", "?BarStyle", "Graph Style:"},
      {"?TextPage", "?LeftTitle", "Left Title:"},       {"?TextPage", "?LegendStyle", "Legend Style:"},
      {"?FontPage", "?LabelFont", "Labels"},            {"?AxisPage", "?XAxisStyle", "Style:"},
      {"?TickPage", "?TickEvery", "Tick Every:"},       {"?ColorPage", "?BackgroundSolid", "Background:"},
      {"?ColorPage", "?ElementSolid", "Element"},       {"?ColorPage", "?ElementSwatch", "Element colour"},
      {"?ColorPage", "?ColorElement", "Element 1"},     {"?PatternPage", "?Pattern9", "Fine checkerboard"},
      {"?PatternPage", "?PatternElement", "Element 1"}, {"?DataPage", "?DataGrid", "Graph data"},
  };
  for (const Case& c : cases) {
    page(c.radio);
    QWidget* wd = widget(c.id);
    ASSERT_NE(wd, nullptr) << c.id;
    // (A drop list tells its value as its name; the name it is given is
    // what its label relation carries.)
    EXPECT_EQ((qobject_cast<QComboBox*>(wd) ? wd->accessibleName() : nameOf(wd)).toStdString(), c.name) << c.id;
  }
}

// The eight page radios are one Tab stop, the chosen one; the arrows go
// from page to page and leave the keyboard on the radios.
TEST_F(ToolboxWidgets, ThePageRadiosAreOneTabStopMovedThroughWithTheArrows) {
  ASSERT_NE(view, nullptr);
  auto* type = view->findChild<QRadioButton*>(QStringLiteral("?TypePage"));
  auto* list = widget("?GraphType");
  ASSERT_NE(type, nullptr);
  ASSERT_NE(list, nullptr);
  type->setFocus();
  backend.settle();
  ASSERT_TRUE(type->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  backend.settle();
  EXPECT_EQ(QApplication::focusWidget(), list) << "Tab leaves the group for the page";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  backend.settle();
  EXPECT_EQ(QApplication::focusWidget(), type) << "and Shift+Tab comes back to the chosen radio";
  struct Step {
    Qt::Key key;
    const char* radio;  // focused and chosen then
    const char* group;  // the page shown
  };
  const Step steps[] = {{Qt::Key_Down, "?DataPage", "?DataGrid"},
                        {Qt::Key_Right, "?TextPage", "?TextGroup"},
                        {Qt::Key_Up, "?DataPage", "?DataGrid"},
                        {Qt::Key_Left, "?TypePage", "?TypeGroup"},
                        {Qt::Key_Up, "?PatternPage", "?PatternGroup"}};  // round from the first to the last
  for (const Step& s : steps) {
    QTest::keyClick(QApplication::focusWidget(), s.key);
    backend.settle();
    auto* r = view->findChild<QRadioButton*>(QString::fromLatin1(s.radio));
    ASSERT_NE(r, nullptr) << s.radio;
    EXPECT_TRUE(r->hasFocus()) << s.radio;
    EXPECT_TRUE(r->isChecked()) << s.radio;
    EXPECT_TRUE(widget(s.group) && widget(s.group)->isVisible()) << s.group;
  }
  // The chosen radio is the group's Tab stop now, the others are not.
  int stops = 0;
  for (auto* r : view->findChildren<QRadioButton*>())
    if (r->objectName().endsWith(QStringLiteral("Page")) && (r->focusPolicy() & Qt::TabFocus)) ++stops;
  EXPECT_EQ(stops, 1);
}

namespace {

// The toolbox beside a host graph window of two sets of two points, on the
// "Data" page: the grid shows the host's graph.
class GridWidgets : public ::testing::Test {
 protected:
  GridWidgets() {
    gk::ResetState();
    struct { int type, set, point; const char* value; } rows[] = {
        {1, 1, 1, "11"}, {1, 1, 2, "12"}, {1, 2, 1, "21"}, {1, 2, 2, "22"}, {10, 0, 0, "3"}};
    for (const auto& r : rows) {
      host.queue.clear();
      host.queue.buffer.DATATYPE = static_cast<std::uint8_t>(r.type);
      host.queue.buffer.SETNUM = static_cast<std::int16_t>(r.set);
      host.queue.buffer.POINTNUM = static_cast<std::int16_t>(r.point);
      host.queue.buffer.DATAVALUE = r.value;
      host.queue.add();
    }
    rt::start(host.procedure());
    backend.settle();
    QN_GKW_TOOLSTHREAD = rt::start(GK_OPENTOOLBOX);
    backend.settle();
    // The host comes to the front and hands its graph to the toolbox.
    if (rt::Window* h = host.window()) rt::input::activate(*h);
    backend.settle();
    view = backend.viewByTitle(QStringLiteral("Graph Settings"));
    if (!view) return;
    auto* r = view->findChild<QRadioButton*>(QStringLiteral("?DataPage"));
    if (r) QTest::mouseClick(r, Qt::LeftButton);
    backend.settle();
    if (QWidget* g = view->findChild<QWidget*>(QStringLiteral("?DataGrid"))) tree = g->findChild<QTreeView*>();
  }
  ~GridWidgets() override {
    rt::shutdown();
    gk::ResetState();
  }
  rt::Window* model() const {
    for (rt::Window* w : rt::openWindows())
      if (w->title() == "Graph Settings") return w;
    return nullptr;
  }
  // The in-place editor the toolbox made for the grid's cells.
  QLineEdit* cellEditor() const {
    rt::Window* w = model();
    if (!w || w->createdControls().empty()) return nullptr;
    return qobject_cast<QLineEdit*>(view->widget(w->createdControls().at(0)));
  }
  // A press of the left button on the cell, where Qt finds it under the point.
  void clickCell(int row, int column) {
    QRect r = tree->visualRect(tree->model()->index(row - 1, column - 1));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
    backend.settle();
  }

  QApplication& application = app();
  qtb::QtBackend backend;
  host::GraphHost host;
  qtb::WindowView* view = nullptr;
  QTreeView* tree = nullptr;
};

}  // namespace

// Qt's focus chain takes Tab before a list's own keys are looked at; the
// grid has alerted it to open the current cell instead.
TEST_F(GridWidgets, TheKeysThatOpenACellOpenItInRealWidgets) {
  ASSERT_NE(view, nullptr);
  ASSERT_NE(tree, nullptr);
  // (Shift+Tab comes from the X server as Backtab with Shift held.)
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int row, column;
    const char* text;
    const char* typed;
  };
  const Case cases[] = {{"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, 2, 3, "12", "5"},
                        {"Tab", Qt::Key_Tab, Qt::NoModifier, 2, 2, "11", "4"},
                        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, 3, 3, "22", "6"}};
  for (const Case& c : cases) {
    clickCell(c.row, c.column);
    ASSERT_TRUE(tree->hasFocus()) << c.name;
    QLineEdit* editor = cellEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_FALSE(editor->isVisible()) << c.name;
    QTest::keyClick(tree, c.key, c.modifiers);
    backend.settle();
    EXPECT_TRUE(editor->isVisible()) << c.name << " opens the cell";
    EXPECT_TRUE(editor->hasFocus()) << c.name << " leaves the keyboard in the cell, not on the next control";
    EXPECT_EQ(editor->text().toStdString(), c.text) << c.name;
    // What the user types there reaches the graph.
    editor->selectAll();
    QTest::keyClicks(editor, QString::fromLatin1(c.typed));
    QTest::keyClick(editor, Qt::Key_Return);
    backend.settle();
    EXPECT_FALSE(editor->isVisible()) << c.name;
    ASSERT_FALSE(host.applied.empty()) << c.name;
    const host::GraphHost::Change& last = host.applied.back();
    EXPECT_EQ(last, (host::GraphHost::Change{1, c.row - 1, c.column - 1, c.typed})) << c.name;
  }
}

namespace {

// A key pressed where the keyboard is, as a user presses it: on the
// widget that has the focus. Text is typed in one go, before the program
// has had a look: the first characters reach the grid, the rest may reach
// the editor.
struct Stroke {
  QString text;  // typed when not empty
  Qt::Key key = Qt::Key_unknown;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
Stroke typed(const char* text) { return {QString::fromUtf8(text)}; }
Stroke press(Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier) { return {QString(), key, m}; }

struct Cell {
  int row, column;
  const char* text;
};

struct GridCase {
  const char* name;
  int row, column;          // the cell clicked first
  const char* clipboard;    // put on the clipboard first (nullptr: left)
  std::vector<Stroke> strokes;
  std::vector<Cell> cells;  // what the grid then shows
  int atRow, atColumn;      // the highlighted cell then
  bool editing;             // whether the cell editor is still open
  const char* copied;       // what the clipboard then holds (nullptr: not looked at)
};

void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class GridKeys : public GridWidgets, public ::testing::WithParamInterface<GridCase> {
 protected:
  std::string cell(int row, int column) const {
    rt::Window* w = model();
    return rt::cellShownText(*w, w->feq("?DataGrid"), row, column);
  }
  void stroke(const Stroke& s) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    if (!s.text.isEmpty()) QTest::keyClicks(target, s.text);
    else QTest::keyClick(target, s.key, s.modifiers);
    backend.settle();
  }
};

}  // namespace

// The grid shows "Labels-->" over "Data Set#1" 11 12 and "Data Set#2" 21 22,
// a blank column and a blank row.
TEST_P(GridKeys, TypeLikeASpreadsheet) {
  const GridCase& c = GetParam();
  ASSERT_NE(tree, nullptr);
  if (c.clipboard) QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
  clickCell(c.row, c.column);
  for (const Stroke& s : c.strokes) stroke(s);
  for (const Cell& e : c.cells) EXPECT_EQ(cell(e.row, e.column), e.text) << "cell " << e.row << ", " << e.column;
  rt::Window* w = model();
  const int grid = w->feq("?DataGrid");
  EXPECT_EQ(w->selected(grid), c.atRow);
  EXPECT_EQ(rt::currentColumn(*w, grid), c.atColumn);
  ASSERT_NE(cellEditor(), nullptr);
  EXPECT_EQ(cellEditor()->isVisible(), c.editing);
  if (!c.editing) EXPECT_TRUE(tree->hasFocus()) << "the keyboard is back on the grid";
  if (c.copied) EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.copied);
}

INSTANTIATE_TEST_SUITE_P(
    Grid, GridKeys,
    ::testing::Values(
        GridCase{"a digit starts the edit with itself; Return commits and goes down", 2, 2, nullptr,
                 {typed("75"), press(Qt::Key_Return)}, {{2, 2, "75"}, {3, 2, "21"}}, 3, 2, false, nullptr},
        GridCase{"a typed key leaves the edit open", 2, 3, nullptr, {typed("4")}, {}, 2, 3, true, nullptr},
        GridCase{"Tab commits and goes right, Return goes down to where the Tabs began", 2, 2, nullptr,
                 {typed("5"), press(Qt::Key_Tab), typed("6"), press(Qt::Key_Tab), typed("7"), press(Qt::Key_Return)},
                 {{2, 2, "5"}, {2, 3, "6"}, {2, 4, "7"}}, 3, 2, false, nullptr},
        GridCase{"Tab, then Return with no edit open, goes down to where the Tabs began", 2, 2, nullptr,
                 {typed("5"), press(Qt::Key_Tab), typed("6"), press(Qt::Key_Tab), press(Qt::Key_Return)},
                 {{2, 2, "5"}, {2, 3, "6"}}, 3, 2, false, nullptr},
        GridCase{"Shift+Tab commits and goes left", 3, 3, nullptr, {typed("8"), press(Qt::Key_Backtab, Qt::ShiftModifier)},
                 {{3, 3, "8"}}, 3, 2, false, nullptr},
        GridCase{"Escape gives the edit up", 2, 2, nullptr, {typed("99"), press(Qt::Key_Escape)}, {{2, 2, "11"}}, 2, 2,
                 false, nullptr},
        GridCase{"the arrows move the highlight", 2, 2, nullptr, {press(Qt::Key_Right), press(Qt::Key_Down)}, {}, 3, 3,
                 false, nullptr},
        GridCase{"a non-number in a value cell is left out", 2, 2, nullptr, {typed("x1"), press(Qt::Key_Return)},
                 {{2, 2, "11"}}, 3, 2, false, nullptr},
        GridCase{"the first label typed is kept", 1, 2, nullptr, {typed("Jan"), press(Qt::Key_Return)},
                 {{1, 2, "Jan"}, {2, 2, "11"}}, 2, 2, false, nullptr},
        GridCase{"a capital from Shift and a letter typed into a legend", 2, 1, nullptr,
                 {typed("North"), press(Qt::Key_Tab)}, {{2, 1, "North"}}, 2, 2, false, nullptr},
        GridCase{"Ctrl+V pastes a tab-separated block over the cells", 2, 2, "1\t2\r\n3\t4\r\n",
                 {press(Qt::Key_V, Qt::ControlModifier)}, {{2, 2, "1"}, {2, 3, "2"}, {3, 2, "3"}, {3, 3, "4"}}, 2, 2,
                 false, nullptr},
        GridCase{"Ctrl+V of commas adds points and sets, leaving non-numbers out", 3, 3, "7,8,9\n5,x,6",
                 {press(Qt::Key_V, Qt::ControlModifier)},
                 {{3, 3, "7"}, {3, 4, "8"}, {3, 5, "9"}, {4, 1, "Data Set#3"}, {4, 3, "5"}, {4, 4, ""}, {4, 5, "6"},
                  {5, 1, ""}},
                 3, 3, false, nullptr},
        GridCase{"Ctrl+C copies the highlighted cell", 3, 3, "", {press(Qt::Key_C, Qt::ControlModifier)},
                 {{3, 3, "22"}}, 3, 3, false, "22"},
        GridCase{"Ctrl+C on the legend column's head copies the whole grid", 1, 1, "",
                 {press(Qt::Key_C, Qt::ControlModifier)}, {}, 1, 1, false,
                 "Labels-->\t\t\nData Set#1\t11\t12\nData Set#2\t21\t22\n"}));

// A picker's cells are the items a listener chooses from; the red frames
// and the picture under them only show a sighted user the same.
TEST_F(ToolboxWidgets, PickerCellsAreChoicesAndTheirFramesAndPictureAreLeftOut) {
  ASSERT_NE(view, nullptr);
  page("?PatternPage");
  QAccessibleInterface* first = QAccessible::queryAccessibleInterface(widget("?Pattern1"));
  QAccessibleInterface* ninth = QAccessible::queryAccessibleInterface(widget("?Pattern9"));
  ASSERT_TRUE(first && ninth);
  EXPECT_EQ(first->role(), QAccessible::ListItem);
  EXPECT_TRUE(first->state().selectable);
  EXPECT_TRUE(first->state().selected);
  EXPECT_FALSE(ninth->state().selected);
  ASSERT_NE(ninth->actionInterface(), nullptr);
  ninth->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  backend.settle();
  EXPECT_EQ(gk::ToolboxSettings.PatternCode, 16) << "pressed as a click";
  EXPECT_TRUE(ninth->state().selected);
  EXPECT_FALSE(first->state().selected);

  QAccessibleInterface* canvas = QAccessible::queryAccessibleInterface(widget("?Pattern1")->parentWidget());
  ASSERT_NE(canvas, nullptr);
  EXPECT_TRUE(canvas->text(QAccessible::Name).isEmpty()) << "the window has the title";
  std::vector<std::string> ids;
  for (int i = 0; i < canvas->childCount(); ++i)
    if (QAccessibleInterface* c = canvas->child(i)) {
      EXPECT_EQ(canvas->indexOfChild(c), i);
      ids.push_back(c->object()->objectName().toStdString());
    }
  auto has = [&ids](const char* id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
  EXPECT_TRUE(has("?Pattern9"));
  EXPECT_TRUE(has("?PatternElement"));
  EXPECT_FALSE(has("?Pattern9Frame"));
  EXPECT_FALSE(has("?Patterns"));
  // In the window's order: the element button before the cells.
  EXPECT_LT(std::find(ids.begin(), ids.end(), "?PatternElement"), std::find(ids.begin(), ids.end(), "?Pattern1"));
  EXPECT_LT(std::find(ids.begin(), ids.end(), "?Pattern1"), std::find(ids.begin(), ids.end(), "?Pattern24"));
}

TEST_F(ToolboxWidgets, AComboBoxOfAPageNotShownHasNoChoicesShowing) {
  ASSERT_NE(view, nullptr);
  page("?TypePage");
  QAccessibleInterface* types = QAccessible::queryAccessibleInterface(widget("?GraphType"));
  ASSERT_NE(types, nullptr);
  EXPECT_EQ(types->childCount(), 1);
  page("?TextPage");
  EXPECT_EQ(types->childCount(), 0);
  EXPECT_EQ(types->child(0), nullptr);
}

TEST_F(GridWidgets, EachCellSaysItsSetAndPoint) {
  ASSERT_NE(tree, nullptr);
  QAbstractItemModel* m = tree->model();
  auto heard = [m](int row, int column) {
    return m->data(m->index(row, column), Qt::AccessibleTextRole).toString().toStdString();
  };
  EXPECT_EQ(heard(1, 1), "Data Set#1, Point 1: 11");
  EXPECT_EQ(heard(2, 2), "Data Set#2, Point 2: 22");
  EXPECT_EQ(heard(1, 0), "Data Set#1") << "a legend is its own text";
  EXPECT_EQ(heard(0, 1), "empty") << "a label not written";
  EXPECT_EQ(heard(3, 1), "Set 3, Point 1: empty") << "the blank row makes set 3";
  EXPECT_EQ(m->data(m->index(1, 1), Qt::DisplayRole).toString().toStdString(), "11") << "the grid shows the value";
}
