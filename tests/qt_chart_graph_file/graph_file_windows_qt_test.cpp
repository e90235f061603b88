// The pick and save windows in real widgets (offscreen): the names a screen
// reader hears, Qt's file dialog with the graph files' filter and default
// extension, and a name chosen from the real combo box's list.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <string>

#include "chart/qngkwrap.hpp"
#include "chart/state.h"
#include "platform/qt/accessibility.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/window_view.h"
#include "platform/runtime/layout.h"
#include "platform/runtime/window.h"
#include "tests/common/temp_folder.h"
#include "tests/qt_common/gestures.h"
#include "tests/qt_common/qt_app.h"

namespace {

// Drives the windows that GK_PICKGRAPH and GK_SAVEGRAPH open with real clicks and keys, and checks
// both the widgets and what the calls hand back. The fixture first saves two graphs to a file in a
// temporary folder. Pick and Save then start a call on the runtime and return its window's view
// while the call still waits; the result reaches picked_ or id_ when the call ends. The chart code
// keeps its settings in globals, so the fixture resets them before and after each test.
QString nameOf(QObject* o) {
  QAccessibleInterface* i = QAccessible::queryAccessibleInterface(o);
  return i ? i->text(QAccessible::Name) : QStringLiteral("<none>");
}

// Goes through the application's top-level widgets and returns the first file dialog on screen, or
// null. Visibility is tested because a closed dialog can stay in that list until it is deleted.
QFileDialog* visibleFileDialog() {
  for (QWidget* t : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QFileDialog*>(t); d && d->isVisible()) return d;
  return nullptr;
}

class GraphFileWindowsQt : public ::testing::Test {
 protected:
  // Leaves sales.gph with "Quarterly Sales" as graph 1 and "budget" as graph 2. The tests count on
  // these numbers: replacing the first gives 1 back, and a new graph gets 3.
  GraphFileWindowsQt() {
    gk::ResetState();
    rt::setString(QN_GKW_DATAFILEEXT, sizeof QN_GKW_DATAFILEEXT, "gph");
    rt::setString(path_, sizeof path_, at("sales.gph"));
    for (const char* name : {"Quarterly Sales", "budget"}) {
      GraphDataQueue q;
      // The row of this type carries the graph's name as its value; Save() names its own graph the
      // same way.
      q.buffer.DATATYPE = 8;
      q.buffer.DATAVALUE = name;
      q.add();
      char file[255];
      rt::setString(file, sizeof file, at("sales.gph"));
      // Starts at -1 for each graph, so the second is added beside the first and does not replace
      // it.
      std::int32_t id = -1;
      // With nullptr where Save() passes GK_GIVEN8(1), the graph is written at once and no window
      // opens.
      GK_SAVEGRAPH(file, &id, &q, nullptr, "");
    }
  }
  ~GraphFileWindowsQt() override { gk::ResetState(); }

  std::string at(const std::string& name) const { return (folder.path() / name).string(); }
  std::string path() const { return rt::getString(path_, sizeof path_); }

  qtb::WindowView* Pick() {
    // The call returns only when the window is closed, so picked_ keeps its starting value until
    // then.
    rt::start([this] { picked_ = GK_PICKGRAPH(path_, &id_, "Open Graph"); });
    backend.settle();
    return backend.viewByTitle("Open Graph");
  }
  qtb::WindowView* Save() {
    rt::start([this] {
      graph_.buffer.DATATYPE = 8;
      graph_.buffer.DATAVALUE = "Untitled";
      graph_.add();
      // Runs until the window closes, using path_, id_ and graph_ after Save() has returned. They
      // are members so that they last that long.
      GK_SAVEGRAPH(path_, &id_, &graph_, GK_GIVEN8(1), "");
    });
    backend.settle();
    return backend.viewByTitle("Save Graph");
  }

  // Declared first and so destroyed last: the folder is still there while the backend is taken
  // down.
  TempFolder folder{"graph-file-qt"};
  // Declared before the backend, since Qt's widgets need the application object to exist first.
  QApplication& application = app();
  qtb::QtBackend backend;
  char path_[255];
  std::int32_t id_ = 0;
  // Neither 0 (Cancel) nor 1 (Ok), so a test can tell a call that has returned from one still
  // waiting.
  std::uint8_t picked_ = 9;
  GraphDataQueue graph_;
};

TEST_F(GraphFileWindowsQt, EveryControlIsNamedByItsWords) {
  qtb::WindowView* v = Pick();
  ASSERT_NE(v, nullptr);
  rt::Window& w = *v->model();
  struct Case {
    const char* id;
    const char* name;
  };
  for (Case c : {Case{"?FILENAME", "File Name:"}, Case{"?LOOKUP", "..."}, Case{"?GRAPHLIST", "Available Graphs:"},
                 Case{"?OK", "Ok"}, Case{"?CANCEL", "Cancel"}, Case{"?HELP", "Help"}})
    EXPECT_EQ(nameOf(v->widget(w.feq(c.id))), c.name) << c.id;
  qtgesture::click(backend, v, "?CANCEL");
  EXPECT_EQ(picked_, 0);
}

TEST_F(GraphFileWindowsQt, TheGraphNameIsNamedByItsPrompt) {
  qtb::WindowView* v = Save();
  ASSERT_NE(v, nullptr);
  rt::Window& w = *v->model();
  const int name = w.feq("?GRAPHNAME");
  // This asks the platform's own rule for the name; the checks below ask what the widgets really
  // tell a screen reader.
  EXPECT_EQ(qtb::accessibleNameOf(w, name), "Graph Name:");
  // The focus is in the combo box's text, which speaks by the prompt; the
  // combo box itself is labelled by it (its own name is its text on this
  // desktop).
  auto* combo = qobject_cast<QComboBox*>(v->widget(name));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(nameOf(combo->lineEdit()), "Graph Name:");
  QAccessibleInterface* i = QAccessible::queryAccessibleInterface(combo);
  ASSERT_NE(i, nullptr);
  auto labels = i->relations(QAccessible::Label);
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0].first->text(QAccessible::Name), "Graph Name:");
  qtgesture::click(backend, v, "?CANCEL");
}

TEST_F(GraphFileWindowsQt, TheSaveWindowsFileDialogGivesANewNameTheExtension) {
  qtb::WindowView* v = Save();
  ASSERT_NE(v, nullptr);
  qtgesture::click(backend, v, "?LOOKUP");
  QFileDialog* d = visibleFileDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), "Select Graph File");
  EXPECT_EQ(d->nameFilters(), (QStringList{"Graph Files (*.gph)", "All Files (*)"}));
  EXPECT_EQ(d->defaultSuffix(), "gph");
  EXPECT_EQ(d->fileMode(), QFileDialog::AnyFile);
  EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptOpen) << "adding to a file asks no question about replacing it";
  // The object name Qt gives the name field in its own file dialog. A desktop's native dialog
  // would have no such child to type into.
  auto* name = d->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr);
  // Typed without an extension and naming no existing file: AnyFile lets it through and the
  // default suffix makes it fresh.gph.
  name->setText(QString::fromStdString(at("fresh")));
  QTest::keyClick(name, Qt::Key_Return);
  backend.settle();
  rt::Window& w = *v->model();
  EXPECT_EQ(w.text(w.feq("?FILENAME")), at("fresh.gph"));
  qtgesture::click(backend, v, "?CANCEL");
}

TEST_F(GraphFileWindowsQt, ThePickWindowsFileDialogWantsAFileThatIsThere) {
  qtb::WindowView* v = Pick();
  ASSERT_NE(v, nullptr);
  qtgesture::click(backend, v, "?LOOKUP");
  QFileDialog* d = visibleFileDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
  // The dialog has to go first, so that the click on Cancel reaches the window behind it.
  d->reject();
  backend.settle();
  qtgesture::click(backend, v, "?CANCEL");
}

TEST_F(GraphFileWindowsQt, ANameChosenFromTheComboBoxIsTheOneSaved) {
  qtb::WindowView* v = Save();
  ASSERT_NE(v, nullptr);
  auto* combo = qobject_cast<QComboBox*>(v->widget(v->model()->feq("?GRAPHNAME")));
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->count(), 2);
  // "budget" was saved second, and a plain byte comparison would also put the capital Q first, so
  // the list is sorted without regard to case.
  EXPECT_EQ(combo->itemText(0), "budget");
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);  // drops the list down
  QListView* list = qobject_cast<QListView*>(combo->view());
  ASSERT_NE(list, nullptr);
  // The keys go to the dropped-down list, not to the combo box: Down reaches the second item and
  // Return chooses it.
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  backend.settle();
  EXPECT_EQ(combo->currentText(), "Quarterly Sales");
  qtgesture::click(backend, v, "?OK");
  // Another graph's name: the user is asked before it is replaced.
  QMessageBox* box = qtgesture::visibleMessageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), "A graph named Quarterly Sales is already in this file. Replace it?");
  box->button(QMessageBox::Yes)->click();
  backend.settle();
  EXPECT_EQ(backend.viewByTitle("Save Graph"), nullptr);
  // Replacing keeps the number of the graph that had the name, the first one saved.
  EXPECT_EQ(id_, 1);
  EXPECT_EQ(rt::getString(QN_GKW_GRAPHNAME, sizeof QN_GKW_GRAPHNAME), "Quarterly Sales");
}

// Typing in the name entry keeps what was typed ("budg" is not made
// "budget"), and Return there presses Ok: a new graph beside the others.
TEST_F(GraphFileWindowsQt, ATypedNameStaysAsTypedAndReturnSavesIt) {
  qtb::WindowView* v = Save();
  ASSERT_NE(v, nullptr);
  auto* combo = qobject_cast<QComboBox*>(v->widget(v->model()->feq("?GRAPHNAME")));
  ASSERT_NE(combo, nullptr);
  combo->setFocus();
  // Selects the name already there, so the typed letters replace it and are not added to it.
  combo->lineEdit()->selectAll();
  QTest::keyClicks(combo->lineEdit(), "budg");
  EXPECT_EQ(combo->currentText(), "budg");
  QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
  backend.settle();
  // "budg" is the name of no graph in the file, so there is nothing to replace and no question.
  EXPECT_EQ(qtgesture::visibleMessageBox(), nullptr);
  EXPECT_EQ(backend.viewByTitle("Save Graph"), nullptr) << "Return did not press Ok";
  EXPECT_EQ(id_, 3);
  EXPECT_EQ(rt::getString(QN_GKW_GRAPHNAME, sizeof QN_GKW_GRAPHNAME), "budg");
}

// Return presses each window's Ok from the file name entry too.
TEST_F(GraphFileWindowsQt, ReturnPressesOkInThePickWindow) {
  qtb::WindowView* v = Pick();
  ASSERT_NE(v, nullptr);
  auto* entry = v->findChild<QLineEdit*>("?FILENAME");
  ASSERT_NE(entry, nullptr);
  // The entry already holds the path of sales.gph from the fixture, so Return has a file with
  // graphs to accept.
  entry->setFocus();
  QTest::keyClick(entry, Qt::Key_Return);
  backend.settle();
  EXPECT_EQ(backend.viewByTitle("Open Graph"), nullptr);
  EXPECT_EQ(picked_, 1);
}

TEST_F(GraphFileWindowsQt, ReturnPressesOkInTheSaveWindow) {
  qtb::WindowView* v = Save();
  ASSERT_NE(v, nullptr);
  auto* entry = v->findChild<QLineEdit*>("?FILENAME");
  ASSERT_NE(entry, nullptr);
  entry->setFocus();
  QTest::keyClick(entry, Qt::Key_Return);
  backend.settle();
  EXPECT_EQ(backend.viewByTitle("Save Graph"), nullptr);
  // The name was left as the call supplied it. No graph in the file is called that, so it gets the
  // number after 1 and 2.
  EXPECT_EQ(id_, 3) << "saved as a new graph \"Untitled\"";
}

}  // namespace
