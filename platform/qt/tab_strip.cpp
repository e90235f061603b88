/*
 * Mirrors a tab control of the model into a QTabBar and describes that bar to screen readers. On
 * each sync the labels come first, then the tab shown, then the colours, which are turned into one
 * style sheet. The accessible objects keep no copy of labels or selection: a strip object makes
 * one object per tab on request, and each reads the live bar by its index. A screen reader's press
 * changes the bar's current tab, so it takes the same way to the model as a click.
 */
#include "platform/qt/tab_strip.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QColor>
#include <QPointer>
#include <QStringList>

#include <vector>

#include "platform/qt/accessibility.h"

#include "platform/runtime/window.h"
#include "platform/units/units.h"

namespace qtb {

namespace {

// Gives the "#rrggbb" form a style sheet takes: 0xE0E0E0 becomes "#e0e0e0".
QString hex(int rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)).name(); }

// Black or white, whichever reads better on a face of this colour.
QString textOn(int rgb) {
  QColor c = QColor::fromRgb(static_cast<QRgb>(rgb));
  double luminance = 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
  // The weights add up to 1, so a grey's luminance is its own level: 0xE0E0E0 gives about 0.88 and
  // black text, 0x505050 about 0.31 and white.
  return luminance > 0.35 ? QStringLiteral("#000000") : QStringLiteral("#ffffff");
}

}  // namespace

TabStrip::TabStrip(QWidget* parent) : QTabBar(parent) {
  // The sheet built in syncColors draws this same shape (no top border, rounded bottom corners),
  // so the two must change together.
  setShape(QTabBar::RoundedSouth);
  setDrawBase(true);
  setExpanding(false);
  setUsesScrollButtons(true);
  setElideMode(Qt::ElideRight);
  // A click on a tab also takes the focus, so the keys then switch tabs.
  setFocusPolicy(Qt::StrongFocus);
}

void TabStrip::sync(const rt::Control& c) {
  // Splitting an empty text would give one empty label, and so a blank tab; no text must mean no
  // tabs.
  QStringList labels = c.text.empty() ? QStringList() : qs(c.text).split(QLatin1Char('|'));
  while (count() > labels.size()) removeTab(count() - 1);
  // Tabs are matched by position: going from "A|B|C" to "A|C" drops the last tab and renames the
  // second to "C".
  for (int i = 0; i < labels.size(); ++i) {
    if (i >= count())
      addTab(labels[i]);
    else if (tabText(i) != labels[i])
      setTabText(i, labels[i]);
  }
  // The model counts tabs from 1, Qt from 0: selected 3 shows index 2. A value outside the labels
  // leaves the current tab alone, and the check needs the new count, so it follows the label loop.
  if (c.selected >= 1 && c.selected <= count() && currentIndex() != c.selected - 1) setCurrentIndex(c.selected - 1);
  syncColors(c);
}

// A negative colour means not set. Setting just one of the two tab colours still styles both kinds
// of tab, the other taking its default below.
void TabStrip::syncColors(const rt::Control& c) {
  const rt::TabColors& k = c.tabColors;
  QString s;
  if (k.back >= 0) s += QStringLiteral("QTabBar { background: %1; }").arg(hex(k.back));
  if (k.inactive >= 0 || k.active >= 0) {
    // Faces of their own: the style's frame and padding are given with them.
    int inactive = k.inactive >= 0 ? k.inactive : 0xE0E0E0;
    int active = k.active >= 0 ? k.active : 0xFFFFFF;
    s += QStringLiteral(
             "QTabBar::tab { background: %1; color: %2; border: 1px solid #505050; border-top: none;"
             " border-bottom-left-radius: 3px; border-bottom-right-radius: 3px; padding: 1px 10px;"
             " margin-right: 1px; }"
             "QTabBar::tab:selected { background: %3; color: %4; }"
             "QTabBar::tab:!selected { margin-bottom: 2px; }"
             "QTabBar::tab:selected:focus { text-decoration: underline; }")
             .arg(hex(inactive), textOn(inactive), hex(active), textOn(active));
  }
  // Setting a style sheet makes Qt restyle the widget, so it is done only on a change. With no
  // colours left the sheet is empty, which takes the earlier styling off.
  if (s != sheet_) {
    sheet_ = s;
    setStyleSheet(s);
  }
}

// ---- for screen readers --------------------------------------------------------

namespace {

// One tab of a strip; it has no widget of its own.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TabAccessible(TabStrip* strip, int index) : strip_(strip), index_(index) {}
  // The pointer clears itself when the strip is destroyed, and the index may lie past the end
  // after labels were removed; a screen reader can still hold this object in both cases.
  bool isValid() const override { return strip_ && index_ < strip_->count(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(strip_); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    if (!isValid() || t != QAccessible::Name) return {};
    return withoutAccessKeys(strip_->tabText(index_));
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    QRect r = strip_->tabRect(index_);
    // tabRect() is in the strip's coordinates, while accessibility wants screen ones.
    return QRect(strip_->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return QAccessible::PageTab; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    s.selectable = s.focusable = true;
    s.selected = strip_->currentIndex() == index_;
    // The keyboard focus belongs to the strip, so its current tab reports it.
    s.focused = s.selected && strip_->hasFocus();
    s.disabled = !strip_->isEnabled();
    s.invisible = !strip_->isVisible();
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    // Shown as a click shows it: the model hears of it through the strip.
    if (action == pressAction() && isValid() && strip_->isEnabled()) strip_->setCurrentIndex(index_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<TabStrip> strip_;
  int index_;
};

class TabStripAccessible : public QAccessibleWidget {
 public:
  explicit TabStripAccessible(TabStrip* strip) : QAccessibleWidget(strip, QAccessible::PageTabList) {}
  ~TabStripAccessible() override {
    // The tab objects have no QObject whose end would release them, so they are deleted here by
    // id.
    for (QAccessible::Id id : tabs_) QAccessible::deleteAccessibleInterface(id);
  }
  int childCount() const override { return strip()->count(); }
  QAccessibleInterface* child(int i) const override {
    if (i < 0 || i >= strip()->count()) return nullptr;
    // Made in order, so entry i stands for tab i: asking an empty list for child 2 makes 0, 1 and
    // 2. Entries stay when the strip shrinks and serve again when it grows.
    while (static_cast<int>(tabs_.size()) <= i)
      tabs_.push_back(QAccessible::registerAccessibleInterface(
          new TabAccessible(strip(), static_cast<int>(tabs_.size()))));
    return QAccessible::accessibleInterface(tabs_[static_cast<std::size_t>(i)]);
  }
  int indexOfChild(const QAccessibleInterface* c) const override {
    for (int i = 0; i < static_cast<int>(tabs_.size()); ++i)
      if (QAccessible::accessibleInterface(tabs_[static_cast<std::size_t>(i)]) == c) return i;
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // tabAt() gives -1 for a point on no tab.
    int i = strip()->tabAt(strip()->mapFromGlobal(QPoint(x, y)));
    return i >= 0 ? child(i) : nullptr;
  }

 private:
  TabStrip* strip() const { return static_cast<TabStrip*>(widget()); }
  mutable std::vector<QAccessible::Id> tabs_;
};

}  // namespace

QAccessibleInterface* tabStripAccessible(TabStrip* strip) { return new TabStripAccessible(strip); }

}  // namespace qtb
