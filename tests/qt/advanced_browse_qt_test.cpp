// The advanced browse in real widgets (offscreen): a click on a tab puts the
// recipe list in the other order, the step row's editors sit exactly over
// the cells of the blank row, and a click into a course of the menu form
// opens the lookup of that course.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTreeView>
#include <string>

#include "exercises/browse_advanced.h"
#include "exercises/row_updaters.h"
#include "platform/qt/list_view.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/window_view.h"
#include "tests/common/program_body.h"
#include "tests/common/recipe_folder.h"
#include "tests/qt_common/qt_app.h"

namespace {

class AdvancedBrowseQt : public RecipeFolderTest {
 protected:
  void SetUp() override {
    RecipeFolderTest::SetUp();
    sampleData();
    rt::start([] { programBody({BROWSEADVANCED}); });
    backend.settle();
    v = backend.viewByTitle("Advanced Browse Exercise");
    ASSERT_NE(v, nullptr);
  }
  QTreeView* tree(int list) const { return qobject_cast<qtb::ListWidget*>(v->widget(list))->view(); }
  void click(qtb::WindowView* in, const char* id) {
    auto* b = in->findChild<QPushButton*>(id);
    ASSERT_NE(b, nullptr) << id;
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    backend.settle();
  }
  QRect drawnCell(int list, int row, int column) const {
    QTreeView* t = tree(list);
    QRect r = t->visualRect(t->model()->index(row - 1, column - 1));
    return QRect(t->viewport()->mapTo(v->canvas(), r.topLeft()), r.size());
  }

  // The menu form for the menu list's row `row`, active.
  qtb::WindowView* openMenuForm(int row) {
    QTreeView* menus = tree(BA_MENUS);
    QTest::mouseClick(menus->viewport(), Qt::LeftButton, {},
                      menus->visualRect(menus->model()->index(row - 1, 1)).center());
    backend.settle();
    click(v, "?CHANGE");
    qtb::WindowView* form = backend.viewByTitle("Update Menu Records");
    if (form) form->activateWindow();
    backend.settle();
    return form;
  }
  qtb::WindowView* lookup() const { return backend.viewByTitle("Beginning Browse Exercise"); }
  // The identifier of the control whose widget has the keyboard.
  static std::string focused() {
    QWidget* f = QApplication::focusWidget();
    return f ? f->objectName().toStdString() : "none";
  }

  QApplication& application = app();  // before the backend, which needs it
  qtb::QtBackend backend;
  qtb::WindowView* v = nullptr;
};

}  // namespace

TEST_F(AdvancedBrowseQt, AClickOnATabPutsTheRecipesInTheOtherOrder) {
  auto* strip = qobject_cast<QTabBar*>(v->widget(BA_RECIPE_ORDER));
  ASSERT_NE(strip, nullptr);
  ASSERT_EQ(strip->count(), 2);
  EXPECT_EQ(strip->tabText(1), "By Code");
  QTreeView* recipes = tree(BA_RECIPES);
  EXPECT_EQ(recipes->model()->headerData(1, Qt::Horizontal).toString(), "Name");
  QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(1).center());
  backend.settle();
  EXPECT_EQ(recipes->model()->headerData(1, Qt::Horizontal).toString(), "Code");
  EXPECT_EQ(recipes->model()->index(0, 1).data().toString(), "APIE");
  EXPECT_EQ(recipes->model()->index(1, 1).data().toString(), "BANAN") << "in code order";
  EXPECT_TRUE(strip->hasFocus());
  QTest::keyClick(strip, Qt::Key_Tab, Qt::ControlModifier);
  backend.settle();
  EXPECT_EQ(strip->currentIndex(), 0);
  EXPECT_EQ(recipes->model()->headerData(1, Qt::Horizontal).toString(), "Name");
}

TEST_F(AdvancedBrowseQt, TheStepEditorsSitOverTheBlankRowAtTheHighlight) {
  QTreeView* steps = tree(BA_STEPS);
  steps->setFocus();
  QTest::keyClick(steps, Qt::Key_Down);
  backend.settle();
  QTest::keyClick(steps, Qt::Key_Insert);
  backend.settle();
  ASSERT_EQ(v->model()->selected(BA_STEPS), 2);
  for (int column = 1; column <= 2; ++column) {
    QWidget* editor = v->widget(INS_EDIT_BASE - 1 + column);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->geometry(), drawnCell(BA_STEPS, 2, column)) << "column " << column;
  }
  auto* number = qobject_cast<QSpinBox*>(v->widget(INS_EDIT_STEP));
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->value(), 1);
  EXPECT_EQ(number->maximum(), 99);
  EXPECT_TRUE(number->hasFocus());
  QTest::keyClick(number, Qt::Key_Escape);
  backend.settle();
  EXPECT_TRUE(v->model()->createdControls().empty());
  EXPECT_EQ(steps->model()->index(1, 1).data().toString(), "Toss with sugar") << "the highlighted step is back";
}

TEST_F(AdvancedBrowseQt, AClickIntoACourseOfTheMenuFormOpensItsLookup) {
  QTreeView* menus = tree(BA_MENUS);
  QTest::mouseClick(menus->viewport(), Qt::LeftButton, {}, menus->visualRect(menus->model()->index(0, 1)).center());
  backend.settle();
  click(v, "?CHANGE");
  qtb::WindowView* form = backend.viewByTitle("Update Menu Records");
  ASSERT_NE(form, nullptr) << "Change acts on the menu list";
  auto* side = form->findChild<QLineEdit*>("?SIDERCPENTRY");
  ASSERT_NE(side, nullptr);
  EXPECT_EQ(side->text(), "MASHP");
  QTest::mouseClick(side, Qt::LeftButton);
  backend.settle();
  qtb::WindowView* lookup = backend.viewByTitle("Beginning Browse Exercise");
  ASSERT_NE(lookup, nullptr);
  QTreeView* sides = qobject_cast<qtb::ListWidget*>(lookup->widget(1))->view();
  EXPECT_EQ(sides->model()->index(0, 0).data().toString(), "Baked Beans");
  EXPECT_EQ(sides->model()->index(0, 2).data().toString(), "Side");
  QTest::mouseClick(sides->viewport(), Qt::LeftButton, {}, sides->visualRect(sides->model()->index(0, 0)).center());
  backend.settle();
  click(lookup, "?SELECT");
  EXPECT_EQ(backend.viewByTitle("Beginning Browse Exercise"), nullptr);
  EXPECT_EQ(side->text(), "BBEAN");
  EXPECT_FALSE(backend.viewByTitle("Beginning Browse Exercise")) << "no second lookup when the form is back";
  click(form, "?OK");
  EXPECT_EQ(backend.viewByTitle("Update Menu Records"), nullptr);
  EXPECT_EQ(menus->model()->index(0, 3).data().toString(), "BBEAN");
}

// Tab walks the menu form with real widgets: each course's lookup opens once
// as its entry is reached, and after it the focus stays on that entry, so
// the next Tab goes on to the next course and at last to OK.
TEST_F(AdvancedBrowseQt, TabWalksTheMenuFormOpeningEachLookupOnce) {
  qtb::WindowView* form = openMenuForm(2);
  ASSERT_NE(form, nullptr);
  auto tab = [&] {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    backend.settle();
  };
  EXPECT_EQ(focused(), "?MEN:DATE");
  const struct {
    const char* entry;
    const char* button;  // what ends the lookup
  } courses[] = {{"?MAINRCPENTRY", "?SELECT"}, {"?SIDERCPENTRY", "?CLOSE"}, {"?DESSERTRCPENTRY", "?SELECT"}};
  for (const auto& c : courses) {
    tab();
    ASSERT_NE(lookup(), nullptr) << c.entry << " opens its lookup";
    click(lookup(), c.button);
    EXPECT_EQ(lookup(), nullptr) << c.entry << ": the lookup opens once";
    form->activateWindow();  // the window manager hands the form back its activation
    backend.settle();
    EXPECT_EQ(lookup(), nullptr) << c.entry << ": coming back opens no second lookup";
    EXPECT_EQ(focused(), c.entry) << "the focus stays on the course just looked up";
  }
  tab();
  EXPECT_EQ(lookup(), nullptr);
  EXPECT_EQ(focused(), "?OK");
  auto text = [&](const char* id) { return form->findChild<QLineEdit*>(id)->text().toStdString(); };
  EXPECT_EQ(text("?MAINRCPENTRY"), "BSTEW") << "the first main dish, selected";
  EXPECT_EQ(text("?SIDERCPENTRY"), "GBEAN") << "closed without a pick";
  EXPECT_EQ(text("?DESSERTRCPENTRY"), "APIE");
}

// The lookup also opens once for the prompt's letter and for a click, and
// the focus then stays where it was sent.
TEST_F(AdvancedBrowseQt, ALetterOrAClickOpensTheLookupOnce) {
  qtb::WindowView* form = openMenuForm(2);
  ASSERT_NE(form, nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
  backend.settle();
  ASSERT_NE(lookup(), nullptr) << "Alt+M";
  click(lookup(), "?CLOSE");
  form->activateWindow();
  backend.settle();
  EXPECT_EQ(lookup(), nullptr);
  EXPECT_EQ(focused(), "?MAINRCPENTRY");

  QTest::mouseClick(form->findChild<QLineEdit*>("?DESSERTRCPENTRY"), Qt::LeftButton);
  backend.settle();
  ASSERT_NE(lookup(), nullptr) << "a click on Dessert";
  click(lookup(), "?CLOSE");
  form->activateWindow();
  backend.settle();
  EXPECT_EQ(lookup(), nullptr);
  EXPECT_EQ(focused(), "?DESSERTRCPENTRY");
}

// What a screen reader reads of the lists: the mark column by the name
// "Marked" and its cells as "marked" or "not marked"; a step number
// without the blank its picture pads it with.
TEST_F(AdvancedBrowseQt, AScreenReaderReadsTheMarksAndTheStepNumbersAsWords) {
  QTreeView* recipes = tree(BA_RECIPES);
  QTest::keyClick(recipes, Qt::Key_Space);  // marks row 1
  backend.settle();
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(recipes);
  ASSERT_NE(list, nullptr);
  QAccessibleTableInterface* table = list->tableInterface();
  ASSERT_NE(table, nullptr);
  QAccessibleInterface* heading = table->columnCount() > 0 ? list->child(0) : nullptr;
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->text(QAccessible::Name).toStdString(), "Marked");
  struct Cell {
    QTreeView* view;
    int row, column;
    const char* read;
  };
  for (const Cell& c : {Cell{recipes, 0, 0, "marked"}, Cell{recipes, 1, 0, "not marked"},
                        Cell{tree(BA_STEPS), 0, 0, "1"}}) {
    QAccessibleInterface* l = QAccessible::queryAccessibleInterface(c.view);
    QAccessibleInterface* cell = l->tableInterface()->cellAt(c.row, c.column);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name).toStdString(), c.read) << "row " << c.row;
  }
}

// The menu list does not grow with the window; within it, its columns show
// their headings and their rows whole, without a scroll bar: the mark
// column and the wide date column give what they do not use.
TEST_F(AdvancedBrowseQt, TheMenuListShowsItsHeadingsAndRowsWhole) {
  v->resize(1200, 800);
  backend.settle();
  QTreeView* menus = tree(BA_MENUS);
  QHeaderView* header = menus->header();
  int total = 0;
  for (int col = 0; col < header->count(); ++col) {
    const int width = menus->columnWidth(col);
    total += width;
    QString heading = menus->model()->headerData(col, Qt::Horizontal).toString();
    EXPECT_GE(width, header->fontMetrics().horizontalAdvance(heading)) << heading.toStdString();
    for (int row = 0; row < menus->model()->rowCount(); ++row) {
      QString text = menus->model()->index(row, col).data().toString();
      EXPECT_GE(width, menus->fontMetrics().horizontalAdvance(text)) << text.toStdString();
    }
  }
  EXPECT_LE(total, menus->viewport()->width()) << "no column reaches past the list's edge";
}
