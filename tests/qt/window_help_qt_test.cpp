// F1 in real widgets (offscreen) shows the help topic of where the user is:
// in a window with a topic, whichever control has the focus; on a
// highlighted item of the frame's menus, that item's topic. Each topic is a
// page of the help file: an unknown one would show the contents.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>

#include "app/frame.h"
#include "exercises/browse_advanced.h"
#include "exercises/browse_beginning.h"
#include "exercises/browse_intermediate.h"
#include "platform/qt/help_window.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/window_view.h"
#include "tests/common/program_body.h"
#include "tests/common/recipe_folder.h"
#include "tests/qt_common/gestures.h"
#include "tests/qt_common/qt_app.h"

namespace {

class WindowHelpQt : public RecipeFolderTest {
 protected:
  void SetUp() override {
    RecipeFolderTest::SetUp();
    sampleData();
  }
  // The page the help window shows after F1 went to `target`, or "" when
  // no help came up.
  QString pageAfterF1(QWidget* target) {
    if (qtb::HelpWindow* h = backend.helpWindow()) h->hide();
    QTest::keyClick(target, Qt::Key_F1);
    backend.settle();
    qtb::HelpWindow* h = backend.helpWindow();
    return h && h->isVisible() ? h->currentPage() : QString();
  }

  QApplication& application = app();  // before the backend, which needs it
  qtb::QtBackend backend;
};

}  // namespace

TEST_F(WindowHelpQt, F1InAnExerciseWindowShowsItsTopicWhereverTheFocusIs) {
  struct Case {
    const char* title;
    const char* focused;  // a control of the window
    const char* page;
  };
  rt::start([] { programBody({BROWSEBEGINNING, BROWSEINTERMEDIATE, BROWSEADVANCED}); });
  backend.settle();
  for (const Case& c : {Case{"Beginning Browse Exercise", "?SEARCH", "BeginningExample.html"},
                        Case{"Intermediate Browse Exercise", "?RCPSEARCH", "IntermediateExample.html"},
                        Case{"Intermediate Browse Exercise", "?INGINSERT", "IntermediateExample.html"},
                        Case{"Advanced Browse Exercise", "?SEARCH2", "AdvancedExample.html"},
                        Case{"Advanced Browse Exercise", "?CLOSE", "AdvancedExample.html"}}) {
    SCOPED_TRACE(std::string(c.title) + ", " + c.focused);
    qtb::WindowView* v = backend.viewByTitle(c.title);
    ASSERT_NE(v, nullptr);
    v->activateWindow();
    auto* w = v->findChild<QWidget*>(c.focused);
    ASSERT_NE(w, nullptr);
    w->setFocus();
    backend.settle();
    EXPECT_EQ(pageAfterF1(w).toStdString(), c.page);
  }
  for (const char* title : {"Beginning Browse Exercise", "Intermediate Browse Exercise", "Advanced Browse Exercise"})
    qtgesture::click(backend, backend.viewByTitle(title), "?CLOSE");
  EXPECT_EQ(backend.viewByTitle("Intermediate Browse Exercise"), nullptr) << "F1 changed nothing else";
}

TEST_F(WindowHelpQt, F1OnAHighlightedMenuItemShowsItsTopic) {
  struct Case {
    const char* item;
    const char* page;
  };
  // The frame's own definition: its menus with their items' topics.
  rt::start([] {
    rt::Window frame(MainFrameDef());
    frame.open();
    while (frame.accept()) {
    }
  });
  backend.settle();
  qtb::WindowView* v = backend.viewByTitle(QString::fromStdString(MainFrameDef().title));
  ASSERT_NE(v, nullptr);
  for (const Case& c : {Case{"?BEGINNING", "BeginningExample.html"}, Case{"?INTERMEDIATE", "IntermediateExample.html"},
                        Case{"?ADVANCED", "AdvancedExample.html"}, Case{"?POPUPEXAMPLE", "VantorPopupInfo.html"}}) {
    SCOPED_TRACE(c.item);
    auto* a = v->findChild<QAction*>(c.item);
    ASSERT_NE(a, nullptr);
    auto* menu = qobject_cast<QMenu*>(a->parent());
    ASSERT_NE(menu, nullptr);
    menu->popup(v->mapToGlobal(QPoint(10, 10)));
    menu->setActiveAction(a);
    backend.settle();
    EXPECT_EQ(pageAfterF1(menu).toStdString(), c.page);
    EXPECT_FALSE(menu->isVisible()) << "the menu gives way to the help";
  }
  EXPECT_EQ(backend.viewByTitle("Beginning Browse Exercise"), nullptr) << "F1 started nothing";
}
