// The toolbox in real widgets: a click on a picture reaches the region over
// its cell, and every control speaks to a screen reader by the words a user
// sees beside it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>
#include <QWindow>

#include "chart/qngkwrap.h"
#include "chart/state.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/window_view.h"
#include "platform/runtime/window_backend.h"
#include "tests/qt_common/qt_app.h"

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
      {"?ColorPage", "?ColorElement", "#1"},            {"?PatternPage", "?Pattern9", "Fine checkerboard"},
      {"?PatternPage", "?Patterns", "PATTERNS"},        {"?DataPage", "?DataGrid", "Graph data"},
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
