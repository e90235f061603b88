#include "platform/qt/window_view.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QValidator>
#include <QWindow>

#include "platform/qt/accessibility.h"
#include "platform/qt/cascade.h"
#include "platform/qt/cell_editor.h"
#include "platform/qt/fit_text.h"
#include "platform/qt/graph_view.h"
#include "platform/qt/keyboard_popup.h"
#include "platform/qt/list_view.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/tab_strip.h"
#include "platform/runtime/input.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/queue.h"

namespace qtb {

namespace {

const char* kControl = "rtControl";
const char* kMade = "rtMade";  // a created control's making its widget shows
const char* kInner = "rtInner";  // a widget a control hands its focus to

// An alerted key is the program's: the control does nothing with it (Tab
// moves no focus), and what was typed so far is already in the model.
bool reportAlerted(rt::Window& w, int f, QObject* o, const QKeyEvent& k) {
  int code = keyCode(k);
  if (code == 0 || !w.alerted(f, code)) return false;
  if (auto* le = qobject_cast<QLineEdit*>(o)) le->setModified(false);
  rt::input::key(w, f, code);
  return true;
}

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

// A picture named by a definition: a path as given, or a name found among
// the resources (any case, also under pictures/).
QString findPicture(const std::string& name) {
  QString n = qs(name);
  if (n.isEmpty()) return {};
  if (QFileInfo(n).isAbsolute()) return n;
  for (const QString& folder : {resourceDir(), resourceDir() + "/pictures"}) {
    QDir d(folder);
    if (d.exists(n)) return d.filePath(n);
    for (const QString& entry : d.entryList(QDir::Files))
      if (entry.compare(n, Qt::CaseInsensitive) == 0) return d.filePath(entry);
  }
  return {};
}

QString itemText(const std::string& s) { return qs(s); }

// Fixed items without their "#value" entries.
QStringList itemTexts(const rt::Control& c) {
  QStringList out;
  for (const std::string& s : c.items)
    if (s.empty() || s[0] != '#' || out.isEmpty()) out << itemText(s);
  return out;
}

// An entry holds at most as many UTF-8 bytes as its picture's width: the
// field behind it counts bytes, not characters. Of what was typed or pasted,
// as much goes in as fits in whole characters; the rest is refused.
class ByteLimit : public QValidator {
 public:
  ByteLimit(int bytes, QObject* parent) : QValidator(parent), bytes_(bytes) {}
  State validate(QString& input, int& pos) const override {
    while (input.toUtf8().size() > bytes_) {
      int at = pos > 0 ? pos : static_cast<int>(input.size());  // the last character put in
      if (at <= 0) break;
      int n = at >= 2 && input[at - 1].isLowSurrogate() && input[at - 2].isHighSurrogate() ? 2 : 1;
      input.remove(at - n, n);
      if (pos > 0) pos -= n;
    }
    return Acceptable;
  }

 private:
  int bytes_;
};

void limitBytes(QLineEdit* e, const std::string& picture) {
  if (int n = rt::pictureWidth(picture); n > 0) e->setValidator(new ByteLimit(n, e));
}

// An entry as wide as the widest text its picture allows, where the
// window has the room to its right (fit_text.h).
int entryWidth(const rt::Window& w, const rt::Control& c, const QRect& r, const QFont& font, const Units& u) {
  int text = widestText(c.picture, QFontMetrics(font));
  if (text <= 0) return r.width();
  int frame = 2 * QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 6;
  std::vector<QRect> others;
  for (int n = 1; n <= w.controlCount(); ++n) {
    const rt::Control& o = w.control(n);
    QRect orect(u.px(o.x), u.py(o.y), u.px(o.w), u.py(o.h));
    bool around = (o.def.kind == rt::ControlKind::Group || o.def.kind == rt::ControlKind::Option ||
                   o.def.kind == rt::ControlKind::Box) && orect.contains(r);
    if (n != c.number && !o.hidden && o.def.kind != rt::ControlKind::Region && !around) others.push_back(orect);
  }
  return fitEntry(r, text + frame, others, u.px(w.width()) - 2);
}

// The toolkit's dialog (a message box, a file dialog) that holds `w`: the
// innermost shown modal one opened over it; nullptr when none does.
QWidget* holdingDialog(QWidget* w) {
  QWidget* found = nullptr;
  for (QWidget* over = w; over;) {
    QWidget* next = nullptr;
    for (QDialog* d : over->findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
      if (d->isVisible() && d->isModal()) next = d;
    if (next) found = next;
    over = next;
  }
  return found;
}

template <class T>
void setIfDifferent(T* w, const QString& text) {
  if (w->text() != text) w->setText(text);
}

}  // namespace

WindowView::WindowView(QtBackend& backend, rt::Window& w) : backend_(backend), id_(w.id()) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  const rt::WindowDef& d = rt::definition(w);
  font_ = mapFont(d.font);
  units_ = unitsOf(font_);
  setFont(font_);
  setObjectName(qs(d.title));
  Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint;
  if (d.maxBox || d.resizable || d.frame) flags |= Qt::WindowMaximizeButtonHint;
  // A modal box is a dialog to the window manager: no maximise, no minimise.
  if (d.modal && !d.resizable) flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  setWindowFlags(flags);

  canvas_ = new QWidget(this);
  canvas_->setObjectName(QStringLiteral("canvas"));
  canvas_->installEventFilter(this);
  setCentralWidget(canvas_);
  if (d.statusBar || d.frame) {
    status_ = new QLabel(statusBar());
    statusBar()->addWidget(status_, 1);
    statusBar()->setSizeGripEnabled(d.resizable);
  }
  buildMenus(w);

  widgets_.resize(static_cast<std::size_t>(w.controlCount()) + 1);
  for (int n = 1; n <= w.controlCount(); ++n) widgets_[static_cast<std::size_t>(n)] = install(w, w.control(n));
  nameControls(*this, w);
  // The desktop these windows were made for finds the control under the
  // mouse from the first control on, and lets clicks through its texts: an
  // invisible region gets only the clicks no other control takes, so a
  // region over the whole window answers on its blank area alone.
  for (int n = 1; n <= w.controlCount(); ++n)
    if (w.control(n).def.kind == rt::ControlKind::Region) widgets_[static_cast<std::size_t>(n)]->lower();

  // A window opened over another of its thread stays over it.
  std::vector<rt::Window*> all = rt::openWindows();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if (rt::windowThread(**it) != rt::windowThread(w) || (*it)->id() == id_) continue;
    if (WindowView* below = backend_.view((*it)->id())) {
      winId();
      if (windowHandle() && below->windowHandle()) windowHandle()->setTransientParent(below->windowHandle());
    }
    break;
  }
}

WindowView::~WindowView() = default;

QWidget* WindowView::install(rt::Window& w, const rt::Control& c) {
  QWidget* wd = make(w, c);
  wd->setParent(canvas_);
  wd->setProperty(kControl, c.number);
  wd->setObjectName(qs(c.def.id));
  if (!c.def.tip.empty()) wd->setToolTip(qs(c.def.tip));
  connectInput(wd, c);
  return wd;
}

rt::Window* WindowView::model() const { return rt::findWindow(id_); }

QWidget* WindowView::widget(int control) const {
  if (auto it = created_.find(control); it != created_.end()) return it->second;
  if (control < 1 || control >= static_cast<int>(widgets_.size())) return nullptr;
  return widgets_[static_cast<std::size_t>(control)];
}

QAction* WindowView::action(int menuItem) const {
  auto it = actions_.find(menuItem);
  return it == actions_.end() ? nullptr : it->second;
}

QMenu* WindowView::menu(int menuItem) const {
  auto it = menus_.find(menuItem);
  return it == menus_.end() ? nullptr : it->second;
}

int WindowView::controlOf(QObject* o) const {
  for (; o && o != canvas_; o = o->parent()) {
    QVariant v = o->property(kControl);
    if (v.isValid()) return v.toInt();
  }
  return 0;
}

// ---- building ---------------------------------------------------------------

QWidget* WindowView::make(rt::Window& w, const rt::Control& c) {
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
    case K::List: return new ListWidget(id_, c.number, nullptr);
    case K::Combo:
    case K::DropList:
    case K::DropCombo: {
      auto* b = new QComboBox;
      b->setEditable(c.def.kind != K::DropList);
      if (b->lineEdit()) limitBytes(b->lineEdit(), c.picture);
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
    case K::Graph: return new GraphView(id_, c.number, c.graph);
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

void WindowView::connectInput(QWidget* wd, const rt::Control& c) {
  using K = rt::ControlKind;
  int f = c.number;
  auto model = [this] { return QtBackend::syncing() ? nullptr : rt::findWindow(id_); };
  // Text typed into a field reaches the program once the field is left.
  // Text set through the accessibility interface is set as a program sets
  // it, unmodified and outside our own mirroring, and arrives at once, as
  // if typed and the field left.
  auto acceptWhenFinished = [this, model, f](QLineEdit* e) {
    connect(e, &QLineEdit::editingFinished, this, [model, e, f] {
      rt::Window* w = model();
      if (!w || !e->isModified()) return;
      e->setModified(false);
      rt::input::type(*w, f, e->text().toStdString());
    });
    connect(e, &QLineEdit::textChanged, this, [model, e, f](const QString& t) {
      rt::Window* w = model();
      if (w && !e->isModified()) rt::input::type(*w, f, t.toStdString());
    });
  };
  wd->installEventFilter(this);
  // Keys go to the widget the control hands its focus to (a list's view),
  // whose Tab moves the focus before any parent sees the key: alerted keys
  // are taken there.
  for (QWidget* p = wd->focusProxy(); p; p = p->focusProxy()) {
    p->setProperty(kInner, true);
    p->installEventFilter(this);
  }
  if (c.def.kind != K::List) {
    wd->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(wd, &QWidget::customContextMenuRequested, this, [this, wd, f](const QPoint& p) {
      if (rt::Window* w = rt::findWindow(id_)) {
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
      connect(static_cast<QAbstractButton*>(wd), &QAbstractButton::clicked, this, [model, f] {
        if (rt::Window* w = model()) rt::input::click(*w, f);
      });
      break;
    case K::Entry: {
      auto* e = static_cast<QLineEdit*>(wd);
      connect(e, &QLineEdit::textEdited, this, [model, f](const QString& t) {
        if (rt::Window* w = model()) rt::input::edit(*w, f, t.toStdString());
      });
      acceptWhenFinished(e);
      break;
    }
    case K::Text: {
      auto* t = static_cast<QPlainTextEdit*>(wd);
      connect(t, &QPlainTextEdit::textChanged, this, [model, t, f] {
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
      connect(b, &QComboBox::activated, this, [model, f](int i) {
        if (rt::Window* w = model()) rt::input::choose(*w, f, i + 1);
      });
      if (QLineEdit* e = b->lineEdit()) {
        e->installEventFilter(this);
        e->setProperty(kControl, f);
        acceptWhenFinished(e);
      }
      break;
    }
    case K::Spin: {
      auto* s = static_cast<QSpinBox*>(wd);
      // Keys reach the spin box's own line edit.
      for (QLineEdit* e : s->findChildren<QLineEdit*>()) e->installEventFilter(this);
      connect(s, &QSpinBox::valueChanged, this, [model, s, f] {
        rt::Window* w = model();
        if (!w) return;
        // Set through the accessibility interface, without the focus.
        if (!s->hasFocus()) rt::input::type(*w, f, s->text().toStdString());
        else rt::input::edit(*w, f, s->text().toStdString());
      });
      connect(s, &QSpinBox::editingFinished, this, [model, s, f] {
        if (rt::Window* w = model()) rt::input::type(*w, f, s->text().toStdString());
      });
      break;
    }
    case K::Tab: {
      auto* t = static_cast<QTabBar*>(wd);
      connect(t, &QTabBar::currentChanged, this, [model, f](int i) {
        if (rt::Window* w = model()) rt::input::choose(*w, f, i + 1);
      });
      break;
    }
    default:
      break;
  }
}

void WindowView::buildMenus(rt::Window& w) {
  std::vector<int> items = rt::menuItems(w);
  if (items.empty()) return;
  QMenuBar* bar = menuBar();
  bar->setAccessibleName(QStringLiteral("menu bar"));
  for (int n : items) {
    const rt::Control& m = w.control(n);
    QMenu* parentMenu = nullptr;
    if (m.menuParent != 0) {
      auto it = menus_.find(m.menuParent);
      if (it == menus_.end()) continue;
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
        sub->installEventFilter(this);
        sub->setToolTipsVisible(false);
        menus_[n] = sub;
        a = sub->menuAction();
        break;
      }
      case rt::MenuItemDef::Type::Item: {
        a = parentMenu ? parentMenu->addAction(qs(m.text)) : bar->addAction(qs(m.text));
        a->setCheckable(m.menuCheck);
        connect(a, &QAction::triggered, this, [this, n, std = m.def.stdAction != rt::STD_NONE] {
          if (QtBackend::syncing()) return;
          auto choose = [this, n] {
            if (rt::Window* w = rt::findWindow(id_)) rt::input::click(*w, n);
          };
          // A standard action runs here and may hold a dialog open (Print
          // Setup); whoever triggered the item, a screen reader too, is
          // answered first.
          if (std) QTimer::singleShot(0, this, choose);
          else choose();
        });
        break;
      }
    }
    a->setObjectName(qs(m.def.id));
    a->setStatusTip(qs(m.def.msg));
    a->setProperty(kControl, n);
    actions_[n] = a;
  }
}

// ---- mirroring --------------------------------------------------------------

QSize WindowView::frameExtra() const {
  int h = 0;
  if (!actions_.empty() && menuWidget()) h += menuWidget()->sizeHint().height();
  if (status_) h += statusBar()->sizeHint().height();
  return {0, h};
}

void WindowView::sync(rt::Window& w) {
  const bool held = rt::isHeld(w);
  if (held == isEnabled()) {
    setEnabled(!held);
    // Disabling took the focus from the window, and reactivation would hand
    // it to the first control: the model's focus goes back to its widget.
    if (!held) focusWidget_ = nullptr;
  }
  bool changed = rt::revision(w) != revision_;
  revision_ = rt::revision(w);
  if (changed) {
    QString title = qs(w.title());
    if (windowTitle() != title) setWindowTitle(title);
    if (status_) setIfDifferent(status_, qs(w.status(0)));
    for (auto& [n, a] : actions_) {
      const rt::Control& m = w.control(n);
      a->setEnabled(!m.disabled);
      a->setVisible(!m.hidden);
      if (m.menuCheck) a->setChecked(m.checked);
      if (m.menuType != rt::MenuItemDef::Type::Separator && a->text() != qs(m.text)) a->setText(qs(m.text));
    }
  }
  for (int n = 1; n <= w.controlCount(); ++n) {
    QWidget* wd = widget(n);
    if (!wd) continue;
    const rt::Control& c = w.control(n);
    if (changed) syncControl(w, c, wd);
    else if (auto* l = qobject_cast<ListWidget*>(wd)) l->sync(c, units_);  // rows change without the window
  }
  syncCreated(w);
  for (int n : w.createdControls()) {
    QWidget* wd = widget(n);
    if (!wd) continue;
    if (changed) syncControl(w, w.control(n), wd);
    else keepOnCell(w.control(n), wd);  // the list may have moved its cells
  }
  if (changed) nameControls(*this, w);
  if (changed || !shown_) syncGeometry(w);
  if (!shown_) {
    shown_ = true;
    if (w.maximized()) showMaximized();
    else if (w.minimized()) showMinimized();
    else show();
  }
  // Brought up by its procedure: over the other windows, while the
  // keyboard stays where it is (no activation).
  if (rt::raiseRequests(w) != raised_) {
    raised_ = rt::raiseRequests(w);
    raise();
  }
  // The model's focus goes to its widget once the widget can take it: a
  // control given the focus while hidden gets it when shown, and a control
  // made anew under the same number gets it too.
  QWidget* want = w.focus() > 0 ? widget(w.focus()) : nullptr;
  if (want && (w.focus() != focus_ || want != focusWidget_) && want->isVisible()) {
    focus_ = w.focus();
    focusWidget_ = want;
    want->setFocus(Qt::OtherFocusReason);
  }
}

void WindowView::syncGeometry(rt::Window& w) {
  // The window manager owns the geometry of a maximised or minimised window.
  if (w.maximized() != isMaximized() || w.minimized() != isMinimized()) {
    if (shown_) {
      if (w.minimized()) showMinimized();
      else if (w.maximized()) showMaximized();
      else showNormal();
    }
  }
  // A window that first shows maximised or minimised still gets its normal
  // place and size, so that restoring it gives them back.
  if ((w.maximized() || w.minimized()) && shown_) return;
  const int x = w.normalX(), y = w.normalY(), width = w.normalWidth(), height = w.normalHeight();
  if (x == gx_ && y == gy_ && width == gw_ && height == gh_) return;
  QSize client(units_.px(width), units_.py(height));
  QSize total = client + frameExtra();
  if (w.resizable()) {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(total);
  } else {
    setFixedSize(total);
  }
  const rt::WindowDef& d = rt::definition(w);
  bool defaultPlace = !shown_ && (d.x < 0 || d.center) && x == std::max(d.x, 0) &&
                      y == std::max(d.y, 0);
  if (defaultPlace) {
    // Centred over the window it was opened from, or on the screen.
    QRect over;
    if (QWindow* p = windowHandle() ? windowHandle()->transientParent() : nullptr) over = p->frameGeometry();
    else if (QScreen* s = QGuiApplication::primaryScreen()) over = s->availableGeometry();
    QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : over;
    // A box bigger than the window it came from is centred on the screen.
    if (total.width() > over.width() || total.height() > over.height()) over = screen;
    QPoint at = over.center() - QPoint(total.width() / 2, total.height() / 2);
    place(awayFromCopies(w, QPoint(std::max(at.x(), screen.left()), std::max(at.y(), screen.top())), total));
  } else {
    place(shown_ ? QPoint(units_.px(x), units_.py(y)) : awayFromCopies(w, QPoint(units_.px(x), units_.py(y)), total));
  }
  gx_ = x;
  gy_ = y;
  gw_ = width;
  gh_ = height;
}

QPoint WindowView::awayFromCopies(const rt::Window& w, QPoint at, QSize total) const {
  std::vector<QPoint> copies;
  // Whether a step fits on the screen goes by the whole window, with the
  // title bar and borders the window manager puts round it, as a copy has
  // them: this one is not framed yet.
  QSize frame;
  for (rt::Window* o : rt::openWindows()) {
    if (o->id() == id_ || rt::definition(*o).title != rt::definition(w).title) continue;
    WindowView* v = backend_.view(o->id());
    if (v && v->shown_ && v->isVisible() && !v->isMinimized() && !v->isMaximized()) {
      copies.push_back(v->pos());
      frame = frame.expandedTo(v->frameGeometry().size() - v->size());
    }
  }
  QScreen* s = QGuiApplication::primaryScreen();
  int step = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + 4;
  return cascadeFrom(at, total + frame, copies, step, s ? s->availableGeometry() : QRect());
}

void WindowView::place(QPoint at) {
  move(at);
  // Before the window manager framed the window, its frame is unknown and
  // the move placed the bare window; it is moved again once framed.
  placeAt_ = at;
  placing_ = QGuiApplication::platformName() == QLatin1String("xcb") &&
             (!shown_ || !framed());
  if (placing_) watchPlacement(0);
}

void WindowView::watchPlacement(int tries) {
  // The frame may come after the last event the window gets: look again in
  // a little while, for a few seconds at most.
  QTimer::singleShot(50, this, [this, tries] {
    settlePlacement();
    if (!placing_) return;
    if (tries >= 60) {
      // No frame came (no window manager, or one that draws none): the
      // window stands where it was put, and the user's moves and sizes
      // reach the program from now on.
      placing_ = false;
      reportSize();
      return;
    }
    // Qt reads the frame again only when the window is configured: a step
    // aside and back makes it look.
    if (isVisible() && tries % 4 == 3) {
      move(placeAt_ + QPoint(1, 0));
      move(placeAt_);
    }
    watchPlacement(tries + 1);
  });
}

// Widgets for the controls a procedure made or destroyed since the last sync.
void WindowView::syncCreated(rt::Window& w) {
  std::vector<int> now = w.createdControls();
  for (auto it = created_.begin(); it != created_.end();) {
    // Gone, or made anew (maybe of another kind) since its widget was made.
    bool stale = !it->second || !std::binary_search(now.begin(), now.end(), it->first) ||
                 it->second->property(kMade).toUInt() != w.control(it->first).created;
    if (stale) {
      if (QWidget* wd = it->second) {
        wd->hide();
        wd->deleteLater();
      }
      it = created_.erase(it);
    } else {
      ++it;
    }
  }
  for (int n : now) {
    if (created_.count(n)) continue;
    QWidget* wd = install(w, w.control(n));
    wd->setProperty(kMade, w.control(n).created);
    created_[n] = wd;
  }
}

// A control over a list cell sits exactly where the list draws that cell,
// looking like it. False when the control lies over no cell that is shown.
bool WindowView::keepOnCell(const rt::Control& c, QWidget* wd) {
  if (!c.overCell.list) return false;
  auto* list = qobject_cast<ListWidget*>(widget(c.overCell.list));
  if (!list) return false;
  QRect r = cellOnCanvas(*list, c.overCell.row, c.overCell.column, *canvas_);
  if (r.isEmpty()) return false;
  dressAsCell(*wd, *list, c.def.align);
  if (wd->geometry() != r) wd->setGeometry(r);
  wd->raise();
  return true;
}

void WindowView::syncControl(rt::Window& w, const rt::Control& c, QWidget* wd) {
  using K = rt::ControlKind;
  QRect r(units_.px(c.x), units_.py(c.y), units_.px(c.w), units_.py(c.h));
  if (c.def.kind == K::Entry && !c.overCell.list)
    r.setWidth(entryWidth(w, c, r, mapFont(c.font, rt::definition(w).font), units_));
  if (!keepOnCell(c, wd) && wd->geometry() != r) wd->setGeometry(r);
  if (wd->toolTip() != qs(c.def.tip)) wd->setToolTip(qs(c.def.tip));
  QFont f = mapFont(c.font, rt::definition(w).font);
  // Texts, radios and check boxes set their font themselves, to fit.
  bool label = c.def.kind == K::Prompt || c.def.kind == K::String || c.def.kind == K::Radio ||
               c.def.kind == K::Check;
  if (!label && wd->font() != f) wd->setFont(f);
  if (wd->isEnabled() != w.enabled(c.number)) wd->setEnabled(w.enabled(c.number));
  if (c.color >= 0 || c.background >= 0) {
    QPalette p = wd->palette();
    if (c.color >= 0) {
      p.setColor(QPalette::WindowText, QColor::fromRgb(static_cast<QRgb>(c.color)));
      p.setColor(QPalette::Text, QColor::fromRgb(static_cast<QRgb>(c.color)));
    }
    if (c.background >= 0) {
      p.setColor(QPalette::Window, QColor::fromRgb(static_cast<QRgb>(c.background)));
      p.setColor(QPalette::Base, QColor::fromRgb(static_cast<QRgb>(c.background)));
      wd->setAutoFillBackground(true);
    }
    wd->setPalette(p);
  }
  QString text = qs(w.text(c.number));
  switch (c.def.kind) {
    case K::Prompt:
    case K::String: {
      auto* l = static_cast<QLabel*>(wd);
      setIfDifferent(l, text);
      Qt::Alignment a = c.def.align == 'C' ? Qt::AlignHCenter : c.def.align == 'R' ? Qt::AlignRight : Qt::AlignLeft;
      if (l->alignment() != (a | Qt::AlignVCenter)) l->setAlignment(a | Qt::AlignVCenter);
      // The installed fonts run wider than the ones the windows were laid
      // out for: a text that would be cut off by its box is set smaller.
      QFont fit = f;
      while (fit.pointSizeF() > 6 && QFontMetrics(fit).horizontalAdvance(text) > r.width())
        fit.setPointSizeF(fit.pointSizeF() - 0.5);
      if (l->font() != fit) l->setFont(fit);
      break;
    }
    case K::Entry: {
      auto* e = static_cast<QLineEdit*>(wd);
      // Text the user is typing stays until it is accepted.
      if (!(e->isModified() && e->hasFocus())) setIfDifferent(e, text);
      e->setReadOnly(c.def.readOnly);
      break;
    }
    case K::Text: {
      auto* t = static_cast<QPlainTextEdit*>(wd);
      if (t->toPlainText() != text && !(t->hasFocus() && t->property("rtDirty").toBool())) t->setPlainText(text);
      break;
    }
    case K::Button:
    case K::Check:
    case K::Radio: {
      auto* b = static_cast<QAbstractButton*>(wd);
      setIfDifferent(b, qs(c.text));
      if (c.def.kind != K::Button) {
        // As with texts: a caption the box beside the mark would cut off
        // is set smaller.
        bool radio = c.def.kind == K::Radio;
        int mark = b->style()->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth) +
                   b->style()->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing);
        QString shown = withoutAccessKeys(qs(c.text));
        QFont fit = f;
        while (fit.pointSizeF() > 6 && QFontMetrics(fit).horizontalAdvance(shown) > r.width() - mark)
          fit.setPointSizeF(fit.pointSizeF() - 0.5);
        if (b->font() != fit) b->setFont(fit);
      }
      if (c.def.kind != K::Button && b->isChecked() != c.checked) b->setChecked(c.checked);
      break;
    }
    case K::Option:
    case K::Group: {
      auto* g = static_cast<QGroupBox*>(wd);
      if (g->title() != qs(c.text)) g->setTitle(qs(c.text));
      break;
    }
    case K::Image: {
      auto* l = static_cast<QLabel*>(wd);
      QString path = findPicture(c.text);
      if (l->property("rtPicture").toString() != path || l->property("rtSize").toSize() != r.size()) {
        l->setProperty("rtPicture", path);
        l->setProperty("rtSize", r.size());
        QPixmap pm(path);
        // The picture fills its control, as regions laid over it expect.
        if (!pm.isNull()) l->setPixmap(pm.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
      }
      break;
    }
    case K::List:
      static_cast<ListWidget*>(wd)->sync(c, units_);
      break;
    case K::Combo:
    case K::DropList:
    case K::DropCombo: {
      auto* b = static_cast<QComboBox*>(wd);
      QStringList items = itemTexts(c);
      if (c.from) {
        items.clear();
        for (int i = 1; i <= c.from->records(); ++i) items << qs(c.from->cell(i, 1));
      }
      QStringList have;
      for (int i = 0; i < b->count(); ++i) have << b->itemText(i);
      if (have != items) {
        b->clear();
        b->addItems(items);
      }
      if (b->isEditable()) {
        if (!(b->lineEdit()->isModified() && b->hasFocus())) setIfDifferent(b->lineEdit(), text);
      } else if (b->currentIndex() != c.selected - 1) {
        b->setCurrentIndex(c.selected - 1);
      }
      break;
    }
    case K::Spin: {
      auto* s = static_cast<QSpinBox*>(wd);
      int high = c.def.rangeHigh > c.def.rangeLow ? c.def.rangeHigh : 999999;
      if (s->minimum() != c.def.rangeLow || s->maximum() != high) s->setRange(c.def.rangeLow, high);
      int v = text.trimmed().toInt();
      if (s->value() != v && !s->hasFocus()) s->setValue(v);
      break;
    }
    case K::Graph:
      static_cast<GraphView*>(wd)->sync();
      break;
    case K::Tab:
      static_cast<TabStrip*>(wd)->sync(c);
      break;
    default:
      break;
  }
  if (wd->isHidden() == w.shown(c.number)) wd->setVisible(w.shown(c.number));
}

// ---- the user ---------------------------------------------------------------

void WindowView::reportSize() {
  rt::Window* w = model();
  if (!w || QtBackend::syncing() || !isVisible() || isMinimized()) return;
  if (placing_) return;  // the window manager has not framed it yet
  int dw = units_.dx(canvas_->width());
  int dh = units_.dy(canvas_->height());
  QPoint at = geometry().topLeft() - QPoint(frame().left(), frame().top());
  int dx = units_.dx(at.x());
  int dy = units_.dy(at.y());
  if (dx != w->x() || dy != w->y()) rt::input::moveTo(*w, dx, dy);
  if (dw != w->width() || dh != w->height()) rt::input::resize(*w, dw, dh);
  gx_ = w->normalX();
  gy_ = w->normalY();
  gw_ = w->normalWidth();
  gh_ = w->normalHeight();
}

void WindowView::closeEvent(QCloseEvent* e) {
  // The procedure decides: it closes the window when it accepts the request.
  e->ignore();
  if (rt::Window* w = model()) {
    if (rt::isHeld(*w)) {
      if (rt::Window* top = rt::topWindow(rt::windowThread(*w)))
        if (WindowView* v = backend_.view(top->id())) v->activateWindow();
      return;
    }
    rt::input::closeRequest(*w);
  }
}

void WindowView::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() != QEvent::WindowStateChange || QtBackend::syncing()) return;
  rt::Window* w = model();
  if (!w) return;
  bool max = windowState() & Qt::WindowMaximized;
  bool min = windowState() & Qt::WindowMinimized;
  if (min != w->minimized()) rt::input::minimize(*w, min);
  if (max != w->maximized()) rt::input::maximize(*w, max);
}

void WindowView::moveEvent(QMoveEvent* e) {
  QMainWindow::moveEvent(e);
  if (placing_ && !QtBackend::syncing()) {
    if (!framed()) return;
    settlePlacement();
    return;
  }
  if (!isMaximized()) reportSize();
}

QMargins WindowView::frame() const {
  // As the window manager has it now. The widget's own pos() and
  // frameGeometry() keep the frame Qt read first until the window next
  // changes place or size, which a window framed in place never does.
  return windowHandle() ? windowHandle()->frameMargins() : QMargins();
}

bool WindowView::framed() const {
  // While the window manager reparents a window its frame reads as anything:
  // 1 x 1 at times, or one that holds the window at its top left corner
  // before the window is moved in under the title bar. A frame is there
  // once it holds the window with a border or title bar round it.
  QMargins m = frame();
  bool holds = m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0;
  return holds && m.top() + m.bottom() > 0 && (m.left() > 0 || m.top() > 0);
}

void WindowView::settlePlacement() {
  // The window manager may frame a window without moving it, so no move
  // event says so: whichever event first sees the frame settles the place.
  // Until then a move is the window manager's, not the user's.
  if (!placing_ || QtBackend::syncing() || !framed()) return;
  placing_ = false;
  // A maximised window stays where the window manager put it.
  if (isMaximized() || isMinimized()) {
    reportSize();
    return;
  }
  // Where the frame stands, as Qt has it, may still be only what was asked
  // for: the frame is put there once more, for the window manager to act on
  // whatever it did meanwhile. Its move events tell the model.
  placeFrame(0);
}

void WindowView::placeFrame(int tries) {
  // Qt may believe the window stands where it was asked to be, and a move
  // to where Qt thinks it is asks the window manager nothing: a step aside
  // first makes both moves real. The window goes where the frame, as it
  // is now, leaves it.
  QPoint at = placeAt_ + QPoint(frame().left(), frame().top());
  setGeometry(QRect(at + QPoint(1, 0), size()));
  setGeometry(QRect(at, size()));
  // A window manager still busy placing the window may pass over a move:
  // it is made again a little later, unless the user has the window.
  if (tries >= 2) return;
  QTimer::singleShot(150 * (tries + 1), this, [this, tries] {
    if (isMaximized() || isMinimized() || QApplication::mouseButtons()) return;
    placeFrame(tries + 1);
  });
}

bool WindowView::event(QEvent* e) {
  settlePlacement();
  if (e->type() == QEvent::WindowDeactivate && !QtBackend::syncing()) {
    // A message box or dialog of this window keeps it the user's window.
    QWidget* now = QApplication::activeWindow();
    while (now && now != this) now = now->parentWidget();
    rt::Window* w = model();
    if (w && !now) rt::input::deactivate(*w);
  }
  if (e->type() == QEvent::WindowActivate && !QtBackend::syncing()) {
    // The desktop activated a window a dialog holds (a click on it): the
    // dialog takes the keyboard back, or the keys would go nowhere.
    if (QWidget* d = holdingDialog(this)) {
      if (d->isMinimized()) d->showNormal();
      d->raise();
      d->activateWindow();
    }
    if (rt::Window* w = model()) {
      if (rt::isHeld(*w)) {
        // The window on top of this thread's stack is the one to work in.
        if (rt::Window* top = rt::topWindow(rt::windowThread(*w)))
          if (WindowView* v = backend_.view(top->id()); v && v != this) {
            v->raise();
            v->activateWindow();
          }
      } else {
        rt::input::activate(*w);
      }
    }
  }
  return QMainWindow::event(e);
}

void WindowView::keyPressEvent(QKeyEvent* e) {
  rt::Window* w = model();
  if (w && e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
    // Whatever control had the focus let F1 through: the window's topic.
    rt::input::helpRequest(*w);
    return;
  }
  if (w && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
    // Enter presses the default button, wherever the focus is.
    for (int n = 1; n <= w->controlCount(); ++n) {
      const rt::Control& c = w->control(n);
      if (c.def.kind == rt::ControlKind::Button && c.def.defaultButton && !c.hidden && !c.disabled) {
        rt::input::click(*w, n);
        return;
      }
    }
  }
  if (w && e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && !rt::definition(*w).frame &&
      !w->resizable()) {
    // Escape dismisses a dialog box, as the close box does.
    rt::input::closeRequest(*w);
    return;
  }
  QMainWindow::keyPressEvent(e);
}

bool WindowView::eventFilter(QObject* o, QEvent* e) {
  if (o == canvas_) {
    if (e->type() == QEvent::Resize && !isMinimized()) reportSize();
    return QMainWindow::eventFilter(o, e);
  }
  if (auto* menu = qobject_cast<QMenu*>(o)) {
    // F1 on a highlighted item shows its help topic.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
      rt::Window* w = model();
      QAction* a = menu->activeAction();
      if (w && a) {
        const rt::Control& c = w->control(a->property(kControl).toInt());
        if (!c.def.tip.empty()) {
          // The menu gives way to the help window, as a highlighted item's
          // F1 does on the desktop this was made for.
          while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
          rt::help(rt::definition(*w).helpFile, c.def.tip);
        }
        return true;
      }
    }
    return QMainWindow::eventFilter(o, e);
  }
  int f = controlOf(o);
  rt::Window* w = model();
  if (!w || f == 0 || !w->has(f)) return QMainWindow::eventFilter(o, e);
  const rt::Control& c = w->control(f);
  if (o->property(kInner).toBool()) {
    // The control's own widget has the rest.
    if (e->type() == QEvent::KeyPress && reportAlerted(*w, f, o, *static_cast<QKeyEvent*>(e))) return true;
    return QMainWindow::eventFilter(o, e);
  }
  switch (e->type()) {
    case QEvent::FocusIn:
      if (!QtBackend::syncing() && w->focus() != f && takesFocus(c.def.kind)) {
        rt::input::focus(*w, f);
        focus_ = f;
        focusWidget_ = widget(f);
      }
      break;
    case QEvent::MouseButtonPress:
      if (c.def.kind == rt::ControlKind::Region && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton &&
          !QtBackend::syncing()) {
        rt::input::click(*w, f);
        return true;
      }
      break;
    case QEvent::FocusOut:
      if (c.def.kind == rt::ControlKind::Text && o->property("rtDirty").toBool()) {
        o->setProperty("rtDirty", false);
        rt::input::type(*w, f, static_cast<QPlainTextEdit*>(o)->toPlainText().toStdString());
      }
      break;
    case QEvent::ContextMenu:
    case QEvent::KeyPress: {
      if (asksForPopup(e)) {
        QPoint at = popupPointOf(widget(f));
        rt::input::rightClick(*w, f, at.x(), at.y());
        return true;
      }
      if (e->type() != QEvent::KeyPress) break;
      if (reportAlerted(*w, f, o, *static_cast<QKeyEvent*>(e))) return true;
      int tabCode = keyCode(*static_cast<QKeyEvent*>(e));
      if (c.def.kind == rt::ControlKind::Tab && rt::input::switchesTab(tabCode)) {
        rt::input::key(*w, f, tabCode);  // the model switches, the strip follows
        return true;
      }
      if (c.def.alrtKeys && c.def.kind != rt::ControlKind::List) {
        int code = keyCode(*static_cast<QKeyEvent*>(e));
        if (code != 0) rt::input::key(*w, f, code);
      }
      break;
    }
    default:
      break;
  }
  return QMainWindow::eventFilter(o, e);
}

}  // namespace qtb
