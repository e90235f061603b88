// The beginning browse in real widgets (offscreen): typing on the list,
// the buttons, the update form and its message boxes, as a user drives them.
// One step of the user's path a test; each test walks the steps before it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTreeView>

#include "app/entry_rule.h"
#include "app/recipe_db.h"
#include "exercises/browse_beginning.h"
#include "platform/qt/help_window.h"
#include "platform/qt/list_view.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/window_view.h"
#include "platform/runtime/queue.h"
#include "tests/common/program_body.h"
#include "tests/common/recipe_folder.h"
#include "tests/qt_common/gestures.h"
#include "tests/qt_common/qt_app.h"

namespace {

using qtgesture::click;
using qtgesture::typeInto;

class BeginningBrowseQt : public RecipeFolderTest {
 protected:
  // The order matters: the base class prepares the folder, the sample recipes go in, and then the
  // program starts, so the browse finds them when it first fills its list.
  void SetUp() override {
    RecipeFolderTest::SetUp();
    sampleData();
    rt::start([] { programBody({BROWSEBEGINNING}); });
    backend.settle();
    browse = view("Beginning Browse Exercise");
    ASSERT_NE(browse, nullptr);
    list = tree(browse);
  }

  qtb::WindowView* view(const char* title) { return backend.viewByTitle(title); }
  // Reads the highlighted name from the model: the selected row of the list's source, column 1. It
  // says nothing about the widget, so tests that care about the display check the tree as well.
  std::string highlighted(qtb::WindowView* v) {
    rt::Window* w = v->model();
    return w->control(BB_LIST).from->cell(w->selected(BB_LIST), 1);
  }
  // Unchecked: the window must exist and hold a list named ?LIST. The result is the inner tree,
  // which takes the keys, and not the ListWidget around it.
  QTreeView* tree(qtb::WindowView* v) { return v->findChild<qtb::ListWidget*>("?LIST")->view(); }

  // The steps of the path that later steps start from.
  void typeB() {
    list->setFocus();
    QTest::keyClick(list, Qt::Key_B);
    backend.settle();
  }
  // The insert form must already be open. OK closes it when the record is accepted, so any pointer
  // to the form is stale afterwards.
  void fillTheInsertForm() {
    qtb::WindowView* form = view("Update Recipe Records");
    typeInto(backend, form, "?RCP:NAME", "Meat Balls");
    typeInto(backend, form, "?RCP:CODE", "MBALL");
    click(backend, form, "?OK");
  }
  void insertMeatBalls() {
    click(backend, browse, "?INSERT");
    fillTheInsertForm();
  }
  // Delete, and the message box that asks to confirm it.
  QMessageBox* askToDelete() {
    // The result is null if no box came up, so callers assert on it before passing it to answer().
    click(backend, browse, "?DELETE");
    return qtgesture::visibleMessageBox();
  }
  // The button must be one the box offers, since button() gives null for others. Do not use the
  // box after this call.
  void answer(QMessageBox* box, QMessageBox::StandardButton button) {
    QTest::mouseClick(box->button(button), Qt::LeftButton);
    backend.settle();
  }

  // Members are built in the order they are declared, so this line has to stay above the backend.
  QApplication& application = app();  // before the backend, which needs it
  qtb::QtBackend backend;
  qtb::WindowView* browse = nullptr;
  QTreeView* list = nullptr;
};

}  // namespace

TEST_F(BeginningBrowseQt, TheListShowsTheFirstRecipes) {
  ASSERT_GT(list->model()->rowCount(), 5);
  EXPECT_EQ(list->model()->index(0, 0).data().toString(), "Apple Pie");
}

TEST_F(BeginningBrowseQt, ALetterTypedOnTheListLocates) {
  typeB();
  EXPECT_EQ(highlighted(browse), "Baked Beans");
  // The located recipe is at the top of the list, hence row 0. This checks the tree's selection,
  // where highlighted() checked the model.
  EXPECT_TRUE(list->selectionModel()->isRowSelected(0, {})) << "the widget shows the highlight";
}

TEST_F(BeginningBrowseQt, InsertThroughTheFormShowsTheNewRecipeHighlighted) {
  typeB();
  click(backend, browse, "?INSERT");
  qtb::WindowView* form = view("Update Recipe Records");
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(browse->isEnabled()) << "the browse waits while its form is up";
  fillTheInsertForm();
  EXPECT_EQ(view("Update Recipe Records"), nullptr);
  EXPECT_TRUE(browse->isEnabled());
  EXPECT_EQ(highlighted(browse), "Meat Balls");
  // The new recipe's place in the list is not fixed, so the row comes from the tree's current
  // index and its text is then compared.
  int row = list->selectionModel()->currentIndex().row();
  EXPECT_EQ(list->model()->index(row, 0).data().toString(), "Meat Balls");
}

TEST_F(BeginningBrowseQt, DeleteIsConfirmedInARealMessageBox) {
  typeB();
  insertMeatBalls();
  QMessageBox* box = askToDelete();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->windowTitle(), "Confirm Delete");
  // With Cancel as the default, a stray Return does not delete the record.
  EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Cancel));
  answer(box, QMessageBox::Ok);
  // Looks through the rows the list holds now, wherever the highlight went after the delete.
  for (int r = 0; r < list->model()->rowCount(); ++r)
    EXPECT_NE(list->model()->index(r, 0).data().toString(), "Meat Balls");
}

TEST_F(BeginningBrowseQt, CloseClosesTheBrowse) {
  typeB();
  insertMeatBalls();
  QMessageBox* box = askToDelete();
  ASSERT_NE(box, nullptr);
  answer(box, QMessageBox::Ok);
  click(backend, browse, "?CLOSE");
  EXPECT_EQ(view("Beginning Browse Exercise"), nullptr);
}

// Checks through the whole program what the key code tests check on single events: characters such
// as "." and "&" must not act as editing or scrolling keys.
TEST_F(BeginningBrowseQt, PunctuationTypedOnTheListNeitherDeletesNorInsertsNorScrolls) {
  list->setFocus();
  QTest::keyClick(list, Qt::Key_M);
  backend.settle();
  ASSERT_EQ(highlighted(browse), "Mashed Potatoes");
  // Taken before any key is sent. An insert that was opened and then cancelled could still show up
  // as a changed count.
  long records = RECIPE.records();
  struct Typed {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* text;
  };
  // Once Delete, Insert, Up, Down, End and Page Up by their character codes.
  for (Typed t : {Typed{Qt::Key_Period, {}, "."}, Typed{Qt::Key_Minus, {}, "-"},
                  Typed{Qt::Key_Ampersand, Qt::ShiftModifier, "&"}, Typed{Qt::Key_ParenLeft, Qt::ShiftModifier, "("},
                  Typed{Qt::Key_NumberSign, Qt::ShiftModifier, "#"}, Typed{Qt::Key_Exclam, Qt::ShiftModifier, "!"}}) {
    SCOPED_TRACE(t.text);
    // A shifted digit moves the highlight, so every round goes back to the same recipe first.
    QTest::keyClick(list, Qt::Key_M);  // back at "Mashed Potatoes"
    backend.settle();
    // Built by hand so that key, modifiers and text reach the list exactly as the table gives
    // them.
    QKeyEvent press(QEvent::KeyPress, t.key, t.mods, t.text);
    QApplication::sendEvent(list, &press);
    backend.settle();
    EXPECT_EQ(qtgesture::visibleMessageBox(), nullptr) << "no \"Confirm Delete\"";
    EXPECT_EQ(view("Update Recipe Records"), nullptr) << "no insert form";
    EXPECT_EQ(RECIPE.records(), records) << "no number reserved";
    // Holds for "." and "-" alone: the shifted characters count as digits and may move the
    // highlight by locating.
    if (t.mods == Qt::NoModifier) {
      EXPECT_EQ(highlighted(browse), "Mashed Potatoes") << "nothing scrolled";
    }
  }
  // Shift on a digit locates that digit: every name sorts after "7".
  QTest::keyClick(list, Qt::Key_M);
  backend.settle();
  QKeyEvent shift7(QEvent::KeyPress, Qt::Key_Ampersand, Qt::ShiftModifier, "&");
  QApplication::sendEvent(list, &shift7);
  backend.settle();
  EXPECT_EQ(highlighted(browse), "Apple Pie");
  click(backend, browse, "?CLOSE");
}

// The limit is 20 bytes, not 20 characters, and an accented letter takes two in UTF-8. "Crème
// brûlée à l" is 16 characters and exactly 20 bytes, so the next letter is refused. "Tartelette
// aux poir" is 19 bytes; the "é" would need bytes 20 and 21, so it is left out whole instead of
// being cut in half.
TEST_F(BeginningBrowseQt, ANameTypedIntoTheFormIsKeptInWholeCharactersThatFitTheField) {
  struct Case {
    const char* typed;
    const char* kept;  // RCP:NAME holds 20 bytes
    const char* code;
  };
  for (Case c : {Case{"Crème brûlée à la maison", "Crème brûlée à l", "CREME"},
                 Case{"Tartelette aux poiré", "Tartelette aux poir", "TARTE"}}) {
    SCOPED_TRACE(c.typed);
    click(backend, browse, "?INSERT");
    qtb::WindowView* form = view("Update Recipe Records");
    ASSERT_NE(form, nullptr);
    auto* name = form->findChild<QLineEdit*>("?RCP:NAME");
    name->setFocus();
    // Key by key, as a keyboard types them (QTest knows only ASCII keys).
    for (QChar ch : QString::fromUtf8(c.typed)) {
      // Key 0 with text: the line edit inserts the event's text, so accented letters can be typed
      // without a key code for them.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(name, &press);
    }
    EXPECT_EQ(name->text(), QString::fromUtf8(c.kept)) << "the entry takes what the field can hold";
    QTest::keyClick(name, Qt::Key_Tab);
    backend.settle();
    typeInto(backend, form, "?RCP:CODE", c.code);
    click(backend, form, "?OK");
    ASSERT_EQ(view("Update Recipe Records"), nullptr);
    // Compares the stored bytes, so half of a two-byte letter at the end would be noticed here
    // even if the widget hid it.
    EXPECT_EQ(highlighted(browse), c.kept) << "stored and shown whole, with no half character";
  }
  click(backend, browse, "?CLOSE");
}

TEST_F(BeginningBrowseQt, F1AnywhereInTheWindowShowsItsHelpTopic) {
  for (const char* id : {"?LIST", "?SEARCH", "?INSERT"}) {
    SCOPED_TRACE(id);
    // The help window stays after its first use. Hiding it makes the visibility check below prove
    // that this round's F1 opened it.
    if (qtb::HelpWindow* h = backend.helpWindow()) h->hide();
    // For the list the focus must go to the inner tree; looking up ?LIST would give the widget
    // around it.
    QWidget* w = std::string(id) == "?LIST" ? static_cast<QWidget*>(list) : browse->findChild<QWidget*>(id);
    ASSERT_NE(w, nullptr);
    w->setFocus();
    QTest::keyClick(w, Qt::Key_F1);
    backend.settle();
    qtb::HelpWindow* h = backend.helpWindow();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->isVisible());
    EXPECT_EQ(h->currentPage(), "BeginningExample.html");
  }
  // The last round had the focus on the Insert button, so this shows that F1 did not press it.
  EXPECT_EQ(view("Update Recipe Records"), nullptr) << "F1 is help, nothing else";
  click(backend, browse, "?CLOSE");
}
