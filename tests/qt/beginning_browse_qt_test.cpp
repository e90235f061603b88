// The beginning browse in real widgets (offscreen): typing on the list,
// the buttons, the update form and its message boxes, as a user drives them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <filesystem>

#include "app/entry_rule.h"
#include "app/recipe_db.h"
#include "app/sample_data.h"
#include "exercises/browse_beginning.h"
#include "platform/qt/list_view.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/window_view.h"
#include "platform/runtime/queue.h"

namespace {

namespace fs = std::filesystem;

void ensureApp() {
  static int argc = 1;
  static char name[] = "test_qt";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

class BeginningBrowseQt : public ::testing::Test {
 protected:
  BeginningBrowseQt() { ensureApp(); }
  void SetUp() override {
    dir = fs::temp_directory_path() / ("beginning-qt-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    files::setDataFolder(dir);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    std::string report;
    ASSERT_TRUE(MakeSampleData(fs::path(TEST_SOURCE_DIR) / "resources" / "sampledata", report)) << report;
  }
  void TearDown() override {
    rt::shutdown();
    while (RECIPE_USECOUNT > 0) ReleaseFile(RECIPE);
    files::setDataFolder({});
    fs::remove_all(dir);
  }

  qtb::WindowView* view(const char* title) { return backend.viewByTitle(title); }
  QMessageBox* messageBox() {
    for (QWidget* t : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<QMessageBox*>(t); b && b->isVisible()) return b;
    return nullptr;
  }
  std::string highlighted(qtb::WindowView* v) {
    rt::Window* w = v->model();
    return w->control(BB_LIST).from->cell(w->selected(BB_LIST), 1);
  }
  QTreeView* tree(qtb::WindowView* v) { return v->findChild<qtb::ListWidget*>("?LIST")->view(); }
  void click(qtb::WindowView* v, const char* id) {
    auto* b = v->findChild<QPushButton*>(id);
    ASSERT_NE(b, nullptr) << id;
    QTest::mouseClick(b, Qt::LeftButton);
    backend.settle();
  }
  void typeInto(qtb::WindowView* v, const char* id, const QString& text) {
    auto* e = v->findChild<QLineEdit*>(id);
    ASSERT_NE(e, nullptr) << id;
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
    backend.settle();
  }

  fs::path dir;
  qtb::QtBackend backend;
};

}  // namespace

TEST_F(BeginningBrowseQt, TheUsersPathWithRealWidgets) {
  rt::start([] {
    rt::start(BROWSEBEGINNING, 25000);
    rt::WindowDef d;
    d.title = "body";
    rt::Window body(d);
    body.open();
    while (body.accept()) {
    }
  });
  backend.settle();
  qtb::WindowView* browse = view("Beginning Browse Exercise");
  ASSERT_NE(browse, nullptr);
  QTreeView* list = tree(browse);
  ASSERT_GT(list->model()->rowCount(), 5);
  EXPECT_EQ(list->model()->index(0, 0).data().toString(), "Apple Pie");

  // A letter typed on the list locates.
  list->setFocus();
  QTest::keyClick(list, Qt::Key_B);
  backend.settle();
  EXPECT_EQ(highlighted(browse), "Baked Beans");
  EXPECT_TRUE(list->selectionModel()->isRowSelected(0, {})) << "the widget shows the highlight";

  // Insert through the form.
  click(browse, "?INSERT");
  qtb::WindowView* form = view("Update Recipe Records");
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(browse->isEnabled()) << "the browse waits while its form is up";
  typeInto(form, "?RCP:NAME", "Meat Balls");
  typeInto(form, "?RCP:CODE", "MBALL");
  click(form, "?OK");
  EXPECT_EQ(view("Update Recipe Records"), nullptr);
  EXPECT_TRUE(browse->isEnabled());
  EXPECT_EQ(highlighted(browse), "Meat Balls");
  int row = list->selectionModel()->currentIndex().row();
  EXPECT_EQ(list->model()->index(row, 0).data().toString(), "Meat Balls");

  // Delete it, confirming in a real message box.
  click(browse, "?DELETE");
  QMessageBox* box = messageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->windowTitle(), "Confirm Delete");
  EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Cancel));
  QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  backend.settle();
  for (int r = 0; r < list->model()->rowCount(); ++r)
    EXPECT_NE(list->model()->index(r, 0).data().toString(), "Meat Balls");

  click(browse, "?CLOSE");
  EXPECT_EQ(view("Beginning Browse Exercise"), nullptr);
}

TEST_F(BeginningBrowseQt, PunctuationTypedOnTheListNeitherDeletesNorInsertsNorScrolls) {
  rt::start([] {
    rt::start(BROWSEBEGINNING, 25000);
    rt::WindowDef d;
    d.title = "body";
    rt::Window body(d);
    body.open();
    while (body.accept()) {
    }
  });
  backend.settle();
  qtb::WindowView* browse = view("Beginning Browse Exercise");
  ASSERT_NE(browse, nullptr);
  QTreeView* list = tree(browse);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_M);
  backend.settle();
  ASSERT_EQ(highlighted(browse), "Mashed Potatoes");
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
    QTest::keyClick(list, Qt::Key_M);  // back at "Mashed Potatoes"
    backend.settle();
    QKeyEvent press(QEvent::KeyPress, t.key, t.mods, t.text);
    QApplication::sendEvent(list, &press);
    backend.settle();
    EXPECT_EQ(messageBox(), nullptr) << "no \"Confirm Delete\"";
    EXPECT_EQ(view("Update Recipe Records"), nullptr) << "no insert form";
    EXPECT_EQ(RECIPE.records(), records) << "no number reserved";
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
  click(browse, "?CLOSE");
}
