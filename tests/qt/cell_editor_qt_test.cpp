// Controls laid over list cells, in real widgets: each sits exactly where
// the list draws its cell, looks like the cell, follows the list when the
// window grows, and alerted keys stay the program's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>

#include <string>
#include <utility>
#include <vector>

#include "platform/qt/list_view.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/window_view.h"
#include "platform/runtime/input.h"
#include "platform/runtime/list_cells.h"
#include "platform/runtime/queue.h"
#include "platform/runtime/window.h"
#include "tests/qt_common/qt_app.h"

using namespace rt;

namespace {

#pragma pack(push, 1)
struct Row {
  char ingredient[15];
  char measure[8];
  char qty[5];
};
#pragma pack(pop)
const Layout kRow{"",
                  sizeof(Row),
                  {{"Ingredient", FieldType::String, 0, 15},
                   {"Measure", FieldType::String, 15, 8},
                   {"Qty", FieldType::String, 23, 5}}};

enum : int { LIST = 1, EDIT_INGREDIENT = 101, EDIT_MEASURE, EDIT_QTY };

class CellEditorQt : public ::testing::Test {
 protected:
  CellEditorQt() { app(); }
  void SetUp() override {
    for (const char* n : {"Salt", "Flour", "Milk", "Eggs"}) {
      rows.clear();
      setString(rows.buffer.ingredient, 15, n);
      setString(rows.buffer.measure, 8, "cup");
      setString(rows.buffer.qty, 5, "2");
      rows.add();
    }
  }

  // A list in "By Measure" order with an editor over each cell of row 2.
  void start() {
    rt::start([this] {
      WindowDef d;
      d.title = "Cells";
      d.w = 220;
      d.h = 120;
      d.resizable = true;
      ControlDef list = control(ControlKind::List, "?LIST", "", 6, 8, 160, 80);
      list.imm = true;
      list.format = "32L(1)|_#2#~Measure~@S8@20L(1)|_#3#~Qty~@S5@60L(1)|_#1#~Ingredient~@S15@";
      d.controls = {list};
      Window w(d);
      w.bind(LIST, &rows);
      w.open();
      w.select(LIST, 2);
      const std::pair<int, ControlKind> editors[] = {{EDIT_INGREDIENT, ControlKind::Entry},
                                                     {EDIT_MEASURE, ControlKind::DropList},
                                                     {EDIT_QTY, ControlKind::Spin}};
      int field = 1;
      for (auto [f, kind] : editors) {
        w.create(f, kind);
        placeOverCell(w, f, LIST, 2, columnOfField(w, LIST, field++));
        w.unhide(f);
      }
      w.setItems(EDIT_MEASURE, "cup|gallon|lb");
      w.setRange(EDIT_QTY, 0, 99);
      w.alert(EDIT_INGREDIENT, KEY_TAB);
      w.select(EDIT_INGREDIENT);
      while (w.accept())
        if (w.field() >= EDIT_INGREDIENT) seen.emplace_back(w.event(), w.keyCode());
    });
    backend.settle();
    v = backend.viewByTitle("Cells");
    ASSERT_NE(v, nullptr);
    tree = qobject_cast<qtb::ListWidget*>(v->widget(LIST))->view();
  }

  // The cell as the tree view draws it, in the window's canvas.
  QRect drawnCell(int row, int column) const {
    QRect r = tree->visualRect(tree->model()->index(row - 1, column - 1));
    return QRect(tree->viewport()->mapTo(v->canvas(), r.topLeft()), r.size());
  }

  Queue<Row> rows{kRow};
  qtb::QtBackend backend;
  qtb::WindowView* v = nullptr;
  QTreeView* tree = nullptr;
  std::vector<std::pair<int, int>> seen;  // event, key on the editors
};

}  // namespace

TEST_F(CellEditorQt, EditorsCoverTheirCellsExactlyAndFollowTheList) {
  start();
  struct Case {
    int control, column;
  };
  const Case cases[] = {{EDIT_MEASURE, 1}, {EDIT_QTY, 2}, {EDIT_INGREDIENT, 3}};
  for (Case c : cases) {
    QWidget* editor = v->widget(c.control);
    ASSERT_NE(editor, nullptr) << c.control;
    EXPECT_TRUE(editor->isVisible()) << c.control;
    QRect cell = drawnCell(2, c.column);
    ASSERT_FALSE(cell.isEmpty());
    EXPECT_EQ(editor->geometry(), cell) << "control " << c.control;
    EXPECT_EQ(editor->font(), tree->font()) << c.control;
    EXPECT_EQ(editor->accessibleName(), tree->model()->headerData(c.column - 1, Qt::Horizontal).toString());
  }
  auto* entry = qobject_cast<QLineEdit*>(v->widget(EDIT_INGREDIENT));
  ASSERT_NE(entry, nullptr);
  EXPECT_FALSE(entry->hasFrame()) << "it looks like the cell, not like a field on the form";
  EXPECT_EQ(entry->text(), "Flour") << "it shows the cell's text";
  EXPECT_FALSE(qobject_cast<QComboBox*>(v->widget(EDIT_MEASURE))->hasFrame());
  EXPECT_FALSE(qobject_cast<QSpinBox*>(v->widget(EDIT_QTY))->hasFrame());
  EXPECT_EQ(qobject_cast<QSpinBox*>(v->widget(EDIT_QTY))->maximum(), 99);

  // The user makes the window (and so the list) taller and wider: the list
  // keeps its cells where they were, and the editors stay on them.
  Window* w = v->model();
  w->setPosition(LIST, 20, 30, 190, 80);
  backend.wake();
  backend.settle();
  for (Case c : cases) EXPECT_EQ(v->widget(c.control)->geometry(), drawnCell(2, c.column)) << c.control;

  // Laid over another row, they move with it.
  for (Case c : cases) placeOverCell(*w, c.control, LIST, 4, c.column);
  backend.wake();
  backend.settle();
  for (Case c : cases) EXPECT_EQ(v->widget(c.control)->geometry(), drawnCell(4, c.column)) << c.control;
}

TEST_F(CellEditorQt, AnAlertedTabStaysWithTheProgram) {
  start();
  auto* entry = qobject_cast<QLineEdit*>(v->widget(EDIT_INGREDIENT));
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(entry->hasFocus());
  entry->selectAll();
  QTest::keyClicks(entry, "Sugar");
  QTest::keyClick(entry, Qt::Key_Tab);
  backend.settle();
  EXPECT_TRUE(entry->hasFocus()) << "Tab moved no focus";
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{EVENT_ALERTKEY, KEY_TAB}}));
  EXPECT_EQ(v->model()->text(EDIT_INGREDIENT), "Sugar") << "what was typed reached the model first";
  // Shift+Tab is not alerted here: Qt moves the focus on.
  seen.clear();
  QTest::keyClick(entry, Qt::Key_Backtab, Qt::ShiftModifier);
  backend.settle();
  EXPECT_FALSE(entry->hasFocus());
}

TEST_F(CellEditorQt, TheFocusReachesAControlShownOrMadeAnewLater) {
  start();
  Window* w = v->model();
  // Given the focus while hidden, as a row editor's controls are between
  // two rows, the control has it once it is shown again.
  w->hide(EDIT_QTY);
  w->select(EDIT_QTY);
  backend.wake();
  backend.settle();
  w->unhide(EDIT_QTY);
  backend.wake();
  backend.settle();
  EXPECT_TRUE(v->widget(EDIT_QTY)->hasFocus());
  // Made anew under the same number within one turn of the program, of
  // another kind: a new widget of that kind, and it takes the focus.
  QWidget* old = v->widget(EDIT_QTY);
  w->destroy(EDIT_QTY);
  w->create(EDIT_QTY, ControlKind::Entry);
  placeOverCell(*w, EDIT_QTY, LIST, 2, 2);
  w->unhide(EDIT_QTY);
  w->select(EDIT_QTY);
  backend.wake();
  backend.settle();
  EXPECT_NE(v->widget(EDIT_QTY), old);
  ASSERT_NE(qobject_cast<QLineEdit*>(v->widget(EDIT_QTY)), nullptr);
  EXPECT_TRUE(v->widget(EDIT_QTY)->hasFocus());
}
