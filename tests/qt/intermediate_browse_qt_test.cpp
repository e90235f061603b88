// The intermediate browse in real widgets (offscreen): the row editor's
// controls sit exactly over the cells of the row being edited, in both
// column orders, and real keys move through them.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>

#include "exercises/browse_intermediate.h"
#include "platform/qt/list_view.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/window_view.h"
#include "tests/common/program_body.h"
#include "tests/common/recipe_folder.h"
#include "tests/qt_common/qt_app.h"

namespace {

class IntermediateBrowseQt : public RecipeFolderTest {
 protected:
  void SetUp() override {
    RecipeFolderTest::SetUp();
    sampleData();
    rt::start([] { programBody({BROWSEINTERMEDIATE}); });
    backend.settle();
    v = backend.viewByTitle("Intermediate Browse Exercise");
    ASSERT_NE(v, nullptr);
    tree = qobject_cast<qtb::ListWidget*>(v->widget(BI_INGREDIENTS))->view();
  }

  void click(const char* id) {
    auto* b = v->findChild<QAbstractButton*>(id);
    ASSERT_NE(b, nullptr) << id;
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    backend.settle();
  }
  // Where the tree view draws a cell, in the window's canvas.
  QRect drawnCell(int row, int column) const {
    QRect r = tree->visualRect(tree->model()->index(row - 1, column - 1));
    return QRect(tree->viewport()->mapTo(v->canvas(), r.topLeft()), r.size());
  }
  // Each edit control over the cell of the column that shows its field.
  void expectOverRow(int row, const std::vector<int>& controlsByColumn) {
    for (int column = 1; column <= static_cast<int>(controlsByColumn.size()); ++column) {
      int f = controlsByColumn[static_cast<std::size_t>(column - 1)];
      QWidget* editor = v->widget(f);
      ASSERT_NE(editor, nullptr) << f;
      EXPECT_TRUE(editor->isVisible()) << f;
      QRect cell = drawnCell(row, column);
      ASSERT_FALSE(cell.isEmpty()) << f;
      EXPECT_EQ(editor->geometry(), cell) << "control " << f << " over column " << column;
    }
  }

  QApplication& application = app();  // before the backend, which needs it
  qtb::QtBackend backend;
  qtb::WindowView* v = nullptr;
  QTreeView* tree = nullptr;
};

}  // namespace

TEST_F(IntermediateBrowseQt, TheEditControlsSitExactlyOverTheRowsCells) {
  tree->setFocus();
  QTest::keyClick(tree, Qt::Key_Down);
  backend.settle();
  click("?INGCHANGE");
  ASSERT_EQ(v->model()->selected(BI_INGREDIENTS), 2);
  expectOverRow(2, {BI_EDIT_INGREDIENT, BI_EDIT_MEASURE, BI_EDIT_QUANTITY});
  auto* name = qobject_cast<QLineEdit*>(v->widget(BI_EDIT_INGREDIENT));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), "Cinnamon");
  EXPECT_TRUE(name->hasFocus());
  EXPECT_EQ(v->findChild<QPushButton*>("?INGCHANGE")->text(), "&Save");

  // Real keys: Tab moves along the row, Escape gives it up.
  QTest::keyClick(name, Qt::Key_Tab);
  backend.settle();
  EXPECT_TRUE(v->widget(BI_EDIT_MEASURE)->hasFocus());
  QTest::keyClick(v->widget(BI_EDIT_MEASURE), Qt::Key_Escape);
  backend.settle();
  EXPECT_TRUE(v->model()->createdControls().empty()) << "the edit is over";
  EXPECT_EQ(v->findChild<QPushButton*>("?INGCHANGE")->text(), "Change");
  EXPECT_TRUE(tree->hasFocus());
}

TEST_F(IntermediateBrowseQt, ByMeasureTheControlsFollowTheColumns) {
  click("?BYMEASURE");
  ASSERT_EQ(tree->model()->headerData(0, Qt::Horizontal).toString(), "Measure");
  click("?INGINSERT");
  ASSERT_EQ(v->model()->selected(BI_INGREDIENTS), 1);
  // Measure, Qty, Ingredient from the left.
  expectOverRow(1, {BI_EDIT_MEASURE, BI_EDIT_QUANTITY, BI_EDIT_INGREDIENT});
  EXPECT_TRUE(v->widget(BI_EDIT_MEASURE)->hasFocus()) << "the first column shown is edited first";
  EXPECT_EQ(qobject_cast<QSpinBox*>(v->widget(BI_EDIT_QUANTITY))->value(), 1);
  EXPECT_EQ(qobject_cast<QSpinBox*>(v->widget(BI_EDIT_QUANTITY))->maximum(), 99);
  EXPECT_EQ(qobject_cast<QComboBox*>(v->widget(BI_EDIT_MEASURE))->count(), 6);
  QTest::keyClick(v->widget(BI_EDIT_MEASURE), Qt::Key_Escape);
  backend.settle();
  EXPECT_TRUE(v->model()->createdControls().empty());
  EXPECT_NE(tree->model()->index(0, 2).data().toString(), "") << "the blank row is gone";
}

// The Sort By list speaks by its prompt's words, and so does its list when
// it drops down.
TEST_F(IntermediateBrowseQt, TheSortByListAndItsPopupAreNamed) {
  auto* sort = qobject_cast<QComboBox*>(v->widget(BI_SORT));
  ASSERT_NE(sort, nullptr);
  sort->showPopup();
  backend.settle();
  QAccessibleInterface* popup = QAccessible::queryAccessibleInterface(sort->view());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->text(QAccessible::Name).toStdString(), "Sort By:");
  EXPECT_EQ(popup->text(QAccessible::Name), QAccessible::queryAccessibleInterface(sort)->text(QAccessible::Name))
      << "the list's own name";
  sort->hidePopup();
}
