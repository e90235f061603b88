// The widget of each kind of control (an entry's byte limit, a spin box's
// range, an outside control from its maker) and the menus, the connections
// that turn the user's doing into the model's input, and the events of
// those widgets that reach the model as keys, clicks and texts.
#include "platform/qt/control_widgets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTimer>
#include <QValidator>

#include <algorithm>

#include "platform/qt/graph_view.h"
#include "platform/qt/keyboard_popup.h"
#include "platform/qt/list_view.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/tab_strip.h"
#include "platform/runtime/input.h"
#include "platform/runtime/picture.h"
#include "platform/units/units.h"

namespace qtb {

namespace {

// An alerted key is the program's: the control does nothing with it (Tab
// moves no focus), and what was typed so far is already in the model.
bool reportAlerted(rt::Window& w, int f, QObject* o, const QKeyEvent& k) {
  int code = keyCode(k);
  if (code == 0 || !w.alerted(f, code)) return false;
  if (auto* le = qobject_cast<QLineEdit*>(o)) le->setModified(false);
  // The program may want what the key brings: the character typed (a grid
  // starts a cell's edit with it), or the clipboard's text for Ctrl+V, read
  // here on the clipboard's own thread.
  QString text;
  if (code == (rt::KEY_CTRL | 'V')) text = QGuiApplication::clipboard()->text();
  else if (!(k.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !k.text().isEmpty() && k.text()[0].isPrint())
    text = k.text();
  rt::input::key(w, f, code, text.toStdString());
  return true;
}

// An entry holds at most as many UTF-8 bytes as its picture's width: the
// field behind it counts bytes, not characters. A change that would go past
// it (typed, pasted or set) keeps the text that was there and puts in as
// much of the new characters as fits, in whole characters, where they went
// in; the rest is refused. What was there is the last text let in: Qt asks
// the validator about every change of the text, the program's too.
class ByteLimit : public QValidator {
 public:
  ByteLimit(int bytes, QObject* parent) : QValidator(parent), bytes_(bytes) {}
  State validate(QString& input, int& pos) const override {
    if (input.toUtf8().size() <= bytes_) {
      last_ = input;
      return Acceptable;
    }
    // The change: what `input` has between the part it shares with the
    // last text at its start and the part it shares at its end.
    const QString& was = last_;
    qsizetype head = 0;
    while (head < was.size() && head < input.size() && was[head] == input[head]) ++head;
    qsizetype tail = 0;
    while (tail < was.size() - head && tail < input.size() - head &&
           was[was.size() - 1 - tail] == input[input.size() - 1 - tail])
      ++tail;
    // Never split a surrogate pair at either edge.
    if (head > 0 && input[head - 1].isHighSurrogate()) --head;
    if (tail > 0 && input[input.size() - tail].isLowSurrogate()) --tail;
    QString before = input.left(head), after = input.right(tail);
    QString added = input.mid(head, input.size() - head - tail);
    qsizetype room = bytes_ - (before.toUtf8().size() + after.toUtf8().size());
    qsizetype take = 0, used = 0;
    while (take < added.size()) {
      qsizetype n = added[take].isHighSurrogate() && take + 1 < added.size() ? 2 : 1;
      qsizetype b = added.mid(take, n).toUtf8().size();
      if (used + b > room) break;
      used += b;
      take += n;
    }
    if (room < 0) {
      // The text before the change did not fit either (the first text
      // seen): it keeps its first whole characters that fit.
      QString all = input;
      while (all.toUtf8().size() > bytes_) all.chop(all.size() >= 2 && all.back().isLowSurrogate() ? 2 : 1);
      input = all;
      pos = std::min<int>(pos, static_cast<int>(input.size()));
    } else {
      input = before + added.left(take) + after;
      pos = static_cast<int>(head + take);
    }
    last_ = input;
    return Acceptable;
  }

 private:
  int bytes_;
  mutable QString last_;
};

void limitBytes(QLineEdit* e, const std::string& picture) {
  if (int n = rt::pictureWidth(picture); n > 0) e->setValidator(new ByteLimit(n, e));
}

}  // namespace

bool takesFocus(rt::ControlKind k) {
  switch (k) {
    case rt::ControlKind::Prompt:
    case rt::ControlKind::String:
    case rt::ControlKind::Group:
    case rt::ControlKind::Box:
    case rt::ControlKind::Line:
    case rt::ControlKind::Image:
    case rt::ControlKind::Region:
    case rt::ControlKind::Option:
      return false;
    default:
      return true;
  }
}

QWidget* makeControlWidget(rt::Window& w, const rt::Control& c) {
  using K = rt::ControlKind;
  switch (c.def.kind) {
    case K::Prompt: {
      auto* l = new QLabel(qs(c.text));
      l->setTextFormat(Qt::PlainText);
      l->setAttribute(Qt::WA_TransparentForMouseEvents);
      return l;
    }
    case K::String: {
      auto* l = new QLabel;
      l->setTextFormat(Qt::PlainText);
      l->setAttribute(Qt::WA_TransparentForMouseEvents);
      return l;
    }
    case K::Entry: {
      auto* e = new QLineEdit;
      e->setReadOnly(c.def.readOnly);
      limitBytes(e, c.picture);
      if (c.picture.size() > 1 && (c.picture[1] == 'N' || c.picture[1] == 'n' || c.picture[0] == 'N'))
        e->setAlignment(Qt::AlignRight);
      return e;
    }
    case K::Text: {
      auto* t = new QPlainTextEdit;
      t->setReadOnly(c.def.readOnly);
      // Tab moves on, as in any dialog, or a keyboard user is caught here.
      t->setTabChangesFocus(true);
      return t;
    }
    case K::Button: {
      auto* b = new QPushButton(qs(c.text));
      b->setDefault(c.def.defaultButton);
      b->setAutoDefault(false);
      return b;
    }
    case K::Check: return new QCheckBox(qs(c.text));
    case K::Radio: {
      auto* r = new QRadioButton(qs(c.text));
      r->setAutoExclusive(false);  // the model says which one is on
      return r;
    }
    case K::Option:
    case K::Group: {
      auto* g = new QGroupBox(qs(c.text));
      g->setAttribute(Qt::WA_TransparentForMouseEvents);
      return g;
    }
    case K::Box: {
      auto* f = new QFrame;
      f->setFrameShape(QFrame::Box);
      f->setAttribute(Qt::WA_TransparentForMouseEvents);
      return f;
    }
    case K::Line: {
      auto* f = new QFrame;
      f->setFrameShape(c.w >= c.h ? QFrame::HLine : QFrame::VLine);
      f->setFrameShadow(QFrame::Sunken);
      return f;
    }
    case K::Region: return new QWidget;
    case K::Image: {
      // A picture is a static control: clicks go through it to the region
      // beneath, as they do through texts.
      auto* l = new QLabel;
      l->setAlignment(Qt::AlignCenter);
      l->setAttribute(Qt::WA_TransparentForMouseEvents);
      return l;
    }
    case K::List: return new ListWidget(w.id(), c.number, nullptr);
    case K::Combo:
    case K::DropList:
    case K::DropCombo: {
      auto* b = new QComboBox;
      b->setEditable(c.def.kind != K::DropList);
      if (b->lineEdit()) {
        limitBytes(b->lineEdit(), c.picture);
        // What the user types stays as typed: no inline completion from the
        // list, and Return adds no item to it.
        b->setCompleter(nullptr);
        b->setInsertPolicy(QComboBox::NoInsert);
      }
      if (c.def.drop > 0) b->setMaxVisibleItems(c.def.drop);
      return b;
    }
    case K::Spin: {
      auto* s = new QSpinBox;
      s->setRange(c.def.rangeLow, c.def.rangeHigh > c.def.rangeLow ? c.def.rangeHigh : 999999);
      s->setSingleStep(c.def.step > 0 ? c.def.step : 1);
      return s;
    }
    case K::Tab: {
      auto* t = new TabStrip;
      t->sync(c);
      return t;
    }
    case K::Graph: return new GraphView(w.id(), c.number, c.graph);
    case K::Custom: {
      if (auto f = QtBackend::customControl(c.text)) {
        if (QWidget* wd = f(w, c.number, nullptr)) return wd;
      }
      auto* f = new QFrame;
      f->setFrameShape(QFrame::StyledPanel);
      return f;
    }
  }
  return new QWidget;
}

void connectControlInput(QObject& view, int window, QWidget* wd, const rt::Control& c) {
  using K = rt::ControlKind;
  int f = c.number;
  auto model = [window] { return QtBackend::syncing() ? nullptr : rt::findWindow(window); };
  // Text typed into a field reaches the program once the field is left.
  // Text set through the accessibility interface is set as a program sets
  // it, unmodified and outside our own mirroring, and arrives at once, as
  // if typed and the field left.
  auto acceptWhenFinished = [&view, model, f](QLineEdit* e) {
    QObject::connect(e, &QLineEdit::editingFinished, &view, [model, e, f] {
      rt::Window* w = model();
      if (!w || !e->isModified()) return;
      e->setModified(false);
      rt::input::type(*w, f, e->text().toStdString());
    });
    QObject::connect(e, &QLineEdit::textChanged, &view, [model, e, f](const QString& t) {
      rt::Window* w = model();
      if (w && !e->isModified()) rt::input::type(*w, f, t.toStdString());
    });
  };
  wd->installEventFilter(&view);
  // Keys go to the widget the control hands its focus to (a list's view),
  // whose Tab moves the focus before any parent sees the key: alerted keys
  // are taken there.
  for (QWidget* p = wd->focusProxy(); p; p = p->focusProxy()) {
    p->setProperty(kInnerProperty, true);
    p->installEventFilter(&view);
  }
  if (c.def.kind != K::List) {
    wd->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(wd, &QWidget::customContextMenuRequested, &view, [window, wd, f](const QPoint& p) {
      if (rt::Window* w = rt::findWindow(window)) {
        QPoint g = wd->mapToGlobal(p);
        rt::input::rightClick(*w, f, g.x(), g.y());
      }
    });
  }
  if (!takesFocus(c.def.kind)) wd->setFocusPolicy(Qt::NoFocus);
  // A control that carries a popup is reached by the keyboard too (an
  // outside control's placeholder would not take the focus).
  else if (wd->focusPolicy() == Qt::NoFocus) wd->setFocusPolicy(Qt::StrongFocus);
  switch (c.def.kind) {
    case K::Button:
    case K::Check:
    case K::Radio:
      QObject::connect(static_cast<QAbstractButton*>(wd), &QAbstractButton::clicked, &view, [model, f] {
        if (rt::Window* w = model()) rt::input::click(*w, f);
      });
      break;
    case K::Entry: {
      auto* e = static_cast<QLineEdit*>(wd);
      QObject::connect(e, &QLineEdit::textEdited, &view, [model, e, f](const QString& t) {
        // The user's edit, even when the byte limit cut it short: Qt then
        // sets the text anew and forgets that it was modified, and the
        // field would take the model's text back over the typing.
        e->setModified(true);
        if (rt::Window* w = model()) rt::input::edit(*w, f, t.toStdString());
      });
      acceptWhenFinished(e);
      break;
    }
    case K::Text: {
      auto* t = static_cast<QPlainTextEdit*>(wd);
      QObject::connect(t, &QPlainTextEdit::textChanged, &view, [model, t, f] {
        rt::Window* w = model();
        if (!w) return;
        // Nobody types into a field without the focus: that text came
        // through the accessibility interface.
        if (!t->hasFocus()) {
          rt::input::type(*w, f, t->toPlainText().toStdString());
          return;
        }
        t->setProperty("rtDirty", true);
        rt::input::edit(*w, f, t->toPlainText().toStdString());
      });
      break;
    }
    case K::Combo:
    case K::DropList:
    case K::DropCombo: {
      auto* b = static_cast<QComboBox*>(wd);
      QObject::connect(b, &QComboBox::activated, &view, [model, f](int i) {
        if (rt::Window* w = model()) rt::input::choose(*w, f, i + 1);
      });
      if (QLineEdit* e = b->lineEdit()) {
        e->installEventFilter(&view);
        e->setProperty(kControlProperty, f);
        acceptWhenFinished(e);
      }
      break;
    }
    case K::Spin: {
      auto* s = static_cast<QSpinBox*>(wd);
      // Keys reach the spin box's own line edit.
      for (QLineEdit* e : s->findChildren<QLineEdit*>()) e->installEventFilter(&view);
      QObject::connect(s, &QSpinBox::valueChanged, &view, [model, s, f] {
        rt::Window* w = model();
        if (!w) return;
        // Set through the accessibility interface, without the focus.
        if (!s->hasFocus()) rt::input::type(*w, f, s->text().toStdString());
        else rt::input::edit(*w, f, s->text().toStdString());
      });
      QObject::connect(s, &QSpinBox::editingFinished, &view, [model, s, f] {
        if (rt::Window* w = model()) rt::input::type(*w, f, s->text().toStdString());
      });
      break;
    }
    case K::Tab: {
      auto* t = static_cast<QTabBar*>(wd);
      QObject::connect(t, &QTabBar::currentChanged, &view, [model, f](int i) {
        if (rt::Window* w = model()) rt::input::choose(*w, f, i + 1);
      });
      break;
    }
    default:
      break;
  }
}

void makeMenus(QMainWindow& window, rt::Window& w, std::map<int, QMenu*>& menus,
               std::map<int, QAction*>& actions) {
  std::vector<int> items = rt::menuItems(w);
  if (items.empty()) return;
  QMenuBar* bar = window.menuBar();
  bar->setAccessibleName(QStringLiteral("menu bar"));
  for (int n : items) {
    const rt::Control& m = w.control(n);
    QMenu* parentMenu = nullptr;
    if (m.menuParent != 0) {
      auto it = menus.find(m.menuParent);
      if (it == menus.end()) continue;
      parentMenu = it->second;
    }
    QAction* a = nullptr;
    switch (m.menuType) {
      case rt::MenuItemDef::Type::Separator:
        a = parentMenu ? parentMenu->addSeparator() : bar->addSeparator();
        break;
      case rt::MenuItemDef::Type::Menu: {
        QMenu* sub = parentMenu ? parentMenu->addMenu(qs(m.text)) : bar->addMenu(qs(m.text));
        sub->setObjectName(qs(m.def.id));
        sub->installEventFilter(&window);
        sub->setToolTipsVisible(false);
        menus[n] = sub;
        a = sub->menuAction();
        break;
      }
      case rt::MenuItemDef::Type::Item: {
        a = parentMenu ? parentMenu->addAction(qs(m.text)) : bar->addAction(qs(m.text));
        a->setCheckable(m.menuCheck);
        QObject::connect(a, &QAction::triggered, &window, [win = &window, id = w.id(), n, std = m.def.stdAction != rt::STD_NONE] {
          if (QtBackend::syncing()) return;
          auto choose = [id, n] {
            if (rt::Window* w = rt::findWindow(id)) rt::input::click(*w, n);
          };
          // A standard action runs here and may hold a dialog open (Print
          // Setup); whoever triggered the item, a screen reader too, is
          // answered first.
          if (std) QTimer::singleShot(0, win, choose);
          else choose();
        });
        break;
      }
    }
    a->setObjectName(qs(m.def.id));
    a->setStatusTip(qs(m.def.msg));
    a->setProperty(kControlProperty, n);
    actions[n] = a;
  }
}

bool menuInput(int window, QMenu& menu, QEvent* e) {
  // F1 on a highlighted item shows its help topic.
  if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_F1) return false;
  rt::Window* w = rt::findWindow(window);
  QAction* a = menu.activeAction();
  if (!w || !a) return false;
  const rt::Control& c = w->control(a->property(kControlProperty).toInt());
  if (!c.def.tip.empty()) {
    // The menu gives way to the help window, as a highlighted item's
    // F1 does on the desktop this was made for.
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    rt::help(rt::definition(*w).helpFile, c.def.tip);
  }
  return true;
}

bool controlInput(rt::Window& w, int f, QObject* o, QEvent* e, QWidget* control) {
  const rt::Control& c = w.control(f);
  if (o->property(kInnerProperty).toBool()) {
    // The control's own widget has the rest.
    return e->type() == QEvent::KeyPress && reportAlerted(w, f, o, *static_cast<QKeyEvent*>(e));
  }
  switch (e->type()) {
    case QEvent::MouseButtonPress:
      if (c.def.kind == rt::ControlKind::Region && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton &&
          !QtBackend::syncing()) {
        rt::input::click(w, f);
        return true;
      }
      break;
    case QEvent::FocusOut:
      if (c.def.kind == rt::ControlKind::Text && o->property("rtDirty").toBool()) {
        o->setProperty("rtDirty", false);
        rt::input::type(w, f, static_cast<QPlainTextEdit*>(o)->toPlainText().toStdString());
      }
      break;
    case QEvent::ContextMenu:
    case QEvent::KeyPress: {
      if (asksForPopup(e)) {
        QPoint at = popupPointOf(control);
        rt::input::rightClick(w, f, at.x(), at.y());
        return true;
      }
      if (e->type() != QEvent::KeyPress) break;
      if (reportAlerted(w, f, o, *static_cast<QKeyEvent*>(e))) return true;
      int tabCode = keyCode(*static_cast<QKeyEvent*>(e));
      if (c.def.kind == rt::ControlKind::Radio &&
          (tabCode == rt::KEY_UP || tabCode == rt::KEY_DOWN || tabCode == rt::KEY_LEFT || tabCode == rt::KEY_RIGHT)) {
        rt::input::key(w, f, tabCode);  // the model chooses the next radio of the group
        return true;
      }
      if (c.def.kind == rt::ControlKind::Tab && rt::input::switchesTab(tabCode)) {
        rt::input::key(w, f, tabCode);  // the model switches, the strip follows
        return true;
      }
      if (c.def.alrtKeys && c.def.kind != rt::ControlKind::List) {
        int code = keyCode(*static_cast<QKeyEvent*>(e));
        if (code != 0) rt::input::key(w, f, code);
      }
      break;
    }
    default:
      break;
  }
  return false;
}

QPixmap pictureFor(const QString& path, QSize logical, qreal ratio) {
  QSize device = (QSizeF(logical) * ratio).toSize();
  QPixmap pm(path);
  if (pm.isNull()) return pm;
  if (device.width() > pm.width() || device.height() > pm.height()) {
    QFileInfo f(path);
    QPixmap big(f.dir().filePath(f.completeBaseName() + QStringLiteral("@2x.png")));
    if (!big.isNull()) pm = big;
  }
  QPixmap out = pm.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  out.setDevicePixelRatio(ratio);
  return out;
}


}  // namespace qtb
