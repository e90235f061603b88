// The tab strip control over QTabBar: one tab per "|"-separated label of
// the control's text, the tab the model chose shown, and the colours the
// window set (the tab shown, the others, the strip behind them). Its tabs
// hang from its top edge, as sheet tabs under the list whose order they
// choose. A user's choice reaches the model through rt::input (the window
// view connects it); the keys that switch tabs go there too.
#pragma once

#include <QTabBar>

class QAccessibleInterface;

namespace rt {
struct Control;
}

namespace qtb {

class TabStrip : public QTabBar {
  Q_OBJECT
 public:
  explicit TabStrip(QWidget* parent = nullptr);
  // Labels, the tab shown and the colours as the model has them.
  void sync(const rt::Control& c);

 private:
  void syncColors(const rt::Control& c);
  QString sheet_;
};

// What a screen reader is told of a strip: a page tab list of the strip's
// own name (the window's rule, accessibility.h) whose children are its tabs,
// each named by its label, selected when shown, and pressed to show it.
QAccessibleInterface* tabStripAccessible(TabStrip* strip);

}  // namespace qtb
