// The names a screen reader hears (the rules are in accessibility.h): each
// control's own words, told apart where two would sound alike, the
// interfaces Qt does not give our widgets, and the toolkit's own dialogs.
#include "platform/qt/accessibility.h"
#include "platform/qt/graph_view.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAbstractItemModel>
#include <QAccessibleWidget>
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextDocumentFragment>

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

#include "platform/qt/list_view.h"
#include "platform/qt/tab_strip.h"
#include "platform/units/units.h"
#include "platform/runtime/listformat.h"
#include "platform/runtime/window_backend.h"

namespace qtb {

namespace {

using K = rt::ControlKind;

// Controls that show no words of their own: a screen reader names them by
// the text a user reads beside them.
bool isField(K k) {
  switch (k) {
    case K::Entry:
    case K::Text:
    case K::List:
    case K::Combo:
    case K::DropList:
    case K::DropCombo:
    case K::Spin:
    case K::Custom:
    case K::Tab:
      return true;
    default:
      return false;
  }
}

bool isLabel(K k) { return k == K::Prompt || k == K::String; }

// Controls whose words a region or box over them gathers.
bool hasWords(K k) {
  switch (k) {
    case K::Prompt:
    case K::String:
    case K::Button:
    case K::Check:
    case K::Radio:
    case K::Group:
    case K::Option:
      return true;
    default:
      return false;
  }
}

struct Rect {
  int x, y, w, h;
  int right() const { return x + w; }
  int bottom() const { return y + h; }
  bool contains(const Rect& r) const { return x <= r.x && y <= r.y && right() >= r.right() && bottom() >= r.bottom(); }
};
Rect rectOf(const rt::Control& c) { return {c.x, c.y, c.w, c.h}; }
bool sameRect(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// The words a control shows itself, "" for none.
QString ownWords(const rt::Window& w, const rt::Control& c) {
  if (c.def.kind == K::String) return qs(w.text(c.number)).simplified();
  if (hasWords(c.def.kind) || c.isMenuItem) return withoutAccessKeys(qs(c.text)).simplified();
  return {};
}

// A prompt directly followed by a field belongs to that field.
bool promptOfNext(const rt::Window& w, int f) {
  return w.has(f + 1) && w.control(f).def.kind == K::Prompt && isField(w.control(f + 1).def.kind);
}

// How far label `l` stands from field `f`: just left of it on the same
// line, or just above it starting at its left edge. INT_MAX when it is
// neither.
int distance(const Rect& l, const Rect& f) {
  bool sameLine = std::max(l.y, f.y) < std::min(l.bottom(), f.bottom());
  if (sameLine && l.right() <= f.x + 2 && f.x - l.right() <= 16) return std::max(0, f.x - l.right());
  bool overlapsAcross = l.x < f.right() && f.x < l.right();
  if (overlapsAcross && l.bottom() <= f.y + 2 && f.y - l.bottom() <= 6 && l.x <= f.x + 8)
    return std::max(0, f.y - l.bottom()) + 1;
  return INT_MAX;
}

// The smallest group or option box around a control.
int enclosingGroup(const rt::Window& w, const rt::Control& c) {
  int best = 0;
  long bestArea = LONG_MAX;
  for (int g = 1; g <= w.controlCount(); ++g) {
    const rt::Control& box = w.control(g);
    if (g == c.number || (box.def.kind != K::Group && box.def.kind != K::Option)) continue;
    if (c.def.parent != g && !rectOf(box).contains(rectOf(c))) continue;
    // A hidden group is not around a control the user sees (pages that
    // take turns in one place).
    if (!w.shown(g) && w.shown(c.number)) continue;
    long area = static_cast<long>(box.w) * box.h;
    if (area < bestArea) {
      best = g;
      bestArea = area;
    }
  }
  return best;
}

// A region or box says what lies inside it.
QString wordsInside(const rt::Window& w, const rt::Control& c) {
  const rt::WindowDef& d = rt::definition(w);
  if (c.def.kind == K::Region && c.def.x <= 0 && c.def.y <= 0 && c.def.x + c.def.w >= d.w &&
      c.def.y + c.def.h >= d.h)
    return qs(w.title());
  QStringList words;
  for (int n = 1; n <= w.controlCount(); ++n) {
    const rt::Control& o = w.control(n);
    if (n == c.number || !hasWords(o.def.kind) || !rectOf(c).contains(rectOf(o))) continue;
    // Pages that take turns in one place: a control of another page is
    // not inside this one.
    if (w.shown(n) != w.shown(c.number)) continue;
    QString s = ownWords(w, o);
    if (!s.isEmpty()) words << s;
  }
  return words.join(QStringLiteral(", "));
}

bool onlyField(const rt::Window& w, int f) {
  for (int n = 1; n <= w.controlCount(); ++n)
    if (n != f && isField(w.control(n).def.kind)) return false;
  return true;
}

QString kindWords(K k) {
  switch (k) {
    case K::Entry: return QStringLiteral("Entry");
    case K::Text: return QStringLiteral("Text");
    case K::List: return QStringLiteral("List");
    case K::Combo: return QStringLiteral("Combo box");
    case K::DropList: return QStringLiteral("Drop-down list");
    case K::DropCombo: return QStringLiteral("Drop-down combo box");
    case K::Spin: return QStringLiteral("Spin box");
    case K::Custom: return QStringLiteral("Custom control");
    case K::Tab: return QStringLiteral("Tabs");
    case K::Region: return QStringLiteral("Region");
    case K::Box: return QStringLiteral("Box");
    case K::Image: return QStringLiteral("Picture");
    case K::Button: return QStringLiteral("Button");
    default: return {};
  }
}

// An editor laid over a list cell is named by the cell's column.
QString columnHeading(const rt::Window& w, const rt::Control& c) {
  if (c.overCell.list == 0 || !w.has(c.overCell.list)) return {};
  const rt::Control& list = w.control(c.overCell.list);
  std::vector<rt::ListColumn> cols = rt::parseListFormat(list.format);
  if (c.overCell.column < 1 || c.overCell.column > static_cast<int>(cols.size())) return {};
  return withoutAccessKeys(qs(cols[static_cast<std::size_t>(c.overCell.column - 1)].heading)).simplified();
}

QString fieldName(const rt::Window& w, const rt::Control& c) {
  if (QString s = columnHeading(w, c); !s.isEmpty()) return s;
  if (int l = labelOf(w, c.number)) {
    QString s = ownWords(w, w.control(l));
    if (!s.isEmpty()) return s;
  }
  if (c.def.kind == K::Custom && !c.text.empty()) return withoutAccessKeys(qs(c.text));
  if (int g = enclosingGroup(w, c)) {
    QString s = ownWords(w, w.control(g));
    if (!s.isEmpty()) return s;
  }
  if (c.def.kind == K::List) {
    // A list without a label says what its columns hold.
    QStringList headings;
    for (const rt::ListColumn& col : rt::parseListFormat(c.format))
      if (!col.heading.empty()) headings << withoutAccessKeys(qs(col.heading)).simplified();
    if (!headings.isEmpty()) return headings.join(QStringLiteral(", "));
  }
  if (!c.def.msg.empty()) return qs(c.def.msg).simplified();
  if (!c.def.tip.empty()) return qs(c.def.tip).simplified();
  if (onlyField(w, c.number)) return qs(w.title());
  return kindWords(c.def.kind);
}

// ---- pictures with choices on them ---------------------------------------------
//
// A picker is a picture with a clickable region over each choice and a
// frame at the same place that shows on the chosen one. A listener meets
// the choices, each named by its tip and selected when its frame shows;
// the frames and the picture under them are decoration.

// The frame of region `f`, 0 when it is no choice of a picker.
int frameOf(const rt::Window& w, int f) {
  const rt::Control& c = w.control(f);
  if (c.def.kind != K::Region || c.def.tip.empty()) return 0;
  for (int n = 1; n <= w.controlCount(); ++n)
    if (n != f && w.control(n).def.kind == K::Box && sameRect(rectOf(w.control(n)), rectOf(c))) return n;
  return 0;
}

// Controls only drawn for a sighted user: the frames of a picker's choices,
// and a picture whose choices speak for it.
std::vector<bool> decorations(const rt::Window& w) {
  std::vector<bool> out(static_cast<std::size_t>(w.controlCount()) + 1, false);
  for (int f = 1; f <= w.controlCount(); ++f) {
    int frame = frameOf(w, f);
    if (!frame) continue;
    out[static_cast<std::size_t>(frame)] = true;
    for (int n = 1; n <= w.controlCount(); ++n)
      if (w.control(n).def.kind == K::Image && rectOf(w.control(n)).contains(rectOf(w.control(f))))
        out[static_cast<std::size_t>(n)] = true;
  }
  return out;
}

constexpr char kChoiceProperty[] = "rtChoice";          // 1 a choice of a picker, 2 the chosen one
constexpr char kDecorationProperty[] = "rtDecoration";  // no part of what a listener meets

// A plain widget of ours: a window's client area, or a region over a
// window's controls. Decided by what the widget is when asked, since Qt asks
// for the interface before the view has said which it is.
//   - A region that is a choice of a picker is an item of the picker,
//     selected when chosen, pressed as a click on it.
//   - A window's client area holds its controls: a listener meets them, not
//     the decoration among them.
class PlainAccessible : public QAccessibleWidget {
 public:
  explicit PlainAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Client) {}
  bool choice() const { return widget()->property(kChoiceProperty).toInt() > 0; }
  bool canvas() const { return widget()->objectName() == QLatin1String("canvas"); }

  QAccessible::Role role() const override { return choice() ? QAccessible::ListItem : QAccessibleWidget::role(); }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (choice()) {
      s.selectable = true;
      s.selected = widget()->property(kChoiceProperty).toInt() == 2;
    }
    return s;
  }
  QStringList actionNames() const override {
    return choice() ? QStringList(pressAction()) : QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (!choice() || action != pressAction()) return QAccessibleWidget::doAction(action);
    // The same press a mouse gives, in the middle of the choice.
    QPointF at(widget()->width() / 2.0, widget()->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget(), &release);
  }

  int childCount() const override {
    return canvas() ? static_cast<int>(parts().size()) : QAccessibleWidget::childCount();
  }
  QAccessibleInterface* child(int i) const override {
    if (!canvas()) return QAccessibleWidget::child(i);
    QList<QWidget*> p = parts();
    return i >= 0 && i < p.size() ? QAccessible::queryAccessibleInterface(p[i]) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* c) const override {
    if (!canvas()) return QAccessibleWidget::indexOfChild(c);
    if (!c || !c->object()) return -1;
    return static_cast<int>(parts().indexOf(qobject_cast<QWidget*>(c->object())));
  }

 private:
  QList<QWidget*> parts() const {
    QList<QWidget*> out;
    for (QObject* o : widget()->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (w && !w->isWindow() && !qobject_cast<QMenu*>(w) && !w->property(kDecorationProperty).toBool())
        out.append(w);
    }
    // In the order of the window's controls, as a reader goes through
    // them, whatever order raising them left them in.
    auto number = [](QWidget* w) {
      bool ok = false;
      int n = w->property("rtControl").toInt(&ok);
      return ok ? n : INT_MAX;
    };
    std::stable_sort(out.begin(), out.end(), [&](QWidget* a, QWidget* b) { return number(a) < number(b); });
    return out;
  }
};

// ---- interfaces Qt does not give our widgets ----------------------------------

// The model keeps a window's radio buttons exclusive, so Qt's own
// exclusivity is off, and Qt then reports them as check boxes.
class RadioAccessible : public QAccessibleWidget {
 public:
  explicit RadioAccessible(QAbstractButton* b) : QAccessibleWidget(b, QAccessible::RadioButton) {}
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = button()->isChecked();
    return s;
  }
  QStringList actionNames() const override { return QStringList(pressAction()) + QAccessibleWidget::actionNames(); }
  void doAction(const QString& action) override {
    if (action == pressAction()) {
      if (button()->isEnabled()) button()->click();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// Qt names a combo box on this platform by its current text, so that two
// lists showing "Black" sound alike and the prompt is heard only through the
// label relation: named by its own name like every control, its text is its
// value. The rest is as Qt's own: the list of choices as its child (and the
// entry of an editable one), opened by its action.
class ComboAccessible : public QAccessibleWidget {
 public:
  explicit ComboAccessible(QComboBox* b) : QAccessibleWidget(b, QAccessible::ComboBox) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
    if (t == QAccessible::Name && box()->accessibleName().isEmpty()) return text(QAccessible::Value);
    return QAccessibleWidget::text(t);
  }
  // A combo box of a page not shown has no choices showing either.
  int childCount() const override { return !box()->isVisible() ? 0 : box()->isEditable() ? 2 : 1; }
  QAccessibleInterface* child(int i) const override {
    if (i >= childCount()) return nullptr;
    if (i == 0) return QAccessible::queryAccessibleInterface(box()->view());
    if (i == 1 && box()->isEditable()) return QAccessible::queryAccessibleInterface(box()->lineEdit());
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* c) const override {
    if (c && c->object() == box()->view()) return 0;
    if (c && box()->isEditable() && c->object() == box()->lineEdit()) return 1;
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    if (box()->isEditable() && box()->lineEdit()->geometry().contains(box()->mapFromGlobal(QPoint(x, y))))
      return child(1);
    return nullptr;
  }
  QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
  void doAction(const QString& action) override {
    if (action != showMenuAction() && action != pressAction()) return QAccessibleWidget::doAction(action);
    if (box()->view()->isVisible()) box()->hidePopup();
    else box()->showPopup();
  }

 private:
  QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

// A static text reads out what it shows, not only as its name.
class StaticTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit StaticTextAccessible(QLabel* l) : QAccessibleWidget(l, QAccessible::StaticText) {}
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return shown();
    return QAccessibleWidget::text(t);
  }
  // A prompt labels the field it moves the focus to.
  QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    auto rels = QAccessibleWidget::relations(match);
    QWidget* buddy = static_cast<QLabel*>(widget())->buddy();
    if (buddy && (match & QAccessible::Labelled))
      if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(buddy))
        rels.append({i, QAccessible::Labelled});
    return rels;
  }
  QString text(int start, int end) const override { return shown().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(shown().size()); }
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

 private:
  QString shown() const {
    auto* l = static_cast<QLabel*>(widget());
    QString t = l->text();
    if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(t)))
      t = QTextDocumentFragment::fromHtml(t).toPlainText();
    return l->buddy() ? withoutAccessKeys(t) : t;
  }
};

// Asked for each class of an object, most derived first, before Qt's own
// factory; the interface is kept for the object's life, so it must not
// depend on what is set on the widget after it was made.
QAccessibleInterface* factory(const QString& className, QObject* o) {
  if (!o || !o->isWidgetType()) return nullptr;
  auto* wd = static_cast<QWidget*>(o);
  if (className == QLatin1String("QRadioButton")) return new RadioAccessible(static_cast<QRadioButton*>(wd));
  if (className == QLatin1String("QComboBox")) return new ComboAccessible(static_cast<QComboBox*>(wd));
  if (className == QLatin1String("QLabel")) {
    auto* l = static_cast<QLabel*>(wd);
    if (l->pixmap().isNull() && l->movie() == nullptr) return new StaticTextAccessible(l);
  }
  if (className == QLatin1String("QWidget")) return new PlainAccessible(wd);
  if (className == QLatin1String("qtb::HelpWindow")) return new QAccessibleWidget(wd, QAccessible::Window);
  if (className == QLatin1String("qtb::GraphView")) return graphAccessible(static_cast<GraphView*>(wd));
  if (className == QLatin1String("qtb::TabStrip")) return tabStripAccessible(static_cast<TabStrip*>(wd));
  // A plain frame is a box or line drawn in a window, which Qt would
  // report as a frame, the role of a top-level window.
  if (className == QLatin1String("QFrame")) {
    auto* f = static_cast<QFrame*>(wd);
    bool line = f->frameShape() == QFrame::HLine || f->frameShape() == QFrame::VLine;
    return new QAccessibleWidget(wd, line ? QAccessible::Separator : QAccessible::Grouping);
  }
  return nullptr;
}

template <class T>
void setName(T* o, const QString& name) {
  if (o && o->accessibleName() != name) o->setAccessibleName(name);
}

// The name by the rules above, before controls that would share it are told
// apart.
QString ownName(const rt::Window& w, int f) {
  if (!w.has(f)) return {};
  const rt::Control& c = w.control(f);
  if (c.isMenuItem) return ownWords(w, c);
  // A short code ("#1") says in full what it stands for.
  if (!c.speech.empty()) return qs(c.speech).simplified();
  switch (c.def.kind) {
    case K::Line: return {};  // a separator has nothing to say
    case K::String: return ownWords(w, c);
    case K::Region:
    case K::Box: {
      // Over a picture there are no words: the tip the mouse shows says it.
      QString s = wordsInside(w, c);
      if (s.isEmpty() && !c.def.tip.empty()) return qs(c.def.tip).simplified();
      return s.isEmpty() ? kindWords(c.def.kind) : s;
    }
    case K::Image: {
      QString s = QFileInfo(qs(c.text)).completeBaseName();
      return s.isEmpty() ? kindWords(c.def.kind) : s;
    }
    case K::Graph: return graphName(w, f);
    default: break;
  }
  // A control that edits a list cell in place is named as its column is.
  if (QString s = columnHeading(w, c); !s.isEmpty()) return s;
  if (isField(c.def.kind)) return fieldName(w, c);
  QString s = ownWords(w, c);
  if (s.isEmpty() && !c.def.tip.empty()) return qs(c.def.tip).simplified();  // a box with no text of its own
  // A group or option box without a caption: the choices it holds.
  if (s.isEmpty() && (c.def.kind == K::Group || c.def.kind == K::Option)) s = wordsInside(w, c);
  return s.isEmpty() ? kindWords(c.def.kind) : s;
}


// The control a prompt's access key moves the focus to: the control after
// it, unless that is no field and the prompt labels one elsewhere (a prompt
// before buttons kept hidden for their access keys).
int buddyOf(const rt::Window& w, int prompt) {
  const int next = prompt + 1;
  if (w.has(next) && isField(w.control(next).def.kind)) return next;
  for (int f = 1; f <= w.controlCount(); ++f)
    if (labelOf(w, f) == prompt) return f;
  return w.has(next) ? next : 0;
}

// ---- controls that would share a name --------------------------------------------

// Controls a listener meets one by one: shown, and not a label (a label's
// name is the text it shows; two prompts "Search:" are told apart by the
// fields they label), nor a separator.
bool takesPart(const rt::Window& w, int n) {
  const K k = w.control(n).def.kind;
  return w.shown(n) && k != K::Prompt && k != K::String && k != K::Line;
}

// Kinds a screen reader reports by one role: alike only among themselves
// (a group box and the field it names differ by their roles).
K roleOf(K k) {
  switch (k) {
    case K::Text: return K::Entry;
    case K::DropList:
    case K::DropCombo: return K::Combo;
    case K::Option: return K::Group;
    default: return k;
  }
}

QString headingsOf(const rt::Control& c) {
  QStringList headings;
  for (const rt::ListColumn& col : rt::parseListFormat(c.format))
    if (!col.heading.empty()) headings << withoutAccessKeys(qs(col.heading)).simplified();
  return headings.join(QStringLiteral(", "));
}

// The shown list a control works on: the nearest one just below it (a
// search entry over its list) or just above it, across the same columns.
int listServed(const rt::Window& w, const rt::Control& c) {
  int best = 0, bestGap = INT_MAX;
  for (int n = 1; n <= w.controlCount(); ++n) {
    const rt::Control& l = w.control(n);
    if (n == c.number || l.def.kind != K::List || !w.shown(n)) continue;
    if (l.x >= c.x + c.w || c.x >= l.x + l.w) continue;
    int below = l.y - (c.y + c.h), above = c.y - (l.y + l.h);
    int gap = below >= -2 ? std::max(0, below) * 2 : above >= -2 ? std::max(0, above) * 2 + 1 : INT_MAX;
    if (gap <= 40 && gap < bestGap) {
      best = n;
      bestGap = gap;
    }
  }
  return best;
}

// What a sighted user tells alike controls apart by, in turn: the group or
// page they sit in, a list's column headings, the list they work on.
QString qualifier(const rt::Window& w, int f, int way, const std::vector<QString>& own) {
  const rt::Control& c = w.control(f);
  switch (way) {
    case 0:
      if (int g = enclosingGroup(w, c)) return ownWords(w, w.control(g));
      return {};
    case 1: return c.def.kind == K::List ? headingsOf(c) : QString();
    case 2:
      if (int l = listServed(w, c)) {
        QString s = headingsOf(w.control(l));
        return s.isEmpty() ? own[static_cast<std::size_t>(l)] : s;
      }
      return {};
    default: return {};
  }
}

// Gives each control of `alike` (which share `name`) the first kind of
// qualifier that tells every one of them apart; their order on the window
// when none does.
void tellApart(const rt::Window& w, const std::vector<int>& alike, const QString& name,
               const std::vector<QString>& own, std::vector<QString>& names) {
  for (int way = 0; way < 3; ++way) {
    QStringList qs;
    for (int n : alike) qs << qualifier(w, n, way, own);
    bool apart = !qs.contains(QString()) && !qs.contains(name) && qs.removeDuplicates() == 0;
    if (!apart) continue;
    for (std::size_t i = 0; i < alike.size(); ++i)
      names[static_cast<std::size_t>(alike[i])] = name + QStringLiteral(" (") + qualifier(w, alike[i], way, own) + QLatin1Char(')');
    return;
  }
  for (std::size_t i = 0; i < alike.size(); ++i)
    names[static_cast<std::size_t>(alike[i])] =
        name + QStringLiteral(" (%1 of %2)").arg(i + 1).arg(alike.size());
}

// The names of controls 1 to controlCount (index 0 unused).
std::vector<QString> controlNames(const rt::Window& w) {
  std::vector<QString> own(static_cast<std::size_t>(w.controlCount()) + 1);
  for (int n = 1; n <= w.controlCount(); ++n) own[static_cast<std::size_t>(n)] = ownName(w, n);
  std::vector<QString> names = own;
  std::map<std::pair<K, QString>, std::vector<int>> alikes;
  for (int n = 1; n <= w.controlCount(); ++n) {
    const QString& name = own[static_cast<std::size_t>(n)];
    if (takesPart(w, n) && !name.isEmpty()) alikes[{roleOf(w.control(n).def.kind), name}].push_back(n);
  }
  for (const auto& [key, alike] : alikes)
    if (alike.size() > 1) tellApart(w, alike, key.second, own, names);
  return names;
}

// With QTB_CONTROLS_LOG naming a file, each window adds a line there when
// it appears and whenever its title changes: its title and its controls'
// kinds and names, for the checks that read windows through the
// accessibility bus (which does not carry a control's kind).
void logControls(QWidget& v, const rt::Window& w, const std::vector<QString>& names) {
  static const QString path = qEnvironmentVariable("QTB_CONTROLS_LOG");
  if (path.isEmpty()) return;
  QString title = qs(w.title());
  if (v.property("rtLoggedTitle").toString() == title) return;
  v.setProperty("rtLoggedTitle", title);
  QStringList controls;
  for (int n = 1; n <= w.controlCount(); ++n) {
    const rt::Control& c = w.control(n);
    QString name = names[static_cast<std::size_t>(n)];
    name.replace(QLatin1Char('\t'), QLatin1Char(' '));
    controls << QStringLiteral("%1:%2:%3").arg(QString::fromLatin1(rt::kindName(c.def.kind)),
                                                w.shown(n) ? QStringLiteral("shown") : QStringLiteral("hidden"), name);
  }
  QFile f(path);
  if (!f.open(QIODevice::Append | QIODevice::Text)) return;
  f.write((title + QLatin1Char('\t') + controls.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
}

}  // namespace

void nameFurniture(QWidget* window) {
  for (QSizeGrip* g : window->findChildren<QSizeGrip*>()) setName(g, QStringLiteral("Size grip"));
  for (QScrollBar* b : window->findChildren<QScrollBar*>())
    setName(b, b->orientation() == Qt::Vertical ? QStringLiteral("Vertical scroll bar")
                                                : QStringLiteral("Horizontal scroll bar"));
}

QString withoutAccessKeys(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // "&x" shows x underlined; "&&" shows one "&".
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

int labelOf(const rt::Window& w, int f) {
  if (!w.has(f) || f < 1 || !isField(w.control(f).def.kind)) return 0;
  if (f > 1 && f <= w.controlCount() && w.control(f - 1).def.kind == K::Prompt) return f - 1;
  const Rect field = rectOf(w.control(f));
  int best = 0, bestDistance = INT_MAX;
  for (int l = 1; l <= w.controlCount(); ++l) {
    const rt::Control& c = w.control(l);
    if (l == f || !isLabel(c.def.kind) || ownWords(w, c).isEmpty()) continue;
    // A prompt belongs to the field after it, and to the fields that take
    // turns with that one in its place.
    if (promptOfNext(w, l) && !sameRect(rectOf(w.control(l + 1)), field)) continue;
    int d = distance(rectOf(c), field);
    if (d < bestDistance) {
      best = l;
      bestDistance = d;
    }
  }
  return best;
}

QString accessibleNameOf(const rt::Window& w, int f) {
  if (!w.has(f)) return {};
  if (f < 1 || f > w.controlCount()) return ownName(w, f);  // a menu item, a control made at run time
  return controlNames(w)[static_cast<std::size_t>(f)];
}

QString headedCellName(const QAbstractItemModel& m, const QModelIndex& cell) {
  auto shown = [&m](int row, int column) {
    return m.data(m.index(row, column), Qt::DisplayRole).toString().simplified();
  };
  QString text = shown(cell.row(), cell.column());
  if (text.isEmpty()) text = QStringLiteral("empty");
  if (cell.row() == 0 || cell.column() == 0) return text;
  // A set without a legend, a point without a label, and the blank last
  // row and column (where a new set or point is typed): by their numbers.
  QString set = shown(cell.row(), 0), point = shown(0, cell.column());
  if (set.isEmpty()) set = QStringLiteral("Set %1").arg(cell.row());
  if (point.isEmpty()) point = QStringLiteral("Point %1").arg(cell.column());
  return set + QStringLiteral(", ") + point + QStringLiteral(": ") + text;
}

void nameControls(QWidget& window, const ControlWidgets& controls, const rt::Window& w) {
  const std::vector<QString> names = controlNames(w);
  const std::vector<bool> decoration = decorations(w);
  std::vector<int> numbers;
  for (int n = 1; n <= w.controlCount(); ++n) numbers.push_back(n);
  for (int n : w.createdControls()) numbers.push_back(n);
  for (int n : numbers) {
    QWidget* wd = controls.widget(n);
    if (!wd) continue;
    QString name = n <= w.controlCount() ? names[static_cast<std::size_t>(n)] : ownName(w, n);
    setName(wd, name);
    if (n <= w.controlCount()) {
      bool deco = decoration[static_cast<std::size_t>(n)];
      if (wd->property(kDecorationProperty).toBool() != deco) wd->setProperty(kDecorationProperty, deco);
      int frame = frameOf(w, n);
      int choice = frame == 0 ? 0 : w.shown(frame) ? 2 : 1;
      if (wd->property(kChoiceProperty).toInt() != choice) {
        bool was = wd->property(kChoiceProperty).toInt() == 2;
        wd->setProperty(kChoiceProperty, choice);
        if (was != (choice == 2) && QAccessible::isActive()) {
          QAccessible::State changed;
          changed.selected = true;
          QAccessibleStateChangeEvent e(wd, changed);
          QAccessible::updateAccessibility(&e);
        }
      }
    }
    // The parts a control is made of speak by its name too.
    if (auto* l = qobject_cast<ListWidget*>(wd)) setName(l->view(), name);
    if (auto* b = qobject_cast<QComboBox*>(wd)) {
      setName(b->lineEdit(), name);
      setName(b->view(), name);  // its list, when it drops down
    }
    // A prompt's access key moves the focus to the field it names, and the
    // prompt labels that field.
    const rt::Control& c = w.control(n);
    if (c.def.kind == K::Prompt) {
      auto* l = qobject_cast<QLabel*>(wd);
      QWidget* buddy = controls.widget(buddyOf(w, n));
      if (l && buddy && l->buddy() != buddy) l->setBuddy(buddy);
    }
  }
  // The window's client area adds no words to the controls it holds (the
  // window has the title); an empty one, a frame's backdrop, is the window's.
  if (QWidget* canvas = controls.canvas())
    setName(canvas, canvas->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty() ? qs(w.title()) : QString());
  for (int n : rt::menuItems(w))
    if (QMenu* m = controls.menu(n)) setName(m, accessibleNameOf(w, n));
  nameFurniture(&window);
  logControls(window, w, names);
}

void nameToolkitParts(QWidget* window) {
  nameFurniture(window);
  // The split between a file dialog's places and its files.
  if (qobject_cast<QFileDialog*>(window))
    for (auto* s : window->findChildren<QSplitter*>()) setName(s, QStringLiteral("Places and files"));
  // The pages of a tab widget: named as the tab shown.
  for (auto* t : window->findChildren<QTabWidget*>()) {
    auto* stack = t->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (!stack || t->property("rtNamesPages").toBool()) continue;
    t->setProperty("rtNamesPages", true);
    auto name = [t, stack] { setName(stack, withoutAccessKeys(t->tabText(t->currentIndex()))); };
    QObject::connect(t, &QTabWidget::currentChanged, stack, name);
    name();
  }
}

namespace {

// Names the parts of the toolkit's own dialogs as they appear, those we
// open and those they open themselves (a print dialog's properties).
class ToolkitDialogs : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && o->isWidgetType()) {
      auto* wd = static_cast<QWidget*>(o);
      if (wd->isWindow() && !dynamic_cast<ControlWidgets*>(wd)) nameToolkitParts(wd);
    }
    return false;
  }
};

}  // namespace

void installAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(factory);
  qApp->installEventFilter(new ToolkitDialogs(qApp));
}

}  // namespace qtb
